// The slide database delivered with the program, picture resolution and the generated show.
#include "PptxReader.h"
#include "SlidePdf.h"

#include "../preview/PreviewFixture.h"
#include "app/DataFolder.h"
#include "core/Sqlite.h"
#include "output/Package.h"
#include "output/PackageReader.h"
#include "output/Pptx.h"
#include "output/SlideShow.h"
#include "support/TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

QImage filled(const QColor& colour, int width = 64, int height = 48)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

class SlideDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(createDatabaseFromScript(QStringLiteral(":/ance/sql/slides.sql"), folder.file(QStringLiteral("PPT.dll")), &error))
            << error.toStdString();
        db = std::make_unique<Db>(folder.file(QStringLiteral("PPT.dll")));
    }

    SlideShowInput input() const
    {
        SlideShowInput in;
        in.values.hasFamily = true;
        in.values.familyName = QStringLiteral("张家");
        in.values.member1Name = QStringLiteral("张三");
        in.values.memberCount = 2;
        in.values.hasPlan = true;
        in.values.planName = QStringLiteral("保障方案");
        in.values.planDate = QDate(2026, 12, 1);
        in.values.planTotal = 8000;
        in.values.agentName = QStringLiteral("李四");
        in.values.companyName = QStringLiteral("中国人寿保险股份有限公司");
        in.values.now = QDateTime(QDate(2026, 12, 15), QTime(10, 0));
        in.pictures.agentPhoto = filled(Qt::green);
        in.pictures.charts[0] = filled(Qt::blue);
        return in;
    }

    // Adds a format of the given page entries.
    void addFormat(const QString& name, const QStringList& entries)
    {
        db->exec(QStringLiteral("INSERT INTO Style VALUES (900, ?1, '(空)')"), {name});
        int id = 9000;
        for (const QString& entry : entries)
            db->exec(QStringLiteral("INSERT INTO Detail VALUES (?1, 900, ?2)"), {++id, entry});
    }

    TempFolder folder;
    std::unique_ptr<Db> db;
};

TEST_F(SlideDbTest, DefaultFormatListsExistingPagesCoveringEveryLayoutAndPictureKind)
{
    const auto format = ReadSlideFormat(*db, kDefaultSlideFormat);
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->color, kNoDesign);
    ASSERT_FALSE(format->entries.isEmpty());
    for (const QString& entry : format->entries) {
        ASSERT_TRUE(entry.endsWith(kCustomPageMark)) << entry.toStdString();
        EXPECT_TRUE(ReadSlidePage(*db, entry.chopped(4)).has_value()) << entry.toStdString();
    }
    QSet<int> layouts;
    QString pictures;
    Statement& pages = db->query(QStringLiteral("SELECT Style, ContextA, ContextB FROM Page"));
    while (pages.next()) {
        layouts << pages.value(0).toInt();
        pictures += pages.value(1).toString() + pages.value(2).toString();
    }
    for (int code = 1; code <= 8; ++code)
        EXPECT_TRUE(layouts.contains(code)) << code;
    for (const char* reference : {"{[代理人照片]}", "{[保险公司徽标]}", "{[方案基本利益图]}", "{[方案分红利益图]}",
                                  "{[方案万能利益图]}", "{[方案投连利益图]}", "{[方案简约利益图]}"})
        EXPECT_TRUE(pictures.contains(QString::fromUtf8(reference))) << reference;
}

TEST_F(SlideDbTest, DetailRowsReadBackInTheOrderWritten)
{
    addFormat(QStringLiteral("倒序"), {QStringLiteral("结束页<自设>"), QStringLiteral("封面<自设>")});
    const auto format = ReadSlideFormat(*db, QStringLiteral("倒序"));
    ASSERT_TRUE(format.has_value());
    EXPECT_EQ(format->entries, (QStringList{QStringLiteral("结束页<自设>"), QStringLiteral("封面<自设>")}));
}

TEST_F(SlideDbTest, PicturesResolveOrFallBackToTheSample)
{
    SlidePictures pictures = input().pictures;
    pictures.picFolder = folder.file(QStringLiteral("Pic"));
    ASSERT_TRUE(QDir().mkpath(pictures.picFolder));
    ASSERT_TRUE(filled(Qt::red, 30, 20).save(folder.file(QStringLiteral("full.png"))));
    ASSERT_TRUE(filled(Qt::yellow, 40, 20).save(pictures.picFolder + QStringLiteral("/bare.png")));
    QFile broken(folder.file(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    pictures.insurerLogo = filled(Qt::cyan, 50, 20);

    const QSize sample = sampleSlidePicture().size();
    const QSize none = QImage().size();  // the client's show leaves the picture out
    struct Case {
        const char* name;
        QString reference;
        bool testMode;
        QSize size;
        bool fellBack;
    } cases[] = {
        {"full path", folder.file(QStringLiteral("full.png")), false, {30, 20}, false},
        {"bare name", QStringLiteral("bare.png"), false, {40, 20}, false},
        {"agent photo", QStringLiteral("{[代理人照片]}"), false, {64, 48}, false},
        {"insurer logo", QStringLiteral("{[保险公司徽标]}"), false, {50, 20}, false},
        {"chart", QStringLiteral("{[方案基本利益图]}"), false, {64, 48}, false},
        {"chart not drawn", QStringLiteral("{[方案万能利益图]}"), false, none, true},
        {"chart in test mode", QStringLiteral("{[方案基本利益图]}"), true, sample, true},
        {"photo in test mode", QStringLiteral("{[代理人照片]}"), true, {64, 48}, false},
        {"unknown placeholder", QStringLiteral("{[方案其它利益图]}"), false, none, true},
        {"unknown placeholder in test mode", QStringLiteral("{[方案其它利益图]}"), true, sample, true},
        {"missing file", folder.file(QStringLiteral("none.png")), false, none, true},
        {"missing file in test mode", folder.file(QStringLiteral("none.png")), true, sample, true},
        {"not a picture", folder.file(QStringLiteral("broken.png")), false, none, true},
        {"empty", QString(), false, none, true},
    };
    for (const Case& c : cases) {
        bool fellBack = false;
        const QImage picture = ResolveSlidePicture(c.reference, pictures, c.testMode, &fellBack);
        EXPECT_EQ(picture.size(), c.size) << c.name;
        EXPECT_EQ(fellBack, c.fellBack) << c.name;
    }
    pictures.agentPhoto = QImage();
    bool fellBack = false;
    EXPECT_TRUE(ResolveSlidePicture(QStringLiteral("{[代理人照片]}"), pictures, false, &fellBack).isNull());
    EXPECT_TRUE(fellBack);
    EXPECT_EQ(ResolveSlidePicture(QStringLiteral("{[代理人照片]}"), pictures, true).size(), sample);
}

// A plan without dividends and an agent without a photo: the client's show holds no sample
// picture; the agent's page gives its text the whole slide, a page of charts the plan lacks
// is left out and said so. The test mode still shows the sample where each picture goes.
TEST_F(SlideDbTest, ClientShowLeavesOutPicturesThePlanDoesNotHave)
{
    SlideShowInput in = input();
    in.pictures.agentPhoto = QImage();
    in.pictures.charts[4] = filled(Qt::magenta);  // the simple chart
    // Fields the agent and the insurer left empty.
    in.values.agentFields = {{QStringLiteral("职位："), QString()}, {QStringLiteral("移动电话："), QStringLiteral("13800000000")},
                             {QStringLiteral("电子邮件："), QString()}};
    in.values.companyFields = {{QStringLiteral("客服热线："), QStringLiteral("95519")}, {QStringLiteral("官方网站："), QString()}};
    db->exec(QStringLiteral("UPDATE Style SET Name='全部' WHERE Name='完整'"));
    const QString normal = folder.file(QStringLiteral("normal.pptx"));
    const QString test = folder.file(QStringLiteral("test.pptx"));
    const SlideShowResult result = GenerateSlideShow(kSlideMode, *db, QStringLiteral("全部"), in, normal);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    ASSERT_TRUE(GenerateSlideShow(kSlideTestMode, *db, QStringLiteral("全部"), in, test).ok);

    const QByteArray sample = ooxml::pngBytes(sampleSlidePicture());
    auto holdsSample = [&](const QJsonObject& package) {
        for (const QString& part : package[QStringLiteral("parts")].toObject().keys())
            if (part.startsWith(QStringLiteral("ppt/media/"))
                && package[QStringLiteral("parts")].toObject()[part].toString()
                       == QString::fromLatin1(QCryptographicHash::hash(sample, QCryptographicHash::Sha1).toHex()))
                return true;
        return false;
    };
    const QJsonObject shown = readPptx(normal);
    EXPECT_EQ(packageProblems(shown), QStringList());
    EXPECT_FALSE(holdsSample(shown));
    EXPECT_TRUE(holdsSample(readPptx(test)));

    QStringList titles;
    for (const QJsonValue& slide : pptxSlides(shown)) {
        const QString text = slide[QStringLiteral("text")].toString();
        titles << text.left(8);
        if (text.startsWith(QStringLiteral("您的保险代理人"))) {
            EXPECT_EQ(slide[QStringLiteral("pictures")].toInt(), 0);
            EXPECT_TRUE(text.contains(QStringLiteral("李四"))) << text.toStdString();
        }
        // Fields the agent left empty leave no bare labels.
        EXPECT_FALSE(text.contains(QStringLiteral("电子邮件："))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("官方网站："))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("职位："))) << text.toStdString();
        if (text.startsWith(QStringLiteral("您的保险代理人"))) {
            EXPECT_TRUE(text.contains(QStringLiteral("移动电话：13800000000"))) << text.toStdString();
        }
        if (text.startsWith(QStringLiteral("分红利益与利益简约"))) {
            EXPECT_EQ(slide[QStringLiteral("pictures")].toInt(), 1);  // the simple chart alone
        }
        EXPECT_FALSE(text.startsWith(QStringLiteral("万能账户与投资连结账户"))) << "a page of charts the plan lacks";
    }
    EXPECT_EQ(result.slides, 8) << titles.join(u'|').toStdString();  // 万能与投连 left out
    EXPECT_TRUE(result.notices.join(u'\n').contains(QStringLiteral("“代理人简介”页的图片{[代理人照片]}没有内容，已略去。")))
        << result.notices.join(u'\n').toStdString();
    EXPECT_TRUE(result.notices.contains(QStringLiteral("“万能与投连利益图”页没有可显示的内容，未生成。")));
}

TEST_F(SlideDbTest, TableLayoutAndMissingPagesAddNoSlide)
{
    addFormat(QStringLiteral("测试格式"), {QStringLiteral("封面<自设>"), QStringLiteral("保单明细表<自设>"), QStringLiteral("已删除<自设>"),
                                        QStringLiteral("方案概要<自设>")});
    QStringList lines;
    const SlideShowResult result = GenerateSlideShow(kSlideMode, *db, QStringLiteral("测试格式"), input(), folder.file(QStringLiteral("a.pptx")),
                                                     [&](const QString& line) { lines << line; });
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.slides, 2);
    EXPECT_EQ(result.status, QStringLiteral("成功生成幻灯片《测试格式》！"));
    EXPECT_EQ(lines.first(), QStringLiteral("打开幻灯片程序，建立新文档..."));
    EXPECT_TRUE(lines.contains(QStringLiteral("输出方案概要...")));
    EXPECT_EQ(lines.last(), result.status);
}

TEST_F(SlideDbTest, FilePagesCopyTheirSlidesAndSkipMissingOrDamagedFiles)
{
    SlideShowInput in = input();
    in.pptFolder = folder.file(QStringLiteral("PPT"));
    ASSERT_TRUE(QDir().mkpath(in.pptFolder));
    // A file page in the folder, made from the default show; one recorded by path; a damaged one.
    ASSERT_TRUE(GenerateSlideShow(kSlideMode, *db, QString(), in, in.pptFolder + QStringLiteral("/产品介绍.pptx")).ok);
    const QString recorded = folder.file(QStringLiteral("外部.pptx"));
    ASSERT_TRUE(QFile::copy(in.pptFolder + QStringLiteral("/产品介绍.pptx"), recorded));
    db->exec(QStringLiteral("INSERT INTO Page VALUES (2001, '外部页', 0, '', ?1, '')"), {recorded});
    QFile broken(in.pptFolder + QStringLiteral("/损坏.pptx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("damaged");
    broken.close();
    addFormat(QStringLiteral("文件页"), {QStringLiteral("产品介绍<文件>"), QStringLiteral("损坏<文件>"), QStringLiteral("外部页<文件>"),
                                      QStringLiteral("不存在<文件>"), QStringLiteral("结束页<自设>")});
    const SlideShowResult result = GenerateSlideShow(kSlideMode, *db, QStringLiteral("文件页"), in, folder.file(QStringLiteral("f.pptx")));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.slides, 7 + 7 + 1);
}

TEST_F(SlideDbTest, DesignTemplateGivesItsColoursAndAMissingOneThePlainDesign)
{
    SlideShowInput in = input();
    in.potFolder = folder.file(QStringLiteral("Pot"));
    ASSERT_TRUE(QDir().mkpath(in.potFolder));
    pptx::Presentation blue;
    blue.design.title = QColor(0x12, 0x34, 0xAB);
    blue.design.background = QColor(0xF0, 0xF4, 0xFF);
    ASSERT_TRUE(blue.save(in.potFolder + QStringLiteral("/蓝色.potx")));
    QFile broken(in.potFolder + QStringLiteral("/损坏.potx"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("damaged");
    broken.close();
    EXPECT_FALSE(pptx::designFromTemplate(broken.fileName()).has_value());

    struct Case {
        const char* colour;
        QByteArray titleColour;
    } cases[] = {{"蓝色", "1234AB"}, {"损坏", "1F3A68"}, {"没有", "1F3A68"}, {"(空)", "1F3A68"}};
    for (const Case& c : cases) {
        db->exec(QStringLiteral("UPDATE Style SET Color=?1 WHERE Name='默认'"), {QString::fromUtf8(c.colour)});
        const QString path = folder.file(QStringLiteral("design.pptx"));
        ASSERT_TRUE(GenerateSlideShow(kSlideMode, *db, QString(), in, path).ok) << c.colour;
        const auto design = pptx::designFromTemplate(path);
        ASSERT_TRUE(design.has_value()) << c.colour;
        EXPECT_EQ(design->title.name(QColor::HexRgb).mid(1).toUpper().toLatin1(), c.titleColour) << c.colour;
    }
}

TEST_F(SlideDbTest, MissingFormatFailsWithoutWritingAFile)
{
    const QString path = folder.file(QStringLiteral("none.pptx"));
    const SlideShowResult result = GenerateSlideShow(kSlideMode, *db, QStringLiteral("不存在"), input(), path);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.status, QStringLiteral("生成幻灯片《不存在》没有成功，请重新生成。"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SlideDbTest, EmptyFormatNameGeneratesTheDefaultFormat)
{
    const SlideShowResult result = GenerateSlideShow(kSlideMode, *db, QString(), input(), folder.file(QStringLiteral("d.pptx")));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.status, QStringLiteral("成功生成幻灯片《默认》！"));
    EXPECT_EQ(result.slides, 7);  // the plan has neither a dividend nor a simple chart
}

TEST_F(SlideDbTest, UnwritableTargetFailsAndLeavesNothing)
{
    QFile blocker(folder.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = folder.file(QStringLiteral("file/show.pptx"));  // a file stands where the folder should be
    const SlideShowResult result = GenerateSlideShow(kSlideMode, *db, QString(), input(), path);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SlideDbTest, ShowConvertsAndTestModeKeepsFamilyPlaceholders)
{
    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    SlideShowInput in = input();
    in.values.familyName = QStringLiteral("张&<家>");
    const QString normal = folder.file(QStringLiteral("normal.pptx"));
    const QString test = folder.file(QStringLiteral("test.pptx"));
    ASSERT_TRUE(GenerateSlideShow(kSlideMode, *db, QString(), in, normal).ok);
    ASSERT_TRUE(GenerateSlideShow(kSlideTestMode, *db, QString(), in, test).ok);
    const QString normalPdf = convertSlidesToPdf(normal, folder.path());
    const QString testPdf = convertSlidesToPdf(test, folder.path());
    ASSERT_FALSE(normalPdf.isEmpty());
    ASSERT_FALSE(testPdf.isEmpty());
    EXPECT_EQ(pdfPageCount(normalPdf), 7);
    const QString shown = pdfText(normalPdf);
    for (const QString& expected : {QStringLiteral("张&<家>保障计划"), QStringLiteral("《保障方案》概要"), QStringLiteral("李四")})
        EXPECT_TRUE(shown.contains(expected)) << expected.toStdString() << "\n" << shown.toStdString();
    const QString tested = pdfText(testPdf);
    EXPECT_TRUE(tested.contains(QStringLiteral("{%家庭名称%}保障计划"))) << tested.toStdString();
    EXPECT_TRUE(tested.contains(QStringLiteral("李四")));
}

// The slides command on a stored plan: the show a client sees names the family, the plan and
// the agent.
TEST(CliSlides, WritesTheShowOfAStoredPlan)
{
    TempFolder temp;
    const QString home = temp.file(QStringLiteral("home"));
    ASSERT_EQ(runCli({"--home", home, "init"}), 0);
    ASSERT_TRUE(QFileInfo::exists(home + QStringLiteral("/PowerPoint/PPT.dll")));
    for (const char* design : {"商务蓝", "典雅金", "清新绿"}) {
        const QString base = home + QStringLiteral("/PowerPoint/Pot/") + QString::fromUtf8(design);
        EXPECT_TRUE(pptx::designFromTemplate(base + QStringLiteral(".potx")).has_value()) << design;
        EXPECT_FALSE(QImage(base + QStringLiteral(".png")).isNull()) << design;
    }
    ASSERT_NE(makeDemoPlan(home + QStringLiteral("/Private.dll"), builtProductDb()), 0);
    ASSERT_EQ(runCli({"--home", home, "profile", "--name", "王代理"}), 0);
    const QString file = temp.file(QStringLiteral("幻灯片.pptx"));
    QString out, err;
    ASSERT_EQ(runCli({"--home", home, "--today", "2026-12-15", "slides", "--family", kDemoFamily, "--plan", kDemoPlan, "--out", file},
                     &out, &err),
              0)
        << err.toStdString();
    const QJsonObject report = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(report["outcome"].toString(), QStringLiteral("成功生成幻灯片《默认》！"));
    // The charts are drawn afresh at the size of their place on the slide (two pixels a point,
    // texts at 14 points on the slide), not the preview's pictures scaled down.
    const QSizeF body = pptx::contentSlotPt(pptx::Layout::Text, 0);
    ooxml::ReadPackage package;
    ASSERT_TRUE(ooxml::readPackage(file, &package));
    int charts = 0;
    for (auto it = package.parts.constBegin(); it != package.parts.constEnd(); ++it)
        if (it.key().startsWith(QStringLiteral("ppt/media/")) && QImage::fromData(it.value()).size() == (body * 2).toSize())
            ++charts;
    EXPECT_GE(charts, 1) << "no chart drawn at the slide's size";
    EXPECT_EQ(packageProblems(readPptx(file)), QStringList());
    EXPECT_EQ(report["slides"].toInt(), 9);  // the dividend and simple charts on a slide each

    // The data folder's own files are refused.
    EXPECT_NE(runCli({"--home", home, "slides", "--family", kDemoFamily, "--plan", kDemoPlan, "--out", home + QStringLiteral("/Aveno.ini")},
                     nullptr, &err),
              0);
    EXPECT_FALSE(err.isEmpty());
    // An unknown format fails and writes nothing.
    const QString none = temp.file(QStringLiteral("none.pptx"));
    EXPECT_NE(runCli({"--home", home, "slides", "--family", kDemoFamily, "--plan", kDemoPlan, "--out", none, "--format", "没有"},
                     nullptr, &err),
              0);
    EXPECT_TRUE(err.contains(QStringLiteral("生成幻灯片《没有》没有成功，请重新生成。"))) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(none));

    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString pdf = convertSlidesToPdf(file, temp.path());
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = pdfText(pdf);
    for (const QString& expected : {kDemoFamily, kDemoPlan, QStringLiteral("王代理")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

} // namespace
} // namespace ance::test
