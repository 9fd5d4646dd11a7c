/*
 * Reads, picks and edits the memos of the client database, asking the agent through the Prompter
 * where a title or a confirmation is needed. A kind appears in two forms: its number is the Style
 * of a memo row, while its Chinese name is the key of the row that holds its default title. That
 * default is linked to its memo by title alone, so a rename has to change both. Nothing is cached
 * here; each operation works on the database directly.
 */
#include "Memos.h"

#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"
#include "core/Text.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

namespace ance {

// The name is more than a label: defaultMemoTitle() and SetDefaultMemo() use it as the Title to
// look up in WordOptionPlus, so changing a string here would cut the kind off from its stored
// default.
QString memoKindName(int kind)
{
    switch (kind) {
    case kMemoCompany: return QStringLiteral("公司简介");
    case kMemoAgent: return QStringLiteral("用户简介");
    default: return QStringLiteral("致客户信");
    }
}

int memoKindForMode(const QString& modeText)
{
    if (modeText == QStringLiteral("公司简介"))
        return kMemoCompany;
    if (modeText == QStringLiteral("用户简介"))
        return kMemoAgent;
    return kMemoLetter;
}

QStringList memoTitles(Db& clientDb, int kind)
{
    QStringList titles;
    Statement& query = clientDb.query(QStringLiteral("SELECT Title FROM Memo WHERE Style=?1"), {kind});
    while (query.next())
        titles.append(query.value(0).toString());
    // The query sets no order; the collator sorts Chinese titles by the rules of the locale
    // instead of by code point.
    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
    std::sort(titles.begin(), titles.end(), [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return titles;
}

QStringList memoTitlesByUse(Db& clientDb, int kind)
{
    QStringList titles;
    // Stored order within equal counts, read from the last row up: most used first.
    Statement& query = clientDb.query(QStringLiteral("SELECT Title FROM Memo WHERE Style=?1 ORDER BY Count, rowid"), {kind});
    // Prepending turns the ascending rows around: A, B and C with counts 1, 3 and 3 give C, B, A.
    // SQLite sorts a NULL Count first, so such a memo ends up last in the list.
    while (query.next())
        titles.prepend(query.value(0).toString());
    return titles;
}

QString defaultMemoTitle(Db& clientDb, int kind)
{
    return clientDb.scalar(QStringLiteral("SELECT Text FROM WordOptionPlus WHERE Title=?1"), {memoKindName(kind)}).toString();
}

std::optional<QString> memoText(Db& clientDb, int kind, const QString& title)
{
    Statement& query = clientDb.query(QStringLiteral("SELECT Memo FROM Memo WHERE Style=?1 AND Title=?2"), {kind, title});
    // Reset at once: a statement left on a row keeps other connections from writing.
    std::optional<QString> text;
    // An existing memo with an empty text, as NewMemo() creates it, gives an empty string here;
    // nullopt means that no row matched.
    if (query.next())
        text = query.value(0).toString();
    query.reset();
    return text;
}

std::optional<ChosenMemo> TakeMemo(Db& clientDb, int kind, const QString& wanted)
{
    std::optional<ChosenMemo> chosen;
    Statement& query = clientDb.query(
        QStringLiteral("SELECT ID, Title, Memo FROM Memo WHERE Style=?1 ORDER BY Count, rowid"), {kind});
    // Every row replaces the choice until the wanted title is held. For rows A, B, C and wanted B,
    // the choice goes A, B and stays B; if B is not there it ends on C.
    while (query.next()) {
        const ChosenMemo memo{query.value(0).toLongLong(), query.value(1).toString(), query.value(2).toString()};
        // The wanted title wins; without it the last row, the most used memo, is taken.
        if (!chosen || chosen->title != wanted)
            chosen = memo;
    }
    query.reset();
    // COALESCE lets a memo whose Count is NULL start at 1; NULL + 1 would stay NULL, and the memo
    // would never rise in the order of use.
    if (chosen)
        clientDb.exec(QStringLiteral("UPDATE Memo SET Count=COALESCE(Count,0)+1 WHERE ID=?1"), {chosen->id});
    return chosen;
}

void SaveMemoText(Db& clientDb, int kind, const QString& title, const QString& text)
{
    // When no memo matches, no row changes and none is inserted.
    clientDb.exec(QStringLiteral("UPDATE Memo SET Memo=?1 WHERE Style=?2 AND Title=?3"), {text, kind, title});
}

QString NewMemo(Prompter& prompter, Db& clientDb, int kind, const QDate& today)
{
    const QString name = memoKindName(kind);
    const QString proposal = QStringLiteral("新") + name + today.toString(QStringLiteral("yyyy-MM-dd"));
    QString prompt = QStringLiteral("请输入新") + name + QStringLiteral("的名称：");
    // The loop ends only with an empty answer or a free title. A taken title changes the prompt,
    // while the proposal stays the same.
    for (;;) {
        const QString title = prompter.askText(prompt, kProductTitle, proposal).trimmed();
        if (title.isEmpty())
            return {};
        const bool taken = clientDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Memo WHERE Title=?1"), {title}).toLongLong() > 0;
        if (!taken) {
            // A Count of 0 places the new memo behind those already used, so TakeMemo() does not
            // pick it by default ahead of them.
            clientDb.exec(QStringLiteral("INSERT INTO Memo (ID, Style, Title, Memo, Count) VALUES (?1, ?2, ?3, '', 0)"),
                          {qlonglong(NewRecordId(clientDb, QStringLiteral("Memo"))), kind, title});
            return title;
        }
        prompt = QStringLiteral("该") + name + QStringLiteral("名称已经存在了，请重新输入！");
    }
}

QString RenameMemo(Prompter& prompter, Db& clientDb, int kind, const QString& title)
{
    QString prompt = QStringLiteral("请输入新名称：");
    for (;;) {
        const QString renamed = prompter.askText(prompt, kProductTitle, title).trimmed();
        // The unchanged title must be caught before the lookup below, which would find the memo
        // itself and report its own name as taken.
        if (renamed.isEmpty() || renamed == title)
            return {};
        const bool taken =
            clientDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Memo WHERE Style=?1 AND Title=?2"), {kind, renamed}).toLongLong() > 0;
        if (!taken) {
            // The memo's title and the default that names it are committed together, so the stored
            // default is not left pointing at the old title.
            Transaction transaction(clientDb);
            const bool wasDefault = defaultMemoTitle(clientDb, kind) == title;
            clientDb.exec(QStringLiteral("UPDATE Memo SET Title=?1 WHERE Style=?2 AND Title=?3"), {renamed, kind, title});
            if (wasDefault)
                SetDefaultMemo(clientDb, kind, renamed);
            transaction.commit();
            return renamed;
        }
        prompt = QStringLiteral("该名称已经存在了，请重新输入：");
    }
}

void SetDefaultMemo(Db& clientDb, int kind, const QString& title)
{
    // This changes an existing row only; a kind without a row in WordOptionPlus does not gain one.
    clientDb.exec(QStringLiteral("UPDATE WordOptionPlus SET Text=?1 WHERE Title=?2"), {title, memoKindName(kind)});
}

bool DeleteMemo(Prompter& prompter, Db& clientDb, int kind, const QString& title)
{
    const QString name = memoKindName(kind);
    // Both refusals come before the question, so the agent is not asked to confirm something that
    // will be turned down. A memo that is both the default and the only one gets this first
    // message.
    if (defaultMemoTitle(clientDb, kind) == title) {
        prompter.showMessage(QStringLiteral("请先取消该") + name + QStringLiteral("的默认属性，再删除。"), kStyleWarning, kProductTitle);
        return false;
    }
    // Keeping the last memo of a kind means TakeMemo() still has one to fall back on.
    if (clientDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Memo WHERE Style=?1"), {kind}).toLongLong() <= 1) {
        prompter.showMessage(QStringLiteral("这是数据库中唯一的") + name + QStringLiteral("，无法删除。"), kStyleWarning, kProductTitle);
        return false;
    }
    const QString question = QStringLiteral("确定要删除该") + name + QStringLiteral("吗？") + kLineBreak + QStringLiteral("《") + title + QStringLiteral("》");
    if (prompter.showMessage(question, kStyleYesNo, kProductTitle) != kYes)
        return false;
    clientDb.exec(QStringLiteral("DELETE FROM Memo WHERE Style=?1 AND Title=?2"), {kind, title});
    return true;
}

} // namespace ance
