// Coverage check of a product book: every main product, option combination, entry age and
// sex the policy editor can choose, with each allowed rider, priced and illustrated.
//
// Warning: the check runs tens of thousands of illustrations; it is meant for the command
// line and the book's tests, not for the desktop program.
#pragma once

#include <QString>
#include <QStringList>

#include "clients/Records.h"

namespace ance {

class ProductDb;

struct BookCheckReport {
    int plansChecked = 0;
    // Combinations the book forbids on purpose: the premium cell exists but is empty, so the
    // editor drops the item as not valid for the insured. Not gaps.
    int emptyCells = 0;
    QStringList gaps; // one line per gap, naming product, insured and options
};

// Checks the book against the calculators of the insurer named `companyFullName`.
BookCheckReport CheckBook(ProductDb& product, const QString& companyFullName);

// The answers of the extra-choice dialog for a main product offered at `age` (empty for none).
QStringList extraChoicesFor(const QString& productCode, int age = 0);

// True when the premium rule refuses the policy at this age whatever the book holds (the
// editor then drops it as not valid for the insured).
bool refusedByPremiumRule(const PolicySlot& policy, int age);

} // namespace ance
