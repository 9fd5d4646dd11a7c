// Converting a .docx to PDF through LibreOffice: the outside program missing, failing, hanging
// or writing rubbish ends in a message, never in a PDF that is not whole, and never touches the
// .docx. Fake office programs are small shell scripts.
#include "output/PdfExport.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

QString writeScript(const TempFolder& folder, const QString& name, const QByteArray& body)
{
    const QString path = folder.file(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body + "\n");
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

class PdfExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        docx = folder.file(QStringLiteral("方案书 1.docx"));
        QFile file(docx);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK fake docx");
    }
    QByteArray docxBytes() const
    {
        QFile file(docx);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    TempFolder folder;
    QString docx;
};

TEST_F(PdfExportTest, FailingOrHangingOfficeLeavesNoPdfAndKeepsTheDocx)
{
    // The script's arguments end with "--outdir DIR FILE": $5 is not fixed, so find DIR by name.
    const QByteArray outdir = "while [ \"$1\" != \"--outdir\" ]; do shift; done; out=\"$2\"\n";
    struct Case {
        const char* name;
        QByteArray script;
        const char* message;
    };
    const QVector<Case> cases = {
        {"fails", "echo 'Error: source file could not be loaded' >&2; exit 3", "LibreOffice 没有能把文档转换为PDF文件。"},
        {"rubbish", outdir + "echo 'not a pdf' > \"$out/document.pdf\"", "LibreOffice 没有能把文档转换为PDF文件。"},
        {"nothing", "exit 0", "LibreOffice 没有能把文档转换为PDF文件。"},
        // The launcher's child keeps running too: the whole group is stopped.
        {"hangs", "sleep 60 & wait", "LibreOffice 在 1 秒内没有完成PDF转换，已被停止。"},
    };
    const QByteArray before = docxBytes();
    for (const Case& c : cases) {
        PdfOptions options;
        options.office = writeScript(folder, QString::fromLatin1(c.name) + QStringLiteral(".sh"), c.script);
        options.timeoutMs = 1000;
        const QString pdf = pdfPathFor(docx);
        const PdfResult result = convertToPdf(docx, pdf, options);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_TRUE(result.error.startsWith(QString::fromUtf8(c.message))) << c.name << ": " << result.error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(pdf)) << c.name;
        EXPECT_EQ(docxBytes(), before) << c.name;
    }
}

TEST_F(PdfExportTest, MissingProgramOrDocumentIsNamed)
{
    PdfOptions options;
    options.office = folder.file(QStringLiteral("no-such-office"));
    PdfResult result = convertToPdf(docx, pdfPathFor(docx), options);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("无法启动 LibreOffice："))) << result.error.toStdString();

    options.office = writeScript(folder, QStringLiteral("ok.sh"), "exit 0");
    result = convertToPdf(folder.file(QStringLiteral("gone.docx")), folder.file(QStringLiteral("gone.pdf")), options);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("找不到要转换的Word文件："))) << result.error.toStdString();

    EXPECT_TRUE(officeMissingText().contains(QStringLiteral("libreoffice-writer")));
}

TEST_F(PdfExportTest, GoodConversionReplacesThePdfWhole)
{
    // The fake writes a small PDF; the program's font aliases are in force while it runs.
    const QByteArray script =
        "while [ \"$1\" != \"--outdir\" ]; do shift; done\n"
        "grep -q 'ance-fonts.conf' \"$FONTCONFIG_FILE\" || exit 9\n"
        "printf '%%PDF-1.4 fake' > \"$2/document.pdf\"";
    PdfOptions options;
    options.office = writeScript(folder, QStringLiteral("good.sh"), script);
    const QString pdf = pdfPathFor(docx);
    const PdfResult result = convertToPdf(docx, pdf, options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.path, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("%PDF-1.4 fake"));
}

TEST(PdfPathsTest, PdfBesideDocxAndBack)
{
    EXPECT_EQ(pdfPathFor(QStringLiteral("/a/b/方案书_20261215.docx")), QStringLiteral("/a/b/方案书_20261215.pdf"));
    EXPECT_EQ(docxPathFor(QStringLiteral("/a/b/张家.v2.pdf")), QStringLiteral("/a/b/张家.v2.docx"));
    EXPECT_EQ(docxPathFor(QStringLiteral("/a/b/张家.docx")), QStringLiteral("/a/b/张家.docx"));
}

TEST(PdfFontsTest, ShippedAliasesNameTheDocumentsFonts)
{
    const QString config = QString::fromUtf8(fontAliasConfig());
    for (const char* family : {"<family>楷体_GB2312</family>", "<family>黑体</family>", "<family>宋体</family>",
                               "AR PL UKai CN", "AR PL UMing CN", "Noto Sans CJK SC"})
        EXPECT_TRUE(config.contains(QString::fromUtf8(family))) << family;
}

} // namespace
} // namespace ance::test
