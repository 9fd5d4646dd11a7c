// The product book's sources in memory: the pricing basis, the mortality tables and the
// catalogue of products with their options and benefit definitions.
#pragma once

#include "Expr.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>

namespace ance::bookgen {

// Sexes of the rate tables: M and F as stored; U is the mean of the sexes a product is sold
// to, used for tables that carry no sex in their name.
enum Sex { Male = 0, Female = 1, Unisex = 2 };

struct MortalityTable {
    std::array<std::array<double, 106>, 3> q{}; // [sex][age], q(105) = 1
};

struct Basis {
    QString file;
    QString name;              // the Version row
    double interest = 0.0;
    QHash<QString, std::pair<double, double>> loadings; // family → (regular, single premium)
    // Families whose short covers carry less loading: a share per coverage year (regular,
    // single premium), never more than the family's loading.
    QHash<QString, std::pair<double, double>> shortTermLoadings;
    // Risks priced by occupation class: name → yearly rate per yuan of cover, classes 1..6.
    QHash<QString, std::array<double, 6>> occupationRates;
    QVector<double> surrenderRegular; // share of one gross premium by policy year 1, 2, ...
    QVector<double> surrenderSingle;
    QHash<QString, double> assumptions; // named numbers usable in benefit definitions
    QHash<QString, MortalityTable> tables; // "I", "II", "pension"

    static Basis read(const QString& sourceDir);
};

struct OptionSpec {
    QString title;
    QString link;
    int payTime = 0;
    int insurTime = 0;
    int minAge = 0;
    int maxAge = 0;
    bool optional = false;
    QHash<QString, double> vars; // option variables (start age, benefit window ...)
    int line = 0;
};

// Names a benefit definition may use besides option variables and basis assumptions.
enum Slot { SlotT, SlotA, SlotX, SlotN, SlotBigN, SlotEnd, SlotSA, SlotG, SlotCum, SlotR, SlotQ, SlotAge, SlotMale, SlotCount };

// A long-form cash-value table of a product: rows keyed by expressions of the case and the
// policy year t, written for the years where `when` holds.
struct LongFormSpec {
    QString table;                          // name template (see expandCase)
    Expr when;                              // empty: every year
    QVector<QPair<QString, Expr>> keys;     // key columns and their values
    QStringList rateColumns;                // MaleRate FemaleRate, or Rate (the unisex value)
    int line = 0;
};

struct ProductSpec {
    QString code;
    QString name;
    bool rider = false;
    int minAge = 0;
    int maxAge = 0;
    bool male = true;
    bool female = true;
    int singleBaoE = 0;
    bool optBaoE = true;
    QString mortality;   // basis table name
    QString loading;     // basis loading family
    QString kind;        // protection, savings, annuity, accident, hospital
    QString rule;        // general, renewable, level, jobfee, ajdq
    QString payRule;     // none, single_or_insure, single_or_5, pay_to_start_title, pay_to_start_link
    std::pair<int, int> rows{0, 0}; // renewable riders: attained ages of the FL_ rows
    int maxEndAge = 105;

    // endValue: what the policy is worth when its cover ends (at 105 for whole life) without a
    // survival benefit paid then; it is the reserve and cash value of the last year.
    Expr death, survival, paying, premium, decrement, valid, noCashValue, paidUpDeath, paidUpSurvival, cost, endValue;
    QString occupation; // rule "jobfee" of a main product: the basis's occupation rates used

    QString fl, xj, zb, aaa, zbAaa, px, pxColumn;
    QString flColumn = QStringLiteral("{sex}{main}"); // without {sex}: one unisex column
    Expr xjWhen;          // cases whose by-year row is written (empty: all)
    QString xjByAge;      // by-year cash values laid out by attained age
    QVector<LongFormSpec> longForms;
    bool paidUpByEntryAge = false; // paid-up factors valued with t = a − x of the case
    QStringList specials; // table generators of SpecialTables.h run for this product
    int xjDecimals = 2;
    int pxDecimals = 0;

    QVector<OptionSpec> mains;
    QVector<OptionSpec> secondaries;
    QStringList riders;  // MainAtt
    QHash<QString, int> symbols;
    std::vector<double> constants; // initial variable values (assumptions filled in)
    QString file;
    int line = 0;

    bool fixedPremium() const { return !premium.isEmpty(); }
    bool hasSecondary() const { return !secondaries.isEmpty(); }
};

struct JobFeeSpec {
    QString code;
    std::array<double, 6> factors{};
    bool byInsured = true;
    bool rate = false;
};

struct Catalogue {
    QVector<ProductSpec> mains;
    QVector<ProductSpec> riders;
    QVector<JobFeeSpec> jobFees;
    QStringList tableSpecials; // table generators not tied to a product ([defaults] tables)
    QString tableSpecialsFile; // where they are named, for messages
    int tableSpecialsLine = 0;

    static Catalogue read(const QString& sourceDir, const Basis& basis);
    const JobFeeSpec* jobFee(const QString& code) const;
};

// TermFromCode of the plan loader: years, to-age 100/105, or an age times 100.
int termFromCode(int code, int age);

} // namespace ance::bookgen
