// The proposal command on a stored plan, read back by python-docx.
#include "DocxReader.h"

#include "../preview/PreviewFixture.h"
#include "SmallPdf.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

class CliProposalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = temp.file(QStringLiteral("home"));
        ASSERT_EQ(runCli({"--home", home, "init"}), 0);
        ASSERT_NE(makeDemoPlan(home + QStringLiteral("/Private.dll"), builtProductDb()), 0);
    }

    int proposal(const QStringList& extra, QString* out, QString* err)
    {
        QStringList args{"--home", home, "--today", "2026-12-15", "proposal", "--family", kDemoFamily, "--plan", kDemoPlan};
        return runCli(args + extra, out, err);
    }

    TempFolder temp;
    QString home;
};

TEST_F(CliProposalTest, WritesTheProposalOfAStoredPlan)
{
    const QString file = temp.file(QStringLiteral("方案书.docx"));
    QString out, err;
    ASSERT_EQ(proposal({"--out", file}, &out, &err), 0) << err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(report["outcome"].toString(), QStringLiteral("成功生成《保障方案》！"));
    EXPECT_EQ(report["style"].toInt(), 0);
    const QJsonObject document = readDocx(file);
    const QStringList texts = paragraphTexts(document);
    for (const char* title : {"家庭保障计划书", "敬呈： 张三 先生", "保险基本利益演示表", "分红保险利益演示表", "方案利益简约演示表"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(title))) << title;
    EXPECT_FALSE(texts.contains(QStringLiteral("万能保险利益演示表")));
    // The product book's version is for the agent (status, about box), not the client.
    EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.contains(QStringLiteral("产品数据库版本")); }));
    // The default cover picture of a new data folder and the charts of the basic, dividend and
    // simple tables.
    EXPECT_EQ(document["pictures"].toInt(), 4);
    // The whole-life table of the 33-year-old runs 72 years: titles, 1-20, 25..70.
    EXPECT_EQ(tables(document)[3]["rows"].toInt(), 1 + 20 + 10);

    QString status;
    ASSERT_EQ(runCli({"--home", home, "--today", "2026-12-15", "status"}, &status), 0);
    EXPECT_TRUE(status.contains(QStringLiteral("统计：当天1/所有1"))) << status.toStdString();
}

TEST_F(CliProposalTest, StyleAndColourOptions)
{
    const QString file = temp.file(QStringLiteral("简约.docx"));
    QString out, err;
    ASSERT_EQ(proposal({"--out", file, "--style", "1", "--color", "1"}, &out, &err), 0) << err.toStdString();
    const QJsonObject document = readDocx(file);
    EXPECT_EQ(document["pictures"].toInt(), 0);
    EXPECT_TRUE(document["bookmarks"].toArray().isEmpty());
    EXPECT_FALSE(paragraphTexts(document).contains(QStringLiteral("分红保险利益演示表")));  // off in the brief style

    EXPECT_NE(proposal({"--out", file, "--style", "5"}, &out, &err), 0);
    EXPECT_NE(proposal({"--out", file, "--color", "x"}, &out, &err), 0);
}

TEST_F(CliProposalTest, UnknownPlanAndUnwritableTargetFail)
{
    QString out, err;
    EXPECT_NE(runCli({"--home", home, "proposal", "--family", kDemoFamily, "--plan", "没有的方案", "--out", temp.file("x.docx")},
                     &out, &err),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("没有找到方案"))) << err.toStdString();
    const QString blocked = temp.file(QStringLiteral("file-not-folder"));
    QFile(blocked).open(QIODevice::WriteOnly);
    EXPECT_NE(proposal({"--out", blocked + QStringLiteral("/方案书.docx")}, &out, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("生成《保障方案》没有成功，请重新生成。"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(blocked + QStringLiteral("/方案书.docx")));
}

// A document must never replace the program's own data: the client database, the settings, the
// agent database or a file below system/, registry/ or Skin/ — however the path is spelt.
TEST_F(CliProposalTest, RefusesToWriteOverTheDataFoldersOwnFiles)
{
    ASSERT_TRUE(QFile::link(home, temp.file("link")));
    QFile client(home + "/Private.dll");
    ASSERT_TRUE(client.open(QIODevice::ReadOnly));
    const QByteArray before = client.readAll();
    client.close();
    const QString targets[] = {
        home + "/Private.dll",
        home + "/Aveno.ini",
        home + "/system/MsROM32.dll",
        home + "/registry/new.docx",
        home + "/Skin/x.docx",
        home + "/BackGround/../Private.dll",
        temp.file("link") + "/Private.dll",
        home,
    };
    for (const QString& target : targets) {
        QString out, err;
        EXPECT_NE(proposal({"--out", target}, &out, &err), 0) << target.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("程序自己的数据文件"))) << err.toStdString();
    }
    ASSERT_TRUE(client.open(QIODevice::ReadOnly));
    EXPECT_EQ(client.readAll(), before);
    EXPECT_FALSE(QFileInfo::exists(home + "/registry/new.docx"));
    // a document inside the data folder under a new name of its own is fine
    QString out, err;
    EXPECT_EQ(proposal({"--out", home + "/方案书.docx"}, &out, &err), 0) << err.toStdString();
}

TEST_F(CliProposalTest, PdfKeepsTheDocxBesideItAndReportsAFailedConversion)
{
    // Fake office programs: one writes a small PDF where asked, one fails.
    auto script = [&](const QString& name, const QByteArray& body) {
        const QString path = temp.file(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QString good = script(QStringLiteral("good.sh"),
                                QByteArray("while [ \"$1\" != \"--outdir\" ]; do shift; done; printf '") + kSmallPdf
                                    + "' > \"$2/document.pdf\"");
    const QString bad = script(QStringLiteral("bad.sh"), "echo 'General Error' >&2; exit 1");
    const QString pdf = temp.file(QStringLiteral("张家方案.pdf"));
    const QString docx = temp.file(QStringLiteral("张家方案.docx"));
    QString out, err;

    qputenv("ANCE_OFFICE", good.toUtf8());
    ASSERT_EQ(proposal({"--pdf", "--out", pdf}, &out, &err), 0) << err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(report["pdf"].toString(), pdf);
    EXPECT_EQ(report["file"].toString(), docx);
    EXPECT_TRUE(QFileInfo::exists(docx));
    EXPECT_TRUE(QFileInfo::exists(pdf));

    QFile::remove(pdf);
    QFile::remove(docx);
    qputenv("ANCE_OFFICE", bad.toUtf8());
    EXPECT_NE(proposal({"--pdf", "--out", pdf}, &out, &err), 0);
    qunsetenv("ANCE_OFFICE");
    EXPECT_TRUE(err.contains(QStringLiteral("LibreOffice 没有能把文档转换为PDF文件。"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Word文件已保存为：") + docx)) << err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(docx));
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

} // namespace
} // namespace ance::test
