// The income tax calculator: the category list, one input panel per category with its tips,
// "计算税额" and the locked result field. Rules and texts live in tools/IncomeTax.
#pragma once

#include "ui/SkinnedWindow.h"

class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
class QLabel;

namespace ance {

class SkinButton;

class TaxWindow : public SkinnedWindow {
    Q_OBJECT
public:
    explicit TaxWindow(QWidget* parent = nullptr);

    QComboBox* categoryBox() const { return m_category; }
    // "原税制" / "现行税制" of the wages panel.
    QComboBox* rulesBox() const { return m_rules; }
    // The field labelled `label` ("月实际收入额：") on panel `category`.
    QLineEdit* field(int category, const QString& label) const;
    QRadioButton* kindButton(int index) const { return m_kinds.value(index); }
    QLabel* tips(int category) const { return m_tips.value(category); }
    QLineEdit* result() const { return m_result; }
    SkinButton* computeButton() const { return m_compute; }
    QStackedWidget* panels() const { return m_panels; }

    // "计算税额": the tax of the visible panel, or a message naming the field that holds no
    // usable amount.
    void compute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPanel(int category);
    QLineEdit* addField(QFormLayout* form, int category, const QString& label, const QString& value, bool whole = false);
    void showCategory(int category);
    void rulesChanged(int index);

    QComboBox* m_category;
    QComboBox* m_rules = nullptr;
    QStackedWidget* m_panels;
    QVector<QVector<QPair<QString, QLineEdit*>>> m_fields;  // per category: label, field
    QVector<QLabel*> m_tips;
    QVector<QRadioButton*> m_kinds;
    QLineEdit* m_result;
    SkinButton* m_compute;
};

// The banner links "个人所得税": opens the calculator modally.
void OpenTaxWindow(QWidget* parent);

} // namespace ance
