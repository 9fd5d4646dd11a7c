// The slide options' operations on output formats: the pages a format can use, choosing a
// format, saving it, and new, rename and delete. The window only shows what these return.
//
// Warning: choosing a format drops entries whose page no longer exists; the next save writes
// the list without them.
#pragma once

#include <QString>
#include <QStringList>

namespace ance {

class Db;
class Prompter;

// Pages any format can use: one "<name><文件>" per presentation in `pptFolder` (PowerPoint/PPT),
// then the Page rows by name: a file page whose file exists ("<文件>"), a custom page
// ("<自设>"). File-page rows whose file is gone are deleted.
QStringList AvailableSlidePages(Db& slideDb, const QString& pptFolder);

// The design list of the options window: "(空)", then every design with a preview picture
// (<name>.png or <name>.gif) in `potFolder`, by name.
QStringList SlideDesignNames(const QString& potFolder);
// The preview picture of a design; empty when it has none.
QString SlideDesignPreview(const QString& potFolder, const QString& design);

// Format names ordered by name.
QStringList SlideFormatNames(Db& slideDb);

struct FormatChoice {
    bool found = false;
    QString color = QStringLiteral("(空)");
    QStringList selected;   // the format's pages in order
    QStringList available;  // the pages not selected
};

// Choosing a format: its design and its page entries that still exist, in order.
FormatChoice ChooseSlideFormat(Db& slideDb, const QString& pptFolder, const QString& name);

// Saving: the format's design and page list (all its Detail rows rewritten in order) and the
// setting "PPT Option"/"格式". False when the format does not exist.
bool SaveSlideFormat(Db& slideDb, const QString& name, const QString& color, const QStringList& selected);

// 新建格式: asks for a unique name; adds the format with no design. Empty when cancelled.
QString NewSlideFormat(Prompter& prompter, Db& slideDb);
// 重命名: not for "默认"; asks for a unique new name and renames (and the setting with it).
// Empty when cancelled, unchanged or refused.
QString RenameSlideFormat(Prompter& prompter, Db& slideDb, const QString& name);
// 删除: not for "默认"; asks, then deletes the format and its page list. True when deleted.
bool DeleteSlideFormat(Prompter& prompter, Db& slideDb, const QString& name);

} // namespace ance
