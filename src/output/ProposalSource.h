// Gathers a proposal's input from the open preview, the open family and plan, and the
// agent's and insurer's profile rows.
#pragma once

#include "ProposalInput.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <utility>

namespace ance {

class Db;
class ProductDb;
struct LoadedPlan;
struct PreviewData;

// The agent's profile as the main window labels it: (column, label), in field order.
const QVector<std::pair<QString, QString>>& agentProfileLabels();

// Chart pictures for documents are drawn at this size (pixels) and placed 450 points wide.
inline constexpr QSize kDocumentChartSize{900, 514};

// Everything the proposal needs. `programFolder` holds the agent's photo "Photo.DAT".
// `drawCharts` false leaves the chart pictures out (the web page draws its own from the
// geometry).
ProposalInput proposalInputFrom(const PreviewData& preview, const LoadedPlan& plan, Db& clientDb, ProductDb& product,
                                const QString& programFolder, const QDate& today, bool drawCharts = true);

// The part a memo document needs (family member 1, agent, insurer, photo); no plan required.
ProposalInput memoInputFrom(const LoadedPlan& plan, Db& clientDb, const QString& programFolder, const QDate& today);

} // namespace ance
