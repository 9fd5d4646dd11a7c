// The one output writer: every spelling of a target that reaches the program's own files is
// refused, a hard link is replaced rather than written through, and a failed write leaves the
// old file and no temporary one. The command-line table runs every writing command.
#include "output/OutputWriter.h"

#include "../preview/PreviewFixture.h"
#include "app/DataFolder.h"
#include "core/Sqlite.h"
#include "SmallPdf.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

namespace ance::test {
namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Installed or managed files of a data folder, one of each kind, relative to the folder.
QStringList protectedFiles(const QString& home)
{
    QStringList files = {"Private.dll", "Aveno.dll", "Aveno.ini", "Analyst.dll", "PowerPoint/PPT.dll", "Info/Info.dll",
                         "PowerPoint/PPT/投保须知.pptx", "PowerPoint/Pot/商务蓝.potx", "PowerPoint/Pot/商务蓝.png",
                         "Info/Material/claims-guide.docx", "Skin/Skin.ini"};
    const QStringList backgrounds = QDir(home + "/BackGround").entryList(QDir::Files);
    if (!backgrounds.isEmpty())
        files << "BackGround/" + backgrounds.first();
    if (QFileInfo::exists(home + "/system/MsROM32.dll"))
        files << "system/MsROM32.dll";
    QDir().mkpath(home + "/Books");
    QFile book(home + "/Books/book.db");
    if (book.open(QIODevice::WriteOnly))
        book.write("a book");
    book.close();
    files << "Books/book.db";
    for (const QString& file : files)
        EXPECT_TRUE(QFileInfo(home + u'/' + file).isFile()) << file.toStdString();
    return files;
}

QMap<QString, QByteArray> snapshot(const QString& home, const QStringList& files)
{
    QMap<QString, QByteArray> bytes;
    for (const QString& file : files)
        bytes.insert(file, bytesOf(home + u'/' + file));
    return bytes;
}

// The databases the commands themselves write (opening a plan stamps its date, a proposal is
// counted, the analysis makes its rows) must still be whole databases; every other file must be
// byte-identical.
void expectUntouched(const QString& home, const QStringList& files, const QMap<QString, QByteArray>& before, const QString& when)
{
    for (const QString& file : files) {
        const QString path = home + u'/' + file;
        if (file == "Private.dll" || file == "Analyst.dll" || file == "system/MsROM32.dll") {
            EXPECT_TRUE(bytesOf(path).startsWith(QByteArray("SQLite format 3", 16))) << file.toStdString() << ", " << when.toStdString();
            Db db(path, Db::Mode::ReadOnly);
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << file.toStdString();
        } else {
            EXPECT_EQ(bytesOf(path), before.value(file)) << file.toStdString() << ", " << when.toStdString();
        }
    }
}

// The spellings of one target file that reach it from `other`, a folder outside the data folder.
struct Spelling {
    const char* name;
    std::function<QString(const QString& home, const QString& other, const QString& relative, int n)> path;
};

const Spelling kSpellings[] = {
    {"direct", [](const QString& home, const QString&, const QString& rel, int) { return home + u'/' + rel; }},
    {"relative",
     [](const QString& home, const QString&, const QString& rel, int) { return QDir::current().relativeFilePath(home + u'/' + rel); }},
    {"dot-dot", [](const QString& home, const QString&, const QString& rel, int) { return home + "/BackGround/../" + rel; }},
    {"linked folder then dot-dot",
     [](const QString& home, const QString& other, const QString& rel, int) {
         QFile::link(home + "/system", other + "/sys");
         return other + "/sys/../" + rel;
     }},
    {"linked file",
     [](const QString& home, const QString& other, const QString& rel, int n) {
         const QString link = other + QStringLiteral("/link-%1").arg(n);
         QFile::link(home + u'/' + rel, link);
         return link;
     }},
};

class OutputWriterTest : public ::testing::Test {
protected:
    StartedHome started;
    TempFolder outside;
    QString home = started.folder();
};

TEST_F(OutputWriterTest, EverySpellingOfAnInstalledFileIsRefused)
{
    ASSERT_TRUE(started.ok());
    const QStringList files = protectedFiles(home) << kLockFileName << "registry/new.ini" << "Skin/new.docx";
    const auto before = snapshot(home, files);
    int n = 0;
    for (const Spelling& spelling : kSpellings) {
        for (const QString& file : files) {
            const QString requested = spelling.path(home, outside.path(), file, ++n);
            const OutputTarget target = resolveOutputTarget(requested);
            EXPECT_EQ(target.path, physicalPath(home + u'/' + file)) << spelling.name;
            EXPECT_FALSE(target.ok()) << spelling.name << " " << file.toStdString();
            EXPECT_EQ(target.refusal, dataFolderOwnPathMessage(home + u'/' + file));
            QString error;
            EXPECT_FALSE(writeOutputBytes(target, "PNG", &error));
            EXPECT_EQ(error, target.refusal);
        }
    }
    EXPECT_EQ(snapshot(home, files), before);
    EXPECT_FALSE(QFileInfo::exists(home + "/registry/new.ini"));
    // the data folder itself, and the databases the program has open
    EXPECT_FALSE(resolveOutputTarget(home).ok());
    EXPECT_FALSE(resolveOutputTarget(appState().databases.product).ok());
}

TEST_F(OutputWriterTest, AHardLinkIsReplacedNotWrittenThrough)
{
    const QStringList files = protectedFiles(home);
    const auto before = snapshot(home, files);
    int n = 0;
    for (const QString& file : files) {
        const QString link = outside.file(QStringLiteral("hard-%1.png").arg(++n));
        ASSERT_EQ(::link(QFile::encodeName(home + u'/' + file).constData(), QFile::encodeName(link).constData()), 0);
        QString error;
        ASSERT_TRUE(writeOutputBytes(resolveOutputTarget(link), "new picture", &error)) << error.toStdString();
        EXPECT_EQ(bytesOf(link), QByteArray("new picture"));
    }
    EXPECT_EQ(snapshot(home, files), before);
}

// The agent's own documents saved in the data folder (not inside its managed folders) stay
// writable; so does a folder of the agent's own there.
TEST_F(OutputWriterTest, TheAgentsOwnDocumentsInTheDataFolderStayWritable)
{
    for (const QString& own : {home + "/张家方案.docx", home + "/我的文件/张家方案.docx"}) {
        QString error;
        ASSERT_TRUE(writeOutputBytes(resolveOutputTarget(own), "first", &error)) << error.toStdString();
        ASSERT_TRUE(writeOutputBytes(resolveOutputTarget(own), "second", &error)) << error.toStdString();
        EXPECT_EQ(bytesOf(own), QByteArray("second"));
    }
}

TEST_F(OutputWriterTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    const QString path = outside.file("方案书.docx");
    QString error;
    ASSERT_TRUE(writeOutputBytes(resolveOutputTarget(path), "old", &error));
    const bool written = writeOutput(
        resolveOutputTarget(path),
        [](const QString& temporaryPath, QString* reason) {
            QFile file(temporaryPath);
            file.open(QIODevice::WriteOnly);
            file.write("half");
            *reason = QStringLiteral("磁盘已满");
            return false;
        },
        &error);
    EXPECT_FALSE(written);
    EXPECT_EQ(error, QStringLiteral("无法写入文件“%1”：磁盘已满").arg(physicalPath(path)));
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"方案书.docx"});
}

TEST_F(OutputWriterTest, AFolderIsNoFileName)
{
    for (const QString& folder : {outside.path() + "/", outside.path(), outside.file("new") + "/"}) {
        const OutputTarget target = resolveOutputTarget(folder);
        EXPECT_FALSE(target.ok()) << folder.toStdString();
        EXPECT_TRUE(target.refusal.contains(QStringLiteral("这是一个文件夹，请给出要保存的文件名。"))) << target.refusal.toStdString();
    }
    EXPECT_FALSE(resolveOutputTarget(QStringLiteral("  ")).ok());
}

TEST(PhysicalPathTest, LinksAreFollowedBeforeDotDot)
{
    TempFolder temp;
    ASSERT_TRUE(QDir().mkpath(temp.file("a/b")));
    ASSERT_TRUE(QDir().mkpath(temp.file("c")));
    ASSERT_TRUE(QFile::link(temp.file("a/b"), temp.file("c/link")));
    ASSERT_TRUE(QFile::link("../a", temp.file("c/relative")));
    const QString root = physicalPath(temp.path());
    const struct {
        const char* path;
        const char* physical;
    } cases[] = {
        {"c/link/../x", "a/x"},          {"c/link/./y/../z", "a/b/z"}, {"c/relative/b", "a/b"},
        {"c/new/../d", "c/d"},           {"c/link/new/x", "a/b/new/x"}, {"a//b/", "a/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(physicalPath(temp.path() + u'/' + QLatin1String(c.path)), root + u'/' + QLatin1String(c.physical)) << c.path;
}

// Every command that writes a file, with every spelling of the program's files: refused, and
// through a hard link the data file stays byte-identical.
TEST(CliOutputTargetsTest, EveryWritingCommandRefusesTheProgramsFiles)
{
    TempFolder temp;
    const QString home = temp.file("home");
    ASSERT_EQ(runCli({"--home", home, "init"}), 0);
    ASSERT_NE(makeDemoPlan(home + "/Private.dll", builtProductDb()), 0);
    const QString outside = temp.file("outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    const QString office = temp.file("office.sh");
    {
        QFile script(office);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\nwhile [ \"$1\" != \"--outdir\" ]; do shift; done; printf '") + kSmallPdf
                     + "' > \"$2/document.pdf\"\n");
        script.close();
        QFile::setPermissions(office, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("ANCE_OFFICE", office.toUtf8());
    const QStringList plan = {"--family", kDemoFamily, "--plan", kDemoPlan};
    const struct {
        const char* name;
        QStringList args;
        const char* suffix;
    } commands[] = {
        {"chart", QStringList{"chart"} + plan + QStringList{"--table", "basic"}, ".png"},
        {"proposal", QStringList{"proposal"} + plan, ".docx"},
        {"proposal --pdf", QStringList{"proposal"} + plan + QStringList{"--pdf"}, ".pdf"},
        {"slides", QStringList{"slides"} + plan, ".pptx"},
        {"annuity", {"annuity", "--age", "60", "--sex", "男", "--premium", "100000", "--years", "10"}, ".docx"},
        {"bank", {"bank", "--deposit", "10000", "--deposit-years", "3", "--rate", "1.75", "--years", "10"}, ".docx"},
        {"analysis", {"analysis", "--family", kDemoFamily}, ".docx"},
    };
    const QStringList files = protectedFiles(home);
    const auto before = snapshot(home, files);
    int n = 0;
    for (const auto& command : commands) {
        for (const Spelling& spelling : kSpellings) {
            const QString file = files[n % files.size()];
            const QString requested = spelling.path(home, outside, file, ++n);
            QString out, err;
            EXPECT_NE(runCli(QStringList{"--home", home, "--today", "2026-12-15"} + command.args + QStringList{"--out", requested},
                             &out, &err),
                      0)
                << command.name << " " << spelling.name << " " << file.toStdString();
            EXPECT_TRUE(err.contains(QStringLiteral("程序自己的数据文件"))) << command.name << ": " << err.toStdString();
        }
        // A hard link to a database outside the data folder: replaced, the database untouched.
        const QString file = files[n++ % 7];
        const QString link = outside + "/hard-" + QString::number(n) + QLatin1String(command.suffix);
        ASSERT_EQ(::link(QFile::encodeName(home + u'/' + file).constData(), QFile::encodeName(link).constData()), 0);
        QString out, err;
        runCli(QStringList{"--home", home, "--today", "2026-12-15"} + command.args + QStringList{"--out", link}, &out, &err);
        expectUntouched(home, files, before, QStringLiteral("%1 through a hard link to %2").arg(QLatin1String(command.name), file));
    }
    qunsetenv("ANCE_OFFICE");
    expectUntouched(home, files, before, QStringLiteral("at the end"));
    // nothing was left beside the targets
    QDirIterator leftovers(home, {"*.tmp-*"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    EXPECT_FALSE(leftovers.hasNext()) << leftovers.next().toStdString();
}

} // namespace
} // namespace ance::test
