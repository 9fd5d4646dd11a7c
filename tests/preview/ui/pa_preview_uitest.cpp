// Widget test of the preview for a Ping An agent: a plan with the unit-linked product and its
// rider shows the unit-linked page with its table filled.
#include "../../clients/ui/UiDriver.h"

#include "app/Environment.h"
#include "clients/PlanFile.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "preview/PreviewTexts.h"
#include "preview/ui/PreviewWindow.h"
#include "ui/Skin.h"

#include <QDir>
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

int column(const QTableWidget* grid, const QString& title)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c) && grid->horizontalHeaderItem(c)->text() == title)
            return c;
    return -1;
}

} // namespace

class PaPreviewUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<UiHome>(QDate(2026, 12, 15), QStringLiteral("中国平安人寿保险股份有限公司"));
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
        QString error;
        const std::optional<PlanFile> file = parsePlanFile(R"({"family": "王家",
 "members": [{"name": "王强", "sex": "男", "age": 40}, {"name": "刘芳", "sex": "女", "age": 38}],
 "plan": "投连方案",
 "policies": [
   {"insured": "王强", "holder": "王强", "product": "SJLC", "option": "20年期", "base": 2,
    "riders": [{"product": "FSJLC", "option": "年缴", "base": 1}]}]})",
                                                           &error);
        QVERIFY2(file, qPrintable(error));
        QCOMPARE(loadPlanFile(uiSession(), *file), QString());
        QCOMPARE(loadedPlan().policyCount, 1);
    }
    void cleanup()
    {
        closeUiSession();
        m_home.reset();
    }

    void unitLinkedPageShowsTheAccounts()
    {
        PreviewWindow window;
        window.show();
        PreviewLink* link = window.link(pageLinkCaption(5));
        QVERIFY(link);
        QCOMPARE(link->text(), QStringLiteral(" ☆投连保险演示"));
        QVERIFY(link->isActive());
        // Nothing participating or universal in this plan.
        QVERIFY(!window.link(pageLinkCaption(3))->isActive());
        QVERIFY(!window.link(pageLinkCaption(4))->isActive());

        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(window.currentPage(), 5);
        QVERIFY(link->isHighlighted());
        QCOMPARE(window.pageTitleLabel(5)->text(), QStringLiteral("投资连接保险利益演示"));
        QCOMPARE(window.warningLabel(5)->text(), pageWarning(5));
        QTableWidget* grid = window.grid(5);
        QVERIFY(grid->isVisible());
        // The cover term of 20 years and five more.
        QCOMPARE(grid->rowCount(), 25);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(24, 0)->text(), QStringLiteral("25"));
        const int premium = column(grid, QStringLiteral("保费累积"));
        const int account = column(grid, QStringLiteral("投连账户[高]"));
        const int cash = column(grid, QStringLiteral("现金价值[高]"));
        QVERIFY(premium > 0 && account > 0 && cash > 0);
        QVERIFY(column(grid, QStringLiteral("投连账户[中]")) > 0);
        QVERIFY(column(grid, QStringLiteral("投连账户[低]")) > 0);
        // Year 1: 2 × 1,200 + 60 and the rider's 1,000 paid; the product invests nothing yet,
        // the rider round(0.95 × 950) = 902, whose cash value is 92 % of it.
        QCOMPARE(grid->item(0, premium)->text(), QStringLiteral("3460.0"));
        QCOMPARE(grid->item(0, account)->text(), QStringLiteral("902"));
        QCOMPARE(grid->item(0, cash)->text(), QStringLiteral("830"));
        // From year 10 the cash value is the account; after the term accounts still show.
        QCOMPARE(grid->item(9, cash)->text(), grid->item(9, account)->text());
        QVERIFY(grid->item(24, account)->text().toDouble() > grid->item(19, account)->text().toDouble());
        QCOMPARE(window.tipsText(), pageTips(5).join(u'\n'));

        // The simple page takes the middle scenario's account.
        QVERIFY(column(window.grid(6), QStringLiteral("投连账户[中]")) > 0);
    }

    // Pictures of the unit-linked page as table and chart (only with ANCE_SCREENSHOTS set).
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto save = [&](const QString& name) {
            QTest::qWait(50);
            QVERIFY(window.grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        for (int page : {1, 2, 5, 6}) {
            window.showPage(page);
            save(QStringLiteral("pa-preview-page%1-table").arg(page));
        }
        window.link(QStringLiteral(" ◆显示图表"))->click();
        window.showPage(5);
        save(QStringLiteral("pa-preview-page5-chart"));
    }

private:
    std::unique_ptr<UiHome> m_home;
};

QTEST_MAIN(PaPreviewUiTest)
#include "pa_preview_uitest.moc"
