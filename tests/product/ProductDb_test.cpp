// Read access to the product database: catalogue queries and rate rows of the built book.
#include "product/ProductDb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace ance;
using namespace ance::test;

namespace {

// Checks the catalogue queries, the rate lookups and the refusal of odd names against the built
// product database. The tests share one ProductDb, opened on first use, and only read from it, so
// they can run in any order. Expected values are those of the built book, so a change to its
// catalogue or rates must be matched here. A premium column is named by a sex letter and an
// option's link, so link "01" for a man is read from "M01".
ProductDb& product()
{
    static ProductDb db(builtProductDb());
    return db;
}

// Reduces products to their codes in the order given, so that a failed comparison prints codes.
QStringList codes(const QVector<ProductInfo>& products)
{
    QStringList result;
    for (const ProductInfo& p : products)
        result << p.code;
    return result;
}

// The second argument is true for a man. Each limit is tried from both sides, so a filter that
// refuses or admits everybody fails too.
TEST(ProductDb, OffersProductsByAgeAndSex)
{
    const QStringList man30 = codes(product().offeredMainProducts(30, true));
    const QStringList woman30 = codes(product().offeredMainProducts(30, false));
    EXPECT_TRUE(man30.contains(QStringLiteral("HGSG")));
    EXPECT_FALSE(man30.contains(QStringLiteral("GASMA")));   // women only
    EXPECT_TRUE(woman30.contains(QStringLiteral("GASMA")));
    EXPECT_FALSE(man30.contains(QStringLiteral("HGYN")));    // children only
    EXPECT_TRUE(codes(product().offeredMainProducts(5, true)).contains(QStringLiteral("HGYN")));
    EXPECT_FALSE(codes(product().offeredMainProducts(66, true)).contains(QStringLiteral("HGSG")));
    EXPECT_EQ(product().allMainProducts().size(), 32);
    EXPECT_EQ(product().allRiders().size(), 7);
}

// A title alone does not identify an option: the last argument chooses the role in which it is
// looked for.
TEST(ProductDb, OptionsAreFilteredByAgeAndFoundByTitleAndRole)
{
    QStringList at50;
    for (const ProductOption& o : product().mainOptions(QStringLiteral("HGSG"), 50))
        at50 << o.title;
    // Compared as a list, so the order matters as well. Five years later, at 55, the 20-year
    // payment is no longer offered.
    EXPECT_EQ(at50, (QStringList{QStringLiteral("趸缴"), QStringLiteral("10年缴"), QStringLiteral("20年缴")}));
    QStringList at55;
    for (const ProductOption& o : product().mainOptions(QStringLiteral("HGSG"), 55))
        at55 << o.title;
    EXPECT_FALSE(at55.contains(QStringLiteral("20年缴")));

    const auto start = product().findMainOption(QStringLiteral("HGSH"), QStringLiteral("55周岁领取"), true);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->link, QStringLiteral("55"));
    // The same title that gave link "55" with true must give nothing with false, so the roles are
    // not mixed.
    EXPECT_FALSE(product().findMainOption(QStringLiteral("HGSH"), QStringLiteral("55周岁领取"), false));
    const auto single = product().findMainOption(QStringLiteral("QXLQ"), QStringLiteral("趸缴"), false);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->link, QStringLiteral("01"));
    EXPECT_EQ(single->payTime, 1);
    const auto rider = product().findRiderOption(QStringLiteral("FYWSH"), QStringLiteral("一年期"), false);
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->link, QStringLiteral("01"));
}

TEST(ProductDb, RidersJobFeeAndDescriptions)
{
    EXPECT_EQ(product().ridersOf(QStringLiteral("YWZHSH")), QStringList{QStringLiteral("FYWZHYL")});
    EXPECT_EQ(product().ridersOf(QStringLiteral("HGSG")).size(), 6);
    const auto fee = product().jobFee(QStringLiteral("FYWSH"));
    ASSERT_TRUE(fee);
    // The factors are indexed by job class, so position 3 is class 3 without any shift.
    EXPECT_DOUBLE_EQ(fee->factors[3], 1.67); // class 3 of the accident rates in the basis
    EXPECT_TRUE(fee->byInsured);
    EXPECT_FALSE(fee->rate);
    EXPECT_FALSE(product().jobFee(QStringLiteral("FYWYLCLIC"))); // priced from its own table
    const auto texts = product().descriptions(QStringLiteral("JYHJ"));
    int forOption = 0;
    // Each comparison adds 1 when it is true, so the sum is the number of descriptions tied to
    // this option.
    for (const DescriptionRow& d : texts)
        forOption += d.optional == QStringLiteral("婚嫁金");
    EXPECT_EQ(forOption, 1);
    EXPECT_EQ(product().version(), QStringLiteral("示例费率 2.5% CL2010-13"));
}

// An age or option without a rate gives an empty result and not a rate of zero, which a caller
// could take for a free cover.
TEST(ProductDb, PremiumRatesByEntryAndAttainedAge)
{
    EXPECT_TRUE(product().premiumRate(QStringLiteral("FL_QXLQ"), QStringLiteral("M01"), 30));
    // The option part is matched as written: "1" is not accepted for "01".
    EXPECT_FALSE(product().premiumRate(QStringLiteral("FL_QXLQ"), QStringLiteral("M1"), 30));
    EXPECT_FALSE(product().premiumRate(QStringLiteral("FL_QXLQ"), QStringLiteral("M01"), 61)); // above the last row
    EXPECT_FALSE(product().premiumRate(QStringLiteral("FL_QXLQ"), QStringLiteral("M20"), 50)); // option not offered
    EXPECT_FALSE(product().premiumRate(QStringLiteral("FL_GASMA"), QStringLiteral("M10"), 30)); // no male column
    const auto renewals = product().premiumRatesFrom(QStringLiteral("FL_FZYJT"), QStringLiteral("M01"), 60);
    // The rates run from the age asked for to the table's last row: 60, 61, 62, 63 and 64 make
    // five pairs, each led by its age.
    ASSERT_EQ(renewals.size(), 5);
    EXPECT_EQ(renewals.first().first, 60);
    EXPECT_EQ(renewals.last().first, 64);
}

TEST(ProductDb, RowsReadByPosition)
{
    const auto paidUp = product().row(QStringLiteral("XJ_AAA"), QStringLiteral("eName"), QStringLiteral("HGSG"));
    ASSERT_TRUE(paidUp);
    // One value for each age from 0 to 105 makes 106, so the position equals the age.
    EXPECT_EQ(paidUp->size(), 106);
    EXPECT_DOUBLE_EQ(paidUp->at(105), 1000.0); // attained age 105 is the last column
    const auto byYear = product().row(QStringLiteral("XJ_HGSG_10"), QStringLiteral("Age"), 30);
    ASSERT_TRUE(byYear);
    // Here position 0 repeats the key, age 30, so the values start at position 1.
    EXPECT_DOUBLE_EQ(byYear->at(0), 30.0);
    EXPECT_GT(byYear->at(2), byYear->at(1));
    const auto loan = product().rowsWhere(QStringLiteral("XJ_AJDQ_01"), {{QStringLiteral("Age"), 30}, {QStringLiteral("InsurTime"), 15}},
                                          QStringLiteral("Year"));
    ASSERT_EQ(loan.size(), 15);
    // Row y must carry year y + 1, so the first is year 1 and the last year 15. This proves the
    // sorting by Year as well as the count.
    for (int y = 0; y < 15; ++y)
        EXPECT_EQ(int(loan[y].value(QStringLiteral("Year"))), y + 1);
    const auto cover = product().rows(QStringLiteral("Px_AJDQ"), QStringLiteral("InsurTime"), 15);
    ASSERT_EQ(cover.size(), 15);
    EXPECT_DOUBLE_EQ(cover.first().value(QStringLiteral("BaoE")), 1000.0);
}

// Table, column and sort names cannot be bound as SQL parameters, so a name with other characters
// in it has to be refused before a statement is built. The refusal is an empty result, as for a
// name that does not exist.
TEST(ProductDb, NamesFromOutsideNeverReachTheSql)
{
    EXPECT_FALSE(product().hasTable(QStringLiteral("FL_QXLQ; DROP TABLE Main")));
    EXPECT_FALSE(product().row(QStringLiteral("FL_QXLQ\" --"), QStringLiteral("Age"), 30));
    EXPECT_TRUE(product().rows(QStringLiteral("FL_QXLQ"), QStringLiteral("Age=30 OR 1"), 1).isEmpty());
    EXPECT_FALSE(product().premiumRate(QStringLiteral("FL_QXLQ"), QStringLiteral("M01 FROM Main --"), 30));
    EXPECT_TRUE(product().rowsWhere(QStringLiteral("XJ_AJDQ_01"), {{QStringLiteral("Age"), 30}}, QStringLiteral("Year; --")).isEmpty());
    // A key that looks like SQL is only a value.
    EXPECT_FALSE(product().mainProduct(QStringLiteral("HGSG' OR '1'='1")));
}

} // namespace
