// The text fields of the sales tools: reading an amount or a whole number the agent typed,
// and the normalisation a field gets when it loses focus.
//
// Warning: a text that is not a number is never read as 0 here; the caller decides whether to
// refuse it (the tax window, the command line) or to turn it into 0 as its field rules say
// (the annuity window).
#pragma once

#include <QString>

#include <optional>

namespace ance {

// An amount read from a field: the value, or the Chinese reason it cannot be used.
struct FieldValue {
    double value = 0;
    QString error;  // empty when the value is usable
    bool ok() const { return error.isEmpty(); }
};

// The number in `text` (blanks around it, a sign, digits with an optional decimal part;
// thousands separators allowed). `label` names the field in the messages ("月实际收入额").
// Refused: an empty or non-numeric text, a negative number when `allowNegative` is false, and
// more than `maxDigits` digits before the decimal point.
FieldValue readAmountField(const QString& text, const QString& label, int maxDigits, bool allowNegative = false);

// The number in `text` when it is one, else nullopt (no message).
std::optional<double> parseNumberText(const QString& text);

// Focus-out rules. An amount field shows the absolute value with two decimals ("0.00"); a
// whole-number field the absolute value of its whole part. A text that is not a number stays
// as typed when `keepInvalid`, else becomes "0.00" / "0".
QString normalizedAmountText(const QString& text, bool keepInvalid);
QString normalizedWholeText(const QString& text, bool keepInvalid);

// An amount shown by the tools: two decimals, rounded halves to even, no thousands separator.
QString toolAmountText(double value);

} // namespace ance
