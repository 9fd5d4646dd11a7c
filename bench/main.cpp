// ance-bench: speed figures of the core, one "name: value" line each.
//   ance-bench                                   every figure; China Pacific and Ping An on bench/plans
//   ance-bench --book CODE --plan FILE.json [--product-db FILE]
//                                                LoadContract and RunIllustration of a plan file
//                                                under the book of insurer CODE (CLIC, CPIC, PA)
//   ance-bench --agency-books                    only the agency-book figures (xlsx import,
//                                                package install, start-up on an installed book)
#include "Bench.h"

#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    // The slide show draws its charts, which needs a GUI application (on the offscreen platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const auto value = [&](const char* name) {
        const qsizetype at = args.indexOf(QString::fromLatin1(name));
        return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
    };
    if (args.contains(QStringLiteral("--book"))) {
        if (value("--book").isEmpty() || value("--plan").isEmpty()) {
            std::fprintf(stderr, "usage: ance-bench --book CLIC|CPIC|PA --plan FILE.json [--product-db FILE]\n");
            return 2;
        }
        return ance::bench::benchBook(value("--book"), value("--plan"), value("--product-db"));
    }
    if (args.contains(QStringLiteral("--agency-books"))) {
        ance::bench::benchAgencyBooks();
        return 0;
    }
    ance::bench::benchClients();
    ance::bench::benchEngine();
    ance::bench::benchRoutes();
    ance::bench::benchSlides();
    ance::bench::benchAgencyBooks();
    ance::bench::benchHtmlProposal();
    // A full plan of every other insurer, on its built-in book.
    for (const char* insurer : {"CPIC", "PA"}) {
        const QString code = QString::fromLatin1(insurer);
        if (const int failed = ance::bench::benchBook(code, QStringLiteral(ANCE_BENCH_PLANS "/") + code + QStringLiteral("-15x15.json"), {}))
            return failed;
    }
    return 0;
}
