#include "Benchmark.h"

#include "MainWindow.h"
#include "clients/Plans.h"
#include "clients/ui/ClientUi.h"
#include "clients/ui/FamilyPage.h"
#include "clients/ui/PlanPage.h"
#include "clients/ui/PolicyEditor.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace ance {

int runBenchmark(MainWindow& window, const QElapsedTimer& sinceStart)
{
    QElapsedTimer waited;
    waited.start();
    while ((!window.windowHandle() || !window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    std::printf("startup_to_main_window_ms: %lld\n", static_cast<long long>(sinceStart.elapsed()));

    // LoadData on the first policy of the newest plan, after a change of its base value.
    if (!window.familyPage()->openNewestFamily() || !window.planPage()->openNewestPlan() || loadedPlan().policyCount == 0) {
        std::printf("policy_loaddata_ms: n/a (no stored plan with a policy)\n");
        return 0;
    }
    LoadedPlan& plan = loadedPlan();
    startWorkPolicy(plan, 1);
    plan.insured = *plan.personById(plan.workPolicy.insuredId);
    plan.holder = *plan.personById(plan.workPolicy.holderId);
    const float base = plan.workPolicy.baseValue;
    std::vector<double> times;
    for (int i = 0; i < 51; ++i) {
        plan.workPolicy.baseValue = base + float(i % 2);
        QElapsedTimer timer;
        timer.start();
        LoadData(plan, uiSession().product);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("policy_loaddata_ms: %.3f (median of %zu, %d riders)\n", times[times.size() / 2], times.size(),
                plan.workPolicy.riderCount);
    return 0;
}

} // namespace ance
