// A finished document handed to the agent: opening it or its folder, and the output folder check.
#include "output/Delivery.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

namespace ance::test {
namespace {

class DeliveryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUrlOpener([this](const QUrl& url) {
            opened << url;
            return openerWorks;
        });
        document = folder.file(QStringLiteral("方案书_20261215.docx"));
        QFile file(document);
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    void TearDown() override { setUrlOpener({}); }

    TempFolder folder;
    QString document;
    QList<QUrl> opened;
    bool openerWorks = true;
};

TEST_F(DeliveryTest, OpensTheFileAndItsFolder)
{
    EXPECT_TRUE(openDeliveredFile(document).ok);
    EXPECT_TRUE(openDeliveredFolder(document).ok);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toLocalFile(), QFileInfo(document).absoluteFilePath());
    EXPECT_EQ(opened[1].toLocalFile(), QFileInfo(document).absolutePath());
}

TEST_F(DeliveryTest, FailuresNameThePath)
{
    openerWorks = false;
    const OpenOutcome file = openDeliveredFile(document);
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.message.contains(QDir::toNativeSeparators(document))) << file.message.toStdString();
    const OpenOutcome where = openDeliveredFolder(document);
    EXPECT_FALSE(where.ok);
    EXPECT_TRUE(where.message.contains(QDir::toNativeSeparators(folder.path()))) << where.message.toStdString();

    // A file moved away is not handed to the desktop at all.
    openerWorks = true;
    opened.clear();
    QFile::remove(document);
    const OpenOutcome gone = openDeliveredFile(document);
    EXPECT_FALSE(gone.ok);
    EXPECT_TRUE(gone.message.contains(QStringLiteral("找不到文件")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(DeliveryTest, SuccessTextNamesTheFile)
{
    const QString text = deliveredText(QStringLiteral("成功生成《家庭保障方案》！"), document);
    EXPECT_TRUE(text.startsWith(QStringLiteral("成功生成《家庭保障方案》！")));
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(document)));
}

} // namespace
} // namespace ance::test
