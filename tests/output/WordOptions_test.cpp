/*
 * Checks how the document options and the memos are stored in a client database and read back. The
 * option tests load a set of values for one style, change it in memory, save it and load it again,
 * which shows that on/off flags belong to a style while texts are shared by the styles. The memo
 * tests queue answers in a scripted prompter before the call that asks for them, then compare the
 * questions shown with the rows left in the table. Tests that need tables run on the
 * ProposalFixture database, reached through client.
 */
#include "ProposalFixture.h"

#include "app/Environment.h"
#include "core/Prompter.h"
#include "output/Memos.h"
#include "output/WordOptions.h"

namespace ance::test {
namespace {

class WordOptionsTest : public ProposalFixture {};

TEST(WordStyle, ColumnsAndOutOfRangeStyles)
{
    EXPECT_EQ(styleColumn(0), "Complete");
    EXPECT_EQ(styleColumn(1), "Brief");
    EXPECT_EQ(styleColumn(2), "User");
    // One past the last style and one below the first both fall back to the complete column, so a
    // wrong number still gives a usable column name.
    EXPECT_EQ(styleColumn(3), "Complete");
    EXPECT_EQ(styleColumn(-1), "Complete");
}

TEST(WordStyle, SettingsDefaultStoreAndOutOfRange)
{
    StartedHome home;
    ASSERT_TRUE(home.ok());
    // Nothing has been saved yet, so this reads the defaults: the complete style, in colour.
    WordSettings settings = ReadWordSettings();
    EXPECT_EQ(settings.style, kStyleComplete);
    EXPECT_TRUE(settings.color);
    SaveWordSettings(2, false);
    settings = ReadWordSettings();
    EXPECT_EQ(settings.style, kStyleUser);
    EXPECT_FALSE(settings.color);
    // Goes around SaveWordSettings to put a 7 in the store. The reader must turn it into the
    // complete style, because the style goes on to choose a column.
    SaveSetting(QStringLiteral("Word Option"), QStringLiteral("Style"), QStringLiteral("7"));
    EXPECT_EQ(ReadWordSettings().style, kStyleComplete);
}

TEST_F(WordOptionsTest, EachStyleShowsItsStoredValuesAndSharesTheTexts)
{
    const PageOptionValues complete = LoadPageOptionValues(*client, kStyleComplete);
    const PageOptionValues brief = LoadPageOptionValues(*client, kStyleBrief);
    EXPECT_TRUE(complete.page(page::company));
    EXPECT_FALSE(brief.page(page::company));
    EXPECT_TRUE(complete.element(QStringLiteral("照片")));
    EXPECT_FALSE(brief.element(QStringLiteral("照片")));
    // The flags differ by style but the texts do not: a title changed under one style shows under
    // the others too.
    EXPECT_EQ(complete.texts, brief.texts);
    EXPECT_EQ(complete.text(QStringLiteral("标题")), QStringLiteral("家庭保障计划书"));
    EXPECT_EQ(LoadPageRows(*client).size(), 13);
    // Row order counts as well as the number of rows: the header and footer page comes first.
    EXPECT_EQ(LoadPageRows(*client).front().page, page::headerFooter);
}

TEST_F(WordOptionsTest, SavingWritesOnlyTheStyleColumnAndSkipsMissingRows)
{
    PageOptionValues values = LoadPageOptionValues(*client, kStyleUser);
    values.pages[page::letter] = false;
    values.elements[QStringLiteral("照片")] = false;
    // This element has no row in the table. Saving must not add one, so the reload below must not
    // contain it.
    values.elements[QStringLiteral("不存在的元素")] = true;
    // The quote would end an SQL literal if the title were pasted into the statement. The title
    // must come back character for character and the Memo table must still be there.
    values.texts[QStringLiteral("标题")] = QStringLiteral("新标题'); DROP TABLE Memo; --");
    // Deleted after loading, so the save runs on a table that has lost a row since the values were
    // read.
    client->exec(QStringLiteral("DELETE FROM WordOptionPlus WHERE Title='编号'"));
    SavePageOptionValues(*client, kStyleUser, values);
    const PageOptionValues user = LoadPageOptionValues(*client, kStyleUser);
    EXPECT_FALSE(user.page(page::letter));
    EXPECT_FALSE(user.element(QStringLiteral("照片")));
    EXPECT_FALSE(user.elements.contains(QStringLiteral("不存在的元素")));
    EXPECT_EQ(user.text(QStringLiteral("标题")), QStringLiteral("新标题'); DROP TABLE Memo; --"));
    const PageOptionValues complete = LoadPageOptionValues(*client, kStyleComplete);
    EXPECT_TRUE(complete.page(page::letter));
    EXPECT_TRUE(complete.element(QStringLiteral("照片")));
    // The title was saved under the user style, yet the complete style reads the same one, while
    // its flags above kept their old values.
    EXPECT_EQ(complete.text(QStringLiteral("标题")), user.text(QStringLiteral("标题")));
    EXPECT_TRUE(client->tableExists(QStringLiteral("Memo")));
}

TEST_F(WordOptionsTest, NullValuesReadAsNoAndEmpty)
{
    client->exec(QStringLiteral("UPDATE WordOptionPlus SET Complete=NULL, Text=NULL WHERE Title='标题'"));
    const PageOptionValues values = LoadPageOptionValues(*client, kStyleComplete);
    EXPECT_FALSE(values.element(QStringLiteral("标题")));
    // Qt treats a null and an empty QString as equal, so this accepts either for a NULL column.
    EXPECT_EQ(values.text(QStringLiteral("标题")), QString());
}

TEST_F(WordOptionsTest, CoverPicturesListJpgFilesAndStayInsideTheirFolder)
{
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement. Its suffix keeps it out of the list.
    QFile(folder.file(QStringLiteral("BackGround/readme.txt"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(coverPictureNames(folder.path()), (QStringList{QStringLiteral("(无)"), QStringLiteral("花.jpg")}));
    TempFolder empty;
    EXPECT_EQ(coverPictureNames(empty.path()), QStringList{QStringLiteral("(无)")});
    EXPECT_TRUE(QDir(empty.file(QStringLiteral("BackGround"))).exists());
    EXPECT_EQ(coverPicturePath(folder.path(), QStringLiteral("花.jpg")), folder.file(QStringLiteral("BackGround/花.jpg")));
    // The entry for no picture, the parent folder and names with either kind of slash give an
    // empty path, so a stored name cannot lead out of BackGround.
    for (const char* bad : {"(无)", "", "..", "../client.db", "a/b.jpg", "a\\b.jpg"})
        EXPECT_TRUE(coverPicturePath(folder.path(), QString::fromUtf8(bad)).isEmpty()) << bad;
}

class MemoTest : public ProposalFixture {
protected:
    ScriptedPrompter prompter;
    // A fixed day makes the proposed memo name predictable: it ends in 2026-12-15.
    const QDate today{2026, 12, 15};
};

TEST_F(MemoTest, KindsAndModes)
{
    EXPECT_EQ(memoKindForMode(QStringLiteral("公司简介")), kMemoCompany);
    EXPECT_EQ(memoKindForMode(QStringLiteral("用户简介")), kMemoAgent);
    // A mode text that is not known counts as a letter.
    EXPECT_EQ(memoKindForMode(QStringLiteral("其它")), kMemoLetter);
    EXPECT_EQ(memoKindName(kMemoLetter), QStringLiteral("致客户信"));
}

TEST_F(MemoTest, NewMemoTitlesAreUniqueAcrossKinds)
{
    // The first title belongs to a company introduction. It is refused although a letter is being
    // made, so the second answer is needed.
    prompter.answer(QStringLiteral("公司简介")).answer(QStringLiteral("感谢信"));
    EXPECT_EQ(NewMemo(prompter, *client, kMemoLetter, today), QStringLiteral("感谢信"));
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("请输入新致客户信的名称："));
    EXPECT_EQ(prompter.shown()[0].proposal, QStringLiteral("新致客户信2026-12-15"));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该致客户信名称已经存在了，请重新输入！"));
    // The repeated question offers the original proposal again, not the title that was just
    // refused.
    EXPECT_EQ(prompter.shown()[1].proposal, prompter.shown()[0].proposal);
    EXPECT_EQ(memoText(*client, kMemoLetter, QStringLiteral("感谢信")), QString());
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT Count FROM Memo WHERE Title='感谢信'")).toInt(), 0);
    // An empty answer cancels, and the empty result tells the caller that no memo was made.
    prompter.answer(QString());
    EXPECT_EQ(NewMemo(prompter, *client, kMemoLetter, today), QString());
}

TEST_F(MemoTest, RenameIsUniqueWithinTheKindAndMovesTheDefault)
{
    // A letter may take a company introduction's title when renamed.
    prompter.answer(QStringLiteral("公司简介"));
    EXPECT_EQ(RenameMemo(prompter, *client, kMemoLetter, QStringLiteral("致客户的信")), QStringLiteral("公司简介"));
    EXPECT_EQ(defaultMemoTitle(*client, kMemoLetter), QStringLiteral("公司简介"));
    // The proposal still finds the renamed default.
    const auto taken = TakeMemo(*client, kMemoLetter, defaultMemoTitle(*client, kMemoLetter));
    ASSERT_TRUE(taken);
    // A company introduction has the same title now, so the id is what proves that the letter was
    // taken.
    EXPECT_EQ(taken->id, 10000003);

    prompter.answer(QStringLiteral("第二封"));
    ASSERT_EQ(NewMemo(prompter, *client, kMemoLetter, today), QStringLiteral("第二封"));
    // Clears the earlier questions so that shown()[1] below is the second question of this rename.
    prompter.clear();
    prompter.answer(QStringLiteral("公司简介")).answer(QStringLiteral("第二封"));
    EXPECT_EQ(RenameMemo(prompter, *client, kMemoLetter, QStringLiteral("第二封")), QString());  // unchanged: cancel
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该名称已经存在了，请重新输入："));
    EXPECT_EQ(defaultMemoTitle(*client, kMemoLetter), QStringLiteral("公司简介"));
}

TEST_F(MemoTest, DeleteRefusesTheDefaultAndTheOnlyMemo)
{
    // Only one agent introduction, and it is the default: the default message wins.
    EXPECT_FALSE(DeleteMemo(prompter, *client, kMemoAgent, QStringLiteral("个人简介")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("请先取消该用户简介的默认属性，再删除。"));
    EXPECT_EQ(prompter.last().style, kStyleWarning);
    // Makes a title that no memo has the default. The introduction is then no longer the default
    // but still the only one, which lets the second refusal be reached.
    SetDefaultMemo(*client, kMemoAgent, QStringLiteral("别的"));
    EXPECT_FALSE(DeleteMemo(prompter, *client, kMemoAgent, QStringLiteral("个人简介")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("这是数据库中唯一的用户简介，无法删除。"));

    // A second introduction that is not the default passes both refusals, so the question is
    // asked. No keeps it and Yes deletes it.
    client->exec(QStringLiteral("INSERT INTO Memo VALUES (30000001, 1, '第二份', '', 0)"));
    prompter.answer(kNo);
    EXPECT_FALSE(DeleteMemo(prompter, *client, kMemoAgent, QStringLiteral("第二份")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除该用户简介吗？\r\n《第二份》"));
    EXPECT_EQ(prompter.last().style, kStyleYesNo);
    prompter.answer(kYes);
    EXPECT_TRUE(DeleteMemo(prompter, *client, kMemoAgent, QStringLiteral("第二份")));
    EXPECT_EQ(memoTitles(*client, kMemoAgent), QStringList{QStringLiteral("个人简介")});
}

TEST_F(MemoTest, TitlesSortedOrByUse)
{
    // Sorted by pinyin: an, bao, gong.
    client->exec(QStringLiteral("INSERT INTO Memo VALUES (30000001, 0, '保障简介', '', 9)"));
    client->exec(QStringLiteral("INSERT INTO Memo VALUES (30000002, 0, '安心简介', '', 3)"));
    EXPECT_EQ(memoTitles(*client, kMemoCompany), (QStringList{"安心简介", "保障简介", "公司简介"}));
    // Ordered by the use count in the last column, highest first: 9, then 3, then the company
    // introduction.
    EXPECT_EQ(memoTitlesByUse(*client, kMemoCompany), (QStringList{"保障简介", "安心简介", "公司简介"}));
    SaveMemoText(*client, kMemoCompany, QStringLiteral("安心简介"), QStringLiteral("新文字"));
    EXPECT_EQ(memoText(*client, kMemoCompany, QStringLiteral("安心简介")), QStringLiteral("新文字"));
    // The title exists, but as a company introduction: a memo is found by kind and title together.
    EXPECT_FALSE(memoText(*client, kMemoAgent, QStringLiteral("安心简介")));
}

} // namespace
} // namespace ance::test
