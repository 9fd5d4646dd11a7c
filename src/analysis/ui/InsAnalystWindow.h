// The family needs analysis window: family data, member data and the report, with the tips
// pane. Rules and figures live in analysis/ (AnalysisDb, AnalysisFields, NeedsReport).
//
// Warning: every field is normalised and both pages saved whenever a field is left, a member
// or step changes, and on "关闭"; closing by the title bar does not save the page once more.
#pragma once

#include "analysis/AnalysisDb.h"
#include "analysis/NeedsReport.h"
#include "ui/SkinnedWindow.h"

#include <QMap>

#include <memory>

class QButtonGroup;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

namespace ance {

class SkinButton;
class TipsPanel;

// A coverage bar drawn across the widget's width.
class CoverageBarView : public QWidget {
    Q_OBJECT
public:
    explicit CoverageBarView(const CoverageBar& bar, QWidget* parent = nullptr);
    const CoverageBar& bar() const { return m_bar; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CoverageBar m_bar;
};

class InsAnalystWindow : public SkinnedWindow {
    Q_OBJECT
public:
    // Opens on the open family; its rows must be allowed (analysisEntryCheck). Throws DbError
    // when the database cannot be opened.
    explicit InsAnalystWindow(QWidget* parent = nullptr);
    ~InsAnalystWindow() override;

    int step() const { return m_step; }
    int currentMember() const { return m_member; }
    // A field by its tag (F00..F06 without F05, P01..P16).
    QLineEdit* field(const QString& tag) const;
    QComboBox* personalityList() const { return m_personality; }
    QRadioButton* adultOption() const { return m_adult; }
    QRadioButton* minorOption() const { return m_minor; }
    QWidget* adultDetails() const { return m_adultDetails; }
    QTableWidget* goalGrid() const { return m_goals; }
    QLabel* pageTitle() const { return m_title; }
    TipsPanel* tipsPane() const { return m_tips; }
    bool tipsShown() const;
    SkinButton* command(const QString& name) const;
    // The report page's section buttons (R01..R05) and the rows of the section shown.
    QPushButton* sectionButton(int section) const;
    int shownSection() const;
    QStringList sectionCaptions(int section) const;
    QVector<CoverageBarView*> sectionBars(int section) const;
    const NeedsReport& report() const { return m_report; }

    // "上一步" / "下一步"; "上一成员" / "下一成员".
    void moveStep(int delta);
    void moveMember(int delta);
    // Normalises every field and saves the family row and the current member's row.
    void save();
    // Reloads the goal grid from the stored goals.
    void LoadTask();
    // "+", "…" (or a double click), "-".
    void addGoal();
    void editGoal();
    void deleteGoal();
    // The "…" button of a tag: F05, P02 or P09.
    void askQuestionnaire(const QString& tag);
    void showSection(int section);
    void toggleTips();
    // "关闭": saves and closes.
    void closeWithSave();
    // "导出到Word" on the report page.
    void exportToWord();
    // The member page's plan list (the family's plans, the latest first) and "从方案带入": the
    // chosen plan's cover replaces the member's 已有 figures after a question naming each one.
    QComboBox* coverPlanList() const { return m_coverPlan; }
    void carryFromPlan();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFamilyPage();
    QWidget* buildMemberPage();
    QWidget* buildReportPage();
    QWidget* buildCommandBar();
    QLineEdit* addField(QGridLayout* grid, int row, int column, const QString& tag, const QString& label);
    SkinButton* questionButton(const QString& tag);
    void loadFamily();
    void loadMember();
    void showStep();
    void computeReport();
    void showTip(const QString& tag);
    void normalizeAll();
    void chooseAdult(bool adult);
    QString selectedGoalTitle() const;
    const PersonSlot& memberSlot() const;

    std::unique_ptr<AnalysisDb> m_db;
    int m_familyId = 0;
    int m_step = 0;
    int m_member = 1;
    QMap<QString, QLineEdit*> m_fields;
    QMap<QString, QString> m_saved;  // each field's last normalised text
    QComboBox* m_personality = nullptr;
    QComboBox* m_coverPlan = nullptr;
    QRadioButton* m_adult = nullptr;
    QRadioButton* m_minor = nullptr;
    QWidget* m_adultDetails = nullptr;
    QTableWidget* m_goals = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_memberTitle = nullptr;
    QStackedWidget* m_pages = nullptr;
    QStackedWidget* m_sections = nullptr;
    QVector<QPushButton*> m_sectionButtons;
    QVector<QWidget*> m_sectionPages;
    TipsPanel* m_tips = nullptr;
    QVector<SkinButton*> m_commands;
    NeedsReport m_report;
};

// Opens the window modally on the open family (after the entry checks have passed).
void OpenFamilyNeedsAnalysis(QWidget* parent);

} // namespace ance
