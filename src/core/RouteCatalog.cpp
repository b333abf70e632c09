// SPDX-License-Identifier: MIT
#include "core/RouteCatalog.h"

#include "core/DataIo.h"
#include "core/ShiftJis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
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

// Walks the records without decoding the fares or the names between the first and the last:
// the list needs only those, and a folder of a thousand routes must open at once. Every record
// must be there in full, as the route setting requires.
Entry describe(const QString &fileName, const QByteArray &bytes)
{
    Entry e;
    e.fileName = fileName;
    e.route = routeOf(fileName);
    const auto int16At = [&](qsizetype at) {
        return int16_t(uint16_t(uchar(bytes[at])) | uint16_t(uchar(bytes[at + 1])) << 8);
    };
    if (bytes.size() < 2) {
        e.problem = QStringLiteral("壊れています（停留所の数がありません）");
        return e;
    }
    const int16_t n = int16At(0);
    e.stops = n;
    if (n <= 0) {
        e.problem = n == 0 ? QStringLiteral("停留所がありません")
                           : QStringLiteral("停留所の数 %1 が正しくありません").arg(n);
        return e;
    }
    qsizetype at = 2;
    for (int record = 1; record <= n; ++record) {
        if (at + 2 > bytes.size()) {
            e.problem = QStringLiteral("壊れています（%1 番目の停留所で切れています）").arg(record);
            return e;
        }
        const qsizetype nameBytes = uint16_t(int16At(at));
        const qsizetype name = at + 2;
        at = name + nameBytes + DataIo::RecordFixedBytes - 2;
        if (at > bytes.size()) {
            e.problem = QStringLiteral("壊れています（%1 番目の停留所で切れています）").arg(record);
            return e;
        }
        if (record == 1 || record == n) {
            // One decoder for the whole scan: opening one per name costs more than the reading.
            static thread_local QStringDecoder decoder("windows-31j",
                                                       QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(QByteArrayView(bytes).sliced(name, nameBytes));
            (record == 1 ? e.firstStop : e.lastStop) = text;
        }
        e.tickets = std::max(e.tickets, int(int16At(name + nameBytes)));
    }
    if (n > DataIo::MaxRows)
        e.problem = QStringLiteral("停留所が %1 より多い").arg(DataIo::MaxRows);
    else if (e.route.isEmpty())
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
                e = describe(info.fileName(), file.readAll());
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
