/*
 * Runs a modal window that leads to insurance templates by two routes: a grid of classic plans, or
 * a seven-step questionnaire. The constructor builds the pages up front and registers their
 * controls by name in shared maps, which the navigation, checking and saving code then looks up.
 * Answers live in the widgets themselves: answersOnScreen() gathers them, showAnswers() puts them
 * back, and the database row of the current respondent is written on next and close. Both routes
 * end in a finish function that makes sure a plan exists, adds the templates and accepts the
 * dialog.
 */
#include "CLICAnalystWindow.h"

#include "OpenAnalysis.h"

#include "analysis/AnalysisDb.h"
#include "analysis/Portfolio.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Plans.h"
#include "clients/ui/ClientUi.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "ui/SkinWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ance {

namespace {

// Steps are numbered 0 to 6. buildStep() has one case for each, and next() and updateCommands()
// treat kStepCount - 1, that is 6, as the finishing step.
constexpr int kStepCount = 7;
// Entries with this caption carry the item data 0, so memberIdAt() gives 0 for them, the same as
// for an empty box.
const QString kNone = QStringLiteral("(无)");
// The finish functions recognise the choice by comparing the combo's text with this constant, so
// the entry and the comparison must go on sharing it.
const QString kNewPlan = QStringLiteral("新建方案");
const QString kOpenPlan = QStringLiteral("现有方案下");
// Stands in m_planName until choosePlan() sets a real name; finishQuickPlan() does nothing while
// it is still there.
const QString kNoPlanChosen = QStringLiteral("Name");
// Dynamic property set on the grid buttons. eventFilter() uses its presence to tell a plan button
// from other watched objects, and its value to find the description.
const char* const kPlanProperty = "planName";

QLabel* wrapped(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(displayText(text), parent);
    label->setWordWrap(true);
    // Plain text keeps the label from guessing the format, so characters such as < in a text are
    // shown literally.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* bold(const QString& text, QWidget* parent)
{
    auto* label = wrapped(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

// A page whose content scrolls when it is taller than the window.
QWidget* scrolled(QWidget* content)
{
    auto* area = new QScrollArea;
    area->setWidget(content);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
// buttons are cleared. Afterwards checkedId() is -1, which answersOnScreen() reads as unanswered.
void clearGroup(QButtonGroup* group)
{
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

} // namespace

// Builds the pages first, then the command row, and only then loads answers and shows a page,
// because those last calls look up combos, groups, lists and buttons that must already be
// registered.
CLICAnalystWindow::CLICAnalystWindow(Db& analysis, ClientSession& session, Prompter& prompter, QWidget* parent)
    : SkinnedWindow(parent), m_analysis(analysis), m_session(session), m_prompter(prompter),
      m_heading(makeHeading(body())), m_pages(new QStackedWidget(body())), m_steps(new QStackedWidget),
      m_status(new QLabel(body())), m_planName(kNoPlanChosen)
{
    setObjectName(QStringLiteral("formCLICAnalyst"));
    setModal(true);
    setCaption(kWindowTitle);
    m_heading->setObjectName(QStringLiteral("heading"));
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setFrameShape(QFrame::StyledPanel);
    m_status->setTextFormat(Qt::PlainText);

    // Every adult member has a row for the answers before anything is shown.
    ensurePersonRows(m_analysis, m_session.plan);

    // The order of these addWidget calls must match the Page enum, since page() casts the stack
    // index to it and showPage() uses the enum value as the index.
    m_pages->addWidget(buildWelcome());
    m_pages->addWidget(buildQuickGrid());
    m_pages->addWidget(buildQuickPlan());
    // Adding the steps in ascending order makes the index in m_steps equal to the step number,
    // which showStep() relies on.
    for (int step = 0; step < kStepCount; ++step)
        m_steps->addWidget(buildStep(step));
    m_pages->addWidget(m_steps);

    auto* commands = new QHBoxLayout;
    // Object name and caption of each bottom button, from left to right. The entry with the empty
    // name is no button but the stretch that pushes the close button to the right edge.
    const QList<std::pair<QString, QString>> captions = {{QStringLiteral("back"), QStringLiteral("返回")},
                                                         {QStringLiteral("previous"), QStringLiteral("上一步")},
                                                         {QStringLiteral("next"), QStringLiteral("下一步")},
                                                         {QString(), QString()},
                                                         {QStringLiteral("close"), QStringLiteral("关闭")}};
    for (const auto& [name, caption] : captions) {
        if (name.isEmpty()) {
            commands->addStretch(1);
            continue;
        }
        auto* button = new SkinButton(caption, body(), name == u"next");
        button->setObjectName(name);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a field
        // could then press one and leave the step.
        button->setAutoDefault(false);
        commands->addWidget(button);
        m_buttons.insert(name, button);
    }
    connect(m_buttons[QStringLiteral("back")], &QPushButton::clicked, this, &CLICAnalystWindow::back);
    connect(m_buttons[QStringLiteral("previous")], &QPushButton::clicked, this, &CLICAnalystWindow::previous);
    connect(m_buttons[QStringLiteral("next")], &QPushButton::clicked, this, &CLICAnalystWindow::next);
    connect(m_buttons[QStringLiteral("close")], &QPushButton::clicked, this, &CLICAnalystWindow::closeWindow);

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(14, 8, 14, 6);
    column->addWidget(m_heading);
    auto* rule = new QFrame(body());
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);
    column->addWidget(m_pages, 1);
    column->addLayout(commands);
    column->addWidget(m_status);

    // Loads the first adult's answers by hand, because the signal of the respondent box is
    // connected after the box is filled and so has not fired yet.
    respondentChanged();
    showWelcome();
    resize(800, 600);
    applySkin();
}

// ---- Pages -----------------------------------------------------------------------------

QWidget* CLICAnalystWindow::buildWelcome()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("welcome"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(20, 20, 20, 20);
    auto* text = wrapped(welcomeText(kProductName), page);
    text->setObjectName(QStringLiteral("welcomeText"));
    column->addWidget(text);
    column->addSpacing(24);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (const auto& [name, caption] : {std::pair{QStringLiteral("quick"), QStringLiteral("快速选择")},
                                        std::pair{QStringLiteral("fine"), QStringLiteral("精细选择")}}) {
        auto* button = new SkinButton(caption, page, true);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setMinimumWidth(120);
        row->addWidget(button);
        row->addSpacing(30);
        // These two join the bottom buttons in the same map, so their names must differ from those
        // and from the names built by buildListPair().
        m_buttons.insert(name, button);
    }
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    connect(m_buttons[QStringLiteral("quick")], &QPushButton::clicked, this, &CLICAnalystWindow::showQuickGrid);
    connect(m_buttons[QStringLiteral("fine")], &QPushButton::clicked, this, &CLICAnalystWindow::startQuestionnaire);
    return page;
}

// Lays out captions in row 0 and column 0 and the plans in the cells between them. A cell's frame
// is created when its first plan arrives, so a cell without plans has no frame.
QWidget* CLICAnalystWindow::buildQuickGrid()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("quickGrid"));
    auto* grid = new QGridLayout(page);
    grid->setSpacing(4);
    const QStringList& stages = lifeStageCaptions();
    for (int c = 0; c < stages.size(); ++c) {
        auto* caption = bold(stages[c], page);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFrameShape(QFrame::Box);
        grid->addWidget(caption, 0, c + 1);
    }
    const auto& rows = incomeEducationCaptions();
    for (int r = 0; r < rows.size(); ++r) {
        auto* caption = bold(rows[r].first + QLatin1Char('\n') + rows[r].second, page);
        caption->setAlignment(Qt::AlignCenter);
        caption->setFrameShape(QFrame::Box);
        grid->addWidget(caption, r + 1, 0);
    }
    QMap<QPair<int, int>, QVBoxLayout*> cells;
    for (const QuickPlanCell& cell : quickPlanCells()) {
        // A reference into the map: a missing key is inserted as a null pointer, and assigning box
        // below stores the new layout for later plans of the same cell.
        QVBoxLayout*& box = cells[{cell.row, cell.column}];
        if (!box) {
            auto* frame = new QFrame(page);
            frame->setFrameShape(QFrame::Box);
            box = new QVBoxLayout(frame);
            box->setContentsMargins(4, 4, 4, 4);
            // The shift by one leaves room for the captions: a plan with row 2 and column 3 goes
            // to grid row 3, column 4.
            grid->addWidget(frame, cell.row + 1, cell.column + 1);
        }
        auto* button = new SkinButton(cell.name, page);
        button->setObjectName(cell.name);
        button->setProperty(kPlanProperty, cell.name);
        button->setAutoDefault(false);
        // Lets eventFilter() see the pointer enter and leave the button, so that the status line
        // can follow it.
        button->installEventFilter(this);
        box->addWidget(button);
        m_planButtons.insert(cell.name, button);
        // The name is captured by value, because cell belongs to a temporary list that is gone
        // once the loop ends, while the handler lives as long as the window.
        connect(button, &QPushButton::clicked, this, [this, name = cell.name] { choosePlan(name); });
    }
    for (int c = 1; c <= stages.size(); ++c)
        grid->setColumnStretch(c, 1);
    for (int r = 1; r <= rows.size(); ++r)
        grid->setRowStretch(r, 1);
    return page;
}

// Offers as many insured and holder rows as the family has members, but a row is not tied to a
// member: its insured box lists the whole family, its holder box only those aged 18 or more.
QWidget* CLICAnalystWindow::buildQuickPlan()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("quickPlan"));
    auto* grid = new QGridLayout(page);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel(QStringLiteral("组合名称："), page), 0, 0);
    m_planLabel = bold(kNoPlanChosen, page);
    m_planLabel->setObjectName(QStringLiteral("planName"));
    grid->addWidget(m_planLabel, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("位置："), page), 1, 0);
    auto* location = new QComboBox(page);
    location->setObjectName(QStringLiteral("location"));
    location->addItem(kNewPlan);
    // A plan id of 0 means no plan is open, so the choice of adding to the existing one is not
    // offered.
    if (m_session.plan.plan.id != 0)
        location->addItem(kOpenPlan);
    m_combos.insert(QStringLiteral("location"), location);
    grid->addWidget(location, 1, 1);
    const LoadedPlan& plan = m_session.plan;
    for (int i = 1; i <= plan.personCount; ++i) {
        // Grid rows 0 and 1 hold the plan name and the location, so member 1 starts at row 2.
        const int row = i + 1;
        auto* insured = new QComboBox(page);
        auto* holder = new QComboBox(page);
        // Object names count from 0 while members count from 1, so the first row is insured0 and
        // holder0. That number is also the index into m_insuredBoxes and m_holderBoxes that
        // combo() uses.
        insured->setObjectName(QStringLiteral("insured%1").arg(i - 1));
        holder->setObjectName(QStringLiteral("holder%1").arg(i - 1));
        insured->addItem(kNone, 0);
        holder->addItem(kNone, 0);
        for (int m = 1; m <= plan.personCount; ++m) {
            insured->addItem(plan.persons[m].name, plan.persons[m].id);
            if (plan.persons[m].age >= 18)
                holder->addItem(plan.persons[m].name, plan.persons[m].id);
        }
        grid->addWidget(new QLabel(QStringLiteral("被保险人："), page), row, 0);
        grid->addWidget(insured, row, 1);
        grid->addWidget(new QLabel(QStringLiteral("投保人："), page), row, 2);
        grid->addWidget(holder, row, 3);
        m_insuredBoxes << insured;
        m_holderBoxes << holder;
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // The first row below the last member takes the spare height: with four members the boxes fill
    // rows 2 to 5 and row 6 stretches.
    grid->setRowStretch(plan.personCount + 2, 1);
    return page;
}

// Builds two lists with buttons that move items between them. The name is the key in m_lists and
// the prefix of the object and button names, so it must be unique in the window. A limit of 0
// means no limit, and withOrder adds the up and down buttons.
QWidget* CLICAnalystWindow::buildListPair(const QString& name, const QString& availableTitle,
                                          const QString& selectedTitle, const QStringList& items, int limit,
                                          bool withOrder)
{
    auto* block = new QWidget;
    block->setObjectName(name + QStringLiteral("Block"));
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    ListPair pair;
    pair.available = new QListWidget(block);
    pair.selected = new QListWidget(block);
    pair.available->setObjectName(name + QStringLiteral("Available"));
    pair.selected->setObjectName(name + QStringLiteral("Selected"));
    pair.available->addItems(items);
    pair.limit = limit;
    // The full item list in its first order. setSelected() uses it to refuse unknown items and to
    // refill the available list in this order.
    pair.order = items;
    // Room for at least four rows of 17 pixels plus 8 for the border: nine items give 161 pixels,
    // and two items still give 76. Both lists get the same height.
    const int height = std::max(4, int(items.size())) * 17 + 8;
    pair.available->setFixedHeight(height);
    pair.selected->setFixedHeight(height);
    // The map receives a copy, so the fields of pair have to be filled in before this line; the
    // handlers below find the copy again by name.
    m_lists.insert(name, pair);

    const auto titled = [&](const QString& title, QListWidget* list) {
        auto* column = new QVBoxLayout;
        if (!title.isEmpty())
            column->addWidget(new QLabel(title, block));
        column->addWidget(list);
        return column;
    };
    row->addLayout(titled(availableTitle, pair.available), 1);
    auto* buttons = new QVBoxLayout;
    // The handlers take the name by value, as they run long after this function has returned and
    // its parameters are gone.
    QList<std::tuple<QString, QString, std::function<void()>>> commands = {
        {QStringLiteral("Add"), QStringLiteral("添加 >"), [this, name] { addItem(name); }},
        {QStringLiteral("Remove"), QStringLiteral("< 删除"), [this, name] { removeItem(name); }},
        {QStringLiteral("Clear"), QStringLiteral("<< 全部删除"), [this, name] { removeAll(name); }},
    };
    if (withOrder) {
        commands.append({QStringLiteral("Up"), QStringLiteral("上移"), [this, name] { moveItem(name, -1); }});
        commands.append({QStringLiteral("Down"), QStringLiteral("下移"), [this, name] { moveItem(name, 1); }});
    }
    buttons->addStretch(1);
    for (const auto& [suffix, caption, run] : commands) {
        auto* button = new SkinButton(caption, block);
        button->setObjectName(name + suffix);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, run);
        buttons->addWidget(button);
        m_buttons.insert(name + suffix, button);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    row->addLayout(titled(selectedTitle, pair.selected), 1);
    // A double click has already made the item current by its first press, so addItem() and
    // removeItem() can work on the current item as they do for the buttons.
    connect(pair.available, &QListWidget::itemDoubleClicked, this, [this, name] { addItem(name); });
    connect(pair.selected, &QListWidget::itemDoubleClicked, this, [this, name] { removeItem(name); });
    return block;
}

// Creates the widgets of one step and registers them in the shared maps under the tags that the
// checks and focusControl() use. Steps 1 to 4 are wrapped in a scroll area; steps 0, 5 and 6
// return the plain content.
QWidget* CLICAnalystWindow::buildStep(int step)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("step%1").arg(step));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(6, 6, 6, 6);
    const LoadedPlan& plan = m_session.plan;
    // Fills a box with the members aged 18 or more, each with the member id as item data. The
    // persons array is used from index 1 to personCount.
    const auto adults = [&](QComboBox* box) {
        for (int i = 1; i <= plan.personCount; ++i)
            if (plan.persons[i].age >= 18)
                box->addItem(plan.persons[i].name, plan.persons[i].id);
    };
    switch (step) {
    case 0: {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("被调查人："), content));
        auto* respondent = new QComboBox(content);
        respondent->setObjectName(QStringLiteral("respondent"));
        adults(respondent);
        m_combos.insert(QStringLiteral("respondent"), respondent);
        row->addWidget(respondent);
        row->addSpacing(30);
        row->addWidget(new QLabel(QStringLiteral("问卷类型："), content));
        m_kinds = new QButtonGroup(this);
        for (int kind : {kKindSingle, kKindFamily}) {
            auto* button = new QRadioButton(questionnaireKindNames()[kind], content);
            button->setObjectName(kind == kKindSingle ? QStringLiteral("kindSingle") : QStringLiteral("kindFamily"));
            // The button id is the kind itself, 0 or 1, so checkedId() can be stored as the kind
            // without a table.
            m_kinds->addButton(button, kind);
            row->addWidget(button);
        }
        row->addStretch(1);
        column->addLayout(row);
        column->addSpacing(16);
        column->addWidget(wrapped(questionnaireIntroText(), content));
        column->addStretch(1);
        // Connected after adults() has filled the box. Adding the first entry changes the current
        // index, and respondentChanged() at that moment would look for controls of steps not built
        // yet.
        connect(respondent, &QComboBox::currentIndexChanged, this, &CLICAnalystWindow::respondentChanged);
        // idClicked comes from a user's click and not from setChecked(), so showAnswers() has to
        // update the visibility itself.
        connect(m_kinds, &QButtonGroup::idClicked, this, [this] { updateVisibility(); });
        return content;
    }
    case 1:
        for (const DropQuestion& q : dropQuestions()) {
            auto* block = new QWidget(content);
            block->setObjectName(q.tag + QStringLiteral("Block"));
            auto* row = new QHBoxLayout(block);
            row->setContentsMargins(0, 2, 0, 2);
            row->addWidget(wrapped(q.text, block), 3);
            auto* box = new QComboBox(block);
            box->setObjectName(q.tag);
            box->addItems(q.answers);
            // Filling an empty box selects its first entry, which would count as an answer. Index
            // -1 leaves the question open and is also the value for unanswered in
            // QuestionnaireAnswers.
            box->setCurrentIndex(-1);
            row->addWidget(box, 2);
            m_combos.insert(q.tag, box);
            m_blocks.insert(q.tag, block);
            column->addWidget(block);
        }
        column->addStretch(1);
        return scrolled(content);
    case 2:
    case 3: {
        column->addWidget(bold(step == 2 ? kPairsHeading1 : kPairsHeading2, content));
        // Steps 2 and 3 share this vector, so only the first of them to be built sizes it. It has
        // eleven entries for ten pairs: index 0 stays unused so that the pair number is the index.
        if (m_pairs.isEmpty())
            m_pairs.resize(kPairCount + 1);
        // Step 2 shows pairs 1 to 5 and step 3 shows pairs 6 to 10.
        for (int pair = step == 2 ? 1 : 6; pair <= (step == 2 ? 5 : 10); ++pair) {
            auto* block = new QFrame(content);
            block->setObjectName(QStringLiteral("pair%1Block").arg(pair));
            block->setFrameShape(QFrame::StyledPanel);
            auto* grid = new QGridLayout(block);
            grid->setContentsMargins(6, 4, 6, 4);
            auto* group = new QButtonGroup(this);
            m_pairs[pair] = group;
            const ViewpointPair& texts = viewpointPairs()[pair - 1];
            int side = 0;
            for (const QString& text : {texts.left, texts.right}) {
                auto* button = new QRadioButton(block);
                button->setObjectName(QStringLiteral("pair%1%2").arg(pair).arg(side == 0 ? QStringLiteral("left")
                                                                                         : QStringLiteral("right")));
                // The id is the side, 0 for left and 1 for right, which is what setPair() expects
                // from checkedId() in answersOnScreen().
                group->addButton(button, side);
                auto* label = wrapped(text, block);
                label->setBuddy(button);
                // Each side takes two grid columns, button and text: the left uses 0 and 1, the
                // right 2 and 3. Only the text columns 1 and 3 stretch.
                grid->addWidget(button, 0, side * 2, Qt::AlignTop);
                grid->addWidget(label, 0, side * 2 + 1);
                m_pairButtons << button;
                ++side;
            }
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(3, 1);
            m_blocks.insert(QStringLiteral("pair%1").arg(pair), block);
            column->addWidget(block);
        }
        column->addStretch(1);
        return scrolled(content);
    }
    case 4: {
        column->addWidget(wrapped(thanksText(), content));
        const QVector<ChooseThreeQuestion>& questions = chooseThreeQuestions();
        for (int i = 0; i < questions.size(); ++i) {
            const ChooseThreeQuestion& q = questions[i];
            auto* block = new QWidget(content);
            auto* inner = new QVBoxLayout(block);
            inner->setContentsMargins(0, 6, 0, 0);
            inner->addWidget(bold(q.text, block));
            // The question's tag serves as the list name, so selectedItems(), setSelected() and
            // focusControl() reach the list by the same tag the answers use.
            inner->addWidget(buildListPair(q.tag, QString(), QString(), q.items, kChooseMax, false));
            m_blocks.insert(q.tag, block);
            column->addWidget(block);
            // Index 1 is the second question, so the follow-up drop-down is placed between the
            // second and the third list.
            if (i == 1) {
                // 十五 follows 十四.
                const DropQuestion& pension = pensionQuestion();
                auto* pensionBlock = new QWidget(content);
                auto* row = new QHBoxLayout(pensionBlock);
                row->setContentsMargins(0, 6, 0, 0);
                auto* question = bold(pension.text, pensionBlock);
                question->setWordWrap(false);
                row->addWidget(question);
                auto* box = new QComboBox(pensionBlock);
                box->setObjectName(pension.tag);
                box->addItems(pension.answers);
                box->setCurrentIndex(-1);
                row->addWidget(box, 1);
                m_combos.insert(pension.tag, box);
                m_blocks.insert(pension.tag, pensionBlock);
                column->addWidget(pensionBlock);
            }
        }
        column->addStretch(1);
        return scrolled(content);
    }
    case 5:
        column->addWidget(wrapped(riskNeedsIntroText(), content));
        column->addSpacing(10);
        // The limit 0 allows any number of needs. The order buttons are offered here because
        // next() passes the needs to choosePortfolios() in the order of the selected list.
        column->addWidget(buildListPair(QStringLiteral("needs"), QStringLiteral("供选择的风险保障项目："),
                                        QStringLiteral("已选中的风险保障项目："), riskNeedNames(), 0, true));
        column->addStretch(1);
        return content;
    case 6: {
        column->addWidget(bold(kPortfolioHeading, content));
        column->addSpacing(6);
        column->addWidget(buildListPair(QStringLiteral("portfolios"), QStringLiteral("供选择的险种组合："),
                                        QStringLiteral("已选中的险种组合："), portfolioNames(), 0, false));
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("位置："), content));
        auto* location = new QComboBox(content);
        location->setObjectName(QStringLiteral("portfolioLocation"));
        location->addItem(kNewPlan);
        if (plan.plan.id != 0)
            location->addItem(kOpenPlan);
        m_combos.insert(QStringLiteral("portfolioLocation"), location);
        row->addWidget(location);
        row->addSpacing(30);
        row->addWidget(new QLabel(QStringLiteral("投保人："), content));
        auto* holder = new QComboBox(content);
        holder->setObjectName(QStringLiteral("portfolioHolder"));
        // This box has no empty entry, so a holder is selected as soon as the family has one
        // adult. next() later moves it to the respondent.
        adults(holder);
        m_combos.insert(QStringLiteral("portfolioHolder"), holder);
        row->addWidget(holder);
        row->addStretch(1);
        column->addLayout(row);
        column->addStretch(1);
        return content;
    }
    default:
        return content;
    }
}

// ---- Access ----------------------------------------------------------------------------

CLICAnalystWindow::Page CLICAnalystWindow::page() const
{
    // Valid only as long as the pages were added in the order of the enum.
    return Page(m_pages->currentIndex());
}

SkinButton* CLICAnalystWindow::button(const QString& name) const
{
    return m_buttons.value(name);
}

QComboBox* CLICAnalystWindow::combo(const QString& name) const
{
    // The digits after the prefix are the row index, so insured2 gives the third insured box. An
    // index outside the list gives a null pointer.
    if (name.startsWith(QStringLiteral("insured")))
        return m_insuredBoxes.value(name.mid(7).toInt());
    if (name.startsWith(QStringLiteral("holder")))
        return m_holderBoxes.value(name.mid(6).toInt());
    return m_combos.value(name);
}

QRadioButton* CLICAnalystWindow::kindButton(int kind) const
{
    return qobject_cast<QRadioButton*>(m_kinds->button(kind));
}

QRadioButton* CLICAnalystWindow::pairButton(int pair, int side) const
{
    // The range check protects the index into m_pairs, which has no group at 0; an unknown side
    // gives a null pointer.
    return pair >= 1 && pair <= kPairCount ? qobject_cast<QRadioButton*>(m_pairs[pair]->button(side)) : nullptr;
}

bool CLICAnalystWindow::blockShown(const QString& name) const
{
    const QWidget* block = m_blocks.value(name);
    // isHidden() and not isVisible(): a block on a step that is not in front is invisible without
    // having been hidden, and must still count as shown.
    return block && !block->isHidden();
}

QString CLICAnalystWindow::defaultStatus() const
{
    return page() == QuickGrid ? QStringLiteral("将鼠标移到方案上，可以在这里看到方案的说明。") : QString();
}

// Reads the controls of steps 0 to 4, whichever step is in front and whether or not a question is
// hidden. The selected needs and portfolios are not part of the answers.
QuestionnaireAnswers CLICAnalystWindow::answersOnScreen() const
{
    QuestionnaireAnswers a;
    a.kind = m_kinds->checkedId() < 0 ? kKindNone : m_kinds->checkedId();
    for (const DropQuestion& q : dropQuestions())
        a.setDrop(q.tag, m_combos[q.tag]->currentIndex());
    a.setDrop(pensionQuestion().tag, m_combos[pensionQuestion().tag]->currentIndex());
    for (int pair = 1; pair <= kPairCount; ++pair)
        a.setPair(pair, m_pairs[pair]->checkedId());
    for (const ChooseThreeQuestion& q : chooseThreeQuestions())
        a.choice(q.tag) = selectedItems(q.tag);
    return a;
}

int CLICAnalystWindow::memberIdAt(QComboBox* box) const
{
    // A missing box, an empty box and the entry without a member all give 0, which callers treat
    // as no member.
    return box && box->currentIndex() >= 0 ? box->currentData().toInt() : 0;
}

int CLICAnalystWindow::respondentId() const
{
    return memberIdAt(m_combos.value(QStringLiteral("respondent")));
}

int CLICAnalystWindow::respondentAge() const
{
    const PersonSlot* person = m_session.plan.personById(respondentId());
    // The age is 0 when no respondent is selected or the id is not found in the plan.
    return person ? person->age : 0;
}

// ---- Navigation ------------------------------------------------------------------------

void CLICAnalystWindow::showPage(Page page)
{
    // The index has to change first, because defaultStatus() and updateCommands() ask page() which
    // page is in front.
    m_pages->setCurrentIndex(page);
    switch (page) {
    case Welcome: m_heading->setText(kProductName); break;
    case QuickGrid: m_heading->setText(kQuickHeading); break;
    case QuickPlan: m_heading->setText(QStringLiteral("快速选择")); break;
    case Questionnaire: m_heading->setText(QStringLiteral("精细选择")); break;
    }
    m_status->setText(defaultStatus());
    updateCommands();
}

void CLICAnalystWindow::showWelcome()
{
    showPage(Welcome);
}

void CLICAnalystWindow::showQuickGrid()
{
    showPage(QuickGrid);
}

void CLICAnalystWindow::choosePlan(const QString& name)
{
    // The name is kept for finishQuickPlan(), and the label shows it on the page that is about to
    // open.
    m_planName = name;
    m_planLabel->setText(name);
    showPage(QuickPlan);
}

void CLICAnalystWindow::startQuestionnaire()
{
    showPage(Questionnaire);
    showStep(0);
}

void CLICAnalystWindow::showStep(int step)
{
    // Keeps the step within 0 to 6, so m_step remains a valid index into m_steps.
    m_step = std::clamp(step, 0, kStepCount - 1);
    m_steps->setCurrentIndex(m_step);
    updateVisibility();
    updateCommands();
}

void CLICAnalystWindow::updateCommands()
{
    const Page current = page();
    m_buttons[QStringLiteral("back")]->setVisible(current == QuickGrid || current == QuickPlan);
    m_buttons[QStringLiteral("previous")]->setVisible(current == Questionnaire);
    m_buttons[QStringLiteral("next")]->setVisible(current == Questionnaire || current == QuickPlan);
    // The next button finishes on the quick plan page and on step 6, and its caption changes
    // accordingly; next() makes the same distinction when it is pressed.
    const bool finishing = current == QuickPlan || (current == Questionnaire && m_step == kStepCount - 1);
    m_buttons[QStringLiteral("next")]->setText(finishing ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

// Shows or hides the questions according to the kind and the follow-up rules. Hiding does not
// clear an answer, so it is back on the screen when the question is shown again, and it is still
// read by answersOnScreen().
void CLICAnalystWindow::updateVisibility()
{
    const QuestionnaireAnswers a = answersOnScreen();
    for (const DropQuestion& q : dropQuestions())
        m_blocks[q.tag]->setVisible(dropQuestionShown(q.tag, a.kind));
    for (int pair = 1; pair <= kPairCount; ++pair)
        m_blocks[QStringLiteral("pair%1").arg(pair)]->setVisible(pairShown(pair, a.kind));
    for (const ChooseThreeQuestion& q : chooseThreeQuestions())
        m_blocks[q.tag]->setVisible(a.followUpShown(q.tag));
    m_blocks[pensionQuestion().tag]->setVisible(a.followUpShown(pensionQuestion().tag));
}

void CLICAnalystWindow::back()
{
    if (page() == QuickPlan)
        showPage(QuickGrid);
    else if (page() == QuickGrid)
        showPage(Welcome);
}

// Goes one step back, or from step 0 to the welcome page. It neither checks nor saves; the answers
// simply stay in the widgets.
void CLICAnalystWindow::previous()
{
    if (page() != Questionnaire)
        return;
    if (m_step == 0)
        showWelcome();
    else
        showStep(m_step - 1);
}

// Finishes the quick plan, or moves the questionnaire on: check the step, save the answers,
// prepare the lists of the following step from them, then show it. A step that fails its check is
// neither saved nor left.
void CLICAnalystWindow::next()
{
    if (page() == QuickPlan) {
        finishQuickPlan();
        return;
    }
    if (page() != Questionnaire || !checkCurrentStep())
        return;
    saveRespondent();
    if (m_step == 4) {
        QStringList names;
        for (int need : proposedRiskNeeds(answersOnScreen()))
            names << riskNeedNames()[need - 1];
        // The proposal replaces the selection each time step 4 is passed, so changes made on step
        // 5 are lost when the user goes back to step 4 and on again.
        setSelected(QStringLiteral("needs"), names);
    } else if (m_step == 5) {
        // The respondent is the proposed holder.
        QComboBox* holder = m_combos[QStringLiteral("portfolioHolder")];
        // findData() gives -1 when the respondent is not in the box, and max turns that into the
        // first adult.
        holder->setCurrentIndex(std::max(0, holder->findData(respondentId())));
        QVector<int> needs;
        for (const QString& name : selectedItems(QStringLiteral("needs")))
            needs << int(riskNeedNames().indexOf(name)) + 1;
        QStringList names;
        for (int p : choosePortfolios(needs, answersOnScreen(), respondentAge()))
            names << portfolioNames()[p - 1];
        // As with the needs, passing step 5 again replaces the portfolios selected on step 6.
        setSelected(QStringLiteral("portfolios"), names);
    } else if (m_step == kStepCount - 1) {
        // There is no step to move to. finishPortfolios() closes the window on success, and
        // otherwise step 6 stays in front.
        finishPortfolios();
        return;
    }
    showStep(m_step + 1);
}

// Saves without checking the step, so a half-filled questionnaire is kept for the next time. The
// dialog is rejected, which tells openQuestionnaireWindow() that nothing was generated.
void CLICAnalystWindow::closeWindow()
{
    if (page() == Questionnaire)
        saveRespondent();
    reject();
}

// ---- Questionnaire ---------------------------------------------------------------------

bool CLICAnalystWindow::checkCurrentStep()
{
    std::optional<StepProblem> problem;
    if (m_step <= 4) {
        problem = checkStep(m_step, answersOnScreen());
    } else if (m_step == 5) {
        // Only the number of selected items is passed on: two selected needs become a vector of
        // two ones, whichever needs they are. Step 6 does the same below.
        problem = checkNeedsSelected(QVector<int>(selectedItems(QStringLiteral("needs")).size(), 1));
    } else {
        problem = checkPortfoliosSelected(QVector<int>(selectedItems(QStringLiteral("portfolios")).size(), 1));
    }
    if (!problem)
        return true;
    m_prompter.showMessage(problem->message, kStyleWarning);
    focusControl(problem->control);
    return false;
}

// Turns the control name of a StepProblem into a widget: the first kind button, the left button of
// a pair, the available list of a list pair, or a combo. A name that matches none of these is
// ignored.
void CLICAnalystWindow::focusControl(const QString& control)
{
    QWidget* target = nullptr;
    if (control == u"kind")
        target = m_kinds->buttons().value(0);
    else if (control.startsWith(QStringLiteral("pair")))
        target = pairButton(control.mid(4).toInt(), 0);
    else if (m_lists.contains(control))
        target = m_lists[control].available;
    else
        target = m_combos.value(control);
    if (!target)
        return;
    target->setFocus(Qt::OtherFocusReason);
    // Bring the control into view on the scrolling pages.
    for (QWidget* w = target->parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            area->ensureWidgetVisible(target);
            break;
        }
}

void CLICAnalystWindow::respondentChanged()
{
    // Remembered because saveRespondent() must write to the member whose answers are on the
    // screen.
    m_respondent = respondentId();
    const std::optional<QuestionnaireAnswers> stored =
        m_respondent != 0 ? loadAnswers(m_analysis, m_respondent) : std::nullopt;
    // Without a stored row the default answers are shown, which empties the controls instead of
    // leaving the previous member's answers there.
    showAnswers(stored.value_or(QuestionnaireAnswers()));
}

// Puts a full set of answers into the controls. Groups are cleared first, because checking a
// button can replace a choice but cannot express that there is none.
void CLICAnalystWindow::showAnswers(const QuestionnaireAnswers& a)
{
    clearGroup(m_kinds);
    // Only these two ids have a button; for another stored value button() would return null, so
    // the kind is left open.
    if (a.kind == kKindSingle || a.kind == kKindFamily)
        m_kinds->button(a.kind)->setChecked(true);
    for (const DropQuestion& q : dropQuestions())
        m_combos[q.tag]->setCurrentIndex(a.drop(q.tag));
    m_combos[pensionQuestion().tag]->setCurrentIndex(a.drop(pensionQuestion().tag));
    for (int pair = 1; pair <= kPairCount; ++pair) {
        clearGroup(m_pairs[pair]);
        if (a.pairAnswered(pair))
            m_pairs[pair]->button(a.pairLeft(pair) ? 0 : 1)->setChecked(true);
    }
    for (const ChooseThreeQuestion& q : chooseThreeQuestions())
        setSelected(q.tag, a.choice(q.tag));
    // Needed even though setSelected() updates for P22, so that the final state of the controls
    // decides what is shown; the programmatic changes above do not emit idClicked.
    updateVisibility();
}

// m_respondent is 0 when the family has no adult to choose, and then there is no row to write to.
void CLICAnalystWindow::saveRespondent()
{
    if (m_respondent != 0)
        saveAnswers(m_analysis, m_respondent, answersOnScreen());
}

// ---- List pairs ------------------------------------------------------------------------

QStringList CLICAnalystWindow::selectedItems(const QString& list) const
{
    QStringList items;
    const QListWidget* selected = m_lists[list].selected;
    for (int i = 0; i < selected->count(); ++i)
        items << selected->item(i)->text();
    return items;
}

// Rebuilds both lists from the wanted selection; adding, removing, clearing and moving all end
// here. It keeps each item of the pair in exactly one of the two lists, with the available ones in
// their first order.
void CLICAnalystWindow::setSelected(const QString& list, const QStringList& items)
{
    ListPair& pair = m_lists[list];
    pair.selected->clear();
    pair.available->clear();
    QStringList chosen;
    for (const QString& item : items)
        if (pair.order.contains(item) && !chosen.contains(item) && (pair.limit == 0 || chosen.size() < pair.limit))
            chosen << item;
    pair.selected->addItems(chosen);
    for (const QString& item : pair.order)
        if (!chosen.contains(item))
            pair.available->addItem(item);
    // The follow-up questions depend on this selection alone among the lists, so other lists need
    // no update.
    if (list == u"P22")
        updateVisibility();
}

void CLICAnalystWindow::addItem(const QString& list)
{
    ListPair& pair = m_lists[list];
    QListWidgetItem* item = pair.available->currentItem();
    // Nothing happens without a current item or once the limit is reached; a limit of 0 skips the
    // count.
    if (!item || (pair.limit > 0 && pair.selected->count() >= pair.limit))
        return;
    QStringList items = selectedItems(list);
    // The text is copied before setSelected() runs, since clearing the widgets deletes the item
    // this pointer refers to.
    items << item->text();
    setSelected(list, items);
}

void CLICAnalystWindow::removeItem(const QString& list)
{
    ListPair& pair = m_lists[list];
    QListWidgetItem* item = pair.selected->currentItem();
    if (!item)
        return;
    QStringList items = selectedItems(list);
    items.removeAll(item->text());
    setSelected(list, items);
}

void CLICAnalystWindow::removeAll(const QString& list)
{
    setSelected(list, {});
}

void CLICAnalystWindow::moveItem(const QString& list, int delta)
{
    QListWidget* selected = m_lists[list].selected;
    const int row = selected->currentRow();
    const int target = row + delta;
    // The row is tested on its own because it is -1 without a current item, and moving down would
    // then give the target 0, which looks valid.
    if (row < 0 || target < 0 || target >= selected->count())
        return;
    QStringList items = selectedItems(list);
    items.move(row, target);
    setSelected(list, items);
    // Rebuilding the lists has dropped the current row. Setting it to the moved item lets repeated
    // clicks carry the same item further.
    selected->setCurrentRow(target);
}

// ---- Generation ------------------------------------------------------------------------

bool CLICAnalystWindow::planReady(bool newPlan)
{
    // A result of 0 from NewProject() counts as no plan, and the finish functions then add nothing
    // and leave the window open.
    if (newPlan)
        return NewProject(m_prompter, m_session) != 0;
    return m_session.plan.plan.id != 0;
}

// Collects the rows, refuses one with an insured but no holder, then makes the plan ready and adds
// the templates. The window closes only when the templates step was reached and completed.
void CLICAnalystWindow::finishQuickPlan()
{
    if (m_planName == kNoPlanChosen)
        return;
    QVector<QuickPlanRow> rows;
    // Rows without an insured are kept too, so that the index returned by firstRowWithoutHolder()
    // is also the index of the boxes on the screen.
    for (int k = 0; k < m_insuredBoxes.size(); ++k)
        rows.append({memberIdAt(m_insuredBoxes[k]), memberIdAt(m_holderBoxes[k])});
    if (const int row = firstRowWithoutHolder(rows); row >= 0) {
        m_prompter.showMessage(kNoHolderMessage, kStyleInfo);
        m_insuredBoxes[row]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const bool newPlan = m_combos[QStringLiteral("location")]->currentText() == kNewPlan;
    // Needed beside the result of guarded(), because the early return inside the lambda ends it
    // normally without anything having been added.
    bool generated = false;
    if (!guarded([&] {
            if (!planReady(newPlan))
                return;
            addPortfoliosAndTell(m_prompter, m_analysis, m_session, quickPlanRequests(m_planName, rows));
            generated = true;
        }))
        return;
    if (generated)
        accept();
}

// The last step's counterpart of finishQuickPlan(): it turns the selected names back into
// portfolio numbers and follows the same sequence.
void CLICAnalystWindow::finishPortfolios()
{
    QVector<int> portfolios;
    for (const QString& name : selectedItems(QStringLiteral("portfolios")))
        portfolios << int(portfolioNames().indexOf(name)) + 1;
    const bool newPlan = m_combos[QStringLiteral("portfolioLocation")]->currentText() == kNewPlan;
    const int holder = memberIdAt(m_combos[QStringLiteral("portfolioHolder")]);
    bool generated = false;
    if (!guarded([&] {
            if (!planReady(newPlan))
                return;
            // The requests are built after planReady(), so they are derived from the plan as it
            // stands after a new one may have been created.
            addPortfoliosAndTell(m_prompter, m_analysis, m_session,
                                 portfolioRequests(portfolios, m_session.plan, respondentId(), holder));
            generated = true;
        }))
        return;
    if (generated)
        accept();
}

bool CLICAnalystWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The status bar tells what the plan under the pointer offers.
    const QVariant plan = watched->property(kPlanProperty);
    // Objects without the property yield an invalid variant and pass straight through to the base
    // class.
    if (plan.isValid()) {
        if (event->type() == QEvent::Enter)
            m_status->setText(quickPlanDescription(plan.toString()));
        else if (event->type() == QEvent::Leave)
            m_status->setText(defaultStatus());
    }
    // Enter and Leave are observed, not consumed: the event still goes on to the base class, whose
    // answer decides whether the button receives it.
    return SkinnedWindow::eventFilter(watched, event);
}

// Returns true only when the window was accepted, that is after templates were added. If the
// guarded body ends early, the result stays false.
bool openQuestionnaireWindow(QWidget* parent)
{
    bool generated = false;
    guarded([&] {
        // Declared before the window, so it is destroyed after it; the window works on this
        // database for as long as it is open.
        AnalysisDb analysis(appState().databases.analysis);
        CLICAnalystWindow window(analysis.db(), uiSession(), guiPrompter(), parent);
        generated = window.exec() == QDialog::Accepted;
    });
    return generated;
}

} // namespace ance
