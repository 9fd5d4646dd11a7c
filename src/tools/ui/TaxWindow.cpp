#include "TaxWindow.h"

#include "tools/IncomeTax.h"
#include "tools/ToolFields.h"
#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ance {
namespace {

constexpr int kFieldChars = 9;
const char* const kWholeProperty = "wholeNumber";

QString zero()
{
    return QStringLiteral("0.00");
}

QString bare(const QString& label)
{
    return QString(label).remove(QStringLiteral("："));
}

} // namespace

TaxWindow::TaxWindow(QWidget* parent)
    : SkinnedWindow(parent), m_category(new QComboBox(body())), m_panels(new QStackedWidget(body())),
      m_result(new QLineEdit(body())), m_compute(new SkinButton(QStringLiteral("计算税额"), body(), true))
{
    setObjectName(QStringLiteral("formTax"));
    setModal(true);
    setCaption(QStringLiteral("个人所得税计算"));
    m_category->setObjectName(QStringLiteral("category"));
    m_category->addItems(taxCategoryNames());
    m_result->setObjectName(QStringLiteral("result"));
    m_result->setReadOnly(true);
    m_result->setAlignment(Qt::AlignRight);
    m_result->setText(zero());
    m_compute->setObjectName(QStringLiteral("compute"));
    m_fields.resize(kTaxCategoryCount);
    for (int c = 0; c < kTaxCategoryCount; ++c)
        m_panels->addWidget(buildPanel(c));

    auto* column = new QVBoxLayout(body());
    column->setContentsMargins(14, 10, 14, 12);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("缴税类别："), body()));
    top->addWidget(m_category, 1);
    column->addLayout(top);
    column->addWidget(m_panels, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("应纳税额："), body()));
    bottom->addWidget(m_result, 1);
    bottom->addWidget(new QLabel(QStringLiteral("元"), body()));
    bottom->addSpacing(16);
    bottom->addWidget(m_compute);
    column->addLayout(bottom);

    connect(m_category, &QComboBox::currentIndexChanged, this, &TaxWindow::showCategory);
    connect(m_compute, &QPushButton::clicked, this, &TaxWindow::compute);
    m_category->setCurrentIndex(0);
    showCategory(0);
    resize(620, 400);
    applySkin();
}

QWidget* TaxWindow::buildPanel(int category)
{
    auto* panel = new QWidget(m_panels);
    panel->setObjectName(QStringLiteral("panel%1").arg(category));
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 6, 0, 6);
    auto* form = new QFormLayout;
    column->addLayout(form);
    switch (TaxCategory(category)) {
    case TaxCategory::Wages:
        addField(form, category, QStringLiteral("月实际收入额："), zero());
        addField(form, category, QStringLiteral("应减除费用额："), toolAmountText(wageDeduction(kDefaultWageRules)));
        m_rules = new QComboBox(panel);
        m_rules->setObjectName(QStringLiteral("rules"));
        m_rules->addItems(wageRuleNames());
        m_rules->setCurrentIndex(int(kDefaultWageRules));
        form->addRow(QStringLiteral("税制："), m_rules);
        connect(m_rules, &QComboBox::currentIndexChanged, this, &TaxWindow::rulesChanged);
        break;
    case TaxCategory::Business:
        addField(form, category, QStringLiteral("纳税年度收入总额："), zero());
        addField(form, category, QStringLiteral("成本："), zero());
        addField(form, category, QStringLiteral("费用："), zero());
        addField(form, category, QStringLiteral("损失："), zero());
        break;
    case TaxCategory::Contract:
        addField(form, category, QStringLiteral("纳税年度收入总额："), zero());
        addField(form, category, QStringLiteral("月允许减除费用额："), QStringLiteral("800.00"));
        addField(form, category, QStringLiteral("月份数："), QStringLiteral("12"), true);
        break;
    case TaxCategory::Remuneration: {
        addField(form, category, QStringLiteral("每次收入额："), zero());
        auto* group = new QButtonGroup(panel);
        auto* kinds = new QVBoxLayout;
        for (const QString& name : remunerationKindNames()) {
            auto* button = new QRadioButton(name, panel);
            button->setObjectName(QStringLiteral("kind%1").arg(m_kinds.size()));
            group->addButton(button);
            kinds->addWidget(button);
            m_kinds << button;
        }
        m_kinds.front()->setChecked(true);
        form->addRow(QString(), kinds);
        break;
    }
    case TaxCategory::PropertyTransfer:
        addField(form, category, QStringLiteral("转让财产收入额："), zero());
        addField(form, category, QStringLiteral("财产原值："), zero());
        addField(form, category, QStringLiteral("合理费用："), zero());
        break;
    case TaxCategory::Interest:
        addField(form, category, QStringLiteral("合理费用："), zero());
        break;
    }
    auto* tips = new QLabel(panel);
    tips->setObjectName(QStringLiteral("tips%1").arg(category));
    tips->setWordWrap(true);
    tips->setTextFormat(Qt::PlainText);
    tips->setStyleSheet(QStringLiteral("color: #204080;"));
    tips->setText(displayText(taxTipText(TaxCategory(category))));
    m_tips << tips;
    column->addWidget(tips);
    column->addStretch(1);
    return panel;
}

QLineEdit* TaxWindow::addField(QFormLayout* form, int category, const QString& label, const QString& value, bool whole)
{
    auto* edit = new QLineEdit(value, form->parentWidget());
    edit->setObjectName(bare(label));
    edit->setMaxLength(kFieldChars);
    edit->setAlignment(Qt::AlignRight);
    edit->setProperty(kWholeProperty, whole);
    edit->installEventFilter(this);
    m_fields[category].append({label, edit});
    form->addRow(label, edit);
    return edit;
}

QLineEdit* TaxWindow::field(int category, const QString& label) const
{
    for (const auto& [text, edit] : m_fields.value(category))
        if (text == label || bare(text) == label)
            return edit;
    return nullptr;
}

bool TaxWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* edit = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn) {
            // The agent types at most nine characters; a longer formatted text loses only
            // its trailing decimals here, not its value.
            edit->setMaxLength(kFieldChars);
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        } else if (event->type() == QEvent::FocusOut) {
            // A number becomes its absolute value ("0.00", or whole months); anything else
            // stays as typed so that 计算税额 can name it. The formatted text may be longer
            // than what can be typed ("123456789.00").
            const bool whole = edit->property(kWholeProperty).toBool();
            const QString text = whole ? normalizedWholeText(edit->text(), true) : normalizedAmountText(edit->text(), true);
            edit->setMaxLength(std::max(kFieldChars, int(text.size())));
            edit->setText(text);
        }
    }
    return SkinnedWindow::eventFilter(watched, event);
}

void TaxWindow::showCategory(int category)
{
    if (category < 0 || category >= kTaxCategoryCount)
        return;
    m_panels->setCurrentIndex(category);
}

void TaxWindow::rulesChanged(int index)
{
    const auto rules = WageRules(index);
    field(0, QStringLiteral("应减除费用额"))->setText(toolAmountText(wageDeduction(rules)));
    m_tips[0]->setText(displayText(taxTipText(TaxCategory::Wages, rules)));
}

void TaxWindow::compute()
{
    const int category = m_category->currentIndex();
    TaxInput input;
    input.category = TaxCategory(category);
    input.rules = m_rules ? WageRules(m_rules->currentIndex()) : kDefaultWageRules;
    QVector<double> values;
    for (const auto& [label, edit] : m_fields[category]) {
        const FieldValue read = readAmountField(edit->text(), bare(label), kFieldChars, true);
        if (!read.ok()) {
            ShowMessage(read.error, kStyleWarning, kProductTitle, this);
            edit->setFocus();
            return;
        }
        values << std::fabs(read.value);
    }
    input.amount = values.value(0);
    switch (input.category) {
    case TaxCategory::Wages:
        input.deduction = values.value(1);
        break;
    case TaxCategory::Business:
        input.cost = values.value(1);
        input.expenses = values.value(2);
        input.loss = values.value(3);
        break;
    case TaxCategory::Contract:
        input.deduction = values.value(1);
        input.months = int(std::trunc(values.value(2)));
        break;
    case TaxCategory::Remuneration:
        for (int i = 0; i < m_kinds.size(); ++i)
            if (m_kinds[i]->isChecked()) {
                input.kind = RemunerationKind(i);
                break;
            }
        break;
    case TaxCategory::PropertyTransfer:
        input.original = values.value(1);
        input.expenses = values.value(2);
        break;
    case TaxCategory::Interest:
        break;
    }
    m_result->setText(toolAmountText(CalcIncomeTax(input).tax));
}

void OpenTaxWindow(QWidget* parent)
{
    TaxWindow window(parent);
    window.exec();
}

} // namespace ance
