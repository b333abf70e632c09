// SPDX-License-Identifier: MIT
#include "SourceText.h"

#include "Diagnostic.h"
#include "core/ShiftJis.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Loads a source file and turns its bytes into text, finding the encoding by trial. UTF-8 is tried
// first because Japanese UTF-8 can pass as Shift_JIS and give wrong words; bytes that fail go to
// the Shift_JIS decoder. readInputFile and decode both report trouble by throwing ToolError with a
// Diagnostic.
bool SourceText::isValidUtf8(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode returns a lazy object; turning it into a QString is what runs the decoder, so
    // hasError has nothing to report without this line.
    const QString ignored = utf8.decode(bytes);
    return !utf8.hasError();
}

SourceText SourceText::decode(QByteArrayView bytes, const QString &fileName)
{
    SourceText result;
    if (isValidUtf8(bytes)) {
        result.text = QString::fromUtf8(bytes);
        if (result.text.startsWith(QChar(0xFEFF)))
            result.text.remove(0, 1);
        return result;
    }
    result.encoding = Encoding::ShiftJis;
    result.text = ShiftJis::decode(bytes);
    // The decoder's replacement character marks the bad byte; the line is the count of line feeds
    // before it plus one.
    const qsizetype bad = result.text.indexOf(QChar::ReplacementCharacter);
    if (bad >= 0) {
        const int line = int(result.text.left(bad).count(QLatin1Char('\n'))) + 1;
        throw ToolError(Diagnostic{
            fileName, line, 0, -1, 0,
            QStringLiteral("UTF-8 としても Shift_JIS としても読めないバイトがあります")});
    }
    return result;
}

QByteArray readInputFile(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ToolError(Diagnostic{path, 0, 0, -1, 0, QStringLiteral("ファイルが見つかりません")});
    // Only an ordinary file: a pipe or a device could block or never end.
    if (!info.isFile())
        throw ToolError(
            Diagnostic{path, 0, 0, -1, 0, QStringLiteral("普通のファイルではありません")});
    if (info.size() > maxBytes)
        throw ToolError(
            Diagnostic{path, 0, 0, -1, 0,
                       QStringLiteral("ファイルが大きすぎます（%1 バイトまで）").arg(maxBytes)});
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ToolError(Diagnostic{path, 0, 0, -1, 0, QStringLiteral("ファイルを開けません")});
    // The file may grow between the look and the read: never take more than the cap.
    QByteArray bytes = file.read(maxBytes + 1);
    // One byte more than the cap was asked for, so a file that grew shows up here as too large
    // instead of being cut silently.
    if (bytes.size() > maxBytes)
        throw ToolError(
            Diagnostic{path, 0, 0, -1, 0,
                       QStringLiteral("ファイルが大きすぎます（%1 バイトまで）").arg(maxBytes)});
    return bytes;
}
