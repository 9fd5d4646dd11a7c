#include "Session.h"

#include "core/Dates.h"

#include <QDateTime>

#include <algorithm>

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

QString storedStamp()
{
    static QDateTime last;
    // A "today" set ahead of the real clock (a mistyped --today) must not leave a family
    // "newest" for years: the stamp never goes past the real date.
    QDateTime now(std::min(programToday(), QDate::currentDate()), QTime::currentTime());
    if (last.isValid() && now <= last)
        now = last.addMSecs(1);
    last = now;
    return now.toString(Qt::ISODateWithMs);
}

} // namespace ance
