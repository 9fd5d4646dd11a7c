// The portfolio questionnaire: its questions and texts, the answers of one respondent (stored in
// the analysis database's Person row), the validation of each step, the risk ranking and the
// choice of portfolios, and the quick-selection grid of classic plans.
//
// Windows show these lists and texts and call these functions; nothing here needs a window.
#pragma once

#include "analysis/Portfolio.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace ance {

class Db;
struct LoadedPlan;

// ---- Fixed lists -----------------------------------------------------------------------

// Risk needs 1..5 (index 0 is need 1).
const QStringList& riskNeedNames();
// Portfolios 1..9 (index 0 is portfolio 1).
const QStringList& portfolioNames();

// Questionnaire kinds, stored in P16.
enum QuestionnaireKind { kKindNone = -1, kKindSingle = 0, kKindFamily = 1 };
const QStringList& questionnaireKindNames();  // "单身问卷", "家庭问卷"

// A drop-down question; `tag` is its Person column ("P01").
struct DropQuestion {
    QString tag;
    QString text;
    QStringList answers;
};

// The drop-down questions of step 1 in screen order (一, 二, 三, 四, 五, 六-1, 六-2, 八, 九, 十).
const QVector<DropQuestion>& dropQuestions();
// Question 十五 (P15), the follow-up of "养老保险" on step 4.
const DropQuestion& pensionQuestion();
// Whether a step-1 question is shown for the kind: 四 only for the single kind, 八 only for the
// family kind, the rest always.
bool dropQuestionShown(const QString& tag, int kind);

// A viewpoint pair: the left statement is stored as "0", the right one as "1".
struct ViewpointPair {
    QString left;
    QString right;
};
inline constexpr int kPairCount = 10;
// Pairs 1..10 (index 0 is pair 1).
const QVector<ViewpointPair>& viewpointPairs();
// Pairs 7 and 8 are shown only for the family kind.
bool pairShown(int pair, int kind);

// A choose-three question; `trigger` is the item of 十三 whose selection shows it (empty: always).
struct ChooseThreeQuestion {
    QString tag;
    QString text;
    QStringList items;
    QString trigger;
};
inline constexpr int kChooseMax = 3;
// 十三 (P22), 十四 (P23), 十六 (P24), 十七 (P25).
const QVector<ChooseThreeQuestion>& chooseThreeQuestions();
// The 十三 item that shows 十五.
inline const QString kPensionTrigger = QStringLiteral("养老保险");

// Headings and texts of the pages.
QString welcomeText(const QString& productName);
QString questionnaireIntroText();     // step 0
QString thanksText();                 // step 4
QString riskNeedsIntroText();         // step 5
inline const QString kPairsHeading1 = QStringLiteral("七-1、请问在下面两种观点中您最喜欢哪一个？");
inline const QString kPairsHeading2 = QStringLiteral("七-2、请问在下面两种观点中您最喜欢哪一个？");
inline const QString kPortfolioHeading =
    QStringLiteral("以下是系统推荐的组合，您可以进行进一步的调整，点击按钮“完成”即可生成：");
inline const QString kQuickHeading =
    QStringLiteral("请在下表中根据您的“生命周期”与“收入/教育水平”选择相应的经典保险方案：");

// ---- Answers ---------------------------------------------------------------------------

struct QuestionnaireAnswers {
    int kind = kKindNone;
    // Answer index by tag number (P01..P10 at 1..10, P15 at 15); -1 unanswered.
    std::array<int, 16> drops;
    // One character per pair: '0' left, '1' right, ' ' neither.
    QString pairs = QString(kPairCount, u' ');
    // Selected items of P22..P25, in order.
    std::array<QStringList, 4> chosen;

    QuestionnaireAnswers() { drops.fill(-1); }

    int drop(const QString& tag) const;
    void setDrop(const QString& tag, int index);
    // The stored character of pair 1..10 (' ' when out of range).
    QChar pairMark(int pair) const { return pair >= 1 && pair <= pairs.size() ? pairs[pair - 1] : QChar(u' '); }
    bool pairLeft(int pair) const { return pairMark(pair) == u'0'; }
    bool pairAnswered(int pair) const { return pairMark(pair) == u'0' || pairMark(pair) == u'1'; }
    void setPair(int pair, int side);  // 0 left, 1 right, -1 neither
    // The selection of a choose-three question by tag ("P22").
    QStringList& choice(const QString& tag);
    const QStringList& choice(const QString& tag) const;
    // Whether a choose-three question (or 十五 for "P15") is shown by the 十三 selection.
    bool followUpShown(const QString& tag) const;
};

// A step's refusal: the message and the control to focus ("kind", a drop-down tag such as "P01",
// "pair3", a choose-three tag such as "P22", "needs", "portfolios").
struct StepProblem {
    QString message;
    QString control;
};

inline const QString kChooseKindMessage = QStringLiteral("请选择合适的问卷类型。");
inline const QString kChooseAnswerMessage = QStringLiteral("请选择合适的答案。");
inline const QString kChoosePairMessage = QStringLiteral("请选择合适的答案，不能留空。");
inline const QString kChooseThreeMessage = QStringLiteral("请选择三个合适的答案。");
inline const QString kChooseNeedMessage = QStringLiteral("请选择至少一个保险需求。");
inline const QString kChoosePortfolioMessage = QStringLiteral("请选择至少一个保险组合。");

// Checks the answers of questionnaire steps 0..4 (the first problem in screen order).
std::optional<StepProblem> checkStep(int step, const QuestionnaireAnswers& answers);
// Steps 5 and 6: the selected risk needs / portfolios.
std::optional<StepProblem> checkNeedsSelected(const QVector<int>& needs);
std::optional<StepProblem> checkPortfoliosSelected(const QVector<int>& portfolios);

// ---- Calculations ----------------------------------------------------------------------

// The five risk-need scores (index 0 is need 1) from the answers.
std::array<int, 5> riskScores(const QuestionnaireAnswers& answers);
// The needs 1..5 ordered by the exchange sort on the scores (ties keep no stable order: the
// sort swaps whenever a later need scores higher than the current one).
QVector<int> rankRiskNeeds(const std::array<int, 5>& scores);
// The three needs proposed on step 5.
QVector<int> proposedRiskNeeds(const QuestionnaireAnswers& answers);
// The portfolios 1..9 marked for the selected needs (in the needs' order), returned in the
// fixed portfolio order, each once. With the single kind the children's need marks nothing.
QVector<int> choosePortfolios(const QVector<int>& needs, const QuestionnaireAnswers& answers, int respondentAge);

// The templates to copy for the chosen portfolios: the respondent is insured, except that a
// portfolio whose name contains "少儿" insures the last member younger than 18 (or the
// respondent when there is none); the holder is the given member.
QVector<PortfolioRequest> portfolioRequests(const QVector<int>& portfolios, const LoadedPlan& plan, int respondentId,
                                            int holderId);

// ---- Stored answers --------------------------------------------------------------------

// Adds the missing Person rows of the family's adults (ID, FID, P21 = ten spaces).
void ensurePersonRows(Db& analysis, const LoadedPlan& plan);
// The respondent's saved answers; nullopt when the member has no row.
std::optional<QuestionnaireAnswers> loadAnswers(Db& analysis, int personId);
// Writes the answers into the member's row; false (nothing written) when there is none.
bool saveAnswers(Db& analysis, int personId, const QuestionnaireAnswers& answers);

// ---- Quick selection -------------------------------------------------------------------

// Column captions (life-cycle stages) and row captions (income, education) of the grid.
const QStringList& lifeStageCaptions();
const QVector<QPair<QString, QString>>& incomeEducationCaptions();

struct QuickPlanCell {
    int row = 0;     // 0..3
    int column = 0;  // 0..4
    QString name;
    QString description;
};
// The 23 classic plans, row by row, left to right within a cell.
QVector<QuickPlanCell> quickPlanCells();
// The description shown while the pointer is on the plan (empty for an unknown name).
QString quickPlanDescription(const QString& name);

// One row of the quick-selection plan page: insured and holder member ids (0 for "(无)").
struct QuickPlanRow {
    int insuredId = 0;
    int holderId = 0;
};
// The first row with an insured but no holder (-1 when every such row has both).
int firstRowWithoutHolder(const QVector<QuickPlanRow>& rows);
inline const QString kNoHolderMessage = QStringLiteral("被保险人不能为“(无)”。");
// The templates of a quick plan: for each row with an insured, the plan's variant for the
// row's position.
QVector<PortfolioRequest> quickPlanRequests(const QString& planName, const QVector<QuickPlanRow>& rows);

} // namespace ance
