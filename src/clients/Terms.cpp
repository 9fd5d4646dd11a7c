#include "Terms.h"

#include "core/Rounding.h"
#include "core/Text.h"

#include <algorithm>
#include <optional>

namespace ance {

namespace {

const QString kSinglePremium = QStringLiteral("趸缴");

// An option of a main product with this title and role, offered at this age.
std::optional<ProductOption> offeredMainOption(ProductDb& product, const QString& code, const QString& title,
                                               bool optional, int age)
{
    Statement& s = product.db().query(
        QStringLiteral("SELECT Link, PayTime, InsurTime FROM MainOption WHERE Main=?1 AND Title=?2 AND Optional=?3 "
                       "AND sAge<=?4 AND eAge>=?4 ORDER BY ID LIMIT 1"),
        {code, title, optional ? 1 : 0, age});
    std::optional<ProductOption> found;
    if (s.next()) {
        ProductOption o;
        o.link = s.value(0).toString();
        o.payTime = int(s.value(1).toLongLong());
        o.insurTime = int(s.value(2).toLongLong());
        found = o;
    }
    s.reset();
    return found;
}

struct DerivedTerms {
    QString optionLink;
    QString optionalLink;
    int payYears = 0;
    int insureYears = 0;
};

// Main option first; a secondary option can only lengthen the terms.
template <typename Find>
bool deriveFromOptions(const QString& optionTitle, const QString& optionalTitle, int age, Find find, DerivedTerms& terms)
{
    terms = {};
    if (!optionTitle.isEmpty()) {
        const std::optional<ProductOption> main = find(optionTitle, false);
        if (!main)
            return false;
        terms.optionLink = main->link;
        terms.insureYears = TermFromCode(main->insurTime, age);
        terms.payYears = TermFromCode(main->payTime, age);
    }
    if (!optionalTitle.isEmpty()) {
        const std::optional<ProductOption> secondary = find(optionalTitle, true);
        if (!secondary)
            return false;
        terms.optionalLink = secondary->link;
        terms.insureYears = std::max(TermFromCode(secondary->insurTime, age), terms.insureYears);
        terms.payYears = std::max(TermFromCode(secondary->payTime, age), terms.payYears);
    }
    return true;
}

} // namespace

int TermFromCode(int code, int age)
{
    if (code == 105 || code == 100)
        return code - age;
    if (code < 106)
        return code;
    return roundToInt(code / 100.0 - age);
}

bool deriveMainTerms(ProductDb& product, PolicySlot& policy, const PersonSlot& insured)
{
    DerivedTerms terms;
    const auto find = [&](const QString& title, bool optional) {
        return offeredMainOption(product, policy.productCode, title, optional, insured.age);
    };
    if (!deriveFromOptions(policy.optionTitle, policy.optionalTitle, insured.age, find, terms))
        return false;
    policy.optionLink = terms.optionLink;
    policy.optionalLink = terms.optionalLink;
    policy.payYears = terms.payYears;
    policy.insureYears = terms.insureYears;
    applyProductTermRules(policy, insured);
    return true;
}

std::optional<ProductInfo> riderInfo(ProductDb& product, const QString& code, RiderCatalogueCache* cache)
{
    if (!cache)
        return product.rider(code);
    auto it = cache->riders.constFind(code);
    if (it == cache->riders.constEnd())
        it = cache->riders.insert(code, product.rider(code));
    return *it;
}

bool deriveRiderTerms(ProductDb& product, RiderSlot& rider, int insuredAge, RiderCatalogueCache* cache)
{
    DerivedTerms terms;
    const auto find = [&](const QString& title, bool optional) {
        if (!cache)
            return product.findRiderOption(rider.productCode, title, optional);
        const QString key = rider.productCode + u'\x1f' + title + (optional ? u'1' : u'0');
        auto it = cache->options.constFind(key);
        if (it == cache->options.constEnd())
            it = cache->options.insert(key, product.findRiderOption(rider.productCode, title, optional));
        return *it;
    };
    if (!deriveFromOptions(rider.optionTitle, rider.optionalTitle, insuredAge, find, terms))
        return false;
    rider.optionLink = terms.optionLink;
    rider.optionalLink = terms.optionalLink;
    rider.payYears = terms.payYears;
    rider.insureYears = terms.insureYears;
    return true;
}

void applyProductTermRules(PolicySlot& p, const PersonSlot& insured)
{
    const QString& code = p.productCode;
    const int a = insured.age;
    const bool singleBySecondary = p.optionalTitle == kSinglePremium;
    if (code == u"SJCH") {
        p.insureYears = (insured.isMale ? 60 : 55) - a;
    } else if (code == u"CSYLA") {
        if (p.optionTitle == u"年缴至领取年龄")
            p.payYears = roundToInt(val(p.optionalTitle) - a);
        else if (p.optionTitle == kSinglePremium)
            p.payYears = 1;
        else
            p.payYears = roundToInt(val(p.optionTitle));
        p.insureYears = p.extraOption == u"01" ? roundToInt(val(p.optionalTitle) - a) : 105 - a;
    } else if (code == u"LJNJ") {
        p.payYears = roundToInt(val(p.extraOption) - a);
        p.insureYears = p.optionLink == u"01" ? p.payYears : 105 - a;
    } else if (code == u"SELB" || code == u"SELC") {
        if (p.extraOption != u"按年领取")
            p.insureYears = roundToInt(val(p.extraOption) - a);
    } else if (code == u"CNGA") {
        if (singleBySecondary)
            p.payYears = 1;
    } else if (code == u"HGTA" || code == u"DSZN" || code == u"XHDQ" || code == u"FRLQ") {
        p.payYears = singleBySecondary ? 1 : p.insureYears;
    } else if (code == u"HGRU") {
        p.payYears = singleBySecondary ? 1 : 5;
    } else if (code == u"AJDQ") {
        // The loan term is the coverage; regular premiums are paid over the whole loan.
        p.insureYears = roundToInt(val(p.extraOption));
        p.payYears = p.optionTitle == kSinglePremium ? 1 : p.insureYears;
    } else if (code == u"JSXYA") {
        if (p.optionTitle == u"缴至领取")
            p.payYears = roundToInt(val(p.optionalTitle) - a);
    } else if (code == u"SBYL" || code == u"SHYL") {
        if (p.optionalTitle == u"缴至领取")
            p.payYears = roundToInt(val(p.optionLink) - a);
    }
}

bool isWaiverRider(const QString& code)
{
    return code == u"HMN" || code == u"HMNA" || code == u"HMNB";
}

} // namespace ance
