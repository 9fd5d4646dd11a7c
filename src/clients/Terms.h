// Payment and coverage terms of a policy or rider: term codes, options and product rules.
//
// Warning: a main option is looked up among the options offered at the insured's age, so an
// option no longer offered at that age makes the policy invalid; rider options are looked up
// without an age filter (their rate tables guard the ages).
#pragma once

#include "clients/Records.h"
#include "product/ProductDb.h"

#include <QHash>
#include <QString>

#include <optional>

namespace ance {

// A catalogue term code in years for an insured of `age`: 100 and 105 run to that age, codes
// below 106 are years, larger codes are an age times 100 (7000 = to age 70).
int TermFromCode(int code, int age);

// Sets optionLink/optionalLink, payYears and insureYears of a main policy from its option
// titles and then applies the product rules. False when a chosen option title is not in the
// catalogue for this product at this age (the policy is then not valid).
bool deriveMainTerms(ProductDb& product, PolicySlot& policy, const PersonSlot& insured);

// Rider catalogue rows read once per plan load (riders repeat across policies).
struct RiderCatalogueCache {
    QHash<QString, std::optional<ProductInfo>> riders;
    QHash<QString, std::optional<ProductOption>> options;  // code, title and role as key
};

// The rider's catalogue row, through the cache when one is given.
std::optional<ProductInfo> riderInfo(ProductDb& product, const QString& code, RiderCatalogueCache* cache = nullptr);

// The same for a rider, from AttOption (riders have no product rules).
bool deriveRiderTerms(ProductDb& product, RiderSlot& rider, int insuredAge, RiderCatalogueCache* cache = nullptr);

// The product rules that overwrite terms derived from the options (main policies only).
void applyProductTermRules(PolicySlot& policy, const PersonSlot& insured);

// Waiver riders that take the main policy's payment term and sit last among the riders.
bool isWaiverRider(const QString& code);

} // namespace ance
