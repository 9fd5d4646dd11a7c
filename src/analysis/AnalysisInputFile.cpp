/*
 * Turns a JSON text into a checked set of changes and, in a separate step, stores that set.
 * readAnalysisInputs starts from the stored rows, overlays the given keys through readFamily,
 * readMember and readGoal, and stops at the first problem with a message in `error`. Up to that
 * point the database is only read. writeAnalysisInputs then saves the family, the members and the
 * goals in one transaction, and must be given only changes from a read that returned true. Field
 * widths come from the same tables as the window's fields, so both accept the same keys and
 * digits.
 */
#include "AnalysisInputFile.h"

#include "AnalysisFields.h"
#include "clients/Records.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ance {
namespace {

// A field's value as the window keeps it: the whole part of a number that is not negative and
// has at most `maxChars` digits (amounts: twelve characters with two decimals, so nine digits).
std::optional<double> fieldValue(const QJsonValue& value, const QString& where, int maxChars, QString* error)
{
    // A number in quotes is refused, and so is an undefined value, which is how a missing required
    // key is caught.
    if (!value.isDouble()) {
        *error = QStringLiteral("%1 应为数字。").arg(where);
        return std::nullopt;
    }
    const double number = value.toDouble();
    if (number < 0) {
        *error = QStringLiteral("%1 不能为负数：%2").arg(where).arg(number);
        return std::nullopt;
    }
    const int digits = maxChars == AnalysisField::kAmountChars ? maxChars - 3 : maxChars;
    // The fraction is dropped before the size test, so with three digits 999.9 is kept as 999 and
    // 1000 is refused.
    const double whole = std::floor(number);
    if (whole >= std::pow(10.0, digits)) {
        *error = QStringLiteral("%1 最多%2位整数：%3").arg(where).arg(digits).arg(number, 0, 'f', 0);
        return std::nullopt;
    }
    return whole;
}

const AnalysisField* findField(const QVector<AnalysisField>& fields, const QString& tag)
{
    // The result points into the caller's table, so it is valid as long as that table is; null
    // means an unknown key.
    for (const AnalysisField& field : fields)
        if (field.tag == tag)
            return &field;
    return nullptr;
}

bool readFamily(const QJsonObject& object, FamilyInputs& family, QString* error)
{
    // Records that the file itself gave F01. family.returnShare can't tell, since it already holds
    // the stored share.
    bool returnGiven = false;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString where = QStringLiteral("family.%1").arg(it.key());
        // F05 has no entry in familyFields, so it must be taken out before the lookup below, which
        // would refuse it as unknown.
        if (it.key() == QStringLiteral("F05")) {
            // The personality: its name or its number 0..3.
            const int index = it->isString() ? int(personalityChoices().indexOf(it->toString())) : it->isDouble() ? it->toInt(-1) : -1;
            // An unknown name and a value of another JSON type both arrive here as -1, so one
            // range test refuses them along with numbers outside 0 to 3.
            if (index < 0 || index > 3 || (it->isDouble() && it->toDouble() != index)) {
                *error = QStringLiteral("%1 应为 %2（或 0～3）。").arg(where, personalityChoices().join(QStringLiteral("、")));
                return false;
            }
            family.personality = index;
            continue;
        }
        const AnalysisField* field = findField(familyFields(), it.key());
        if (!field) {
            *error = QStringLiteral("不认识的家庭数据：%1（可用：F00～F06）").arg(it.key());
            return false;
        }
        const auto value = fieldValue(*it, where, field->maxChars, error);
        if (!value)
            return false;
        // The width of three characters would let 999 through, so the shares need their own upper
        // limit.
        if ((it.key() == QStringLiteral("F00") || it.key() == QStringLiteral("F01")) && *value > 100) {
            *error = QStringLiteral("%1 是百分比，不能超过100：%2").arg(where).arg(*value);
            return false;
        }
        if (it.key() == QStringLiteral("F00"))
            family.safeShare = int(*value);
        else if (it.key() == QStringLiteral("F01")) {
            family.returnShare = int(*value);
            returnGiven = true;
        }
        else if (it.key() == QStringLiteral("F02"))
            family.safeAssets = *value;
        else if (it.key() == QStringLiteral("F03"))
            family.investedAssets = *value;
        else if (it.key() == QStringLiteral("F04"))
            family.yearlyExpenses = *value;
        else if (it.key() == QStringLiteral("F06"))
            family.returnRate = int(*value);
    }
    // The two shares always make 100: F01 alone sets F00, otherwise F01 follows F00.
    if (returnGiven && !object.contains(QStringLiteral("F00")))
        family.safeShare = 100 - family.returnShare;
    else if (returnGiven && family.safeShare + family.returnShare != 100) {
        *error = QStringLiteral("family.F00 与 family.F01 之和应为100。");
        return false;
    }
    // F01 alone at 40 has set safeShare to 60 by now, so the result is 60 and 40. F00 alone at 70
    // gives 70 and 30. With neither key in the file, the stored safeShare still determines
    // returnShare.
    applyShares(family);
    return true;
}

bool readMember(const QJsonObject& object, const QString& name, PersonInputs& person, QString* error)
{
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString where = QStringLiteral("members.%1.%2").arg(name, it.key());
        if (it.key() == QStringLiteral("P00")) {
            // 成年人 (0) or 未成年人 (1).
            if (!it->isDouble() || (it->toDouble() != 0 && it->toDouble() != 1)) {
                *error = QStringLiteral("%1 应为 0（成年人）或 1（未成年人）。").arg(where);
                return false;
            }
            person.p[0] = it->toDouble();
            continue;
        }
        const AnalysisField* field = findField(memberFields(), it.key());
        if (!field) {
            *error = QStringLiteral("不认识的成员数据：%1（可用：P00～P16）").arg(where);
            return false;
        }
        const auto value = fieldValue(*it, where, field->maxChars, error);
        if (!value)
            return false;
        // The lookup has already limited the key to P01 to P16, so "P13" gives index 13 and the
        // index can't leave the 17-element array. Moving this above the lookup would lose that
        // guarantee.
        person.p[size_t(it.key().mid(1).toInt())] = *value;
    }
    return true;
}

bool readGoal(const QJsonValue& value, int index, AnalysisDb& db, int familyId, AnalysisInputChanges& changes, QString* error)
{
    const QString where = QStringLiteral("goals[%1]").arg(index);
    if (!value.isObject()) {
        *error = QStringLiteral("%1 应为对象。").arg(where);
        return false;
    }
    const QJsonObject object = value.toObject();
    static const QStringList keys = {QStringLiteral("title"), QStringLiteral("years"), QStringLiteral("total"),
                                     QStringLiteral("byYear"), QStringLiteral("insured")};
    for (const QString& key : object.keys())
        if (!keys.contains(key)) {
            *error = QStringLiteral("不认识的目标数据：%1.%2（可用：%3）").arg(where, key, keys.join(QStringLiteral("、")));
            return false;
        }
    Goal goal;
    goal.familyId = familyId;
    // A missing title or one that isn't text becomes an empty string here and is left to
    // goalProblem. Trimming comes first so that the duplicate test and the database lookup compare
    // the same form.
    goal.title = object.value(QStringLiteral("title")).toString().trimmed();
    // `years` is required: its absence yields an undefined value, which fieldValue refuses.
    // `total` and `insured` are replaced by 0 when absent.
    const auto years = fieldValue(object.value(QStringLiteral("years")), where + QStringLiteral(".years"), 3, error);
    const auto total = fieldValue(object.value(QStringLiteral("total")).isUndefined() ? QJsonValue(0) : object.value(QStringLiteral("total")),
                                  where + QStringLiteral(".total"), AnalysisField::kAmountChars, error);
    if (!years || !total)
        return false;
    const QJsonValue insured = object.value(QStringLiteral("insured"));
    const auto insuredValue = fieldValue(insured.isUndefined() ? QJsonValue(0) : insured, where + QStringLiteral(".insured"),
                                         AnalysisField::kAmountChars, error);
    if (!insuredValue)
        return false;
    const QJsonValue byYear = object.value(QStringLiteral("byYear"));
    // The type is checked here because toBool(true) below would silently turn a wrong type such as
    // "no" into true. After this test, its default applies only to an absent key.
    if (!byYear.isUndefined() && !byYear.isBool()) {
        *error = QStringLiteral("%1.byYear 应为 true（按年给付）或 false（一次性给付）。").arg(where);
        return false;
    }
    goal.years = int(*years);
    goal.total = *total;
    goal.insured = *insuredValue;
    goal.byYear = byYear.toBool(true);
    // Goals accepted earlier from this file are not in the database yet, so the lookup below can't
    // find them. Without this test, two new goals of one title would both count as new.
    if (changes.goals.end() != std::find_if(changes.goals.begin(), changes.goals.end(),
                                            [&](const Goal& g) { return g.title == goal.title; })) {
        *error = QStringLiteral("%1：目标“%2”在文件中出现了两次。").arg(where, goal.title);
        return false;
    }
    // Passing the goal's own title as the previous one marks it as an edit of the existing row, so
    // goalProblem doesn't refuse it as a duplicate. An empty text means a new goal, here and later
    // in saveGoal.
    const QString replaced = db.goal(familyId, goal.title) ? goal.title : QString();
    const GoalProblem problem = goalProblem(db, goal, replaced);
    if (!problem.message.isEmpty()) {
        *error = QStringLiteral("%1：%2").arg(where, problem.message);
        return false;
    }
    // The two lists are matched by index in writeAnalysisInputs, so they must grow together.
    changes.goals << goal;
    changes.replacedTitles << replaced;
    return true;
}

} // namespace

// On false, `changes` may already hold some of the file's values and must not be written.
bool readAnalysisInputs(const QByteArray& json, AnalysisDb& db, const LoadedPlan& plan, AnalysisInputChanges& changes,
                        QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON can still be refused here, for example an array at the top level; the message
    // then gives no character position.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError
                     ? QStringLiteral("不是有效的JSON（第%1个字符附近：%2）").arg(parseError.offset).arg(parseError.errorString())
                     : QStringLiteral("文件应为一个JSON对象。");
        return false;
    }
    const QJsonObject root = document.object();
    static const QStringList parts = {QStringLiteral("family"), QStringLiteral("members"), QStringLiteral("goals")};
    for (const QString& key : root.keys())
        if (!parts.contains(key)) {
            *error = QStringLiteral("不认识的部分：%1（可用：family、members、goals）").arg(key);
            return false;
        }
    const int familyId = plan.family.id;
    changes = {};
    // Loaded even when the file has no family part, because writeAnalysisInputs always saves this
    // row. Otherwise the struct's defaults would overwrite the stored budget.
    changes.family = db.family(familyId);
    if (root.contains(QStringLiteral("family"))) {
        if (!root.value(QStringLiteral("family")).isObject()) {
            *error = QStringLiteral("family 应为对象。");
            return false;
        }
        if (!readFamily(root.value(QStringLiteral("family")).toObject(), changes.family, error))
            return false;
    }
    if (root.contains(QStringLiteral("members"))) {
        if (!root.value(QStringLiteral("members")).isObject()) {
            *error = QStringLiteral("members 应为以成员姓名为键的对象。");
            return false;
        }
        const QJsonObject members = root.value(QStringLiteral("members")).toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            const PersonSlot* member = nullptr;
            // Member slots are counted from 1, so personCount itself is a valid index. The search
            // ends at the first member with that name.
            for (int i = 1; i <= plan.personCount && !member; ++i)
                if (plan.persons[size_t(i)].name == it.key())
                    member = &plan.persons[size_t(i)];
            if (!member) {
                *error = QStringLiteral("家庭“%1”中没有成员：%2").arg(plan.family.name, it.key());
                return false;
            }
            if (!it->isObject()) {
                *error = QStringLiteral("members.%1 应为对象。").arg(it.key());
                return false;
            }
            // Starting from the stored row keeps the columns the file doesn't name, since
            // savePerson receives the whole row.
            PersonInputs person = db.person(member->id);
            if (!readMember(it->toObject(), it.key(), person, error))
                return false;
            changes.members << person;
        }
    }
    if (root.contains(QStringLiteral("goals"))) {
        if (!root.value(QStringLiteral("goals")).isArray()) {
            *error = QStringLiteral("goals 应为数组。");
            return false;
        }
        const QJsonArray goals = root.value(QStringLiteral("goals")).toArray();
        // The order matters: each goal is compared with those already accepted from the array.
        for (int i = 0; i < goals.size(); ++i)
            if (!readGoal(goals[i], i, db, familyId, changes, error))
                return false;
    }
    return true;
}

void writeAnalysisInputs(AnalysisDb& db, int familyId, const AnalysisInputChanges& changes)
{
    // A DbError from any save below leaves the function before commit() is reached, so the family,
    // members and goals must all stay between these two points.
    Transaction transaction(db.db());
    db.saveFamily(familyId, changes.family);
    for (const PersonInputs& person : changes.members)
        db.savePerson(person);
    for (int i = 0; i < changes.goals.size(); ++i)
        db.saveGoal(changes.goals[i], changes.replacedTitles[i]);
    transaction.commit();
}

} // namespace ance
