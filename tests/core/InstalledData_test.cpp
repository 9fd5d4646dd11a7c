// The shipped data beside the programs, and the version report of --version.
#include "app/VersionInfo.h"
#include "core/InstalledData.h"
#include "product/EmbeddedBooks.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

using namespace ance;

TEST(InstalledDataTest, BuildTreeCopyIsFoundBesideTheTestProgram)
{
    // The test program sits in <build>/tests, as ance sits in <build>/src or <prefix>/bin.
    const QString path = installedDataFile(QStringLiteral("fonts/ance-fonts.conf"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/share/ance/fonts/ance-fonts.conf"))) << path.toStdString();
    QFile shipped(path), source(QStringLiteral(ANCE_SOURCE_DIR "/data/fonts/ance-fonts.conf"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), source.readAll());
    EXPECT_TRUE(installedDataFile(QStringLiteral("fonts/missing.conf")).isEmpty());
}

TEST(VersionReportTest, NamesProgramVersionAndEveryBuiltInBook)
{
    const QVector<EmbeddedBook> books = embeddedBooks();
    ASSERT_FALSE(books.isEmpty());
    const QStringList lines = versionReport(QStringLiteral("ance-cli"), QStringLiteral("0123abcd"), books).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("提交：0123abcd"));
    // help2man reads "program version" from the first line.
    EXPECT_EQ(lines.first(), QStringLiteral("ance-cli ") + programVersion());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(programVersion()).hasMatch());
    for (const EmbeddedBook& book : books) {
        const QString prefix = QStringLiteral("产品库 ") + book.insurer + QStringLiteral("：");
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString& l) { return l.startsWith(prefix); });
        ASSERT_NE(line, lines.end()) << book.insurer.toStdString();
        EXPECT_GT(line->size(), prefix.size());
        EXPECT_FALSE(line->contains(QStringLiteral("无法读取")));
    }
    EXPECT_TRUE(lines.contains(QStringLiteral("产品库 CLIC：示例费率 2.5% CL2010-13")));
}

TEST(VersionReportTest, UnreadableBookIsSaidSo)
{
    const QVector<EmbeddedBook> books = {{QStringLiteral("XX"), QByteArrayView("not a database")}};
    const QString report = versionReport(QStringLiteral("ance"), {}, books);
    EXPECT_TRUE(report.contains(QStringLiteral("产品库 XX：（无法读取）")));
    EXPECT_FALSE(report.contains(QStringLiteral("提交："))); // no commit known: no line
}
