#include "ScenarioRates.h"

namespace ance {

ScenarioRates ScenarioRates::forModel(int model)
{
    ScenarioRates rates;
    if (model == 0) {
        rates.dividendRate = {0, 0.01f, 0.02f, 0.04f};
        rates.dividendInterest = {0, 1.03f, 1.03f, 1.03f};
        rates.universalCredit = {0, 1.02f, 1.03f, 1.04f};
        rates.unitLinkedReturn = {0, 1.01f, 1.03f, 1.05f};
    } else {
        rates.dividendRate = {0, 0.03f, 0.05f, 0.07f};
        rates.dividendInterest = {0, 1.03f, 1.03f, 1.03f};
        rates.universalCredit = {0, 1.02f, 1.04f, 1.06f};
        rates.unitLinkedReturn = {0, 1.03f, 1.05f, 1.07f};
    }
    return rates;
}

int scenarioModelOf(const QString& storedValue)
{
    bool isNumber = false;
    const double value = storedValue.trimmed().toDouble(&isNumber);
    return isNumber && value == 0.0 ? 0 : 1;
}

ScenarioRates ScenarioRates::forSetting(const QString& storedValue)
{
    return forModel(scenarioModelOf(storedValue));
}

} // namespace ance
