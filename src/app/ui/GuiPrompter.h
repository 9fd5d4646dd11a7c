// Prompter of the desktop program: the skinned message and input boxes.
#pragma once

#include "core/Prompter.h"

class QWidget;

namespace ance {

class GuiPrompter : public Prompter {
public:
    explicit GuiPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    int showMessage(const QString& text, int style, const QString& title) override;
    QString askText(const QString& prompt, const QString& title, const QString& proposal) override;
    void setParent(QWidget* parent) { m_parent = parent; }

private:
    QWidget* m_parent;
};

// The prompter of the desktop program's windows.
GuiPrompter& guiPrompter();

} // namespace ance
