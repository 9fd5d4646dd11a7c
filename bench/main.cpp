// ance-bench: speed figures of the core, one "name: value" line each.
#include "Bench.h"

#include <QGuiApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    // The slide show draws its charts, which needs a GUI application (on the offscreen platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ance::bench::benchClients();
    ance::bench::benchEngine();
    ance::bench::benchRoutes();
    ance::bench::benchSlides();
    const QStringList args = app.arguments();
    const qsizetype cpic = args.indexOf(QStringLiteral("--cpic-db"));
    ance::bench::benchCpic(cpic > 0 ? args.value(cpic + 1) : QString());
    return 0;
}
