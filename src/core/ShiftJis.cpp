#include "core/ShiftJis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ShiftJis {

namespace {
constexpr const char *codecName = "windows-31j";
}

QByteArray encode(const QString &text)
{
    QStringEncoder encoder(codecName);
    return encoder.encode(text);
}

QString decode(QByteArrayView bytes)
{
    QStringDecoder decoder(codecName);
    return decoder.decode(bytes);
}

bool canEncode(const QString &text)
{
    QStringEncoder encoder(codecName);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && decode(bytes) == text;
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
