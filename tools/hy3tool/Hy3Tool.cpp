// SPDX-License-Identifier: MIT
#include "Hy3Tool.h"

#include "Diagnostic.h"
#include "FareCsv.h"
#include "Hy3Check.h"
#include "PanelFit.h"
#include "SourceText.h"
#include "TapeCheck.h"
#include "TapeSource.h"
#include "TimetableCheck.h"
#include "core/AtomicFile.h"
#include "core/DataIo.h"
#include "core/KanaReading.h"
#include "core/RkError.h"
#include "core/ShiftJis.h"
#include "core/TapeFile.h"
#include "core/Timetable.h"
#include "gtfs/GtfsCommand.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdio>

namespace {

// Far above any real route (301 stops of 150 fares is about 100 KB), far below harm.
constexpr qint64 MaxHy3Bytes = 64LL * 1024 * 1024;
constexpr qint64 MaxCsvBytes = 64LL * 1024 * 1024;

// A lone "-" is a path here, the standard stream, so it must not be taken for an option.
bool isOption(const QString &arg)
{
    return arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-");
}

// Written whole or not at all: a failed write leaves the old file as it was.
void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QString reason;
    if (!AtomicFile::writeWhole(path, bytes, reason))
        throw ToolError(
            Diagnostic{path, 0, 0, -1, 0, QStringLiteral("書き込めません（%1）").arg(reason)});
}

// This accepts every .csv name, timetables included, so check() has to ask for a timetable name
// first.
bool isTapeFileName(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

bool isHy3FileName(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive);
}

bool isStdStream(const QString &path)
{
    return path == QLatin1String("-");
}

// How messages name "-".
QString shownName(const QString &path)
{
    // The text names the input side, so it is used for input paths; writeStdout() names standard
    // output itself.
    return isStdStream(path) ? QStringLiteral("(標準入力)") : path;
}

// A file, or standard input for "-": never more than maxBytes.
QByteArray readInput(const QString &path, qint64 maxBytes)
{
    if (!isStdStream(path))
        return readInputFile(path, maxBytes);
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw ToolError(Diagnostic{shownName(path), 0, 0, -1, 0,
                                   QStringLiteral("読み込めません（%1）").arg(in.errorString())});
    QByteArray bytes;
    // Reads at most one byte past the limit, which is enough to tell a full input from one too
    // large. With 64 MiB, 67108864 bytes pass, while the 67108865th ends the loop and is refused
    // below, however much more the stream would give.
    while (bytes.size() <= maxBytes) {
        const QByteArray chunk = in.read(std::min<qint64>(64 * 1024, maxBytes + 1 - bytes.size()));
        // An empty chunk means either the end or a read error; the error is told apart after the
        // loop.
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (in.error() != QFileDevice::NoError)
        throw ToolError(Diagnostic{shownName(path), 0, 0, -1, 0,
                                   QStringLiteral("読み込めません（%1）").arg(in.errorString())});
    if (bytes.size() > maxBytes)
        throw ToolError(
            Diagnostic{shownName(path), 0, 0, -1, 0,
                       QStringLiteral("ファイルが大きすぎます（%1 バイトまで）").arg(maxBytes)});
    return bytes;
}

// Sends bytes as they are, past the m_out text stream. A short write or a failed flush counts as
// failure, since an error such as a full disk may show only when the buffered data is pushed out.
void writeStdout(const QByteArray &bytes)
{
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) ||
        out.write(bytes) != bytes.size() || !out.flush() || ::fflush(stdout) != 0)
        throw ToolError(Diagnostic{QStringLiteral("(標準出力)"), 0, 0, -1, 0,
                                   QStringLiteral("書き込めません（%1）").arg(out.errorString())});
}

// A file, or standard output for "-".
void writeOutput(const QString &path, const QByteArray &bytes)
{
    if (isStdStream(path))
        writeStdout(bytes);
    else
        writeFileAtomically(path, bytes);
}

bool asksForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
}

QString warningText(const QString &message)
{
    return QStringLiteral("警告: ") + message;
}

// What the panels cannot show of a valid route file, placed at the record, offset and field.
std::vector<Diagnostic> panelWarnings(const QByteArray &bytes, const QString &name)
{
    // The caller runs this only after Hy3Check found no problem, so the bytes can be parsed and
    // the record offsets worked out from the rows.
    const DataIo::Hy3Route route = DataIo::parseHy3(bytes);
    std::vector<qint64> starts; // byte offset of each record
    qint64 at = 2;
    for (const FareRow &row : route.rows) {
        starts.push_back(at);
        // A record is 304 bytes plus its name: 2 for the name length, 2 for the ticket number and
        // 300 for 150 fares. The first starts at 2, after the stop count; if its name has 6 bytes,
        // the second starts at 312.
        at += 304 + ShiftJis::encode(row.Chimei).size();
    }
    std::vector<Diagnostic> out;
    for (const PanelFit::Finding &f : PanelFit::check(route.rows)) {
        const qint64 nameBytes = ShiftJis::encode(route.rows[f.row].Chimei).size();
        // Holds for field 2, the ticket number, and the fares after it, each 2 bytes wide. In a
        // first record with a 6-byte name the ticket number is at 2 + 2 + 6 = 10 and fare 1, field
        // 3, at 12.
        const qint64 offset = starts[f.row] + 2 + nameBytes + 2 * (f.field - 2);
        out.push_back(Diagnostic{name, 0, int(f.row) + 1, offset, f.field, warningText(f.message)});
    }
    return out;
}

const QString exitCodes =
    QStringLiteral("終了コード: 0 正常, 1 入力に問題あり・読み書きできない, 2 使い方の誤り。\n");

} // namespace

// Returns an empty string for a command it has no text for. runCommand() uses that to decide
// whether to answer --help itself, so gtfs, which has none here, gets its --help passed on.
QString Hy3Tool::commandHelp(const QString &command)
{
    if (command == QLatin1String("import"))
        return QStringLiteral(
            "  hy3tool import IN.csv OUT.hy3\n"
            "      CSV（UTF-8 または Shift_JIS）から運賃データファイルを作ります。1行に1停留所:\n"
            "      停留所名, 整理券番号, 運賃1, 運賃2, ... (150列まで)。空欄の運賃は 0。\n"
            "      問題はすべて挙げ、表示器が表示しきれない運賃・整理券は警告します。\n"
            "      1行目の整理券番号が整数でなければ見出し行とみなします。\n"
            "      IN に - で標準入力、OUT に - で標準出力。\n");
    if (command == QLatin1String("export"))
        return QStringLiteral(
            "  hy3tool export [--excel] IN.hy3 [OUT.csv]\n"
            "      運賃データファイルを CSV（UTF-8）に戻します。OUT を省くか - で標準出力へ。\n"
            "      IN に - で標準入力。--excel で表計算ソフトがそのまま開ける Shift_JIS・CR LF "
            "に。\n"
            "      運賃 0 は発行前の整理券（消灯）、-1 "
            "は深夜も2倍にしない値（乗った停留所の欄など）。\n");
    if (command == QLatin1String("check"))
        return QStringLiteral(
            "  hy3tool check FILE...\n"
            "      運賃データファイル（*.hy3）と放送データファイル（*tp.csv）を検査し、問題を\n"
            "      すべて挙げます（1ファイルにつき最初の 100 件と、残りの件数）。\n"
            "      時刻表（*tt.csv）は読めるかと、隣の <N>.hy3 と停留所が合うかを見ます。\n"
            "      - は標準入力で、種類は --hy3 か --tape か --timetable で指定します。\n");
    if (command == QLatin1String("tape"))
        return QStringLiteral(
            "  hy3tool tape IN.txt OUT.csv\n"
            "      放送文の原稿（1行に 放送文,送りフラグ,サウンドフラグ）を Shift_JIS・CR LF の\n"
            "      放送データファイルにします。IN に - で標準入力、OUT に - で標準出力。\n");
    if (command == QLatin1String("speak"))
        return QStringLiteral(
            "  hy3tool speak FILE\n"
            "      "
            "放送データファイルか原稿の放送文を、漢字を読めない音声合成エンジン（espeak-ng）に\n"
            "      渡すかなで1行ずつ表示します（MeCab の読みと、文中の 本町《ほんまち》 "
            "の読み）。\n"
            "      FILE に - で標準入力。\n");
    return {};
}

QString Hy3Tool::usage()
{
    QString text = QStringLiteral("使い方: hy3tool COMMAND ...\n"
                                  "        hy3tool --version | --help | COMMAND --help\n"
                                  "\n");
    for (const char *command : {"import", "export", "check", "tape", "speak"})
        text += commandHelp(QString::fromLatin1(command));
    text += QStringLiteral(
        "  hy3tool gtfs FEED.zip|FOLDER --out DIR ...\n"
        "      GTFS-JP のデータから運賃データと放送データを作ります（hy3tool gtfs --help）。\n");
    text += QStringLiteral("\n") + exitCodes +
            QStringLiteral(
                "メッセージは標準エラーへ \"hy3tool: FILE:LINE: field N: ...\" の形で出ます。\n"
                "出力ファイルは全部書けたときだけ置き換わり、失敗すると元のままです。\n");
    return text;
}

QString Hy3Tool::version()
{
    // The pieces are joined by the compiler, so HY3TOOL_VERSION must be defined as a string
    // literal.
    return QStringLiteral("hy3tool " HY3TOOL_VERSION "\n");
}

// Runs the command, then turns lost standard output into a failure: output that could not be
// written must not end with exit code 0. A result other than Ok is passed on unchanged.
int Hy3Tool::run(const QStringList &args)
{
    const int result = runCommand(args);
    // Whatever the command printed (a list, the help, the version) must have arrived.
    m_out.flush();
    // A command that failed has said why already.
    if (result != Ok || m_out.status() == QTextStream::Ok)
        return result;
    m_err << Diagnostic{QStringLiteral("(標準出力)"), 0, 0, -1, 0, QStringLiteral("書き込めません")}
                 .format()
          << '\n';
    m_err.flush();
    return Problems;
}

// Picks the command and maps its outcome to an exit code. A ToolError thrown anywhere below
// becomes one message and Problems; other exception types are not caught here, so commands must
// turn them into ToolError first, as exportCsv() does with RkError.
int Hy3Tool::runCommand(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("コマンドを指定してください"));
    const QString &command = args.front();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        m_out << usage();
        return Ok;
    }
    if (command == QLatin1String("--version")) {
        m_out << version();
        return Ok;
    }
    // Help wins over whatever else was given, and nothing is read or written then.
    if (const QString help = commandHelp(command); !help.isEmpty() && asksForHelp(rest)) {
        m_out << QStringLiteral("使い方:\n") << help << QStringLiteral("\n") << exitCodes;
        return Ok;
    }
    try {
        if (command == QLatin1String("import"))
            return importCsv(rest);
        if (command == QLatin1String("export"))
            return exportCsv(rest);
        if (command == QLatin1String("check"))
            return check(rest);
        if (command == QLatin1String("tape"))
            return tape(rest);
        if (command == QLatin1String("speak"))
            return speak(rest);
        if (command == QLatin1String("gtfs"))
            return gtfs(rest);
    } catch (const ToolError &e) {
        m_err << e.diagnostic.format() << '\n';
        m_err.flush();
        return Problems;
    }
    // Reached only when no name matched, as each branch above returns.
    return usageError(QStringLiteral("不明なコマンド「%1」").arg(command));
}

// Kept apart from Problems so that a script can tell a wrong call from bad input. It returns the
// code, which lets callers report and leave in one statement.
int Hy3Tool::usageError(const QString &message)
{
    m_err << QStringLiteral("hy3tool: ") << message << '\n'
          << QStringLiteral("hy3tool --help で使い方を表示します。") << '\n';
    m_err.flush();
    return Usage;
}

// Collects every parse problem instead of stopping at the first, so one run shows all that needs
// mending. The output is written last and only if the parse found nothing, so a refused CSV leaves
// an existing file untouched.
int Hy3Tool::importCsv(const QStringList &args)
{
    if (args.size() != 2 || isOption(args[0]) || isOption(args[1]))
        return usageError(QStringLiteral("使い方: hy3tool import IN.csv OUT.hy3"));
    const QString &in = args[0];
    const QString &outPath = args[1];
    const SourceText source = SourceText::decode(readInput(in, MaxCsvBytes), shownName(in));
    std::vector<Diagnostic> problems;
    std::vector<int> lines;
    const std::vector<FareRow> rows = FareCsv::parse(source.text, shownName(in), problems, &lines);
    // Taken before the panel warnings join the same list: they are printed too but must not stop
    // the output from being written.
    const bool clean = problems.empty();
    // Rows with errors hold stand-ins: what the panels would show of them means nothing.
    for (const PanelFit::Finding &f :
         clean ? PanelFit::check(rows) : std::vector<PanelFit::Finding>())
        problems.push_back(
            Diagnostic{shownName(in), lines[f.row], 0, -1, f.field, warningText(f.message)});
    // The sort is stable, so messages for the same line keep the order in which they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const Diagnostic &a, const Diagnostic &b) { return a.line < b.line; });
    for (const Diagnostic &d : problems)
        m_err << d.format() << '\n';
    m_err.flush();
    if (!clean)
        return Problems;
    writeOutput(outPath, DataIo::encodeHy3(rows));
    return Ok;
}

int Hy3Tool::exportCsv(const QStringList &given)
{
    // --excel: what a Japanese spreadsheet opens as it is, Shift_JIS with CR LF.
    QStringList args = given;
    // The option may stand anywhere among the arguments. It is removed before the test below,
    // which refuses anything else that looks like an option and counts only the paths.
    const bool excel = args.removeAll(QStringLiteral("--excel")) > 0;
    if (args.isEmpty() || args.size() > 2 || isOption(args[0]) ||
        (args.size() == 2 && isOption(args[1])))
        return usageError(QStringLiteral("使い方: hy3tool export [--excel] IN.hy3 [OUT.csv]"));
    const QString in = shownName(args[0]);
    const QByteArray bytes = readInput(args[0], MaxHy3Bytes);
    DataIo::Hy3Route route;
    try {
        route = DataIo::parseHy3(bytes);
    } catch (const RkError &e) {
        // The check knows the record and offset where the file is cut: its last placed problem.
        const std::vector<Diagnostic> problems = Hy3Check::check(bytes, in);
        // Searches from the back because a cut ends the walk and is therefore the last problem
        // with a place. The note on omitted problems may follow it, but has offset -1 and is
        // passed over. If no problem has a place, the parser's own description is used.
        const auto placed = std::find_if(problems.rbegin(), problems.rend(),
                                         [](const Diagnostic &d) { return d.offset >= 0; });
        throw ToolError(placed == problems.rend() ? Diagnostic{in, 0, 0, -1, 0, e.description()}
                                                  : *placed);
    }
    // Too many stops is only a notice here: the export goes on and the exit code stays 0, while
    // check counts the same file as faulty.
    if (route.N > DataIo::MaxRows)
        m_err << Diagnostic{in,
                            0,
                            0,
                            0,
                            0,
                            QStringLiteral(
                                "停留所が %1 件あります。表示器が読む %2 件までを書き出します")
                                .arg(route.N)
                                .arg(DataIo::MaxRows)}
                     .format()
              << '\n';
    // write() ends its lines with a bare LF, so the replacement below cannot double an existing
    // CR.
    QString text = FareCsv::write(route.rows);
    if (excel)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The names came out of Shift_JIS, so they go back into it whole.
    const QByteArray csv = excel ? ShiftJis::encode(text) : text.toUtf8();
    if (args.size() == 2 && !isStdStream(args[1])) {
        writeFileAtomically(args[1], csv);
    } else if (excel) {
        // Shift_JIS goes out as raw bytes because m_out takes text, not bytes already encoded.
        writeStdout(csv);
    } else {
        m_out << QString::fromUtf8(csv);
        m_out.flush();
        // Throwing gives a result other than Ok, so run() does not report the same failed stream a
        // second time.
        if (m_out.status() != QTextStream::Ok)
            throw ToolError(Diagnostic{QStringLiteral("(標準出力)"), 0, 0, -1, 0,
                                       QStringLiteral("書き込めません")});
    }
    return Ok;
}

int Hy3Tool::check(const QStringList &args)
{
    // --hy3 / --tape name the kind of the files after them whose names do not tell it ("-").
    enum class Kind
    {
        ByName,
        Hy3,
        Tape,
        Timetable
    };
    // The whole command line is sorted into files and kinds before any is opened, so a usage error
    // in the last argument ends the command with no file checked.
    std::vector<std::pair<QString, Kind>> files;
    Kind given = Kind::ByName;
    bool skipped = false;
    for (const QString &arg : args) {
        // The kind holds for every file after it until another kind option comes, and goes before
        // the file name: after --tape, even a *.hy3 file is checked as an announcement file.
        if (arg == QLatin1String("--hy3")) {
            given = Kind::Hy3;
            continue;
        }
        if (arg == QLatin1String("--tape")) {
            given = Kind::Tape;
            continue;
        }
        if (arg == QLatin1String("--timetable")) {
            given = Kind::Timetable;
            continue;
        }
        if (isOption(arg))
            return usageError(QStringLiteral("不明なオプション「%1」").arg(arg));
        // `check DIR/*` over an import folder: the import's own list is no announcement file.
        if (given == Kind::ByName && QFileInfo(arg).fileName() == QLatin1String("gtfs-index.csv")) {
            m_out << QStringLiteral("%1: hy3tool gtfs の一覧なので検査しません\n").arg(arg);
            skipped = true;
            continue;
        }
        Kind kind = given;
        // Timetables end in .csv as well, so they are recognised before the general .csv test
        // would claim them as announcement files.
        if (kind == Kind::ByName && TimetableCheck::isTimetableName(arg))
            kind = Kind::Timetable;
        // ByName left over at this point means that the name tells nothing. "-" ends up here
        // unless a kind option came before it.
        if (kind == Kind::ByName)
            kind = isHy3FileName(arg) ? Kind::Hy3 : isTapeFileName(arg) ? Kind::Tape : Kind::ByName;
        if (kind == Kind::ByName)
            return usageError(
                QStringLiteral("「%1」の種類がわかりません（*.hy3 か *tp.csv、または --hy3 / "
                               "--tape を前に付けてください）")
                    .arg(arg));
        files.emplace_back(arg, kind);
    }
    // Pushes the skip notes out before the first message goes to standard error, so that they
    // appear in order on a terminal.
    m_out.flush();
    // A command line that named only the skipped list is no wrong call, unlike one with no files
    // at all.
    if (files.empty() && skipped)
        return Ok;
    if (files.empty())
        return usageError(QStringLiteral("使い方: hy3tool check FILE..."));
    bool clean = true;
    for (const auto &[path, kind] : files) {
        std::vector<Diagnostic> problems, warnings;
        // The try is inside the loop: a file that cannot be read becomes a problem of its own and
        // the files after it are still checked.
        try {
            const QString name = shownName(path);
            if (kind == Kind::Hy3) {
                const QByteArray bytes = readInput(path, MaxHy3Bytes);
                problems = Hy3Check::check(bytes, name);
                // Panel warnings need a file that parses, so they are worked out only when the
                // check found nothing.
                if (problems.empty())
                    warnings = panelWarnings(bytes, name);
            } else if (kind == Kind::Timetable)
                problems = TimetableCheck::check(readInput(path, Timetable::maxFileBytes), name,
                                                 path == QLatin1String("-") ? QString() : path);
            else
                problems = TapeCheck::check(readInput(path, TapeFile::maxFileBytes), name);
        } catch (const ToolError &e) {
            problems.push_back(e.diagnostic);
        }
        for (const Diagnostic &d : problems)
            m_err << d.format() << '\n';
        for (const Diagnostic &d : warnings)
            m_err << d.format() << '\n';
        // One faulty file makes the whole run fail, but warnings alone leave the exit code at 0.
        clean = clean && problems.empty();
    }
    m_err.flush();
    return clean ? Ok : Problems;
}

// Converts the script to the announcement format in memory and checks the result with the same
// TapeCheck as the check command. Only a result without problems is written, so a faulty script
// leaves an existing output file as it was.
int Hy3Tool::tape(const QStringList &args)
{
    if (args.size() != 2 || isOption(args[0]) || isOption(args[1]))
        return usageError(QStringLiteral("使い方: hy3tool tape IN.txt OUT.csv"));
    const QString in = shownName(args[0]);
    const SourceText source = SourceText::decode(readInput(args[0], TapeFile::maxFileBytes), in);
    const QByteArray bytes = TapeSource::toTapeCsv(source.text, in);
    // Lines of the result are the lines of the source, so the check's places fit both.
    const std::vector<Diagnostic> problems = TapeCheck::check(bytes, in);
    if (!problems.empty()) {
        for (const Diagnostic &d : problems)
            m_err << d.format() << '\n';
        m_err.flush();
        return Problems;
    }
    writeOutput(args[1], bytes);
    return Ok;
}

// Turns announcements into kana, one line each on standard output. Script and finished data file
// take the same path, decoding, conversion and parsing, so that both give the lines a tape parser
// would see.
int Hy3Tool::speak(const QStringList &args)
{
    if (args.size() != 1 || isOption(args[0]))
        return usageError(QStringLiteral("使い方: hy3tool speak FILE"));
    const QString in = shownName(args[0]);
    const SourceText source = SourceText::decode(readInput(args[0], TapeFile::maxFileBytes), in);
    // Either kind of file reads as text; the tape's own parser then gives the announcements.
    const TapeParse parsed = TapeFile::parse(TapeSource::toTapeCsv(source.text, in));
    // The parser reports one problem by value; it is rethrown as a ToolError so that it is printed
    // with file, line and field like the others, before any announcement has been shown.
    if (parsed.error) {
        const TapeProblem &p = *parsed.error;
        throw ToolError(Diagnostic{in, p.line, 0, -1, p.field, p.message});
    }
    KanaReading reading;
    QString why;
    // A reading that cannot be opened is no failure: the reason is shown once, the lines are still
    // printed with the readings written in the text, and the exit code stays 0.
    if (!reading.open(&why)) {
        m_err << QStringLiteral("hy3tool: ") << why
              << QStringLiteral("（文中の読みのほかは書いたまま表示します）") << '\n';
        // Flushed now so that the notice comes ahead of the lines it explains.
        m_err.flush();
    }
    for (const TapeLine &line : parsed.lines)
        m_out << reading.speakable(line.TapeText) << '\n';
    return Ok;
}

// Hands over the arguments unchecked, --help among them, with both streams; the result becomes the
// exit code. The call runs inside the try of runCommand(), so a ToolError from it is reported
// there, and run() still flushes m_out afterwards.
int Hy3Tool::gtfs(const QStringList &args)
{
    return runGtfsCommand(args, m_out, m_err);
}
