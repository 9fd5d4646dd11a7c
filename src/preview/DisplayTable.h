// A table of display text: row 0 holds the column titles, rows 1..N the policy years.
//
// Cells hold exactly what the agent sees. A number is read back from a cell as the number at
// the start of its text, so "-" reads 0 and a cover cell "200000/36" reads 200000.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

class DisplayTable {
public:
    DisplayTable() = default;
    // A table holding only its title row.
    explicit DisplayTable(QStringList titles) { m_rows.append(std::move(titles)); }

    int rowCount() const { return int(m_rows.size()); }
    // Year rows (rows after the title row).
    int yearCount() const { return rowCount() > 0 ? rowCount() - 1 : 0; }
    int columnCount() const { return m_rows.isEmpty() ? 0 : int(m_rows.front().size()); }

    // The text of a cell; empty outside the table.
    QString cell(int row, int column) const;
    // Sets a cell inside the table (ignored outside).
    void setCell(int row, int column, const QString& text);
    // The number at the start of a cell's text (0 when none).
    double number(int row, int column) const;

    QString title(int column) const { return cell(0, column); }
    void setTitle(int column, const QString& text) { setCell(0, column, text); }
    QStringList titles() const { return m_rows.isEmpty() ? QStringList() : m_rows.front(); }
    const QStringList& row(int row) const { return m_rows[row]; }

    // Extends or shortens to `years` year rows; new cells are empty.
    void setYearCount(int years);
    // Keeps only the listed columns, in the given order.
    void keepColumns(const QVector<int>& columns);

private:
    QVector<QStringList> m_rows;
};

// The whole number at the start of a display text, as the charts read it ("12000/36" -> 12000,
// "-" -> 0).
double leadingNumber(const QString& text);

} // namespace ance
