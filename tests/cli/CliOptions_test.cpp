// The options every command shares: an unknown option is refused by name, "--name=value" is
// the same as "--name value", and the global options may also follow the command.
#include "support/TestSupport.h"

#include "cli/Cli.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// Refused before the command starts anything: no data folder is made.
TEST(CliOptions, EveryCommandRefusesAnUnknownOptionByName)
{
    TempFolder temp;
    const QString home = temp.file(QStringLiteral("home"));
    for (const cli::Command& command : cli::commands()) {
        const QString name = QString::fromUtf8(command.name);
        QString out, err;
        EXPECT_NE(runCli({"--home", home, name, "--no-such-option", "1"}, &out, &err), 0) << command.name;
        EXPECT_TRUE(err.contains(QStringLiteral("%1 命令没有参数 --no-such-option").arg(name))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(command.usage).simplified())) << err.toStdString();
        EXPECT_TRUE(out.isEmpty()) << command.name;
    }
    EXPECT_FALSE(QFileInfo::exists(home));
}

// Options named in the usage pass the check, in either form, for commands with subcommands
// and positional words as well.
TEST(CliOptions, KnownOptionsInBothFormsAndGlobalOptionsAfterTheCommand)
{
    TempFolder temp;
    const QString home = temp.file(QStringLiteral("home"));
    ASSERT_EQ(runCli({"--home=" + home, "init"}), 0);
    QString out, err;
    ASSERT_EQ(runCli({"--home", home, "profile", "--name=赵雅琴", "--company-website", "www.example.cn", "--hotline=95519"}, &out, &err),
              0)
        << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("没有参数")));
    ASSERT_EQ(runCli({"--home", home, "material", "search", "保险"}, &out, &err), 0) << err.toStdString();
    // Global options after the command are applied, not refused.
    ASSERT_EQ(runCli({"status", "--home", home, "--today=2020-02-29"}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("2020-02-29"))) << out.toStdString();
    EXPECT_NE(runCli({"status", "--home", home, "--today", "2020-02-30"}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("日期格式应为 YYYY-MM-DD"))) << err.toStdString();
    // A value may hold "=" itself.
    ASSERT_EQ(runCli({"--home", home, "profile", "--address=甲=乙路1号"}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("甲=乙路1号"))) << out.toStdString();
    // A global option's value must not be missing.
    EXPECT_NE(runCli({"tax", "--category", "0", "--amount", "100", "--today"}, &out, &err), 0);
}

} // namespace
} // namespace ance::test
