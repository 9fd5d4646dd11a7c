#include "OpenAnalysis.h"

#include "InsAnalystWindow.h"
#include "analysis/AnalysisDb.h"
#include "app/AppInfo.h"
#include "app/Company.h"
#include "app/Environment.h"
#include "clients/Records.h"
#include "core/Prompter.h"
#include "ui/MessageBox.h"

namespace ance {

bool OpenNeedsAnalysis(QWidget* parent)
{
    const QString refusal = analysisEntryCheck(appState().databases.analysis, loadedPlan());
    if (!refusal.isEmpty()) {
        ShowMessage(refusal, kStyleWarning, kProductTitle, parent);
        return false;
    }
    const auto company = ConfiguredCompany();
    const bool chinaLife = company && company->fullName == companyTable().front().fullName;
    if (chinaLife)
        return openQuestionnaireWindow(parent);
    OpenFamilyNeedsAnalysis(parent);
    return false;
}

} // namespace ance
