// The preset dialog (formOpenPlan): imports a preset combination into the open plan for a
// chosen insured and holder; renames, deletes and describes presets.
#pragma once

#include "ui/SkinnedWindow.h"

class QComboBox;
class QListWidget;
class QPlainTextEdit;

namespace ance {

class SkinButton;

class OpenPlanDialog : public SkinnedWindow {
    Q_OBJECT
public:
    explicit OpenPlanDialog(QWidget* parent = nullptr);

    QComboBox* insuredList() const { return m_insured; }
    QComboBox* holderList() const { return m_holder; }
    QListWidget* presetList() const { return m_presets; }
    QPlainTextEdit* memoBox() const { return m_memo; }
    SkinButton* button(const QString& name) const;
    // Policies appended by 确定 (-1 when nothing was imported).
    int imported() const { return m_imported; }

    void accept() override;
    void rename();
    void remove();
    void saveMemo();

private:
    void fillPresets(const QString& select = {});
    void showMemo();
    QString selectedPreset() const;

    QComboBox* m_insured;
    QComboBox* m_holder;
    QListWidget* m_presets;
    QPlainTextEdit* m_memo;
    QList<SkinButton*> m_buttons;
    int m_imported = -1;
};

} // namespace ance
