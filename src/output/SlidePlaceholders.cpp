/*
 * Fills the "{[...]}" placeholders of slide texts. slideValuesFrom gathers the values from the
 * proposal, the loaded plan and the client database; ReplacePlaceholders then scans a text, looks
 * keys up with valueOf and expands the value found in the same way, since a value may hold
 * placeholders itself. A key without a value is written as a "{%...%}" mark. The list of keys
 * being expanded stops loops, and one budget shared by all nested calls limits the work and the
 * length.
 */
#include "SlidePlaceholders.h"

#include "Memos.h"
#include "ProposalInput.h"
#include "app/Profile.h"
#include "clients/Records.h"
#include "core/Sqlite.h"

#include <QStringList>

namespace ance {
namespace {

const QString kOpen = QStringLiteral("{[");
const QString kClose = QStringLiteral("]}");
const QString kAgent = QStringLiteral("代理人");
const QString kCompany = QStringLiteral("保险公司");
const QString kOther = QStringLiteral("其它相关-");

QString marked(const QString& key)
{
    return QStringLiteral("{%") + key + QStringLiteral("%}");
}

QString chineseDate(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString fieldByLabel(const QVector<std::pair<QString, QString>>& fields, const QString& label, bool* found)
{
    for (const auto& [name, value] : fields) {
        if (name == label) {
            *found = true;
            return value;
        }
    }
    *found = false;
    return {};
}

// The value of `key`; `resolved` false when it has none (the caller writes the mark).
QString valueOf(const QString& key, const SlideValues& v, bool testMode, QString* mark)
{
    // The position in this list drives the code below: 0 to 2 need a family, 3 to 5 a plan, and
    // the switch uses the same numbers. Reordering the keys means changing those tests and cases
    // as well.
    static const QStringList familyKeys = {QStringLiteral("家庭名称"), QStringLiteral("家庭主成员"), QStringLiteral("家庭成员人数"),
                                           QStringLiteral("方案名称"), QStringLiteral("方案建立时间"), QStringLiteral("方案总费用")};
    const int whole = familyKeys.indexOf(key);
    if (whole >= 0) {
        *mark = marked(key);
        // Test mode marks just these six keys; the others are looked up as usual.
        if (testMode || (whole < 3 && !v.hasFamily) || (whole >= 3 && !v.hasPlan))
            return *mark;
        // expand takes a non-empty mark as "no value", so it must be cleared before a value is
        // returned.
        mark->clear();
        switch (whole) {
        case 0: return v.familyName;
        case 1: return v.member1Name + QStringLiteral(" ") + (v.member1Male ? QStringLiteral("先生") : QStringLiteral("女士"));
        case 2: return QString::number(v.memberCount) + QStringLiteral("人");
        case 3: return v.planName;
        case 4: return chineseDate(v.planDate);
        default: return QString::number(v.planTotal, 'f', 2) + QStringLiteral("元");
        }
    }
    bool found = false;
    if (key.startsWith(kAgent)) {
        const QString rest = key.mid(kAgent.size());
        // Name and number have members of their own; the number's label "代理人编号：" would not match
        // the "编号：" built below.
        if (rest == QStringLiteral("姓名"))
            return v.agentName;
        if (rest == QStringLiteral("编号"))
            return v.agentNumber;
        QString value = fieldByLabel(v.agentFields, rest + QStringLiteral("："), &found);
        // The fax field is labelled "传真号码：" on the agent page.
        if (!found && rest == QStringLiteral("传真"))
            value = fieldByLabel(v.agentFields, QStringLiteral("传真号码："), &found);
        if (found)
            return value;
        *mark = marked(rest);
        return *mark;
    }
    if (key.startsWith(kCompany)) {
        const QString rest = key.mid(kCompany.size());
        if (rest == QStringLiteral("名称"))
            return v.companyName;
        const QString value = fieldByLabel(v.companyFields, rest + QStringLiteral("："), &found);
        if (found)
            return value;
        *mark = marked(rest);
        return *mark;
    }
    if (key.startsWith(kOther)) {
        const QString rest = key.mid(kOther.size());
        if (rest == QStringLiteral("当前日期"))
            return chineseDate(v.now.date());
        if (rest == QStringLiteral("当前时间"))
            return v.now.time().toString(QStringLiteral("hh:mm:ss"));
        // An empty memo is still contained, so it resolves to nothing rather than to a mark.
        if (v.memos.contains(rest))
            return v.memos.value(rest);
        *mark = marked(rest);
        return *mark;
    }
    *mark = marked(key);
    return *mark;
}

// What one text may grow to: values that hold many placeholders of values that hold many
// more (a memo citing another memo thousands of times) would otherwise multiply without end.
struct ExpansionBudget {
    qsizetype characters = kMaxExpandedCharacters;
    int expansions = kMaxExpansions;
    bool cut = false;
};

// Expands `text`; `expanding` holds the keys whose values are being expanded around it, and a
// placeholder of one of them is written as it is.
QString expand(const QString& text, const SlideValues& values, bool testMode, QStringList& expanding, ExpansionBudget& budget)
{
    QString out;
    qsizetype from = 0;
    // Adds literal text and marks within the budget. With 10 characters left, a part of 12 is cut
    // to 10 and ends the expansion, while one of exactly 10 still fits whole.
    auto append = [&](QStringView part) {
        if (budget.cut)
            return;
        if (part.size() > budget.characters) {
            out += part.left(budget.characters);
            budget.characters = 0;
            budget.cut = true;
            return;
        }
        out += part;
        budget.characters -= part.size();
    };
    while (!budget.cut) {
        const qsizetype open = text.indexOf(kOpen, from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(kClose, open + kOpen.size());
        if (open < 0 || close < 0) {
            append(QStringView(text).mid(from));
            return out;
        }
        append(QStringView(text).mid(from, open - from));
        // In "甲{[方案名称]}乙" open is 1 and close 7, so the key is the 4 characters from 3, and
        // scanning goes on at 9.
        const QString key = text.mid(open + kOpen.size(), close - open - kOpen.size());
        const qsizetype placeholder = open;
        from = close + kClose.size();
        if (expanding.contains(key)) {
            append(QStringView(text).mid(placeholder, from - placeholder));
            continue;
        }
        // Each key looked up is charged, marked or not, so a flood of empty values also comes to
        // an end.
        if (--budget.expansions < 0) {
            budget.cut = true;
            break;
        }
        QString mark;
        const QString value = valueOf(key, values, testMode, &mark);
        if (!mark.isEmpty()) {
            append(mark); // marked keys are never scanned again
            continue;
        }
        expanding.append(key);
        // Added directly, not through append: the nested call has already charged these characters
        // to the shared budget.
        out += expand(value, values, testMode, expanding, budget);
        // Removed again so that only enclosing keys are blocked; the same key may be expanded
        // again later in the text.
        expanding.removeLast();
    }
    return out;
}

} // namespace

QString ReplacePlaceholders(const QString& text, const SlideValues& values, bool testMode)
{
    QStringList expanding;
    ExpansionBudget budget;
    QString out = expand(text, values, testMode, expanding, budget);
    // The notice is added outside the budget, so a cut text can exceed kMaxExpandedCharacters by
    // the notice's length.
    if (budget.cut)
        out += kExpansionCutText;
    return out;
}

SlideValues slideValuesFrom(const ProposalInput& input, const LoadedPlan& plan, Db& clientDb, const QDateTime& now)
{
    SlideValues v;
    v.hasFamily = plan.family.id != 0;
    v.familyName = plan.family.name;
    v.member1Name = input.member1Name;
    v.member1Male = input.member1Male;
    v.memberCount = plan.personCount;
    v.hasPlan = plan.plan.id != 0;
    v.planName = plan.plan.name;
    v.planDate = plan.plan.date;
    const TextGrid& detail = input.planDetail;
    // The total is the last cell of the last row, without its thousands commas: "12,345.60"
    // becomes 12345.6. With fewer than two rows planTotal keeps its default.
    if (detail.rowCount() >= 2)
        v.planTotal = detail.cell(detail.rowCount() - 1, detail.columnCount() - 1).remove(QLatin1Char(',')).toDouble();
    v.agentName = input.agentName;
    v.agentFields = input.agentFields;
    for (const auto& [label, value] : input.agentFields)
        if (label == QStringLiteral("代理人编号："))
            v.agentNumber = value;
    // The insurer's details in the order of the company row: name, then these labels.
    static const QStringList companyLabels = {QStringLiteral("英文名称："), QStringLiteral("联系地址："), QStringLiteral("邮政编码："),
                                              QStringLiteral("客服热线："), QStringLiteral("传真号码："), QStringLiteral("官方网站：")};
    v.companyName = input.companyFields.value(0);
    // Label i takes field i + 1, as field 0 is the name. value() gives an empty text past the end,
    // so a short list yields empty fields, not marks.
    for (int i = 0; i < companyLabels.size(); ++i)
        v.companyFields.append({companyLabels[i], input.companyFields.value(i + 1)});
    for (int kind : {kMemoCompany, kMemoAgent, kMemoLetter}) {
        // The try sits inside the loop so that one unreadable memo does not keep the others out.
        try {
            const QString title = defaultMemoTitle(clientDb, kind);
            if (const auto text = memoText(clientDb, kind, title))
                v.memos.insert(memoKindName(kind), *text);
        } catch (const DbError&) {
            // A memo that cannot be read stays unresolved and is marked in the show.
        }
    }
    v.now = now;
    return v;
}

} // namespace ance
