// Record identifiers: random positive ids below 100,000,000, unique in their table.
#pragma once

#include <QString>

#include <cstdint>

namespace ance {

class Db;

// A fresh id for a row about to be added to `table` of `db`: never 0, and neither the id nor
// its negation is already present in the table's ID column.
long NewRecordId(Db& db, const QString& table);

// Seeds the program's random generator (from the clock at start; fixed in tests).
void seedRandom(std::uint64_t seed);
void seedRandomFromClock();
// A random double in [0, 1) from the program's generator.
double randomUnit();

} // namespace ance
