/*
 * Checks that a plan given as JSON becomes a stored, priced plan, and that a refused one leaves
 * the database as it was. The JSON is built in memory, changed at one path at a time, turned into
 * text, parsed with parsePlanFile and stored through loadPlanFile. Both steps report failure as a
 * message, so an empty string means success. The tests then compare the shared in-memory `plan`
 * with row counts in the client database. Lists inside `plan` are read from index 1, while JSON
 * arrays start at 0.
 */
#include "ClientFixture.h"

#include "clients/PlanFile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace ance::test {
namespace {

// A valid file on the hand-made catalogue: KNDQ 10年缴 for 张伟 (30) with two riders.
QJsonObject validFile()
{
    // The third member has no "job" and the second policy below has no "riders" or "extra"; since
    // this file must load, those keys may be left out.
    const QJsonArray members = {
        QJsonObject{{"name", "张伟"}, {"sex", "男"}, {"birthday", "1996-03-15"}, {"job", 3}},
        QJsonObject{{"name", "李娜"}, {"sex", "女"}, {"age", 28}, {"job", 2}},
        QJsonObject{{"name", "张小"}, {"sex", "男"}, {"age", 5}},
    };
    const QJsonArray riders = {
        QJsonObject{{"product", "FYWSH"}, {"option", "一年期"}, {"optional", ""}, {"base", 10}, {"extra", ""}},
        QJsonObject{{"product", "YWSZ"}, {"option", "一年期"}, {"base", 1}, {"extra", "张小"}},
    };
    const QJsonArray policies = {
        QJsonObject{{"insured", "张伟"}, {"holder", "张伟"}, {"product", "KNDQ"}, {"option", "10年缴"},
                    {"optional", ""}, {"base", 5}, {"extra", ""}, {"riders", riders}},
        QJsonObject{{"insured", "李娜"}, {"holder", "张伟"}, {"product", "KNDQ"}, {"option", "20年缴"}, {"base", 2}},
    };
    return QJsonObject{{"family", "幸福家庭"}, {"members", members}, {"plan", "家庭保障方案"}, {"policies", policies}};
}

// Sends the object through real JSON text, so the parser sees bytes as it would from a file on
// disk.
QByteArray bytes(const QJsonObject& object) { return QJsonDocument(object).toJson(); }

// Sets `value` at a path of object keys and array indexes ("policies/0/riders/1/base").
QJsonValue withValue(const QJsonValue& node, QStringList path, const QJsonValue& value)
{
    // The end of the path is reached: the new value replaces whatever node stood here, whatever
    // its type.
    if (path.isEmpty())
        return value;
    const QString key = path.takeFirst();
    bool isIndex = false;
    const int index = key.toInt(&isIndex);
    // A numeric step is an array index and must already exist, because QJsonArray does not grow
    // through operator[]. For "policies/0/base" the steps are object key, index 0, object key.
    if (isIndex) {
        QJsonArray array = node.toArray();
        array[index] = withValue(array[index], path, value);
        return array;
    }
    // A missing key is inserted here, which is how the misspelt-key cases add "polices" or
    // "brithday" beside the correct keys. Qt's JSON values are copied, so each level puts its
    // changed child back and returns itself.
    QJsonObject object = node.toObject();
    object[key] = withValue(object[key], path, value);
    return object;
}

QJsonObject validFileWith(const QString& path, const QJsonValue& value)
{
    return withValue(validFile(), path.split(u'/'), value).toObject();
}

class PlanFileTest : public ClientFixture {
protected:
    // Runs both steps and returns the first error message, or an empty string when the plan was
    // stored. A parse failure returns before the session is touched.
    QString load(const QJsonObject& object)
    {
        QString error;
        const std::optional<PlanFile> file = parsePlanFile(bytes(object), &error);
        if (!file)
            return error;
        return loadPlanFile(*session, *file);
    }

    // Holds only for a test that has not yet loaded anything successfully, since it demands empty
    // tables and no open family.
    void expectNothingStored()
    {
        // Table names cannot be bound as SQL parameters, so they are joined into the text from
        // this fixed list.
        for (const char* table : {"Family", "Person", "Project", "Main", "Attachment"})
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromUtf8(table)), 0) << table;
        EXPECT_EQ(plan.family.id, 0);
    }
};

TEST_F(PlanFileTest, LoadsFamilyMembersPlanAndPricedPolicies)
{
    ASSERT_EQ(load(validFile()), QString());
    EXPECT_EQ(plan.family.name, QStringLiteral("幸福家庭"));
    EXPECT_EQ(plan.plan.name, QStringLiteral("家庭保障方案"));
    ASSERT_EQ(plan.personCount, 3);
    // The file gives only a birthday for this member: from 1996-03-15 to the tests' date in
    // December 2026 makes 30 full years.
    EXPECT_EQ(plan.persons[1].age, 30);
    EXPECT_EQ(plan.persons[1].jobClass, 3);
    ASSERT_EQ(plan.policyCount, 2);
    // 李娜's 20年缴 covers 42 years and sorts first: 2 x (45 + 28).
    EXPECT_FLOAT_EQ(plan.policies[1].premium, 146.0f);
    // 张伟's policy is first in the file but second in the plan, because the shorter cover sorts
    // later. One unit costs 130, so five cost 650.
    EXPECT_FLOAT_EQ(plan.policies[2].premium, 5 * 130.0f);
    ASSERT_EQ(plan.policies[2].riderCount, 2);
    EXPECT_FLOAT_EQ(plan.riders[2][1].premium, 28.0f);  // class 3: 2.8 x 10
    // The file names the insured child, but the loaded rider holds that person's database id as
    // text.
    EXPECT_EQ(plan.riders[2][2].extraOption, QString::number(plan.persons[3].id));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Attachment")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main WHERE Fee <= 0")), 0);
}

TEST_F(PlanFileTest, LoadingAgainReplacesThePlanAndUpdatesMembers)
{
    ASSERT_EQ(load(validFile()), QString());
    makePlan(QStringLiteral("另一个方案"));
    // 李娜's job class goes from 2 to 4. She is matched with her stored row, so Person stays at
    // three rows.
    ASSERT_EQ(load(validFileWith(QStringLiteral("members/1/job"), 4)), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Person")), 3);
    // The two projects are the extra plan and the reloaded one. Main holds two rows, not four,
    // because the reload replaced the earlier policies.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Project")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT JobRate FROM Person WHERE Name='李娜'")), 4);
}

TEST_F(PlanFileTest, PoliciesMayNameMembersTheFamilyAlreadyHas)
{
    ASSERT_EQ(load(validFile()), QString());
    // With nothing open in memory, the second load has to find the family and its members in the
    // database.
    CloseFamily(plan);
    QJsonObject second = validFileWith(QStringLiteral("plan"), QJsonValue("第二方案"));
    // Leaving "members" out is accepted here, whereas a "members" key holding null or a string is
    // refused in the bad-input test.
    second.remove(QStringLiteral("members"));
    ASSERT_EQ(load(second), QString());
    EXPECT_EQ(plan.personCount, 3);
    EXPECT_EQ(plan.policyCount, 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Project")), 2);
}

TEST_F(PlanFileTest, WrittenPlanFilesLoadBack)
{
    ASSERT_EQ(load(validFile()), QString());
    const QJsonObject written = planFileJson(plan);
    // Index 1 in the written array is plan.policies[2], and its second rider is the child rider.
    // The writer must turn the stored person id back into a name, as ids mean nothing in a file.
    EXPECT_EQ(written["policies"].toArray()[1].toObject()["riders"].toArray()[1].toObject()["extra"].toString(),
              QStringLiteral("张小"));
    // The premium is copied first because closing the family clears the plan it is read from.
    const float first = plan.policies[1].premium;
    CloseFamily(plan);
    ASSERT_EQ(load(written), QString());
    ASSERT_EQ(plan.policyCount, 2);
    EXPECT_FLOAT_EQ(plan.policies[1].premium, first);
    EXPECT_EQ(plan.policies[2].riderCount, 2);
}

TEST_F(PlanFileTest, BadInputIsRefusedNamingTheItemAndStoresNothing)
{
    struct Case {
        QString path;
        QJsonValue value;
        QString named;  // part of the message
    };
    // Each case changes one path of the valid file. The expected text is only a fragment of the
    // message, enough to show which item was blamed. Positions in messages count from 1, so
    // "policies/1" is reported as 第2项. Options are matched exactly: "10年缴 " with a trailing space
    // is unknown.
    const Case cases[] = {
        {QStringLiteral("family"), QJsonValue(""), QStringLiteral("family")},
        {QStringLiteral("members/0/sex"), QJsonValue("M"), QStringLiteral("张伟")},
        {QStringLiteral("members/1/age"), QJsonValue(-1), QStringLiteral("李娜")},
        {QStringLiteral("members/0/birthday"), QJsonValue("1996-02-30"), QStringLiteral("1996-02-30")},
        {QStringLiteral("members/1/job"), QJsonValue(7), QStringLiteral("李娜")},
        {QStringLiteral("members/2/name"), QJsonValue("张伟"), QStringLiteral("张伟")},
        {QStringLiteral("policies/0/insured"), QJsonValue("王五"), QStringLiteral("王五")},
        {QStringLiteral("policies/0/holder"), QJsonValue("张小"), QStringLiteral("张小")},
        {QStringLiteral("policies/0/product"), QJsonValue("XXXX"), QStringLiteral("XXXX")},
        {QStringLiteral("policies/0/option"), QJsonValue("99年缴"), QStringLiteral("99年缴")},
        {QStringLiteral("policies/1/option"), QJsonValue("10年缴 "), QStringLiteral("10年缴 ")},
        {QStringLiteral("policies/0/base"), QJsonValue(-5), QStringLiteral("KNDQ")},
        {QStringLiteral("policies/0/base"), QJsonValue("abc"), QStringLiteral("KNDQ")},
        {QStringLiteral("policies/0/riders/0/product"), QJsonValue("FXXX"), QStringLiteral("FXXX")},
        {QStringLiteral("policies/0/riders/0/option"), QJsonValue("两年期"), QStringLiteral("两年期")},
        {QStringLiteral("policies/0/riders/1/base"), QJsonValue(QJsonValue::Null), QStringLiteral("YWSZ")},
        // Known items that the catalogue cannot price for this insured.
        {QStringLiteral("policies/0/riders/1/product"), QJsonValue("FZYYL"), QStringLiteral("FZYYL")},
        {QStringLiteral("policies/0/riders/1/extra"), QJsonValue("李娜 "), QStringLiteral("YWSZ")},
        // Lists that are not lists.
        {QStringLiteral("policies"), QJsonValue("KNDQ"), QStringLiteral("policies")},
        {QStringLiteral("policies"), QJsonObject{{"product", "KNDQ"}}, QStringLiteral("policies")},
        {QStringLiteral("policies"), QJsonValue(QJsonValue::Null), QStringLiteral("policies")},
        {QStringLiteral("policies/1"), QJsonValue("KNDQ"), QStringLiteral("第2项")},
        {QStringLiteral("members"), QJsonValue("张伟"), QStringLiteral("members")},
        {QStringLiteral("members"), QJsonValue(QJsonValue::Null), QStringLiteral("members")},
        {QStringLiteral("policies/0/riders"), QJsonValue("FYWSH"), QStringLiteral("riders")},
        {QStringLiteral("policies/0/riders"), QJsonObject{}, QStringLiteral("riders")},
        {QStringLiteral("policies/0/riders"), QJsonValue(QJsonValue::Null), QStringLiteral("riders")},
        // Misspelt keys.
        {QStringLiteral("polices"), QJsonArray{}, QStringLiteral("polices")},
        {QStringLiteral("policies/1/rider"), QJsonArray{}, QStringLiteral("rider")},
        {QStringLiteral("members/0/brithday"), QJsonValue("1996-03-15"), QStringLiteral("brithday")},
        // Dates: YYYY-MM-DD from 1900-01-01 to today only.
        {QStringLiteral("members/0/birthday"), QJsonValue("1899-12-31"), QStringLiteral("1899-12-31")},
        {QStringLiteral("members/0/birthday"), QJsonValue("2026-12-16"), QStringLiteral("2026-12-16")},
        {QStringLiteral("members/0/birthday"), QJsonValue("1996/03/15"), QStringLiteral("1996/03/15")},
        {QStringLiteral("members/0/birthday"), QJsonValue("1996-3-15"), QStringLiteral("1996-3-15")},
        {QStringLiteral("members/0/birthday"), QJsonValue("1996-03-15T00:00:00"), QStringLiteral("1996-03-15T00:00:00")},
        {QStringLiteral("members/0/birthday"), QJsonValue(19960315), QStringLiteral("birthday")},
        // Names longer than the name prompts accept.
        {QStringLiteral("family"), QJsonValue(QString(256, u'家')), QStringLiteral("family")},
        {QStringLiteral("plan"), QJsonValue(QString(256, u'案')), QStringLiteral("plan")},
        // Base values whose premium or sum no arithmetic holds.
        {QStringLiteral("policies/0/base"), QJsonValue(3e37), QStringLiteral("基本保额过大")},
        {QStringLiteral("policies/0/base"), QJsonValue(1e39), QStringLiteral("基本保额（base）过大")},
        {QStringLiteral("policies/0/riders/0/base"), QJsonValue(3e37), QStringLiteral("意外伤害")},
        // A lone surrogate has no stored form: named, never "请先选择投保人与被保险人。".
        {QStringLiteral("members/0/name"), QJsonValue(QStringLiteral("张") + QChar(0xD800)), QStringLiteral("第1位成员的姓名（name）含有无法保存的字符")},
        {QStringLiteral("policies/0/insured"), QJsonValue(QStringLiteral("张") + QChar(0xDC00)), QStringLiteral("的被保险人（insured）含有无法保存的字符")},
    };
    // All cases share one database, so a case that stored something would make the later ones fail
    // too.
    for (const Case& c : cases) {
        QJsonObject file = validFileWith(c.path, c.value);
        // withValue only adds the misspelt key; the correct one is removed so that the file looks
        // like a real typing error.
        if (c.path == u"polices")
            file.remove(QStringLiteral("policies"));
        const QString error = load(file);
        EXPECT_TRUE(error.contains(c.named)) << c.path.toStdString() << ": " << error.toStdString();
        expectNothingStored();
    }
    // A rider that the main product does not allow.
    QJsonObject notAllowed = validFileWith(QStringLiteral("policies/0/product"), QJsonValue("SJCH"));
    // Each withValue call sets one path, so a second change needs a second call on the result of
    // the first.
    notAllowed = withValue(notAllowed, QStringLiteral("policies/0/option").split(u'/'), QJsonValue("20年缴")).toObject();
    EXPECT_TRUE(load(notAllowed).contains(QStringLiteral("不能附加在主险 SJCH 上")));
    expectNothingStored();
    QString error;
    // load() takes an object and so can only produce well-formed JSON; the truncated text is
    // passed to the parser directly.
    EXPECT_FALSE(parsePlanFile("{\"family\": ", &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("方案文件不是有效的 JSON 文档")));
}

TEST_F(PlanFileTest, AFailedLoadKeepsTheExistingPlan)
{
    ASSERT_EQ(load(validFile()), QString());
    const qlonglong main = count(QStringLiteral("SELECT COUNT(*) FROM Main"));
    const double fee = client->scalar(QStringLiteral("SELECT SUM(Fee) FROM Main")).toDouble();
    EXPECT_FALSE(load(validFileWith(QStringLiteral("policies/1/option"), QJsonValue("99年缴"))).isEmpty());
    // Refused after the family exists: the plan of that name is still the old one.
    QJsonObject unpriceable = validFileWith(QStringLiteral("policies/0/riders/1/extra"), QJsonValue("nobody"));
    EXPECT_FALSE(load(unpriceable).isEmpty());
    // Equal row count and equal fee total, 146 + 650 = 796, show that the old policies were
    // neither removed nor repriced. One project means the refused file left no second plan behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), main);
    EXPECT_DOUBLE_EQ(client->scalar(QStringLiteral("SELECT SUM(Fee) FROM Main")).toDouble(), fee);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Project")), 1);
}

TEST_F(PlanFileTest, AFileWithoutItsPolicyListNeverEmptiesAStoredPlan)
{
    ASSERT_EQ(load(validFile()), QString());
    QJsonObject noPolicies = validFile();
    // A missing list is refused, but an empty list is obeyed: the first leaves both policies
    // stored, the second removes them.
    noPolicies.remove(QStringLiteral("policies"));
    EXPECT_TRUE(load(noPolicies).contains(QStringLiteral("policies")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 2);
    // An empty list written as such is the agent's choice.
    EXPECT_EQ(load(validFileWith(QStringLiteral("policies"), QJsonArray{})), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Main")), 0);
}

} // namespace
} // namespace ance::test
