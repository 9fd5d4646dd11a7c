// The proposals of the three insurers, in colour and in black and white, as the client holds
// them: written by the command line from small family plans with long product names, read back
// with python-docx and as LibreOffice lays them out (converted without the program's font
// aliases, so that substitute faces are measured too).
#include "DocxReader.h"
#include "SlidePdf.h"

#include "core/Ini.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

struct Insurer {
    const char* code;
    const char* company;
};
const Insurer kInsurers[] = {{"CLIC", "中国人寿保险股份有限公司"},
                             {"CPIC", "中国太平洋人寿保险股份有限公司"},
                             {"PA", "中国平安人寿保险股份有限公司"}};

// The lines of one PDF page as pdftotext lays them out, spaces removed, empty lines dropped.
QStringList pageLines(const QString& pdf, int page)
{
    QProcess tool;
    tool.start(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                                      QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    tool.waitForFinished(60000);
    QStringList lines;
    for (QString line : QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n')) {
        line.remove(QRegularExpression(QStringLiteral("\\s")));
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

// The pictures on one PDF page (pdfimages).
int pageImages(const QString& pdf, int page)
{
    QProcess tool;
    tool.start(QStringLiteral("/usr/bin/pdfimages"),
               {QStringLiteral("-list"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf});
    tool.waitForFinished(60000);
    return int(QString::fromUtf8(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).size()) - 2;
}

class ProposalPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new TempFolder;
        s_documents = new QStringList;
        s_problem = new QString;
        for (const Insurer& insurer : kInsurers) {
            const QString code = QString::fromLatin1(insurer.code);
            const QString home = s_folder->file(QStringLiteral("home-") + code);
            QString err;
            if (runCli({"--home", home, "init"}, nullptr, &err) != 0
                || !WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), QString::fromUtf8(insurer.company),
                                  home + QStringLiteral("/Aveno.ini"))
                || runCli({"--home", home, "--today", "2026-12-15", "load",
                           QStringLiteral(ANCE_SOURCE_DIR "/tests/fixtures/proposals/") + code + QStringLiteral(".json")},
                          nullptr, &err)
                       != 0
                || runCli({"--home", home, "profile", "--name", "王代理"}, nullptr, &err) != 0) {
                *s_problem = code + QStringLiteral(": ") + err;
                return;
            }
            const QString family = code == QLatin1String("CLIC") ? QStringLiteral("王家")
                : code == QLatin1String("CPIC")                  ? QStringLiteral("张家")
                                                                 : QStringLiteral("李家");
            for (const char* colour : {"0", "1"}) {
                const QString file = s_folder->file(code + QStringLiteral("-") + QLatin1String(colour) + QStringLiteral(".docx"));
                if (runCli({"--home", home, "--today", "2026-12-15", "proposal", "--family", family, "--plan", "全家保障方案",
                            "--style", "0", "--color", colour, "--out", file},
                           nullptr, &err)
                    != 0) {
                    *s_problem = code + QStringLiteral(": ") + err;
                    return;
                }
                *s_documents << file;
            }
        }
        if (!slidePdfToolsMissing().isEmpty())
            return;
        // One LibreOffice run for all six documents, with its default fonts (no aliases).
        QTemporaryDir profile;
        QProcess office;
        office.start(findOffice(), QStringList{QStringLiteral("-env:UserInstallation=file://") + profile.path(),
                                               QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                               QStringLiteral("--outdir"), s_folder->path()}
                                       + *s_documents);
        office.waitForFinished(600000);
    }

    static void TearDownTestSuite()
    {
        delete s_folder;
        delete s_documents;
        delete s_problem;
    }

    void SetUp() override { ASSERT_TRUE(s_problem->isEmpty()) << s_problem->toStdString(); }

    static QString pdfOf(const QString& docx) { return pdfPathFor(docx); }

    static TempFolder* s_folder;
    static QStringList* s_documents;
    static QString* s_problem;
};

TempFolder* ProposalPagesTest::s_folder = nullptr;
QStringList* ProposalPagesTest::s_documents = nullptr;
QString* ProposalPagesTest::s_problem = nullptr;

// The long China Pacific and Ping An product names wrap in their column: the responsibilities
// keep at least two thirds of the table.
TEST_F(ProposalPagesTest, ResponsibilityTextKeepsTwoThirdsOfTheWidth)
{
    for (const QString& file : *s_documents) {
        bool found = false;
        for (const QJsonObject& table : tables(readDocx(file))) {
            if (table["cells"].toArray()[0].toArray()[0].toString() != QStringLiteral("险种名称"))
                continue;
            found = true;
            const QJsonArray widths = table["widths"].toArray();
            ASSERT_EQ(widths.size(), 2);
            const double names = widths[0].toDouble();
            const double text = widths[1].toDouble();
            EXPECT_GE(text / (names + text), 2.0 / 3 - 1e-9) << file.toStdString() << " names " << names << " text " << text;
            EXPECT_GE(names, 60) << file.toStdString();
        }
        EXPECT_TRUE(found) << file.toStdString();
    }
}

// Every page holds at least three lines of body text (the header and footer, on every page,
// are not counted) or a picture (the charts), and no page ends on a heading or on the first
// line of the closing notes. The cover, a title page by design, is not counted.
TEST_F(ProposalPagesTest, NoPageHoldsFewerThanThreeLinesAndNoHeadingEndsAPage)
{
    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QStringList headings = {QStringLiteral("公司简介"), QStringLiteral("代理人简介"), QStringLiteral("致客户的信"),
                                  QStringLiteral("客户资料："), QStringLiteral("方案明细："), QStringLiteral("保险责任"),
                                  QStringLiteral("保险基本利益演示表"), QStringLiteral("分红保险利益演示表"),
                                  QStringLiteral("方案利益简约演示表"), QStringLiteral("重要申明：")};
    for (const QString& file : *s_documents) {
        const QString pdf = pdfOf(file);
        const int pages = pdfPageCount(pdf);
        ASSERT_GE(pages, 5) << pdf.toStdString();
        QVector<QStringList> lines;
        QHash<QString, int> seen;
        for (int page = 1; page <= pages; ++page) {
            lines << pageLines(pdf, page);
            for (const QString& line : QSet<QString>(lines.back().begin(), lines.back().end()))
                ++seen[line];
        }
        for (int page = 1; page <= pages; ++page) {
            QStringList body;
            for (const QString& line : lines[page - 1])
                if (seen.value(line) * 10 < pages * 6)  // header and footer lines recur on most pages
                    body << line;
            const bool cover = page == 1 && body.contains(QStringLiteral("家庭保障计划书"));
            if (!cover && pageImages(pdf, page) == 0) {
                EXPECT_GE(body.size(), 3) << file.toStdString() << " page " << page << ": " << body.join(u'|').toStdString();
            }
            if (page < pages && !body.isEmpty()) {
                EXPECT_FALSE(headings.contains(body.last()))
                    << file.toStdString() << " page " << page << " ends on " << body.last().toStdString();
            }
        }
    }
}

// The plan total stays on one line even in the faces LibreOffice substitutes.
TEST_F(ProposalPagesTest, PlanTotalNeverWraps)
{
    if (const QString missing = slidePdfToolsMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    for (const QString& file : *s_documents) {
        QString total;
        for (const QJsonObject& table : tables(readDocx(file))) {
            const QJsonArray cells = table["cells"].toArray();
            if (cells[0].toArray()[0].toString() == QStringLiteral("被保险人"))
                total = cells.last().toArray().last().toString();
        }
        ASSERT_FALSE(total.isEmpty()) << file.toStdString();
        // The amount is not cut: "合计：" and the whole amount stand on one line of the page.
        bool whole = false;
        for (int page = 1; page <= pdfPageCount(pdfOf(file)) && !whole; ++page)
            for (const QString& line : pageLines(pdfOf(file), page))
                whole = whole || line.contains(QStringLiteral("合计：") + total);
        EXPECT_TRUE(whole) << file.toStdString() << " total " << total.toStdString();
    }
}

} // namespace
} // namespace ance::test
