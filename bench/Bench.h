// Benchmarks of ance-bench: each prints one "name: value" line per figure.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

class QTemporaryDir;

namespace ance {
class ScriptedPrompter;
struct ClientSession;
} // namespace ance

namespace ance::bench {

// Loading, validating, pricing and writing back a plan of 15 policies with 15 riders each.
void benchClients();
// The illustration engine.
void benchEngine();
// The route lookup.
void benchRoutes();
// The slide show of a 15-policy plan.
void benchSlides();
// An agency's book: xlsx import, install of a signed package, start-up on it.
void benchAgencyBooks();
// The proposal as a web page for China Life's 15 × 15 plan.
void benchHtmlProposal();
// LoadContract and RunIllustration on the plan file `planFile` under the book of `insurer`
// (its code; `productDb` replaces the built-in book when not empty). Returns the exit code.
int benchBook(const QString& insurer, const QString& planFile, const QString& productDb);

// Prints one figure as "name: value".
void printFigure(const QString& name, double value);

// The median of the times.
inline double median(std::vector<double> millis)
{
    std::nth_element(millis.begin(), millis.begin() + millis.size() / 2, millis.end());
    return millis[millis.size() / 2];
}

// The median time in milliseconds of `runs` calls of `run`; `prepare` runs before each,
// outside the timing.
template <typename Run, typename Prepare>
double medianMs(int runs, Run run, Prepare prepare)
{
    std::vector<double> millis;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        run();
        millis.push_back(timer.nsecsElapsed() / 1e6);
    }
    return median(std::move(millis));
}

template <typename Run>
double medianMs(int runs, Run run)
{
    return medianMs(runs, run, [] {});
}

// Starts the program on a fresh data folder in `folder` with today fixed, as an agent of the
// default insurer on its built-in book; says so on stderr, naming `bench`, when it fails.
bool startFreshHome(const QTemporaryDir& folder, ScriptedPrompter& prompter, const char* bench);

// A family of one man of 30 and a plan of 15 KNZS policies, each with `perPolicy` riders
// taken in turn from `riders`, stored with their premiums still to compute.
void storeKnzsPlan(ClientSession& session, ScriptedPrompter& prompter, const QStringList& riders, int perPolicy);

} // namespace ance::bench
