#include "InsTempDialog.h"

#include "app/ui/GuiPrompter.h"
#include "ui/SkinWidgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ance {

InsTempDialog::InsTempDialog(const QString& kind, QWidget* parent)
    : SkinnedWindow(parent)
    , m_choice(extraChoiceFor(kind, loadedPlan()))
    , m_prompt(new QLabel(m_choice.prompt))
    , m_ok(new SkinButton(QStringLiteral("确定")))
{
    setWindowTitle(QStringLiteral("险种选项"));
    setCloseVisible(false);
    setIconClosesWindow(false);
    auto* panel = new SkinPanel(body());
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(18, 14, 18, 12);
    layout->addWidget(m_prompt);
    if (m_choice.textBox) {
        m_text = new QLineEdit(m_choice.defaultText);
        m_text->setObjectName(QStringLiteral("text"));
        m_text->setMaxLength(8);
        m_text->setAlignment(Qt::AlignRight);
        m_text->selectAll();
        layout->addWidget(m_text);
        m_prompt->setBuddy(m_text);
    } else {
        m_list = new QComboBox;
        m_list->setObjectName(QStringLiteral("choices"));
        m_list->addItems(m_choice.choices);
        m_list->setCurrentIndex(-1);
        layout->addWidget(m_list);
        m_prompt->setBuddy(m_list);
    }
    auto* cancel = new SkinButton(QStringLiteral("取消"));
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(m_ok);
    row->addWidget(cancel);
    layout->addLayout(row);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &InsTempDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &InsTempDialog::reject);
    if (m_text)
        m_text->setFocus();
    else
        m_list->setFocus();
    resize(340, 150);
    applySkin();
}

void InsTempDialog::accept()
{
    if (m_text) {
        const QString answer = cflqAnswer(guiPrompter(), m_text->text());
        if (answer.isEmpty()) {
            m_text->setFocus();
            m_text->selectAll();
            return;
        }
        m_answer = answer;
    } else {
        const int index = m_list->currentIndex();
        if (index < 0 || index >= m_choice.answers.size()) {
            guiPrompter().showMessage(m_choice.prompt, 48, {});
            return;
        }
        m_answer = m_choice.answers[index];
    }
    SkinnedWindow::accept();
}

QString InsTempDialog::ask(const QString& kind, QWidget* parent)
{
    InsTempDialog dialog(kind, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.answer() : QString();
}

} // namespace ance
