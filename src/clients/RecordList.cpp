#include "RecordList.h"

#include "clients/Families.h"
#include "clients/Plans.h"
#include "core/Prompter.h"
#include "core/Text.h"

namespace ance {

namespace {

bool isWildcardOnly(const QString& key)
{
    for (const QChar c : key)
        if (c != u'*')
            return false;
    return true;
}

QVector<ListEntry> readEntries(Statement& s)
{
    QVector<ListEntry> entries;
    while (s.next())
        entries << ListEntry{int(s.value(0).toLongLong()), s.value(1).toString()};
    s.reset();
    return entries;
}

// The id of the entry called `name` (for plans: among the open family's), 0 when none.
int entryId(ClientSession& session, ListKind kind, const QString& name)
{
    if (kind == ListKind::Families)
        return session.db.scalar(QStringLiteral("SELECT ID FROM Family WHERE Name=?1 ORDER BY rowid LIMIT 1"), {name}, 0).toInt();
    return session.db
        .scalar(QStringLiteral("SELECT ID FROM Project WHERE FID=?1 AND Name=?2 ORDER BY rowid LIMIT 1"),
                {session.plan.family.id, name}, 0)
        .toInt();
}

bool nameTaken(ClientSession& session, ListKind kind, const QString& name)
{
    return entryId(session, kind, name) != 0;
}

} // namespace

QString listHeading(ListKind kind)
{
    return kind == ListKind::Families ? QStringLiteral("家庭列表：") : QStringLiteral("方案列表：");
}

QString listNewEntry(ListKind kind)
{
    return kind == ListKind::Families ? QStringLiteral("（新建家庭）") : QStringLiteral("（新建方案）");
}

QVector<ListEntry> listAll(ClientSession& session, ListKind kind)
{
    if (kind == ListKind::Families)
        return readEntries(session.db.query(QStringLiteral("SELECT ID, Name FROM Family ORDER BY Date DESC, rowid")));
    return readEntries(session.db.query(QStringLiteral("SELECT ID, Name FROM Project WHERE FID=?1 ORDER BY Date DESC, rowid"),
                                        {session.plan.family.id}));
}

QVector<ListEntry> listSearch(ClientSession& session, ListKind kind, const QString& key)
{
    // The whole key is a literal substring; instr() gives no character a special meaning.
    const bool all = key.isEmpty() || isWildcardOnly(key);
    if (kind == ListKind::Families)
        return readEntries(session.db.query(
            QStringLiteral("SELECT ID, Name FROM Family WHERE ?1 OR instr(Name, ?2) > 0 ORDER BY Date, rowid"), {all, key}));
    return readEntries(session.db.query(
        QStringLiteral("SELECT ID, Name FROM Project WHERE FID=?3 AND (?1 OR instr(Name, ?2) > 0) ORDER BY Date, rowid"),
        {all, key, session.plan.family.id}));
}

int chooseListEntry(Prompter& prompter, ClientSession& session, ListKind kind, const QString& entry)
{
    if (entry.isEmpty())
        return 0;
    int id = 0;
    if (entry == listNewEntry(kind))
        id = kind == ListKind::Families ? NewFamily(prompter, session) : NewProject(prompter, session);
    else
        id = entryId(session, kind, entry);
    if (id != 0)
        (kind == ListKind::Families ? session.plan.family.id : session.plan.plan.id) = id;
    return id;
}

bool renameListEntry(Prompter& prompter, ClientSession& session, ListKind kind, const QString& name)
{
    const int id = entryId(session, kind, name);
    if (id == 0 || name == listNewEntry(kind))
        return false;
    QString prompt = QStringLiteral("请输入新名称：");
    QString newName;
    for (;;) {
        newName = prompter.askText(prompt, {}, name);
        if (newName.isEmpty() || newName == name)
            return false;
        if (newName.toUcs4().size() > kMaxRecordName)
            prompt = kNameTooLong;
        else if (!nameTaken(session, kind, newName))
            break;
        else
            prompt = QStringLiteral("该名称已经存在了，请重新输入：");
    }
    if (kind == ListKind::Families) {
        session.db.exec(QStringLiteral("UPDATE Family SET Name=?1 WHERE ID=?2"), {newName, id});
        if (session.plan.family.id == id)
            session.plan.family.name = newName;
    } else {
        session.db.exec(QStringLiteral("UPDATE Project SET Name=?1 WHERE ID=?2"), {newName, id});
        if (session.plan.plan.id == id)
            session.plan.plan.name = newName;
    }
    return true;
}

bool deleteListEntry(Prompter& prompter, ClientSession& session, ListKind kind, const QString& name)
{
    const int id = entryId(session, kind, name);
    if (id == 0 || name == listNewEntry(kind))
        return false;
    const QString what = kind == ListKind::Families ? QStringLiteral("家庭") : QStringLiteral("方案");
    const QString question = QStringLiteral("确定要删除该") + what + QStringLiteral("吗？") + kLineBreak + u'\t' + name +
                             kLineBreak + kLineBreak + kDeleteWarning;
    if (prompter.showMessage(question, kStyleYesNo) != kYes)
        return false;
    if (kind == ListKind::Families) {
        if (session.plan.family.id == id)
            CloseFamily(session.plan);
        DeleteFamily(session.db, id);
    } else {
        if (session.plan.plan.id == id)
            CloseProject(session.plan);
        DeleteProject(session.db, id);
    }
    return true;
}

} // namespace ance
