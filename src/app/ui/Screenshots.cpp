#include "Screenshots.h"

#include "IdentityDialog.h"
#include "MainWindow.h"
#include "clients/Records.h"
#include "clients/ui/ContractDialog.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/PersonDialog.h"
#include "clients/ui/PlanPage.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

namespace ance {
namespace {

// Saves a picture of the screen area of `widget` (frame and all).
void shoot(QWidget* widget, const QString& file)
{
    QApplication::processEvents();
    QPixmap picture = widget->grab();
    if (QScreen* screen = widget->screen()) {
        const QPixmap screenshot = screen->grabWindow(0, widget->x(), widget->y(), widget->width(), widget->height());
        if (!screenshot.isNull())
            picture = screenshot;
    }
    picture.save(file, "PNG");
}

// Shows `dialog` without blocking, pictures it over the main window, and closes it.
void shootDialog(QDialog& dialog, const QString& file)
{
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    shoot(&dialog, file);
    dialog.reject();
}

} // namespace

void scheduleScreenshots(MainWindow& window, const QString& folder)
{
    QDir().mkpath(folder);
    QTimer::singleShot(1500, &window, [&window, folder] {
        const QString dir = QDir(folder).absolutePath() + u'/';
        window.familyPage()->openNewestFamily();
        if (!window.tipsVisible())
            window.toggleTips();
        shoot(&window, dir + QStringLiteral("1-family-step.png"));

        loadedPlan().editPerson = 1;
        {
            PersonDialog dialog(&window);
            shootDialog(dialog, dir + QStringLiteral("2-member-dialog.png"));
        }
        window.planPage()->openNewestPlan();
        window.nextStep();
        shoot(&window, dir + QStringLiteral("3-plan-step.png"));

        LoadedPlan& plan = loadedPlan();
        int withRiders = 1;
        for (int i = 1; i <= plan.policyCount; ++i)
            if (plan.policies[i].riderCount > plan.policies[withRiders].riderCount)
                withRiders = i;
        plan.editPolicy = withRiders;
        {
            ContractDialog dialog(&window);
            shootDialog(dialog, dir + QStringLiteral("4-policy-dialog.png"));
        }
        {
            MessageBox box(MessageBox::Mode::Message,
                           QStringLiteral("确定要删除家庭成员 ") + plan.persons[1].name + QStringLiteral(" 吗？\r\n\r\n")
                               + QStringLiteral("注意：删除的同时，系统也会删除与其相关的其它纪录，且删除是不可逆的！"),
                           292, QStringLiteral("安策 保险方案书系统 "), {}, &window);
            shootDialog(box, dir + QStringLiteral("5-message-box.png"));
        }
        window.clickLink(QStringLiteral("◇公司资料"));
        shoot(&window, dir + QStringLiteral("6-company-page.png"));
        window.clickLink(QStringLiteral("◆用户资料"));
        shoot(&window, dir + QStringLiteral("7-agent-page.png"));
        {
            IdentityDialog dialog(IdentityDialog::Mode::FirstStart, &window);
            shootDialog(dialog, dir + QStringLiteral("8-agent-identity.png"));
        }
        window.close();
        QApplication::quit();
    });
}

} // namespace ance
