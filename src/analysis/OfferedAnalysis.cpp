/*
 * Chooses between the questionnaire and the family needs analysis by insurer, and words the
 * refusal for the one not offered.
 */
#include "OfferedAnalysis.h"

namespace ance {

OfferedAnalysis offeredAnalysis(const std::optional<CompanyEntry>& company)
{
    // Compares with the first entry of companyTable(), so reordering that table changes which
    // insurer gets the questionnaire.
    const bool chinaLife = company && company->fullName == companyTable().front().fullName;
    return chinaLife ? OfferedAnalysis::Questionnaire : OfferedAnalysis::FamilyNeeds;
}

QString questionnaireNotOfferedMessage(const QString& companyShortName)
{
    return QStringLiteral("问卷推荐的险种组合取自中国人寿的产品，不适用于%1。%1的需求分析请使用家庭寿险需求分析。")
        .arg(companyShortName);
}

QString familyAnalysisNotOfferedMessage(const QString& companyShortName)
{
    return QStringLiteral("%1的需求分析是问卷推荐（ance-cli questionnaire），没有家庭寿险需求分析的数据与报告。").arg(companyShortName);
}

} // namespace ance
