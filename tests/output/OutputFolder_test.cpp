// The output folder: the agent's choice or the default, and the refusal that names a folder
// documents cannot go to.
#include "output/OutputFolder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

TEST(OutputFolderTest, ChoiceIsStoredAndTheDefaultMeansNone)
{
    StartedHome home;
    ASSERT_TRUE(home.ok());
    EXPECT_EQ(outputFolder(), defaultOutputFolder());
    EXPECT_TRUE(defaultOutputFolder().endsWith(QStringLiteral("安策方案书")));
    TempFolder chosen;
    saveOutputFolder(chosen.path() + QStringLiteral("/"));
    EXPECT_EQ(outputFolder(), QDir::cleanPath(chosen.path()));
    saveOutputFolder(defaultOutputFolder());
    EXPECT_EQ(chosenOutputFolder(), QString());
    saveOutputFolder(QString());
    EXPECT_EQ(outputFolder(), defaultOutputFolder());
}

TEST(OutputFolderTest, ProblemsNameTheFolder)
{
    StartedHome home;
    ASSERT_TRUE(home.ok());
    TempFolder temp;
    QFile file(temp.file(QStringLiteral("a-file")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    struct Case {
        QString folder;
        const char* message;  // empty: usable
    };
    const QVector<Case> cases = {
        {temp.path(), ""},
        {temp.file(QStringLiteral("已拔出的U盘/方案书")), "输出文件夹不存在（可能已被删除，或位于已移除的磁盘上）："},
        {temp.file(QStringLiteral("a-file")), "输出文件夹不存在"},
        {QStringLiteral("相对/路径"), "输出文件夹必须是完整的文件夹路径："},
        {QString(), "输出文件夹必须是完整的文件夹路径："},
    };
    for (const Case& c : cases) {
        const QString problem = outputFolderProblem(c.folder);
        if (!*c.message) {
            EXPECT_EQ(problem, QString()) << c.folder.toStdString();
            continue;
        }
        EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.message))) << problem.toStdString();
        EXPECT_TRUE(problem.contains(QDir::toNativeSeparators(c.folder))) << problem.toStdString();
    }
    // Nothing is left behind by the check.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"a-file"});
}

TEST(OutputFolderTest, ReadOnlyFolderIsRefused)
{
    StartedHome home;
    ASSERT_TRUE(home.ok());
    // /proc takes no new files, even for the superuser.
    if (!QDir(QStringLiteral("/proc")).exists())
        GTEST_SKIP() << "no /proc on this system to stand for a read-only folder";
    const QString problem = outputFolderProblem(QStringLiteral("/proc"));
    EXPECT_TRUE(problem.startsWith(QStringLiteral("无法写入输出文件夹："))) << problem.toStdString();
    EXPECT_TRUE(problem.contains(QStringLiteral("/proc")));
}

TEST(OutputFolderTest, MissingDefaultFolderIsCreated)
{
    StartedHome home;
    ASSERT_TRUE(home.ok());
    TempFolder documents;
    const QByteArray previous = qgetenv("HOME");
    qputenv("HOME", documents.path().toUtf8());
    const QString folder = defaultOutputFolder();
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(outputFolderProblem(folder), QString());
    EXPECT_TRUE(QDir(folder).exists());
    qputenv("HOME", previous);
}

} // namespace
} // namespace ance::test
