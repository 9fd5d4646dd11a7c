/*
 * Checks written presentations at three depths: the bytes of single package parts, the saved file
 * as read by pptx_check.py, and the text and page count of a PDF made by LibreOffice. The writer
 * tests start from one show built in memory, which is also saved and copied into a second show.
 * The copy tests start from a LibreOffice deck on disk, as it is or with its parts changed, and
 * look at the slides, parts and notices that come out. Steps that need outside PDF tools skip the
 * rest of their test when a tool is absent, so checks placed before them still count.
 */
#include "PptxReader.h"
#include "SlidePdf.h"

#include "output/PackageReader.h"
#include "output/Pptx.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

using pptx::Content;
using pptx::Layout;
using pptx::Slide;

QImage picture(const QColor& colour)
{
    // A QImage made from a size alone has uninitialised pixels, so the fill is what makes the
    // picture the same on each run.
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// The order of `contents` matters: for a layout with two places the first entry is the left one,
// as in everyLayout() with its left and right column texts. An entry holds either text or, as its
// second value, the number that addPicture() returned.
Slide makeSlide(Layout layout, const QString& title, const QVector<Content>& contents)
{
    Slide slide;
    slide.layout = layout;
    slide.title = title;
    slide.contents = contents;
    return slide;
}

// One slide per layout, texts with characters XML must escape, two pictures.
pptx::Presentation everyLayout()
{
    pptx::Presentation show;
    show.title = QStringLiteral("演示&测试");
    // Pictures are added before the slides because a slide refers to them by the returned number.
    // Slides may share a number: red and blue are each used on two slides below, yet the package
    // test looks for just image1.png and image2.png.
    const int red = show.addPicture(picture(Qt::red));
    const int blue = show.addPicture(picture(Qt::blue));
    show.addSlide(makeSlide(Layout::Title, QStringLiteral("家庭保障计划"), {Content{QStringLiteral("副标题甲")}}));
    // The text mixes characters that XML can escape with \x01, which XML 1.0 does not allow in any
    // form. The package test expects the first kind escaped and the control character gone.
    show.addSlide(makeSlide(Layout::Text, QStringLiteral("文本页"), {Content{QStringLiteral("第一行<A&B>\n第二行\"引号\"\x01")}}));
    show.addSlide(makeSlide(Layout::TwoColumnText, QStringLiteral("双栏页"), {Content{QStringLiteral("左栏文字")}, Content{QStringLiteral("右栏文字")}}));
    show.addSlide(makeSlide(Layout::TextAndPicture, QStringLiteral("文图页"), {Content{QStringLiteral("图旁文字")}, Content{{}, red}}));
    show.addSlide(makeSlide(Layout::PictureAndText, QStringLiteral("图文页"), {Content{{}, blue}, Content{QStringLiteral("图后文字")}}));
    // The second use of this layout, now with pictures in both columns. It makes six slides out of
    // five layouts, which is why the package test counts the two separately.
    show.addSlide(makeSlide(Layout::TwoColumnText, QStringLiteral("双图页"), {Content{{}, red}, Content{{}, blue}}));
    return show;
}

TEST(PptxWriter, PackageHoldsEverySlideLayoutAndPicture)
{
    const ooxml::Package package = everyLayout().package();
    // Part numbers start at 1 and follow the order of the addSlide() calls, so slide2.xml is the
    // text page and slide6.xml the page with two pictures.
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(package.hasPart(QStringLiteral("ppt/slides/slide%1.xml").arg(i))) << i;
    EXPECT_FALSE(package.hasPart(QStringLiteral("ppt/slides/slide7.xml")));
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(package.hasPart(QStringLiteral("ppt/slideLayouts/slideLayout%1.xml").arg(i))) << i;
    EXPECT_TRUE(package.hasPart(QStringLiteral("ppt/media/image1.png")));
    EXPECT_TRUE(package.hasPart(QStringLiteral("ppt/media/image2.png")));
    const QByteArray text = *package.part(QStringLiteral("ppt/slides/slide2.xml"));
    EXPECT_TRUE(text.contains("第一行&lt;A&amp;B&gt;")) << text.constData();
    EXPECT_TRUE(text.contains("&quot;引号&quot;"));
    // A single control character left in the part would make it ill-formed XML, and a strict
    // parser would then reject the whole slide.
    EXPECT_FALSE(text.contains('\x01'));
    EXPECT_TRUE(text.contains("name=\"Rectangle 3\""));
    // A slide names its pictures through its relationships part, with targets relative to
    // ppt/slides; "../media/image1.png" is therefore ppt/media/image1.png.
    const QByteArray twoPictures = *package.part(QStringLiteral("ppt/slides/_rels/slide6.xml.rels"));
    EXPECT_TRUE(twoPictures.contains("../media/image1.png"));
    EXPECT_TRUE(twoPictures.contains("../media/image2.png"));
}

TEST(PptxWriter, UnreadablePictureIsRefused)
{
    pptx::Presentation show;
    // 0 means that no picture was taken, both for a null image and for bytes that cannot be
    // decoded, so a usable picture number is never 0.
    EXPECT_EQ(show.addPicture(QImage()), 0);
    EXPECT_EQ(show.addPictureBytes(QByteArray("not a picture")), 0);
}

TEST(PptxWriter, LibreOfficeShowsEveryTextOfEveryLayout)
{
    // slidePdfToolsMissing() gives an empty text when the tools are there. GTEST_SKIP() returns
    // from the test, so a machine without them reports a skip and not a failure.
    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("show.pptx"));
    QString error;
    ASSERT_TRUE(everyLayout().save(path, &error)) << error.toStdString();
    const QString pdf = convertSlidesToPdf(path, folder.path());
    ASSERT_FALSE(pdf.isEmpty()) << "LibreOffice did not convert the show";
    EXPECT_EQ(pdfPageCount(pdf), 6);
    const QString text = pdfText(pdf);
    // The escaped text has to come back as plain <A&B>. Its two lines are looked for separately
    // because a line break lies between them.
    for (const char* expected : {"家庭保障计划", "副标题甲", "第一行<A&B>", "第二行", "双栏页", "左栏文字", "右栏文字", "图旁文字",
                                 "图后文字", "双图页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST(PptxWriter, SlidesOfAnotherPresentationAreCopiedWithTheirPictures)
{
    TempFolder folder;
    // The source is written by the same writer, so its slide and layout numbers are known from
    // everyLayout().
    const QString source = folder.file(QStringLiteral("source.pptx"));
    ASSERT_TRUE(everyLayout().save(source));
    pptx::Presentation show;
    show.addSlide(makeSlide(Layout::Text, QStringLiteral("自己的页"), {Content{QStringLiteral("自己的文字")}}));
    QString error;
    EXPECT_EQ(show.addSlidesFromFile(source, &error), 6) << error.toStdString();
    // One slide of its own plus six copied ones. Copies go behind it, so page n of the source
    // becomes slide n + 1 here: page 2 is slide3.xml and page 6 is slide7.xml.
    EXPECT_EQ(show.slideCount(), 7);
    const ooxml::Package package = show.package();
    const QByteArray rels = *package.part(QStringLiteral("ppt/slides/_rels/slide7.xml.rels"));
    // Page 6 of the source uses TwoColumnText, which is layout 3; the copy must point to that same
    // layout in this show's package.
    EXPECT_TRUE(rels.contains("../slideLayouts/slideLayout3.xml")) << rels.constData();
    // Copied pictures take names of their own beside this show's image1.png ...
    EXPECT_TRUE(rels.contains("../media/copied1.png")) << rels.constData();
    EXPECT_TRUE(package.hasPart(QStringLiteral("ppt/media/copied2.png")));
    EXPECT_TRUE(package.part(QStringLiteral("ppt/slides/slide3.xml"))->contains("第一行&lt;A&amp;B&gt;"));

    // A missing file and a file that is not a presentation add nothing.
    QFile broken(folder.file(QStringLiteral("broken.pptx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The bytes begin like a zip file, so a check of the first two letters alone would let them
    // through.
    broken.write("PK not really a zip");
    broken.close();
    // The last entry is the folder itself, a path that exists but cannot be read as a file.
    for (const QString& bad : {folder.file(QStringLiteral("none.pptx")), broken.fileName(), folder.file(QStringLiteral("."))}) {
        // Cleared on each round, otherwise the message of the round before would satisfy the check
        // for a non-empty error.
        error.clear();
        EXPECT_EQ(show.addSlidesFromFile(bad, &error), -1) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    // The count is unchanged after three failed calls, so a failed copy leaves no half-added
    // slides behind. The show is saved afterwards to prove that it still works.
    EXPECT_EQ(show.slideCount(), 7);

    // Placed after the package checks, which need no outside program and so run on each machine.
    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString path = folder.file(QStringLiteral("copied.pptx"));
    ASSERT_TRUE(show.save(path, &error)) << error.toStdString();
    const QString pdf = convertSlidesToPdf(path, folder.path());
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(pdfPageCount(pdf), 7);
    const QString text = pdfText(pdf);
    for (const char* expected : {"自己的文字", "家庭保障计划", "右栏文字", "图后文字"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

} // namespace
} // namespace ance::test

namespace ance::test {
namespace {

const QString kChartDeck = QStringLiteral(ANCE_SOURCE_DIR "/tests/fixtures/slides/chart_deck.pptx");

// The LibreOffice deck's parts, changed by `change`, written to `path`.
template <typename Change>
void writeChangedDeck(const QString& path, Change change)
{
    // The ASSERT macros return from this helper alone, which is why it must be void; the calling
    // test carries on after a failure here.
    ooxml::ReadPackage deck;
    ASSERT_TRUE(ooxml::readPackage(kChartDeck, &deck));
    // The change gets the part table itself and may add, edit or remove entries, including
    // "[Content_Types].xml". It runs before the parts are handed to the new package.
    change(deck.parts);
    ooxml::Package package;
    for (auto it = deck.parts.constBegin(); it != deck.parts.constEnd(); ++it)
        package.addPart(it.key(), it.value());
    QString error;
    ASSERT_TRUE(package.save(path, &error)) << error.toStdString();
}

// The slide of the show that shows `title`.
QJsonObject slideWithText(const QJsonObject& package, const QString& title)
{
    // Matches on part of the slide's text and returns the first hit. When no slide matches the
    // result is an empty object, which the copy test uses to prove that a damaged page was left
    // out.
    for (const QJsonValue& slide : pptxSlides(package))
        if (slide[QStringLiteral("text")].toString().contains(title))
            return slide.toObject();
    return {};
}

// A deck saved by LibreOffice: its chart, picture and notes come along, every relationship of
// every part leads somewhere, and LibreOffice shows the copied chart.
TEST(PptxCopy, LibreOfficeDeckKeepsItsChartPictureAndNotes)
{
    TempFolder folder;
    pptx::Presentation show;
    show.addSlide(makeSlide(Layout::Text, QStringLiteral("自己的页"), {Content{QStringLiteral("自己的文字")}}));
    // This show brings a picture of its own, so that a copied picture which took the name
    // image1.png would collide with it.
    show.addSlide(makeSlide(Layout::TextAndPicture, QStringLiteral("自己的图"), {Content{QStringLiteral("文字")}, Content{{}, show.addPicture(picture(Qt::blue))}}));
    QString error;
    QStringList notices;
    EXPECT_EQ(show.addSlidesFromFile(kChartDeck, &error, &notices), 2) << error.toStdString();
    // Twice: the second copy gets parts of its own names.
    EXPECT_EQ(show.addSlidesFromFile(kChartDeck, &error, &notices), 2) << error.toStdString();
    // An intact deck must be copied without loss, so not one notice may come from either call.
    EXPECT_EQ(notices, QStringList());
    const QString path = folder.file(QStringLiteral("copied.pptx"));
    ASSERT_TRUE(show.save(path, &error)) << error.toStdString();

    const QJsonObject package = readPptx(path);
    EXPECT_EQ(packageProblems(package), QStringList());
    const QJsonArray slides = pptxSlides(package);
    // ASSERT, because the slides are taken by index below. readPptx() returns an empty object on
    // failure, which gives 0 slides and stops here.
    ASSERT_EQ(slides.size(), 6);
    // Slides 0 and 1 are this show's own, 2 and 3 the first copy, 4 and 5 the second. Indexes 2
    // and 4 are thus the deck's first page, the one with the chart.
    for (int i : {2, 4}) {
        const QJsonObject copied = slides[i].toObject();
        EXPECT_EQ(copied[QStringLiteral("charts")].toInt(), 1) << i;
        EXPECT_EQ(copied[QStringLiteral("pictures")].toInt(), 1) << i;
        EXPECT_TRUE(copied[QStringLiteral("notes")].toBool()) << i;
    }
    EXPECT_EQ(slides[1].toObject()[QStringLiteral("pictures")].toInt(), 1);
    const QJsonObject parts = package[QStringLiteral("parts")].toObject();
    // The show has no chart of its own, so the two copies take numbers 1 and 2. A shared part
    // would leave chart2.xml out.
    EXPECT_TRUE(parts.contains(QStringLiteral("ppt/charts/chart1.xml")));
    EXPECT_TRUE(parts.contains(QStringLiteral("ppt/charts/chart2.xml")));
    EXPECT_TRUE(parts.contains(QStringLiteral("ppt/notesSlides/notesSlide3.xml")));
    EXPECT_TRUE(parts.contains(QStringLiteral("ppt/media/image1.png")));  // this show's own picture, kept apart

    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString pdf = convertSlidesToPdf(path, folder.path());
    ASSERT_FALSE(pdf.isEmpty()) << "LibreOffice did not open the show";
    EXPECT_EQ(pdfPageCount(pdf), 6);
    const QString text = pdfText(pdf);
    for (const char* expected : {"自己的文字", "保费逐年图表", "第二页文字", "第一年", "第三年"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

// Damaged or unusual file pages: what cannot come along is removed with every reference to it
// and named; a slide cut in half is not copied; a chart's workbook and styles come along.
TEST(PptxCopy, WhatCannotBeCopiedIsRemovedAndNamed)
{
    // Targets are relative to ppt/charts, so the first one is "ppt/embeddings/Book 1.xlsx". The
    // space in that name is deliberate input: the copied part is expected as Book1.xlsx.
    const QByteArray chartRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/package\" Target=\"../embeddings/Book 1.xlsx\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.microsoft.com/office/2011/relationships/chartStyle\" Target=\"style1.xml\"/>"
        "<Relationship Id=\"rId3\" Type=\"http://schemas.microsoft.com/office/2011/relationships/chartColorStyle\" Target=\"colors1.xml\"/>"
        "</Relationships>";
    auto addType = [](QHash<QString, QByteArray>& parts, const QByteArray& override) {
        // New entries go in just before the closing tag, which keeps the list well-formed; Default
        // and Override elements can both be passed.
        parts["[Content_Types].xml"].replace("</Types>", override + "</Types>");
    };
    struct Case {
        const char* name;
        // std::function lets plain lambdas and the one that captures chartRels and addType stand
        // in one table.
        std::function<void(QHash<QString, QByteArray>&)> change;
        // Slides in the finished show, its own cover included: 3 means that both deck pages were
        // copied, 2 that one was refused.
        int slides;
        // -1 says that the first page must not be in the show at all, which is different from 0, a
        // page that lost its chart.
        int charts;      // on the copied first page
        QString notice;  // expected among the notices (empty: none)
        QStringList partsKept;
    } cases[] = {
        {"chart part missing", [](auto& parts) { parts.remove("ppt/charts/chart1.xml"); }, 3, 0,
         QStringLiteral("“deck”第1页的图表没有复制，已从该页删除。"), {}},
        {"chart not well-formed", [](auto& parts) { parts["ppt/charts/chart1.xml"].chop(40); }, 3, 0,
         QStringLiteral("“deck”第1页的图表没有复制，已从该页删除。"), {}},
        {"slide cut in half", [](auto& parts) { parts["ppt/slides/slide1.xml"].truncate(parts["ppt/slides/slide1.xml"].size() / 2); }, 2, -1,
         QStringLiteral("“deck”第1页的幻灯片内容已损坏，没有复制。"), {}},
        {"picture without a content type",
         [](auto& parts) {
             parts["ppt/media/image1.xyz"] = parts["ppt/media/image1.png"];
             parts.remove("ppt/media/image1.png");
             // The relationship is renamed along with the part, so the link still leads to real
             // bytes and the unknown extension is what keeps the picture from being copied.
             parts["ppt/slides/_rels/slide1.xml.rels"].replace("image1.png", "image1.xyz");
         },
         3, 1, QStringLiteral("“deck”第1页的图片没有复制，已从该页删除。"), {}},
        {"tags and a link to another slide",
         [](auto& parts) {
             // This reference points into the hash, and inserting a new key can invalidate it. The
             // new tag part is therefore added at the end, after the last use of `slide`.
             QByteArray& slide = parts["ppt/slides/slide1.xml"];
             // rId90 and rId91 must not be in use on this slide yet; both are defined in the
             // relationships part a few lines below.
             slide.replace("</p:cSld>", "<p:custDataLst><p:tags r:id=\"rId90\"/></p:custDataLst></p:cSld>");
             // The placeholder may be written with an open tag or a self-closing one. Both forms
             // are tried; the one that is not there changes nothing, and the result of the first
             // replacement does not match the second.
             slide.replace("<p:cNvPr id=\"44\" name=\"PlaceHolder 1\">",
                           "<p:cNvPr id=\"44\" name=\"PlaceHolder 1\"><a:hlinkClick r:id=\"rId91\" action=\"ppaction://hlinksldjump\"/>");
             slide.replace("<p:cNvPr id=\"44\" name=\"PlaceHolder 1\"/>",
                           "<p:cNvPr id=\"44\" name=\"PlaceHolder 1\"><a:hlinkClick r:id=\"rId91\" action=\"ppaction://hlinksldjump\"/></p:cNvPr>");
             parts["ppt/slides/_rels/slide1.xml.rels"].replace(
                 "</Relationships>",
                 "<Relationship Id=\"rId90\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/tags\" Target=\"../tags/tag1.xml\"/>"
                 "<Relationship Id=\"rId91\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" Target=\"slide2.xml\"/>"
                 "</Relationships>");
             // The tag part really exists, so the tags are dropped for their kind and not for a
             // dead link. Both dropped kinds are expected together in one notice.
             parts["ppt/tags/tag1.xml"] = "<p:tagLst xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"/>";
         },
         3, 1, QStringLiteral("“deck”第1页的标记、到其它幻灯片的链接没有复制，已从该页删除。"), {}},
        {"chart with its workbook, style and colours",
         [&](auto& parts) {
             parts["ppt/charts/_rels/chart1.xml.rels"] = chartRels;
             parts["ppt/charts/chart1.xml"].replace("</c:chartSpace>", "<c:externalData r:id=\"rId1\"><c:autoUpdate val=\"0\"/></c:externalData></c:chartSpace>");
             // Not a real workbook: the copy is expected to carry the bytes along without opening
             // them.
             parts["ppt/embeddings/Book 1.xlsx"] = "PK workbook bytes";
             parts["ppt/charts/style1.xml"] = "<cs:chartStyle xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" id=\"201\"/>";
             parts["ppt/charts/colors1.xml"] = "<cs:colorStyle xmlns:cs=\"http://schemas.microsoft.com/office/drawing/2012/chartStyle\" meth=\"cycle\" id=\"10\"/>";
             // The workbook gets its type by extension, the two XML parts by their full names.
             addType(parts, "<Default Extension=\"xlsx\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet\"/>"
                            "<Override PartName=\"/ppt/charts/style1.xml\" ContentType=\"application/vnd.ms-office.chartstyle+xml\"/>"
                            "<Override PartName=\"/ppt/charts/colors1.xml\" ContentType=\"application/vnd.ms-office.chartcolorstyle+xml\"/>");
         },
         3, 1, QString(), {QStringLiteral("ppt/embeddings/Book1.xlsx"), QStringLiteral("ppt/charts/style1.xml"), QStringLiteral("ppt/charts/colors1.xml")}},
        {"notes without their master",
         [](auto& parts) { parts.remove("ppt/notesMasters/notesMaster1.xml"); }, 3, 1,
         QStringLiteral("“deck”第1页的备注没有复制，已从该页删除。"), {}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        // The name matters: notices quote the file's base name, here “deck”.
        const QString source = folder.file(QStringLiteral("deck.pptx"));
        writeChangedDeck(source, c.change);
        pptx::Presentation show;
        // The cover moves the copied pages back by one, yet notices count pages in the source
        // file: “第1页” is the deck's first page, although it becomes the second slide here.
        show.addSlide(makeSlide(Layout::Title, QStringLiteral("封面"), {Content{QStringLiteral("副标题")}}));
        QString error;
        QStringList notices;
        EXPECT_EQ(show.addSlidesFromFile(source, &error, &notices), c.slides - 1) << c.name << error.toStdString();
        // An empty expectation means no notice at all; otherwise further notices beside the
        // expected one are allowed.
        if (c.notice.isEmpty())
            EXPECT_EQ(notices, QStringList()) << c.name;
        else
            EXPECT_TRUE(notices.contains(c.notice)) << c.name << ": " << notices.join(u'|').toStdString();
        const QString path = folder.file(QStringLiteral("show.pptx"));
        ASSERT_TRUE(show.save(path, &error)) << c.name;
        const QJsonObject package = readPptx(path);
        // Holds for each case: whatever was removed, no reference to it may remain. Joined into
        // one string so that a failure prints the problems readably.
        EXPECT_EQ(packageProblems(package).join(u'\n').toStdString(), "") << c.name;
        EXPECT_EQ(pptxSlides(package).size(), c.slides) << c.name;
        if (c.charts >= 0)
            EXPECT_EQ(slideWithText(package, QStringLiteral("保费逐年图表"))[QStringLiteral("charts")].toInt(), c.charts) << c.name;
        else
            EXPECT_TRUE(slideWithText(package, QStringLiteral("保费逐年图表")).isEmpty()) << c.name;
        for (const QString& part : c.partsKept)
            EXPECT_TRUE(package[QStringLiteral("parts")].toObject().contains(part)) << c.name << " " << part.toStdString();
    }
}

} // namespace
} // namespace ance::test
