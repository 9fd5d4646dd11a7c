#include "MessageBox.h"

#include "SkinWidgets.h"
#include "WholeText.h"
#include "app/AppInfo.h"
#include "core/Prompter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ance {
namespace {

struct Previous {
    int style = kStyleWarning;
    QString title = kWindowTitle;
    QString proposal;
};

Previous& previous()
{
    static Previous p;
    return p;
}

} // namespace

MessageBox::MessageBox(Mode mode, const QString& text, int style, const QString& title, const QString& proposal,
                       QWidget* parent)
    : SkinnedWindow(parent)
    , m_label(new QLabel(body()))
{
    setIconClosesWindow(false);
    // Answered only by its own buttons: no close image on the title bar.
    setCloseVisible(false);
    setModal(true);
    setCaption(title);

    auto* panel = new SkinPanel(body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 16, 18, 12);
    layout->setSpacing(12);

    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(320);
    setWholeText(m_label, text);
    m_label->setObjectName(QStringLiteral("messageText"));
    layout->addWidget(m_label, 1);

    MessageLayout buttons;
    if (mode == Mode::Input) {
        m_input = new QLineEdit(proposal, panel);
        m_input->setObjectName(QStringLiteral("answer"));
        m_input->selectAll();
        layout->addWidget(m_input);
        buttons = decomposeStyle(1);
    } else {
        buttons = decomposeStyle(style);
        if (buttons.rightAligned)
            m_label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }

    // Buttons sit at the right edge, 200 twips apart, in the order of the style.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->setSpacing(13);
    for (int i = 0; i < buttons.buttons.size(); ++i) {
        auto* button = new SkinButton(buttons.captions[i], panel);
        const int code = buttons.buttons[i];
        connect(button, &QPushButton::clicked, this, [this, code] { finish(code); });
        row->addWidget(button);
        m_buttons << button;
        m_codes << code;
    }
    if (buttons.helpButton) {
        auto* help = new SkinButton(QStringLiteral("帮助"), panel);
        help->setAutoDefault(false);
        row->addWidget(help);
    }
    layout->addLayout(row);

    if (m_codes.contains(kCancel))
        m_escapeCode = kCancel;
    else if (m_codes.contains(kNo))
        m_escapeCode = kNo;
    else
        m_escapeCode = m_codes.isEmpty() ? kOk : m_codes.front();

    const int defaultIndex = std::clamp(buttons.defaultIndex, 0, int(m_buttons.size()) - 1);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setAutoDefault(mode == Mode::Message);
    if (mode == Mode::Input) {
        m_buttons[0]->setDefault(true);
        m_input->setFocus();
    } else if (!m_buttons.isEmpty()) {
        m_buttons[defaultIndex]->setDefault(true);
        m_buttons[defaultIndex]->setFocus();
    }
    adjustSize();
    resize(std::max(width(), 400), height());
    applySkin();
}

QString MessageBox::answer() const
{
    return m_code == kOk && m_input ? m_input->text() : QString();
}

void MessageBox::finish(int code)
{
    m_code = code;
    done(code == kOk || code == kYes ? Accepted : Rejected);
}

void MessageBox::reject()
{
    if (m_code == 0)
        m_code = m_escapeCode;
    QDialog::reject();
}

int ShowMessage(const QString& text, int style, const QString& title, QWidget* parent)
{
    Previous& p = previous();
    if (style != 0)
        p.style = style;
    if (!title.isEmpty())
        p.title = title;
    MessageBox box(MessageBox::Mode::Message, text, p.style, p.title, {}, parent);
    box.exec();
    return box.buttonCode() == 0 ? kOk : box.buttonCode();
}

QString AskText(const QString& text, const QString& title, const QString& proposal, QWidget* parent)
{
    Previous& p = previous();
    if (!title.isEmpty())
        p.title = title;
    if (!proposal.isEmpty())
        p.proposal = proposal;
    MessageBox box(MessageBox::Mode::Input, text, 1, p.title, p.proposal, parent);
    box.exec();
    return box.answer();
}

} // namespace ance
