// SPDX-License-Identifier: MIT
#include "gtfs/GtfsRouteBuilder.h"

#include "Diagnostic.h"
#include "FareRules.h"
#include "PanelFit.h"
#include "core/ShiftJis.h"
#include "gtfs/GtfsFares.h"

#include <QSet>
#include <set>

namespace Gtfs {

namespace {

// Turns one trip of a feed into the rows of a route fare file, and those rows into the text lines
// of the announcement tape. buildRoute works in passes that build on each other: it prices each
// pair of places into a matrix, groups the places by ticket with its help, then writes one row per
// place from both. Hard errors leave through fail, and the code after such a call counts on it not
// returning; repairs and doubts are collected as warnings in the result. encodeTape matches rows
// and spoken names by index, so both must keep the trip's order.
const QString stopsFile = QStringLiteral("stops.txt");
const QString stopTimesFile = QStringLiteral("stop_times.txt");
constexpr QChar Geta(0x3013); // 〓, the usual visible stand-in for a character that cannot print

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// The name as the display can hold it: trimmed, full-width unless kept, Shift_JIS only (〓 for
// the rest). What `hy3tool check` refuses is refused here too.
QString displayName(const Stop &stop, const ImportOptions &options, QStringList &warnings)
{
    const QString trimmed = stop.name.trimmed();
    if (trimmed.isEmpty())
        fail(stopsFile, stop.line, QStringLiteral("stop_name"), QStringLiteral("停留所名が空です"));
    // Measured on the trimmed name before widening or any 〓, so the limit applies to what the feed
    // itself says.
    if (const auto problem = FareRules::lengthProblem(trimmed))
        fail(stopsFile, stop.line, QStringLiteral("stop_name"), *problem);
    const QString name = options.keepHalfWidth ? trimmed : toFullWidth(trimmed);
    QString result;
    QStringList replaced;
    const bool encodable = ShiftJis::canEncode(name);
    // The usual name: all of it encodable, kept as it is once checked for control characters.
    if (encodable) {
        for (const QChar c : name) {
            // Trimming removes white space only at the ends, so a tab or line break inside the
            // name gets this far, and toFullWidth passes it on unchanged.
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                fail(stopsFile, stop.line, QStringLiteral("stop_name"),
                     QStringLiteral("停留所名に制御文字（%1）があります")
                         .arg(codePoint(c.unicode())));
        }
        result = name;
    } else {
        // Walked by code point, not by QChar: a character outside the basic plane takes two QChars
        // but must be tested as one and become a single 〓.
        for (const char32_t c : name.toUcs4()) {
            const QString ch = QString::fromUcs4(&c, 1);
            // A line break would split the announcement file's line.
            if (c < 0x20 || c == 0x7F)
                fail(stopsFile, stop.line, QStringLiteral("stop_name"),
                     QStringLiteral("停留所名に制御文字（%1）があります").arg(codePoint(c)));
            if (ShiftJis::canEncode(ch)) {
                result += ch;
            } else {
                result += Geta;
                replaced << QStringLiteral("「%1」（%2）").arg(ch, codePoint(c));
            }
        }
    }
    // Checked last, on the text with its replacements in, because that is what the row will hold.
    if (const auto problem = FareRules::nameProblem(result))
        fail(stopsFile, stop.line, QStringLiteral("stop_name"),
             *problem + (options.keepHalfWidth
                             ? QStringLiteral("（--keep-half-width を外すと全角にします）")
                             : QString()));
    if (!replaced.isEmpty())
        warnings << place(stopsFile, stop.line, QStringLiteral("stop_name")) +
                        QStringLiteral(": 「%1」の%2は Shift_JIS で表せないので 〓 にしました")
                            .arg(shown(name), replaced.join(QStringLiteral("、")));
    return result;
}

QString stopText(const Stop &stop)
{
    return QStringLiteral("「%1」（stops.txt %2 行目）").arg(shown(stop.name)).arg(stop.line);
}

// Why no pair of the trip has a fare: most often the zones were renamed in one table only.
QString unpricedCause(const Feed &feed, const Trip &trip, const std::vector<const Stop *> &stops)
{
    QStringList absent, present;
    for (const Stop *s : stops) {
        if (s->zoneIndex < 0)
            continue;
        QStringList &list = feed.zoneInRules(s->zoneIndex) ? present : absent;
        const QString zone = QStringLiteral("「%1」").arg(shown(s->zone));
        if (!list.contains(zone))
            list << zone;
    }
    QString cause;
    if (!absent.isEmpty()) {
        const QString some =
            absent.mid(0, 3).join(QString()) +
            (absent.size() > 3 ? QStringLiteral("など %1 個").arg(absent.size()) : QString());
        // With no zone of the trip in the rules, the text suggests a naming mismatch; with some
        // found, it only lists the absent ones. If none is absent, the message ends without a
        // cause.
        cause = present.isEmpty()
                    ? QStringLiteral("。stops.txt の zone_id（%1）がどれも fare_rules.txt の "
                                     "origin_id・destination_id にないので、ゾーンの名前が2つの表で"
                                     "食い違っていないか確かめてください")
                          .arg(some)
                    : QStringLiteral("。stops.txt の zone_id のうち %1 は fare_rules.txt の "
                                     "origin_id・destination_id にありません")
                          .arg(some);
    }
    return QStringLiteral("系統「%1」（便「%2」）の %3 か所の停留所のどの区間にも運賃がないので、"
                          "ファイルを作りません%4")
        .arg(shown(trip.routeId), shown(trip.id))
        .arg(stops.size())
        .arg(cause);
}

} // namespace

QString toFullWidth(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c > 0x20 && c < 0x7F) {
            // The full-width forms lie at a fixed distance from ASCII: A, 0x41, becomes 0xFF21.
            // The space has its own branch because its counterpart, U+3000, is outside that block.
            out += QChar(char16_t(c + 0xFEE0));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            // Half-width kana with their sound marks: compatibility composition joins ｶﾞ to ガ.
            qsizetype end = i;
            while (end < name.size() && name[end].unicode() >= 0xFF61 &&
                   name[end].unicode() <= 0xFF9F)
                ++end;
            // The whole run is normalised at once, since a sound mark can join the kana before it
            // only when both are in the same string.
            out += name.mid(i, end - i).normalized(QString::NormalizationForm_KC);
            i = end - 1;
        } else {
            out += QChar(c);
        }
    }
    return out;
}

// NOLINTNEXTLINE(readability-function-cognitive-complexity): over the threshold; to be split
ImportedRoute buildRoute(const Feed &feed, const Trip &trip, const std::vector<StopTime> &times,
                         const ImportOptions &options)
{
    // Two places are the least that make a pair, and the last row may need the leg before it. An
    // empty trip has no line to point at, hence 0.
    if (times.size() < 2)
        fail(stopTimesFile, times.empty() ? 0 : times.front().line, QStringLiteral("trip_id"),
             QStringLiteral("便「%1」の停車が %2 か所しかありません（2か所以上必要です）")
                 .arg(shown(trip.id))
                 .arg(times.size()));
    if (times.size() > size_t(DataIo::MaxRows))
        fail(stopTimesFile, times[size_t(DataIo::MaxRows)].line, QStringLiteral("trip_id"),
             QStringLiteral("便「%1」の停留所が %2 か所あります（運賃データは %3 か所まで）")
                 .arg(shown(trip.id))
                 .arg(times.size())
                 .arg(DataIo::MaxRows));

    // From here on a place is an index into this vector, not a stop: a loop that calls at a stop
    // twice has two places for it.
    std::vector<const Stop *> stops;
    for (const StopTime &t : times)
        stops.push_back(t.stop);
    const size_t n = stops.size();

    feed.checkConflicts(trip.routeId, times);
    ImportedRoute route;
    const TripFares fares(feed, trip.routeId, stops);
    // fare[i * n + j]: from place i to place j > i, every pair once.
    std::vector<std::optional<int16_t>> fare(n * n);
    // Only cells with i < j are filled, so four places give six pairs; the rest stay empty, and
    // later lookups must go from an earlier place to a later one.
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            fare[i * n + j] = fares.fare(i, j);
            ++route.pairs;
            if (!fare[i * n + j])
                ++route.unpricedPairs;
        }
    }
    // A file without one fare looks like any other on the display and shows nothing.
    if (route.unpricedPairs == route.pairs)
        fail(QStringLiteral("fare_rules.txt"), 0, {}, unpricedCause(feed, trip, stops));

    // issuer[k]: the place where the k-th ticket (column k + 1) is issued.
    std::vector<size_t> issuer;
    // ticketOf[r] is the index in issuer of the ticket handed out at place r. It never falls, and
    // goes up by one where a new ticket starts.
    std::vector<int> ticketOf;
    for (size_t r = 0; r < n; ++r) {
        // The first place always issues a ticket, so issuer.back() below has something to return.
        // PerZone compares only with the place before: zones A, B, A give three tickets.
        bool same = r > 0;
        if (same && options.tickets == TicketNumbers::PerStop)
            same = false;
        else if (same && options.tickets == TicketNumbers::PerZone)
            same = stops[r]->zone == stops[r - 1]->zone;
        else if (same) {
            // A passenger boarding here pays what the ticket's issuer pays to every stop ahead.
            const size_t g = issuer.back();
            // Compared with the issuer, not the place before. If 0 to 2 costs 300 and 1 to 2 also
            // 300, place 1 of three shares the first ticket; at 200 it starts a new one. Two
            // missing fares count as equal, a missing and a known one do not. The last place has
            // nothing ahead, so it keeps the current ticket.
            for (size_t j = r + 1; j < n && same; ++j)
                same = fare[g * n + j] == fare[r * n + j];
        }
        if (!same) {
            if (issuer.size() == size_t(DataIo::FareColumns))
                fail(stopTimesFile, times[r].line, QStringLiteral("stop_id"),
                     QStringLiteral("便「%1」の整理券が %2 種類を超えます（運賃の列は %2 まで）")
                         .arg(shown(trip.id))
                         .arg(DataIo::FareColumns));
            issuer.push_back(r);
        }
        ticketOf.push_back(int(issuer.size()) - 1);
    }
    route.ticketCount = int(issuer.size());

    QStringList missing;
    int missingCount = 0;
    bool ownConvention = false;
    // Pairs already found to have no fare. A pair can come twice: the first-ride cell at place r
    // asks for r to r + 1, and the next row asks again for the ticket issued at r.
    std::set<std::pair<size_t, size_t>> named;
    const auto cell = [&](size_t from, size_t to) -> int16_t {
        if (const std::optional<int16_t> yen = fare[from * n + to])
            return *yen;
        // missingFare has a value here: with none, the first lookup of the pair has already
        // failed.
        if (!named.insert({from, to}).second)
            return *options.missingFare;
        const QString problem =
            QStringLiteral("%1から%2までの運賃がありません（系統「%3」）")
                .arg(stopText(*stops[from]), stopText(*stops[to]), shown(trip.routeId));
        const QString text =
            place(QStringLiteral("fare_rules.txt"), 0, {}) + QStringLiteral(": ") + problem;
        if (!options.missingFare)
            fail(QStringLiteral("fare_rules.txt"), 0, {},
                 problem + QStringLiteral("（--missing-fare 0 でその欄を消灯にできます）"));
        // A loop serves a stop twice: one pair of names, one message.
        if (missing.contains(text))
            return *options.missingFare;
        // The count runs on after the texts stop at 20, so a count of 25 gives 20 messages and a
        // closing line for the other 5.
        if (++missingCount <= 20)
            missing << text;
        return *options.missingFare;
    };

    QSet<const Stop *> orphans;
    for (size_t r = 0; r < n; ++r) {
        const bool hasParent = options.parentNames && !stops[r]->parent.isEmpty();
        // constEnd() stands both for no parent wanted and for a parent not found; hasParent tells
        // them apart for the warning, and either way the stop's own name is used.
        const auto parent =
            hasParent ? feed.stops.constFind(stops[r]->parent) : feed.stops.constEnd();
        if (hasParent && parent == feed.stops.constEnd() && !orphans.contains(stops[r])) {
            orphans.insert(stops[r]);
            route.warnings << place(stopsFile, stops[r]->line, QStringLiteral("parent_station")) +
                                  QStringLiteral(": 「%1」は stops.txt にないので、「%2」の名前を"
                                                 "そのまま使いました")
                                      .arg(shown(stops[r]->parent), shown(stops[r]->name));
        }
        const Stop &source = parent != feed.stops.constEnd() ? *parent : *stops[r];
        FareRow row;
        row.Chimei = displayName(source, options, route.warnings);
        route.spoken.push_back(feed.readings.spoken(source, row.Chimei, route.warnings));
        row.SeiriNum = int16_t(options.firstTicket + ticketOf[r]);
        // Column c belongs to ticket index c - 1; Fare[0] is not written here. With tickets issued
        // at places 0 and 2, the row of place 3 holds the fares 0 to 3 and 2 to 3, then notIssued
        // in the columns left.
        for (int c = 1; c <= DataIo::FareColumns; ++c) {
            const size_t k = size_t(c - 1);
            // This test must come first: columns past the last ticket also end here, so issuer[k]
            // is not read beyond its end.
            if (int(k) > ticketOf[r]) {
                row.Fare[size_t(c)] = options.notIssued;
            } else if (issuer[k] == r) {
                if (const std::optional<int16_t> own = fares.ownFare(r)) {
                    row.Fare[size_t(c)] = *own;
                } else {
                    // The feed names no journey from here to here: the ticket's first ride.
                    ownConvention = true;
                    // The last place has no next stop, so it takes the leg that arrives there.
                    row.Fare[size_t(c)] = r + 1 < n ? cell(r, r + 1) : cell(r - 1, r);
                }
            } else {
                // Ticket k was issued earlier and not at r, so issuer[k] < r and the matrix cell
                // is one that was filled.
                row.Fare[size_t(c)] = cell(issuer[k], r);
            }
        }
        route.rows.push_back(std::move(row));
    }

    if (ownConvention)
        route.notes << QStringLiteral(
            "fare_rules.txt に停留所から同じ停留所（ゾーン）までの運賃がないので、整理券を取った"
            "停留所の欄にはそこから次の停留所までの運賃（初乗り）を入れました");
    if (fares.flatByPrice())
        route.warnings << QStringLiteral("系統「%1」の規則は %2 円の1種類だけなので、全区間 %2 円"
                                         "（均一運賃）としました")
                              .arg(shown(trip.routeId))
                              .arg(*fares.flatFare());
    for (const QString &m : missing)
        route.warnings << m + QStringLiteral("。その欄は %1 にしました").arg(*options.missingFare);
    if (missingCount > 20)
        route.warnings << QStringLiteral("fare_rules.txt: ほかに %1 区間の運賃がありません")
                              .arg(missingCount - 20);
    // The LED panels' cells hold three characters; the file is fine, the panel is not.
    if (options.model.hasSegmentCells()) {
        int highest = 0;
        for (const FareRow &row : route.rows)
            for (int c = 1; c <= std::min(options.model.columns(), route.ticketCount); ++c)
                highest = std::max(highest, int(row.Fare[size_t(c)]));
        const auto fits = [](int yen) {
            return QString::number(yen).size() <= PanelFit::LedCellDigits;
        };
        // A fare of 1200 would show as 200. The doubled fare is looked at only when the plain one
        // fits: 640 does, but 1280 would show as 280.
        if (!fits(highest))
            route.warnings << QStringLiteral("運賃 %1 円は表示器 %2 の 3 桁の運賃欄に「%3」と表示"
                                             "されます（--model rklcd なら表示できます）")
                                  .arg(highest)
                                  .arg(options.model.name(),
                                       QString::number(highest).right(PanelFit::LedCellDigits));
        else if (!fits(highest * 2))
            route.warnings << QStringLiteral(
                                  "深夜料金（2倍）では運賃 %1 円が %2 円になり、表示器 %3 の "
                                  "3 桁の運賃欄に「%4」と表示されます")
                                  .arg(highest)
                                  .arg(highest * 2)
                                  .arg(options.model.name(),
                                       QString::number(highest * 2).right(PanelFit::LedCellDigits));
    }
    if (route.ticketCount > options.model.columns())
        route.warnings << QStringLiteral("便「%1」の整理券は %2 種類あります。表示器 %3 の運賃欄は "
                                         "%4 までなので、%5 番目からの整理券の運賃は表示されません")
                              .arg(shown(trip.id))
                              .arg(route.ticketCount)
                              .arg(options.model.name())
                              .arg(options.model.columns())
                              .arg(options.model.columns() + 1);
    return route;
}

QByteArray encodeTape(const std::vector<FareRow> &rows, QStringList &warnings,
                      const std::vector<QString> &spoken)
{
    QByteArray out;
    for (size_t i = 0; i < rows.size(); ++i) {
        const bool last = i + 1 == rows.size();
        QString text = (last ? QStringLiteral("終点、") : QStringLiteral("次は、")) +
                       (i < spoken.size() ? spoken[i] : rows[i].Chimei) + QStringLiteral("です。");
        // Only a comma forces quoting, so a text without one keeps its quotes as they are.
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
        // Takes full-width digits too, and digitValue brings them to ASCII. Digits are joined
        // whatever stands between them: 12-3 gives 123.
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
    }
    // Stops at one digit, so 000 gives 0 and not an empty text. The length is judged afterwards,
    // so 000123 passes.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    return digits.toInt();
}

} // namespace Gtfs
