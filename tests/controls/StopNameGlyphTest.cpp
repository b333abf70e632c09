// SPDX-License-Identifier: MIT
#include "controls/DotGlyph.h"

#include <gtest/gtest.h>

#include <bit>

namespace {

using DotGlyph::Face;
using DotGlyph::Mask;

// Checks the 16 by 16 dot patterns of stop names. DotGlyph::render gives the plain dots of a text
// in one face, and cellMask picks the face from mode and character code and adapts some characters
// to vertical writing. Several tests therefore take render's output, apply the one expected change
// and compare it with cellMask. A mask holds one 16-bit word per row, so the helpers measure it by
// counting set bits.
int dotCount(const Mask &mask)
{
    int n = 0;
    for (uint16_t row : mask)
        n += std::popcount(row);
    return n;
}

// Gives the largest number of lit dots in any row. Gaps don't interrupt the count: a row with bits
// 1011 counts 3.
int longestRow(const Mask &mask)
{
    int best = 0;
    for (int j = 0; j < 16; ++j)
        best = std::max(best, std::popcount(mask[j]));
    return best;
}

// Transposing swaps rows and columns, so the row measure then yields the column result.
int longestColumn(const Mask &mask)
{
    return longestRow(DotGlyph::transposed(mask));
}

TEST(StopNameGlyphTest, ArrowAndBracketAreTurnedForVerticalWriting)
{
    const Mask arrow = DotGlyph::render(QStringLiteral("→"), {0, 0}, Face::Gothic, false);
    // The plain arrow must be long sideways to begin with; otherwise the checks on the turned one
    // would prove nothing.
    ASSERT_GE(longestRow(arrow), 10);
    const Mask drawn = DotGlyph::cellMask(QStringLiteral("→"), 0, false);
    EXPECT_GE(longestColumn(drawn), 10);
    EXPECT_LT(longestRow(drawn), 10);

    const Mask bracket = DotGlyph::render(QStringLiteral("「"), {0, 0}, Face::Gothic, false);
    EXPECT_EQ(DotGlyph::cellMask(QStringLiteral("「"), 0, false), DotGlyph::transposed(bracket));
    // A bracket equal to its own transpose would satisfy the line above without being turned.
    EXPECT_NE(bracket, DotGlyph::transposed(bracket));
}

TEST(StopNameGlyphTest, ChoonIsDrawnAsVerticalStroke)
{
    const Mask mask = DotGlyph::cellMask(QStringLiteral("ー"), 0, false);
    EXPECT_GE(longestColumn(mask), 12);
    EXPECT_LE(longestRow(mask), 2);
}

TEST(StopNameGlyphTest, SmallPunctuationSitsUpperRight)
{
    for (const char16_t *text : {u"。", u"、"}) {
        const Mask mask = DotGlyph::cellMask(QString::fromUtf16(text), 0, false);
        // An empty mask would pass the loops below without a single check.
        ASSERT_GT(dotCount(mask), 0);
        for (int j = 0; j < 16; ++j) {
            for (int i = 0; i < 16; ++i) {
                if (DotGlyph::lit(mask, i, j)) {
                    EXPECT_GE(i, 8) << "column of " << QString::fromUtf16(text).toStdString();
                    EXPECT_LT(j, 8) << "row of " << QString::fromUtf16(text).toStdString();
                }
            }
        }
    }
}

TEST(StopNameGlyphTest, ShinAndYamaMoveOneDotRightInModesZeroAndTwo)
{
    struct Case
    {
        int16_t mode;
        Face face;
        bool shifted;
    };
    for (const char16_t *text : {u"申", u"山"}) {
        const QString cell = QString::fromUtf16(text);
        for (const Case &c : {Case{0, Face::Gothic, true}, Case{1, Face::Mincho, false},
                              Case{2, Face::Gothic, true}, Case{3, Face::Mincho, false}}) {
            Mask expected = DotGlyph::render(cell, {0, 0}, c.face, false);
            if (c.shifted) {
                // Bit i of a row is column i from the left, so a left shift moves the dots right.
                // The cast drops whatever is pushed past column 15.
                for (uint16_t &row : expected)
                    row = uint16_t(row << 1);
            }
            EXPECT_EQ(DotGlyph::cellMask(cell, c.mode, false), expected)
                << cell.toStdString() << " mode " << c.mode;
        }
    }
}

TEST(StopNameGlyphTest, SignedCodeOfFirstCharacter)
{
    struct Case
    {
        const char16_t *text;
        int16_t code;
    };
    // Two-byte Shift-JIS codes are read as signed 16-bit numbers and come out negative: 0x889F is
    // 34975, less 65536 gives -30561. Single-byte characters stay positive, and 駅前 yields the code
    // of 駅 alone.
    for (const Case &c : {Case{u"あ", int16_t(0x82A0 - 0x10000)}, Case{u"亜", -30561},
                          Case{u"１", int16_t(0x8250 - 0x10000)}, Case{u"A", 65}, Case{u"ｱ", 0xB1},
                          Case{u"駅前", int16_t(0x8977 - 0x10000)}}) {
        EXPECT_EQ(DotGlyph::signedCode(QString::fromUtf16(c.text)), c.code)
            << QString::fromUtf16(c.text).toStdString();
    }
}

TEST(StopNameGlyphTest, FontChoiceByModeAndCode)
{
    struct Case
    {
        int16_t mode;
        const char16_t *text;
        Face face;
    };
    // Modes 2 and 3 treat kana and kanji in opposite ways, mode 4 gives full-width １ and ｚ Gothic
    // but 1 and 駅 Mincho, and the out-of-range modes 7 and -1 use Gothic.
    const Case cases[] = {
        {0, u"あ", Face::Gothic}, {1, u"駅", Face::Mincho},  {2, u"駅", Face::Gothic},
        {2, u"あ", Face::Mincho}, {2, u"1", Face::Gothic},   {3, u"駅", Face::Mincho},
        {3, u"あ", Face::Gothic}, {3, u"1", Face::Mincho},   {4, u"１", Face::Gothic},
        {4, u"1", Face::Mincho},  {4, u"駅", Face::Mincho},  {4, u"ｚ", Face::Gothic},
        {7, u"駅", Face::Gothic}, {-1, u"あ", Face::Gothic},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(DotGlyph::chooseFace(c.mode, DotGlyph::signedCode(text)), c.face)
            << text.toStdString() << " mode " << c.mode;
        // The drawn dots are those of the chosen face, and the faces differ for this text.
        const Face other = c.face == Face::Gothic ? Face::Mincho : Face::Gothic;
        const Mask drawn = DotGlyph::cellMask(text, c.mode, false);
        // Plain render output can be expected here because none of these texts is turned or moved
        // by cellMask.
        EXPECT_EQ(drawn, DotGlyph::render(text, {0, 0}, c.face, false)) << text.toStdString();
        EXPECT_NE(drawn, DotGlyph::render(text, {0, 0}, other, false)) << text.toStdString();
    }
}

TEST(StopNameGlyphTest, BoldLightsMoreDots)
{
    const QString text = QStringLiteral("駅");
    EXPECT_GT(dotCount(DotGlyph::cellMask(text, 0, true)),
              dotCount(DotGlyph::cellMask(text, 0, false)));
}

TEST(StopNameGlyphTest, CacheKeysOnModeAndBold)
{
    DotGlyph::Cache cache;
    const QString text = QStringLiteral("駅");
    EXPECT_EQ(cache.get(text, 1, false), DotGlyph::cellMask(text, 1, false));
    EXPECT_EQ(cache.get(text, 0, true), DotGlyph::cellMask(text, 0, true));
    EXPECT_EQ(cache.get(text, 9, false), DotGlyph::cellMask(text, 0, false));
    cache.get(text, 1, false);
    cache.get(text, 0, false);
    // Five requests leave three entries: the repeated mode 1 request adds none, and for 駅 modes 9
    // and 0 share one entry because their dots are the same.
    EXPECT_EQ(cache.size(), 3);

    // A mode outside 0..4 draws in Gothic like 0, yet leaves 申 and 山 where they are.
    for (const char16_t *moving : {u"申", u"山"}) {
        const QString cell = QString::fromUtf16(moving);
        const Mask still = DotGlyph::render(cell, {0, 0}, Face::Gothic, false);
        // Modes 9 and -1 are asked for before 0 on purpose. If they shared an entry with 0 for
        // these characters too, the unmoved dots would be returned for mode 0 below.
        EXPECT_EQ(cache.get(cell, 9, false), still) << cell.toStdString();
        EXPECT_EQ(cache.get(cell, -1, false), still) << cell.toStdString();
        EXPECT_EQ(cache.get(cell, 0, false), DotGlyph::cellMask(cell, 0, false));
        EXPECT_NE(cache.get(cell, 0, false), still);
    }
}

} // namespace
