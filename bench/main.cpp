// ance-bench: speed figures of the core, one "name: value" line each.
#include "Bench.h"

#include <QCoreApplication>
#include <QStringList>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ance::bench::benchClients();
    ance::bench::benchEngine();
    ance::bench::benchRoutes();
    const QStringList args = app.arguments();
    const qsizetype cpic = args.indexOf(QStringLiteral("--cpic-db"));
    ance::bench::benchCpic(cpic > 0 ? args.value(cpic + 1) : QString());
    return 0;
}
