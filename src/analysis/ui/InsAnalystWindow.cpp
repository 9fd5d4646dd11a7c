#include "InsAnalystWindow.h"

#include "InsAnalystDialogs.h"
#include "core/Clock.h"
#include "analysis/AnalysisFields.h"
#include "analysis/NeedsReportDocument.h"
#include "analysis/PlanCover.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/ui/IdentityDialog.h"
#include "clients/Records.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "output/Delivery.h"
#include "product/ProductDb.h"
#include "ui/DocumentDelivered.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {
namespace {

const QString kDefaultTip = QStringLiteral("在这里您能找到大部分相关的提示信息。");
const QString kShowTips = QStringLiteral("打开提示");
const QString kHideTips = QStringLiteral("关闭提示");
const QStringList kGoalTitles = {QStringLiteral("编号"), QStringLiteral("计划名称"), QStringLiteral("时限年数"),
                                 QStringLiteral("余额"), QStringLiteral("给付类别"), QStringLiteral("保障金额")};

QGroupBox* group(const QString& title, QWidget* parent)
{
    auto* box = new QGroupBox(title, parent);
    return box;
}

} // namespace

CoverageBarView::CoverageBarView(const CoverageBar& bar, QWidget* parent)
    : QWidget(parent), m_bar(bar)
{
    setFixedHeight(22);
    setMinimumWidth(200);
}

void CoverageBarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintCoverageBar(painter, QRectF(rect()), m_bar);
}

InsAnalystWindow::InsAnalystWindow(QWidget* parent)
    : SkinnedWindow(parent), m_db(std::make_unique<AnalysisDb>(appState().databases.analysis)),
      m_familyId(loadedPlan().family.id), m_pages(new QStackedWidget(body())), m_tips(new TipsPanel(body()))
{
    setObjectName(QStringLiteral("formInsAnalyst"));
    setModal(true);
    setMinimizeVisible(true);
    setCaption(QStringLiteral("家庭寿险需求分析"));
    m_pages->setObjectName(QStringLiteral("pages"));
    m_tips->setObjectName(QStringLiteral("tips"));
    m_tips->setFixedWidth(200);

    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(10, 8, 10, 8);
    m_title = new QLabel(body());
    m_title->setObjectName(QStringLiteral("pageTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    m_title->setFont(titleFont);
    outer->addWidget(m_title);
    auto* middle = new QHBoxLayout;
    middle->addWidget(m_pages, 1);
    middle->addWidget(m_tips);
    outer->addLayout(middle, 1);
    outer->addWidget(buildCommandBar());

    m_pages->addWidget(buildFamilyPage());
    m_pages->addWidget(buildMemberPage());
    m_pages->addWidget(buildReportPage());

    // Opening: rows prepared (a new member's starting 已有 figures from the family's latest
    // plan), lists filled, family row, goals and the first member loaded.
    {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        prepareRowsFromLatestPlan(*m_db, client, product, loadedPlan(), configuredCompanyName());
        for (const PlanChoice& choice : familyPlans(client, m_familyId))
            m_coverPlan->addItem(choice.name, choice.id);
    }
    m_coverPlan->setEnabled(m_coverPlan->count() > 0);
    command(QStringLiteral("fromPlan"))->setEnabled(m_coverPlan->count() > 0);
    loadFamily();
    LoadTask();
    loadMember();
    m_tips->setLines({kDefaultTip});
    m_tips->hide();
    command(QStringLiteral("tips"))->setText(kShowTips);
    showStep();
    resize(860, 600);
    applySkin();
}

InsAnalystWindow::~InsAnalystWindow() = default;

QLineEdit* InsAnalystWindow::addField(QGridLayout* grid, int row, int column, const QString& tag, const QString& label)
{
    const auto& all = tag.startsWith(u'F') ? familyFields() : memberFields();
    int maxChars = AnalysisField::kAmountChars;
    for (const AnalysisField& f : all)
        if (f.tag == tag)
            maxChars = f.maxChars;
    auto* edit = new QLineEdit(grid->parentWidget());
    edit->setObjectName(tag);
    edit->setMaxLength(maxChars);
    edit->setAlignment(Qt::AlignRight);
    edit->installEventFilter(this);
    grid->addWidget(new QLabel(label, grid->parentWidget()), row, column);
    grid->addWidget(edit, row, column + 1);
    m_fields.insert(tag, edit);
    return edit;
}

SkinButton* InsAnalystWindow::questionButton(const QString& tag)
{
    auto* button = new SkinButton(QStringLiteral("…"));
    button->setObjectName(QStringLiteral("ask") + tag);
    button->setAutoDefault(false);
    button->setFixedWidth(32);
    connect(button, &QPushButton::clicked, this, [this, tag] { askQuestionnaire(tag); });
    return button;
}

QWidget* InsAnalystWindow::buildFamilyPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    auto* shares = group(QStringLiteral("每年可支配余额的分配方式与比例："), page);
    auto* sharesGrid = new QGridLayout(shares);
    addField(sharesGrid, 0, 0, QStringLiteral("F00"), QStringLiteral("保证资金安全性："));
    sharesGrid->addWidget(new QLabel(QStringLiteral("%"), shares), 0, 2);
    addField(sharesGrid, 1, 0, QStringLiteral("F01"), QStringLiteral("追求投资收益性："))->setReadOnly(true);
    sharesGrid->addWidget(new QLabel(QStringLiteral("%"), shares), 1, 2);
    auto* assets = group(QStringLiteral("现有资源的分配方式与金额："), page);
    auto* assetsGrid = new QGridLayout(assets);
    addField(assetsGrid, 0, 0, QStringLiteral("F02"), QStringLiteral("保证资金安全性："));
    assetsGrid->addWidget(new QLabel(QStringLiteral("元"), assets), 0, 2);
    addField(assetsGrid, 1, 0, QStringLiteral("F03"), QStringLiteral("追求投资收益性："));
    assetsGrid->addWidget(new QLabel(QStringLiteral("元"), assets), 1, 2);
    top->addWidget(shares);
    top->addWidget(assets);
    layout->addLayout(top);

    auto* other = new QGridLayout;
    addField(other, 0, 0, QStringLiteral("F04"), QStringLiteral("年家庭杂费开支："));
    other->addWidget(new QLabel(QStringLiteral("元"), page), 0, 2);
    other->addWidget(new QLabel(QStringLiteral("投资理财性格倾向："), page), 1, 0);
    m_personality = new QComboBox(page);
    m_personality->setObjectName(QStringLiteral("F05"));
    m_personality->addItems(personalityChoices());
    m_personality->installEventFilter(this);
    connect(m_personality, &QComboBox::activated, this, [this] { save(); });
    other->addWidget(m_personality, 1, 1);
    other->addWidget(questionButton(QStringLiteral("F05")), 1, 2);
    addField(other, 2, 0, QStringLiteral("F06"), QStringLiteral("预期投资收益率："));
    other->addWidget(new QLabel(QStringLiteral("%"), page), 2, 2);
    other->setColumnStretch(3, 1);
    layout->addLayout(other);

    auto* goalsHeader = new QHBoxLayout;
    auto* heading = new QLabel(QStringLiteral("家庭投资理财目标一览表"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    goalsHeader->addWidget(heading);
    goalsHeader->addStretch(1);
    for (const auto& [caption, name] : {std::pair{QStringLiteral("+"), QStringLiteral("addGoal")},
                                        std::pair{QStringLiteral("…"), QStringLiteral("editGoal")},
                                        std::pair{QStringLiteral("-"), QStringLiteral("deleteGoal")}}) {
        auto* button = new SkinButton(caption, page);
        button->setObjectName(name);
        button->setAutoDefault(false);
        button->setFixedWidth(32);
        goalsHeader->addWidget(button);
        m_commands << button;
    }
    connect(command(QStringLiteral("addGoal")), &QPushButton::clicked, this, &InsAnalystWindow::addGoal);
    connect(command(QStringLiteral("editGoal")), &QPushButton::clicked, this, &InsAnalystWindow::editGoal);
    connect(command(QStringLiteral("deleteGoal")), &QPushButton::clicked, this, &InsAnalystWindow::deleteGoal);
    layout->addLayout(goalsHeader);
    m_goals = makeGrid(kGoalTitles, page);
    m_goals->setObjectName(QStringLiteral("TSK"));
    m_goals->installEventFilter(this);
    m_goals->horizontalHeader()->setStretchLastSection(true);
    connect(m_goals, &QTableWidget::cellDoubleClicked, this, [this] { editGoal(); });
    connect(m_goals, &QTableWidget::itemSelectionChanged, this, [this] { showTip(QStringLiteral("TSK")); });
    layout->addWidget(m_goals, 1);
    return page;
}

QWidget* InsAnalystWindow::buildMemberPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    // The member's title is shown in the window's title line while the page is up.
    m_memberTitle = new QLabel(page);
    m_memberTitle->setObjectName(QStringLiteral("memberTitle"));
    m_memberTitle->hide();
    m_adult = new QRadioButton(QStringLiteral("成年人"), page);
    m_adult->setObjectName(QStringLiteral("adult"));
    m_minor = new QRadioButton(QStringLiteral("未成年人"), page);
    m_minor->setObjectName(QStringLiteral("minor"));
    auto* pair = new QButtonGroup(page);
    pair->addButton(m_adult);
    pair->addButton(m_minor);
    connect(m_adult, &QRadioButton::clicked, this, [this] { chooseAdult(true); });
    connect(m_minor, &QRadioButton::clicked, this, [this] { chooseAdult(false); });
    head->addWidget(m_adult);
    head->addWidget(m_minor);
    head->addStretch(1);
    for (const auto& [caption, name, delta] : {std::tuple{QStringLiteral("上一成员"), QStringLiteral("previousMember"), -1},
                                               std::tuple{QStringLiteral("下一成员"), QStringLiteral("nextMember"), 1}}) {
        auto* button = new SkinButton(caption, page);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, d = delta] { moveMember(d); });
        head->addWidget(button);
        m_commands << button;
    }
    layout->addLayout(head);

    auto* fromPlan = new QHBoxLayout;
    fromPlan->addWidget(new QLabel(QStringLiteral("选择方案："), page));
    m_coverPlan = new QComboBox(page);
    m_coverPlan->setObjectName(QStringLiteral("coverPlan"));
    m_coverPlan->setMinimumWidth(180);
    fromPlan->addWidget(m_coverPlan);
    auto* carry = new SkinButton(QStringLiteral("从方案带入"), page);
    carry->setObjectName(QStringLiteral("fromPlan"));
    carry->setAutoDefault(false);
    connect(carry, &QPushButton::clicked, this, &InsAnalystWindow::carryFromPlan);
    m_commands << carry;
    fromPlan->addWidget(carry);
    fromPlan->addStretch(1);
    layout->addLayout(fromPlan);

    auto* basic = new QGridLayout;
    addField(basic, 0, 0, QStringLiteral("P01"), QStringLiteral("年生活费用："));
    addField(basic, 0, 3, QStringLiteral("P02"), QStringLiteral("保障年限："));
    basic->addWidget(questionButton(QStringLiteral("P02")), 0, 5);
    addField(basic, 1, 0, QStringLiteral("P03"), QStringLiteral("已有寿险保额："));
    addField(basic, 1, 3, QStringLiteral("P04"), QStringLiteral("年缴总保费："));
    basic->setColumnMinimumWidth(2, 16);
    layout->addLayout(basic);

    auto* health = group(QStringLiteral("住院医疗"), page);
    auto* healthGrid = new QGridLayout(health);
    addField(healthGrid, 0, 0, QStringLiteral("P05"), QStringLiteral("期望住院日津贴："));
    addField(healthGrid, 0, 3, QStringLiteral("P06"), QStringLiteral("社保给付："));
    addField(healthGrid, 1, 0, QStringLiteral("P07"), QStringLiteral("已有保险给付："));
    addField(healthGrid, 1, 3, QStringLiteral("P08"), QStringLiteral("年缴保费："));
    healthGrid->setColumnMinimumWidth(2, 16);
    layout->addWidget(health);

    auto* illness = group(QStringLiteral("重大疾病"), page);
    auto* illnessGrid = new QGridLayout(illness);
    addField(illnessGrid, 0, 0, QStringLiteral("P09"), QStringLiteral("期望重疾保障："));
    illnessGrid->addWidget(questionButton(QStringLiteral("P09")), 0, 2);
    addField(illnessGrid, 0, 3, QStringLiteral("P10"), QStringLiteral("社保给付："));
    addField(illnessGrid, 1, 0, QStringLiteral("P11"), QStringLiteral("已有重疾保额："));
    addField(illnessGrid, 1, 3, QStringLiteral("P12"), QStringLiteral("年缴保费："));
    layout->addWidget(illness);

    auto* adultBox = group(QStringLiteral("成年人资料"), page);
    m_adultDetails = adultBox;
    adultBox->setObjectName(QStringLiteral("adultDetails"));
    auto* adultGrid = new QGridLayout(adultBox);
    addField(adultGrid, 0, 0, QStringLiteral("P13"), QStringLiteral("工作期年收入："));
    addField(adultGrid, 0, 3, QStringLiteral("P14"), QStringLiteral("退休年龄："));
    addField(adultGrid, 1, 0, QStringLiteral("P15"), QStringLiteral("一次性养老金："));
    addField(adultGrid, 1, 3, QStringLiteral("P16"), QStringLiteral("年养老收入："));
    adultGrid->setColumnMinimumWidth(2, 16);
    layout->addWidget(adultBox);
    layout->addStretch(1);
    return page;
}

QWidget* InsAnalystWindow::buildReportPage()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout;
    auto* heading = new QLabel(QStringLiteral("报告章节"), page);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    m_sections = new QStackedWidget(page);
    m_sections->setObjectName(QStringLiteral("sections"));
    for (int section = 0; section < kSectionCount; ++section) {
        auto* button = new QPushButton(sectionCaption(section), page);
        button->setObjectName(sectionTag(section));
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
        connect(button, &QPushButton::clicked, this, [this, section] { showSection(section); });
        column->addWidget(button);
        m_sectionButtons << button;
        auto* scroll = new QScrollArea(m_sections);
        scroll->setWidgetResizable(true);
        auto* rows = new QWidget;
        rows->setObjectName(QStringLiteral("rows") + sectionTag(section));
        auto* rowsLayout = new QVBoxLayout(rows);
        rowsLayout->addStretch(1);
        scroll->setWidget(rows);
        m_sections->addWidget(scroll);
        m_sectionPages << rows;
    }
    column->addStretch(1);
    auto* exportButton = new SkinButton(QStringLiteral("导出到Word"), page);
    exportButton->setObjectName(QStringLiteral("export"));
    exportButton->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &InsAnalystWindow::exportToWord);
    m_commands << exportButton;
    column->addWidget(exportButton);
    layout->addLayout(column);
    layout->addWidget(m_sections, 1);
    return page;
}

QWidget* InsAnalystWindow::buildCommandBar()
{
    auto* bar = new QWidget(body());
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 6, 0, 0);
    const QList<std::tuple<QString, QString, std::function<void()>>> commands = {
        {QStringLiteral("tips"), kShowTips, [this] { toggleTips(); }},
        {QString(), QString(), nullptr},
        {QStringLiteral("previous"), QStringLiteral("上一步"), [this] { moveStep(-1); }},
        {QStringLiteral("next"), QStringLiteral("下一步"), [this] { moveStep(1); }},
        {QStringLiteral("close"), QStringLiteral("关闭"), [this] { closeWithSave(); }},
    };
    for (const auto& [name, caption, action] : commands) {
        if (name.isEmpty()) {
            layout->addStretch(1);
            continue;
        }
        auto* button = new SkinButton(caption, bar, name == QLatin1String("next"));
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        m_commands << button;
    }
    return bar;
}

QLineEdit* InsAnalystWindow::field(const QString& tag) const
{
    return m_fields.value(tag);
}

SkinButton* InsAnalystWindow::command(const QString& name) const
{
    for (SkinButton* button : m_commands)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

QPushButton* InsAnalystWindow::sectionButton(int section) const
{
    return m_sectionButtons.value(section);
}

int InsAnalystWindow::shownSection() const
{
    return m_sections->currentIndex();
}

QStringList InsAnalystWindow::sectionCaptions(int section) const
{
    QStringList captions;
    for (QLabel* label : m_sectionPages[section]->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        captions << label->text();
    return captions;
}

QVector<CoverageBarView*> InsAnalystWindow::sectionBars(int section) const
{
    return m_sectionPages[section]->findChildren<CoverageBarView*>(Qt::FindDirectChildrenOnly).toVector();
}

bool InsAnalystWindow::tipsShown() const
{
    return !m_tips->isHidden();
}

const PersonSlot& InsAnalystWindow::memberSlot() const
{
    return loadedPlan().persons[size_t(m_member)];
}

void InsAnalystWindow::loadFamily()
{
    const FamilyInputs f = m_db->family(m_familyId);
    const QVector<std::pair<QString, double>> values = {{QStringLiteral("F00"), f.safeShare},    {QStringLiteral("F01"), f.returnShare},
                                                        {QStringLiteral("F02"), f.safeAssets},   {QStringLiteral("F03"), f.investedAssets},
                                                        {QStringLiteral("F04"), f.yearlyExpenses}, {QStringLiteral("F06"), f.returnRate}};
    for (const auto& [tag, value] : values) {
        const QString text = fieldText(value, field(tag)->maxLength() == AnalysisField::kAmountChars);
        field(tag)->setText(text);
        m_saved[tag] = text;
    }
    m_personality->setCurrentIndex(std::clamp(f.personality, 0, 3));
}

void InsAnalystWindow::loadMember()
{
    const PersonSlot& slot = memberSlot();
    m_memberTitle->setText(QStringLiteral("家庭成员资料：") + slot.name);
    const PersonInputs inputs = m_db->person(slot.id);
    for (const AnalysisField& f : memberFields()) {
        const QString text = fieldText(inputs.p[size_t(f.tag.mid(1).toInt())], f.amount());
        field(f.tag)->setText(text);
        m_saved[f.tag] = text;
    }
    (inputs.minor() ? m_minor : m_adult)->setChecked(true);
    m_adultDetails->setVisible(!inputs.minor());
    if (m_step == 1)
        m_title->setText(m_memberTitle->text());
}

void InsAnalystWindow::chooseAdult(bool adult)
{
    m_adultDetails->setVisible(adult);
    showTip(QStringLiteral("P00"));
    // The choice is stored with the rest of the page, so the report reads what the agent chose.
    save();
}

void InsAnalystWindow::normalizeAll()
{
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        QLineEdit* edit = it.value();
        const bool amount = edit->maxLength() == AnalysisField::kAmountChars;
        const QString text = normalizedFieldText(edit->text(), amount, m_saved.value(it.key(), fieldText(0, amount)));
        if (text != edit->text())
            edit->setText(text);
    }
}

void InsAnalystWindow::save()
{
    normalizeAll();
    FamilyInputs f;
    f.safeShare = int(std::min(field(QStringLiteral("F00"))->text().toDouble(), 1000.0));
    f.safeAssets = field(QStringLiteral("F02"))->text().toDouble();
    f.investedAssets = field(QStringLiteral("F03"))->text().toDouble();
    f.yearlyExpenses = field(QStringLiteral("F04"))->text().toDouble();
    f.personality = m_personality->currentIndex();
    f.returnRate = field(QStringLiteral("F06"))->text().toInt();
    applyShares(f);
    field(QStringLiteral("F00"))->setText(QString::number(f.safeShare));
    field(QStringLiteral("F01"))->setText(QString::number(f.returnShare));

    PersonInputs p;
    p.id = memberSlot().id;
    p.familyId = m_familyId;
    p.p[0] = m_minor->isChecked() ? 1 : 0;
    for (const AnalysisField& mf : memberFields())
        p.p[size_t(mf.tag.mid(1).toInt())] = field(mf.tag)->text().toDouble();
    try {
        Transaction transaction(m_db->db());
        m_db->saveFamily(m_familyId, f);
        m_db->savePerson(p);
        transaction.commit();
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, this);
        return;
    }
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        m_saved[it.key()] = it.value()->text();
}

void InsAnalystWindow::moveMember(int delta)
{
    save();
    m_member = std::clamp(m_member + delta, 1, std::max(1, loadedPlan().personCount));
    loadMember();
}

void InsAnalystWindow::moveStep(int delta)
{
    save();
    m_step = std::clamp(m_step + delta, 0, 2);
    showStep();
}

void InsAnalystWindow::showStep()
{
    m_pages->setCurrentIndex(m_step);
    switch (m_step) {
    case 0:
        m_title->setText(QStringLiteral("家庭整体资料：") + loadedPlan().family.name);
        break;
    case 1:
        m_title->setText(m_memberTitle->text());
        break;
    default:
        m_title->setText(needsReportTitle());
        computeReport();
        showSection(kFamilySection);
        break;
    }
    command(QStringLiteral("previous"))->setEnabled(m_step > 0);
    command(QStringLiteral("next"))->setEnabled(m_step < 2);
}

void InsAnalystWindow::computeReport()
{
    try {
        m_report = computeNeedsReport(reportInputsFor(*m_db, loadedPlan()));
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, this);
        return;
    }
    for (int section = 0; section < kSectionCount; ++section) {
        QWidget* rows = m_sectionPages[section];
        auto* layout = static_cast<QVBoxLayout*>(rows->layout());
        // The rows of an earlier computation go first.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const ReportRow& row : m_report.sections[size_t(section)]) {
            layout->addWidget(new QLabel(row.caption, rows));
            layout->addWidget(new CoverageBarView(row.bar(), rows));
            layout->addSpacing(8);
        }
        layout->addStretch(1);
    }
}

void InsAnalystWindow::showSection(int section)
{
    for (int i = 0; i < m_sectionButtons.size(); ++i)
        m_sectionButtons[i]->setStyleSheet(i == section ? QStringLiteral("background-color: yellow;")
                                                        : QStringLiteral("background-color: white;"));
    m_sections->setCurrentIndex(section);
    showTip(sectionTag(section));
}

void InsAnalystWindow::showTip(const QString& tag)
{
    QString text;
    try {
        text = m_db->tip(tag);
    } catch (const DbError&) {
    }
    m_tips->setLines({text});
}

void InsAnalystWindow::toggleTips()
{
    const bool show = m_tips->isHidden();
    m_tips->setVisible(show);
    command(QStringLiteral("tips"))->setText(show ? kHideTips : kShowTips);
}

void InsAnalystWindow::LoadTask()
{
    QVector<Goal> goals;
    try {
        goals = m_db->goals(m_familyId);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, this);
    }
    m_goals->setRowCount(int(goals.size()));
    for (int r = 0; r < goals.size(); ++r) {
        const Goal& g = goals[r];
        setCell(m_goals, r, 0, QString::number(r + 1), Qt::AlignCenter);
        setCell(m_goals, r, 1, g.title);
        setCell(m_goals, r, 2, QString::number(g.years) + QStringLiteral("年"), Qt::AlignRight | Qt::AlignVCenter);
        setCell(m_goals, r, 3, reportAmount(g.total) + QStringLiteral("元"), Qt::AlignRight | Qt::AlignVCenter);
        setCell(m_goals, r, 4, g.byYear ? QStringLiteral("按年给付") : QStringLiteral("一次性给付"));
        setCell(m_goals, r, 5, reportAmount(g.insured) + QStringLiteral("元"), Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!goals.isEmpty())
        m_goals->selectRow(0);
}

QString InsAnalystWindow::selectedGoalTitle() const
{
    if (m_goals->rowCount() == 0)
        return {};
    const int row = std::max(0, m_goals->currentRow());
    QTableWidgetItem* item = m_goals->item(row, 1);
    return item ? item->text() : QString();
}

void InsAnalystWindow::addGoal()
{
    save();
    InsAnalystTaskDialog dialog(*m_db, m_familyId, {}, this);
    if (dialog.exec() == QDialog::Accepted)
        LoadTask();
}

void InsAnalystWindow::editGoal()
{
    const QString title = selectedGoalTitle();
    if (title.isEmpty())
        return;
    save();
    InsAnalystTaskDialog dialog(*m_db, m_familyId, title, this);
    if (dialog.exec() == QDialog::Accepted)
        LoadTask();
}

void InsAnalystWindow::deleteGoal()
{
    const QString title = selectedGoalTitle();
    if (title.isEmpty())
        return;
    if (ShowMessage(QStringLiteral("确定要删除该计划吗？") + kLineBreak + title, kStyleYesNo, kProductTitle, this) != kYes)
        return;
    try {
        m_db->deleteGoal(m_familyId, title);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, this);
    }
    LoadTask();
}

void InsAnalystWindow::askQuestionnaire(const QString& tag)
{
    save();
    InsAnalystTempDialog::Member member;
    member.minor = m_minor->isChecked();
    member.name = memberSlot().name;
    member.age = memberSlot().age;
    try {
        member.reLifeYears = m_db->reLifeYears(member.age, memberSlot().isMale);
    } catch (const DbError&) {
    }
    InsAnalystTempDialog dialog(tag, member, this);
    dialog.exec();
    const QString value = dialog.value();
    if (value.isEmpty())
        return;
    if (tag == QLatin1String("F05"))
        m_personality->setCurrentIndex(std::clamp(int(val(value)), 0, 3));
    else if (QLineEdit* edit = field(tag))
        edit->setText(QString::number(val(value)));
    save();
}

void InsAnalystWindow::carryFromPlan()
{
    save();
    const int planId = m_coverPlan->currentData().toInt();
    if (planId == 0)
        return;
    const PersonSlot& member = memberSlot();
    std::optional<PlanCover> cover;
    PersonInputs stored;
    try {
        Db client(appState().databases.client);
        ProductDb product(appState().databases.product);
        cover = planCover(client, product, loadedPlan(), planId, configuredCompanyName());
        stored = m_db->person(member.id);
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, this);
        return;
    }
    if (!cover) {
        ShowMessage(QStringLiteral("没有找到方案：%1").arg(m_coverPlan->currentText()), kStyleWarning, kProductTitle, this);
        return;
    }
    const QVector<CoverChange> changes = planCoverChanges(stored, cover->of(member.id));
    if (changes.isEmpty()) {
        ShowMessage(QStringLiteral("%1 的已有保障与方案“%2”相同，没有需要替换的数字。").arg(member.name, cover->planName), kStyleInfo,
                    kProductTitle, this);
        return;
    }
    QString question = planCoverQuestion(cover->planName, member.name, changes);
    if (!cover->problems.isEmpty())
        question += kLineBreak + QStringLiteral("（以下险种无法计算身故保障，未计入已有寿险保额：") + cover->problems.join(QStringLiteral("；"))
                    + QStringLiteral("）");
    if (ShowMessage(question, kStyleYesNo, kProductTitle, this) != kYes)
        return;
    for (const CoverChange& change : changes)
        field(QStringLiteral("P%1").arg(change.field, 2, 10, QLatin1Char('0')))->setText(fieldText(change.to, true));
    save();
}

void InsAnalystWindow::closeWithSave()
{
    save();
    accept();
}

void InsAnalystWindow::exportToWord()
{
    save();
    computeReport();
    showSection(shownSection());
    AskAgentNameBeforeDocument(this);
    const QString path = documentPath(outputFolder(), needsReportTitle(), programNow());
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const BuildResult result = ExportNeedsReport(m_report, path);
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        ShowMessage(result.outcome + (result.error.isEmpty() ? QString() : QStringLiteral("\n") + result.error), kStyleWarning,
                    kProductTitle, this);
        return;
    }
    OpenDeliveredFile(this, result.path);
    ShowDocumentDelivered(this, result.outcome, result.path);
}

bool InsAnalystWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
            showTip(edit->objectName());
        } else if (event->type() == QEvent::FocusOut) {
            save();
        }
    } else if (event->type() == QEvent::FocusIn && (watched == m_personality || watched == m_goals)) {
        showTip(watched->objectName());
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void OpenFamilyNeedsAnalysis(QWidget* parent)
{
    try {
        InsAnalystWindow window(parent);
        window.exec();
    } catch (const DbError& error) {
        ShowMessage(error.message(), kStyleWarning, kProductTitle, parent);
    }
}

} // namespace ance
