#include "ClientFixture.h"

#include "clients/Presets.h"

namespace ance::test {
namespace {

class PresetsTest : public ClientFixture {
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        makeFamily(QStringLiteral("一家"));
        father = addMember(QStringLiteral("张伟"), true, 30);
        mother = addMember(QStringLiteral("李娜"), false, 28);
        makePlan();
    }

    // Four policies of the father (one with a rider), exported as "四单".
    void exportFourPolicies()
    {
        const int first = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 1);
        storeRider(first, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
        for (int i = 2; i <= 4; ++i)
            storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, i);
        LoadContract(*session);
        prompter.clear();
        prompter.answer(QStringLiteral("四单"));
        ASSERT_TRUE(exportPreset(prompter, *session));
    }

    int father = 0;
    int mother = 0;
};

TEST_F(PresetsTest, ExportRefusesMixedPartiesAndReportsSuccess)
{
    storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storePolicy(mother, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    LoadContract(*session);
    prompter.clear();
    EXPECT_FALSE(exportPreset(prompter, *session));
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("只有该方案中所有保单的投保人与被保险人都一致的情况下，才能导出为预组合。")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempProject")), 0);

    client->exec(QStringLiteral("DELETE FROM Main WHERE BBXR=?1"), {mother});
    LoadContract(*session);
    prompter.clear();
    prompter.answer(QStringLiteral("寿险组合"));
    ASSERT_TRUE(exportPreset(prompter, *session));
    EXPECT_EQ(prompter.shown()[0].text, QStringLiteral("请为该预组合命名："));
    EXPECT_EQ(prompter.shown()[0].proposal, QStringLiteral("预组合 2026年12月15日"));
    EXPECT_EQ(prompter.last().text, QStringLiteral("本方案已经成功导出为预组合《寿险组合》。"));
    EXPECT_EQ(prompter.last().style, kStyleWarning);
    EXPECT_DOUBLE_EQ(client->scalar(QStringLiteral("SELECT Fee FROM TempMain")).toDouble(), 130.0);

    // A taken name asks again; cancelling ends the export.
    prompter.clear();
    prompter.answer(QStringLiteral("寿险组合")).answer(QString());
    EXPECT_FALSE(exportPreset(prompter, *session));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("该名称已经存在，请重新命名："));
    EXPECT_EQ(presetNames(*client), QStringList{QStringLiteral("寿险组合")});
}

// A preset keeps the insurer of the book it was made with: imported under another insurer's
// book, its policies are stored for that insurer and set aside, never priced by this book.
TEST_F(PresetsTest, APresetKeepsTheInsurerOfItsBook)
{
    exportFourPolicies();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMain WHERE Insurer='CLIC'")), 4);
    client->exec(QStringLiteral("DELETE FROM Attachment"));
    client->exec(QStringLiteral("DELETE FROM Main"));

    const QString book = folder.file(QStringLiteral("product.db"));
    setBookInsurer(book, QStringLiteral("CPIC"));
    product = std::make_unique<ProductDb>(book);
    session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
    EXPECT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QStringLiteral("张伟"), QStringLiteral("张伟")), 4);
    EXPECT_EQ(plan.policyCount, 0);
    ASSERT_EQ(plan.setAside.size(), 5);
    EXPECT_EQ(plan.setAside[0].reason, QStringLiteral("按“国寿”的产品库制作，不属于当前产品库"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE Insurer='CLIC' AND Fee = -1")), 4);
    setBookInsurer(book, {});

    product = std::make_unique<ProductDb>(book);
    session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
    LoadContract(*session);
    EXPECT_EQ(plan.policyCount, 4);
    EXPECT_TRUE(plan.setAside.isEmpty());
}

TEST_F(PresetsTest, ImportFillsUpToFifteenPolicies)
{
    exportFourPolicies();
    client->exec(QStringLiteral("DELETE FROM Attachment"));
    client->exec(QStringLiteral("DELETE FROM Main"));
    for (int i = 1; i <= 13; ++i)
        storePolicy(mother, mother, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    LoadContract(*session);
    ASSERT_EQ(plan.policyCount, 13);
    EXPECT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QStringLiteral("张伟"), QStringLiteral("张伟")), 2);
    EXPECT_EQ(plan.policyCount, 15);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE Fee < 0")), 0);
    EXPECT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QStringLiteral("张伟"), QStringLiteral("张伟")), 0);
}

TEST_F(PresetsTest, ImportIntoAnotherFamilyRepricesForTheNewInsured)
{
    exportFourPolicies();
    makeFamily(QStringLiteral("二家"));
    addMember(QStringLiteral("王芳"), false, 40);
    addMember(QStringLiteral("王小"), true, 10);
    makePlan();
    prompter.clear();
    EXPECT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QStringLiteral("王芳"), QStringLiteral("王小")), -1);
    EXPECT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QString(), QStringLiteral("王芳")), -1);
    EXPECT_EQ(prompter.messages(), QStringList(2, QStringLiteral("请先选择投保人与被保险人。")));

    ASSERT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QStringLiteral("王芳"), QStringLiteral("王芳")), 4);
    ASSERT_EQ(plan.policyCount, 4);
    // "20年缴" is offered up to 45: female 40 pays F20 = 85 a unit.
    EXPECT_EQ(plan.policies[1].optionTitle, QStringLiteral("20年缴"));
    EXPECT_FLOAT_EQ(plan.policies[1].premium, 85.0f);
    EXPECT_EQ(plan.policies[1].riderCount, 1);
    EXPECT_FLOAT_EQ(plan.riders[1][1].premium, 40.0f);

    // "20年缴" is not offered at 50: that policy is dropped when the plan is reopened.
    addMember(QStringLiteral("王老"), true, 50);
    ASSERT_EQ(importPreset(prompter, *session, QStringLiteral("四单"), QStringLiteral("王老"), QStringLiteral("王老")), 4);
    EXPECT_EQ(plan.policyCount, 7);
}

TEST_F(PresetsTest, ListOperations)
{
    exportFourPolicies();
    prompter.clear();
    prompter.answer(QStringLiteral("另一个"));
    ASSERT_TRUE(exportPreset(prompter, *session));
    EXPECT_EQ(presetNames(*client), (QStringList{QStringLiteral("另一个"), QStringLiteral("四单")}));

    savePresetMemo(*client, QStringLiteral("四单"), QStringLiteral("四张保单"));
    EXPECT_EQ(presetMemo(*client, QStringLiteral("四单")), QStringLiteral("四张保单"));
    EXPECT_EQ(presetMemo(*client, QStringLiteral("另一个")), QString());

    prompter.clear();
    prompter.answer(QStringLiteral("四单"));
    EXPECT_FALSE(renamePreset(prompter, *client, QStringLiteral("四单")));  // unchanged
    prompter.answer(QStringLiteral("另一个")).answer(QStringLiteral("新名"));
    ASSERT_TRUE(renamePreset(prompter, *client, QStringLiteral("四单")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("该名称已经存在了，请重新输入："));

    prompter.clear();
    prompter.answer(kYes);
    ASSERT_TRUE(deletePreset(prompter, *client, QStringLiteral("新名")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除该预组合吗？\r\n\t新名\r\n\r\n") + kDeleteWarning);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempMain")), 4);  // those of "另一个"
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempAttachment")), 1);
    // Deleting the family leaves the presets alone.
    DeleteFamily(*client, plan.family.id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TempProject")), 1);
}

} // namespace
} // namespace ance::test
