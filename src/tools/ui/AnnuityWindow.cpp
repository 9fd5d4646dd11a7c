#include "AnnuityWindow.h"

#include "app/AppInfo.h"
#include "core/Clock.h"
#include "app/Environment.h"
#include "app/ui/IdentityDialog.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"
#include "output/Delivery.h"
#include "preview/ui/ChartView.h"
#include "tools/AnnuityExport.h"
#include "tools/ToolChart.h"
#include "tools/ToolFields.h"
#include "ui/DocumentDelivered.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {
namespace {

const QString kShowChart = QStringLiteral("显示图表");
const QString kShowData = QStringLiteral("显示数据");

// The note for an age moved into the product's ages ("太平洋年金的投保年龄为0～17岁，已按17岁计算"):
// the range named is the one the age was moved into.
QString clampedAgeNote(ToolMode mode, const QString& shortName, int typed, int used)
{
    if (typed == used)
        return {};
    const QString range = mode == ToolMode::PacificAnnuity ? (used == 17 ? QStringLiteral("0～17岁") : QStringLiteral("50～70岁"))
                                                           : QStringLiteral("0～%1岁").arg(used);
    return shortName + QStringLiteral("年金的投保年龄为") + range + QStringLiteral("，已按%1岁计算").arg(used);
}

} // namespace

AnnuityWindow::AnnuityWindow(const QString& marker, QWidget* parent)
    : SkinnedWindow(parent), m_compute(new SkinButton(QStringLiteral("计算"), body(), true)),
      m_export(new SkinButton(QStringLiteral("导出到Word"), body())), m_toggle(new SkinButton(kShowChart, body())),
      m_views(new QStackedWidget(body())), m_chart(new ChartView(body()))
{
    const auto company = ConfiguredCompany();
    m_mode = toolModeFor(marker, company ? insurerIndexOf(company->fullName) : 0);
    m_shortName = company ? company->shortName : companyTable().front().shortName;
    setObjectName(QStringLiteral("formAnnuity"));
    setModal(true);
    setCaption(m_mode == ToolMode::Bank ? QStringLiteral("银行存款演示") : QStringLiteral("年金换算"));
    m_compute->setObjectName(QStringLiteral("compute"));
    m_export->setObjectName(QStringLiteral("export"));
    m_toggle->setObjectName(QStringLiteral("toggleChart"));

    m_grid = makeGrid(toolGridTitles(m_mode), body());
    m_grid->setObjectName(QStringLiteral("grid"));
    // The columns take the grid's width whenever it changes, before the first calculation too.
    m_grid->installEventFilter(this);
    m_chart->setObjectName(QStringLiteral("chart"));
    m_chart->setBannerText(QStringLiteral("让") + m_shortName + QStringLiteral("告诉您"));
    m_views->addWidget(m_grid);
    m_views->addWidget(m_chart);

    auto* row = new QHBoxLayout(body());
    row->setContentsMargins(12, 10, 12, 12);
    auto* left = new QVBoxLayout;
    m_panel = buildPanel();
    left->addWidget(m_panel);
    m_ageNote = new QLabel(body());
    m_ageNote->setObjectName(QStringLiteral("ageNote"));
    m_ageNote->setWordWrap(true);
    m_ageNote->setMaximumWidth(m_panel->width());
    m_ageNote->setStyleSheet(QStringLiteral("color:#b04000;"));
    m_ageNote->hide();
    left->addWidget(m_ageNote);
    left->addStretch(1);
    for (SkinButton* button : {m_compute, m_export, m_toggle}) {
        button->setAutoDefault(false);
        left->addWidget(button);
    }
    row->addLayout(left);
    row->addWidget(m_views, 1);

    const bool usable = m_mode != ToolMode::ChinaLifeAnnuity;
    for (SkinButton* button : {m_compute, m_export, m_toggle})
        button->setEnabled(usable);
    connect(m_compute, &QPushButton::clicked, this, &AnnuityWindow::compute);
    connect(m_toggle, &QPushButton::clicked, this, &AnnuityWindow::toggleView);
    connect(m_export, &QPushButton::clicked, this, &AnnuityWindow::exportToWord);
    resize(900, 560);
    applySkin();
}

QWidget* AnnuityWindow::buildPanel()
{
    auto* panel = new QWidget(body());
    panel->setObjectName(QStringLiteral("panel"));
    panel->setFixedWidth(230);
    auto* form = new QFormLayout(panel);
    form->setContentsMargins(0, 0, 0, 0);
    switch (m_mode) {
    case ToolMode::ChinaLifeAnnuity:
        form->addRow(new QLabel(kAnnuityInProgress, panel));
        break;
    case ToolMode::PacificAnnuity:
    case ToolMode::PingAnAnnuity:
        addEdit(form, QStringLiteral("投保年龄："), QStringLiteral("age"), QStringLiteral("0"), 2);
        addCombo(form, QStringLiteral("性别："), QStringLiteral("sex"), sexChoices(), sexChoices().front());
        if (m_mode == ToolMode::PingAnAnnuity) {
            addCombo(form, QStringLiteral("领取频率："), QStringLiteral("frequency"), frequencyChoices(), frequencyChoices().front());
            addCombo(form, QStringLiteral("领取方式："), QStringLiteral("method"), methodChoices(), methodChoices().back());
        }
        addEdit(form, QStringLiteral("趸缴保费："), QStringLiteral("premium"), QStringLiteral("100000"), 9);
        addCombo(form, QStringLiteral("计算年数："), QStringLiteral("years"), yearChoices(), kDefaultYears);
        break;
    case ToolMode::Bank:
        addEdit(form, QStringLiteral("每年追加本金："), QStringLiteral("deposit"), QStringLiteral("1000"), 9);
        addEdit(form, QStringLiteral("追加本金年数："), QStringLiteral("depositYears"), QStringLiteral("20"), 2);
        addCombo(form, QStringLiteral("年利率："), QStringLiteral("rate"), rateChoices(), kDefaultRate);
        addCombo(form, QStringLiteral("计算年数："), QStringLiteral("years"), yearChoices(), kDefaultYears);
        addCombo(form, kInterestTaxLabel, QStringLiteral("interestTax"), interestTaxChoices(),
                 interestTaxChoiceOf(kDefaultInterestTaxPercent));
        break;
    }
    return panel;
}

QLineEdit* AnnuityWindow::addEdit(QFormLayout* form, const QString& label, const QString& name, const QString& value,
                                  int maxChars)
{
    auto* edit = new QLineEdit(value, form->parentWidget());
    edit->setObjectName(name);
    edit->setMaxLength(maxChars);
    edit->setAlignment(Qt::AlignRight);
    edit->installEventFilter(this);
    form->addRow(label, edit);
    return edit;
}

QComboBox* AnnuityWindow::addCombo(QFormLayout* form, const QString& label, const QString& name, const QStringList& items,
                                   const QString& current)
{
    auto* combo = new QComboBox(form->parentWidget());
    combo->setObjectName(name);
    combo->addItems(items);
    combo->setCurrentText(current);
    form->addRow(label, combo);
    return combo;
}

QLineEdit* AnnuityWindow::edit(const QString& name) const
{
    return m_panel->findChild<QLineEdit*>(name);
}

QComboBox* AnnuityWindow::combo(const QString& name) const
{
    return m_panel->findChild<QComboBox*>(name);
}

bool AnnuityWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        fitColumns();
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        else if (event->type() == QEvent::FocusOut)
            normalize(field);
    }
    return SkinnedWindow::eventFilter(watched, event);
}

// The field rules: the absolute value of the whole part (a text that is no number becomes 0),
// then the insurer's age limits.
void AnnuityWindow::normalize(QLineEdit* field)
{
    QString text = normalizedWholeText(field->text(), false);
    if (field->objectName() == QStringLiteral("age")) {
        const int age = text.toInt();
        const int used = m_mode == ToolMode::PacificAnnuity ? pacificAgeLimit(age) : pingAnAgeLimit(age);
        text = QString::number(used);
        // The note stays while the age shown is the one moved into range.
        const QString note = clampedAgeNote(m_mode, m_shortName, age, used);
        if (!note.isEmpty()) {
            m_ageNote->setText(note);
            m_ageNote->setProperty("age", text);
            m_ageNote->show();
        } else if (text != m_ageNote->property("age").toString()) {
            m_ageNote->hide();
        }
    }
    if (text != field->text())
        field->setText(text);
}

PanelEntries AnnuityWindow::entries() const
{
    PanelEntries e;
    auto text = [this](const QString& name) {
        if (QLineEdit* field = edit(name))
            return field->text();
        if (QComboBox* box = combo(name))
            return box->currentText();
        return QString();
    };
    e.age = text(QStringLiteral("age"));
    e.sex = text(QStringLiteral("sex"));
    e.premium = text(QStringLiteral("premium"));
    e.frequency = text(QStringLiteral("frequency"));
    e.method = text(QStringLiteral("method"));
    e.deposit = text(QStringLiteral("deposit"));
    e.depositYears = text(QStringLiteral("depositYears"));
    e.rate = text(QStringLiteral("rate"));
    e.years = text(QStringLiteral("years"));
    e.interestTax = text(QStringLiteral("interestTax"));
    return e;
}

bool AnnuityWindow::compute()
{
    if (m_mode == ToolMode::ChinaLifeAnnuity)
        return false;
    // Texts typed but not yet left follow the same rules as a field that loses focus.
    for (QLineEdit* field : m_panel->findChildren<QLineEdit*>())
        normalize(field);
    const PanelEntries e = entries();
    ToolGrid result;
    if (m_mode == ToolMode::Bank) {
        result = BankDeposit(BankInput{e.deposit.toDouble(), e.depositYears.toInt(), rateOfChoice(e.rate), yearsOfChoice(e.years),
                                       interestTaxOfChoice(e.interestTax)});
    } else {
        AnnuityInput in;
        in.age = e.age.toInt();
        in.male = e.sex == sexChoices().front();
        in.premium = e.premium.toDouble();
        in.years = yearsOfChoice(e.years);
        in.monthly = e.frequency == frequencyChoices()[1];
        in.method = std::max(0, int(methodChoices().indexOf(e.method)));
        try {
            ProductDb product(appState().databases.product);
            const AnnuityRateLookup rates = rateLookupFrom(product);
            result = m_mode == ToolMode::PacificAnnuity ? PacificAnnuity(in, rates) : PingAnAnnuity(in, rates);
        } catch (const DbError& error) {
            result.error = error.message();
        }
    }
    if (!result.ok()) {
        ShowMessage(result.error, kStyleWarning, kProductTitle, this);
        return false;
    }
    m_result = result.table;
    showGrid();
    m_chart->setChart(&m_result, toolChartGeometry(m_result, m_mode));
    return true;
}

void AnnuityWindow::showGrid()
{
    m_grid->setRowCount(m_result.yearCount());
    for (int r = 1; r <= m_result.yearCount(); ++r)
        for (int c = 0; c < m_result.columnCount(); ++c)
            setCell(m_grid, r - 1, c, m_result.cell(r, c), Qt::AlignRight | Qt::AlignVCenter);
    fitColumns();
}

void AnnuityWindow::fitColumns()
{
    const int columns = m_grid->columnCount();
    if (columns > 0)
        proportionColumns(m_grid, QVector<double>(columns, 1.0), columns);
}

void AnnuityWindow::resizeEvent(QResizeEvent* event)
{
    SkinnedWindow::resizeEvent(event);
    fitColumns();
}

bool AnnuityWindow::chartShown() const
{
    return m_views->currentWidget() == m_chart;
}

void AnnuityWindow::toggleView()
{
    const bool toChart = !chartShown();
    m_views->setCurrentWidget(toChart ? static_cast<QWidget*>(m_chart) : m_grid);
    m_toggle->setText(toChart ? kShowData : kShowChart);
    m_chart->hideReadout();
    if (toChart)
        m_chart->redraw();
}

void AnnuityWindow::exportToWord()
{
    if (!compute())
        return;
    AskAgentNameBeforeDocument(this);
    appState().modeText = QStringLiteral("年金");
    const QString path =
        documentPath(outputFolder(), annuityDocumentTitle(m_mode == ToolMode::Bank), programNow());
    QApplication::setOverrideCursor(Qt::BusyCursor);
    const BuildResult result = ExportAnnuityDocument(m_mode, entries(), m_result, path);
    QApplication::restoreOverrideCursor();
    if (!result.ok) {
        ShowMessage(result.outcome + (result.error.isEmpty() ? QString() : QStringLiteral("\n") + result.error), kStyleWarning,
                    kProductTitle, this);
        return;
    }
    OpenDeliveredFile(this, result.path);
    ShowDocumentDelivered(this, result.outcome, result.path);
}

void OpenAnnuityWindow(QWidget* parent, const QString& marker)
{
    appState().modeText = marker;
    AnnuityWindow window(marker, parent);
    window.exec();
}

} // namespace ance
