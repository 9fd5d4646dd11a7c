// A full colour proposal converted to PDF by the installed LibreOffice: every page is there,
// the texts can be read back, and every font is embedded as a real outline font.
#include "ProposalFixture.h"

#include "output/PdfExport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace ance::test {
namespace {

class ProposalPdfTest : public ProposalFixture {};

QString runTool(const QString& program, const QStringList& args)
{
    QProcess tool;
    tool.start(program, args);
    if (!tool.waitForFinished(60000))
        return {};
    return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(ProposalPdfTest, LibreOfficeConvertsTheFullColourProposal)
{
    if (findOffice().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed (no soffice or libreoffice on the PATH or in the usual places); "
                        "install libreoffice-writer-nogui to run this test";
    if (!QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")) || !QFileInfo::exists(QStringLiteral("/usr/bin/pdffonts")))
        GTEST_SKIP() << "poppler-utils (pdftotext, pdffonts) is not installed";
    generate();
    ASSERT_TRUE(QFileInfo::exists(path));
    const QString pdf = pdfPathFor(path);
    const PdfResult result = convertToPdf(path, pdf);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));  // the .docx stays beside it

    const QString content = runTool(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                                .remove(QLatin1Char(' '));
    for (const char* expected : {"家庭保障计划书", "致客户的信", "保险基本利益演示表", "方案利益简约演示表", "重要申明："})
        EXPECT_TRUE(content.contains(QString::fromUtf8(expected))) << expected;

    const QString info = runTool(QStringLiteral("/usr/bin/pdfinfo"), {pdf});
    EXPECT_GE(info.section(QStringLiteral("Pages:"), 1).section(u'\n', 0, 0).trimmed().toInt(), 9) << info.toStdString();

    // pdffonts: name, type, encoding, emb, sub, uni, object ID. No Type 3 and nothing unembedded.
    const QStringList fonts = runTool(QStringLiteral("/usr/bin/pdffonts"), {pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& line : fonts) {
        EXPECT_FALSE(line.contains(QStringLiteral("Type 3"))) << line.toStdString();
        const QStringList columns = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 5);
        EXPECT_EQ(columns[columns.size() - 5], QStringLiteral("yes")) << "not embedded: " << line.toStdString();
    }
    // The Kai font name resolves through the shipped aliases when the Kai face is installed.
    if (!runTool(QStringLiteral("fc-list"), {QStringLiteral("AR PL UKai CN")}).isEmpty()) {
        EXPECT_TRUE(fonts.join(u'\n').contains(QStringLiteral("UKai"))) << fonts.join(u'\n').toStdString();
    }
}

} // namespace
} // namespace ance::test
