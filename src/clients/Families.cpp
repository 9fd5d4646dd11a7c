#include "Families.h"

#include "clients/Plans.h"
#include "core/Dates.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Text.h"

namespace ance {

namespace {

const QString kFamilyHint = QStringLiteral("（建议使用该家庭的地址作为其名称）");
const int kMaxNameChars = 50;

bool familyNameExists(Db& db, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM Family WHERE Name=?1 LIMIT 1"), {name}).isValid();
}

bool memberNameExists(Db& db, int familyId, const QString& name)
{
    return db.scalar(QStringLiteral("SELECT 1 FROM Person WHERE FID=?1 AND Name=?2 LIMIT 1"), {familyId, name}).isValid();
}

// The first `count` code points of a text.
QString firstChars(const QString& text, int count)
{
    const QList<uint> points = text.toUcs4();
    if (points.size() <= count)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(points.constData()), count);
}

} // namespace

int addFamilyRow(Db& db, const QString& name)
{
    const int id = int(NewRecordId(db, QStringLiteral("Family")));
    db.exec(QStringLiteral("INSERT INTO Family (ID, Name, Date) VALUES (?1, ?2, ?3)"),
            {id, name, storedDate(programToday())});
    return id;
}

int NewFamily(Prompter& prompter, ClientSession& session)
{
    const QString proposal = QStringLiteral("新家庭 ") + formatDateCn(programToday());
    QString prompt = QStringLiteral("请输入新家庭的名称：") + kLineBreak + kFamilyHint + kLineBreak + kLineBreak;
    QString name;
    for (;;) {
        name = prompter.askText(prompt, {}, proposal);
        if (name.isEmpty())
            return 0;
        if (name.toUcs4().size() > kMaxRecordName)
            prompt = kNameTooLong + kFamilyHint + kLineBreak + kLineBreak;
        else if (!familyNameExists(session.db, name))
            break;
        else
            prompt = QStringLiteral("该家庭名称已经存在了，请重新输入！") + kFamilyHint + kLineBreak + kLineBreak;
    }
    const int id = addFamilyRow(session.db, name);
    OpenFamily(session, id);
    return id;
}

bool OpenFamily(ClientSession& session, int familyId)
{
    Statement& s = session.db.query(QStringLiteral("SELECT ID, Name FROM Family WHERE ID=?1"), {familyId});
    if (!s.next()) {
        s.reset();
        return false;
    }
    LoadedPlan& plan = session.plan;
    plan.family.id = int(s.value(0).toLongLong());
    plan.family.name = s.value(1).toString();
    plan.family.date = programToday();
    s.reset();
    session.db.exec(QStringLiteral("UPDATE Family SET Date=?1 WHERE ID=?2"), {storedStamp(), familyId});
    CloseProject(plan);
    LoadPerson(session);
    return true;
}

void CloseFamily(LoadedPlan& plan)
{
    plan.clear();
}

void LoadPerson(ClientSession& session)
{
    LoadedPlan& plan = session.plan;
    for (PersonSlot& slot : plan.persons)
        slot = PersonSlot();
    plan.personCount = 0;
    Statement& s = session.db.query(
        QStringLiteral("SELECT ID, Name, Sex, blBirthday, Birthday, Age, JobRate, Date FROM Person WHERE FID=?1 ORDER BY rowid"),
        {plan.family.id});
    while (plan.personCount < kMaxPersons && s.next()) {
        PersonSlot& slot = plan.persons[++plan.personCount];
        slot.id = int(s.value(0).toLongLong());
        slot.name = s.value(1).toString();
        slot.isMale = s.value(2).toLongLong() != 0;
        slot.hasBirthday = s.value(3).toLongLong() != 0;
        slot.birthday = readDate(s.value(4));
        slot.age = slot.hasBirthday ? AgeOn(programToday(), slot.birthday) : int(s.value(5).toLongLong());
        slot.jobClass = int(s.value(6).toLongLong());
        slot.recordDate = readDate(s.value(7));
    }
    s.reset();
    if (plan.plan.id != 0)
        OpenPlan(session, plan.plan.id);
}

void DeletePerson(Db& db, int personId)
{
    WriteScope scope(db);
    QVector<int> policies;
    Statement& s = db.query(QStringLiteral("SELECT ID FROM Main WHERE TBR=?1 OR BBXR=?1 OR Temp=?2 ORDER BY rowid"),
                            {personId, QString::number(personId)});
    while (s.next())
        policies << int(s.value(0).toLongLong());
    s.reset();
    for (int policyId : policies)
        DeleteContract(db, policyId);
    // Spouse and child riders that cover this member go with the member.
    db.exec(QStringLiteral("DELETE FROM Attachment WHERE eName IN ('YWSP', 'YWSZ') AND Temp=?1 AND MID IN "
                           "(SELECT m.ID FROM Main m JOIN Project p ON m.PID=p.ID "
                           "JOIN Person r ON r.FID=p.FID WHERE r.ID=?2)"),
            {QString::number(personId), personId});
    db.exec(QStringLiteral("DELETE FROM Person WHERE ID=?1"), {personId});
    scope.commit();
}

void DeleteFamily(Db& db, int familyId)
{
    WriteScope scope(db);
    const auto ids = [&](const QString& sql) {
        QVector<int> result;
        Statement& s = db.query(sql, {familyId});
        while (s.next())
            result << int(s.value(0).toLongLong());
        s.reset();
        return result;
    };
    for (int planId : ids(QStringLiteral("SELECT ID FROM Project WHERE FID=?1 ORDER BY rowid")))
        DeleteProject(db, planId);
    for (int personId : ids(QStringLiteral("SELECT ID FROM Person WHERE FID=?1 ORDER BY rowid")))
        DeletePerson(db, personId);
    db.exec(QStringLiteral("DELETE FROM Family WHERE ID=?1"), {familyId});
    scope.commit();
}

QString familyHeading(const LoadedPlan& plan)
{
    return plan.family.id != 0 ? plan.family.name : QStringLiteral("请新建或者打开一个家庭。");
}

const QStringList& jobClassTexts()
{
    static const QStringList texts = {QStringLiteral("类别一"), QStringLiteral("类别二"), QStringLiteral("类别三"),
                                      QStringLiteral("类别四"), QStringLiteral("类别五"), QStringLiteral("类别六")};
    return texts;
}

QString jobClassText(int jobClass)
{
    return jobClass >= 1 && jobClass <= 6 ? jobClassTexts()[jobClass - 1] : QString();
}

QVector<MemberGridRow> memberGridRows(const LoadedPlan& plan)
{
    QVector<MemberGridRow> rows;
    for (int i = 1; i <= plan.personCount; ++i) {
        const PersonSlot& p = plan.persons[i];
        rows << MemberGridRow{QString::number(i), p.name, p.isMale ? QStringLiteral("男") : QStringLiteral("女"),
                              p.hasBirthday ? formatDateCn(p.birthday) : QString(), QString::number(p.age),
                              jobClassText(p.jobClass)};
    }
    return rows;
}

int beginAddMember(Prompter& prompter, LoadedPlan& plan)
{
    if (plan.family.id == 0) {
        prompter.showMessage(QStringLiteral("请先打开或者新建一个家庭。"), kStyleWarning);
        return 0;
    }
    if (plan.personCount >= kMaxPersons) {
        prompter.showMessage(QStringLiteral("已经有8位成员了，达到了系统的最大值。"), kStyleWarning);
        return 0;
    }
    plan.editPerson = plan.personCount + 1;
    return plan.editPerson;
}

int beginEditMember(Prompter& prompter, LoadedPlan& plan, int memberNumber)
{
    if (memberNumber < 1 || memberNumber > plan.personCount) {
        prompter.showMessage(QStringLiteral("请先在左边的列表选中要修改资料的家庭成员。"), kStyleWarning);
        return 0;
    }
    plan.editPerson = memberNumber;
    return memberNumber;
}

MemberFields memberDefaults(Db& db, const LoadedPlan& plan, int editPerson)
{
    MemberFields fields;
    const qlonglong members =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM Person WHERE FID=?1"), {plan.family.id}, 0).toLongLong();
    fields.name = QStringLiteral("#") + QString::number(members + 1) + QStringLiteral("客户");
    fields.birthday = programToday();
    if (editPerson >= 1 && editPerson <= plan.personCount) {
        const PersonSlot& p = plan.persons[editPerson];
        fields.name = p.name;
        fields.isMale = p.isMale;
        fields.hasBirthday = p.hasBirthday;
        if (p.hasBirthday)
            fields.birthday = p.birthday;
        fields.age = p.age;
        fields.jobClass = p.jobClass;
    }
    return fields;
}

bool saveMember(Prompter& prompter, ClientSession& session, int editPerson, const MemberFields& fields)
{
    LoadedPlan& plan = session.plan;
    if (plan.family.id == 0) {
        prompter.showMessage(QStringLiteral("请先打开或者新建一个家庭。"), kStyleWarning);
        return false;
    }
    const bool adding = editPerson > plan.personCount;
    if (adding && plan.personCount >= kMaxPersons) {
        prompter.showMessage(QStringLiteral("已经有8位成员了，达到了系统的最大值。"), kStyleWarning);
        return false;
    }
    if (editPerson < 1)
        return false;
    const QString name = firstChars(fields.name, kMaxNameChars);
    if (name.isEmpty()) {
        prompter.showMessage(kMemberNameRequired, kStyleWarning);
        return false;
    }
    if (adding && memberNameExists(session.db, plan.family.id, name)) {
        prompter.showMessage(kMemberExists, kStyleWarning);
        return false;
    }
    PersonSlot slot = adding ? PersonSlot() : plan.persons[editPerson];
    if (adding)
        slot.id = int(NewRecordId(session.db, QStringLiteral("Person")));
    slot.name = name;
    slot.isMale = fields.isMale;
    slot.hasBirthday = fields.hasBirthday;
    slot.birthday = fields.hasBirthday ? fields.birthday : (fields.birthday.isValid() ? fields.birthday : programToday());
    slot.age = fields.hasBirthday ? AgeOn(programToday(), fields.birthday) : fields.age;
    slot.recordDate = programToday();
    slot.jobClass = qBound(1, fields.jobClass, 6);

    const QVariantList values = {slot.id, plan.family.id, slot.name, slot.isMale ? 1 : 0, slot.hasBirthday ? 1 : 0,
                                 storedDate(slot.birthday), storedDate(slot.recordDate), slot.age, slot.jobClass};
    if (adding)
        session.db.exec(QStringLiteral("INSERT INTO Person (ID, FID, Name, Sex, blBirthday, Birthday, Date, Age, JobRate) "
                                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)"),
                        values);
    else
        session.db.exec(QStringLiteral("UPDATE Person SET FID=?2, Name=?3, Sex=?4, blBirthday=?5, Birthday=?6, Date=?7, "
                                       "Age=?8, JobRate=?9 WHERE ID=?1"),
                        values);
    LoadPerson(session);
    return true;
}

bool deleteMember(Prompter& prompter, ClientSession& session, int memberNumber)
{
    LoadedPlan& plan = session.plan;
    if (memberNumber < 1 || memberNumber > plan.personCount) {
        prompter.showMessage(QStringLiteral("请先在左边的列表选中要删除的家庭成员。"), kStyleWarning);
        return false;
    }
    const PersonSlot person = plan.persons[memberNumber];
    const QString question = QStringLiteral("确定要删除家庭成员 ") + person.name + QStringLiteral(" 吗？") + kLineBreak +
                             kLineBreak + kDeleteWarning;
    if (prompter.showMessage(question, kStyleYesNo) != kYes)
        return false;
    DeletePerson(session.db, person.id);
    LoadPerson(session);  // reopens the open plan as well
    return true;
}

} // namespace ance
