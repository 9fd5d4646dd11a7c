// Responsibility texts: placeholders, names, the key table, sorting and merging.
#include "preview/Responsibilities.h"

#include "core/Sqlite.h"
#include "product/ProductDb.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ance {
namespace {

// Checks how policy clause texts are filled in, sorted and merged for display, against a small
// SQLite product database. The suite builds that database once, with this helper adding the rate
// tables on top of the real schema, and the tests then share it. SetUp fills a fresh context for
// each fixture test, which changes a few fields and calls resolve or ResolveProductKey. Later
// tests build a whole plan for FillResponsibilityTable, scan the stored descriptions for unknown
// keys, and compute cell spans from plain rows. Columns created here have no declared type, so
// SQLite stores the bound numbers and strings as given.
void createTable(Db& db, const QString& name, const QStringList& columns, const QVector<QVariantList>& rows)
{
    QStringList quoted, marks;
    for (int i = 0; i < columns.size(); ++i) {
        quoted << QLatin1Char('"') + columns[i] + QLatin1Char('"');
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    db.execScript(QStringLiteral("CREATE TABLE \"%1\" (%2);").arg(name, quoted.join(u',')));
    for (const QVariantList& row : rows)
        db.exec(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u',')), row);
}

// The database and its folder are static and shared by the suite, so tests must not write to them.
// The context belongs to one test object, and changes to it do not reach the next test.
class ResponsibilityTest : public ::testing::Test {
protected:
    // One product database for the whole suite: building it is the slow part.
    static void SetUpTestSuite()
    {
        folder = new test::TempFolder;
        const QString path = folder->file(QStringLiteral("product.db"));
        {
            // The inner scope ends the life of this writing connection before ProductDb opens the
            // same path below.
            Db db(path, Db::Mode::Create);
            QFile schema(QStringLiteral(ANCE_SOURCE_DIR "/data/product/schema.sql"));
            ASSERT_TRUE(schema.open(QIODevice::ReadOnly));
            db.execScript(QString::fromUtf8(schema.readAll()));
            createTable(db, "Px_CSYLA", {"Age", "M01", "F01"}, {{60, 12.5, 13.5}});
            // The stored key has a trailing space, yet the lookup for "A" must find it: 30 from
            // column M01 times the base value 2 gives the expected 60元. Px_ZYFY repeats this with
            // "B ".
            createTable(db, "Px_ZYBT", {"BZ", "M01", "F01"}, {{"A ", 30, 20}});
            createTable(db, "Px_ZYFY", {"BZ", "M01", "F01"}, {{"B ", 10, 5}});
            // The first letter of a column matches the last letter of the product code: SELA reads
            // AX, SELB reads BD, BM and BH, SELC reads CH. Only age 30 has a row, so the tests use
            // ages 31 and 40 for a failed lookup.
            createTable(db, "Px_SEL", {"Age", "AX", "BD", "BM", "BH", "CH"}, {{30, 100, 500, 300, 400, 250}});
            createTable(db, "Px_FSSYL", {"BZ", "M01", "F01"}, {{"K1", 1, 1}, {"K2", 3, 2}});
            createTable(db, "Px_CMBS_55", {"Age", "M20", "F20"}, {{30, 1.3, 1.2}});
            createTable(db, "Px_CMBS_Y2M", {"Age", "Male", "Female"}, {{55, 10, 9}});
            // The fields are id, product code, option, category and text. A null or empty option
            // applies to any payment choice, while a filled one must match the policy's. The three
            // digits before the category give the sort order and are not shown. Row 8 repeats
            // #Term# so that reporting a key only once can be checked.
            const QVector<QVariantList> descriptions = {
                {1, "KNDQ", QVariant(), "110身故赔付", "被保险人身故，给付$3$，投保人受益。"},
                {2, "KNDQ", QVariant(), "010现金给付", "生存给付@2@。"},
                {3, "KNDQ", "10年缴", "030满期金", "只属十年缴。"},
                {4, "KNDQ", "20年缴", "030满期金", "只属二十年缴。"},
                {5, "KNDQ", "", "110身故赔付", "第二条身故。"},
                {6, "FYWSH", QVariant(), "070意外伤残", "附加险伤残@1@。"},
                {7, "FYWSH", QVariant(), "010现金给付", "附加险给付。"},
                {8, "SHYL", QVariant(), "010现金给付", "自#Age#起领取，共#Term#年，#Term#"},
            };
            db.exec(QStringLiteral("INSERT INTO Main VALUES (1,'松鹤颐年','SHYL',18,60,1,1,0,1,1000,0)"));
            for (const QVariantList& row : descriptions)
                db.exec(QStringLiteral("INSERT INTO Description VALUES (?1,?2,?3,?4,?5)"), row);
        }
        db = new ProductDb(path);
    }
    static void TearDownTestSuite()
    {
        // The database object goes first because its file lives inside the folder.
        delete db;
        delete folder;
    }

    void SetUp() override
    {
        context.policy.productCode = QStringLiteral("KNDQ");
        context.policy.productName = QStringLiteral("康宁定期");
        // These figures carry most expected amounts below: the sum assured is 2 * 1000 = 2000, and
        // the premiums over the payment term are 150.5 * 20 = 3010. The value 150.5 is exact in a
        // float, so no stray digits appear.
        context.policy.baseValue = 2;
        context.policy.singleBaoE = 1000;
        context.policy.premium = 150.5f;
        context.policy.payYears = 20;
        context.insured.name = QStringLiteral("张三");
        context.insured.age = 30;
        context.insured.isMale = true;
        context.holder.name = QStringLiteral("李四");
        context.insuredIndex = 1;
        context.holderIndex = 2;
    }

    QString resolve(const QString& text, QStringList* unknown = nullptr)
    {
        return ResolveResponsibilityText(*db, text, context, unknown);
    }

    static inline test::TempFolder* folder = nullptr;
    static inline ProductDb* db = nullptr;
    ResponsibilityContext context;
};

TEST_F(ResponsibilityTest, AmountsOfTheSumAssuredAndBaseValue)
{
    // Dollar marks multiply the sum assured and at marks the base value. With 50 units of 1000,
    // $3$ is 3 * 50000 = 150000, $0.5$ is 25000, and @2@ is 2 * 50 = 100.
    context.policy.baseValue = 50;
    EXPECT_EQ(resolve("给付$3$。"), QStringLiteral("给付150000元。"));
    EXPECT_EQ(resolve("@2@与$0.5$"), QStringLiteral("100元与25000元"));
    // A sum assured sold in yuan (no unit amount) is the base value itself.
    context.policy.singleBaoE = 0;
    context.policy.baseValue = 50000;
    EXPECT_EQ(resolve("$3$"), QStringLiteral("150000元"));
    // Halves to even.
    context.policy.baseValue = 5;
    // 0.5 * 5 = 2.5 lies exactly halfway and goes to the even 2; rounding halves up would give 3.
    EXPECT_EQ(resolve("@0.5@"), QStringLiteral("2元"));
}

TEST_F(ResponsibilityTest, UnpairedMarksEndTheSearch)
{
    // A complete pair before the stray mark is still replaced; from the stray mark on, the text
    // stays as written, mark included.
    EXPECT_EQ(resolve("$1$ 与 $2"), QStringLiteral("2000元 与 $2"));
    EXPECT_EQ(resolve("共#Fee"), QStringLiteral("共#Fee"));
    EXPECT_EQ(resolve("@"), QStringLiteral("@"));
}

TEST_F(ResponsibilityTest, Names)
{
    const QString text = QStringLiteral("被保险人身故，投保人领取；被保险人。");
    EXPECT_EQ(resolve(text), QStringLiteral("张三身故，李四领取；张三。"));
    // With names hidden, members appear by their index in the plan. Spaces set the tag off from
    // the words around it, but none is left at the start of the text or before the closing 。.
    context.showNames = false;
    context.insuredIndex = 2;
    context.holderIndex = 1;
    EXPECT_EQ(resolve(text), QStringLiteral("#2客户 身故， #1客户 领取； #2客户。"));
    // A member named like the word is left as it is.
    context.showNames = true;
    // Searching again from the start after each replacement would find the inserted word forever,
    // so this case also guards against an endless loop.
    context.insured.name = QStringLiteral("被保险人");
    EXPECT_EQ(resolve(text), QStringLiteral("被保险人身故，李四领取；被保险人。"));
    // Inserted names are not searched again.
    context.insured.name = QStringLiteral("投保人之子");
    EXPECT_EQ(resolve(QStringLiteral("被保险人")), QStringLiteral("投保人之子"));
}

TEST_F(ResponsibilityTest, UnknownKeysStayAndAreReportedOnce)
{
    QStringList unknown;
    context.policy.productCode = QStringLiteral("SHYL");
    // An unknown key loses its # marks but keeps its word. It appears twice in the text and once
    // in the list.
    EXPECT_EQ(resolve("按#Term#与#Term#", &unknown), QStringLiteral("按Term与Term"));
    EXPECT_EQ(unknown, QStringList{"SHYL #Term#"});
    context.policy.productCode = QStringLiteral("XXXX");
    // The list is added to across calls, so the SHYL entry stays. #Age# has a value for SHYL but
    // none for XXXX, which shows that keys are judged per product code.
    EXPECT_EQ(resolve("#Age#", &unknown), QStringLiteral("Age"));
    EXPECT_EQ(unknown, (QStringList{"SHYL #Term#", "XXXX #Age#"}));
}

using Setup = std::function<void(ResponsibilityContext&)>;

// One row of the key table below. The expected text is compared only when unknown is false and
// expected is not null.
struct KeyCase {
    const char* code;
    const char* key;
    Setup setup;
    const char* expected; // nullptr: no value
    bool unknown = false;
};

void none(ResponsibilityContext&) {}

TEST_F(ResponsibilityTest, EveryProductKey)
{
    // Each helper returns a setup that changes one policy field. The pointer is captured by value
    // and refers to a string literal, so it stays valid when the setup runs later.
    auto optional = [](const char* t) { return [=](ResponsibilityContext& c) { c.policy.optionalTitle = QString::fromUtf8(t); }; };
    auto extra = [](const char* t) { return [=](ResponsibilityContext& c) { c.policy.extraOption = QString::fromUtf8(t); }; };
    auto link = [](const char* t) { return [=](ResponsibilityContext& c) { c.policy.optionLink = QString::fromUtf8(t); }; };
    auto option = [](const char* t) { return [=](ResponsibilityContext& c) { c.policy.optionTitle = QString::fromUtf8(t); }; };
    auto female = [](ResponsibilityContext& c) { c.insured.isMale = false; };
    auto link01 = link("01");
    // Unless a setup changes them, rows use the SetUp figures, male and aged 30. Rate rows
    // multiply the base value: FSSYL K2 is 2 * 3 = 6. HGTA Age adds the link to the age, 30 + 10 =
    // 40. For TKAXRS, 30% of 2000 is 600, leaving 1400 for BaoEB, and FeeB is 3010 - 600 = 2410.
    // TKSHYN adds 3010 and 2000. A null expectation without the unknown flag means the key is
    // recognised but its lookup or option finds nothing.
    const KeyCase cases[] = {
        {"CSYLA", "Age", optional("60周岁领取"), "60"},
        {"CSYLA", "Fee", none,
         "每年给付养老金2000元。若领取未满10年身故，其受益人可继续领取直至满10年，本合同终止；若领取满10年后仍生存，可继续领取，直至身故"},
        {"CSYLA", "Fee", [](ResponsibilityContext& c) { c.policy.extraOption = "01"; c.policy.optionalTitle = "60周岁"; },
         "一次性给付养老金25元"},
        {"CSYLA", "Fee", [](ResponsibilityContext& c) { c.policy.extraOption = "01"; c.policy.optionalTitle = "65周岁"; }, nullptr},
        {"CSYLA", "Other", none, nullptr, true},
        {"ZYBT", "A", link01, "60元"},
        {"ZYFY", "B", link01, "20元"},
        {"ZYBT", "Z", link01, nullptr},
        {"LJNJ", "Age", extra("55岁"), "55"},
        {"LJNJ", "1YM", link("01"), "一次性"},
        {"LJNJ", "1YM", link("Y"), "按年"},
        {"LJNJ", "1YM", link("M"), "按月"},
        {"ZHYH", "教育", none, "38816元"},
        {"ZHYH", "创业", female, "17120元"},
        {"ZHYH", "婚嫁", none, nullptr, true},
        {"SELA", "X", none, "200"},
        {"SELA", "X", [](ResponsibilityContext& c) { c.insured.age = 31; }, nullptr},
        {"SELB", "Any", extra("18周岁"), "当被保险人生存至18周岁合同生效日的对应日时，一次性领取教育金1000元，本合同终止。"},
        {"SELB", "Any", extra("按年领取"),
         "当张三生存至15、16、17周岁合同生效日的对应日时，可按年领取高中教育金600元；生存至18、19、20、21周岁合同生效日对应日时，可按年领取大学教育金800元，领取最后一次大学教育金后，本合同终止。"},
        {"SELC", "Any", extra("按年领取"),
         "当张三生存至18、19、20、21周岁合同生效日对应日时，可按年领取大学教育金500元，领取最后一次大学教育金后，本合同终止。"},
        {"FSSYL", "K2", link01, "6元"},
        {"FSSYL", "K9", link01, nullptr},
        {"CNGA", "x", extra("A款"), "2000元"},
        {"CNGA", "x", extra("B款"), "2000×[1+0.05*（保单年度数-1）]元"},
        {"QXLQ", "Dead", [](ResponsibilityContext& c) { c.policy.payYears = 1; }, "2000元"},
        {"QXLQ", "Dead", none, "2000×[1+0.05×(身故时保单年度数-1)]；在交费期满后身故，身故保险金=4000元。"},
        {"HFXB", "BaoE", extra("2.35"), "4.70元"},
        {"HGSH", "Age", optional("60周岁领取"), "60周岁"},
        {"HGTA", "Age", link("10"), "40周岁"},
        {"HGTA", "Fee", none, "40000"},
        {"HGTA", "Dead", none, nullptr, true},
        {"HGRU", "Age", link("10"), "40周岁"},
        {"HGRU", "Fee", none, "40000"},
        {"HGRU", "Dead", optional("趸缴"), "2000元"},
        {"HGRU", "Dead", optional("10年缴"),
         "在第一至第四个保单年度期间身故，身故保险金=2000元×身故时的保单年度数；在第五个保单年度以及以后保单年度身故，身故保险金=10000元。"},
        {"KNDQ", "Fee", none, "3010元"},
        {"SELQ", "Fee", none, "6020元"},
        {"XYDQ", "Term", link("15年"), "15"},
        {"FXLQ", "Term", link("20"), "20"},
        {"FRLQ", "Age", link("25"), "55周岁"},
        {"AJDQ", "Term", extra("贷款期限20年"), "贷款期限20年"},
        {"JSXYA", "Age", [](ResponsibilityContext& c) { c.policy.optionalLink = "60"; }, "60周岁"},
        {"SBYL", "Age", link("55"), "55周岁"},
        {"SHYL", "Age", link("60"), "60周岁"},
        {"SHYL", "Fee", none, "3010元"},
        {"SHYL", "Dead", none, nullptr, true},
        {"YLLQ", "Fee", none, "4000元"},
        {"SYYCM", "Age", none, "60周岁"},
        {"SYYCF", "Age", female, "55周岁"},
        {"SYYCM", "Fee", none, "3010.00元"},
        {"SYYCM", "FeePlus", none, "15910.00元"},
        {"SYYCF", "FeePlus", female, "13990.00元"},
        {"CMBS", "Age", optional("55岁领取"), "55周岁"},
        {"CMBS", "Fee", none, "3010.00元"},
        {"CMBS", "First", [](ResponsibilityContext& c) { c.policy.optionalTitle = "55岁领取"; c.policy.optionLink = "20"; }, "3元"},
        {"CMBS", "First",
         [](ResponsibilityContext& c) {
             // The title picks table Px_CMBS_55, the link picks column M20, and the insured's age
             // picks the row: 2 * 1.3 = 2.6, shown as 3 in the case above. This option also
             // multiplies by 10 from Px_CMBS_Y2M, and 2.6 * 10 = 26 shows that rounding comes
             // last; 3 * 10 would give 30.
             c.policy.optionalTitle = "55岁领取";
             c.policy.optionLink = "20";
             c.policy.extraOption = "按月增额领取";
         },
         "26元"},
        {"TKSHYN", "x", none, "5010元"},
        {"TKAXRS", "Age", optional("60周岁领取"), "60周岁"},
        {"TKAXRS", "RateBaoE", extra("30%"), "600.00元"},
        {"TKAXRS", "BaoEB", extra("30%"), "1400.00元"},
        {"TKAXRS", "FeeB", extra("30%"), "2410.00元"},
        {"TKAXRS", "Rate", extra("30%"), nullptr, true},
        {"FZYSS", "x", option("二档"), "2500元"},
        {"FZYFY", "x", option("四档"),
         "每日床位费=100；每日药费=300；治疗费=3000；护理费=500;检查检验费=2500;特殊检查治疗费=3000救护车费=50；相关门诊费=800。"},
        {"FZYFY", "x", option("一档"),
         "每日床位费=30；每日药费=60；治疗费=500；护理费=100;检查检验费=500;特殊检查治疗费=1500救护车费=30；相关门诊费=0。"},
        {"FZYSS", "x", option("五档"), nullptr},
        {"KNZS", "Age", none, nullptr, true},
    };
    for (const KeyCase& c : cases) {
        // A fresh copy per row keeps one setup from leaking into the next. The this-> is needed
        // because the local name hides the member, even in its own initializer.
        ResponsibilityContext context = this->context;
        c.setup(context);
        const ProductKeyValue v = ResolveProductKey(*db, QString::fromUtf8(c.code), QString::fromUtf8(c.key), context);
        const QString label = QStringLiteral("%1 #%2#").arg(QString::fromUtf8(c.code), QString::fromUtf8(c.key));
        // Tested first because rows for unknown keys also have a null expected text and would
        // otherwise pass as NoValue rows.
        if (c.unknown) {
            EXPECT_EQ(v.kind, ProductKeyValue::Kind::UnknownKey) << label.toStdString();
        } else if (!c.expected) {
            EXPECT_EQ(v.kind, ProductKeyValue::Kind::NoValue) << label.toStdString();
        } else {
            EXPECT_EQ(v.kind, ProductKeyValue::Kind::Value) << label.toStdString();
            EXPECT_EQ(v.text, QString::fromUtf8(c.expected)) << label.toStdString();
        }
    }
}

TEST_F(ResponsibilityTest, LookupWithoutRowLeavesTheKeyUnreported)
{
    QStringList unknown;
    context.policy.productCode = QStringLiteral("SELA");
    // Px_SEL has no row for age 40. The key itself is valid for SELA, so its word stays in the
    // text but is not listed as unknown.
    context.insured.age = 40;
    EXPECT_EQ(resolve("领取#X#", &unknown), QStringLiteral("领取X"));
    EXPECT_TRUE(unknown.isEmpty());
}

LoadedPlan twoMemberPlan()
{
    LoadedPlan plan;
    plan.personCount = 2;
    // Slots count from 1. The policy refers to members by id, so insured 12 must resolve to slot 2
    // and holder 11 to slot 1; the order is reversed from SetUp's names to expose a mix-up.
    plan.persons[1] = PersonSlot{11, QStringLiteral("李四"), {}, true, false, {}, 40, 1};
    plan.persons[2] = PersonSlot{12, QStringLiteral("张三"), {}, true, false, {}, 30, 1};
    plan.policyCount = 1;
    PolicySlot& p = plan.policies[1];
    p.insuredId = 12;
    p.holderId = 11;
    p.productCode = QStringLiteral("KNDQ");
    p.productName = QStringLiteral("康宁定期");
    // This title selects the 20年缴 description and filters out the 10年缴 one.
    p.optionalTitle = QStringLiteral("20年缴");
    p.baseValue = 50;
    p.singleBaoE = 1000;
    p.riderCount = 1;
    RiderSlot& r = plan.riders[1][1];
    r.productCode = QStringLiteral("FYWSH");
    r.productName = QStringLiteral("意外伤害");
    r.baseValue = 3;
    r.singleBaoE = 1000;
    return plan;
}

TEST_F(ResponsibilityTest, TableSortedByCategoryWithOptionFilter)
{
    // Passing false hides the names, hence #2客户 and #1客户 in the result. Categories come in the
    // order 010, 030, 070, 110; within one, the policy precedes its rider and descriptions keep
    // their id order. Amounts use each product's own base value: 2 * 50 = 100 for the policy, 1 *
    // 3 = 3 for the rider.
    const ResponsibilityTable table = FillResponsibilityTable(twoMemberPlan(), *db, false);
    QStringList shown;
    for (const ResponsibilityRow& row : table.rows)
        shown << row.product + QLatin1Char('|') + row.category + QLatin1Char('|') + row.text;
    EXPECT_EQ(shown, (QStringList{
                         "康宁定期|现金给付|生存给付100元。",
                         "意外伤害|现金给付|附加险给付。",
                         "康宁定期|满期金|只属二十年缴。",
                         "意外伤害|意外伤残|附加险伤残3元。",
                         "康宁定期|身故赔付|#2客户 身故，给付150000元， #1客户 受益。",
                         "康宁定期|身故赔付|第二条身故。",
                     }));
    EXPECT_TRUE(table.unknownKeys.isEmpty());
}

TEST_F(ResponsibilityTest, BookCheckListsUnknownKeys)
{
    // This scan needs no plan or context. Of the two keys in the SHYL text, #Age# is known and
    // only #Term# is listed, once.
    EXPECT_EQ(unknownDescriptionKeys(*db), QStringList{"SHYL #Term#"});
}

TEST(ResponsibilitySpans, ProductAndCategoryMerge)
{
    const QVector<ResponsibilityRow> rows = {
        {"甲", "身故赔付", "1"}, {"甲", "身故赔付", "2"}, {"乙", "身故赔付", "3"},
        {"乙", "满期金", "4"},   {"乙", "满期金", "5"},   {"甲", "满期金", "6"},
    };
    // Only neighbouring rows merge, and single cells yield no span. Product 乙 covers rows 2 to 4
    // and its 满期金 rows 3 and 4. Row 5 has the same category but belongs to 甲, so it stays alone,
    // and it does not join 甲's rows 0 and 1 either.
    const QVector<CellSpan> spans = responsibilitySpans(rows);
    QStringList shown;
    for (const CellSpan& s : spans)
        shown << QStringLiteral("%1,%2,%3").arg(s.row).arg(s.column).arg(s.rowSpan);
    // 身故赔付 of 甲 and of 乙 do not merge across the product boundary.
    EXPECT_EQ(shown, (QStringList{"0,0,2", "0,1,2", "2,0,3", "3,1,2"}));
}

} // namespace
} // namespace ance
