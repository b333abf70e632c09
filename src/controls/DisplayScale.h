// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

// How large the display is drawn: one factor on every pixel of the panel's own layout, and where
// the panel's top-left corner sits in its window (away from (0, 0) only in full screen, where the
// panel is centred on black). Sizes and places round to whole pixels the same way everywhere, so
// a control that sizes itself and the window that places it agree on every edge.
class DisplayScale
{
public:
    DisplayScale() = default;
    explicit DisplayScale(double factor, QPoint origin = {});

    double factor() const { return m_factor; }
    QPoint origin() const { return m_origin; }
    // Today's pixels: the code paths of the unscaled panel apply.
    bool isUnit() const { return m_factor == 1.0; }

    int length(int logical) const;
    QSize size(QSize logical) const;
    QPoint point(QPoint logical) const;
    QRect rect(const QRect &logical) const;
    // The panel pixel under a window point; points left of or above the panel give negatives.
    QPoint toLogical(QPointF window) const;

    // The largest factor at which logical fits into area with its aspect kept; 1 for an empty
    // area, so a screen that reports nothing does not make the panel vanish.
    static double fitFactor(QSize logical, QSize area);
    // The origin that centres a panel of this factor in area.
    QPoint centredIn(QSize logical, QSize area) const;

    friend bool operator==(const DisplayScale &, const DisplayScale &) = default;

private:
    double m_factor = 1.0;
    QPoint m_origin;
};
