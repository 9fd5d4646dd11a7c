#include "ProductHelp.h"

#include "Families.h"

#include <QRegularExpression>

#include <algorithm>

namespace ance {

namespace {

// "$2$" gives "2倍保险金额", "$1$" "保险金额"; the same for "@n@" and the base value.
QString multipleOf(const QString& factor, const QString& what)
{
    return factor == u"1" ? what : factor + QStringLiteral("倍") + what;
}

} // namespace

QString className(const QString& style)
{
    qsizetype i = 0;
    while (i < style.size() && style[i].isDigit())
        ++i;
    return style.mid(i).trimmed();
}

QString ProductHelp::text() const
{
    QStringList lines;
    if (!kinds.isEmpty())
        lines << QStringLiteral("保障类型：") + kinds;
    if (!unit.isEmpty())
        lines << QStringLiteral("投保单位：") + unit;
    if (!firstLine.isEmpty())
        lines << QStringLiteral("保险责任：") + firstLine;
    return lines.join(u'\n');
}

QString unitDescription(const ProductInfo& info)
{
    QString text;
    if (info.singleBaoE == 0)
        text = QStringLiteral("按保额投保，投保金额即保险金额（元）");
    else if (info.singleBaoE == -1)
        text = QStringLiteral("按保费投保，投保金额即每年所缴保费（元）");
    else if (info.singleBaoE == 9999)
        text = QStringLiteral("按份投保，每份保额随被保险人的年龄而定");
    else
        text = QStringLiteral("按份投保，每份保额%1元").arg(info.singleBaoE);
    if (!info.optBaoE)
        text += QStringLiteral("（固定为1份，不可更改）");
    return text;
}

QString firstLineInWords(const QString& text)
{
    QString line = text;
    line.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    line = line.trimmed().section(u'\n', 0, 0).trimmed();
    static const QRegularExpression sum(QStringLiteral("\\$([0-9.]+)\\$"));
    static const QRegularExpression base(QStringLiteral("@([0-9.]+)@"));
    static const QRegularExpression key(QStringLiteral("#([^#]*)#"));
    for (const auto& [pattern, what] : {std::pair{&sum, QStringLiteral("保险金额")}, std::pair{&base, QStringLiteral("投保金额")}}) {
        QRegularExpressionMatch m;
        while ((m = pattern->match(line)).hasMatch())
            line.replace(m.capturedStart(), m.capturedLength(), multipleOf(m.captured(1), what));
    }
    // A product key is a figure of the plan: its name stands in its place.
    line.replace(key, QStringLiteral("\\1"));
    return line;
}

ProductHelp productHelp(ProductDb& product, const ProductInfo& info)
{
    ProductHelp help;
    help.unit = unitDescription(info);
    QVector<DescriptionRow> rows = product.descriptions(info.code);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const DescriptionRow& a, const DescriptionRow& b) { return a.style < b.style; });
    QStringList kinds;
    for (const DescriptionRow& row : rows) {
        const QString name = className(row.style);
        if (!name.isEmpty() && !kinds.contains(name))
            kinds << name;
    }
    help.kinds = kinds.join(QStringLiteral("、"));
    // The first text as the book orders it (by ID) that serves every secondary option.
    const QVector<DescriptionRow> stored = product.descriptions(info.code);
    for (const DescriptionRow& row : stored)
        if (row.optional.isEmpty() && !row.text.trimmed().isEmpty()) {
            help.firstLine = firstLineInWords(row.text);
            break;
        }
    if (help.firstLine.isEmpty() && !stored.isEmpty())
        help.firstLine = firstLineInWords(stored.front().text);
    return help;
}

QString jobClassDescription(int jobClass)
{
    static const QStringList descriptions = {
        QStringLiteral("机关内勤、办公室文职人员"),
        QStringLiteral("外勤、一般技术人员、商业服务人员"),
        QStringLiteral("一般体力劳动、轻型机械操作人员"),
        QStringLiteral("较重体力劳动、机动车驾驶人员"),
        QStringLiteral("高空、井下、重型机械等较危险作业人员"),
        QStringLiteral("爆破、远洋、高压电等高危险作业人员"),
    };
    if (jobClass < 1 || jobClass > 6)
        return {};
    return jobClassText(jobClass) + QStringLiteral("：") + descriptions[jobClass - 1];
}

} // namespace ance
