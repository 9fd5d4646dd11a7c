/*
 * Lets the user pick a main product, or set the options of one given rider, and hands the result
 * to the policy rules. The constructor fills the product list, and each change of row runs
 * chooseProduct, which reloads the help text, the amount box and both option lists. On 确定, accept
 * tidies the amount and passes the selection to acceptMainProduct or acceptRider, which write to
 * the shared loaded plan. The dialog closes only when they report success.
 */
#include "ProductDialog.h"

#include "ClientUi.h"
#include "InsTempDialog.h"
#include "PolicyEditor.h"
#include "app/ui/GuiPrompter.h"
#include "clients/ProductHelp.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace ance {

// An empty rider code selects main-product mode; otherwise the list holds just that rider, or
// nothing if the catalogue does not know it. m_isMain is fixed here and steers every later choice
// between main and rider rules.
ProductDialog::ProductDialog(const QString& riderCode, QWidget* parent)
    : SkinnedWindow(parent)
    , m_isMain(riderCode.isEmpty())
    , m_products(new QListWidget)
    , m_main(new QComboBox)
    , m_secondary(new QComboBox)
    , m_help(new QLabel)
    , m_baseCaption(new QLabel)
    , m_base(new QLineEdit)
    , m_ok(new SkinButton(QStringLiteral("确定")))
{
    setWindowTitle(m_isMain ? QStringLiteral("选择主险") : QStringLiteral("选择附加险"));
    auto* panel = new SkinPanel(body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setVerticalSpacing(8);
    m_products->setObjectName(QStringLiteral("products"));
    m_main->setObjectName(QStringLiteral("mainOption"));
    m_secondary->setObjectName(QStringLiteral("secondaryOption"));
    m_base->setObjectName(QStringLiteral("base"));
    // The ten characters include the unit 元 or 份 that normalizedBase appends.
    m_base->setMaxLength(10);
    m_base->setAlignment(Qt::AlignRight);
    m_base->installEventFilter(this);

    grid->addWidget(new QLabel(m_isMain ? QStringLiteral("主险：") : QStringLiteral("附加险：")), 0, 0, 1, 2);
    grid->addWidget(m_products, 1, 0, 1, 2);
    // What the selected product is: kinds of cover, what one 份 buys, its first responsibility.
    m_help->setObjectName(QStringLiteral("productHelp"));
    m_help->setWordWrap(true);
    m_help->setTextFormat(Qt::PlainText);
    m_help->setFrameShape(QFrame::StyledPanel);
    m_help->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_help->setMinimumHeight(m_help->fontMetrics().lineSpacing() * 4 + 8);
    grid->addWidget(m_help, 2, 0, 1, 2);
    auto* mainLabel = new QLabel(QStringLiteral("主选项："));
    mainLabel->setBuddy(m_main);
    grid->addWidget(mainLabel, 3, 0, Qt::AlignRight);
    grid->addWidget(m_main, 3, 1);
    auto* secondaryLabel = new QLabel(QStringLiteral("次选项"));
    secondaryLabel->setBuddy(m_secondary);
    grid->addWidget(secondaryLabel, 4, 0, Qt::AlignRight);
    grid->addWidget(m_secondary, 4, 1);
    m_baseCaption->setBuddy(m_base);
    grid->addWidget(m_baseCaption, 5, 0, Qt::AlignRight);
    grid->addWidget(m_base, 5, 1);
    grid->setColumnStretch(1, 1);
    auto* cancel = new SkinButton(QStringLiteral("取消"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(cancel);
    grid->addLayout(row, 6, 0, 1, 2);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ProductDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ProductDialog::reject);
    connect(m_base, &QLineEdit::editingFinished, this, &ProductDialog::normalizeBase);

    LoadedPlan& plan = loadedPlan();
    // The list rows are added below in the order of m_infos, and current() and chooseProduct use
    // the row as an index into it, so sorting or filtering the widget alone would select the wrong
    // product.
    guarded([&] {
        ProductDb& product = uiSession().product;
        if (m_isMain) {
            m_infos = offeredMainProductsFor(product, plan);
        } else if (const auto info = product.rider(riderCode)) {
            m_infos << *info;
        }
    });
    int widest = 0;
    for (const ProductInfo& info : m_infos) {
        auto* item = new QListWidgetItem(info.name, m_products);
        item->setToolTip(info.name);
        widest = std::max(widest, m_products->fontMetrics().horizontalAdvance(info.name));
    }
    // Wide enough for the longest name: no product or rider name is cut.
    m_products->setMinimumWidth(widest + 2 * m_products->frameWidth() + m_products->verticalScrollBar()->sizeHint().width() + 12);
    // Connected before the first row is set, so that selecting it fills the fields. With no
    // products the row stays -1 and the fields stay blank.
    connect(m_products, &QListWidget::currentRowChanged, this, &ProductDialog::chooseProduct);

    // Start on the first product, or on the work policy's own product with its choices.
    int start = m_infos.isEmpty() ? -1 : 0;
    // If the work policy's product is no longer offered, start keeps pointing at the first row and
    // the saved choices are not restored.
    if (m_isMain && !plan.workPolicy.productCode.isEmpty()) {
        for (int i = 0; i < m_infos.size(); ++i)
            if (m_infos[i].code == plan.workPolicy.productCode)
                start = i;
    }
    m_products->setCurrentRow(start);
    // Has to follow setCurrentRow, because chooseProduct clears both combo boxes and resets the
    // amount. A saved option title that is no longer listed leaves the default selected.
    if (m_isMain && start >= 0 && m_infos[start].code == plan.workPolicy.productCode) {
        const PolicySlot& p = plan.workPolicy;
        if (m_main->findText(p.optionTitle) >= 0)
            m_main->setCurrentIndex(m_main->findText(p.optionTitle));
        if (m_secondary->findText(p.optionalTitle) >= 0)
            m_secondary->setCurrentIndex(m_secondary->findText(p.optionalTitle));
        if (!m_base->isReadOnly())
            m_base->setText(normalizedBase(QString::number(double(p.baseValue)), p.singleBaoE, true));
    }
    // Each call places the second widget after the first, so the pairs must run in this order to
    // form one chain.
    setTabOrder(m_products, m_main);
    setTabOrder(m_main, m_secondary);
    setTabOrder(m_secondary, m_base);
    setTabOrder(m_base, m_ok);
    setTabOrder(m_ok, cancel);
    m_products->setFocus();
    resize(std::max(440, m_products->minimumWidth() + 40), 500);
    applySkin();
}

// Returns null when no row is selected. The pointer refers to an element of m_infos and holds only
// while that list is unchanged.
const ProductInfo* ProductDialog::current() const
{
    const int row = m_products->currentRow();
    return row >= 0 && row < m_infos.size() ? &m_infos[row] : nullptr;
}

// Clears everything first, so an invalid row leaves no options or help from the previous product.
// Changing the product also discards an amount already typed.
void ProductDialog::chooseProduct(int row)
{
    m_main->clear();
    m_secondary->clear();
    m_help->clear();
    if (row < 0 || row >= m_infos.size())
        return;
    const ProductInfo& info = m_infos[row];
    guarded([&] { m_help->setText(productHelp(uiSession().product, info).text()); });
    const BaseBox box = m_isMain ? mainBaseBox(info) : riderBaseBox(info);
    m_baseCaption->setText(box.caption);
    m_base->setText(box.text);
    m_base->setReadOnly(!box.editable);
    // A fixed amount is skipped by Tab and by mouse clicks, so the cursor never lands in a box
    // that cannot be edited.
    m_base->setFocusPolicy(box.editable ? Qt::StrongFocus : Qt::NoFocus);
    OptionLists lists;
    guarded([&] {
        const int age = loadedPlan().insured.age;
        lists = m_isMain ? mainOptionLists(uiSession().product, info.code, age)
                         : riderOptionLists(uiSession().product, info.code, age);
    });
    m_main->addItems(lists.main);
    // Set after addItems, because filling an empty combo box selects its first entry. For an empty
    // list the default is -1, the box is disabled, and accept passes an empty title.
    m_main->setCurrentIndex(lists.mainDefault);
    m_main->setEnabled(!lists.main.isEmpty());
    m_secondary->addItems(lists.secondary);
    m_secondary->setCurrentIndex(lists.secondaryDefault);
    m_secondary->setEnabled(!lists.secondary.isEmpty());
}

// Selects the whole amount when the box gains focus, so typing replaces it. The event itself is
// passed on, not consumed.
bool ProductDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The zero timer delays the selection until the current event is done; a mouse press that gave
    // the focus would otherwise set the cursor and undo it. With m_base as context, the call is
    // dropped if the box is gone.
    if (watched == m_base && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_base, &QLineEdit::selectAll);
    return SkinnedWindow::eventFilter(watched, event);
}

// Runs when editing ends and again from accept. Setting the text from code does not emit
// editingFinished, so this cannot call itself.
void ProductDialog::normalizeBase()
{
    if (const ProductInfo* info = current(); info && !m_base->isReadOnly())
        m_base->setText(normalizedBase(m_base->text(), info->singleBaoE, m_isMain));
}

void ProductDialog::accept()
{
    const ProductInfo* info = current();
    if (!info)
        return;
    // Called directly so that the amount passed on is in its normal form even if editingFinished
    // has not fired.
    normalizeBase();
    // Starts false, so the dialog stays open unless an accept function reports that the product
    // was taken.
    bool taken = false;
    // Called only if the product needs an extra choice, and while accept is still running, so
    // capturing this is enough. An empty answer cancels the acceptance, not the dialog.
    const ExtraAsker ask = [this](const QString& kind) { return InsTempDialog::ask(kind, this); };
    guarded([&] {
        LoadedPlan& plan = loadedPlan();
        ProductDb& product = uiSession().product;
        taken = m_isMain ? acceptMainProduct(guiPrompter(), product, plan, *info, m_main->currentText(),
                                             m_secondary->currentText(), m_base->text(), ask)
                         : acceptRider(guiPrompter(), product, plan, *info, m_main->currentText(),
                                       m_secondary->currentText(), m_base->text(), ask);
    });
    if (taken)
        SkinnedWindow::accept();
}

} // namespace ance
