/*
 * Holds the fixed choices for a proposal document and moves the user's selections between the
 * settings, two tables of the client database and the caller. A style number selects a column of
 * those tables, so each style has its own ticks, while the element texts are shared by all styles.
 * Cover pictures are offered by bare file name and turned into paths by a separate function.
 */
#include "WordOptions.h"

#include "app/Environment.h"
#include "core/Sqlite.h"

#include <QDir>
#include <QFileInfo>

namespace ance {
namespace {

const QString kSection = QStringLiteral("Word Option");

} // namespace

// Maps a number outside 0 to kStyleUser to the complete style, so -1 is treated as kStyleComplete.
// Column lookup and saving both pass through here, which keeps the list index in range and bad
// numbers out of the settings.
int normalizedStyle(int style)
{
    return (style < 0 || style > kStyleUser) ? kStyleComplete : style;
}

// The style number is the position in this list. The captions in styleCaptions follow the same
// order, so a new style needs an entry in both.
QString styleColumn(int style)
{
    static const QStringList columns = {QStringLiteral("Complete"), QStringLiteral("Brief"), QStringLiteral("User")};
    return columns[normalizedStyle(style)];
}

const QStringList& styleCaptions()
{
    static const QStringList captions = {QStringLiteral("完整型方案书"), QStringLiteral("简约型方案书"), QStringLiteral("自定义型方案书")};
    return captions;
}

const QStringList& colorCaptions()
{
    static const QStringList captions = {QStringLiteral("彩色模式"), QStringLiteral("黑白模式")};
    return captions;
}

const QVector<QPair<int, QStringList>>& pageElements()
{
    // Kept as a vector, so the pages stay in the order written here. The list is static, and the
    // returned reference remains valid after the call.
    static const QVector<QPair<int, QStringList>> elements = {
        {page::headerFooter, {QStringLiteral("头衔"), QStringLiteral("联系方式"), QStringLiteral("生成时间"), QStringLiteral("编号")}},
        {page::cover, {QStringLiteral("标题"), QStringLiteral("封面图案")}},
        {page::company, {QStringLiteral("公司简介")}},
        {page::agent, {QStringLiteral("照片"), QStringLiteral("用户简介")}},
        {page::letter, {QStringLiteral("致客户信")}},
        {page::charts,
         {QStringLiteral("基本利益图"), QStringLiteral("分红利益图"), QStringLiteral("万能利益图"), QStringLiteral("投连利益图"),
          QStringLiteral("简约利益图")}},
    };
    return elements;
}

const QStringList& contactNames()
{
    static const QStringList names = {QStringLiteral("代理人编号"), QStringLiteral("展业证书号"), QStringLiteral("联系电话"),
                                      QStringLiteral("移动电话"),   QStringLiteral("传呼机"),     QStringLiteral("联系地址"),
                                      QStringLiteral("电子邮件"),   QStringLiteral("个人网站")};
    return names;
}

WordSettings ReadWordSettings()
{
    WordSettings settings;
    // Text that is not a number reads as 0 through toInt, just like a missing setting.
    settings.style = normalizedStyle(ReadSetting(kSection, QStringLiteral("Style"), QStringLiteral("0")).toInt());
    // The stored value is inverted: "0" means colour and any other number means black and white.
    // SaveWordSettings writes it the same way round, so both must change together.
    settings.color = ReadSetting(kSection, QStringLiteral("Color"), QStringLiteral("0")).toInt() == 0;
    return settings;
}

void SaveWordSettings(int style, bool color)
{
    SaveSetting(kSection, QStringLiteral("Color"), color ? QStringLiteral("0") : QStringLiteral("1"));
    SaveSetting(kSection, QStringLiteral("Style"), QString::number(normalizedStyle(style)));
}

QVector<PageRow> LoadPageRows(Db& clientDb)
{
    QVector<PageRow> rows;
    Statement& query = clientDb.query(QStringLiteral("SELECT Page, Title, Memo FROM WordOption ORDER BY Page"));
    while (query.next())
        rows.append(PageRow{int(query.value(0).toLongLong()), query.value(1).toString(), query.value(2).toString()});
    return rows;
}

PageOptionValues LoadPageOptionValues(Db& clientDb, int style)
{
    // The column name comes from the fixed list above, never from outside text.
    const QString column = styleColumn(style);
    PageOptionValues values;
    // A column name cannot be bound as a parameter, so it is inserted into the SQL text, in quotes
    // as an identifier.
    Statement& pages = clientDb.query(QStringLiteral("SELECT Page, \"%1\" FROM WordOption").arg(column));
    while (pages.next())
        values.pages.insert(int(pages.value(0).toLongLong()), pages.value(1).toLongLong() != 0);
    Statement& elements = clientDb.query(QStringLiteral("SELECT Title, \"%1\", Text FROM WordOptionPlus").arg(column));
    while (elements.next()) {
        const QString key = elements.value(0).toString();
        values.elements.insert(key, elements.value(1).toLongLong() != 0);  // Null reads as no
        // Text has one column for all styles, so the same texts come back whichever style is
        // loaded.
        values.texts.insert(key, elements.value(2).toString());            // Null reads as empty
    }
    return values;
}

void SavePageOptionValues(Db& clientDb, int style, const PageOptionValues& values)
{
    const QString column = styleColumn(style);
    // All updates belong to one transaction, and commit is reached only when none of them threw.
    Transaction transaction(clientDb);
    // These are updates only: a page or title without a row in its table changes nothing, and no
    // row is added for it.
    for (auto it = values.pages.cbegin(); it != values.pages.cend(); ++it)
        clientDb.exec(QStringLiteral("UPDATE WordOption SET \"%1\"=?1 WHERE Page=?2").arg(column), {it.value() ? 1 : 0, it.key()});
    for (auto it = values.elements.cbegin(); it != values.elements.cend(); ++it)
        clientDb.exec(QStringLiteral("UPDATE WordOptionPlus SET \"%1\"=?1 WHERE Title=?2").arg(column),
                      {it.value() ? 1 : 0, it.key()});
    // Carries no style column, so a text edited under one style changes for the others too.
    for (auto it = values.texts.cbegin(); it != values.texts.cend(); ++it)
        clientDb.exec(QStringLiteral("UPDATE WordOptionPlus SET Text=?1 WHERE Title=?2"), {it.value(), it.key()});
    transaction.commit();
}

QStringList coverPictureNames(const QString& programFolder)
{
    QDir folder(programFolder);
    folder.mkpath(QStringLiteral("BackGround"));  // errors ignored: the list is then just "(无)"
    // The entry for no picture comes first and is always there, so the list is never empty.
    QStringList names{kNoCoverPicture};
    if (folder.cd(QStringLiteral("BackGround"))) {
        const QStringList files = folder.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& file : files)
            if (file.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
                names.append(file);
    }
    return names;
}

QString coverPicturePath(const QString& programFolder, const QString& name)
{
    // Names with a slash or backslash, "." and ".." are refused, so the result names an entry
    // directly inside BackGround. An empty result means no picture. Whether the file exists is not
    // checked here.
    if (name.isEmpty() || name == kNoCoverPicture || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String("..") || name == QLatin1String("."))
        return {};
    return QDir(programFolder).filePath(QStringLiteral("BackGround/") + name);
}

} // namespace ance
