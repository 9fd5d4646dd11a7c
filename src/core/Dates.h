// Ages and the program's "today".
#pragma once

#include <QDate>

namespace ance {

// Age in completed years on `today`: a birthday falling today already counts, and a
// 29 February birthday is reached on 1 March in common years.
int AgeOn(const QDate& today, const QDate& birthday);

// The date the program started (or the one fixed with --today). Every age, "today" and date
// stamp uses it, so a run that crosses midnight stays consistent.
QDate programToday();
void setProgramToday(const QDate& date);

} // namespace ance
