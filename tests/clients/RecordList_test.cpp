#include "ClientFixture.h"

#include "clients/RecordList.h"

namespace ance::test {
namespace {

class RecordListTest : public ClientFixture {
protected:
    QStringList names(const QVector<ListEntry>& entries)
    {
        QStringList result;
        for (const ListEntry& e : entries)
            result << e.name;
        return result;
    }

    void addFamilies(const QStringList& names, int firstDay = 1)
    {
        int day = firstDay;
        for (const QString& name : names) {
            const int id = addFamilyRow(*client, name);
            client->exec(QStringLiteral("UPDATE Family SET Date=?1 WHERE ID=?2"),
                         {QStringLiteral("2026-01-%1").arg(day++, 2, 10, QLatin1Char('0')), id});
        }
    }
};

TEST_F(RecordListTest, SearchMatchesTheKeyLiterally)
{
    addFamilies({QStringLiteral("a%b"), QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("o'neil"),
                 QStringLiteral("x*y"), QStringLiteral("xzy"), QStringLiteral("[ab]")});
    struct Case {
        QString key;
        QStringList found;
    };
    const Case cases[] = {
        {QStringLiteral("%"), {QStringLiteral("a%b")}},
        {QStringLiteral("_"), {QStringLiteral("a_b")}},
        {QStringLiteral("'"), {QStringLiteral("o'neil")}},
        {QStringLiteral("x*y"), {QStringLiteral("x*y")}},
        {QStringLiteral("[ab]"), {QStringLiteral("[ab]")}},
        {QStringLiteral("A"), {}},  // exact, case included
        {QStringLiteral("b"), {QStringLiteral("a%b"), QStringLiteral("a_b"), QStringLiteral("axb"), QStringLiteral("[ab]")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(listSearch(*session, ListKind::Families, c.key)), c.found) << c.key.toStdString();
    // "*" and the empty key list everything, oldest first; the full list is newest first.
    EXPECT_EQ(listSearch(*session, ListKind::Families, QStringLiteral("*")).size(), 7);
    EXPECT_EQ(listSearch(*session, ListKind::Families, QString()).first().name, QStringLiteral("a%b"));
    EXPECT_EQ(listAll(*session, ListKind::Families).first().name, QStringLiteral("[ab]"));
}

TEST_F(RecordListTest, PlansAreListedForTheOpenFamilyOnly)
{
    makeFamily(QStringLiteral("一家"));
    makePlan(QStringLiteral("寿险方案"));
    makeFamily(QStringLiteral("二家"));
    makePlan(QStringLiteral("养老方案"));
    EXPECT_EQ(names(listAll(*session, ListKind::Plans)), QStringList{QStringLiteral("养老方案")});
    EXPECT_EQ(names(listSearch(*session, ListKind::Plans, QStringLiteral("方案"))), QStringList{QStringLiteral("养老方案")});
    EXPECT_EQ(listHeading(ListKind::Plans), QStringLiteral("方案列表："));
    EXPECT_EQ(listNewEntry(ListKind::Families), QStringLiteral("（新建家庭）"));
}

TEST_F(RecordListTest, ChooseRenameDelete)
{
    const int open = makeFamily(QStringLiteral("一家"));
    addFamilies({QStringLiteral("二家")});
    EXPECT_NE(chooseListEntry(prompter, *session, ListKind::Families, QStringLiteral("二家")), 0);
    plan.family.id = open;

    // Unchanged or empty answers do nothing; a taken name asks again.
    prompter.clear();
    prompter.answer(QStringLiteral("一家"));
    EXPECT_FALSE(renameListEntry(prompter, *session, ListKind::Families, QStringLiteral("一家")));
    prompter.answer(QStringLiteral("二家")).answer(QStringLiteral("新一家"));
    ASSERT_TRUE(renameListEntry(prompter, *session, ListKind::Families, QStringLiteral("一家")));
    EXPECT_EQ(prompter.shown()[1].text, QStringLiteral("请输入新名称："));
    EXPECT_EQ(prompter.shown()[2].text, QStringLiteral("该名称已经存在了，请重新输入："));
    EXPECT_EQ(plan.family.name, QStringLiteral("新一家"));

    prompter.clear();
    EXPECT_FALSE(deleteListEntry(prompter, *session, ListKind::Families, QStringLiteral("新一家")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除该家庭吗？\r\n\t新一家\r\n\r\n") + kDeleteWarning);
    prompter.answer(kYes);
    ASSERT_TRUE(deleteListEntry(prompter, *session, ListKind::Families, QStringLiteral("新一家")));
    EXPECT_EQ(plan.family.id, 0);
    EXPECT_EQ(names(listAll(*session, ListKind::Families)), QStringList{QStringLiteral("二家")});
}

} // namespace
} // namespace ance::test
