// The memo library (client table Memo): company introductions, agent introductions and
// letters to the client, their default titles (WordOptionPlus Text of the kind's name) and the
// memo editor's operations.
//
// Warning: titles are unique among all memos when created but only within their kind when
// renamed; look memos up by kind and title together.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace ance {

class Db;
class Prompter;

inline constexpr int kMemoCompany = 0;  // 公司简介
inline constexpr int kMemoAgent = 1;    // 用户简介
inline constexpr int kMemoLetter = 2;   // 致客户信

// "公司简介", "用户简介", "致客户信".
QString memoKindName(int kind);
// 0 for "公司简介", 1 for "用户简介", 2 for anything else.
int memoKindForMode(const QString& modeText);

// Titles of the kind, sorted.
QStringList memoTitles(Db& clientDb, int kind);
// Titles of the kind, most used first ("Order By Count" read from the last row up).
QStringList memoTitlesByUse(Db& clientDb, int kind);
// The default title of the kind (the Text of its WordOptionPlus row; empty when none).
QString defaultMemoTitle(Db& clientDb, int kind);
// The text of the memo of `kind` titled `title`, if it exists.
std::optional<QString> memoText(Db& clientDb, int kind, const QString& title);

struct ChosenMemo {
    long long id = 0;
    QString title;
    QString text;
};
// The memo of `kind` titled `wanted`, else the most used one of the kind; its Count goes up
// by one. Nullopt when the kind has no memo at all.
std::optional<ChosenMemo> TakeMemo(Db& clientDb, int kind, const QString& wanted);

// The memo editor's operations. Each returns what the list must show next.

// 保存: writes `text` into the memo of `kind` titled `title`.
void SaveMemoText(Db& clientDb, int kind, const QString& title, const QString& text);
// 新建: asks for a title (proposing "新" + kind name + today's date), unique among all memos;
// adds an empty memo. Returns the new title, empty when cancelled.
QString NewMemo(Prompter& prompter, Db& clientDb, int kind, const QDate& today);
// 更改名称: asks for a new title unique within the kind; moves the default with the memo.
// Returns the new title, empty when cancelled or unchanged.
QString RenameMemo(Prompter& prompter, Db& clientDb, int kind, const QString& title);
// 设为默认.
void SetDefaultMemo(Db& clientDb, int kind, const QString& title);
// 删除: refuses the only memo of the kind and the default one, asks, deletes. True when
// deleted.
bool DeleteMemo(Prompter& prompter, Db& clientDb, int kind, const QString& title);

} // namespace ance
