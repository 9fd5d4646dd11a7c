// The plan step of the main window: the open plan's name, the plan grid with subtotals and
// the total, and the plan, policy and preset commands.
#pragma once

#include "clients/Plans.h"
#include "ui/SkinWidgets.h"

class QLabel;

namespace ance {

class SkinButton;

class PlanPage : public SkinPanel {
    Q_OBJECT
public:
    explicit PlanPage(QWidget* parent = nullptr);

    // Heading, plan grid and command states from the open plan.
    void refresh();
    // Column widths from the grid width (units 1.5, 1.5, 2, 3.5, 1.5 of ten).
    void reproportion();

    // Commands.
    void newPlan();
    void openPlan();
    void addPolicy();
    void editPolicy();
    void deletePolicy();
    void importPreset();
    void exportPreset();
    void closeProject();
    // Start page: opens the open family's plan used last; false when there is none.
    bool openNewestPlan();

    QLabel* heading() const { return m_heading; }
    QTableWidget* grid() const { return m_grid; }
    SkinButton* button(const QString& name) const;
    const QVector<PlanGridRow>& rows() const { return m_rows; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedRow() const;
    void openPolicyDialog();

    QLabel* m_heading;
    QTableWidget* m_grid;
    QList<SkinButton*> m_buttons;
    QVector<PlanGridRow> m_rows;
};

} // namespace ance
