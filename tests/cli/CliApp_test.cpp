#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace ance;

namespace {

TEST(CliAppTest, InitThenStatus)
{
    test::TempFolder temp;
    const QString home = temp.file("x");
    QString out, err;
    ASSERT_EQ(test::runCli({"--home", home, "init"}, &out, &err), 0) << err.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(out.toUtf8()).object()["created"].toBool());
    ASSERT_EQ(test::runCli({"--home", home, "--today", "2026-12-15", "status"}, &out, &err), 0) << err.toStdString();
    const QJsonObject status = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(status["statistics"].toObject()["text"].toString(), QStringLiteral("统计：当天0/所有0"));
    EXPECT_EQ(status["company"].toObject()["code"].toString(), QStringLiteral("CLIC"));
    EXPECT_EQ(status["applicationName"].toString(), QStringLiteral("安策 方案书系统 国寿"));
    const QJsonObject dbs = status["databases"].toObject();
    EXPECT_EQ(dbs["client"].toString(), home + "/Private.dll");
    EXPECT_EQ(dbs["agent"].toString(), home + "/system/MsROM32.dll");
    EXPECT_FALSE(dbs["product"].toString().isEmpty());
    EXPECT_FALSE(QFile::exists(dbs["product"].toString())); // removed at exit
    EXPECT_FALSE(status["productVersion"].toString().isEmpty());
    // a second init changes nothing
    ASSERT_EQ(test::runCli({"--home", home, "init"}, &out, &err), 0);
    EXPECT_FALSE(QJsonDocument::fromJson(out.toUtf8()).object()["created"].toBool());
}

TEST(CliAppTest, MissingClientDatabaseStopsWithMessage)
{
    test::TempFolder temp;
    const QString home = temp.file("x");
    ASSERT_EQ(test::runCli({"--home", home, "init"}), 0);
    ASSERT_TRUE(QFile::remove(home + "/Private.dll"));
    QString out, err;
    EXPECT_NE(test::runCli({"--home", home, "status"}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("没有找到 #2 数据库文件，程序中断！"))) << err.toStdString();
    EXPECT_TRUE(out.isEmpty());
    EXPECT_FALSE(QFile::exists(home + "/Private.dll"));
}

TEST(CliAppTest, BadArgumentsFailClearly)
{
    QString out, err;
    EXPECT_NE(test::runCli({"--today", "15/12/2026", "status"}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("日期格式"))) << err.toStdString();
    EXPECT_NE(test::runCli({"no-such-command"}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("未知命令"))) << err.toStdString();
    // an empty data folder name is refused instead of meaning the default folder
    for (const char* empty : {"", "  "}) {
        EXPECT_NE(test::runCli({"--home", QString::fromUtf8(empty), "status"}, &out, &err), 0);
        EXPECT_TRUE(err.contains(QStringLiteral("--home"))) << err.toStdString();
        EXPECT_TRUE(out.isEmpty());
    }
}

TEST(CliAppTest, DamagedClientDatabaseGivesMessageAndIsKept)
{
    test::TempFolder temp;
    const QString home = temp.file("x");
    ASSERT_EQ(test::runCli({"--home", home, "init"}), 0);
    QFile agent(home + "/Aveno.dll");
    ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
    agent.write("not a database at all, just text that fills the header area of the file.....");
    agent.close();
    QString out, err;
    EXPECT_NE(test::runCli({"--home", home, "status"}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("已损坏"))) << err.toStdString();
    QFile check(home + "/Aveno.dll");
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_TRUE(check.readAll().startsWith("not a database"));
}

} // namespace
