#include "gtfs/GtfsCommand.h"

#include "core/AtomicFile.h"
#include "gtfs/GtfsError.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRouteBuilder.h"
#include "gtfs/GtfsSource.h"

#include <QDir>
#include <memory>
#include <optional>

namespace {

using namespace Gtfs;

constexpr int Ok = 0, Problems = 1, Usage = 2;
constexpr int MaxRouteNumber = 99999; // the control panel takes five route digits

QString usageText()
{
    return QStringLiteral(
        "使い方: hy3tool gtfs FEED.zip|FOLDER --list [--route ID]\n"
        "        hy3tool gtfs FEED.zip|FOLDER --out DIR (--route ID [--direction 0|1] | --trip "
        "ID)\n"
        "                     [--number N] [--ticket-per-stop] [--first-ticket 0|1]\n"
        "                     [--not-issued -1|0]\n"
        "\n"
        "GTFS-JP のデータ（ZIP か展開したフォルダー）の1便から、運賃データ DIR/<N>.hy3 と\n"
        "放送データ DIR/<N>tp.csv を作ります。\n"
        "\n"
        "  --list             系統と便（方向・行先・停留所の数）を表示します\n"
        "  --route ID         系統（route_id）。停留所の最も多い便を使います（同数なら trip_id "
        "順で最初）\n"
        "  --direction 0|1    --route の便を direction_id で絞ります\n"
        "  --trip ID          便（trip_id）をじかに選びます\n"
        "  --out DIR          書き出すフォルダー（なければ作ります）\n"
        "  --number N         系統番号（ファイル名）。既定は route_short_name の数字、なければ 1\n"
        "  --ticket-per-stop  停留所ごとに整理券番号を変えます（既定はゾーンが変わるごと）\n"
        "  --first-ticket 0|1 最初の整理券番号（既定 1）\n"
        "  --not-issued -1|0  まだ発行していない整理券の列の値（既定 -1。0 なら零表示の設定 0・2 で消灯）\n"
        "\n"
        "終了コード: 0 正常, 1 データに問題あり, 2 使い方の誤り。\n");
}

struct Arguments
{
    QString feed, out, route, trip, direction, number;
    bool list = false, ticketPerStop = false, help = false;
    int firstTicket = 1;
    int16_t notIssued = -1;
};

// Throws a message for a usage error.
Arguments parseArguments(const QStringList &args)
{
    Arguments a;
    bool haveOut = false, haveRoute = false, haveTrip = false, haveNumber = false,
         haveFirstTicket = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString arg = args[i];
        std::optional<QString> inlineValue;
        if (arg.startsWith(QLatin1String("--")) && arg.contains(u'=')) {
            inlineValue = arg.mid(arg.indexOf(u'=') + 1);
            arg = arg.left(arg.indexOf(u'='));
        }
        const auto value = [&]() -> QString {
            if (inlineValue)
                return *inlineValue;
            if (i + 1 >= args.size())
                throw QStringLiteral("%1 の値がありません").arg(arg);
            return args[++i];
        };
        const auto flag = [&]() {
            if (inlineValue)
                throw QStringLiteral("%1 は値を取りません").arg(arg);
        };
        if (arg == u"--help" || arg == u"-h") {
            flag();
            a.help = true;
        } else if (arg == u"--list") {
            flag();
            a.list = true;
        } else if (arg == u"--ticket-per-stop") {
            flag();
            a.ticketPerStop = true;
        } else if (arg == u"--out") {
            a.out = value();
            haveOut = true;
        } else if (arg == u"--route") {
            a.route = value();
            haveRoute = true;
        } else if (arg == u"--trip") {
            a.trip = value();
            haveTrip = true;
        } else if (arg == u"--number") {
            a.number = value();
            haveNumber = true;
        } else if (arg == u"--direction") {
            a.direction = value();
            if (a.direction != u"0" && a.direction != u"1")
                throw QStringLiteral("--direction は 0 か 1 です");
        } else if (arg == u"--first-ticket") {
            const QString v = value();
            if (v != u"0" && v != u"1")
                throw QStringLiteral("--first-ticket は 0 か 1 です");
            a.firstTicket = v.toInt();
            haveFirstTicket = true;
        } else if (arg == u"--not-issued") {
            const QString v = value();
            if (v != u"-1" && v != u"0")
                throw QStringLiteral("--not-issued は -1 か 0 です");
            a.notIssued = int16_t(v.toInt());
        } else if (arg.startsWith(u'-') && arg != u"-") {
            throw QStringLiteral("不明なオプション「%1」").arg(arg);
        } else if (a.feed.isEmpty()) {
            a.feed = arg;
        } else {
            throw QStringLiteral("フィードは1つだけ指定してください（「%1」）").arg(arg);
        }
    }
    if (a.help)
        return a;
    if (a.feed.isEmpty())
        throw QStringLiteral("GTFS の ZIP かフォルダーを指定してください");
    if ((haveRoute && a.route.isEmpty()) || (haveTrip && a.trip.isEmpty()) ||
        (haveOut && a.out.isEmpty()))
        throw QStringLiteral("空の値は使えません");
    if (a.list) {
        if (haveOut || haveTrip || haveNumber || !a.direction.isEmpty() || a.ticketPerStop ||
            haveFirstTicket)
            throw QStringLiteral("--list と一緒に使えるのは --route だけです");
        return a;
    }
    if (!haveOut)
        throw QStringLiteral("--out DIR を指定してください");
    if (!haveRoute && !haveTrip)
        throw QStringLiteral("--route ID か --trip ID を指定してください（--list で一覧）");
    if (!a.direction.isEmpty() && !haveRoute)
        throw QStringLiteral("--direction は --route と一緒に使います");
    if (haveNumber) {
        bool ok = false;
        const int n = a.number.toInt(&ok);
        if (!ok || n < 0 || n > MaxRouteNumber || a.number.startsWith(u'+') ||
            a.number.startsWith(u'-'))
            throw QStringLiteral("--number は 0 から %1 の整数です").arg(MaxRouteNumber);
    }
    return a;
}

QString directionText(const Trip &trip)
{
    return trip.directionId.isEmpty() ? QStringLiteral("-") : trip.directionId;
}

void listFeed(const Feed &feed, const QString &routeFilter, QTextStream &out)
{
    const QHash<QString, int> counts = feed.stopCounts();
    if (!routeFilter.isEmpty() && !feed.route(routeFilter))
        fail(RkError::TypeMismatch, QStringLiteral("routes.txt"), 0, QStringLiteral("route_id"),
             QStringLiteral("「%1」がありません").arg(routeFilter));
    for (const Route &route : feed.routes) {
        if (!routeFilter.isEmpty() && route.id != routeFilter)
            continue;
        out << QStringLiteral("系統 %1  番号「%2」  %3\n")
                   .arg(route.id, route.shortName, route.longName);
        for (const Trip &trip : feed.trips) {
            if (trip.routeId != route.id)
                continue;
            out << QStringLiteral("  便 %1  方向 %2  行先「%3」  停留所 %4\n")
                       .arg(trip.id, directionText(trip), trip.headsign)
                       .arg(counts.value(trip.id));
        }
    }
}

const Trip &chooseTrip(const Feed &feed, const Arguments &a)
{
    if (!a.route.isEmpty() && !feed.route(a.route))
        fail(RkError::TypeMismatch, QStringLiteral("routes.txt"), 0, QStringLiteral("route_id"),
             QStringLiteral("「%1」がありません").arg(a.route));
    if (!a.trip.isEmpty()) {
        const Trip *trip = feed.trip(a.trip);
        if (!trip)
            fail(RkError::TypeMismatch, QStringLiteral("trips.txt"), 0, QStringLiteral("trip_id"),
                 QStringLiteral("「%1」がありません").arg(a.trip));
        if (!a.route.isEmpty() && trip->routeId != a.route)
            fail(RkError::TypeMismatch, QStringLiteral("trips.txt"), trip->line,
                 QStringLiteral("route_id"),
                 QStringLiteral("便「%1」は系統「%2」の便です（--route %3）")
                     .arg(trip->id, trip->routeId, a.route));
        if (!a.direction.isEmpty() && trip->directionId != a.direction)
            fail(RkError::TypeMismatch, QStringLiteral("trips.txt"), trip->line,
                 QStringLiteral("direction_id"),
                 QStringLiteral("便「%1」の方向は %2 です（--direction %3）")
                     .arg(trip->id, directionText(*trip), a.direction));
        return *trip;
    }
    const Trip *trip = representativeTrip(feed, feed.stopCounts(), a.route, a.direction);
    if (!trip)
        fail(RkError::TypeMismatch, QStringLiteral("trips.txt"), 0, QStringLiteral("route_id"),
             QStringLiteral("系統「%1」%2に停車のある便がありません")
                 .arg(a.route, a.direction.isEmpty()
                                   ? QString()
                                   : QStringLiteral("の方向 %1 ").arg(a.direction)));
    return *trip;
}

// Both files are complete in memory before either is touched; each is replaced whole.
void writeOutputs(const QString &dir, const QList<QPair<QString, QByteArray>> &files)
{
    if (!QDir().mkpath(dir))
        fail(RkError::PathNotFound, dir, 0, {}, QStringLiteral("フォルダーを作れません"));
    std::vector<std::unique_ptr<AtomicFile>> saves;
    for (const auto &[name, bytes] : files) {
        auto save = std::make_unique<AtomicFile>(QDir(dir).filePath(name));
        if (!save->open() || !save->write(bytes) || !save->finish())
            fail(RkError::PathFileAccess, save->path(), 0, {},
                 QStringLiteral("書き込めません（%1）").arg(save->errorString()));
        saves.push_back(std::move(save));
    }
    for (const auto &save : saves) {
        if (!save->commit())
            fail(RkError::PathFileAccess, save->path(), 0, {},
                 QStringLiteral("書き込めません（%1）").arg(save->errorString()));
    }
}

int importRoute(const Feed &feed, const Arguments &a, QTextStream &out, QTextStream &err)
{
    const Trip &trip = chooseTrip(feed, a);
    const Route &route = *feed.route(trip.routeId);
    ImportedRoute imported = buildRoute(feed, trip, ImportOptions{a.ticketPerStop, a.firstTicket, a.notIssued});
    const QByteArray hy3 = DataIo::encodeHy3(imported.rows);
    const QByteArray tape = encodeTape(imported.rows, imported.warnings);

    int number = 1;
    QString numberNote;
    if (!a.number.isEmpty()) {
        number = a.number.toInt();
    } else if (const std::optional<int> fromName = routeNumberFromName(route.shortName)) {
        number = *fromName;
        numberNote = QStringLiteral("（route_short_name「%1」から）").arg(route.shortName);
    } else {
        numberNote = QStringLiteral("（route_short_name「%1」から決められないので 1。--number で"
                                    "変えられます）")
                         .arg(route.shortName);
    }
    const QString hy3Name = QStringLiteral("%1.hy3").arg(number);
    const QString tapeName = QStringLiteral("%1tp.csv").arg(number);
    writeOutputs(a.out, {{hy3Name, hy3}, {tapeName, tape}});

    for (const QString &w : imported.warnings)
        err << QStringLiteral("hy3tool gtfs: 警告: ") << w << '\n';
    out << QStringLiteral("便 %1（系統 %2, 方向 %3, 行先「%4」）: 停留所 %5, 整理券 %6～%7\n")
               .arg(trip.id, trip.routeId, directionText(trip), trip.headsign)
               .arg(imported.rows.size())
               .arg(a.firstTicket)
               .arg(a.firstTicket + imported.ticketCount - 1);
    out << QStringLiteral("系統番号 %1%2\n").arg(number).arg(numberNote);
    out << QDir(a.out).filePath(hy3Name) << '\n' << QDir(a.out).filePath(tapeName) << '\n';
    return Ok;
}

} // namespace

int runGtfsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Arguments a;
    try {
        a = parseArguments(args);
    } catch (const QString &message) {
        err << QStringLiteral("hy3tool gtfs: ") << message << '\n'
            << QStringLiteral("hy3tool gtfs --help で使い方を表示します。") << '\n';
        err.flush();
        return Usage;
    }
    if (a.help) {
        out << usageText();
        out.flush();
        return Ok;
    }
    int rc = Ok;
    try {
        const FeedSource source(a.feed);
        const Feed feed = Feed::load(source);
        if (a.list)
            listFeed(feed, a.route, out);
        else
            rc = importRoute(feed, a, out, err);
    } catch (const RkError &e) {
        err << QStringLiteral("hy3tool gtfs: ") << e.description() << '\n';
        rc = Problems;
    } catch (const std::bad_alloc &) {
        err << QStringLiteral("hy3tool gtfs: メモリが足りません") << '\n';
        rc = Problems;
    }
    out.flush();
    err.flush();
    return rc;
}
