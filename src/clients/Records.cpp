#include "Records.h"

#include <cmath>

namespace ance {

const PersonSlot* LoadedPlan::personById(int personId) const
{
    for (int i = 1; i <= personCount; ++i)
        if (persons[i].id == personId)
            return &persons[i];
    return nullptr;
}

void copyRiderFields(const RiderSlot& rider, PolicySlot& policy)
{
    policy.productCode = rider.productCode;
    policy.premium = rider.premium;
    policy.recordId = rider.recordId;
    policy.insureYears = rider.insureYears;
    policy.optionLink = rider.optionLink;
    policy.optionalLink = rider.optionalLink;
    policy.productName = rider.productName;
    policy.optBaoE = rider.optBaoE;
    policy.optionTitle = rider.optionTitle;
    policy.optionalTitle = rider.optionalTitle;
    policy.payYears = rider.payYears;
    policy.singleBaoE = rider.singleBaoE;
    policy.extraOption = rider.extraOption;
    policy.baseValue = rider.baseValue;
}

PolicySlot riderAsPolicy(const PolicySlot& main, const RiderSlot& rider)
{
    PolicySlot policy = main;
    copyRiderFields(rider, policy);
    return policy;
}

LoadedPlan& loadedPlan()
{
    static LoadedPlan plan;
    return plan;
}

double sumAssured(float baseValue, int singleBaoE)
{
    if (singleBaoE == 0)
        return baseValue;
    return double(baseValue) * singleBaoE;
}

QString baseValueText(float baseValue, int singleBaoE)
{
    if (singleBaoE == -1)
        return QStringLiteral("保费") + QString::number(double(baseValue), 'f', 0) + QStringLiteral("元");
    if (singleBaoE == 0)
        return QStringLiteral("保额") + QString::number(double(baseValue), 'f', 0) + QStringLiteral("元");
    return QString::number(double(baseValue), 'f', 1) + QStringLiteral("份");
}

} // namespace ance
