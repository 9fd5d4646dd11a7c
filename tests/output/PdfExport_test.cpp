// Converting a .docx to PDF through LibreOffice: the outside program missing, failing, hanging
// or writing rubbish ends in a message, never in a PDF that is not whole, and never touches the
// .docx. Fake office programs are small shell scripts.
#include "output/PdfExport.h"
#include "SmallPdf.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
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
        QByteArray("while [ \"$1\" != \"--outdir\" ]; do shift; done\n"
                   "grep -q 'ance-fonts.conf' \"$FONTCONFIG_FILE\" || exit 9\n"
                   "printf '") + kSmallPdf + "' > \"$2/document.pdf\"";
    PdfOptions options;
    options.office = writeScript(folder, QStringLiteral("good.sh"), script);
    const QString pdf = pdfPathFor(docx);
    const PdfResult result = convertToPdf(docx, pdf, options);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.path, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(isCompletePdf(file.readAll()));
}

// A converter that stops half way, or writes something that merely starts like a PDF, must
// not deliver a file: the agent would be handed a document that does not open.
TEST_F(PdfExportTest, IncompletePdfIsNotDelivered)
{
    const QByteArray whole = QByteArray(kSmallPdf).replace("%%", "%").replace("\\n", "\n");
    ASSERT_TRUE(isCompletePdf(whole));
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"only the header", "%PDF-1.4 fake"},
        {"cut before the end", whole.left(whole.size() - 12)},
        {"no page", QByteArray(whole).replace("/Count 1", "/Count 0")},
        {"not a PDF", "<html></html>"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(isCompletePdf(c.bytes)) << c.what;

    PdfOptions options;
    options.office = writeScript(folder, QStringLiteral("half.sh"),
                                 "while [ \"$1\" != \"--outdir\" ]; do shift; done\n"
                                 "printf '%%PDF-1.4\\n1 0 obj <</Type/Pages' > \"$2/document.pdf\"");
    const QString pdf = pdfPathFor(docx);
    const PdfResult result = convertToPdf(docx, pdf, options);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("LibreOffice 没有能把文档转换为PDF文件。"))) << result.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pdf));
}

// A conversion killed with the program leaves its private folder (office profile, copies) in
// the temporary folder; the next start removes the folders of programs no longer running.
TEST(PdfWorkFolderTest, StaleConversionFoldersAreRemoved)
{
    const QString stale = QDir::tempPath() + QStringLiteral("/ance-pdf-999999999-abcdef");
    const QString mine = QDir::tempPath() + QStringLiteral("/ance-pdf-%1-abcdef").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QDir().mkpath(stale + QStringLiteral("/profile/user")));
    ASSERT_TRUE(QDir().mkpath(mine));
    removeStaleConversionFolders();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(mine));
    QDir(mine).removeRecursively();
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
