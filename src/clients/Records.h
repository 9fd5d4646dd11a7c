// The open family and plan in memory (LoadedPlan) and its slots.
//
// Slot arrays are indexed from 1, as families, plans and riders are numbered for the agent:
// persons[1..8], policies[1..15], riders[policy][1..15]. Entry 0 is never used.
// Warning: a policy or rider whose productCode is "None" is not valid for its insured; the
// loader sets such entries aside (LoadedPlan::setAside), so code that reads the policies and
// riders of a loaded plan never sees them.
#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <array>

namespace ance {

inline constexpr int kMaxPersons = 8;
inline constexpr int kMaxPolicies = 15;
inline constexpr int kMaxRiders = 15;

// Longest family or plan name (in characters) the name prompts and plan files accept.
inline constexpr int kMaxRecordName = 255;

// Product code that marks an item not valid for its insured.
inline const QString kInvalidProduct = QStringLiteral("None");

struct RecordHeader {
    int id = 0;  // 0 = none open
    QString name;
    QDate date;
};

struct PersonSlot {
    int id = 0;
    QString name;
    QDate recordDate;
    bool isMale = true;
    bool hasBirthday = false;
    QDate birthday;
    int age = 0;       // from the birthday by AgeOn when known, else as typed
    int jobClass = 1;  // occupation class 1..6
};

struct PolicySlot {
    int insuredId = 0;
    int holderId = 0;
    int recordId = 0;
    QString productName;
    QString productCode;
    int payYears = 0;
    int insureYears = 0;
    QString optionTitle;
    QString optionalTitle;
    bool optBaoE = false;
    int singleBaoE = 0;   // 0 sum assured in yuan; -1 annual premium in yuan; else sum per unit
    float baseValue = 0;
    float premium = 0;
    int riderCount = 0;
    QString optionLink;
    QString optionalLink;
    QString extraOption;
};

struct RiderSlot {
    int recordId = 0;
    QString productName;
    QString productCode;
    int payYears = 0;
    int insureYears = 0;
    QString optionTitle;
    QString optionalTitle;
    bool optBaoE = false;
    int singleBaoE = 0;
    float baseValue = 0;
    float premium = 0;
    QString optionLink;
    QString optionalLink;
    QString extraOption;
};

// A stored policy or rider row the plan cannot use with the product book in use (product
// unknown or not priceable, option no longer offered, a member missing, beyond the 15th). Its
// row stays in the database untouched; the plan grid lists it greyed with the reason, and
// illustration, preview and documents leave it out. Only the agent's 删除 removes it.
struct SetAsideItem {
    bool isRider = false;
    int recordId = 0;
    int policyRecordId = 0;  // riders: the Main row they belong to
    int insuredId = 0;       // policies
    int holderId = 0;
    QString productCode;
    QString productName;     // empty when the book does not know the product
    QString optionTitle;
    QString optionalTitle;
    float baseValue = 0;
    int singleBaoE = 0;
    QString reason;
};

struct LoadedPlan {
    RecordHeader family;
    RecordHeader plan;
    std::array<PersonSlot, kMaxPersons + 1> persons{};
    int personCount = 0;
    int editPerson = 0;
    PersonSlot holder;
    PersonSlot insured;
    std::array<PolicySlot, kMaxPolicies + 1> policies{};
    int policyCount = 0;
    int editPolicy = 0;
    // riders[policy][rider]: the riders of policy i are riders[i][1..policies[i].riderCount].
    std::array<std::array<RiderSlot, kMaxRiders + 1>, kMaxPolicies + 1> riders{};
    PolicySlot workPolicy;
    std::array<RiderSlot, kMaxRiders + 1> workRiders{};
    // Stored rows of the open plan that are not among the policies and riders above, in
    // stored order.
    QVector<SetAsideItem> setAside;

    // The member with record id `personId`, or nullptr.
    const PersonSlot* personById(int personId) const;
    // Empties everything (all ids 0, all counts 0).
    void clear() { *this = LoadedPlan(); }
};

// The program-wide open family and plan.
LoadedPlan& loadedPlan();

// Puts the rider's own fields (product, terms, options, base value, premium) into `policy`;
// the other fields (insured, holder, rider count) stay as they are.
void copyRiderFields(const RiderSlot& rider, PolicySlot& policy);
// The rider as a policy of its main policy's insured and holder.
PolicySlot riderAsPolicy(const PolicySlot& main, const RiderSlot& rider);

// Sum assured of a product: the base value times the sum per unit; a product sold in yuan
// of sum assured (singleBaoE 0) has its base value as the sum assured.
double sumAssured(float baseValue, int singleBaoE);

// The base value as listed: "保费5000元", "保额100000元" or "2.0份".
QString baseValueText(float baseValue, int singleBaoE);

} // namespace ance
