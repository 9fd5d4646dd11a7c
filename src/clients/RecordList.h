// The list dialog of families (打开家庭) and of the open family's plans (打开方案): the full
// list, the substring search, 确定, 更改名称 and 删除.
//
// Names typed by the agent are matched literally: "%", "_", "'" and "*" in a key find
// themselves. A key that is empty or made only of "*" (the box starts as "*") lists all.
#pragma once

#include "clients/Session.h"

#include <QString>
#include <QVector>

namespace ance {

class Prompter;

enum class ListKind { Families, Plans };

struct ListEntry {
    int id = 0;
    QString name;
};

// "家庭列表：" / "方案列表："
QString listHeading(ListKind kind);
// The first entry of the list: "（新建家庭）" / "（新建方案）".
QString listNewEntry(ListKind kind);

// All families (or the open family's plans), newest first.
QVector<ListEntry> listAll(ClientSession& session, ListKind kind);
// Those whose name contains `key`, oldest first.
QVector<ListEntry> listSearch(ClientSession& session, ListKind kind, const QString& key);

// 确定 on an entry: the first entry runs NewFamily/NewProject; any other takes the id of the
// row with that name. Returns the chosen id (0 = nothing) and sets plan.family.id or
// plan.plan.id as the dialog does; the caller then opens it.
int chooseListEntry(Prompter& prompter, ClientSession& session, ListKind kind, const QString& entry);

// 更改名称 of the entry `name`. True when renamed.
bool renameListEntry(Prompter& prompter, ClientSession& session, ListKind kind, const QString& name);

// 删除 of the entry `name`, closing it first when it is open. True when deleted.
bool deleteListEntry(Prompter& prompter, ClientSession& session, ListKind kind, const QString& name);

} // namespace ance
