// SPDX-License-Identifier: MIT
#include "TimetableCheck.h"

#include "core/DataIo.h"
#include "core/RkError.h"
#include "core/Timetable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The route file beside a timetable: "12tt.csv" gives "12.hy3" in the same folder.
QString routeBeside(const QString &path)
{
    // One to five digits are captured as the route number. Case is ignored, so "12TT.CSV" also
    // leads to "12.hy3".
    static const QRegularExpression name(QStringLiteral("^([0-9]{1,5})tt\\.csv$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QFileInfo info(path);
    const QRegularExpressionMatch m = name.match(info.fileName());
    // An empty result tells check that there is no route to compare with.
    if (path.isEmpty() || !m.hasMatch())
        return {};
    return QDir(info.path()).filePath(m.captured(1) + QStringLiteral(".hy3"));
}

} // namespace

bool TimetableCheck::isTimetableName(const QString &path)
{
    // Looser than routeBeside: "abctt.csv" counts as a timetable here but has no route number, so
    // it is checked without the comparison.
    return QFileInfo(path).fileName().endsWith(QLatin1String("tt.csv"), Qt::CaseInsensitive);
}

std::vector<Diagnostic> TimetableCheck::check(QByteArrayView bytes, const QString &fileName,
                                              const QString &path)
{
    std::vector<Diagnostic> problems;
    const TimetableParse parsed = Timetable::parse(bytes);
    if (!parsed.ok()) {
        // Without parsed rows there is nothing to compare, so the reader's error is the single
        // result.
        problems.emplace_back(fileName, parsed.errorLine, 0, -1, 0, parsed.error);
        return problems;
    }
    const QString hy3 = routeBeside(path);
    QFile file(hy3);
    // A route file that is absent or cannot be opened is no problem of the timetable; the
    // comparison is simply left out.
    if (hy3.isEmpty() || !file.open(QIODevice::ReadOnly))
        return problems;
    DataIo::Hy3Route route;
    try {
        route = DataIo::parseHy3(file.read(32 * 1024 * 1024));
    } catch (const RkError &) {
        return problems; // the route file's own check reports it
    }
    const QString routeName = QFileInfo(hy3).fileName();
    // The loop below pairs rows by index and needs equal counts. Stopping here also avoids a
    // mismatch on each stop after a missing one.
    if (route.rows.size() != parsed.rows.size()) {
        problems.emplace_back(
            fileName, 0, 0, -1, 0,
            QStringLiteral("停留所が %1 あり、%2 の %3 と合いません（時刻表は使われません）")
                .arg(parsed.rows.size())
                .arg(routeName)
                .arg(route.rows.size()));
        return problems;
    }
    // The header is line 1; blank lines are not expected in a written file.
    for (size_t i = 0; i < route.rows.size(); ++i) {
        if (parsed.rows[i].stop != route.rows[i].Chimei)
            problems.emplace_back(fileName, int(i) + 2, 0, -1, 1,
                                  QStringLiteral("停留所「%1」は %2 では「%3」です")
                                      .arg(Diagnostic::shown(parsed.rows[i].stop), routeName,
                                           Diagnostic::shown(route.rows[i].Chimei)));
    }
    return problems;
}
