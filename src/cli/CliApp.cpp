// Commands of the application core: init and status.
#include "Cli.h"

#include "app/BookStore.h"
#include "app/DataFolder.h"
#include "app/Environment.h"
#include "app/Statistics.h"
#include "core/Dates.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include <QFileInfo>
#include <QJsonObject>

namespace ance::cli {

// Creates a data folder on request and reports the program's current state as JSON. Both commands
// take their overrides from the options that run() has already parsed: init resolves the folder
// from them and installs it, while status reads the application state and asks the product
// database, the proposal count and the book store for the rest. Errors return through fail(), so
// standard output gets a document only on success.
int cmdInit(Context& context)
{
    if (context.options.home.isEmpty() && !homeEnvironmentProblem().isEmpty())
        return fail(homeEnvironmentProblem());
    const QString folder = resolveDataFolder(context.options.home);
    const bool existed = dataFolderInstalled(folder);
    QString error;
    // A folder that is already installed is left as it is and still counts as success, so a second
    // init prints "created": false and returns 0.
    if (!existed && !installDataFolder(folder, &error))
        return fail(error);
    printJson(QJsonObject{{"dataFolder", folder}, {"created", !existed}});
    return 0;
}

int cmdStatus(Context& context)
{
    const AppState& state = appState();
    const DatabasePaths& db = state.databases;
    // Null when the configured insurer is not a supported one; the short name and code then print
    // empty, while fullName still shows what was configured.
    const auto company = ConfiguredCompany();
    const ProposalCount count = ReadProposalCount(db.agent, programToday());
    QString version;
    QString insurer;
    // The version and insurer are copied out so that they outlive the database object, which is
    // closed at the end of this block.
    try {
        ProductDb product(db.product);
        version = product.version();
        insurer = product.insurer();
    } catch (const DbError& e) {
        return fail(e.message());
    }
    // An installed book is named by its file and version; --product-db wins for one run.
    const BookStore store(state.paths.programFolder);
    // Stays empty under --product-db even if a book is installed, so "installed" prints empty and
    // "version" falls back to the book's own name.
    const std::optional<InstalledBook> installed =
        context.options.productDb.isEmpty() && company ? store.inUse(company->code) : std::nullopt;
    QString bookFile = QStringLiteral("内置");
    if (!context.options.productDb.isEmpty())
        bookFile = QFileInfo(context.options.productDb).absoluteFilePath();
    else if (installed)
        bookFile = store.pathOf(installed->file);
    printJson(QJsonObject{
        {"dataFolder", state.paths.programFolder},
        {"databases", QJsonObject{{"product", db.product}, {"client", db.client}, {"agent", db.agent},
                                  {"slide", db.slide}, {"analysis", db.analysis}, {"folder", db.folder}}},
        {"company", QJsonObject{{"fullName", configuredCompanyName()},
                                {"shortName", company ? company->shortName : QString()},
                                {"code", company ? company->code : QString()}}},
        {"applicationName", currentApplicationName()},
        {"productVersion", version},
        // The book in use: built in for the configured insurer, installed in Books/, or the
        // file of --product-db. "version" is an installed book's version, else its name.
        {"book", QJsonObject{{"version", installed ? installed->version : version},
                             {"name", version},
                             {"insurer", insurer},
                             {"insurerName", insurerShortName(insurer)},
                             {"installed", installed ? installed->file : QString()},
                             {"file", bookFile}}},
        {"statistics", QJsonObject{{"today", count.today}, {"total", count.total},
                                   {"text", ExportCount(db.agent, programToday())}}},
        {"today", programToday().toString(Qt::ISODate)},
    });
    return 0;
}

} // namespace ance::cli
