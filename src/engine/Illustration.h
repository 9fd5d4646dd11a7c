// One run of the illustration engine: the plan's policies and riders, one after the other,
// handed to the insurer's calculators, each filling the product table and merging it into
// the plan tables.
//
// Warning: a calculator must follow BeginProductTable, fill rows 1..N, MergeProductTable for
// each kind it produces, basic first. A rate row it needs and cannot read is reported in
// problems() and the product then contributes nothing (never zeros in its place).
#pragma once

#include "BenefitTable.h"
#include "ScenarioRates.h"
#include "product/ProductDb.h"
#include "clients/Records.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace ance {

// The policy or rider being illustrated. While a rider is illustrated it holds the rider's
// product fields and the main policy's insuredId, holderId and riderCount.
using CurrentPolicy = PolicySlot;

// Working values beside CurrentPolicy, valid during one run.
struct IllustrationState {
    int mainIndex = 0;    // position of the main policy in the plan (1..policyCount)
    int riderIndex = 0;   // position of the rider (1..riderCount), 0 for the main policy
    int insuredIndex = 0; // position of the insured in persons (1..personCount)
    int holderIndex = 0;  // position of the policyholder in persons
    double runningPremium = 0; // premiums paid so far, to the jiao

    // Per-table scenario accumulators, single precision, indexed like ScenarioSet.
    ScenarioSet dividend{};
    ScenarioSet cumDividend{};
    ScenarioSet unitLinkedCashValue{};
    ScenarioSet unitLinkedAccount{};
    ScenarioSet universalAccount{};

    void clearAccumulators();
};

// A rate row opened by a calculator, with what the agent is told when it is missing.
struct RateSource {
    std::optional<RateRow> row;
    QString table;
    QString key;
};

class Illustration;
using Calculator = void (*)(Illustration&);

class Illustration {
public:
    Illustration(const LoadedPlan& plan, ProductDb& db, const ScenarioRates& rates, PlanTables& tables);

    const LoadedPlan& plan;
    ProductDb& db;
    const ScenarioRates& rates;
    PlanTables& tables;
    CurrentPolicy current;
    IllustrationState state;
    BenefitTable productTable;

    // Illustrates one policy or rider already copied into `current` with `dispatcher`.
    void illustrateCurrent(Calculator dispatcher);

    const PolicySlot& mainPolicy() const { return plan.policies[state.mainIndex]; }
    const PersonSlot& insured() const { return plan.persons[state.insuredIndex]; }
    bool isMainPolicy() const { return state.riderIndex == 0; }
    // The insured's age at entry (whole years).
    int entryAge() const { return insured().age; }
    bool insuredIsMale() const { return insured().isMale; }
    QString sexLetter() const { return insuredIsMale() ? QStringLiteral("M") : QStringLiteral("F"); }
    QString sexSuffix() const { return QStringLiteral("_") + sexLetter(); }
    double baseValue() const { return double(current.baseValue); }
    // baseValue × singleBaoE (the base value itself for a product sold in yuan).
    double sumAssured() const;
    int insuredCoverColumn() const { return basic::cover(state.insuredIndex); }

    // Empties the product table for `kind` with `years` year rows. False when there is
    // nothing to fill (years <= 0): the product then adds no rows.
    bool BeginProductTable(TableKind kind, int years);
    // Adds the product table into the plan table of `kind`, with the premium carry-forward.
    void MergeProductTable(TableKind kind, int years);

    // The row of the by-year table `table` for the insured's entry age.
    RateSource byYearRow(const QString& table);
    // The row of XJ_AAA whose eName is `key`.
    RateSource paidUpRow(const QString& key);
    // Field `position` of a rate row (year or attained age). A missing table, row or cell is
    // reported, marks the product failed and reads 0.
    double field(const RateSource& source, int position);
    // (Age, rate) rows of a yearly-renewable rider's table from `age` on, read once per run.
    const QVector<std::pair<int, double>>& ratesFrom(const QString& table, const QString& column, int age);
    // Reports a rate table or row this product needs and cannot read.
    void reportMissing(const QString& what);
    // Reports any other reason why this product is left out.
    void reportProblem(const QString& text);
    bool productFailed() const { return m_productFailed; }

    // What went wrong during the run, worded for the agent, each message once.
    const QStringList& problems() const { return m_problems; }

private:
    QHash<QString, QVector<std::pair<int, double>>> m_ratesFrom;
    QStringList m_problems;
    bool m_productFailed = false;
};

// Illustrates the whole plan into `tables` (reset beforehand, see emptyPlanTables) with the
// insurer dispatcher `dispatcher`; returns the problems met. A null dispatcher illustrates
// nothing.
QStringList RunIllustration(const LoadedPlan& plan, ProductDb& db, const ScenarioRates& rates,
                            Calculator dispatcher, PlanTables& tables);

// Same, with the dispatcher of the insurer named `companyFullName`.
QStringList RunIllustration(const LoadedPlan& plan, ProductDb& db, const ScenarioRates& rates,
                            const QString& companyFullName, PlanTables& tables);

} // namespace ance
