#include "DocxReader.h"

#include "output/Docx.h"
#include "output/Package.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

using docx::Align;

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// One document using every feature of the writer, read back by python-docx.
class DocxWriterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        docx::Document document;
        document.title = QStringLiteral("测试&<文档>");
        docx::Cursor header(document, document.header());
        header.font.bold = true;
        header.setAlign(Align::Right);
        header.type(QStringLiteral("保险代理人：王五\n制作日期：2026年12月15日"));
        docx::Cursor footer(document, document.footer());
        footer.font.name = QStringLiteral("黑体");
        footer.setAlign(Align::Center);
        footer.type(QStringLiteral("页脚"));

        docx::Cursor cursor(document, document.body());
        cursor.font.name = QStringLiteral("楷体_GB2312");
        cursor.font.sizePt = 16;
        cursor.font.bold = true;
        cursor.font.underline = true;
        cursor.setAlign(Align::Center);
        cursor.bookmark(QStringLiteral("代理人"));
        cursor.type(QStringLiteral("标题 & <特殊> \"字符\""));
        cursor.paragraph();
        cursor.font = docx::Font{QStringLiteral("楷体_GB2312"), 12};
        cursor.setAlign(Align::Justify);
        cursor.type(QStringLiteral("第一行\r\n第二行"));
        cursor.font.colorIndex = docx::kColorRed;
        cursor.type(QStringLiteral("红字"));
        cursor.pageBreak();
        cursor.font.colorIndex = docx::kColorAuto;
        docx::Table& table = cursor.table(3, {40, 80, 40}, docx::TableLook::List1);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                docx::Cursor cell(document, table.cell(r, c).content);
                cell.font.bold = r == 0;
                cell.setAlign(r == 0 ? Align::Center : Align::Right);
                cell.type(QStringLiteral("%1-%2").arg(r).arg(c));
            }
        cursor.paragraph();
        EXPECT_TRUE(cursor.inlinePicture(picture(1200, 600), 450));
        EXPECT_FALSE(cursor.inlinePicture(QImage()));
        docx::FloatingPicture placement;
        placement.widthPt = 120;
        placement.heightPt = 160;
        placement.leftPt = 300;
        ASSERT_NE(document.bookmarkParagraph(QStringLiteral("代理人")), nullptr);
        EXPECT_TRUE(document.floatPicture(*document.bookmarkParagraph(QStringLiteral("代理人")), picture(30, 40), placement));
        path = folder->file(QStringLiteral("writer.docx"));
        QString error;
        ASSERT_TRUE(document.save(path, &error)) << error.toStdString();
        read = new QJsonObject(readDocx(path));
    }
    static void TearDownTestSuite()
    {
        delete read;
        delete folder;
    }

    static TempFolder* folder;
    static QString path;
    static QJsonObject* read;
};

TempFolder* DocxWriterTest::folder = nullptr;
QString DocxWriterTest::path;
QJsonObject* DocxWriterTest::read = nullptr;

TEST_F(DocxWriterTest, ParagraphsKeepTextFontsAndAlignment)
{
    const QJsonArray body = read->value("body").toArray();
    ASSERT_GE(body.size(), 4);
    const QJsonObject title = body[0].toObject();
    EXPECT_EQ(title["text"].toString(), QStringLiteral("标题 & <特殊> \"字符\""));
    EXPECT_EQ(title["align"].toString(), "center");
    const QJsonObject run = title["runs"].toArray()[0].toObject();
    EXPECT_EQ(run["font"].toString(), QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(run["size"].toDouble(), 16);
    EXPECT_TRUE(run["bold"].toBool());
    EXPECT_TRUE(run["underline"].toBool());
    // "\r\n" in typed text starts a new paragraph, as a typed line end does.
    EXPECT_EQ(body[1].toObject()["text"].toString(), QStringLiteral("第一行"));
    const QJsonObject second = body[2].toObject();
    EXPECT_EQ(second["text"].toString(), QStringLiteral("第二行红字"));
    EXPECT_EQ(second["align"].toString(), "both");
    EXPECT_EQ(second["runs"].toArray()[0].toObject()["color"].toString(), "auto");
    EXPECT_EQ(second["runs"].toArray()[1].toObject()["color"].toString(), "FF0000");
    EXPECT_FALSE(second["runs"].toArray()[0].toObject()["bold"].toBool());
    EXPECT_FALSE(second["breakBefore"].toBool());
    EXPECT_TRUE(body[3].toObject()["breakBefore"].toBool());
    EXPECT_EQ(read->value("title").toString(), QStringLiteral("测试&<文档>"));
}

TEST_F(DocxWriterTest, TablesHaveWidthsStyleAndCellFormatting)
{
    const auto found = tables(*read);
    ASSERT_EQ(found.size(), 1);
    const QJsonObject table = found[0];
    EXPECT_EQ(table["rows"].toInt(), 3);
    EXPECT_EQ(table["cols"].toInt(), 3);
    EXPECT_EQ(table["widths"].toArray(), (QJsonArray{40, 80, 40}));
    EXPECT_EQ(table["style"].toString(), "TableList1");
    EXPECT_FALSE(table["cantSplit"].toBool());
    EXPECT_EQ(table["cellMargin"].toString(), "50");  // 5 points between columns
    EXPECT_EQ(table["cells"].toArray()[2].toArray()[1].toString(), "2-1");
    EXPECT_TRUE(table["bold"].toArray()[0].toArray()[0].toBool());
    EXPECT_FALSE(table["bold"].toArray()[1].toArray()[0].toBool());
    EXPECT_EQ(table["aligns"].toArray()[0].toArray()[2].toString(), "center");
    EXPECT_EQ(table["aligns"].toArray()[1].toArray()[2].toString(), "right");
}

TEST_F(DocxWriterTest, HeaderFooterBookmarkAndPictures)
{
    EXPECT_EQ(read->value("header").toArray(),
              (QJsonArray{QStringLiteral("保险代理人：王五"), QStringLiteral("制作日期：2026年12月15日")}));
    EXPECT_TRUE(read->value("headerRuns").toArray()[0].toObject()["bold"].toBool());
    EXPECT_EQ(read->value("footer").toArray(), (QJsonArray{QStringLiteral("页脚")}));
    EXPECT_EQ(read->value("bookmarks").toArray(), (QJsonArray{QStringLiteral("代理人")}));
    EXPECT_EQ(read->value("pictures").toInt(), 2);
    const QJsonObject title = read->value("body").toArray()[0].toObject();
    const QJsonArray anchors = title["anchors"].toArray();
    ASSERT_EQ(anchors.size(), 1);
    const QJsonObject anchor = anchors[0].toObject();
    EXPECT_EQ(anchor["behind"].toString(), "1");
    EXPECT_EQ(anchor["cx"].toInt(), 120 * 12700);
    EXPECT_EQ(anchor["cy"].toInt(), 160 * 12700);
    EXPECT_EQ(anchor["left"].toInt(), 300 * 12700);
    EXPECT_EQ(anchor["relH"].toString(), "column");
    EXPECT_EQ(anchor["relV"].toString(), "paragraph");
}

TEST(DocxPackage, SaveIntoAnUnwritableFolderFailsAndLeavesNothing)
{
    TempFolder folder;
    // A file stands where the folder should be.
    const QString blocked = folder.file(QStringLiteral("blocked"));
    QFile blocker(blocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    docx::Document document;
    docx::Cursor(document, document.body()).type(QStringLiteral("内容"));
    QString error;
    const QString target = blocked + QStringLiteral("/方案书.docx");
    EXPECT_FALSE(document.save(target, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法写入文件"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("blocked")});
}

TEST(DocxPackage, SaveReplacesAnOlderFileWholeAndLeavesNoTemporaryFile)
{
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("a.docx"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    docx::Document document;
    ASSERT_TRUE(document.save(target));
    EXPECT_GT(QFileInfo(target).size(), 1000);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.docx")});
}

// A save that fails says why in Chinese and leaves nothing half-written behind.
TEST(DocxPackage, FailedSaveGivesTheReasonInChinese)
{
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("a folder.docx"));
    ASSERT_TRUE(QDir().mkpath(target));
    docx::Document document;
    QString error;
    EXPECT_FALSE(document.save(target, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("这是一个文件夹"))) << error.toStdString();
    EXPECT_TRUE(error.contains(target)) << error.toStdString();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList());
}

TEST(DocxPackage, XmlEscapingDropsControlCharacters)
{
    EXPECT_EQ(ooxml::xmlEscaped(QStringLiteral("a&b<c>\"d\x01\te")), QByteArray("a&amp;b&lt;c&gt;&quot;d\te"));
}

// Characters XML 1.0 forbids make Word refuse the whole file; a client name carrying one (pasted
// from another program) must still give a readable document.
TEST(DocxPackage, XmlEscapingDropsEveryCharacterXmlForbids)
{
    struct Case {
        QString text;
        QByteArray xml;
    };
    const QChar loneHigh(char16_t(0xD800));
    const Case cases[] = {
        {QStringLiteral("张") + QChar(char16_t(0xFFFE)) + QStringLiteral("三"), QByteArray("张三")},
        {QStringLiteral("张") + QChar(char16_t(0xFFFF)) + QStringLiteral("三"), QByteArray("张三")},
        {QStringLiteral("a") + QChar(char16_t(0x1F)) + QChar(char16_t(0x0B)) + QStringLiteral("b"), QByteArray("ab")},
        {QStringLiteral("王") + loneHigh + QStringLiteral("五"), QByteArray("王") + QByteArray("\xEF\xBF\xBD") + QByteArray("五")},
        {QString::fromUcs4(U"𠀀\uFFFD"), QByteArray("\xF0\xA0\x80\x80\xEF\xBF\xBD")},
        {QStringLiteral("行一\r\n行二"), QByteArray("行一\r\n行二")},
    };
    for (const Case& c : cases) {
        const QByteArray xml = ooxml::xmlEscaped(c.text);
        // a lone surrogate may be dropped or replaced by U+FFFD; both are allowed
        if (c.text.contains(loneHigh))
            EXPECT_TRUE(xml == c.xml || xml == QByteArray("王五")) << xml.toHex().constData();
        else
            EXPECT_EQ(xml, c.xml) << c.text.toStdString();
    }
}

TEST(DocxPackage, ADocumentWithForbiddenCharactersStillOpens)
{
    TempFolder folder;
    const QString target = folder.file(QStringLiteral("b.docx"));
    docx::Document document;
    docx::Cursor cursor(document, document.body());
    cursor.type(QStringLiteral("客户：李") + QChar(char16_t(0xFFFF)) + QChar(char16_t(0x01)) + QStringLiteral("四"));
    ASSERT_TRUE(document.save(target));
    EXPECT_EQ(paragraphTexts(readDocx(target)).join(QString()), QStringLiteral("客户：李四"));
}

} // namespace
} // namespace ance::test
