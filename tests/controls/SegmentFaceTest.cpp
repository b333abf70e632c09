// SPDX-License-Identifier: MIT
#include "controls/SegmentFace.h"
#include "controls/SegmentCell.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Checks the shapes of SegmentFace: segmentsOf maps a character to a bit mask, glyphPath turns
// such a mask into an outline, and drawChar paints a character. Outlines are measured in each
// style, while painted pictures are compared as whole images. Cell sizes come from
// SegmentCell::cellSize, so a change to that table is tested against the faces here too.
const SegmentFace::Style allStyles[] = {SegmentFace::Style::A, SegmentFace::Style::B,
                                        SegmentFace::Style::C};

QImage render(const SegmentFace &face, QSize cell, QChar c)
{
    QImage img(cell, QImage::Format_RGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The box starts one pixel above the cell and is one pixel taller, so its bottom still meets
    // the cell's: for a height of 29 it runs from -1 to 29.
    face.drawChar(p, QRectF(QPointF(0, -1), QSizeF(cell.width(), cell.height() + 1)), c, Qt::white);
    return img;
}

} // namespace

TEST(SegmentFace, CharactersLightTheirSegments)
{
    using F = SegmentFace;
    EXPECT_EQ(F::segmentsOf(u'8'), F::AllSegments);
    EXPECT_EQ(F::segmentsOf(u' '), 0);
    EXPECT_EQ(F::segmentsOf(u'-'), F::SegG);
    EXPECT_EQ(F::segmentsOf(u'1'), F::SegB | F::SegC);
    EXPECT_EQ(F::segmentsOf(u'7'), F::SegA | F::SegB | F::SegC);
    EXPECT_EQ(F::segmentsOf(u'あ'), 0);
    // Every digit and hexadecimal letter lights something, and no two of them look alike.
    const QString hex = QStringLiteral("0123456789AbCdEF");
    // The letters mix cases because a capital B would look like 8 and a capital D like 0 on seven
    // segments. Comparing with earlier characters only tests each pair once.
    for (qsizetype i = 0; i < hex.size(); ++i) {
        EXPECT_NE(F::segmentsOf(hex[i]), 0) << hex[i].toLatin1();
        for (qsizetype j = 0; j < i; ++j)
            EXPECT_NE(F::segmentsOf(hex[i]), F::segmentsOf(hex[j]))
                << hex[i].toLatin1() << " " << hex[j].toLatin1();
    }
}

TEST(SegmentFace, GlyphsStayInsideTheirCell)
{
    // Neighbouring cells must never overlap, in any face and cell size.
    for (int16_t size : std::initializer_list<int16_t>{0, 1, 2, 3}) {
        const auto cell = SegmentCell::cellSize(size);
        const QRectF box(0, -1, cell.width, cell.height + 1);
        for (SegmentFace::Style style : allStyles) {
            // All segments plus the decimal point give the widest outline to be checked.
            const QRectF bounds = SegmentFace(style)
                                      .glyphPath(box, SegmentFace::AllSegments | SegmentFace::SegDP)
                                      .boundingRect();
            EXPECT_GE(bounds.left(), 0) << size;
            EXPECT_LE(bounds.right(), cell.width) << size;
            // The limit is the cell's own top, 0, although the box handed in begins at -1.
            EXPECT_GE(bounds.top(), 0) << size;
            EXPECT_LE(bounds.bottom(), cell.height) << size;
            // ... and fill most of it, so the digits read at a glance.
            EXPECT_GT(bounds.width(), cell.width * 0.55) << size;
            // At size 2 the outline must be more than 20.3 of 29 pixels high.
            EXPECT_GT(bounds.height(), cell.height * 0.7) << size;
        }
    }
}

TEST(SegmentFace, SegmentsAreSeparatedByGaps)
{
    // A lit 8 is seven pieces, not one blob: the corners between segments stay dark.
    const auto cell = SegmentCell::cellSize(2);
    for (SegmentFace::Style style : allStyles) {
        const QPainterPath a =
            SegmentFace(style).glyphPath(QRectF(0, 0, cell.width, cell.height), SegmentFace::SegA);
        const QPainterPath f =
            SegmentFace(style).glyphPath(QRectF(0, 0, cell.width, cell.height), SegmentFace::SegF);
        // A and F are neighbours at the upper left corner, so a missing gap would make them
        // intersect.
        EXPECT_FALSE(a.intersects(f)) << int(style);
    }
}

TEST(SegmentFace, TheThreeFacesDifferVisibly)
{
    const QSize cell(19, 29);
    const QImage a = render(SegmentFace(SegmentFace::Style::A), cell, u'8');
    const QImage b = render(SegmentFace(SegmentFace::Style::B), cell, u'8');
    const QImage c = render(SegmentFace(SegmentFace::Style::C), cell, u'8');
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    EXPECT_NE(b, c);
    EXPECT_EQ(SegmentFace::forDigitStyle(1).style(), SegmentFace::Style::B);
    EXPECT_EQ(SegmentFace::forDigitStyle(2).style(), SegmentFace::Style::C);
    // A style number without a face of its own falls back to A.
    EXPECT_EQ(SegmentFace::forDigitStyle(7).style(), SegmentFace::Style::A);
    // A tab has no segments, so it must leave the same picture as a blank.
    EXPECT_EQ(render(SegmentFace(SegmentFace::Style::B), cell, u' '),
              render(SegmentFace(SegmentFace::Style::B), cell, u'\t'));
}
