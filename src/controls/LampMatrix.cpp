// SPDX-License-Identifier: MIT
#include "controls/LampMatrix.h"

#include <QPainter>
#include <algorithm>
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
    // On whole pixels, every lamp the same number of them: at a fractional factor (a desktop
    // scale of 1.25, say) lamps of their exact size would cover 1 or 2 pixels by their place.
    const double square = kPitch * factor;
    const double d = std::max(1.0, std::round(kLampDiameter * square));
    const double inset = (square - d) / 2;
    return {std::round(x * factor + inset), std::round(y * factor + inset), d, d};
}

QColor LampMatrix::unlitColor(const QColor &back, const QColor &fore)
{
    auto mix = [](int b, int f) { return int(std::lround(b + kUnlitShare * (f - b))); };
    return QColor(mix(back.red(), fore.red()), mix(back.green(), fore.green()),
                  mix(back.blue(), fore.blue()));
}

QImage LampMatrix::inDevicePixels(const QImage &canvas, QRgb back, double ratio)
{
    back |= 0xFF000000u;
    const int dot = std::max(1, int(std::lround(ratio)));
    QImage dots(int(std::ceil(canvas.width() * ratio)) + dot,
                int(std::ceil(canvas.height() * ratio)) + dot, QImage::Format_RGB32);
    dots.fill(back);
    const QImage source = canvas.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        const int top = int(std::lround(y * ratio));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb colour = line[x] | 0xFF000000u;
            if (colour == back)
                continue;
            const int left = int(std::lround(x * ratio));
            for (int dy = 0; dy < dot; ++dy) {
                auto *out = reinterpret_cast<QRgb *>(dots.scanLine(top + dy));
                std::fill(out + left, out + left + dot, colour);
            }
        }
    }
    return dots;
}

void LampMatrix::drawLamps(QImage &target, const QImage *canvas, int firstRow, int rows, int width)
{
    const double f = m_factor;
    target.fill(m_back);
    QPainter p(&target);
    // Lamps of a pixel or two come out of the rasterizer a little differently at each place, so
    // those are drawn where they stand; larger ones are copies of one drawn lamp.
    const bool stamped = f >= 2;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRgb unlit = unlitColor(QColor(m_back), QColor(m_fore)).rgb() | 0xFF000000u;
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const auto *line =
            canvas ? reinterpret_cast<const QRgb *>(canvas->constScanLine(y)) : nullptr;
        for (int x = 0; x < width; ++x) {
            QRgb colour = line ? line[x] | 0xFF000000u : m_back;
            if (colour == m_back) {
                if (!isLampPlace(x, y))
                    continue;
                colour = unlit;
            }
            const QRectF place = lampRect(x, y - firstRow, f);
            if (stamped) {
                p.drawImage(QPoint(int(place.x()), int(place.y())), lamp(colour));
            } else {
                p.setBrush(QColor(colour));
                p.drawEllipse(place);
            }
        }
    }
}

const QImage &LampMatrix::lamp(QRgb colour)
{
    auto found = m_lamps.constFind(colour);
    if (found != m_lamps.constEnd())
        return *found;
    // A name has a colour or two; a runaway set is simply drawn again.
    if (m_lamps.size() >= 64)
        m_lamps.clear();
    const int d = int(lampRect(0, 0, m_factor).width());
    QImage image(d, d, QImage::Format_RGB32);
    image.fill(m_back);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(colour));
        p.drawEllipse(QRectF(0, 0, d, d));
    }
    return *m_lamps.insert(colour, image);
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
    image.setDevicePixelRatio(m_ratio);
    return *m_bands.insert(index, image);
}

void LampMatrix::paint(QPainter &painter, const QImage &canvas, int canvasTop, QSize viewport,
                       const DisplayScale &scale, const QColor &back, const QColor &fore)
{
    const QRgb backRgb = back.rgb() | 0xFF000000u;
    const QRgb foreRgb = fore.rgb() | 0xFF000000u;
    // Drawn in the device's own pixels: at a desktop scale the lamps stay whole pixels.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const double factor = scale.factor() * ratio;
    if (factor != m_factor || ratio != m_ratio || backRgb != m_back || foreRgb != m_fore ||
        viewport != m_viewport) {
        m_factor = factor;
        m_ratio = ratio;
        m_back = backRgb;
        m_fore = foreRgb;
        m_viewport = viewport;
        m_lamps.clear();
        m_empty = QImage(DisplayScale(factor).size(viewport), QImage::Format_RGB32);
        drawLamps(m_empty, nullptr, 0, viewport.height(), viewport.width());
        m_empty.setDevicePixelRatio(ratio);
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
    // Placed in device pixels, so every band and every lamp starts on a whole one.
    const DisplayScale device(m_factor);
    painter.save();
    painter.scale(1 / m_ratio, 1 / m_ratio);
    const int coverTop = device.length(top + firstRow);
    const int coverBottom = device.length(top + lastRow + 1);
    QImage empty = m_empty;
    empty.setDevicePixelRatio(1);
    if (coverTop > 0)
        painter.drawImage(QPoint(0, 0), empty, QRect(0, 0, empty.width(), coverTop));
    if (coverBottom < empty.height())
        painter.drawImage(QPoint(0, coverBottom), empty,
                          QRect(0, coverBottom, empty.width(), empty.height() - coverBottom));
    painter.setClipRect(QRect(0, coverTop, empty.width(), coverBottom - coverTop));
    for (int b = firstRow / kBandRows; b <= lastRow / kBandRows; ++b) {
        QImage image = band(b, canvas);
        image.setDevicePixelRatio(1);
        painter.drawImage(0, device.length(top + b * kBandRows), image);
    }
    painter.restore();
}
