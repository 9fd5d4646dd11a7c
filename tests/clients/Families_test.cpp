/*
 * Checks how families and their members are created, edited, listed, opened and deleted, on the
 * small databases of ClientFixture. A typical case queues answers in the prompter, calls the
 * function under test with the session, then compares what was shown, the plan in memory and the
 * rows in the client database. A family must be open before members are added, and policies stored
 * directly appear in the plan only once it is loaded. The last test needs no database and stands
 * outside the fixture.
 */
#include "ClientFixture.h"

#include "clients/RecordList.h"
#include "core/Text.h"

namespace ance::test {
namespace {

using FamiliesTest = ClientFixture;

// Wording of the first question only; after a name already in use the text changes.
const QString kNewFamilyPrompt = QStringLiteral("请输入新家庭的名称：\r\n（建议使用该家庭的地址作为其名称）\r\n\r\n");

TEST_F(FamiliesTest, NewFamilyAsksUntilTheNameIsNew)
{
    const int first = makeFamily(QStringLiteral("幸福家庭"));
    ASSERT_NE(first, 0);
    EXPECT_EQ(plan.family.id, first);
    EXPECT_EQ(plan.family.name, QStringLiteral("幸福家庭"));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.last().text, kNewFamilyPrompt);
    // The proposal carries the fixture's fixed date.
    EXPECT_EQ(prompter.last().proposal, QStringLiteral("新家庭 2026年12月15日"));

    prompter.clear();
    // Three answers are queued but two are used: the first name exists, the second is new. The
    // empty one would cancel, so exactly two prompts and a nonzero id show that asking stops at
    // the first new name.
    prompter.answer(QStringLiteral("幸福家庭")).answer(QStringLiteral("幸福家庭 ")).answer(QString());
    const int second = NewFamily(prompter, *session);
    ASSERT_NE(second, 0);
    ASSERT_EQ(prompter.shown().size(), 2);
    EXPECT_EQ(prompter.shown()[1].text,
              QStringLiteral("该家庭名称已经存在了，请重新输入！（建议使用该家庭的地址作为其名称）\r\n\r\n"));
    EXPECT_EQ(plan.family.name, QStringLiteral("幸福家庭 "));  // a trailing space makes another name
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 2);
}

TEST_F(FamiliesTest, CancellingLeavesTheOpenFamily)
{
    const int id = makeFamily();
    // An empty answer cancels: the result is 0, no row is added and the family already open stays
    // open.
    prompter.answer(QString());
    EXPECT_EQ(NewFamily(prompter, *session), 0);
    EXPECT_EQ(plan.family.id, id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 1);
}

TEST_F(FamiliesTest, MemberDialogDefaultsAndChecks)
{
    makeFamily();
    // Slot 1 of an empty family is a new member, so the values are defaults: the name is numbered
    // by slot, and a birthday of today gives age 0.
    MemberFields defaults = memberDefaults(*client, plan, 1);
    EXPECT_EQ(defaults.name, QStringLiteral("#1客户"));
    EXPECT_TRUE(defaults.isMale);
    EXPECT_TRUE(defaults.hasBirthday);
    EXPECT_EQ(defaults.birthday, QDate(2026, 12, 15));
    EXPECT_EQ(defaults.age, 0);
    EXPECT_EQ(defaults.jobClass, 1);

    addMember(QStringLiteral("张伟"), true, 40);
    addMember(QStringLiteral("李娜"), false, 38, 2);
    EXPECT_EQ(memberDefaults(*client, plan, 3).name, QStringLiteral("#3客户"));
    // Slot 2 is now taken, so the stored person comes back instead of defaults.
    const MemberFields existing = memberDefaults(*client, plan, 2);
    EXPECT_EQ(existing.name, QStringLiteral("李娜"));
    EXPECT_FALSE(existing.isMale);
    EXPECT_FALSE(existing.hasBirthday);
    EXPECT_EQ(existing.age, 38);
    EXPECT_EQ(existing.jobClass, 2);

    struct Refusal {
        QString name;
        QString message;
    };
    for (const Refusal& r : {Refusal{QString(), kMemberNameRequired}, Refusal{QStringLiteral("张伟"), kMemberExists}}) {
        prompter.clear();
        MemberFields fields = defaults;
        fields.name = r.name;
        // Slot personCount + 1 is 3 here, a new member, so the name is checked against the others.
        // Clearing the prompter first lets the next check demand exactly one message.
        EXPECT_FALSE(saveMember(prompter, *session, plan.personCount + 1, fields));
        ASSERT_EQ(prompter.messages(), QStringList{r.message});
        EXPECT_EQ(prompter.last().style, kStyleWarning);
    }
    EXPECT_EQ(plan.personCount, 2);

    // Editing keeps its own name without the duplicate check.
    MemberFields edit = memberDefaults(*client, plan, 1);
    edit.jobClass = 4;
    EXPECT_TRUE(saveMember(prompter, *session, 1, edit));
    EXPECT_EQ(plan.persons[1].jobClass, 4);
    // Reads the stored value rather than a number of rows: the change must reach the database as
    // well as the plan.
    EXPECT_EQ(count(QStringLiteral("SELECT JobRate FROM Person WHERE Name='张伟'")), 4);
}

TEST_F(FamiliesTest, BirthdayAgeAndStoredRow)
{
    makeFamily();
    MemberFields fields;
    fields.name = QStringLiteral("寿星");
    fields.hasBirthday = true;
    fields.birthday = QDate(1986, 12, 15);  // birthday today: already 40
    fields.age = 7;                          // ignored when the birthday is known
    fields.jobClass = 2;
    ASSERT_TRUE(saveMember(prompter, *session, 1, fields));
    EXPECT_EQ(plan.persons[1].age, 40);
    fields.name = QStringLiteral("明天生日");
    // One day short of the birthday: 2026 - 1986 = 40, less one because December 16 has not come,
    // gives 39. hasBirthday is still true from the first save.
    fields.birthday = QDate(1986, 12, 16);
    ASSERT_TRUE(saveMember(prompter, *session, 2, fields));
    EXPECT_EQ(plan.persons[2].age, 39);

    // The row keeps both dates as year-month-day text, and the age worked out from the birthday,
    // 40, not the 7 typed.
    Statement& s = client->query(QStringLiteral("SELECT Sex, blBirthday, Birthday, Date, Age, JobRate FROM Person WHERE Name=?1"),
                                 {QStringLiteral("寿星")});
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.value(0).toInt(), 1);
    EXPECT_EQ(s.value(1).toInt(), 1);
    EXPECT_EQ(s.value(2).toString(), QStringLiteral("1986-12-15"));
    EXPECT_EQ(s.value(3).toString(), QStringLiteral("2026-12-15"));
    EXPECT_EQ(s.value(4).toInt(), 40);
    EXPECT_EQ(s.value(5).toInt(), 2);
    // Ends the read; an SQLite statement left in mid-result would keep its read transaction open.
    s.reset();

    const QVector<MemberGridRow> rows = memberGridRows(plan);
    // Grid rows count from 0 while plan.persons counts from 1, so rows[0] shows persons[1] and
    // bears the number 1.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].number, QStringLiteral("1"));
    EXPECT_EQ(rows[0].sex, QStringLiteral("男"));
    EXPECT_EQ(rows[0].birthday, QStringLiteral("1986年12月15日"));
    EXPECT_EQ(rows[0].job, QStringLiteral("类别二"));
}

TEST_F(FamiliesTest, AtMostEightMembers)
{
    // No family is open yet, which is refused with 0 before any slot is considered.
    EXPECT_EQ(beginAddMember(prompter, plan), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请先打开或者新建一个家庭。")});
    makeFamily();
    for (int i = 1; i <= 8; ++i)
        addMember(QStringLiteral("成员%1").arg(i), i % 2, 20 + i);
    prompter.clear();
    EXPECT_EQ(beginAddMember(prompter, plan), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("已经有8位成员了，达到了系统的最大值。")});
    // The limit is also kept by saveMember itself, so a caller that skips beginAddMember still
    // cannot store a ninth member.
    EXPECT_FALSE(saveMember(prompter, *session, 9, memberDefaults(*client, plan, 9)));

    prompter.clear();
    // deleteMember asks before it acts, so the yes has to be waiting.
    prompter.answer(kYes);
    ASSERT_TRUE(deleteMember(prompter, *session, 8));
    // Seven members remain, so the next free slot is 8 again.
    EXPECT_EQ(beginAddMember(prompter, plan), 8);
}

TEST_F(FamiliesTest, SelectionRefusals)
{
    makeFamily();
    // Slot 0 stands for no selection. Slot 1 below is just past the end of an empty family and is
    // refused too, without the confirming question.
    EXPECT_EQ(beginEditMember(prompter, plan, 0), 0);
    EXPECT_FALSE(deleteMember(prompter, *session, 1));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(prompter.messages(), (QStringList{QStringLiteral("请先在左边的列表选中要修改资料的家庭成员。"),
                                                QStringLiteral("请先在左边的列表选中要删除的家庭成员。")}));
}

TEST_F(FamiliesTest, DeletingAMemberDeletesTheirPoliciesInEveryPlan)
{
    makeFamily();
    const int father = addMember(QStringLiteral("张伟"), true, 40);
    const int mother = addMember(QStringLiteral("李娜"), false, 38);
    makePlan(QStringLiteral("方案一"));
    // Four policies follow over two plans. The father is holder or insured in three of them, and
    // the mother alone appears in the fourth, which is the one that must survive.
    const int p1 = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storeRider(p1, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    storePolicy(mother, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storePolicy(mother, mother, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    makePlan(QStringLiteral("方案二"));
    storePolicy(mother, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    // storePolicy writes only to the database; opening the plan loads its one policy, so the later
    // drop to 0 can be seen.
    OpenPlan(*session, plan.plan.id);
    ASSERT_EQ(plan.policyCount, 1);

    prompter.clear();
    EXPECT_FALSE(deleteMember(prompter, *session, 1));  // 否 is the default
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除家庭成员 张伟 吗？\r\n\r\n") + kDeleteWarning);
    EXPECT_EQ(prompter.last().style, kStyleYesNo);
    EXPECT_EQ(plan.personCount, 2);

    prompter.answer(kYes);
    // Slot 1 is the father, the first member added.
    ASSERT_TRUE(deleteMember(prompter, *session, 1));
    EXPECT_EQ(plan.personCount, 1);
    EXPECT_EQ(plan.policyCount, 0);  // the open plan was reloaded
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE TBR=?1 OR BBXR=?1"), {father}), 0);
    // The sole rider hung on the father's own policy and must go with it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 0);
}

TEST_F(FamiliesTest, DeleteFamilyCascades)
{
    const int family = makeFamily();
    const int father = addMember(QStringLiteral("张伟"), true, 40);
    makePlan();
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storeRider(policy, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    const int other = makeFamily(QStringLiteral("别家"));
    addMember(QStringLiteral("王五"), true, 30);
    // Takes an id and not the session; the family being deleted is not the one open at this point.
    DeleteFamily(*client, family);
    struct Left {
        const char* table;
        int rows;
    };
    // What is left belongs to the other family, which has one member and no plan: one row in
    // Family, one in Person, none elsewhere.
    for (const Left& left : {Left{"Family", 1}, Left{"Person", 1}, Left{"Project", 0}, Left{"Main", 0}, Left{"Attachment", 0}})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(left.table)), left.rows) << left.table;
    EXPECT_EQ(count(QStringLiteral("SELECT ID FROM Family")), other);
}

TEST_F(FamiliesTest, OpeningAFamilyClosesThePlanAndStampsTheDate)
{
    const int first = makeFamily(QStringLiteral("一家"));
    makePlan();
    ASSERT_NE(plan.plan.id, 0);
    // An old date is written first, so that the new stamp can only come from OpenFamily.
    client->exec(QStringLiteral("UPDATE Family SET Date='2020-01-01' WHERE ID=?1"), {first});
    makeFamily(QStringLiteral("二家"));
    ASSERT_TRUE(OpenFamily(*session, first));
    EXPECT_EQ(plan.plan.id, 0);
    const QString stamp = client->scalar(QStringLiteral("SELECT Date FROM Family WHERE ID=?1"), {first}).toString();
    // Only the start is compared, because the time after the T differs from run to run.
    EXPECT_TRUE(stamp.startsWith(QStringLiteral("2026-12-15T"))) << qPrintable(stamp);
    EXPECT_EQ(readDate(stamp), QDate(2026, 12, 15));
    // An unknown id fails and leaves the family opened before in place.
    EXPECT_FALSE(OpenFamily(*session, 999));
    EXPECT_EQ(plan.family.id, first);
    EXPECT_EQ(familyHeading(plan), QStringLiteral("一家"));
    CloseFamily(plan);
    EXPECT_EQ(familyHeading(plan), QStringLiteral("请新建或者打开一个家庭。"));
}

TEST_F(FamiliesTest, TheFamilyAndPlanOpenedLastComeFirstOnTheSameDay)
{
    const int first = makeFamily(QStringLiteral("一家"));
    const int second = makeFamily(QStringLiteral("二家"));
    const int firstPlan = makePlan(QStringLiteral("甲方案"));
    const int secondPlan = makePlan(QStringLiteral("乙方案"));
    // Both plans are opened on the same fixed day, so the date alone could not tell which was
    // last.
    ASSERT_TRUE(OpenPlan(*session, firstPlan));
    ASSERT_TRUE(OpenPlan(*session, secondPlan));
    EXPECT_EQ(listAll(*session, ListKind::Plans).front().id, secondPlan);
    // Opened in the order first, second, so the second must head the list.
    ASSERT_TRUE(OpenFamily(*session, first));
    ASSERT_TRUE(OpenFamily(*session, second));
    EXPECT_EQ(listAll(*session, ListKind::Families).front().id, second);
}

// Opening a family with "today" set years ahead (a mistyped --today) must not stamp it so
// that it stays the newest for years: the stamp goes no further than the real date.
TEST(StoredStampTest, NeverLaterThanTheRealClock)
{
    // The program's date outlives a single test, so it is kept here and put back before the check.
    const QDate kept = programToday();
    setProgramToday(QDate(2099, 1, 1));
    const QString future = storedStamp();
    setProgramToday(kept);
    // Compared with the real clock, not programToday. The current date is read after the stamp was
    // made, so passing midnight in between cannot break the check.
    EXPECT_LE(readDate(future), QDate::currentDate());
}

} // namespace
} // namespace ance::test
