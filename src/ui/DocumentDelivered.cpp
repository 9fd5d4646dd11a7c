#include "DocumentDelivered.h"

#include "MessageBox.h"
#include "SkinWidgets.h"
#include "WholeText.h"
#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "output/Delivery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace ance {

DeliveryButtons::DeliveryButtons(QWidget* parent)
    : QWidget(parent)
    , m_file(new SkinButton(QStringLiteral("打开文件"), this))
    , m_folder(new SkinButton(QStringLiteral("打开所在文件夹"), this))
{
    m_file->setObjectName(QStringLiteral("openFile"));
    m_folder->setObjectName(QStringLiteral("openFolder"));
    m_file->setAutoDefault(false);
    m_folder->setAutoDefault(false);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_file);
    row->addWidget(m_folder);
    connect(m_file, &QPushButton::clicked, this, [this] { OpenDeliveredFile(window(), m_path); });
    connect(m_folder, &QPushButton::clicked, this, [this] { OpenDeliveredFolder(window(), m_path); });
}

bool OpenDeliveredFile(QWidget* parent, const QString& path)
{
    const OpenOutcome outcome = openDeliveredFile(path);
    if (!outcome.ok)
        ShowMessage(outcome.message, kStyleWarning, kProductTitle, parent);
    return outcome.ok;
}

bool OpenDeliveredFolder(QWidget* parent, const QString& path)
{
    const OpenOutcome outcome = openDeliveredFolder(path);
    if (!outcome.ok)
        ShowMessage(outcome.message, kStyleWarning, kProductTitle, parent);
    return outcome.ok;
}

DocumentDeliveredBox::DocumentDeliveredBox(const QString& outcome, const QString& path, QWidget* parent)
    : SkinnedWindow(parent), m_label(new QLabel(body())), m_buttons(new DeliveryButtons(body()))
{
    setObjectName(QStringLiteral("documentDelivered"));
    setModal(true);
    setCloseVisible(false);
    setCaption(kProductTitle);
    m_label->setObjectName(QStringLiteral("messageText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_label->setMinimumWidth(380);
    setWholeText(m_label, deliveredText(outcome, path));
    m_buttons->setPath(path);
    auto* ok = new SkinButton(QStringLiteral("确定"), body());
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* panel = new QVBoxLayout(body());
    panel->setContentsMargins(18, 16, 18, 12);
    panel->setSpacing(12);
    panel->addWidget(m_label, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(m_buttons);
    row->addStretch(1);
    row->addWidget(ok);
    panel->addLayout(row);
    adjustSize();
    resize(std::max(width(), 460), height());
    applySkin();
    ok->setFocus();
}

void ShowDocumentDelivered(QWidget* parent, const QString& outcome, const QString& path)
{
    DocumentDeliveredBox box(outcome, path, parent);
    box.exec();
}

} // namespace ance
