// The family step of the main window: the open family's name, the member grid and the
// family and member commands.
#pragma once

#include "ui/SkinWidgets.h"

class QLabel;

namespace ance {

class SkinButton;

class FamilyPage : public SkinPanel {
    Q_OBJECT
public:
    explicit FamilyPage(QWidget* parent = nullptr);

    // Heading, member grid and command states from the open family.
    void refresh();
    // Column widths from the grid width (units 1, 2, 1, 4, 1, 2 of eleven).
    void reproportion();

    // Commands.
    void newFamily();
    void openFamily();
    void addMember();
    void editMember();
    void deleteMember();
    void closeFamily();
    // Start page: opens the family used last; false when there is none.
    bool openNewestFamily();

    QLabel* heading() const { return m_heading; }
    QTableWidget* grid() const { return m_grid; }
    SkinButton* button(const QString& name) const;

signals:
    // The open family or its members changed (the open plan may have changed with them).
    void familyChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int selectedMember() const;
    void opened();

    QLabel* m_heading;
    QTableWidget* m_grid;
    QList<SkinButton*> m_buttons;
};

} // namespace ance
