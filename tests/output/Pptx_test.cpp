#include "SlidePdf.h"

#include "output/Pptx.h"
#include "support/TestSupport.h"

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

// One slide per layout, texts with characters XML must escape, two pictures.
pptx::Presentation everyLayout()
{
    pptx::Presentation show;
    show.title = QStringLiteral("演示&测试");
    const int red = show.addPicture(picture(Qt::red));
    const int blue = show.addPicture(picture(Qt::blue));
    show.addSlide(Slide{Layout::Title, QStringLiteral("家庭保障计划"), {Content{QStringLiteral("副标题甲")}}});
    show.addSlide(Slide{Layout::Text, QStringLiteral("文本页"), {Content{QStringLiteral("第一行<A&B>\n第二行\"引号\"\x01")}}});
    show.addSlide(Slide{Layout::TwoColumnText, QStringLiteral("双栏页"), {Content{QStringLiteral("左栏文字")}, Content{QStringLiteral("右栏文字")}}});
    show.addSlide(Slide{Layout::TextAndPicture, QStringLiteral("文图页"), {Content{QStringLiteral("图旁文字")}, Content{{}, red}}});
    show.addSlide(Slide{Layout::PictureAndText, QStringLiteral("图文页"), {Content{{}, blue}, Content{QStringLiteral("图后文字")}}});
    show.addSlide(Slide{Layout::TwoColumnText, QStringLiteral("双图页"), {Content{{}, red}, Content{{}, blue}}});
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

} // namespace
} // namespace ance::test
