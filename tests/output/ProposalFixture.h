// A client database from the delivered schema, an agent database, and a hand-made proposal
// input small enough to check by hand.
#pragma once

#include "DocxReader.h"

#include "app/Statistics.h"
#include "core/Sqlite.h"
#include "output/Proposal.h"
#include "output/ProposalSource.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace ance::test {

inline QString sourceText(const QString& relative)
{
    // The path is built on ANCE_SOURCE_DIR and not on the working directory, so it does not matter
    // where the tests are started.
    QFile file(QStringLiteral(ANCE_SOURCE_DIR "/") + relative);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

inline QImage solidPicture(int width, int height, Qt::GlobalColor colour = Qt::darkCyan)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A benefit grid: `columns` titles, `years` year rows of display text.
inline TextGrid benefitGrid(int years, const QStringList& titles)
{
    TextGrid grid;
    grid.rows.append(titles);
    // With 0 years the loop does not run and the grid holds its title row alone.
    for (int year = 1; year <= years; ++year) {
        QStringList row{QString::number(year)};
        // The value tells its own place: year 3, column 2 gives 3002, so a cell that lands in the
        // wrong spot shows at once.
        for (int c = 1; c < titles.size(); ++c)
            row << QString::number(year * 1000 + c);
        grid.rows.append(row);
    }
    return grid;
}

// SetUp() prepares a complete input; a test then changes input, options or the settings tables and
// calls generate(), which reads their state at that moment.
class ProposalFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        client = std::make_unique<Db>(folder.file(QStringLiteral("client.db")), Db::Mode::Create);
        client->execScript(sourceText(QStringLiteral("data/sql/client.sql")));
        {
            // The inner block ends this connection before anything else opens agent.db by its
            // path.
            Db agent(folder.file(QStringLiteral("agent.db")), Db::Mode::Create);
            agent.execScript(sourceText(QStringLiteral("data/sql/agent.sql")));
        }
        QDir(folder.path()).mkpath(QStringLiteral("BackGround"));
        solidPicture(86, 120, Qt::yellow).save(folder.file(QStringLiteral("BackGround/花.jpg")), "JPG");

        // A fixed day keeps the output and the day's count independent of when the tests run.
        input.today = QDate(2026, 12, 15);
        input.planName = QStringLiteral("家庭保障方案");
        input.planId = -123456;
        input.member1Name = QStringLiteral("张伟");
        input.member1Male = true;
        // The second member has no birth date but does have an age, to cover an empty cell in the
        // middle of a row.
        input.memberGrid.rows = {{"编号", "姓名", "性别", "出生日期", "年龄", "职业"},
                                 {"1", "张伟", "男", "1990-01-01", "36", "类别一"},
                                 {"2", "李娜", "女", "", "34", "类别一"}};
        // One premium only, so subtotal and total are both 2800.00 and can be checked by eye.
        input.planDetail.rows = {{"被保险人", "投保人", "险种名称", "险种选项", "保费(元)"},
                                 {"张伟", "张伟", "康宁终身", "20年缴 保额100000元", "2800.00"},
                                 {"", "", "", "小计：", "2800.00"},
                                 {"", "", "", "总计：", "2800.00"}};
        input.responsibility.rows = {{"险种名称", "保险责任", "保险责任简要描述"}};
        for (int i = 1; i <= 12; ++i)
            input.responsibility.rows.append({QStringLiteral("险种%1").arg(i), QStringLiteral("身故保险金"),
                                              QStringLiteral("给付保额的%1倍").arg(i)});
        // Grids 0 and 4 hold 40 year rows under their titles, grids 1 to 3 titles alone; charts
        // are likewise set just for 0 and 4.
        input.benefits[0] = benefitGrid(40, {"保单周年", "生存给付", "保费累积", "现金价值", "张伟保障"});
        input.benefits[1] = benefitGrid(0, {"保单周年", "保费累积"});
        input.benefits[2] = benefitGrid(0, {"保单周年", "保费累积"});
        input.benefits[3] = benefitGrid(0, {"保单周年", "保费累积"});
        input.benefits[4] = benefitGrid(40, {"保单周年", "生存给付", "保费累积", "现金价值"});
        input.charts[0] = solidPicture(900, 514, Qt::blue);
        input.charts[4] = solidPicture(900, 514, Qt::green);
        input.agentName = QStringLiteral("王五");
        for (const auto& [column, label] : agentProfileLabels()) {
            QString value;
            if (column == QLatin1String("Name"))
                value = input.agentName;
            else if (column == QLatin1String("Tel"))
                value = QStringLiteral("010-12345678");
            else if (column == QLatin1String("Cell"))
                value = QStringLiteral("13800000000");
            // Each label is added, in the order of agentProfileLabels(), even when its value is
            // empty; three columns have a value.
            input.agentFields.append({label, value});
        }
        input.agentPhoto = solidPicture(120, 160, Qt::gray);
        input.companyFields = {QStringLiteral("中国人寿保险股份有限公司"), QString(), QStringLiteral("北京市西城区"),
                               QStringLiteral("100033"), QStringLiteral("95519"), QString(), QString()};
        input.productVersion = QStringLiteral("测试费率2026");

        // Works only after client.sql has created the row, since an UPDATE does not add one. The
        // file lies in BackGround under the folder used as programFolder.
        client->exec(QStringLiteral("UPDATE WordOptionPlus SET Text='花.jpg' WHERE Title='封面图案'"));
        options.settings = WordSettings{kStyleComplete, true};
        options.programFolder = folder.path();
        options.agentDbPath = folder.file(QStringLiteral("agent.db"));
        // Messages pile up over several generate() calls, as nothing here clears the list.
        options.progress = [this](const QString& text) { progress << text; };
    }

    void setPage(int page, const char* column, bool on)
    {
        // SQL cannot bind a column name as a parameter, so it is put into the statement text; the
        // value and the page are bound.
        client->exec(QStringLiteral("UPDATE WordOption SET \"%1\"=?1 WHERE Page=?2").arg(QLatin1String(column)), {on ? 1 : 0, page});
    }
    // The default \x01 means "leave Text as it is", which keeps the empty string free for clearing
    // it.
    void setElement(const QString& title, bool on, const QString& text = QStringLiteral("\x01"))
    {
        // One bound value sets all three style columns, so the switch holds whichever style a test
        // selects.
        client->exec(QStringLiteral("UPDATE WordOptionPlus SET Complete=?1, Brief=?1, User=?1 WHERE Title=?2"), {on ? 1 : 0, title});
        if (text != QStringLiteral("\x01"))
            client->exec(QStringLiteral("UPDATE WordOptionPlus SET Text=?1 WHERE Title=?2"), {text, title});
    }

    // Generates into the temporary folder and reads the result back.
    QJsonObject generate(BuildResult* resultOut = nullptr)
    {
        path = folder.file(QStringLiteral("out/方案书.docx"));
        const BuildResult result = GenerateProposal(*client, input, options, path);
        // Handed out before the check, so a test can look at a failed result too.
        if (resultOut)
            *resultOut = result;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        return result.ok ? readDocx(path) : QJsonObject{};
    }

    // Reads agent.db afresh on each call, for input.today and not the real date.
    long long todayCount() { return ReadProposalCount(options.agentDbPath, input.today).today; }

    // Declared before `client` and so destroyed after it: the database object goes before the
    // folder its file lies in.
    TempFolder folder;
    std::unique_ptr<Db> client;
    ProposalInput input;
    ProposalOptions options;
    QStringList progress;
    QString path;
};

} // namespace ance::test
