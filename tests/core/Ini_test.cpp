#include "core/Ini.h"
#include "core/Settings.h"
#include "core/Text.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace ance;

namespace {

QString writeIni(const test::TempFolder& folder, const char* content)
{
    const QString path = folder.file("Aveno.ini");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return path;
}

TEST(ReadIniValueTest, LineRules)
{
    test::TempFolder folder;
    const QString path = writeIni(folder,
        "[Other]\r\n"
        "皮肤=旧的\r\n"
        "[Main]\r\n"
        "公司名称=太平洋人寿\r\n"
        "启动窗体=启动\r\n"
        "地址=上海市,黄浦区,静安区\r\n"
        "说明=第一行\r\n"
        "第二行\r\n"
        "  第三行\r\n"
        "下一项=1\r\n"
        "\"引号=a,b\"\r\n"
        "[Later]\r\n"
        "只在后面=有\r\n");
    struct {
        const char* section;
        const char* key;
        QString expected;
    } cases[] = {
        // prefix match: "公司" finds "公司名称=" and returns from its fourth character on
        {"Main", "公司", QStringLiteral("称=太平洋人寿")},
        {"Main", "启动窗体", QStringLiteral("启动")},
        // a comma ends the item
        {"Main", "地址", QStringLiteral("上海市")},
        // continuation lines joined with CR LF, leading blanks dropped
        {"Main", "说明", QStringLiteral("第一行\r\n第二行\r\n第三行")},
        // a quoted line loses its quotes, and they protect the comma
        {"Main", "引号", QStringLiteral("a,b")},
        // the search does not stop at the next section
        {"Main", "只在后面", QStringLiteral("有")},
        // the section must match exactly; a key before it is not found
        {"Later", "皮肤", QStringLiteral("默认")},
        {"Missing", "公司", QStringLiteral("默认")},
        {"Main", "没有", QStringLiteral("默认")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadIniValue(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QStringLiteral("默认"), path),
                  c.expected) << c.key;
}

TEST(ReadIniValueTest, ContinuationStopsAtEntriesWithinElevenCharacters)
{
    test::TempFolder folder;
    const QString path = writeIni(folder,
        "[Main]\n"
        "值=a\n"
        "0123456789012=b\n"   // "=" at position 13: a continuation
        "[一个很长很长很长的节名称]\n" // "]" after position 11: a continuation
        "[短]\n"               // a new entry
        "不会=c\n");
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("值"), {}, path),
              QStringLiteral("a\r\n0123456789012=b\r\n[一个很长很长很长的节名称]"));
}

TEST(ReadIniValueTest, MissingFileGivesDefault)
{
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("公司"), QStringLiteral("中国人寿保险股份有限公司"), "/nonexistent/Aveno.ini"),
              QStringLiteral("中国人寿保险股份有限公司"));
}

TEST(WriteIniValueTest, ReplacesAddsAndKeepsOtherLines)
{
    test::TempFolder folder;
    const QString path = writeIni(folder, "; 注释\r\n[Main]\r\n公司=中国人寿保险股份有限公司\r\n皮肤=\r\n[X]\r\na=1\r\n");
    ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("皮肤"), QStringLiteral("蓝色"), path));
    ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("启动窗体"), QStringLiteral("隐藏"), path));
    ASSERT_TRUE(WriteIniValue("New", "k", "v", path));
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("皮肤"), {}, path), QStringLiteral("蓝色"));
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("启动窗体"), {}, path), QStringLiteral("隐藏"));
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("公司"), {}, path), QStringLiteral("中国人寿保险股份有限公司"));
    EXPECT_EQ(ReadIniValue("X", "a", {}, path), QStringLiteral("1"));
    EXPECT_EQ(ReadIniValue("New", "k", {}, path), QStringLiteral("v"));
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    EXPECT_TRUE(file.readAll().contains("; 注释"));
}

TEST(WriteIniValueTest, CreatesMissingFileAndFailsCleanlyInMissingFolder)
{
    test::TempFolder folder;
    EXPECT_TRUE(WriteIniValue("Main", QStringLiteral("皮肤"), QStringLiteral("a"), folder.file("new.ini")));
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("皮肤"), {}, folder.file("new.ini")), QStringLiteral("a"));
    EXPECT_FALSE(WriteIniValue("Main", "k", "v", folder.file("no/such/dir/x.ini")));
}

TEST(SettingsStoreTest, SeparatePerApplicationNameAndRoundTripsAnyText)
{
    test::TempFolder folder;
    SettingsStore lifeStore(folder.path(), QStringLiteral("安策 方案书系统 国寿"));
    SettingsStore otherStore(folder.path(), QStringLiteral("安策 方案书系统 平安"));
    const QString tricky = QStringLiteral("a=b\r\nc\\d [x]");
    ASSERT_TRUE(lifeStore.save("Option", QStringLiteral("启动"), "1"));
    ASSERT_TRUE(lifeStore.save("Word Option", "Style", tricky));
    ASSERT_TRUE(lifeStore.save("Sec]=", "k=]", "v"));
    EXPECT_EQ(lifeStore.read("Option", QStringLiteral("启动"), "0"), QStringLiteral("1"));
    EXPECT_EQ(lifeStore.read("Word Option", "Style", {}), tricky);
    EXPECT_EQ(lifeStore.read("Sec]=", "k=]", {}), QStringLiteral("v"));
    EXPECT_EQ(otherStore.read("Option", QStringLiteral("启动"), "0"), QStringLiteral("0"));
    EXPECT_EQ(lifeStore.read("Option", "absent", QStringLiteral("默认")), QStringLiteral("默认"));
    EXPECT_TRUE(lifeStore.filePath().endsWith(QStringLiteral("安策 方案书系统 国寿.ini")));
}

// Settings files written on Chinese Windows are usually GBK: they must read correctly, and an
// edit must keep the file in GBK so the other lines (and other programs reading it) stay intact.
TEST(IniEncodingTest, GbkFilesAreReadAndWrittenBackInGbk)
{
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    test::TempFolder folder;
    const QString path = folder.file("Aveno.ini");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk.encode(QStringLiteral("[Main]\r\n公司=中国太平洋人寿保险股份有限公司\r\n皮肤=蓝色\r\n")));
    }
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("公司"), {}, path), QStringLiteral("中国太平洋人寿保险股份有限公司"));
    ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("皮肤"), QStringLiteral("绿色"), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.contains(QByteArray(gbk.encode(QStringLiteral("公司=中国太平洋人寿保险股份有限公司")))));
    EXPECT_TRUE(bytes.contains(QByteArray(gbk.encode(QStringLiteral("皮肤=绿色")))));
    EXPECT_EQ(ReadIniValue("Main", QStringLiteral("公司"), {}, path), QStringLiteral("中国太平洋人寿保险股份有限公司"));
}

TEST(IniEncodingTest, Utf8WithAndWithoutMarkKeepsItsForm)
{
    for (const QByteArray& prefix : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        test::TempFolder folder;
        const QString path = folder.file("Aveno.ini");
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(prefix + QStringLiteral("[Main]\r\n公司=中国人寿保险股份有限公司\r\n").toUtf8());
        }
        ASSERT_TRUE(WriteIniValue("Main", QStringLiteral("皮肤"), QStringLiteral("蓝"), path));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !prefix.isEmpty());
        EXPECT_TRUE(bytes.contains(QStringLiteral("公司=中国人寿保险股份有限公司").toUtf8()));
    }
}

TEST(IniEncodingTest, RegistrySettingsInGbkStayGbk)
{
    QStringEncoder gbk("GB18030");
    test::TempFolder folder;
    SettingsStore store(folder.path(), QStringLiteral("安策 方案书系统 国寿"));
    {
        QFile file(store.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(gbk.encode(QStringLiteral("[Option]\r\n称呼=尊敬的客户\r\n")));
    }
    EXPECT_EQ(store.read("Option", QStringLiteral("称呼"), {}), QStringLiteral("尊敬的客户"));
    ASSERT_TRUE(store.save("Option", QStringLiteral("启动"), QStringLiteral("家庭")));
    QFile file(store.filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains(QByteArray(gbk.encode(QStringLiteral("称呼=尊敬的客户")))));
    EXPECT_EQ(store.read("Option", QStringLiteral("启动"), {}), QStringLiteral("家庭"));
}

} // namespace
