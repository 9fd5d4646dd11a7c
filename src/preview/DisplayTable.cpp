#include "DisplayTable.h"

#include "core/Text.h"

namespace ance {

QString DisplayTable::cell(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return {};
    return m_rows[row][column];
}

void DisplayTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_rows[row].size())
        return;
    m_rows[row][column] = text;
}

double DisplayTable::number(int row, int column) const
{
    return leadingNumber(cell(row, column));
}

void DisplayTable::setYearCount(int years)
{
    if (m_rows.isEmpty())
        return;
    const int columns = columnCount();
    const int wanted = std::max(0, years) + 1;
    while (m_rows.size() > wanted)
        m_rows.removeLast();
    while (m_rows.size() < wanted) {
        QStringList row;
        for (int c = 0; c < columns; ++c)
            row.append(QString());
        m_rows.append(row);
    }
}

void DisplayTable::keepColumns(const QVector<int>& columns)
{
    for (QStringList& row : m_rows) {
        QStringList kept;
        for (int c : columns)
            kept.append(c >= 0 && c < row.size() ? row[c] : QString());
        row = kept;
    }
}

double leadingNumber(const QString& text)
{
    return val(text);
}

} // namespace ance
