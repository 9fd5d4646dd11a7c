// The material folder from the command line: the folder tree, one folder's files, and the
// keyword search ranked by matches.
#include "Cli.h"

#include "app/Environment.h"
#include "tools/FolderDb.h"

namespace ance::cli {
namespace {

QJsonObject entryJson(FolderDb& folders, const FileEntry& entry)
{
    return QJsonObject{{"id", qint64(entry.id)},          {"folder", qint64(entry.fold)},
                       {"name", entry.name},              {"keyWord", entry.keyWord},
                       {"count", entry.count},            {"path", folders.fullPath(entry)},
                       {"fixed", entry.fixed()}};
}

// The folder named `given` (its name, or its id), or nullopt.
std::optional<FolderRow> findFolder(FolderDb& folders, const QString& given)
{
    const QString name = given.trimmed();
    for (const FolderRow& row : folders.tree())
        if (row.name == name)
            return row;
    bool isNumber = false;
    const long id = name.toLong(&isNumber);
    return isNumber ? folders.folder(id) : std::nullopt;
}

int list(FolderDb& folders, const Context& context)
{
    const auto name = context.option(QStringLiteral("--folder"));
    if (!name) {
        QJsonArray rows;
        for (const FolderRow& row : folders.tree())
            rows.append(QJsonObject{{"id", qint64(row.id)},
                                    {"name", row.name},
                                    {"father", qint64(row.father)},
                                    {"depth", row.depth},
                                    {"fixed", row.fixed()},
                                    {"files", int(folders.filesIn(row.id).size())}});
        printJson(QJsonObject{{"folders", rows}});
        return 0;
    }
    const auto folder = findFolder(folders, *name);
    if (!folder)
        return fail(QStringLiteral("没有文件夹“%1”。").arg(*name));
    QJsonArray files;
    for (const FileEntry& entry : folders.filesIn(folder->id))
        files.append(entryJson(folders, entry));
    printJson(QJsonObject{{"folder", folder->name}, {"id", qint64(folder->id)}, {"files", files}});
    return 0;
}

int search(FolderDb& folders, const QStringList& words)
{
    const QString answer = words.join(QLatin1Char(' '));
    if (answer.isEmpty())
        return fail(QStringLiteral("请给出要搜索的关键字。"));
    QJsonArray files;
    for (const FileEntry& entry : folders.search(answer)) {
        QJsonObject item = entryJson(folders, entry);
        item.insert("matches", entry.temp);
        files.append(item);
    }
    printJson(QJsonObject{{"keywords", QJsonArray::fromStringList(searchKeywords(answer))}, {"files", files}});
    return 0;
}

} // namespace

int cmdMaterial(Context& context)
{
    const QStringList words = context.positional();
    const QString action = words.value(0);
    if (action != QStringLiteral("search") && action != QStringLiteral("list"))
        return fail(QStringLiteral("用法：material search 关键字… | material list [--folder 文件夹]"));
    try {
        FolderDb folders(appState().databases.folder);
        if (action == QStringLiteral("list"))
            return list(folders, context);
        // Keywords keep their spaces as typed: each argument is one keyword.
        return search(folders, context.args.mid(context.args.indexOf(action) + 1));
    } catch (const DbError& e) {
        return fail(e.message());
    }
}

} // namespace ance::cli
