// The four calculators shared by all three insurers.
#pragma once

#include "Illustration.h"

#include <optional>

namespace ance {

// "ZNJA", "ZNJB": education benefits at attained ages 15..21, cover = cash value.
void EducationBenefitCalc(Illustration& run);
// Yearly-renewable riders priced by attained age from FL_ + code; premiums only.
void AgeRatedRiderCalc(Illustration& run);
// Level-premium riders that show premiums only, up to an end age by code.
void LevelPremiumRiderCalc(Illustration& run);
// Level-premium accident and term covers: premium and death cover, up to an end age by code.
void AccidentRiderCalc(Illustration& run);

// End age of a LevelPremiumRiderCalc code for this entry age and cover term; none for
// codes it does not know.
std::optional<int> levelPremiumEndAge(const QString& code, int entryAge, int insureYears);

struct AccidentCover {
    int endAge = 0;
    bool limitedByMainPayYears = false;
    bool coversOtherMember = false; // the member whose id is in extraOption
};
std::optional<AccidentCover> accidentCover(const QString& code);

} // namespace ance
