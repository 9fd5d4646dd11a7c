// The sample book as an agent shows it: every main product, option combination, entry age and
// sex the policy editor offers, illustrated for 100 units (whole yuan, no rounding noise) and
// held against the premiums that sex pays, the death benefit and the product's own
// responsibility texts.
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "engine/BookCheck.h"
#include "engine/Illustration.h"
#include "engine/Insurers.h"
#include "product/ProductDb.h"
#include "engine/ScenarioRates.h"
#include "preview/Responsibilities.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>

using namespace ance;
using namespace ance::test;

namespace {

constexpr float kUnits = 100.0f;

struct Illustrated {
    QString code;
    int age = 0;
    bool male = true;
    QString mainTitle;
    QString secondaryTitle;
    QString extra;
    int payYears = 0;
    std::vector<double> survival, cum, cash, cover; // policy years 1..N at index 1..N
    QVector<ResponsibilityRow> texts;
    QSet<int> descriptionIds; // the Description rows shown for this policy

    int years() const { return int(cash.size()) - 1; }
    std::string where() const
    {
        return QStringLiteral("%1 %2%3岁 「%4」「%5」%6")
            .arg(code, male ? QStringLiteral("男") : QStringLiteral("女"))
            .arg(age)
            .arg(mainTitle, secondaryTitle, extra)
            .toStdString();
    }
};

ProductDb& productDb()
{
    static ProductDb db(builtProductDb());
    return db;
}

QStringList titlesOf(const QVector<ProductOption>& options, int age, bool optional)
{
    QStringList titles;
    for (const ProductOption& o : options)
        if (o.optional == optional && o.minAge <= age && age <= o.maxAge)
            titles << o.title;
    if (titles.isEmpty())
        titles << QString();
    return titles;
}

// Illustrates one main policy of 100 units (10,000 yuan of premium for a product sold by
// premium); nullopt when the editor would refuse the combination or the book forbids it.
std::optional<Illustrated> illustrate(const ProductInfo& product, int age, bool male, const QString& mainTitle,
                                      const QString& secondaryTitle, const QString& extra)
{
    ProductDb& db = productDb();
    LoadedPlan plan;
    plan.personCount = 1;
    PersonSlot& insured = plan.persons[1];
    insured.id = 1;
    insured.name = QStringLiteral("被保险人");
    insured.age = age;
    insured.isMale = male;
    plan.insured = insured;
    plan.holder = insured;
    PolicySlot& policy = plan.workPolicy;
    policy.insuredId = policy.holderId = insured.id;
    policy.productCode = product.code;
    policy.productName = product.name;
    policy.optionTitle = mainTitle;
    policy.optionalTitle = secondaryTitle;
    policy.extraOption = extra;
    policy.optBaoE = product.optBaoE;
    policy.singleBaoE = product.singleBaoE;
    policy.baseValue = product.singleBaoE == -1 ? 10000.0f : kUnits;
    if (!deriveMainTerms(db, policy, insured) || policy.insureYears < policy.payYears || policy.insureYears <= 0)
        return std::nullopt;
    CalcFee(plan, db);
    if (plan.workPolicy.productCode == kInvalidProduct)
        return std::nullopt;
    plan.policyCount = 1;
    plan.policies[1] = plan.workPolicy;
    PlanTables tables = emptyPlanTables(plan);
    const QStringList problems = RunIllustration(plan, db, ScenarioRates::forModel(1),
                                                 QStringLiteral("中国人寿保险股份有限公司"), tables);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u';').toStdString();

    Illustrated out{product.code, age, male, mainTitle, secondaryTitle, extra, plan.policies[1].payYears, {}, {}, {}, {}, {}, {}};
    const int years = tables.basic.yearCount();
    for (auto* column : {&out.survival, &out.cum, &out.cash, &out.cover})
        column->assign(size_t(years) + 1, 0.0);
    for (int y = 1; y <= years; ++y) {
        out.survival[size_t(y)] = tables.basic.at(y, basic::survivalBenefit);
        out.cum[size_t(y)] = tables.basic.at(y, basic::cumPremium);
        out.cash[size_t(y)] = tables.basic.at(y, basic::cashValue);
        out.cover[size_t(y)] = tables.basic.at(y, basic::cover(1));
    }
    out.texts = FillResponsibilityTable(plan, db, true).rows;
    for (const DescriptionRow& d : db.descriptions(product.code))
        if (d.optional.isEmpty() || d.optional == secondaryTitle)
            out.descriptionIds.insert(d.id);
    return out;
}

// Every combination of every main product, illustrated once for all the tests below.
const std::vector<Illustrated>& everyIllustration()
{
    static const std::vector<Illustrated> all = [] {
        std::vector<Illustrated> list;
        ProductDb& db = productDb();
        for (const ProductInfo& product : db.allMainProducts()) {
            const QVector<ProductOption> options = db.allMainOptions(product.code);
            QStringList extras = extraChoicesFor(product.code);
            if (extras.isEmpty())
                extras << QString();
            for (int age = product.minAge; age <= product.maxAge; ++age)
                for (const bool male : {true, false}) {
                    if (male ? !product.male : !product.female)
                        continue;
                    for (const QString& m : titlesOf(options, age, false))
                        for (const QString& s : titlesOf(options, age, true))
                            for (const QString& e : extras)
                                if (auto one = illustrate(product, age, male, m, s, e))
                                    list.push_back(std::move(*one));
                }
        }
        return list;
    }();
    return all;
}

TEST(BookIllustrated, EveryMainProductIsIllustratedForBothSexesItIsSoldTo)
{
    QSet<QString> men, women;
    for (const Illustrated& i : everyIllustration())
        (i.male ? men : women).insert(i.code);
    for (const ProductInfo& p : productDb().allMainProducts()) {
        EXPECT_EQ(men.contains(p.code), p.male) << p.code.toStdString();
        EXPECT_EQ(women.contains(p.code), p.female) << p.code.toStdString();
    }
}

// Each sex pays its own premium; a cash value table without a sex must not give either sex
// more than it has paid. In the first year the cash value stays below the premium paid; in
// the second and third it may add the pricing interest of the years after the first (a single
// premium's paid-up value carries no surrender charge and grows at that interest).
TEST(BookIllustrated, EarlyCashValuesStayBelowThePremiumsThatSexPaid)
{
    const double interest = 1.025;
    int checked = 0;
    for (const Illustrated& i : everyIllustration()) {
        double paid = 0;
        for (int y = 1; y <= std::min(3, i.years()); ++y) {
            paid = paid * (y > 1 ? interest : 1.0) + (i.cum[size_t(y)] - i.cum[size_t(y) - 1]);
            if (i.cash[size_t(y)] == 0)
                continue;
            ++checked;
            EXPECT_LE(i.cash[size_t(y)], y == 1 ? i.cum[1] : std::floor(paid)) << i.where() << " year " << y;
        }
    }
    EXPECT_GT(checked, 10000);
}

// The cash value never exceeds what the policy pays on death, except where the product's own
// benefit definition makes it so:
// - SELQ: death before 18 returns the premiums paid, while the savings earn interest;
// - KNDQ: the premiums returned at maturity exceed the sum assured for late entrants, and the
//   value of that return with them;
// - SBYL, SHYL: from the pension's start death pays nothing (SBYL) or the premiums paid
//   (SHYL), while the start year still shows the value of the pensions to come.
TEST(BookIllustrated, CashValuesStayBelowTheDeathBenefit)
{
    const QSet<QString> byDefinition = {QStringLiteral("SELQ"), QStringLiteral("KNDQ"),
                                        QStringLiteral("SBYL"), QStringLiteral("SHYL")};
    QSet<QString> exceeded;
    int checked = 0;
    for (const Illustrated& i : everyIllustration()) {
        for (int y = 1; y <= i.years(); ++y) {
            if (i.cash[size_t(y)] == 0)
                continue;
            ++checked;
            if (i.cash[size_t(y)] <= i.cover[size_t(y)])
                continue;
            exceeded.insert(i.code);
            if (!byDefinition.contains(i.code))
                ADD_FAILURE() << i.where() << " year " << y << ": cash value " << i.cash[size_t(y)] << " above cover "
                              << i.cover[size_t(y)];
        }
    }
    EXPECT_GT(checked, 100000);
    // The named exceptions are real: each of them does exceed somewhere.
    EXPECT_EQ(exceeded, byDefinition);
}

// A maturity (or any benefit) paid as a survival benefit in the last year leaves no cash value
// beside it; a whole-life cover that ends at 105 without one shows its end value once, as the
// last cash value: its death benefit, the lower of the sexes' where the table has no sex.
TEST(BookIllustrated, TheLastYearShowsWhatThePolicyPaysOnce)
{
    std::map<std::string, double> lowestCover; // combination without the sex → lower last cover
    auto key = [](const Illustrated& i) {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(i.code).arg(i.age).arg(i.mainTitle, i.secondaryTitle, i.extra).toStdString();
    };
    for (const Illustrated& i : everyIllustration()) {
        const double cover = i.cover[size_t(i.years())];
        const auto found = lowestCover.find(key(i));
        lowestCover[key(i)] = found == lowestCover.end() ? cover : std::min(found->second, cover);
    }
    int endValues = 0;
    for (const Illustrated& i : everyIllustration()) {
        const size_t last = size_t(i.years());
        if (i.survival[last] > 0) {
            EXPECT_EQ(i.cash[last], 0) << i.where();
        } else if (i.cash[last] > 0) {
            ++endValues;
            EXPECT_EQ(i.age + i.years(), 105) << i.where();
            EXPECT_EQ(i.cash[last], lowestCover[key(i)]) << i.where();
        }
    }
    EXPECT_GT(endValues, 100);
}

// Savings products that promise a maturity return at least the premiums paid when they run
// ten years or less.
TEST(BookIllustrated, ShortSavingsReturnAtLeastThePremiumsPaid)
{
    QSet<QString> withMaturity;
    for (const Illustrated& i : everyIllustration())
        for (const ResponsibilityRow& r : i.texts)
            if (r.category.startsWith(QStringLiteral("030")) || r.category == QStringLiteral("满期金"))
                withMaturity.insert(i.code);
    ASSERT_TRUE(withMaturity.contains(QStringLiteral("HGTA")));
    ASSERT_TRUE(withMaturity.contains(QStringLiteral("FRLQ")));
    int checked = 0;
    for (const Illustrated& i : everyIllustration()) {
        if (!withMaturity.contains(i.code) || i.years() > 10)
            continue;
        double paidOut = 0;
        for (int y = 1; y <= i.years(); ++y)
            paidOut += i.survival[size_t(y)];
        ++checked;
        EXPECT_GE(paidOut, i.cum[size_t(i.years())]) << i.where();
    }
    EXPECT_GT(checked, 100);
}

// --- Responsibility texts ------------------------------------------------------------------

enum class Shown { Survival, LastSurvival, Cover, Premium, Nothing };

Shown shownIn(const QString& category)
{
    if (category.contains(QStringLiteral("现金给付")))
        return Shown::Survival;
    if (category.contains(QStringLiteral("满期金")))
        return Shown::LastSurvival;
    if (category.contains(QStringLiteral("身故")) || category.contains(QStringLiteral("重大疾病"))
        || category.contains(QStringLiteral("伤残")))
        return Shown::Cover;
    if (category.contains(QStringLiteral("其它保障利益")))
        return Shown::Premium;
    return Shown::Nothing;
}

QVector<double> amountsIn(const QString& text)
{
    static const QRegularExpression amount(QStringLiteral("(\\d+(?:\\.\\d+)?)元"));
    QVector<double> amounts;
    for (auto it = amount.globalMatch(text); it.hasNext();)
        amounts << it.next().captured(1).toDouble();
    return amounts;
}

bool near(double a, double b)
{
    return std::abs(a - b) <= 1.0 + 1e-4 * std::abs(b);
}

// Whether `amount` of a text is a figure the illustration shows: the value itself, or, where
// the text adds the premiums paid or another of its own amounts, the value less those.
bool reconciles(const Illustrated& i, const QString& text, Shown shown, double amount, const QVector<double>& others)
{
    const bool returnsPremiums = text.contains(QStringLiteral("所交保险费"));
    for (int y = 1; y <= i.years(); ++y) {
        double figure = 0;
        switch (shown) {
        case Shown::Survival: figure = i.survival[size_t(y)]; break;
        case Shown::LastSurvival: figure = y == i.years() ? i.survival[size_t(y)] : 0; break;
        case Shown::Cover: figure = i.cover[size_t(y)]; break;
        case Shown::Premium: figure = i.cum[size_t(y)] - i.cum[size_t(y) - 1]; break;
        case Shown::Nothing: return true;
        }
        if (figure == 0)
            continue;
        if (near(figure, amount) || (returnsPremiums && near(figure - i.cum[size_t(y)], amount)))
            return true;
        for (double other : others)
            if (other != amount && near(figure - other, amount))
                return true;
    }
    return false;
}

TEST(BookIllustrated, ResponsibilityTextsPromiseOnlyWhatTheIllustrationShows)
{
    QSet<int> shownDescriptions;
    int amounts = 0;
    for (const Illustrated& i : everyIllustration()) {
        shownDescriptions.unite(i.descriptionIds);
        for (const ResponsibilityRow& row : i.texts) {
            const Shown shown = shownIn(row.category);
            const QVector<double> found = amountsIn(row.text);
            if (shown == Shown::Nothing) {
                EXPECT_TRUE(found.isEmpty()) << i.where() << " " << row.text.toStdString();
                continue;
            }
            for (double amount : found) {
                ++amounts;
                EXPECT_TRUE(reconciles(i, row.text, shown, amount, found))
                    << i.where() << " " << row.category.toStdString() << " " << amount << " 元: " << row.text.toStdString();
            }
        }
    }
    EXPECT_GT(amounts, 20000);
    // Every text of every main product was shown to at least one policy.
    for (const ProductInfo& p : productDb().allMainProducts())
        for (const DescriptionRow& d : productDb().descriptions(p.code))
            EXPECT_TRUE(shownDescriptions.contains(d.id)) << p.code.toStdString() << " " << d.text.toStdString();
}

} // namespace
