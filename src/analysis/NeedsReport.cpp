/*
 * Turns a family's stored answers into the figures of the needs report and draws the coverage bars
 * that go with them. reportInputsFor gathers the rows, and computeNeedsReport works on them
 * without touching the database: balance and premium first, then the life, hospital, illness and
 * pension rows per member. Each row keeps only its have and need; the bar is derived from the pair
 * on demand by coverageBar and painted by paintCoverageBar.
 */
#include "NeedsReport.h"

#include "core/Rounding.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ance {
namespace {

double whole(double value)
{
    return roundHalfEven(value);
}

ReportRow row(const QString& member, const QString& label, double amount, double have, double need)
{
    return ReportRow{member + label + reportAmount(amount) + QStringLiteral("元"), member, amount, have, need};
}

} // namespace

QString reportAmount(double value)
{
    return QString::number(value, 'f', 2);
}

// With have 80000 and need 400000 the bar is Blue, 20 units wide, reads "20.0%" and names a gap of
// 320,000. A need of zero or less returns first, which also keeps the divisions below from
// dividing by zero.
CoverageBar coverageBar(double have, double need)
{
    CoverageBar bar;
    if (need <= 0) {
        bar.text = QStringLiteral("(无)");
        return bar;
    }
    // The comparison is strict, so have equal to need is a full Blue bar without a gap. Red stops
    // at 100 units although its text goes on: 150 against 100 reads "150.0%".
    if (need < have) {
        bar.kind = CoverageBar::Kind::Red;
        bar.widthUnits = 100;
    } else if (have < 0) {
        // A negative have cannot be drawn as a share, so the bar is filled whole. Have -50 against
        // need 200 reads "-25.0%" with a gap of 250.
        bar.kind = CoverageBar::Kind::Yellow;
        bar.widthUnits = 100;
    } else {
        bar.kind = CoverageBar::Kind::Blue;
        bar.widthUnits = 100 * have / need;
    }
    bar.text = QString::number(have / need * 100, 'f', 1) + QStringLiteral("%");
    if (have < need)
        bar.gap = QStringLiteral("尚缺保障 ") + QLocale(QLocale::English).toString(qlonglong(std::llround(need - have)))
            + QStringLiteral("元");
    return bar;
}

QColor coverageColour(CoverageBar::Kind kind)
{
    switch (kind) {
    case CoverageBar::Kind::Red: return QColor(Qt::red);
    case CoverageBar::Kind::Yellow: return QColor(Qt::yellow);
    case CoverageBar::Kind::Blue: return QColor(Qt::blue);
    case CoverageBar::Kind::None: break;
    }
    return QColor(Qt::white);
}

void paintCoverageBar(QPainter& painter, const QRectF& area, const CoverageBar& bar)
{
    painter.save();
    painter.fillRect(area, Qt::white);
    if (bar.kind != CoverageBar::Kind::None) {
        QRectF filled = area;
        // widthUnits is a percentage of the area: 20 units on a 500 pixel area fill 100 pixels.
        filled.setWidth(area.width() * bar.widthUnits / 100.0);
        painter.fillRect(filled, coverageColour(bar.kind));
    }
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(8, int(area.height() * 0.6)));
    painter.setFont(font);
    // Black text in a white halo: readable on every bar colour and on the white ground, however
    // far the bar reaches under it.
    const QString text = bar.gap.isEmpty() ? bar.text : bar.text + QStringLiteral("  ") + bar.gap;
    const QFontMetricsF metrics(font);
    // addText places the baseline, not the top, at the origin. Half of ascent minus descent below
    // the middle centres the line: with ascent 20, descent 6 and middle 20, the baseline is 27 and
    // the text spans 7 to 33.
    const QPointF origin(area.center().x() - metrics.horizontalAdvance(text) / 2,
                         area.center().y() + (metrics.ascent() - metrics.descent()) / 2);
    QPainterPath path;
    path.addText(origin, font, text);
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the glyph outline, so it must come before the fill; the other way
    // round its inner half would eat into the black letters.
    painter.strokePath(path, QPen(Qt::white, std::max(2.0, area.height() * 0.12), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(path, Qt::black);
    painter.setPen(Qt::gray);
    // The outline of a rectangle reaches past its right and bottom edge, so it is drawn one pixel
    // smaller to stay inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    painter.restore();
}

QImage coverageBarImage(const CoverageBar& bar, const QSize& pixels)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintCoverageBar(painter, QRectF(QPointF(0, 0), QSizeF(pixels)), bar);
    return image;
}

QString sectionCaption(int section)
{
    static const QStringList captions = {QStringLiteral(" 家庭部分"), QStringLiteral(" 一般寿险"), QStringLiteral(" 健康医疗"),
                                         QStringLiteral(" 重大疾病"), QStringLiteral(" 养老/教育")};
    // An index outside the list gives an empty string instead of failing.
    return captions.value(section);
}

QString sectionTag(int section)
{
    return QStringLiteral("R%1").arg(section + 1, 2, 10, QLatin1Char('0'));
}

std::optional<double> goalYearlyCost(const Goal& goal, double rate)
{
    if (goal.years == 0)
        return std::nullopt;
    // A zero rate must take the plain division, because the formula below would become 0 / 0.
    if (goal.byYear || rate == 0)
        return whole(goal.total / goal.years);
    // The yearly deposit that grows to the total at the given rate: 100000 in 10 years at 0.05 is
    // 5000 / 0.628895, so 7950, against 10000 without interest.
    return whole(rate * goal.total / (std::pow(1 + rate, goal.years) - 1));
}

double personalityFactor(int personality)
{
    static const double factors[] = {0.6, 0.8, 1.0, 1.2};
    return personality >= 0 && personality <= 3 ? factors[personality] : 1.0;
}

// The order matters: goal costs and living costs make the outgoings, these the balance, and that
// the premium, while the factor is used again in the life need.
NeedsReport computeNeedsReport(const ReportInputs& in)
{
    NeedsReport report;
    const double rate = in.family.returnRate / 100.0;
    for (const Goal& goal : in.goals) {
        if (const auto cost = goalYearlyCost(goal, rate))
            report.goalCosts = whole(report.goalCosts + *cost);
        else
            report.skipped << goal.title;
    }
    double living = 0;
    for (const ReportMember& m : in.members) {
        living = whole(living + m.inputs.p[1] + m.inputs.p[4]);
        report.existingPremium = whole(report.existingPremium + m.inputs.p[4]);
        if (!m.inputs.minor())
            report.income = whole(report.income + m.inputs.p[13]);
    }
    report.outgoings = whole(report.goalCosts + in.family.yearlyExpenses + living);
    report.balance = whole(report.income - report.outgoings);
    report.factor = personalityFactor(in.family.personality);
    // The smaller of a tenth of the income and three tenths of the balance, scaled by the factor.
    // Income 200000, balance 50000 and factor 1.2 give min(20000, 15000) * 1.2 = 18000. A negative
    // balance gives 0.
    report.premium = whole(report.factor
                           * std::min(whole(0.1 * report.income), whole(std::max(0.3 * report.balance, 0.0))));

    auto& family = report.sections[kFamilySection];
    // The bar sets outgoings against income, so it turns red once the family spends more than it
    // earns.
    family << ReportRow{QStringLiteral("年可支配余额：") + reportAmount(report.balance) + QStringLiteral("元"), {}, report.balance,
                        report.outgoings, report.income};
    family << ReportRow{QStringLiteral("推荐保费数额：") + reportAmount(report.premium) + QStringLiteral("元"), {},
                        report.premium, report.existingPremium, report.premium};

    // Life: the fixed needs N and every member's income I.
    double fixedNeeds = 0;
    // Unlike report.income, this sum includes minors. It must be complete before the next loop,
    // which divides by it.
    double allIncome = 0;
    for (const Goal& goal : in.goals)
        fixedNeeds = whole(fixedNeeds + goal.insured);
    for (const ReportMember& m : in.members) {
        if (m.inputs.minor())
            fixedNeeds = whole(fixedNeeds + m.inputs.p[2] * m.inputs.p[1]);
        allIncome = whole(allIncome + m.inputs.p[13]);
    }
    for (const ReportMember& m : in.members) {
        const auto& p = m.inputs.p;
        if (!m.inputs.minor()) {
            const double share = allIncome == 0 ? 0 : std::min(0.1, p[13] / allIncome);
            const double surplus = whole(p[13] - p[1] - p[4]);
            // Years left until p[14], at most ten times the factor, times the yearly surplus. With
            // p[14] 60, age 40, factor 1.2 and surplus 50000 this is min(20, 12) * 50000 = 600000.
            const double earning = whole(std::min(p[14] - m.age, 10 * report.factor) * surplus);
            const double need = whole(std::max({0.0, earning, share * (fixedNeeds + p[2] * in.family.yearlyExpenses)}));
            report.sections[kLifeSection] << row(m.name, QStringLiteral(" 的一般寿险需求："), need, p[3], need);
        }
        report.sections[kHealthSection] << row(m.name, QStringLiteral(" 的住院每日费用需求："), p[5], whole(p[6] + p[7]), p[5]);
        report.sections[kIllnessSection] << row(m.name, QStringLiteral(" 的重大疾病保障需求："), p[9], whole(p[10] + p[11]), p[9]);
        if (!m.inputs.minor()) {
            // p[2] counts years from now, so the years up to p[14] are taken off: p[2] 40, p[14]
            // 60 and age 40 leave 20.
            const double retiredYears = p[2] - (p[14] - m.age);
            const double provided = whole(p[15] + retiredYears * p[16]);
            const double required = whole(retiredYears * p[1]);
            const double gap = whole(std::max(0.0, required - provided));
            // The caption shows the gap, but the bar compares the whole provision with the whole
            // requirement. Provided 400000 of 600000 gives a caption of 200000 and a bar of 66.7%.
            report.sections[kPensionSection] << row(m.name, QStringLiteral(" 的养老保障需求："), gap, provided, required);
        }
    }
    return report;
}

} // namespace ance

#include "clients/Records.h"

namespace ance {

ReportInputs reportInputsFor(AnalysisDb& db, const LoadedPlan& plan)
{
    ReportInputs inputs;
    inputs.family = db.family(plan.family.id);
    inputs.goals = db.goals(plan.family.id);
    // Person slots count from 1, so the loop includes personCount.
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& slot = plan.persons[size_t(i)];
        inputs.members << ReportMember{slot.name, slot.age, db.person(slot.id)};
    }
    return inputs;
}

} // namespace ance
