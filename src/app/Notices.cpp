#include "Notices.h"

#include "Environment.h"
#include "core/Ini.h"
#include "core/Text.h"

#include <QFile>
#include <QUrl>

namespace ance {

QString makerWebAddress()
{
    const QString configured =
        ReadIniValue(QStringLiteral("Main"), QStringLiteral("官方网站"), QString(), avenoIniPath()).trimmed();
    const QUrl url(configured, QUrl::StrictMode);
    // The address is handed to the desktop's opener: a file or program path must not pass.
    if (url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        return configured;
    return kDefaultWebAddress;
}

QString unbuiltToolNotice(const QString& databasePath)
{
    return !databasePath.isEmpty() && !QFile::exists(databasePath) ? kMissingDatabaseText : kNotYetText;
}

QString browserFailedText(const QString& address)
{
    return QStringLiteral("系统无法打开网页浏览器，请在浏览器中手动访问：") + kLineBreak + address;
}

} // namespace ance
