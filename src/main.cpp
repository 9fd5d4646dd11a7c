// ance: the desktop program.
#include "app/AppInfo.h"
#include "app/DataFolder.h"
#include "app/Startup.h"
#include "app/VersionInfo.h"
#include "buildinfo/BuildCommit.h"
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

#include <cstdio>
#include <cstring>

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

const char kHelpText[] =
    "用法：ance [--home 文件夹] [--today YYYY-MM-DD] [--product-db 文件] [--bench | --screenshots 文件夹]\n"
    "安策 保险方案书系统：为寿险代理人制作家庭保障方案书的桌面程序。\n"
    "\n"
    "选项：\n"
    "  --home 文件夹          数据文件夹（默认 $ANCE_HOME，再默认 ~/.local/share/ance/）\n"
    "  --today YYYY-MM-DD     程序的“今天”，所有年龄和日期都以它为准\n"
    "  --product-db 文件      使用这个产品库，而不是内置的产品库\n"
    "  --bench                打印启动到主窗口的时间和保单窗口的载入时间，然后退出\n"
    "  --screenshots 文件夹   把主要窗口的图片保存到这个文件夹，然后退出\n"
    "  --version              打印程序版本、构建所用的提交和内置产品库的版本\n"
    "  --help                 打印这段说明\n";

// --version and --help are answered before any window system is touched, so they work
// without a display.
bool answerWithoutWindow(int argc, char** argv, int* code)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(versionReport(QStringLiteral("ance"), buildCommit(), embeddedBooks()).toUtf8().constData(), stdout);
            *code = 0;
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(kHelpText, stdout);
            *code = 0;
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (int code = 0; answerWithoutWindow(argc, argv, &code))
        return code;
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
