// Output formats of the slide options: choose, save, new, rename, delete.
#include "app/Environment.h"
#include "core/Sqlite.h"
#include "output/SlideFormats.h"
#include "output/SlideShow.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

class SlideFormatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.ok());
        pptFolder = home.folder() + QStringLiteral("/PowerPoint/PPT");
        db = std::make_unique<Db>(home.folder() + QStringLiteral("/PowerPoint/PPT.dll"));
    }

    StartedHome home;
    QString pptFolder;
    std::unique_ptr<Db> db;
    ScriptedPrompter prompter;
};

TEST_F(SlideFormatsTest, AvailablePagesListFilesThenRowsAndDropVanishedFilePages)
{
    QFile file(pptFolder + QStringLiteral("/产品介绍.pptx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString kept = home.folder() + QStringLiteral("/外部.pptx");
    QFile external(kept);
    ASSERT_TRUE(external.open(QIODevice::WriteOnly));
    external.close();
    db->exec(QStringLiteral("INSERT INTO Page VALUES (1, '外部页', 0, '', ?1, '')"), {kept});
    db->exec(QStringLiteral("INSERT INTO Page VALUES (2, '丢失页', 0, '', ?1, '')"), {home.folder() + QStringLiteral("/无.pptx")});

    const QStringList pages = AvailableSlidePages(*db, pptFolder);
    EXPECT_EQ(pages.first(), QStringLiteral("产品介绍<文件>"));
    EXPECT_TRUE(pages.contains(QStringLiteral("外部页<文件>")));
    EXPECT_TRUE(pages.contains(QStringLiteral("封面<自设>")));
    EXPECT_FALSE(pages.join(u'|').contains(QStringLiteral("丢失页")));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Page WHERE Name='丢失页'")).toInt(), 0);
}

TEST_F(SlideFormatsTest, SaveAndChooseRoundTripDropsDeletedPages)
{
    const QStringList order = {QStringLiteral("结束页<自设>"), QStringLiteral("方案概要<自设>"), QStringLiteral("封面<自设>")};
    ASSERT_TRUE(SaveSlideFormat(*db, kDefaultSlideFormat, QStringLiteral("蓝色"), order));
    EXPECT_EQ(ReadSetting(QStringLiteral("PPT Option"), QStringLiteral("格式")), kDefaultSlideFormat);
    FormatChoice choice = ChooseSlideFormat(*db, pptFolder, kDefaultSlideFormat);
    ASSERT_TRUE(choice.found);
    EXPECT_EQ(choice.color, QStringLiteral("蓝色"));
    EXPECT_EQ(choice.selected, order);
    EXPECT_FALSE(choice.available.contains(order[0]));
    EXPECT_TRUE(choice.available.contains(QStringLiteral("致客户信<自设>")));

    // A page deleted in the editor disappears from the choice and from the next save.
    db->exec(QStringLiteral("DELETE FROM Page WHERE Name='方案概要'"));
    choice = ChooseSlideFormat(*db, pptFolder, kDefaultSlideFormat);
    EXPECT_EQ(choice.selected, (QStringList{order[0], order[2]}));
    ASSERT_TRUE(SaveSlideFormat(*db, kDefaultSlideFormat, choice.color, choice.selected));
    EXPECT_EQ(ReadSlideFormat(*db, kDefaultSlideFormat)->entries, (QStringList{order[0], order[2]}));
    EXPECT_FALSE(SaveSlideFormat(*db, QStringLiteral("没有"), QString(), {}));
}

TEST_F(SlideFormatsTest, NewRenameDeleteWithTheirQuestions)
{
    prompter.answer(QStringLiteral("默认")).answer(QStringLiteral("客户版"));
    EXPECT_EQ(NewSlideFormat(prompter, *db), QStringLiteral("客户版"));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该格式名称已经被使用，请重新输入："));
    EXPECT_EQ(ReadSlideFormat(*db, QStringLiteral("客户版"))->color, kNoDesign);
    prompter.answer(QString());
    EXPECT_TRUE(NewSlideFormat(prompter, *db).isEmpty());

    ASSERT_TRUE(SaveSlideFormat(*db, QStringLiteral("客户版"), kNoDesign, {QStringLiteral("封面<自设>")}));
    prompter.clear();
    prompter.answer(QStringLiteral("完整")).answer(QStringLiteral("家庭版"));
    EXPECT_EQ(RenameSlideFormat(prompter, *db, QStringLiteral("客户版")), QStringLiteral("家庭版"));
    EXPECT_EQ(prompter.shown()[0].proposal, QStringLiteral("客户版"));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该名称已经存在，请重新输入："));
    EXPECT_EQ(ReadSetting(QStringLiteral("PPT Option"), QStringLiteral("格式")), QStringLiteral("家庭版"));
    EXPECT_TRUE(RenameSlideFormat(prompter, *db, kDefaultSlideFormat).isEmpty());

    EXPECT_FALSE(DeleteSlideFormat(prompter, *db, kDefaultSlideFormat));
    prompter.answer(kNo);
    EXPECT_FALSE(DeleteSlideFormat(prompter, *db, QStringLiteral("家庭版")));
    prompter.answer(kYes);
    EXPECT_TRUE(DeleteSlideFormat(prompter, *db, QStringLiteral("家庭版")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除该方案吗？"));
    EXPECT_FALSE(ReadSlideFormat(*db, QStringLiteral("家庭版")).has_value());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Detail WHERE List='封面<自设>'")).toInt(), 2);
    EXPECT_EQ(SlideFormatNames(*db), (QStringList{QStringLiteral("完整"), QStringLiteral("默认")}));
}

} // namespace
} // namespace ance::test
