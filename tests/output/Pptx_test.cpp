#include "SlidePdf.h"

#include "output/Pptx.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

using pptx::Content;
using pptx::Layout;
using pptx::Slide;

QImage picture(const QColor& colour)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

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
    const int red = show.addPicture(picture(Qt::red));
    const int blue = show.addPicture(picture(Qt::blue));
    show.addSlide(makeSlide(Layout::Title, QStringLiteral("家庭保障计划"), {Content{QStringLiteral("副标题甲")}}));
    show.addSlide(makeSlide(Layout::Text, QStringLiteral("文本页"), {Content{QStringLiteral("第一行<A&B>\n第二行\"引号\"\x01")}}));
    show.addSlide(makeSlide(Layout::TwoColumnText, QStringLiteral("双栏页"), {Content{QStringLiteral("左栏文字")}, Content{QStringLiteral("右栏文字")}}));
    show.addSlide(makeSlide(Layout::TextAndPicture, QStringLiteral("文图页"), {Content{QStringLiteral("图旁文字")}, Content{{}, red}}));
    show.addSlide(makeSlide(Layout::PictureAndText, QStringLiteral("图文页"), {Content{{}, blue}, Content{QStringLiteral("图后文字")}}));
    show.addSlide(makeSlide(Layout::TwoColumnText, QStringLiteral("双图页"), {Content{{}, red}, Content{{}, blue}}));
    return show;
}

TEST(PptxWriter, PackageHoldsEverySlideLayoutAndPicture)
{
    const ooxml::Package package = everyLayout().package();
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
    EXPECT_FALSE(text.contains('\x01'));
    EXPECT_TRUE(text.contains("name=\"Rectangle 3\""));
    const QByteArray twoPictures = *package.part(QStringLiteral("ppt/slides/_rels/slide6.xml.rels"));
    EXPECT_TRUE(twoPictures.contains("../media/image1.png"));
    EXPECT_TRUE(twoPictures.contains("../media/image2.png"));
}

TEST(PptxWriter, UnreadablePictureIsRefused)
{
    pptx::Presentation show;
    EXPECT_EQ(show.addPicture(QImage()), 0);
    EXPECT_EQ(show.addPictureBytes(QByteArray("not a picture")), 0);
}

TEST(PptxWriter, LibreOfficeShowsEveryTextOfEveryLayout)
{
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
    for (const char* expected : {"家庭保障计划", "副标题甲", "第一行<A&B>", "第二行", "双栏页", "左栏文字", "右栏文字", "图旁文字",
                                 "图后文字", "双图页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST(PptxWriter, SlidesOfAnotherPresentationAreCopiedWithTheirPictures)
{
    TempFolder folder;
    const QString source = folder.file(QStringLiteral("source.pptx"));
    ASSERT_TRUE(everyLayout().save(source));
    pptx::Presentation show;
    show.addSlide(makeSlide(Layout::Text, QStringLiteral("自己的页"), {Content{QStringLiteral("自己的文字")}}));
    QString error;
    EXPECT_EQ(show.addSlidesFromFile(source, &error), 6) << error.toStdString();
    EXPECT_EQ(show.slideCount(), 7);
    const ooxml::Package package = show.package();
    const QByteArray rels = *package.part(QStringLiteral("ppt/slides/_rels/slide7.xml.rels"));
    EXPECT_TRUE(rels.contains("../slideLayouts/slideLayout3.xml")) << rels.constData();
    EXPECT_TRUE(rels.contains("../media/image1.png"));
    EXPECT_TRUE(package.hasPart(QStringLiteral("ppt/media/image2.png")));
    EXPECT_TRUE(package.part(QStringLiteral("ppt/slides/slide3.xml"))->contains("第一行&lt;A&amp;B&gt;"));

    // A missing file and a file that is not a presentation add nothing.
    QFile broken(folder.file(QStringLiteral("broken.pptx")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("PK not really a zip");
    broken.close();
    for (const QString& bad : {folder.file(QStringLiteral("none.pptx")), broken.fileName(), folder.file(QStringLiteral("."))}) {
        error.clear();
        EXPECT_EQ(show.addSlidesFromFile(bad, &error), -1) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(show.slideCount(), 7);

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
