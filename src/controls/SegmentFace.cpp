// SPDX-License-Identifier: MIT
#include "controls/SegmentFace.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Proportions of a face, relative to the cell: thickness and side margin to its width,
// top and bottom margin to its height; slant is the horizontal run per unit of height.
struct Geometry
{
    // Positive values lean the top to the right: glyphPath moves a point by slant times its height
    // above the cell's middle.
    double slant;
    double thickness;
    double marginX;
    double marginY;
    // Selects how glyphPath builds the segments: stroked lines with round caps when true,
    // six-cornered polygons when false.
    bool roundEnds;
};

// Face A leaves the switch through the break and shares the final return, so a value outside the
// enum also gets a valid geometry.
Geometry geometryOf(SegmentFace::Style style)
{
    switch (style) {
    case SegmentFace::Style::B:
        return {0.10, 0.17, 0.17, 0.10, false};
    case SegmentFace::Style::C:
        return {0.0, 0.12, 0.19, 0.10, true};
    case SegmentFace::Style::A:
        break;
    }
    return {0.0, 0.16, 0.18, 0.10, false};
}

// A bevelled segment along the centre line p→q: pointed ends, so neighbours meet on a
// diagonal with a thin dark gap.
QPolygonF bevelledSegment(QPointF p, QPointF q, double t, double gap)
{
    // p and q must differ, since the direction is divided by the length.
    const QLineF line(p, q);
    const double len = line.length();
    const QPointF u = (q - p) / len;
    const QPointF n(-u.y(), u.x());
    const double h = t / 2;
    // Distance from the corner at which the segment reaches full width. The slope from tip to
    // shoulder is 45 degrees, which makes neighbours run parallel along the diagonal; the cap at
    // half the length keeps the shoulders of a short segment from crossing.
    const double bevel = std::min(gap + h, len / 2);
    return QPolygonF({p + gap * u, p + bevel * u + h * n, q - bevel * u + h * n, q - gap * u,
                      q - bevel * u - h * n, p + bevel * u - h * n});
}

QPainterPath roundedSegment(QPointF p, QPointF q, double t, double gap)
{
    const QLineF line(p, q);
    const QPointF u = (q - p) / line.length();
    // Far enough from the corner that the round caps of two neighbours stay a gap apart.
    const double inset = (t + gap) / std::sqrt(2.0);
    // At a right-angled corner the two cap centres lie inset * sqrt(2) = t + gap apart; taking off
    // a radius of t / 2 for each leaves exactly gap.
    QPainterPath centre(p + inset * u);
    centre.lineTo(q - inset * u);
    QPainterPathStroker stroker;
    stroker.setWidth(t);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(centre);
}

} // namespace

SegmentFace SegmentFace::forDigitStyle(int16_t DigitStyle, bool bold)
{
    switch (DigitStyle) {
    case 1:
        return SegmentFace(Style::B, bold);
    case 2:
        return SegmentFace(Style::C, bold);
    default:
        return SegmentFace(Style::A, bold);
    }
}

// Case matters only where the two shapes differ, as for C and c or H and h. A space lights
// nothing, and neither do K, M, Q, V, W and X.
uint8_t SegmentFace::segmentsOf(QChar c)
{
    // clang-format off
    switch (c.unicode()) {
    case u'0': case u'O': return SegA | SegB | SegC | SegD | SegE | SegF;
    case u'1': case u'I': return SegB | SegC;
    // For example 0x01 | 0x02 | 0x08 | 0x10 | 0x40 = 0x5B.
    case u'2': case u'Z': case u'z': return SegA | SegB | SegD | SegE | SegG;
    case u'3': return SegA | SegB | SegC | SegD | SegG;
    case u'4': return SegB | SegC | SegF | SegG;
    case u'5': case u'S': case u's': return SegA | SegC | SegD | SegF | SegG;
    case u'6': return SegA | SegC | SegD | SegE | SegF | SegG;
    case u'7': return SegA | SegB | SegC;
    case u'8': return AllSegments;
    case u'9': case u'g': return SegA | SegB | SegC | SegD | SegF | SegG;
    case u'A': case u'a': return SegA | SegB | SegC | SegE | SegF | SegG;
    case u'B': case u'b': return SegC | SegD | SegE | SegF | SegG;
    case u'C': return SegA | SegD | SegE | SegF;
    case u'c': return SegD | SegE | SegG;
    case u'D': case u'd': return SegB | SegC | SegD | SegE | SegG;
    case u'E': case u'e': return SegA | SegD | SegE | SegF | SegG;
    case u'F': case u'f': return SegA | SegE | SegF | SegG;
    case u'G': return SegA | SegC | SegD | SegE | SegF;
    case u'H': return SegB | SegC | SegE | SegF | SegG;
    case u'h': return SegC | SegE | SegF | SegG;
    case u'i': return SegC;
    case u'J': case u'j': return SegB | SegC | SegD | SegE;
    case u'L': return SegD | SegE | SegF;
    case u'l': return SegE | SegF;
    case u'N': case u'n': return SegC | SegE | SegG;
    case u'o': return SegC | SegD | SegE | SegG;
    case u'P': case u'p': return SegA | SegB | SegE | SegF | SegG;
    case u'q': return SegA | SegB | SegC | SegF | SegG;
    case u'R': case u'r': return SegE | SegG;
    case u'T': case u't': return SegD | SegE | SegF | SegG;
    case u'U': return SegB | SegC | SegD | SegE | SegF;
    case u'u': case u'v': return SegC | SegD | SegE;
    case u'Y': case u'y': return SegB | SegC | SegD | SegF | SegG;
    case u'-': return SegG;
    case u'_': return SegD;
    case u'=': return SegD | SegG;
    // The point is a character with a cell of its own. AllSegments leaves its bit out, so an unlit
    // "8" shows no point.
    case u'.': return SegDP;
    default: return 0;
    }
    // clang-format on
}

// Builds the glyph upright in the cell's own coordinates and leans it last. No segments or an
// empty cell give an empty path.
QPainterPath SegmentFace::glyphPath(const QRectF &cell, uint8_t segments) const
{
    QPainterPath path;
    if (segments == 0 || cell.width() <= 0 || cell.height() <= 0)
        return path;
    const Geometry g = geometryOf(m_style);
    const double w = cell.width();
    // Below about 1.6 px a segment blurs into a faint line; the small cells keep that much.
    const double t = std::max(1.6, g.thickness * w * (m_bold ? 1.0 : 0.8));
    // The floor of 0.45 holds up to a thickness of 2.5; thicker segments get a proportional gap.
    const double gap = std::max(0.45, 0.18 * t);
    // These are centre lines, so half the thickness is added to keep the outer edge on the margin.
    // Bold face A in a 13 x 20 cell at the origin: t = 2.08, left = 2.34 + 1.04 = 3.38, right =
    // 9.62, top = 3.04, bottom = 16.96.
    const double left = cell.left() + g.marginX * w + t / 2;
    const double right = cell.right() - g.marginX * w - t / 2;
    const double top = cell.top() + g.marginY * cell.height() + t / 2;
    const double bottom = cell.bottom() - g.marginY * cell.height() - t / 2;
    const double middle = (top + bottom) / 2;

    const QPointF tl(left, top), tr(right, top), ml(left, middle), mr(right, middle),
        bl(left, bottom), br(right, bottom);
    // The order must follow the Segment bits, because entry i is drawn when bit 1 << i is set.
    const std::array<std::pair<QPointF, QPointF>, 7> ends{{
        {tl, tr}, // a
        {tr, mr}, // b
        {mr, br}, // c
        {bl, br}, // d
        {ml, bl}, // e
        {tl, ml}, // f
        {ml, mr}, // g
    }};
    for (size_t i = 0; i < ends.size(); ++i) {
        if (!(segments & (1u << i)))
            continue;
        const auto &[p, q] = ends[i];
        if (g.roundEnds)
            path.addPath(roundedSegment(p, q, t, gap));
        else
            path.addPolygon(bevelledSegment(p, q, t, gap));
        // addPolygon leaves the six corners open; this joins the last to the first.
        path.closeSubpath();
    }
    if (segments & SegDP) {
        // The point reaches 1.5 t past the right centre line: in the 13-pixel cell of face A, 9.62
        // + 3.12 = 12.74, still inside.
        const double r = 0.55 * t;
        path.addEllipse(QPointF(right + 0.95 * t, bottom), r, r);
    }
    // With the default odd-even rule, overlapping outlines would cancel out and leave holes.
    path.setFillRule(Qt::WindingFill);
    if (g.slant != 0.0) {
        // Lean about the vertical centre so the glyph keeps its place in the cell.
        const QTransform lean(1, 0, -g.slant, 1, g.slant * middle, 0);
        // At a slant of 0.10, a point 7 pixels above the middle moves 0.7 to the right and one 7
        // below moves 0.7 to the left.
        path = lean.map(path);
    }
    return path;
}

void SegmentFace::drawChar(QPainter &p, const QRectF &cell, QChar c, const QColor &color) const
{
    const uint8_t segments = segmentsOf(c);
    if (segments == 0)
        return;
    // Fills with the painter's current render hints, so antialiasing is up to the caller.
    p.fillPath(glyphPath(cell, segments), color);
}
