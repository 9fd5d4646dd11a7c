#include "core/RecordId.h"
#include "core/Sqlite.h"

#include "support/TestSupport.h"

#include <QFile>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace ance;

namespace {

class SqliteTest : public ::testing::Test {
protected:
    test::TempFolder folder;
    QString path = folder.file("t.db");
    void SetUp() override
    {
        Db db(path, Db::Mode::Create);
        db.execScript("CREATE TABLE Family (ID INTEGER, Name TEXT, Date TEXT);");
    }
};

TEST_F(SqliteTest, ValuesAreBoundNotSpliced)
{
    Db db(path);
    const QString tricky = QStringLiteral("O'Brien\"; DROP TABLE Family; --");
    db.exec("INSERT INTO Family (ID, Name, Date) VALUES (?1, ?2, ?3)", {1, tricky, QDate(2026, 1, 2)});
    EXPECT_EQ(db.scalar("SELECT Name FROM Family WHERE Name=?1", {tricky}).toString(), tricky);
    EXPECT_EQ(db.scalar("SELECT Date FROM Family").toString(), QStringLiteral("2026-01-02"));
    EXPECT_TRUE(db.tableExists("Family"));
}

TEST_F(SqliteTest, TableNamesAreChecked)
{
    EXPECT_EQ(checkedTableName("XJ_HGRU_01_10"), QStringLiteral("XJ_HGRU_01_10"));
    for (const char* bad : {"", "FL_X; DROP", "a-b", "t'", "FL_ 01", "表"})
        EXPECT_THROW(checkedTableName(QString::fromUtf8(bad)), DbError) << bad;
}

TEST_F(SqliteTest, StatementsArePreparedOnceAndReused)
{
    Db db(path);
    for (int i = 1; i <= 5; ++i)
        db.exec("INSERT INTO Family (ID, Name) VALUES (?1, ?2)", {i, QString::number(i)});
    EXPECT_EQ(db.statementsPrepared(), 2); // the schema probe and the insert
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Family").toInt(), 5);
}

TEST_F(SqliteTest, TransactionRollsBackUnlessCommitted)
{
    Db db(path);
    {
        Transaction t(db);
        db.exec("INSERT INTO Family (ID) VALUES (1)");
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Family").toInt(), 0);
    {
        Transaction t(db);
        db.exec("INSERT INTO Family (ID) VALUES (2)");
        t.commit();
    }
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM Family").toInt(), 1);
}

TEST_F(SqliteTest, BadFilesGiveChineseMessages)
{
    QFile junk(folder.file("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    try {
        Db db(folder.file("junk.db"));
        FAIL() << "a damaged file opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("已损坏"))) << e.message().toStdString();
    }
    try {
        Db db(folder.file("missing.db"));
        FAIL() << "a missing file opened";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("找不到"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(folder.file("missing.db"))); // never created by a reader
}

TEST_F(SqliteTest, LockedDatabaseReportsBusy)
{
    Db holder(path);
    Db other(path);
    sqlite3_busy_timeout(other.handle(), 10);
    holder.exec("BEGIN EXCLUSIVE");
    holder.exec("INSERT INTO Family (ID) VALUES (9)");
    try {
        other.exec("INSERT INTO Family (ID) VALUES (10)");
        FAIL() << "write went through a lock";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("占用"))) << e.message().toStdString();
    }
    holder.exec("ROLLBACK");
}

TEST_F(SqliteTest, ReadOnlyFileRefusesWritesWithMessage)
{
    Db db(path, Db::Mode::ReadOnly);
    try {
        db.exec("INSERT INTO Family (ID) VALUES (1)");
        FAIL();
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("只读"))) << e.message().toStdString();
    }
}

TEST_F(SqliteTest, NewRecordIdAvoidsZeroAndExistingValuesAndNegations)
{
    Db db(path);
    // Fill the ids a fixed seed will draw first, as values and as negations.
    seedRandom(42);
    QList<long> drawn;
    for (int i = 0; i < 6; ++i)
        drawn << long(randomUnit() * 100000000.0);
    for (int i = 0; i < drawn.size(); ++i)
        db.exec("INSERT INTO Family (ID) VALUES (?1)", {qlonglong(i % 2 ? -drawn[i] : drawn[i])});
    seedRandom(42);
    const long id = NewRecordId(db, "Family");
    EXPECT_GT(id, 0);
    EXPECT_LT(id, 100000000);
    EXPECT_FALSE(drawn.contains(id));
    EXPECT_THROW(NewRecordId(db, "Family; DROP TABLE x"), DbError);
}

} // namespace
