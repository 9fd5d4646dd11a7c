// The needs-analysis database: the delivered tables and seed rows, the rows made on opening,
// goals and their checks, the entry checks and the field rules.
#include "analysis/AnalysisDb.h"
#include "analysis/AnalysisFields.h"
#include "app/Notices.h"
#include "clients/Records.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace ance::test {
namespace {

PersonSlot slot(int id, const QString& name, int age, bool male)
{
    PersonSlot p;
    p.id = id;
    p.name = name;
    p.age = age;
    p.isMale = male;
    return p;
}

LoadedPlan family(int id, const QVector<PersonSlot>& members)
{
    LoadedPlan plan;
    plan.family.id = id;
    plan.family.name = QStringLiteral("测试家庭");
    for (const PersonSlot& m : members)
        plan.persons[size_t(++plan.personCount)] = m;
    return plan;
}

class AnalysisDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(createAnalysisDatabase(path(), &error)) << error.toStdString();
        db = std::make_unique<AnalysisDb>(path());
    }
    QString path() const { return temp.file("Analyst.dll"); }

    TempFolder temp;
    std::unique_ptr<AnalysisDb> db;
};

TEST_F(AnalysisDbTest, DeliveredTablesAndSeedRows)
{
    Db& raw = db->db();
    QStringList person = raw.columnNames("Person");
    for (int i = 0; i <= 16; ++i)
        EXPECT_TRUE(person.contains(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')))) << i;
    for (const char* column : {"ID", "FID", "P21", "P22", "P23", "P24", "P25"})
        EXPECT_TRUE(person.contains(column)) << column;
    for (const char* table : {"Family", "TaskList", "ReLife", "Tips"})
        EXPECT_TRUE(raw.tableExists(table)) << table;
    // Life expectancy: every age 0..105, women outliving men, shrinking with age, 0 at the end.
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM ReLife WHERE Age BETWEEN 0 AND 105").toInt(), 106);
    EXPECT_EQ(db->reLifeYears(0, true), 76);
    EXPECT_EQ(db->reLifeYears(0, false), 81);
    EXPECT_EQ(db->reLifeYears(105, true), 0);
    EXPECT_EQ(db->reLifeYears(120, true), 0);  // an age the table lacks
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM ReLife WHERE Female < Male").toInt(), 0);
    EXPECT_EQ(raw.scalar("SELECT COUNT(*) FROM ReLife a JOIN ReLife b ON b.Age = a.Age + 1 WHERE b.Male > a.Male").toInt(), 0);
    // A tip for every tag of the windows.
    QStringList tags{"TSK"};
    for (int i = 0; i <= 6; ++i)
        tags << QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 0; i <= 16; ++i)
        tags << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 5; ++i)
        tags << QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& tag : tags)
        EXPECT_FALSE(db->tip(tag).isEmpty()) << tag.toStdString();
    EXPECT_TRUE(db->tip("X99").isEmpty());
}

TEST_F(AnalysisDbTest, RowsMadeOnOpeningCarryTheDefaults)
{
    const LoadedPlan plan =
        family(501, {slot(11, "大人", 19, true), slot(12, "母亲", 19, false), slot(13, "孩子", 18, true), slot(14, "幼儿", 3, false)});
    db->prepareRows(plan);
    const FamilyInputs f = db->family(501);
    EXPECT_EQ(f.safeShare, 70);
    EXPECT_EQ(f.returnShare, 30);
    EXPECT_EQ(f.personality, 1);
    EXPECT_EQ(f.returnRate, 5);
    EXPECT_DOUBLE_EQ(f.yearlyExpenses, 0);

    struct Expect {
        int id;
        double minor, years, retirement;
    };
    const Expect expected[] = {
        {11, 0, double(db->reLifeYears(19, true)), 60},
        {12, 0, double(db->reLifeYears(19, false)), 55},
        {13, 1, 2, 0},   // 18 is still a minor: 20 − 18 years
        {14, 1, 17, 0},
    };
    for (const Expect& e : expected) {
        const PersonInputs p = db->person(e.id);
        EXPECT_EQ(p.familyId, 501);
        EXPECT_DOUBLE_EQ(p.p[0], e.minor) << e.id;
        EXPECT_DOUBLE_EQ(p.p[2], e.years) << e.id;
        EXPECT_DOUBLE_EQ(p.p[14], e.retirement) << e.id;
        EXPECT_DOUBLE_EQ(p.p[13], 0);
    }
    EXPECT_GT(db->person(11).p[2], 50);

    // Opening again keeps what was stored and only adds new members.
    FamilyInputs changed = f;
    changed.yearlyExpenses = 12000;
    db->saveFamily(501, changed);
    PersonInputs adult = db->person(11);
    adult.p[13] = 80000;
    db->savePerson(adult);
    LoadedPlan grown = plan;
    grown.persons[size_t(++grown.personCount)] = slot(15, "新成员", 40, true);
    db->prepareRows(grown);
    EXPECT_DOUBLE_EQ(db->family(501).yearlyExpenses, 12000);
    EXPECT_DOUBLE_EQ(db->person(11).p[13], 80000);
    EXPECT_DOUBLE_EQ(db->person(15).p[14], 60);
}

TEST_F(AnalysisDbTest, GoalsAreOrderedEditedAndDeletedByName)
{
    Goal a{0, 7, "子女教育基金", 10, 100000, false, 50000};
    Goal b{0, 7, "父母养老赡养费", 3, 30000, true, 0};
    db->saveGoal(a, {});
    db->saveGoal(b, {});
    db->saveGoal(Goal{0, 8, "别家的目标", 1, 1, true, 0}, {});
    QVector<Goal> goals = db->goals(7);
    ASSERT_EQ(goals.size(), 2);
    EXPECT_EQ(goals[0].title, "父母养老赡养费");  // fewer years first
    EXPECT_EQ(goals[1].title, "子女教育基金");
    EXPECT_FALSE(goals[1].byYear);
    EXPECT_DOUBLE_EQ(goals[1].insured, 50000);
    EXPECT_NE(goals[1].id, 0);

    const long id = goals[1].id;
    Goal renamed = goals[1];
    renamed.title = "留学基金";
    renamed.years = 12;
    db->saveGoal(renamed, "子女教育基金");
    const auto stored = db->goal(7, "留学基金");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->id, id);  // the edited goal keeps its row
    EXPECT_EQ(stored->years, 12);
    EXPECT_FALSE(db->goal(7, "子女教育基金"));

    db->deleteGoal(7, "留学基金");
    EXPECT_EQ(db->goals(7).size(), 1);
    EXPECT_EQ(db->goals(8).size(), 1);
}

TEST_F(AnalysisDbTest, GoalChecks)
{
    db->saveGoal(Goal{0, 7, "子女教育基金", 10, 100000, true, 0}, {});
    db->saveGoal(Goal{0, 7, "购房、购车计划", 5, 100000, true, 0}, {});
    struct Case {
        QString title;
        int years;
        QString previous;
        QString message;
        QString field;
    };
    const Case cases[] = {
        {"", 5, "", "“目标名称”不能为空，请重新输入！", "title"},
        {"  ", 5, "", "“目标名称”不能为空，请重新输入！", "title"},
        {"新目标", 0, "", "“时限年数”不能为零，请重新输入！", "years"},
        {"子女教育基金", 5, "", "该计划已经存在，请重新输入！", "title"},
        {"子女教育基金", 5, "购房、购车计划", "该计划已经存在，请重新输入！", "title"},  // renamed onto another goal
        {"子女教育基金", 8, "子女教育基金", "", ""},  // edited under its own name
        {"新目标", 5, "", "", ""},
    };
    for (const Case& c : cases) {
        const GoalProblem problem = goalProblem(*db, Goal{0, 7, c.title, c.years, 0, true, 0}, c.previous);
        EXPECT_EQ(problem.message, c.message) << c.title.toStdString();
        EXPECT_EQ(problem.field, c.field) << c.title.toStdString();
    }
}

TEST_F(AnalysisDbTest, EntryChecksInOrder)
{
    const QString adultsMessage = QStringLiteral("按照规定，只有年满18周岁以上才能成为投保人，\r\n"
                                                 "请在家庭成员列表中添加合适的成员作为投保人。");
    const LoadedPlan none;
    const LoadedPlan empty = family(1, {});
    const LoadedPlan children = family(1, {slot(1, "甲", 17, true), slot(2, "乙", 5, false)});
    const LoadedPlan withAdult = family(1, {slot(1, "甲", 17, true), slot(2, "乙", 18, false)});
    struct Case {
        QString path;
        const LoadedPlan* plan;
        QString message;
    };
    const Case cases[] = {
        {"", &withAdult, kMissingDatabaseText},
        {temp.file("gone.dll"), &withAdult, kMissingDatabaseText},
        {path(), &none, "请新建或者打开一个家庭。"},
        {path(), &empty, "请为这个家庭增加家庭成员。"},
        {path(), &children, adultsMessage},
        {path(), &withAdult, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(analysisEntryCheck(c.path, *c.plan), c.message) << c.message.toStdString();
}

TEST(AnalysisFields, NormalisingAField)
{
    struct Case {
        QString text;
        bool amount;
        QString previous;
        QString shown;
    };
    const Case cases[] = {
        {"-3.7", true, "0.00", "4.00"},  // the whole part rounded down, then its absolute value
        {"3.7", true, "0.00", "3.00"},
        {"-0.5", false, "0", "1"},
        {"120", false, "70", "120"},
        {"12abc", true, "5.00", "12.00"},
        {"", true, "5.00", "0.00"},
        {"abc", true, "50000.00", "50000.00"},  // no number: what was stored stays
        {"一万", false, "30", "30"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalizedFieldText(c.text, c.amount, c.previous), c.shown) << c.text.toStdString();

    FamilyInputs shares;
    shares.safeShare = 120;
    applyShares(shares);
    EXPECT_EQ(shares.safeShare, 100);
    EXPECT_EQ(shares.returnShare, 0);
    shares.safeShare = 64;
    applyShares(shares);
    EXPECT_EQ(shares.returnShare, 36);
}

} // namespace
} // namespace ance::test
