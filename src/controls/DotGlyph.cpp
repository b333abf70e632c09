// SPDX-License-Identifier: MIT
#include "controls/DotGlyph.h"

#include "core/ShiftJis.h"
#include "platform/Fonts.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace DotGlyph {

namespace {

// Brackets, arrows and the horizontal strokes that turn a quarter for vertical writing.
constexpr char16_t kTransposed[] = u"（）『』〔〕「」［］＜＞｛｝〈〉《》【】～＝→←⇒⇔";

// Double-byte codes from 0x889F (the first kanji) upward, read as signed.
constexpr int kFirstKanji = 0x889F - 0x10000;
// Full-width digits and Latin letters, 0x824F..0x829A.
constexpr int kFirstAlnum = 0x824F - 0x10000;
constexpr int kLastAlnum = 0x829A - 0x10000;

bool isTransposed(const QString &cell)
{
    if (cell.size() != 1)
        return false;
    for (char16_t c : kTransposed) {
        // The array ends in the literal's terminating null, which the range loop also visits;
        // testing c first keeps a cell holding U+0000 from counting as transposed.
        if (c && cell.at(0) == QChar(c))
            return true;
    }
    return false;
}

} // namespace

Special special(const QString &cell, int16_t fontMode)
{
    // The long vowel mark is swapped for a vertical stroke instead of being transposed like the
    // signs in kTransposed.
    if (cell == u"ー")
        return {QStringLiteral("丨"), {0, 0}, false};
    // Modes 0 and 2 are the ones among 0 to 4 that draw these two kanji in Gothic; there they
    // shift one pixel right.
    if (cell == u"申" || cell == u"山")
        return {cell, (fontMode == 0 || fontMode == 2) ? QPoint(1, 0) : QPoint(0, 0), false};
    // Moves the mark from the lower left of its cell to the upper right, where vertical writing
    // puts it.
    if (cell == u"。" || cell == u"、")
        return {cell, {10, -10}, false};
    return {cell, {0, 0}, isTransposed(cell)};
}

int16_t signedCode(const QString &text)
{
    if (text.isEmpty())
        return 0;
    // A surrogate pair is one character, so both halves go to the encoder together.
    const qsizetype length = (text.size() > 1 && text.at(0).isHighSurrogate()) ? 2 : 1;
    const QByteArray bytes = ShiftJis::encode(text.left(length));
    if (bytes.isEmpty())
        return 0;
    const auto lead = uint8_t(bytes[0]);
    if (bytes.size() == 1)
        return int16_t(lead);
    // The wrap to signed is what the constants above expect: 0x889F is 136 × 256 + 159 = 34975,
    // which becomes -30561.
    return int16_t(uint16_t(lead << 8 | uint8_t(bytes[1])));
}

Face chooseFace(int16_t fontMode, int16_t code)
{
    switch (fontMode) {
    case 1:
        return Face::Mincho;
    case 2:
        // Single bytes are 0 to 255 and so lie above the negative kFirstKanji: half-width text
        // takes the kanji's face here and in mode 3.
        return code < kFirstKanji ? Face::Mincho : Face::Gothic;
    case 3:
        return code < kFirstKanji ? Face::Gothic : Face::Mincho;
    case 4:
        return (code >= kFirstAlnum && code <= kLastAlnum) ? Face::Gothic : Face::Mincho;
    default:
        return Face::Gothic;
    }
}

QString faceFamily(Face face)
{
    return face == Face::Mincho ? Fonts::minchoFamily() : Fonts::gothicFamily();
}

Mask render(const QString &text, QPoint pen, Face face, bool bold)
{
    QImage scratch(kSize, kSize, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QFont font(faceFamily(face));
        // 12 points at 96 dpi: one full-width character fills the scratch.
        font.setPixelSize(16);
        font.setBold(bold);
        // Without antialiasing every text pixel is exactly black.
        font.setStyleStrategy(QFont::NoAntialias);
        QPainter painter(&scratch);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // drawText takes a baseline, so the ascent is added to make pen the top-left corner.
        painter.drawText(pen.x(), pen.y() + QFontMetrics(font).ascent(), text);
    }
    Mask mask{};
    for (int j = 0; j < kSize; ++j) {
        const auto *line = reinterpret_cast<const QRgb *>(scratch.constScanLine(j));
        for (int i = 0; i < kSize; ++i) {
            if ((line[i] & 0x00FFFFFF) == 0)
                mask[j] |= uint16_t(1u << i);
        }
    }
    return mask;
}

Mask transposed(const Mask &mask)
{
    Mask out{};
    for (int j = 0; j < kSize; ++j) {
        for (int i = 0; i < kSize; ++i) {
            // Mirrors along the diagonal rather than rotating: a dot at column 3, row 5 lands at
            // column 5, row 3.
            if (lit(mask, i, j))
                out[i] |= uint16_t(1u << j);
        }
    }
    return out;
}

Mask cellMask(const QString &cell, int16_t fontMode, bool bold)
{
    if (cell.isEmpty())
        return {};
    const Special how = special(cell, fontMode);
    // The face follows the text really drawn, so a replaced long vowel mark is classed by its
    // substitute.
    const Face face = chooseFace(fontMode, signedCode(how.rendered));
    const Mask mask = render(how.rendered, how.pen, face, bold);
    return how.transposed ? transposed(mask) : mask;
}

// The reference points into the hash, and a later call may insert or clear; copy the mask to keep
// it longer.
const Mask &Cache::get(const QString &cell, int16_t fontMode, bool bold)
{
    // Modes outside 1..4 draw in the face of 0, but only 0 itself moves 申 and 山.
    if (fontMode < 1 || fontMode > 4) {
        const bool moves = cell == u"申" || cell == u"山";
        // Mode 7 with 山 becomes 5, which is Gothic without the shift; with another character it
        // shares the entry of mode 0.
        fontMode = moves && fontMode != 0 ? 5 : 0;
    }
    QString key = cell;
    key.append(QChar(u'0' + fontMode)).append(bold ? u'B' : u'R');
    auto it = m_masks.constFind(key);
    if (it != m_masks.constEnd())
        return *it;
    if (m_masks.size() >= kMaxEntries)
        m_masks.clear();
    return *m_masks.insert(key, cellMask(cell, fontMode, bold));
}

} // namespace DotGlyph
