#include "BookUpdateDialog.h"

#include "app/AppInfo.h"
#include "app/BookUpdate.h"
#include "app/Company.h"
#include "app/Environment.h"
#include "app/ui/GuiPrompter.h"
#include "core/Ini.h"
#include "core/Prompter.h"
#include "core/Sqlite.h"
#include "product/ProductDb.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <climits>

namespace ance {

void RunBookUpdate(QWidget* parent)
{
    const QString folder = appState().paths.programFolder;
    const auto company = ConfiguredCompany();
    if (ReadIniValue(QStringLiteral("Main"), QStringLiteral("升级地址"), {}, avenoIniPath()).trimmed().isEmpty() || !company) {
        guiPrompter().showMessage(company ? updateSetupText()
                                          : QStringLiteral("Aveno.ini 中设置的保险公司“%1”不是本程序支持的保险公司，无法在线升级产品库。")
                                                .arg(configuredCompanyName()),
                                  kStyleWarning, {});
        return;
    }
    // The download runs on a worker thread; the dialog polls its progress and sets the cancel flag.
    std::atomic_bool cancel{false};
    std::atomic<qint64> received{0};
    std::atomic<qint64> total{0};
    UpdateResult result;
    QProgressDialog dialog(QStringLiteral("正在连接升级服务器…"), QStringLiteral("取消"), 0, 0, parent);
    dialog.setWindowTitle(QStringLiteral("在线升级"));
    dialog.setObjectName(QStringLiteral("bookUpdateProgress"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QThread* worker = QThread::create([&] {
        result = updateBook(folder, company->code, UpdateLimits{},
                            [&](qint64 now, qint64 all, const QString&) {
                                received = now;
                                total = all;
                            },
                            &cancel);
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] {
        cancel = true;
        dialog.setLabelText(QStringLiteral("正在取消…"));
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (cancel)
            return;
        const qint64 all = total;
        if (all > 0) {
            dialog.setMaximum(int(std::min<qint64>(all / 1024 + 1, INT_MAX)));
            dialog.setValue(int(std::min<qint64>(received / 1024, INT_MAX)));
            dialog.setLabelText(QStringLiteral("正在下载产品库：%1 / %2 KB").arg(received / 1024).arg(all / 1024));
        }
    });
    poll.start(100);
    worker->start();
    dialog.show();
    loop.exec();
    worker->wait();
    delete worker;
    poll.stop();
    dialog.close();
    if (result.ok)
        guiPrompter().showMessage(result.message + QStringLiteral("\n重新启动程序后使用新的产品库。"), kStyleInfo, {});
    else
        guiPrompter().showMessage(result.message, kStyleWarning, {});
}

} // namespace ance
