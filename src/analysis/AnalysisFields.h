// The input fields of the needs analysis: tags, labels, widths, and the rule every field
// follows when it is left.
#pragma once

#include "AnalysisDb.h"

#include <QString>
#include <QVector>

namespace ance {

struct AnalysisField {
    QString tag;     // column name, also the tip's key
    QString label;
    int maxChars = 12;
    bool amount() const { return maxChars == kAmountChars; }
    static constexpr int kAmountChars = 12;
};

// The family page's number fields (F05 is the personality list) and the member page's.
const QVector<AnalysisField>& familyFields();
const QVector<AnalysisField>& memberFields();
// The personality list: "保守型", "中庸型", "进取型", "激进型".
QStringList personalityChoices();

// A field's text after leaving it: the absolute value of the whole part (rounded down) of its
// number, amounts with two decimals. An emptied field is 0. A text that does not start with a
// number gives back `previous`, so a slip of the keyboard loses nothing stored.
QString normalizedFieldText(const QString& text, bool amount, const QString& previous);
// A number as its field shows it.
QString fieldText(double value, bool amount);

// F00 at most 100, F01 the rest.
void applyShares(FamilyInputs& inputs);

} // namespace ance
