// The Ping An sample book: generated from its sources, actuarially sound, reconciled against
// an independent evaluation of sample premiums, complete for every item the editor offers,
// and its generator stops on a malformed source with file, line and reason.
#include "PaBookFixture.h"

#include "clients/Premium.h"
#include "clients/Terms.h"
#include "engine/BookCheck.h"
#include "engine/Illustration.h"
#include "engine/Insurers.h"
#include "preview/Responsibilities.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cmath>
#include <functional>

namespace ance::test {
namespace {

QVector<RateRow> rowsOf(const QString& table)
{
    return paBook().allRows(table);
}

QStringList tablesLike(const QString& pattern)
{
    QStringList names;
    const QRegularExpression re(pattern);
    Statement& s = paBook().db().query(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    while (s.next())
        if (re.match(s.value(0).toString()).hasMatch())
            names << s.value(0).toString();
    s.reset();
    return names;
}

TEST(PaBook, IsBuiltWithItsOwnVersionAndEveryDescribedCode)
{
    ASSERT_FALSE(paBookPath().isEmpty());
    EXPECT_EQ(paBook().version(), QStringLiteral("示例费率 平安 2.5%"));
    QSet<QString> codes;
    for (const ProductInfo& p : paBook().allMainProducts())
        codes << p.code;
    for (const ProductInfo& p : paBook().allRiders())
        codes << p.code;
    // Every code the Ping An calculators list, and the free services.
    for (auto it = paCalculators().cbegin(); it != paCalculators().cend(); ++it)
        EXPECT_TRUE(codes.contains(it.key())) << it.key().toStdString();
    for (const char* code : {"FFDA", "FFDB", "FFDC"})
        EXPECT_TRUE(codes.contains(QString::fromLatin1(code))) << code;
    // Every product has responsibility texts.
    for (const QString& code : codes)
        EXPECT_FALSE(paBook().descriptions(code).isEmpty()) << code.toStdString();
}

TEST(PaBook, EveryRateIsPositiveAndEveryCashValueAtLeastZero)
{
    for (const QString& table : tablesLike(QStringLiteral("^(FL|Px)_"))) {
        int cells = 0;
        for (const RateRow& row : rowsOf(table))
            for (int i = 1; i < row.size(); ++i)
                if (row.has(i) && row.raw(i).typeId() != QMetaType::QString) {
                    ++cells;
                    // Keys (ages, terms, shifts) and the flat fee may be 0; rates may not.
                    const bool rate = table.startsWith(QStringLiteral("FL_")) || table == u"Px_SJLC"
                                      || (table.startsWith(QStringLiteral("Px_NianJin")) && i > 0)
                                      || (table.startsWith(QStringLiteral("Px_HMN")) && i == 2);
                    EXPECT_GE(row.at(i), 0.0) << table.toStdString();
                    if (rate) {
                        EXPECT_GT(row.at(i), 0.0) << table.toStdString() << " " << row.columnNames()[i].toStdString();
                    }
                }
        EXPECT_GT(cells, 0) << table.toStdString();
    }
    for (const QString& table : tablesLike(QStringLiteral("^XJ_")))
        for (const RateRow& row : rowsOf(table))
            for (int i = 1; i < row.size(); ++i)
                if (row.has(i) && row.raw(i).typeId() != QMetaType::QString) {
                    EXPECT_GE(row.at(i), 0.0) << table.toStdString();
                }
}

// Death cover costs more at an older entry age and for a man; an annuity costs a woman more.
TEST(PaBook, PremiumsFollowAgeAndSex)
{
    struct Case {
        const char* table;
        const char* male;
        const char* female;
        int from, to;
        bool womenPayMore;
    };
    const Case cases[] = {
        {"FL_DNGQ", "M20", "F20", 18, 55, false},  {"FL_XFDQ_10", "M20", "F20", 18, 55, false},
        {"FL_HNGS", "M20", "F20", 10, 50, false},  {"FL_XNGF", "M10", "F10", 10, 60, false},
        {"FL_CGQS", "M20", "F20", 10, 55, false},  {"FL_FMZJ", "M20", "F20", 18, 55, false},
        {"FL_ZYFY", "M01", "F01", 10, 64, false},  {"FL_CQYL", "M10", "F10", 30, 55, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        double previous = 0;
        for (int age = c.from; age <= c.to; ++age) {
            const auto m = paBook().premiumRate(QString::fromLatin1(c.table), QString::fromLatin1(c.male), age);
            const auto f = paBook().premiumRate(QString::fromLatin1(c.table), QString::fromLatin1(c.female), age);
            ASSERT_TRUE(m && f) << "age " << age;
            if (!c.womenPayMore) {
                EXPECT_GE(*m + 1e-9, previous) << "age " << age;
            }
            EXPECT_EQ(c.womenPayMore, *f > *m) << "age " << age;
            previous = *m;
        }
    }
}

// Whole-life paid-up factors rise with the attained age towards the sum assured (1,000).
TEST(PaBook, PaidUpFactorsRiseTowardsTheSumAssured)
{
    for (const char* key : {"HNGS_M", "HNGS_F", "XNGF_M", "NVZJ_F", "FHZJ_M", "SJTX"}) {
        const auto row = paBook().row(QStringLiteral("XJ_AAA"), QStringLiteral("eName"), QString::fromLatin1(key));
        ASSERT_TRUE(row) << key;
        for (int a = 20; a < 105; ++a)
            EXPECT_LE(row->at(a), row->at(a + 1)) << key << " age " << a;
        EXPECT_EQ(row->at(105), 1000) << key;
    }
    // The three-yearly benefit makes the phases differ at one attained age.
    const auto phase0 = paBook().row(QStringLiteral("XJ_AAA"), QStringLiteral("eName"), QStringLiteral("HNGL0_M"));
    const auto phase1 = paBook().row(QStringLiteral("XJ_AAA"), QStringLiteral("eName"), QStringLiteral("HNGL1_M"));
    ASSERT_TRUE(phase0 && phase1);
    EXPECT_NE(phase0->at(50), phase1->at(50));
}

TEST(PaBook, AnnuityMethodsAndFrequenciesAgree)
{
    for (const char* table : {"Px_NianJin_M", "Px_NianJin_F"}) {
        const QVector<RateRow> rows = rowsOf(QString::fromLatin1(table));
        ASSERT_EQ(rows.size(), 81) << table;
        for (const RateRow& r : rows) {
            const int age = int(r.value(QStringLiteral("Age")));
            for (const char* f : {"Y", "M"}) {
                const QString y = QString::fromLatin1(f);
                EXPECT_LE(r.value(y + u'B'), r.value(y + u'A')) << table << " " << age;
                EXPECT_LE(r.value(y + u'C'), r.value(y + u'B')) << table << " " << age;
            }
            for (const char* m : {"A", "B", "C"}) {
                const double yearly = r.value(QStringLiteral("Y") + QString::fromLatin1(m));
                EXPECT_NEAR(r.value(QStringLiteral("M") + QString::fromLatin1(m)) * 12, yearly, yearly * 0.1) << table << " " << age;
            }
        }
    }
    // A woman lives longer: less a year for the same premium.
    EXPECT_LT(paBook().premiumRate(QStringLiteral("Px_NianJin_F"), QStringLiteral("YA"), 60).value(),
              paBook().premiumRate(QStringLiteral("Px_NianJin_M"), QStringLiteral("YA"), 60).value());
}

// The hospital expense rider's texts read its limits from Px_ZYFY (items with a blank after
// them), per unit, in the insured's column of its option; every key of the book is known.
TEST(PaBook, HospitalExpenseTextShowsItsLimits)
{
    EXPECT_TRUE(unknownDescriptionKeys(paBook()).isEmpty()) << unknownDescriptionKeys(paBook()).join(u' ').toStdString();
    const QVector<DescriptionRow> rows = paBook().descriptions(QStringLiteral("ZYFY"));
    ASSERT_EQ(rows.size(), 1);
    ResponsibilityContext context;
    context.policy.productCode = QStringLiteral("ZYFY");
    context.policy.optionLink = QStringLiteral("01");
    context.policy.baseValue = 10;
    context.policy.singleBaoE = 1000;
    context.insured.name = QStringLiteral("王强");
    context.insured.isMale = true;
    context.insured.age = 40;
    context.holder = context.insured;
    QStringList unknown;
    const QString text = ResolveResponsibilityText(paBook(), rows[0].text, context, &unknown);
    EXPECT_TRUE(unknown.isEmpty());
    EXPECT_FALSE(text.contains(u'#')) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("累计以10000元为限，其中床位费每日以50元为限，手术费以3000元为限"))) << text.toStdString();
    context.insured.isMale = false;
    context.policy.baseValue = 2;
    EXPECT_TRUE(ResolveResponsibilityText(paBook(), rows[0].text, context).contains(QStringLiteral("累计以2000元为限"))) << text.toStdString();
}

TEST(PaBook, JointAgeShiftsGrowWithTheAgeDifference)
{
    const QVector<RateRow> rows = rowsOf(QStringLiteral("Px_SJTX"));
    ASSERT_EQ(rows.size(), 53);
    for (const char* column : {"Males", "Female", "MaleB", "FemaleB"}) {
        double previous = -1;
        for (const RateRow& r : rows) {
            const double shift = r.value(QString::fromLatin1(column));
            EXPECT_GE(shift, previous) << column;
            // The couple is never cheaper than the younger alone.
            EXPECT_GE(shift, 0) << column;
            previous = shift;
        }
    }
    // Two men die sooner than two women of the same ages.
    EXPECT_GE(rows[0].value(QStringLiteral("Males")), rows[0].value(QStringLiteral("Female")));
}

// ---- reconciliation --------------------------------------------------------------------------

struct Mortality {
    std::array<std::vector<double>, 2> q; // male, female
};

Mortality readMortality(const char* file)
{
    Mortality m;
    QFile csv(QStringLiteral(ANCE_SOURCE_DIR "/data/product/mortality/") + QString::fromLatin1(file));
    EXPECT_TRUE(csv.open(QIODevice::ReadOnly));
    for (const QString& line : QString::fromUtf8(csv.readAll()).split(u'\n').mid(1)) {
        const QStringList cells = line.trimmed().split(u',');
        if (cells.size() == 3) {
            m.q[0].push_back(cells[1].toDouble());
            m.q[1].push_back(cells[2].toDouble());
        }
    }
    return m;
}

// Gross premium per unit of 1,000: EPV of the benefits / EPV of the premiums / (1 − loading),
// summed forward, at 2.5 %; q is a function of the age (one sex, or the mean of the sexes).
double forwardPremium(const std::function<double(int)>& q, int x, int n, int N, double loading,
                      const std::function<double(int t)>& death, const std::function<double(int t)>& survival)
{
    const double v = 1 / 1.025;
    double alive = 1, benefits = 0, annuity = 0;
    for (int t = 1; t <= N; ++t) {
        const double qx = q(x + t - 1);
        if (t <= n)
            annuity += std::pow(v, t - 1) * alive;
        benefits += std::pow(v, t) * alive * (qx * death(t) + (1 - qx) * survival(t));
        alive *= 1 - qx;
    }
    return benefits / annuity / (1 - loading);
}

TEST(PaBookReconciliation, SamplePremiumsEqualTheValueOfTheirBenefits)
{
    const Mortality I = readMortality("cl2010_2013_nonpension1.csv");
    const Mortality II = readMortality("cl2010_2013_nonpension2.csv");
    const Mortality pension = readMortality("cl2010_2013_pension.csv");
    const auto male = [](const Mortality& m) { return [&m](int age) { return m.q[0][size_t(age)]; }; };
    const auto female = [](const Mortality& m) { return [&m](int age) { return m.q[1][size_t(age)]; }; };
    const auto sa = [](int) { return 1000.0; };
    const auto none = [](int) { return 0.0; };
    struct Sample {
        const char* table;
        const char* column;
        int x;
        double expected;
    };
    const Sample samples[] = {
        // Term cover 20 years, protection loading 20 %.
        {"FL_DNGQ", "M20", 40, forwardPremium(male(I), 40, 20, 20, 0.20, sa, none)},
        // Endowment 10 years: the short-term savings loading 0.7 % a year of cover.
        {"FL_FSLQ", "F10", 30, forwardPremium(female(II), 30, 10, 10, 0.07, sa, [](int t) { return t == 10 ? 1000.0 : 0.0; })},
        // Whole life ends at 105 worth its sum assured.
        {"FL_HNGS", "M20", 35, forwardPremium(male(I), 35, 20, 70, 0.20, sa, [](int t) { return t == 70 ? 1000.0 : 0.0; })},
        // Eight per cent every third year, whole life.
        {"FL_HNGL", "F10", 31, forwardPremium(female(II), 31, 10, 74, 0.15, sa,
                                              [](int t) { return (t % 3 == 0 ? 80.0 : 0.0) + (t == 74 ? 1000.0 : 0.0); })},
        // Two lives priced on one at the joint age, on the mean of the sexes.
        {"FL_SJTX", "R20", 45,
         forwardPremium([&](int age) { return (I.q[0][size_t(age)] + I.q[1][size_t(age)]) / 2; }, 45, 20, 60, 0.20, sa,
                        [](int t) { return t == 60 ? 1000.0 : 0.0; })},
        // The rising pension from the last premium, with 110 % then 100 % of premiums on death:
        // solved below by its premium, so it is checked by balance instead.
    };
    for (const Sample& s : samples) {
        const auto stored = paBook().premiumRate(QString::fromLatin1(s.table), QString::fromLatin1(s.column), s.x);
        ASSERT_TRUE(stored) << s.table;
        EXPECT_NEAR(*stored, s.expected, 0.01) << s.table << " " << s.column << " " << s.x;
    }
    // CQYL: premiums returned on death depend on the premium; the stored premium balances the
    // pension and those returns (men, 10 years from 40, pension table, annuity loading 12 %).
    const double G = paBook().premiumRate(QStringLiteral("FL_CQYL"), QStringLiteral("M10"), 40).value();
    const double v = 1 / 1.025;
    double alive = 1, benefits = 0, premiums = 0;
    for (int t = 1; t <= 65; ++t) {
        const double qx = pension.q[0][size_t(40 + t - 1)];
        const double cum = G * std::min(t, 10);
        const double pensionNow = t >= 10 ? 50.0 * (1 + t / 10 - 0) : 0.0; // 5 % of 1,000, +5 % each tenth year
        if (t <= 10)
            premiums += std::pow(v, t - 1) * alive * G * (1 - 0.12);
        benefits += std::pow(v, t) * alive * (qx * (t <= 10 ? 1.1 * cum : cum) + (1 - qx) * pensionNow);
        alive *= 1 - qx;
    }
    EXPECT_NEAR(benefits, premiums, G * 0.01);
}

// ---- what the illustration shows -------------------------------------------------------------

// Every main product, option, entry age and sex the editor offers, illustrated alone (a policy
// on two lives with a spouse of the same age): no gap, cash values never negative and below
// the premiums paid in the first two years of a regular premium.
TEST(PaBookIllustrated, EveryMainCombinationIllustratesSoundly)
{
    ProductDb& db = paBook();
    int illustrated = 0;
    for (const ProductInfo& product : db.allMainProducts()) {
        const QVector<ProductOption> options = db.allMainOptions(product.code);
        for (int age = product.minAge; age <= product.maxAge; ++age)
            for (const bool male : {true, false}) {
                if (male ? !product.male : !product.female)
                    continue;
                QStringList mains, secondaries;
                for (const ProductOption& o : options)
                    if (o.minAge <= age && age <= o.maxAge)
                        (o.optional ? secondaries : mains) << o.title;
                if (secondaries.isEmpty())
                    secondaries << QString();
                for (const QString& m : mains)
                    for (const QString& s : secondaries) {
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
                        policy.optionTitle = m;
                        policy.optionalTitle = s;
                        policy.optBaoE = product.optBaoE;
                        policy.singleBaoE = product.singleBaoE;
                        policy.baseValue = 10;
                        if (!deriveMainTerms(db, policy, plan.insured) || policy.insureYears < policy.payYears)
                            continue;
                        CalcFee(plan, db);
                        const std::string where = QStringLiteral("%1 %2 %3 %4 %5").arg(product.code).arg(age).arg(male).arg(m, s).toStdString();
                        ASSERT_NE(plan.workPolicy.productCode, kInvalidProduct) << where;
                        plan.policyCount = 1;
                        plan.policies[1] = plan.workPolicy;
                        PlanTables tables = emptyPlanTables(plan);
                        const QStringList problems = RunIllustration(plan, db, ScenarioRates::forModel(1), kPingAn, tables);
                        ASSERT_TRUE(problems.isEmpty()) << where << " " << problems.join(u';').toStdString();
                        ASSERT_GT(tables.basic.yearCount(), 0) << where;
                        const int pay = plan.policies[1].payYears;
                        for (int y = 1; y <= tables.basic.yearCount(); ++y) {
                            const double cv = tables.basic.at(y, basic::cashValue);
                            EXPECT_GE(cv, 0) << where << " year " << y;
                            if (pay > 2 && y <= 2) {
                                EXPECT_LT(cv, tables.basic.at(y, basic::cumPremium)) << where << " year " << y;
                            }
                        }
                        ++illustrated;
                    }
            }
    }
    EXPECT_GT(illustrated, 2000);
}

// The book check finds no gap: every main product, option, age and sex with each allowed rider.
TEST(PaBookIllustrated, CheckBookFindsNoGap)
{
    const BookCheckReport report = CheckBook(paBook(), kPingAn);
    EXPECT_TRUE(report.gaps.isEmpty()) << report.gaps.mid(0, 20).join(u'\n').toStdString();
    EXPECT_GT(report.plansChecked, 10000);
}

// ---- malformed sources -----------------------------------------------------------------------

class BrokenPaSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QDir pa(QStringLiteral(ANCE_SOURCE_DIR "/data/product/pa"));
        const QDir mortality(QStringLiteral(ANCE_SOURCE_DIR "/data/product/mortality"));
        QDir().mkpath(folder.file(QStringLiteral("src/pa")));
        QDir().mkpath(folder.file(QStringLiteral("src/mortality")));
        const auto copy = [&](const QDir& from, const QString& name, const QString& to) {
            QFile::remove(folder.file(to + name));
            QFile::copy(from.filePath(name), folder.file(to + name));
        };
        for (const QString& name : pa.entryList(QDir::Files))
            copy(pa, name, QStringLiteral("src/pa/"));
        for (const QString& name : mortality.entryList(QDir::Files))
            copy(mortality, name, QStringLiteral("src/mortality/"));
    }
    // Replaces the first line containing `find`; returns its number.
    int replaceLine(const QString& file, const QString& find, const QString& replacement)
    {
        QFile f(folder.file(QStringLiteral("src/pa/") + file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
        f.close();
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(find)) {
                lines[i] = replacement;
                EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(lines.join(u'\n').toUtf8());
                return i + 1;
            }
        ADD_FAILURE() << "line not found: " << find.toStdString();
        return 0;
    }
    QString build()
    {
        QProcess p;
        p.start(QStringLiteral(ANCE_BOOKGEN_PATH), {QStringLiteral("book"), QStringLiteral("--source"), folder.file(QStringLiteral("src/pa")),
                                                    QStringLiteral("--out"), folder.file(QStringLiteral("book.db"))});
        p.waitForFinished(120000);
        EXPECT_NE(p.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("book.db"))));
        return QString::fromUtf8(p.readAllStandardError());
    }
    TempFolder folder;
};

TEST_F(BrokenPaSource, StopsWithFileLineAndReason)
{
    struct Case {
        const char* file;
        const char* find;
        const char* replacement;
        const char* reason;
    };
    const Case cases[] = {
        {"catalogue.txt", "xjlong = XJ_HNGL", "xjlong = XJ_HNGL | t<n | PayTime=n", "xjlong 应写作"},
        {"catalogue.txt", "xjlong = XJ_HNGS", "xjlong = XJ_HNGS | t<n | PayTime=n Age=x Year=t | Rates", "费率列应为"},
        {"catalogue.txt", "xjlong = XJ_SJCH", "xjlong = XJ_SJCH | n>1 | Age=y Year=t | MaleRate FemaleRate", "未定义"},
        {"catalogue.txt", "flcolumn = R{main}", "paidupx = 2", "应为 0 或 1"},
        {"tables.txt", "row = FPYL", "row = FPYL | 6.5", "应有 3 个值"},
        {"tables.txt", "[jointlife Px_SJTX]", "[twolives Px_SJTX]", "未知的表种类"},
        {"tables.txt", "column M10 =", "column M10 = if(k <= 40, 20000", "缺少"},
        {"tables.txt", "incidence = 0.5", "incidence = half", "不是数字"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.replacement);
        SetUp();
        const int line = replaceLine(QString::fromLatin1(c.file), QString::fromUtf8(c.find), QString::fromUtf8(c.replacement));
        const QString err = build();
        EXPECT_TRUE(err.contains(QStringLiteral("%1:%2:").arg(QString::fromLatin1(c.file)).arg(line))) << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << err.toStdString();
    }
}

} // namespace
} // namespace ance::test
