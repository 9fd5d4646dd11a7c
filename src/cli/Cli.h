// The headless front end: command table, argument access and JSON output.
//
// Each subsystem adds its commands in a file of its own (CliApp.cpp, CliClients.cpp, ...)
// and one line in the table of Commands.cpp. A command prints JSON on standard output; on
// any error it prints a Chinese message on standard error and returns non-zero.
#pragma once

#include "app/Startup.h"
#include "core/Prompter.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace ance {
class Db;
}

namespace ance::cli {

struct Context {
    StartupOptions options;
    QStringList args;        // arguments after the command name
    CliPrompter prompter;

    // Value of "--name VALUE" among the command's arguments.
    std::optional<QString> option(const QString& name) const;
    // Like option(), but a missing option is an error (message printed, nullopt returned).
    std::optional<QString> required(const QString& name) const;
    bool flag(const QString& name) const { return args.contains(name); }
    // Arguments that are neither options nor option values.
    QStringList positional() const;
};

using Handler = int (*)(Context&);

struct Command {
    const char* name;
    const char* usage;
    bool needsStartup;  // run the start-up checks first
    Handler run;
};

// The command table (Commands.cpp).
const QVector<Command>& commands();

// Prints a JSON document on standard output.
void printJson(const QJsonValue& value);
// Prints `message` on standard error and returns 1.
int fail(const QString& message);

// The id of the row of `table` whose ID or Name is `key` (an id wins over a name), within the
// family `familyId` when it is not 0; 0 when there is none.
int recordIdByKey(Db& db, const QString& table, const QString& key, int familyId);

// Runs the whole program; returns the exit code.
int run(int argc, char** argv, const QVector<EmbeddedBook>& books);

// Commands of the application core (CliApp.cpp).
int cmdInit(Context& context);
int cmdStatus(Context& context);

// Commands of the illustration engine (CliEngine.cpp).
int cmdIllustrate(Context& context);
int cmdCheckBook(Context& context);

// Commands of the product book (CliProducts.cpp).
int cmdProducts(Context& context);
int cmdRates(Context& context);

// Commands of the proposal preview (CliPreview.cpp).
int cmdPreview(Context& context);
int cmdChart(Context& context);
int cmdCheckTexts(Context& context);

// Commands of the document output (CliOutput.cpp).
int cmdProposal(Context& context);
// The slide show of a stored plan (CliSlides.cpp).
int cmdSlides(Context& context);

// Commands of the profile rows (CliProfile.cpp).
int cmdProfile(Context& context);

// Commands of families and plans (CliClients.cpp).
int cmdLoad(Context& context);
int cmdShow(Context& context);
int cmdFamilies(Context& context);
int cmdPlans(Context& context);
int cmdPreset(Context& context);

// Commands of the sales tools (CliTools.cpp).
int cmdTax(Context& context);
int cmdAnnuity(Context& context);
int cmdBank(Context& context);

// Route lookup (CliRoutes.cpp).
int cmdRoute(Context& context);

// Material folder (CliMaterial.cpp).
int cmdMaterial(Context& context);

// Family needs analysis (CliAnalysis.cpp).
int cmdAnalysis(Context& context);

// The portfolio questionnaire (CliQuestionnaire.cpp).
int cmdQuestionnaire(Context& context);

// The installed product books and their updates (CliBooks.cpp).
int cmdBook(Context& context);

} // namespace ance::cli
