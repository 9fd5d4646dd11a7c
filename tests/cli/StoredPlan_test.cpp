// Stored plans survive the viewing commands whatever the date or the product book: rows the
// book cannot use are kept, listed as set aside and come back with the right book.
#include "support/TestSupport.h"

#include "core/Sqlite.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// A family with birthdays (so a wrong --today changes every age) and a plan of two policies,
// one with a rider.
class StoredPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runCli({QStringLiteral("--home"), home(), QStringLiteral("init")}), 0);
        Db db(home() + QStringLiteral("/Private.dll"));
        db.exec(QStringLiteral("INSERT INTO Family (ID, Name, Date) VALUES (11, '张家', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Person (ID, FID, Name, Sex, blBirthday, Birthday, Date, Age, JobRate) VALUES "
                               "(21, 11, '张三', 1, 1, '1991-05-01', '2026-12-01', 35, 1), "
                               "(22, 11, '李四', 0, 1, '1993-07-01', '2026-12-01', 33, 1)"));
        db.exec(QStringLiteral("INSERT INTO Project (ID, FID, Name, Date) VALUES (31, 11, '方案一', '2026-12-01')"));
        db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(41, 31, 21, 21, 'HGSG', '10年缴', '', 10, 0, ''), "
                               "(42, 31, 22, 22, 'SMLY', '20年缴', '', 50, 0, '')"));
        db.exec(QStringLiteral("INSERT INTO Attachment (ID, MID, eName, Option, Optional, BF, Fee, Temp) VALUES "
                               "(51, 41, 'FZYJT', '一年期', '', 2, 0, '')"));
    }

    QString home() const { return m_folder.file(QStringLiteral("home")); }

    // What identifies the stored rows (premiums are recomputed at every load).
    QStringList storedRows()
    {
        Db db(home() + QStringLiteral("/Private.dll"));
        QStringList rows;
        for (const char* sql : {"SELECT ID, PID, TBR, BBXR, eName, Option, Optional, BF, Temp FROM Main ORDER BY rowid",
                                "SELECT ID, MID, eName, Option, Optional, BF, Temp FROM Attachment ORDER BY rowid"}) {
            Statement& s = db.query(QString::fromUtf8(sql));
            while (s.next()) {
                QStringList row;
                for (int c = 0; c < s.columnCount(); ++c)
                    row << s.value(c).toString();
                rows << row.join(u'|');
            }
            s.reset();
        }
        return rows;
    }

    QJsonObject show(const QStringList& before, int* code = nullptr)
    {
        QString out;
        const int result = runCli(QStringList{QStringLiteral("--home"), home()} + before
                                      + QStringList{QStringLiteral("show"), QStringLiteral("--family"), QStringLiteral("张家"),
                                                    QStringLiteral("--plan"), QStringLiteral("方案一")},
                                  &out);
        if (code)
            *code = result;
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    TempFolder m_folder;
};

TEST_F(StoredPlanTest, AWrongDateNeverEmptiesAPlan)
{
    const QStringList rows = storedRows();
    ASSERT_EQ(rows.size(), 3);
    const QStringList plan = {QStringLiteral("--family"), QStringLiteral("张家"), QStringLiteral("--plan"), QStringLiteral("方案一")};
    const QString docx = m_folder.file(QStringLiteral("out.docx"));
    const QStringList views[] = {
        QStringList{QStringLiteral("show")} + plan,
        QStringList{QStringLiteral("illustrate")} + plan,
        QStringList{QStringLiteral("preview")} + plan,
        QStringList{QStringLiteral("proposal")} + plan + QStringList{QStringLiteral("--out"), docx},
    };
    for (const QStringList& view : views) {
        QString out;
        QString err;
        runCli(QStringList{QStringLiteral("--home"), home(), QStringLiteral("--today"), QStringLiteral("2062-12-15")} + view,
               &out, &err);
        EXPECT_EQ(storedRows(), rows) << qPrintable(view.front());
    }
    // At 71 and 69 neither product is offered: both are listed as set aside, with the notice.
    const QJsonObject wrong = show({QStringLiteral("--today"), QStringLiteral("2062-12-15")});
    EXPECT_EQ(wrong["policyCount"].toInt(), 0);
    EXPECT_EQ(wrong["setAside"].toArray().size(), 3);
    EXPECT_TRUE(wrong["notice"].toString().contains(QStringLiteral("2张保单、1个附加险")));
    // The right date shows the plan again.
    const QJsonObject right = show({QStringLiteral("--today"), QStringLiteral("2026-12-15")});
    EXPECT_EQ(right["policyCount"].toInt(), 2);
    EXPECT_TRUE(right["setAside"].toArray().isEmpty());
    EXPECT_FALSE(right.contains(QStringLiteral("notice")));
}

TEST_F(StoredPlanTest, ABookWithoutTheProductKeepsItsRowsUntilTheBookIsBack)
{
    const QString small = m_folder.file(QStringLiteral("small.db"));
    ASSERT_TRUE(QFile::copy(builtProductDb(), small));
    {
        Db db(small);
        db.exec(QStringLiteral("DELETE FROM Main WHERE eName='HGSG'"));
    }
    const QStringList rows = storedRows();
    const QStringList today = {QStringLiteral("--today"), QStringLiteral("2026-12-15")};
    int code = -1;
    const QJsonObject other = show(today + QStringList{QStringLiteral("--product-db"), small}, &code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(storedRows(), rows);
    EXPECT_EQ(other["policyCount"].toInt(), 1);
    const QJsonArray setAside = other["setAside"].toArray();
    ASSERT_EQ(setAside.size(), 2);
    EXPECT_EQ(setAside[0].toObject()["productCode"].toString(), QStringLiteral("HGSG"));
    EXPECT_EQ(setAside[0].toObject()["reason"].toString(), QStringLiteral("当前产品库无此险种"));
    EXPECT_TRUE(setAside[1].toObject()["rider"].toBool());
    int greyed = 0;
    for (const QJsonValue& row : other["grid"].toArray())
        greyed += row.toObject()["setAside"].toBool() ? 1 : 0;
    EXPECT_EQ(greyed, 2);

    const QJsonObject back = show(today);
    EXPECT_EQ(storedRows(), rows);
    ASSERT_EQ(back["policyCount"].toInt(), 2);
    EXPECT_EQ(back["policies"].toArray()[0].toObject()["productCode"].toString(), QStringLiteral("HGSG"));
    EXPECT_EQ(back["policies"].toArray()[0].toObject()["riderCount"].toInt(), 1);
}

TEST(IllustrateModelTest, OnlyModelZeroOrOneIsAccepted)
{
    TempFolder folder;
    const QString home = folder.file(QStringLiteral("home"));
    ASSERT_EQ(runCli({QStringLiteral("--home"), home, QStringLiteral("init")}), 0);
    for (const char* model : {"2", "-1", "abc", "", "1.0"}) {
        QString out;
        QString err;
        const QStringList args = {QStringLiteral("--home"), home, QStringLiteral("illustrate"), QStringLiteral("--family"),
                                  QStringLiteral("无"), QStringLiteral("--plan"), QStringLiteral("无"), QStringLiteral("--model"),
                                  QString::fromUtf8(model)};
        EXPECT_NE(runCli(args, &out, &err), 0);
        EXPECT_TRUE(err.contains(QStringLiteral("--model 只能是 0"))) << model << ": " << err.toStdString();
    }
}

} // namespace
} // namespace ance::test
