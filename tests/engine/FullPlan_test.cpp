// A whole plan illustrated from the generated product book, and the coverage check of the book.
#include "EngineFixture.h"

#include "clients/Plans.h"
#include "clients/Premium.h"
#include "clients/Terms.h"
#include "core/Rounding.h"
#include "engine/BookCheck.h"
#include "preview/PreviewTables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ance::test {
namespace {

// Prices one main policy with its riders as the policy editor does and adds it to the plan.
void addPriced(LoadedPlan& plan, ProductDb& book, int insured, const QString& code, const QString& option,
               const QString& secondary, float units, const QStringList& riders)
{
    // A failed ASSERT leaves only this helper, not the test that called it, so a caller has to
    // check the plan afterwards, for instance by its policy count.
    const std::optional<ProductInfo> info = book.mainProduct(code);
    ASSERT_TRUE(info) << code.toStdString();
    PolicySlot& p = plan.workPolicy;
    // The work slot still holds the policy of the previous call, so it is cleared before being
    // filled. `p` is a reference into the plan, which is how CalcFee finds these values and how
    // its results are seen here.
    p = PolicySlot();
    p.insuredId = p.holderId = plan.persons[insured].id;
    p.productCode = code;
    p.productName = info->name;
    p.optionTitle = option;
    p.optionalTitle = secondary;
    p.singleBaoE = info->singleBaoE;
    p.baseValue = units;
    // Needs the product code and option titles set above, and must come before pricing.
    ASSERT_TRUE(deriveMainTerms(book, p, plan.persons[insured])) << code.toStdString();
    p.riderCount = int(riders.size());
    // Rider slots count from 1 and the list from 0, hence riders[i - 1]. Each slot is reset for
    // the same reason as the policy.
    for (int i = 1; i <= p.riderCount; ++i) {
        const std::optional<ProductInfo> rider = book.rider(riders[i - 1]);
        ASSERT_TRUE(rider);
        RiderSlot& r = plan.workRiders[i];
        r = RiderSlot();
        r.productCode = rider->code;
        r.productName = rider->name;
        r.optionTitle = QStringLiteral("一年期");
        r.singleBaoE = rider->singleBaoE;
        r.baseValue = 2;
        ASSERT_TRUE(deriveRiderTerms(book, r, plan.persons[insured].age));
    }
    // Prices the work policy and its riders together, so all of them must be filled in by now. The
    // codes are compared with kInvalidProduct only after this call.
    CalcFee(plan, book);
    ASSERT_NE(p.productCode, kInvalidProduct) << code.toStdString();
    // A position is taken only once the main policy has passed its check. The priced copies go to
    // the same position in policies and riders, which leaves the work slots free for the next
    // call.
    const int index = ++plan.policyCount;
    plan.policies[index] = p;
    for (int i = 1; i <= p.riderCount; ++i) {
        ASSERT_NE(plan.workRiders[i].productCode, kInvalidProduct) << riders[i - 1].toStdString();
        plan.riders[index][i] = plan.workRiders[i];
    }
}

// Illustrates only the item at (onlyMain, onlyRider) of the plan.
int onlyMain = 0;
// 0 selects the main policy itself, 1 and up its riders. The dispatcher receives nothing but the
// run, so the choice reaches it through these two variables, which keep their values from one test
// to the next.
int onlyRider = 0;
void onlyOneItem(Illustration& run)
{
    // For any other item it returns without writing, so the tables end up with the figures of the
    // selected product alone, though the plan is still the whole one.
    if (run.state.mainIndex == onlyMain && run.state.riderIndex == onlyRider)
        IllustrateClic(run);
}

// The plan is illustrated once as a whole and once per item, and the single results are added up
// by hand. This catches a product that overwrites or disturbs what another has written to the
// shared tables.
TEST(FullPlan, TotalsAreTheSumOfTheProductTables)
{
    ProductDb book(builtProductDb());
    PlanBuilder b;
    const int father = b.person(QStringLiteral("张三"), 35);
    const int mother = b.person(QStringLiteral("李四"), 33, false);
    const int child = b.person(QStringLiteral("张小"), 6);
    LoadedPlan& plan = b.plan;
    addPriced(plan, book, father, QStringLiteral("HGSG"), QStringLiteral("20年缴"), {}, 10,
              {QStringLiteral("FZYJT"), QStringLiteral("FCNJ"), QStringLiteral("FYWSH")});
    addPriced(plan, book, mother, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 20, {QStringLiteral("FZYYL")});
    addPriced(plan, book, mother, QStringLiteral("QXLQ"), QStringLiteral("10年缴"), {}, 5, {});
    addPriced(plan, book, child, QStringLiteral("ZNJA"), QStringLiteral("5年缴"), {}, 10, {QStringLiteral("FYWJT")});
    // Stops here if one of the addPriced calls above gave up early.
    ASSERT_EQ(plan.policyCount, 4);

    const Illustrated all = illustrate(plan, book);
    ASSERT_TRUE(all.problems.isEmpty()) << all.problems.join(u'\n').toStdString();
    // 35 is the father's age, so both tables have 70 rows.
    ASSERT_EQ(all.tables.basic.yearCount(), 105 - 35);
    ASSERT_EQ(all.tables.dividend.yearCount(), 105 - 35);

    PlanTables expected = emptyPlanTables(plan);
    int items = 0;
    for (int m = 1; m <= plan.policyCount; ++m) {
        // Starts at 0 so that the main policy is taken along with its riders.
        for (int r = 0; r <= plan.policies[m].riderCount; ++r) {
            // Both must be set before illustrate, since the dispatcher reads them during the run.
            onlyMain = m;
            onlyRider = r;
            const Illustrated one = illustrate(plan, book, 1, onlyOneItem);
            ASSERT_TRUE(one.problems.isEmpty());
            ASSERT_GT(one.tables.basic.yearCount(), 0) << m << "." << r;
            ++items;
            for (const TableKind kind : {TableKind::Basic, TableKind::Dividend}) {
                const BenefitTable& t = one.tables.of(kind);
                BenefitTable& sum = expected.of(kind);
                const int premium = cumPremiumColumn(kind);
                // Past its last row a product still counts its carried premium.
                const int carriedRow = kind == TableKind::Basic ? t.yearCount() : t.yearCount() - 1;
                // Runs over the years of the whole plan, which may outlast the product. If a
                // product's basic table ends at row 20, years 21 to 70 each get the premium of row
                // 20 and zero in the other columns; a dividend table of 20 rows carries row 19
                // instead. Column 0 is not summed.
                for (int y = 1; y <= all.tables.of(kind).yearCount(); ++y)
                    for (int c = 1; c < t.columnCount(); ++c)
                        sum.add(y, c, y <= t.yearCount() ? t.at(y, c)
                                                         : (c == premium && t.yearCount() > 0 ? float(t.at(carriedRow, c)) : 0.0));
            }
        }
    }
    // Four main policies plus 3 + 1 + 0 + 1 riders make nine items, which proves that the loops
    // left none out.
    EXPECT_EQ(items, 4 + 5);
    // ASSERT, not EXPECT, ends the test at the first differing cell, so one fault does not print
    // thousands of lines.
    for (const TableKind kind : {TableKind::Basic, TableKind::Dividend}) {
        const BenefitTable& t = all.tables.of(kind);
        for (int y = 1; y <= t.yearCount(); ++y)
            for (int c = 1; c < t.columnCount(); ++c)
                ASSERT_NEAR(t.at(y, c), expected.of(kind).at(y, c), 1e-6) << "year " << y << " column " << c;
    }
    // The figures are real: premiums grow, the whole-life policy has cash values.
    EXPECT_GT(all.basic(20, basic::cumPremium), all.basic(1, basic::cumPremium));
    EXPECT_GT(all.basic(30, basic::cashValue), 0);
    // `child` is the person's slot number, here 3, and selects that person's cover column.
    EXPECT_GT(all.basic(5, basic::cover(child)), 0);
    EXPECT_GT(all.div(10, dividend::cumDividendHigh), all.div(10, dividend::cumDividendLow));
}

// The client sees one figure for one sum of money: the plan grid's total, the first year's
// 保费累积 and the premiums of later years agree to the jiao (premiums such as 721.4 included).
TEST(FullPlan, ThePlanTotalIsTheFirstYearsCumulativePremium)
{
    ProductDb book(builtProductDb());
    PlanBuilder b;
    const int father = b.person(QStringLiteral("张三"), 35);
    const int mother = b.person(QStringLiteral("李四"), 33, false);
    LoadedPlan& plan = b.plan;
    addPriced(plan, book, father, QStringLiteral("HGSG"), QStringLiteral("20年缴"), {}, 7, {QStringLiteral("FZYJT")});
    addPriced(plan, book, mother, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 13, {});
    // The total is the last row. Its kind is checked before its premium is used as the reference
    // for all the comparisons below.
    const QVector<PlanGridRow> rows = planGridRows(plan);
    ASSERT_EQ(rows.back().kind, PlanGridRow::Kind::Total);
    const double total = rows.back().premiumYuan;

    const Illustrated all = illustrate(plan, book);
    ASSERT_TRUE(all.problems.isEmpty()) << all.problems.join(u'\n').toStdString();
    // Compared as formatted text, because that is what the client reads. The second check ties the
    // grid's own number to its own text.
    EXPECT_EQ(premiumText(all.basic(1, basic::cumPremium)), rows.back().premium);
    EXPECT_EQ(premiumText(total), rows.back().premium);
    // The ages are given in the order the persons were added. The column is looked up by its
    // title, since this is the table as displayed and not the engine's own.
    const BenefitDisplay shown = postProcessTables(all.tables, {35, 33}, DisplayOptions());
    const int premiums = int(shown.basic.titles().indexOf(QStringLiteral("保费累积")));
    EXPECT_EQ(shown.basic.cell(1, premiums), rows.back().premium);

    // KNDQ alone: twenty years of its premium, each as paid, with nothing lost to rounding.
    const double knd = plan.policies[2].premium;
    // With a whole-yuan premium, rounding to the yuan would go unnoticed. At 721.4 it would lose
    // 0.4 a year, or 8 yuan over the twenty years.
    ASSERT_NE(premiumInJiao(knd), std::round(knd)) << "the case needs a premium with jiao";
    // KNDQ was added second, so it is policy 2. Both variables are set anew because an earlier
    // test may have changed them.
    onlyMain = 2;
    onlyRider = 0;
    const Illustrated one = illustrate(plan, book, 1, onlyOneItem);
    EXPECT_NEAR(one.basic(20, basic::cumPremium), 20 * premiumInJiao(knd), 1e-6);
    // Payment ends after year 20, so year 21 must repeat the same total and not add another
    // premium.
    EXPECT_NEAR(one.basic(21, basic::cumPremium), 20 * premiumInJiao(knd), 1e-6);
}

TEST(BookCheck, ShippedBookHasNoGaps)
{
    ProductDb book(builtProductDb());
    const BookCheckReport report = CheckBook(book, QStringLiteral("中国人寿保险股份有限公司"));
    // An empty gap list would also result if nothing had been checked; this lower bound rules that
    // out.
    EXPECT_GT(report.plansChecked, 1000);
    // Only the first 20 gaps are printed, to keep a failure readable.
    EXPECT_TRUE(report.gaps.isEmpty()) << report.gaps.mid(0, 20).join(u'\n').toStdString();
}

// Two products are written by hand. QXLQ has a premium table but no XJ_QXLQ_10, and ABCD is a code
// without an illustration algorithm.
TEST(BookCheck, ReportsMissingTablesAndUnknownProducts)
{
    RateBook book;
    book.exec(QStringLiteral("INSERT INTO Main VALUES (1, '千禧理财两全分红', 'QXLQ', 30, 30, 1, 1, 0, 1, 1000, 0)"));
    book.exec(QStringLiteral("INSERT INTO MainOption VALUES (1, 'QXLQ', '10年缴', 0, 60, '10', 10, 20, 0)"));
    // One column for men and one for women, so the missing table is reported once for each, at the
    // age of 30 held in the only row.
    book.exec(QStringLiteral("CREATE TABLE FL_QXLQ (Age INTEGER, M10 REAL, F10 REAL)"));
    book.exec(QStringLiteral("INSERT INTO FL_QXLQ VALUES (30, 100, 90)"));
    book.exec(QStringLiteral("INSERT INTO Main VALUES (2, '别家产品', 'ABCD', 30, 30, 0, 1, 0, 1, 1000, 0)"));
    book.exec(QStringLiteral("INSERT INTO MainOption VALUES (2, 'ABCD', '10年缴', 0, 60, '10', 10, 20, 0)"));
    book.exec(QStringLiteral("CREATE TABLE FL_ABCD (Age INTEGER, M10 REAL)"));
    book.exec(QStringLiteral("INSERT INTO FL_ABCD VALUES (30, 100)"));
    // db() is first called here, after all rows are in the file.
    const BookCheckReport report = CheckBook(book.db(), QStringLiteral("中国人寿保险股份有限公司"));
    // Joining the lines makes the order count too: QXLQ before ABCD, man before woman. ABCD gets a
    // single line for the product, without age or option.
    EXPECT_EQ(report.gaps.join(u'\n').toStdString(), (QStringList{
                               QStringLiteral("QXLQ 千禧理财两全分红 男30岁 「10年缴」「」：险种「千禧理财两全分红」(QXLQ)缺少费率表 XJ_QXLQ_10，未列入利益演示。"),
                               QStringLiteral("QXLQ 千禧理财两全分红 女30岁 「10年缴」「」：险种「千禧理财两全分红」(QXLQ)缺少费率表 XJ_QXLQ_10，未列入利益演示。"),
                               QStringLiteral("ABCD 别家产品：没有利益演示算法"),
                           }).join(u'\n').toStdString());
    // Two plans are the man and the woman for QXLQ; ABCD accounts for the third, so a product
    // without an algorithm is still counted.
    EXPECT_EQ(report.plansChecked, 3);
}

} // namespace
} // namespace ance::test
