// Which of the two needs analyses the configured insurer offers: the portfolio questionnaire
// (China Life, whose products its portfolio templates hold) or the family needs analysis (every
// other insurer). The two share the analysis database's Person columns with different meanings,
// so a command must never read one analysis's records as the other's.
#pragma once

#include "app/Company.h"

#include <QString>

#include <optional>

namespace ance {

enum class OfferedAnalysis { Questionnaire, FamilyNeeds };

// The analysis of `company` (the configured insurer; an unknown one gets the family analysis).
OfferedAnalysis offeredAnalysis(const std::optional<CompanyEntry>& company);

// The refusal of the questionnaire under an insurer that is offered the family analysis.
QString questionnaireNotOfferedMessage(const QString& companyShortName);
// The refusal of the family analysis's inputs and report under China Life.
QString familyAnalysisNotOfferedMessage(const QString& companyShortName);

} // namespace ance
