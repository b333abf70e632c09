// SPDX-License-Identifier: MIT
#include "app/PanelPicture.h"

#include "app/DisplayLayout.h"
#include "platform/Fonts.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <vector>

namespace PanelPicture {

namespace {

// Where DisplayWindow puts its cells and labels; the boxes are ruled around them.
constexpr std::array<int, 9> ColumnEdges{99, 162, 224, 286, 349, 411, 473, 536, 600};
constexpr std::array<int, 8> CellX{103, 164, 227, 289, 352, 414, 476, 539};
constexpr int CellW = 57;
constexpr int CellH = 29;
constexpr int DigitW = 19;
constexpr int TopBand = 3;

// What differs between the LED faces: the rows of boxes and what the height moves.
struct Face
{
    int height = Height;
    std::vector<int> rowEdges; // one more than the rows
    std::vector<int> labelY;
    std::vector<int> cellY;
    QRect strip; // around the stop-name display: 3 pixels out at the sides, 2 above and below
    int noteRule = 0;
    int bottomBand = 0;
};

Face faceOf(PanelModel model)
{
    // A box begins 4 pixels above its ticket-number space or so; below the grid the note and the
    // bottom band keep their distances on every face.
    const PanelModel::Geometry &g = model.geometry();
    Face face;
    face.rowEdges.assign(g.boxEdges.begin(), g.boxEdges.end());
    face.labelY.assign(g.labelY.begin(), g.labelY.end());
    face.cellY.assign(g.cellY.begin(), g.cellY.end());
    face.strip = g.stopName.adjusted(-3, -2, 3, 2);
    face.noteRule = face.rowEdges.back() + 25;
    face.bottomBand = face.noteRule + 48;
    face.height = g.client.height() + 1;
    return face;
}

const QColor RuleColour(236, 236, 232);
const QColor TextColour(244, 244, 240);

void fillFace(QPainter &p, const Face &f)
{
    p.fillRect(0, 0, Width, f.height, Qt::black);
    QLinearGradient face(0, TopBand, 0, f.bottomBand);
    face.setColorAt(0.0, QColor(74, 76, 78));
    face.setColorAt(0.5, QColor(62, 64, 66));
    face.setColorAt(1.0, QColor(52, 53, 55));
    p.fillRect(QRect(0, TopBand, Width, f.bottomBand - TopBand), face);
    // A faint highlight under the top band and a shadow over the bottom one give the face depth.
    p.fillRect(QRect(0, TopBand, Width, 1), QColor(100, 102, 104));
    p.fillRect(QRect(0, f.bottomBand - 1, Width, 1), QColor(30, 30, 31));
}

// One character a line, centred on x, starting at top, each line pitch pixels below the last.
void drawVertical(QPainter &p, const QString &text, int centreX, int top, int pitch,
                  const QFont &font)
{
    p.setFont(font);
    const QFontMetrics fm(font);
    int y = top;
    for (const QChar ch : text) {
        const QRect cell(centreX - pitch, y, 2 * pitch, pitch);
        if (ch == QChar(u'／')) {
            // Vertical writing turns the slash a quarter.
            p.save();
            p.translate(cell.center() + QPointF(0.5, 0.5));
            p.rotate(90);
            p.drawText(QRect(-pitch, -pitch / 2, 2 * pitch, pitch), Qt::AlignCenter, ch);
            p.restore();
        } else {
            p.drawText(cell, Qt::AlignCenter, ch);
        }
        y += pitch;
    }
}

void drawStrip(QPainter &p, const QFont &font, const QRect &StripRect)
{
    QLinearGradient strip(StripRect.left(), 0, StripRect.right(), 0);
    strip.setColorAt(0.0, QColor(128, 130, 132));
    strip.setColorAt(0.5, QColor(150, 152, 154));
    strip.setColorAt(1.0, QColor(122, 124, 126));
    p.fillRect(StripRect, strip);
    p.fillRect(QRect(StripRect.left(), StripRect.top(), StripRect.width(), 1),
               QColor(176, 178, 180));
    p.fillRect(QRect(StripRect.left(), StripRect.bottom(), StripRect.width(), 1),
               QColor(90, 92, 94));

    const int centreX = StripRect.center().x() + 1;
    p.setPen(TextColour);
    // Three characters of 12 just above the strip.
    drawVertical(p, QStringLiteral("運賃は"), centreX, StripRect.top() - 36, 12, font);
    drawVertical(p, QStringLiteral("まで"), centreX, StripRect.bottom() + 2, 12, font);
}

// An unlit three-digit window: a dark recess with every segment dim.
void drawUnlitDisplay(QPainter &p, int x, int y)
{
    const QRect window(x - 1, y - 1, CellW + 2, CellH + 2);
    p.fillRect(window, QColor(18, 18, 19));
    p.fillRect(QRect(window.left(), window.top(), window.width(), 1), QColor(8, 8, 8));
    p.fillRect(QRect(window.left(), window.bottom(), window.width(), 1), QColor(92, 94, 96));

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(44, 42, 38));
    for (int d = 0; d < 3; ++d) {
        const double left = x + d * DigitW + 4.5;
        const double right = left + DigitW - 8;
        const double top = y + 3.5;
        const double mid = y + CellH / 2.0;
        const double bottom = y + CellH - 3.5;
        const double t = 1.6; // half the segment thickness
        auto horizontal = [&](double sy) {
            QPainterPath seg;
            seg.moveTo(left + 1, sy);
            seg.lineTo(left + 1 + t, sy - t);
            seg.lineTo(right - 1 - t, sy - t);
            seg.lineTo(right - 1, sy);
            seg.lineTo(right - 1 - t, sy + t);
            seg.lineTo(left + 1 + t, sy + t);
            seg.closeSubpath();
            p.drawPath(seg);
        };
        auto vertical = [&](double sx, double y0, double y1) {
            QPainterPath seg;
            seg.moveTo(sx, y0 + 1);
            seg.lineTo(sx + t, y0 + 1 + t);
            seg.lineTo(sx + t, y1 - 1 - t);
            seg.lineTo(sx, y1 - 1);
            seg.lineTo(sx - t, y1 - 1 - t);
            seg.lineTo(sx - t, y0 + 1 + t);
            seg.closeSubpath();
            p.drawPath(seg);
        };
        horizontal(top);
        horizontal(mid);
        horizontal(bottom);
        vertical(left, top, mid);
        vertical(right, top, mid);
        vertical(left, mid, bottom);
        vertical(right, mid, bottom);
    }
    p.restore();
}

void drawGrid(QPainter &p, const QFont &font, const Face &f)
{
    const std::vector<int> &RowEdges = f.rowEdges;
    const std::vector<int> &LabelY = f.labelY;
    const std::vector<int> &CellY = f.cellY;
    const QRect &StripRect = f.strip;
    const int left = ColumnEdges.front();
    const int right = ColumnEdges.back();
    const int top = RowEdges.front();
    const int bottom = RowEdges.back();

    // The boxes are a shade darker than the face, lit a little from above.
    for (size_t r = 0; r < LabelY.size(); ++r) {
        QLinearGradient box(0, RowEdges[r], 0, RowEdges[r + 1]);
        box.setColorAt(0.0, QColor(58, 60, 62));
        box.setColorAt(1.0, QColor(44, 45, 47));
        p.fillRect(QRect(left, RowEdges[r], right - left, RowEdges[r + 1] - RowEdges[r]), box);
        for (int c = 0; c < 8; ++c) {
            // The ticket-number space: a slightly darker plate above the digits.
            const QRect plate(ColumnEdges[c] + 4, LabelY[r] - 1,
                              ColumnEdges[c + 1] - ColumnEdges[c] - 7, 18);
            p.fillRect(plate, QColor(36, 37, 39));
            drawUnlitDisplay(p, CellX[c], CellY[r]);
        }
    }

    // Crisp white rules, whole pixels only.
    for (int edge : RowEdges)
        p.fillRect(QRect(left, edge, right - left + 1, 1), RuleColour);
    for (int edge : ColumnEdges)
        p.fillRect(QRect(edge, top, 1, bottom - top + 1), RuleColour);
    p.fillRect(QRect(left - 1, top, 1, bottom - top + 1), RuleColour);
    p.fillRect(QRect(right + 1, top, 1, bottom - top + 1), RuleColour);

    p.setPen(TextColour);
    const QString words = QStringLiteral("整理券／運賃");
    const int pitch = 19;
    const int firstTop = (top + bottom) / 2 - pitch * int(words.size()) / 2;
    drawVertical(p, words, (StripRect.right() + left) / 2 + 1, firstTop, pitch, font);
}

void drawNote(QPainter &p, QFont font, int NoteRule)
{
    p.fillRect(
        QRect(ColumnEdges.front() - 1, NoteRule, ColumnEdges.back() - ColumnEdges.front() + 3, 1),
        RuleColour);
    p.fillRect(QRect(ColumnEdges.front() - 1, NoteRule + 1,
                     ColumnEdges.back() - ColumnEdges.front() + 3, 1),
               QColor(30, 30, 31));
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(TextColour);
    p.drawText(
        QRect(ColumnEdges.front(), NoteRule + 8, ColumnEdges.back() - ColumnEdges.front(), 22),
        Qt::AlignHCenter | Qt::AlignVCenter,
        QStringLiteral("小児半額（但し端数は10円単位に切り上げ）"));
}

// The fare monitor's plain stand-in: a black screen in a dark bezel.
QImage drawMonitorStandIn(PanelModel model, double factor)
{
    const QSize base = DisplayLayout::client(model);
    QImage image(QSize(qRound(base.width() * factor), qRound(base.height() * factor)),
                 QImage::Format_RGB32);
    QPainter p(&image);
    p.scale(factor, factor);
    p.fillRect(QRectF(0, 0, base.width() + 1, base.height() + 1), QColor(28, 28, 30));
    p.fillRect(QRect(QPoint(0, 0), base).adjusted(4, 4, -4, -4), Qt::black);
    p.end();
    return image;
}

} // namespace

QSize size(PanelModel model)
{
    switch (model.drawing()) {
    case PanelModel::Drawing::SegmentCells:
        break;
    case PanelModel::Drawing::FareMonitor:
        return DisplayLayout::client(model);
    }
    return {Width, faceOf(model).height};
}

QImage draw(double factor)
{
    return draw(PanelModel(), factor);
}

QImage draw(PanelModel model, double factor)
{
    switch (model.drawing()) {
    case PanelModel::Drawing::SegmentCells:
        break;
    case PanelModel::Drawing::FareMonitor:
        return drawMonitorStandIn(model, factor);
    }
    const Face face = faceOf(model);
    const int Height = face.height;
    const bool scaled = factor != 1.0;
    QImage image(scaled ? QSize(qRound(Width * factor), qRound(Height * factor))
                        : QSize(Width, Height),
                 QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (scaled) {
        // The same drawing in the face's own pixels; only the transform grows.
        p.scale(factor, factor);
        // Whatever the rounded size leaves past the face at a fractional factor is black band.
        p.fillRect(QRectF(0, 0, Width + 1, Height + 1), Qt::black);
    }

    QFont small(Fonts::gothicFamily());
    small.setPixelSize(12);
    QFont words(Fonts::gothicFamily());
    words.setPixelSize(14);
    words.setBold(true);

    fillFace(p, face);
    drawStrip(p, small, face.strip);
    drawGrid(p, words, face);
    drawNote(p, QFont(Fonts::gothicFamily()), face.noteRule);
    p.end();
    return image;
}

QIcon appIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pix(size, size);
        pix.fill(Qt::transparent);
        QPainter p(&pix);
        p.setRenderHint(QPainter::Antialiasing);
        const double s = size / 16.0;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 20, 20));
        p.drawRoundedRect(QRectF(0.5 * s, 2 * s, 15 * s, 12 * s), 1.5 * s, 1.5 * s);
        p.setBrush(QColor(70, 72, 74));
        p.drawRect(QRectF(1.5 * s, 3 * s, 13 * s, 10 * s));
        // A strip of stop-name dots and two rows of lit fare digits.
        p.setBrush(QColor(0xFF, 0xC0, 0x80));
        p.drawRect(QRectF(2.5 * s, 4 * s, 2 * s, 8 * s));
        p.setBrush(QColor(0xF8, 0xD2, 0x72));
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawRect(QRectF((6 + col * 3) * s, (4.5 + row * 4) * s, 2.2 * s, 3 * s));
        p.end();
        icon.addPixmap(pix);
    }
    return icon;
}

} // namespace PanelPicture
