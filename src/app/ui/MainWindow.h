// The main window: the family and plan steps, the company and agent pages, the link bar at
// the left, the tips panel at the right, the command bar and the status bar.
#pragma once

#include "ui/SkinnedWindow.h"

#include <QVector>

#include <functional>

class QLabel;
class QStackedWidget;

namespace ance {

class FamilyPage;
class PlanPage;
class ProfilePage;
class SkinButton;
class TipsPanel;

class MainWindow : public SkinnedWindow {
    Q_OBJECT
public:
    enum Page { FamilyStep, PlanStep, CompanyPage, AgentPage };

    explicit MainWindow(QWidget* parent = nullptr);

    // Steps 10-16 of the start-up: skin, grids, status bar, profile pages, title, start page.
    void startUp();
    // Reads the skin and dresses this window again.
    void LoadSkin();
    // Panel 1 of the status bar: the proposal statistics.
    void ExportCount();

    int step() const { return m_step; }
    Page currentPage() const;
    FamilyPage* familyPage() const { return m_familyPage; }
    PlanPage* planPage() const { return m_planPage; }
    ProfilePage* companyPage() const { return m_companyPage; }
    ProfilePage* agentPage() const { return m_agentPage; }
    TipsPanel* tips() const { return m_tips; }
    bool tipsVisible() const;
    // Status bar panels: 1 statistics, 2 notice, 3 version, 4 the insurer and the book in use.
    QLabel* statusPanel(int number) const { return m_status.value(number - 1); }
    SkinButton* command(const QString& caption) const;

    // Commands of the command bar.
    void nextStep();
    void previousStep();
    void closeCommand();
    void toggleTips();
    // After the needs analysis generated policies: the plan step with the generated plan.
    void showGeneratedPlan();
    void confirmProfile();
    void cancelProfile();
    // Link bar entry by its caption (without leading blank); returns false when unknown.
    bool clickLink(const QString& caption);
    // Captions of the link bar (without leading blank), in order.
    QStringList linkCaptions() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildLinkBar();
    QWidget* buildCommandBar();
    QWidget* buildStatusBar();
    void showPage(Page page);
    void showStepPage();
    void updateTips();
    void applyStartPage();
    void notAvailable(const QString& databasePath = {});
    void memo(const QString& mode);
    bool familyChecks();
    void reloadProfiles();

    FamilyPage* m_familyPage;
    PlanPage* m_planPage;
    ProfilePage* m_companyPage;
    ProfilePage* m_agentPage;
    QStackedWidget* m_pages;
    TipsPanel* m_tips;
    QVector<QLabel*> m_status;
    QVector<QLabel*> m_links;
    QVector<SkinButton*> m_commands;
    int m_step = 0;
    bool m_wasMinimized = false;
};

// Texts of the tips panel for each page.
QStringList tipsFor(MainWindow::Page page);

} // namespace ance
