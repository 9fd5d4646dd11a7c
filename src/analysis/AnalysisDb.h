// The needs-analysis database (Analyst.dll): the family's budget row, one row per member, the
// family's goals, the life-expectancy table and the help texts.
//
// Rows are keyed by the client database's family and member ids and are never deleted here,
// except a goal the agent deletes. Every value is bound as a parameter. Failures throw DbError.
// Warning: the Person columns are shared with the portfolio questionnaire, which gives P01..P16
// other meanings; only one of the two analyses is offered for the configured insurer.
#pragma once

#include "core/Sqlite.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <optional>

namespace ance {

struct LoadedPlan;
struct PersonSlot;

// The entry checks of the needs-analysis command, in order; the first failing message, or an
// empty text when the analysis may open. `databasePath` is the path resolved at start (empty
// when the file was missing then).
QString analysisEntryCheck(const QString& databasePath, const LoadedPlan& plan);

// The messages of the entry checks.
QString noAdultMessage();

// Creates Analyst.dll from the delivered scripts (tables and seed rows, then the portfolio
// templates). False with a Chinese `error`.
bool createAnalysisDatabase(const QString& path, QString* error);

// A family's row: F00..F06.
struct FamilyInputs {
    int safeShare = 70;        // F00
    int returnShare = 30;      // F01
    double safeAssets = 0;     // F02
    double investedAssets = 0; // F03
    double yearlyExpenses = 0; // F04
    int personality = 1;       // F05, 0..3
    int returnRate = 5;        // F06, percent
};

// A member's row of the needs analysis: P00..P16 by index (P00 0 adult, 1 minor).
inline constexpr int kPersonFields = 17;
struct PersonInputs {
    int id = 0;
    int familyId = 0;
    std::array<double, kPersonFields> p{};

    bool minor() const { return p[0] != 0; }
};

// A family goal (a TaskList row).
struct Goal {
    long id = 0;
    int familyId = 0;
    QString title;
    int years = 0;
    double total = 0;
    bool byYear = true;   // paid in instalments
    double insured = 0;   // sum insurance should guarantee
};

class AnalysisDb {
public:
    // Opens the file read-write; throws DbError when it is missing or damaged.
    explicit AnalysisDb(const QString& path);

    Db& db() { return m_db; }

    // Adds the Family row of the open family and a Person row for each member that has none,
    // with the defaults (minors below 19: P00 1 and P02 20 - age; others: P02 from ReLife,
    // P14 60 for a man, 55 for a woman). Existing rows are kept as they are. `startingFigures`,
    // when given, fills in what else a new row starts with (called only for rows made now).
    void prepareRows(const LoadedPlan& plan, const std::function<void(PersonInputs&)>& startingFigures = {});

    FamilyInputs family(int familyId);
    void saveFamily(int familyId, const FamilyInputs& inputs);
    // The member's row; defaults when it has none.
    PersonInputs person(int personId);
    // Updates the member's row (nothing when it has none).
    void savePerson(const PersonInputs& inputs);

    // Remaining life expectancy in years; 0 for an age the table lacks.
    int reLifeYears(int age, bool male);
    // The help text of a tag, or an empty text.
    QString tip(const QString& tag);

    // The family's goals ordered by Years (then by title).
    QVector<Goal> goals(int familyId);
    std::optional<Goal> goal(int familyId, const QString& title);
    // Stores the goal: a new one (previousTitle empty) gets a fresh id; an edited one keeps its
    // row, found by family and previous title. Validation is the caller's (goalProblem).
    void saveGoal(const Goal& goal, const QString& previousTitle);
    void deleteGoal(int familyId, const QString& title);

private:
    Db m_db;
};

// The goal editor's checks on "确定": the message and the field it concerns ("title" or
// "years"), or an empty message when the goal may be stored. `previousTitle` is empty for a new
// goal. A goal renamed to the name of another goal of the family is refused like a new one:
// goals are found and deleted by name, so two of one name could not be told apart.
struct GoalProblem {
    QString message;
    QString field;
};
GoalProblem goalProblem(AnalysisDb& db, const Goal& goal, const QString& previousTitle);

// The person defaults of a member (used when its row is created).
PersonInputs defaultPersonInputs(const PersonSlot& member, int familyId, int reLifeYears);

} // namespace ance
