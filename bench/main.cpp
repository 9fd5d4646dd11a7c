// ance-bench: speed figures of the core, one "name: value" line each.
#include "Bench.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ance::bench::benchClients();
    ance::bench::benchEngine();
    ance::bench::benchRoutes();
    ance::bench::benchPingAn();
    return 0;
}
