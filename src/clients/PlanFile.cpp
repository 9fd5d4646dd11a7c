#include "PlanFile.h"

#include "app/Company.h"
#include "clients/Families.h"
#include "clients/Plans.h"
#include "clients/Terms.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "product/ProductDb.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace ance {

namespace {

// Riders whose extra choice names a member of the family (spouse and child riders).
bool namesAMember(const QString& riderCode)
{
    static const QStringList codes = {QStringLiteral("YWSP"), QStringLiteral("FPYW"), QStringLiteral("YWPZ"),
                                      QStringLiteral("FPYL"), QStringLiteral("YWSZ"), QStringLiteral("FZYW"),
                                      QStringLiteral("YWZZ"), QStringLiteral("FZYL")};
    return codes.contains(riderCode);
}

struct FileError : std::runtime_error {
    explicit FileError(const QString& text) : std::runtime_error("plan file"), message(text) {}
    QString message;
};

[[noreturn]] void reject(const QString& message) { throw FileError(message); }

// A text the database can keep: a lone surrogate ("\ud800" in the JSON) has no UTF-8 form and
// would come back as another text, so that the name no longer finds its member.
void validText(const QString& text, const char* key, const QString& what)
{
    if (!QStringView(text).isValidUtf16())
        reject(QStringLiteral("方案文件中%1（%2）含有无法保存的字符（不成对的代理项）。").arg(what, QLatin1String(key)));
}

QString requiredText(const QJsonObject& object, const char* key, const QString& what)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString() || value.toString().trimmed().isEmpty())
        reject(QStringLiteral("方案文件中%1（%2）缺失或不是文字。").arg(what, QLatin1String(key)));
    validText(value.toString(), key, what);
    return value.toString();
}

QString optionalText(const QJsonObject& object, const char* key, const QString& what)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    if (!value.isString())
        reject(QStringLiteral("方案文件中%1的“%2”不是文字。").arg(what, QLatin1String(key)));
    validText(value.toString(), key, what);
    return value.toString();
}

double baseValue(const QJsonObject& object, const QString& what)
{
    const QJsonValue value = object.value(QStringLiteral("base"));
    if (!value.isDouble() || !std::isfinite(value.toDouble()))
        reject(QStringLiteral("%1的基本保额（base）不是数字。").arg(what));
    if (value.toDouble() < 0)
        reject(QStringLiteral("%1的基本保额（base）不能为负数：%2").arg(what).arg(value.toDouble()));
    // Base values are kept in single precision.
    if (!std::isfinite(float(value.toDouble())))
        reject(QStringLiteral("%1的基本保额（base）过大，无法计算：%2").arg(what).arg(value.toDouble()));
    return value.toDouble();
}

// Every key of an object must be one the file format knows: a misspelt key would otherwise
// be ignored and its items silently left out.
void onlyKnownKeys(const QJsonObject& object, const QStringList& known, const QString& what)
{
    for (const QString& key : object.keys())
        if (!known.contains(key))
            reject(QStringLiteral("%1中有无法识别的项目“%2”（可用的项目：%3）。").arg(what, key, known.join(QStringLiteral("、"))));
}

// A list of the file: `key` must be an array of objects; absent is allowed unless `required`.
QVector<QJsonObject> objectList(const QJsonObject& object, const char* key, const QString& what, bool required)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() && !required)
        return {};
    if (!value.isArray())
        reject(QStringLiteral("方案文件中%1（%2）%3，应为列表 [ … ]。")
                   .arg(what, QLatin1String(key), value.isUndefined() ? QStringLiteral("缺失") : QStringLiteral("不是列表")));
    QVector<QJsonObject> items;
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        if (!array[i].isObject())
            reject(QStringLiteral("方案文件中%1（%2）的第%3项不是 { … } 形式的对象。").arg(what, QLatin1String(key)).arg(i + 1));
        items << array[i].toObject();
    }
    return items;
}

// A name of a family or plan, as long as the name prompts accept.
QString recordName(const QJsonObject& root, const char* key, const QString& what)
{
    const QString name = requiredText(root, key, what);
    if (name.toUcs4().size() > kMaxRecordName)
        reject(QStringLiteral("方案文件中的%1（%2）超过%3个字。").arg(what, QLatin1String(key)).arg(kMaxRecordName));
    return name;
}

PlanFileItem readItem(const QJsonObject& object, bool isMain, int number)
{
    PlanFileItem item;
    const QString what = (isMain ? QStringLiteral("第%1张保单") : QStringLiteral("第%1个附加险")).arg(number);
    item.product = requiredText(object, "product", what + QStringLiteral("的险种代码"));
    const QString named = what + QStringLiteral("（") + item.product + QStringLiteral("）");
    QStringList known = {QStringLiteral("product"), QStringLiteral("option"), QStringLiteral("optional"),
                         QStringLiteral("base"), QStringLiteral("extra")};
    if (isMain)
        known << QStringLiteral("insured") << QStringLiteral("holder") << QStringLiteral("riders");
    onlyKnownKeys(object, known, named);
    if (isMain) {
        item.insured = requiredText(object, "insured", named + QStringLiteral("的被保险人"));
        item.holder = requiredText(object, "holder", named + QStringLiteral("的投保人"));
    }
    item.option = optionalText(object, "option", named);
    item.optional = optionalText(object, "optional", named);
    item.extra = optionalText(object, "extra", named);
    item.base = baseValue(object, named);
    if (isMain) {
        const QVector<QJsonObject> riders = objectList(object, "riders", named + QStringLiteral("的附加险"), false);
        if (riders.size() > kMaxRiders)
            reject(named + QStringLiteral("的附加险超过15个。"));
        for (int k = 0; k < riders.size(); ++k)
            item.riders << readItem(riders[k], false, k + 1);
    }
    return item;
}

PlanFileMember readMember(const QJsonObject& object, int number)
{
    PlanFileMember member;
    const QString what = QStringLiteral("第%1位成员").arg(number);
    member.name = requiredText(object, "name", what + QStringLiteral("的姓名"));
    const QString named = QStringLiteral("成员“") + member.name + QStringLiteral("”");
    onlyKnownKeys(object,
                  {QStringLiteral("name"), QStringLiteral("sex"), QStringLiteral("birthday"), QStringLiteral("age"),
                   QStringLiteral("job")},
                  named);
    if (member.name.toUcs4().size() > 50)
        reject(named + QStringLiteral("的姓名超过50个字。"));
    const QString sex = object.value(QStringLiteral("sex")).toString();
    if (sex != u"男" && sex != u"女")
        reject(named + QStringLiteral("的性别（sex）应为“男”或“女”。"));
    member.isMale = sex == u"男";
    const QJsonValue birthday = object.value(QStringLiteral("birthday"));
    const QJsonValue age = object.value(QStringLiteral("age"));
    if (!birthday.isUndefined() && !birthday.isNull() && !birthday.isString())
        reject(named + QStringLiteral("的出生日期（birthday）应为 YYYY-MM-DD 格式的文字。"));
    if (birthday.isString() && !birthday.toString().isEmpty()) {
        // Exactly YYYY-MM-DD, from 1900-01-01 to today.
        static const QRegularExpression format(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        const QString text = birthday.toString();
        member.birthday = format.match(text).hasMatch() ? QDate::fromString(text, QStringLiteral("yyyy-MM-dd")) : QDate();
        if (!member.birthday.isValid() || member.birthday < QDate(1900, 1, 1) || member.birthday > programToday())
            reject(named + QStringLiteral("的出生日期（birthday）应为 YYYY-MM-DD 格式、1900-01-01 至今天（%1）之间的日期：")
                               .arg(programToday().toString(Qt::ISODate))
                   + text);
        member.hasBirthday = true;
    } else if (age.isDouble() && age.toDouble() == std::floor(age.toDouble()) && age.toDouble() >= 0 && age.toDouble() <= 99) {
        member.age = age.toInt();
    } else {
        reject(named + QStringLiteral("需要出生日期（birthday）或0到99的整数年龄（age）。"));
    }
    const QJsonValue job = object.value(QStringLiteral("job"));
    if (!job.isUndefined()) {
        if (!job.isDouble() || job.toDouble() != std::floor(job.toDouble()) || job.toInt() < 1 || job.toInt() > 6)
            reject(named + QStringLiteral("的职业类别（job）应为1到6的整数。"));
        member.jobClass = job.toInt();
    }
    return member;
}

PlanFile readFile(const QJsonObject& root)
{
    PlanFile file;
    onlyKnownKeys(root,
                  {QStringLiteral("insurer"), QStringLiteral("family"), QStringLiteral("members"), QStringLiteral("plan"),
                   QStringLiteral("policies")},
                  QStringLiteral("方案文件"));
    const QJsonValue insurer = root.value(QStringLiteral("insurer"));
    if (!insurer.isUndefined() && (!insurer.isString() || insurer.toString().trimmed().isEmpty()))
        reject(QStringLiteral("方案文件的保险公司（insurer）应为保险公司代码，如 CLIC。"));
    file.insurer = insurer.toString().trimmed();
    file.family = recordName(root, "family", QStringLiteral("家庭名称"));
    file.plan = recordName(root, "plan", QStringLiteral("方案名称"));
    const QVector<QJsonObject> members = objectList(root, "members", QStringLiteral("家庭成员"), false);
    if (members.size() > kMaxPersons)
        reject(QStringLiteral("方案文件中的家庭成员超过8位。"));
    for (int i = 0; i < members.size(); ++i) {
        const PlanFileMember member = readMember(members[i], i + 1);
        for (const PlanFileMember& other : file.members)
            if (other.name == member.name)
                reject(QStringLiteral("成员“") + member.name + QStringLiteral("”在方案文件中出现了两次。"));
        file.members << member;
    }
    const QVector<QJsonObject> policies = objectList(root, "policies", QStringLiteral("保单列表"), true);
    if (policies.size() > kMaxPolicies)
        reject(QStringLiteral("方案文件中的保单超过15张。"));
    for (int i = 0; i < policies.size(); ++i)
        file.policies << readItem(policies[i], true, i + 1);
    return file;
}

// A prompter that answers the name prompts of the operations from a queue and turns any
// refusal into a failure of the load.
class FilePrompter : public Prompter {
public:
    void queue(const QString& answer) { m_answers << answer; }
    int showMessage(const QString& text, int, const QString&) override { reject(text); }
    QString askText(const QString&, const QString&, const QString&) override
    {
        return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
    }

private:
    QStringList m_answers;
};

int ageOf(const PlanFileMember& member)
{
    return member.hasBirthday ? AgeOn(programToday(), member.birthday) : member.age;
}

const PlanFileMember* fileMember(const PlanFile& file, const QString& name)
{
    for (const PlanFileMember& member : file.members)
        if (member.name == name)
            return &member;
    return nullptr;
}

// A member the family already has in the database, for files that name members they do not list.
std::optional<PersonSlot> storedMember(Db& db, const QString& family, const QString& name)
{
    Statement& s = db.query(QStringLiteral("SELECT p.Sex, p.blBirthday, p.Birthday, p.Age, p.JobRate FROM Person p "
                                           "JOIN Family f ON p.FID=f.ID WHERE f.Name=?1 AND p.Name=?2 ORDER BY p.rowid LIMIT 1"),
                            {family, name});
    std::optional<PersonSlot> found;
    if (s.next()) {
        PersonSlot p;
        p.name = name;
        p.isMale = s.value(0).toLongLong() != 0;
        p.hasBirthday = s.value(1).toLongLong() != 0;
        p.birthday = readDate(s.value(2));
        p.age = p.hasBirthday ? AgeOn(programToday(), p.birthday) : int(s.value(3).toLongLong());
        p.jobClass = int(s.value(4).toLongLong());
        found = p;
    }
    s.reset();
    return found;
}

// Everything that can be checked against the catalogue before anything is written.
void checkAgainstCatalogue(Db& db, ProductDb& product, const PlanFile& file)
{
    const auto member = [&](const QString& name, const QString& role) {
        if (const PlanFileMember* m = fileMember(file, name))
            return PersonSlot{0, m->name, {}, m->isMale, m->hasBirthday, m->birthday, ageOf(*m), m->jobClass};
        if (const std::optional<PersonSlot> stored = storedMember(db, file.family, name))
            return *stored;
        reject(role + QStringLiteral("“") + name + QStringLiteral("”不是该家庭的成员。"));
    };
    for (const PlanFileItem& item : file.policies) {
        const PersonSlot insured = member(item.insured, QStringLiteral("被保险人"));
        const PersonSlot holder = member(item.holder, QStringLiteral("投保人"));
        if (holder.age < 18)
            reject(QStringLiteral("投保人“") + holder.name + QStringLiteral("”未满18周岁。"));
        if (!product.mainProduct(item.product))
            reject(QStringLiteral("未知的主险险种：") + item.product);
        PolicySlot policy;
        policy.productCode = item.product;
        policy.optionTitle = item.option;
        policy.optionalTitle = item.optional;
        policy.extraOption = item.extra;
        if (!deriveMainTerms(product, policy, insured))
            reject(QStringLiteral("险种 %1 没有适合被保险人“%2”（%3岁）的选项“%4%5”。")
                       .arg(item.product, insured.name)
                       .arg(insured.age)
                       .arg(item.option, item.optional.isEmpty() ? QString() : QStringLiteral("/") + item.optional));
        if (policy.insureYears < policy.payYears)
            reject(QStringLiteral("险种 %1 的选项搭配有误（缴费期长于保障期）。").arg(item.product));
        const QStringList allowed = product.ridersOf(item.product);
        for (const PlanFileItem& riderItem : item.riders) {
            if (!product.rider(riderItem.product))
                reject(QStringLiteral("未知的附加险险种：") + riderItem.product);
            if (!allowed.contains(riderItem.product))
                reject(QStringLiteral("附加险 %1 不能附加在主险 %2 上。").arg(riderItem.product, item.product));
            RiderSlot rider;
            rider.productCode = riderItem.product;
            rider.optionTitle = riderItem.option;
            rider.optionalTitle = riderItem.optional;
            if (!deriveRiderTerms(product, rider, insured.age))
                reject(QStringLiteral("附加险 %1 没有选项“%2”。").arg(riderItem.product, riderItem.option));
        }
    }
}

// Opens the family of that name, or creates it as 新建家庭 does.
void openOrCreateFamily(ClientSession& session, FilePrompter& prompter, const QString& name)
{
    const int existing =
        session.db.scalar(QStringLiteral("SELECT ID FROM Family WHERE Name=?1 ORDER BY rowid LIMIT 1"), {name}, 0).toInt();
    if (existing != 0) {
        OpenFamily(session, existing);
        return;
    }
    prompter.queue(name);
    if (NewFamily(prompter, session) == 0)
        reject(QStringLiteral("无法新建家庭“") + name + QStringLiteral("”。"));
}

void storeMembers(ClientSession& session, FilePrompter& prompter, const PlanFile& file)
{
    for (const PlanFileMember& m : file.members) {
        int slot = session.plan.personCount + 1;
        for (int i = 1; i <= session.plan.personCount; ++i)
            if (session.plan.persons[i].name == m.name)
                slot = i;
        if (slot > session.plan.personCount)
            beginAddMember(prompter, session.plan);
        MemberFields fields{m.name, m.isMale, m.hasBirthday, m.hasBirthday ? m.birthday : programToday(), m.age, m.jobClass};
        saveMember(prompter, session, slot, fields);
    }
}

int memberId(const LoadedPlan& plan, const QString& name)
{
    for (int i = 1; i <= plan.personCount; ++i)
        if (plan.persons[i].name == name)
            return plan.persons[i].id;
    return 0;
}

void replacePlan(ClientSession& session, FilePrompter& prompter, const QString& name)
{
    const int existing = session.db
                             .scalar(QStringLiteral("SELECT ID FROM Project WHERE FID=?1 AND Name=?2 ORDER BY rowid LIMIT 1"),
                                     {session.plan.family.id, name}, 0)
                             .toInt();
    if (existing != 0)
        DeleteProject(session.db, existing);
    prompter.queue(name);
    if (NewProject(prompter, session) == 0)
        reject(QStringLiteral("无法新建方案“") + name + QStringLiteral("”。"));
}

// Stores one policy as the policy dialog's 确定 does; returns its record id.
int storePolicy(ClientSession& session, FilePrompter& prompter, const PlanFileItem& item)
{
    LoadedPlan& plan = session.plan;
    beginAddPolicy(prompter, plan);
    startWorkPolicy(plan, plan.policyCount + 1);
    PolicySlot& p = plan.workPolicy;
    p.insuredId = memberId(plan, item.insured);
    p.holderId = memberId(plan, item.holder);
    p.productCode = item.product;
    p.optionTitle = item.option;
    p.optionalTitle = item.optional;
    p.baseValue = float(item.base);
    p.extraOption = item.extra;
    p.riderCount = int(item.riders.size());
    for (int k = 1; k <= p.riderCount; ++k) {
        const PlanFileItem& r = item.riders[k - 1];
        RiderSlot& rider = plan.workRiders[k];
        rider.productCode = r.product;
        rider.optionTitle = r.option;
        rider.optionalTitle = r.optional;
        rider.baseValue = float(r.base);
        rider.extraOption = r.extra;
        if (namesAMember(r.product) && memberId(plan, r.extra) != 0)
            rider.extraOption = QString::number(memberId(plan, r.extra));
    }
    return storeWorkPolicy(prompter, session);
}

// After the plan is opened, every item of the file must still be there.
void checkNothingDropped(const LoadedPlan& plan, const PlanFile& file, const QVector<int>& recordIds)
{
    for (int i = 0; i < file.policies.size(); ++i) {
        const PlanFileItem& item = file.policies[i];
        int slot = 0;
        for (int k = 1; k <= plan.policyCount; ++k)
            if (plan.policies[k].recordId == recordIds[i])
                slot = k;
        if (slot == 0)
            reject(QStringLiteral("第%1张保单（%2）不适合被保险人“%3”，无法计算保费。").arg(i + 1).arg(item.product, item.insured));
        QStringList loaded;
        for (int k = 1; k <= plan.policies[slot].riderCount; ++k)
            loaded << plan.riders[slot][k].productCode;
        for (const PlanFileItem& rider : item.riders)
            if (!loaded.removeOne(rider.product))
                reject(QStringLiteral("第%1张保单的附加险 %2 不适合被保险人“%3”，无法计算保费。").arg(i + 1).arg(rider.product, item.insured));
    }
}

QString riderExtraForFile(const LoadedPlan& plan, const RiderSlot& rider)
{
    if (namesAMember(rider.productCode))
        if (const PersonSlot* person = plan.personById(rider.extraOption.toInt()))
            return person->name;
    return rider.extraOption;
}

} // namespace

std::optional<PlanFile> parsePlanFile(const QByteArray& json, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                ? QStringLiteral("方案文件不是有效的 JSON 文档（第 %1 个字节附近格式有误）").arg(parseError.offset + 1)
                : QStringLiteral("方案文件不是有效的 JSON 文档（内容应是一个对象）");
        return std::nullopt;
    }
    try {
        return readFile(document.object());
    } catch (const FileError& e) {
        if (error)
            *error = e.message;
        return std::nullopt;
    }
}

QString loadPlanFile(ClientSession& session, const PlanFile& file)
{
    FilePrompter prompter;
    try {
        {
            if (!file.insurer.isEmpty() && file.insurer != session.product.insurer())
                reject(QStringLiteral("方案文件是按“%1”的产品库制作的，当前使用的是“%2”的产品库，不能载入。")
                           .arg(insurerShortName(file.insurer), insurerShortName(session.product.insurer())));
            Transaction transaction(session.db);
            checkAgainstCatalogue(session.db, session.product, file);
            openOrCreateFamily(session, prompter, file.family);
            storeMembers(session, prompter, file);
            replacePlan(session, prompter, file.plan);
            QVector<int> recordIds;
            for (const PlanFileItem& item : file.policies)
                recordIds << storePolicy(session, prompter, item);
            OpenPlan(session, session.plan.plan.id);
            checkNothingDropped(session.plan, file, recordIds);
            transaction.commit();
        }
        return {};
    } catch (const FileError& e) {
        CloseFamily(session.plan);
        return e.message;
    } catch (const DbError& e) {
        CloseFamily(session.plan);
        return e.message();
    }
}

QJsonObject planFileJson(const LoadedPlan& plan, const QString& insurer)
{
    QJsonArray members;
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& p = plan.persons[i];
        QJsonObject member{{QStringLiteral("name"), p.name},
                           {QStringLiteral("sex"), p.isMale ? QStringLiteral("男") : QStringLiteral("女")},
                           {QStringLiteral("job"), p.jobClass}};
        if (p.hasBirthday)
            member.insert(QStringLiteral("birthday"), p.birthday.toString(Qt::ISODate));
        else
            member.insert(QStringLiteral("age"), p.age);
        members << member;
    }
    const auto nameOf = [&](int id) {
        const PersonSlot* person = plan.personById(id);
        return person ? person->name : QString();
    };
    QJsonArray policies;
    for (int i = 1; i <= plan.policyCount; ++i) {
        const PolicySlot& p = plan.policies[i];
        QJsonArray riders;
        for (int k = 1; k <= p.riderCount; ++k) {
            const RiderSlot& r = plan.riders[i][k];
            riders << QJsonObject{{QStringLiteral("product"), r.productCode}, {QStringLiteral("option"), r.optionTitle},
                                  {QStringLiteral("optional"), r.optionalTitle}, {QStringLiteral("base"), double(r.baseValue)},
                                  {QStringLiteral("extra"), riderExtraForFile(plan, r)}};
        }
        policies << QJsonObject{{QStringLiteral("insured"), nameOf(p.insuredId)}, {QStringLiteral("holder"), nameOf(p.holderId)},
                                {QStringLiteral("product"), p.productCode},      {QStringLiteral("option"), p.optionTitle},
                                {QStringLiteral("optional"), p.optionalTitle},   {QStringLiteral("base"), double(p.baseValue)},
                                {QStringLiteral("extra"), p.extraOption},        {QStringLiteral("riders"), riders}};
    }
    QJsonObject file{{QStringLiteral("family"), plan.family.name},
                     {QStringLiteral("members"), members},
                     {QStringLiteral("plan"), plan.plan.name},
                     {QStringLiteral("policies"), policies}};
    if (!insurer.isEmpty())
        file.insert(QStringLiteral("insurer"), insurer);
    return file;
}

} // namespace ance
