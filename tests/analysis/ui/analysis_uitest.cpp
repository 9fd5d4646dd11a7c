// Widget tests of the family needs analysis: the three steps typed into and clicked as an
// agent does, the goal editor, the questionnaire dialog and the entry checks.
#include "app/Profile.h"
#include "../../clients/ui/UiDriver.h"

#include "analysis/AnalysisDb.h"
#include "analysis/NeedsReportDocument.h"
#include "analysis/ui/InsAnalystDialogs.h"
#include "analysis/ui/InsAnalystWindow.h"
#include "analysis/ui/OpenAnalysis.h"
#include "core/Ini.h"
#include "app/Environment.h"
#include "app/Notices.h"
#include "clients/PlanFile.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "core/Sqlite.h"
#include "output/Delivery.h"
#include "ui/DocumentDelivered.h"
#include "ui/Skin.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

// Clicks into a field (its text is selected) and types over it.
void typeInto(QLineEdit* field, const QString& text)
{
    // A failed QVERIFY or QCOMPARE returns from the function it stands in, here this helper and
    // not the calling test. The failure is recorded, but the test carries on with its next line.
    QVERIFY(field);
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    QTest::qWait(5);
    // Ctrl+A makes the typing replace the old value; without it "5" typed over "14" would join the
    // old digits. An empty `text` types nothing and therefore leaves the old value standing.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    typeText(field, text);
}

// Leaves the focused field (its focus-out rules run).
void leave(QWidget* window)
{
    // Tab goes to the widget that holds the focus, so callers need not say which field they typed
    // in last. The window takes the key when nothing has the focus.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Tab);
}

// Chooses entry `index` of a list box with the keyboard.
void chooseIndex(QComboBox* box, int index)
{
    // Home first gives a known start whatever was chosen before, also from no choice at all (-1),
    // so index 0 answers an untouched list. Index 2 is Home to entry 0, then Down twice.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(box, Qt::Key_Down);
    // Catches a list with too few entries, where the extra Down presses would stop at the last
    // one.
    QCOMPARE(box->currentIndex(), index);
}

// Reads one value straight from the analysis database through a Db of its own, so a check on it
// proves that the window has saved a figure and is not merely displaying it.
QVariant stored(const QString& sql)
{
    Db db(appState().databases.analysis);
    return db.scalar(sql);
}

// A grid position without an item gives an empty text, so a wrong row shows up as a failed
// comparison and not as a null pointer.
QString cell(QTableWidget* grid, int row, int column)
{
    auto* item = grid->item(row, column);
    return item ? item->text() : QString();
}

// Types a goal into the goal editor and presses 确定.
ModalDriver::Step goalTyped(const QString& title, const QString& years, const QString& total, int kind,
                            const QString& insured)
{
    // The step runs later, once the dialog is up. It captures by value because the strings behind
    // the reference parameters may be gone by then.
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<InsAnalystTaskDialog*>(w);
        QVERIFY(dialog);
        dialog->nameList()->setFocus();
        dialog->nameList()->lineEdit()->selectAll();
        // Delete is needed for the empty title: typing "" after selecting would leave the old name
        // in place, and the refusal of a nameless goal could not be tested.
        QTest::keyClick(dialog->nameList()->lineEdit(), Qt::Key_Delete);
        typeText(dialog->nameList()->lineEdit(), title);
        typeInto(dialog->field("years"), years);
        typeInto(dialog->field("total"), total);
        typeInto(dialog->field("insured"), insured);
        chooseIndex(dialog->kindList(), kind);
        // OK comes last, after all fields are filled. Where the goal is refused, the caller chains
        // press(kOk) for the message and closeEditor for the dialog left behind.
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    };
}

// The goal editor is still open after its refusal: close it.
void closeEditor(QWidget* w)
{
    // Shows that the editor itself survived the refusal; if some other widget is on top, its class
    // name is printed with the failure.
    QVERIFY2(qobject_cast<InsAnalystTaskDialog*>(w), w->metaObject()->className());
    w->close();
}

} // namespace

// Qt Test runs the private slots as tests, in the order declared, with init() before and cleanup()
// after each of them. The tests share the loaded plan and the application state, so init() sets
// these up anew and a test may freely change or even delete its data.
class AnalysisUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // The home comes before everything else here, since the plan and the databases used below
        // are set up within it.
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        // The loaded plan is global and outlives a test, so it is emptied before the new file is
        // loaded.
        loadedPlan().clear();
        LoadSkin();
        QString error;
        // An adult of 35 and a child of 6, without policies. The tests count on this order: 张伟 is
        // persons[1] and 张小明 is persons[2], and the window numbers its members the same way from
        // 1.
        const auto file = parsePlanFile(QStringLiteral(R"({"family": "张家", "plan": "方案", "policies": [],
            "members": [{"name": "张伟", "sex": "男", "age": 35}, {"name": "张小明", "sex": "男", "age": 6}]})")
                                            .toUtf8(),
                                        &error);
        QVERIFY2(file, qPrintable(error));
        // loadPlanFile reports trouble as text, so an empty string means the plan was loaded.
        QCOMPARE(loadPlanFile(uiSession(), *file), QString());
        {
            // A named agent: documents are made without asking for the name.
            Db client(appState().databases.client);
            // The inner scope ends this Db before the test body runs.
            SetAgentIdentity(client, QStringLiteral("王代理"), QString(), QString());
        }
    }
    void cleanup()
    {
        // The session is closed while its home still exists; the reverse order would leave it open
        // on a home already gone.
        closeUiSession();
        m_home.reset();
    }

    // One long session whose parts build on each other: the amounts, goals and member figures
    // entered early feed the report checked at the end. Changing a typed number or a deleted goal
    // in the middle can therefore change the expected captions of step 2.
    void walksThroughTheThreeSteps()
    {
        InsAnalystWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int familyId = loadedPlan().family.id;

        // Step 0: the family row with its defaults, the tips pane hidden.
        QCOMPARE(window.step(), 0);
        QCOMPARE(window.pageTitle()->text(), QStringLiteral("家庭整体资料：张家"));
        // The two shares add up to 100: 70 and 30 by default.
        QCOMPARE(window.field("F00")->text(), QStringLiteral("70"));
        QCOMPARE(window.field("F01")->text(), QStringLiteral("30"));
        QCOMPARE(window.personalityList()->currentText(), QStringLiteral("中庸型"));
        QCOMPARE(window.field("F06")->text(), QStringLiteral("5"));
        QVERIFY(!window.tipsShown());
        // The button names what a click will do, so it offers to open the tips while they are
        // hidden.
        QCOMPARE(window.command("tips")->text(), QStringLiteral("打开提示"));
        QTest::mouseClick(window.command("tips"), Qt::LeftButton);
        QVERIFY(window.tipsShown());
        QCOMPARE(window.tipsPane()->text(), QStringLiteral("在这里您能找到大部分相关的提示信息。"));

        // Typing: the share is capped, a negative amount becomes its rounded-down magnitude,
        // and a text that is no number gives back what was stored.
        typeInto(window.field("F00"), "120");
        // Checked before leaving the field, because the tip belongs to the field being edited
        // while the correction to 100 comes on focus-out.
        QVERIFY(window.tipsPane()->text().contains(QStringLiteral("保证资金安全")));
        leave(&window);
        QCOMPARE(window.field("F00")->text(), QStringLiteral("100"));
        QCOMPARE(window.field("F01")->text(), QStringLiteral("0"));
        // Rounding down goes towards minus infinity before the sign is dropped: -3.7 becomes -4
        // and then 4.00. Cutting off the decimals would have given 3.00.
        typeInto(window.field("F04"), "-3.7");
        leave(&window);
        QCOMPARE(window.field("F04")->text(), QStringLiteral("4.00"));
        // A valid amount is saved first so that "abc" has a stored value to fall back to.
        typeInto(window.field("F02"), "50000");
        leave(&window);
        typeInto(window.field("F02"), "abc");
        leave(&window);
        QCOMPARE(window.field("F02")->text(), QStringLiteral("50000.00"));
        // Joining the columns checks four stored values at once, including F01, which changed only
        // as a consequence of F00. A NULL in one of them would make the whole joined text NULL and
        // fail the comparison.
        QCOMPARE(stored(QStringLiteral("SELECT F00 || '/' || F01 || '/' || F02 || '/' || F04 FROM Family WHERE ID=%1").arg(familyId))
                     .toString(),
                 QStringLiteral("100/0/50000/4"));
        // Puts the default share back for the rest of the walk; the leave() is what gets it saved.
        typeInto(window.field("F00"), "70");
        leave(&window);

        // Goals: a goal without a name and one of 0 years are refused; two good ones are listed
        // by their years.
        ModalDriver driver;
        // The steps are lined up before the click, because the click opens a modal dialog that has
        // to be served while it is open. Three steps are needed: fill in and press OK, dismiss the
        // message, close the editor that is still there.
        driver.then(goalTyped("", "10", "1000", 0, "0")).press(kOk).then(closeEditor);
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("“目标名称”不能为空，请重新输入！")});
        // The refused goal must not have reached the list.
        QCOMPARE(window.goalGrid()->rowCount(), 0);

        // A driver collects the texts of the messages it meets, so a new one per case keeps the
        // comparison down to this case's message.
        ModalDriver zero;
        zero.then(goalTyped("子女教育基金", "0", "1000", 0, "0")).press(kOk).then(closeEditor);
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(zero.done());
        QCOMPARE(zero.texts(), QStringList{QStringLiteral("“时限年数”不能为零，请重新输入！")});

        ModalDriver goals;
        // Kind 1 is the entry 一次性给付, as the grid shows below. No message step follows, since an
        // accepted goal closes the editor by itself.
        goals.then(goalTyped("子女教育基金", "10", "100000", 1, "100000"));
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(goals.done());
        // Entered second but due sooner: 3 years sorts ahead of 10, so this goal takes row 0 and
        // the first one moves to row 1.
        goals.then(goalTyped("父母养老赡养费", "3", "30000", 0, "0"));
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(goals.done());
        QTRY_COMPARE(window.goalGrid()->rowCount(), 2);
        QCOMPARE(cell(window.goalGrid(), 0, 1), QStringLiteral("父母养老赡养费"));
        // Column 0 is a running number from 1 in display order, so row 1 reads "2".
        QCOMPARE(cell(window.goalGrid(), 1, 0), QStringLiteral("2"));
        QCOMPARE(cell(window.goalGrid(), 1, 2), QStringLiteral("10年"));
        QCOMPARE(cell(window.goalGrid(), 1, 3), QStringLiteral("100000.00元"));
        QCOMPARE(cell(window.goalGrid(), 1, 4), QStringLiteral("一次性给付"));
        QCOMPARE(cell(window.goalGrid(), 1, 5), QStringLiteral("100000.00元"));
        // A second goal of the same name is refused.
        ModalDriver twice;
        // Years and total differ from the stored goal (5 against 3, 1 against 30000), which shows
        // that the name alone decides what counts as a duplicate.
        twice.then(goalTyped("父母养老赡养费", "5", "1", 0, "0")).press(kOk).then(closeEditor);
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(twice.done());
        QCOMPARE(twice.texts(), QStringList{QStringLiteral("该计划已经存在，请重新输入！")});
        // Editing keeps what is not typed over; a text without a number loses nothing stored.
        window.goalGrid()->selectRow(1);
        ModalDriver edit;
        // The editor has to open on the selected goal, so its name and kind are checked before
        // anything is typed.
        edit.then([](QWidget* w) {
            auto* dialog = qobject_cast<InsAnalystTaskDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->nameList()->currentText(), QStringLiteral("子女教育基金"));
            QCOMPARE(dialog->kindList()->currentText(), QStringLiteral("一次性给付"));
            // "abc" is dropped in favour of the stored 100000.00, while the valid 12 in the same
            // dialog is taken over.
            typeInto(dialog->field("total"), "abc");
            typeInto(dialog->field("years"), "12");
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        QTest::mouseClick(window.command("editGoal"), Qt::LeftButton);
        QTRY_VERIFY(edit.done());
        // The goal is still in row 1, since 12 years sorts after the 3 of the other one.
        QCOMPARE(cell(window.goalGrid(), 1, 2), QStringLiteral("12年"));
        QCOMPARE(cell(window.goalGrid(), 1, 3), QStringLiteral("100000.00元"));
        QCOMPARE(window.goalGrid()->rowCount(), 2);
        // Deleting asks first; 否 keeps the goal.
        window.goalGrid()->selectRow(0);
        ModalDriver keep;
        keep.press(kNo);
        QTest::mouseClick(window.command("deleteGoal"), Qt::LeftButton);
        QTRY_VERIFY(keep.done());
        // The question names the goal on its second line, which proves that the selected row is
        // the one about to go.
        QCOMPARE(keep.texts(), QStringList{QStringLiteral("确定要删除该计划吗？\n父母养老赡养费")});
        QCOMPARE(window.goalGrid()->rowCount(), 2);
        ModalDriver remove;
        // Row 0 is removed, so the education goal, now at 12 years, is the one left for the
        // report.
        remove.press(kYes);
        QTest::mouseClick(window.command("deleteGoal"), Qt::LeftButton);
        QTRY_VERIFY(remove.done());
        QCOMPARE(window.goalGrid()->rowCount(), 1);

        // Step 1: the members, one after the other.
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QCOMPARE(window.step(), 1);
        QCOMPARE(window.pageTitle()->text(), QStringLiteral("家庭成员资料：张伟"));
        // Adult or minor is preset for each member: 张伟, aged 35, opens as an adult and 张小明, aged
        // 6, as a minor.
        QVERIFY(window.adultOption()->isChecked());
        QVERIFY(window.adultDetails()->isVisible());
        QCOMPARE(window.field("P14")->text(), QStringLiteral("60"));
        // Moving to the next field takes the focus from the previous one and so saves it; only the
        // last field of the run needs an explicit leave().
        typeInto(window.field("P01"), "30000");
        typeInto(window.field("P03"), "200000");
        typeInto(window.field("P04"), "5000");
        typeInto(window.field("P05"), "200");
        typeInto(window.field("P06"), "100");
        typeInto(window.field("P13"), "150000");
        leave(&window);
        // The figures just typed must survive the change of member; P13 is checked again on the
        // way back.
        QTest::mouseClick(window.command("nextMember"), Qt::LeftButton);
        QCOMPARE(window.currentMember(), 2);
        QCOMPARE(window.pageTitle()->text(), QStringLiteral("家庭成员资料：张小明"));
        QVERIFY(window.minorOption()->isChecked());
        QVERIFY(!window.adultDetails()->isVisible());
        QCOMPARE(window.field("P02")->text(), QStringLiteral("14"));
        typeInto(window.field("P01"), "20000");
        leave(&window);
        // The adult/minor choice is stored (and shows or hides the adult fields).
        const int childId = loadedPlan().persons[2].id;
        QTest::mouseClick(window.adultOption(), Qt::LeftButton);
        QVERIFY(window.adultDetails()->isVisible());
        // P00 holds the choice as a number: 0 for adult, 1 for minor. It is read right after the
        // click, without leaving a field first.
        QCOMPARE(stored(QStringLiteral("SELECT P00 FROM Person WHERE ID=%1").arg(childId)).toInt(), 0);
        QTest::mouseClick(window.minorOption(), Qt::LeftButton);
        QVERIFY(!window.adultDetails()->isVisible());
        QCOMPARE(stored(QStringLiteral("SELECT P00 FROM Person WHERE ID=%1").arg(childId)).toInt(), 1);
        QVERIFY(window.tipsPane()->text().contains(QStringLiteral("未成年人")));
        QTest::mouseClick(window.command("nextMember"), Qt::LeftButton);
        QCOMPARE(window.currentMember(), 2);  // clamped at the last member
        QTest::mouseClick(window.command("previousMember"), Qt::LeftButton);
        // Back on 张伟, the 150000 typed earlier returns from storage in the two-decimal display
        // form.
        QCOMPARE(window.field("P13")->text(), QStringLiteral("150000.00"));

        // Step 2: the report, family section first.
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QCOMPARE(window.step(), 2);
        QCOMPARE(window.pageTitle()->text(), needsReportTitle());
        QCOMPARE(window.shownSection(), 0);
        // These totals come from the whole walk so far, family amounts, the remaining goal and
        // both members, so they are the first thing to move when an input above is changed.
        QCOMPARE(window.sectionCaptions(0),
                 (QStringList{QStringLiteral("年可支配余额：88713.00元"), QStringLiteral("推荐保费数额：12000.00元")}));
        QCOMPARE(window.sectionBars(0).size(), 2);
        // The 5000 typed as P04 against the recommended 12000.00 is 41.67 percent, shown as 41.7%.
        QCOMPARE(window.sectionBars(0)[1]->bar().text, QStringLiteral("41.7%"));
        QTest::mouseClick(window.sectionButton(1), Qt::LeftButton);
        QCOMPARE(window.shownSection(), 1);
        // The chosen section is marked by colour alone, so the style sheet text is searched:
        // yellow for the current button, white for the others.
        QVERIFY(window.sectionButton(1)->styleSheet().contains(QStringLiteral("yellow")));
        QVERIFY(window.sectionButton(0)->styleSheet().contains(QStringLiteral("white")));
        QVERIFY(window.tipsPane()->text().startsWith(QStringLiteral("一般寿险")));
        // Only the adult appears in the life section, while section 2 has a line for each of the
        // two members.
        QCOMPARE(window.sectionCaptions(1), QStringList{QStringLiteral("张伟 的一般寿险需求：920000.00元")});
        QCOMPARE(window.sectionCaptions(2).size(), 2);
        QCOMPARE(window.sectionCaptions(4).size(), 1);
        // Going back and forth recomputes without piling up rows.
        QTest::mouseClick(window.command("previous"), Qt::LeftButton);
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QCOMPARE(window.sectionBars(2).size(), 2);

        QTest::mouseClick(window.command("close"), Qt::LeftButton);
        QVERIFY(!window.isVisible());
        // Read after closing and from the database, so it shows that the figure outlives the
        // window.
        QCOMPARE(stored(QStringLiteral("SELECT P13 FROM Person WHERE ID=%1").arg(loadedPlan().persons[1].id)).toInt(), 150000);
    }

    // The personality changes when a clear result is confirmed with OK. A result too scattered to
    // judge, or closing the dialog, leaves it as it was.
    void questionnaireSetsThePersonalityOrChangesNothing()
    {
        InsAnalystWindow window;
        window.show();
        struct Case {
            QVector<int> answers;
            QString start;
            QString personality;
        };
        // The order of the cases matters. The family starts as 中庸型 and the first case turns it
        // into 进取型, so finding 进取型 after the second case proves that nothing was changed; run
        // first, the second case would have to expect 中庸型.
        const QVector<Case> cases = {
            {{1, 1, 2, 2}, QStringLiteral("您的“投资理财性格”属于“进取型”"), QStringLiteral("进取型")},
            {{0, 3, 0, 3}, QStringLiteral("您的回答的波动性比较大"), QStringLiteral("进取型")},  // no change
        };
        for (const Case& c : cases) {
            QString shown;
            ModalDriver driver;
            // The step refers to `shown` and `c` by reference, which holds because the loop waits
            // for the driver to finish before the iteration ends.
            driver.then([&](QWidget* w) {
                auto* dialog = qobject_cast<InsAnalystTempDialog*>(w);
                QVERIFY(dialog);
                for (int i = 0; i < c.answers.size(); ++i)
                    chooseIndex(dialog->answerLists()[i], c.answers[i]);
                QTest::mouseClick(dialog->button("submit"), Qt::LeftButton);
                QVERIFY(dialog->resultShown());
                // The result appears inside the same dialog, so its text has to be copied before
                // OK closes it.
                shown = dialog->resultText()->text();
                QTest::mouseClick(dialog->button("ok"), Qt::LeftButton);
            });
            QTest::mouseClick(window.findChild<QPushButton*>("askF05"), Qt::LeftButton);
            QTRY_VERIFY(driver.done());
            // Only the opening words are compared; the rest of the explanation may change without
            // breaking the test.
            QVERIFY2(shown.startsWith(c.start), qPrintable(shown));
            QCOMPARE(window.personalityList()->currentText(), c.personality);
        }
        // 2 is the stored number of 进取型.
        QCOMPARE(stored(QStringLiteral("SELECT F05 FROM Family WHERE ID=%1").arg(loadedPlan().family.id)).toInt(), 2);

        // Unanswered questions are pointed out; 重来一次 clears the answers.
        ModalDriver unanswered;
        unanswered.then([&](QWidget* w) {
            auto* dialog = qobject_cast<InsAnalystTempDialog*>(w);
            // One answer of four, so the submit below must be turned down.
            chooseIndex(dialog->answerLists()[0], 1);
            // The message box opens while this step of the outer driver is still running, so the
            // outer driver cannot answer it. A second driver must be ready before submit is
            // clicked.
            ModalDriver* inner = new ModalDriver;
            inner->press(kOk);
            QTest::mouseClick(dialog->button("submit"), Qt::LeftButton);
            QTRY_VERIFY(inner->done());
            QCOMPARE(inner->texts(), QStringList{QStringLiteral("还有问题没有回答，请完成！")});
            delete inner;
            QVERIFY(!dialog->resultShown());
            // Fills the three questions still open; question 0 kept its answer through the
            // refusal.
            for (int i = 1; i < 4; ++i)
                chooseIndex(dialog->answerLists()[i], 1);
            QTest::mouseClick(dialog->button("submit"), Qt::LeftButton);
            QTest::mouseClick(dialog->button("again"), Qt::LeftButton);
            QVERIFY(!dialog->resultShown());
            // -1 is how QComboBox reports that nothing is chosen, so the cleared list is different
            // from one answered with entry 0.
            QCOMPARE(dialog->answerLists()[0]->currentIndex(), -1);
            dialog->close();
        });
        QTest::mouseClick(window.findChild<QPushButton*>("askF05"), Qt::LeftButton);
        QTRY_VERIFY(unanswered.done());
        // The dialog was closed without OK, so the personality from the first case still stands.
        QCOMPARE(window.personalityList()->currentText(), QStringLiteral("进取型"));
    }

    // Two dialogs of the same class with different effects: the one for P02 writes its result into
    // the field on OK, the one for P09 merely shows advice.
    void yearsOfProtectionAndIllnessQuestionnaire()
    {
        InsAnalystWindow window;
        window.show();
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QTest::mouseClick(window.command("nextMember"), Qt::LeftButton);
        // A wrong value on purpose. The default is already 14, so without it the check below could
        // not tell whether OK had written anything.
        typeInto(window.field("P02"), "5");
        leave(&window);
        QString shown;
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            auto* dialog = qobject_cast<InsAnalystTempDialog*>(w);
            QVERIFY(dialog->resultShown());  // opens on its result, without 重来一次
            QVERIFY(!dialog->button("again")->isVisible());
            shown = dialog->resultText()->text();
            QTest::mouseClick(dialog->button("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(window.findChild<QPushButton*>("askP02"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QVERIFY2(shown.endsWith(QStringLiteral("张小明 的保障年限为 14 年。")), qPrintable(shown));
        QCOMPARE(window.field("P02")->text(), QStringLiteral("14"));

        // The figure is there to be left alone: a dialog that wrote to the field would be noticed
        // by the last check.
        typeInto(window.field("P09"), "80000");
        leave(&window);
        driver.then([&](QWidget* w) {
            auto* dialog = qobject_cast<InsAnalystTempDialog*>(w);
            for (int i = 0; i < 4; ++i)
                chooseIndex(dialog->answerLists()[i], 0);
            QTest::mouseClick(dialog->button("submit"), Qt::LeftButton);
            shown = dialog->resultText()->text();
            QTest::mouseClick(dialog->button("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(window.findChild<QPushButton*>("askP09"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        QVERIFY(shown.contains(QStringLiteral("强烈建议您购买足额的商业重大疾病保险！")));
        QCOMPARE(window.field("P09")->text(), QStringLiteral("80000.00"));  // advice only
    }

    // The two checks made before the window opens. Each ends in a message and the command returns
    // without the analysis.
    void entryChecksStopTheCommand()
    {
        ModalDriver driver;
        driver.press(kOk);
        loadedPlan().clear();
        OpenNeedsAnalysis(nullptr);
        QTRY_VERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("请新建或者打开一个家庭。")});

        // The plan is still empty here, so getting the database message and not the family one
        // also proves that the database is checked first.
        QFile::remove(appState().databases.analysis);
        driver.press(kOk);
        OpenNeedsAnalysis(nullptr);
        QTRY_VERIFY(driver.done());
        // The same driver served both calls and its list holds both messages, hence the last one.
        QCOMPARE(driver.texts().last(), kMissingDatabaseText);
    }

    void opensTheFamilyAnalysisFromTheCommand()
    {
        // China Life has the questionnaire instead; any other insurer the family analysis.
        QVERIFY(WriteIniValue(QStringLiteral("Main"), QStringLiteral("公司"), QStringLiteral("中国太平洋人寿保险股份有限公司"),
                              avenoIniPath()));
        ModalDriver driver;
        QString opened;
        // The name is noted and the window closed from within the step, because the command waits
        // in the modal window until it goes away.
        driver.then([&](QWidget* w) {
            opened = w->objectName();
            w->close();
        });
        OpenNeedsAnalysis(nullptr);
        QTRY_VERIFY(driver.done());
        QCOMPARE(opened, QStringLiteral("formInsAnalyst"));
    }

    void reportPageExportsTheDocument()
    {
        QStringList opened;
        // Replaces the opening of documents with a recorder, so no desktop program is started.
        // Returning true reports the opening as successful.
        setUrlOpener([&opened](const QUrl& url) {
            opened << url.toLocalFile();
            return true;
        });
        // Keeps the exported document with the test's own files, away from the user's document
        // folder.
        SaveSetting(QStringLiteral("Word Option"), QStringLiteral("Folder"), m_home->folder() + QStringLiteral("out"));
        InsAnalystWindow window;
        window.show();
        // Two steps forward, from the family over the members to the report, which is the page
        // that exports.
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QString delivered;
        ModalDriver driver;
        driver.then([&](QWidget* modal) {
            auto* box = qobject_cast<DocumentDeliveredBox*>(modal);
            QVERIFY2(box, modal->metaObject()->className());
            // The path is read before accept(), while the box is still in use.
            delivered = box->buttons()->path();
            box->accept();
        });
        QTest::mouseClick(window.command("export"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        // The opener is global and its lambda refers to the local `opened`, so it has to be taken
        // out before this test returns.
        setUrlOpener({});
        QVERIFY(QFile::exists(delivered));
        // The name is the report title, an underscore and a part that is not compared.
        QVERIFY(QFileInfo(delivered).fileName().startsWith(needsReportTitle() + QStringLiteral("_")));
        // Exactly one opening, and of the very file named in the box.
        QCOMPARE(opened, QStringList{delivered});
    }

    // Covers the way of a plan's figures into the member page: as defaults of new rows, as a
    // replacement the agent confirms, back to 0, and at last into the report.
    void carriesTheCoverOfAPlanIntoTheMemberPage()
    {
        // A later plan with term life of 100,000 on 张伟; the family's first plan is empty.
        QString error;
        // The same family as in init() with a second plan. The policy's base of 100 is expected as
        // 100000.00 in P03, and the rider's base of 5 as 50.00 in P07.
        const auto file = parsePlanFile(QStringLiteral(R"({"family": "张家", "plan": "保障方案",
            "members": [{"name": "张伟", "sex": "男", "age": 35}, {"name": "张小明", "sex": "男", "age": 6}],
            "policies": [{"insured": "张伟", "holder": "张伟", "product": "KNDQ", "option": "20年缴", "base": 100,
                          "riders": [{"product": "FZYJT", "option": "一年期", "base": 5}]}]})")
                                            .toUtf8(),
                                        &error);
        QVERIFY2(file, qPrintable(error));
        QCOMPARE(loadPlanFile(uiSession(), *file), QString());

        InsAnalystWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QCOMPARE(window.step(), 1);
        // The new rows start with the latest plan's cover; the plan list offers it first.
        QCOMPARE(window.coverPlanList()->currentText(), QStringLiteral("保障方案"));
        // The new plan and the empty one loaded by init().
        QCOMPARE(window.coverPlanList()->count(), 2);
        QCOMPARE(window.field("P03")->text(), QStringLiteral("100000.00"));
        QCOMPARE(window.field("P07")->text(), QStringLiteral("50.00"));
        // The premium depends on the product's rates, so the test asks only for a positive amount
        // and keeps the text for the question checked further down.
        QVERIFY(window.field("P04")->text().toDouble() > 0);
        const QString premiums = window.field("P04")->text();

        // The agent's own figure stays unless he confirms the question naming it.
        typeInto(window.field("P03"), "80000");
        leave(&window);
        ModalDriver keep;
        keep.press(kNo);
        QTest::mouseClick(window.command("fromPlan"), Qt::LeftButton);
        QTRY_VERIFY(keep.done());
        // Just the differing figure is listed. P04 and P07 still equal the plan's values and are
        // left out of the question.
        QCOMPARE(keep.texts(), QStringList{QStringLiteral("用方案“保障方案”中的保障替换 张伟 的以下数字吗？\n"
                                                          "已有寿险保额：80000.00 → 100000.00")});
        QCOMPARE(window.field("P03")->text(), QStringLiteral("80000.00"));

        ModalDriver replace;
        replace.press(kYes);
        QTest::mouseClick(window.command("fromPlan"), Qt::LeftButton);
        QTRY_VERIFY(replace.done());
        QCOMPARE(window.field("P03")->text(), QStringLiteral("100000.00"));
        // Checked in the database too, since the replacement must be saved without a focus change.
        QCOMPARE(stored(QStringLiteral("SELECT P03 FROM Person WHERE ID=%1").arg(loadedPlan().persons[1].id)).toDouble(), 100000.0);

        // The empty plan takes every figure back to 0, after naming each one.
        chooseIndex(window.coverPlanList(), 1);
        // Latest plan first, so index 1 is the empty plan from init().
        QCOMPARE(window.coverPlanList()->currentText(), QStringLiteral("方案"));
        ModalDriver empty;
        empty.press(kYes);
        QTest::mouseClick(window.command("fromPlan"), Qt::LeftButton);
        QTRY_VERIFY(empty.done());
        // value(0) gives an empty text if no question came up, so the check fails cleanly where
        // indexing an empty list would not.
        QVERIFY(empty.texts().value(0).contains(QStringLiteral("年缴总保费：") + premiums + QStringLiteral(" → 0.00")));
        QCOMPARE(window.field("P03")->text(), QStringLiteral("0.00"));
        QCOMPARE(window.field("P07")->text(), QStringLiteral("0.00"));

        // Back to the plan; the same figures again need no question.
        chooseIndex(window.coverPlanList(), 0);
        // Every figure now differs from the plan again, so this time the question is asked and has
        // to be answered with 是.
        replace.press(kYes);
        QTest::mouseClick(window.command("fromPlan"), Qt::LeftButton);
        QTRY_VERIFY(replace.done());
        ModalDriver same;
        // With nothing to replace there is a plain notice with OK, not a question.
        same.press(kOk);
        QTest::mouseClick(window.command("fromPlan"), Qt::LeftButton);
        QTRY_VERIFY(same.done());
        QCOMPARE(same.texts(), QStringList{QStringLiteral("张伟 的已有保障与方案“保障方案”相同，没有需要替换的数字。")});

        // The child has no cover in the plan and keeps 0; the report reads the carried figures.
        QTest::mouseClick(window.command("nextMember"), Qt::LeftButton);
        QCOMPARE(window.field("P03")->text(), QStringLiteral("0.00"));
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        QCOMPARE(window.step(), 2);
        const auto& life = window.report().sections[kLifeSection];
        // The life section lists the adult alone, the health section both members; 张伟 comes first
        // in each, with the 100000 and 50 carried over from the plan.
        QCOMPARE(life.size(), 1);
        QCOMPARE(life[0].have, 100000.0);
        const auto& health = window.report().sections[kHealthSection];
        QCOMPARE(health.size(), 2);
        QCOMPARE(health[0].have, 50.0);
    }

    // With ANCE_SCREENSHOTS=DIR: the three steps, the report's sections and both dialogs
    // (scripts/screenshots_analysis.sh).
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        // QSKIP ends the function here, so an ordinary test run neither takes pictures nor fails
        // for lack of a folder.
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        auto save = [&](QWidget* w, const QString& name) {
            // Gives the widget time to repaint, so the picture shows the state after the last
            // click or key.
            QTest::qWait(80);
            QVERIFY(w->grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        InsAnalystWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Focus changes (and the saving they run) need the active window; without a window
        // manager it is not given back after a dialog closes.
        auto activate = [&] {
            window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window));
        };
        activate();
        QTest::mouseClick(window.command("tips"), Qt::LeftButton);
        typeInto(window.field("F02"), "200000");
        typeInto(window.field("F04"), "12000");
        leave(&window);
        ModalDriver driver;
        driver.then([&](QWidget* w) {
            save(w, QStringLiteral("goal-editor"));
            // The step built by goalTyped is called directly. The picture is taken before it,
            // since its last action presses OK and closes the editor.
            goalTyped("子女教育基金", "12", "300000", 1, "300000")(w);
        });
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        activate();
        driver.then(goalTyped("购房、购车计划", "5", "200000", 0, "100000"));
        QTest::mouseClick(window.command("addGoal"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        activate();
        driver.then([&](QWidget* w) {
            auto* dialog = qobject_cast<InsAnalystTempDialog*>(w);
            for (int i = 0; i < 4; ++i)
                chooseIndex(dialog->answerLists()[i], i < 2 ? 1 : 2);
            save(w, QStringLiteral("questionnaire"));
            QTest::mouseClick(dialog->button("submit"), Qt::LeftButton);
            save(w, QStringLiteral("questionnaire-result"));
            QTest::mouseClick(dialog->button("ok"), Qt::LeftButton);
        });
        QTest::mouseClick(window.findChild<QPushButton*>("askF05"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        activate();
        // Settles which field has the focus, and with it the tip shown beside the form.
        window.field("F04")->setFocus();
        save(&window, QStringLiteral("step0-family"));
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        const QList<std::pair<QString, QString>> adult = {{"P01", "60000"}, {"P03", "300000"}, {"P04", "8000"}, {"P05", "200"},
                                                          {"P06", "60"},    {"P09", "300000"}, {"P11", "100000"}, {"P13", "180000"},
                                                          {"P15", "50000"}, {"P16", "24000"}};
        // Typed in list order; each new field saves the one before it, and the leave() after the
        // loop saves the last.
        for (const auto& [tag, value] : adult)
            typeInto(window.field(tag), value);
        leave(&window);
        save(&window, QStringLiteral("step1-adult"));
        QTest::mouseClick(window.command("nextMember"), Qt::LeftButton);
        typeInto(window.field("P01"), "24000");
        typeInto(window.field("P05"), "100");
        typeInto(window.field("P09"), "200000");
        leave(&window);
        driver.then([&](QWidget* w) {
            save(w, QStringLiteral("years-explanation"));
            w->close();
        });
        QTest::mouseClick(window.findChild<QPushButton*>("askP02"), Qt::LeftButton);
        QTRY_VERIFY(driver.done());
        activate();
        save(&window, QStringLiteral("step1-minor"));
        QTest::mouseClick(window.command("next"), Qt::LeftButton);
        save(&window, QStringLiteral("step2-family"));
        // Section 0 is already saved as step2-family, so the loop starts at 1. File names count
        // from 1: section 1 becomes step2-section2.
        for (int section = 1; section < kSectionCount; ++section) {
            QTest::mouseClick(window.sectionButton(section), Qt::LeftButton);
            save(&window, QStringLiteral("step2-section%1").arg(section + 1));
        }
        // The tips were opened at the start, so this second click hides them for the last picture.
        QTest::mouseClick(window.command("tips"), Qt::LeftButton);
        save(&window, QStringLiteral("step2-tips-hidden"));
    }

private:
    // Owned for one test at a time: created in init() and released in cleanup().
    std::unique_ptr<UiHome> m_home;
};

// Supplies main() with the application object that widgets need. As the test class is declared in
// a .cpp file, its moc output has to be included after it.
QTEST_MAIN(AnalysisUiTest)
#include "analysis_uitest.moc"
