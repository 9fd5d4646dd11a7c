/*
 * Routes both prompts to the skinned boxes, parented to the window given by setParent or, while
 * there is none, to the active window, through one shared instance.
 */
#include "GuiPrompter.h"

#include "ui/MessageBox.h"

#include <QApplication>

namespace ance {

int GuiPrompter::showMessage(const QString& text, int style, const QString& title)
{
    return ShowMessage(text, style, title, m_parent ? m_parent : QApplication::activeWindow());
}

QString GuiPrompter::askText(const QString& prompt, const QString& title, const QString& proposal)
{
    return AskText(prompt, title, proposal, m_parent ? m_parent : QApplication::activeWindow());
}

GuiPrompter& guiPrompter()
{
    static GuiPrompter prompter;
    return prompter;
}

} // namespace ance
