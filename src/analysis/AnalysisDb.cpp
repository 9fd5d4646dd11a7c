/*
 * Keeps the figures of a family analysis in a SQLite database of its own: one row per family, one
 * per person and a list of goals, tied to the loaded plan by the family and member ids.
 * analysisEntryCheck decides whether the analysis can open at all. prepareRows then creates the
 * rows still lacking, which must happen before savePerson, because that only updates. Goals are
 * identified by family and title, so goalProblem should pass a goal before saveGoal stores it.
 */
#include "AnalysisDb.h"

#include "app/DataFolder.h"
#include "app/Notices.h"
#include "clients/Records.h"
#include "core/RecordId.h"
#include "core/Text.h"

#include <QFileInfo>

namespace ance {
namespace {

constexpr int kAdultAge = 18;      // a policyholder must be at least this old
constexpr int kMinorBelowAge = 19; // a member younger than this starts as a minor
// A minor's p[2] counts the years up to this age.
constexpr int kIndependentAge = 20;

// Two digits, padded with a zero: 0 gives P00 and 12 gives P12.
QString personColumn(int index)
{
    return QStringLiteral("P%1").arg(index, 2, 10, QLatin1Char('0'));
}

// The columns come in the order of the array p, which lets person() read them by position.
QString personColumns()
{
    QStringList names;
    for (int i = 0; i < kPersonFields; ++i)
        names << personColumn(i);
    return names.join(u',');
}

// Reads by column name, so it works with SELECT * whatever the column order. Call it only after
// next() has returned true.
Goal goalFrom(Statement& row)
{
    Goal goal;
    goal.id = long(row.integer(QStringLiteral("ID")));
    goal.familyId = int(row.integer(QStringLiteral("FID")));
    goal.title = row.text(QStringLiteral("Title"));
    goal.years = int(row.integer(QStringLiteral("Years")));
    goal.total = row.real(QStringLiteral("Total"));
    goal.byYear = row.flag(QStringLiteral("ByYear"));
    goal.insured = row.real(QStringLiteral("Insured"));
    return goal;
}

} // namespace

QString noAdultMessage()
{
    return QStringLiteral("按照规定，只有年满18周岁以上才能成为投保人，") + kLineBreak
        + QStringLiteral("请在家庭成员列表中添加合适的成员作为投保人。");
}

// Returns an empty text when the analysis may open, otherwise the message for the first obstacle.
// The order matters to the user: with no family open, the complaint is about the family and not
// about its missing members. One member aged 18 or more is enough.
QString analysisEntryCheck(const QString& databasePath, const LoadedPlan& plan)
{
    if (databasePath.isEmpty() || !QFileInfo::exists(databasePath))
        return kMissingDatabaseText;
    if (plan.family.id == 0)
        return QStringLiteral("请新建或者打开一个家庭。");
    if (plan.personCount < 1)
        return QStringLiteral("请为这个家庭增加家庭成员。");
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[size_t(i)].age >= kAdultAge)
            return {};
    return noAdultMessage();
}

bool createAnalysisDatabase(const QString& path, QString* error)
{
    // The second script runs on the database the first one made, and only if that succeeded.
    return createDatabaseFromScript(QStringLiteral(":/ance/sql/analyst.sql"), path, error)
        && createDatabaseFromScript(QStringLiteral(":/ance/sql/analyst_templates.sql"), path, error);
}

// Starting figures for a person without a row. A member of 10 gets p[0] = 1 and p[2] = 10; one of
// 18 still counts as a minor and gets p[2] = 2. From 19 on, p[0] keeps its default, p[2] takes
// reLifeYears, and p[14] is 60 for a man and 55 for a woman.
PersonInputs defaultPersonInputs(const PersonSlot& member, int familyId, int reLifeYears)
{
    PersonInputs inputs;
    inputs.id = member.id;
    inputs.familyId = familyId;
    if (member.age < kMinorBelowAge) {
        inputs.p[0] = 1;
        inputs.p[2] = kIndependentAge - member.age;
    } else {
        inputs.p[2] = reLifeYears;
        inputs.p[14] = member.isMale ? 60 : 55;
    }
    return inputs;
}

AnalysisDb::AnalysisDb(const QString& path)
    : m_db(path)
{
}

// Can run each time the analysis opens: rows that exist are left alone, so figures already entered
// survive and only new members get starting values. startingFigures may be empty; otherwise it can
// adjust the defaults before they are stored.
void AnalysisDb::prepareRows(const LoadedPlan& plan, const std::function<void(PersonInputs&)>& startingFigures)
{
    Transaction transaction(m_db);
    const int familyId = plan.family.id;
    if (!m_db.scalar(QStringLiteral("SELECT 1 FROM Family WHERE ID=?1"), {familyId}).isValid())
        saveFamily(familyId, FamilyInputs{});
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& member = plan.persons[size_t(i)];
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM Person WHERE ID=?1"), {member.id}).isValid())
            continue;
        PersonInputs inputs = defaultPersonInputs(member, familyId, reLifeYears(member.age, member.isMale));
        if (startingFigures)
            startingFigures(inputs);
        // The bare row has to come first, because savePerson only updates and would change nothing
        // without it.
        m_db.exec(QStringLiteral("INSERT INTO Person (ID, FID) VALUES (?1, ?2)"), {member.id, familyId});
        savePerson(inputs);
    }
    transaction.commit();
}

// A family without a row gets the defaults of FamilyInputs.
FamilyInputs AnalysisDb::family(int familyId)
{
    FamilyInputs f;
    Statement& row = m_db.query(QStringLiteral("SELECT F00,F01,F02,F03,F04,F05,F06 FROM Family WHERE ID=?1"), {familyId});
    if (row.next()) {
        f.safeShare = row.value(0).toInt();
        f.returnShare = row.value(1).toInt();
        f.safeAssets = row.value(2).toDouble();
        f.investedAssets = row.value(3).toDouble();
        f.yearlyExpenses = row.value(4).toDouble();
        f.personality = row.value(5).toInt();
        f.returnRate = row.value(6).toInt();
    }
    // After a single step the statement still stands on its row. The reset ends the read, which
    // SQLite would otherwise keep open.
    row.reset();
    return f;
}

// Inserts or updates in one statement. The numbered parameters are bound once and used in both
// halves, so a new column must be added to both.
void AnalysisDb::saveFamily(int familyId, const FamilyInputs& f)
{
    m_db.exec(QStringLiteral("INSERT INTO Family (ID,F00,F01,F02,F03,F04,F05,F06) VALUES (?1,?2,?3,?4,?5,?6,?7,?8) "
                             "ON CONFLICT(ID) DO UPDATE SET F00=?2,F01=?3,F02=?4,F03=?5,F04=?6,F05=?7,F06=?8"),
              {familyId, f.safeShare, f.returnShare, f.safeAssets, f.investedAssets, f.yearlyExpenses, f.personality,
               f.returnRate});
}

// For an unknown person the result carries the id asked for and otherwise default figures.
PersonInputs AnalysisDb::person(int personId)
{
    PersonInputs inputs;
    inputs.id = personId;
    Statement& row = m_db.query(QStringLiteral("SELECT FID,%1 FROM Person WHERE ID=?1").arg(personColumns()), {personId});
    if (row.next()) {
        inputs.familyId = row.value(0).toInt();
        // FID is column 0, so p[i] is found in column i + 1.
        for (int i = 0; i < kPersonFields; ++i)
            inputs.p[size_t(i)] = row.value(i + 1).toDouble();
    }
    row.reset();
    return inputs;
}

void AnalysisDb::savePerson(const PersonInputs& inputs)
{
    QStringList sets;
    QVariantList values{inputs.id};
    for (int i = 0; i < kPersonFields; ++i) {
        // ?1 is the id, so p[0] goes to ?2 and the text begins P00=?2,P01=?3.
        sets << QStringLiteral("%1=?%2").arg(personColumn(i)).arg(i + 2);
        values << inputs.p[size_t(i)];
    }
    m_db.exec(QStringLiteral("UPDATE Person SET %1 WHERE ID=?1").arg(sets.join(u',')), values);
}

// An age that the table lacks gives 0. SQL cannot bind a column name as a parameter, hence one
// query text for each sex.
int AnalysisDb::reLifeYears(int age, bool male)
{
    return m_db.scalar(male ? QStringLiteral("SELECT Male FROM ReLife WHERE Age=?1") : QStringLiteral("SELECT Female FROM ReLife WHERE Age=?1"),
                       {age}, 0)
        .toInt();
}

// An unknown tag gives an empty text.
QString AnalysisDb::tip(const QString& tag)
{
    return m_db.scalar(QStringLiteral("SELECT Tips FROM Tips WHERE Title=?1"), {tag}).toString();
}

QVector<Goal> AnalysisDb::goals(int familyId)
{
    QVector<Goal> list;
    Statement& row = m_db.query(QStringLiteral("SELECT * FROM TaskList WHERE FID=?1 ORDER BY Years, Title"), {familyId});
    while (row.next())
        list << goalFrom(row);
    return list;
}

std::optional<Goal> AnalysisDb::goal(int familyId, const QString& title)
{
    Statement& row = m_db.query(QStringLiteral("SELECT * FROM TaskList WHERE FID=?1 AND Title=?2"), {familyId, title});
    std::optional<Goal> found;
    if (row.next())
        found = goalFrom(row);
    row.reset();
    return found;
}

// An empty previousTitle adds a goal; any other finds the stored row by that old title, which is
// how a goal can be renamed. An update ignores goal.id.
void AnalysisDb::saveGoal(const Goal& goal, const QString& previousTitle)
{
    // Both statements put two values of their own in front, so this shared list starts at ?3 in
    // each; its order must match both column lists.
    const QVariantList values{goal.title, goal.years, goal.total, goal.byYear ? 1 : 0, goal.insured};
    if (previousTitle.isEmpty()) {
        const long id = NewRecordId(m_db, QStringLiteral("TaskList"));
        m_db.exec(QStringLiteral("INSERT INTO TaskList (ID,FID,Title,Years,Total,ByYear,Insured) VALUES (?1,?2,?3,?4,?5,?6,?7)"),
                  QVariantList{qlonglong(id), goal.familyId} + values);
    } else {
        m_db.exec(QStringLiteral("UPDATE TaskList SET Title=?3,Years=?4,Total=?5,ByYear=?6,Insured=?7 WHERE FID=?1 AND Title=?2"),
                  QVariantList{goal.familyId, previousTitle} + values);
    }
}

void AnalysisDb::deleteGoal(int familyId, const QString& title)
{
    m_db.exec(QStringLiteral("DELETE FROM TaskList WHERE FID=?1 AND Title=?2"), {familyId, title});
}

// Returns the message and the name of the field at fault, or an empty result when the goal can be
// stored.
GoalProblem goalProblem(AnalysisDb& db, const Goal& goal, const QString& previousTitle)
{
    if (goal.title.trimmed().isEmpty())
        return {QStringLiteral("“目标名称”不能为空，请重新输入！"), QStringLiteral("title")};
    if (goal.years == 0)
        return {QStringLiteral("“时限年数”不能为零，请重新输入！"), QStringLiteral("years")};
    // A goal that keeps its title would find itself in the database, so the lookup runs only for a
    // new or changed title.
    if (goal.title != previousTitle && db.goal(goal.familyId, goal.title))
        return {QStringLiteral("该计划已经存在，请重新输入！"), QStringLiteral("title")};
    return {};
}

} // namespace ance
