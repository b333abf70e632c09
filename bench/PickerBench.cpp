// SPDX-License-Identifier: MIT
// The route picker on a folder of 1,000 route files of 40 stops: a bare listing of the folder and
// reading every file whole (what `cat` does) are the references for the scan and the dialog.
#include "app/RoutePicker.h"
#include "core/DataIo.h"
#include "core/RouteCatalog.h"

#include <QDir>
#include <QFile>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRoutes = 1000;

const QString &routeFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        std::vector<FareRow> rows;
        for (int k = 1; k <= 40; ++k) {
            FareRow r;
            r.Chimei = QStringLiteral("市立中央病院前%1").arg(k);
            r.SeiriNum = int16_t(k);
            for (int c = 1; c <= 150; ++c)
                r.Fare[size_t(c)] = int16_t(100 + c);
            rows.push_back(r);
        }
        const QByteArray bytes = DataIo::encodeHy3(rows);
        for (int n = 1; n <= kRoutes; ++n) {
            QFile f(QDir(dir.path()).filePath(QStringLiteral("%1.hy3").arg(n)));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        made = true;
    }
    static const QString path = dir.path();
    return path;
}

void BM_ListFolder(benchmark::State &state)
{
    const QDir dir(routeFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(dir.entryList({QStringLiteral("*.hy3")}, QDir::Files));
}
BENCHMARK(BM_ListFolder)->Unit(benchmark::kMillisecond);

void BM_ReadEveryFile(benchmark::State &state)
{
    const QDir dir(routeFolder());
    for (auto _ : state) {
        qint64 total = 0;
        for (const QString &name : dir.entryList({QStringLiteral("*.hy3")}, QDir::Files)) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                total += f.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadEveryFile)->Unit(benchmark::kMillisecond);

void BM_ScanRoutes(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RouteCatalog::scan(routeFolder()));
}
BENCHMARK(BM_ScanRoutes)->Unit(benchmark::kMillisecond);

// The dialog as the user gets it: scanned, laid out, shown and painted once, then one filter.
void BM_PickerOpen(benchmark::State &state)
{
    for (auto _ : state) {
        RoutePickerDialog dialog(routeFolder(), {QStringLiteral("500")}, nullptr);
        dialog.show();
        dialog.table()->viewport()->repaint();
        benchmark::DoNotOptimize(dialog.model().rowCount());
        dialog.filtered().setFilterFixedString(QStringLiteral("99"));
    }
}
BENCHMARK(BM_PickerOpen)->Unit(benchmark::kMillisecond);

} // namespace
