#include "Notices.h"

#include "AppInfo.h"
#include "Environment.h"
#include "core/Ini.h"
#include "core/Text.h"

#include <QFile>
#include <QStringList>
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

QString aboutProgramText(const QString& programVersion, const QString& productVersion)
{
    QStringList lines = {kProductTitle, QStringLiteral("版本：") + programVersion};
    if (!productVersion.isEmpty())
        lines << QStringLiteral("产品数据库版本：") + productVersion;
    lines << QString() << QStringLiteral("为寿险代理人制作家庭保障方案书。") << QString()
          << QStringLiteral("感谢您选用") + kProductTitle + QStringLiteral("，祝您展业顺利！")
          << QStringLiteral("软件服务：请与本系统的提供商联系，或访问官方网站。")
          << QStringLiteral("官方网站：") + makerWebAddress();
    return lines.join(kLineBreak);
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
