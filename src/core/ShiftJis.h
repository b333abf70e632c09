// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Text in files and in the resource library's calls is code page 932 ("windows-31j").
namespace ShiftJis {

QByteArray encode(const QString &text);
QString decode(QByteArrayView bytes);
// True when every character of the text has a code page 932 form.
bool canEncode(const QString &text);

// Byte count of the text in code page 932.
int LenB_ASCII(const QString &text);
// Length bytes from the 1-based byte Start; a lead byte whose partner lies beyond the range
// comes out alone (it decodes to a replacement character). Empty when Start is past the end.
QString MidB_ASCII(const QString &text, int start, int length);
// The same on raw bytes, for callers that must keep lone bytes intact.
QByteArray midBytes(const QByteArray &bytes, int start, int length);

} // namespace ShiftJis
