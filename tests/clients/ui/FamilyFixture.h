// A family and a plan made through the main window as an agent does, for the widget tests
// of the plan step.
#pragma once

#include "UiDriver.h"

#include "app/Environment.h"
#include "app/ui/MainWindow.h"
#include "clients/Records.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVector>

namespace ance::test {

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
