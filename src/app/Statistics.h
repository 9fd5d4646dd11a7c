// Proposal statistics of the agent database (table Count).
#pragma once

#include <QDate>
#include <QString>

namespace ance {

struct ProposalCount {
    long long today = 0;
    long long total = 0;
};

// Reads table Count of the agent database: today's CountNumber and the sum of all rows.
ProposalCount ReadProposalCount(const QString& agentDbPath, const QDate& today);

// "统计：当天" + today + "/所有" + total. Throws DbError when the database cannot be read.
QString ExportCount(const QString& agentDbPath, const QDate& today);

// Adds one proposal to today's row (creating it). Throws DbError on failure.
void AddProposalCount(const QString& agentDbPath, const QDate& today);

inline const QString kStatisticsTooltip = QStringLiteral("这里显示的是您制作的方案书的次数统计");

} // namespace ance
