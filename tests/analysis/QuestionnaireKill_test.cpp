// `questionnaire --generate` killed at its write system calls (strace's fault injection) and at
// random moments: the family keeps its old state or gets the whole new plan, both databases
// stay intact, and a re-run gives the result of an uninterrupted run.
#include "core/Sqlite.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

// Kills the questionnaire command part-way and checks what is left in the databases. SetUp builds
// one prepared home and records the plan rows of an uninterrupted run; each test then copies that
// home, interrupts a run on the copy and hands it to checkRecovered, which inspects the state and
// runs the same command again. One test picks its kill points from a count of system calls, the
// other from random delays. The family starts with a plan of its own, so the new plan is added to
// a database already in use.
const QByteArray kFamily = R"({"family": "王家",
 "members": [{"name": "王强", "sex": "男", "age": 36}, {"name": "赵敏", "sex": "女", "age": 34},
             {"name": "王一", "sex": "男", "age": 9}, {"name": "王二", "sex": "女", "age": 5}],
 "plan": "原有方案",
 "policies": [{"insured": "赵敏", "holder": "王强", "product": "KNDQ", "option": "20年缴", "base": 50}]})";

const QByteArray kAnswers = R"({"respondent": "王强", "P16": "家庭问卷",
 "P01": 0, "P02": 0, "P03": "驾车", "P04": 0, "P05": 0, "P06": 0, "P08": "高等教育", "P09": 0, "P10": 1,
 "P21": "0000010000",
 "P22": ["子女保险", "意外保障", "健康保险"],
 "P23": ["意外身故保险金", "意外伤残保险金", "意外伤害的医疗"],
 "P24": ["重大疾病保险", "住院医疗保险", "住院补贴保险"],
 "P25": ["子女教育费用", "子女健康医疗", "子女意外保障"]})";

// The write system calls whose every invocation on the databases is a kill point.
const QStringList kWriteCalls = {"write", "pwrite64", "fsync", "fdatasync", "ftruncate", "unlink", "unlinkat"};

class QuestionnaireKillTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This home is only copied from once it is loaded; running the command in it would change
        // the starting point of later copies.
        prepared = folder.file("prepared");
        ASSERT_EQ(runCli({"--home", prepared, "init"}), 0);
        ASSERT_EQ(runCli({"--home", prepared, "--today", "2026-12-15", "load", write("family.json", kFamily)}), 0);
        // Must be set before generateArgs is called, which reads it.
        answers = write("answers.json", kAnswers);
        // The result of an uninterrupted run, to compare every recovered one with.
        const QString clean = copyOfPrepared("clean");
        ASSERT_EQ(runCli(generateArgs(clean)), 0);
        expected = planRows(clean);
        // With an empty expectation, a plan that lost all its policies would pass as complete.
        ASSERT_FALSE(expected.isEmpty());
    }

    // The file is closed when the local QFile goes out of scope, so its content is on hand before
    // a command is started with the returned path.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile file(folder.file(name));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return file.fileName();
    }

    QString copyOfPrepared(const QString& name)
    {
        const QString copy = folder.file(name);
        // Without this, cp would place the prepared folder inside an existing copy, and the
        // databases of the previous kill would be used again.
        QDir(copy).removeRecursively();
        QProcess::execute("cp", {"-a", prepared, copy});
        return copy;
    }

    // The clean, counted, killed and repeated runs share these arguments, with only the home
    // differing, so their results can be compared row by row.
    QStringList generateArgs(const QString& home) const
    {
        return {"--home", home, "--today", "2026-12-15", "questionnaire", "--family", "王家", "--answers", answers,
                "--generate", "--plan", "问卷方案"};
    }

    // The new plan's policies and riders as text; empty when there is no such plan.
    static QStringList planRows(const QString& home)
    {
        Db client(home + "/Private.dll");
        QStringList rows;
        // Riders are folded into their policy's line. IFNULL is needed because joining text with
        // NULL gives NULL, which would blank out a policy without riders. The fixed order lets the
        // lists be compared directly.
        Statement& s = client.query(
            "SELECT m.eName || '|' || m.\"Option\" || '|' || m.BF || '|' || m.Fee || '|' || "
            "IFNULL((SELECT GROUP_CONCAT(a.eName || ':' || a.Fee, ',') FROM Attachment a WHERE a.MID = m.ID), '') "
            "FROM Main m JOIN Project p ON m.PID = p.ID WHERE p.Name = '问卷方案' ORDER BY m.eName, m.BBXR");
        while (s.next())
            rows << s.value(0).toString();
        s.reset();
        return rows;
    }

    // Old state or whole new one, both databases intact; then a re-run finishes the work.
    void checkRecovered(const QString& home, const QString& point)
    {
        for (const char* db : {"/Private.dll", "/Analyst.dll"}) {
            // Reading through SQLite first rolls back a transaction that the kill left in the
            // journal, so the check judges the recovered database.
            Db database(home + QLatin1String(db));
            EXPECT_EQ(database.scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok")) << point.toStdString() << db;
        }
        bool existed = false;
        {
            // The inner scope closes this connection before the command runs again on the same
            // file.
            Db client(home + "/Private.dll");
            const int plans = client.scalar("SELECT COUNT(*) FROM Project WHERE Name = '问卷方案'").toInt();
            const QStringList rows = planRows(home);
            // A plan row without its policies fails here: plans is 1 but rows is empty. So does a
            // plan with only some of them.
            EXPECT_TRUE((plans == 0 && rows.isEmpty()) || (plans == 1 && rows == expected))
                << point.toStdString() << ": " << plans << " plans, rows " << rows.join(" ; ").toStdString();
            EXPECT_EQ(client.scalar("SELECT COUNT(*) FROM Main WHERE Fee < 0").toInt(), 0) << point.toStdString();
            // Noted before the re-run, which creates the plan in either case.
            existed = plans == 1;
        }
        QString err;
        EXPECT_EQ(runCli(generateArgs(home), nullptr, &err), 0) << point.toStdString() << err.toStdString();
        const QStringList rerun = planRows(home);
        // A run that had finished before the kill gets its policies appended once more; every
        // other state is completed to exactly the uninterrupted result.
        if (existed)
            EXPECT_EQ(rerun.size(), 2 * expected.size()) << point.toStdString();
        else
            EXPECT_EQ(rerun, expected) << point.toStdString();
    }

    TempFolder folder;
    QString prepared;
    QString answers;
    QStringList expected;
};

TEST_F(QuestionnaireKillTest, KilledAtEveryWriteCallOfTheDatabases)
{
    const QString strace = QStandardPaths::findExecutable("strace");
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/deps.sh installs it)";
    // Limits strace to calls on the databases and their journal or WAL files. Counting and killing
    // must use the same filter, or call number n of one run would not be call number n of the
    // other.
    auto paths = [](const QString& home) {
        QStringList args;
        for (const char* file : {"/Private.dll", "/Private.dll-journal", "/Private.dll-wal", "/Analyst.dll",
                                 "/Analyst.dll-journal", "/Analyst.dll-wal"})
            args << "-P" << home + QLatin1String(file);
        return args;
    };
    // Count the calls of an uninterrupted run: each one is a kill point.
    const QString counted = copyOfPrepared("counted");
    const QString log = folder.file("calls.log");
    QProcess counting;
    counting.setStandardOutputFile(QProcess::nullDevice());
    counting.start(strace, QStringList{"-f", "-qq", "-o", log, "-e", "trace=" + kWriteCalls.join(',')} + paths(counted)
                               + QStringList{ANCE_CLI_PATH} + generateArgs(counted));
    ASSERT_TRUE(counting.waitForFinished(120000));
    ASSERT_EQ(counting.exitCode(), 0);
    QFile calls(log);
    ASSERT_TRUE(calls.open(QIODevice::ReadOnly));
    QMap<QString, int> count;
    // Takes the name before the bracket, after the process id that -f may put in front: "1234
    // pwrite64(5, ..." gives pwrite64. Lines on exits or resumed calls do not match, so a call
    // split over two lines counts once.
    static const QRegularExpression callName(QStringLiteral(R"(^(?:\d+\s+)?(\w+)\()"));
    for (const QByteArray& line : calls.readAll().split('\n')) {
        const QString name = callName.match(QString::fromUtf8(line)).captured(1);
        if (kWriteCalls.contains(name))
            ++count[name];
    }
    // Numbered from 1, as strace's when= expects: three pwrite64 calls become #1, #2 and #3.
    QVector<QPair<QString, int>> points;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        for (int n = 1; n <= it.value(); ++n)
            points.append({it.key(), n});
    ASSERT_FALSE(points.isEmpty());
    // Bounded: at most 40 points, spread over all of them.
    const int step = std::max<int>(1, int(points.size() + 39) / 40);
    int killed = 0;
    // The step is the number of points divided by 40, rounded up: 100 points give a step of 3 and
    // 34 kills, while 40 or fewer are all tried.
    for (int i = 0; i < points.size(); i += step) {
        const auto& [call, n] = points[i];
        const QString point = QStringLiteral("%1 #%2").arg(call).arg(n);
        const QString home = copyOfPrepared("killed");
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=" + call, "-e",
                                          QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n)}
                                  + paths(home) + QStringList{ANCE_CLI_PATH} + generateArgs(home));
        process.waitForFinished(120000);
        // strace ends with the signal or a non-zero code when the command is killed. A run that
        // did not reach call n exits with 0 and is not counted, but its result is still checked.
        killed += process.exitStatus() == QProcess::CrashExit || process.exitCode() != 0;
        checkRecovered(home, point);
    }
    // Guards against an injection that did not work at all, where the loop would only have checked
    // finished runs.
    EXPECT_GT(killed, 0);
}

TEST_F(QuestionnaireKillTest, KilledAtRandomMoments)
{
    // The fixed seed repeats the same delays; where in its work the command is hit still depends
    // on the machine.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 6; ++round) {
        const QString home = copyOfPrepared("random");
        QProcess process;
        process.start(ANCE_CLI_PATH, generateArgs(home));
        ASSERT_TRUE(process.waitForStarted());
        // 50 to 899 ms, as the upper bound is excluded. A run that ends sooner is also fine:
        // checkRecovered then finds the whole plan.
        QThread::msleep(random.bounded(50, 900));
        process.kill();
        // The process must be gone before checkRecovered opens the databases, so that it holds no
        // locks and writes nothing more.
        process.waitForFinished();
        checkRecovered(home, QStringLiteral("random round %1").arg(round));
    }
}

} // namespace
} // namespace ance::test
