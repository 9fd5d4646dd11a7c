// ance-bench: speed figures of the core, one "name: value" line each.
#include "Bench.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // The slide show draws its charts, which needs a GUI application (on the offscreen platform).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ance::bench::benchClients();
    ance::bench::benchEngine();
    ance::bench::benchRoutes();
    ance::bench::benchPingAn();
    ance::bench::benchSlides();
    return 0;
}
