/*
 * Checks how stored policies and riders become the plan shown to the user, and how edits and
 * deletions go back to the database. Most tests write rows directly, call reload() and compare
 * `plan`, the grid rows and the raw tables. Loading prices and sorts the usable rows; the others
 * go to plan.setAside with a reason while their rows stay stored. User dialogs are played by
 * `prompter`, which is given its answers beforehand and records the messages. Policies and riders
 * in `plan` are numbered from 1, grid rows and setAside from 0.
 */
#include "ClientFixture.h"

#include "core/Text.h"

namespace ance::test {
namespace {

// Every test starts with an open family of three members and an open, empty plan.
class PlansTest : public ClientFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the calls below use what it prepares. The family
        // must exist before members are added, and before a plan can belong to it.
        ClientFixture::SetUp();
        makeFamily();
        father = addMember(QStringLiteral("张伟"), true, 30);
        mother = addMember(QStringLiteral("李娜"), false, 28);
        child = addMember(QStringLiteral("张小"), true, 5);
        makePlan();
    }

    // Rows written with storePolicy or storeRider are not seen in `plan` until this runs. It may
    // also write premiums back, and throws DbError when that fails.
    void reload() { LoadContract(*session); }

    QStringList storedCodes()
    {
        QStringList codes;
        Statement& s = client->query(QStringLiteral("SELECT eName FROM Main WHERE PID=?1 ORDER BY rowid"), {plan.plan.id});
        while (s.next())
            codes << s.value(0).toString();
        s.reset();
        return codes;
    }

    // Database ids of the members, not their positions in the family list. Riders store such an id
    // as text, while deleteMember takes the position.
    int father = 0;
    int mother = 0;
    int child = 0;
};

TEST_F(PlansTest, NewPlanPromptAndUniquenessWithinTheFamily)
{
    // The prompt checked here was left by makePlan() in SetUp, so it must be read before
    // prompter.clear().
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("请输入新方案的名称：\r\n（比如“寿险方案”、“快乐天使方案”、“颐养天年方案”等）\r\n\r\n"));
    EXPECT_EQ(prompter.last().proposal, QStringLiteral("新方案 2026年12月15日"));
    prompter.clear();
    // The first answer is the name already in use, which brings the second prompt; the null string
    // then ends the dialog and NewProject returns 0.
    prompter.answer(QStringLiteral("测试方案")).answer(QString());
    EXPECT_EQ(NewProject(prompter, *session), 0);
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("该方案名称已经存在了，请重新输入！（比如“寿险方案”、“快乐天使方案”、“颐养天年方案”等）\r\n\r\n"));
    // Another family may use the same plan name.
    makeFamily(QStringLiteral("别家"));
    EXPECT_NE(makePlan(QStringLiteral("测试方案")), 0);
}

TEST_F(PlansTest, InvalidPoliciesAreSetAsideKeptAndTheOthersKeepTheirOrder)
{
    const int gone = storePolicy(father, father, QStringLiteral("GONE"), QStringLiteral("10年缴"), {}, 1);
    const int second = storePolicy(mother, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 2);
    const int third = storePolicy(father, mother, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 3);
    const int stranger = storePolicy(father, 777, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 4);  // holder not a member
    const int oldOption = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("99年缴"), {}, 5);  // unknown option
    // Five rows are stored, of which two are usable: their relative order is kept, and the three
    // others appear in setAside in stored order.
    reload();
    ASSERT_EQ(plan.policyCount, 2);
    EXPECT_EQ(plan.policies[1].recordId, second);
    EXPECT_EQ(plan.policies[2].recordId, third);
    // The unusable rows stay in the database as they were, each with its reason.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 5);
    ASSERT_EQ(plan.setAside.size(), 3);
    const struct {
        int id;
        const char* reason;
    } expected[] = {{gone, "当前产品库无此险种"},
                    {stranger, "被保险人或投保人已不是本家庭成员"},
                    {oldOption, "当前产品库无此选项，或选项不适合被保险人"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(plan.setAside[i].recordId, expected[i].id);
        EXPECT_FALSE(plan.setAside[i].isRider);
        EXPECT_EQ(plan.setAside[i].reason, QString::fromUtf8(expected[i].reason));
    }
    // The base value of a row that was set aside is still the one stored, so loading did not
    // rewrite it.
    EXPECT_DOUBLE_EQ(client->scalar(QStringLiteral("SELECT BF FROM Main WHERE ID=?1"), {oldOption}).toDouble(), 5.0);
    // Premiums are stored with the rows.
    EXPECT_FLOAT_EQ(plan.policies[1].premium, 2 * (90.0f + 28));
    EXPECT_DOUBLE_EQ(client->scalar(QStringLiteral("SELECT Fee FROM Main WHERE ID=?1"), {second}).toDouble(), 236.0);
}

TEST_F(PlansTest, ExchangeSortOfEqualTerms)
{
    // A and B cover 20 years, C 40 years: C, B, A.
    const int a = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    const int b = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 2);
    const int c = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 3);
    reload();
    ASSERT_EQ(plan.policyCount, 3);
    EXPECT_EQ(plan.policies[1].recordId, c);
    EXPECT_EQ(plan.policies[2].recordId, b);
    EXPECT_EQ(plan.policies[3].recordId, a);
    // Cover for a 30-year-old lasts 40 years here; the plan file test has 42 years for age 28, so
    // both end at age 70.
    EXPECT_EQ(plan.policies[1].insureYears, 40);
    // Rows stay where they are stored; a second load gives the same plan order.
    reload();
    EXPECT_EQ(plan.policies[1].recordId, c);
    EXPECT_EQ(plan.policies[2].recordId, b);
    EXPECT_EQ(plan.policies[3].recordId, a);
}

TEST_F(PlansTest, RidersAreValidatedPricedAndTheWaiverGoesLast)
{
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 5);
    // The waiver HMNA is stored first but must be priced last, because its premium is a share of
    // all the other premiums of the policy.
    storeRider(policy, QStringLiteral("HMNA"), QStringLiteral("豁免"), 1);
    storeRider(policy, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    storeRider(policy, QStringLiteral("NOPE"), QStringLiteral("一年期"), 1);
    storeRider(policy, QStringLiteral("FYWSH"), QStringLiteral("一年期"), 10);
    reload();
    ASSERT_EQ(plan.policyCount, 1);
    ASSERT_EQ(plan.policies[1].riderCount, 3);
    // Three of the four riders are usable, so the waiver stands at index 3. Its payment term is
    // the 20 years of the main policy.
    EXPECT_EQ(plan.riders[1][3].productCode, QStringLiteral("HMNA"));
    EXPECT_EQ(plan.riders[1][3].payYears, 20);
    // 400 + 60 + 14 = 474 at 12.5 per thousand.
    EXPECT_NEAR(plan.riders[1][3].premium, 5.925, 1e-5);
    // All four rider rows are still stored, including the unknown NOPE, which is only missing from
    // the plan.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE MID=?1"), {policy}), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE eName='NOPE'")), 1);
    ASSERT_EQ(plan.setAside.size(), 1);
    EXPECT_TRUE(plan.setAside[0].isRider);
    EXPECT_EQ(plan.setAside[0].policyRecordId, policy);
}

TEST_F(PlansTest, ChildRiderDisappearsWhenTheChildIsDeleted)
{
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storeRider(policy, QStringLiteral("YWSZ"), QStringLiteral("一年期"), 1, QString::number(child));
    reload();
    ASSERT_EQ(plan.policies[1].riderCount, 1);
    prompter.answer(kYes);
    // The 3 is the child's position in the family. The policy stays because father is its insured,
    // but the rider row is deleted from the database and not merely set aside.
    ASSERT_TRUE(deleteMember(prompter, *session, 3));
    ASSERT_EQ(plan.policyCount, 1);
    EXPECT_EQ(plan.policies[1].riderCount, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 0);
}

// Every spouse and child rider names its member by id; one whose member is gone is set aside.
TEST_F(PlansTest, EverySpouseOrChildRiderNeedsItsMember)
{
    const QString book = folder.file(QStringLiteral("product.db"));
    const QStringList codes = {QStringLiteral("YWSP"), QStringLiteral("FPYW"), QStringLiteral("YWPZ"), QStringLiteral("FPYL"),
                               QStringLiteral("YWSZ"), QStringLiteral("FZYW"), QStringLiteral("YWZZ"), QStringLiteral("FZYL")};
    {
        // The inner scope closes this connection before the book is opened again as a ProductDb.
        Db db(book);
        db.exec(QStringLiteral("CREATE TABLE Px_FYWYL (eName TEXT, Rate REAL, More REAL)"));
        for (int i = 0; i < codes.size(); ++i) {
            const QString& code = codes[i];
            // The standard test book already has YWSZ. The other codes get a rider, an option and
            // a copy of the FZYJT rate table, so each can be priced and a missing member is the
            // only reason left for setting a row aside.
            if (code != u"YWSZ") {
                db.exec(QStringLiteral("INSERT INTO Attachment VALUES (?1,?2,?3,0,64,0,1,1000,1,1,0)"), {20 + i, code, code});
                db.exec(QStringLiteral("INSERT INTO AttOption VALUES (?1,?2,0,64,'一年期','01',1,1,0)"), {20 + i, code});
                db.exec(QStringLiteral("CREATE TABLE FL_%1 AS SELECT * FROM FL_FZYJT").arg(code));
            }
            db.exec(QStringLiteral("INSERT INTO Px_FYWYL VALUES (?1, 1, 0)"), {code});
        }
    }
    // The session was built from the old *product, so replacing the product means the session must
    // be rebuilt before the next load.
    product = std::make_unique<ProductDb>(book);
    session = std::make_unique<ClientSession>(ClientSession{*client, *product, plan});
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    for (const QString& code : codes) {
        // The codes containing a P insure the spouse, the others the child. Every code is stored
        // twice, once with a real member id and once with an id nobody has.
        storeRider(policy, code, QStringLiteral("一年期"), 1, QString::number(code.contains(u'P') ? mother : child));
        storeRider(policy, code, QStringLiteral("一年期"), 1, QStringLiteral("999999"));
    }
    reload();
    ASSERT_EQ(plan.policyCount, 1);
    QStringList kept;
    for (int k = 1; k <= plan.policies[1].riderCount; ++k)
        kept << plan.riders[1][k].productCode;
    // Eight riders are kept and eight set aside. The sixteen rows together exceed the limit of 15
    // riders, yet none is set aside for that reason, as only eight are usable.
    EXPECT_EQ(kept, codes);
    QStringList setAside;
    for (const SetAsideItem& item : plan.setAside) {
        setAside << item.productCode;
        EXPECT_EQ(item.reason, QStringLiteral("所保的家属已不是本家庭成员"));
    }
    EXPECT_EQ(setAside, codes);
}

TEST_F(PlansTest, GridRowsWithSubtotalsAndTotal)
{
    const int p1 = storePolicy(father, mother, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 1);  // 80
    storeRider(p1, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1.5);                                 // 90
    storePolicy(mother, mother, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 2);                   // 236
    reload();
    const QVector<PlanGridRow> rows = planGridRows(plan);
    // Six rows: policy, rider and subtotal for the father, policy and subtotal for the mother,
    // then the total.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].insured, QStringLiteral("张伟"));
    EXPECT_EQ(rows[0].holder, QStringLiteral("李娜"));
    EXPECT_EQ(rows[0].product, QStringLiteral("康宁定期"));
    EXPECT_EQ(rows[0].option, QStringLiteral("康宁定期20年缴1.0份"));
    EXPECT_EQ(rows[0].premium, QStringLiteral("80.0"));
    EXPECT_EQ(rows[1].kind, PlanGridRow::Kind::Rider);
    EXPECT_TRUE(rows[1].holder.isEmpty());
    // The amount is shown without decimals, so 1.5 appears as 2, while the premium still comes
    // from the exact value: 1.5 x 60 = 90.
    EXPECT_EQ(rows[1].option, QStringLiteral("住院津贴一年期保额2元"));
    EXPECT_EQ(rows[1].premium, QStringLiteral("90.0"));
    EXPECT_EQ(rows[2].option, QStringLiteral("小计："));
    EXPECT_EQ(rows[2].premium, QStringLiteral("170.0"));
    EXPECT_EQ(rows[4].premium, QStringLiteral("236.0"));
    EXPECT_EQ(rows[5].option, QStringLiteral("合计："));
    // The total adds the subtotals, 170 + 236 = 406.
    EXPECT_EQ(rows[5].premium, QStringLiteral("406.0"));

    // Any row of a policy selects it; the total row selects nothing.
    EXPECT_EQ(policyAtGridRow(rows, 1), 1);
    EXPECT_EQ(policyAtGridRow(rows, 2), 1);
    EXPECT_EQ(policyAtGridRow(rows, 3), 2);
    EXPECT_EQ(policyAtGridRow(rows, 5), 0);
    prompter.clear();
    EXPECT_EQ(beginEditPolicy(prompter, plan, rows, 5), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请先在左边的列表选中要修改资料的保单。")});
}

TEST_F(PlansTest, DeletePolicyAsksWithItsRiders)
{
    const int p1 = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 1);
    storeRider(p1, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    storePolicy(mother, mother, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 2);
    reload();
    const QVector<PlanGridRow> rows = planGridRows(plan);
    prompter.clear();
    prompter.answer(kYes);
    // Row 1 is the rider's row, yet the whole policy is deleted, because a usable rider row stands
    // for its policy. The question lists the riders that go with it, and the mother's policy
    // remains.
    ASSERT_TRUE(deletePolicyAtRow(prompter, *session, rows, 1));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除如下保单吗？\r\n\t康宁定期\r\n\t\t住院津贴\r\n\r\n") + kDeleteWarning);
    EXPECT_EQ(plan.policyCount, 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 0);
}

TEST_F(PlansTest, StoringTheWorkPolicy)
{
    // The result is the number the new policy will get, 1 in an empty plan; 0 would mean refused.
    ASSERT_EQ(beginAddPolicy(prompter, plan), 1);
    startWorkPolicy(plan, 1);
    prompter.clear();
    // Checks run in a fixed order: first the missing persons, then the missing product. Both
    // refusals are collected, since prompter is cleared only once before them.
    EXPECT_FALSE(storeWorkPolicy(prompter, *session));
    plan.workPolicy.insuredId = father;
    plan.workPolicy.holderId = father;
    EXPECT_FALSE(storeWorkPolicy(prompter, *session));
    EXPECT_EQ(prompter.messages(), (QStringList{kChooseParties, QStringLiteral("请选择险种，主险不能为空。")}));

    plan.workPolicy.productCode = QStringLiteral("KNDQ");
    plan.workPolicy.optionTitle = QStringLiteral("10年缴");
    plan.workPolicy.baseValue = 2;
    // The count must be set together with the rider entries, which start at index 1.
    plan.workPolicy.riderCount = 1;
    plan.workRiders[1].productCode = QStringLiteral("FZYJT");
    plan.workRiders[1].optionTitle = QStringLiteral("一年期");
    plan.workRiders[1].baseValue = 1;
    ASSERT_TRUE(storeWorkPolicy(prompter, *session));
    ASSERT_EQ(plan.policyCount, 1);
    EXPECT_FLOAT_EQ(plan.policies[1].premium, 260.0f);
    EXPECT_EQ(plan.policies[1].riderCount, 1);

    // Editing replaces the riders.
    startWorkPolicy(plan, 1);
    plan.workPolicy.baseValue = 3;
    // Setting the count to 0 removes the stored rider. Main still has one row, so the edit updated
    // the policy and did not add another.
    plan.workPolicy.riderCount = 0;
    ASSERT_TRUE(storeWorkPolicy(prompter, *session));
    EXPECT_EQ(plan.policyCount, 1);
    EXPECT_FLOAT_EQ(plan.policies[1].premium, 390.0f);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 1);
}

TEST_F(PlansTest, AtMostFifteenPoliciesAndRidersAndRowsBeyondAreKept)
{
    // The mother's policy is stored first, so it takes one of the 15 places and leaves 14 for the
    // father's. Of his 16 policies, those at indexes 14 and 15 are therefore left over.
    const int policy = storePolicy(mother, mother, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    int lastRider = 0;
    for (int k = 1; k <= 16; ++k)
        lastRider = storeRider(policy, QStringLiteral("FZYJT"), QStringLiteral("一年期"), k);
    QVector<int> fathers;
    for (int i = 1; i <= 16; ++i)
        fathers << storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, i);
    for (int pass = 1; pass <= 2; ++pass) {  // nothing moves on a second load
        reload();
        EXPECT_EQ(plan.policyCount, 15);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 17);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 16);
        // One rider and two policies are over the limits. The rows remain in the tables, which
        // hold 17 policies and 16 riders after either load.
        ASSERT_EQ(plan.setAside.size(), 3);
        EXPECT_EQ(plan.setAside[0].recordId, lastRider);
        EXPECT_EQ(plan.setAside[0].reason, QStringLiteral("超过15个附加险的上限"));
        EXPECT_EQ(plan.setAside[1].recordId, fathers[14]);
        EXPECT_EQ(plan.setAside[2].recordId, fathers[15]);
        EXPECT_EQ(plan.setAside[2].reason, QStringLiteral("超过15张保单的上限"));
    }
    prompter.clear();
    EXPECT_EQ(beginAddPolicy(prompter, plan), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("已经有15张保单了，达到了系统的最大值。")});
    // With no plan open the refusal has a different message from the one for a full plan.
    CloseProject(plan);
    prompter.clear();
    EXPECT_EQ(beginAddPolicy(prompter, plan), 0);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("请先打开或者新建一个方案。")});
}

TEST_F(PlansTest, AFailedWriteBackLeavesThePreviousPlan)
{
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storeRider(policy, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    storePolicy(father, father, QStringLiteral("GONE"), QStringLiteral("10年缴"), {}, 1);
    // The disk "fills up" when the rider row is written again.
    client->execScript(QStringLiteral("CREATE TRIGGER full BEFORE UPDATE ON Attachment BEGIN "
                                      "SELECT RAISE(ABORT, 'disk full'); END;"));
    EXPECT_THROW(reload(), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE MID=?1"), {policy}), 1);
    // RAISE(ABORT) undoes only the failing statement in SQLite. The premium already written to
    // Main disappears only if the load does all its writes in one transaction and rolls it back.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE Fee<>0")), 0);  // the policy's premium rolled back
    client->execScript(QStringLiteral("DROP TRIGGER full;"));
    reload();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 2);
    EXPECT_EQ(plan.policyCount, 1);
}

TEST_F(PlansTest, AnUnchangedPlanIsNotWrittenAgain)
{
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storeRider(policy, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    reload();
    // Any UPDATE on Main now fails, so a reload that does not throw proves that none was issued
    // for premiums already correct.
    client->execScript(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON Main BEGIN SELECT RAISE(ABORT, 'frozen'); END;"));
    EXPECT_NO_THROW(reload());
    EXPECT_EQ(plan.policyCount, 1);
    // A changed premium placeholder is written again.
    client->execScript(QStringLiteral("DROP TRIGGER frozen;"));
    client->exec(QStringLiteral("UPDATE Main SET Fee=-1"));
    client->execScript(QStringLiteral("CREATE TRIGGER frozen BEFORE UPDATE ON Main BEGIN SELECT RAISE(ABORT, 'frozen'); END;"));
    EXPECT_THROW(reload(), DbError);
}

// Every column of every Main and Attachment row, as stored (raw values, in stored order).
QVector<QVariantList> tableRows(Db& db, const QString& table)
{
    QVector<QVariantList> rows;
    // The table name is joined into the text because SQL cannot bind identifiers. Ordering by
    // rowid makes two snapshots comparable row by row.
    Statement& s = db.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
    while (s.next()) {
        QVariantList row;
        for (int c = 0; c < s.columnCount(); ++c)
            row << s.value(c);
        rows << row;
    }
    // The statement is held by reference and outlives this function, so it has to be reset here
    // once its rows are read.
    s.reset();
    return rows;
}

TEST_F(PlansTest, ABookWithoutTheProductsKeepsEveryStoredRowAndTheBookBackShowsThemAgain)
{
    const int life = storePolicy(father, father, QStringLiteral("KNZS"), QStringLiteral("20年缴"), {}, 3);
    storeRider(life, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 2);
    storeRider(life, QStringLiteral("FYWSH"), QStringLiteral("一年期"), 10);
    const int term = storePolicy(mother, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 2);
    storeRider(term, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    reload();
    ASSERT_EQ(plan.policyCount, 2);
    // The snapshots are taken after a load, when the premiums have already been written; taken
    // earlier, they would differ from the later tables for that reason alone.
    const QVector<QVariantList> mains = tableRows(*client, QStringLiteral("Main"));
    const QVector<QVariantList> riders = tableRows(*client, QStringLiteral("Attachment"));
    const QVector<PlanGridRow> before = planGridRows(plan);

    // A smaller book: no KNZS, no FZYJT.
    {
        Db small(folder.file(QStringLiteral("small.db")), Db::Mode::Create);
        Transaction transaction(small);
        fillProductBook(small);
        small.exec(QStringLiteral("DELETE FROM Main WHERE eName='KNZS'"));
        small.exec(QStringLiteral("DELETE FROM Attachment WHERE eName='FZYJT'"));
        // The rows must be committed and the connection closed before the file is opened as a
        // ProductDb.
        transaction.commit();
    }
    ProductDb smallBook(folder.file(QStringLiteral("small.db")));
    // This session shares the client database and `plan` with the fixture's own session; only the
    // product book differs.
    ClientSession other{*client, smallBook, plan};
    LoadContract(other);
    ASSERT_EQ(plan.policyCount, 1);
    EXPECT_EQ(plan.policies[1].recordId, term);
    EXPECT_EQ(plan.policies[1].riderCount, 0);
    // Whole rows are compared, so even the stored premium of an unusable policy or rider may not
    // change.
    EXPECT_EQ(tableRows(*client, QStringLiteral("Main")), mains);
    EXPECT_EQ(tableRows(*client, QStringLiteral("Attachment")), riders);

    // The grid lists them greyed with the reason; the total leaves them out.
    const QVector<PlanGridRow> rows = planGridRows(plan);
    QStringList options;
    for (const PlanGridRow& row : rows)
        if (row.isSetAside())
            options << row.option;
    // The first entry is the rider of the usable policy; the rest are the KNZS policy and its two
    // riders. FYWSH is still in the smaller book, so it is shown with its name and units, and its
    // reason is the unusable main policy.
    EXPECT_EQ(options, (QStringList{QStringLiteral("一年期（当前产品库无此险种）"), QStringLiteral("20年缴（当前产品库无此险种）"),
                                    QStringLiteral("一年期（当前产品库无此险种）"),
                                    QStringLiteral("意外伤害一年期10.0份（所属主险无法使用）")}));
    // Only the usable policy counts: 2 x 118 = 236.
    EXPECT_EQ(rows.back().premium, QStringLiteral("236.0"));
    EXPECT_EQ(setAsideNotice(plan),
              QStringLiteral("方案“测试方案”中有1张保单、3个附加险在当前产品库中无法使用（方案列表中以灰色列出），"
                             "未列入演示和方案书；它们仍保存在方案中。"));
    // A greyed policy cannot be edited; selecting its rows selects no usable policy.
    const int greyed = int(std::find_if(rows.begin(), rows.end(), [](const PlanGridRow& r) {
                               return r.isSetAside() && r.kind == PlanGridRow::Kind::Policy;
                           }) - rows.begin());
    EXPECT_EQ(policyAtGridRow(rows, greyed), 0);
    prompter.clear();
    EXPECT_EQ(beginEditPolicy(prompter, plan, rows, greyed), 0);
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("该保单在当前产品库中无法使用（当前产品库无此险种），不能修改，只能删除。")});
    // Editing the usable policy keeps its set-aside rider.
    ASSERT_EQ(beginEditPolicy(prompter, plan, rows, 0), 1);
    startWorkPolicy(plan, 1);
    plan.workPolicy.baseValue = 4;
    // The edit must be stored through `other`, whose book lacks the rider. Storing replaces the
    // riders of the work copy, but the one that was set aside is not in that copy and has to
    // survive.
    ASSERT_NE(storeWorkPolicy(prompter, other), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE MID=?1"), {term}), 1);

    // The full book again: every row as it was, the plan as before but for the edited base value.
    LoadContract(*session);
    EXPECT_TRUE(plan.setAside.isEmpty());
    ASSERT_EQ(plan.policyCount, 2);
    EXPECT_EQ(plan.policies[1].recordId, life);
    EXPECT_EQ(plan.policies[1].riderCount, 2);
    EXPECT_EQ(plan.policies[2].riderCount, 1);
    // Rider rows are identical to the first snapshot. In Main only the untouched first row is
    // compared, as the edit changed the base value of the second.
    EXPECT_EQ(tableRows(*client, QStringLiteral("Attachment")), riders);
    EXPECT_EQ(tableRows(*client, QStringLiteral("Main"))[0], mains[0]);
    EXPECT_EQ(planGridRows(plan)[0].option, before[0].option);
}

TEST_F(PlansTest, OnlyTheAgentsDeleteRemovesAGreyedRow)
{
    const int gone = storePolicy(father, father, QStringLiteral("GONE"), QStringLiteral("10年缴"), {}, 1);
    storeRider(gone, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    const int kept = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    const int unknownRider = storeRider(kept, QStringLiteral("NOPE"), QStringLiteral("一年期"), 1);
    reload();
    QVector<PlanGridRow> rows = planGridRows(plan);
    // 0 KNDQ, 1 NOPE (greyed), 2 subtotal, 3 GONE (greyed), 4 its rider (greyed), 5 total.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_TRUE(rows[1].isSetAside());
    EXPECT_EQ(rows[1].policy, 1);
    // The subtotal is the main premium alone; the greyed rider adds nothing.
    EXPECT_EQ(rows[2].premium, QStringLiteral("130.0"));
    EXPECT_EQ(rows[3].product, QStringLiteral("GONE"));
    EXPECT_EQ(rows[3].holder, QStringLiteral("张伟"));
    EXPECT_TRUE(rows[3].premium.isEmpty());

    prompter.clear();
    prompter.answer(kYes);
    // This greyed rider hangs on a usable policy, and deleting its row removes just that rider. A
    // usable rider's row would delete the whole policy.
    ASSERT_TRUE(deletePolicyAtRow(prompter, *session, rows, 1));
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除如下附加险吗？\r\n\t\tNOPE\r\n\r\n") + kDeleteWarning);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment WHERE ID=?1"), {unknownRider}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 2);

    // The grid is built anew because the deletion moved the rows up: 0 KNDQ, 1 subtotal, 2 GONE, 3
    // its rider, 4 total. Old row numbers would point at the wrong entries.
    rows = planGridRows(plan);
    prompter.clear();
    prompter.answer(kYes);
    ASSERT_TRUE(deletePolicyAtRow(prompter, *session, rows, 3));  // the greyed rider row deletes its policy
    EXPECT_EQ(prompter.last().text, QStringLiteral("确定要删除如下保单吗？\r\n\tGONE\r\n\t\t住院津贴\r\n\r\n") + kDeleteWarning);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 0);
    EXPECT_TRUE(plan.setAside.isEmpty());
    EXPECT_EQ(plan.policyCount, 1);
}

TEST_F(PlansTest, ABaseValueBeyondWhatArithmeticHoldsIsRefused)
{
    // A float holds up to about 3.4e38. The value 3e37 still fits, but its premium, 130 x 3e37 =
    // 3.9e39, does not; 1e39 is already too large as a base.
    for (const double base : {3e37, 1e39}) {
        startWorkPolicy(plan, 1);
        plan.workPolicy.insuredId = father;
        plan.workPolicy.holderId = father;
        plan.workPolicy.productCode = QStringLiteral("KNDQ");
        // The name is set as well because the refusal quotes it and not the product code.
        plan.workPolicy.productName = QStringLiteral("康宁定期");
        plan.workPolicy.optionTitle = QStringLiteral("10年缴");
        plan.workPolicy.baseValue = float(base);
        prompter.clear();
        EXPECT_EQ(storeWorkPolicy(prompter, *session), 0) << base;
        EXPECT_EQ(prompter.messages(),
                  QStringList{QStringLiteral("“康宁定期”的基本保额过大，保费或保险金额超出了可以计算的范围，请核对。")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 0);
    }
    // A stored row of that kind is set aside, never shown as "inf".
    storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 3e37);
    reload();
    EXPECT_EQ(plan.policyCount, 0);
    ASSERT_EQ(plan.setAside.size(), 1);
    EXPECT_EQ(plan.setAside[0].reason, QStringLiteral("当前产品库无法计算保费"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 1);
}

// A stored base that is negative or not a number has no premium: the row is set aside as
// unpriceable (and kept), never priced and printed as "- 5份" with a negative premium.
TEST_F(PlansTest, ANegativeOrTextBaseIsSetAside)
{
    const int negative = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, -5);
    const int text = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("20年缴"), {}, 5);
    const int good = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 5);
    // storePolicy takes a number, so the text is put in by SQL afterwards. SQLite keeps text that
    // is not numeric as text, even in a numeric column.
    client->exec(QStringLiteral("UPDATE Main SET BF='五份' WHERE ID=?1"), {text});
    reload();
    ASSERT_EQ(plan.policyCount, 1);
    EXPECT_EQ(plan.policies[1].recordId, good);
    // The sound row is stored last and still loads as policy 1; the two bad ones before it take no
    // place in the plan.
    EXPECT_GT(plan.policies[1].premium, 0);
    ASSERT_EQ(plan.setAside.size(), 2);
    for (const auto& item : plan.setAside)
        EXPECT_EQ(item.reason, QStringLiteral("当前产品库无法计算保费"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 3);
    EXPECT_EQ(client->scalar(QStringLiteral("SELECT BF FROM Main WHERE ID=?1"), {negative}).toDouble(), -5);
}

TEST_F(PlansTest, DeleteProjectCascadesAndPlansOfOtherFamiliesStayClosed)
{
    // The id is noted now, because opening another family below replaces the current plan.
    const int planId = plan.plan.id;
    const int policy = storePolicy(father, father, QStringLiteral("KNDQ"), QStringLiteral("10年缴"), {}, 1);
    storeRider(policy, QStringLiteral("FZYJT"), QStringLiteral("一年期"), 1);
    makeFamily(QStringLiteral("别家"));
    // A plan opens only within its own family. The refusal must leave the stored policy alone,
    // which the next count confirms.
    EXPECT_FALSE(OpenPlan(*session, planId));  // not this family's plan
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 1);
    // Works on the database by id, without the plan being open, and takes the plan's policies and
    // their riders with it.
    DeleteProject(*client, planId);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Project")), 0);
}

} // namespace
} // namespace ance::test
