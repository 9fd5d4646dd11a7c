#include "OpenPlanDialog.h"

#include "ClientUi.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Presets.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace ance {

OpenPlanDialog::OpenPlanDialog(QWidget* parent)
    : SkinnedWindow(parent)
    , m_insured(new QComboBox)
    , m_holder(new QComboBox)
    , m_presets(new QListWidget)
    , m_memo(new QPlainTextEdit)
{
    setWindowTitle(QStringLiteral("导入预组合"));
    auto* panel = new SkinPanel(body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setVerticalSpacing(6);

    m_insured->setObjectName(QStringLiteral("insured"));
    m_holder->setObjectName(QStringLiteral("holder"));
    m_presets->setObjectName(QStringLiteral("presets"));
    m_memo->setObjectName(QStringLiteral("memo"));
    m_memo->setTabChangesFocus(true);

    // Insured: every member; holder: members of 18 and more.
    const LoadedPlan& plan = loadedPlan();
    for (int i = 1; i <= plan.personCount; ++i) {
        m_insured->addItem(plan.persons[i].name);
        if (plan.persons[i].age > 17)
            m_holder->addItem(plan.persons[i].name);
    }
    m_insured->setCurrentIndex(m_insured->count() == 1 ? 0 : -1);
    m_holder->setCurrentIndex(m_holder->count() == 1 ? 0 : -1);

    auto* people = new QHBoxLayout;
    people->addWidget(new QLabel(QStringLiteral("被保险人：")));
    people->addWidget(m_insured, 1);
    people->addSpacing(12);
    people->addWidget(new QLabel(QStringLiteral("投保人：")));
    people->addWidget(m_holder, 1);
    grid->addLayout(people, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("预组合列表：")), 1, 0);
    grid->addWidget(m_presets, 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("预组合说明：")), 3, 0);
    grid->addWidget(m_memo, 4, 0);

    auto* commands = new QVBoxLayout;
    const QList<std::tuple<QString, QString, void (OpenPlanDialog::*)()>> list = {
        {QStringLiteral("ok"), QStringLiteral("确定"), &OpenPlanDialog::accept},
        {QStringLiteral("cancel"), QStringLiteral("取消"), &OpenPlanDialog::reject},
        {QString(), QString(), nullptr},
        {QStringLiteral("rename"), QStringLiteral("更改名称"), &OpenPlanDialog::rename},
        {QStringLiteral("delete"), QStringLiteral("删除"), &OpenPlanDialog::remove},
        {QStringLiteral("saveMemo"), QStringLiteral("保存说明"), &OpenPlanDialog::saveMemo},
    };
    for (const auto& [name, caption, handler] : list) {
        if (name.isEmpty()) {
            commands->addStretch(1);
            continue;
        }
        auto* button = new SkinButton(caption, panel);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        commands->addWidget(button);
        m_buttons << button;
    }
    button(QStringLiteral("ok"))->setDefault(true);
    grid->addLayout(commands, 1, 1, 4, 1);

    connect(m_presets, &QListWidget::currentRowChanged, this, &OpenPlanDialog::showMemo);
    connect(m_presets, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    setTabOrder(m_insured, m_holder);
    setTabOrder(m_holder, m_presets);
    setTabOrder(m_presets, m_memo);
    fillPresets();
    resize(520, 440);
    applySkin();
}

SkinButton* OpenPlanDialog::button(const QString& name) const
{
    for (SkinButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

void OpenPlanDialog::fillPresets(const QString& select)
{
    QStringList names;
    guarded([&] { names = presetNames(uiSession().db); });
    m_presets->clear();
    m_presets->addItems(names);
    const int row = select.isEmpty() ? 0 : int(names.indexOf(select));
    m_presets->setCurrentRow(names.isEmpty() ? -1 : std::max(0, row));
    showMemo();
}

QString OpenPlanDialog::selectedPreset() const
{
    const QListWidgetItem* item = m_presets->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

void OpenPlanDialog::showMemo()
{
    const QString name = selectedPreset();
    QString memo;
    if (!name.isEmpty())
        guarded([&] { memo = presetMemo(uiSession().db, name); });
    m_memo->setPlainText(memo);
}

void OpenPlanDialog::saveMemo()
{
    const QString name = selectedPreset();
    if (!name.isEmpty())
        guarded([&] { savePresetMemo(uiSession().db, name, m_memo->toPlainText()); });
}

void OpenPlanDialog::rename()
{
    const QString name = selectedPreset();
    if (name.isEmpty())
        return;
    bool renamed = false;
    guarded([&] { renamed = renamePreset(guiPrompter(), uiSession().db, name); });
    if (renamed)
        fillPresets();
}

void OpenPlanDialog::remove()
{
    const QString name = selectedPreset();
    if (name.isEmpty())
        return;
    bool deleted = false;
    guarded([&] { deleted = deletePreset(guiPrompter(), uiSession().db, name); });
    if (deleted)
        fillPresets();
}

void OpenPlanDialog::accept()
{
    const QString name = selectedPreset();
    if (name.isEmpty())
        return;
    int imported = -1;
    guarded([&] {
        imported = importPreset(guiPrompter(), uiSession(), name, m_insured->currentText(), m_holder->currentText());
    });
    if (imported < 0) {
        // Refused: the focus goes to the list still empty.
        if (m_insured->currentIndex() < 0)
            m_insured->setFocus();
        else if (m_holder->currentIndex() < 0)
            m_holder->setFocus();
        return;
    }
    m_imported = imported;
    SkinnedWindow::accept();
}

} // namespace ance
