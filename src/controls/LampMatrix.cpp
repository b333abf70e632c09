#include "controls/LampMatrix.h"

#include <QPainter>
#include <cmath>

namespace {

// A lamp fills most of its square; the rest is the dark gap between lamps.
constexpr double kLampDiameter = 0.82;
// How much of the lit colour an unlit lamp shows.
constexpr double kUnlitShare = 0.14;

} // namespace

bool LampMatrix::isLampPlace(int x, int y)
{
    return x >= 2 && x <= 32 && x % kPitch == 0 && y % kPitch == 0;
}

int LampMatrix::dotTop(int top)
{
    // Towards minus infinity, so a name leaving the top moves on the same grid as one entering.
    return top - ((top % kPitch) + kPitch) % kPitch;
}

QRectF LampMatrix::lampRect(int x, int y, double factor)
{
    const double square = kPitch * factor;
    const double d = kLampDiameter * square;
    return {x * factor + (square - d) / 2, y * factor + (square - d) / 2, d, d};
}

QColor LampMatrix::unlitColor(const QColor &back, const QColor &fore)
{
    auto mix = [](int b, int f) { return int(std::lround(b + kUnlitShare * (f - b))); };
    return QColor(mix(back.red(), fore.red()), mix(back.green(), fore.green()),
                  mix(back.blue(), fore.blue()));
}

void LampMatrix::drawLamps(QImage &target, const QImage *canvas, int firstRow, int rows, int width)
{
    const double f = m_factor;
    target.fill(m_back);
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor unlit = unlitColor(QColor(m_back), QColor(m_fore));
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const auto *line =
            canvas ? reinterpret_cast<const QRgb *>(canvas->constScanLine(y)) : nullptr;
        for (int x = 0; x < width; ++x) {
            const QRgb dot = line ? line[x] | 0xFF000000u : m_back;
            if (dot != m_back)
                p.setBrush(QColor(dot));
            else if (isLampPlace(x, y))
                p.setBrush(unlit);
            else
                continue;
            p.drawEllipse(lampRect(x, y - firstRow, f));
        }
    }
}

const QImage &LampMatrix::band(int index, const QImage &canvas)
{
    auto found = m_bands.constFind(index);
    if (found != m_bands.constEnd())
        return *found;
    if (m_bands.size() >= kMaxBands)
        m_bands.clear();
    const int first = index * kBandRows;
    const int rows = std::min(kBandRows, canvas.height() - first);
    // One pixel more than the band covers: bands placed at rounded places never leave a seam.
    QImage image(int(std::ceil(canvas.width() * m_factor)), int(std::ceil(rows * m_factor)) + 1,
                 QImage::Format_RGB32);
    drawLamps(image, &canvas, first, rows, canvas.width());
    return *m_bands.insert(index, image);
}

void LampMatrix::paint(QPainter &painter, const QImage &canvas, int canvasTop, QSize viewport,
                       const DisplayScale &scale, const QColor &back, const QColor &fore)
{
    const QRgb backRgb = back.rgb() | 0xFF000000u;
    const QRgb foreRgb = fore.rgb() | 0xFF000000u;
    if (scale.factor() != m_factor || backRgb != m_back || foreRgb != m_fore ||
        viewport != m_viewport) {
        m_factor = scale.factor();
        m_back = backRgb;
        m_fore = foreRgb;
        m_viewport = viewport;
        m_empty = QImage(scale.size(viewport), QImage::Format_RGB32);
        drawLamps(m_empty, nullptr, 0, viewport.height(), viewport.width());
        m_bands.clear();
    }
    if (canvas.cacheKey() != m_canvasKey) {
        m_canvasKey = canvas.cacheKey();
        m_bands.clear();
    }

    const int top = dotTop(canvasTop);
    // Only the bands of the canvas rows inside the viewport.
    const int firstRow = std::max(0, -top);
    const int lastRow = std::min(canvas.height(), viewport.height() - top) - 1;
    if (canvas.format() != QImage::Format_RGB32 || firstRow > lastRow) {
        painter.drawImage(0, 0, m_empty);
        return;
    }
    // The empty matrix only where the canvas leaves the viewport uncovered: a scroll step copies
    // each pixel once.
    const int coverTop = scale.length(top + firstRow);
    const int coverBottom = scale.length(top + lastRow + 1);
    if (coverTop > 0)
        painter.drawImage(QPoint(0, 0), m_empty, QRect(0, 0, m_empty.width(), coverTop));
    if (coverBottom < m_empty.height())
        painter.drawImage(QPoint(0, coverBottom), m_empty,
                          QRect(0, coverBottom, m_empty.width(), m_empty.height() - coverBottom));
    painter.save();
    painter.setClipRect(QRect(0, coverTop, m_empty.width(), coverBottom - coverTop));
    for (int b = firstRow / kBandRows; b <= lastRow / kBandRows; ++b)
        painter.drawImage(0, scale.length(top + b * kBandRows), band(b, canvas));
    painter.restore();
}
