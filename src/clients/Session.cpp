#include "Session.h"

#include <sqlite3.h>

namespace ance {

WriteScope::WriteScope(Db& db)
{
    if (sqlite3_get_autocommit(db.handle()))
        m_transaction.emplace(db);
}

void WriteScope::commit()
{
    if (m_transaction)
        m_transaction->commit();
}

QString storedDate(const QDate& date) { return date.isValid() ? date.toString(Qt::ISODate) : QString(); }

QDate readDate(const QVariant& value)
{
    const QString text = value.toString();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    return date;
}

} // namespace ance
