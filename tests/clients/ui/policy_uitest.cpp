// Widget tests of the policy editor driven as an agent does: a policy with a main product,
// options, base value and riders; an extra-choice product; the preset dialog; and the
// editor rules that keep a waiver rider last.
#include "FamilyFixture.h"

#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "clients/ProductHelp.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/ContractDialog.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/InsTempDialog.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"
#include "clients/ui/PolicyEditor.h"
#include "clients/ui/ProductDialog.h"
#include "core/Sqlite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

// In the product dialog: pick `product`, the main option, the base value, and 确定.
ModalDriver::Step pickProduct(const QString& product, const QString& option, const QString& base)
{
    // The arguments are captured by value because the step runs later, once the dialog is up, when
    // the references passed to pickProduct may no longer be valid.
    return [=](QWidget* w) {
        auto* d = qobject_cast<ProductDialog*>(w);
        QVERIFY2(d, "expected a product dialog");
        const auto items = d->productList()->findItems(product, Qt::MatchExactly);
        QVERIFY2(!items.isEmpty(), qPrintable(product));
        d->productList()->setCurrentItem(items.front());
        // An empty option leaves the dialog's own selection alone, which is how the rider is
        // picked below. A text that is not in the list gives index -1 and so clears the selection.
        if (!option.isEmpty())
            d->mainOptions()->setCurrentIndex(d->mainOptions()->findText(option));
        d->baseBox()->setFocus();
        // setText replaces the whole content, so a value the dialog put there beforehand cannot
        // mix with the typed one.
        d->baseBox()->setText(base);
        QTest::keyClick(d->baseBox(), Qt::Key_Return);
    };
}

} // namespace

// Each test queues its steps on a ModalDriver before the call that opens the dialogs, because that
// call does not return until they are closed. Afterwards it checks done(), then the recorded
// message texts, the client database and the plan grid. The tests from cflqPremiumRule to
// waiverRiderStaysLast call the editor functions directly and need no dialog.
class PolicyUiTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and before each data row, so every case starts
    // with the same family of two and one plan without policies.
    void init()
    {
        // QVERIFY leaves init on failure, so the window is not dereferenced when the program did
        // not start.
        QVERIFY(m_program.start());
        makeFamilyAndPlan(*m_program.window, QStringLiteral("周家"),
                          {{QStringLiteral("周父"), true, QStringLiteral("35")}, {QStringLiteral("周女"), false, QStringLiteral("8")}},
                          QStringLiteral("保障方案"));
    }
    // Qt Test also runs this after a failed test function, so the next init does not meet a
    // program that is still running.
    void cleanup() { m_program.stop(); }

    // Besides being a test, this is the set-up for several others, which call it directly. They
    // rely on its end state: one main policy with one rider, shown as four grid rows.
    void composePolicyWithRiders()
    {
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            // Only the adult may hold the policy; he is preselected as its only entry.
            QCOMPARE(d->holderList()->count(), 1);
            QCOMPARE(d->holderList()->currentText(), QStringLiteral("周父"));
            // Index -1 means no insured is selected yet. The holder is already filled in, so the
            // missing insured is what makes the click below fail.
            QCOMPARE(d->insuredList()->currentIndex(), -1);
            QVERIFY(d->tips()->text().startsWith(QStringLiteral("这个是保单资料的操作界面。")));
            // 选择主险 before the insured is chosen is refused.
            QTest::mouseClick(d->button(QStringLiteral("chooseMain")), Qt::LeftButton);
        });
        // Answers the refusal message raised by that click. The contract dialog stays open behind
        // it and is driven again by the next step.
        driver.press(kOk);
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            d->insuredList()->setCurrentIndex(d->insuredList()->findText(QStringLiteral("周父")));
            QTest::mouseClick(d->button(QStringLiteral("chooseMain")), Qt::LeftButton);
        });
        // The base value is typed with a minus sign, and the sign is dropped on the way: -100000
        // is stored as 100000.0, which the BF check below confirms.
        driver.then(pickProduct(QStringLiteral("康宁终身"), QStringLiteral("20年缴"), QStringLiteral("-100000")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            QVERIFY(d->mainLabel()->text().contains(QStringLiteral("康宁终身")));
            QVERIFY(d->mainLabel()->text().contains(QStringLiteral("100000")));
            // The premium label must have left its zero text, which shows that a premium was
            // worked out as soon as the product was accepted.
            QVERIFY(d->premiumLabel()->text() != QStringLiteral("0.0元"));
            const auto riders = d->availableList()->findItems(QStringLiteral("附加意外伤害"), Qt::MatchExactly);
            QVERIFY(!riders.isEmpty());
            d->availableList()->setCurrentItem(riders.front());
            QTest::mouseClick(d->button(QStringLiteral("add")), Qt::LeftButton);
        });
        // The rider goes through the same product dialog as the main product. No option is named,
        // so the one the dialog has selected is kept.
        driver.then(pickProduct(QStringLiteral("附加意外伤害"), QString(), QStringLiteral("50000")));
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            // The chosen grid lists riders only; the main product appears in its label, so one
            // rider gives one row.
            QCOMPARE(d->chosenGrid()->rowCount(), 1);
            QCOMPARE(d->chosenGrid()->item(0, 0)->text(), QStringLiteral("附加意外伤害"));
            // A chosen rider is not offered again.
            QVERIFY(d->availableList()->findItems(QStringLiteral("附加意外伤害"), Qt::MatchExactly).isEmpty());
            QTest::keyClick(d->availableList(), Qt::Key_Return); // Enter = 确定
        });
        // This one call plays all seven queued steps and returns after the contract dialog has
        // closed.
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        // Only message boxes add to texts(). Of the seven steps one answered a message, so the
        // list has a single entry, and an unexpected second message would fail here.
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("请先选择投保人与被保险人。")});

        // The rows are in the client database, the premiums in the plan grid.
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main WHERE PID = ?1"), {loadedPlan().plan.id}).toInt(), 1);
        // The dialogs search by product name, but the tables store codes: 康宁终身 is saved as KNZS
        // and 附加意外伤害 as FYWSH.
        QCOMPARE(clientValue(QStringLiteral("SELECT eName FROM Main")).toString(), QStringLiteral("KNZS"));
        QCOMPARE(clientValue(QStringLiteral("SELECT BF FROM Main")).toDouble(), 100000.0);
        QCOMPARE(clientValue(QStringLiteral("SELECT \"Option\" FROM Main")).toString(), QStringLiteral("20年缴"));
        QCOMPARE(clientValue(QStringLiteral("SELECT eName FROM Attachment")).toString(), QStringLiteral("FYWSH"));
        // The fee is read back rather than written as a constant, so the test does not depend on
        // the rates. The grid must show the same number with one decimal, for example 1234.56 as
        // 1234.6.
        const double fee = clientValue(QStringLiteral("SELECT Fee FROM Main")).toDouble();
        QVERIFY(fee > 0);
        QTableWidget* grid = m_program.window->planPage()->grid();
        QCOMPARE(grid->rowCount(), 4); // policy, rider, subtotal, total
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("周父"));
        QCOMPARE(grid->item(0, 4)->text(), QString::number(fee, 'f', 1));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("附加意外伤害"));
        QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("小计："));
        QVERIFY(grid->item(2, 4)->font().bold());
        QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("合计："));
        // With a single policy in the plan, the total has to equal that policy's subtotal.
        QCOMPARE(grid->item(3, 4)->text(), grid->item(2, 4)->text());
    }

    // The plan needs a usable policy first, so that 下一步 goes straight to the preview without a
    // notice in between.
    void nextStepOpensThePreview()
    {
        composePolicyWithRiders();
        ModalDriver driver;
        QString opened;
        // The class name is kept in an outer variable because the window is closed within the
        // step, and nextStep returns only after that. className() includes the namespace, hence
        // the ance:: in the comparison.
        driver.then([&opened](QWidget* w) {
            opened = QString::fromLatin1(w->metaObject()->className());
            qobject_cast<QDialog*>(w)->reject();
        });
        m_program.window->nextStep();
        QVERIFY(driver.done());
        QCOMPARE(opened, QStringLiteral("ance::PreviewWindow"));
        QCOMPARE(m_program.window->step(), 1);
    }

    // One driver serves three calls, so its records add up: entry 0 is the refused edit, entry 1
    // the deletion answered with 否, entry 2 the one answered with 是.
    void editAndDeleteFollowTheSelectedRow()
    {
        composePolicyWithRiders();
        QTableWidget* grid = m_program.window->planPage()->grid();
        ModalDriver driver;
        // The total row belongs to no policy, so editing it gives a message instead of opening the
        // contract dialog.
        grid->selectRow(grid->rowCount() - 1); // the total
        driver.press(kOk);
        m_program.window->planPage()->editPolicy();
        grid->selectRow(1); // a rider row belongs to the policy above it
        // Answering 否 must leave the policy in place; the second deletion below still needs it.
        driver.press(kNo);
        m_program.window->planPage()->deletePolicy();
        driver.press(kYes);
        grid->selectRow(0);
        m_program.window->planPage()->deletePolicy();
        QVERIFY(driver.done());
        QCOMPARE(driver.texts()[0], QStringLiteral("请先在左边的列表选中要修改资料的保单。"));
        QVERIFY(driver.texts()[1].startsWith(QStringLiteral("确定要删除如下保单吗？")));
        QVERIFY(driver.texts()[1].contains(QStringLiteral("附加意外伤害")));
        QCOMPARE(driver.seen()[1].buttons, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 0);
        // Deleting the main policy takes its riders along, so no Attachment row is left behind.
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Attachment")).toInt(), 0);
        // An empty plan still shows the total row.
        QCOMPARE(grid->rowCount(), 1);
    }

    // A policy whose product code is not in the product database stays stored and visible, but
    // counts for nothing in the total until the agent deletes it.
    void greyedRowsAreListedLeftOutAndDeletedOnlyByTheAgent()
    {
        composePolicyWithRiders();
        {
            // A policy of a product this book does not know, as another book left it.
            Db db(appState().databases.client);
            // The parameter ?2 is bound once and used twice, so the same person fills TBR and
            // BBXR. The fee of 99 is stored on purpose of the checks below: it must appear neither
            // in the row nor in the total. The enclosing block closes this connection before the
            // plan is read again.
            db.exec(QStringLiteral("INSERT INTO Main (ID, PID, TBR, BBXR, eName, \"Option\", \"Optional\", BF, Fee, Temp) "
                                   "VALUES (777, ?1, ?2, ?2, 'GONE', '10年缴', '', 3, 99, '')"),
                    {loadedPlan().plan.id, loadedPlan().persons[1].id});
        }
        // The row was written straight to the database, so the loaded plan does not know it. The
        // plan has to be reopened before refresh can draw the new row.
        QVERIFY(OpenPlan(uiSession(), loadedPlan().plan.id));
        m_program.window->planPage()->refresh();
        QTableWidget* grid = m_program.window->planPage()->grid();
        QCOMPARE(grid->rowCount(), 5); // policy, rider, subtotal, the greyed policy, total
        QCOMPARE(grid->item(3, 2)->text(), QStringLiteral("GONE"));
        QCOMPARE(grid->item(3, 3)->text(), QStringLiteral("10年缴（当前产品库无此险种）"));
        QCOMPARE(grid->item(3, 3)->foreground().color(), QColor(Qt::gray));
        // The fee cell is empty although 99 is stored, and the total still equals the subtotal of
        // the one usable policy.
        QCOMPARE(grid->item(3, 4)->text(), QString());
        QCOMPARE(grid->item(4, 4)->text(), grid->item(2, 4)->text());

        // 下一步 says once that it is left out, then opens the preview.
        ModalDriver driver;
        driver.press(kOk);
        driver.then([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        m_program.window->nextStep();
        QVERIFY(driver.done());
        QVERIFY(driver.texts()[0].contains(QStringLiteral("1张保单在当前产品库中无法使用")));
        // Leaving the policy out of the preview does not remove it from the database: both rows
        // are still there.
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 2);

        // The agent selects the greyed row and deletes it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(grid->item(3, 2)).center());
        // A second driver starts with empty records, so texts()[0] is the deletion question and
        // not the earlier notice.
        ModalDriver confirm;
        confirm.press(kYes);
        QTest::mouseClick(m_program.window->planPage()->button(QStringLiteral("deletePolicy")), Qt::LeftButton);
        QVERIFY(confirm.done());
        // There is no product name to look up, so the question lists the policy by its stored
        // code.
        QVERIFY(confirm.texts()[0].contains(QStringLiteral("\tGONE")));
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 1);
        QCOMPARE(grid->rowCount(), 4);
    }

    // Checks that names can be read in full in both dialogs and that the help text follows the
    // clicked product. The contract dialog is rejected at the end, so no policy is added.
    void dialogsTellWhatIsChosen()
    {
        const auto namesFit = [](QListWidget* list) {
            for (int i = 0; i < list->count(); ++i) {
                QListWidgetItem* item = list->item(i);
                // Whole name under the pointer, and the list at least as wide as the name.
                if (item->toolTip() != item->text()
                    || list->fontMetrics().horizontalAdvance(item->text()) > list->viewport()->width())
                    return false;
            }
            // An empty list fails too; otherwise a dialog that loaded no products would pass
            // without a single name being compared.
            return list->count() > 0;
        };
        ModalDriver driver;
        QString help;
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            d->insuredList()->setCurrentIndex(d->insuredList()->findText(QStringLiteral("周父")));
            QTest::mouseClick(d->button(QStringLiteral("chooseMain")), Qt::LeftButton);
        });
        driver.on<ProductDialog>([&](QWidget* w) {
            auto* d = qobject_cast<ProductDialog*>(w);
            QVERIFY(namesFit(d->productList()));
            const auto items = d->productList()->findItems(QStringLiteral("康宁终身"), Qt::MatchExactly);
            QVERIFY(!items.isEmpty());
            // visualItemRect is in viewport coordinates, so the item must be scrolled into view
            // first or the click would land outside the visible area.
            d->productList()->scrollToItem(items.front());
            QTest::mouseClick(d->productList()->viewport(), Qt::LeftButton, {},
                              d->productList()->visualItemRect(items.front()).center());
            // Copied out now, after the click has chosen the product, because the dialog is closed
            // by the time the lines are checked.
            help = d->help()->text();
            d->mainOptions()->setCurrentIndex(d->mainOptions()->findText(QStringLiteral("20年缴")));
            d->baseBox()->setFocus();
            d->baseBox()->setText(QStringLiteral("100000"));
            QTest::keyClick(d->baseBox(), Qt::Key_Return);
        });
        // Starts as false so that the check after the dialogs also fails if the step below never
        // runs.
        bool ridersFit = false;
        driver.on<ContractDialog>([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            ridersFit = namesFit(d->availableList());
            d->reject();
        });
        m_program.window->planPage()->addPolicy();
        // Polls with the event loop running instead of reading done() once, so a step that
        // finishes slightly later still counts.
        QTRY_VERIFY(driver.done());
        QVERIFY(ridersFit);
        const QStringList lines = help.split(u'\n');
        QCOMPARE(lines.size(), 3);
        // The prefix 保障类型： is five characters long, so a size above 5 means that some text follows
        // it.
        QVERIFY2(lines[0].startsWith(QStringLiteral("保障类型：")) && lines[0].size() > 5, qPrintable(help));
        QVERIFY2(lines[1].startsWith(QStringLiteral("投保单位：按")), qPrintable(help));
        QVERIFY2(lines[2].startsWith(QStringLiteral("保险责任：")) && !lines[2].contains(u'$'), qPrintable(help));
    }

    void memberDialogDescribesTheOccupationClass()
    {
        // PersonDialog takes no argument; the person to edit is set in the shared plan, and this
        // must happen before the dialog is constructed.
        loadedPlan().editPerson = 1;
        PersonDialog dialog;
        // The dialog is shown without exec, so the test keeps control and needs no driver. Focus
        // and keys are used only once the window is exposed.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox* job = dialog.jobList();
        // List positions count from 0 and occupation classes from 1, so position 0 is described by
        // class 1.
        QCOMPARE(dialog.jobNote()->text(), jobClassDescription(job->currentIndex() + 1));
        job->setFocus();
        // Moves the selection by keyboard alone; the note has to follow without a mouse click or a
        // reopened dialog.
        QTest::keyClick(job, Qt::Key_Down);
        QCOMPARE(dialog.jobNote()->text(), jobClassDescription(job->currentIndex() + 1));
        QVERIFY(dialog.jobNote()->text().startsWith(job->currentText() + QStringLiteral("：")));
        for (int k = 0; k < job->count(); ++k)
            QCOMPARE(job->itemData(k, Qt::ToolTipRole).toString(), jobClassDescription(k + 1));
        dialog.reject();
    }

    void extraChoiceProductAndEdit()
    {
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            d->insuredList()->setCurrentIndex(d->insuredList()->findText(QStringLiteral("周父")));
            QTest::mouseClick(d->button(QStringLiteral("chooseMain")), Qt::LeftButton);
        });
        // This product needs one more answer, so the extra-choice dialog comes up before control
        // returns to the contract dialog.
        driver.then(pickProduct(QStringLiteral("安居定期"), QStringLiteral("趸缴"), QStringLiteral("200000")));
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->prompt()->text(), QStringLiteral("请选择住房贷款的还款期："));
            QCOMPARE(d->choiceList()->count(), 18);
            QTest::mouseClick(d->okButton(), Qt::LeftButton); // nothing chosen
        });
        // Confirming without a choice brings up a message that repeats the prompt; then the choice
        // is asked for again, hence two steps for InsTempDialog.
        driver.press(kOk);
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<InsTempDialog*>(w);
            QVERIFY(d);
            d->choiceList()->setCurrentIndex(d->choiceList()->findText(QStringLiteral("15年")));
            QTest::mouseClick(d->okButton(), Qt::LeftButton);
        });
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            QVERIFY(d->mainLabel()->text().contains(QStringLiteral("安居定期")));
            QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
        });
        m_program.window->planPage()->addPolicy();
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("请选择住房贷款的还款期：")});
        // The chosen text itself is stored in Temp, while the loaded policy holds the numbers
        // derived from the options: 趸缴 gives payYears 1 and 15年 gives insureYears 15. Slots count
        // from 1, so policies[1] is the first policy.
        QCOMPARE(clientValue(QStringLiteral("SELECT Temp FROM Main")).toString(), QStringLiteral("15年"));
        QCOMPARE(loadedPlan().policies[1].payYears, 1);
        QCOMPARE(loadedPlan().policies[1].insureYears, 15);

        // Editing it: the dialog opens on the stored policy; closing it discards changes.
        m_program.window->planPage()->grid()->selectRow(0);
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<ContractDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->insuredList()->currentText(), QStringLiteral("周父"));
            QVERIFY(d->mainLabel()->text().contains(QStringLiteral("安居定期")));
            QTest::keyClick(w, Qt::Key_Escape);
        });
        m_program.window->planPage()->editPolicy();
        QVERIFY(driver.done());
        // Still one row: opening a policy for editing and cancelling neither adds a copy nor
        // removes the stored one.
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 1);
    }

    // An empty stored value marks input that must be refused. The negative row fixes the order of
    // rounding and dropping the sign: -1500.7 rounded down is -1501, which becomes 1501, whereas
    // dropping the sign first would give 1500.
    void cflqPremiumRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // One below the minimum of 1000 named in the message.
        QTest::newRow("999 refused") << "999" << "";
        QTest::newRow("1500.7") << "1500.7" << "1500";
        QTest::newRow("-1500.7") << "-1500.7" << "1501";
        QTest::newRow("text") << "abc" << "";
    }
    void cflqPremiumRule()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ScriptedPrompter prompter;
        QCOMPARE(cflqAnswer(prompter, typed), stored);
        // Refused input gives exactly one message and accepted input none. Text that is not a
        // number gets the same minimum-premium message as 999.
        QCOMPARE(prompter.messages(), stored.isEmpty() ? QStringList{QStringLiteral("保费最少为人民币1000元。")} : QStringList{});
    }

    // Two numbers arrive by different ways and must not overwrite each other: 2份 is parsed into
    // the base value 2, and the 1500 returned by the callback goes into extraOption.
    void cflqPremiumLeavesTheBaseValue()
    {
        LoadedPlan& plan = loadedPlan();
        choosePerson(plan, QStringLiteral("周父"), true);
        choosePerson(plan, QStringLiteral("周父"), false);
        // Clears whatever the working policy held, so the values checked below can only come from
        // acceptMainProduct.
        plan.workPolicy = PolicySlot();
        ScriptedPrompter prompter;
        // The product is filled in by hand, so the test does not need CFLQ in the product
        // database. The lambda passed below takes the place of the extra-choice dialog.
        ProductInfo cflq;
        cflq.code = QStringLiteral("CFLQ");
        cflq.name = QStringLiteral("万能寿险");
        cflq.singleBaoE = 1000;
        QVERIFY(acceptMainProduct(prompter, uiSession().product, plan, cflq, {}, {}, QStringLiteral("2份"),
                                  [](const QString&) { return QStringLiteral("1500"); }));
        QCOMPARE(plan.workPolicy.extraOption, QStringLiteral("1500"));
        QCOMPARE(plan.workPolicy.baseValue, 2.0f);
    }

    void extraChoiceLists()
    {
        LoadedPlan& plan = loadedPlan();
        choosePerson(plan, QStringLiteral("周父"), true);
        // Both lists leave out the chosen person, so in a family of two only 周女 remains.
        const ExtraChoice spouse = extraChoiceFor(QStringLiteral("PeiOu"), plan);
        QCOMPARE(spouse.choices, QStringList{QStringLiteral("周女")});
        const ExtraChoice child = extraChoiceFor(QStringLiteral("ZiNv"), plan);
        QCOMPARE(child.choices, QStringList{QStringLiteral("周女")});
        // choices holds what the agent sees and answers what is kept for it. For a child that is
        // the person's id as text, not the name.
        QCOMPARE(child.answers, QStringList{QString::number(plan.persons[2].id)});
        const ExtraChoice ljnj = extraChoiceFor(QStringLiteral("LJNJ"), plan);
        // 周父 is 35, and the list for him starts at 36 and ends at 75.
        QCOMPARE(ljnj.choices.front(), QStringLiteral("36"));
        QCOMPARE(ljnj.choices.back(), QStringLiteral("75"));
        QCOMPARE(extraChoiceFor(QStringLiteral("CSYLA"), plan).answers, (QStringList{QStringLiteral("105"), QStringLiteral("01")}));
        QCOMPARE(extraChoiceFor(QStringLiteral("TKAXRS"), plan).answers,
                 (QStringList{QStringLiteral("70"), QStringLiteral("80"), QStringLiteral("90")}));
        QCOMPARE(extraChoiceFor(QStringLiteral("SELC"), plan).choices.back(), QStringLiteral("18周岁一次性领取"));
        // Changes the chosen person in the plan, so it has to follow the checks made for 周父. His
        // daughter gets an empty child list: the adult is not offered as her child.
        choosePerson(plan, QStringLiteral("周女"), true);
        QVERIFY(extraChoiceFor(QStringLiteral("ZiNv"), plan).choices.isEmpty());
    }

    // The waiver is accepted first, so it can end up last only if the later rider is put in front
    // of it.
    void waiverRiderStaysLast()
    {
        LoadedPlan& plan = loadedPlan();
        choosePerson(plan, QStringLiteral("周父"), true);
        choosePerson(plan, QStringLiteral("周父"), false);
        plan.workPolicy = PolicySlot();
        plan.workPolicy.productCode = QStringLiteral("KNZS");
        // The waiver takes its terms from the main policy: these 20 years must come back as both
        // its payYears and its insureYears.
        plan.workPolicy.payYears = 20;
        plan.workRiders = {};
        ScriptedPrompter prompter;
        ProductDb& product = uiSession().product;
        const auto noExtra = [](const QString&) { return QString(); };
        ProductInfo waiver;
        waiver.code = QStringLiteral("HMNA");
        waiver.name = QStringLiteral("豁免保费");
        waiver.isRider = true;
        QVERIFY(acceptRider(prompter, product, plan, waiver, {}, {}, QStringLiteral("1份"), noExtra));
        ProductInfo accident = *product.rider(QStringLiteral("FYWSH"));
        QVERIFY(acceptRider(prompter, product, plan, accident, QStringLiteral("一年期"), {}, QStringLiteral("50000"), noExtra));
        QCOMPARE(plan.workPolicy.riderCount, 2);
        // Rider slots count from 1. The accident rider takes slot 1 and pushes the waiver to slot
        // 2, although it was accepted second.
        QCOMPARE(plan.workRiders[1].productCode, QStringLiteral("FYWSH"));
        QCOMPARE(plan.workRiders[2].productCode, QStringLiteral("HMNA"));
        QCOMPARE(plan.workRiders[2].payYears, 20);
        QCOMPARE(plan.workRiders[2].insureYears, 20);

        removeRider(plan, QStringLiteral("附加意外伤害"));
        QCOMPARE(plan.workPolicy.riderCount, 1);
        // The riders behind a removed one close up, so the waiver moves from slot 2 to slot 1 and
        // no gap remains within riderCount.
        QCOMPARE(plan.workRiders[1].productCode, QStringLiteral("HMNA"));
    }

    void presetDialogImports()
    {
        // One policy, exported as a preset, imported again for the same people.
        composePolicyWithRiders();
        ModalDriver driver;
        // The first step answers the prompt for the preset's name, the second the message that
        // reports the export.
        driver.type(QStringLiteral("终身组合"));
        driver.press(kOk);
        m_program.window->planPage()->exportPreset();
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().back(), QStringLiteral("本方案已经成功导出为预组合《终身组合》。"));

        driver.then([](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("导入预组合"));
            // The widgets are found by object name, so renaming "insured" or "presets" in the
            // dialog makes these lookups return null.
            auto* insured = w->findChild<QComboBox*>(QStringLiteral("insured"));
            auto* presets = w->findChild<QListWidget*>(QStringLiteral("presets"));
            QVERIFY(insured && presets);
            // The preset just exported is already the current item, so only the insured has to be
            // chosen before Return imports it.
            QCOMPARE(presets->currentItem()->text(), QStringLiteral("终身组合"));
            insured->setCurrentIndex(insured->findText(QStringLiteral("周父")));
            QTest::keyClick(presets, Qt::Key_Return);
        });
        m_program.window->planPage()->importPreset();
        QVERIFY(driver.done());
        // Importing adds to the plan instead of replacing it: the composed policy and the imported
        // one make two.
        QCOMPARE(loadedPlan().policyCount, 2);
        QCOMPARE(clientValue(QStringLiteral("SELECT COUNT(*) FROM Main")).toInt(), 2);
        // The smallest fee being above zero shows that both policies have a premium, the imported
        // one included.
        QVERIFY(clientValue(QStringLiteral("SELECT MIN(Fee) FROM Main")).toDouble() > 0);
    }

private:
    // Shared by all tests, but started in init and stopped in cleanup, so window is usable only
    // between the two.
    StartedProgram m_program;
};

// Supplies main() with a QApplication and runs the private slots. The moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same translation
// unit.
QTEST_MAIN(PolicyUiTest)
#include "policy_uitest.moc"
