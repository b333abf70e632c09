#include "core/RouteCatalog.h"

#include "core/DataIo.h"
#include "core/RkError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace RouteCatalog {

namespace {

// The keypad takes up to five digits, and the route setting reads "<number>.hy3" with the
// number written without leading zeros: only such names can be chosen.
QString routeOf(const QString &fileName)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    const QString base = QFileInfo(fileName).completeBaseName();
    if (!digits.match(base).hasMatch() || fileName.right(4) != QLatin1String(".hy3"))
        return {};
    const QString number = QString::number(base.toInt());
    return number == base ? number : QString();
}

} // namespace

Entry describe(const QString &fileName, const QByteArray &bytes)
{
    Entry e;
    e.fileName = fileName;
    e.route = routeOf(fileName);
    try {
        const DataIo::Hy3Route parsed = DataIo::parseHy3(bytes);
        e.stops = parsed.N;
        if (!parsed.rows.empty()) {
            e.firstStop = parsed.rows.front().Chimei;
            e.lastStop = parsed.rows.back().Chimei;
            for (const FareRow &row : parsed.rows)
                e.tickets = std::max(e.tickets, int(row.SeiriNum));
        }
        if (parsed.N <= 0)
            e.problem = QStringLiteral("停留所がありません");
        else if (parsed.N > DataIo::MaxRows)
            e.problem = QStringLiteral("停留所が %1 より多い").arg(DataIo::MaxRows);
    } catch (const RkError &error) {
        e.problem = QStringLiteral("壊れています（%1）").arg(error.description());
    }
    if (e.ok() && e.route.isEmpty())
        e.problem = QStringLiteral("名前が系統番号ではありません");
    return e;
}

std::vector<Entry> scan(const QString &folder)
{
    std::vector<Entry> entries;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return entries;
    // Any spelling of the extension is listed; only "<number>.hy3" can be set (see routeOf).
    const QFileInfoList files =
        dir.entryInfoList({QStringLiteral("*.hy3")}, QDir::Files, QDir::NoSort);
    entries.reserve(size_t(files.size()));
    for (const QFileInfo &info : files) {
        Entry e;
        if (info.size() > maxFileBytes) {
            e.fileName = info.fileName();
            e.route = routeOf(e.fileName);
            e.problem = QStringLiteral("大きすぎます");
        } else {
            QFile file(info.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                e.fileName = info.fileName();
                e.route = routeOf(e.fileName);
                e.problem = QStringLiteral("読めません");
            } else {
                e = describe(info.fileName(), file.read(maxFileBytes));
            }
        }
        entries.push_back(std::move(e));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.route.isEmpty() != b.route.isEmpty())
            return b.route.isEmpty();
        if (!a.route.isEmpty() && a.route.toInt() != b.route.toInt())
            return a.route.toInt() < b.route.toInt();
        return a.fileName < b.fileName;
    });
    return entries;
}

} // namespace RouteCatalog
