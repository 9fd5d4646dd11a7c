// First-year premiums of the work policy and its riders (CalcFee).
//
// Warning: CalcFee never reports failures. An item that cannot be priced (missing table, row,
// column or empty cell, or an insured/holder that is not a member) gets productCode "None";
// the plan loader and the policy dialog drop such items afterwards.
#pragma once

#include "clients/Records.h"

namespace ance {

class ProductDb;

// Prices plan.workPolicy and plan.workRiders[1..riderCount] for the members of the open
// family. Premiums stay unrounded in single precision. For some main products it also sets
// singleBaoE (sum per unit looked up by age) or extraOption (SJTX age shift, HFXB sum).
void CalcFee(LoadedPlan& plan, ProductDb& product);

} // namespace ance
