// The product book's schema, naming and catalogue rules that the readers of the book rely on.
#include "BookFixture.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace ance;
using namespace ance::test;

namespace {

// These tests query the generated product book through the fixture and compare its catalogue,
// table names and column layouts with literal expectations. Most rows come back as value lists
// indexed by stored column position, so the column order asserted in the first test is what gives
// r[2], o[5] or d[3] its meaning in the later ones. Catalogue codes and option links are then
// followed into the names of the premium and value tables and their columns. The tests keep no
// state of their own between them, but a change to a catalogue column means revisiting the indexes
// in the tests below.
struct TableColumns {
    const char* table;
    // Column names in stored order, separated by single blanks because the test splits on one
    // blank; a doubled blank would add an empty name.
    const char* columns;
};

TEST(BookSchema, CatalogueTablesHaveTheirColumnsInStoredOrder)
{
    const TableColumns cases[] = {
        {"Main", "ID Name eName sAge eAge Female Male Disabled OptBaoE SingleBaoE Optional"},
        {"MainOption", "ID Main Title sAge eAge Link PayTime InsurTime Optional"},
        {"Attachment", "ID Name eName sAge eAge Disabled OptBaoE SingleBaoE Male Female Optional"},
        {"AttOption", "ID Attachment sAge eAge Title Link PayTime InsurTime Optional"},
        {"MainAtt", "Main Att"},
        {"Description", "ID eName Optional iStyle Text"},
        {"iStyle", "ID iStyle"},
        {"JobFee", "eName 1 2 3 4 5 6 BBXR Rate"},
        {"Version", "Version"},
        {"Tips", "ID Tip"},
        {"File", "ID Title Memo"},
        {"JobRate", "ID Title Rate"},
        {"Rule", "ID eName Memo"},
        {"Special", "ID eName Detail"},
    };
    // Whole lists are compared, so an added, missing or merely reordered column fails. Order
    // matters because later tests index rows by it.
    for (const auto& c : cases)
        EXPECT_EQ(book().columnNames(QString::fromLatin1(c.table)), QString::fromLatin1(c.columns).split(u' ')) << c.table;
    // These tables must exist with their columns although the book puts no rows in them.
    for (const char* empty : {"JobRate", "Rule", "Special"})
        EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(empty))).toInt(), 0) << empty;
}

// A link is a piece of text that gets built into column and table names. If "01" were stored as a
// number it would come back as 1, and readers would look for M1 or XJ_QXLQ_1 instead of M01 and
// XJ_QXLQ_01.
TEST(BookSchema, LinkZeroOneKeepsItsLeadingZero)
{
    // typeof reports how SQLite stored this particular value, so it also catches a numeric column
    // affinity that turned '01' into an integer.
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT typeof(Link) FROM MainOption WHERE Main='QXLQ' AND Title='趸缴'")).toString(),
              QStringLiteral("text"));
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT Link FROM MainOption WHERE Main='QXLQ' AND Title='趸缴'")).toString(),
              QStringLiteral("01"));
    EXPECT_TRUE(book().columnNames(QStringLiteral("FL_QXLQ")).contains(QStringLiteral("M01")));
    EXPECT_FALSE(book().columnNames(QStringLiteral("FL_QXLQ")).contains(QStringLiteral("M1")));
    EXPECT_TRUE(book().tableExists(QStringLiteral("XJ_QXLQ_01")));
    EXPECT_FALSE(book().tableExists(QStringLiteral("XJ_QXLQ_1")));
    // The zero has to survive in the middle of a name too, where another part follows the link.
    EXPECT_TRUE(book().tableExists(QStringLiteral("XJ_HGRU_01_10")));
    EXPECT_TRUE(book().tableExists(QStringLiteral("Px_HGTA_01")));
    EXPECT_TRUE(book().tableExists(QStringLiteral("XJ_AJDQ_01")));
}

TEST(BookSchema, CatalogueHoldsTheDescribedProducts)
{
    QStringList mains;
    for (const QVariantList& r : tableRows(QStringLiteral("Main"), QStringLiteral("ORDER BY ID")))
        mains << r[2].toString();
    const QStringList expectedMains = QStringLiteral(
        "QXLQ HFXB HGSG HGSH HGTA HGXG HGYN HGRU HXNG KNDQ KNZS SMLY YNGC SELQ JYHJ XRHB XHDQ XYDQ RYLQ FRLQ FXLQ "
        "HFLQ AJDQ JSXYA SBYL SHYL XRZS GASMA GASMB ZNJA ZNJB YWZHSH").split(u' ');
    // Sets are compared so that catalogue order does not matter; the size check that follows
    // catches a code listed twice, which a set would hide.
    EXPECT_EQ(QSet<QString>(mains.begin(), mains.end()), QSet<QString>(expectedMains.begin(), expectedMains.end()));
    EXPECT_EQ(mains.size(), 32);
    QStringList riders;
    for (const QVariantList& r : tableRows(QStringLiteral("Attachment")))
        riders << r[2].toString();
    // Seven rows together with the seven distinct codes found below leave no room for an extra or
    // repeated rider.
    EXPECT_EQ(riders.size(), 7);
    for (const char* code : {"FZYJT", "FZYYL", "FCNJ", "FYWSH", "FYWYLCLIC", "FYWJT", "FYWZHYL"})
        EXPECT_TRUE(riders.contains(QString::fromLatin1(code))) << code;
    EXPECT_EQ(cell(QStringLiteral("Main"), QStringLiteral("Name"), QStringLiteral("eName"), QStringLiteral("HGSG")).toString(),
              QStringLiteral("鸿盛终身分红"));
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT Version FROM Version")).toString(), QStringLiteral("示例费率 2.5% CL2010-13"));
}

TEST(BookSchema, MainAttAllowsSixRidersEverywhereButYwzhsh)
{
    const QStringList six = QStringLiteral("FZYJT FZYYL FCNJ FYWSH FYWYLCLIC FYWJT").split(u' ');
    for (const QVariantList& m : tableRows(QStringLiteral("Main"))) {
        const QString code = m[2].toString();
        QStringList atts;
        // The rider list is compared in order, and SQLite promises no row order without ORDER BY,
        // hence the explicit rowid.
        for (const QVariantList& r : tableRows(QStringLiteral("MainAtt"), QStringLiteral("WHERE Main='%1' ORDER BY rowid").arg(code)))
            atts << r[1].toString();
        EXPECT_EQ(atts, code == u"YWZHSH" ? QStringList{QStringLiteral("FYWZHYL")} : six) << code.toStdString();
    }
    // 31 products with six riders and YWZHSH with one give 31 × 6 + 1 = 187. The total also
    // exposes rows whose Main is not in the catalogue, which the loop above would not visit.
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM MainAtt")).toInt(), 187);
}

// The listed rows, and FYWSH's from the basis's class rates: 1,000 × rate × v / (1 − 30 %).
TEST(BookSchema, JobFeeRowsAreTheListedOrDerivedOnes)
{
    // With v at 2.5 % interest, a FYWSH class rate of 0.0006 gives 1,000 × 0.0006 / 1.025 / 0.7 =
    // 0.836, listed as 0.84. FYWFY and FYWYL have rows here although they are not among the
    // catalogue's seven riders.
    const struct { const char* code; double f[6]; } cases[] = {
        {"FCNJ", {1.3, 1.8, 2.5, 3.4, 4.8, 6.3}},
        {"FYWFY", {3, 4.5, 6, 8, 10, 12}},
        {"FYWJT", {5.6, 7, 8.4, 12.6, 18.2, 25.2}},
        {"FYWSH", {0.84, 1.25, 1.67, 2.09, 2.93, 3.76}},
        {"FYWYL", {4.2, 5.6, 8.4, 11.2, 15.4, 21}},
    };
    const auto rows = tableRows(QStringLiteral("JobFee"));
    // The five codes listed here plus YWZHSH, which has its own test below.
    ASSERT_EQ(rows.size(), 6);
    for (const auto& c : cases) {
        const auto found = tableRows(QStringLiteral("JobFee"), QStringLiteral("WHERE eName='%1'").arg(QString::fromLatin1(c.code)));
        ASSERT_EQ(found.size(), 1) << c.code;
        // Column 0 is eName, so class k + 1 sits at index 1 + k; index 7 is BBXR and index 8 is
        // Rate.
        for (int k = 0; k < 6; ++k)
            EXPECT_DOUBLE_EQ(found[0][1 + k].toDouble(), c.f[k]) << c.code << " class " << k + 1;
        EXPECT_EQ(found[0][7].toInt(), 1);
        EXPECT_EQ(found[0][8].toInt(), 0);
    }
}

// The accident cover YWZHSH is priced like the accident rider: by the insured's occupation
// class (dearer from class to class), the same for both sexes and every entry age. Its FL_
// rows exist for every offered age with the class-1 factor, so the premium rule finds one.
TEST(BookSchema, AccidentCoverIsPricedByOccupationClass)
{
    const auto found = tableRows(QStringLiteral("JobFee"), QStringLiteral("WHERE eName='YWZHSH'"));
    ASSERT_EQ(found.size(), 1);
    // Comparing neighbours from class 2 to 6 proves a strict rise, so checking that class 1 is
    // positive is enough to make the six factors positive.
    for (int k = 2; k <= 6; ++k)
        EXPECT_GT(found[0][k].toDouble(), found[0][k - 1].toDouble()) << "class " << k;
    EXPECT_GT(found[0][1].toDouble(), 0.0);
    EXPECT_EQ(found[0][7].toInt(), 1); // by the insured's class
    EXPECT_EQ(found[0][8].toInt(), 0); // factor × units, not a multiple of the table rate
    const auto rows = tableRows(QStringLiteral("FL_YWZHSH"), QStringLiteral("ORDER BY Age"));
    ASSERT_EQ(rows.size(), 65);
    for (const QVariantList& row : rows) {
        // Both premium columns must repeat the class-1 factor from JobFee, so changing that factor
        // means changing these rows with it.
        EXPECT_DOUBLE_EQ(row[1].toDouble(), found[0][1].toDouble()) << "Age " << row[0].toInt();
        EXPECT_DOUBLE_EQ(row[2].toDouble(), found[0][1].toDouble()) << "Age " << row[0].toInt();
    }
}

TEST(BookSchema, PaidUpKeysAreTheListedOnes)
{
    QStringList keys;
    for (const QVariantList& r : tableRows(QStringLiteral("XJ_AAA"), QStringLiteral("ORDER BY eName")))
        keys << r[0].toString();
    // The query sorts by eName and the comparison is ordered, so a new key has to be inserted here
    // at its sorted place.
    EXPECT_EQ(keys, QStringLiteral("FXLQ_50 FXLQ_55 FXLQ_60 FXLQ_65 GASMA GASMB HGSG HGSH_55_F HGSH_55_M HGSH_60_F "
                                   "HGSH_60_M HGXG HGYN JSXYA_55_F JSXYA_55_M JSXYA_60_F JSXYA_60_M JYHJ KNZS_F KNZS_M "
                                   "SELQ XRZS ZNJA ZNJB").split(u' '));
    const auto zb = tableRows(QStringLiteral("ZB_AAA"));
    ASSERT_EQ(zb.size(), 1);
    EXPECT_EQ(zb[0][0].toString(), QStringLiteral("HGSG"));
}

// Tables are read by position: key column first, then years or ages 1..n without gaps.
TEST(BookSchema, ByYearAndAttainedAgeTablesAreReadableByPosition)
{
    // The lookaheads leave out the paid-up tables, keyed by eName, and the AJDQ tables, which have
    // one row per year; both layouts are checked separately below.
    const QStringList byYear = bookTables(QStringLiteral("^(XJ|ZB)_(?!AAA$)(?!AJDQ)"));
    // Guards against a pattern that matches few or no tables, which would let the loop pass
    // without checking anything.
    ASSERT_GT(byYear.size(), 100);
    for (const QString& table : byYear) {
        const QStringList columns = book().columnNames(table);
        ASSERT_EQ(columns.first(), QStringLiteral("Age")) << table.toStdString();
        for (int i = 1; i < columns.size(); ++i)
            ASSERT_EQ(columns[i], QString::number(i)) << table.toStdString();
    }
    for (const char* table : {"XJ_AAA", "ZB_AAA"}) {
        const QStringList columns = book().columnNames(QString::fromLatin1(table));
        // eName plus attained ages 1 to 105. There is no column for age 0, so the age itself is
        // the column index.
        ASSERT_EQ(columns.size(), 106);
        EXPECT_EQ(columns.first(), QStringLiteral("eName"));
        for (int i = 1; i <= 105; ++i)
            EXPECT_EQ(columns[i], QString::number(i));
    }
    EXPECT_EQ(book().columnNames(QStringLiteral("XJ_AJDQ_01")),
              QStringLiteral("InsurTime Age Year XJValue").split(u' '));
    EXPECT_EQ(book().columnNames(QStringLiteral("Px_AJDQ")), QStringLiteral("Year InsurTime BaoE").split(u' '));
    QStringList loanTerms{QStringLiteral("Age")};
    // Terms start at 3, so term t is at index t - 2: term 3 at 1, term 20 at 18.
    for (int t = 3; t <= 20; ++t)
        loanTerms << QString::number(t);
    EXPECT_EQ(book().columnNames(QStringLiteral("Px_AJDQ_02")), loanTerms);
    EXPECT_EQ(book().columnNames(QStringLiteral("Px_HFXB")), QStringLiteral("Age BaoE").split(u' '));
    EXPECT_EQ(book().columnNames(QStringLiteral("Px_HXNG")), QStringLiteral("Age M01 M03 M06 M09").split(u' '));
    EXPECT_EQ(book().columnNames(QStringLiteral("Px_HGTA_12")), QStringLiteral("Age M05 M10 M15 M20").split(u' '));
}

// Every premium column is a sex letter and a main option link of the product; products with
// secondary options are exactly those whose premium tables carry the secondary link.
TEST(BookSchema, PremiumColumnsFollowTheOptionLinks)
{
    for (const QString& table : bookTables(QStringLiteral("^FL_"))) {
        // Drops "FL_" and keeps the part before the next underscore, so a table with a secondary
        // link yields the same code as one without. This relies on codes containing no underscore.
        const QString code = table.mid(3).section(u'_', 0, 0);
        const bool rider = book().scalar(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE eName=?1"), {code}).toInt() > 0;
        QSet<QString> links;
        // Optional=0 selects the main options, whose links form the column names; secondary links
        // belong in the table name instead.
        Statement& s = book().query(rider ? QStringLiteral("SELECT Link FROM AttOption WHERE Attachment=?1 AND Optional=0")
                                          : QStringLiteral("SELECT Link FROM MainOption WHERE Main=?1 AND Optional=0"),
                                    {code});
        while (s.next())
            links << s.value(0).toString();
        // The statement is held by reference, not owned here, so its links are copied out and it
        // is reset before further queries run.
        s.reset();
        const QStringList columns = book().columnNames(table);
        EXPECT_EQ(columns.first(), QStringLiteral("Age"));
        for (int i = 1; i < columns.size(); ++i) {
            EXPECT_TRUE(columns[i].startsWith(u'M') || columns[i].startsWith(u'F')) << table.toStdString();
            // Removing the sex letter leaves the link, M01 giving 01. The check runs one way: a
            // link without a premium column is not reported.
            EXPECT_TRUE(links.contains(columns[i].mid(1))) << table.toStdString() << " " << columns[i].toStdString();
        }
        // A second underscore marks a secondary link. Rider codes have no MainOption rows, so
        // their tables must be unsuffixed.
        const bool suffixed = table.count(u'_') == 2;
        const bool hasSecondary = book().scalar(QStringLiteral("SELECT COUNT(*) FROM MainOption WHERE Main=?1 AND Optional<>0"), {code}).toInt() > 0;
        EXPECT_EQ(suffixed, hasSecondary) << table.toStdString();
    }
    // Women's products carry no male column, so a man is never priced.
    for (const char* table : {"FL_GASMA", "FL_GASMB"})
        for (const QString& column : book().columnNames(QString::fromLatin1(table)))
            EXPECT_FALSE(column.startsWith(u'M')) << table;
}

// Option rules the plan loader and calculators depend on.
TEST(BookSchema, OptionTitlesAndTermsSuitTheirReaders)
{
    // Returns the matching rows as a list, so a size of 1 proves the option exists and is unique.
    // Titles are Chinese and need fromUtf8; the codes are plain ASCII.
    auto option = [](const char* code, const char* title, int optional) {
        return tableRows(QStringLiteral("MainOption"),
                         QStringLiteral("WHERE Main='%1' AND Title='%2' AND Optional=%3")
                             .arg(QString::fromLatin1(code), QString::fromUtf8(title)).arg(optional));
    };
    EXPECT_EQ(option("HGTA", "趸缴", 1).size(), 1);
    EXPECT_EQ(option("HGTA", "月缴", 1).size(), 1);
    EXPECT_EQ(option("AJDQ", "趸缴", 0).size(), 1);
    EXPECT_EQ(option("JSXYA", "缴至领取", 0).size(), 1);
    EXPECT_EQ(option("SBYL", "缴至领取", 1).size(), 1);
    EXPECT_EQ(option("SHYL", "缴至领取", 1).size(), 1);
    // value() yields an empty default when the row is missing, so an absent option fails the
    // comparison instead of indexing out of range. Index 5 is Link and 7 is InsurTime.
    EXPECT_EQ(option("SBYL", "55周岁领取", 0).value(0).value(5).toString(), QStringLiteral("55"));
    EXPECT_EQ(option("SBYL", "55周岁领取", 0).value(0).value(7).toInt(), 105);
    EXPECT_EQ(option("JYHJ", "婚嫁金", 1).value(0).value(5).toString(), QStringLiteral("E"));
    // Start-age titles lead with the age that the link carries.
    for (const QVariantList& o : tableRows(QStringLiteral("MainOption"), QStringLiteral("WHERE Main IN ('HGSH','JSXYA') AND Optional<>0")))
        EXPECT_TRUE(o[2].toString().startsWith(o[5].toString())) << o[2].toString().toStdString();
    // No ambiguous term codes 101..104, and no title twice within one product and role.
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM MainOption WHERE (PayTime BETWEEN 101 AND 104) OR (InsurTime BETWEEN 101 AND 104)")).toInt(), 0);
    // Counts the groups that hold more than one row. The same title may still appear once as a
    // main and once as a secondary option, because Optional is part of the group.
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT Main, Title, Optional FROM MainOption GROUP BY Main, Title, Optional HAVING COUNT(*) > 1)")).toInt(), 0);
    // Riders: one renewable option each, "01", paid and covered one year.
    for (const QVariantList& o : tableRows(QStringLiteral("AttOption"))) {
        // AttOption orders its first columns differently from MainOption, but Link, PayTime and
        // InsurTime are at 5, 6 and 7 in both; index 3 is eAge here.
        EXPECT_EQ(o[5].toString(), QStringLiteral("01"));
        EXPECT_EQ(o[6].toInt(), 1);
        EXPECT_EQ(o[7].toInt(), 1);
        EXPECT_LE(o[3].toInt(), 64);
    }
}

TEST(BookSchema, UnitsFollowHowEachProductIsSold)
{
    auto unit = [](const char* code) {
        return cell(QStringLiteral("Main"), QStringLiteral("SingleBaoE"), QStringLiteral("eName"), QString::fromLatin1(code)).toInt();
    };
    EXPECT_EQ(unit("HFXB"), -1);
    EXPECT_EQ(unit("HGTA"), 9999);
    EXPECT_EQ(unit("HXNG"), 9999);
    EXPECT_EQ(unit("HGSG"), 1000);
    // Every other product sold with a sum assured is unit-based, never 0.
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM Main WHERE SingleBaoE=0")).toInt(), 0);
    // Riders must be strictly positive, whereas Main rejects just 0, since HFXB carries -1.
    EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE SingleBaoE<=0")).toInt(), 0);
}

// Responsibility texts: a class from iStyle, a known secondary option, placeholders only
// where the responsibilities page can resolve them.
TEST(BookSchema, DescriptionsUseKnownClassesAndResolvablePlaceholders)
{
    QSet<QString> styles;
    for (const QVariantList& r : tableRows(QStringLiteral("iStyle")))
        styles << r[1].toString();
    EXPECT_EQ(styles.size(), 12);
    EXPECT_TRUE(styles.contains(QStringLiteral("010现金给付")));
    EXPECT_TRUE(styles.contains(QStringLiteral("120其它保障利益")));
    // Codes whose texts may contain '#'. They are not required to, but a '#' under another code
    // fails.
    const QSet<QString> keyed = {"QXLQ", "HFXB", "HGSH", "HGTA", "HGRU", "KNDQ", "SELQ", "XYDQ", "FXLQ", "FRLQ", "AJDQ", "JSXYA", "SBYL", "SHYL"};
    QSet<QString> described;
    for (const QVariantList& d : tableRows(QStringLiteral("Description"))) {
        const QString code = d[1].toString();
        const QString text = d[4].toString();
        described << code;
        EXPECT_TRUE(styles.contains(d[3].toString())) << code.toStdString();
        if (!keyed.contains(code)) {
            EXPECT_FALSE(text.contains(u'#')) << code.toStdString();
        }
        if (code == u"HFXB") {
            EXPECT_FALSE(text.contains(u'$'));
        }
        // A text that names an option must match exactly one secondary option of the same product
        // by title, so renaming a MainOption title means renaming it in Description as well.
        if (d[2].isValid()) {
            EXPECT_EQ(book().scalar(QStringLiteral("SELECT COUNT(*) FROM MainOption WHERE Main=?1 AND Title=?2 AND Optional<>0"),
                                    {code, d[2]}).toInt(), 1) << code.toStdString();
        }
    }
    // The loop above checks the texts that exist; this one finds products, and the next riders,
    // that have no text.
    for (const QVariantList& m : tableRows(QStringLiteral("Main")))
        EXPECT_TRUE(described.contains(m[2].toString())) << m[2].toString().toStdString();
    for (const QVariantList& m : tableRows(QStringLiteral("Attachment")))
        EXPECT_TRUE(described.contains(m[2].toString())) << m[2].toString().toStdString();
}

} // namespace
