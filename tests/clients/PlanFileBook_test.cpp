// End to end on the generated China Life book: a plan file loaded by ance-cli, checked
// against the stored rows and against the book's own rate cells.
#include "core/Sqlite.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// Drives the command line from a JSON plan file to stored, priced policies on the China Life book.
// The fixture initialises a fresh home folder, and successive commands share it, so what load
// stores is there for show, families and the preset commands. Results are checked in three places:
// the JSON that a command prints, the rows in the client database, and rates read separately from
// the book. The tests derive their variants by editing this text, so its wording and layout matter
// to them as well.
const char* kPlanFile = R"({"family": "幸福家庭",
 "members": [{"name": "张伟", "sex": "男", "birthday": "1986-03-15", "job": 1},
             {"name": "李娜", "sex": "女", "age": 34, "job": 3},
             {"name": "张小", "sex": "男", "age": 6}],
 "plan": "家庭保障方案",
 "policies": [{"insured": "张伟", "holder": "张伟", "product": "KNZS", "option": "20年缴", "optional": "", "base": 100, "extra": "",
               "riders": [{"product": "FYWSH", "option": "一年期", "optional": "", "base": 10, "extra": ""},
                          {"product": "FZYJT", "option": "一年期", "base": 2}]},
              {"insured": "李娜", "holder": "张伟", "product": "HGSG", "option": "10年缴", "base": 50,
               "riders": [{"product": "FYWSH", "option": "一年期", "base": 10}]},
              {"insured": "张小", "holder": "李娜", "product": "QXLQ", "option": "趸缴", "base": 20},
              {"insured": "张伟", "holder": "张伟", "product": "HGRU", "option": "10年期", "optional": "5年缴", "base": 10}]})";

class PlanFileBookTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The home path must be set before the first command, because cli() passes it along with
        // each call.
        home = folder.file(QStringLiteral("home"));
        ASSERT_EQ(cli({QStringLiteral("init")}), 0);
    }

    int cli(QStringList args, QString* out = nullptr, QString* err = nullptr)
    {
        // The fixed date keeps ages stable: someone born on 1986-03-15 is 40 on 2026-12-15. Both
        // settings go in front of the subcommand.
        args = QStringList{QStringLiteral("--home"), home, QStringLiteral("--today"), QStringLiteral("2026-12-15")} + args;
        return runCli(args, out, err);
    }

    // Repeated calls overwrite the same plan.json. The file is closed when the function returns,
    // so the text is on disk before a command reads it.
    QString writeFile(const QByteArray& text)
    {
        const QString path = folder.file(QStringLiteral("plan.json"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    // Reads the rate for one unit at an age. The column joins the sex and the two-digit paying or
    // cover term, such as M20 or F10.
    double bookRate(const QString& table, const QString& column, int age)
    {
        Db book(builtProductDb(), Db::Mode::ReadOnly);
        return book.scalar(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Age=?1").arg(column, table), {age}).toDouble();
    }

    TempFolder folder;
    QString home;
};

TEST_F(PlanFileBookTest, LoadStoresAndPricesTheChinaLifePlan)
{
    QString out;
    QString err;
    ASSERT_EQ(cli({QStringLiteral("load"), writeFile(kPlanFile)}, &out, &err), 0) << err.toStdString();
    const QJsonObject shown = QJsonDocument::fromJson(out.toUtf8()).object();
    ASSERT_EQ(shown["policyCount"].toInt(), 4);

    // The client database lies in the home folder and is opened directly, past the command line,
    // to see what was really stored.
    Db client(home + QStringLiteral("/Private.dll"));
    EXPECT_EQ(client.scalar(QStringLiteral("SELECT COUNT(*) FROM Person")).toInt(), 3);
    EXPECT_EQ(client.scalar(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 4);
    EXPECT_EQ(client.scalar(QStringLiteral("SELECT COUNT(*) FROM Attachment")).toInt(), 3);
    // Looking up by product code alone works because no main product occurs twice in this plan.
    const auto fee = [&](const QString& code) {
        return client.scalar(QStringLiteral("SELECT Fee FROM Main WHERE eName=?1"), {code}).toDouble();
    };
    // 张伟 is 40, 李娜 34, 张小 6: premium = book rate x units.
    EXPECT_NEAR(fee(QStringLiteral("KNZS")), 100 * bookRate(QStringLiteral("FL_KNZS"), QStringLiteral("M20"), 40), 0.01);
    EXPECT_NEAR(fee(QStringLiteral("HGSG")), 50 * bookRate(QStringLiteral("FL_HGSG"), QStringLiteral("F10"), 34), 0.01);
    // The single payment 趸缴 is looked up in column M01.
    EXPECT_NEAR(fee(QStringLiteral("QXLQ")), 20 * bookRate(QStringLiteral("FL_QXLQ"), QStringLiteral("M01"), 6), 0.01);
    // Here the optional 5年缴 selects the table FL_HGRU_05, and the option 10年期 selects the column
    // M10.
    EXPECT_NEAR(fee(QStringLiteral("HGRU")), 10 * bookRate(QStringLiteral("FL_HGRU_05"), QStringLiteral("M10"), 40), 0.01);
    // Occupation-rated rider: class 1 gives 0.84 x 10, class 3 gives 1.67 x 10 (stored single
    // precision).
    Statement& s = client.query(QStringLiteral("SELECT a.Fee FROM Attachment a JOIN Main m ON a.MID=m.ID "
                                               "WHERE a.eName='FYWSH' ORDER BY m.eName DESC"));
    QVector<double> fees;
    while (s.next())
        fees << s.value(0).toDouble();
    s.reset();
    ASSERT_EQ(fees.size(), 2);
    // Descending order puts KNZS before HGSG, so the first fee belongs to 张伟 in class 1 and the
    // second to 李娜 in class 3.
    EXPECT_NEAR(fees[0], 8.4, 0.01);
    EXPECT_NEAR(fees[1], 16.7, 0.01);

    // Sorted by coverage: HGSG (to 105 at 34) first, HGRU (10 years) last.
    const QJsonArray policies = shown["policies"].toArray();
    // HGSG is second in the plan file and covers 105 - 34 = 71 years, so its place at the front
    // comes from sorting and not from file order.
    EXPECT_EQ(policies[0].toObject()["productCode"].toString(), QStringLiteral("HGSG"));
    EXPECT_EQ(policies[3].toObject()["productCode"].toString(), QStringLiteral("HGRU"));
    // The paying term comes from the optional field, 5年缴, and not from the 10 years of cover.
    EXPECT_EQ(policies[3].toObject()["payYears"].toInt(), 5);

    // show reloads the same plan; the grid ends with the total of all premiums.
    QString again;
    ASSERT_EQ(cli({QStringLiteral("show"), QStringLiteral("--family"), QStringLiteral("幸福家庭"), QStringLiteral("--plan"),
                   QStringLiteral("家庭保障方案")},
                  &again),
              0);
    const QJsonObject reshown = QJsonDocument::fromJson(again.toUtf8()).object();
    EXPECT_EQ(reshown["policies"], shown["policies"]);
    const QJsonArray grid = reshown["grid"].toArray();
    // UNION ALL keeps equal fees apart. A plain UNION would merge them and make the total too
    // small.
    const double total = client.scalar(QStringLiteral("SELECT SUM(Fee) FROM (SELECT Fee FROM Main UNION ALL SELECT Fee FROM Attachment)")).toDouble();
    // The grid holds display text, so the sum is formatted to one decimal before comparing.
    EXPECT_EQ(grid.last().toObject()["保费(元)"].toString(), QString::number(total, 'f', 1));
}

TEST_F(PlanFileBookTest, BadFileStoresNothing)
{
    QByteArray text(kPlanFile);
    // This hits just the HGSG policy, since HGRU has 10年期 and not 10年缴. The policy in front of it
    // stays valid, so a load that stored entries as it went would leave something behind.
    text.replace("\"option\": \"10年缴\"", "\"option\": \"15年缴\"");
    QString err;
    EXPECT_NE(cli({QStringLiteral("load"), writeFile(text)}, nullptr, &err), 0);
    EXPECT_TRUE(err.contains(QStringLiteral("15年缴"))) << err.toStdString();
    QString out;
    ASSERT_EQ(cli({QStringLiteral("families")}, &out), 0);
    // Not even the family may remain after the failed load.
    EXPECT_EQ(QJsonDocument::fromJson(out.toUtf8()).array().size(), 0);
}

TEST_F(PlanFileBookTest, PresetCommandsRoundTrip)
{
    ASSERT_EQ(cli({QStringLiteral("load"), writeFile(kPlanFile)}), 0);
    const QStringList plan = {QStringLiteral("--family"), QStringLiteral("幸福家庭"), QStringLiteral("--plan"),
                              QStringLiteral("家庭保障方案")};
    QString err;
    // Mixed insureds cannot be exported.
    EXPECT_NE(cli(QStringList{QStringLiteral("preset"), QStringLiteral("export")} + plan +
                      QStringList{QStringLiteral("--name"), QStringLiteral("组合")},
                  nullptr, &err),
              0);
    // The exit code alone could stem from another error, so the message is checked too.
    EXPECT_TRUE(err.contains(QStringLiteral("才能导出为预组合")));

    // A plan of 张伟's own policies exports; imported for 李娜 it is priced for her.
    QByteArray single(kPlanFile);
    single.replace("\"plan\": \"家庭保障方案\"", "\"plan\": \"个人方案\"");
    // The search text has to match the line break and indentation of kPlanFile exactly. Everything
    // from 李娜's policy on is cut off, which leaves the KNZS policy of 张伟, and the added brackets
    // close the policy list and the document.
    const int cut = single.indexOf(",\n              {\"insured\": \"李娜\"");
    single = single.left(cut) + "]}";
    ASSERT_EQ(cli({QStringLiteral("load"), writeFile(single)}, nullptr, &err), 0) << err.toStdString();
    ASSERT_EQ(cli({QStringLiteral("preset"), QStringLiteral("export"), QStringLiteral("--family"), QStringLiteral("幸福家庭"),
                   QStringLiteral("--plan"), QStringLiteral("个人方案"), QStringLiteral("--name"), QStringLiteral("寿险组合")},
                  nullptr, &err),
              0)
        << err.toStdString();
    QString out;
    // The import goes into the family plan, not into the one it was exported from, with 李娜 as
    // insured and 张伟 as holder.
    ASSERT_EQ(cli(QStringList{QStringLiteral("preset"), QStringLiteral("import")} + plan +
                      QStringList{QStringLiteral("--name"), QStringLiteral("寿险组合"), QStringLiteral("--insured"),
                                  QStringLiteral("李娜"), QStringLiteral("--holder"), QStringLiteral("张伟")},
                  &out, &err),
              0)
        << err.toStdString();
    const QJsonObject imported = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_EQ(imported["added"].toInt(), 1);
    // Four policies from the first load and the imported one make five.
    EXPECT_EQ(imported["policyCount"].toInt(), 5);
    Db client(home + QStringLiteral("/Private.dll"));
    // KNZS is now stored several times, so the insured and the plan name are needed to find the
    // imported policy.
    const double fee = client.scalar(QStringLiteral("SELECT m.Fee FROM Main m JOIN Person p ON m.BBXR=p.ID JOIN Project j ON m.PID=j.ID "
                                                    "WHERE m.eName='KNZS' AND p.Name='李娜' AND j.Name='家庭保障方案'"))
                           .toDouble();
    // The 100 units carry over, but the rate is now F20 at 34 where 张伟 had M20 at 40.
    EXPECT_NEAR(fee, 100 * bookRate(QStringLiteral("FL_KNZS"), QStringLiteral("F20"), 34), 0.01);
}

} // namespace
} // namespace ance::test
