// The extra-choice dialog (formInsTemp): one prompt and a drop-down list or a text box,
// opened with a kind code; returns the answer to store in extraOption (empty on 取消).
#pragma once

#include "PolicyEditor.h"
#include "ui/SkinnedWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace ance {

class SkinButton;

class InsTempDialog : public SkinnedWindow {
    Q_OBJECT
public:
    InsTempDialog(const QString& kind, QWidget* parent = nullptr);

    QString answer() const { return m_answer; }
    QComboBox* choiceList() const { return m_list; }
    QLineEdit* textBox() const { return m_text; }
    QLabel* prompt() const { return m_prompt; }
    SkinButton* okButton() const { return m_ok; }

    void accept() override;

    // Opens the dialog of `kind` modally and returns its answer.
    static QString ask(const QString& kind, QWidget* parent);

private:
    ExtraChoice m_choice;
    QLabel* m_prompt;
    QComboBox* m_list = nullptr;
    QLineEdit* m_text = nullptr;
    SkinButton* m_ok;
    QString m_answer;
};

} // namespace ance
