// The slide page editor's rules: what a page entry shows, new custom and file pages,
// relocating, saving, renaming and deleting pages, the editor's picture previews and the
// preset lists of its menus. The editor window only shows what these return.
//
// Warning: a "<文件>" entry is either a presentation in PowerPoint/PPT (no Page row; deleting
// it deletes the file from the disk) or a Page row of layout 0 recording a path (deleting it
// deletes the row, never the file).
#pragma once

#include "SlideShow.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ance {

class Db;
class Prompter;

// Entry texts: a page name followed by "<文件>" or "<自设>".
QString slidePageName(const QString& entry);
bool isFilePageEntry(const QString& entry);
bool isCustomPageEntry(const QString& entry);

// The layout names shown by the editor ("主副标题" .. "双图案"); empty for other codes.
QString slideLayoutName(int layout);
// The layouts a new custom page may take, in the order of the menu "PPT样式" (no "表格").
QVector<int> newPageLayouts();
// Which contents of a layout are pictures: ContextA, ContextB (false: a text, or not used).
bool layoutPartIsPicture(int layout, int part);
// How many contents (ContextA, ContextB) a layout shows.
int layoutPartCount(int layout);

// What selecting an entry shows.
struct PageView {
    enum Kind {
        Gone,          // the entry leaves the list (file vanished, no row, or no marker)
        FolderFile,    // a presentation of PowerPoint/PPT: its path, "定位文件" hidden
        RecordedFile,  // a layout-0 row: its path, "定位文件" shown
        Custom,        // a custom page: its row
    } kind = Gone;
    QString path;
    SlidePage page;
};
PageView ViewSlidePage(Db& slideDb, const QString& pptFolder, const QString& entry);

inline const QString kNewPageTitle = QStringLiteral("<请在这里输入标题>");
inline const QString kNewPageText = QStringLiteral("<请在这里输入文本>");

// "新建" → a layout: asks for a unique page name and adds the page. Returns its entry, or
// empty when cancelled.
QString NewCustomSlidePage(Prompter& prompter, Db& slideDb, int layout);
// "PPT文件..": records the chosen presentation as a file page. Returns its entry, or empty
// when a page of that name exists (refused with "该文件已经存在！").
QString NewFileSlidePage(Prompter& prompter, Db& slideDb, const QString& path);
// "定位文件": points the recorded file page `entry` at another presentation, renamed after it.
// Returns the new entry, or empty when refused.
QString RelocateFileSlidePage(Prompter& prompter, Db& slideDb, const QString& entry, const QString& path);
// Saves a custom page: the row named `page.name` takes the layout, title and contents. Nothing
// for a file page.
void SaveCustomSlidePage(Db& slideDb, const SlidePage& page);
// "重命名": pages with a Page row only. Returns the new entry (same marker), or empty.
QString RenameSlidePage(Prompter& prompter, Db& slideDb, const QString& pptFolder, const QString& entry);
// "删除": asks, then deletes the folder file or the row. True when deleted.
bool DeleteSlidePage(Prompter& prompter, Db& slideDb, const QString& pptFolder, const QString& entry);

// The picture a holder shows for its reference: the file, the file in the picture folder,
// the agent's photo, the insurer's logo, the sample for any other "{[...]}" reference; null
// for anything else (a new page's text, an empty reference).
QImage SlidePagePicture(const QString& reference, const SlidePictures& pictures);

// The editor's preset menus: captions of groups with their entries.
struct PresetGroup {
    QString caption;
    QStringList entries;
};
// "文本预设": placeholders by group ("家庭相关" .. "其它相关").
const QVector<PresetGroup>& slideTextPresets();
// "图片预设": the charts, then the photo and the logo (the file entries are commands).
const QVector<PresetGroup>& slidePicturePresets();
// "表格预设".
const QStringList& slideTablePresets();

} // namespace ance
