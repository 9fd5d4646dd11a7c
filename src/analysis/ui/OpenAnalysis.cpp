/*
 * Puts one entry check in front of both analyses, then hands control to the modal window that fits
 * the configured company.
 */
#include "OpenAnalysis.h"

#include "InsAnalystWindow.h"
#include "analysis/AnalysisDb.h"
#include "analysis/OfferedAnalysis.h"
#include "app/AppInfo.h"
#include "app/Company.h"
#include "app/Environment.h"
#include "clients/Records.h"
#include "core/Prompter.h"
#include "ui/MessageBox.h"

namespace ance {

bool OpenNeedsAnalysis(QWidget* parent)
{
    // Must come before either window opens, since InsAnalystWindow's constructor requires this
    // check to have passed; an empty string means entry is allowed.
    const QString refusal = analysisEntryCheck(appState().databases.analysis, loadedPlan());
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, kStyleWarning, kProductTitle, parent);
        return false;
    }
    if (offeredAnalysis(ConfiguredCompany()) == OfferedAnalysis::Questionnaire)
        return openQuestionnaireWindow(parent);
    OpenFamilyNeedsAnalysis(parent);
    // OpenFamilyNeedsAnalysis returns no result, so this path always reports that no policies were
    // written.
    return false;
}

} // namespace ance
