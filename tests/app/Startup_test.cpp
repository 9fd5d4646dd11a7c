/*
 * Tests the way from an empty disk to a running program and back: filling the data folder, finding
 * and checking the databases, choosing the insurer's product book and locking the folder. The
 * tests work on real files in temporary folders, with a scripted prompter that records each
 * message instead of showing it. Most of the state lies in the global appState() and in
 * environment variables, so a test sets it up itself and puts it back. A successful start leaves a
 * temporary product file behind, which ShutdownCleanup() removes.
 */
#include "app/AppInfo.h"
#include "app/DataFolder.h"
#include "app/Environment.h"
#include "app/Startup.h"
#include "core/Dates.h"
#include "core/Ini.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace ance;

namespace {

// Read once, before main() runs, and shared by the tests as the built-in product book. An empty
// array would mean to SetUpDatabases() that there is no built-in book.
const QByteArray kSomeProductBytes = [] {
    QFile file(test::builtProductDb());
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}();

StartupOptions optionsFor(const QString& home)
{
    StartupOptions options;
    options.home = home;
    // A fixed day, so that a test can check that the program takes its date from the options and
    // not from the clock.
    options.today = QDate(2026, 12, 15);
    return options;
}

TEST(DataFolderTest, FirstStartFillsTheFolder)
{
    test::TempFolder temp;
    // Neither a nor a/b exists yet, so the installation has to make the parent folders as well.
    const QString home = temp.file("a/b/home");
    QString error;
    ASSERT_TRUE(installDataFolder(home, &error)) << error.toStdString();
    for (const char* name : {"Private.dll", "Aveno.dll", "Aveno.ini", "system", "registry", "Skin", "BackGround"})
        EXPECT_TRUE(QFileInfo::exists(home + u'/' + QLatin1String(name))) << name;
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("公司"), {}, home + "/Aveno.ini"), kDefaultCompany);
    // no staging folder is left behind
    EXPECT_EQ(QDir(temp.file("a/b")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"home"});

    Db client(home + "/Private.dll");
    for (const char* table : {"Family", "Person", "Project", "Main", "Attachment", "TempProject", "TempMain",
                              "TempAttachment", "Company", "User", "Memo", "WordOption", "WordOptionPlus"})
        EXPECT_TRUE(client.tableExists(table)) << table;
    EXPECT_EQ(client.columnNames("Person"),
              (QStringList{"ID", "FID", "Name", "Sex", "blBirthday", "Birthday", "Date", "Age", "JobRate"}));
    EXPECT_EQ(client.columnNames("Main"),
              (QStringList{"ID", "PID", "TBR", "BBXR", "eName", "Option", "Optional", "BF", "Fee", "Temp", "Insurer"}));
    // The preset tables must have the same columns in the same order as the tables of real
    // policies and attachments.
    EXPECT_EQ(client.columnNames("TempMain"), client.columnNames("Main"));
    EXPECT_EQ(client.columnNames("TempAttachment"), client.columnNames("Attachment"));
    EXPECT_EQ(client.scalar("SELECT COUNT(*) FROM \"User\"").toInt(), 1);
    // The inner query sorts and the outer one joins. The expected order also shows that Page is
    // sorted as a number: as text, 100 would come before 20.
    EXPECT_EQ(client.scalar("SELECT group_concat(Page) FROM (SELECT Page FROM WordOption ORDER BY Page)").toString(),
              QStringLiteral("10,20,30,40,50,60,70,80,90,100,105,108,110"));
    EXPECT_EQ(client.scalar("SELECT COUNT(*) FROM WordOptionPlus").toInt(), 15);
    // one starter memo of each kind, each the default of its kind
    EXPECT_EQ(client.scalar("SELECT COUNT(DISTINCT Style) FROM Memo").toInt(), 3);
    // A memo counts when its title equals the text stored in WordOptionPlus under the heading for
    // its style. With three different styles above and three matches here, each style has its
    // default.
    EXPECT_EQ(client.scalar("SELECT COUNT(*) FROM Memo m JOIN WordOptionPlus w ON w.Text = m.Title AND "
                            "w.Title = CASE m.Style WHEN 0 THEN '公司简介' WHEN 1 THEN '用户简介' ELSE '致客户信' END").toInt(), 3);
    Db agent(home + "/Aveno.dll");
    EXPECT_EQ(agent.columnNames("Count"), (QStringList{"DateTime", "CountNumber"}));
}

TEST(DataFolderTest, ExistingFolderIsNeverRefilled)
{
    // The folder exists and holds one file that has nothing to do with the program. That is enough
    // to leave it alone, and the call still reports success.
    test::TempFolder temp;
    QFile marker(temp.file("keep.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    QString error;
    ASSERT_TRUE(installDataFolder(temp.path(), &error));
    EXPECT_FALSE(QFileInfo::exists(temp.file("Private.dll")));
    EXPECT_TRUE(QFileInfo::exists(temp.file("keep.txt")));
}

TEST(DataFolderTest, UncreatableFolderGivesMessage)
{
    test::TempFolder temp;
    // A plain file stands where the parent folder would be, so creation fails whatever rights the
    // user has.
    QFile blocker(temp.file("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    EXPECT_FALSE(installDataFolder(temp.file("file/home"), &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法创建"))) << error.toStdString();
}

// Gives each test a freshly installed data folder and a reset application state, but does not
// start anything: the tests damage files first and then call SetUpDatabases() themselves.
class SetUpDatabasesTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    // Initialised from temp, so it must stay declared after it.
    QString home = temp.file("home");
    ScriptedPrompter prompter;
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(installDataFolder(home, &error));
        // The state is global, so paths and database names of an earlier test are dropped before
        // the new paths are set.
        appState() = AppState();
        appState().paths = pathsForDataFolder(home);
    }
    // Also runs after a failed test, so the temporary product file does not stay behind. Tests
    // that clean up themselves therefore call ShutdownCleanup() twice.
    void TearDown() override { ShutdownCleanup(); }
};

TEST_F(SetUpDatabasesTest, MissingDatabasesStopWithTheirNumber)
{
    // The number in the message tells which database is missing: 1 is the product book, 2 the
    // client database, 3 the template of the agent database. The first case removes no file and
    // offers no product bytes instead.
    struct {
        const char* remove;
        bool product;
        const char* message;
    } cases[] = {
        {nullptr, false, "没有找到 #1 数据库文件，程序中断！"},
        {"Private.dll", true, "没有找到 #2 数据库文件，程序中断！"},
        {"Aveno.dll", true, "没有找到 #3 数据库文件，程序中断！"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case has its own folder, because the file removed for one would also be missing in
        // the next.
        const QString caseHome = temp.file(QStringLiteral("case%1").arg(++n));
        QString error;
        ASSERT_TRUE(installDataFolder(caseHome, &error));
        appState().paths = pathsForDataFolder(caseHome);
        if (c.remove) {
            ASSERT_TRUE(QFile::remove(caseHome + u'/' + QLatin1String(c.remove)));
        }
        prompter.clear();
        EXPECT_FALSE(SetUpDatabases(prompter, c.product ? QByteArrayView(kSomeProductBytes) : QByteArrayView()));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_EQ(prompter.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompter.last().style, kStyleError);
        // After a failed start no product path may remain in the state.
        EXPECT_TRUE(appState().databases.product.isEmpty());
        // a missing database is reported, never silently recreated
        if (c.remove) {
            EXPECT_FALSE(QFileInfo::exists(caseHome + u'/' + QLatin1String(c.remove)));
        }
    }
}

// A temporary folder that takes no file (full, gone, read-only) is named as the reason, not
// reported as a missing database.
TEST_F(SetUpDatabasesTest, AnUnwritableTemporaryFolderIsNamed)
{
    // A file where the folder should be: nothing can be made in it, even by root.
    QFile blocker(temp.file("gone"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // QDir::tempPath() follows TMPDIR on Unix, so the variable is pointed at the plain file during
    // the call.
    const QByteArray kept = qgetenv("TMPDIR");
    qputenv("TMPDIR", temp.file("gone").toUtf8());
    // The result is kept and the variable restored before the first check, since a failing ASSERT
    // leaves the function and would pass the bad folder on to later tests.
    const bool started = SetUpDatabases(prompter, kSomeProductBytes);
    qputenv("TMPDIR", kept);
    // qgetenv() gives a null array for an unset variable, and putting that back would leave it set
    // but empty. It is removed instead.
    if (kept.isNull())
        qunsetenv("TMPDIR");
    EXPECT_FALSE(started);
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("无法在临时文件夹中写入产品数据库：") + temp.file("gone")))
        << prompter.last().text.toStdString();
}

TEST_F(SetUpDatabasesTest, ProductFileIsFreshTemporaryAndRemovedAtExit)
{
    ASSERT_TRUE(SetUpDatabases(prompter, kSomeProductBytes));
    EXPECT_TRUE(prompter.empty());
    // The path is copied, because it is needed again after the cleanup to see that the file is
    // gone.
    const QString product = appState().databases.product;
    EXPECT_TRUE(QFileInfo(product).absolutePath() == QFileInfo(QDir::tempPath()).absoluteFilePath()
                || QFileInfo(product).absolutePath() == QDir::tempPath());
    QFile file(product);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kSomeProductBytes);
    file.close();
    EXPECT_EQ(appState().databases.client, home + "/Private.dll");
    EXPECT_EQ(appState().databases.agent, home + "/system/MsROM32.dll");
    EXPECT_TRUE(QFileInfo::exists(appState().databases.agent)); // copied from its template
    // the slide, needs-analysis and material folder databases are installed with the data folder
    EXPECT_EQ(appState().databases.slide, home + "/PowerPoint/PPT.dll");
    EXPECT_EQ(appState().databases.analysis, home + "/Analyst.dll");
    EXPECT_EQ(appState().databases.folder, home + "/Info/Info.dll");
    ShutdownCleanup();
    EXPECT_FALSE(QFileInfo::exists(product));
}

TEST_F(SetUpDatabasesTest, OptionalDatabasesOnlyWhenPresentAndAgentDatabaseKept)
{
    ASSERT_TRUE(QFile::remove(home + "/Analyst.dll"));
    QDir().mkpath(home + "/system");
    {
        Db agent(home + "/system/MsROM32.dll", Db::Mode::Create);
        agent.execScript(QStringLiteral("CREATE TABLE \"Count\" (\"DateTime\" TEXT, \"CountNumber\" INTEGER);"
                                        "INSERT INTO \"Count\" VALUES ('2026-12-01', 7);"));
    }
    ASSERT_TRUE(SetUpDatabases(prompter, kSomeProductBytes));
    EXPECT_EQ(appState().databases.slide, home + "/PowerPoint/PPT.dll");
    // Without its file the analysis database gets an empty path, and the start still succeeds.
    EXPECT_EQ(appState().databases.analysis, QString());
    EXPECT_EQ(appState().databases.folder, home + "/Info/Info.dll");
    Db check(home + "/system/MsROM32.dll");
    EXPECT_EQ(check.scalar(QStringLiteral("SELECT CountNumber FROM \"Count\"")).toInt(), 7); // an existing agent database is kept
}

// Each of the six databases, empty or without its tables, stops the start naming the file,
// rather than failing at its first use with "no such table".
TEST_F(SetUpDatabasesTest, EmptyOrTablelessDatabasesStopTheStart)
{
    QDir().mkpath(home + "/system");
    // The agent database is normally copied from its template during the start. It is put in place
    // beforehand so that it can be damaged like the others.
    QFile::copy(home + "/Aveno.dll", home + "/system/MsROM32.dll");
    const struct {
        const char* file;
        const char* kind;
    } databases[] = {
        {"Private.dll", "客户数据库"},        {"Aveno.dll", "代理人数据库模板"},     {"system/MsROM32.dll", "代理人数据库"},
        {"PowerPoint/PPT.dll", "幻灯片数据库"}, {"Analyst.dll", "需求分析数据库"}, {"Info/Info.dll", "展业夹数据库"},
    };
    for (const auto& database : databases) {
        const QString path = home + u'/' + QLatin1String(database.file);
        // Two kinds of damage for each file, twelve starts in all. SQLite opens a file of zero
        // bytes as an empty database, so a successful opening says nothing: the tables have to be
        // looked for.
        for (const bool empty : {true, false}) {
            QFile original(path);
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            const QByteArray kept = original.readAll();
            original.close();
            ASSERT_TRUE(QFile::remove(path));
            if (empty) {
                // Opening for writing and closing again leaves a file of zero bytes.
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            } else {
                // A sound SQLite database that merely lacks the expected tables.
                Db other(path, Db::Mode::Create);
                other.exec(QStringLiteral("CREATE TABLE Unrelated (ID INTEGER)"));
            }
            prompter.clear();
            EXPECT_FALSE(SetUpDatabases(prompter, kSomeProductBytes)) << database.file;
            ASSERT_EQ(prompter.shown().size(), 1);
            EXPECT_EQ(prompter.last().text, QStringLiteral("%1已损坏：%2，程序中断！请用备份的文件替换它。")
                                                .arg(QString::fromUtf8(database.kind), path))
                << database.file << " empty=" << empty;
            EXPECT_TRUE(appState().databases.product.isEmpty());
            // The original is put back before the next round, so that each start can fail only
            // because of the file under test.
            QFile::remove(path);
            QFile restore(path);
            ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
            restore.write(kept);
        }
    }
    prompter.clear();
    // With all files restored the start succeeds, which shows that the failures above came from
    // the damage alone.
    EXPECT_TRUE(SetUpDatabases(prompter, kSomeProductBytes));
}

TEST_F(SetUpDatabasesTest, ImportedBookIsCopiedNotUsedInPlace)
{
    // A book given by path is used although there are no built-in bytes. The program works on a
    // temporary copy, and the cleanup removes that copy and not the agent's file.
    ASSERT_TRUE(SetUpDatabases(prompter, {}, test::builtProductDb()));
    EXPECT_NE(appState().databases.product, test::builtProductDb());
    const QString product = appState().databases.product;
    ShutdownCleanup();
    EXPECT_FALSE(QFileInfo::exists(product));
    EXPECT_TRUE(QFileInfo::exists(test::builtProductDb()));
    // an unreadable book is reported like a missing product database
    EXPECT_FALSE(SetUpDatabases(prompter, kSomeProductBytes, temp.file("no-such-book.db")));
    EXPECT_EQ(prompter.last().text, QStringLiteral("没有找到 #1 数据库文件，程序中断！"));
}

// A damaged client database or a file that is not a product book stops the start with a message
// naming the agent's own file (never the temporary copy of the book).
TEST_F(SetUpDatabasesTest, DamagedDatabasesAreFoundAtStartNamingTheAgentsFile)
{
    const QString garbage = temp.file("garbage.db");
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The bytes do not begin with the SQLite header, so this is not a database at all.
        file.write(QByteArray(8192, 'x'));
    }
    const QString otherDb = temp.file("other.db");
    {
        Db other(otherDb, Db::Mode::Create);
        // This one is a valid database without the tables of a product book, so it gets a
        // different message.
        other.exec(QStringLiteral("CREATE TABLE Family (ID INTEGER)"));
    }
    struct Case {
        QString book;
        QString expected;
    } cases[] = {
        {garbage, QStringLiteral("数据库文件已损坏或不是有效的数据库文件：") + garbage},
        {otherDb, QStringLiteral("不是有效的产品数据库：") + otherDb},
    };
    for (const Case& c : cases) {
        prompter.clear();
        EXPECT_FALSE(SetUpDatabases(prompter, kSomeProductBytes, c.book));
        ASSERT_EQ(prompter.shown().size(), 1);
        EXPECT_TRUE(prompter.last().text.startsWith(c.expected)) << prompter.last().text.toStdString();
        // The check runs on the temporary copy, whose name would mean nothing to the agent.
        EXPECT_FALSE(prompter.last().text.contains(QStringLiteral("ance-product-")));
        EXPECT_EQ(prompter.last().style, kStyleError);
        EXPECT_TRUE(appState().databases.product.isEmpty());
    }

    // a client database whose pages are damaged
    {
        QFile client(home + "/Private.dll");
        ASSERT_TRUE(client.open(QIODevice::ReadWrite));
        const qint64 size = client.size();
        // More than one page of 4096 bytes is needed for the next step: half of the size is then
        // at least 2048, well behind the SQLite header of 100 bytes.
        ASSERT_GT(size, 4096);
        // Only the second half is overwritten. The header stays intact, so the file still passes
        // for a database and the damage lies in its later pages.
        client.seek(size / 2);
        client.write(QByteArray(int(size - size / 2), '\xA5'));
    }
    prompter.clear();
    EXPECT_FALSE(SetUpDatabases(prompter, kSomeProductBytes));
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.last().text.contains(home + "/Private.dll")) << prompter.last().text.toStdString();
    EXPECT_TRUE(prompter.last().text.contains(QStringLiteral("损坏"))) << prompter.last().text.toStdString();
    EXPECT_TRUE(appState().databases.product.isEmpty());
}

TEST_F(SetUpDatabasesTest, FilesOfAWalModeBookGoWithTheProductFile)
{
    const QString book = temp.file("wal-book.db");
    {
        Db db(book, Db::Mode::Create);
        // WAL mode is recorded in the database file itself, so the temporary copy is in WAL mode
        // too. The three tables are enough for the file to be accepted as a product book.
        db.execScript(QStringLiteral("PRAGMA journal_mode=WAL; CREATE TABLE Version (Name TEXT);"
                                     "CREATE TABLE Main (ID INTEGER); CREATE TABLE MainOption (ID INTEGER);"));
    }
    ASSERT_TRUE(SetUpDatabases(prompter, {}, book));
    const QString product = appState().databases.product;
    {
        // Reading a WAL-mode copy makes its -wal and -shm files, and a read-only reader leaves them.
        Db db(product, Db::Mode::ReadOnly);
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Version"));
    }
    // A condition for the rest: if the side files had never been made, their absence after the
    // cleanup would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(product + "-shm"));
    ShutdownCleanup();
    for (const char* suffix : {"", "-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(product + QLatin1String(suffix))) << suffix;
}

TEST(StartupTest, StaleProductFilesOfDeadProgramsAreRemoved)
{
    // A process id that cannot be running (beyond pid_max), and our own.
    const QString stale = QDir::tempPath() + "/ance-product-2147483646-abcdef.db";
    const QString mine = QDir::tempPath() + "/ance-product-" + QString::number(QCoreApplication::applicationPid()) + "-zzzzzz.db";
    for (const QString& path : {stale, stale + "-wal", stale + "-shm", mine}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    RemoveStaleProductFiles();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(QFileInfo::exists(stale + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(stale + "-shm"));
    // The own process is running, so its file is kept. The test has to delete it by hand.
    EXPECT_TRUE(QFileInfo::exists(mine));
    QFile::remove(mine);
}

TEST(StartupTest, InitApplicationInstallsAndSetsToday)
{
    test::TempFolder temp;
    ScriptedPrompter prompter;
    StartupOptions options = optionsFor(temp.file("home"));
    // The book comes by path, which is why the list of built-in books can be empty.
    options.productDb = test::builtProductDb();
    ASSERT_TRUE(InitApplication(prompter, options, {}));
    EXPECT_EQ(programToday(), QDate(2026, 12, 15));
    // Both folder paths end with a slash, so file names can be appended directly.
    EXPECT_EQ(appState().paths.programFolder, temp.file("home") + u'/');
    EXPECT_EQ(appState().paths.systemFolder, temp.file("home") + "/system/");
    EXPECT_TRUE(prompter.empty());
    ShutdownCleanup();
}

// Aveno.ini as Notepad saves it ("Unicode" = UTF-16 with a mark), or UTF-8 with one stray
// byte, still names the configured insurer; a file the program cannot read at all stops the
// start instead of quietly meaning China Life.
TEST(StartupTest, AvenoIniInOtherEncodingsKeepsItsInsurer)
{
    test::TempFolder temp;
    const QString text = QStringLiteral("[Main]\r\n公司=中国太平洋人寿保险股份有限公司\r\n皮肤=\r\n");
    // The stray byte stands before the second key and leaves the insurer's line whole. Without a
    // mark the last case cannot be recognised as UTF-16, and the start must stop instead of
    // falling back to the default insurer.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* company; // empty: the start stops
    } cases[] = {
        {"UTF-16 LE", QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE).encode(text), "中国太平洋人寿保险股份有限公司"},
        {"UTF-16 BE", QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE).encode(text), "中国太平洋人寿保险股份有限公司"},
        {"UTF-8, one stray byte", text.toUtf8().replace("皮肤", "\xB0皮肤"), "中国太平洋人寿保险股份有限公司"},
        {"GBK", QStringEncoder("GB18030").encode(text), "中国太平洋人寿保险股份有限公司"},
        {"UTF-16 LE without a mark", QStringEncoder(QStringEncoder::Utf16LE).encode(text), ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString home = temp.file(QStringLiteral("home%1").arg(++n));
        QString error;
        ASSERT_TRUE(installDataFolder(home, &error)) << error.toStdString();
        QFile ini(home + "/Aveno.ini");
        // Truncate drops the installed content, so nothing of it remains behind a shorter text.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.bytes);
        ini.close();
        ScriptedPrompter prompter;
        StartupOptions options = optionsFor(home);
        options.productDb = test::builtProductDb();
        const bool started = InitApplication(prompter, options, {});
        if (*c.company) {
            EXPECT_TRUE(started) << c.what;
            EXPECT_EQ(configuredCompanyName(), QString::fromUtf8(c.company)) << c.what;
        } else {
            EXPECT_FALSE(started) << c.what;
            ASSERT_EQ(prompter.shown().size(), 1) << c.what;
            EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("无法读取设置文件中的保险公司（公司=）："))) << c.what;
        }
        // Removes the product file of this round before the next one starts. It does no harm after
        // a start that was stopped.
        ShutdownCleanup();
    }
}

// The configured insurer chooses its built-in book; --product-db replaces the choice.
TEST(StartupTest, TheConfiguredInsurerChoosesItsBook)
{
    test::TempFolder temp;
    const QString pacificPath = temp.file("pacific.db");
    {
        Db book(pacificPath, Db::Mode::Create);
        // The smallest database accepted as a product book. Its version row also makes its bytes
        // differ from the other book, so a mix-up would show.
        book.execScript(QStringLiteral("CREATE TABLE Main (ID INTEGER); CREATE TABLE MainOption (ID INTEGER);"
                                       "CREATE TABLE Version (Version TEXT); INSERT INTO Version VALUES ('太平洋测试');"));
    }
    QFile pacificFile(pacificPath);
    ASSERT_TRUE(pacificFile.open(QIODevice::ReadOnly));
    // Read only after the block above has closed the database, when its content is completely in
    // the file.
    const QByteArray pacific = pacificFile.readAll();
    const QVector<EmbeddedBook> books = {{QStringLiteral("CLIC"), kSomeProductBytes}, {QStringLiteral("CPIC"), pacific}};

    struct Case {
        const char* company;
        bool imported;        // --product-db with the built book
        const char* insurer;  // empty: the start stops
        const QByteArray* bytes;
        const char* message;
    };
    // Without an imported book the insurer must be known and have a built-in one. A known insurer
    // without a book and an unknown name stop the start with different messages. An imported book
    // lets both go on, and the unknown name then stands in for the insurer's code.
    const Case cases[] = {
        {"中国人寿保险股份有限公司", false, "CLIC", &kSomeProductBytes, ""},
        {"中国太平洋人寿保险股份有限公司", false, "CPIC", &pacific, ""},
        {"中国平安人寿保险股份有限公司", false, "", nullptr, "本程序没有内置“中国平安人寿保险股份有限公司”的产品库，程序中断！"},
        {"中国平安人寿保险股份有限公司", true, "PA", &kSomeProductBytes, ""},
        {"某某人寿", false, "", nullptr, "Aveno.ini 中设置的保险公司“某某人寿”不是本程序支持的保险公司"},
        {"某某人寿", true, "某某人寿", &kSomeProductBytes, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString home = temp.file(QStringLiteral("home%1").arg(++n));
        QString error;
        ASSERT_TRUE(installDataFolder(home, &error)) << error.toStdString();
        ASSERT_TRUE(WriteIniValue("Main", "公司", QString::fromUtf8(c.company), home + "/Aveno.ini"));
        ScriptedPrompter prompter;
        StartupOptions options = optionsFor(home);
        if (c.imported)
            options.productDb = test::builtProductDb();
        const bool started = InitApplication(prompter, options, books);
        SCOPED_TRACE(c.company);
        // An empty insurer in the table marks a case that must stop, so both sides have to agree.
        ASSERT_EQ(started, *c.insurer != 0);
        if (!started) {
            ASSERT_FALSE(prompter.empty());
            EXPECT_TRUE(prompter.last().text.startsWith(QString::fromUtf8(c.message))) << prompter.last().text.toStdString();
            continue;
        }
        const QString product = appState().databases.product;
        QFile written(product);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE, so a failure does not print the bytes of two databases.
        EXPECT_TRUE(written.readAll() == *c.bytes);
        EXPECT_EQ(bookInsurer(product), QString::fromUtf8(c.insurer));
        // The insurer is not read from the book's tables in this test: it is known for this path
        // from the start, and ProductDb gives the same answer.
        EXPECT_EQ(ProductDb(product).insurer(), QString::fromUtf8(c.insurer));
        ShutdownCleanup();
        EXPECT_EQ(bookInsurer(product), kFirstBookInsurer); // forgotten with the file
    }
}

// A client database of an earlier version gets the insurer column of policies and presets at
// start; its rows keep their values (an empty insurer reads as China Life).
TEST(StartupTest, AnEarlierClientDatabaseGetsTheInsurerColumn)
{
    test::TempFolder temp;
    const QString home = temp.file("home");
    QString error;
    ASSERT_TRUE(installDataFolder(home, &error)) << error.toStdString();
    {
        Db client(home + "/Private.dll");
        // The installed tables already have the column, so they are dropped and made again without
        // it. One policy is added to see that its values survive the change.
        client.execScript(QStringLiteral(
            "DROP TABLE Main; DROP TABLE TempMain;"
            "CREATE TABLE \"Main\" (\"ID\" INTEGER NOT NULL, \"PID\" INTEGER, \"TBR\" INTEGER, \"BBXR\" INTEGER, "
            "\"eName\" TEXT, \"Option\" TEXT, \"Optional\" TEXT, \"BF\" REAL, \"Fee\" REAL, \"Temp\" TEXT);"
            "CREATE TABLE \"TempMain\" (\"ID\" INTEGER NOT NULL, \"PID\" INTEGER, \"TBR\" INTEGER, \"BBXR\" INTEGER, "
            "\"eName\" TEXT, \"Option\" TEXT, \"Optional\" TEXT, \"BF\" REAL, \"Fee\" REAL, \"Temp\" TEXT);"
            "INSERT INTO Main VALUES (1, 2, 3, 3, 'KNZS', '10年缴', '', 10, 123.5, '');"));
    }
    ScriptedPrompter prompter;
    StartupOptions options = optionsFor(home);
    options.productDb = test::builtProductDb();
    ASSERT_TRUE(InitApplication(prompter, options, {}));
    ShutdownCleanup();
    Db client(home + "/Private.dll");
    EXPECT_TRUE(client.columnNames("Main").contains("Insurer"));
    EXPECT_TRUE(client.columnNames("TempMain").contains("Insurer"));
    // Joining text with NULL gives NULL in SQLite, so the new column is turned into the word
    // 'null' first. The result shows that the old values are untouched and the insurer was left
    // unset.
    EXPECT_EQ(client.scalar("SELECT eName || '|' || Fee || '|' || IFNULL(Insurer, 'null') FROM Main").toString(),
              QStringLiteral("KNZS|123.5|null"));
}

TEST(InstanceLockTest, SecondLockOnSameFolderFails)
{
    test::TempFolder temp;
    InstanceLock first;
    ASSERT_TRUE(first.acquire(temp.path()));
    InstanceLock second;
    // The lock also holds against a second object in the same program, which is what lets this
    // test work without another process.
    EXPECT_FALSE(second.acquire(temp.path()));
    InstanceLock other;
    EXPECT_TRUE(other.acquire(temp.file("elsewhere")));
}

// The same folder spelt another way is the same folder.
TEST(InstanceLockTest, OneLockWhateverTheSpellingOfTheFolder)
{
    test::TempFolder temp;
    const QString home = temp.file("home");
    ASSERT_TRUE(QDir().mkpath(home + "/sub"));
    ASSERT_TRUE(QFile::link(home, temp.file("link")));
    InstanceLock first;
    ASSERT_TRUE(first.acquire(home));
    // Four ways to the same folder: a symbolic link, a detour through a subfolder, a slash at the
    // end, and the link with a dot. Comparing the plain paths would take each for a different
    // folder.
    for (const QString& spelling : {temp.file("link"), home + "/sub/..", home + "/", temp.file("link") + "/./"}) {
        InstanceLock second;
        EXPECT_FALSE(second.acquire(spelling)) << spelling.toStdString();
    }
    // a folder that does not exist yet is spelt through its existing parent
    InstanceLock notYet;
    // This succeeds although its parent is locked by the first object: a lock covers one folder
    // and not the folders inside it.
    ASSERT_TRUE(notYet.acquire(home + "/new"));
    InstanceLock notYetLinked;
    EXPECT_FALSE(notYetLinked.acquire(temp.file("link") + "/new"));
}

// The lock is a file in the data folder: a program started with another runtime and temporary
// folder (another login session, sudo, a service) still sees it and keeps away.
TEST(InstanceLockTest, ProgramsWithOtherRuntimeFoldersSeeTheLock)
{
    test::TempFolder temp;
    const QString home = temp.file("home");
    QString out, err;
    // The folder is installed before it is locked, so that the later command can fail only because
    // of the lock.
    ASSERT_EQ(test::runCli({"--home", home, "init"}, &out, &err), 0) << err.toStdString();
    InstanceLock held;
    ASSERT_TRUE(held.acquire(home));
    EXPECT_TRUE(QFileInfo::exists(home + u'/' + kLockFileName));
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray tmp = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir().mkpath(temp.file("elsewhere")));
    // A runtime folder is expected to be open to its owner only, so the substitute gets the same
    // rights.
    QFile::setPermissions(temp.file("elsewhere"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", temp.file("elsewhere").toUtf8());
    qputenv("TMPDIR", temp.file("elsewhere").toUtf8());
    // The exit code is kept, and the variables are put back before it is checked.
    const int code = test::runCli({"--home", home, "families"}, &out, &err);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", tmp);
    EXPECT_NE(code, 0);
    EXPECT_TRUE(err.contains(QStringLiteral("程序已经在使用这个数据文件夹：") + home)) << err.toStdString();
}

// A lock left by a program that was killed is taken over at the next start; the lock file and
// the installation live together in a folder made by the lock.
TEST(InstanceLockTest, StaleLockIsTakenOverAndTheLockedFolderIsFilled)
{
    test::TempFolder temp;
    const QString home = temp.file("home");
    ASSERT_TRUE(QDir().mkpath(home));
    {
        QFile stale(home + u'/' + kLockFileName);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
        // Written like a lock of QLockFile: process id, program name, host name. The host must be
        // this machine, because only here can it be found out that no process with that id is
        // running.
        stale.write("999999999\nance\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    EXPECT_FALSE(dataFolderInstalled(home)); // the lock alone is not an installation
    InstanceLock lock;
    ASSERT_TRUE(lock.acquire(home));
    QString error;
    // The folder is not empty, but the lock file does not count as content. With another file in
    // it, as in the test of the existing folder, nothing would be installed.
    ASSERT_TRUE(installDataFolder(home, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(home + "/Private.dll"));
    EXPECT_TRUE(QFileInfo::exists(home + "/PowerPoint/PPT.dll"));
    // Filling the folder must not remove or replace the lock file while the lock is held.
    EXPECT_TRUE(QFileInfo::exists(home + u'/' + kLockFileName));
    // The installation is prepared in a hidden folder next to the data folder, and nothing of it
    // may remain.
    EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral(".home.installing-*")}, QDir::Dirs | QDir::Hidden).isEmpty());
}

// $ANCE_HOME set to blanks is refused like an empty --home, never taken as a folder named " ".
TEST(StartupTest, BlankAnceHomeIsRefused)
{
    test::TempFolder temp;
    const QByteArray kept = qgetenv("ANCE_HOME");
    qputenv("ANCE_HOME", " ");
    QString out, err;
    const QString cwd = QDir::currentPath();
    // A folder named " " would be a relative path, so the commands run inside the temporary
    // folder, where the last check can look for it.
    QDir::setCurrent(temp.path());
    const int status = test::runCli({"status"}, &out, &err);
    // The installing command is tried as well, since it is the one that would create the folder.
    const int init = test::runCli({"init"}, &out, &err);
    QDir::setCurrent(cwd);
    // The variable and the working folder are restored before the checks, and a variable that was
    // not set before is removed again.
    if (kept.isNull())
        qunsetenv("ANCE_HOME");
    else
        qputenv("ANCE_HOME", kept);
    EXPECT_NE(status, 0);
    EXPECT_NE(init, 0);
    EXPECT_EQ(err.trimmed(), QStringLiteral("环境变量 ANCE_HOME 需要一个数据文件夹，不能为空。"));
    EXPECT_FALSE(QFileInfo::exists(temp.file(" ")));
}

TEST(CompanyTest, ConfiguredInsurerAndApplicationName)
{
    test::TempFolder temp;
    appState() = AppState();
    appState().paths = pathsForDataFolder(temp.path());
    // no Aveno.ini: China Life
    EXPECT_EQ(configuredCompanyName(), kDefaultCompany);
    ASSERT_TRUE(ConfiguredCompany().has_value());
    EXPECT_EQ(ConfiguredCompany()->code, QStringLiteral("CLIC"));
    EXPECT_EQ(currentApplicationName(), QStringLiteral("安策 方案书系统 国寿"));

    ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("公司"), QStringLiteral("中国平安人寿保险股份有限公司"), avenoIniPath()));
    EXPECT_EQ(ConfiguredCompany()->shortName, QStringLiteral("平安"));
    // Settings are kept under the application name, which contains the insurer's short name, so
    // this value belongs to this insurer only.
    SaveSetting("Option", QStringLiteral("启动"), "2");

    ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("公司"), QStringLiteral("某某人寿"), avenoIniPath()));
    // An unknown insurer gives no company at all, and the application name then ends after the
    // space where the short name would follow.
    EXPECT_FALSE(ConfiguredCompany().has_value());
    EXPECT_EQ(currentApplicationName(), QStringLiteral("安策 方案书系统 ")); // ends with a space
    // The value "2" was saved under the other name, so the default comes back here.
    EXPECT_EQ(ReadSetting("Option", QStringLiteral("启动"), "0"), QStringLiteral("0"));
    SaveSetting("Option", QStringLiteral("启动"), "3");

    ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("公司"), QStringLiteral("中国平安人寿保险股份有限公司"), avenoIniPath()));
    // Back under the first name the value is still "2": the "3" saved in between went to the store
    // of the name without an insurer and overwrote nothing.
    EXPECT_EQ(ReadSetting("Option", QStringLiteral("启动"), "0"), QStringLiteral("2"));
    // That store is a file of its own, and the space at the end of the application name is kept in
    // the file name.
    EXPECT_TRUE(QFileInfo::exists(temp.path() + QStringLiteral("/registry/安策 方案书系统 .ini")));
}

} // namespace
