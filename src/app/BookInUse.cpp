#include "BookInUse.h"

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
    const QString insurer = company ? company->fullName : configuredCompanyName();
    const QString source = book.file.isEmpty() ? QStringLiteral("内置") : QFileInfo(book.file).fileName();
    return insurer + QStringLiteral(" · 产品库 ") + (book.version.isEmpty() ? QStringLiteral("（版本未知）") : book.version)
           + QStringLiteral("（") + source + QStringLiteral("）");
}

} // namespace ance
