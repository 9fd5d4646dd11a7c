/*
 * Stores output formats in the slide database and works out which pages they can use. A format is
 * a Style row (name and design) plus Detail rows that hold its page entries as text, tied to it by
 * StID. Choosing a format first lists the usable pages, which also clears stale file-page rows,
 * and then moves the format's entries out of that list. Saving writes the list back, while
 * creating, renaming and deleting ask through a Prompter first.
 */
#include "SlideFormats.h"

#include "SlideShow.h"
#include "app/AppInfo.h"
#include "app/Environment.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace ance {
namespace {

const QString kSection = QStringLiteral("PPT Option");
const QString kFormatKey = QStringLiteral("格式");

bool formatExists(Db& slideDb, const QString& name)
{
    return slideDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Style WHERE Name=?1"), {name}).toLongLong() > 0;
}

} // namespace

QStringList AvailableSlidePages(Db& slideDb, const QString& pptFolder)
{
    QStringList pages;
    const QDir folder(pptFolder);
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.pptx")}, QDir::Files))
        pages << file.completeBaseName() + kFilePageMark;
    // Names are collected here and deleted after the loop, so that Page is not changed while the
    // SELECT is still being stepped through.
    QStringList gone;
    Statement& rows = slideDb.query(QStringLiteral("SELECT Name, Style, ContextA FROM Page ORDER BY Name"));
    while (rows.next()) {
        const QString name = rows.value(0).toString();
        if (rows.value(1).toInt() == 0) {
            if (QFileInfo(rows.value(2).toString()).isFile())
                pages << name + kFilePageMark;
            else
                gone << name;
        } else {
            pages << name + kCustomPageMark;
        }
    }
    // Style=0 in the condition keeps a custom page of the same name from being deleted too.
    for (const QString& name : gone)
        slideDb.exec(QStringLiteral("DELETE FROM Page WHERE Name=?1 AND Style=0"), {name});
    return pages;
}

QStringList SlideDesignNames(const QString& potFolder)
{
    QStringList names = {kNoDesign};
    const QDir folder(potFolder);
    for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.png"), QStringLiteral("*.gif")}, QDir::Files, QDir::Name))
        if (!names.contains(file.completeBaseName()))
            names << file.completeBaseName();
    return names;
}

QString SlideDesignPreview(const QString& potFolder, const QString& design)
{
    // Names with a separator are refused so that the path built below stays inside potFolder.
    if (design.isEmpty() || design == kNoDesign || design.contains(u'/') || design.contains(u'\\'))
        return {};
    for (const char* suffix : {".png", ".gif"}) {
        const QString path = QDir(potFolder).filePath(design + QLatin1String(suffix));
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

QStringList SlideFormatNames(Db& slideDb)
{
    QStringList names;
    Statement& rows = slideDb.query(QStringLiteral("SELECT Name FROM Style ORDER BY Name"));
    while (rows.next())
        names << rows.value(0).toString();
    return names;
}

// Starts with all pages in `available` and moves the format's entries to `selected` in the
// format's order. With available A, B, C and entries C, X, A the result is selected C, A and
// available B. For an unknown name `found` stays false and all pages remain available.
FormatChoice ChooseSlideFormat(Db& slideDb, const QString& pptFolder, const QString& name)
{
    FormatChoice choice;
    choice.available = AvailableSlidePages(slideDb, pptFolder);
    const std::optional<SlideFormat> format = ReadSlideFormat(slideDb, name);
    if (!format)
        return choice;
    choice.found = true;
    choice.color = format->color;
    for (const QString& entry : format->entries) {
        const qsizetype at = choice.available.indexOf(entry);
        if (at < 0)
            continue;  // its page was deleted
        choice.selected << choice.available.takeAt(at);
    }
    return choice;
}

bool SaveSlideFormat(Db& slideDb, const QString& name, const QString& color, const QStringList& selected)
{
    const QVariant id = slideDb.scalar(QStringLiteral("SELECT ID FROM Style WHERE Name=?1"), {name});
    if (!id.isValid())
        return false;
    // Stored only after the lookup has succeeded, so the setting names a format that exists.
    SaveSetting(kSection, kFormatKey, name);
    // The page list is replaced as a whole: old rows go and new ones come in one transaction,
    // committed after the last insert.
    Transaction transaction(slideDb);
    slideDb.exec(QStringLiteral("UPDATE Style SET Color=?1 WHERE ID=?2"), {color, id});
    slideDb.exec(QStringLiteral("DELETE FROM Detail WHERE StID=?1"), {id});
    for (const QString& entry : selected)
        slideDb.exec(QStringLiteral("INSERT INTO Detail (ID, StID, List) VALUES (?1, ?2, ?3)"),
                     {qlonglong(NewRecordId(slideDb, QStringLiteral("Detail"))), id, entry});
    transaction.commit();
    return true;
}

QString NewSlideFormat(Prompter& prompter, Db& slideDb)
{
    QString prompt = QStringLiteral("请输入新格式的名称：");
    for (;;) {
        const QString name = prompter.askText(prompt, kProductTitle).trimmed();
        // Blanks are trimmed away first, so an answer of spaces counts as cancelling.
        if (name.isEmpty())
            return {};
        if (!formatExists(slideDb, name)) {
            slideDb.exec(QStringLiteral("INSERT INTO Style (ID, Name, Color) VALUES (?1, ?2, ?3)"),
                         {qlonglong(NewRecordId(slideDb, QStringLiteral("Style"))), name, kNoDesign});
            return name;
        }
        prompt = QStringLiteral("该格式名称已经被使用，请重新输入：");
    }
}

QString RenameSlideFormat(Prompter& prompter, Db& slideDb, const QString& name)
{
    if (name == kDefaultSlideFormat)
        return {};
    QString prompt = QStringLiteral("请输入格式的新名称：");
    for (;;) {
        const QString renamed = prompter.askText(prompt, kProductTitle, name).trimmed();
        // An unchanged name has to end here; formatExists would find the format itself and report
        // the name as taken.
        if (renamed.isEmpty() || renamed == name)
            return {};
        if (!formatExists(slideDb, renamed)) {
            // Detail rows refer to the format by its ID, so its page list survives the rename.
            slideDb.exec(QStringLiteral("UPDATE Style SET Name=?1 WHERE Name=?2"), {renamed, name});
            if (ReadSetting(kSection, kFormatKey, QString()) == name)
                SaveSetting(kSection, kFormatKey, renamed);
            return renamed;
        }
        prompt = QStringLiteral("该名称已经存在，请重新输入：");
    }
}

bool DeleteSlideFormat(Prompter& prompter, Db& slideDb, const QString& name)
{
    if (name == kDefaultSlideFormat)
        return false;
    if (prompter.showMessage(QStringLiteral("确定要删除该方案吗？"), kStyleYesNo, kProductTitle) != kYes)
        return false;
    // Detail rows are keyed by this ID, so it has to be read before the Style row goes.
    const QVariant id = slideDb.scalar(QStringLiteral("SELECT ID FROM Style WHERE Name=?1"), {name});
    if (!id.isValid())
        return false;
    Transaction transaction(slideDb);
    slideDb.exec(QStringLiteral("DELETE FROM Detail WHERE StID=?1"), {id});
    slideDb.exec(QStringLiteral("DELETE FROM Style WHERE ID=?1"), {id});
    transaction.commit();
    return true;
}

} // namespace ance
