// The profile command: the agent's identity and the company fields set from a script, checked
// before anything is written, and shown in the proposal's header and letter signature.
#include "../output/DocxReader.h"
#include "../preview/PreviewFixture.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

class CliProfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = temp.file(QStringLiteral("home"));
        ASSERT_EQ(runCli({"--home", home, "init"}), 0);
    }

    QJsonObject profile(const QStringList& options, int expectedCode = 0)
    {
        QString out, err;
        EXPECT_EQ(runCli(QStringList{"--home", home, "profile"} + options, &out, &err), expectedCode) << err.toStdString();
        lastError = err;
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    TempFolder temp;
    QString home;
    QString lastError;
};

TEST_F(CliProfileTest, SetsIdentityContactAndCompanyFieldsGivenOnly)
{
    QJsonObject shown = profile({"--name", "王\"小\"明", "--agent-no", "A-1024", "--licence", "0200-3301", "--cell", "13900001111"});
    QJsonObject agent = shown["agent"].toObject();
    EXPECT_EQ(agent["Name"].toString(), QStringLiteral("王\"小\"明"));
    EXPECT_EQ(agent["ACode"].toString(), QStringLiteral("A-1024"));
    EXPECT_EQ(agent["LCode"].toString(), QStringLiteral("0200-3301"));
    EXPECT_EQ(agent["Cell"].toString(), QStringLiteral("13900001111"));

    // A later call changes only what it names; an empty company name becomes the insurer's.
    shown = profile({"--licence", "0200-9999", "--company", "", "--hotline", "95519（客户热线）"});
    agent = shown["agent"].toObject();
    EXPECT_EQ(agent["Name"].toString(), QStringLiteral("王\"小\"明"));
    EXPECT_EQ(agent["LCode"].toString(), QStringLiteral("0200-9999"));
    EXPECT_EQ(agent["Cell"].toString(), QStringLiteral("13900001111"));
    const QJsonObject company = shown["company"].toObject();
    EXPECT_EQ(company["Name"].toString(), QStringLiteral("中国人寿保险股份有限公司"));
    EXPECT_EQ(company["HotLine"].toString(), QStringLiteral("95519（客户热线）"));

    // No options: prints what is stored.
    EXPECT_EQ(profile({})["agent"].toObject()["ACode"].toString(), QStringLiteral("A-1024"));
}

TEST_F(CliProfileTest, RefusesTooLongValuesAndUnknownOptionsWritingNothing)
{
    profile({"--name", "李明"});
    struct Case {
        QStringList options;
        const char* message;
    };
    const QVector<Case> cases = {
        {{"--name", QString(60, QChar(u'长')), "--agent-no", "B1"}, "“用户姓名”最多20个字符，现在是60个。"},
        {{"--agent-no", "B1", "--licence", QString(26, u'9')}, "“展业证书号”最多25个字符"},
        {{"--company-zip", "1000000"}, "“邮政编码”最多6个字符"},
        {{"--agent-no", "B1", "--nickname", "小李"}, "profile 命令没有参数 --nickname"},
        {{"--agent-no"}, "参数 --agent-no 缺少取值"},
    };
    for (const Case& c : cases) {
        profile(c.options, 1);
        EXPECT_TRUE(lastError.contains(QString::fromUtf8(c.message))) << lastError.toStdString();
    }
    const QJsonObject agent = profile({})["agent"].toObject();
    EXPECT_EQ(agent["Name"].toString(), QStringLiteral("李明"));
    EXPECT_EQ(agent["ACode"].toString(), QString());
}

TEST_F(CliProfileTest, ProposalHeaderAndLetterCarryTheIdentity)
{
    ASSERT_NE(makeDemoPlan(home + QStringLiteral("/Private.dll"), builtProductDb()), 0);
    profile({"--name", "赵雅琴", "--agent-no", "A7788", "--licence", "L-2026-01"});
    const QString file = temp.file(QStringLiteral("方案书.docx"));
    QString out, err;
    ASSERT_EQ(runCli({"--home", home, "--today", "2026-12-15", "proposal", "--family", kDemoFamily, "--plan", kDemoPlan,
                      "--out", file},
                     &out, &err),
              0)
        << err.toStdString();
    const QJsonObject document = readDocx(file);
    const QString header = document["header"].toVariant().toStringList().join(u'\n');
    EXPECT_TRUE(header.contains(QStringLiteral("赵雅琴"))) << header.toStdString();
    const QStringList texts = paragraphTexts(document);
    // The agent introduction lists the numbers; the letter is signed with the name.
    EXPECT_TRUE(texts.filter(QStringLiteral("A7788")).size() >= 1) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.filter(QStringLiteral("L-2026-01")).size() >= 1);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.endsWith(QStringLiteral("赵雅琴")); }));
}

} // namespace
} // namespace ance::test
