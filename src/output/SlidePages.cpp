/*
 * Applies the slide page editor's rules to page entries, texts made of a page name and a marker. A
 * file entry is looked up first as a presentation in the PPT folder and then as a Page row with
 * Style 0; a custom entry is a Page row whose Style is a layout code. Viewing, renaming and
 * deleting check the folder first, so a folder file hides a row of its name. The layout table
 * tells texts from pictures, and the preset lists supply placeholder texts for the menus.
 */
#include "SlidePages.h"

#include "app/AppInfo.h"
#include "core/Prompter.h"
#include "core/RecordId.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ance {
namespace {

const QString kTaken = QStringLiteral("该名称已经存在，请重新输入：");
const QString kFileExists = QStringLiteral("该文件已经存在！");

// Layout code, name, and whether ContextA / ContextB are pictures (-1: not used).
struct LayoutInfo {
    int code;
    const char* name;
    int partA;  // 0 text, 1 picture
    int partB;  // 0 text, 1 picture, -1 none
};
// Codes are the values kept in Page.Style; 0 is absent because it stands for a file page. Layout
// 6, for instance, has a picture in ContextA and a text in ContextB.
constexpr LayoutInfo kLayouts[] = {
    {1, "主副标题", 0, -1}, {2, "文本", 0, -1},     {3, "图案", 1, -1},     {4, "表格", 0, -1},
    {5, "文本图案", 0, 1},  {6, "图案文本", 1, 0}, {7, "双文本", 0, 0}, {8, "双图案", 1, 1},
};

const LayoutInfo* layoutInfo(int code)
{
    for (const LayoutInfo& info : kLayouts)
        if (info.code == code)
            return &info;
    return nullptr;
}

// Looks at all rows whatever their Style, so file pages and custom pages share one set of names.
bool pageExists(Db& slideDb, const QString& name)
{
    return slideDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Page WHERE Name=?1"), {name}).toLongLong() > 0;
}

// A presentation of the PowerPoint/PPT folder named after the page (never outside the folder).
QString folderFile(const QString& pptFolder, const QString& name)
{
    // An empty folder is refused because QDir would take it as the current directory.
    if (pptFolder.isEmpty() || name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == QStringLiteral(".."))
        return {};
    const QString path = QDir(pptFolder).filePath(name + QStringLiteral(".pptx"));
    return QFileInfo(path).isFile() ? path : QString();
}

// The page name of a chosen presentation: its file name without folders and extension.
QString filePageName(const QString& path)
{
    return QFileInfo(path).completeBaseName();
}

} // namespace

// Cuts as many characters as the file marker has, without looking at which marker is there. "<文件>"
// and "<自设>" are both four long, so "封面<自设>" gives "封面". Markers of different lengths would break
// this and the marker copy in RenameSlidePage.
QString slidePageName(const QString& entry)
{
    return entry.left(entry.size() - kFilePageMark.size());
}

bool isFilePageEntry(const QString& entry)
{
    return entry.endsWith(kFilePageMark);
}

bool isCustomPageEntry(const QString& entry)
{
    return entry.endsWith(kCustomPageMark);
}

QString slideLayoutName(int layout)
{
    const LayoutInfo* info = layoutInfo(layout);
    return info ? QString::fromUtf8(info->name) : QString();
}

QVector<int> newPageLayouts()
{
    return {1, 2, 3, 5, 6, 7, 8};
}

// Part 0 is ContextA and any other number ContextB. For layout 6, part 0 is true and part 1 false;
// for layout 3, part 1 holds -1 and is false, as is any part of an unknown layout.
bool layoutPartIsPicture(int layout, int part)
{
    const LayoutInfo* info = layoutInfo(layout);
    return info && (part == 0 ? info->partA : info->partB) == 1;
}

int layoutPartCount(int layout)
{
    const LayoutInfo* info = layoutInfo(layout);
    return !info ? 0 : info->partB < 0 ? 1 : 2;
}

// `kind` starts as Gone and changes only when a file or a fitting row is found, so a lookup that
// fails reports the entry as gone. A folder file is tried before the table and leaves `page` at
// its defaults.
PageView ViewSlidePage(Db& slideDb, const QString& pptFolder, const QString& entry)
{
    PageView view;
    const QString name = slidePageName(entry);
    if (isFilePageEntry(entry)) {
        if (const QString path = folderFile(pptFolder, name); !path.isEmpty()) {
            view.kind = PageView::FolderFile;
            view.path = path;
            return view;
        }
        const std::optional<SlidePage> page = ReadSlidePage(slideDb, name);
        if (page && page->layout == 0 && QFileInfo(page->contextA).isFile()) {
            view.kind = PageView::RecordedFile;
            view.path = page->contextA;
            view.page = *page;
            return view;
        }
        if (page && page->layout == 0)  // its file has vanished
            slideDb.exec(QStringLiteral("DELETE FROM Page WHERE Name=?1 AND Style=0"), {name});
        return view;
    }
    if (isCustomPageEntry(entry)) {
        if (const std::optional<SlidePage> page = ReadSlidePage(slideDb, name); page && page->layout > 0) {
            view.kind = PageView::Custom;
            view.page = *page;
        }
    }
    return view;
}

QString NewCustomSlidePage(Prompter& prompter, Db& slideDb, int layout)
{
    QString prompt = QStringLiteral("请输入新页面名称：");
    for (;;) {
        const QString name = prompter.askText(prompt, kProductTitle, {}).trimmed();
        if (name.isEmpty())
            return {};
        if (!pageExists(slideDb, name)) {
            // ?5 is bound once and used twice: both contents start with the same sample text, for
            // picture layouts too.
            slideDb.exec(QStringLiteral("INSERT INTO Page (ID, Name, Style, Title, ContextA, ContextB) VALUES (?1, ?2, ?3, ?4, ?5, ?5)"),
                         {qlonglong(NewRecordId(slideDb, QStringLiteral("Page"))), name, layout, kNewPageTitle, kNewPageText});
            return name + kCustomPageMark;
        }
        prompter.showMessage(kTaken, kStyleWarning, kProductTitle);
        prompt = kTaken;
    }
}

// Records the path and copies nothing. The name comes from the file alone, so x/a.pptx and
// y/a.pptx both become "a" and the second is refused.
QString NewFileSlidePage(Prompter& prompter, Db& slideDb, const QString& path)
{
    const QString name = filePageName(path);
    if (name.isEmpty())
        return {};
    if (pageExists(slideDb, name)) {
        prompter.showMessage(kFileExists, kStyleWarning, kProductTitle);
        return {};
    }
    slideDb.exec(QStringLiteral("INSERT INTO Page (ID, Name, Style, Title, ContextA, ContextB) VALUES (?1, ?2, 0, ?2, ?3, '')"),
                 {qlonglong(NewRecordId(slideDb, QStringLiteral("Page"))), name, path});
    return name + kFilePageMark;
}

QString RelocateFileSlidePage(Prompter& prompter, Db& slideDb, const QString& entry, const QString& path)
{
    const QString oldName = slidePageName(entry);
    const QString name = filePageName(path);
    if (name.isEmpty())
        return {};
    // The same file recorded twice, or a name another page already has (names are unique).
    const bool recorded =
        slideDb.scalar(QStringLiteral("SELECT COUNT(*) FROM Page WHERE Style=0 AND ContextA=?1"), {path}).toLongLong() > 0;
    // Keeping the old name is allowed, since pageExists would find the page's own row: a page can
    // go from x/a.pptx to y/a.pptx.
    if (recorded || (name != oldName && pageExists(slideDb, name))) {
        prompter.showMessage(kFileExists, kStyleWarning, kProductTitle);
        return {};
    }
    slideDb.exec(QStringLiteral("UPDATE Page SET Name=?1, Title=?1, ContextA=?2, ContextB='' WHERE Name=?3 AND Style=0"),
                 {name, path, oldName});
    return name + kFilePageMark;
}

void SaveCustomSlidePage(Db& slideDb, const SlidePage& page)
{
    // Writing layout 0 would turn the row into a file page, whose ContextA is read as a path.
    if (page.layout <= 0)
        return;
    slideDb.exec(QStringLiteral("UPDATE Page SET Style=?1, Title=?2, ContextA=?3, ContextB=?4 WHERE Name=?5"),
                 {page.layout, page.title, page.contextA, page.contextB, page.name});
}

QString RenameSlidePage(Prompter& prompter, Db& slideDb, const QString& pptFolder, const QString& entry)
{
    const QString name = slidePageName(entry);
    // The marker is copied from the old entry, so the renamed entry keeps its kind.
    const QString mark = entry.right(kFilePageMark.size());
    if ((isFilePageEntry(entry) && !folderFile(pptFolder, name).isEmpty()) || !pageExists(slideDb, name))
        return {};  // a presentation of the folder has no row to rename
    QString prompt = QStringLiteral("请输入新名称：");
    for (;;) {
        const QString renamed = prompter.askText(prompt, kProductTitle, name).trimmed();
        if (renamed.isEmpty() || renamed == name)
            return {};
        if (!pageExists(slideDb, renamed)) {
            slideDb.exec(QStringLiteral("UPDATE Page SET Name=?1 WHERE Name=?2"), {renamed, name});
            return renamed + mark;
        }
        prompt = kTaken;
    }
}

bool DeleteSlidePage(Prompter& prompter, Db& slideDb, const QString& pptFolder, const QString& entry)
{
    if (prompter.showMessage(QStringLiteral("确定要删除该页面吗？"), kStyleYesNo, kProductTitle) != kYes)
        return false;
    const QString name = slidePageName(entry);
    if (isFilePageEntry(entry)) {
        // The folder file is tried before the row, as in ViewSlidePage, so what was shown is what
        // gets deleted. The result is false when the file cannot be removed.
        if (const QString path = folderFile(pptFolder, name); !path.isEmpty())
            return QFile::remove(path);
        slideDb.exec(QStringLiteral("DELETE FROM Page WHERE Name=?1 AND Style=0"), {name});
        return true;
    }
    slideDb.exec(QStringLiteral("DELETE FROM Page WHERE Name=?1"), {name});
    return true;
}

// The order of the tests matters: existing files come first, then the two references with a
// picture of their own, and last any text with both brackets, such as "{[方案基本利益图]}". Moving the
// bracket test up would show the sample in place of the photo and the logo.
QImage SlidePagePicture(const QString& reference, const SlidePictures& pictures)
{
    if (reference.isEmpty())
        return {};
    if (QFileInfo(reference).isFile())
        return QImage(reference);
    if (!pictures.picFolder.isEmpty() && QFileInfo(QDir(pictures.picFolder).filePath(reference)).isFile())
        return QImage(QDir(pictures.picFolder).filePath(reference));
    if (reference == QStringLiteral("{[代理人照片]}"))
        return pictures.agentPhoto;
    if (reference == QStringLiteral("{[保险公司徽标]}"))
        return pictures.insurerLogo;
    if (reference.contains(QStringLiteral("{[")) && reference.contains(QStringLiteral("]}")))
        return sampleSlidePicture();
    return {};
}

// Built on first use and returned by reference, so callers need no copy. The keys must be spelled
// as valueOf in SlidePlaceholders.cpp expects them; an unknown key comes out there as a mark.
const QVector<PresetGroup>& slideTextPresets()
{
    static const QVector<PresetGroup> groups = {
        {QStringLiteral("家庭相关"), {QStringLiteral("{[家庭名称]}"), QStringLiteral("{[家庭主成员]}"), QStringLiteral("{[家庭成员人数]}")}},
        {QStringLiteral("方案相关"), {QStringLiteral("{[方案名称]}"), QStringLiteral("{[方案建立时间]}"), QStringLiteral("{[方案总费用]}")}},
        {QStringLiteral("代理人相关"),
         {QStringLiteral("{[代理人姓名]}"), QStringLiteral("{[代理人编号]}"), QStringLiteral("{[代理人展业证书号]}"),
          QStringLiteral("{[代理人职位]}"), QStringLiteral("{[代理人身份证号]}"), QStringLiteral("{[代理人联系电话]}"),
          QStringLiteral("{[代理人传真]}"), QStringLiteral("{[代理人移动电话]}"), QStringLiteral("{[代理人传呼机]}"),
          QStringLiteral("{[代理人联系地址]}"), QStringLiteral("{[代理人邮政编码]}"), QStringLiteral("{[代理人电子邮件]}"),
          QStringLiteral("{[代理人个人网站]}")}},
        {QStringLiteral("保险公司相关"),
         {QStringLiteral("{[保险公司名称]}"), QStringLiteral("{[保险公司英文名称]}"), QStringLiteral("{[保险公司联系地址]}"),
          QStringLiteral("{[保险公司邮政编码]}"), QStringLiteral("{[保险公司客服热线]}"), QStringLiteral("{[保险公司传真号码]}"),
          QStringLiteral("{[保险公司官方网站]}")}},
        {QStringLiteral("其它相关"),
         {QStringLiteral("{[其它相关-当前日期]}"), QStringLiteral("{[其它相关-当前时间]}"), QStringLiteral("{[其它相关-公司简介]}"),
          QStringLiteral("{[其它相关-用户简介]}"), QStringLiteral("{[其它相关-致客户信]}")}},
    };
    return groups;
}

// The photo and logo entries must be spelled as SlidePagePicture compares them; otherwise they
// would get the sample picture.
const QVector<PresetGroup>& slidePicturePresets()
{
    static const QVector<PresetGroup> groups = {
        {QStringLiteral("利益图"),
         {QStringLiteral("{[方案基本利益图]}"), QStringLiteral("{[方案分红利益图]}"), QStringLiteral("{[方案万能利益图]}"),
          QStringLiteral("{[方案投连利益图]}"), QStringLiteral("{[方案简约利益图]}")}},
        {QStringLiteral("代理人与保险公司"), {QStringLiteral("{[代理人照片]}"), QStringLiteral("{[保险公司徽标]}")}},
    };
    return groups;
}

// Entries here carry a caption in front of the bracketed key, unlike those of the other two lists.
const QStringList& slideTablePresets()
{
    static const QStringList entries = {QStringLiteral("家庭成员明细表{[GridFamily]}"), QStringLiteral("方案组合明细表{[GridProject]}")};
    return entries;
}

} // namespace ance
