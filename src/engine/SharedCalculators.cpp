#include "SharedCalculators.h"

#include "SharedRules.h"
#include "core/Text.h"

#include <QHash>

namespace ance {

void EducationBenefitCalc(Illustration& run)
{
    const CurrentPolicy& p = run.current;
    const RateSource paidUp = run.paidUpRow(p.productCode);
    const RateSource byYear = run.byYearRow(QStringLiteral("XJ_") + p.productCode);
    const int years = p.insureYears;
    if (!run.BeginProductTable(TableKind::Basic, years))
        return;
    const double sa = run.sumAssured();
    const bool paysHighSchool = p.productCode == QStringLiteral("ZNJA");
    for (int y = 1; y <= years; ++y) {
        const double cum = accumulatePremium(run.state, y, p.payYears, p.premium);
        const double cv = cashValuePaidUpSwitch(run, byYear, paidUp, y);
        const int age = run.entryAge() + y;
        double survival = 0.0;
        if (age >= 15 && age <= 17 && paysHighSchool)
            survival = 0.1 * sa;
        else if (age >= 18 && age <= 21)
            survival = 0.3 * sa;
        BenefitTable& t = run.productTable;
        t.set(y, basic::survivalBenefit, survival);
        t.set(y, basic::cumPremium, double(cum));
        t.set(y, basic::cashValue, cv);
        t.set(y, run.insuredCoverColumn(), cv);
    }
    run.MergeProductTable(TableKind::Basic, years);
}

void AgeRatedRiderCalc(Illustration& run)
{
    const CurrentPolicy& p = run.current;
    const int age = run.entryAge();
    const QString table = QStringLiteral("FL_") + p.productCode
        + (p.optionalLink.isEmpty() ? QString() : QStringLiteral("_") + p.optionalLink);
    const QString column = run.sexLetter() + p.optionLink;
    const auto rates = run.ratesFrom(table, column, age);
    const int rowCount = int(rates.size());
    if (rowCount == 0) {
        run.reportMissing(QStringLiteral("费率表 %1 中 %2 列 Age>=%3 的行").arg(table, column).arg(age));
        return;
    }
    QHash<int, double> rateByAge;
    for (const auto& [rowAge, rate] : rates)
        rateByAge.insert(rowAge, rate);
    const int years = p.productCode == run.mainPolicy().productCode ? rowCount : run.mainPolicy().payYears;
    if (!run.BeginProductTable(TableKind::Basic, years))
        return;
    for (int y = 1; y <= years; ++y) {
        const auto found = rateByAge.constFind(age + y - 1);
        const float premium = found != rateByAge.constEnd() ? float(*found) * p.baseValue : 0.0f;
        if (y <= rowCount)
            addPremium(run.state, premium);
        run.productTable.set(y, basic::cumPremium, double(run.state.runningPremium));
    }
    run.MergeProductTable(TableKind::Basic, years);
}

std::optional<int> levelPremiumEndAge(const QString& code, int entryAge, int insureYears)
{
    static const QHash<QString, int> fixedEndAges = {
        {QStringLiteral("ZYZH"), 65},      {QStringLiteral("ZYQG"), 64},      {QStringLiteral("FYWY"), 64},
        {QStringLiteral("FPYL"), 64},      {QStringLiteral("FZYL"), 64},      {QStringLiteral("YWZY"), 64},
        {QStringLiteral("YWPZ"), 64},      {QStringLiteral("YWZZ"), 64},      {QStringLiteral("SHJX"), 70},
        {QStringLiteral("FYWYLCLIC"), 65}, {QStringLiteral("FYWJT"), 65},     {QStringLiteral("FCNJ"), 65},
        {QStringLiteral("FYWZHYL"), 65},
    };
    if (const auto found = fixedEndAges.constFind(code); found != fixedEndAges.constEnd())
        return *found;
    if (code == QStringLiteral("SARSA") || code == QStringLiteral("SARSB") || code == QStringLiteral("FYYJ"))
        return entryAge + 1;
    if (code == QStringLiteral("FYWYL") || code == QStringLiteral("FPHI"))
        return entryAge + insureYears;
    return std::nullopt;
}

void LevelPremiumRiderCalc(Illustration& run)
{
    const CurrentPolicy& p = run.current;
    const auto endAge = levelPremiumEndAge(p.productCode, run.entryAge(), p.insureYears);
    if (!endAge)
        return;
    const int years = std::min(*endAge - run.entryAge(), run.mainPolicy().payYears);
    if (!run.BeginProductTable(TableKind::Basic, years))
        return;
    for (int y = 1; y <= years; ++y)
        run.productTable.set(y, basic::cumPremium, double(addPremium(run.state, p.premium)));
    run.MergeProductTable(TableKind::Basic, years);
}

std::optional<AccidentCover> accidentCover(const QString& code)
{
    static const QHash<QString, AccidentCover> covers = {
        {QStringLiteral("YWSH"), {64, false, false}},   {QStringLiteral("YWSP"), {105, true, true}},
        {QStringLiteral("YWSZ"), {105, true, true}},    {QStringLiteral("FZYW"), {105, true, true}},
        {QStringLiteral("FYWS"), {105, true, true}},    {QStringLiteral("FPYW"), {105, true, true}},
        {QStringLiteral("YW9907"), {65, false, false}}, {QStringLiteral("SYK"), {65, false, false}},
        {QStringLiteral("RYK"), {65, false, false}},    {QStringLiteral("FTYWSH"), {105, true, false}},
        {QStringLiteral("FYWSH"), {65, true, false}},   {QStringLiteral("YWZHSH"), {65, true, false}},
    };
    const auto found = covers.constFind(code);
    return found == covers.constEnd() ? std::nullopt : std::optional(*found);
}

namespace {

// The member whose id is the number in extraOption; the insured when none matches.
int coveredMember(const Illustration& run)
{
    const int id = int(val(run.current.extraOption));
    for (int i = 1; i <= run.plan.personCount; ++i)
        if (id != 0 && run.plan.persons[i].id == id)
            return i;
    return run.state.insuredIndex;
}

} // namespace

void AccidentRiderCalc(Illustration& run)
{
    const CurrentPolicy& p = run.current;
    const auto cover = accidentCover(p.productCode);
    if (!cover)
        return;
    int years = cover->endAge - run.entryAge();
    if (cover->limitedByMainPayYears)
        years = std::min(years, run.mainPolicy().payYears);
    const int member = cover->coversOtherMember ? coveredMember(run) : run.state.insuredIndex;
    if (!run.BeginProductTable(TableKind::Basic, years))
        return;
    const double sa = run.sumAssured();
    for (int y = 1; y <= years; ++y) {
        run.productTable.set(y, basic::cumPremium, double(addPremium(run.state, p.premium)));
        run.productTable.set(y, basic::cover(member), sa);
    }
    run.MergeProductTable(TableKind::Basic, years);
}

} // namespace ance
