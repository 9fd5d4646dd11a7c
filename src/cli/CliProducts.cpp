// Commands of the product book: products (the catalogue) and rates (one rate table).
#include "Cli.h"

#include "app/Environment.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include <QJsonArray>
#include <QJsonObject>

namespace ance::cli {

namespace {

QJsonObject optionJson(const ProductOption& o)
{
    return QJsonObject{{"ID", o.id}, {"Title", o.title}, {"Link", o.link}, {"PayTime", o.payTime},
                       {"InsurTime", o.insurTime}, {"sAge", o.minAge}, {"eAge", o.maxAge}, {"Optional", o.optional}};
}

QJsonObject productJson(const ProductInfo& p)
{
    return QJsonObject{{"ID", p.id}, {"eName", p.code}, {"Name", p.name}, {"sAge", p.minAge}, {"eAge", p.maxAge},
                       {"Male", p.male}, {"Female", p.female}, {"SingleBaoE", p.singleBaoE}, {"OptBaoE", p.optBaoE},
                       {"Optional", p.hasOptional}};
}

std::optional<int> ageOption(const Context& context, bool* bad)
{
    const auto text = context.option(QStringLiteral("--age"));
    *bad = false;
    if (!text)
        return std::nullopt;
    bool ok = false;
    const int age = text->toInt(&ok);
    if (!ok || age < 0 || age > 105) {
        *bad = true;
        return std::nullopt;
    }
    return age;
}

QJsonValue cellJson(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toLongLong();
    return v.toDouble();
}

} // namespace

int cmdProducts(Context& context)
{
    bool badAge = false;
    const std::optional<int> age = ageOption(context, &badAge);
    if (badAge)
        return fail(QStringLiteral("年龄应为 0 到 105 的整数"));
    const auto sex = context.option(QStringLiteral("--sex"));
    if (sex && *sex != u"男" && *sex != u"女")
        return fail(QStringLiteral("性别应为 男 或 女"));
    try {
        ProductDb db(appState().databases.product);
        QJsonArray products;
        for (const ProductInfo& p : db.allMainProducts()) {
            if (p.disabled)
                continue;
            if (age && (*age < p.minAge || *age > p.maxAge))
                continue;
            if (sex && !(*sex == u"男" ? p.male : p.female))
                continue;
            QJsonObject item = productJson(p);
            QJsonArray options;
            for (const ProductOption& o : age ? db.mainOptions(p.code, *age) : db.allMainOptions(p.code))
                options << optionJson(o);
            item.insert(QStringLiteral("options"), options);
            QJsonArray riders;
            for (const QString& code : db.ridersOf(p.code)) {
                const auto rider = db.rider(code);
                if (!rider || rider->disabled)
                    continue;
                if (age && (*age < rider->minAge || *age > rider->maxAge))
                    continue;
                QJsonObject r = productJson(*rider);
                QJsonArray riderOptions;
                for (const ProductOption& o : db.riderOptions(code))
                    riderOptions << optionJson(o);
                r.insert(QStringLiteral("options"), riderOptions);
                riders << r;
            }
            item.insert(QStringLiteral("riders"), riders);
            products << item;
        }
        printJson(QJsonObject{{"version", db.version()}, {"products", products}});
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return 0;
}

int cmdRates(Context& context)
{
    const QStringList names = context.positional();
    if (names.isEmpty())
        return fail(QStringLiteral("用法：rates TABLE [--age N | --key K]"));
    const QString table = names.first();
    if (!isPlainIdentifier(table))
        return fail(QStringLiteral("表名“%1”无效").arg(table));
    bool badAge = false;
    const std::optional<int> age = ageOption(context, &badAge);
    if (badAge)
        return fail(QStringLiteral("年龄应为 0 到 105 的整数"));
    const auto key = context.option(QStringLiteral("--key"));
    try {
        ProductDb db(appState().databases.product);
        if (!db.hasTable(table))
            return fail(QStringLiteral("产品库中没有费率表 %1").arg(table));
        const QStringList columns = db.db().columnNames(table);
        QVector<RateRow> rows;
        if (age || key)
            rows = db.rows(table, columns.first(), age ? QVariant(*age) : QVariant(*key));
        else
            rows = db.allRows(table);
        if ((age || key) && rows.isEmpty())
            return fail(QStringLiteral("费率表 %1 中没有 %2=%3 的行").arg(table, columns.first(), age ? QString::number(*age) : *key));
        QJsonArray jsonRows;
        for (const RateRow& r : rows) {
            QJsonArray cells;
            for (int i = 0; i < r.size(); ++i)
                cells << cellJson(r.raw(i));
            jsonRows << cells;
        }
        printJson(QJsonObject{{"table", table}, {"columns", QJsonArray::fromStringList(columns)}, {"rows", jsonRows}});
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return 0;
}

} // namespace ance::cli
