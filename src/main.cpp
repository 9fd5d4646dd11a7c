// ance: the desktop program.
#include "app/AppInfo.h"
#include "app/DataFolder.h"
#include "app/Startup.h"
#include "app/ui/Benchmark.h"
#include "app/Environment.h"
#include "app/InsurerInUse.h"
#include "app/ui/GuiPrompter.h"
#include "app/ui/IdentityDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/Screenshots.h"
#include "app/ui/SplashWindow.h"
#include "clients/ui/ClientUi.h"
#include "product/EmbeddedBooks.h"
#include "ui/QtChinese.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTimer>

using namespace ance;

namespace {

// --screenshots DIR: pictures of the main windows for the documentation, then the end.
QString screenshotFolder(const QStringList& args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--screenshots"));
    return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

StartupOptions parseOptions(const QStringList& args, bool* emptyHome)
{
    StartupOptions options;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QStringLiteral("--home")) {
            options.home = args[++i];
            *emptyHome = options.home.trimmed().isEmpty();
        }
        else if (args[i] == QStringLiteral("--today"))
            options.today = QDate::fromString(args[++i], Qt::ISODate);
        else if (args[i] == QStringLiteral("--product-db"))
            options.productDb = args[++i];
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    PrepareRuntimeFolder();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ance"));
    QApplication::setApplicationDisplayName(kProductTitle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/ance/icon.png")));
    InstallQtChinese(app);
    bool emptyHome = false;
    const StartupOptions options = parseOptions(app.arguments(), &emptyHome);
    if (emptyHome) {
        guiPrompter().showMessage(kEmptyHomeMessage, kStyleError, kProductTitle);
        return 1;
    }
    if (options.home.isEmpty() && !homeEnvironmentProblem().isEmpty()) {
        guiPrompter().showMessage(homeEnvironmentProblem(), kStyleError, kProductTitle);
        return 1;
    }

    // A second program on the same data folder ends at once, without a word.
    InstanceLock lock;
    if (!lock.acquire(resolveDataFolder(options.home)))
        return 0;

    SplashWindow splash;
    splash.show();
    QApplication::processEvents();

    if (!InitApplication(guiPrompter(), options, embeddedBooks())) {
        ShutdownCleanup();
        return 1;
    }
    const QString shots = screenshotFolder(app.arguments());
    const bool bench = app.arguments().contains(QStringLiteral("--bench"));
    if (shots.isEmpty() && !bench) {
        // The first start asks for the agent and the insurer before the main window opens, so
        // that a chosen insurer's book serves from the first window on.
        const QString startedWith = configuredCompanyName();
        AskAgentIdentityAtFirstStart(nullptr, [&splash] { splash.close(); });
        if (!StartAgainOnChosenInsurer(guiPrompter(), options, embeddedBooks(), startedWith)) {
            ShutdownCleanup();
            return 1;
        }
    }
    keepCompanyForSession();
    int code = 0;
    {
        MainWindow window;
        window.startUp();
        window.show();
        splash.showCloseLink();
        splash.raise();
        if (bench) {
            splash.close();
            code = runBenchmark(window, sinceStart);
            window.close();
            closeUiSession();
            ShutdownCleanup();
            return code;
        }
        if (!shots.isEmpty()) {
            splash.close();
            scheduleScreenshots(window, shots);
        }
        code = app.exec();
    }
    closeUiSession();
    ShutdownCleanup();
    return code;
}
