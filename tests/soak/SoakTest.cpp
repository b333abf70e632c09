// SPDX-License-Identifier: MIT
// Long run of the real windows on fakes: stepping back and forth over a route whose names
// scroll, with display erases and the options window opened and closed in between. Resident
// memory must settle once every glyph and window has been made.
// With RK24_SOAK_REAL=1 the steps play their sounds through the real media device instead
// (Qt Multimedia, a running sound server), in real time.
#include "common/TestProgram.h"

#include "platform/QtClock.h"
#include "sound/QtMediaDevice.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/widgets/BackColorButton.h"
#include "controls/StopNameMatrix.h"
#include "core/DataIo.h"
#include "settings/OptionsWindow.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Steps of the whole run; RK24_SOAK_STEPS in the environment of the test runner shortens it.
int soakSteps()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("RK24_SOAK_STEPS", &ok);
    return ok && steps > 0 ? steps : 10000;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// 40 stops, each name long enough to scroll, several sharing characters and some not.
std::vector<FareRow> scrollingRoute()
{
    static const QString parts[] = {
        QStringLiteral("市立中央病院前"),         QStringLiteral("県庁・市役所入口"),
        QStringLiteral("北口バスターミナル"),     QStringLiteral("総合運動公園東"),
        QStringLiteral("国際空港第２ターミナル"), QStringLiteral("県立図書館・美術館前")};
    std::vector<FareRow> rows;
    for (int k = 1; k <= 40; ++k) {
        FareRow r;
        r.Chimei = parts[k % 6] + QStringLiteral("（%1番のりば）").arg(k);
        r.SeiriNum = int16_t(k);
        for (int c = 1; c <= 150; ++c)
            r.Fare[c] = int16_t(c <= k ? 160 + 10 * (k - c) : -1);
        rows.push_back(r);
    }
    return rows;
}

void writeRoute(const QString &folder)
{
    QFile route(QDir(folder).filePath(QStringLiteral("7.hy3")));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
    route.write(DataIo::encodeHy3(scrollingRoute()));
}

TEST(Soak, SteppingErasingAndOptionsKeepMemorySteady)
{
    if (qEnvironmentVariableIntValue("RK24_SOAK_REAL"))
        GTEST_SKIP() << "the real-sound run instead";
    TestProgram tp;
    tp.start();
    ControlPanel &controlPanel = tp->controlPanel();
    OptionsWindow &opt = tp->optionsWindow();
    DisplayWindow &form = tp->displayWindow();
    tp->messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };

    const long startKb = residentKb();
    writeRoute(tp.folder());
    opt.folderEdits[0]->setText(tp.folder());
    controlPanel.route().setEntry(QStringLiteral("7"), QStringLiteral("1"));
    controlPanel.resetButtons[1]->click();
    ASSERT_EQ(controlPanel.route().DataCount(), 40);
    ASSERT_TRUE(controlPanel.stepButtons[1]->isEnabled());

    const int steps = soakSteps();
    long warmKb = 0;
    int scrolled = 0, erases = 0, optionVisits = 0, direction = 1;
    for (int i = 1; i <= steps; ++i) {
        if (controlPanel.route().DataPos() + 1 == controlPanel.route().DataCount())
            direction = 0;
        else if (controlPanel.route().DataPos() == 0)
            direction = 1;
        controlPanel.stepButtons[direction]->click();

        // Let the name run on for a while in fake time; every frame is drawn.
        for (int frame = 0; frame < 4; ++frame) {
            tp.clock.advance(StopNameMatrix::kFrameMs * 25);
            form.stopNameMatrix->advanceScroll();
            QCoreApplication::processEvents();
        }
        scrolled += form.stopNameMatrix->isScrolling() ? 1 : 0;

        if (i % 97 == 0) {
            controlPanel.eraseButton->click(); // erase
            QCoreApplication::processEvents();
            controlPanel.eraseButton->click(); // and show the stop again
            ++erases;
        }
        if (i % 499 == 0) {
            QTimer::singleShot(0, &opt, [&opt] { opt.okButton->click(); });
            controlPanel.settingsButton
                ->click(); // "設定..." runs the options window modally; OK ends it
            ++optionVisits;
        }
        if (i == std::min(steps, 1000))
            warmKb = residentKb();
    }
    const long endKb = residentKb();

    std::printf("soak: %d steps, %d erases, %d options visits, %d steps left a name scrolling\n",
                steps, erases, optionVisits, scrolled);
    std::printf("soak: resident memory start %ld KiB, after warm-up %ld KiB, end %ld KiB "
                "(%+ld KiB since warm-up)\n",
                startKb, warmKb, endKb, endKb - warmKb);
    EXPECT_GT(scrolled, steps / 2);
    EXPECT_FALSE(opt.isVisible());
    EXPECT_TRUE(controlPanel.isEnabled());
    // A leak of a few hundred bytes a step would show as megabytes here.
    if (steps >= 5000) {
        EXPECT_LT(endKb - warmKb, 4 * 1024);
    }
}

// The program as main() makes it for sound: the real clock and media device; the rest faked.
struct RealSoundProgram
{
    RealSoundProgram()
    {
        TestProgram::useApplicationLook();
        prog = std::make_unique<Program>(Services{resLib, clock, pictures, shell, media, speech,
                                                  QDir(dir.path()).filePath("rk24")});
    }
    QTemporaryDir dir;
    FakeResLib resLib;
    QtClock clock;
    FakePictureLoader pictures;
    FakeShellOpen shell;
    QtMediaDevice media{clock};
    FakeSpeechEngine speech;
    std::unique_ptr<Program> prog;

    // The four sample step sounds, one of each kind the back end plays, and their lengths.
    QString stepSounds[4];
    qint64 lengths[4] = {};

    // Starts the program, learns the sounds' lengths and sets the 40-stop test route.
    void startOnTheTestRoute();
};

// A sound's length as the back end reports it once the file has loaded; 0 when it never says.
qint64 soundLengthMs(const QString &path)
{
    QAudioOutput output;
    output.setMuted(true);
    QMediaPlayer player;
    player.setAudioOutput(&output);
    player.setSource(QUrl::fromLocalFile(path));
    return QTest::qWaitFor([&] { return player.duration() > 0; }, 5000) ? player.duration() : 0;
}

void RealSoundProgram::startOnTheTestRoute()
{
    const QString sounds = QStringLiteral(RK24_SOURCE_DIR "/data/sounds/");
    const char *names[] = {"step.wav", "step1.wav", "step2.mp3", "step3.mid"};
    for (int k = 0; k < 4; ++k) {
        stepSounds[k] = sounds + QLatin1String(names[k]);
        lengths[k] = soundLengthMs(stepSounds[k]);
        ASSERT_GT(lengths[k], 0) << qPrintable(stepSounds[k]);
    }
    prog->start();
    prog->messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };
    writeRoute(dir.path());
    prog->optionsWindow().folderEdits[0]->setText(dir.path());
    ControlPanel &controlPanel = prog->controlPanel();
    controlPanel.route().setEntry(QStringLiteral("7"), QStringLiteral("1"));
    controlPanel.resetButtons[1]->click();
    ASSERT_EQ(controlPanel.route().DataCount(), 40);
}

// How far past the end of its sound a synchronous step may come back: the sound's end is seen
// within a few of the clock's polls, or a pipeline that stood still is noticed and played once
// more (up to about a second late); a lost end signal waits out the whole margin of seconds.
constexpr qint64 syncLateMs = 2000;

// Ends the run when the windows' thread stops coming back: a hang shows as a failure, not as
// a CI job that never ends.
class StallWatch
{
public:
    explicit StallWatch(int limitMs) : m_thread([this, limitMs] { watch(limitMs); }) {}
    ~StallWatch()
    {
        m_done = true;
        m_thread.join();
    }
    void alive(int step) { m_step = step; }

private:
    void watch(int limitMs)
    {
        int last = -1, quietMs = 0;
        while (!m_done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int now = m_step;
            quietMs = now == last ? quietMs + 100 : 0;
            last = now;
            if (quietMs >= limitMs) {
                std::fprintf(stderr, "soak: STALLED at step %d for %d ms\n", now, quietMs);
                std::_Exit(3);
            }
        }
    }
    std::atomic<int> m_step{0};
    std::atomic<bool> m_done{false};
    std::thread m_thread;
};

TEST(Soak, RealSoundsKeepAnsweringAndMemoryFlat)
{
    if (!qEnvironmentVariableIntValue("RK24_SOAK_REAL"))
        GTEST_SKIP() << "set RK24_SOAK_REAL=1 with a sound server running";
    RealSoundProgram rp;
    ASSERT_NO_FATAL_FAILURE(rp.startOnTheTestRoute());
    const auto &stepSounds = rp.stepSounds;
    const auto &lengths = rp.lengths;
    ControlPanel &controlPanel = rp.prog->controlPanel();
    OptionsWindow &opt = rp.prog->optionsWindow();
    opt.soundFileEdits[7]->setText(stepSounds[0]);
    opt.Option6[1]->setChecked(true); // 非同期再生: a step does not wait for its sound

    StallWatch watch(10000);
    const int steps = soakSteps();
    const long silentKb = residentKb();
    long at500Kb = 0, peakKb = 0;
    qint64 slowestAsyncMs = 0, slowestSyncMs = 0, latestSyncMs = 0;
    int direction = 1, syncSteps = 0, sound = 0;
    QElapsedTimer clock;
    for (int i = 1; i <= steps; ++i) {
        watch.alive(i);
        if (controlPanel.route().DataPos() + 1 == controlPanel.route().DataCount())
            direction = 0;
        else if (controlPanel.route().DataPos() == 0)
            direction = 1;
        // Now and then a synchronous step, which waits for its sound to end; the sound files
        // take turns, so every channel player is reused rather than rebuilt.
        const bool sync = i % 100 == 0;
        if (i % 100 == 50) {
            sound = (i / 100 + 1) % 4;
            opt.soundFileEdits[7]->setText(stepSounds[sound]);
        }
        opt.Option6[sync ? 0 : 1]->setChecked(true);
        clock.start();
        controlPanel.stepButtons[direction]->click();
        const qint64 took = clock.elapsed();
        if (!sync && took > 300)
            std::printf("soak (real sound): step %d (%s) took %lld ms\n", i,
                        qPrintable(opt.soundFileEdits[7]->text().section('/', -1)),
                        (long long)took);
        if (sync) {
            slowestSyncMs = std::max(slowestSyncMs, took);
            latestSyncMs = std::max(latestSyncMs, took - lengths[sound]);
            if (took - lengths[sound] > syncLateMs)
                std::printf(
                    "soak (real sound): synchronous step %d (%s, %lld ms long) took %lld ms\n", i,
                    qPrintable(stepSounds[sound].section('/', -1)), (long long)lengths[sound],
                    (long long)took);
            ++syncSteps;
        } else {
            slowestAsyncMs = std::max(slowestAsyncMs, took);
        }
        QTest::qWait(25);
        if (i == std::min(steps, 500))
            at500Kb = residentKb();
        if (i % 50 == 0)
            peakKb = std::max(peakKb, residentKb());
    }
    // Every sound has played out by now.
    QTest::qWait(2000);
    watch.alive(steps + 1);
    const long endKb = residentKb();
    std::printf("soak (real sound): %d steps (%d synchronous); slowest step %lld ms, slowest "
                "synchronous step %lld ms (at most %+lld ms past its sound's end); %d players "
                "made, %d kept\n",
                steps, syncSteps, (long long)slowestAsyncMs, (long long)slowestSyncMs,
                (long long)latestSyncMs, rp.media.playersMade(), rp.media.playersKept());
    std::printf("soak (real sound): resident memory before any sound %ld KiB, at step 500 %ld KiB, "
                "highest %ld KiB, end %ld KiB (%+ld KiB since step 500)\n",
                silentKb, at500Kb, peakKb, endKb, endKb - at500Kb);
    // A bounded set of players per file, played again and again rather than rebuilt.
    EXPECT_LE(rp.media.playersKept(), 4 * QtMediaDevice::playersPerFile);
    // A step with an asynchronous sound does not wait for the media (the bound leaves room
    // for a busy machine; waiting for a load would take seconds).
    EXPECT_LT(slowestAsyncMs, 1500);
    // A synchronous step ends with its sound, not by giving up on it.
    EXPECT_LE(latestSyncMs, syncLateMs);
    if (steps >= 1000) {
        EXPECT_LE(endKb - at500Kb, 2 * 1024);
    }
    // A MIDI synthesizer holds a soundfont of well over 100 MiB: never more than one at a time,
    // and none once its sound has ended.
    EXPECT_LT(peakKb - silentKb, 240 * 1024);
    EXPECT_LT(endKb - silentKb, 100 * 1024);
}

// A synchronous step right after asynchronous ones reuses a player whose muted sound may still
// be running out or just ending; whatever the moment, the step must come back with its sound's
// end. The pause before it sweeps across the earlier sound's length.
TEST(Soak, RealSoundsSynchronousStepsEndWithTheirSound)
{
    if (!qEnvironmentVariableIntValue("RK24_SOAK_REAL"))
        GTEST_SKIP() << "set RK24_SOAK_REAL=1 with a sound server running";
    bool ok = false;
    int cycles = qEnvironmentVariableIntValue("RK24_SOAK_SYNC_CYCLES", &ok);
    if (!ok || cycles <= 0)
        cycles = 10;
    RealSoundProgram rp;
    ASSERT_NO_FATAL_FAILURE(rp.startOnTheTestRoute());
    const auto &stepSounds = rp.stepSounds;
    const auto &lengths = rp.lengths;
    ControlPanel &controlPanel = rp.prog->controlPanel();
    OptionsWindow &opt = rp.prog->optionsWindow();

    StallWatch watch(10000);
    int direction = 1, step = 0, late = 0;
    qint64 latest[4] = {-100000, -100000, -100000, -100000};
    const auto stepOnce = [&] {
        watch.alive(++step);
        if (controlPanel.route().DataPos() + 1 == controlPanel.route().DataCount())
            direction = 0;
        else if (controlPanel.route().DataPos() == 0)
            direction = 1;
        controlPanel.stepButtons[direction]->click();
    };
    for (int cycle = 0; cycle < cycles; ++cycle) {
        for (int k = 0; k < 4; ++k) {
            opt.soundFileEdits[7]->setText(stepSounds[k]);
            opt.Option6[1]->setChecked(true);
            for (int a = 0; a < 3; ++a) {
                stepOnce();
                QTest::qWait(25);
            }
            QTest::qWait(int((cycle * 37 + k * 101) % lengths[k]));
            opt.Option6[0]->setChecked(true);
            QElapsedTimer clock;
            clock.start();
            stepOnce();
            const qint64 past = clock.elapsed() - lengths[k];
            latest[k] = std::max(latest[k], past);
            if (past > syncLateMs) {
                ++late;
                std::printf("soak (real sound): synchronous step %d (%s) ended %lld ms past its "
                            "sound's end\n",
                            step, qPrintable(stepSounds[k].section('/', -1)), (long long)past);
            }
        }
    }
    watch.alive(++step);
    for (int k = 0; k < 4; ++k)
        std::printf("soak (real sound): %d synchronous steps of %s (%lld ms): at most %+lld ms "
                    "past the end\n",
                    cycles, qPrintable(stepSounds[k].section('/', -1)), (long long)lengths[k],
                    (long long)latest[k]);
    EXPECT_EQ(late, 0);
}

} // namespace
