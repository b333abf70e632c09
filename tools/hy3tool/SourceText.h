// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>

// The text of a readable source file: UTF-8 (with or without BOM) when the bytes are valid
// UTF-8, else code page 932 as Windows tools save it.
struct SourceText
{
    enum class Encoding
    {
        Utf8,
        ShiftJis
    };

    QString text; // without the BOM
    Encoding encoding = Encoding::Utf8;

    // Throws ToolError naming the line of the first byte that is neither UTF-8 nor Shift_JIS.
    static SourceText decode(QByteArrayView bytes, const QString &fileName);
    static bool isValidUtf8(QByteArrayView bytes);
};

// Reads a whole input file, refusing anything but an ordinary file of at most maxBytes.
QByteArray readInputFile(const QString &path, qint64 maxBytes);
