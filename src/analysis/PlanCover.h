// The cover a family's plan in this program already holds, as the needs analysis's starting
// "已有" figures of each member: life cover (P03), yearly premiums (P04), hospital allowance per
// day (P07) with its premium (P08), critical-illness cover (P11) with its premium (P12).
//
// What an item covers is read from the product book, as the product dialog shows it (the
// classes of its responsibility texts, "保障类型"): 身故赔付 is life cover unless every death
// text of the product pays on accidental death only; 住院医疗 paid by the days in hospital is a
// hospital allowance; 重大疾病 is critical-illness cover. The death cover is the illustration's
// first-year cover of the member; the allowance and the critical-illness cover are the amounts
// of the product's responsibility texts with the plan's figures filled in.
//
// Warning: a plan is read as opening it would read it (items of another insurer's book, unknown
// or unpriceable items are left out, premiums are priced with the book in use), but nothing is
// written to the client database and the plan's "last opened" stamp is left alone, so reading a
// plan never changes which plan is the family's latest.
#pragma once

#include "AnalysisDb.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace ance {

class Db;
class ProductDb;
struct LoadedPlan;

// The Person columns the plan fills: P03, P04, P07, P08, P11, P12.
inline constexpr std::array<int, 6> kPlanCoverFields = {3, 4, 7, 8, 11, 12};

// One member's cover in a plan, whole yuan, by column index (P03 at 3 …); the other entries
// stay 0.
struct MemberCover {
    std::array<double, kPersonFields> p{};
};

// A plan of the family, as the plan list shows it.
struct PlanChoice {
    int id = 0;
    QString name;
};

// The family's plans, the most recently opened or saved first (the stored stamp, then the
// newest row).
QVector<PlanChoice> familyPlans(Db& client, int familyId);

struct PlanCover {
    int planId = 0;  // 0: no plan (every figure 0)
    QString planName;
    QHash<int, MemberCover> members;  // by member id; a member without cover is absent
    // Products the illustration could not value; their death cover is missing.
    QStringList problems;

    MemberCover of(int personId) const { return members.value(personId); }
};

// The cover of plan `planId` of the open family `family` (its header and members), priced
// with `product` under the insurer `companyFullName`. nullopt when the family has no such plan.
// P04 is what each member pays as policyholder; P08 and P12 are the premiums of the hospital
// allowance and critical-illness items insuring the member. A single premium (paid once for a
// cover of more than a year) is no yearly premium and is left out of all three.
std::optional<PlanCover> planCover(Db& client, ProductDb& product, const LoadedPlan& family, int planId,
                                   const QString& companyFullName);

// The member's row with the plan's figures in place of its own.
PersonInputs withPlanCover(PersonInputs inputs, const MemberCover& cover);

// A figure the plan would replace.
struct CoverChange {
    int field = 0;  // column index
    double from = 0;
    double to = 0;
};
// The figures of `stored` that differ from the plan's, in column order.
QVector<CoverChange> planCoverChanges(const PersonInputs& stored, const MemberCover& cover);
// The field label of a changed figure as the member page shows it, with its group where the
// label alone is ambiguous ("已有寿险保额：", "住院医疗的年缴保费：" …).
QString planCoverLabel(int field);
// The question before the figures are replaced: names the plan, the member and every figure
// with its old and new value.
QString planCoverQuestion(const QString& planName, const QString& memberName, const QVector<CoverChange>& changes);

// Rows of the open family for the analysis (AnalysisDb::prepareRows); a member whose row is
// made now starts with the cover of the family's latest plan. Throws DbError.
void prepareRowsFromLatestPlan(AnalysisDb& analysis, Db& client, ProductDb& product, const LoadedPlan& family,
                               const QString& companyFullName);

} // namespace ance
