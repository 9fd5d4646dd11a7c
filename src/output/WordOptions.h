// The proposal's page options over the client tables WordOption and WordOptionPlus, and the
// settings "Word Option"/"Style" and "Color".
//
// Warning: the style column is chosen from a fixed list (Complete, Brief, User), never from
// outside text. A missing WordOptionPlus row reads as "no" with an empty text and is skipped
// when saving.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

class Db;

// Proposal styles: 完整型, 简约型, 自定义型.
inline constexpr int kStyleComplete = 0;
inline constexpr int kStyleBrief = 1;
inline constexpr int kStyleUser = 2;

// "Complete", "Brief" or "User"; a style above 2 (or below 0) counts as 0.
QString styleColumn(int style);
int normalizedStyle(int style);

// Captions of the style list and the colour list.
const QStringList& styleCaptions();
const QStringList& colorCaptions();

// Page keys of WordOption.
namespace page {
inline constexpr int headerFooter = 10, cover = 20, company = 30, agent = 40, letter = 50, clientData = 60,
                     responsibilities = 70, basic = 80, dividend = 90, universal = 100, unitLinked = 105,
                     simple = 108, charts = 110;
} // namespace page

// The pages that have elements, and the element keys of each, in panel order.
const QVector<QPair<int, QStringList>>& pageElements();
// The contact names of "联系方式", in list order.
const QStringList& contactNames();
// The file name shown for "no cover picture".
inline const QString kNoCoverPicture = QStringLiteral("(无)");

// "Word Option" settings of the current insurer.
struct WordSettings {
    int style = kStyleComplete;  // normalized
    bool color = true;           // 彩色模式
};
WordSettings ReadWordSettings();
void SaveWordSettings(int style, bool color);

// One row of WordOption.
struct PageRow {
    int page = 0;
    QString title;
    QString memo;
};

// Page and element values of one style column, with the shared element texts.
struct PageOptionValues {
    QMap<int, bool> pages;         // page key -> yes/no
    QMap<QString, bool> elements;  // element key -> yes/no (only rows that exist)
    QMap<QString, QString> texts;  // element key -> Text (Null reads as empty)

    bool page(int key) const { return pages.value(key, false); }
    bool element(const QString& key) const { return elements.value(key, false); }
    QString text(const QString& key) const { return texts.value(key); }
};

// "Select Page, Title, Memo From WordOption Order By Page".
QVector<PageRow> LoadPageRows(Db& clientDb);
// The values of style `style` (normalized first).
PageOptionValues LoadPageOptionValues(Db& clientDb, int style);
// Writes the pages and elements into the style column and every text into its row, in one
// transaction. Pages or elements without a row are skipped.
void SavePageOptionValues(Db& clientDb, int style, const PageOptionValues& values);

// The cover pictures: "(无)" and the ".jpg" files of the folder "BackGround" of the program
// folder (created when missing), sorted by name.
QStringList coverPictureNames(const QString& programFolder);
// The full path of cover picture `name` inside "BackGround", or empty for "(无)", an empty
// name or a name that would leave the folder.
QString coverPicturePath(const QString& programFolder, const QString& name);

} // namespace ance
