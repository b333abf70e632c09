#include "FareRules.h"

#include "core/ShiftJis.h"

#include <limits>

namespace FareRules {

namespace {
QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

QString shown(const QString &text)
{
    constexpr qsizetype Max = 40;
    return text.size() <= Max ? text
                              : text.left(Max) + QStringLiteral("…（%1 文字）").arg(text.size());
}

std::optional<QString> stopCountProblem(int count)
{
    if (count == 0)
        return QStringLiteral("停留所が1つもありません");
    if (count < 0)
        return QStringLiteral("停留所の数が負の値（%1）です").arg(count);
    // The start section must have a stop after it, so a single stop can never be set.
    if (count == 1)
        return QStringLiteral("停留所が1つだけでは、どの区間からも系統設定できません");
    if (count > MaxStops)
        return QStringLiteral("停留所の数 %1 が上限 %2 を超えています").arg(count).arg(MaxStops);
    return std::nullopt;
}

std::optional<QString> nameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("停留所名が空です");
    // One look at the whole name first: asking character by character costs a converter each.
    const bool encodable = ShiftJis::canEncode(name);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char32_t c = name.at(i).isHighSurrogate() && i + 1 < name.size()
                               ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                               : char32_t(name.at(i).unicode());
        const QString ch = c > 0xFFFF ? name.mid(i, 2) : name.mid(i, 1);
        if (c < 0x20 || c == 0x7F)
            return QStringLiteral("停留所名に制御文字（%1）があります").arg(codePoint(c));
        if (!encodable && !ShiftJis::canEncode(ch)) {
            QString message =
                QStringLiteral("停留所名「%1」の「%2」（%3）は Shift_JIS で表せません")
                    .arg(shown(name), ch, codePoint(c));
            if (c == 0x301C) // the wave dash that Mac and Linux editors write
                message += QStringLiteral("（～ U+FF5E を使ってください）");
            return message;
        }
        if (c > 0xFFFF)
            ++i;
    }
    if (ShiftJis::encode(name).size() > std::numeric_limits<uint16_t>::max())
        return QStringLiteral("停留所名が長すぎます（65535 バイトまで）");
    return cellProblem(name);
}

std::optional<QString> cellProblem(const QString &name)
{
    // The width of each character from the lead bytes of the whole name's Shift_JIS form.
    const QByteArray bytes = ShiftJis::encode(name);
    const bool whole = ShiftJis::canEncode(name);
    qsizetype offset = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        qsizetype width = 0;
        if (whole && offset < bytes.size()) {
            const uchar lead = uchar(bytes[offset]);
            width = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
        } else {
            width = ShiftJis::encode(name.mid(i, 1)).size();
        }
        if (width == 2 && offset % 2 == 1)
            return QStringLiteral(
                       "停留所名「%1」は「%2」の前の半角文字が奇数個なので、電光表示では"
                       "それ以降の文字が半マスずれて崩れます（半角文字は2つずつ並べるか、"
                       "全角にしてください）")
                .arg(shown(name), name.mid(i, 1));
        offset += width;
    }
    return std::nullopt;
}

std::optional<QString> fareProblem(int16_t fare)
{
    // Late night doubles every fare but -1 in 16 bits.
    if (fare != -1 && (fare > 16383 || fare < -16384))
        return QStringLiteral("運賃 %1 は深夜料金（2倍）にすると16ビットの範囲を超えます")
            .arg(fare);
    return std::nullopt;
}

} // namespace FareRules
