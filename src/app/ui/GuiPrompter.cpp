#include "GuiPrompter.h"

#include "app/AppInfo.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ance {

int GuiPrompter::showMessage(const QString& text, int style, const QString& title)
{
    const MessageLayout layout = decomposeStyle(style);
    QMessageBox box(m_parent);
    box.setWindowTitle(title.isEmpty() ? kProductTitle : title);
    box.setText(text);
    QVector<QAbstractButton*> buttons;
    for (int i = 0; i < layout.buttons.size(); ++i) {
        QPushButton* button = box.addButton(layout.captions[i], QMessageBox::AcceptRole);
        buttons << button;
        if (i == layout.defaultIndex)
            box.setDefaultButton(button);
    }
    box.exec();
    const int index = int(buttons.indexOf(box.clickedButton()));
    if (index < 0)
        return layout.buttons.contains(kCancel) ? kCancel : layout.buttons.size() == 1 ? kOk : kNo;
    return layout.buttons[index];
}

QString GuiPrompter::askText(const QString& prompt, const QString& title, const QString& proposal)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title.isEmpty() ? kProductTitle : title, prompt,
                                               QLineEdit::Normal, proposal, &ok);
    return ok ? text : QString();
}

} // namespace ance
