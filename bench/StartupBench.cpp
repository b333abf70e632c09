// SPDX-License-Identifier: MIT
// Start-up to the first painted display window, for scripts/startup-bench.sh: run alone in a
// fresh process (--benchmark_filter=BM_StartToFirstPaint) so nothing is warm. The empty Qt
// program of bench/empty_qt measures the same span for a bare QWidget.
#include "../tests/common/FakeMediaDevice.h"
#include "../tests/common/FakeSpeechEngine.h"

#include "app/ApplicationLook.h"
#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "platform/QtClock.h"
#include "platform/QtPictureLoader.h"
#include "platform/QtResLib.h"
#include "platform/QtShellOpen.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// Ends the loop at the first paint of the display window.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(QEventLoop &loop) : m_loop(loop) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<DisplayWindow *>(watched))
            m_loop.quit();
        return false;
    }

private:
    QEventLoop &m_loop;
};

void BM_StartToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // What main() does before the program starts.
        applyApplicationLook();

        QTemporaryDir dir;
        QtResLib resLib;
        QtClock clock;
        QtPictureLoader pictures;
        QtShellOpen shell;
        FakeMediaDevice media;
        FakeSpeechEngine speech;
        QEventLoop loop;
        FirstPaint watcher(loop);
        qApp->installEventFilter(&watcher);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        Program program(Services{resLib, clock, pictures, shell, media, speech,
                                 QDir(dir.path()).filePath("rk24")});
        program.start();
        loop.exec();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        // Wall-clock moment of the paint, so a script can count from the process launch; only the
        // last six digits, which the report prints whole.
        state.counters["paint_ms_mod"] = double(QDateTime::currentMSecsSinceEpoch() % 1000000);
        qApp->removeEventFilter(&watcher);
    }
}
// One start a process: a second one would find fonts and pictures already loaded.
BENCHMARK(BM_StartToFirstPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
