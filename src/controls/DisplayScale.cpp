// SPDX-License-Identifier: MIT
#include "controls/DisplayScale.h"

#include <algorithm>
#include <cmath>

namespace {

// Far beyond any screen; keeps a hostile or mistyped factor from asking for huge surfaces.
constexpr double kMinFactor = 0.25;
constexpr double kMaxFactor = 16.0;

} // namespace

DisplayScale::DisplayScale(double factor, QPoint origin)
    : m_factor(std::isfinite(factor) ? std::clamp(factor, kMinFactor, kMaxFactor) : 1.0),
      m_origin(origin)
{
}

int DisplayScale::length(int logical) const
{
    return int(std::lround(logical * m_factor));
}

QSize DisplayScale::size(QSize logical) const
{
    return {length(logical.width()), length(logical.height())};
}

QPoint DisplayScale::point(QPoint logical) const
{
    return m_origin + QPoint(length(logical.x()), length(logical.y()));
}

QRect DisplayScale::rect(const QRect &logical) const
{
    return {point(logical.topLeft()), size(logical.size())};
}

QPoint DisplayScale::toLogical(QPointF window) const
{
    const QPointF p = (window - QPointF(m_origin)) / m_factor;
    return {int(std::floor(p.x())), int(std::floor(p.y()))};
}

double DisplayScale::fitFactor(QSize logical, QSize area)
{
    if (logical.isEmpty() || area.isEmpty())
        return 1.0;
    const double f =
        std::min(double(area.width()) / logical.width(), double(area.height()) / logical.height());
    // Rounded down to a 1/1000 so the rounded size never spills over the area by a pixel.
    return std::clamp(std::floor(f * 1000) / 1000, kMinFactor, kMaxFactor);
}

QPoint DisplayScale::centredIn(QSize logical, QSize area) const
{
    const QSize s = size(logical);
    return {(area.width() - s.width()) / 2, (area.height() - s.height()) / 2};
}
