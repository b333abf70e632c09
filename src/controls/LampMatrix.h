// SPDX-License-Identifier: MIT
#pragma once

#include "controls/DisplayScale.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

// The stop name drawn larger the way the real matrix looks: every dot a round lamp on the dot
// pitch, the unlit lamps faintly visible. The canvas stays the one-pixel-a-dot picture; this
// renders it at the scale in bands of rows that are kept until the canvas changes, so a scroll
// step only copies them to their new place.
class LampMatrix
{
public:
    static constexpr int kPitch = 2;
    // The matrix: 16 columns at x = 2 … 32, a row every pitch from the top.
    static bool isLampPlace(int x, int y);
    // The name moves lamp by lamp: the canvas top shown is a whole number of dots.
    static int dotTop(int top);
    // The lamp of the dot at canvas pixel (x, y), in pixels of the scale: the round lamp inside
    // the dot's pitch × pitch square, on whole pixels and of one size for every lamp.
    static QRectF lampRect(int x, int y, double factor);
    static QColor unlitColor(const QColor &back, const QColor &fore);
    // The one-pixel-a-dot canvas in device pixels at a fractional device pixel ratio: every dot
    // that is not the background the same whole number of pixels (the ratio rounded), at its
    // rounded place; the rest the background.
    static QImage inDevicePixels(const QImage &canvas, QRgb back, double ratio);

    // Paints the viewport: the lamps of the visible part of the canvas, whose top is canvasTop
    // (in canvas pixels), over the empty matrix.
    void paint(QPainter &painter, const QImage &canvas, int canvasTop, QSize viewport,
               const DisplayScale &scale, const QColor &back, const QColor &fore);

private:
    static constexpr int kBandRows = 64;
    static constexpr int kMaxBands = 32;

    const QImage &band(int index, const QImage &canvas);
    void drawLamps(QImage &target, const QImage *canvas, int firstRow, int rows, int width);
    // One lamp of a colour on the background, drawn once: every lamp lies on whole pixels, has
    // the same size and stays inside its square, so from a factor of 2 on a copy of it gives the
    // very pixels that drawing the lamp in its place would.
    const QImage &lamp(QRgb colour);

    // What the kept pictures were drawn for.
    qint64 m_canvasKey = 0;
    QSize m_viewport;
    double m_factor = 0; // the scale times the device pixel ratio
    double m_ratio = 1;
    QRgb m_back = 0, m_fore = 0;
    QImage m_empty;
    QHash<int, QImage> m_bands;
    QHash<QRgb, QImage> m_lamps; // for m_factor and m_back
};
