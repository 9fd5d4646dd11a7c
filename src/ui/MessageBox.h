// The skinned message and input boxes (ShowMessage, AskText).
//
// ShowMessage lays out the buttons of a style code (decomposeStyle) from the right edge and
// returns the code of the button pressed: 确定 1, 取消 2, 重试 4, 是 6, 否 7. Closing the box
// by the keyboard (Escape) returns 取消 where it is shown, 否 for 是/否, otherwise 1.
// A style of 0 keeps the previous style; an empty title keeps the previous title.
#pragma once

#include "SkinnedWindow.h"

class QLabel;
class QLineEdit;

namespace ance {

class SkinButton;

class MessageBox : public SkinnedWindow {
    Q_OBJECT
public:
    enum class Mode { Message, Input };

    MessageBox(Mode mode, const QString& text, int style, const QString& title, const QString& proposal,
               QWidget* parent = nullptr);

    int buttonCode() const { return m_code; }
    QString answer() const;
    QLineEdit* input() const { return m_input; }
    QLabel* label() const { return m_label; }
    // Visible buttons, left to right.
    const QVector<SkinButton*>& buttons() const { return m_buttons; }

protected:
    void reject() override;

private:
    void finish(int code);

    QLabel* m_label;
    QLineEdit* m_input = nullptr;
    QVector<SkinButton*> m_buttons;
    QVector<int> m_codes;
    int m_code = 0;
    int m_escapeCode = 2;
};

// Shows the skinned message box modally; returns the button code.
int ShowMessage(const QString& text, int style = 48, const QString& title = {}, QWidget* parent = nullptr);
// Shows the skinned input box; returns the text typed, empty on 取消.
QString AskText(const QString& text, const QString& title = {}, const QString& proposal = {}, QWidget* parent = nullptr);

} // namespace ance
