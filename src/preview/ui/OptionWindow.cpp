#include "OptionWindow.h"

#include "PreviewWindow.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "app/Notices.h"
#include "output/ui/PageOptionWindow.h"
#include "output/ui/SlideOptionWindow.h"
#include "preview/PreviewTexts.h"
#include "ui/MessageBox.h"
#include "ui/SkinWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace ance {
namespace {


QComboBox* makeList(const QStringList& entries, const QString& key, QWidget* parent)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(key);
    list->addItems(entries);
    list->setMinimumWidth(180);
    return list;
}

} // namespace

OptionWindow::OptionWindow(QWidget* parent)
    : SkinnedWindow(parent)
{
    setObjectName(QStringLiteral("formOption"));
    resize(560, 400);
    applySkin();
    if (const auto company = ConfiguredCompany())
        m_companyShortName = company->shortName;

    auto* layout = new QHBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new SkinPanel(body());
    bar->setFixedWidth(120);
    auto* barColumn = new QVBoxLayout(bar);
    barColumn->setContentsMargins(6, 8, 6, 8);
    auto* heading = new QLabel(QStringLiteral("选项设置"), bar);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    barColumn->addWidget(heading);
    const QStringList panelCaptions = {QStringLiteral(" 基本选项"), QStringLiteral(" 程序界面"), QStringLiteral(" 方案书")};
    for (int i = 0; i < panelCaptions.size(); ++i) {
        auto* link = new PreviewLink(panelCaptions[i], bar);
        connect(link, &PreviewLink::clicked, this, [this, i] { showPanel(i); });
        barColumn->addWidget(link);
        m_panelLinks << link;
    }
    barColumn->addStretch(1);
    layout->addWidget(bar);

    auto* right = new QVBoxLayout;
    right->setContentsMargins(12, 10, 12, 10);
    m_panels = new QStackedWidget(body());

    // " 基本选项": the start-up page.
    auto* basic = new QWidget(m_panels);
    auto* basicForm = new QFormLayout(basic);
    const OptionList startup = startupOptionList();
    m_startup = makeList(startup.entries, startup.key, basic);
    basicForm->addRow(startup.label, m_startup);
    m_splash = new QCheckBox(QStringLiteral("显示启动窗体"), basic);
    m_splash->setObjectName(QStringLiteral("启动窗体"));
    m_splash->hide();
    m_panels->addWidget(basic);

    // " 程序界面": the skin.
    auto* look = new QWidget(m_panels);
    auto* lookForm = new QFormLayout(look);
    m_choices = loadOptionChoices(m_companyShortName);
    m_skin = makeList(m_choices.skinEntries, QStringLiteral("皮肤"), look);
    lookForm->addRow(QStringLiteral("皮肤方案："), m_skin);
    m_panels->addWidget(look);

    // " 方案书": the lists that shape the preview and the documents.
    auto* plan = new QWidget(m_panels);
    auto* planForm = new QFormLayout(plan);
    QString lastHeading;
    for (const OptionList& option : planOptionLists(m_companyShortName)) {
        if (option.heading != lastHeading && !option.heading.isEmpty()) {
            auto* label = new QLabel(option.heading, plan);
            label->setFont(bold);
            planForm->addRow(label);
        }
        lastHeading = option.heading;
        QComboBox* list = makeList(option.entries, option.key, plan);
        planForm->addRow(option.label, list);
        m_planLists << list;
    }
    m_panels->addWidget(plan);
    right->addWidget(m_panels, 1);

    auto* buttons = new QHBoxLayout;
    const QList<std::pair<QString, std::function<void()>>> actions = {
        {QStringLiteral("Word页面"), [this] { OpenPageOptions(this); }},
        {QStringLiteral("幻灯片页面"), [this] { OpenSlideOptions(this); }},
        {QStringLiteral("恢复默认值"), [this] { restoreDefaultValues(); }},
        {QStringLiteral("确定"), [this] { confirm(); }},
        {QStringLiteral("取消"), [this] { close(); }},
    };
    for (const auto& [caption, action] : actions) {
        if (caption == QStringLiteral("恢复默认值"))
            buttons->addStretch(1);
        auto* button = new SkinButton(caption, body(), caption == QStringLiteral("确定"));
        button->setObjectName(caption);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        buttons->addWidget(button);
        m_buttons << button;
    }
    right->addLayout(buttons);
    layout->addLayout(right, 1);

    showChoices(m_choices);
    showPanel(2);
}

QComboBox* OptionWindow::list(const QString& key) const
{
    if (key == QStringLiteral("皮肤"))
        return m_skin;
    if (key == startupOptionList().key)
        return m_startup;
    for (QComboBox* list : m_planLists)
        if (list->objectName() == key)
            return list;
    return nullptr;
}

SkinButton* OptionWindow::button(const QString& caption) const
{
    for (SkinButton* b : m_buttons)
        if (b->text() == caption)
            return b;
    return nullptr;
}

PreviewLink* OptionWindow::panelLink(const QString& caption) const
{
    for (PreviewLink* link : m_panelLinks)
        if (link->text().trimmed() == caption.trimmed())
            return link;
    return nullptr;
}

void OptionWindow::showPanel(int panel)
{
    m_panels->setCurrentIndex(panel);
    for (int i = 0; i < m_panelLinks.size(); ++i)
        m_panelLinks[i]->setHighlighted(i == panel);
}

int OptionWindow::currentPanel() const
{
    return m_panels->currentIndex();
}

void OptionWindow::showChoices(const OptionChoices& choices)
{
    for (int i = 0; i < m_planLists.size() && i < choices.plan.size(); ++i)
        m_planLists[i]->setCurrentIndex(choices.plan[i]);
    m_startup->setCurrentIndex(choices.startup);
    m_skin->setCurrentIndex(choices.skin);
    m_splash->setChecked(choices.showSplash);
}

OptionChoices OptionWindow::currentChoices() const
{
    OptionChoices choices = m_choices;
    for (int i = 0; i < m_planLists.size() && i < choices.plan.size(); ++i)
        choices.plan[i] = m_planLists[i]->currentIndex();
    choices.startup = m_startup->currentIndex();
    choices.skin = m_skin->currentIndex();
    choices.showSplash = m_splash->isChecked();
    return choices;
}

void OptionWindow::restoreDefaultValues()
{
    OptionChoices defaults = m_choices;
    restoreDefaults(defaults, m_companyShortName);
    showChoices(defaults);
}

void OptionWindow::confirm()
{
    storeOptionChoices(currentChoices(), m_companyShortName);
    accept();
}

void openOptions(QWidget* parent)
{
    OptionWindow window(parent);
    window.exec();
}

} // namespace ance
