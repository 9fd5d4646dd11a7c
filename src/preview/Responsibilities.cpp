#include "Responsibilities.h"

#include "core/Rounding.h"
#include "core/Text.h"
#include "product/ProductDb.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcProductData, "ance.productdata")

namespace ance {
namespace {

using Kind = ProductKeyValue::Kind;

ProductKeyValue value(const QString& text) { return {Kind::Value, text}; }
ProductKeyValue noValue() { return {Kind::NoValue, {}}; }
ProductKeyValue unknownKey() { return {Kind::UnknownKey, {}}; }

QString plain(double x) { return plainNumber(x); }
double whole(double x) { return std::floor(x); }
// A sum of premiums as the illustration shows it (to the jiao, no trailing ".0").
QString paid(double x) { return plainNumber(premiumInJiao(x)); }
QString fmt0(double x) { return QString::number(roundHalfAway(x, 0), 'f', 0); }
QString fmt2(double x) { return QString::number(roundHalfAway(x, 2), 'f', 2); }

struct Figures {
    double sa;  // sum assured
    double bv;  // base value
    double p;   // premium
    double py;  // payment years
    int age;
    bool male;
    QString mf; // "M" or "F"
};

Figures figuresOf(const ResponsibilityContext& c)
{
    // The premium as paid, so that sums of premiums in a text are the illustration's figures.
    return {sumAssured(c.policy.baseValue, c.policy.singleBaoE), double(c.policy.baseValue), premiumInJiao(c.policy.premium),
            double(c.policy.payYears), c.insured.age, c.insured.isMale,
            c.insured.isMale ? QStringLiteral("M") : QStringLiteral("F")};
}

// The value of column `column` of a row, if the row has it.
std::optional<double> field(const std::optional<RateRow>& row, const QString& column)
{
    if (!row || !row->hasColumn(column))
        return std::nullopt;
    return row->value(column);
}

std::optional<RateRow> selRow(ProductDb& db, int age)
{
    return db.row(QStringLiteral("Px_SEL"), QStringLiteral("Age"), age);
}

// A row of a hospital table whose BZ is the key; the stored key carries a trailing blank.
std::optional<RateRow> bzRow(ProductDb& db, const QString& table, const QString& key)
{
    if (auto row = db.row(table, QStringLiteral("BZ"), key + QStringLiteral(" ")))
        return row;
    return db.row(table, QStringLiteral("BZ"), key);
}

ProductKeyValue education(ProductDb& db, const QString& code, const ResponsibilityContext& c, const Figures& f)
{
    const auto row = selRow(db, f.age);
    const QString letter = code.right(1);
    const QString extra = c.policy.extraOption;
    if (extra != QStringLiteral("按年领取")) {
        const auto d = field(row, letter + QStringLiteral("D"));
        if (!d)
            return noValue();
        return value(QStringLiteral("当被保险人生存至") + plain(val(extra)) + QStringLiteral("周岁合同生效日的对应日时，")
                     + QStringLiteral("一次性领取教育金") + plain(*d * f.bv) + QStringLiteral("元，本合同终止。"));
    }
    const auto h = field(row, letter + QStringLiteral("H"));
    if (!h)
        return noValue();
    const QString college = QStringLiteral("生存至18、19、20、21周岁合同生效日对应日时，可按年领取大学教育金") + plain(*h * f.bv)
                            + QStringLiteral("元，") + QStringLiteral("领取最后一次大学教育金后，本合同终止。");
    if (code == QStringLiteral("SELC"))
        return value(QStringLiteral("当") + c.insured.name + college);
    const auto m = field(row, letter + QStringLiteral("M"));
    if (!m)
        return noValue();
    return value(QStringLiteral("当") + c.insured.name + QStringLiteral("生存至15、16、17周岁合同生效日的对应日时，可按年领取高中教育金")
                 + plain(*m * f.bv) + QStringLiteral("元；") + college);
}

ProductKeyValue hospitalBands(const QString& code, const QString& optionTitle)
{
    static const QStringList bands = {QStringLiteral("一档"), QStringLiteral("二档"), QStringLiteral("三档"), QStringLiteral("四档")};
    const int band = int(bands.indexOf(optionTitle));
    if (band < 0)
        return noValue();
    if (code == QStringLiteral("FZYSS")) {
        static const QStringList amounts = {QStringLiteral("1500元"), QStringLiteral("2500元"), QStringLiteral("3500元"),
                                            QStringLiteral("5000元")};
        return value(amounts[band]);
    }
    static const QStringList texts = {
        QStringLiteral("每日床位费=30；每日药费=60；治疗费=500；") + QStringLiteral("护理费=100;检查检验费=500;特殊检查治疗费=1500")
            + QStringLiteral("救护车费=30；相关门诊费=0。"),
        QStringLiteral("每日床位费=50；每日药费=100；治疗费=1000；") + QStringLiteral("护理费=250;检查检验费=800;特殊检查治疗费=2000")
            + QStringLiteral("救护车费=30；相关门诊费=0。"),
        QStringLiteral("每日床位费=80；每日药费=200；治疗费=2000；") + QStringLiteral("护理费=350;检查检验费=1500;特殊检查治疗费=2500")
            + QStringLiteral("救护车费=50；相关门诊费=500。"),
        QStringLiteral("每日床位费=100；每日药费=300；治疗费=3000；") + QStringLiteral("护理费=500;检查检验费=2500;特殊检查治疗费=3000")
            + QStringLiteral("救护车费=50；相关门诊费=800。"),
    };
    return value(texts[band]);
}

ProductKeyValue cmbsFirst(ProductDb& db, const ResponsibilityContext& c, const Figures& f)
{
    const double start = val(c.policy.optionalTitle);
    const auto r1 = db.premiumRate(QStringLiteral("Px_CMBS_") + plain(start), f.mf + c.policy.optionLink, f.age);
    if (!r1)
        return noValue();
    double v = *r1 * f.bv;
    if (c.policy.extraOption == QStringLiteral("按月增额领取")) {
        const auto r2 = db.premiumRate(QStringLiteral("Px_CMBS_Y2M"), f.male ? QStringLiteral("Male") : QStringLiteral("Female"),
                                       int(start));
        if (!r2)
            return noValue();
        v = *r2 * v;
    }
    return value(plain(whole(v + 0.5)) + QStringLiteral("元"));
}

} // namespace

ProductKeyValue ResolveProductKey(ProductDb& db, const QString& code, const QString& key, const ResponsibilityContext& c)
{
    const Figures f = figuresOf(c);
    const PolicySlot& p = c.policy;
    auto is = [&](std::initializer_list<const char*> codes) {
        for (const char* one : codes)
            if (code == QLatin1String(one))
                return true;
        return false;
    };
    const bool age = key == QStringLiteral("Age");
    const bool fee = key == QStringLiteral("Fee");

    if (is({"CSYLA"})) {
        if (age)
            return value(plain(val(p.optionalTitle)));
        if (!fee)
            return unknownKey();
        if (p.extraOption != QStringLiteral("01"))
            return value(QStringLiteral("每年给付养老金") + plain(f.sa) + QStringLiteral("元。")
                         + QStringLiteral("若领取未满10年身故，其受益人可继续领取直至满10年，本合同终止；")
                         + QStringLiteral("若领取满10年后仍生存，可继续领取，直至身故"));
        const auto r = db.premiumRate(QStringLiteral("Px_CSYLA"), f.mf + QStringLiteral("01"), int(val(p.optionalTitle)));
        return r ? value(QStringLiteral("一次性给付养老金") + plain(*r * f.bv) + QStringLiteral("元")) : noValue();
    }
    if (is({"ZYBT", "ZYFY"})) {
        const auto rate = field(bzRow(db, QStringLiteral("Px_") + code, key), f.mf + p.optionLink);
        return rate ? value(plain(*rate * f.bv) + QStringLiteral("元")) : noValue();
    }
    if (is({"LJNJ"})) {
        if (age)
            return value(plain(val(p.extraOption)));
        if (key == QStringLiteral("1YM"))
            return value(p.optionLink == QStringLiteral("01")  ? QStringLiteral("一次性")
                         : p.optionLink == QStringLiteral("Y") ? QStringLiteral("按年")
                                                               : QStringLiteral("按月"));
        return unknownKey();
    }
    if (is({"ZHYH"})) {
        if (key == QStringLiteral("教育"))
            return value(plain(f.bv * (f.male ? 19408 : 19135)) + QStringLiteral("元"));
        if (key == QStringLiteral("创业"))
            return value(plain(f.bv * (f.male ? 8840 : 8560)) + QStringLiteral("元"));
        return unknownKey();
    }
    if (is({"SELA"})) {
        const auto v = field(selRow(db, f.age), code.right(1) + key);
        return v ? value(plain(f.bv * *v)) : noValue();
    }
    if (is({"SELB", "SELC"}))
        return education(db, code, c, f);
    if (is({"FSSYL"})) {
        const QString column = f.mf + p.optionLink;
        for (const RateRow& row : db.allRows(QStringLiteral("Px_FSSYL"))) {
            const int bz = int(row.columnNames().indexOf(QStringLiteral("BZ")));
            if (bz >= 0 && row.raw(bz).toString() == key)
                return row.hasColumn(column) ? value(plain(f.bv * row.value(column)) + QStringLiteral("元")) : noValue();
        }
        return noValue();
    }
    if (is({"CNGA"}))
        return value(p.extraOption == QStringLiteral("A款") ? plain(f.sa) + QStringLiteral("元")
                                                            : plain(f.sa) + QStringLiteral("×[1+0.05*（保单年度数-1）]元"));
    if (is({"QXLQ"}))
        return value(p.payYears == 1 ? plain(f.sa) + QStringLiteral("元")
                                     : plain(f.sa) + QStringLiteral("×[1+0.05×(身故时保单年度数-1)]；在交费期满后身故，身故保险金=")
                                           + plain(f.sa * (1 + 0.05 * f.py)) + QStringLiteral("元。"));
    if (is({"HFXB"}))
        return value(fmt2(f.bv * val(p.extraOption)) + QStringLiteral("元"));
    if (is({"HGSH"}))
        return value(plain(val(p.optionalTitle)) + QStringLiteral("周岁"));
    if (is({"HGTA", "HGRU"})) {
        if (age)
            return value(plain(f.age + val(p.optionLink)) + QStringLiteral("周岁"));
        if (fee)
            return value(plain(f.sa * f.py));
        if (code == QStringLiteral("HGRU") && key == QStringLiteral("Dead"))
            return value(p.optionalTitle == QStringLiteral("趸缴")
                             ? fmt0(f.sa) + QStringLiteral("元")
                             : QStringLiteral("在第一至第四个保单年度期间身故，身故保险金=") + fmt0(f.sa)
                                   + QStringLiteral("元×身故时的保单年度数；在第五个保单年度以及以后保单年度身故，身故保险金=")
                                   + fmt0(5 * f.sa) + QStringLiteral("元。"));
        return unknownKey();
    }
    if (is({"KNDQ"}))
        return value(paid(f.p * f.py) + QStringLiteral("元"));
    if (is({"SELQ"}))
        return value(paid(2 * f.p * f.py) + QStringLiteral("元"));
    if (is({"XYDQ", "FXLQ"}))
        return value(plain(val(p.optionLink)));
    if (is({"FRLQ"}))
        return value(plain(f.age + val(p.optionLink)) + QStringLiteral("周岁"));
    if (is({"AJDQ"}))
        return value(p.extraOption);
    if (is({"JSXYA"}))
        return value(p.optionalLink + QStringLiteral("周岁"));
    if (is({"SBYL"}))
        return value(p.optionLink + QStringLiteral("周岁"));
    if (is({"SHYL"})) {
        if (age)
            return value(p.optionLink + QStringLiteral("周岁"));
        if (fee)
            return value(paid(f.py * f.p) + QStringLiteral("元"));
        return unknownKey();
    }
    if (is({"YLLQ"}))
        return value(plain(whole((1 + 0.05 * f.py) * f.sa)) + QStringLiteral("元"));
    if (is({"SYYCM", "SYYCF"})) {
        if (age)
            return value(f.male ? QStringLiteral("60周岁") : QStringLiteral("55周岁"));
        if (fee)
            return value(fmt2(f.py * f.p) + QStringLiteral("元"));
        if (key == QStringLiteral("FeePlus"))
            return value(fmt2(f.py * f.p + f.bv * (f.male ? 6450 : 5490)) + QStringLiteral("元"));
        return unknownKey();
    }
    if (is({"CMBS"})) {
        if (age)
            return value(plain(val(p.optionalTitle)) + QStringLiteral("周岁"));
        if (fee)
            return value(fmt2(f.py * f.p) + QStringLiteral("元"));
        if (key == QStringLiteral("First"))
            return cmbsFirst(db, c, f);
        return unknownKey();
    }
    if (is({"TKSHYN"}))
        return value(plain(f.sa + f.p * f.py) + QStringLiteral("元"));
    if (is({"TKAXRS"})) {
        const double share = val(p.extraOption) / 100;
        if (age)
            return value(plain(val(p.optionalTitle)) + QStringLiteral("周岁"));
        if (key == QStringLiteral("RateBaoE"))
            return value(fmt2(f.sa * share) + QStringLiteral("元"));
        if (key == QStringLiteral("BaoEB"))
            return value(fmt2(f.sa * (1 - share)) + QStringLiteral("元"));
        if (key == QStringLiteral("FeeB"))
            return value(fmt2(f.p * f.py - f.sa * share) + QStringLiteral("元"));
        return unknownKey();
    }
    if (is({"FZYSS", "FZYFY"}))
        return hospitalBands(code, p.optionTitle);
    return unknownKey();
}

namespace {

// Replaces every "<mark>n<mark>" by `amount(n)`; an unpaired mark ends the search.
template <typename Replace>
QString replaceMarks(const QString& text, QChar mark, Replace replace)
{
    QString result = text;
    int from = 0;
    while (true) {
        const int open = int(result.indexOf(mark, from));
        if (open < 0)
            break;
        const int close = int(result.indexOf(mark, open + 1));
        if (close < 0)
            break;
        const QString inner = result.mid(open + 1, close - open - 1);
        const QString replacement = replace(inner);
        result.replace(open, close - open + 1, replacement);
        from = open + int(replacement.size());
    }
    return result;
}

// An amount in Chinese running text: the figure and "元" with no gap on either side.
QString amountText(double amount)
{
    return plainNumber(roundHalfEven(amount)) + QStringLiteral("元");
}

// Drops the blanks left in front of Chinese punctuation and at either end of the text.
QString tidySpaces(const QString& text)
{
    static const QString closing = QStringLiteral("。，；：、！？）》”");
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char(' ')) {
            qsizetype next = i;
            while (next < text.size() && text[next] == QLatin1Char(' '))
                ++next;
            if (next < text.size() && closing.contains(text[next])) {
                i = next - 1;
                continue;
            }
        }
        result += text[i];
    }
    return result.trimmed();
}

void reportUnknownKey(const QString& entry, QStringList* unknownKeys)
{
    static QSet<QString> logged;
    if (!logged.contains(entry)) {
        logged.insert(entry);
        qCWarning(lcProductData).noquote() << "产品库保险责任描述中有未知关键字:" << entry;
    }
    if (unknownKeys && !unknownKeys->contains(entry))
        unknownKeys->append(entry);
}

QString hiddenName(int index)
{
    return QStringLiteral(" #") + QString::number(index) + QStringLiteral("客户 ");
}

// One pass over the text: each 被保险人 and 投保人 replaced once, inserted names not searched.
QString replaceNames(const QString& text, const ResponsibilityContext& c)
{
    static const QString insuredWord = QStringLiteral("被保险人");
    static const QString holderWord = QStringLiteral("投保人");
    const bool insuredOn = c.insured.name != insuredWord;
    const bool holderOn = c.holder.name != holderWord;
    const QString insured = c.showNames ? c.insured.name : hiddenName(c.insuredIndex);
    const QString holder = c.showNames ? c.holder.name : hiddenName(c.holderIndex);
    QString result;
    for (int i = 0; i < text.size();) {
        if (insuredOn && QStringView(text).mid(i).startsWith(insuredWord)) {
            result += insured;
            i += int(insuredWord.size());
        } else if (holderOn && QStringView(text).mid(i).startsWith(holderWord)) {
            result += holder;
            i += int(holderWord.size());
        } else {
            result += text[i++];
        }
    }
    return result;
}

} // namespace

QString ResolveResponsibilityText(ProductDb& db, const QString& text, const ResponsibilityContext& c,
                                  QStringList* unknownKeys)
{
    const double sa = sumAssured(c.policy.baseValue, c.policy.singleBaoE);
    const double bv = c.policy.baseValue;
    QString result = replaceMarks(text, u'$', [&](const QString& n) { return amountText(val(n) * sa); });
    result = replaceMarks(result, u'@', [&](const QString& n) { return amountText(val(n) * bv); });
    result = replaceMarks(result, u'#', [&](const QString& key) {
        const ProductKeyValue v = ResolveProductKey(db, c.policy.productCode, key, c);
        if (v.kind == ProductKeyValue::Kind::Value)
            return v.text;
        if (v.kind == ProductKeyValue::Kind::UnknownKey)
            reportUnknownKey(c.policy.productCode + QStringLiteral(" #") + key + QStringLiteral("#"), unknownKeys);
        return key;
    });
    return tidySpaces(replaceNames(result, c));
}

namespace {

void appendRows(ProductDb& db, const ResponsibilityContext& c, ResponsibilityTable& table)
{
    for (const DescriptionRow& d : db.descriptions(c.policy.productCode)) {
        if (!d.optional.isEmpty() && d.optional != c.policy.optionalTitle)
            continue;
        table.rows.append({c.policy.productName, d.style, ResolveResponsibilityText(db, d.text, c, &table.unknownKeys)});
    }
}

} // namespace

ResponsibilityTable FillResponsibilityTable(const LoadedPlan& plan, ProductDb& db, bool showNames)
{
    ResponsibilityTable table;
    ResponsibilityContext c;
    c.showNames = showNames;
    for (int m = 1; m <= plan.policyCount; ++m) {
        const PolicySlot& main = plan.policies[m];
        for (int i = 1; i <= plan.personCount; ++i) {
            if (plan.persons[i].id == main.insuredId)
                c.insuredIndex = i;
            if (plan.persons[i].id == main.holderId)
                c.holderIndex = i;
        }
        c.insured = plan.persons[c.insuredIndex];
        c.holder = plan.persons[c.holderIndex];
        c.policy = main;
        appendRows(db, c, table);
        for (int r = 1; r <= main.riderCount; ++r) {
            c.policy = riderAsPolicy(main, plan.riders[m][r]);
            appendRows(db, c, table);
        }
    }
    // By the category's order number; rows of one number keep their order.
    std::stable_sort(table.rows.begin(), table.rows.end(), [](const ResponsibilityRow& a, const ResponsibilityRow& b) {
        return val(a.category) < val(b.category);
    });
    for (ResponsibilityRow& row : table.rows)
        row.category = row.category.mid(3);
    return table;
}

QStringList unknownDescriptionKeys(ProductDb& db)
{
    QStringList unknown;
    QStringList codes;
    for (const ProductInfo& product : db.allMainProducts())
        codes << product.code;
    for (const ProductInfo& rider : db.allRiders())
        codes << rider.code;
    for (const QString& code : codes) {
        ResponsibilityContext context;
        context.policy.productCode = code;
        for (const DescriptionRow& row : db.descriptions(code))
            replaceMarks(row.text, u'#', [&](const QString& key) {
                if (ResolveProductKey(db, code, key, context).kind == ProductKeyValue::Kind::UnknownKey) {
                    const QString entry = code + QStringLiteral(" #") + key + QStringLiteral("#");
                    if (!unknown.contains(entry))
                        unknown << entry;
                }
                return key;
            });
    }
    return unknown;
}

QVector<CellSpan> responsibilitySpans(const QVector<ResponsibilityRow>& rows)
{
    QVector<CellSpan> spans;
    const int n = int(rows.size());
    for (int start = 0; start < n;) {
        int end = start + 1;
        while (end < n && rows[end].product == rows[start].product)
            ++end;
        if (end - start > 1)
            spans.append({start, 0, end - start});
        for (int s = start; s < end;) {
            int e = s + 1;
            while (e < end && rows[e].category == rows[s].category)
                ++e;
            if (e - s > 1)
                spans.append({s, 1, e - s});
            s = e;
        }
        start = end;
    }
    return spans;
}

} // namespace ance
