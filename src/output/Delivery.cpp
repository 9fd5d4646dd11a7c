#include "Delivery.h"

#include "core/Text.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace ance {
namespace {

UrlOpener& opener()
{
    static UrlOpener current;
    return current;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

} // namespace

void setUrlOpener(UrlOpener replacement)
{
    opener() = std::move(replacement);
}

bool openUrlWithDesktop(const QUrl& url)
{
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

OpenOutcome openDeliveredFile(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return {false, QStringLiteral("找不到文件，它可能已被移动或删除：") + kLineBreak + native(path)};
    if (!openUrlWithDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        return {false, QStringLiteral("系统无法打开这个文件，请检查是否安装了能打开它的程序（如 LibreOffice 或 WPS）。") + kLineBreak
                           + QStringLiteral("文件位置：") + native(path)};
    return {true, {}};
}

OpenOutcome openDeliveredFolder(const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir())
        return {false, QStringLiteral("找不到文件夹，它可能已被移动或删除：") + kLineBreak + QDir::toNativeSeparators(folder)};
    if (!openUrlWithDesktop(QUrl::fromLocalFile(folder)))
        return {false, QStringLiteral("系统无法打开这个文件夹，请在文件管理器中前往：") + kLineBreak + QDir::toNativeSeparators(folder)};
    return {true, {}};
}

QString deliveredText(const QString& outcome, const QString& path)
{
    return outcome + kLineBreak + QStringLiteral("文件已保存为：") + kLineBreak + native(path);
}

} // namespace ance
