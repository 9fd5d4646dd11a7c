// A full colour proposal opened by LibreOffice and converted to PDF.
#include "ProposalFixture.h"

#include <QFileInfo>
#include <QProcess>

namespace ance::test {
namespace {

class ProposalPdfTest : public ProposalFixture {};

TEST_F(ProposalPdfTest, LibreOfficeConvertsTheFullColourProposal)
{
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/libreoffice")))
        GTEST_SKIP() << "LibreOffice is not installed";
    generate();
    ASSERT_TRUE(QFileInfo::exists(path));
    // A private profile per run, so parallel runs do not collide.
    TempFolder profile;
    QProcess office;
    office.start(QStringLiteral("/usr/bin/libreoffice"),
                 {QStringLiteral("-env:UserInstallation=file://") + profile.path(), QStringLiteral("--headless"),
                  QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder.path(), path});
    ASSERT_TRUE(office.waitForFinished(180000));
    ASSERT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    const QString pdf = folder.file(QStringLiteral("方案书.pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdf)) << office.readAllStandardOutput().toStdString();

    QProcess text;
    text.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
    for (const char* expected : {"家庭保障计划书", "致客户的信", "保险基本利益演示表", "方案利益简约演示表", "重要申明："})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;

    QProcess info;
    info.start(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString pages = QString::fromUtf8(info.readAllStandardOutput()).section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0);
    EXPECT_GE(pages.trimmed().toInt(), 9) << pages.toStdString();
}

} // namespace
} // namespace ance::test
