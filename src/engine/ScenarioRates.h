// The scenario rates of an illustration, chosen by the setting "算法模型".
//
// Every set has three entries indexed 1 = low, 2 = middle, 3 = high (entry 0 unused).
#pragma once

#include <QString>

#include <array>

namespace ance {

inline constexpr int kScenarioLow = 1;
inline constexpr int kScenarioMid = 2;
inline constexpr int kScenarioHigh = 3;

using ScenarioSet = std::array<float, 4>;

struct ScenarioRates {
    ScenarioSet dividendRate{};     // dividend of the year as a fraction of the year's cash value
    ScenarioSet dividendInterest{}; // yearly growth factor of accumulated dividends
    ScenarioSet universalCredit{};  // yearly crediting factor of a universal account
    ScenarioSet unitLinkedReturn{}; // yearly growth factor of a unit-linked account

    // Model 0 is the insurer's "基准算法"; any other model the "保监会算法".
    static ScenarioRates forModel(int model);
    // The stored text of "算法模型": "0" selects model 0, any other value model 1.
    static ScenarioRates forSetting(const QString& storedValue);
};

// The model number a stored "算法模型" value stands for (0 or 1).
int scenarioModelOf(const QString& storedValue);

} // namespace ance
