// SPDX-License-Identifier: MIT
#include "core/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ShiftJis {

namespace {
constexpr const char *codecName = "windows-31j";

// Opening a converter costs far more than converting a stop name: one pair per thread, reset
// before each text so that every call starts as a fresh converter would. Resetting keeps the
// error mark of an ICU converter, so one that met an error is replaced.
template <typename Converter> Converter &fresh()
{
    thread_local Converter c(codecName);
    if (c.hasError())
        c = Converter(codecName);
    else
        c.resetState();
    return c;
}

QStringEncoder &encoder()
{
    return fresh<QStringEncoder>();
}

QStringDecoder &decoder()
{
    return fresh<QStringDecoder>();
}
} // namespace

QByteArray encode(const QString &text)
{
    return encoder().encode(text);
}

QString decode(QByteArrayView bytes)
{
    return decoder().decode(bytes);
}

bool canEncode(const QString &text)
{
    QStringEncoder &e = encoder();
    const QByteArray bytes = e.encode(text);
    return !e.hasError() && decode(bytes) == text;
}

int LenB_ASCII(const QString &text)
{
    return int(encode(text).size());
}

QByteArray midBytes(const QByteArray &bytes, int start, int length)
{
    if (start < 1 || length <= 0 || start > bytes.size())
        return {};
    return bytes.mid(start - 1, length);
}

QString MidB_ASCII(const QString &text, int start, int length)
{
    return decode(midBytes(encode(text), start, length));
}

} // namespace ShiftJis
