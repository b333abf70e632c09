// SPDX-License-Identifier: MIT
#include "gtfs/GtfsCommand.h"

#include "Diagnostic.h"
#include "core/AtomicFile.h"
#include "core/PanelModel.h"
#include "core/RkError.h"
#include "gtfs/GtfsBatchWriter.h"
#include "gtfs/GtfsFeed.h"
#include "gtfs/GtfsRouteBuilder.h"
#include "gtfs/GtfsSource.h"
#include "gtfs/GtfsTimetable.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace {

using namespace Gtfs;

// Runs the gtfs subcommand: parses its arguments, loads a transit feed, then lists the stop
// patterns of its routes or writes route, announcement and timetable files from them.
// runGtfsCommand is the entry and picks listFeed, importAll or importRoute. Usage errors are
// thrown as QString and data errors as ToolError or RkError, so the thrown type decides between
// exit codes 2 and 1. Both imports build a route's files in memory, ask checkReplace before
// overwriting, and write the folder's index after the route files; a later run reads that index to
// recognise its own numbers.
constexpr int Ok = 0, Problems = 1, Usage = 2;
constexpr int MaxRouteNumber = 99999; // the control panel takes five route digits

// The models' names ("rk24|rk40|...") and the columns each shows ("rk24 は 24、..."), from the
// model table.
QString modelNames()
{
    return PanelModel::names().join(QLatin1Char('|'));
}

QString modelColumns()
{
    QStringList each;
    for (const PanelModel &model : PanelModel::all())
        each << QStringLiteral("%1 は %2").arg(model.name()).arg(model.columns());
    return each.join(QStringLiteral("、"));
}

QString usageText()
{
    const QString text = QStringLiteral(
        "使い方: hy3tool gtfs FEED.zip|FOLDER --list [--route ID]\n"
        "        hy3tool gtfs FEED.zip|FOLDER --out DIR (--route ID [--direction 0|1] [--pattern K]"
        " | --trip ID)\n"
        "        hy3tool gtfs FEED.zip|FOLDER --out DIR --all [--patterns]\n"
        "                     [--number N] [--ticket-per-stop|--ticket-per-zone]\n"
        "                     [--first-ticket 0|1] [--not-issued 0|-1] [--missing-fare "
        "0|-1|error]\n"
        "                     [--keep-half-width] [--parent-name]\n"
        "                     [--model %1]\n"
        "\n"
        "GTFS-JP のデータ（ZIP か展開したフォルダー）の1便から、運賃データ DIR/<N>.hy3 と\n"
        "放送データ DIR/<N>tp.csv、使った便の時刻表 DIR/<N>tt.csv を作ります。\n"
        "\n"
        "  --list             "
        "系統ごとの停車パターン（停留所の数・始点と終点・便の数）を表示します\n"
        "  --route ID         系統（route_id）。便の最も多いパターンの最初の便を使います\n"
        "  --pattern K        --list の K 番目のパターンを使います\n"
        "  --all              すべての系統を取り込み、DIR/gtfs-index.csv に一覧を書きます\n"
        "  --patterns         --all で系統のパターンをすべて取り込みます\n"
        "  --force            別の系統から作ったファイルでも置き換えます\n"
        "  --direction 0|1    --route の便を direction_id で絞ります\n"
        "  --trip ID          便（trip_id）をじかに選びます\n"
        "  --out DIR          書き出すフォルダー（なければ作ります）\n"
        "  --number N         系統番号（ファイル名）。既定は route_short_name の数字、なければ\n"
        "                     route_id の数字\n"
        "  --ticket-per-stop  停留所ごとに整理券番号を変えます（既定は先の運賃が変わるごと）\n"
        "  --ticket-per-zone  zone_id が変わるごとに整理券番号を変えます\n"
        "  --first-ticket 0|1 最初の整理券番号（既定 1）\n"
        "  --not-issued 0|-1  まだ発行していない整理券の列の値（既定 0。零表示の設定 0・2 "
        "で消灯）\n"
        "  --missing-fare 0|-1|error\n"
        "                     fare_rules.txt に運賃のない区間の欄（既定 0 で消灯。error "
        "なら中止）\n"
        "  --keep-half-width  半角の英数字・カナを全角にせずそのまま使います\n"
        "  --parent-name      のりばの名前でなく親の停留所（parent_station）の名前を使います\n"
        "  --model %1\n"
        "                     使う表示器（既定 %2）。表示できるより整理券の多い系統を\n"
        "                     警告します（%3 まで）\n"
        "\n"
        "終了コード: 0 正常, 1 データに問題あり, 2 使い方の誤り。\n");
    // The three values go in during one pass, and both places marked %1 get the model names.
    return text.arg(modelNames(), PanelModel().name(), modelColumns());
}

// What the command line asked for. The defaults here stand when an option is absent, and `given`
// tells an absent option from one named with an empty value.
struct Arguments
{
    QString feed, out, route, trip, direction, number;
    bool list = false, help = false, all = false, patterns = false, force = false;
    // 0 means not asked for; the option itself accepts numbers from 1, as --list prints them.
    int pattern = 0;
    // Kept apart from `import`; build copies it into the options it hands to buildRoute.
    int firstTicket = 1;
    ImportOptions import;
    QSet<QString> given; // the options named, for the checks of what goes together

    bool has(const char *option) const { return given.contains(QLatin1String(option)); }
};

// One option: its name, whether it takes a value, and what it does with it. Throws a message
// for a usage error.
struct OptionSpec
{
    const char *name;
    bool takesValue;
    // A plain function pointer, so the lambdas in the table capture nothing and put all their
    // results into Arguments.
    void (*apply)(Arguments &a, const QString &value);
};

// takeArgument enters an option in `given` after applying it, so what is found here comes from an
// earlier argument. A second ticket option therefore throws, whichever of the two it is.
void setTicketMode(Arguments &a, TicketNumbers mode)
{
    if (a.has("--ticket-per-stop") || a.has("--ticket-per-zone"))
        throw QStringLiteral("--ticket-per-stop と --ticket-per-zone はどちらか1つです");
    a.import.tickets = mode;
}

// takeArgument is driven by this table. A new option needs a row here and, if it does not go with
// --list, --all or a single route, an entry in the matching check function.
const OptionSpec optionSpecs[] = {
    {"--help", false, [](Arguments &a, const QString &) { a.help = true; }},
    {"-h", false, [](Arguments &a, const QString &) { a.help = true; }},
    {"--list", false, [](Arguments &a, const QString &) { a.list = true; }},
    {"--all", false, [](Arguments &a, const QString &) { a.all = true; }},
    {"--patterns", false, [](Arguments &a, const QString &) { a.patterns = true; }},
    {"--force", false, [](Arguments &a, const QString &) { a.force = true; }},
    {"--pattern", true,
     [](Arguments &a, const QString &v) {
         bool ok = false;
         a.pattern = v.toInt(&ok);
         // toInt gives 0 for text that is no number, and 0 must not get through because it stands
         // for "no pattern chosen".
         if (!ok || a.pattern < 1)
             throw QStringLiteral("--pattern は 1 以上の整数です");
     }},
    {"--ticket-per-stop", false,
     [](Arguments &a, const QString &) { setTicketMode(a, TicketNumbers::PerStop); }},
    {"--ticket-per-zone", false,
     [](Arguments &a, const QString &) { setTicketMode(a, TicketNumbers::PerZone); }},
    {"--keep-half-width", false,
     [](Arguments &a, const QString &) { a.import.keepHalfWidth = true; }},
    {"--parent-name", false, [](Arguments &a, const QString &) { a.import.parentNames = true; }},
    {"--missing-fare", true,
     [](Arguments &a, const QString &v) {
         // "error" is kept as an empty optional, so it cannot be confused with the two fare
         // values.
         if (v == u"error")
             a.import.missingFare.reset();
         else if (v == u"0" || v == u"-1")
             a.import.missingFare = int16_t(v.toInt());
         else
             throw QStringLiteral("--missing-fare は 0、-1 か error です");
     }},
    {"--model", true,
     [](Arguments &a, const QString &v) {
         const std::optional<PanelModel> model = PanelModel::named(v);
         if (!model) {
             const QStringList names = PanelModel::names();
             throw QStringLiteral("--model は %1 か %2 です")
                 .arg(names.mid(0, names.size() - 1).join(QStringLiteral("、")), names.back());
         }
         a.import.model = *model;
     }},
    {"--out", true, [](Arguments &a, const QString &v) { a.out = v; }},
    {"--route", true, [](Arguments &a, const QString &v) { a.route = v; }},
    {"--trip", true, [](Arguments &a, const QString &v) { a.trip = v; }},
    {"--number", true, [](Arguments &a, const QString &v) { a.number = v; }},
    {"--direction", true,
     [](Arguments &a, const QString &v) {
         a.direction = v;
         if (v != u"0" && v != u"1")
             throw QStringLiteral("--direction は 0 か 1 です");
     }},
    {"--first-ticket", true,
     [](Arguments &a, const QString &v) {
         if (v != u"0" && v != u"1")
             throw QStringLiteral("--first-ticket は 0 か 1 です");
         a.firstTicket = v.toInt();
     }},
    {"--not-issued", true,
     [](Arguments &a, const QString &v) {
         if (v != u"-1" && v != u"0")
             throw QStringLiteral("--not-issued は -1 か 0 です");
         a.import.notIssued = int16_t(v.toInt());
     }},
};

// A null result is no error yet: takeArgument then decides whether the argument is the feed or an
// unknown option.
const OptionSpec *findOption(const QString &name)
{
    for (const OptionSpec &spec : optionSpecs) {
        if (name == QLatin1String(spec.name))
            return &spec;
    }
    return nullptr;
}

// One argument at args[i] (and its value after it, which i then steps over).
void takeArgument(Arguments &a, const QStringList &args, qsizetype &i)
{
    QString arg = args[i];
    std::optional<QString> inlineValue;
    // Splits at the first equals sign, so "--route=a=b" gives the value "a=b". Arguments without
    // the two dashes stay whole, which lets a feed path contain an equals sign.
    if (arg.startsWith(QLatin1String("--")) && arg.contains(u'=')) {
        inlineValue = arg.mid(arg.indexOf(u'=') + 1);
        arg = arg.left(arg.indexOf(u'='));
    }
    const OptionSpec *spec = findOption(arg);
    if (!spec) {
        // A lone "-" is not taken for an option and falls through to be the feed.
        if (arg.startsWith(u'-') && arg != u"-")
            throw QStringLiteral("不明なオプション「%1」").arg(arg);
        if (!a.feed.isEmpty())
            throw QStringLiteral("フィードは1つだけ指定してください（「%1」）").arg(arg);
        a.feed = arg;
        return;
    }
    QString value;
    if (!spec->takesValue && inlineValue)
        throw QStringLiteral("%1 は値を取りません").arg(arg);
    // A value given with = wins. Otherwise the next argument is taken whatever it looks like, so
    // "--not-issued -1" works, and ++i keeps the caller's loop from reading that value again.
    if (spec->takesValue && inlineValue)
        value = *inlineValue;
    else if (spec->takesValue && i + 1 >= args.size())
        throw QStringLiteral("%1 の値がありません").arg(arg);
    else if (spec->takesValue)
        value = args[++i];
    spec->apply(a, value);
    // Must follow apply: setTicketMode looks in `given` for earlier ticket options and would
    // otherwise find the current one and refuse it.
    a.given.insert(arg);
}

void checkListOptions(const Arguments &a)
{
    for (const char *other :
         {"--out", "--trip", "--number", "--direction", "--ticket-per-stop", "--ticket-per-zone",
          "--first-ticket", "--model", "--all", "--patterns", "--pattern"}) {
        if (a.has(other))
            throw QStringLiteral("--list と一緒に使えるのは --route だけです");
    }
}

void checkAllOptions(const Arguments &a)
{
    for (const char *other : {"--route", "--trip", "--number", "--direction", "--pattern"}) {
        if (a.has(other))
            throw QStringLiteral("--all は --route・--trip・--number・--direction・--pattern と"
                                 "一緒に使えません");
    }
}

void checkRouteOptions(const Arguments &a)
{
    const bool route = a.has("--route"), trip = a.has("--trip");
    // A pattern number counts within one route's list, so it needs --route; a trip already settles
    // its own pattern. Testing this first gives a lone --pattern its own message.
    if (a.pattern && (trip || !route))
        throw QStringLiteral("--pattern は --route と一緒に使います");
    if (!route && !trip)
        throw QStringLiteral("--route ID か --trip ID を指定してください（--list で一覧）");
    if (!a.direction.isEmpty() && !route)
        throw QStringLiteral("--direction は --route と一緒に使います");
    if (!a.has("--number"))
        return;
    bool ok = false;
    const int n = a.number.toInt(&ok);
    // toInt accepts a sign, so "+5" and "-0" would pass the range test without the checks for a
    // leading sign.
    if (!ok || n < 0 || n > MaxRouteNumber || a.number.startsWith(u'+') ||
        a.number.startsWith(u'-'))
        throw QStringLiteral("--number は 0 から %1 の整数です").arg(MaxRouteNumber);
}

// Throws a message for a usage error.
Arguments parseArguments(const QStringList &args)
{
    Arguments a;
    for (qsizetype i = 0; i < args.size(); ++i)
        takeArgument(a, args, i);
    // Help needs no feed or output folder, so it returns before those checks. The loop above has
    // already run, so a malformed option beside --help is still a usage error.
    if (a.help)
        return a;
    if (a.feed.isEmpty())
        throw QStringLiteral("GTFS の ZIP かフォルダーを指定してください");
    // Later code reads an empty route or trip as "not given", so "--route=" has to be stopped here
    // and not widen the request.
    if ((a.has("--route") && a.route.isEmpty()) || (a.has("--trip") && a.trip.isEmpty()) ||
        (a.has("--out") && a.out.isEmpty()))
        throw QStringLiteral("空の値は使えません");
    // Listing writes no files and so returns before --out is required.
    if (a.list) {
        checkListOptions(a);
        return a;
    }
    if (!a.has("--out"))
        throw QStringLiteral("--out DIR を指定してください");
    if (a.patterns && !a.all)
        throw QStringLiteral("--patterns は --all と一緒に使います");
    if (a.all)
        checkAllOptions(a);
    else
        checkRouteOptions(a);
    return a;
}

QString directionText(const Trip &trip)
{
    return trip.directionId.isEmpty() ? QStringLiteral("-") : trip.directionId;
}

const QString indexName = QStringLiteral("gtfs-index.csv");

// The pointers lead into feed.routes, so the result is usable as long as the Feed lives and its
// route list is not changed.
std::vector<const Route *> routesInOrder(const Feed &feed)
{
    std::vector<const Route *> routes;
    for (const Route &r : feed.routes)
        routes.push_back(&r);
    // Natural order is meant to put route 2 before route 10; routes that compare equal keep the
    // feed's order.
    std::stable_sort(routes.begin(), routes.end(),
                     [](const Route *a, const Route *b) { return naturalLess(a->id, b->id); });
    return routes;
}

// Needs a pattern with at least one trip and one stop, as it reads the first trip and both ends.
QString patternText(const Pattern &p)
{
    const Trip &first = *p.trips.front();
    return QStringLiteral("停留所 %1  「%2」→「%3」  便 %4 本（%5%6）  方向 %7  行先「%8」")
        .arg(p.times.size())
        .arg(shown(p.times.front().stop->name), shown(p.times.back().stop->name))
        .arg(p.trips.size())
        .arg(shown(first.id), p.trips.size() > 1 ? QStringLiteral(" ほか") : QString(),
             directionText(first), shown(first.headsign));
}

void printWarnings(const QStringList &warnings, QTextStream &err)
{
    for (const QString &w : warnings)
        err << QStringLiteral("hy3tool gtfs: 警告: ") << w << '\n';
}

// Compares names, not stops, because the list prints names: two platforms of the same name look
// alike to the reader.
bool sameEnds(const Pattern &a, const Pattern &b)
{
    return a.times.front().stop->name == b.times.front().stop->name &&
           a.times.back().stop->name == b.times.back().stop->name;
}

// How many stops two patterns share from the start.
size_t sharedStops(const Pattern &a, const Pattern &b)
{
    // Compares the stops themselves, so platforms that share a name still part two patterns. For
    // A, B, C and A, D, C the result is 1.
    size_t k = 0;
    while (k < a.times.size() && k < b.times.size() && a.times[k].stop == b.times[k].stop)
        ++k;
    return k;
}

// Where pattern p first leaves the earlier pattern e with the same ends.
QString differenceText(const Pattern &e, size_t eNumber, const Pattern &p)
{
    // k counts from 0 and the message from 1: patterns A, B, C and A, D, C differ from stop 2. If
    // one of them has ended at that point, its side is shown as the end instead of a name.
    const size_t k = sharedStops(e, p);
    const auto name = [](const Pattern &x, size_t at) {
        return at < x.times.size() ? QStringLiteral("「%1」").arg(shown(x.times[at].stop->name))
                                   : QStringLiteral("（終わり）");
    };
    return QStringLiteral("パターン %1 と同じ始点・終点。%2 番目の停留所から違います（こちらは%3、"
                          "パターン %1 は%4）")
        .arg(eNumber)
        .arg(k + 1)
        .arg(name(p, k), name(e, k));
}

void listFeed(const Feed &feed, const QString &routeFilter, QTextStream &out, QTextStream &err)
{
    // An unknown id is an error here; without this check it would look like a feed with nothing to
    // list.
    if (!routeFilter.isEmpty() && !feed.route(routeFilter))
        fail(QStringLiteral("routes.txt"), 0, QStringLiteral("route_id"),
             QStringLiteral("「%1」がありません").arg(shown(routeFilter)));
    const RoutePatterns patterns = feed.patterns(routeFilter);
    printWarnings(patterns.warnings, err);
    for (const Route *route : routesInOrder(feed)) {
        if (!routeFilter.isEmpty() && route->id != routeFilter)
            continue;
        out << QStringLiteral("系統 %1  番号「%2」  %3\n")
                   .arg(shown(route->id), shown(route->shortName), shown(route->longName));
        // A broken route is still listed with its reason, followed by whatever patterns were found
        // for it.
        if (const auto broken = patterns.broken.constFind(route->id);
            broken != patterns.broken.constEnd())
            out << QStringLiteral("  取り込めません: ") << broken->description() << '\n';
        const std::vector<Pattern> mine = patterns.byRoute.value(route->id);
        for (size_t k = 0; k < mine.size(); ++k) {
            out << QStringLiteral("  パターン %1: ").arg(k + 1) << patternText(mine[k]) << '\n';
            // Patterns with the same ends look alike in the list: say where this one parts from
            // the earlier one it follows longest.
            size_t best = k, bestShared = 0;
            for (size_t e = 0; e < k; ++e) {
                if (!sameEnds(mine[e], mine[k]))
                    continue;
                const size_t shared = sharedStops(mine[e], mine[k]);
                // best == k means no candidate yet, which lets one that shares no stops be taken.
                // The strict comparison keeps the earlier pattern on a tie: sharing 4 stops with
                // pattern 1 and 6 with pattern 2 names pattern 2.
                if (best == k || shared > bestShared)
                    best = e, bestShared = shared;
            }
            if (best < k)
                out << QStringLiteral("    ") << differenceText(mine[best], best + 1, mine[k])
                    << '\n';
        }
    }
}

// The route number of the file names: the digits of the short name, else of the route id.
std::optional<int> defaultNumber(const Route &route, QString &note)
{
    // The short name goes before the id. note records which of them gave the number, for the line
    // importRoute prints.
    if (const std::optional<int> n = routeNumberFromName(route.shortName)) {
        note = QStringLiteral("（route_short_name「%1」から）").arg(shown(route.shortName));
        return n;
    }
    if (const std::optional<int> n = routeNumberFromName(route.id)) {
        note = QStringLiteral("（route_id「%1」から）").arg(shown(route.id));
        return n;
    }
    // The callers treat this differently: importRoute stops and asks for --number, importAll
    // searches for a free number from 1.
    return std::nullopt;
}

// What the output folder's index says each number was made from: number -> its CSV line.
std::map<int, QString> readIndex(const QString &dir)
{
    std::map<int, QString> rows;
    QFile f(QDir(dir).filePath(indexName));
    // A folder without a readable index counts as one where nothing is known yet.
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QList<QByteArray> lines = f.read(FeedSource::MaxFileBytes).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        bool ok = false;
        // Lines that do not start with a number are dropped. The others are kept as text, so
        // entries this run does not touch are written back as they were; of two lines with one
        // number the later stays.
        const int n = line.section(u',', 0, 0).toInt(&ok);
        if (ok)
            rows[n] = line;
    }
    return rows;
}

QString indexRouteId(const QString &line)
{
    // The field comes back as it stands in the line, without unquoting, which is why callers
    // compare it with csvField(route.id) and not with the bare id.
    return line.section(u',', 1, 1);
}

QString csvField(QString text)
{
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n')) {
        // Inner quotes are doubled before the outer ones are added, or the outer ones would be
        // doubled too: a"b becomes "a""b".
        text.replace(u'"', QStringLiteral("\"\""));
        return u'"' + text + u'"';
    }
    return text;
}

// The summary line's flag for a file most of whose cells the feed does not price.
QString unpricedText(const ImportedRoute &route)
{
    return route.mostlyUnpriced()
               ? QStringLiteral("（注意: %1 区間のうち %2 区間に運賃がありません）")
                     .arg(route.pairs)
                     .arg(route.unpricedPairs)
               : QString();
}

// The order of fields must match the header in writeIndex. importAll also reads them back by
// position, the route id from field 1 and the pattern from field 3, so moving a column breaks the
// recognition of earlier imports.
QString indexLine(int number, const Route &route, int pattern, const Pattern &p,
                  const ImportedRoute &built)
{
    return QStringList{QString::number(number),
                       csvField(route.id),
                       csvField(route.shortName),
                       QString::number(pattern),
                       csvField(p.trips.front()->id),
                       QString::number(p.times.size()),
                       csvField(p.times.front().stop->name),
                       csvField(p.times.back().stop->name),
                       QString::number(built.pairs),
                       QString::number(built.unpricedPairs),
                       built.mostlyUnpriced() ? QStringLiteral("mostly_unpriced") : QString()}
        .join(u',');
}

// Replacing a file made from another route, or by hand, needs --force.
void checkReplace(const QString &dir, int number, const Route &route,
                  const std::map<int, QString> &index, bool force)
{
    // The .hy3 file stands for the whole set: if it is absent, the number counts as unused and
    // nothing is refused.
    if (force || !QFileInfo::exists(QDir(dir).filePath(QStringLiteral("%1.hy3").arg(number))))
        return;
    const auto known = index.find(number);
    // The route is compared but not the pattern, so importing another pattern of the same route
    // may replace the files without --force.
    if (known != index.end() && indexRouteId(known->second) == csvField(route.id))
        return;
    fail(QDir(dir).filePath(QStringLiteral("%1.hy3").arg(number)), 0, {},
         QStringLiteral("%1ので置き換えません（--force で置き換えます。--number で別の番号にも"
                        "できます）")
             .arg(known != index.end() ? QStringLiteral("系統「%1」から作ったファイルな")
                                             .arg(indexRouteId(known->second))
                                       : QStringLiteral("この取り込みで作ったファイルではない")));
}

// Both files are complete in memory before either is touched; each is replaced whole.
void writeOutputs(const QString &dir, const QList<QPair<QString, QByteArray>> &files)
{
    if (!QDir().mkpath(dir))
        fail(dir, 0, {}, QStringLiteral("フォルダーを作れません"));
    // Two passes: each file is opened, written and finished before the first commit, so a full
    // disk while writing the second file is found before the first has been put in place.
    std::vector<std::unique_ptr<AtomicFile>> saves;
    for (const auto &[name, bytes] : files) {
        auto save = std::make_unique<AtomicFile>(QDir(dir).filePath(name));
        if (!save->open() || !save->write(bytes) || !save->finish())
            fail(save->path(), 0, {},
                 QStringLiteral("書き込めません（%1）").arg(save->errorString()));
        saves.push_back(std::move(save));
    }
    for (const auto &save : saves) {
        if (!save->commit())
            fail(save->path(), 0, {},
                 QStringLiteral("書き込めません（%1）").arg(save->errorString()));
    }
}

void writeIndex(const QString &dir, const std::map<int, QString> &rows)
{
    QByteArray bytes = "number,route_id,route_short_name,pattern,trip_id,stops,first_stop,"
                       "last_stop,pairs,unpriced_pairs,flag\n";
    // The map is ordered by number, so the index comes out sorted whatever order the routes were
    // imported in.
    for (const auto &[number, line] : rows)
        bytes += line.toUtf8() + '\n';
    writeOutputs(dir, {{indexName, bytes}});
}

struct Built
{
    QByteArray hy3, tape;
    ImportedRoute route;
};

// Order matters: buildRoute fills the rows that both encoders read. Nothing is written to disk
// here, so a throw leaves the output folder alone.
Built build(const Feed &feed, const Trip &trip, const Pattern &p, const Arguments &a)
{
    ImportOptions options = a.import;
    options.firstTicket = a.firstTicket;
    Built b;
    b.route = buildRoute(feed, trip, p.times, options);
    b.hy3 = DataIo::encodeHy3(b.route.rows);
    b.tape = encodeTape(b.route.rows, b.route.warnings, b.route.spoken);
    return b;
}

int importRoute(const Feed &feed, const Arguments &a, QTextStream &out, QTextStream &err)
{
    QString routeId = a.route;
    if (!routeId.isEmpty() && !feed.route(routeId))
        fail(QStringLiteral("routes.txt"), 0, QStringLiteral("route_id"),
             QStringLiteral("「%1」がありません").arg(shown(routeId)));
    const Trip *wanted = nullptr;
    // With --trip the trip decides the route. A --route or --direction given beside it acts as a
    // check and must agree with the trip.
    if (!a.trip.isEmpty()) {
        wanted = feed.trip(a.trip);
        if (!wanted)
            fail(QStringLiteral("trips.txt"), 0, QStringLiteral("trip_id"),
                 QStringLiteral("「%1」がありません").arg(shown(a.trip)));
        if (!routeId.isEmpty() && wanted->routeId != routeId)
            fail(QStringLiteral("trips.txt"), wanted->line, QStringLiteral("route_id"),
                 QStringLiteral("便「%1」は系統「%2」の便です（--route %3）")
                     .arg(shown(wanted->id), shown(wanted->routeId), shown(routeId)));
        if (!a.direction.isEmpty() && wanted->directionId != a.direction)
            fail(QStringLiteral("trips.txt"), wanted->line, QStringLiteral("direction_id"),
                 QStringLiteral("便「%1」の方向は %2 です（--direction %3）")
                     .arg(shown(wanted->id), directionText(*wanted), a.direction));
        // From here on a trip and a route request share the same path.
        routeId = wanted->routeId;
    }
    const RoutePatterns all = feed.patterns(routeId);
    printWarnings(all.warnings, err);
    // When stop times are broken for this route the import ends here, before anything is built.
    if (const auto broken = all.broken.constFind(routeId); broken != all.broken.constEnd())
        throw ToolError(*broken);
    const std::vector<Pattern> patterns = all.byRoute.value(routeId);
    std::vector<size_t> fitting;
    for (size_t k = 0; k < patterns.size(); ++k) {
        const auto &trips = patterns[k].trips;
        // A wanted trip is matched by its address, so it selects the pattern that holds that very
        // trip. Otherwise a pattern fits when no direction was asked for or at least one of its
        // trips runs in it.
        const bool fits = wanted ? std::find(trips.begin(), trips.end(), wanted) != trips.end()
                                 : a.direction.isEmpty() ||
                                       std::any_of(trips.begin(), trips.end(), [&](const Trip *t) {
                                           return t->directionId == a.direction;
                                       });
        if (fits)
            fitting.push_back(k);
    }
    if (fitting.empty() && wanted)
        fail(QStringLiteral("stop_times.txt"), 0, QStringLiteral("trip_id"),
             QStringLiteral("便「%1」に停車がありません").arg(shown(wanted->id)));
    if (fitting.empty())
        fail(QStringLiteral("trips.txt"), 0, QStringLiteral("route_id"),
             QStringLiteral("系統「%1」%2に停車のある便がありません")
                 .arg(shown(routeId), a.direction.isEmpty()
                                          ? QString()
                                          : QStringLiteral("の方向 %1 ").arg(a.direction)));
    // Without --pattern the first fitting pattern in list order is used.
    size_t chosen = fitting.front();
    if (a.pattern) {
        // The number counts among all patterns of the route, as --list prints them, not among the
        // fitting ones. Its lower bound was checked while parsing.
        if (size_t(a.pattern) > patterns.size())
            fail(QStringLiteral("stop_times.txt"), 0, {},
                 QStringLiteral("系統「%1」のパターンは %2 個です（--pattern %3）")
                     .arg(shown(routeId))
                     .arg(patterns.size())
                     .arg(a.pattern));
        chosen = size_t(a.pattern - 1);
    }
    const Pattern &pattern = patterns[chosen];
    const Trip &trip = wanted ? *wanted : *pattern.trips.front();
    const Route &route = *feed.route(routeId);
    Built built = build(feed, trip, pattern, a);

    QString numberNote;
    int number = 0;
    if (!a.number.isEmpty()) {
        // parseArguments has already checked that this is a number within range.
        number = a.number.toInt();
    } else if (const std::optional<int> n = defaultNumber(route, numberNote)) {
        number = *n;
    } else {
        fail(QStringLiteral("routes.txt"), route.line, QStringLiteral("route_short_name"),
             QStringLiteral("系統「%1」の番号を route_short_name「%2」からも route_id からも決め"
                            "られません（--number N で指定してください）")
                 .arg(shown(route.id), shown(route.shortName)));
    }
    std::map<int, QString> index = readIndex(a.out);
    // Asked before anything is written, so a refusal leaves both the files and the index as they
    // were.
    checkReplace(a.out, number, route, index, a.force);
    const QString hy3Name = QStringLiteral("%1.hy3").arg(number);
    const QString tapeName = QStringLiteral("%1tp.csv").arg(number);
    QList<QPair<QString, QByteArray>> files{{hy3Name, built.hy3}, {tapeName, built.tape}};
    // files is handed over to be extended with the timetable, so this comes before writeOutputs;
    // the names printed at the end are taken from the same list.
    addTripTimetable(files, a.feed, trip.id, built.route, number);
    writeOutputs(a.out, files);
    // Set after the files are written, so a failed write does not leave an index entry claiming
    // this number for the route. Other numbers keep their lines.
    index[number] = indexLine(number, route, int(chosen + 1), pattern, built.route);
    writeIndex(a.out, index);

    printWarnings(built.route.notes + built.route.warnings, err);
    // The last ticket is first + count - 1: with 8 tickets the range reads 1 to 8, or 0 to 7 when
    // the first ticket is 0.
    out << QStringLiteral(
               "便 %1（系統 %2, 方向 %3, 行先「%4」, パターン %5/%6, 同じパターンの便 %7 "
               "本）: 停留所 %8, 整理券 %9～%10%11\n")
               .arg(shown(trip.id), shown(trip.routeId), directionText(trip), shown(trip.headsign))
               .arg(chosen + 1)
               .arg(patterns.size())
               .arg(pattern.trips.size())
               .arg(built.route.rows.size())
               .arg(a.firstTicket)
               .arg(a.firstTicket + built.route.ticketCount - 1)
               .arg(unpricedText(built.route));
    out << QStringLiteral("系統番号 %1%2\n").arg(number).arg(numberNote);
    for (const auto &[name, bytes] : files)
        out << QDir(a.out).filePath(name) << '\n';
    return Ok;
}

// Every route (every pattern with --patterns) into one folder: a route keeps the number its
// name gives when free, else takes the next free one; the index lists what each number is.
int importAll(const Feed &feed, const Arguments &a, QTextStream &out, QTextStream &err)
{
    const RoutePatterns all = feed.patterns();
    printWarnings(all.warnings, err);
    const QHash<QString, std::vector<Pattern>> &patterns = all.byRoute;
    std::map<int, QString> index = readIndex(a.out);
    std::set<int> taken;
    // One set of files to make: a route and the position of its pattern, counted from 0. Messages
    // and the index show the position plus one.
    struct Job
    {
        const Route *route;
        size_t pattern;
    };
    std::vector<Job> jobs;
    for (const Route *route : routesInOrder(feed)) {
        const auto mine = patterns.constFind(route->id);
        // Without --patterns the loop ends after k = 0, the route's first pattern. A route without
        // patterns gets no job.
        for (size_t k = 0;
             mine != patterns.constEnd() && k < mine->size() && (k == 0 || a.patterns); ++k)
            jobs.push_back({route, k});
    }
    // A route and pattern imported before keep their number; other numbers in the index and
    // files made by other means are left alone.
    std::map<QPair<QString, int>, int> before;
    for (const auto &[number, line] : index) {
        // Keyed by the id as written in the index plus the pattern number from 1; the lookup in
        // the job loop builds its key the same way with csvField.
        before[{indexRouteId(line), line.section(u',', 3, 3).toInt()}] = number;
        taken.insert(number);
    }
    // A .hy3 file the index does not know was made by other means, so its number is not handed out
    // even though no job has taken it.
    const auto isFree = [&](int n) {
        return !taken.count(n) &&
               (index.count(n) ||
                !QFileInfo::exists(QDir(a.out).filePath(QStringLiteral("%1.hy3").arg(n))));
    };
    const auto nextFree = [&](int from) {
        // Automatic numbers start at 1. The search has no upper limit of its own; the job loop
        // compares the result with MaxRouteNumber.
        int n = std::max(from, 1);
        while (!isFree(n))
            ++n;
        return n;
    };
    // The timetables of every route's trip from one pass over stop_times.txt.
    QSet<QString> timedTrips;
    // The first trip of each pattern is the one build uses below, so its times are the ones to
    // collect. A job exists only for a route with patterns, so the lookup needs no end check.
    for (const Job &job : jobs)
        timedTrips.insert((*patterns.constFind(job.route->id))[job.pattern].trips.front()->id);
    CsvReader stopTimes = feed.stopTimes();
    const TripTimes times(stopTimes, timedTrips);
    int written = 0;
    // A sync per file would cost more than the whole import of a route.
    BatchWriter batch(a.out);
    QStringList failedRoutes;
    QSet<QString> said; // notes that hold for every route: once a run
    // Prints each message but counts a route once: with --patterns, two failing patterns give two
    // lines and one failed route.
    const auto failRoute = [&](const Route &route, const QString &message) {
        if (!failedRoutes.contains(route.id))
            failedRoutes << route.id;
        err << QStringLiteral("hy3tool gtfs: 系統「%1」: ").arg(shown(route.id)) << message << '\n';
    };
    // A route the stop times break is named once, whatever patterns --patterns asks for.
    for (const Route *route : routesInOrder(feed)) {
        if (const auto broken = all.broken.constFind(route->id); broken != all.broken.constEnd())
            failRoute(*route, broken->description());
    }
    QElapsedTimer clock;
    clock.start();
    qint64 lastReport = 0;
    for (size_t j = 0; j < jobs.size(); ++j) {
        const Route &route = *jobs[j].route;
        const Pattern &pattern = (*patterns.constFind(route.id))[jobs[j].pattern];
        // At most about one progress line a second. The flush is needed because the stream is
        // buffered and would hold the line back.
        if (clock.elapsed() - lastReport >= 1000) {
            lastReport = clock.elapsed();
            err << QStringLiteral("hy3tool gtfs: %1/%2 系統目を取り込み中…\n")
                       .arg(j + 1)
                       .arg(jobs.size());
            err.flush();
        }
        QString note;
        const std::optional<int> wish = defaultNumber(route, note);
        const auto known = before.find({csvField(route.id), int(jobs[j].pattern + 1)});
        // A number from an earlier import comes first, then the one in the route's name, then the
        // next free one. If route "12" finds 12 taken, the search starts at 13; a route without
        // digits starts at 1.
        const int number = known != before.end()   ? known->second
                           : wish && isFree(*wish) ? *wish
                                                   : nextFree(wish ? *wish + 1 : 1);
        // Already reported before the loop. The number has not been entered in taken yet, so a
        // broken route uses none up.
        if (all.broken.contains(route.id))
            continue;
        // The search ran past five digits. Later jobs still go on, as they may have a number from
        // before.
        if (number > MaxRouteNumber) {
            failRoute(route, QStringLiteral("空いている番号がありません"));
            continue;
        }
        taken.insert(number);
        try {
            Built built = build(feed, *pattern.trips.front(), pattern, a);
            // Stands before stage, so a refused route has no files in the batch; the throw is
            // caught below and the next job goes on.
            checkReplace(a.out, number, route, index, a.force);
            QList<QPair<QString, QByteArray>> files{
                {QStringLiteral("%1.hy3").arg(number), built.hy3},
                {QStringLiteral("%1tp.csv").arg(number), built.tape}};
            addTripTimetable(files, times, pattern.trips.front()->id, built.route, number);
            batch.stage(files);
            // The index entry follows a successful stage, so a route that failed keeps whatever
            // line it had before. The files themselves take their places at the commit after the
            // loop.
            index[number] =
                indexLine(number, route, int(jobs[j].pattern + 1), pattern, built.route);
            ++written;
            for (const QString &note : built.route.notes) {
                // The same note can come back with each route; `said` lets it through once, while
                // warnings are printed for each route with its id.
                if (!said.contains(note)) {
                    said.insert(note);
                    printWarnings({note}, err);
                }
            }
            for (const QString &w : built.route.warnings)
                err << QStringLiteral("hy3tool gtfs: 警告: 系統「%1」: ").arg(shown(route.id)) << w
                    << '\n';
            out << QStringLiteral("%1: 系統 %2 パターン %3（停留所 %4, 整理券 %5）%6\n")
                       .arg(number)
                       .arg(shown(route.id))
                       .arg(jobs[j].pattern + 1)
                       .arg(built.route.rows.size())
                       .arg(built.route.ticketCount)
                       .arg(unpricedText(built.route));
        } catch (const ToolError &e) {
            // Gives the number back, as no files were staged under it.
            taken.erase(number);
            failRoute(route, e.diagnostic.description());
        } catch (const RkError &e) {
            // The route file's own writer refuses what it cannot hold.
            taken.erase(number);
            failRoute(route, e.description());
        }
    }
    const int failed = int(failedRoutes.size());
    if (written > 0) {
        // The commit comes before the index: if it throws, the index is not rewritten and does not
        // list files that may not be in place. With nothing written, the folder's index is left as
        // it is.
        batch.commit();
        writeIndex(a.out, index);
    }
    QStringList failedNames;
    // The summary names at most 20 failed routes and marks that there are more; the count before
    // them is complete.
    for (const QString &id : failedRoutes.mid(0, 20))
        failedNames << shown(id);
    out << QStringLiteral("%1 件を書きました%2。一覧: %3\n")
               .arg(written)
               .arg(failed ? QStringLiteral("（%1 系統は取り込めません: %2%3）")
                                 .arg(failed)
                                 .arg(failedNames.join(QStringLiteral("、")),
                                      failed > 20 ? QStringLiteral(" ほか") : QString())
                           : QString())
               .arg(QDir(a.out).filePath(indexName));
    // One failed route makes the exit code 1 even though the others were written.
    return failed ? Problems : Ok;
}

} // namespace

int runGtfsCommand(const QStringList &args, QTextStream &out, QTextStream &err)
{
    Arguments a;
    try {
        // A QString is thrown for usage errors alone, so this catch surrounds just the parsing;
        // anything wrong with the data is caught further down and gives 1.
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
        // One route asked for by id: the others' trips and rules need not be kept.
        const Feed feed = Feed::load(source, a.all || !a.trip.isEmpty() ? QString() : a.route);
        printWarnings(feed.warnings, err);
        if (a.list)
            listFeed(feed, a.route, out, err);
        else if (a.all)
            rc = importAll(feed, a, out, err);
        else
            rc = importRoute(feed, a, out, err);
        // Asked after the command has run, because importAll still reads stop times while it
        // works.
        if (const QStringList unused = source.unread(); !unused.isEmpty())
            out << QStringLiteral("使わなかったファイル: %1\n")
                       .arg(unused.join(QStringLiteral(", ")));
    } catch (const ToolError &e) {
        err << QStringLiteral("hy3tool gtfs: ") << e.diagnostic.description() << '\n';
        rc = Problems;
    } catch (const RkError &e) {
        err << QStringLiteral("hy3tool gtfs: ") << e.description() << '\n';
        rc = Problems;
    } catch (const std::bad_alloc &) {
        // A very large feed can exhaust memory; this turns it into an ordinary message and exit
        // code 1 instead of ending the program.
        err << QStringLiteral("hy3tool gtfs: メモリが足りません") << '\n';
        rc = Problems;
    }
    out.flush();
    err.flush();
    return rc;
}
