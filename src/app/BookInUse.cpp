/*
 * Collects the facts about the running product book from the application state and the book
 * itself, then words them as one line. Both functions read afresh on each call, so the text
 * follows a change in the ini file or the opened database.
 */
#include "BookInUse.h"

#include "BookStore.h"
#include "Environment.h"
#include "InsurerInUse.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include <QFileInfo>

namespace ance {

BookInUse bookInUse()
{
    BookInUse book;
    const AppState& state = appState();
    book.file = productOverride();
    try {
        // If reading the version throws, the insurer stays empty as well; the file name is already
        // set by then.
        ProductDb product(state.databases.product);
        book.version = product.version();
        book.insurer = product.insurer();
    } catch (const DbError&) {
        // An unreadable book shows without a version.
    }
    return book;
}

QString bookInUseText()
{
    const BookInUse book = bookInUse();
    const auto company = ConfiguredCompany();
    // A company the program does not know still shows under its configured name, but then no
    // installed book is looked up.
    const QString insurer = company ? company->fullName : configuredCompanyName();
    // --product-db names its file; else a book installed for this insurer, else the built-in one.
    QString source = QStringLiteral("内置");
    if (!book.file.isEmpty())
        source = QFileInfo(book.file).fileName();
    else if (company)
        if (const std::optional<InstalledBook> installed = BookStore(appState().paths.programFolder).inUse(company->code))
            source = QStringLiteral("已安装，版本 ") + installed->version;
    return insurer + QStringLiteral(" · 产品库 ") + (book.version.isEmpty() ? QStringLiteral("（版本未知）") : book.version)
           + QStringLiteral("（") + source + QStringLiteral("）");
}

} // namespace ance
