// The questionnaire window of the China Life configuration: the welcome page, the quick
// selection (grid of classic plans, then the plan page with its insured rows) and the fine
// selection (seven questionnaire steps ending with the portfolios), both writing portfolio
// templates into a new or the open plan. Lists, texts and every calculation come from
// analysis/Questionnaire and analysis/Portfolio.
#pragma once

#include "analysis/Questionnaire.h"
#include "ui/SkinnedWindow.h"

#include <QMap>

class QButtonGroup;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QStackedWidget;
class QWidget;

namespace ance {

class Db;
class Prompter;
class SkinButton;
struct ClientSession;

// An available list and a selected list with the buttons that move items between them.
struct ListPair {
    QListWidget* available = nullptr;
    QListWidget* selected = nullptr;
    int limit = 0;  // most items selected (0: no limit)
    QStringList order;  // every item in its fixed order (the available list keeps it)
};

class CLICAnalystWindow : public SkinnedWindow {
    Q_OBJECT
public:
    enum Page { Welcome, QuickGrid, QuickPlan, Questionnaire };

    // `analysis` is the open analysis database; `session` holds the open family (and plan).
    CLICAnalystWindow(Db& analysis, ClientSession& session, Prompter& prompter, QWidget* parent = nullptr);

    Page page() const;
    int step() const { return m_step; }
    QString chosenPlan() const { return m_planName; }
    QLabel* status() const { return m_status; }
    QLabel* heading() const { return m_heading; }
    SkinButton* button(const QString& name) const;
    // A plan button of the grid.
    SkinButton* planButton(const QString& name) const { return m_planButtons.value(name); }
    QComboBox* combo(const QString& name) const;
    QRadioButton* kindButton(int kind) const;
    // Pair 1..10, side 0 left / 1 right.
    QRadioButton* pairButton(int pair, int side) const;
    // "P22".."P25", "needs", "portfolios".
    ListPair lists(const QString& name) const { return m_lists.value(name); }
    // Whether a question's block ("P07", "P15", "P23", "pair7", ...) is shown on its page.
    bool blockShown(const QString& name) const;
    // The answers on screen.
    QuestionnaireAnswers answersOnScreen() const;
    QString defaultStatus() const;

    void showWelcome();
    void showQuickGrid();
    void choosePlan(const QString& name);
    void startQuestionnaire();
    // "上一步", "下一步"/"完成", "返回", "关闭".
    void previous();
    void next();
    void back();
    void closeWindow();

    // List buttons of a list pair: add the current available item, remove the current selected
    // item, remove all, move the current selected item up or down.
    void addItem(const QString& list);
    void removeItem(const QString& list);
    void removeAll(const QString& list);
    void moveItem(const QString& list, int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildWelcome();
    QWidget* buildQuickGrid();
    QWidget* buildQuickPlan();
    QWidget* buildStep(int step);
    QWidget* buildListPair(const QString& name, const QString& availableTitle, const QString& selectedTitle,
                           const QStringList& items, int limit, bool withOrder);
    void showPage(Page page);
    void showStep(int step);
    void updateCommands();
    void updateVisibility();
    void respondentChanged();
    void showAnswers(const QuestionnaireAnswers& answers);
    void setSelected(const QString& list, const QStringList& items);
    QStringList selectedItems(const QString& list) const;
    void saveRespondent();
    bool checkCurrentStep();
    void focusControl(const QString& control);
    void finishQuickPlan();
    void finishPortfolios();
    // Runs the new-plan command when `newPlan`; false when no plan is open afterwards.
    bool planReady(bool newPlan);
    int respondentId() const;
    int respondentAge() const;
    int memberIdAt(QComboBox* box) const;

    Db& m_analysis;
    ClientSession& m_session;
    Prompter& m_prompter;
    QLabel* m_heading;
    QStackedWidget* m_pages;
    QStackedWidget* m_steps;
    QLabel* m_status;
    QLabel* m_planLabel = nullptr;
    QMap<QString, SkinButton*> m_buttons;
    QMap<QString, SkinButton*> m_planButtons;
    QMap<QString, QComboBox*> m_combos;
    QMap<QString, QWidget*> m_blocks;
    QMap<QString, ListPair> m_lists;
    QVector<QComboBox*> m_insuredBoxes;
    QVector<QComboBox*> m_holderBoxes;
    QButtonGroup* m_kinds = nullptr;
    QVector<QButtonGroup*> m_pairs;
    QVector<QRadioButton*> m_pairButtons;
    int m_step = 0;
    QString m_planName;
    int m_respondent = 0;  // member id whose answers are on screen
};

// The needs-analysis command for China Life (declared in OpenAnalysis.h as well): opens the
// questionnaire window modally over the program's analysis database, for the open family and plan.
// True when it generated policies.
bool openQuestionnaireWindow(QWidget* parent);

} // namespace ance
