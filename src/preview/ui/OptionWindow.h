// The display options window (formOption): three panels of lists chosen from a left bar,
// and the buttons 确定, 取消, 恢复默认值, Word页面 and 幻灯片页面.
#pragma once

#include "preview/OptionChoices.h"
#include "ui/SkinnedWindow.h"

class QCheckBox;
class QComboBox;
class QStackedWidget;

namespace ance {

class PreviewLink;
class SkinButton;

class OptionWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit OptionWindow(QWidget* parent = nullptr);

    // The list of a key of section "Option" ("皮肤" for the skin list).
    QComboBox* list(const QString& key) const;
    SkinButton* button(const QString& caption) const;
    PreviewLink* panelLink(const QString& caption) const;
    void showPanel(int panel);
    int currentPanel() const;

    // The window's buttons.
    void confirm();
    void restoreDefaultValues();

private:
    void showChoices(const OptionChoices& choices);
    OptionChoices currentChoices() const;

    QString m_companyShortName;
    OptionChoices m_choices;
    QStackedWidget* m_panels = nullptr;
    QVector<PreviewLink*> m_panelLinks;
    QVector<QComboBox*> m_planLists;
    QComboBox* m_startup = nullptr;
    QComboBox* m_skin = nullptr;
    QCheckBox* m_splash = nullptr; // hidden: Aveno.ini Main/启动窗体
    QVector<SkinButton*> m_buttons;
};

// Opens the options window modally.
void openOptions(QWidget* parent);

} // namespace ance
