#include "ContractDialog.h"

#include "ClientUi.h"
#include "PolicyEditor.h"
#include "ProductDialog.h"
#include "app/ui/GuiPrompter.h"
#include "clients/Plans.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace ance {

QStringList contractTips()
{
    return {QStringLiteral("这个是保单资料的操作界面。"), QStringLiteral("主要操作步骤与顺序如下："),
            QStringLiteral("1、选择被保险人与投保人；"), QStringLiteral("2、选择主险；"), QStringLiteral("3、选择附加险。"),
            QStringLiteral("提示："), QStringLiteral("1、根据规定，18周岁以上才能作为投保人；"),
            QStringLiteral("2、程序会根据被保险人、投保人的性别、年龄自动筛选出可投保的险种供选择；"),
            QStringLiteral("3、由于各地各机构的投保规则（保额的限制、主附险的搭配等等）可能有所区别，所以在制作方案的过程中要自己把握。")};
}

ContractDialog::ContractDialog(QWidget* parent)
    : SkinnedWindow(parent)
    , m_insured(new QComboBox)
    , m_holder(new QComboBox)
    , m_mainText(new QLabel)
    , m_mainPremium(new QLabel(QStringLiteral("0.0元")))
    , m_total(new QLabel(QStringLiteral("0.0元")))
    , m_available(new QListWidget)
    , m_chosen(makeGrid({QStringLiteral("已选附加险"), QStringLiteral("险种选项"), QStringLiteral("保费(元)")}, nullptr))
    , m_tips(new TipsPanel)
{
    setWindowTitle(QStringLiteral("保单资料"));
    m_insured->setObjectName(QStringLiteral("insured"));
    m_holder->setObjectName(QStringLiteral("holder"));
    m_mainText->setObjectName(QStringLiteral("mainText"));
    m_mainPremium->setObjectName(QStringLiteral("mainPremium"));
    m_total->setObjectName(QStringLiteral("total"));
    m_available->setObjectName(QStringLiteral("available"));
    m_chosen->setObjectName(QStringLiteral("chosen"));
    m_mainText->setWordWrap(true);
    m_mainText->setFrameShape(QFrame::StyledPanel);
    m_mainText->setMinimumHeight(40);
    m_mainText->setTextFormat(Qt::PlainText);
    QFont bold = m_total->font();
    bold.setBold(true);
    m_total->setFont(bold);
    m_mainPremium->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto makeButton = [this](const QString& name, const QString& caption, void (ContractDialog::*handler)(),
                             bool highlighted = false) {
        auto* button = new SkinButton(caption, nullptr, highlighted);
        button->setObjectName(name);
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, handler);
        m_buttons << button;
        return button;
    };
    SkinButton* chooseMainButton = makeButton(QStringLiteral("chooseMain"), QStringLiteral("选择主险"), &ContractDialog::chooseMain, true);
    SkinButton* add = makeButton(QStringLiteral("add"), QStringLiteral(">"), &ContractDialog::addRider);
    SkinButton* remove = makeButton(QStringLiteral("remove"), QStringLiteral("<"), &ContractDialog::removeRider);
    SkinButton* removeAll = makeButton(QStringLiteral("removeAll"), QStringLiteral("<<"), &ContractDialog::removeAllRiders);
    SkinButton* ok = makeButton(QStringLiteral("ok"), QStringLiteral("确定"), &ContractDialog::accept);
    SkinButton* tips = makeButton(QStringLiteral("tips"), QStringLiteral("关闭提示"), &ContractDialog::toggleTips);
    for (SkinButton* narrow : {add, remove, removeAll})
        narrow->setFixedWidth(44);
    ok->setDefault(true);
    ok->setAutoDefault(true);

    auto* panel = new SkinPanel(body());
    auto* outer = new QHBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(panel, 1);
    outer->addWidget(m_tips);
    m_tips->setLines(contractTips());

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* people = new QHBoxLayout;
    auto* insuredLabel = new QLabel(QStringLiteral("被保险人："));
    insuredLabel->setBuddy(m_insured);
    auto* holderLabel = new QLabel(QStringLiteral("投保人："));
    holderLabel->setBuddy(m_holder);
    people->addWidget(insuredLabel);
    people->addWidget(m_insured, 1);
    people->addSpacing(16);
    people->addWidget(holderLabel);
    people->addWidget(m_holder, 1);
    layout->addLayout(people);

    auto* mainRow = new QHBoxLayout;
    mainRow->addWidget(chooseMainButton);
    mainRow->addWidget(m_mainText, 1);
    mainRow->addWidget(m_mainPremium);
    layout->addLayout(mainRow);

    auto* riders = new QGridLayout;
    riders->addWidget(new QLabel(QStringLiteral("可选附加险")), 0, 0);
    riders->addWidget(m_available, 1, 0);
    auto* arrows = new QVBoxLayout;
    arrows->addStretch(1);
    arrows->addWidget(add);
    arrows->addWidget(remove);
    arrows->addWidget(removeAll);
    arrows->addStretch(1);
    riders->addLayout(arrows, 1, 1);
    riders->addWidget(m_chosen, 1, 2);
    riders->setColumnStretch(0, 2);
    riders->setColumnStretch(2, 5);
    layout->addLayout(riders, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(tips);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("保费合计：")));
    bottom->addWidget(m_total);
    bottom->addSpacing(16);
    bottom->addWidget(ok);
    layout->addLayout(bottom);

    m_chosen->installEventFilter(this);
    connect(m_available, &QListWidget::itemDoubleClicked, this, [this] { addRider(); });
    connect(m_chosen, &QTableWidget::cellDoubleClicked, this, [this] { removeRider(); });

    // The people, then the policy being edited (or an empty one).
    LoadedPlan& plan = loadedPlan();
    m_insured->addItems(insuredChoices(plan));
    m_holder->addItems(holderChoices(plan));
    m_insured->setCurrentIndex(m_insured->count() == 1 ? 0 : -1);
    m_holder->setCurrentIndex(m_holder->count() == 1 ? 0 : -1);
    connect(m_insured, &QComboBox::currentIndexChanged, this, [this] { personChosen(true); });
    connect(m_holder, &QComboBox::currentIndexChanged, this, [this] { personChosen(false); });
    if (m_insured->currentIndex() >= 0)
        choosePerson(plan, m_insured->currentText(), true);
    if (m_holder->currentIndex() >= 0)
        choosePerson(plan, m_holder->currentText(), false);
    startWorkPolicy(plan, plan.editPolicy);
    if (!plan.workPolicy.productCode.isEmpty()) {
        if (const PersonSlot* insured = plan.personById(plan.workPolicy.insuredId))
            m_insured->setCurrentIndex(m_insured->findText(insured->name));
        if (const PersonSlot* holder = plan.personById(plan.workPolicy.holderId))
            m_holder->setCurrentIndex(m_holder->findText(holder->name));
    }
    loadData();

    setTabOrder(m_insured, m_holder);
    setTabOrder(m_holder, chooseMainButton);
    setTabOrder(chooseMainButton, m_available);
    setTabOrder(m_available, add);
    setTabOrder(add, remove);
    setTabOrder(remove, removeAll);
    setTabOrder(removeAll, m_chosen);
    setTabOrder(m_chosen, tips);
    setTabOrder(tips, ok);
    m_insured->setFocus();
    resize(820, 480);
    applySkin();
    m_ready = true;
}

SkinButton* ContractDialog::button(const QString& name) const
{
    for (SkinButton* b : m_buttons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

bool ContractDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_chosen && event->type() == QEvent::Resize)
        proportionColumns(m_chosen, {3, 5, 2}, 10);
    return SkinnedWindow::eventFilter(watched, event);
}

void ContractDialog::personChosen(bool asInsured)
{
    LoadedPlan& plan = loadedPlan();
    QComboBox* list = asInsured ? m_insured : m_holder;
    if (list->currentIndex() < 0 || !choosePerson(plan, list->currentText(), asInsured))
        return;
    const QString& code = plan.workPolicy.productCode;
    if (!m_ready || code.isEmpty() || code == kInvalidProduct)
        return;
    plan.workPolicy.insuredId = plan.insured.id;
    plan.workPolicy.holderId = plan.holder.id;
    loadData();
}

void ContractDialog::loadData()
{
    PolicyView view;
    guarded([&] { view = LoadData(loadedPlan(), uiSession().product); });
    m_mainText->setText(view.mainText);
    m_mainPremium->setText(view.mainPremium);
    m_total->setText(view.totalPremium);
    m_chosen->clearContents();
    m_chosen->setRowCount(int(view.chosen.size()));
    for (int r = 0; r < view.chosen.size(); ++r) {
        setCell(m_chosen, r, 0, view.chosen[r].name);
        setCell(m_chosen, r, 1, view.chosen[r].option);
        // A long name or option text cut by its column is shown whole under the pointer.
        m_chosen->item(r, 0)->setToolTip(view.chosen[r].name);
        m_chosen->item(r, 1)->setToolTip(view.chosen[r].option);
        setCell(m_chosen, r, 2, view.chosen[r].premium, Qt::AlignRight | Qt::AlignVCenter);
    }
    m_available->clear();
    int widest = 0;
    for (const ProductInfo& info : view.available) {
        auto* item = new QListWidgetItem(info.name, m_available);
        item->setData(Qt::UserRole, info.code);
        item->setToolTip(info.name);
        widest = std::max(widest, m_available->fontMetrics().horizontalAdvance(info.name));
    }
    // The list is as wide as its longest rider name (plus frame and scroll bar).
    m_available->setMinimumWidth(widest + 2 * m_available->frameWidth() + m_available->verticalScrollBar()->sizeHint().width() + 12);
}

void ContractDialog::chooseMain()
{
    if (m_insured->currentIndex() < 0 || m_holder->currentIndex() < 0) {
        guiPrompter().showMessage(kChooseParties, 48, {});
        (m_insured->currentIndex() < 0 ? m_insured : m_holder)->setFocus();
        return;
    }
    InsMainDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        loadData();
}

void ContractDialog::addRider()
{
    const QListWidgetItem* item = m_available->currentItem();
    if (!item || !item->isSelected())
        return;
    if (loadedPlan().workPolicy.riderCount >= kMaxRiders) {
        guiPrompter().showMessage(QStringLiteral("已经有15个附加险了，达到了系统的最大值。"), 48, {});
        return;
    }
    InsAttDialog dialog(item->data(Qt::UserRole).toString(), this);
    if (dialog.exec() == QDialog::Accepted)
        loadData();
}

void ContractDialog::removeRider()
{
    const QList<QTableWidgetItem*> items = m_chosen->selectedItems();
    if (items.isEmpty())
        return;
    const QTableWidgetItem* name = m_chosen->item(items.front()->row(), 0);
    if (!name)
        return;
    ance::removeRider(loadedPlan(), name->text());
    loadData();
}

void ContractDialog::removeAllRiders()
{
    ance::removeAllRiders(loadedPlan());
    loadData();
}

void ContractDialog::toggleTips()
{
    const bool show = m_tips->isHidden();
    m_tips->setVisible(show);
    button(QStringLiteral("tips"))->setText(show ? QStringLiteral("关闭提示") : QStringLiteral("打开提示"));
}

void ContractDialog::accept()
{
    int stored = 0;
    guarded([&] { stored = storeWorkPolicy(guiPrompter(), uiSession()); });
    if (stored == 0) {
        if (m_insured->currentIndex() < 0)
            m_insured->setFocus();
        else if (m_holder->currentIndex() < 0)
            m_holder->setFocus();
        else
            button(QStringLiteral("chooseMain"))->setFocus();
        return;
    }
    SkinnedWindow::accept();
}

} // namespace ance
