// The material folder's catalogue: tree order, search ranking, deleting and moving folders,
// adding a disk folder, fixed items, and the material commands.
#include "support/TestSupport.h"

#include "tools/FolderDb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

QStringList names(const QVector<FileEntry>& entries)
{
    QStringList list;
    for (const FileEntry& e : entries)
        list << e.name;
    return list;
}

QStringList names(const QVector<FolderRow>& rows)
{
    QStringList list;
    for (const FolderRow& r : rows)
        list << QString(r.depth, QLatin1Char('-')) + r.name;
    return list;
}

// A catalogue made from the shipped schema (with its fixed rows) in an Info folder, and a
// disk folder of material beside it.
class FolderDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile script(QStringLiteral(ANCE_SOURCE_DIR "/data/sql/folder.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        QDir().mkpath(temp.file("Info"));
        {
            Db db(temp.file("Info/Info.dll"), Db::Mode::Create);
            db.execScript(QString::fromUtf8(script.readAll()));
        }
        touch(temp.file("Info/Material/claims-guide.docx"));
        touch(temp.file("disk/a.docx"));
        touch(temp.file("disk/b.pdf"));
        touch(temp.file("disk/inner/c.txt"));
        folders = std::make_unique<FolderDb>(temp.file("Info/Info.dll"));
    }

    QString disk(const QString& name) const { return QDir::toNativeSeparators(temp.file("disk/" + name)); }

    TempFolder temp;
    std::unique_ptr<FolderDb> folders;
};

TEST_F(FolderDbTest, TreeIsDepthFirstInTableOrder)
{
    const long a = folders->addFolder("甲", 0);
    const long b = folders->addFolder("乙", 0);
    const long a1 = folders->addFolder("甲一", a);
    folders->addFolder("乙一", b);
    folders->addFolder("甲一一", a1);
    folders->addFolder("甲二", a);
    EXPECT_EQ(names(folders->tree()), (QStringList{"理赔服务", "产品资料", "展业技巧", "甲", "-甲一", "--甲一一", "-甲二",
                                                   "乙", "-乙一"}));
    // The move dialog for 甲一 leaves out 甲一 and everything below it.
    EXPECT_EQ(names(folders->tree(folders->subtree(a1))),
              (QStringList{"理赔服务", "产品资料", "展业技巧", "甲", "-甲二", "乙", "-乙一"}));
}

TEST_F(FolderDbTest, SearchRanksByMatches)
{
    const long f = folders->addFolder("资料", 0);
    folders->addFile(f, disk("a.docx"), "只有重疾", "重疾险 介绍");
    folders->addFile(f, disk("b.pdf"), "两个都有", "理赔 重疾 PDF");
    folders->addFile(f, "/nowhere/gone.doc", "已不在磁盘", "年金");
    folders->addFile(f, disk("a.docx"), "没有关键字", "");

    struct Case {
        QString answer;
        QStringList ranked;
    };
    const QVector<Case> cases = {
        // the shipped 理赔指南 has both words too and comes first in table order on the tie
        {"理赔 重疾", {"理赔指南", "两个都有", "产品类型对比表", "只有重疾"}},
        {"pdf", {"两个都有"}},                    // letter case ignored
        {"年金", {"产品类型对比表", "已不在磁盘"}}, // search results are not checked on disk
        {"无此词", {}},
        {"(", {}},                                 // literal text
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(folders->search(c.answer)), c.ranked) << c.answer.toStdString();

    // Two spaces make an empty keyword, which every entry with keyword text matches.
    const QVector<FileEntry> wide = folders->search("理赔  重疾");
    EXPECT_EQ(wide.size(), 6);
    EXPECT_EQ(wide.front().name, "理赔指南");
    EXPECT_EQ(wide.front().temp, 3);
    EXPECT_FALSE(names(wide).contains("没有关键字"));
    EXPECT_EQ(folders->db().scalar("SELECT Temp FROM File WHERE Name = '两个都有'").toInt(), 3);
}

TEST_F(FolderDbTest, DeletingAFolderRemovesRowsOnly)
{
    const long top = folders->addFolder("客户资料", 0);
    const long mid = folders->addFolder("二级", top);
    const long low = folders->addFolder("三级", mid);
    const long other = folders->addFolder("别的", 0);
    for (long f : {top, mid, low, other})
        folders->addFile(f, disk("a.docx"), "资料", "关键字");

    EXPECT_EQ(folders->deleteFolder(top), "");
    EXPECT_FALSE(folders->folder(top));
    EXPECT_FALSE(folders->folder(mid));
    EXPECT_FALSE(folders->folder(low));
    EXPECT_EQ(folders->db().scalar("SELECT COUNT(*) FROM File WHERE Fold IN (?1, ?2, ?3)", {qlonglong(top), qlonglong(mid), qlonglong(low)}).toInt(), 0);
    EXPECT_EQ(folders->filesIn(other).size(), 1);
    EXPECT_TRUE(QFile::exists(temp.file("disk/a.docx")));

    EXPECT_EQ(folders->deleteFolder(-1), folder_text::kFixedFolderDelete);
    EXPECT_TRUE(folders->folder(-1));
}

TEST_F(FolderDbTest, MovingFoldersAndFiles)
{
    const long a = folders->addFolder("甲", 0);
    const long a1 = folders->addFolder("甲一", a);
    const long b = folders->addFolder("乙", 0);
    EXPECT_NE(folders->moveFolder(a, a1), "");  // into its own subtree
    EXPECT_NE(folders->moveFolder(a, a), "");
    EXPECT_NE(folders->moveFolder(a, 0), "");   // only under another folder
    EXPECT_EQ(folders->moveFolder(-1, b), folder_text::kFixedFolderMove);
    EXPECT_EQ(folders->moveFolder(a, b), "");
    EXPECT_EQ(folders->folder(a)->father, b);

    const long file = folders->addFile(a1, disk("a.docx"), "资料", "");
    EXPECT_EQ(folders->moveFile(file, b), "");
    EXPECT_EQ(folders->file(file)->fold, b);
    EXPECT_EQ(folders->moveFile(-1, b), folder_text::kFixedFileMove);
}

TEST_F(FolderDbTest, AddingADiskFolderTakesItsOwnFilesOnly)
{
    const long f = folders->addFolder("磁盘", 0);
    const QVector<FileEntry> added = folders->addDiskFolder(f, temp.file("disk"));
    EXPECT_EQ(names(added), (QStringList{"a.docx", "b.pdf"}));
    EXPECT_EQ(names(folders->filesIn(f)), (QStringList{"a.docx", "b.pdf"}));
    EXPECT_EQ(added[1].keyWord, "b.pdf");
    EXPECT_EQ(folders->file(added[1].id)->count, 0);
    EXPECT_TRUE(QDir(temp.file("disk/inner")).exists());
}

TEST_F(FolderDbTest, FixedItemsAndMissingFiles)
{
    // The fixed claims guide is listed under Info; the other two fixed files are not on disk here.
    EXPECT_EQ(names(folders->filesIn(-1)), QStringList{"理赔指南"});
    EXPECT_TRUE(folders->filesIn(-2).isEmpty());
    const FileEntry guide = *folders->file(-1);
    EXPECT_EQ(folders->fullPath(guide), QDir(temp.file("Info")).filePath("Material/claims-guide.docx"));
    EXPECT_EQ(folders->updateFile(-1, "x", "y", "z"), folder_text::kFixedFileEdit);
    EXPECT_EQ(folders->deleteFile(-1), folder_text::kFixedFileDelete);
    EXPECT_EQ(folders->renameFolder(-1, "新名"), folder_text::kFixedFolderRename);
    EXPECT_EQ(folders->countOpen(-1), 1);
    EXPECT_EQ(folders->countOpen(-1), 2);

    const long f = folders->addFolder("甲", 0);
    EXPECT_EQ(folders->renameFolder(f, "  "), "");
    EXPECT_EQ(folders->folder(f)->name, "甲");
    const long file = folders->addFile(f, disk("a.docx"), "甲资料", "");
    QFile::remove(temp.file("disk/a.docx"));
    EXPECT_TRUE(folders->filesIn(f).isEmpty());
    EXPECT_TRUE(folders->file(file));

    int field = -1;
    EXPECT_EQ(checkFileEntry("", disk("b.pdf"), &field), folder_text::kNoName);
    EXPECT_EQ(field, 0);
    EXPECT_EQ(checkFileEntry("", disk("gone.doc"), &field), "文件没找到！\n" + disk("gone.doc"));
    EXPECT_EQ(field, 1);
    EXPECT_EQ(checkFileEntry("资料", disk("b.pdf")), "");

    EXPECT_EQ(keyId(itemKey(-3)), -3);
    EXPECT_EQ(keyId("No12345"), 12345);
}

TEST(FolderDbMissing, RefusedWithTheMessage)
{
    TempFolder temp;
    try {
        FolderDb folders(temp.file("Info/Info.dll"));
        FAIL() << "opened a missing catalogue";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), "相关数据库丢失，请联系开发商。");
    }
}

TEST(CliMaterial, ListAndSearchAProvisionedHome)
{
    TempFolder temp;
    const QString home = temp.file("home");
    ASSERT_EQ(runCli({"--home", home, "init"}), 0);
    ASSERT_TRUE(QFile::exists(home + "/Info/Info.dll"));
    QString out, err;
    ASSERT_EQ(runCli({"--home", home, "material", "list"}, &out, &err), 0) << err.toStdString();
    const QJsonArray tree = QJsonDocument::fromJson(out.toUtf8()).object()["folders"].toArray();
    ASSERT_EQ(tree.size(), 3);
    for (const QJsonValue& folder : tree)
        EXPECT_EQ(folder["files"].toInt(), 1) << folder["name"].toString().toStdString();

    ASSERT_EQ(runCli({"--home", home, "material", "list", "--folder", "理赔服务"}, &out, &err), 0) << err.toStdString();
    const QJsonArray files = QJsonDocument::fromJson(out.toUtf8()).object()["files"].toArray();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(QFile::exists(files[0]["path"].toString()));

    ASSERT_EQ(runCli({"--home", home, "material", "search", "理赔", "重疾"}, &out, &err), 0) << err.toStdString();
    const QJsonArray found = QJsonDocument::fromJson(out.toUtf8()).object()["files"].toArray();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]["name"].toString(), "理赔指南");
    EXPECT_EQ(found[0]["matches"].toInt(), 2);

    EXPECT_NE(runCli({"--home", home, "material", "list", "--folder", "没有"}, &out, &err), 0);
    QFile::remove(home + "/Info/Info.dll");
    EXPECT_NE(runCli({"--home", home, "material", "list"}, &out, &err), 0);
    EXPECT_TRUE(err.contains("相关数据库丢失，请联系开发商。")) << err.toStdString();
}

} // namespace
} // namespace ance::test
