// The premium rules and the term rules of the Ping An products, checked on the Ping An
// built-in book: each plan is stored, opened (LoadContract prices it through CalcFee) and
// compared with values read from the book's tables by hand.
#include "ClientFixture.h"

#include "bookgen/PaBookFixture.h"
#include "core/Rounding.h"

#include <QSet>

namespace ance::test {
namespace {

// Stores policies of the Ping An built-in book for made-up family members, opens the plan so that
// it gets priced, and compares the resulting slots with figures read straight from the book's
// tables. SetUp swaps the session onto that book and creates the family and the plan. A test then
// adds members, stores policies and riders under their ids, calls open(), and reads the outcome
// from the shared plan: priced entries in policies and riders, rejected ones in setAside. Slots
// count from 1, while setAside counts from 0. The occupation test goes through saveMember instead
// of open(), since that call prices the plan again.
class PaRulesTest : public ClientFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first because the session built below uses its client database
        // and plan.
        ClientFixture::SetUp();
        ASSERT_FALSE(paBookPath().isEmpty());
        // The session was built on the previous product database, so it is dropped before that
        // database is replaced on the next line.
        session.reset();
        product = std::make_unique<ProductDb>(paBookPath());
        session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
        // A second, read-only handle on the same book keeps the expected values apart from the
        // ProductDb lookups that pricing goes through.
        book = std::make_unique<Db>(paBookPath(), Db::Mode::ReadOnly);
        makeFamily();
        planId = makePlan();
        ASSERT_NE(planId, 0);
    }

    // A value of the book, read from its tables directly.
    QVariant bookValue(const QString& sql, const QVariantList& params = {})
    {
        return book->scalar(sql, params);
    }

    // A failed ASSERT leaves this helper but not the calling test, so a caller still checks that
    // its policy is there before reading it.
    void open() { ASSERT_TRUE(OpenPlan(*session, planId)); }

    // Finds a policy by product code and returns its slot, or null when opening left it out. With
    // two policies of one product the lower slot wins. The pointer leads into plan, so it should
    // not be kept across a reopening.
    const PolicySlot* policy(const QString& code)
    {
        // Slot 0 is not searched: the policies occupy 1 to policyCount inclusive.
        for (int i = 1; i <= plan.policyCount; ++i)
            if (plan.policies[i].productCode == code)
                return &plan.policies[i];
        return nullptr;
    }

    std::unique_ptr<Db> book;
    int planId = 0;
};

// ---- the two-life product -------------------------------------------------------------------

struct TwoLives {
    const char* name;
    bool insuredMale;
    int insuredAge;
    bool holderMale;
    int holderAge;
    // Two men read Males and two women Female. A mixed couple reads MaleB when the man is older
    // and FemaleB when the woman is. At equal ages the holder decides: a male holder gives MaleB,
    // a female one FemaleB.
    const char* shiftColumn; // the column of Px_SJTX this couple reads
};

class PaTwoLives : public PaRulesTest, public ::testing::WithParamInterface<TwoLives> {};

// Works out the premium by hand in three steps: the age difference selects the shift row, the
// shift is added to the younger age, and the rate at that age is multiplied by the 10 units
// stored. For a couple of 40 and 38 the difference is 2, so a shift of 3 would mean the rate for
// age 41.
TEST_P(PaTwoLives, RateOfTheYoungerAgeShifted)
{
    const TwoLives c = GetParam();
    const int insured = addMember(QStringLiteral("甲"), c.insuredMale, c.insuredAge);
    const int holder = addMember(QStringLiteral("乙"), c.holderMale, c.holderAge);
    storePolicy(insured, holder, QStringLiteral("SJTX"), QStringLiteral("20年缴"), {}, 10);
    open();
    const PolicySlot* p = policy(QStringLiteral("SJTX"));
    ASSERT_TRUE(p);
    const int difference = std::abs(c.insuredAge - c.holderAge);
    // A column name cannot be bound as an SQL parameter, so it is put into the text, while the age
    // difference is bound.
    const QVariant shift = bookValue(QStringLiteral("SELECT \"%1\" FROM Px_SJTX WHERE AgeDif = ?1").arg(QString::fromLatin1(c.shiftColumn)),
                                     {difference});
    // Without this check a missing row would turn into a shift of 0 and the test would go on with
    // a wrong age.
    ASSERT_TRUE(shift.isValid());
    const int age = std::min(c.insuredAge, c.holderAge) + shift.toInt();
    // R20 is the column that belongs to the 20年缴 option stored above.
    const double rate = bookValue(QStringLiteral("SELECT R20 FROM FL_SJTX WHERE Age = ?1"), {age}).toDouble();
    ASSERT_GT(rate, 0);
    // Opening leaves the shift in the slot as text, and the last check expects the same text in
    // the stored policy row.
    EXPECT_EQ(p->extraOption, QString::number(shift.toInt()));
    // The slot holds a float, so the product is calculated in double and narrowed once before
    // comparing.
    EXPECT_FLOAT_EQ(p->premium, float(rate * 10));
    // No WHERE is needed because this test stores a single policy.
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT Temp FROM Main")).toString(), p->extraOption);
}

// The mixed couples of 40 and 38 appear with either partner as the insured and keep the same
// column, which shows that the older partner's sex decides and not the role. The couples 52 years
// apart use the widest difference priced here; 53 is covered by a separate test.
INSTANTIATE_TEST_SUITE_P(
    Couples, PaTwoLives,
    ::testing::Values(TwoLives{"TwoMen", true, 45, true, 40, "Males"},
                      TwoLives{"TwoWomen", false, 40, false, 45, "Female"},
                      TwoLives{"HusbandOf40WifeOf38", true, 40, false, 38, "MaleB"},
                      TwoLives{"WifeOf38HusbandOf40", false, 38, true, 40, "MaleB"},
                      TwoLives{"HusbandOf38WifeOf40", true, 38, false, 40, "FemaleB"},
                      TwoLives{"WifeOf40HusbandOf38", false, 40, true, 38, "FemaleB"},
                      TwoLives{"SameAgeInsuredTheWoman", false, 40, true, 40, "MaleB"},
                      TwoLives{"SameAgeInsuredTheMan", true, 40, false, 40, "FemaleB"},
                      TwoLives{"FiftyTwoApart", true, 22, false, 74, "FemaleB"},
                      // Couples whose shifted age passes 75: the rates run to 85.
                      TwoLives{"FiftyTwoApartTheManOlder", false, 22, true, 74, "MaleB"},
                      TwoLives{"WifeOf60HusbandOf78", false, 60, true, 78, "MaleB"}),
    [](const auto& info) { return std::string(info.param.name); });

// The columns differ where the rows above tell them apart, so the cases above pick one.
TEST_F(PaRulesTest, TwoLivesShiftColumnsDiffer)
{
    // A difference of 2 belongs to the couples of 40 and 38, and 5 to those of 45 and 40. Were the
    // columns equal there, reading the wrong one would go unnoticed.
    EXPECT_NE(bookValue(QStringLiteral("SELECT MaleB FROM Px_SJTX WHERE AgeDif = 2")),
              bookValue(QStringLiteral("SELECT FemaleB FROM Px_SJTX WHERE AgeDif = 2")));
    EXPECT_NE(bookValue(QStringLiteral("SELECT Males FROM Px_SJTX WHERE AgeDif = 5")),
              bookValue(QStringLiteral("SELECT Female FROM Px_SJTX WHERE AgeDif = 5")));
}

// A couple 53 years apart has no shift row: the policy cannot be priced and is left out of
// the plan.
TEST_F(PaRulesTest, TwoLivesWithoutAShiftRowIsLeftOut)
{
    const int insured = addMember(QStringLiteral("甲"), true, 22);
    // 75 - 22 = 53, one year more than the couple of 22 and 74 that still gets a price above.
    const int holder = addMember(QStringLiteral("乙"), false, 75);
    storePolicy(insured, holder, QStringLiteral("SJTX"), QStringLiteral("20年缴"), {}, 10);
    open();
    // open() has already asserted that OpenPlan succeeds, so an unpriceable policy empties the
    // plan without making the opening fail.
    EXPECT_EQ(plan.policyCount, 0);
    ASSERT_EQ(plan.setAside.size(), 1);
    EXPECT_EQ(plan.setAside[0].productCode, QStringLiteral("SJTX"));
}

// ---- unit-linked product ----------------------------------------------------------------------

struct UnitLinked {
    const char* name;
    bool male;
    int age;
    const char* option;
    // The years of the option as they appear in the column name: "20" for 20年期, which with the sex
    // in front gives M20 or F20.
    const char* link;
    double base;
};

class PaUnitLinkedPremium : public PaRulesTest, public ::testing::WithParamInterface<UnitLinked> {};

// The premium follows from the units alone, while the sum insured depends on sex, age and term and
// is not multiplied by the units.
TEST_P(PaUnitLinkedPremium, PremiumPerUnitAndSumFromTheBook)
{
    const UnitLinked c = GetParam();
    const int id = addMember(QStringLiteral("甲"), c.male, c.age);
    storePolicy(id, id, QStringLiteral("SJLC"), QString::fromUtf8(c.option), {}, c.base);
    open();
    const PolicySlot* p = policy(QStringLiteral("SJLC"));
    ASSERT_TRUE(p);
    // The 60 is added once and not per unit: 3.5 units give 3.5 x 1200 + 60 = 4260, and 1 unit
    // gives 1260.
    EXPECT_FLOAT_EQ(p->premium, float(c.base * 1200 + 60));
    const QString column = QString::fromLatin1(c.male ? "M" : "F") + QString::fromLatin1(c.link);
    const QVariant sum = bookValue(QStringLiteral("SELECT \"%1\" FROM Px_SJLC WHERE Age = ?1").arg(column), {c.age});
    ASSERT_TRUE(sum.isValid());
    // The book's figure may carry decimals, but the slot keeps a whole number, so it goes through
    // roundToInt first.
    EXPECT_EQ(p->singleBaoE, roundToInt(sum.toDouble()));
}

INSTANTIATE_TEST_SUITE_P(Policies, PaUnitLinkedPremium,
                         ::testing::Values(UnitLinked{"ManOf40", true, 40, "20年期", "20", 2},
                                           UnitLinked{"WomanOf50", false, 50, "10年期", "10", 1},
                                           UnitLinked{"ManOf55", true, 55, "10年期", "10", 3.5},
                                           UnitLinked{"WomanOf18", false, 18, "15年期", "15", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- waiver riders -----------------------------------------------------------------------------

// HMNA on the holder himself: the rate per thousand of the main premium rounded, plus each
// rider before it, rounded again; stored first, it is moved last and takes the main terms.
TEST_F(PaRulesTest, WaiverOfTheHolderHimself)
{
    const int id = addMember(QStringLiteral("甲"), true, 40);
    const int main = storePolicy(id, id, QStringLiteral("HNGS"), QStringLiteral("20年缴"), {}, 10);
    // The waiver is stored with 10年缴 on purpose, a term unlike the 20年缴 of its main policy, so
    // that taking over the main terms becomes visible below.
    storeRider(main, QStringLiteral("HMNA"), QStringLiteral("10年缴"), 1);
    storeRider(main, QStringLiteral("ZYAN"), QStringLiteral("一年期"), 3);
    storeRider(main, QStringLiteral("FYWS"), QStringLiteral("保至105周岁"), 7);
    open();
    ASSERT_EQ(plan.policyCount, 1);
    ASSERT_EQ(plan.policies[1].riderCount, 3);
    // Slot 3 is the last of the three riders, although the waiver was the first one stored.
    const RiderSlot& waiver = plan.riders[1][3];
    ASSERT_EQ(waiver.productCode, QStringLiteral("HMNA"));
    EXPECT_EQ(waiver.payYears, 20);
    EXPECT_EQ(waiver.insureYears, 20);
    // The rounding is repeated after each addition, in slot order. Adding the raw premiums and
    // rounding once at the end can give a different total. The loop stops at 2 so that the
    // waiver's own premium stays out of its base.
    double total = roundHalfEven(plan.policies[1].premium);
    for (int r = 1; r <= 2; ++r)
        total = roundHalfEven(total + plan.riders[1][r].premium);
    // PayTime is 20, the term taken from the main policy, and the _M table fits the male holder.
    const double rate = bookValue(QStringLiteral("SELECT Rate FROM Px_HMNA_M WHERE PayTime = 20 AND Age = 40")).toDouble();
    ASSERT_GT(rate, 0);
    EXPECT_FLOAT_EQ(waiver.premium, float(rate * total / 1000));
}

// HMNB reads the table of the holder's sex at the holder's age; a holder without a row
// (older than 50) makes it invalid, and it leaves the plan.
TEST_F(PaRulesTest, WaiverOfAnotherHolder)
{
    const int child = addMember(QStringLiteral("子"), true, 8);
    const int mother = addMember(QStringLiteral("母"), false, 38);
    const int grandfather = addMember(QStringLiteral("祖"), true, 58);
    // Both policies insure the same child, so a difference in the outcome comes from the holder:
    // 38 has a row in the waiver table and 58 has none.
    const int first = storePolicy(child, mother, QStringLiteral("ZNJA"), QStringLiteral("5年缴"), {}, 10);
    storeRider(first, QStringLiteral("HMNB"), QStringLiteral("5年缴"), 1);
    const int second = storePolicy(child, grandfather, QStringLiteral("ZNJB"), QStringLiteral("5年缴"), {}, 10);
    storeRider(second, QStringLiteral("HMNB"), QStringLiteral("5年缴"), 1);
    open();
    ASSERT_EQ(plan.policyCount, 2);
    for (int i = 1; i <= 2; ++i) {
        const PolicySlot& p = plan.policies[i];
        // The policies are told apart by product code because their slots need not follow the
        // order in which they were stored.
        if (p.productCode == QStringLiteral("ZNJA")) {
            ASSERT_EQ(p.riderCount, 1);
            const double rate = bookValue(QStringLiteral("SELECT Rate FROM Px_HMNB_F WHERE PayTime = 5 AND Age = 38")).toDouble();
            ASSERT_GT(rate, 0);
            // The waiver is the sole rider here, so its base is just the rounded main premium.
            EXPECT_FLOAT_EQ(plan.riders[i][1].premium, float(rate * roundHalfEven(p.premium) / 1000));
        } else {
            // Losing the waiver does not take the main policy with it: policyCount is still 2.
            EXPECT_EQ(p.riderCount, 0) << "no row for a holder of 58";
        }
    }
    // Confirms in the book itself that the row is absent, so the rider was dropped for the reason
    // this test is about.
    EXPECT_FALSE(bookValue(QStringLiteral("SELECT Rate FROM Px_HMNB_M WHERE PayTime = 5 AND Age = 58")).isValid());
    ASSERT_EQ(plan.setAside.size(), 1);
    EXPECT_EQ(plan.setAside[0].productCode, QStringLiteral("HMNB"));
    EXPECT_TRUE(plan.setAside[0].isRider);
}

// ---- accident medical riders, free services, occupation loadings --------------------------------

struct AccidentMedical {
    const char* code;
    int jobClass;
    // FYWY has a row per occupation class, such as FYWY03 for class 3, whereas FPYL and FZYL use a
    // row named by the code alone.
    const char* row; // eName of Px_FYWYL
    double base;
};

class PaAccidentMedical : public PaRulesTest, public ::testing::WithParamInterface<AccidentMedical> {};

// The premium is Rate times the units plus More, with More added once however many units there
// are. With a rate of 20, 3 units and More of 5 it would be 65.
TEST_P(PaAccidentMedical, RateTimesUnitsPlusMore)
{
    const AccidentMedical c = GetParam();
    const int id = addMember(QStringLiteral("甲"), true, 40, c.jobClass);
    const int wife = addMember(QStringLiteral("乙"), false, 38);
    const int son = addMember(QStringLiteral("丙"), true, 8);
    const QString code = QString::fromLatin1(c.code);
    const int main = storePolicy(id, id, QStringLiteral("HNGS"), QStringLiteral("20年缴"), {}, 10);
    // FPYL and FZYL cover another family member, whose id travels as text in the extra field: the
    // wife for FPYL, the son for FZYL. FYWY covers the insured and leaves it empty.
    const QString extra = code == u"FPYL" ? QString::number(wife) : code == u"FZYL" ? QString::number(son) : QString();
    storeRider(main, code, QStringLiteral("至64周岁"), c.base, extra);
    open();
    ASSERT_EQ(plan.policyCount, 1);
    ASSERT_EQ(plan.policies[1].riderCount, 1);
    const double rate = bookValue(QStringLiteral("SELECT Rate FROM Px_FYWYL WHERE eName = ?1"), {QString::fromLatin1(c.row)}).toDouble();
    const double more = bookValue(QStringLiteral("SELECT More FROM Px_FYWYL WHERE eName = ?1"), {QString::fromLatin1(c.row)}).toDouble();
    ASSERT_GT(rate, 0);
    EXPECT_FLOAT_EQ(plan.riders[1][1].premium, float(rate * c.base + more));
}

// The class is part of the test name because FYWY occurs three times and names within a suite must
// be unique.
INSTANTIATE_TEST_SUITE_P(Riders, PaAccidentMedical,
                         ::testing::Values(AccidentMedical{"FYWY", 1, "FYWY01", 2}, AccidentMedical{"FYWY", 3, "FYWY03", 2},
                                           AccidentMedical{"FYWY", 6, "FYWY06", 5}, AccidentMedical{"FPYL", 4, "FPYL", 3},
                                           AccidentMedical{"FZYL", 2, "FZYL", 1}),
                         [](const auto& info) { return std::string(info.param.code) + std::to_string(info.param.jobClass); });

// The free services cost nothing and stay in the plan.
TEST_F(PaRulesTest, FreeServicesCostNothing)
{
    const int id = addMember(QStringLiteral("甲"), false, 30);
    const int main = storePolicy(id, id, QStringLiteral("HNGS"), QStringLiteral("20年缴"), {}, 10);
    for (const char* code : {"FFDA", "FFDB", "FFDC"})
        storeRider(main, QString::fromLatin1(code), QStringLiteral("至64周岁"), 1);
    open();
    ASSERT_EQ(plan.policies[1].riderCount, 3);
    for (int r = 1; r <= 3; ++r)
        EXPECT_EQ(plan.riders[1][r].premium, 0.0f) << plan.riders[1][r].productCode.toStdString();
    // In SQL a NULL fee does not equal 0, so this also shows that a zero was written for the three
    // riders.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE Fee = 0")), 3);
}

// Every JobFee row the book carries, for every class: with Rate false the factor of the
// insured's class times the units, with Rate true the factor times the table premium.
TEST_F(PaRulesTest, EveryOccupationLoadingOfTheBook)
{
    QVector<JobFeeRow> rows;
    Statement& s = book->query(QStringLiteral("SELECT * FROM JobFee"));
    while (s.next()) {
        JobFeeRow row;
        row.code = s.value(QStringLiteral("eName")).toString();
        // The factor columns are named "1" to "6", and the index in factors equals the class.
        for (int k = 1; k <= 6; ++k)
            row.factors[size_t(k)] = s.value(QString::number(k)).toDouble();
        row.byInsured = s.value(QStringLiteral("BBXR")).toBool();
        row.rate = s.value(QStringLiteral("Rate")).toBool();
        rows << row;
    }
    // Ends the read on this borrowed statement before bookValue runs further queries on the same
    // connection.
    s.reset();
    // With no rows the loop below would check nothing and still pass.
    ASSERT_FALSE(rows.isEmpty());
    QSet<QString> seen;
    const int id = addMember(QStringLiteral("甲"), true, 30);
    for (const JobFeeRow& row : rows) {
        seen << row.code;
        const std::optional<ProductInfo> asMain = product->mainProduct(row.code);
        const std::optional<ProductInfo> asRider = product->rider(row.code);
        ASSERT_TRUE(asMain || asRider) << row.code.toStdString();
        // The first option is enough: its title is stored with the policy, and its link names the
        // rate column further down.
        const ProductOption option = asMain ? product->allMainOptions(row.code).front() : product->riderOptions(row.code).front();
        // Clears what the previous row stored, riders before the policies they belong to, so that
        // slot 1 holds the product under test.
        client->exec(QStringLiteral("DELETE FROM Attachment"));
        client->exec(QStringLiteral("DELETE FROM Main"));
        if (asMain) {
            storePolicy(id, id, row.code, option.title, {}, 4);
        } else {
            // A rider needs a main policy to hang on. HNGS serves as the carrier here and its
            // premium is not checked.
            const int main = storePolicy(id, id, QStringLiteral("HNGS"), QStringLiteral("20年缴"), {}, 10);
            storeRider(main, row.code, option.title, 4);
        }
        for (int jobClass = 1; jobClass <= 6; ++jobClass) {
            SCOPED_TRACE(row.code.toStdString() + " class " + std::to_string(jobClass));
            // Changing the member reopens the plan, which prices it again.
            MemberFields fields;
            fields.name = QStringLiteral("甲");
            fields.isMale = true;
            // Without a birthday the stated age applies, which keeps the insured at 30, the age
            // used in the table lookup below.
            fields.hasBirthday = false;
            fields.age = 30;
            fields.jobClass = jobClass;
            ASSERT_TRUE(saveMember(prompter, *session, 1, fields));
            ASSERT_EQ(plan.persons[1].jobClass, jobClass);
            ASSERT_EQ(plan.policyCount, 1);
            ASSERT_TRUE(asMain || plan.policies[1].riderCount == 1);
            const float premium = asMain ? plan.policies[1].premium : plan.riders[1][1].premium;
            const double factor = row.factors[size_t(jobClass)];
            if (row.rate) {
                const double table =
                    bookValue(QStringLiteral("SELECT \"M%1\" FROM \"FL_%2\" WHERE Age = 30").arg(option.link, row.code)).toDouble();
                EXPECT_FLOAT_EQ(premium, float(factor * table * 4));
            } else {
                // The factor itself is the price of a unit here: a factor of 1.5 gives 6 for the 4
                // units. With Rate true and a table rate of 20 the same factor would give 1.5 x 20
                // x 4 = 120.
                EXPECT_FLOAT_EQ(premium, float(factor * 4));
            }
        }
    }
    // The accident rider is loaded by occupation; the accident medical riders by their own rows.
    EXPECT_TRUE(seen.contains(QStringLiteral("FYWS")));
    // FYWY must stay out of this table because its class is already priced through the rows of
    // Px_FYWYL, as PaAccidentMedical checks.
    EXPECT_FALSE(seen.contains(QStringLiteral("FYWY")));
}

// ---- terms -----------------------------------------------------------------------------------

struct ChildTerms {
    const char* name;
    bool male;
    int age;
    const char* option;
    int payYears;
    // The end age less the current age: 60 - 8 = 52 for the boy of 8, 55 - 5 = 50 for the girl of
    // 5.
    int insureYears;
};

class PaChildTerms : public PaRulesTest, public ::testing::WithParamInterface<ChildTerms> {};

// The children's product covers a boy to 60 and a girl to 55 whatever its options say.
TEST_P(PaChildTerms, CoverEndsBySex)
{
    const ChildTerms c = GetParam();
    const int child = addMember(QStringLiteral("孩"), c.male, c.age);
    const int parent = addMember(QStringLiteral("父"), true, 35);
    storePolicy(child, parent, QStringLiteral("SJCH"), QString::fromUtf8(c.option), {}, 5);
    open();
    const PolicySlot* p = policy(QStringLiteral("SJCH"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->payYears, c.payYears);
    EXPECT_EQ(p->insureYears, c.insureYears);
    EXPECT_GT(p->premium, 0);
}

// Three children share 10年缴 and still get covers of 52, 50 and 43 years, so the cover cannot come
// from the option. A single payment, 趸缴, counts as 1 paying year.
INSTANTIATE_TEST_SUITE_P(Children, PaChildTerms,
                         ::testing::Values(ChildTerms{"BoyOf8", true, 8, "10年缴", 10, 52},
                                           ChildTerms{"GirlOf5", false, 5, "10年缴", 10, 50},
                                           ChildTerms{"GirlOf0Single", false, 0, "趸缴", 1, 55},
                                           ChildTerms{"BoyOf17", true, 17, "10年缴", 10, 43}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ance::test
