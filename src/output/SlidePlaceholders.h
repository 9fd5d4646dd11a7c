// Text placeholders of slide pages: "{[key]}" filled with family, plan, agent, insurer and
// memo values when a slide show is generated.
//
// Warning: values are expanded again (a memo may hold placeholders), but a placeholder met
// inside the expansion of the same key is written as it is, so a value that holds its own
// placeholder expands once and the text stays finite. Values that cite other values many
// times over are bounded too: a text stops growing after kMaxExpansions placeholders or
// kMaxExpandedCharacters characters and ends with kExpansionCutText.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QVector>

#include <utility>

namespace ance {

class Db;
struct LoadedPlan;
struct ProposalInput;

struct SlideValues {
    bool hasFamily = false;
    QString familyName;
    QString member1Name;
    bool member1Male = true;
    int memberCount = 0;
    bool hasPlan = false;
    QString planName;
    QDate planDate;
    double planTotal = 0;  // yuan, the total row of the plan grid

    QString agentName;
    QString agentNumber;
    // The agent's profile as labelled on the main window ("职位：", value).
    QVector<std::pair<QString, QString>> agentFields;
    QString companyName;
    // The insurer's details by label ("英文名称：", value).
    QVector<std::pair<QString, QString>> companyFields;
    // Memo texts by their kind ("公司简介", "用户简介", "致客户信").
    QMap<QString, QString> memos;

    QDateTime now;
};

// Expands every "{[key]}" of `text`. An unknown key is written "{%key%}" (for agent, insurer
// and "其它相关-" keys only the part after the prefix); in test mode the family and plan keys
// are always written that way. A "{[" without a "]}" after it ends the scan.
inline constexpr int kMaxExpansions = 20000;
inline constexpr qsizetype kMaxExpandedCharacters = 200000;
inline const QString kExpansionCutText = QStringLiteral("……（占位符展开过多，内容已截断）");

QString ReplacePlaceholders(const QString& text, const SlideValues& values, bool testMode = false);

// The values of the open family and plan, the agent and insurer profile and the default memos.
SlideValues slideValuesFrom(const ProposalInput& input, const LoadedPlan& plan, Db& clientDb, const QDateTime& now);

} // namespace ance
