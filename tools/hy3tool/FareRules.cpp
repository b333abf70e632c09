// SPDX-License-Identifier: MIT
#include "FareRules.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <limits>
#include <unordered_map>
#include <vector>

namespace FareRules {

namespace {

constexpr qsizetype MaxNameBytes = std::numeric_limits<uint16_t>::max();

QString tooLong()
{
    return QStringLiteral("停留所名が長すぎます（65535 バイトまで）");
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

// A character's width in code page 932 (0 when it has no form that converts back), worked out
// once a run: opening converters, even converting one character, costs far more than a lookup,
// and an import checks the same few thousand characters in every route.
class CodePage932
{
public:
    // One UTF-16 unit (a lone surrogate included) or two (a character beyond U+FFFF).
    qsizetype width(QStringView ch)
    {
        if (ch.isEmpty() || ch.size() > 2)
            return encode(ch).size();
        int8_t &known =
            ch.size() == 1
                ? m_bmp[ch.front().unicode()]
                : m_pairs
                      .try_emplace((uint32_t(ch.front().unicode()) << 16) | ch.back().unicode(),
                                   int8_t(-1))
                      .first->second;
        if (known < 0)
            known = int8_t(encode(ch).size());
        return known;
    }

private:
    // Resetting keeps an ICU converter's error mark: one that met an error is replaced.
    QByteArray encode(QStringView ch)
    {
        m_encoder.resetState();
        QByteArray bytes = m_encoder.encode(ch);
        if (m_encoder.hasError()) {
            m_encoder = QStringEncoder("windows-31j", QStringConverter::Flag::Stateless);
            return {};
        }
        m_decoder.resetState();
        const bool same = QString(m_decoder.decode(bytes)) == ch;
        if (m_decoder.hasError())
            m_decoder = QStringDecoder("windows-31j", QStringConverter::Flag::Stateless);
        return same ? bytes : QByteArray();
    }

    QStringEncoder m_encoder{"windows-31j", QStringConverter::Flag::Stateless};
    QStringDecoder m_decoder{"windows-31j", QStringConverter::Flag::Stateless};
    std::vector<int8_t> m_bmp = std::vector<int8_t>(0x10000, -1);
    std::unordered_map<uint32_t, int8_t> m_pairs;
};

CodePage932 &codePage932()
{
    thread_local CodePage932 codec;
    return codec;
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
    if (const auto problem = lengthProblem(name))
        return problem;
    CodePage932 &codec = codePage932();
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char32_t c = name.at(i).isHighSurrogate() && i + 1 < name.size()
                               ? QChar::surrogateToUcs4(name.at(i), name.at(i + 1))
                               : char32_t(name.at(i).unicode());
        const QString ch = c > 0xFFFF ? name.mid(i, 2) : name.mid(i, 1);
        if (c < 0x20 || c == 0x7F)
            return QStringLiteral("停留所名に制御文字（%1）があります").arg(codePoint(c));
        const qsizetype width = codec.width(ch);
        if (width == 0) {
            QString message =
                QStringLiteral("停留所名「%1」の「%2」（%3）は Shift_JIS で表せません")
                    .arg(shown(name), ch, codePoint(c));
            if (c == 0x301C) // the wave dash that Mac and Linux editors write
                message += QStringLiteral("（～ U+FF5E を使ってください）");
            return message;
        }
        bytes += width;
        if (c > 0xFFFF)
            ++i;
    }
    if (bytes > MaxNameBytes)
        return tooLong();
    return cellProblem(name);
}

std::optional<QString> lengthProblem(const QString &name)
{
    if (name.size() > MaxNameBytes)
        return tooLong();
    return std::nullopt;
}

std::optional<QString> cellProblem(const QString &name)
{
    CodePage932 &codec = codePage932();
    qsizetype offset = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const qsizetype width = codec.width(QStringView(name).mid(i, 1));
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
