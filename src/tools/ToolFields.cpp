#include "ToolFields.h"

#include "core/Rounding.h"

#include <QRegularExpression>

#include <cmath>

namespace ance {

std::optional<double> parseNumberText(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)(\\.\\d*)?$|^[+-]?\\.\\d+$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QString(trimmed).remove(u',').toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

FieldValue readAmountField(const QString& text, const QString& label, int maxDigits, bool allowNegative)
{
    FieldValue field;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        field.error = QStringLiteral("请在“%1”中输入数字。").arg(label);
        return field;
    }
    const auto value = parseNumberText(trimmed);
    if (!value) {
        field.error = QStringLiteral("“%1”应为数字：%2").arg(label, trimmed);
        return field;
    }
    if (*value < 0 && !allowNegative) {
        field.error = QStringLiteral("“%1”不能为负数：%2").arg(label, trimmed);
        return field;
    }
    QString whole = QString(trimmed).remove(u',').section(u'.', 0, 0);
    whole.remove(u'+').remove(u'-');
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > maxDigits) {
        field.error = QStringLiteral("“%1”的整数部分最多%2位：%3").arg(label).arg(maxDigits).arg(trimmed);
        return field;
    }
    field.value = *value;
    return field;
}

QString toolAmountText(double value)
{
    const double rounded = roundHalfEven(value, 2);
    return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 2);
}

QString normalizedAmountText(const QString& text, bool keepInvalid)
{
    const auto value = parseNumberText(text);
    if (!value)
        return keepInvalid ? text : toolAmountText(0);
    return toolAmountText(std::fabs(*value));
}

QString normalizedWholeText(const QString& text, bool keepInvalid)
{
    const auto value = parseNumberText(text);
    if (!value)
        return keepInvalid ? text : QStringLiteral("0");
    return QString::number(static_cast<long long>(std::trunc(std::fabs(*value))));
}

} // namespace ance
