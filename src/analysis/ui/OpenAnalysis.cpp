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

void OpenNeedsAnalysis(QWidget* parent)
{
    const QString refusal = analysisEntryCheck(appState().databases.analysis, loadedPlan());
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, kStyleWarning, kProductTitle, parent);
        return;
    }
    if (offeredAnalysis(ConfiguredCompany()) == OfferedAnalysis::Questionnaire)
        openQuestionnaireWindow(parent);
    else
        OpenFamilyNeedsAnalysis(parent);
}

} // namespace ance
