// The slide page editor's rules: what an entry shows, new, relocate, save, rename, delete,
// and the pictures the editor previews.
#include "core/Sqlite.h"
#include "output/SlideFormats.h"
#include "output/Pptx.h"
#include "output/SlidePages.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

class SlidePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.ok());
        pptFolder = home.folder() + QStringLiteral("/PowerPoint/PPT");
        db = std::make_unique<Db>(home.folder() + QStringLiteral("/PowerPoint/PPT.dll"));
    }
    QString makeFile(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
        return path;
    }
    int rows(const QString& name)
    {
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM Page WHERE Name=?1"), {name}).toInt();
    }

    StartedHome home;
    QString pptFolder;
    std::unique_ptr<Db> db;
    ScriptedPrompter prompter;
};

TEST_F(SlidePagesTest, SelectingAnEntryShowsItsKindAndDropsVanishedFiles)
{
    makeFile(pptFolder + QStringLiteral("/目录页.pptx"));
    const QString recorded = makeFile(home.folder() + QStringLiteral("/外部.pptx"));
    db->exec(QStringLiteral("INSERT INTO Page VALUES (1, '外部页', 0, '外部页', ?1, '')"), {recorded});
    db->exec(QStringLiteral("INSERT INTO Page VALUES (2, '丢失页', 0, '丢失页', ?1, '')"), {home.folder() + QStringLiteral("/无.pptx")});

    const struct {
        const char* entry;
        PageView::Kind kind;
    } cases[] = {
        {"目录页<文件>", PageView::FolderFile},
        {"外部页<文件>", PageView::RecordedFile},
        {"丢失页<文件>", PageView::Gone},
        {"封面<自设>", PageView::Custom},
        {"没有这页<自设>", PageView::Gone},
        {"封面", PageView::Gone},  // no marker
        {"外部页<自设>", PageView::Gone},  // a file row is not a custom page
    };
    for (const auto& c : cases)
        EXPECT_EQ(ViewSlidePage(*db, pptFolder, QString::fromUtf8(c.entry)).kind, c.kind) << c.entry;
    EXPECT_EQ(ViewSlidePage(*db, pptFolder, QStringLiteral("外部页<文件>")).path, recorded);
    EXPECT_EQ(ViewSlidePage(*db, pptFolder, QStringLiteral("封面<自设>")).page.layout, 1);
    EXPECT_EQ(rows(QStringLiteral("丢失页")), 0);
}

TEST_F(SlidePagesTest, NewCustomPageAsksAgainOnAClashAndStartsWithThePromptTexts)
{
    prompter.answer(QStringLiteral("封面")).answer(QStringLiteral("  产品亮点 "));
    EXPECT_EQ(NewCustomSlidePage(prompter, *db, 5), QStringLiteral("产品亮点<自设>"));
    ASSERT_EQ(prompter.shown().size(), 3);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("请输入新页面名称："));
    EXPECT_FALSE(prompter.shown()[1].isQuestion);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该名称已经存在，请重新输入："));
    EXPECT_EQ(prompter.shown()[1].style, kStyleWarning);
    EXPECT_EQ(prompter.shown()[2].text, QStringLiteral("该名称已经存在，请重新输入："));
    const auto page = ReadSlidePage(*db, QStringLiteral("产品亮点"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->layout, 5);
    EXPECT_EQ(page->title, QStringLiteral("<请在这里输入标题>"));
    EXPECT_EQ(page->contextA, QStringLiteral("<请在这里输入文本>"));
    EXPECT_EQ(page->contextB, QStringLiteral("<请在这里输入文本>"));
    EXPECT_TRUE(AvailableSlidePages(*db, pptFolder).contains(QStringLiteral("产品亮点<自设>")));

    prompter.answer(QString());
    EXPECT_TRUE(NewCustomSlidePage(prompter, *db, 2).isEmpty());
}

TEST_F(SlidePagesTest, FilePagesAreRecordedRelocatedAndRefusedTwice)
{
    const QString first = makeFile(home.folder() + QStringLiteral("/产品.介绍.pptx"));
    const QString second = makeFile(home.folder() + QStringLiteral("/新版介绍.pptx"));
    EXPECT_EQ(NewFileSlidePage(prompter, *db, first), QStringLiteral("产品.介绍<文件>"));
    const auto page = ReadSlidePage(*db, QStringLiteral("产品.介绍"));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->layout, 0);
    EXPECT_EQ(page->title, QStringLiteral("产品.介绍"));
    EXPECT_EQ(page->contextA, first);
    EXPECT_TRUE(prompter.empty());

    // The same name again, and relocating onto a file already recorded.
    EXPECT_TRUE(NewFileSlidePage(prompter, *db, first).isEmpty());
    EXPECT_EQ(prompter.last().text, QStringLiteral("该文件已经存在！"));
    prompter.clear();
    EXPECT_TRUE(RelocateFileSlidePage(prompter, *db, QStringLiteral("产品.介绍<文件>"), first).isEmpty());
    EXPECT_EQ(prompter.last().text, QStringLiteral("该文件已经存在！"));
    // A name a custom page already has is refused too (page names are unique).
    const QString clash = makeFile(home.folder() + QStringLiteral("/封面.pptx"));
    EXPECT_TRUE(RelocateFileSlidePage(prompter, *db, QStringLiteral("产品.介绍<文件>"), clash).isEmpty());
    EXPECT_EQ(ReadSlidePage(*db, QStringLiteral("封面"))->layout, 1);

    EXPECT_EQ(RelocateFileSlidePage(prompter, *db, QStringLiteral("产品.介绍<文件>"), second), QStringLiteral("新版介绍<文件>"));
    EXPECT_EQ(rows(QStringLiteral("产品.介绍")), 0);
    const auto moved = ReadSlidePage(*db, QStringLiteral("新版介绍"));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->title, QStringLiteral("新版介绍"));
    EXPECT_EQ(moved->contextA, second);
}

TEST_F(SlidePagesTest, SavingWritesTheVisibleLayoutAndKeepsPicturePaths)
{
    const QString picture = home.folder() + QStringLiteral("/照片 1.jpg");
    SlidePage page{QStringLiteral("封面"), 6, QStringLiteral("标题"), picture, QStringLiteral("正文\n第二行")};
    SaveCustomSlidePage(*db, page);
    const auto stored = ReadSlidePage(*db, QStringLiteral("封面"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->layout, 6);
    EXPECT_EQ(stored->title, page.title);
    EXPECT_EQ(stored->contextA, picture);
    EXPECT_EQ(stored->contextB, page.contextB);
    // A file page has nothing to save.
    SaveCustomSlidePage(*db, SlidePage{QStringLiteral("封面"), 0, QStringLiteral("x"), {}, {}});
    EXPECT_EQ(ReadSlidePage(*db, QStringLiteral("封面"))->title, page.title);
}

TEST_F(SlidePagesTest, RenameOnlyPagesWithARowAndKeepTheMarker)
{
    makeFile(pptFolder + QStringLiteral("/目录页.pptx"));
    EXPECT_TRUE(RenameSlidePage(prompter, *db, pptFolder, QStringLiteral("目录页<文件>")).isEmpty());
    EXPECT_TRUE(prompter.empty());  // nothing asked

    prompter.answer(QStringLiteral("结束页")).answer(QStringLiteral("首页"));
    EXPECT_EQ(RenameSlidePage(prompter, *db, pptFolder, QStringLiteral("封面<自设>")), QStringLiteral("首页<自设>"));
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("请输入新名称："));
    EXPECT_EQ(prompter.shown()[0].proposal, QStringLiteral("封面"));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该名称已经存在，请重新输入："));
    EXPECT_EQ(rows(QStringLiteral("首页")), 1);

    const QString recorded = makeFile(home.folder() + QStringLiteral("/外部.pptx"));
    ASSERT_FALSE(NewFileSlidePage(prompter, *db, recorded).isEmpty());
    prompter.answer(QStringLiteral("外部资料"));
    EXPECT_EQ(RenameSlidePage(prompter, *db, pptFolder, QStringLiteral("外部<文件>")), QStringLiteral("外部资料<文件>"));
    EXPECT_TRUE(AvailableSlidePages(*db, pptFolder).contains(QStringLiteral("外部资料<文件>")));

    for (const QString& answer : {QString(), QStringLiteral("首页")}) {  // empty or unchanged cancels
        prompter.answer(answer);
        EXPECT_TRUE(RenameSlidePage(prompter, *db, pptFolder, QStringLiteral("首页<自设>")).isEmpty());
    }
}

TEST_F(SlidePagesTest, DeleteRemovesTheFolderFileOrTheRowAfterAsking)
{
    const QString folderFile = makeFile(pptFolder + QStringLiteral("/目录页.pptx"));
    const QString recorded = makeFile(home.folder() + QStringLiteral("/外部.pptx"));
    ASSERT_FALSE(NewFileSlidePage(prompter, *db, recorded).isEmpty());

    prompter.answer(kNo);
    EXPECT_FALSE(DeleteSlidePage(prompter, *db, pptFolder, QStringLiteral("封面<自设>")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除该页面吗？"));
    EXPECT_EQ(prompter.last().style, kStyleYesNo);
    EXPECT_EQ(rows(QStringLiteral("封面")), 1);

    prompter.answer(kYes).answer(kYes).answer(kYes);
    EXPECT_TRUE(DeleteSlidePage(prompter, *db, pptFolder, QStringLiteral("目录页<文件>")));
    EXPECT_FALSE(QFile::exists(folderFile));
    EXPECT_TRUE(DeleteSlidePage(prompter, *db, pptFolder, QStringLiteral("外部<文件>")));
    EXPECT_EQ(rows(QStringLiteral("外部")), 0);
    EXPECT_TRUE(QFile::exists(recorded));
    EXPECT_TRUE(DeleteSlidePage(prompter, *db, pptFolder, QStringLiteral("封面<自设>")));
    EXPECT_EQ(rows(QStringLiteral("封面")), 0);
}

TEST_F(SlidePagesTest, ReadingLeavesTheFileFreeForTheEditorsConnection)
{
    // The options window and the page editor each hold a connection to the slide database.
    ASSERT_TRUE(ReadSlidePage(*db, QStringLiteral("封面")));
    ASSERT_TRUE(ReadSlideFormat(*db, QStringLiteral("默认")));
    Db editor(db->path());
    prompter.answer(QStringLiteral("新页"));
    EXPECT_EQ(NewCustomSlidePage(prompter, editor, 2), QStringLiteral("新页<自设>"));
}

TEST_F(SlidePagesTest, NewDataFolderOffersTheDeliveredFilePagesInTheCompleteFormat)
{
    const QStringList available = AvailableSlidePages(*db, pptFolder);
    const FormatChoice complete = ChooseSlideFormat(*db, pptFolder, QStringLiteral("完整"));
    for (const char* name : {"投保须知", "理赔服务指南"}) {
        const QString entry = QString::fromUtf8(name) + kFilePageMark;
        EXPECT_TRUE(available.contains(entry)) << name;
        EXPECT_TRUE(complete.selected.contains(entry)) << name;
        EXPECT_EQ(ViewSlidePage(*db, pptFolder, entry).kind, PageView::FolderFile) << name;
        pptx::Presentation show;
        EXPECT_EQ(show.addSlidesFromFile(pptFolder + u'/' + QString::fromUtf8(name) + QStringLiteral(".pptx")), 3) << name;
    }
    // Design templates carry the template content type; shows the presentation one.
    pptx::Presentation design;
    design.asTemplate = true;
    EXPECT_TRUE(design.package().part(QStringLiteral("[Content_Types].xml"))->contains("presentationml.template.main+xml"));
    EXPECT_TRUE(pptx::Presentation().package().part(QStringLiteral("[Content_Types].xml"))->contains("presentationml.presentation.main+xml"));
}

TEST_F(SlidePagesTest, EditorPicturesFollowTheReference)
{
    QImage red(4, 3, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString file = home.folder() + QStringLiteral("/红.png");
    ASSERT_TRUE(red.save(file));
    ASSERT_TRUE(red.save(home.folder() + QStringLiteral("/PowerPoint/Pic/图.png")));
    SlidePictures pictures;
    pictures.picFolder = home.folder() + QStringLiteral("/PowerPoint/Pic");
    pictures.agentPhoto = QImage(5, 5, QImage::Format_RGB32);
    pictures.insurerLogo = QImage(7, 7, QImage::Format_RGB32);
    const QSize sample = sampleSlidePicture().size();

    const struct {
        QString reference;
        QSize size;  // empty: no picture
    } cases[] = {
        {file, QSize(4, 3)},
        {QStringLiteral("图.png"), QSize(4, 3)},
        {QStringLiteral("{[代理人照片]}"), QSize(5, 5)},
        {QStringLiteral("{[保险公司徽标]}"), QSize(7, 7)},
        {QStringLiteral("{[方案基本利益图]}"), sample},
        {QStringLiteral("{[随便]}"), sample},
        {QStringLiteral("<请在这里输入文本>"), QSize()},
        {QString(), QSize()},
        {home.folder() + QStringLiteral("/没有.png"), QSize()},
    };
    for (const auto& c : cases) {
        const QImage image = SlidePagePicture(c.reference, pictures);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.size) << c.reference.toStdString();
    }
}

} // namespace
} // namespace ance::test
