// The built-in book of the configured insurer, and the books this build carries.
#include "product/EmbeddedBooks.h"

#include <QSet>

#include <gtest/gtest.h>

namespace ance {
namespace {

TEST(BookChoiceTest, TheConfiguredInsurerGetsItsBookOrAMessage)
{
    const QByteArray clic("clic-book");
    const QByteArray cpic("cpic-book");
    const QVector<EmbeddedBook> books = {{QStringLiteral("CLIC"), clic}, {QStringLiteral("CPIC"), cpic}};
    struct Case {
        const char* code;
        const char* name;
        const char* bytes;    // the book chosen, or nullptr
        const char* message;  // the start of the message otherwise
    };
    const Case cases[] = {
        {"CLIC", "中国人寿保险股份有限公司", "clic-book", nullptr},
        {"CPIC", "中国太平洋人寿保险股份有限公司", "cpic-book", nullptr},
        {"PA", "中国平安人寿保险股份有限公司", nullptr, "本程序没有内置“中国平安人寿保险股份有限公司”的产品库，程序中断！"},
        {"", "某某人寿", nullptr, "Aveno.ini 中设置的保险公司“某某人寿”不是本程序支持的保险公司"},
        {"", "", nullptr, "Aveno.ini 中设置的保险公司“”不是本程序支持的保险公司"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookChoice choice = chooseEmbeddedBook(books, QString::fromUtf8(c.code), QString::fromUtf8(c.name));
        if (c.bytes) {
            EXPECT_TRUE(choice.message.isEmpty());
            EXPECT_EQ(QByteArray(choice.bytes.data(), choice.bytes.size()), QByteArray(c.bytes));
        } else {
            EXPECT_TRUE(choice.bytes.isEmpty());
            EXPECT_TRUE(choice.message.startsWith(QString::fromUtf8(c.message))) << choice.message.toStdString();
        }
    }
    EXPECT_FALSE(chooseEmbeddedBook({}, QStringLiteral("CLIC"), QStringLiteral("中国人寿保险股份有限公司")).message.isEmpty());
}

// Every built book is carried, China Life's first, each insurer once, each a SQLite file.
TEST(BookChoiceTest, TheProgramCarriesEveryBuiltBook)
{
    const QVector<EmbeddedBook> books = embeddedBooks();
    ASSERT_FALSE(books.isEmpty());
    EXPECT_EQ(books.front().insurer, QStringLiteral("CLIC"));
    QSet<QString> insurers;
    for (const EmbeddedBook& book : books) {
        EXPECT_FALSE(insurers.contains(book.insurer)) << book.insurer.toStdString();
        insurers.insert(book.insurer);
        EXPECT_TRUE(QByteArrayView(book.bytes).startsWith(QByteArrayView("SQLite format 3"))) << book.insurer.toStdString();
    }
}

} // namespace
} // namespace ance
