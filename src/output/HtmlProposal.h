// The proposal as one web page for the client's phone: a self-contained HTML file with the
// Word proposal's content (the same page options, the same preview tables and rows), its
// stylesheet inline, the charts as inline SVG, the agent's photo and the insurer's badge as
// data: addresses, no script, and a Content-Security-Policy that forbids every request.
//
// Warning: like the Word proposal, the run is counted in the statistics before the page is
// built, and the memos used get their Count raised. The file is written under a temporary
// name and renamed into place, so a failed run leaves no file at the target path; a target
// among the data folder's own files is refused.
#pragma once

#include "Proposal.h"

#include <QByteArray>
#include <QString>

namespace ance {

class Db;

// The page in memory (UTF-8), pages chosen by the options' style as in the Word proposal.
// Throws DbError on a database failure, std::runtime_error when a memo kind has no memo.
QByteArray BuildHtmlProposal(Db& clientDb, const ProposalInput& input, const ProposalOptions& options);

// The whole "方案书" run as a web page: count, build, write to `path`. Never throws.
BuildResult GenerateHtmlProposal(Db& clientDb, const ProposalInput& input, const ProposalOptions& options, const QString& path);

// `path` with its suffix replaced by ".html" (the output file name of the web page).
QString htmlPathFor(const QString& path);

} // namespace ance
