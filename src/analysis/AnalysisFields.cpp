/*
 * Supplies the tables that describe the number fields and the rule that turns typed text into the
 * text a field keeps. An entry's width also decides its format, because AnalysisField::amount() is
 * true exactly for width 12. Typed text goes through normalizedFieldText, which passes its number
 * on to fieldText. The tables are built once on first use and never change, so pointers into them
 * stay valid.
 */
#include "AnalysisFields.h"

#include "core/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace ance {

const QVector<AnalysisField>& familyFields()
{
    static const QVector<AnalysisField> fields = {
        {QStringLiteral("F00"), QStringLiteral("保证资金安全性："), 3},
        {QStringLiteral("F01"), QStringLiteral("追求投资收益性："), 3},
        {QStringLiteral("F02"), QStringLiteral("保证资金安全性："), 12},
        {QStringLiteral("F03"), QStringLiteral("追求投资收益性："), 12},
        {QStringLiteral("F04"), QStringLiteral("年家庭杂费开支："), 12},
        {QStringLiteral("F06"), QStringLiteral("预期投资收益率："), 3},
    };
    return fields;
}

const QVector<AnalysisField>& memberFields()
{
    // P00 has no entry, so readMember must handle it before its lookup. The digits after the P are
    // the index into PersonInputs::p.
    static const QVector<AnalysisField> fields = {
        {QStringLiteral("P01"), QStringLiteral("年生活费用："), 12},
        {QStringLiteral("P02"), QStringLiteral("保障年限："), 2},
        {QStringLiteral("P03"), QStringLiteral("已有寿险保额："), 12},
        {QStringLiteral("P04"), QStringLiteral("年缴总保费："), 12},
        {QStringLiteral("P05"), QStringLiteral("期望住院日津贴："), 12},
        {QStringLiteral("P06"), QStringLiteral("社保给付："), 12},
        {QStringLiteral("P07"), QStringLiteral("已有保险给付："), 12},
        {QStringLiteral("P08"), QStringLiteral("年缴保费："), 12},
        {QStringLiteral("P09"), QStringLiteral("期望重疾保障："), 12},
        {QStringLiteral("P10"), QStringLiteral("社保给付："), 12},
        {QStringLiteral("P11"), QStringLiteral("已有重疾保额："), 12},
        {QStringLiteral("P12"), QStringLiteral("年缴保费："), 12},
        {QStringLiteral("P13"), QStringLiteral("工作期年收入："), 12},
        {QStringLiteral("P14"), QStringLiteral("退休年龄："), 2},
        {QStringLiteral("P15"), QStringLiteral("一次性养老金："), 12},
        {QStringLiteral("P16"), QStringLiteral("年养老收入："), 12},
    };
    return fields;
}

QStringList personalityChoices()
{
    return {QStringLiteral("保守型"), QStringLiteral("中庸型"), QStringLiteral("进取型"), QStringLiteral("激进型")};
}

QString fieldText(double value, bool amount)
{
    // The cast drops any fraction: 5.9 shows as "5", while an amount of 5 shows as "5.00".
    return amount ? QString::number(value, 'f', 2) : QString::number(static_cast<long long>(value));
}

QString normalizedFieldText(const QString& text, bool amount, const QString& previous)
{
    // Only the start is tested: "12abc" and ".5" pass, "abc" does not.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d|\\.\\d)"));
    if (text.trimmed().isEmpty())
        return fieldText(0, amount);
    if (!leadingNumber.match(text).hasMatch())
        return previous;
    // Floor comes before fabs, so a parsed -2.5 becomes -3 and then 3.
    return fieldText(std::fabs(std::floor(val(text))), amount);
}

void applyShares(FamilyInputs& inputs)
{
    // A safeShare of 120 becomes 100 and returnShare 0; the incoming returnShare is always
    // overwritten.
    inputs.safeShare = std::min(inputs.safeShare, 100);
    inputs.returnShare = 100 - inputs.safeShare;
}

} // namespace ance
