#include "gtfs/GtfsRouteBuilder.h"

#include "FareRules.h"
#include "core/ShiftJis.h"
#include "gtfs/GtfsError.h"
#include "gtfs/GtfsFares.h"

#include <QSet>

namespace Gtfs {

namespace {

const QString stopsFile = QStringLiteral("stops.txt");
const QString stopTimesFile = QStringLiteral("stop_times.txt");
constexpr QChar Geta(0x3013); // 〓, the usual visible stand-in for a character that cannot print

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The name as the display can hold it: trimmed, Shift_JIS only (〓 for the rest).
QString displayName(const Stop &stop, QStringList &warnings, QSet<QString> &warned)
{
    const QString name = stop.name.trimmed();
    if (name.isEmpty())
        fail(RkError::TypeMismatch, stopsFile, stop.line, QStringLiteral("stop_name"),
             QStringLiteral("停留所名が空です"));
    QString result;
    QStringList replaced;
    for (const char32_t c : name.toUcs4()) {
        const QString ch = QString::fromUcs4(&c, 1);
        // A line break would split the announcement file's line.
        if (c < 0x20 || c == 0x7F)
            fail(RkError::TypeMismatch, stopsFile, stop.line, QStringLiteral("stop_name"),
                 QStringLiteral("停留所名に制御文字（%1）があります").arg(codePoint(c)));
        if (ShiftJis::canEncode(ch)) {
            result += ch;
        } else {
            result += Geta;
            replaced << QStringLiteral("「%1」（%2）").arg(ch, codePoint(c));
        }
    }
    if (const auto problem = FareRules::cellProblem(result); problem && !warned.contains(stop.id)) {
        warned.insert(stop.id);
        warnings << place(stopsFile, stop.line, QStringLiteral("stop_name")) + QStringLiteral(": ") +
                        *problem;
    }
    if (!replaced.isEmpty() && !warned.contains(stop.id)) {
        warned.insert(stop.id);
        warnings << place(stopsFile, stop.line, QStringLiteral("stop_name")) +
                        QStringLiteral(": 「%1」の%2は Shift_JIS で表せないので 〓 にしました")
                            .arg(name, replaced.join(QStringLiteral("、")));
    }
    return result;
}

} // namespace

ImportedRoute buildRoute(const Feed &feed, const Trip &trip, const ImportOptions &options)
{
    const std::vector<StopTime> times = feed.stopTimes(trip.id);
    if (times.size() < 2)
        fail(RkError::TypeMismatch, stopTimesFile, times.empty() ? 0 : times.front().line,
             QStringLiteral("trip_id"),
             QStringLiteral("便「%1」の停車が %2 か所しかありません（2か所以上必要です）")
                 .arg(trip.id)
                 .arg(times.size()));
    if (times.size() > size_t(DataIo::MaxRows))
        fail(RkError::Overflow, stopTimesFile, times[size_t(DataIo::MaxRows)].line,
             QStringLiteral("trip_id"),
             QStringLiteral("便「%1」の停留所が %2 か所あります（運賃データは %3 か所まで）")
                 .arg(trip.id)
                 .arg(times.size())
                 .arg(DataIo::MaxRows));

    std::vector<const Stop *> stops;
    for (const StopTime &t : times)
        stops.push_back(&*feed.stops.constFind(t.stopId));

    // ticketOf[r]: the column (from 0) of the ticket issued at stop r; issuer[k]: its stop.
    std::vector<int> ticketOf;
    std::vector<const Stop *> issuer;
    for (size_t r = 0; r < stops.size(); ++r) {
        if (r == 0 || options.ticketPerStop || stops[r]->zone != stops[r - 1]->zone) {
            if (issuer.size() == size_t(DataIo::FareColumns))
                fail(RkError::Overflow, stopTimesFile, times[r].line, QStringLiteral("stop_id"),
                     QStringLiteral("便「%1」の整理券番号が %2 を超えます（運賃の列は %2 まで）")
                         .arg(trip.id)
                         .arg(DataIo::FareColumns));
            issuer.push_back(stops[r]);
        }
        ticketOf.push_back(int(issuer.size()) - 1);
    }

    ImportedRoute route;
    route.ticketCount = int(issuer.size());
    const FareResolver fares(feed, trip.routeId, stops);
    QSet<QString> warned;
    for (size_t r = 0; r < stops.size(); ++r) {
        FareRow row;
        row.Chimei = displayName(*stops[r], route.warnings, warned);
        row.SeiriNum = int16_t(options.firstTicket + ticketOf[r]);
        for (int c = 1; c <= DataIo::FareColumns; ++c) {
            const int k = c - 1;
            row.Fare[size_t(c)] =
                k <= ticketOf[r] ? fares.fare(*issuer[size_t(k)], *stops[r]) : options.notIssued;
        }
        route.rows.push_back(std::move(row));
    }
    route.warnings << fares.warnings();
    return route;
}

const Trip *representativeTrip(const Feed &feed, const QHash<QString, int> &stopCounts,
                               const QString &routeId, const QString &directionId)
{
    const Trip *best = nullptr;
    int bestCount = 0;
    for (const Trip &trip : feed.trips) {
        if (trip.routeId != routeId || (!directionId.isEmpty() && trip.directionId != directionId))
            continue;
        const int count = stopCounts.value(trip.id);
        if (count == 0)
            continue;
        if (!best || count > bestCount || (count == bestCount && trip.id < best->id)) {
            best = &trip;
            bestCount = count;
        }
    }
    return best;
}

QByteArray encodeTape(const std::vector<FareRow> &rows, QStringList &warnings)
{
    QByteArray out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool last = i + 1 == rows.size();
        QString text = (last ? QStringLiteral("終点、") : QStringLiteral("次は、")) +
                       rows[i].Chimei + QStringLiteral("です。");
        if (text.contains(u',')) {
            // The tape ends a quoted text at the next quote; it knows no escape for one.
            if (text.contains(u'"')) {
                text.replace(u'"', QChar(0x201D));
                warnings << QStringLiteral("放送文「%1」の \" は ” にしました").arg(text);
            }
            text = u'"' + text + u'"';
        }
        out += ShiftJis::encode(text);
        out += QByteArrayLiteral(",");
        out += i == 0 ? "0" : "1";
        out += ",1\r\n";
    }
    return out;
}

std::optional<int> routeNumberFromName(const QString &shortName)
{
    QString digits;
    for (const QChar c : shortName) {
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    }
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    return digits.toInt();
}

} // namespace Gtfs
