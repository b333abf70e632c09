// SPDX-License-Identifier: MIT
#include "controls/StopNameMatrix.h"
#include "platform/QtClock.h"

#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace {

const QString kSix = QStringLiteral("中央病院前駅");
const QString kForty = QStringLiteral(
    "市立中央病院・市民会館・県立図書館前（北口バスターミナル→駅前経由）行き循環線のりば");

// Times showing a name that is already on the matrix. Handing the canvas bits to DoNotOptimize
// keeps the compiler from dropping the drawing as unused.
void BM_SetChimei(benchmark::State &state, const QString &name)
{
    QtClock clock;
    StopNameMatrix controlPanel(clock);
    controlPanel.showText(name); // glyphs rendered once; a repaint reuses them
    for (auto _ : state) {
        controlPanel.showText(name);
        benchmark::DoNotOptimize(controlPanel.canvas().constBits());
    }
    state.counters["cells"] = double(controlPanel.canvasHeight() / StopNameMatrix::kCellPitch);
}
BENCHMARK_CAPTURE(BM_SetChimei, six, kSix)->Unit(benchmark::kMicrosecond);
// The string is 42 characters long, so left(40) cuts the last two.
BENCHMARK_CAPTURE(BM_SetChimei, forty, kForty.left(40))->Unit(benchmark::kMicrosecond);

// First drawing of a name, glyphs not yet rendered.
void BM_SetChimeiCold(benchmark::State &state)
{
    QtClock clock;
    for (auto _ : state) {
        // Built inside the loop so that each pass starts with a new matrix; its construction and
        // destruction are therefore timed too.
        StopNameMatrix controlPanel(clock);
        controlPanel.showText(kForty.left(40));
        benchmark::DoNotOptimize(controlPanel.canvas().constBits());
    }
}
BENCHMARK(BM_SetChimeiCold)->Unit(benchmark::kMillisecond);

// User plus system time of all threads since the process began, so only the difference between two
// calls is meaningful.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A scrolling name shown for 10 s of wall time with the event loop running: the share of one
// core the whole process spends.
void BM_ScrollCpu(benchmark::State &state)
{
    const auto speed = int16_t(state.range(0));
    const int seconds = int(state.range(1));
    QtClock clock;
    QWidget window;
    window.resize(StopNameMatrix::kWidth, StopNameMatrix::kHeight);
    // The window owns the matrix and deletes it; the clock is declared before the window and so
    // outlives both.
    auto *controlPanel = new StopNameMatrix(clock, &window);
    controlPanel->setSpeed(speed);
    window.show();
    double cpuShare = 0;
    qint64 steps = 0;
    for (auto _ : state) {
        const double cpuBefore = processCpuSeconds();
        const qint64 wallBefore = clock.elapsedMs();
        controlPanel->showText(kForty.left(20));
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
        steps = controlPanel->scroll().stepCount();
        const double wall = (clock.elapsedMs() - wallBefore) / 1000.0;
        // Divides by the measured wall time, not the nominal seconds, so a late timer does not
        // distort the share: 0.5 s of CPU over 10 s gives 5. Several busy threads can push it
        // above 100.
        cpuShare = (processCpuSeconds() - cpuBefore) / wall * 100;
        controlPanel->showText(QString());
    }
    state.counters["cpu_percent"] = cpuShare;
    state.counters["steps"] = double(steps);
}
// One iteration already lasts the ten seconds given as the second argument, and the counters keep
// only the last iteration's values. Real time is reported because CPU time would leave out the
// waiting in the event loop.
BENCHMARK(BM_ScrollCpu)
    ->ArgNames({"speed", "seconds"})
    ->Args({5, 10})
    ->Args({2000, 10})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace
