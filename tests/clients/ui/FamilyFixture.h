// A family and a plan made through the main window as an agent does, for the widget tests
// of the plan step.
#pragma once

#include "UiDriver.h"

#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "clients/Records.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"
#include "core/Sqlite.h"
#include "ui/Skin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVector>

#include <memory>

namespace ance::test {

// The first value a query gives on the client database of the running program.
inline QVariant clientValue(const QString& sql, const QVariantList& params = {})
{
    Db db(appState().databases.client);
    return db.scalar(sql, params);
}

// The first value a query gives on the product book in use, read directly.
inline QVariant bookValue(const QString& sql, const QVariantList& params = {})
{
    Db db(appState().databases.product, Db::Mode::ReadOnly);
    return db.scalar(sql, params);
}

struct NewMember {
    QString name;
    bool male = true;
    QString age;
    int jobClass = 1;
};

// In the person dialog: name, sex, age without a birthday, occupation class, and 确定.
inline ModalDriver::Step fillMember(const NewMember& member)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<PersonDialog*>(w);
        QVERIFY(d);
        d->nameBox()->setText(member.name);
        d->sexList()->setCurrentIndex(member.male ? 0 : 1);
        d->birthdayKnown()->setChecked(false);
        d->ageBox()->setText(member.age);
        d->jobList()->setCurrentIndex(member.jobClass - 1);
        QTest::mouseClick(d->okButton(), Qt::LeftButton);
    };
}

// The program started for one test on a fresh data folder: its home and its main window.
struct StartedProgram {
    std::unique_ptr<UiHome> home;
    std::unique_ptr<MainWindow> window;

    // Starts as an agent of `insurer` (a full name; empty: on the book of this build); false
    // when the program did not start.
    bool start(const QString& insurer = {})
    {
        home = std::make_unique<UiHome>(QDate(2026, 12, 15), insurer);
        if (!home->ok())
            return false;
        loadedPlan().clear();
        LoadSkin();
        window = std::make_unique<MainWindow>();
        window->startUp();
        return true;
    }
    void stop()
    {
        window.reset();
        closeUiSession();
        home.reset();
    }
};

// On a started main window: a new family of `members`, then the plan step with a new plan.
inline void makeFamilyAndPlan(MainWindow& window, const QString& family, const QVector<NewMember>& members,
                              const QString& plan)
{
    ModalDriver driver;
    driver.type(family);
    window.familyPage()->newFamily();
    for (const NewMember& member : members) {
        driver.on<PersonDialog>(fillMember(member));
        window.familyPage()->addMember();
    }
    window.nextStep();
    driver.type(plan);
    window.planPage()->newPlan();
    QVERIFY(driver.done());
    QCOMPARE(loadedPlan().personCount, int(members.size()));
}

} // namespace ance::test
