// SPDX-License-Identifier: MIT
// Costs of the route operations: one stop shown, the route file read, the settings file written
// and read. The program runs on the real clock, resource library and picture loader; only sound
// and speech are fakes, so no sound card is needed.
#include "../tests/common/FakeMediaDevice.h"
#include "../tests/common/FakeSpeechEngine.h"

#include "app/ApplicationLook.h"
#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/Program.h"
#include "app/SettingsApplier.h"
#include "controls/StopNameMatrix.h"
#include "core/DataIo.h"
#include "platform/QtClock.h"
#include "platform/QtPictureLoader.h"
#include "platform/QtResLib.h"
#include "platform/QtShellOpen.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

std::vector<FareRow> route(int stops, bool longNames)
{
    std::vector<FareRow> rows;
    for (int k = 1; k <= stops; ++k) {
        FareRow r;
        r.Chimei = longNames ? QStringLiteral("市立中央病院・市民会館前%1").arg(k)
                             : QStringLiteral("駅前%1").arg(k % 100);
        r.SeiriNum = int16_t(k);
        for (int c = 1; c <= 150; ++c)
            r.Fare[c] = int16_t(160 + 10 * ((k + c) % 40));
        rows.push_back(r);
    }
    return rows;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The whole program started as main() starts it, in a temporary folder.
struct Started
{
    Started()
    {
        applyApplicationLook();
        program = std::make_unique<Program>(Services{resLib, clock, pictures, shell, media, speech,
                                                     QDir(dir.path()).filePath("rk24")});
        program->start();
        program->messages().ask = [](const MessageRequest &) { return 0x400; };
        QCoreApplication::processEvents();
    }
    ~Started() { program.reset(); }

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // Reads a route of 301 stops and sets the route state as a route setting leaves it, without
    // its three-second lamp test.
    void loadRoute(bool longNames)
    {
        writeFile(path("7.hy3"), DataIo::encodeHy3(route(DataIo::MaxRows, longNames)));
        ControlPanel &controlPanel = program->controlPanel();
        controlPanel.route().takeEntry(QStringLiteral("7"), QStringLiteral("1"));
        int16_t count = 0;
        if (program->dataIo().ReadFareFile(path("7.hy3"), 1, count) != DataIo::ReadOutcome::Ok)
            qFatal("route not read");
        controlPanel.route().accept(count);
    }

    void usePreview(const QString &plugin)
    {
        OptionsWindow &opt = program->optionsWindow();
        const QString file =
            QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../data/plugins/" + plugin;
        opt.ticketPluginFolderEdit->setText(file);
        opt.SetPlgin(file);
        opt.ticketPreviewBox->setChecked(true);
    }

    QTemporaryDir dir;
    QtResLib resLib;
    QtClock clock;
    QtPictureLoader pictures;
    QtShellOpen shell;
    FakeMediaDevice media;
    FakeSpeechEngine speech;
    std::unique_ptr<Program> program;
};

// arg 0: 0 short names (standing still), 1 names that scroll; arg 1: ticket preview off/on.
void BM_DispData(benchmark::State &state)
{
    Started s;
    s.loadRoute(state.range(0) == 1);
    if (state.range(1) == 1)
        s.usePreview(QStringLiteral("barcode.4SP"));
    ControlPanel &controlPanel = s.program->controlPanel();
    int16_t stop = 1;
    for (auto _ : state) {
        controlPanel.displayStop(stop);
        stop = int16_t(stop % DataIo::MaxRows + 1);
    }
    state.SetLabel(std::string(state.range(0) ? "scrolling name" : "short name") +
                   (state.range(1) ? ", ticket preview" : ", no preview"));
}
BENCHMARK(BM_DispData)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_ReadFareFile301(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("7.hy3");
    writeFile(file, DataIo::encodeHy3(route(DataIo::MaxRows, true)));
    DataIo io;
    int16_t count = 0;
    for (auto _ : state) {
        if (io.ReadFareFile(file, 1, count) != DataIo::ReadOutcome::Ok)
            state.SkipWithError("route not read");
        benchmark::DoNotOptimize(io.FareTable(DataIo::MaxRows).Fare[150]);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}
BENCHMARK(BM_ReadFareFile301)->Unit(benchmark::kMicrosecond);

void BM_SaveIni(benchmark::State &state)
{
    Started s;
    for (auto _ : state)
        s.program->settings().save();
    if (!QFileInfo::exists(s.program->settingsFile().settingsPath()))
        state.SkipWithError("no settings file written");
}
BENCHMARK(BM_SaveIni)->Unit(benchmark::kMicrosecond);

// Reading applies every setting to the windows again, as at start-up.
void BM_LoadIni(benchmark::State &state)
{
    Started s;
    s.program->settings().save();
    for (auto _ : state)
        s.program->settings().load();
}
BENCHMARK(BM_LoadIni)->Unit(benchmark::kMicrosecond);

} // namespace
