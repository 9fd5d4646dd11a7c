// Widget tests of the sales tools: the income tax calculator and the annuity / bank deposit
// window, typed into and clicked as an agent does.
#include "app/Profile.h"
#include "../../clients/ui/UiDriver.h"

#include "app/Environment.h"
#include "clients/Records.h"
#include "core/Dates.h"
#include "core/Ini.h"
#include "core/Sqlite.h"
#include "output/Delivery.h"
#include "preview/ChartPainter.h"
#include "preview/ui/ChartView.h"
#include "tools/ui/AnnuityWindow.h"
#include "tools/ToolFields.h"
#include "tools/ui/TaxWindow.h"
#include "ui/DocumentDelivered.h"
#include "ui/Skin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QUrl>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

// Clicks into a field (its text is selected) and types over it.
void typeInto(QLineEdit* field, const QString& text)
{
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::qWait(5);  // the select-all runs after the focus event
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Chooses entry `text` of a list box with the keyboard.
void choose(QComboBox* box, const QString& text)
{
    QVERIFY(box);
    box->setFocus();
    const int target = box->findText(text);
    QVERIFY(target >= 0);
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < target; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), text);
}

// Leaves the focused field (its focus-out rules run).
void leave(QWidget* window)
{
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
}

QString cell(QTableWidget* grid, int row, int column)
{
    auto* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

class ToolsUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
        m_opened.clear();
        setUrlOpener([this](const QUrl& url) {
            m_opened << url.toLocalFile();
            return true;
        });
        SaveSetting(QStringLiteral("Word Option"), QStringLiteral("Folder"), m_home->folder() + QStringLiteral("out"));
        {
            // A named agent: documents are made without asking for the name.
            Db client(appState().databases.client);
            SetAgentIdentity(client, QStringLiteral("王代理"), QString(), QString());
        }
    }
    void cleanup()
    {
        setUrlOpener({});
        m_home.reset();
    }

    void taxWindowComputesTheVisiblePanel()
    {
        TaxWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.categoryBox()->count(), 6);
        QCOMPARE(window.categoryBox()->currentIndex(), 0);
        QLineEdit* income = window.field(0, QStringLiteral("月实际收入额"));
        // Today's rules by default: deduction 5,000 and the seven brackets.
        QCOMPARE(window.rulesBox()->currentText(), QStringLiteral("现行税制"));
        QCOMPARE(window.field(0, QStringLiteral("应减除费用额"))->text(), QStringLiteral("5000.00"));
        QVERIFY(window.tips(0)->text().contains(QStringLiteral("七级")));
        typeInto(income, QStringLiteral("8000"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(income->text(), QStringLiteral("8000.00"));  // left: formatted
        QCOMPARE(window.result()->text(), QStringLiteral("90.00"));
        QVERIFY(window.result()->isReadOnly());

        // The earlier rules stay selectable; their formula names the 800 they deduct.
        choose(window.rulesBox(), QStringLiteral("原税制"));
        QCOMPARE(window.field(0, QStringLiteral("应减除费用额"))->text(), QStringLiteral("800.00"));
        QVERIFY(window.tips(0)->text().contains(QStringLiteral("(月收入 - 800)")));
        QVERIFY(!window.tips(0)->text().contains(QStringLiteral("880")));
        typeInto(income, QStringLiteral("2800"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(window.result()->text(), QStringLiteral("175.00"));

        // Services income 30,000, then as author's remuneration.
        choose(window.categoryBox(), QStringLiteral("劳务报酬所得、稿酬所得、特许权使用费所得、财产租赁所得"));
        QCOMPARE(window.panels()->currentIndex(), 3);
        QLineEdit* payment = window.field(3, QStringLiteral("每次收入额"));
        typeInto(payment, QStringLiteral("30000"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(window.result()->text(), QStringLiteral("5200.00"));
        QTest::mouseClick(window.kindButton(1), Qt::LeftButton, {}, QPoint(8, window.kindButton(1)->height() / 2));
        QVERIFY(window.kindButton(1)->isChecked());
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(window.result()->text(), QStringLiteral("3360.00"));
        QVERIFY(window.tips(3)->text().startsWith(QStringLiteral("1、每次收入不超过4000元的")));

        // Contract panel with 0 months: the whole income is taxable.
        choose(window.categoryBox(), QStringLiteral("对企事业单位的承包经营、承租经营所得"));
        typeInto(window.field(2, QStringLiteral("纳税年度收入总额")), QStringLiteral("20000"));
        typeInto(window.field(2, QStringLiteral("月份数")), QStringLiteral("-0"));
        leave(&window);
        QCOMPARE(window.field(2, QStringLiteral("月份数"))->text(), QStringLiteral("0"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(window.result()->text(), QStringLiteral("2750.00"));
    }

    void taxWindowBadInput()
    {
        TaxWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        choose(window.categoryBox(), QStringLiteral("财产转让所得"));
        QLineEdit* income = window.field(4, QStringLiteral("转让财产收入额"));
        // A negative number becomes its absolute value when the field is left.
        typeInto(income, QStringLiteral("-500000"));
        leave(&window);
        QCOMPARE(income->text(), QStringLiteral("500000.00"));
        // Twenty digits do not fit: the field holds nine characters.
        typeInto(window.field(4, QStringLiteral("财产原值")), QStringLiteral("12345678901234567890"));
        QCOMPARE(window.field(4, QStringLiteral("财产原值"))->text(), QStringLiteral("123456789"));
        // The largest amount that fits keeps its value once formatted.
        typeInto(window.field(4, QStringLiteral("财产原值")), QStringLiteral("123456789"));
        leave(&window);
        QCOMPARE(window.field(4, QStringLiteral("财产原值"))->text(), QStringLiteral("123456789.00"));
        typeInto(income, QStringLiteral("987654321"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        // Every cent of (987,654,321 − 123,456,789) × 20 % (single precision showed 172839508.80).
        QCOMPARE(window.result()->text(), QStringLiteral("172839506.40"));
        // Letters are kept as typed and refused by 计算税额 with the field's name.
        typeInto(window.field(4, QStringLiteral("合理费用")), QStringLiteral("abc"));
        leave(&window);
        QCOMPARE(window.field(4, QStringLiteral("合理费用"))->text(), QStringLiteral("abc"));
        const QString before = window.result()->text();
        ModalDriver driver;
        driver.press(kOk);
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QCOMPARE(driver.texts().size(), 1);
        QVERIFY(driver.texts().front().contains(QStringLiteral("合理费用")));
        QCOMPARE(window.result()->text(), before);
    }

    void bankWindowComputesAndSwitchesToTheChart()
    {
        AnnuityWindow window(QStringLiteral("银行"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.mode(), ToolMode::Bank);
        QCOMPARE(window.edit(QStringLiteral("deposit"))->text(), QStringLiteral("1000"));
        QCOMPARE(window.combo(QStringLiteral("rate"))->currentText(), QStringLiteral("1.75%"));
        QCOMPARE(window.combo(QStringLiteral("years"))->currentText(), QStringLiteral("40年"));
        QCOMPARE(window.chartButton()->text(), QStringLiteral("显示图表"));
        typeInto(window.edit(QStringLiteral("deposit")), QStringLiteral("1000"));
        typeInto(window.edit(QStringLiteral("depositYears")), QStringLiteral("20"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QTableWidget* grid = window.grid();
        QCOMPARE(grid->rowCount(), 40);
        QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("当年利息(税后)"));
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("14.00"));
        QCOMPARE(cell(grid, 1, 4), QStringLiteral("2014.00"));
        QCOMPARE(cell(grid, 20, 1), QStringLiteral("0.00"));

        // The tax on interest: 20 % (1999–2007) by default, the other years' rates on offer.
        QCOMPARE(window.combo(QStringLiteral("interestTax"))->currentText(), QStringLiteral("20%（1999—2007年）"));
        choose(window.combo(QStringLiteral("interestTax")), QStringLiteral("0（2008年10月起免征）"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("17.50"));
        choose(window.combo(QStringLiteral("interestTax")), QStringLiteral("5%（2007—2008年）"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(cell(grid, 1, 3), QStringLiteral("16.62"));
        choose(window.combo(QStringLiteral("interestTax")), QStringLiteral("20%（1999—2007年）"));

        // Letters in a field become 0 when it is left, as the panel's rules say.
        typeInto(window.edit(QStringLiteral("depositYears")), QStringLiteral("ab"));
        leave(&window);
        QCOMPARE(window.edit(QStringLiteral("depositYears"))->text(), QStringLiteral("0"));
        typeInto(window.edit(QStringLiteral("depositYears")), QStringLiteral("20"));
        choose(window.combo(QStringLiteral("years")), QStringLiteral("10年"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 20);  // the longer of deposits and years shown

        QTest::mouseClick(window.chartButton(), Qt::LeftButton);
        QVERIFY(window.chartShown());
        QCOMPARE(window.chartButton()->text(), QStringLiteral("显示数据"));
        ChartView* chart = window.chart();
        QTRY_VERIFY(!chart->picture().isNull());
        QCOMPARE(chart->chartShape().title, QStringLiteral("银行存款演示图"));
        QCOMPARE(chart->bannerText(), QStringLiteral("让国寿告诉您"));
        const QPoint at = chartToPixels(chart->size(), 2500, -1500).toPoint();
        QTest::mouseMove(chart, at);
        QTRY_VERIFY(chart->readoutVisible());
        QCOMPARE(chart->readout().year, 10);
        QVERIFY(chart->readout().text.contains(QStringLiteral("年数：10")));
        QTest::mouseClick(window.chartButton(), Qt::LeftButton);
        QVERIFY(!window.chartShown());
        QCOMPARE(window.chartButton()->text(), QStringLiteral("显示图表"));
    }

    void bankWindowExportsTheDocument()
    {
        AnnuityWindow window(QStringLiteral("银行"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString delivered;
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* box = qobject_cast<DocumentDeliveredBox*>(modal);
            QVERIFY2(box, modal->metaObject()->className());
            delivered = box->buttons()->path();
            box->accept();
        });
        QTest::mouseClick(window.exportButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QVERIFY(QFile::exists(delivered));
        // Named with the program's today (a fixed --today), not the machine's date.
        QVERIFY2(QFileInfo(delivered).fileName().startsWith(QStringLiteral("银行存款演示表_")
                                                             + programToday().toString(QStringLiteral("yyyyMMdd")) + u'-'),
                 qPrintable(delivered));
        QCOMPARE(m_opened, QStringList{delivered});
        QCOMPARE(appState().modeText, QStringLiteral("年金"));
        QCOMPARE(window.grid()->rowCount(), 40);
    }

    void chinaLifeAnnuityIsNotMadeYet()
    {
        AnnuityWindow window(QStringLiteral("年金"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.mode(), ToolMode::ChinaLifeAnnuity);
        QVERIFY(!window.computeButton()->isEnabled());
        QVERIFY(!window.exportButton()->isEnabled());
        QVERIFY(!window.chartButton()->isEnabled());
        bool shown = false;
        for (QLabel* label : window.findChildren<QLabel*>())
            shown = shown || label->text() == QStringLiteral("正在制作中...");
        QVERIFY(shown);
    }

    void pacificAgeLimitsAndMissingRates()
    {
        configure(QStringLiteral("中国太平洋人寿保险股份有限公司"));
        AnnuityWindow window(QStringLiteral("年金"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.mode(), ToolMode::PacificAnnuity);
        QLineEdit* age = window.edit(QStringLiteral("age"));
        QCOMPARE(age->maxLength(), 2);
        for (const auto& [typed, kept] : {std::pair{"30", "17"}, {"75", "70"}, {"55", "55"}, {"x", "0"}}) {
            typeInto(age, QString::fromLatin1(typed));
            leave(&window);
            QCOMPARE(age->text(), QString::fromLatin1(kept));
        }
        typeInto(window.edit(QStringLiteral("premium")), QStringLiteral("-200000"));
        leave(&window);
        QCOMPARE(window.edit(QStringLiteral("premium"))->text(), QStringLiteral("200000"));
        // The built-in book has no China Pacific annuity table: the age is named.
        typeInto(age, QStringLiteral("55"));
        ModalDriver driver;
        driver.press(kOk);
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QVERIFY(driver.texts().front().contains(QStringLiteral("55 岁")));
        QCOMPARE(window.grid()->rowCount(), 0);
    }

    void pingAnAnnuityWithAHandMadeTable()
    {
        configure(QStringLiteral("中国平安人寿保险股份有限公司"));
        useHandMadeBook();
        AnnuityWindow window(QStringLiteral("年金"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.mode(), ToolMode::PingAnAnnuity);
        QCOMPARE(window.combo(QStringLiteral("method"))->currentText(), QStringLiteral("方式三"));
        typeInto(window.edit(QStringLiteral("age")), QStringLiteral("40"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QTableWidget* grid = window.grid();
        QCOMPARE(grid->rowCount(), 40);
        QCOMPARE(cell(grid, 0, 0), QStringLiteral("1/40"));
        QCOMPARE(cell(grid, 0, 2), QStringLiteral("3500.00"));
        QCOMPARE(cell(grid, 9, 2), QStringLiteral("3850.00"));
        QCOMPARE(cell(grid, 19, 2), QStringLiteral("4200.00"));
        choose(window.combo(QStringLiteral("method")), QStringLiteral("方式二"));
        QTest::mouseClick(window.computeButton(), Qt::LeftButton);
        QCOMPARE(cell(grid, 19, 4), QStringLiteral("0.00"));
        QTest::mouseClick(window.chartButton(), Qt::LeftButton);
        QCOMPARE(window.chart()->chartShape().series.size(), 4);
        QCOMPARE(window.chart()->bannerText(), QStringLiteral("让平安告诉您"));
        typeInto(window.edit(QStringLiteral("age")), QStringLiteral("99"));
        leave(&window);
        QCOMPARE(window.edit(QStringLiteral("age"))->text(), QStringLiteral("80"));
    }

    // With ANCE_SCREENSHOTS=DIR: both windows (scripts/screenshots_tools.sh).
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        auto save = [&](QWidget* w, const QString& name) {
            QTest::qWait(80);
            QVERIFY(w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        {
            TaxWindow tax;
            tax.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tax));
            typeInto(tax.field(0, QStringLiteral("月实际收入额")), QStringLiteral("2800"));
            QTest::mouseClick(tax.computeButton(), Qt::LeftButton);
            save(&tax, QStringLiteral("tax-wages"));
            choose(tax.categoryBox(), QStringLiteral("劳务报酬所得、稿酬所得、特许权使用费所得、财产租赁所得"));
            typeInto(tax.field(3, QStringLiteral("每次收入额")), QStringLiteral("30000"));
            QTest::mouseClick(tax.computeButton(), Qt::LeftButton);
            save(&tax, QStringLiteral("tax-remuneration"));
        }
        {
            AnnuityWindow bank(QStringLiteral("银行"));
            bank.show();
            QVERIFY(QTest::qWaitForWindowExposed(&bank));
            QTest::mouseClick(bank.computeButton(), Qt::LeftButton);
            save(&bank, QStringLiteral("bank-grid"));
            QTest::mouseClick(bank.chartButton(), Qt::LeftButton);
            QTest::mouseMove(bank.chart(), chartToPixels(bank.chart()->size(), 3000, -1500).toPoint());
            save(&bank, QStringLiteral("bank-chart"));
        }
        configure(QStringLiteral("中国平安人寿保险股份有限公司"));
        useHandMadeBook();
        {
            AnnuityWindow annuity(QStringLiteral("年金"));
            annuity.show();
            QVERIFY(QTest::qWaitForWindowExposed(&annuity));
            typeInto(annuity.edit(QStringLiteral("age")), QStringLiteral("40"));
            QTest::mouseClick(annuity.computeButton(), Qt::LeftButton);
            save(&annuity, QStringLiteral("annuity-pingan-grid"));
            QTest::mouseClick(annuity.chartButton(), Qt::LeftButton);
            QTest::mouseMove(annuity.chart(), chartToPixels(annuity.chart()->size(), 4600, -2000).toPoint());
            save(&annuity, QStringLiteral("annuity-pingan-chart"));
        }
    }

private:
    void configure(const QString& company)
    {
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), company, avenoIniPath()));
    }

    // A copy of the book with one hand-made Ping An row (age 40, men).
    void useHandMadeBook()
    {
        const QString book = m_home->folder() + QStringLiteral("book.db");
        QFile::remove(book);
        QVERIFY(QFile::copy(appState().databases.product, book));
        QFile(book).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        {
            Db db(book);
            db.exec(QStringLiteral("CREATE TABLE Px_NianJin_M (Age INTEGER, YA REAL, YB REAL, YC REAL, MA REAL, MB REAL, MC REAL)"));
            db.exec(QStringLiteral("INSERT INTO Px_NianJin_M VALUES (40, 400, 500, 350, 34, 42, 30)"));
        }
        appState().databases.product = book;
    }

    std::unique_ptr<UiHome> m_home;
    QStringList m_opened;
};

QTEST_MAIN(ToolsUiTest)
#include "tools_uitest.moc"
