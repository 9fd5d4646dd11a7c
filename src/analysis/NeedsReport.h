// The needs-analysis report: the yearly balance, the recommended premium and per member the
// life, hospital, critical-illness and pension needs, each with a coverage bar of what the
// family has against what it needs.
//
// Notation: r the expected return rate (F06 / 100), k the personality factor, A the adults'
// working income, O the yearly outgoings, B = A - O the disposable balance, E the premiums
// already paid, P the recommended premium. Amounts are whole yuan, rounded to nearest (halves to
// even) each time one is computed; only r, k and a member's share s are fractions.
// Warning: "adult" and "minor" are the stored P00 choice, not the member's age; the age used in
// the formulas is the member's age in the open family.
#pragma once

#include "AnalysisDb.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

class QPainter;
class QRectF;

namespace ance {

// One member as the report reads it.
struct ReportMember {
    QString name;
    int age = 0;
    PersonInputs inputs;
};

// What the report is computed from.
struct ReportInputs {
    FamilyInputs family;
    QVector<ReportMember> members;  // in the family's member order
    QVector<Goal> goals;
};

// The coverage bar of `have` against `need`, on a canvas 100 units wide.
struct CoverageBar {
    enum class Kind { None, Red, Yellow, Blue };
    Kind kind = Kind::None;
    double widthUnits = 0;  // 0..100
    QString text;           // "(无)" or have / need as "0.0%"
    QString gap;            // what is still missing, "尚缺保障 320,000元"; empty when nothing is
};

// What a coverage bar measures, in one line for the client.
inline const QString kCoverageBarExplanation =
    QStringLiteral("色条表示已有保障占所需保障的比例，旁边注明尚缺的金额；红色表示已超过所需。");
CoverageBar coverageBar(double have, double need);
QColor coverageColour(CoverageBar::Kind kind);
// Draws the bar into `area` (white ground, the bar from the left, the text bold and centred).
void paintCoverageBar(QPainter& painter, const QRectF& area, const CoverageBar& bar);
QImage coverageBarImage(const CoverageBar& bar, const QSize& pixels);

// One line of a section: its caption and the bar below it.
struct ReportRow {
    QString caption;
    QString member;        // empty for the family rows
    double amount = 0;     // the figure of the caption
    double have = 0;
    double need = 0;
    CoverageBar bar() const { return coverageBar(have, need); }
};

enum ReportSection { kFamilySection, kLifeSection, kHealthSection, kIllnessSection, kPensionSection, kSectionCount };
// " 家庭部分", " 一般寿险", " 健康医疗", " 重大疾病", " 养老/教育" (with the leading blank of the
// section buttons).
QString sectionCaption(int section);
// "R01".."R05".
QString sectionTag(int section);

struct NeedsReport {
    double goalCosts = 0;   // sum of the yearly goal costs
    double outgoings = 0;   // O
    double income = 0;      // A
    double balance = 0;     // B
    double factor = 1;      // k
    double existingPremium = 0;  // E
    double premium = 0;     // P
    std::array<QVector<ReportRow>, kSectionCount> sections;
    // Steps that failed and were skipped (a goal of 0 years).
    QStringList skipped;
};

// The yearly cost of one goal; nullopt for a goal of 0 years.
std::optional<double> goalYearlyCost(const Goal& goal, double rate);
// k for F05 = 0..3 (0.6, 0.8, 1.0, 1.2); 1.0 outside.
double personalityFactor(int personality);

NeedsReport computeNeedsReport(const ReportInputs& inputs);

// "0.00" as the report shows amounts.
QString reportAmount(double value);

} // namespace ance

namespace ance {

struct LoadedPlan;

// The report's inputs from the database rows of the open family (its rows must exist:
// AnalysisDb::prepareRows).
ReportInputs reportInputsFor(AnalysisDb& db, const LoadedPlan& plan);

} // namespace ance
