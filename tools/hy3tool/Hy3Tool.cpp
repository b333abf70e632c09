#include "Hy3Tool.h"

#include "Diagnostic.h"
#include "FareCsv.h"
#include "Hy3Check.h"
#include "SourceText.h"
#include "TapeCheck.h"
#include "TapeSource.h"
#include "core/DataIo.h"
#include "core/RkError.h"
#include "core/TapeFile.h"
#include "gtfs/GtfsCommand.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

// Far above any real route (301 stops of 150 fares is about 100 KB), far below harm.
constexpr qint64 MaxHy3Bytes = 64LL * 1024 * 1024;
constexpr qint64 MaxCsvBytes = 64LL * 1024 * 1024;

bool isOption(const QString &arg)
{
    return arg.startsWith(QLatin1Char('-')) && arg != QLatin1String("-");
}

// Written whole or not at all: a failed write leaves the old file as it was.
void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ToolError(Diagnostic{path, 0, 0, -1, 0,
                                   QStringLiteral("書き込めません（%1）").arg(file.errorString())});
}

bool isTapeFileName(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

bool isHy3FileName(const QString &path)
{
    return QFileInfo(path).fileName().endsWith(QLatin1String(".hy3"), Qt::CaseInsensitive);
}

} // namespace

QString Hy3Tool::usage()
{
    QString text = QStringLiteral(
        "使い方: hy3tool COMMAND ...\n"
        "\n"
        "  hy3tool import IN.csv OUT.hy3\n"
        "      CSV（UTF-8 または Shift_JIS）から運賃データファイルを作ります。1行に1停留所:\n"
        "      停留所名, 整理券番号, 運賃1, 運賃2, ... (150列まで)。空欄の運賃は 0。\n"
        "      1行目の整理券番号が整数でなければ見出し行とみなします。\n"
        "  hy3tool export IN.hy3 [OUT.csv]\n"
        "      運賃データファイルを CSV（UTF-8）に戻します。OUT を省くと標準出力へ。\n"
        "  hy3tool check FILE...\n"
        "      運賃データファイル（*.hy3）と放送データファイル（*tp.csv）を検査します。\n"
        "  hy3tool tape IN.txt OUT.csv\n"
        "      放送文の原稿（1行に 放送文,送りフラグ,サウンドフラグ）を Shift_JIS・CR LF の\n"
        "      放送データファイルにします。\n");
    text += QStringLiteral(
        "  hy3tool gtfs FEED.zip|FOLDER --out DIR ...\n"
        "      GTFS-JP のデータから運賃データと放送データを作ります（hy3tool gtfs --help）。\n");
    text += QStringLiteral(
        "\n"
        "終了コード: 0 正常, 1 入力に問題あり, 2 使い方の誤り。\n"
        "メッセージは標準エラーへ \"hy3tool: FILE:LINE: field N: ...\" の形で出ます。\n");
    return text;
}

int Hy3Tool::run(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("コマンドを指定してください"));
    const QString &command = args.front();
    const QStringList rest = args.mid(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        m_out << usage();
        m_out.flush();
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
        if (command == QLatin1String("gtfs"))
            return gtfs(rest);
    } catch (const ToolError &e) {
        m_err << e.diagnostic.format() << '\n';
        m_err.flush();
        return Problems;
    }
    return usageError(QStringLiteral("不明なコマンド「%1」").arg(command));
}

int Hy3Tool::usageError(const QString &message)
{
    m_err << QStringLiteral("hy3tool: ") << message << '\n'
          << QStringLiteral("hy3tool --help で使い方を表示します。") << '\n';
    m_err.flush();
    return Usage;
}

int Hy3Tool::importCsv(const QStringList &args)
{
    if (args.size() != 2 || isOption(args[0]) || isOption(args[1]))
        return usageError(QStringLiteral("使い方: hy3tool import IN.csv OUT.hy3"));
    const QString &in = args[0];
    const QString &outPath = args[1];
    const SourceText source = SourceText::decode(readInputFile(in, MaxCsvBytes), in);
    const std::vector<FareRow> rows = FareCsv::parse(source.text, in);
    writeFileAtomically(outPath, DataIo::encodeHy3(rows));
    return Ok;
}

int Hy3Tool::exportCsv(const QStringList &args)
{
    if (args.isEmpty() || args.size() > 2 || isOption(args[0]) ||
        (args.size() == 2 && isOption(args[1])))
        return usageError(QStringLiteral("使い方: hy3tool export IN.hy3 [OUT.csv]"));
    const QString &in = args[0];
    const QByteArray bytes = readInputFile(in, MaxHy3Bytes);
    DataIo::Hy3Route route;
    try {
        route = DataIo::parseHy3(bytes);
    } catch (const RkError &e) {
        // The check knows the record and offset where the file is cut.
        const std::vector<Diagnostic> problems = Hy3Check::check(bytes, in);
        throw ToolError(problems.empty() ? Diagnostic{in, 0, 0, -1, 0, e.description()}
                                         : problems.back());
    }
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
    const QByteArray csv = FareCsv::write(route.rows).toUtf8();
    if (args.size() == 2) {
        writeFileAtomically(args[1], csv);
    } else {
        m_out << QString::fromUtf8(csv);
        m_out.flush();
    }
    return Ok;
}

int Hy3Tool::check(const QStringList &args)
{
    if (args.isEmpty())
        return usageError(QStringLiteral("使い方: hy3tool check FILE..."));
    for (const QString &path : args) {
        if (isOption(path))
            return usageError(QStringLiteral("不明なオプション「%1」").arg(path));
        if (!isHy3FileName(path) && !isTapeFileName(path))
            return usageError(
                QStringLiteral("「%1」の種類がわかりません（*.hy3 か *tp.csv を指定してください）")
                    .arg(path));
    }
    bool clean = true;
    for (const QString &path : args) {
        std::vector<Diagnostic> problems;
        try {
            if (isHy3FileName(path))
                problems = Hy3Check::check(readInputFile(path, MaxHy3Bytes), path);
            else
                problems = TapeCheck::check(readInputFile(path, TapeFile::maxFileBytes), path);
        } catch (const ToolError &e) {
            problems.push_back(e.diagnostic);
        }
        for (const Diagnostic &d : problems)
            m_err << d.format() << '\n';
        clean = clean && problems.empty();
    }
    m_err.flush();
    return clean ? Ok : Problems;
}

int Hy3Tool::tape(const QStringList &args)
{
    if (args.size() != 2 || isOption(args[0]) || isOption(args[1]))
        return usageError(QStringLiteral("使い方: hy3tool tape IN.txt OUT.csv"));
    const QString &in = args[0];
    const SourceText source = SourceText::decode(readInputFile(in, TapeFile::maxFileBytes), in);
    const QByteArray bytes = TapeSource::toTapeCsv(source.text, in);
    // Lines of the result are the lines of the source, so the check's places fit both.
    const std::vector<Diagnostic> problems = TapeCheck::check(bytes, in);
    if (!problems.empty()) {
        for (const Diagnostic &d : problems)
            m_err << d.format() << '\n';
        m_err.flush();
        return Problems;
    }
    writeFileAtomically(args[1], bytes);
    return Ok;
}

int Hy3Tool::gtfs(const QStringList &args)
{
    return runGtfsCommand(args, m_out, m_err);
}
