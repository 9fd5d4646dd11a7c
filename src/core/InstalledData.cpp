#include "InstalledData.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ance {

QString installedDataFile(const QString& relative)
{
    if (!QCoreApplication::instance())
        return {};
    const QString path = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("../share/ance/") + relative);
    return QFileInfo(path).isFile() ? QDir::cleanPath(path) : QString();
}

} // namespace ance
