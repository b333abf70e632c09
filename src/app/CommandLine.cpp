// SPDX-License-Identifier: MIT
#include "app/CommandLine.h"

#include "core/PanelModel.h"

#include <QDir>
#include <QFileInfo>

namespace CommandLine {

// Walks the list once and returns the first entry that is neither --model, its value, nor the
// --model= form. For "--model", "rk40", "x" the index jumps from 0 to 2 and "x" is returned. A
// --model at the very end passes as known, because the loop simply finishes.
QString unknownArgument(const QStringList &remaining)
{
    for (qsizetype i = 0; i < remaining.size(); ++i) {
        const QString &arg = remaining[i];
        if (arg == QLatin1String("--model"))
            ++i;
        else if (!arg.startsWith(QLatin1String("--model=")))
            return arg;
    }
    return {};
}

// Scans all the arguments before choosing, so their order does not matter: with both --help and
// --version given, the help text is returned.
QString infoText(const QStringList &arguments, const QString &exeName)
{
    bool help = false;
    bool version = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (arg == QLatin1String("--model"))
            ++i; // its value, whatever it looks like
        else if (arg == QLatin1String("--help") || arg == QLatin1String("-h"))
            help = true;
        else if (arg == QLatin1String("--version"))
            version = true;
    }
    // Only the last suffix is dropped, so "rk40.exe" gives "rk40".
    const QString name = QFileInfo(exeName).completeBaseName();
    const QString versionLine = QStringLiteral("%1 (ルミカド) %2.%3.%4\n")
                                    .arg(name)
                                    .arg(RK24_VERSION_MAJOR)
                                    .arg(RK24_VERSION_MINOR)
                                    .arg(RK24_VERSION_PATCH);
    if (help) {
        const QString models = PanelModel::names().join(QStringLiteral(", "));
        return QStringLiteral(
                   "使い方: %1 [--model 型番] [Qt のオプション]\n"
                   "路線バスの運賃表示器のシミュレーター。\n"
                   "\n"
                   "  --model 型番  表示器の型番 (%2)。既定は実行ファイルの名前の型番で、\n"
                   "                設定ファイルも型番の名前になります (rk40.in4 など)。\n"
                   "  -h, --help    この説明を表示して終了します。\n"
                   "  --version     版を表示して終了します。\n"
                   "\n"
                   "ない型番を指定すると、理由を表示して終了状態 2 で終了します。\n")
            .arg(name, models);
    }
    return version ? versionLine : QString();
}

// Joins the resolved folder to the started name: "/usr/bin/rk40" resolved to "/opt/bus/rk24" gives
// "/opt/bus/rk40". The result is not checked for existence.
QString programPath(const QString &argv0, const QString &resolvedExecutable)
{
    const QString started = QFileInfo(argv0).fileName();
    const QFileInfo resolved(resolvedExecutable);
    // With no file name in argv0, the resolved path is used whole.
    if (started.isEmpty())
        return resolved.absoluteFilePath();
    return QDir(resolved.absolutePath()).filePath(started);
}

bool wantsXWayland(const QStringList &arguments, const QByteArray &qpaPlatform,
                   const QByteArray &waylandDisplay, const QByteArray &display)
{
    // Both displays must be set: the Wayland one shows the session type, the other that an X
    // server can be reached.
    if (!qpaPlatform.isEmpty() || waylandDisplay.isEmpty() || display.isEmpty())
        return false;
    // Qt takes its options with one dash or two, and the value either as the next argument or
    // after "=", so all four spellings count as the user's choice.
    for (const QString &arg : arguments) {
        if (arg == QLatin1String("-platform") || arg == QLatin1String("--platform") ||
            arg.startsWith(QLatin1String("-platform=")) ||
            arg.startsWith(QLatin1String("--platform=")))
            return false;
    }
    return true;
}

} // namespace CommandLine
