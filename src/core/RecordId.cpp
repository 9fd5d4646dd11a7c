#include "RecordId.h"

#include "Sqlite.h"

#include <chrono>
#include <random>

namespace ance {
namespace {
std::mt19937_64& generator()
{
    static std::mt19937_64 engine(std::random_device{}());
    return engine;
}
} // namespace

void seedRandom(std::uint64_t seed) { generator().seed(seed); }

void seedRandomFromClock()
{
    seedRandom(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())
               ^ static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
}

double randomUnit() { return std::uniform_real_distribution<double>(0.0, 1.0)(generator()); }

long NewRecordId(Db& db, const QString& table)
{
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE ID=?1 OR ID=?2 LIMIT 1").arg(checkedTableName(table));
    for (;;) {
        const long candidate = static_cast<long>(randomUnit() * 100000000.0);
        if (candidate == 0)
            continue;
        if (!db.scalar(sql, {qlonglong(candidate), qlonglong(-candidate)}).isValid())
            return candidate;
    }
}

} // namespace ance
