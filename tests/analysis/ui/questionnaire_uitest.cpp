// Widget tests of the questionnaire window driven as an agent does: the welcome page, the quick
// selection grid and plan page, and the seven questionnaire steps up to the generated plan.
#include "clients/ui/UiDriver.h"

#include "analysis/Questionnaire.h"
#include "analysis/ui/CLICAnalystWindow.h"
#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Families.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/PlanPage.h"
#include "core/Sqlite.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ance;
using namespace ance::test;

namespace {

// Chooses `text` in a drop-down with the arrow keys.
void pick(QComboBox* box, const QString& text)
{
    // A failed check in these helpers returns from the helper only. The failure is recorded, but
    // the test function that called it carries on with its next line.
    QVERIFY2(box, "no such drop-down");
    const int target = box->findText(text);
    QVERIFY2(target >= 0, qPrintable(text));
    box->setFocus();
    // Moves one entry per key press, towards the target. An unanswered box has index -1, so it is
    // always walked down: to reach index 1 it takes two presses. The guard stops after 20 presses,
    // so a box that ignores the keys ends in the failed comparison below instead of an endless
    // loop.
    for (int guard = 0; box->currentIndex() != target && guard < 20; ++guard)
        QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(box->currentText(), text);
}

// Clicks `item` in the available list, then the add button.
void choose(CLICAnalystWindow& window, const QString& list, const QString& item)
{
    // The same tag finds both the pair of lists and its buttons: "P22" gives the lists of that
    // question and the button "P22Add". Whether the item really moved is not checked here, because
    // one test offers a fourth item that has to be turned down.
    QListWidget* available = window.lists(list).available;
    const QList<QListWidgetItem*> found = available->findItems(item, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(item));
    // An item view takes its mouse events on the viewport, and visualItemRect() is in viewport
    // coordinates, so the click must go there and not to the list widget itself.
    QTest::mouseClick(available->viewport(), Qt::LeftButton, {}, available->visualItemRect(found[0]).center());
    QTest::mouseClick(window.button(list + QStringLiteral("Add")), Qt::LeftButton);
}

// Returns the texts from top to bottom, so a comparison with it checks the order of the list as
// well as its content.
QStringList items(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void click(QAbstractButton* button)
{
    QVERIFY(button);
    // isVisible() is also false when a parent is hidden, so clicking a button of a page or step
    // that is not on screen fails here by name. mouseClick() alone would not report that.
    QVERIFY2(button->isVisible(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

// Every test starts from its own data folder with one family of two adults and two minors, opens
// the window on it and finds the controls by their tags. Results are read back from three places:
// the window, the loaded plan and the analysis database.
class QuestionnaireUiTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function. The home comes first, because the database path
    // is then read from appState(), and the family is built through the same calls as in the
    // program.
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        // loadedPlan() is one object for the whole process, so what the previous test loaded would
        // otherwise still be there.
        loadedPlan().clear();
        LoadSkin();
        // The data folder's own analysis database.
        m_analysis = std::make_unique<Db>(appState().databases.analysis);
        ScriptedPrompter prompter;
        // The answer is queued before the call that asks for it: NewFamily() takes the family name
        // from the prompter.
        prompter.answer(QStringLiteral("张家"));
        m_familyId = NewFamily(prompter, uiSession());
        QVERIFY(m_familyId != 0);
        // The order matters. The first adult becomes persons[1] and the second persons[2], which
        // later tests rely on, and the ages 35, 33, 12 and 4 decide who can be a respondent or a
        // policy holder.
        const QList<std::tuple<QString, bool, int>> members = {
            {QStringLiteral("张伟"), true, 35}, {QStringLiteral("李娜"), false, 33},
            {QStringLiteral("张大"), true, 12}, {QStringLiteral("张小"), false, 4}};
        for (const auto& [name, male, age] : members) {
            MemberFields fields;
            fields.name = name;
            fields.isMale = male;
            // Without a birthday the age is given directly, so the ages do not depend on the day
            // the test runs.
            fields.hasBirthday = false;
            fields.age = age;
            // Persons are numbered from 1, so personCount + 1 is the place after the last one. It
            // is worked out again for each member: 1, 2, 3, then 4.
            QVERIFY(saveMember(prompter, uiSession(), loadedPlan().personCount + 1, fields));
        }
    }
    void cleanup()
    {
        // Takes down in the reverse order of init(): the database is closed first and the home
        // goes last, because the database file lies in its data folder.
        m_analysis.reset();
        closeUiSession();
        m_home.reset();
    }

    // Follows the short route from the welcome page over the grid and the plan page to a finished
    // plan. On the way it tries the hover text, the way back and an incomplete row.
    void welcomeGridAndPlanPageGenerateIntoANewPlan()
    {
        CLICAnalystWindow window(*m_analysis, uiSession(), guiPrompter());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.page(), CLICAnalystWindow::Welcome);
        QCOMPARE(window.heading()->text(), QStringLiteral("安策"));
        // Adults get their answer rows on opening, minors none.
        QCOMPARE(m_analysis->scalar(QStringLiteral("SELECT COUNT(*) FROM Person")).toInt(), 2);

        click(window.button(QStringLiteral("quick")));
        QCOMPARE(window.page(), CLICAnalystWindow::QuickGrid);
        QCOMPARE(window.heading()->text(), kQuickHeading);
        // The text without any hover is kept, so that leaving the button can be seen to restore
        // it.
        const QString idle = window.status()->text();
        // The pointer is not really moved. The enter and leave events are handed to the button by
        // sendEvent(), which returns after they are handled, so the status text can be compared at
        // once.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(window.planButton(QStringLiteral("呵护未来B")), &enter);
        QCOMPARE(window.status()->text(), QStringLiteral("计划B(注重单纯的保障)：高额保障，房贷无忧；关爱女性，特定保障。"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(window.planButton(QStringLiteral("呵护未来B")), &leave);
        QCOMPARE(window.status()->text(), idle);

        // 返回 from the grid goes back to the welcome page.
        click(window.button(QStringLiteral("back")));
        QCOMPARE(window.page(), CLICAnalystWindow::Welcome);
        click(window.button(QStringLiteral("quick")));
        click(window.planButton(QStringLiteral("呵护未来B")));
        QCOMPARE(window.page(), CLICAnalystWindow::QuickPlan);
        QCOMPARE(window.chosenPlan(), QStringLiteral("呵护未来B"));
        QCOMPARE(window.button(QStringLiteral("next"))->text(), QStringLiteral("完成"));
        // No plan is open: only a new one is offered.
        QCOMPARE(window.combo(QStringLiteral("location"))->count(), 1);
        QCOMPARE(window.combo(QStringLiteral("holder0"))->count(), 3);  // (无) and the two adults

        // An insured without a holder is refused.
        pick(window.combo(QStringLiteral("insured0")), QStringLiteral("张伟"));
        ModalDriver driver;
        // The key press is queued before the click, since a modal message box keeps the click from
        // returning until it is closed.
        driver.press(kOk);
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QCOMPARE(driver.texts(), QStringList{QStringLiteral("被保险人不能为“(无)”。")});
        // After the refusal the window stays open with its entries, so the row can be completed in
        // place below.
        QVERIFY(window.isVisible());

        pick(window.combo(QStringLiteral("holder0")), QStringLiteral("张伟"));
        pick(window.combo(QStringLiteral("insured1")), QStringLiteral("李娜"));
        pick(window.combo(QStringLiteral("holder1")), QStringLiteral("张伟"));
        // Row 2 is left empty on purpose: a gap between filled rows must be passed over and not
        // end the reading of the rows.
        pick(window.combo(QStringLiteral("insured3")), QStringLiteral("张小"));
        pick(window.combo(QStringLiteral("holder3")), QStringLiteral("李娜"));
        // Finishing now asks for the name of the new plan, which the driver types into that
        // dialog.
        driver.type(QStringLiteral("房贷方案"));
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QVERIFY(!window.isVisible());

        // Rows 0, 1 and 3: variants 1, 2 and 4, all priced in the new plan.
        const LoadedPlan& plan = loadedPlan();
        QCOMPARE(plan.plan.name, QStringLiteral("房贷方案"));
        // Nothing was set aside, so each policy of the chosen templates was accepted by the
        // product database.
        QVERIFY(plan.setAside.isEmpty());
        QStringList policies;
        // Policies are counted from 1 up to and including policyCount, like the persons.
        for (int i = 1; i <= plan.policyCount; ++i) {
            QVERIFY(plan.policies[i].premium > 0);
            // Code and insured are joined, as in "KNDQ@张小", because the same product occurs for
            // several persons. The insured must belong to the loaded family, since the result of
            // personById() is used without a check.
            policies << plan.policies[i].productCode + u'@' + plan.personById(plan.policies[i].insuredId)->name;
        }
        // Both lists are sorted before the comparison, so the order of the policies in the plan
        // does not matter here.
        policies.sort();
        QStringList expected{"AJDQ@李娜", "AJDQ@张伟", "GASMA@李娜", "KNDQ@张伟", "KNDQ@张小"};
        expected.sort();
        QCOMPARE(policies, expected);
    }

    // Walks through steps 0 to 6 with one window and one driver. Steps 0, 1, 2, 4 and 5 are each
    // first tried with an answer missing to see the message, then completed. The answers given
    // early decide what later steps show, so changing one of them changes the expected needs,
    // portfolios and policies further down.
    void sevenStepsFromTheRespondentToThePortfolios()
    {
        CLICAnalystWindow window(*m_analysis, uiSession(), guiPrompter());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        click(window.button(QStringLiteral("fine")));
        QCOMPARE(window.page(), CLICAnalystWindow::Questionnaire);
        QCOMPARE(window.step(), 0);
        // The first adult is chosen beforehand, and the count of 2 shows that the minors are not
        // offered as respondents.
        QCOMPARE(window.combo(QStringLiteral("respondent"))->currentText(), QStringLiteral("张伟"));
        QCOMPARE(window.combo(QStringLiteral("respondent"))->count(), 2);

        ModalDriver driver;
        // Step 0: the kind must be chosen.
        driver.press(kOk);
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        // The driver keeps the texts of all boxes of this test, so the newest one is looked at
        // with last().
        QCOMPARE(driver.texts().last(), QStringLiteral("请选择合适的问卷类型。"));
        QCOMPARE(window.step(), 0);
        click(window.kindButton(kKindFamily));
        click(window.button(QStringLiteral("next")));
        QCOMPARE(window.step(), 1);

        // Step 1: 四 is hidden for the family kind, 八 shown; every shown question answered.
        QVERIFY(!window.blockShown(QStringLiteral("P07")));
        QVERIFY(window.blockShown(QStringLiteral("P08")));
        driver.press(kOk);
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().last(), QStringLiteral("请选择合适的答案。"));
        QCOMPARE(window.step(), 1);
        // The focus should be on the first unanswered question. Where the platform gives no window
        // the focus, focusWidget() is null and the check lets that pass.
        QVERIFY(window.combo(QStringLiteral("P01"))->hasFocus() || !QApplication::focusWidget());
        // Blocks hidden for the chosen kind are skipped. P08 gets its second answer, the others
        // their first.
        for (const DropQuestion& q : dropQuestions())
            if (window.blockShown(q.tag))
                pick(window.combo(q.tag), q.answers[q.tag == u"P08" ? 1 : 0]);
        click(window.button(QStringLiteral("next")));
        QCOMPARE(window.step(), 2);

        // Steps 2 and 3: left statements, pair 7 among them (family kind).
        driver.press(kOk);
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().last(), QStringLiteral("请选择合适的答案，不能留空。"));
        // Pairs 1 to 5 are on step 2 and 6 to 10 on step 3. The second argument is the side: 0 for
        // the left statement, 1 for the right.
        for (int pair = 1; pair <= 5; ++pair)
            click(window.pairButton(pair, 0));
        click(window.button(QStringLiteral("next")));
        QCOMPARE(window.step(), 3);
        QVERIFY(window.blockShown(QStringLiteral("pair7")));
        // Pair 6 is the only one answered on the right, which makes it recognisable in the saved
        // string at the end.
        for (int pair = 6; pair <= 10; ++pair)
            click(window.pairButton(pair, pair == 6 ? 1 : 0));
        click(window.button(QStringLiteral("next")));
        QCOMPARE(window.step(), 4);

        // Step 4: the follow-ups appear and disappear with the choice of 十三; three at most.
        QVERIFY(!window.blockShown(QStringLiteral("P23")));
        // Each of these choices opens one follow-up block, P23, P24 or P25. P15 belongs to a
        // choice not made here and must stay hidden.
        for (const char* item : {"子女保险", "意外保障", "健康保险"})
            choose(window, QStringLiteral("P22"), QString::fromUtf8(item));
        for (const char* tag : {"P23", "P24", "P25"})
            QVERIFY2(window.blockShown(QString::fromLatin1(tag)), tag);
        QVERIFY(!window.blockShown(QStringLiteral("P15")));
        choose(window, QStringLiteral("P22"), QStringLiteral("避税"));
        // With three items already selected the fourth is not taken: the list is unchanged, and no
        // message box is expected.
        QCOMPARE(items(window.lists(QStringLiteral("P22")).selected), (QStringList{"子女保险", "意外保障", "健康保险"}));
        QListWidget* selected = window.lists(QStringLiteral("P22")).selected;
        // Row 2 is the third item, 健康保险, the one that P24 depends on. Removing it hides P24, and
        // adding it again puts it back at the end, so the order is the same as before.
        QTest::mouseClick(selected->viewport(), Qt::LeftButton, {}, selected->visualItemRect(selected->item(2)).center());
        click(window.button(QStringLiteral("P22Remove")));
        QVERIFY(!window.blockShown(QStringLiteral("P24")));
        choose(window, QStringLiteral("P22"), QStringLiteral("健康保险"));
        QVERIFY(window.blockShown(QStringLiteral("P24")));
        // One answer where three are required: P23 is begun but not complete, so the step must not
        // be left.
        choose(window, QStringLiteral("P23"), QStringLiteral("意外身故保险金"));
        driver.press(kOk);
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().last(), QStringLiteral("请选择三个合适的答案。"));
        for (const char* item : {"意外伤残保险金", "意外伤害的医疗"})
            choose(window, QStringLiteral("P23"), QString::fromUtf8(item));
        for (const char* item : {"重大疾病保险", "住院医疗保险", "住院补贴保险"})
            choose(window, QStringLiteral("P24"), QString::fromUtf8(item));
        for (const char* item : {"子女教育费用", "子女健康医疗", "子女意外保障"})
            choose(window, QStringLiteral("P25"), QString::fromUtf8(item));
        click(window.button(QStringLiteral("next")));
        QCOMPARE(window.step(), 5);

        // Step 5: scores 2, 1, 0, 0, 2 rank the needs 1, 5, 2.
        QCOMPARE(items(window.lists(QStringLiteral("needs")).selected),
                 (QStringList{"意外保障需求", "子女教育/生活费用保险需求", "健康/重大疾病需求"}));
        click(window.button(QStringLiteral("needsClear")));
        driver.press(kOk);
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().last(), QStringLiteral("请选择至少一个保险需求。"));
        // Chosen in another order than the ranking, so that the button for moving up has something
        // to do.
        for (const char* need : {"意外保障需求", "健康/重大疾病需求", "子女教育/生活费用保险需求"})
            choose(window, QStringLiteral("needs"), QString::fromUtf8(need));
        selected = window.lists(QStringLiteral("needs")).selected;
        QTest::mouseClick(selected->viewport(), Qt::LeftButton, {}, selected->visualItemRect(selected->item(2)).center());
        // Moves the selected row from index 2 to 1, which swaps the last two needs.
        click(window.button(QStringLiteral("needsUp")));
        QCOMPARE(items(selected), (QStringList{"意外保障需求", "子女教育/生活费用保险需求", "健康/重大疾病需求"}));
        click(window.button(QStringLiteral("next")));
        QCOMPARE(window.step(), 6);

        // Step 6: pair 1 left gives 康宁定期, pairs 2-4 left 意外综合, pairs 7 and 2 left 英才少儿.
        QCOMPARE(items(window.lists(QStringLiteral("portfolios")).selected), (QStringList{"康宁定期", "意外综合", "英才少儿"}));
        QCOMPARE(window.button(QStringLiteral("next"))->text(), QStringLiteral("完成"));
        // The holder starts out as the respondent of step 0.
        QCOMPARE(window.combo(QStringLiteral("portfolioHolder"))->currentText(), QStringLiteral("张伟"));
        driver.type(QStringLiteral("问卷方案"));
        click(window.button(QStringLiteral("next")));
        QVERIFY(driver.done());
        QVERIFY(!window.isVisible());

        const LoadedPlan& plan = loadedPlan();
        QCOMPARE(plan.plan.name, QStringLiteral("问卷方案"));
        QVERIFY(plan.setAside.isEmpty());
        QStringList policies;
        for (int i = 1; i <= plan.policyCount; ++i) {
            QVERIFY(plan.policies[i].premium > 0);
            policies << plan.policies[i].productCode + u'@' + plan.personById(plan.policies[i].insuredId)->name;
        }
        policies.sort();
        // The child's product goes to the younger child, aged 4, and not to the one aged 12. The
        // other two products insure the respondent.
        QStringList expected{"KNDQ@张伟", "YNGC@张小", "YWZHSH@张伟"};
        expected.sort();
        QCOMPARE(policies, expected);

        // The answers were saved in the respondent's row.
        const int respondent = plan.persons[1].id;
        const std::optional<QuestionnaireAnswers> saved = loadAnswers(*m_analysis, respondent);
        QVERIFY(saved);
        QCOMPARE(saved->kind, int(kKindFamily));
        // One digit for each pair, from 1 to 10, with 0 for left and 1 for right. Only pair 6 was
        // answered on the right, so only the sixth digit is 1.
        QCOMPARE(saved->pairs, QStringLiteral("0000010000"));
        QCOMPARE(saved->choice(QStringLiteral("P22")), (QStringList{"子女保险", "意外保障", "健康保险"}));
    }

    void respondentsKeepTheirOwnAnswers()
    {
        {
            // The inner block destroys this window before the answers are read and a second window
            // is opened, so what is seen then can only come from the database.
            CLICAnalystWindow window(*m_analysis, uiSession(), guiPrompter());
            window.show();
            click(window.button(QStringLiteral("fine")));
            click(window.kindButton(kKindSingle));
            click(window.button(QStringLiteral("next")));
            QVERIFY(window.blockShown(QStringLiteral("P07")));
            QVERIFY(!window.blockShown(QStringLiteral("P08")));
            // Answered after the last save of this respondent. The checks below use it to tell
            // which steps save and which do not.
            pick(window.combo(QStringLiteral("P01")), QStringLiteral("很少外出"));
            // 上一步 twice: step 0, then the welcome page.
            click(window.button(QStringLiteral("previous")));
            // Changing the respondent replaces all answers on screen with those of the new one: no
            // kind is chosen and index -1 means no answer.
            pick(window.combo(QStringLiteral("respondent")), QStringLiteral("李娜"));
            QVERIFY(!window.kindButton(kKindSingle)->isChecked());
            QCOMPARE(window.combo(QStringLiteral("P01"))->currentIndex(), -1);
            click(window.kindButton(kKindFamily));
            // 关闭 saves the respondent on screen.
            click(window.button(QStringLiteral("close")));
            QVERIFY(!window.isVisible());
        }
        const LoadedPlan& plan = loadedPlan();
        // Both adults have a row from the opening of the window, which is why the optional is used
        // without a test.
        QCOMPARE(loadAnswers(*m_analysis, plan.persons[2].id)->kind, int(kKindFamily));
        // 张伟's answers were saved by the passing 下一步, before 李娜 was chosen.
        QCOMPARE(loadAnswers(*m_analysis, plan.persons[1].id)->kind, int(kKindSingle));
        // -1 stands for unanswered: going back and changing the respondent did not save the answer
        // to P01.
        QCOMPARE(loadAnswers(*m_analysis, plan.persons[1].id)->drop(QStringLiteral("P01")), -1);

        CLICAnalystWindow again(*m_analysis, uiSession(), guiPrompter());
        again.show();
        click(again.button(QStringLiteral("fine")));
        // The new window starts with the first adult again, although the second was on screen when
        // the other one was closed, and shows that person's saved kind.
        QVERIFY(again.kindButton(kKindSingle)->isChecked());
        click(again.button(QStringLiteral("previous")));
        QCOMPARE(again.page(), CLICAnalystWindow::Welcome);
    }

    // China Life is the delivered insurer: the main window's link opens this window.
    void theMainWindowLinkOpensTheQuestionnaire()
    {
        MainWindow main;
        main.startUp();  // starts on the family step with no family open
        QVERIFY(OpenFamily(uiSession(), m_familyId));
        ModalDriver driver;
        QString opened;
        // Runs once the modal window is up. The name is noted before the cast, so that the
        // comparison at the end can show which window opened instead.
        driver.then([&](QWidget* w) {
            opened = w->objectName();
            auto* window = qobject_cast<CLICAnalystWindow*>(w);
            // A window of another kind is closed before the check fails. QVERIFY only leaves this
            // lambda, and a modal window left open would hold up the test.
            if (!window)
                w->close();
            QVERIFY(window);
            QCOMPARE(window->page(), CLICAnalystWindow::Welcome);
            QTest::mouseClick(window->button(QStringLiteral("close")), Qt::LeftButton);
        });
        QVERIFY(main.clickLink(QStringLiteral("¤保险需求分析")));
        // Keeps processing events until the driver is finished or the time is up, as the window
        // need not have opened and closed by the time clickLink() returns.
        QTRY_VERIFY(driver.done());
        QCOMPARE(opened, QStringLiteral("formCLICAnalyst"));
    }

    void theGeneratedPlanOpensInTheMainWindow()
    {
        // A template policy the book does not know: written, then set aside by the plan loader.
        const int templateId = m_analysis->scalar(QStringLiteral("SELECT ID FROM TempProject WHERE Name=?1 AND SOrder=1"),
                                                  {QStringLiteral("呵护未来B")}, 0).toInt();
        QVERIFY(templateId != 0);
        // The added policy gets the ID after the largest one and belongs to the template found
        // above.
        m_analysis->exec(QStringLiteral("INSERT INTO TempMain (ID, PID, eName, \"Option\", \"Optional\", BF, Temp) "
                                        "VALUES ((SELECT MAX(ID) + 1 FROM TempMain), ?1, 'NOPE', '', '', 1000, '')"),
                         {templateId});
        MainWindow main;
        main.startUp();
        main.show();
        QVERIFY(OpenFamily(uiSession(), m_familyId));
        QCOMPARE(main.currentPage(), MainWindow::FamilyStep);

        ModalDriver driver;
        // Acts on the questionnaire window only. Its last click opens the name dialog while this
        // function is still running, and the two steps queued below answer that dialog and the
        // notice after it.
        driver.on<CLICAnalystWindow>([&](QWidget* w) {
            auto* window = qobject_cast<CLICAnalystWindow*>(w);
            click(window->button(QStringLiteral("quick")));
            click(window->planButton(QStringLiteral("呵护未来B")));
            pick(window->combo(QStringLiteral("insured0")), QStringLiteral("张伟"));
            pick(window->combo(QStringLiteral("holder0")), QStringLiteral("张伟"));
            click(window->button(QStringLiteral("next")));
        });
        driver.type(QStringLiteral("需求方案"));
        driver.press(kOk);
        QVERIFY(main.clickLink(QStringLiteral("¤保险需求分析")));
        QTRY_VERIFY(driver.done());
        // The driver can be finished while its last box is still closing, so the test also waits
        // until no modal window is left.
        QTRY_VERIFY(!QApplication::activeModalWidget());

        // The main window shows the plan step with the generated plan.
        QCOMPARE(main.currentPage(), MainWindow::PlanStep);
        QVERIFY(main.planPage()->heading()->text().contains(QStringLiteral("需求方案")));
        const LoadedPlan& plan = loadedPlan();
        QCOMPARE(plan.plan.name, QStringLiteral("需求方案"));
        QVERIFY(plan.policyCount > 0);
        // The grid has more rows than there are policies, so a row number is not a policy number.
        // The product names are therefore collected from column 2, skipping rows without an item
        // there.
        QVERIFY(main.planPage()->grid()->rowCount() > plan.policyCount);
        QStringList shown;
        for (int r = 0; r < main.planPage()->grid()->rowCount(); ++r)
            if (QTableWidgetItem* item = main.planPage()->grid()->item(r, 2))
                shown << item->text();
        QVERIFY(shown.contains(plan.policies[1].productName));
        // The policy set aside is named with its reason.
        QCOMPARE(driver.texts().size(), 2);
        QVERIFY2(driver.texts()[1].contains(QStringLiteral("“NOPE”（被保险人：张伟）：当前产品库无此险种，未加入方案")),
                 qPrintable(driver.texts()[1]));
        if (const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            QTest::qWait(80);
            QVERIFY(main.grab().save(folder + QStringLiteral("/questionnaire-result-main.png")));
        }
    }

    // With ANCE_SCREENSHOTS=DIR: the pages of the window (scripts/screenshots_questionnaire.sh).
    void screenshots()
    {
        const QString folder = qEnvironmentVariable("ANCE_SCREENSHOTS");
        // QSKIP leaves the function, so nothing below runs without a target folder.
        if (folder.isEmpty())
            QSKIP("ANCE_SCREENSHOTS not set");
        QDir().mkpath(folder);
        CLICAnalystWindow window(*m_analysis, uiSession(), guiPrompter());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The short wait lets pending layout and painting finish before the picture is taken.
        const auto save = [&](const QString& name) {
            QTest::qWait(80);
            QVERIFY(window.grab().save(folder + QStringLiteral("/") + name + QStringLiteral(".png")));
        };
        save(QStringLiteral("questionnaire-welcome"));
        click(window.button(QStringLiteral("quick")));
        // Hovering over the plan brings its description into the status line for the picture.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(window.planButton(QStringLiteral("幸福家庭A")), &enter);
        save(QStringLiteral("questionnaire-grid"));
        click(window.planButton(QStringLiteral("幸福家庭A")));
        pick(window.combo(QStringLiteral("insured0")), QStringLiteral("张伟"));
        pick(window.combo(QStringLiteral("holder0")), QStringLiteral("张伟"));
        save(QStringLiteral("questionnaire-plan"));
        // Two steps back, from the plan page to the grid and then to the welcome page, where the
        // other route begins.
        click(window.button(QStringLiteral("back")));
        click(window.button(QStringLiteral("back")));
        click(window.button(QStringLiteral("fine")));
        click(window.kindButton(kKindFamily));
        save(QStringLiteral("questionnaire-step0"));
        click(window.button(QStringLiteral("next")));
        for (const DropQuestion& q : dropQuestions())
            if (window.blockShown(q.tag))
                pick(window.combo(q.tag), q.answers[0]);
        save(QStringLiteral("questionnaire-step1"));
        click(window.button(QStringLiteral("next")));
        // Odd pairs are answered on the right and even ones on the left, so the picture shows both
        // states.
        for (int pair = 1; pair <= 5; ++pair)
            click(window.pairButton(pair, pair % 2));
        save(QStringLiteral("questionnaire-step2"));
        click(window.button(QStringLiteral("next")));
        for (int pair = 6; pair <= 10; ++pair)
            click(window.pairButton(pair, 0));
        save(QStringLiteral("questionnaire-step3"));
        click(window.button(QStringLiteral("next")));
        for (const char* item : {"意外保障", "养老保险", "子女保险"})
            choose(window, QStringLiteral("P22"), QString::fromUtf8(item));
        save(QStringLiteral("questionnaire-step4"));
        // The three choices above open P23, P15 and P25. All must be complete, or the next click
        // would open a message box that nobody answers here. P15 is a drop-down, the other two are
        // lists.
        for (const char* item : {"意外身故保险金", "意外伤残保险金", "意外伤害的医疗"})
            choose(window, QStringLiteral("P23"), QString::fromUtf8(item));
        pick(window.combo(QStringLiteral("P15")), QStringLiteral("保障基本生活"));
        for (const char* item : {"子女教育费用", "子女健康医疗", "子女意外保障"})
            choose(window, QStringLiteral("P25"), QString::fromUtf8(item));
        click(window.button(QStringLiteral("next")));
        save(QStringLiteral("questionnaire-step5"));
        // Goes on with the needs that were preselected from the scores.
        click(window.button(QStringLiteral("next")));
        save(QStringLiteral("questionnaire-step6"));
    }

private:
    std::unique_ptr<UiHome> m_home;
    std::unique_ptr<Db> m_analysis;
    // Set in init() and used by the tests that open the family again in the main window.
    int m_familyId = 0;
};

// Supplies main() with a QApplication. The moc file has to be included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(QuestionnaireUiTest)
#include "questionnaire_uitest.moc"
