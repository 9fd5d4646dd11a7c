// The term and premium rules of the China Pacific products on the built China Pacific book:
// each case stores a policy in a plan and loads it through LoadContract, which derives the
// terms and prices it with CalcFee; the expected premiums are read from the book's tables.
#include "ClientFixture.h"

#include "core/Text.h"
#include "support/CpicBook.h"

#include <functional>

namespace ance::test {
namespace {

class CpicRulesTest : public ClientFixture {
public:
    void SetUp() override
    {
        ClientFixture::SetUp();
        product = std::make_unique<ProductDb>(cpicBookPath());
        session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
        book = std::make_unique<Db>(cpicBookPath(), Db::Mode::ReadOnly);
    }

    // A new family of its own for one case.
    void startCase(const QString& tag)
    {
        CloseProject(plan);
        makeFamily(tag);
    }

    // A cell of the book, read directly; NaN when the table, row or cell is missing.
    double cell(const QString& table, const QString& column, const QString& keyColumn, const QVariant& key) const
    {
        if (!book->tableExists(table) || !book->columnNames(table).contains(column))
            return std::nan("");
        const QVariant v =
            book->scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%3\"=?1").arg(column, table, keyColumn), {key});
        return v.isValid() && !v.isNull() ? v.toDouble() : std::nan("");
    }
    double rate(const QString& table, const QString& column, int age) const
    {
        return cell(table, column, QStringLiteral("Age"), age);
    }
    double jobFactor(const QString& code, int jobClass) const
    {
        return cell(QStringLiteral("JobFee"), QString::number(jobClass), QStringLiteral("eName"), code);
    }

    std::unique_ptr<Db> book;
};

struct MainCase {
    const char* name;
    const char* code;
    bool male;
    int age;
    const char* option;
    const char* optional;
    double base;
    const char* extra;
    bool valid;
    int payYears;
    int insureYears;
    // The premium from the book's tables: (fixture, insured age).
    std::function<double(const CpicRulesTest&, int)> premium;
    // The sum per unit the rule sets (0: not checked).
    std::function<double(const CpicRulesTest&, int)> singleBaoE = {};
};

std::function<double(const CpicRulesTest&, int)> table(const char* name, const char* column, double base)
{
    return [=](const CpicRulesTest& t, int age) {
        return t.rate(QString::fromLatin1(name), QString::fromLatin1(column), age) * base;
    };
}
std::function<double(const CpicRulesTest&, int)> fixed(double premium)
{
    return [=](const CpicRulesTest&, int) { return premium; };
}

TEST_F(CpicRulesTest, MainProductsTermsAndPremiums)
{
    const MainCase cases[] = {
        // CSYLA: paid to the start age, over ten or twenty years, or at once; covered for life,
        // or to the start age when the pension is a lump sum ("01").
        {"CSYLA to start, yearly", "CSYLA", true, 35, "年缴至领取年龄", "60周岁领取", 2, "105", true, 25, 70,
         table("FL_CSYLA_60", "MAAA", 2)},
        {"CSYLA to start, lump sum", "CSYLA", true, 35, "年缴至领取年龄", "60周岁领取", 2, "01", true, 25, 25,
         table("FL_CSYLA_60", "MAAA", 2)},
        {"CSYLA female to 55", "CSYLA", false, 30, "年缴至领取年龄", "55周岁领取", 1, "105", true, 25, 75,
         table("FL_CSYLA_55", "FAAA", 1)},
        {"CSYLA 10 years, lump sum", "CSYLA", true, 35, "10年缴", "55周岁领取", 3, "01", true, 10, 20,
         table("FL_CSYLA_55", "M10", 3)},
        {"CSYLA 20 years, yearly", "CSYLA", true, 35, "20年缴", "60周岁领取", 1, "105", true, 20, 70,
         table("FL_CSYLA_60", "M20", 1)},
        {"CSYLA single", "CSYLA", true, 35, "趸缴", "40周岁领取", 1, "105", true, 1, 70, table("FL_CSYLA_40", "M01", 1)},
        // Paying 20 years from 35 would run past the start at 40: no rate, not priced.
        {"CSYLA paid past the start", "CSYLA", true, 35, "20年缴", "40周岁领取", 1, "105", false, 0, 0, fixed(0)},
        // LJNJ: paid to the chosen start age; covered to it for a lump sum, else for life.
        {"LJNJ yearly from 60", "LJNJ", true, 35, "按年领取", "定额领取", 5, "60", true, 25, 70, fixed(5000)},
        {"LJNJ monthly from 65", "LJNJ", false, 40, "按月领取", "递增领取", 2, "65", true, 25, 65, fixed(2000)},
        {"LJNJ lump sum at 50", "LJNJ", true, 35, "一次性领取", "递增领取", 2, "50", true, 15, 15, fixed(2000)},
        // A start age already passed (a preset made for a younger insured) cannot be priced.
        {"LJNJ start age passed", "LJNJ", true, 35, "按年领取", "定额领取", 1, "30", false, 0, 0, fixed(0)},
        {"LJNJ start age now", "LJNJ", true, 35, "一次性领取", "定额领取", 1, "35", false, 0, 0, fixed(0)},
        // SELB / SELC: a lump sum at 15 / 18 ends the cover there.
        {"SELB yearly", "SELB", true, 5, "5年缴", "", 2, "按年领取", true, 5, 16, table("FL_SELB", "M05", 2)},
        {"SELB lump sum at 15", "SELB", true, 5, "5年缴", "", 2, "15周岁一次性领取", true, 5, 10, table("FL_SELB", "M05", 2)},
        {"SELB 10 years to 15", "SELB", false, 5, "10年缴", "", 1, "15周岁一次性领取", true, 10, 10,
         table("FL_SELB", "F10", 1)},
        {"SELC lump sum at 18", "SELC", false, 5, "10年缴", "", 1, "18周岁一次性领取", true, 10, 13,
         table("FL_SELC", "F10", 1)},
        {"SELC single, yearly", "SELC", true, 12, "趸缴", "", 1, "按年领取", true, 1, 9, table("FL_SELC", "M01", 1)},
        // CNGA: table A or B by the answer; the whole-term column unless paid at once.
        {"CNGA A, yearly", "CNGA", true, 40, "20年", "年缴", 100, "A款", true, 20, 20, table("FL_CNGAA", "M20AAA", 100)},
        {"CNGA B, single", "CNGA", true, 40, "10年", "趸缴", 50, "B款", true, 1, 10, table("FL_CNGAB", "M10", 50)},
        {"CNGA B female, yearly", "CNGA", false, 30, "30年", "年缴", 20, "B款", true, 30, 30,
         table("FL_CNGAB", "F30AAA", 20)},
        // CFLQ: the premium typed; the base value is the cover.
        {"CFLQ", "CFLQ", true, 30, "20年期", "", 100, "5000", true, 20, 20, fixed(5000)},
        {"CFLQ to 70", "CFLQ", false, 45, "至70周岁", "", 50, "1200", true, 25, 25, fixed(1200)},
        // HLLA–HLLD: 1,000 (HLLB 1,200) a unit; the sum per unit from Px_ by age.
        {"HLLA", "HLLA", true, 30, "10年期", "", 2, "", true, 10, 10, fixed(2000), table("Px_HLLA", "M10", 1)},
        {"HLLB", "HLLB", true, 30, "20年期", "", 3, "", true, 20, 20, fixed(3600), table("Px_HLLB", "M20", 1)},
        {"HLLC", "HLLC", false, 30, "5年缴10年期", "", 1, "", true, 5, 10, fixed(1000), table("Px_HLLC", "F10", 1)},
        {"HLLD", "HLLD", true, 50, "趸缴5年期", "", 4, "", true, 1, 5, fixed(4000), table("Px_HLLD", "M05", 1)},
        // SYYCM / SYYCF: one table whatever the way of payment (no secondary suffix).
        {"SYYCM 10 years", "SYYCM", true, 30, "10年缴", "按保费及增额领取", 2, "", true, 10, 75, table("FL_SYYCM", "M10", 2)},
        {"SYYCM with extra", "SYYCM", true, 30, "20年缴", "按保费及增额领取", 1, "", true, 20, 75,
         table("FL_SYYCM", "M20", 1)},
        {"SYYCF", "SYYCF", false, 30, "10年缴", "按保费及增额领取", 1, "", true, 10, 75, table("FL_SYYCF", "F10", 1)},
        // CMBS: 1,200 a unit a year, 12,000 at once; never paid past the start age.
        {"CMBS 10 years", "CMBS", true, 40, "10年缴", "60周岁开始领取", 3, "按年增额领取", true, 10, 60, fixed(3600)},
        {"CMBS single", "CMBS", false, 40, "趸缴", "65周岁开始领取", 2, "按月增额领取", true, 1, 60, fixed(24000)},
        {"CMBS paid to the start", "CMBS", true, 50, "5年缴", "55周岁开始领取", 1, "按年增额领取", true, 5, 50, fixed(1200)},
        {"CMBS paid past the start", "CMBS", true, 40, "20年缴", "55周岁开始领取", 1, "按年增额领取", false, 0, 0, fixed(0)},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::fromUtf8(c.name);
        startCase(tag);
        const int insured = addMember(tag, c.male, c.age);
        const int holder = c.age >= 18 ? insured : addMember(tag + QStringLiteral("父"), true, 35);
        makePlan(tag);
        storePolicy(insured, holder, QString::fromLatin1(c.code), QString::fromUtf8(c.option), QString::fromUtf8(c.optional),
                    c.base, QString::fromUtf8(c.extra));
        LoadContract(*session);
        if (!c.valid) {
            EXPECT_EQ(plan.policyCount, 0);
            continue;
        }
        ASSERT_EQ(plan.policyCount, 1);
        const PolicySlot& p = plan.policies[1];
        EXPECT_EQ(p.productCode, QString::fromLatin1(c.code));
        EXPECT_EQ(p.payYears, c.payYears);
        EXPECT_EQ(p.insureYears, c.insureYears);
        const double expected = c.premium(*this, c.age);
        ASSERT_FALSE(std::isnan(expected));
        EXPECT_FLOAT_EQ(p.premium, float(expected));
        EXPECT_FLOAT_EQ(client->scalar(QStringLiteral("SELECT Fee FROM Main WHERE PID=?1"), {plan.plan.id}).toFloat(),
                        float(expected));
        if (c.singleBaoE) {
            const double perUnit = c.singleBaoE(*this, c.age);
            ASSERT_FALSE(std::isnan(perUnit));
            EXPECT_EQ(p.singleBaoE, qRound(perUnit));
        }
    }
}

// CSYLA: every combination of the options offered at one age, with either way of taking the
// pension. Paid to the start age ("AAA"), at once, or over the years of the title; covered
// for life, or to the start age for a lump sum. A combination the book has no rate for (paid
// past the start) is not kept.
TEST_F(CpicRulesTest, PensionTermsForEveryOptionCombination)
{
    for (const bool male : {true, false}) {
        const int age = 35;
        QVector<std::pair<QString, QString>> mains, starts; // title, link
        Statement& s = book->query(QStringLiteral("SELECT Title, Link, Optional FROM MainOption WHERE Main='CSYLA' "
                                                  "AND sAge<=?1 AND eAge>=?1 ORDER BY ID"),
                                   {age});
        while (s.next())
            (s.value(2).toInt() ? starts : mains) << std::pair{s.value(0).toString(), s.value(1).toString()};
        s.reset();
        ASSERT_EQ(mains.size(), 4);
        ASSERT_EQ(starts.size(), 4); // 40, 50, 55 and 60
        for (const auto& [option, link] : mains)
            for (const auto& [start, startLink] : starts)
                for (const QString& extra : {QStringLiteral("105"), QStringLiteral("01")}) {
                    const QString tag = option + start + extra + (male ? u'男' : u'女');
                    SCOPED_TRACE(tag.toStdString());
                    startCase(tag);
                    const int insured = addMember(tag, male, age);
                    makePlan(tag);
                    storePolicy(insured, insured, QStringLiteral("CSYLA"), option, start, 1, extra);
                    LoadContract(*session);
                    const int s0 = int(val(start));
                    const int pay = link == u"AAA" ? s0 - age : link == u"01" ? 1 : int(val(option));
                    const double perUnit =
                        rate(QStringLiteral("FL_CSYLA_") + startLink, (male ? QStringLiteral("M") : QStringLiteral("F")) + link, age);
                    if (std::isnan(perUnit)) {
                        EXPECT_GT(age + pay, s0); // only a term running past the start goes unpriced
                        EXPECT_EQ(plan.policyCount, 0);
                        continue;
                    }
                    ASSERT_EQ(plan.policyCount, 1);
                    const PolicySlot& p = plan.policies[1];
                    EXPECT_EQ(p.payYears, pay);
                    EXPECT_EQ(p.insureYears, extra == u"01" ? s0 - age : 105 - age);
                    EXPECT_FLOAT_EQ(p.premium, float(perUnit));
                }
    }
}

struct RiderCase {
    const char* name;
    const char* code;
    const char* option;
    double base;
    int insuredClass;
    int holderClass;
    int holderAge;
};

// The riders priced by occupation: FYWYL and FTYWSH by the insured's class times the units;
// FHMN by the holder's class, as a multiple of the main premium.
TEST_F(CpicRulesTest, RidersByOccupationClass)
{
    const RiderCase cases[] = {
        {"FYWYL class 1", "FYWYL", "至65周岁", 10, 1, 6, 35},
        {"FYWYL class 4", "FYWYL", "至65周岁", 10, 4, 1, 35},
        {"FTYWSH class 2", "FTYWSH", "随主险缴费期", 5, 2, 1, 35},
        {"FHMN holder class 1", "FHMN", "至16周岁", 1, 6, 1, 35},
        {"FHMN holder class 3", "FHMN", "至16周岁", 1, 1, 3, 35},
        {"FHMN holder class 6", "FHMN", "至16周岁", 1, 1, 6, 50},
    };
    for (const RiderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tag = QString::fromUtf8(c.name);
        startCase(tag);
        const int child = addMember(tag, true, 5, c.insuredClass);
        const int holder = addMember(tag + QStringLiteral("父"), true, c.holderAge, c.holderClass);
        makePlan(tag);
        const int id = storePolicy(child, holder, QStringLiteral("SELB"), QStringLiteral("5年缴"), QString(), 2,
                                   QStringLiteral("按年领取"));
        storeRider(id, QString::fromLatin1(c.code), QString::fromUtf8(c.option), c.base);
        LoadContract(*session);
        ASSERT_EQ(plan.policyCount, 1);
        ASSERT_EQ(plan.policies[1].riderCount, 1);
        const RiderSlot& r = plan.riders[1][1];
        const QString code = QString::fromLatin1(c.code);
        double expected = 0;
        if (code == u"FHMN") {
            // Loaded by the holder's class (BBXR false), multiplying the rate (Rate true).
            EXPECT_EQ(book->scalar(QStringLiteral("SELECT BBXR FROM JobFee WHERE eName='FHMN'")).toInt(), 0);
            expected = rate(QStringLiteral("FL_FHMN"), QStringLiteral("Rate"), 5) * (double(plan.policies[1].premium) / 100.0)
                       * jobFactor(code, c.holderClass);
        } else {
            expected = jobFactor(code, c.insuredClass) * c.base;
        }
        ASSERT_FALSE(std::isnan(expected));
        EXPECT_FLOAT_EQ(r.premium, float(expected));
    }
}

// The accident covers sold as main products carry their own JobFee rows: the insured's
// class times the units, whatever the age.
TEST_F(CpicRulesTest, AccidentMainProductsByInsuredClass)
{
    for (const char* code : {"YW9907", "SYK", "RYK"}) {
        for (const auto& [age, jobClass] : {std::pair{20, 1}, std::pair{50, 5}}) {
            SCOPED_TRACE(std::string(code) + " class " + std::to_string(jobClass));
            const QString tag = QString::fromLatin1(code) + QString::number(jobClass);
            startCase(tag);
            const int insured = addMember(tag, jobClass == 1, age, jobClass);
            makePlan(tag);
            storePolicy(insured, insured, QString::fromLatin1(code), QStringLiteral("至65周岁"), QString(), 3);
            LoadContract(*session);
            ASSERT_EQ(plan.policyCount, 1);
            EXPECT_EQ(plan.policies[1].insureYears, 65 - age);
            const double factor = jobFactor(QString::fromLatin1(code), jobClass);
            ASSERT_FALSE(std::isnan(factor));
            EXPECT_FLOAT_EQ(plan.policies[1].premium, float(factor * 3));
        }
    }
}

} // namespace
} // namespace ance::test
