// The three sample books as an agent shows them: every main product, option combination,
// entry age and sex the policy editor offers, illustrated for 100 units (whole yuan, no
// rounding noise) by the insurer's own calculators and held against the premiums that sex
// pays, the death benefit, the value of the policy's own illustrated benefits on the book's
// stated basis, and the product's own responsibility texts.
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "engine/BookCheck.h"
#include "engine/Illustration.h"
#include "engine/Insurers.h"
#include "engine/ScenarioRates.h"
#include "preview/Responsibilities.h"
#include "product/ProductDb.h"
#include "support/CpicBook.h"
#include "core/Sqlite.h"
#include "support/TestSupport.h"
#include "PaBookFixture.h"
#include "StatedBasis.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

using namespace ance;
using namespace ance::test;

namespace {

constexpr float kUnits = 100.0f;

// One sample book: where it is built, whose calculators illustrate it, its sources, and the
// products whose own benefit definition lets a cash value pass the death benefit.
struct SampleBook {
    const char* name;
    QString (*path)();
    QString company;
    QString source; // source folder, ending in '/'
    QSet<QString> aboveDeathBenefit;
};

void PrintTo(const SampleBook& book, std::ostream* out)
{
    *out << book.name;
}

QString chinaLifePath() { return builtProductDb(); }

const std::vector<SampleBook>& sampleBooks()
{
    static const std::vector<SampleBook> books = {
        // SELQ: death before 18 returns the premiums paid, while the savings earn interest;
        // KNDQ: the premiums returned at maturity exceed the sum assured for late entrants;
        // SBYL, SHYL: from the pension's start death pays nothing (SBYL) or the premiums paid
        // (SHYL), while the start year still shows the value of the pensions to come.
        {"ChinaLife", chinaLifePath, QStringLiteral("中国人寿保险股份有限公司"),
         QStringLiteral(ANCE_SOURCE_DIR "/data/product/"),
         {QStringLiteral("SELQ"), QStringLiteral("KNDQ"), QStringLiteral("SBYL"), QStringLiteral("SHYL")}},
        // CSYLA, CMBS, ZHYH (before 18): death returns the premiums paid while the savings earn
        // interest; LLFF, LLFM: from the pension age the cover is the sum assured, below the
        // value of the pensions to come; SELA, SELB, SELC: the cover is the sum assured while
        // the education amounts to come are worth more.
        {"ChinaPacific", cpicBookPath, kCpicFullName, QStringLiteral(ANCE_SOURCE_DIR "/data/product/cpic/"),
         {QStringLiteral("CSYLA"), QStringLiteral("CMBS"), QStringLiteral("ZHYH"), QStringLiteral("LLFF"), QStringLiteral("LLFM"),
          QStringLiteral("SELA"), QStringLiteral("SELB"), QStringLiteral("SELC")}},
        // CQYL, WNSH: death returns (110 % of) the premiums paid while the pension or savings to
        // come are worth more; HNGL: the sum assured is below the value of its later benefits.
        {"PingAn", paBookPath, kPingAn, QStringLiteral(ANCE_SOURCE_DIR "/data/product/pa/"),
         {QStringLiteral("CQYL"), QStringLiteral("WNSH"), QStringLiteral("HNGL")}},
    };
    return books;
}

// What catalogue.txt says of a main product that an independent valuation needs.
struct CatalogueEntry {
    QString mortality = QStringLiteral("I");
    QString loading;
    QStringList plainKeys; // keys that make the product more than "benefits valued on one life"
    bool unisexPremium = false;
};

std::map<QString, CatalogueEntry> readCatalogue(const QString& folder)
{
    std::map<QString, CatalogueEntry> entries;
    QFile file(folder + QStringLiteral("catalogue.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    CatalogueEntry* current = nullptr;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const QStringList head = line.mid(1, line.size() - 2).split(u' ', Qt::SkipEmptyParts);
            current = head.size() == 2 && head[0] == u"main" ? &entries[head[1]] : nullptr;
            continue;
        }
        if (!current || line.startsWith(u'#') || !line.contains(u'='))
            continue;
        const QString key = line.section(u'=', 0, 0).trimmed();
        const QString value = line.section(u'=', 1).trimmed();
        if (key == u"mortality")
            current->mortality = value;
        else if (key == u"loading")
            current->loading = value;
        else if (key == u"flcolumn")
            current->unisexPremium = !value.contains(QStringLiteral("{sex}"));
        else if (key == u"rule" || key == u"decrement" || key == u"premium" || key == u"special" || key == u"px")
            current->plainKeys << key;
    }
    return entries;
}

// Products priced as benefits on one life from the sex's own mortality and premium: the others
// (two lives, morbidity, unisex or special premium rules) are left to their own tests.
bool valuedAsOneLife(const CatalogueEntry& entry)
{
    return !entry.unisexPremium && entry.plainKeys.isEmpty() && !entry.loading.isEmpty();
}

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
    double paidIn(int y) const { return cum[size_t(y)] - cum[size_t(y) - 1]; }
    std::string where() const
    {
        return QStringLiteral("%1 %2%3岁 「%4」「%5」%6")
            .arg(code, male ? QStringLiteral("男") : QStringLiteral("女"))
            .arg(age)
            .arg(mainTitle, secondaryTitle, extra)
            .toStdString();
    }
};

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
// premium; a policy on two lives takes a spouse of the same age); nullopt when the editor
// would refuse the combination or the book forbids it.
std::optional<Illustrated> illustrate(ProductDb& db, const SampleBook& book, const ProductInfo& product, int age,
                                      bool male, const QString& mainTitle, const QString& secondaryTitle,
                                      const QString& extra)
{
    LoadedPlan plan;
    plan.personCount = product.code == QStringLiteral("SJTX") ? 2 : 1;
    for (int i = 1; i <= plan.personCount; ++i) {
        PersonSlot& p = plan.persons[i];
        p.id = i;
        p.name = i == 1 ? QStringLiteral("被保险人") : QStringLiteral("投保人");
        p.age = age;
        p.isMale = i == 1 ? male : !male;
    }
    plan.insured = plan.persons[1];
    plan.holder = plan.persons[plan.personCount];
    PolicySlot& policy = plan.workPolicy;
    policy.insuredId = 1;
    policy.holderId = plan.personCount;
    policy.productCode = product.code;
    policy.productName = product.name;
    policy.optionTitle = mainTitle;
    policy.optionalTitle = secondaryTitle;
    policy.extraOption = extra;
    policy.optBaoE = product.optBaoE;
    policy.singleBaoE = product.singleBaoE;
    policy.baseValue = product.singleBaoE == -1 ? 10000.0f : kUnits;
    if (!deriveMainTerms(db, policy, plan.insured) || policy.insureYears < policy.payYears || policy.insureYears <= 0)
        return std::nullopt;
    CalcFee(plan, db);
    if (plan.workPolicy.productCode == kInvalidProduct)
        return std::nullopt;
    plan.policyCount = 1;
    plan.policies[1] = plan.workPolicy;
    PlanTables tables = emptyPlanTables(plan);
    const QStringList problems = RunIllustration(plan, db, ScenarioRates::forModel(1), book.company, tables);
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

// One book opened once, with every combination of every main product illustrated once for
// all the tests below.
struct BookRun {
    std::unique_ptr<ProductDb> db;
    std::vector<Illustrated> all;
};

BookRun& run(const SampleBook& book)
{
    static std::map<std::string, BookRun> runs;
    BookRun& r = runs[book.name];
    if (r.db)
        return r;
    r.db = std::make_unique<ProductDb>(book.path());
    for (const ProductInfo& product : r.db->allMainProducts()) {
        const QVector<ProductOption> options = r.db->allMainOptions(product.code);
        for (int age = product.minAge; age <= product.maxAge; ++age) {
            QStringList extras = extraChoicesFor(product.code, age);
            if (extras.isEmpty())
                extras << QString();
            for (const bool male : {true, false}) {
                if (male ? !product.male : !product.female)
                    continue;
                for (const QString& m : titlesOf(options, age, false))
                    for (const QString& s : titlesOf(options, age, true))
                        for (const QString& e : extras)
                            if (auto one = illustrate(*r.db, book, product, age, male, m, s, e))
                                r.all.push_back(std::move(*one));
            }
        }
    }
    return r;
}

class WholeBook : public ::testing::TestWithParam<SampleBook> {
protected:
    const SampleBook& book() const { return GetParam(); }
    ProductDb& db() { return *run(book()).db; }
    const std::vector<Illustrated>& everyIllustration() { return run(book()).all; }
};

TEST_P(WholeBook, EveryMainProductIsIllustratedForBothSexesItIsSoldTo)
{
    QSet<QString> men, women;
    for (const Illustrated& i : everyIllustration())
        (i.male ? men : women).insert(i.code);
    for (const ProductInfo& p : db().allMainProducts()) {
        EXPECT_EQ(men.contains(p.code), p.male) << p.code.toStdString();
        EXPECT_EQ(women.contains(p.code), p.female) << p.code.toStdString();
    }
}

// Each sex pays its own premium; a cash value table without a sex must not give either sex
// more than it has paid. In the first three years the cash value stays below the premiums
// paid, single premiums included; in years 4 and 5 below those premiums grown at the pricing
// interest (a single premium's value, its surrender charge falling, may then pass it).
TEST_P(WholeBook, EarlyCashValuesStayBelowThePremiumsThatSexPaid)
{
    const double interest = 1.0 + readStatedBasis(book().source).interest;
    int checked = 0;
    for (const Illustrated& i : everyIllustration()) {
        double grown = 0;
        for (int y = 1; y <= std::min(5, i.years()); ++y) {
            grown = grown * interest + i.paidIn(y);
            if (i.cash[size_t(y)] == 0)
                continue;
            ++checked;
            EXPECT_LE(i.cash[size_t(y)], y <= 3 ? i.cum[size_t(y)] : std::floor(grown)) << i.where() << " year " << y;
        }
    }
    EXPECT_GT(checked, 1000);
}

// The cash value never exceeds what the policy pays on death, except where the product's own
// benefit definition makes it so (the book's list); each listed product does exceed.
TEST_P(WholeBook, CashValuesStayBelowTheDeathBenefit)
{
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
            if (!book().aboveDeathBenefit.contains(i.code))
                ADD_FAILURE() << i.where() << " year " << y << ": cash value " << i.cash[size_t(y)] << " above cover "
                              << i.cover[size_t(y)];
        }
    }
    EXPECT_GT(checked, 10000);
    EXPECT_EQ(exceeded, book().aboveDeathBenefit);
}

// A benefit that ends the contract (the last one it pays) leaves no cash value beside it; a
// whole-life cover that ends at 105 without one shows its end value once, as the last cash
// value, never more than its death benefit.
TEST_P(WholeBook, NoCashValueBesideTheBenefitThatEndsTheContract)
{
    // Calculators whose own rule shows a value beside the last benefit: LJNJ's lump sum is its
    // account, shown as the cash value too; HLLA-HLLD show the sum assured as the last cash
    // value; SJTX's cover ends when the joint age J reaches 105, worth its end value.
    static const QSet<QString> shownByTheirRule = {QStringLiteral("LJNJ"), QStringLiteral("HLLA"), QStringLiteral("HLLB"),
                                                   QStringLiteral("HLLC"), QStringLiteral("HLLD"), QStringLiteral("SJTX")};
    int endValues = 0;
    for (const Illustrated& i : everyIllustration()) {
        if (shownByTheirRule.contains(i.code))
            continue;
        int last = i.years();
        while (last > 1 && i.survival[size_t(last)] == 0 && i.cover[size_t(last)] == 0 && i.cash[size_t(last)] == 0)
            --last;
        // A cover to 105 ends worth its end value, beside any benefit of that year.
        if (i.survival[size_t(last)] > 0 && i.age + i.years() < 105) {
            for (int y = last; y <= i.years(); ++y)
                EXPECT_EQ(i.cash[size_t(y)], 0) << i.where() << " year " << y << " of " << i.years();
        } else if (i.cash[size_t(i.years())] > 0) {
            ++endValues;
            EXPECT_EQ(i.age + i.years(), 105) << i.where();
            EXPECT_LE(i.cash[size_t(i.years())], i.cover[size_t(i.years())]) << i.where();
        }
    }
    EXPECT_GT(endValues, 10);
}

// Savings products that promise a maturity return at least the premiums paid when they run
// ten years or less.
TEST_P(WholeBook, ShortSavingsReturnAtLeastThePremiumsPaid)
{
    const std::map<QString, CatalogueEntry> catalogue = readCatalogue(book().source);
    QSet<QString> withMaturity;
    for (const Illustrated& i : everyIllustration())
        for (const ResponsibilityRow& r : i.texts)
            if (r.category.startsWith(QStringLiteral("030")) || r.category == QStringLiteral("满期金"))
                withMaturity.insert(i.code);
    for (const Illustrated& i : everyIllustration()) {
        const auto entry = catalogue.find(i.code);
        // CTAKC's cover of five times the sum assured costs more than a short term can return:
        // the rule holds for a death benefit of the sum assured (data/product/README.md).
        if (!withMaturity.contains(i.code) || i.years() > 10 || entry == catalogue.end() || i.code == u"CTAKC"
            || entry->second.loading != u"savings" || !valuedAsOneLife(entry->second))
            continue;
        double paidOut = 0;
        for (int y = 1; y <= i.years(); ++y)
            paidOut += i.survival[size_t(y)];
        EXPECT_GE(paidOut, i.cum[size_t(i.years())]) << i.where();
    }
}

// --- Each option priced and valued from its own benefits -------------------------------------

// The illustration's own benefits valued on the book's stated basis: death (the cover shown)
// and survival benefits at the end of the year, premiums (as paid) at its start. `reserve[t]`
// is the value at the end of year t, after its benefits, of what is still to come; a whole-life
// cover ending at 105 leaves its last cash value (the end value) as a benefit then.
struct OwnValue {
    double premium = 0;        // the yearly (or single) gross premium the benefits are worth
    std::vector<double> reserve; // at the premium charged, net of the loading
};

OwnValue ownValue(const Illustrated& i, const std::vector<double>& q, double interest, double loading)
{
    const int N = i.years();
    const double v = 1.0 / (1.0 + interest);
    const double endValue = i.age + N == 105 ? i.cash[size_t(N)] : 0.0;
    OwnValue out;
    out.reserve.assign(size_t(N) + 1, 0.0);
    out.reserve[size_t(N)] = endValue;
    double benefits = endValue, annuity = 0;
    for (int t = N; t >= 1; --t) {
        const double qx = q[size_t(std::min(i.age + t - 1, 105))];
        const double ahead = v * (qx * i.cover[size_t(t)] + (1 - qx) * (i.survival[size_t(t)] + out.reserve[size_t(t)]));
        out.reserve[size_t(t) - 1] = ahead - i.paidIn(t) * (1 - loading);
        benefits = v * (qx * i.cover[size_t(t)] + (1 - qx) * (i.survival[size_t(t)] + benefits));
        annuity = (i.paidIn(t) > 0 ? i.paidIn(t) / i.paidIn(1) : 0.0) + v * (1 - qx) * annuity;
    }
    out.premium = benefits / annuity / (1 - loading);
    return out;
}


struct OwnValueCheck {
    int priced = 0;
    QStringList wrongPremiums;
    QStringList aboveOwnValue;
};

// What rounding may add to a cash value: the premium to whole yuan, a paid-up factor to whole
// yuan per unit.
double valueTolerance(double value, double premium)
{
    return 0.005 * std::abs(value) + 0.01 * premium + 2.0;
}

// The surrender charge of the stated basis (a share of one gross premium by policy year).
double surrenderCharge(const QString& folder, bool single, int year)
{
    static std::map<std::pair<QString, bool>, std::vector<double>> scales;
    auto [it, added] = scales.try_emplace({folder, single});
    if (added) {
        QFile file(folder + QStringLiteral("basis.ini"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
            if (line.startsWith(single ? QStringLiteral("single") : QStringLiteral("regular")))
                for (const QString& s : line.section(u'=', 1).split(u' ', Qt::SkipEmptyParts))
                    it->second.push_back(s.toDouble());
    }
    return year >= 1 && year <= int(it->second.size()) ? it->second[size_t(year) - 1] : 0.0;
}

// Every policy of a product valued on one life: its premium equals the value of the benefits
// its own illustration shows (so two options sharing a premium must be worth the same), and no
// cash value exceeds the policy's own reserve less the surrender charge of the stated scale
// (so two options sharing a cash-value row, or a single premium read from paid-up factors, show
// no value that is not the client's). `exempt` names products whose illustration shows what
// the book prices differently, with the reason beside each.
OwnValueCheck checkOwnValues(const std::vector<Illustrated>& all, const SampleBook& book, const QSet<QString>& exempt)
{
    const StatedBasis basis = readStatedBasis(book.source);
    const std::map<QString, CatalogueEntry> catalogue = readCatalogue(book.source);
    OwnValueCheck check;
    for (const Illustrated& i : all) {
        const auto entry = catalogue.find(i.code);
        if (entry == catalogue.end() || !valuedAsOneLife(entry->second) || exempt.contains(i.code) || i.paidIn(1) <= 0)
            continue;
        const bool single = i.cum[size_t(i.years())] == i.cum[1];
        const double loading = statedLoading(basis, entry->second.loading, single ? 1 : i.payYears, i.years());
        const std::vector<double> q = basis.q.value(entry->second.mortality)[i.male ? 0 : 1]; // a copy, not a temporary's row
        const OwnValue own = ownValue(i, q, basis.interest, loading);
        const double G = i.paidIn(1);
        ++check.priced;
        if (std::abs(own.premium - G) > 0.01 * G + 1.0)
            check.wrongPremiums << QStringLiteral("%1: charges %2 for benefits worth %3")
                                       .arg(QString::fromStdString(i.where()))
                                       .arg(G, 0, 'f', 2)
                                       .arg(own.premium, 0, 'f', 2);
        for (int t = 1; t <= i.years(); ++t) {
            const double ceiling = std::max(0.0, own.reserve[size_t(t)] - surrenderCharge(book.source, single, t) * G);
            if (i.cash[size_t(t)] > ceiling + valueTolerance(ceiling, G)) {
                check.aboveOwnValue << QStringLiteral("%1 year %2: cash value %3 above its own value %4")
                                           .arg(QString::fromStdString(i.where()))
                                           .arg(t)
                                           .arg(i.cash[size_t(t)])
                                           .arg(ceiling, 0, 'f', 0);
                break;
            }
        }
    }
    return check;
}

TEST_P(WholeBook, EachOptionIsPricedAndValuedFromItsOwnBenefits)
{
    // Products whose illustration shows other figures than those the book values, by design.
    static const std::map<std::string, QSet<QString>> exempt = {
        // CSYLZ borrows the deferred pension's values; CMBS shows the larger of its death
        // benefit and the cash value; SELB, SELC charge one premium for both ways, loaded as the
        // yearly way's longer cover, so the lump sum's benefits, of the same value, are worth up
        // to 5 % less than the premium a cover ending at 15 / 18 would carry (see
        // data/product/README.md).
        {"ChinaPacific", {QStringLiteral("CSYLZ"), QStringLiteral("CMBS"), QStringLiteral("SELB"), QStringLiteral("SELC")}},
        {"ChinaLife", {}},
        {"PingAn", {}},
    };
    const OwnValueCheck check = checkOwnValues(everyIllustration(), book(), exempt.at(book().name));
    EXPECT_GT(check.priced, 500);
    EXPECT_TRUE(check.wrongPremiums.isEmpty())
        << check.wrongPremiums.size() << " premiums:\n" << check.wrongPremiums.mid(0, 40).join(u'\n').toStdString();
    EXPECT_TRUE(check.aboveOwnValue.isEmpty())
        << check.aboveOwnValue.size() << " policies:\n" << check.aboveOwnValue.mid(0, 40).join(u'\n').toStdString();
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
    // An amount that is the premiums paid is the same money as the 保费累积 column: it must be
    // shown to the jiao, not only to the yuan.
    bool premiumsPaid = false;
    for (int y = 1; y <= i.years() && returnsPremiums; ++y)
        premiumsPaid = premiumsPaid || std::abs(i.cum[size_t(y)] - amount) <= 1.0;
    const auto same = [&](double a, double b) { return premiumsPaid ? std::abs(a - b) < 0.05 : near(a, b); };
    for (int y = 1; y <= i.years(); ++y) {
        double figure = 0;
        switch (shown) {
        case Shown::Survival: figure = i.survival[size_t(y)]; break;
        case Shown::LastSurvival: figure = y == i.years() ? i.survival[size_t(y)] : 0; break;
        case Shown::Cover: figure = i.cover[size_t(y)]; break;
        case Shown::Premium: figure = i.paidIn(y); break;
        case Shown::Nothing: return true;
        }
        if (figure == 0)
            continue;
        if (same(figure, amount) || (returnsPremiums && same(figure - i.cum[size_t(y)], amount)))
            return true;
        for (double other : others)
            if (other != amount && same(figure - other, amount))
                return true;
    }
    return false;
}

// An amount a text ties to an age band ("15周岁及以前", "18至24周岁") is promised only to the
// policies that reach that band: it must be shown by some policy of the same product and
// option; every other amount by the policy itself.
TEST_P(WholeBook, ResponsibilityTextsPromiseOnlyWhatTheIllustrationShows)
{
    std::map<QString, std::vector<const Illustrated*>> sameOption;
    for (const Illustrated& i : everyIllustration())
        sameOption[i.code + u'|' + i.secondaryTitle].push_back(&i);
    const auto shownBySameOption = [&](const Illustrated& i, const QString& text, Shown shown, double amount,
                                       const QVector<double>& others) {
        for (const Illustrated* other : sameOption[i.code + u'|' + i.secondaryTitle])
            if (reconciles(*other, text, shown, amount, others))
                return true;
        return false;
    };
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
                const bool byAge = row.text.contains(QStringLiteral("周岁"));
                EXPECT_TRUE(reconciles(i, row.text, shown, amount, found)
                            || (byAge && shownBySameOption(i, row.text, shown, amount, found)))
                    << i.where() << " " << row.category.toStdString() << " " << amount << " 元: " << row.text.toStdString();
            }
        }
    }
    EXPECT_GT(amounts, 1000);
    // Every text of every main product was shown to at least one policy.
    for (const ProductInfo& p : db().allMainProducts())
        for (const DescriptionRow& d : db().descriptions(p.code))
            EXPECT_TRUE(shownDescriptions.contains(d.id)) << p.code.toStdString() << " " << d.text.toStdString();
}

// --- The figures of each fault the whole-book test found, as the books now show them -------

const SampleBook& sampleBook(const char* name)
{
    for (const SampleBook& b : sampleBooks())
        if (std::string(b.name) == name)
            return b;
    throw std::logic_error(name);
}

const Illustrated* illustrated(const char* book, const char* code, int age, bool male, const char* mainTitle,
                               const char* secondaryTitle = "", const char* extra = "")
{
    for (const Illustrated& i : run(sampleBook(book)).all)
        if (i.code == QLatin1String(code) && i.age == age && i.male == male && i.mainTitle == QString::fromUtf8(mainTitle)
            && i.secondaryTitle == QString::fromUtf8(secondaryTitle) && i.extra == QString::fromUtf8(extra))
            return &i;
    return nullptr;
}

// The policy's own value at the end of year t on the book's stated basis, less the surrender
// charge: the method's cash value of what the illustration shows.
double methodCashValue(const char* book, const Illustrated& i, int t)
{
    const SampleBook& b = sampleBook(book);
    const StatedBasis basis = readStatedBasis(b.source);
    const CatalogueEntry entry = readCatalogue(b.source).at(i.code);
    const bool single = i.cum[size_t(i.years())] == i.cum[1];
    const double loading = statedLoading(basis, entry.loading, single ? 1 : i.payYears, i.years());
    const OwnValue own = ownValue(i, basis.q.value(entry.mortality)[i.male ? 0 : 1], basis.interest, loading);
    return own.reserve[size_t(t)] - surrenderCharge(b.source, single, t) * i.paidIn(1);
}

QStringList offeredTitles(const char* book, const char* code, bool optional)
{
    QStringList titles;
    for (const ProductOption& o : run(sampleBook(book)).db->allMainOptions(QString::fromLatin1(code)))
        if (o.optional == optional)
            titles << o.title;
    return titles;
}

// LLFF / LLFM: only plan A, whose tables the calculator reads, is sold; its single premium for
// a man of 45 no longer shows more than he paid (plan B showed 19,625 in year 1 for 17,975.64).
TEST(WholeBookFigures, PensionPlansAreSoldOnlyInThePlanTheirTablesValue)
{
    EXPECT_EQ(offeredTitles("ChinaPacific", "LLFM", true), QStringList{QStringLiteral("A款")});
    EXPECT_EQ(offeredTitles("ChinaPacific", "LLFF", true), QStringList{QStringLiteral("A款")});
    const Illustrated* i = illustrated("ChinaPacific", "LLFM", 45, true, "趸缴", "A款");
    ASSERT_TRUE(i);
    EXPECT_LE(i->cash[1], i->cum[1]);
    const double method = methodCashValue("ChinaPacific", *i, 1);
    EXPECT_LE(i->cash[1], method + valueTolerance(method, i->paidIn(1)));
}

// SYYCM / SYYCF: the premium table carries no way of taking the return, so only the way the
// premium pays for is sold (a man of 30 paying 20 years was charged 1,908.05 a unit for the
// way without the extra amount, worth about 1,174): the premium is the value of its benefits.
TEST(WholeBookFigures, RetirementReturnIsSoldOnlyInTheWayItsPremiumPaysFor)
{
    EXPECT_EQ(offeredTitles("ChinaPacific", "SYYCM", true), QStringList{QStringLiteral("按保费及增额领取")});
    EXPECT_EQ(offeredTitles("ChinaPacific", "SYYCF", true), QStringList{QStringLiteral("按保费及增额领取")});
    const Illustrated* i = illustrated("ChinaPacific", "SYYCM", 30, true, "20年缴", "按保费及增额领取");
    ASSERT_TRUE(i);
    const StatedBasis basis = readStatedBasis(sampleBook("ChinaPacific").source);
    const OwnValue own = ownValue(*i, basis.q.value(QStringLiteral("II"))[0], basis.interest,
                                  statedLoading(basis, QStringLiteral("savings"), 20, i->years()));
    EXPECT_NEAR(own.premium, i->paidIn(1), 0.005 * i->paidIn(1));
}

// CHLQ: the three-yearly benefits count in the cash values from year 1 (a newborn girl of 10
// units showed 0 for four years), and the value at the end of the payment term, read from the
// paid-up row, is the policy's own (about 7,700 for 10 units where it showed 4,055).
TEST(WholeBookFigures, ThreeYearlyBenefitsCountInTheCashValuesFromTheStart)
{
    EXPECT_EQ(offeredTitles("ChinaPacific", "CHLQ", false), QStringList{QStringLiteral("20年缴")});
    const Illustrated* i = illustrated("ChinaPacific", "CHLQ", 0, false, "20年缴");
    ASSERT_TRUE(i);
    for (int t : {2, 4, 10, 19, 20, 21}) {
        SCOPED_TRACE(t);
        EXPECT_GT(i->cash[size_t(t)], 0);
        EXPECT_NEAR(i->cash[size_t(t)], std::max(0.0, methodCashValue("ChinaPacific", *i, t)), 0.01 * i->paidIn(1) + 2);
    }
    // No drop where the calculator switches to the paid-up row.
    EXPECT_GE(i->cash[20], i->cash[19]);
}

// Single premiums read from the paid-up rows carry the single-premium surrender charge: a man
// of 30 buying CTAKA at once was shown 662 a unit in year 1 against a method value of 556.
TEST(WholeBookFigures, SinglePremiumsFromPaidUpRowsCarryTheirSurrenderCharge)
{
    const struct {
        const char* book;
        const char* code;
        int age;
        bool male;
    } cases[] = {
        {"ChinaPacific", "CTAKA", 30, true}, {"ChinaPacific", "ZNJA", 0, false}, {"ChinaPacific", "ZHYH", 5, true},
        {"PingAn", "FDAX", 3, true},         {"PingAn", "SJXG", 40, false},      {"PingAn", "SJCH", 0, true},
        {"ChinaLife", "HGYN", 10, true},     {"ChinaLife", "ZNJB", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.book) + " " + c.code);
        const Illustrated* i = nullptr;
        for (const Illustrated& one : run(sampleBook(c.book)).all)
            if (one.code == QLatin1String(c.code) && one.age == c.age && one.male == c.male
                && one.mainTitle == QStringLiteral("趸缴") && (!i || one.secondaryTitle > i->secondaryTitle))
                i = &one;
        ASSERT_TRUE(i);
        for (int t = 1; t <= std::min(5, i->years()); ++t) {
            EXPECT_LE(i->cash[size_t(t)], i->cum[1]) << "year " << t;
            EXPECT_LE(i->cash[size_t(t)], methodCashValue(c.book, *i, t) + 0.01 * i->cum[1] + 2) << "year " << t;
        }
    }
}

// Texts that promised what the illustration does not pay: CHLQ entered at 42 reaches 60 in
// year 18, where only the 60th-birthday amount is paid; CQYL paid for 10 years starts its
// pension at 10 % of the sum assured (the text said 500 yuan a time for 10 units); CSYLA's lump
// sum ends the contract without a cash value beside it.
TEST(WholeBookFigures, TextsSayWhatTheIllustrationPays)
{
    const Illustrated* chlq = illustrated("ChinaPacific", "CHLQ", 42, true, "20年缴");
    ASSERT_TRUE(chlq);
    EXPECT_EQ(chlq->survival[18], 0.2 * 100 * 1000);
    const auto textOf = [](const Illustrated& i, const char* category) {
        for (const ResponsibilityRow& r : i.texts)
            if (r.category.contains(QString::fromUtf8(category)))
                return r.text;
        return QString();
    };
    EXPECT_TRUE(textOf(*chlq, "现金给付").contains(QStringLiteral("只给付祝寿金")));
    const Illustrated* cqyl = illustrated("PingAn", "CQYL", 30, true, "10年缴");
    ASSERT_TRUE(cqyl);
    EXPECT_EQ(cqyl->survival[10], 0.1 * 100 * 1000);
    EXPECT_FALSE(textOf(*cqyl, "现金给付").contains(QStringLiteral("每次")));
    EXPECT_TRUE(textOf(*cqyl, "现金给付").contains(QStringLiteral("10%")));
    const Illustrated* csyla = illustrated("ChinaPacific", "CSYLA", 35, true, "10年缴", "60周岁领取", "01");
    ASSERT_TRUE(csyla);
    EXPECT_GT(csyla->survival[size_t(csyla->years())], 0);
    EXPECT_EQ(csyla->cash[size_t(csyla->years())], 0);
}

// Cash values whose death benefit follows the premiums paid or the reserve are each sex's own:
// a man of 30 paying XRHB for 10 years ended at 105 worth the women's death benefit (the sum
// assured plus their lower premiums), 165,190 for 100 units against his own 181,780; a girl of
// 0 buying SBYL to 60 was shown 614 in year 1 against her own value of 573, since the men's
// lower values, shown to her, also made her death benefit before the pension lower than the
// one she pays for.
TEST(WholeBookFigures, CashValuesFollowingPremiumsOrReserveAreEachSexsOwn)
{
    for (const bool male : {true, false}) {
        SCOPED_TRACE(male ? "男" : "女");
        for (const char* pay : {"10年缴", "20年缴"}) {
            const Illustrated* xrhb = illustrated("ChinaLife", "XRHB", 30, male, pay);
            ASSERT_TRUE(xrhb);
            EXPECT_EQ(xrhb->cash[75], xrhb->cover[75]) << pay;
            EXPECT_EQ(xrhb->cover[75], 100 * 1000 + xrhb->cum[75]) << pay;
        }
    }
    for (const char* code : {"SBYL", "SHYL"}) {
        for (const bool male : {true, false}) {
            SCOPED_TRACE(std::string(code) + (male ? " 男" : " 女"));
            const Illustrated* i = illustrated("ChinaLife", code, 0, male, "60周岁领取", "缴至领取");
            ASSERT_TRUE(i);
            for (int t : {1, 2, 5, 10, 30, 59}) {
                const double method = std::max(0.0, methodCashValue("ChinaLife", *i, t));
                EXPECT_NEAR(i->cash[size_t(t)], method, valueTolerance(method, i->paidIn(1))) << "year " << t;
            }
        }
    }
}

// A stated assumption of a basis.ini ([assumptions] name = value).
double assumptionOf(const QString& folder, const QString& name)
{
    QFile file(folder + QStringLiteral("basis.ini"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (line.section(u'=', 0, 0).trimmed() == name)
            return line.section(u'=', 1).trimmed().toDouble();
    ADD_FAILURE() << name.toStdString();
    return 0;
}

double bookRate(const char* book, const QString& sql, const QVariantList& args = {})
{
    Db db(sampleBook(book).path(), Db::Mode::ReadOnly);
    return db.scalar(sql, args).toDouble();
}

// Riders that run for years at one premium are priced level over their own term: SHJX (to 70)
// charged a man of 30 the one-year cost, about 1.11 per 1,000, for about 10 by the basis.
TEST(WholeBookFigures, LevelRidersArePricedOverTheirOwnTerm)
{
    const QString cpic = sampleBook("ChinaPacific").source;
    const StatedBasis basis = readStatedBasis(cpic);
    const double income = assumptionOf(cpic, QStringLiteral("income_multiple"));
    const struct {
        const char* table;
        int age;
        int endAge;
        double multiple;
    } cases[] = {{"FL_SHJX", 30, 70, 1.0}, {"FL_SHJX", 50, 70, 1.0}, {"FL_FPHI", 40, 65, income}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.age));
        const std::vector<double> q = basis.q.value(QStringLiteral("I"))[0];
        const double v = 1.0 / (1.0 + basis.interest);
        double cost = 0, annuity = 0, alive = 1;
        for (int t = 1; c.age + t - 1 < c.endAge; ++t) {
            annuity += std::pow(v, t - 1) * alive;
            cost += std::pow(v, t) * alive * q[size_t(c.age + t - 1)] * 1000 * c.multiple;
            alive *= 1 - q[size_t(c.age + t - 1)];
        }
        const double level = cost / annuity / (1 - basis.loadings.value(QStringLiteral("rider")).first);
        EXPECT_NEAR(bookRate("ChinaPacific", QStringLiteral("SELECT M01 FROM %1 WHERE Age=?1").arg(QLatin1String(c.table)), {c.age}),
                    level, 0.01);
    }
}

// FZJSR: women's critical illness is priced near men's at working ages (it was 0.42 of it).
TEST(WholeBookFigures, WomensCriticalIllnessIsPricedNearMens)
{
    for (int age : {30, 40, 50}) {
        const QVariantList at{age};
        const double ratio = bookRate("PingAn", QStringLiteral("SELECT F01 FROM FL_FZJSR WHERE Age=?1"), at)
                             / bookRate("PingAn", QStringLiteral("SELECT M01 FROM FL_FZJSR WHERE Age=?1"), at);
        EXPECT_GT(ratio, 0.85) << age;
        EXPECT_LT(ratio, 1.0) << age;
    }
}

// Riders priced by occupation take their factors from the basis's class rates: class 1
// accident cover 0.06 % × v / (1 − 30 %) = 0.84 per 1,000 (was 1.4), accident medical at the
// men's 0.4 % = 5.57 (was 4.2, the women's cost).
TEST(WholeBookFigures, OccupationRidersFollowTheBasis)
{
    const QString sql = QStringLiteral("SELECT \"1\" FROM JobFee WHERE eName=?1");
    EXPECT_DOUBLE_EQ(bookRate("ChinaPacific", sql, {QStringLiteral("FTYWSH")}), 0.84);
    EXPECT_DOUBLE_EQ(bookRate("ChinaPacific", sql, {QStringLiteral("FYWYL")}), 5.57);
    EXPECT_DOUBLE_EQ(bookRate("PingAn", sql, {QStringLiteral("FYWS")}), 0.84);
    // China Life's accident rider charged 1.4 per 1,000 for class 1, 2.8 for class 3 (1.67).
    EXPECT_DOUBLE_EQ(bookRate("ChinaLife", sql, {QStringLiteral("FYWSH")}), 0.84);
    EXPECT_DOUBLE_EQ(bookRate("ChinaLife", QStringLiteral("SELECT \"3\" FROM JobFee WHERE eName=?1"), {QStringLiteral("FYWSH")}), 1.67);
}

// --- Riders with benefits of their own, illustrated alone ----------------------------------

void ridersOnlyPa(Illustration& run)
{
    if (!run.isMainPolicy())
        IllustratePa(run);
}

// A rider of `units` units on a ten-year endowment (FSLQ) of the Ping An book, illustrated
// alone by its calculator; nullopt when the book does not price it.
std::optional<Illustrated> illustratePaRider(const char* code, const char* title, int age, bool male, float units = 10)
{
    ProductDb& db = *run(sampleBook("PingAn")).db;
    LoadedPlan plan;
    plan.personCount = 1;
    PersonSlot& person = plan.persons[1];
    person.id = 1;
    person.name = QStringLiteral("被保险人");
    person.age = age;
    person.isMale = male;
    plan.insured = person;
    plan.holder = person;
    PolicySlot& policy = plan.workPolicy;
    policy.insuredId = 1;
    policy.holderId = 1;
    policy.productCode = QStringLiteral("FSLQ");
    policy.optionTitle = QStringLiteral("10年期");
    policy.singleBaoE = 1000;
    policy.optBaoE = true;
    policy.baseValue = 10;
    if (!deriveMainTerms(db, policy, person))
        return std::nullopt;
    const std::optional<ProductInfo> info = riderInfo(db, QString::fromLatin1(code));
    if (!info)
        return std::nullopt;
    RiderSlot& rider = plan.workRiders[1];
    rider.productCode = info->code;
    rider.productName = info->name;
    rider.optionTitle = QString::fromUtf8(title);
    rider.optBaoE = info->optBaoE;
    rider.singleBaoE = info->singleBaoE;
    rider.baseValue = units;
    if (!deriveRiderTerms(db, rider, age))
        return std::nullopt;
    policy.riderCount = 1;
    CalcFee(plan, db);
    if (rider.productCode == kInvalidProduct || rider.premium <= 0)
        return std::nullopt;
    plan.policyCount = 1;
    plan.policies[1] = plan.workPolicy;
    plan.riders[1][1] = rider;
    PlanTables tables = emptyPlanTables(plan);
    const QStringList problems = RunIllustration(plan, db, ScenarioRates::forModel(1), ridersOnlyPa, tables);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u';').toStdString();
    Illustrated out{info->code, age, male, rider.optionTitle, {}, {}, rider.payYears, {}, {}, {}, {}, {}, {}};
    const int years = tables.basic.yearCount();
    for (auto* column : {&out.survival, &out.cum, &out.cash, &out.cover})
        column->assign(size_t(years) + 1, 0.0);
    for (int y = 1; y <= years; ++y) {
        out.survival[size_t(y)] = tables.basic.at(y, basic::survivalBenefit);
        out.cum[size_t(y)] = tables.basic.at(y, basic::cumPremium);
        out.cash[size_t(y)] = tables.basic.at(y, basic::cashValue);
        out.cover[size_t(y)] = tables.basic.at(y, basic::cover(1));
    }
    return out;
}

// The responsibility text of `category` (its three-digit class and name) of a product.
QString descriptionOf(const char* book, const char* code, const char* category)
{
    for (const DescriptionRow& d : run(sampleBook(book)).db->descriptions(QString::fromLatin1(code)))
        if (d.style == QString::fromUtf8(category))
            return d.text;
    return QString();
}

// FKXG charged 1,000 a unit a year and returned only the premiums on death, worth a few per cent
// of what it cost; FNGA built a value at 60 that nothing paid. Both now pay what the premium
// buys at the end of the cover, with the premiums paid (the running premium the table shows)
// on death, priced as savings: each premium is the value of the benefits its own illustration
// shows (sold by premium, the maturity per unit is solved on the mean of the sexes, so a sex's
// own value may differ by up to 1.5 %), no cash value exceeds its own value, none is shown beside
// the maturity, and the texts promise that maturity.
TEST(WholeBookFigures, PremiumReturnRidersPayTheMaturityTheirPremiumBuys)
{
    const struct {
        const char* code;
        const char* title;
        int age;
        bool male;
    } cases[] = {
        {"FKXG", "10年期", 30, true}, {"FKXG", "10年期", 60, false}, {"FKXG", "20年期", 18, false},
        {"FKXG", "20年期", 55, true}, {"FNGA", "5年缴", 0, true},    {"FNGA", "10年缴", 30, false},
        {"FNGA", "20年缴", 40, true}, {"FNGA", "5年缴", 50, false},
    };
    const StatedBasis basis = readStatedBasis(sampleBook("PingAn").source);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.title + " " + std::to_string(c.age) + (c.male ? " 男" : " 女"));
        const std::optional<Illustrated> i = illustratePaRider(c.code, c.title, c.age, c.male);
        ASSERT_TRUE(i);
        const int N = i->years();
        ASSERT_EQ(N, std::string(c.code) == "FNGA" ? 60 - c.age : (std::string(c.title) == "10年期" ? 10 : 20));
        EXPECT_EQ(i->paidIn(1), 10 * 1000);
        for (int t = 1; t <= N; ++t)
            EXPECT_EQ(i->cover[size_t(t)], i->cum[size_t(t)]) << "year " << t;
        for (int t = 1; t < N; ++t)
            EXPECT_EQ(i->survival[size_t(t)], 0) << "year " << t;
        EXPECT_GE(i->survival[size_t(N)], i->cum[size_t(N)]);
        EXPECT_EQ(i->cash[size_t(N)], 0);
        EXPECT_GT(i->cash[size_t(N) - 1], 0);
        const OwnValue own = ownValue(*i, basis.q.value(QStringLiteral("II"))[c.male ? 0 : 1], basis.interest,
                                      statedLoading(basis, QStringLiteral("savings"), i->payYears, N));
        EXPECT_NEAR(own.premium, i->paidIn(1), 0.015 * i->paidIn(1));
        for (int t = 1; t < N; ++t) {
            const double ceiling = std::max(0.0, own.reserve[size_t(t)] - surrenderCharge(sampleBook("PingAn").source, false, t) * i->paidIn(1));
            EXPECT_LE(i->cash[size_t(t)], ceiling + valueTolerance(ceiling, i->paidIn(1))) << "year " << t;
        }
    }
    // A man of 30, ten years: 10 units return 106,800, more than the 100,000 paid.
    const std::optional<Illustrated> man = illustratePaRider("FKXG", "10年期", 30, true);
    ASSERT_TRUE(man);
    EXPECT_EQ(man->cum[10], 100000);
    EXPECT_NEAR(man->survival[10], 106810, 20);
    for (const char* code : {"FKXG", "FNGA"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(descriptionOf("PingAn", code, "030满期金").contains(QStringLiteral("满期保险金"))) << code;
        EXPECT_TRUE(descriptionOf("PingAn", code, "110身故赔付").contains(QStringLiteral("所交保险费"))) << code;
        EXPECT_FALSE(descriptionOf("PingAn", code, "030满期金").contains(QStringLiteral("现金价值"))) << code;
    }
}

INSTANTIATE_TEST_SUITE_P(SampleBooks, WholeBook, ::testing::ValuesIn(sampleBooks()),
                         [](const ::testing::TestParamInfo<SampleBook>& info) { return std::string(info.param.name); });

} // namespace
