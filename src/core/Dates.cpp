#include "Dates.h"

namespace ance {
namespace {
QDate g_today;
}

int AgeOn(const QDate& today, const QDate& birthday)
{
    int age = today.year() - birthday.year();
    const bool birthdayAhead = birthday.month() > today.month()
        || (birthday.month() == today.month() && birthday.day() > today.day());
    if (birthdayAhead)
        --age;
    return age;
}

QDate programToday()
{
    if (!g_today.isValid())
        g_today = QDate::currentDate();
    return g_today;
}

void setProgramToday(const QDate& date) { g_today = date; }

} // namespace ance
