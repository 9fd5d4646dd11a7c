// The annuity conversion and bank deposit window: the panel of its mode, "计算", the grid or
// the chart (with its read-out), and "导出到Word". Rules live in tools/Annuity.
#pragma once

#include "tools/Annuity.h"
#include "ui/SkinnedWindow.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTableWidget;

namespace ance {

class ChartView;
class SkinButton;

class AnnuityWindow : public SkinnedWindow {
    Q_OBJECT
public:
    // The mode comes from the marker ("年金" or another) and the configured insurer.
    AnnuityWindow(const QString& marker, QWidget* parent = nullptr);

    ToolMode mode() const { return m_mode; }
    // Controls by name: "age", "sex", "premium", "frequency", "method", "years", "deposit",
    // "depositYears", "rate", "interestTax" (of the visible panel).
    QLineEdit* edit(const QString& name) const;
    QComboBox* combo(const QString& name) const;
    SkinButton* computeButton() const { return m_compute; }
    SkinButton* exportButton() const { return m_export; }
    SkinButton* chartButton() const { return m_toggle; }
    QTableWidget* grid() const { return m_grid; }
    // Says when the typed age was outside the product's ages and which age is used instead.
    QLabel* ageNote() const { return m_ageNote; }
    ChartView* chart() const { return m_chart; }
    bool chartShown() const;
    const DisplayTable& result() const { return m_result; }

    // "计算": false (message shown) when the calculation cannot be made.
    bool compute();
    // "显示图表" / "显示数据".
    void toggleView();
    // "导出到Word": computes, writes the document and hands it to the agent.
    void exportToWord();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildPanel();
    QLineEdit* addEdit(QFormLayout* form, const QString& label, const QString& name, const QString& value, int maxChars);
    QComboBox* addCombo(QFormLayout* form, const QString& label, const QString& name, const QStringList& items,
                        const QString& current);
    void normalize(QLineEdit* edit);
    void showGrid();
    void fitColumns();
    PanelEntries entries() const;

    ToolMode m_mode;
    QString m_shortName;
    QWidget* m_panel = nullptr;
    SkinButton* m_compute;
    SkinButton* m_export;
    SkinButton* m_toggle;
    QStackedWidget* m_views;
    QTableWidget* m_grid;
    ChartView* m_chart;
    QLabel* m_ageNote = nullptr;
    DisplayTable m_result;
};

// The banner links " ¤年金换算" ("年金") and " ¤银行存款演示" ("银行"): sets the marker and
// opens the window modally.
void OpenAnnuityWindow(QWidget* parent, const QString& marker);

} // namespace ance
