// Widget tests of the family and plan steps driven as an agent does: the input box of a
// new family, the member dialog, the list dialog, new plans and the plan grid.
#include "UiDriver.h"

#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/OpenListDialog.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"
#include "core/Dates.h"
#include "core/Sqlite.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

using namespace ance;
using namespace ance::test;

namespace {

struct Member {
    QString name;
    bool male = true;
    QDate birthday; // invalid = typed age
    QString age;
    int job = 1;
};

// Fills the member dialog and presses 确定 (with Enter, as the agent would).
ModalDriver::Step fillMember(const Member& m)
{
    return [m](QWidget* w) {
        auto* dialog = qobject_cast<PersonDialog*>(w);
        QVERIFY2(dialog, "expected the member dialog");
        dialog->nameBox()->setText(m.name);
        dialog->sexList()->setCurrentIndex(m.male ? 0 : 1);
        dialog->birthdayKnown()->setChecked(m.birthday.isValid());
        if (m.birthday.isValid()) {
            dialog->birthdayPicker()->setDate(m.birthday);
        } else {
            QVERIFY(!dialog->ageBox()->isReadOnly());
            dialog->ageBox()->setFocus();
            dialog->ageBox()->selectAll();
            QTest::keyClicks(dialog->ageBox(), m.age);
        }
        dialog->jobList()->setCurrentIndex(m.job - 1);
        QTest::keyClick(dialog->nameBox(), Qt::Key_Return);
    };
}

int count(const QString& sql, const QVariantList& params = {})
{
    Db db(appState().databases.client);
    Statement& s = db.query(sql, params);
    const int n = s.next() ? s.value(0).toInt() : -1;
    s.reset();
    return n;
}

} // namespace

class FamilyUiTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<UiHome>();
        QVERIFY(m_home->ok());
        loadedPlan().clear();
        LoadSkin();
        m_window = std::make_unique<MainWindow>();
        m_window->startUp();
    }
    void cleanup()
    {
        m_window.reset();
        closeUiSession();
        m_home.reset();
    }

    void newFamilyThroughTheInputBox()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("上海市浦东新区张杨路100号"));
        m_window->familyPage()->newFamily();
        QVERIFY(driver.done());
        QVERIFY(driver.seen()[0].text.startsWith(QStringLiteral("请输入新家庭的名称：")));
        QCOMPARE(m_window->familyPage()->heading()->text(), QStringLiteral("上海市浦东新区张杨路100号"));
        QVERIFY(m_window->familyPage()->button(QStringLiteral("addMember"))->isEnabled());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Family WHERE Name = ?1"), {QStringLiteral("上海市浦东新区张杨路100号")}), 1);

        // Cancelling the prompt of another family leaves this one open.
        driver.type(QString());
        m_window->familyPage()->newFamily();
        QCOMPARE(m_window->familyPage()->heading()->text(), QStringLiteral("上海市浦东新区张杨路100号"));
    }

    // A family named after a long address must not widen the window or push the commands off
    // it: the heading is cut with "…" and keeps the whole name for its tooltip.
    void longFamilyNameNeverWidensTheWindow()
    {
        m_window->resize(900, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        const int width = m_window->width();
        QString address = QStringLiteral("广东省深圳市南山区粤海街道科技园南区高新南七道");
        while (address.size() < 80)
            address += QStringLiteral("某某大厦东座十八层");
        ModalDriver driver;
        driver.type(address);
        m_window->familyPage()->newFamily();
        QVERIFY(driver.done());
        QApplication::processEvents();
        QCOMPARE(m_window->familyPage()->heading()->text(), address);
        QCOMPARE(m_window->width(), width);
        QVERIFY(m_window->minimumSizeHint().width() <= width);
        SkinButton* command = m_window->familyPage()->button(QStringLiteral("addMember"));
        const QRect inWindow(command->mapTo(m_window.get(), QPoint(0, 0)), command->size());
        QVERIFY2(m_window->rect().contains(inWindow), "the command column is pushed off the window");
    }

    void membersWithAndWithoutBirthdayAndTheNinthRefused()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("李家"));
        m_window->familyPage()->newFamily();

        driver.then(fillMember({QStringLiteral("李大明"), true, QDate(1980, 6, 1), {}, 2}));
        m_window->familyPage()->addMember();
        driver.then(fillMember({QStringLiteral("王\"小'红"), false, {}, QStringLiteral("38"), 1}));
        m_window->familyPage()->addMember();
        QVERIFY(driver.done());

        QTableWidget* grid = m_window->familyPage()->grid();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("李大明"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("1980年06月01日"));
        QCOMPARE(grid->item(0, 4)->text(), QStringLiteral("46"));
        QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("类别二"));
        QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("王\"小'红"));
        QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("女"));
        QCOMPARE(grid->item(1, 3)->text(), QString());
        QCOMPARE(grid->item(1, 4)->text(), QStringLiteral("38"));

        // A name of 60 characters stops at the 50 the box takes; what the agent sees is stored.
        const QString longName = QString(60, QChar(u'长'));
        driver.then(fillMember({longName, true, {}, QStringLiteral("10"), 1}));
        m_window->familyPage()->addMember();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Name = ?1"), {longName.left(50)}), 1);
        QCOMPARE(grid->item(2, 1)->text(), longName.left(50));

        for (int i = 4; i <= 8; ++i) {
            driver.then(fillMember({QStringLiteral("成员%1").arg(i), i % 2 == 0, {}, QString::number(i), 1}));
            m_window->familyPage()->addMember();
        }
        QCOMPARE(grid->rowCount(), 8);
        driver.press(kOk);
        m_window->familyPage()->addMember();
        QCOMPARE(driver.seen().back().text, QStringLiteral("已经有8位成员了，达到了系统的最大值。"));
        QVERIFY(driver.done());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Person")), 8);
    }

    // The agent clicks into the year of the birthday box and types the date's digits.
    void birthdayTypedAfterAClick()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("周家"));
        m_window->familyPage()->newFamily();
        driver.then([](QWidget* w) {
            auto* dialog = qobject_cast<PersonDialog*>(w);
            QVERIFY2(dialog, "expected the member dialog");
            dialog->nameBox()->setText(QStringLiteral("周明"));
            if (!dialog->birthdayKnown()->isChecked())
                QTest::mouseClick(dialog->birthdayKnown(), Qt::LeftButton);
            QVERIFY(dialog->birthdayPicker()->isEnabled());
            auto* line = dialog->birthdayPicker()->findChild<QLineEdit*>();
            QVERIFY(line);
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(6, line->height() / 2));
            QTest::keyClicks(dialog->birthdayPicker(), QStringLiteral("19850312"));
            QCOMPARE(dialog->birthdayPicker()->date(), QDate(1985, 3, 12));
            QCOMPARE(dialog->ageBox()->text(), QString::number(AgeOn(programToday(), QDate(1985, 3, 12))));
            // A second click on the month replaces the month alone.
            const int monthX = line->fontMetrics().horizontalAdvance(QStringLiteral("1985年0"));
            QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(monthX, line->height() / 2));
            QTest::keyClicks(dialog->birthdayPicker(), QStringLiteral("11"));
            QCOMPARE(dialog->birthdayPicker()->date(), QDate(1985, 11, 12));
            QTest::keyClick(dialog->nameBox(), Qt::Key_Return);
        });
        m_window->familyPage()->addMember();
        QVERIFY(driver.done());
        QTableWidget* grid = m_window->familyPage()->grid();
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("1985年11月12日"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Person WHERE Name = ?1"), {QStringLiteral("周明")}), 1);
    }

    void memberDialogRefusalsKeepItOpen()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("赵家"));
        m_window->familyPage()->newFamily();
        driver.then(fillMember({QStringLiteral("赵一"), true, {}, QStringLiteral("40"), 1}));
        m_window->familyPage()->addMember();

        // The defaults of the next member, then an empty name, then a duplicate, then 取消.
        driver.then([](QWidget* w) {
                  auto* d = qobject_cast<PersonDialog*>(w);
                  QVERIFY(d);
                  QCOMPARE(d->nameBox()->text(), QStringLiteral("#2客户"));
                  QVERIFY(d->birthdayKnown()->isChecked());
                  QVERIFY(d->ageBox()->isReadOnly());
                  QCOMPARE(d->sexList()->currentText(), QStringLiteral("男"));
                  QCOMPARE(d->jobList()->currentText(), QStringLiteral("类别一"));
                  d->nameBox()->clear();
                  QTest::mouseClick(d->okButton(), Qt::LeftButton);
              })
            .press(kOk)
            .then(fillMember({QStringLiteral("赵一"), true, {}, QStringLiteral("12"), 1}))
            .press(kOk)
            .then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        m_window->familyPage()->addMember();
        QVERIFY(driver.done());
        QCOMPARE(driver.texts().mid(1), (QStringList{QStringLiteral("“姓名”不能为空，请重新输入。"),
                                                     QStringLiteral("该成员已经存在了，请核对。")}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Person")), 1);
    }

    void ageBoxTakesOnlyDigits()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("钱家"));
        m_window->familyPage()->newFamily();
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<PersonDialog*>(w);
            QVERIFY(d);
            d->birthdayKnown()->setChecked(false);
            QCOMPARE(d->ageBox()->text(), QStringLiteral("0"));
            d->ageBox()->clear();
            QTest::keyClicks(d->ageBox(), QStringLiteral("3a7x9"));
            QCOMPARE(d->ageBox()->text(), QStringLiteral("37"));
            QTest::keyClick(d->ageBox(), Qt::Key_Return);
        });
        m_window->familyPage()->addMember();
        QCOMPARE(count(QStringLiteral("SELECT Age FROM Person")), 37);
    }

    void nextStepNeedsAnAdultThenPlanStep()
    {
        ModalDriver driver;
        driver.press(kOk);
        m_window->nextStep();
        driver.type(QStringLiteral("孙家"));
        m_window->familyPage()->newFamily();
        driver.press(kOk);
        m_window->nextStep();
        driver.then(fillMember({QStringLiteral("孙小"), true, {}, QStringLiteral("17"), 1}));
        m_window->familyPage()->addMember();
        driver.press(kOk);
        m_window->nextStep();
        QCOMPARE(driver.texts()[0], QStringLiteral("请新建或者打开一个家庭。"));
        QCOMPARE(driver.texts()[2], QStringLiteral("请为这个家庭增加家庭成员。"));
        QVERIFY(driver.texts()[3].startsWith(QStringLiteral("按照规定，只有年满18周岁以上才能成为投保人，")));
        QCOMPARE(m_window->step(), 0);

        driver.then(fillMember({QStringLiteral("孙大"), true, {}, QStringLiteral("18"), 1}));
        m_window->familyPage()->addMember();
        m_window->nextStep();
        QCOMPARE(m_window->step(), 1);
        QCOMPARE(m_window->currentPage(), MainWindow::PlanStep);
        QCOMPARE(m_window->command(QStringLiteral("close"))->text(), QStringLiteral("关闭方案"));
        QCOMPARE(m_window->planPage()->heading()->text(), QStringLiteral("请新建或者打开一个方案。"));

        driver.type(QStringLiteral("养老方案"));
        m_window->planPage()->newPlan();
        QCOMPARE(m_window->planPage()->heading()->text(), QStringLiteral("养老方案"));
        QVERIFY(m_window->planPage()->button(QStringLiteral("addPolicy"))->isEnabled());
        // The empty plan shows only the red total.
        QTableWidget* grid = m_window->planPage()->grid();
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("合计："));
        QCOMPARE(grid->item(0, 4)->foreground().color(), QColor(Qt::red));
        driver.press(kOk);
        m_window->nextStep();
        QCOMPARE(driver.seen().back().text, QStringLiteral("请为这个方案增加保单。"));

        m_window->previousStep();
        QCOMPARE(m_window->currentPage(), MainWindow::FamilyStep);
        QCOMPARE(m_window->command(QStringLiteral("close"))->text(), QStringLiteral("关闭家庭"));
        m_window->closeCommand();
        QCOMPARE(loadedPlan().family.id, 0);
        QCOMPARE(loadedPlan().plan.id, 0);
        QCOMPARE(m_window->familyPage()->grid()->rowCount(), 0);
    }

    void listDialogOpensSearchesAndCancels()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("北京东城"));
        m_window->familyPage()->newFamily();
        driver.type(QStringLiteral("北京西城"));
        m_window->familyPage()->newFamily();
        driver.type(QStringLiteral("广州天河"));
        m_window->familyPage()->newFamily();

        // Search "北京", then open 北京东城 by double-click.
        driver.then([](QWidget* w) {
            auto* d = qobject_cast<OpenListDialog*>(w);
            QVERIFY(d);
            QCOMPARE(d->keyBox()->text(), QStringLiteral("*"));
            QCOMPARE(d->list()->count(), 4);
            QCOMPARE(d->list()->item(0)->text(), QStringLiteral("（新建家庭）"));
            QCOMPARE(d->list()->findItems(QStringLiteral("广州天河"), Qt::MatchExactly).size(), 1);
            d->keyBox()->setText(QStringLiteral("北京"));
            d->search();
            QCOMPARE(d->list()->count(), 3);
            d->list()->setCurrentItem(d->list()->findItems(QStringLiteral("北京东城"), Qt::MatchExactly).value(0));
            QVERIFY(d->list()->currentItem());
            QTest::mouseClick(d->button(QStringLiteral("ok")), Qt::LeftButton);
        });
        m_window->familyPage()->openFamily();
        QCOMPARE(m_window->familyPage()->heading()->text(), QStringLiteral("北京东城"));

        // 取消 keeps the open family.
        driver.then([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        m_window->familyPage()->openFamily();
        QCOMPARE(m_window->familyPage()->heading()->text(), QStringLiteral("北京东城"));
    }

    void startPageOneOpensTheNewestFamilyAndPlan()
    {
        ModalDriver driver;
        driver.type(QStringLiteral("吴家"));
        m_window->familyPage()->newFamily();
        driver.then(fillMember({QStringLiteral("吴一"), true, {}, QStringLiteral("30"), 1}));
        m_window->familyPage()->addMember();
        m_window->nextStep();
        driver.type(QStringLiteral("吴家方案"));
        m_window->planPage()->newPlan();
        QVERIFY(driver.done());

        SaveSetting(QStringLiteral("Option"), QStringLiteral("启动"), QStringLiteral("1"));
        loadedPlan().clear();
        MainWindow restarted;
        restarted.startUp();
        QCOMPARE(restarted.step(), 1);
        QCOMPARE(restarted.currentPage(), MainWindow::PlanStep);
        QCOMPARE(restarted.familyPage()->heading()->text(), QStringLiteral("吴家"));
        QCOMPARE(restarted.planPage()->heading()->text(), QStringLiteral("吴家方案"));
    }

private:
    std::unique_ptr<UiHome> m_home;
    std::unique_ptr<MainWindow> m_window;
};

QTEST_MAIN(FamilyUiTest)
#include "family_uitest.moc"
