#include "Statistics.h"

#include "core/Sqlite.h"

namespace ance {

ProposalCount ReadProposalCount(const QString& agentDbPath, const QDate& today)
{
    Db db(agentDbPath, Db::Mode::ReadOnly);
    ProposalCount count;
    count.total = db.scalar(QStringLiteral("SELECT COALESCE(SUM(CountNumber), 0) FROM Count")).toLongLong();
    count.today = db.scalar(QStringLiteral("SELECT CountNumber FROM Count WHERE DateTime=?1"), {today}, 0).toLongLong();
    return count;
}

QString ExportCount(const QString& agentDbPath, const QDate& today)
{
    const ProposalCount count = ReadProposalCount(agentDbPath, today);
    return QStringLiteral("统计：当天%1/所有%2").arg(count.today).arg(count.total);
}

void AddProposalCount(const QString& agentDbPath, const QDate& today)
{
    Db db(agentDbPath);
    Transaction transaction(db);
    db.exec(QStringLiteral("UPDATE Count SET CountNumber=CountNumber+1 WHERE DateTime=?1"), {today});
    if (db.changes() == 0)
        db.exec(QStringLiteral("INSERT INTO Count (DateTime, CountNumber) VALUES (?1, 1)"), {today});
    transaction.commit();
}

} // namespace ance
