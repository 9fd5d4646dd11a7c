/*
 * Exports a computed needs report as a Word document. ExportNeedsReport collects the page settings
 * and the open plan's data, then hands GenerateToolDocument a callback that writes the body
 * through writeSections. The figures come from the report passed in, while the family name and the
 * framing data come from the currently loaded plan, so both must belong to the same family.
 */
#include "NeedsReportDocument.h"

#include "app/Environment.h"
#include "clients/Records.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "output/Docx.h"
#include "output/ProposalSource.h"

namespace ance {
namespace {

// Bars are drawn 500 × 40 pixels and set 300 points wide (24 points high).
const QSize kBarPixels(500, 40);
constexpr double kBarWidthPt = 300;

void writeSections(const NeedsReport& report, const QString& familyName, docx::Cursor& cursor)
{
    cursor.font.bold = true;
    cursor.type(QStringLiteral("家庭：") + familyName);
    cursor.paragraph();
    cursor.font.bold = false;
    cursor.type(kCoverageBarExplanation);
    cursor.paragraph();
    for (int section = 0; section < kSectionCount; ++section) {
        // Size and weight stay set on the cursor, so each pass switches to the heading style and
        // back before the rows.
        cursor.font.sizePt = 14;
        cursor.font.bold = true;
        cursor.type(sectionCaption(section).trimmed());
        cursor.paragraph();
        cursor.font.sizePt = 12;
        cursor.font.bold = false;
        const auto& rows = report.sections[size_t(section)];
        // The life and pension sections have no rows when every member is a minor; the placeholder
        // keeps their headings from standing alone.
        if (rows.isEmpty()) {
            cursor.type(QStringLiteral("（无）"));
            cursor.paragraph();
        }
        for (const ReportRow& row : rows) {
            cursor.type(row.caption);
            cursor.paragraph();
            cursor.inlinePicture(coverageBarImage(row.bar(), kBarPixels), kBarWidthPt);
            cursor.paragraph();
        }
    }
}

} // namespace

QString needsReportTitle()
{
    // The client's report names the family, the agent and the insurer, not the software.
    return QStringLiteral("家庭寿险需求分析报告");
}

BuildResult ExportNeedsReport(const NeedsReport& report, const QString& path, const ProgressFn& progress)
{
    ProposalOptions options;
    options.settings = ReadWordSettings();
    options.programFolder = appState().paths.programFolder;
    options.progress = progress;
    const QString title = needsReportTitle();
    try {
        Db client(appState().databases.client);
        const ProposalInput input = memoInputFrom(loadedPlan(), client, options.programFolder, programToday());
        const QString familyName = loadedPlan().family.name;
        // The callback holds references to report and to the local familyName, so it must not be
        // kept beyond this call.
        return GenerateToolDocument(
            client, input, title, title,
            [&](docx::Document&, docx::Cursor& cursor) { writeSections(report, familyName, cursor); }, options, path);
    } catch (const DbError& error) {
        return BuildResult{false, failureText(title), error.message(), {}};
    }
}

} // namespace ance
