// Widget tests of the policy editor on the China Pacific book, driven as an agent of that
// insurer: every extra-choice product through its own dialog (terms, stored answer and
// premium), the waiver rider's offer rules, and a plan shown in the preview window.
#include "FamilyFixture.h"

#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "clients/Plans.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/ContractDialog.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/InsTempDialog.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"
#include "clients/ui/ProductDialog.h"
#include "core/Sqlite.h"
#include "preview/PreviewTexts.h"
#include "preview/ui/PreviewWindow.h"
#include "product/ProductDb.h"

#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

// UiHome writes this full name under 公司 in Aveno.ini and starts on the embedded books. An empty
// name would take the branch that opens ANCE_PRODUCT_DB instead, so init() also checks that the
// book reports CPIC.
const QString kCpic = QStringLiteral("中国太平洋人寿保险股份有限公司");

// The cell of a rate table at an age.
double rateAt(const QString& table, const QString& column, int age)
{
    // SQL placeholders bind values, not identifiers, so the table and column go in as quoted names
    // and only the age is bound. For example ("FL_CSYLA_60", "MAAA", 35) reads SELECT "MAAA" FROM
    // "FL_CSYLA_60" WHERE Age=35.
    const QVariant v = bookValue(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE Age=?1").arg(column, table), {age});
    // The -1 marks a lookup that gave no value. Callers test that the rate, or the premium worked
    // out from it, is above zero before comparing premiums.
    return v.isValid() ? v.toDouble() : -1.0;
}

// Tests name products by code and take the display text from the book, so it can be matched
// against the dialogs and the plan grid. Main products and riders are in separate tables, so a
// rider's code needs `rider` set to true. This Main is the product book's table, not the client
// database's Main that holds policies.
QString productName(const QString& code, bool rider = false)
{
    return bookValue(rider ? QStringLiteral("SELECT Name FROM Attachment WHERE eName=?1")
                           : QStringLiteral("SELECT Name FROM Main WHERE eName=?1"),
                     {code})
        .toString();
}

void clickItem(QListWidget* list, QListWidgetItem* item)
{
    // visualItemRect is in viewport coordinates, and for an item scrolled out of sight its centre
    // lies outside the viewport. Scrolling first puts the click on the item.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// Picks an entry of a drop-down list by keyboard: Down from nothing selected lands on the first.
void pickByKeys(QComboBox* list, const QString& text)
{
    list->setFocus();
    // findText gives -1 for a missing entry. The check on it returns from this helper only: the
    // failure is recorded, and the step that called the helper carries on.
    const int target = list->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    // One key press moves one entry: from -1 to target 2 takes three Down presses. The limit of
    // 100 ends the loop if the list stops reacting to keys, and the comparison after it then
    // fails.
    for (int guard = 0; list->currentIndex() != target && guard < 100; ++guard)
        QTest::keyClick(list, list->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(list->currentText(), text);
}

// In the product dialog: click the product, choose the options, type the base value, 确定.
ModalDriver::Step pickProduct(const QString& name, const QString& option, const QString& secondary, const QString& base)
{
    // The driver runs a step later, from its own timer event, when the arguments given here may be
    // gone. The lambda therefore copies them; capturing by reference would leave it with dangling
    // strings.
    return [=](QWidget* w) {
        auto* d = qobject_cast<ProductDialog*>(w);
        QVERIFY2(d, "expected a product dialog");
        const auto items = d->productList()->findItems(name, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(name));
        clickItem(d->productList(), items.front());
        // Confirms that the click reached the intended row, so that a miss is reported here and
        // not later as an absent option or a wrong premium.
        QCOMPARE(d->productList()->currentItem()->text(), name);
        // An empty option or secondary leaves that list untouched, for products such as SELB whose
        // rows give no secondary choice.
        if (!option.isEmpty())
            pickByKeys(d->mainOptions(), option);
        if (!secondary.isEmpty())
            pickByKeys(d->secondaryOptions(), secondary);
        // A read-only box belongs to a product sold in a fixed amount and is left as it is.
        // Otherwise the old text is selected first, since the typed keys would be added to it
        // instead of replacing it.
        if (!base.isEmpty() && !d->baseBox()->isReadOnly()) {
            d->baseBox()->setFocus();
            d->baseBox()->selectAll();
            QTest::keyClicks(d->baseBox(), base);
        }
        // This click can bring up the extra-choice dialog, so the step for that dialog must
        // already be queued. The scripts queue their steps before they call addPolicy().
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    };
}

// The extra-choice dialog with a list: check the prompt, choose by keyboard, 确定 by mouse.
ModalDriver::Step chooseExtra(const QString& prompt, const QString& choice)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<InsTempDialog*>(w);
        QVERIFY2(d, "expected the extra-choice dialog");
        QCOMPARE(d->prompt()->text(), prompt);
        // The same dialog class serves two forms, one with a list and one with a text box. This
        // pointer tells them apart; typeExtra() tests textBox() in the same way.
        QVERIFY(d->choiceList());
        pickByKeys(d->choiceList(), choice);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    };
}

// The extra-choice dialog with a text box: type over the default and press Enter.
ModalDriver::Step typeExtra(const QString& typed)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<InsTempDialog*>(w);
        QVERIFY2(d && d->textBox(), "expected the extra-choice text box");
        QCOMPARE(d->prompt()->text(), QStringLiteral("请输入保费："));
        d->textBox()->setFocus();
        d->textBox()->selectAll();
        QTest::keyClicks(d->textBox(), typed);
        // Enter is sent to the text box itself, so this path covers confirming by keyboard while
        // chooseExtra() covers the mouse.
        QTest::keyClick(d->textBox(), Qt::Key_Return);
    };
}

// In the policy dialog: choose the insured and the holder, then click 选择主险.
ModalDriver::Step startPolicy(const QString& insured, const QString& holder)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<ContractDialog*>(w);
        QVERIFY2(d, "expected the policy dialog");
        // A name that is not in the list gives index -1, which clears the selection. The names
        // must therefore match those typed by makeFamilyAndPlan().
        d->insuredList()->setCurrentIndex(d->insuredList()->findText(insured));
        d->holderList()->setCurrentIndex(d->holderList()->findText(holder));
        // The product dialog opens over this one, and afterwards the policy dialog is on top again
        // for the next ContractDialog step. ModalDriver::poll() does not give two steps in a row
        // to one window; the product dialog in between is what frees it for a second step.
        QTest::mouseClick(d->button(QStringLiteral("chooseMain")), Qt::LeftButton);
    };
}

// Closes the script of a policy, once the product dialog has been accepted.
ModalDriver::Step confirmPolicy()
{
    return [](QWidget* w) {
        auto* d = qobject_cast<ContractDialog*>(w);
        QVERIFY2(d, "expected the policy dialog");
        // The label reads 0.0元 while no main product has been taken, as the cancelling test
        // checks, so any other text means that a premium was worked out.
        QVERIFY(d->premiumLabel()->text() != QStringLiteral("0.0元"));
        QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
    };
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row. Every case
// thus begins with a new data folder and an empty plan, which is why the tests can read policy
// slot 1 and query Main without a WHERE clause.
class CpicUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_program.start(kCpic));
        QCOMPARE(uiSession().product.insurer(), QStringLiteral("CPIC"));
        // The ages and classes here feed the expected values below, so changing one means
        // reworking them: 35 gives 60 - 35 = 25 years of payment, 5 gives 15 - 5 = 10 years of
        // cover, and 55 is past the waiver's limit of 50. The father is in occupation class 3; the
        // others keep the default class 1.
        makeFamilyAndPlan(*m_program.window, QStringLiteral("陈家"),
                          {{QStringLiteral("陈父"), true, QStringLiteral("35"), 3},
                           {QStringLiteral("陈母"), false, QStringLiteral("32")},
                           {QStringLiteral("陈子"), true, QStringLiteral("5")},
                           {QStringLiteral("陈祖"), true, QStringLiteral("55")}},
                          QStringLiteral("太平洋方案"));
    }
    // stop() takes the window down first, then closes the session and last removes the home, whose
    // destructor shuts the application down and whose temporary folder holds the databases.
    void cleanup() { m_program.stop(); }

    // Each extra-choice product, chosen through the dialogs: the answer stored in Temp, the
    // terms derived from options and answer, and the premium in the plan grid.
    void extraChoiceProducts_data()
    {
        // Rows fill the columns by position, so each `<<` must follow this order and type. The
        // test reads them back by name, so a renamed column must be renamed in its QFETCH too.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("insured");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("secondary");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("choice");
        // What is stored can differ from the text picked. For CSYLA, 按年领取 is kept as "105" and
        // 一次性领取 as "01", while SELB, SELC, CNGA and CMBS keep the picked text itself.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("payYears");
        QTest::addColumn<int>("insureYears");
        QTest::addColumn<QString>("rateTable"); // empty: the premium is base × perUnit
        QTest::addColumn<QString>("rateColumn");
        QTest::addColumn<double>("perUnit");

        const QString pension = QStringLiteral("请选择养老金领取方式：");
        const QString start = QStringLiteral("请选择养老金领取起始年龄：");
        const QString education = QStringLiteral("请选择教育金领取方式：");
        const QString cover = QStringLiteral("请选择保险金额计算方式：");
        const QString growing = QStringLiteral("请选择年金领取方式：");
        const QString yearly = QStringLiteral("按年领取");
        const QString father = QStringLiteral("陈父");
        const QString son = QStringLiteral("陈子");
        // CSYLA: paid to the start age, in ten years or at once; covered for life, or to the
        // start age when the pension is taken as a lump sum.
        QTest::newRow("CSYLA to start, yearly") << "CSYLA" << father << "年缴至领取年龄" << "60周岁领取" << "2" << pension
                                                << yearly << "105" << 25 << 70 << "FL_CSYLA_60" << "MAAA" << 0.0;
        // Insured aged 35: ten years of payment, and cover to 55, so 55 - 35 = 20 years. The row
        // above pays until 60 (25 years) and is covered for 70 years, up to age 105.
        QTest::newRow("CSYLA 10 years, lump sum") << "CSYLA" << father << "10年缴" << "55周岁领取" << "3" << pension
                                                  << "一次性领取" << "01" << 10 << 20 << "FL_CSYLA_55" << "M10" << 0.0;
        // A single payment counts as one payment year and changes the rate column to M01; the
        // cover stays at 70 years.
        QTest::newRow("CSYLA single") << "CSYLA" << father << "趸缴" << "60周岁领取" << "1" << pension << yearly << "105"
                                      << 1 << 70 << "FL_CSYLA_60" << "M01" << 0.0;
        // LJNJ: paid to the chosen start age; covered to it for a lump sum, else for life.
        QTest::newRow("LJNJ yearly from 60") << "LJNJ" << father << "按年领取" << "定额领取" << "5" << start << "60"
                                             << "60" << 25 << 70 << "" << "" << 1000.0;
        // Start age 50 for an insured of 35 gives 15 years both for payment and for cover. The
        // premium is 2 × 1000 = 2000, and in the row above 5 × 1000 = 5000.
        QTest::newRow("LJNJ lump sum at 50") << "LJNJ" << father << "一次性领取" << "递增领取" << "2" << start << "50"
                                             << "50" << 15 << 15 << "" << "" << 1000.0;
        // SELB / SELC: a lump sum at 15 / 18 ends the cover there.
        QTest::newRow("SELB yearly") << "SELB" << son << "5年缴" << "" << "2" << education << yearly << yearly << 5 << 16
                                     << "FL_SELB" << "M05" << 0.0;
        // This row reads the same cell as the yearly one (FL_SELB, M05, age 5), so the answer
        // changes the cover, 15 - 5 = 10 years instead of 16, but not the premium.
        QTest::newRow("SELB lump sum at 15") << "SELB" << son << "5年缴" << "" << "2" << education << "15周岁一次性领取"
                                             << "15周岁一次性领取" << 5 << 10 << "FL_SELB" << "M05" << 0.0;
        QTest::newRow("SELC lump sum at 18") << "SELC" << son << "10年缴" << "" << "1" << education << "18周岁一次性领取"
                                             << "18周岁一次性领取" << 10 << 13 << "FL_SELC" << "M10" << 0.0;
        // CNGA: the A or B table; the whole-term column unless paid at once.
        QTest::newRow("CNGA A, yearly") << "CNGA" << father << "20年" << "年缴" << "100" << cover << "A款" << "A款" << 20
                                        << 20 << "FL_CNGAA" << "M20AAA" << 0.0;
        // The answer picks the table (A款 FL_CNGAA, B款 FL_CNGAB) and the way of paying picks the
        // column: M10 for ten years paid at once, M20AAA for twenty years paid yearly.
        QTest::newRow("CNGA B, single") << "CNGA" << father << "10年" << "趸缴" << "50" << cover << "B款" << "B款" << 1
                                        << 10 << "FL_CNGAB" << "M10" << 0.0;
        // CMBS: 1,200 a unit a year, 12,000 at once; covered to 100.
        QTest::newRow("CMBS monthly") << "CMBS" << father << "10年缴" << "60周岁开始领取" << "3" << growing
                                      << "按月增额领取" << "按月增额领取" << 10 << 65 << "" << "" << 1200.0;
        // Cover is 100 - 35 = 65 years in both CMBS rows, whether the annuity starts at 60 or 65.
        // The premiums are 2 × 12000 = 24000 here and 3 × 1200 = 3600 above.
        QTest::newRow("CMBS single") << "CMBS" << father << "趸缴" << "65周岁开始领取" << "2" << growing << "按年增额领取"
                                     << "按年增额领取" << 1 << 65 << "" << "" << 12000.0;
    }
    void extraChoiceProducts()
    {
        QFETCH(QString, code);
        QFETCH(QString, insured);
        QFETCH(QString, option);
        QFETCH(QString, secondary);
        QFETCH(QString, base);
        QFETCH(QString, prompt);
        QFETCH(QString, choice);
        QFETCH(QString, stored);
        QFETCH(int, payYears);
        QFETCH(int, insureYears);
        QFETCH(QString, rateTable);
        QFETCH(QString, rateColumn);
        QFETCH(double, perUnit);

        // The father holds the policy in every row, including those that insure the son. The rate
        // below is still looked up at the insured's age.
        const QString holder = QStringLiteral("陈父");
        ModalDriver driver;
        driver.on<ContractDialog>(startPolicy(insured, holder));
        driver.on<ProductDialog>(pickProduct(productName(code), option, secondary, base));
        driver.on<InsTempDialog>(chooseExtra(prompt, choice));
        driver.on<ContractDialog>(confirmPolicy());
        // The dialogs are answered by the driver's timer while this call runs, so the whole script
        // has to be queued before it.
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QVERIFY(driver.texts().isEmpty());

        QCOMPARE(loadedPlan().policyCount, 1);
        // Policy slots count from 1, while the grid rows read further down count from 0: policy 1
        // is shown in row 0.
        const PolicySlot& p = loadedPlan().policies[1];
        QCOMPARE(p.productCode, code);
        QCOMPARE(p.extraOption, stored);
        // The answer is checked in the loaded plan and again in the client database, so a value
        // that was set in memory but not saved fails here.
        QCOMPARE(clientValue(QStringLiteral("SELECT Temp FROM Main")).toString(), stored);
        QCOMPARE(p.payYears, payYears);
        QCOMPARE(p.insureYears, insureYears);
        const int age = loadedPlan().personById(p.insuredId)->age;
        const double units = base.toDouble();
        const double perUnitPremium = rateTable.isEmpty() ? perUnit : rateAt(rateTable, rateColumn, age);
        QVERIFY2(perUnitPremium > 0, qPrintable(rateTable + u' ' + rateColumn));
        // Multiplied in double and then narrowed, because the plan keeps premiums as float and
        // QCOMPARE needs the same type on both sides.
        const float expected = float(perUnitPremium * units);
        QCOMPARE(p.premium, expected);
        QCOMPARE(clientValue(QStringLiteral("SELECT Fee FROM Main")).toFloat(), expected);
        QTableWidget* grid = m_program.window->planPage()->grid();
        QCOMPARE(grid->item(0, 2)->text(), productName(code));
        // The grid shows one decimal, so 3600 appears as "3600.0". Formatting starts from the
        // float, the same value the plan holds.
        QCOMPARE(grid->item(0, 4)->text(), QString::number(double(expected), 'f', 1));
    }

    // CFLQ: the premium is typed; below 1,000 is refused and the box stays open.
    void universalPremiumIsTyped()
    {
        ModalDriver driver;
        driver.on<ContractDialog>(startPolicy(QStringLiteral("陈父"), QStringLiteral("陈父")));
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("CFLQ")), QStringLiteral("20年期"), QString(), QStringLiteral("100")));
        driver.on<InsTempDialog>(typeExtra(QStringLiteral("999")));
        // Dismisses the refusal of 999. Having this message box in between also lets poll() hand
        // the next step to the same extra-choice dialog, which is still open.
        driver.press(kOk);
        driver.on<InsTempDialog>(typeExtra(QStringLiteral("5000.9")));
        driver.on<ContractDialog>(confirmPolicy());
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("保费最少为人民币1000元。")});
        const PolicySlot& p = loadedPlan().policies[1];
        // The typed 5000.9 is cut to whole yuan, not rounded up to 5001, and the cut figure is
        // both the stored answer and the premium.
        QCOMPARE(p.extraOption, QStringLiteral("5000"));
        // The base value of 100 is kept beside the premium but does not enter into it.
        QCOMPARE(p.baseValue, 100.0f);
        QCOMPARE(p.premium, 5000.0f);
        QCOMPARE(p.payYears, 20);
        QCOMPARE(p.insureYears, 20);
        QCOMPARE(clientValue(QStringLiteral("SELECT Fee FROM Main")).toDouble(), 5000.0);
        QCOMPARE(m_program.window->planPage()->grid()->item(0, 4)->text(), QStringLiteral("5000.0"));
    }

    // Cancelling the extra choice leaves the product dialog open; nothing is stored.
    void cancelledExtraChoiceKeepsTheProductDialog()
    {
        ModalDriver driver;
        driver.on<ContractDialog>(startPolicy(QStringLiteral("陈父"), QStringLiteral("陈父")));
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("CNGA")), QStringLiteral("20年"), QStringLiteral("年缴"), QStringLiteral("10")));
        driver.on<InsTempDialog>([](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY(d);
            QTest::mouseClick(d->okButton(), Qt::LeftButton); // nothing chosen yet
        });
        driver.press(kOk);
        // The same dialog again after the message about the empty choice; this time it is left
        // with Escape.
        driver.on<InsTempDialog>([](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY(d);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        driver.on<ProductDialog>([](QWidget* w) {
            QVERIFY2(qobject_cast<ProductDialog*>(w), "the product dialog should still be open");
            QTest::keyClick(w, Qt::Key_Escape);
        });
        // With the product dialog cancelled as well, the policy dialog must still show no premium,
        // which means the product picked earlier was not carried over.
        driver.on<ContractDialog>([](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->premiumLabel()->text(), QStringLiteral("0.0元"));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        // Pressing 确定 with nothing chosen shows the dialog's own prompt as the message, and this
        // is the one message box of the run.
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("请选择保险金额计算方式：")});
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 0);
    }

    // The holder's premium waiver of a child's policy: offered while the holder is at most
    // 50 and the main policy is paid over more than one year; priced on the main premium
    // and the holder's occupation class.
    void waiverOfAChildsPolicy_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("offered");
        QTest::newRow("holder 35, five years") << "陈父" << "5年缴" << true;
        // The two refused rows each break one rule and keep the other: here the holder's age is
        // fine but there is one payment, in the next row the payment runs five years but the
        // holder is 55. A failing row thus points to its rule.
        QTest::newRow("holder 35, single premium") << "陈父" << "趸缴" << false;
        QTest::newRow("holder 55, five years") << "陈祖" << "5年缴" << false;
    }
    void waiverOfAChildsPolicy()
    {
        QFETCH(QString, holder);
        QFETCH(QString, option);
        QFETCH(bool, offered);
        const QString waiver = productName(QStringLiteral("FHMN"), true);
        ModalDriver driver;
        driver.on<ContractDialog>(startPolicy(QStringLiteral("陈子"), holder));
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("SELB")), option, QString(), QStringLiteral("2")));
        driver.on<InsTempDialog>(chooseExtra(QStringLiteral("请选择教育金领取方式："), QStringLiteral("按年领取")));
        // Capturing by reference works here because the step runs during addPolicy() below, while
        // this function's variables still exist.
        driver.on<ContractDialog>([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            const auto items = d->availableList()->findItems(waiver, Qt::MatchExactly);
            QCOMPARE(!items.isEmpty(), offered);
            // Another rider of the product stays offered either way.
            QVERIFY(!d->availableList()->findItems(productName(QStringLiteral("FYYJ"), true), Qt::MatchExactly).isEmpty());
            // Where the waiver is not offered the policy is abandoned with its main product
            // already chosen, hence the expected count of 0 in Main.
            if (!offered) {
                QTest::keyClick(w, Qt::Key_Escape);
                return;
            }
            clickItem(d->availableList(), items.front());
            QTest::mouseClick(d->button(QStringLiteral("add")), Qt::LeftButton);
        });
        // These two steps are queued for the offered case alone. In the other cases they would
        // stay unused and done() would be false.
        if (offered) {
            driver.on<ProductDialog>([](QWidget* w) {
                auto* d = qobject_cast<ProductDialog*>(w);
                QVERIFY(d);
                // The waiver is sold as one fixed unit, so there is nothing to type before 确定.
                QVERIFY(d->baseBox()->isReadOnly());
                QCOMPARE(d->baseBox()->text(), QStringLiteral("1份"));
                QTest::mouseClick(d->okButton(), Qt::LeftButton);
            });
            driver.on<ContractDialog>([&](QWidget* w) {
                auto* d = qobject_cast<ContractDialog*>(w);
                QVERIFY(d);
                QCOMPARE(d->chosenGrid()->rowCount(), 1);
                QCOMPARE(d->chosenGrid()->item(0, 0)->text(), waiver);
                QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
            });
        }
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        if (!offered) {
            QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 0);
            return;
        }
        const PolicySlot& p = loadedPlan().policies[1];
        QCOMPARE(p.riderCount, 1);
        // Riders are indexed by policy and then by rider, both from 1: this is the first rider of
        // the first policy.
        const RiderSlot& r = loadedPlan().riders[1][1];
        QCOMPARE(r.productCode, QStringLiteral("FHMN"));
        // Holder of class 3: the waiver's JobFee factor of class 3, by the holder.
        const double factor = bookValue(QStringLiteral("SELECT \"3\" FROM JobFee WHERE eName='FHMN' AND BBXR=0")).toDouble();
        // A factor of exactly 1 would give the same premium with or without the occupation class,
        // and the test would prove nothing. The child is in class 1, so pricing by the insured's
        // class would use another column.
        QVERIFY(factor > 1.0);
        // Two people enter this premium: the rate is taken at the child's age of 5, the factor
        // from the holder's class. The rate applies to each 100 of main premium, so with made-up
        // figures a rate of 3, a main premium of 2000 and a factor of 1.5 give 3 × 20 × 1.5 = 90.
        const double expected = rateAt(QStringLiteral("FL_FHMN"), QStringLiteral("Rate"), 5) * (double(p.premium) / 100.0) * factor;
        QVERIFY(expected > 0);
        QCOMPARE(r.premium, float(expected));
        // The rider has its own grid row directly under its policy, so it is row 1 beneath the
        // policy in row 0.
        QCOMPARE(m_program.window->planPage()->grid()->item(1, 2)->text(), productName(QStringLiteral("FHMN"), true));
        QCOMPARE(m_program.window->planPage()->grid()->item(1, 4)->text(), QString::number(double(float(expected)), 'f', 1));
    }

    // A participating and a universal policy: their preview pages are offered and show rows.
    void previewShowsParticipatingAndUniversalPages()
    {
        ModalDriver driver;
        driver.on<ContractDialog>(startPolicy(QStringLiteral("陈父"), QStringLiteral("陈父")));
        // CHLQ asks for no extra choice, so its script goes from the product dialog straight back
        // to the policy dialog. An InsTempDialog step here would be left waiting and block the
        // steps behind it.
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("CHLQ")), QStringLiteral("20年缴"), QString(), QStringLiteral("10")));
        driver.on<ContractDialog>(confirmPolicy());
        m_program.window->planPage()->addPolicy();
        driver.on<ContractDialog>(startPolicy(QStringLiteral("陈父"), QStringLiteral("陈父")));
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("CFLQ")), QStringLiteral("至70周岁"), QString(), QStringLiteral("100")));
        driver.on<InsTempDialog>(typeExtra(QStringLiteral("6000")));
        driver.on<ContractDialog>(confirmPolicy());
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QCOMPARE(loadedPlan().policyCount, 2);

        PreviewWindow window;
        window.show();
        // The preview is opened with show() and is not modal, so the test drives it directly and
        // not through the driver. It must be on screen before the clicks and the visibility checks
        // below.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.grid(0)->item(0, 2)->text(), productName(QStringLiteral("CHLQ")));
        for (int page : {2, 3, 4, 6}) {
            PreviewLink* link = window.link(pageLinkCaption(page));
            QVERIFY2(link->isActive(), qPrintable(pageLinkCaption(page)));
            QTest::mouseClick(link, Qt::LeftButton);
            QCOMPARE(window.currentPage(), page);
            QVERIFY(window.grid(page)->isVisible());
            // More than 20 rows shows that the page was filled with figures for the policy, not
            // just opened with a few heading rows.
            QVERIFY2(window.grid(page)->rowCount() > 20, qPrintable(pageLinkCaption(page)));
        }
        // No unit-linked product in the plan.
        QVERIFY(!window.link(pageLinkCaption(5))->isActive());
        // The universal page's first row holds the typed premium.
        QTest::mouseClick(window.link(pageLinkCaption(4)), Qt::LeftButton);
        QTableWidget* universal = window.grid(4);
        // The search covers all columns of the first three rows, so it does not depend on the
        // column order. Commas are dropped first, so both "6,000.0" and "6000.0" match, and cells
        // without an item, for which item() returns null, are passed over.
        bool typedPremiumShown = false;
        for (int c = 0; c < universal->columnCount(); ++c)
            for (int r = 0; r < std::min(universal->rowCount(), 3); ++r)
                if (universal->item(r, c) && universal->item(r, c)->text().remove(u',') == QStringLiteral("6000.0"))
                    typedPremiumShown = true;
        QVERIFY(typedPremiumShown);
        window.close();
    }

    // Pictures of the policy editor and the preview on the China Pacific book, for a person
    // to look at (scripts/screenshots_cpic.sh); skipped unless ANCE_SCREENSHOTS names a folder.
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        // The short wait lets pending painting finish before the grab. It runs the event loop, so
        // the driver keeps polling, but the window in hand is its last one and is not given the
        // next step.
        auto save = [&](QWidget* w, const QString& name) {
            QTest::qWait(50);
            QVERIFY(w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        const QString father = QStringLiteral("陈父");
        ModalDriver driver;
        driver.on<ContractDialog>(startPolicy(father, father));
        // Written out instead of using pickProduct() because the picture has to be taken between
        // filling in the dialog and pressing 确定.
        driver.on<ProductDialog>([&](QWidget* w) {
            auto* d = qobject_cast<ProductDialog*>(w);
            clickItem(d->productList(), d->productList()->findItems(productName(QStringLiteral("CSYLA")), Qt::MatchExactly).front());
            pickByKeys(d->mainOptions(), QStringLiteral("年缴至领取年龄"));
            pickByKeys(d->secondaryOptions(), QStringLiteral("60周岁领取"));
            d->baseBox()->setFocus();
            d->baseBox()->selectAll();
            QTest::keyClicks(d->baseBox(), QStringLiteral("10"));
            save(w, QStringLiteral("cpic-product-dialog"));
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        // chooseExtra() returns a step, which is called at once with the same window. The picture
        // is taken first and so shows the list before a choice is made.
        driver.on<InsTempDialog>([&](QWidget* w) {
            save(w, QStringLiteral("cpic-extra-choice-list"));
            chooseExtra(QStringLiteral("请选择养老金领取方式："), QStringLiteral("按年领取"))(w);
        });
        driver.on<ContractDialog>([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            clickItem(d->availableList(), d->availableList()->findItems(productName(QStringLiteral("FYWYL"), true), Qt::MatchExactly).front());
            QTest::mouseClick(d->button(QStringLiteral("add")), Qt::LeftButton);
        });
        // A rider is picked in the same kind of dialog as a main product, so pickProduct() serves
        // here too; the two empty strings leave its option lists alone.
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("FYWYL"), true), QString(), QString(), QStringLiteral("10")));
        // Taken after the rider was added and before confirming, so the picture shows the main
        // product together with its rider.
        driver.on<ContractDialog>([&](QWidget* w) {
            save(w, QStringLiteral("cpic-policy-dialog"));
            confirmPolicy()(w);
        });
        m_program.window->planPage()->addPolicy();
        driver.on<ContractDialog>(startPolicy(father, father));
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("CHLQ")), QStringLiteral("20年缴"), QString(), QStringLiteral("20")));
        driver.on<ContractDialog>(confirmPolicy());
        m_program.window->planPage()->addPolicy();
        driver.on<ContractDialog>(startPolicy(father, father));
        driver.on<ProductDialog>(pickProduct(productName(QStringLiteral("CFLQ")), QStringLiteral("至70周岁"), QString(), QStringLiteral("100")));
        driver.on<InsTempDialog>([&](QWidget* w) {
            save(w, QStringLiteral("cpic-extra-choice-premium"));
            typeExtra(QStringLiteral("6000"))(w);
        });
        driver.on<ContractDialog>(confirmPolicy());
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        m_program.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_program.window.get()));
        save(m_program.window.get(), QStringLiteral("cpic-plan-page"));
        m_program.window->hide();

        PreviewWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Page 5 is left out here and in the chart loop; the preview test above expects its link
        // to be inactive.
        for (int page : {0, 1, 2, 3, 4, 6}) {
            window.showPage(page);
            save(&window, QStringLiteral("cpic-preview-page%1-table").arg(page));
        }
        // The link is found by its full caption, including the leading space. The pages shown
        // after this click are saved as charts, so the table pictures must be taken before it.
        window.link(QStringLiteral(" ◆显示图表"))->click();
        for (int page : {2, 3, 4, 6}) {
            window.showPage(page);
            save(&window, QStringLiteral("cpic-preview-page%1-chart").arg(page));
        }
        window.close();
    }

private:
    // Empty until init() starts it and emptied again by cleanup(), so one test object serves all
    // the cases in turn.
    StartedProgram m_program;
};

// Supplies a main() that creates the QApplication which the widgets and the driver's timer need,
// then runs the private slots as tests.
QTEST_MAIN(CpicUiTest)
#include "cpic_uitest.moc"
