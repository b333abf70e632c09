// SPDX-License-Identifier: MIT
#include "controls/LcdMarquee.h"

#include <algorithm>
#include <cmath>

LcdMarquee::LcdMarquee(int travel, double speed, int pauseMs)
    : m_travel(std::max(travel, 0)),
      m_speed(std::isfinite(speed) ? std::clamp(speed, 1.0, 1e6) : 1.0),
      m_pauseMs(std::max(pauseMs, 0))
{
    // The run ends the first millisecond the whole travel is behind it.
    m_runMs = m_travel > 0 ? qint64(std::ceil(m_travel * 1000.0 / m_speed)) : 0;
}

int LcdMarquee::offsetAt(qint64 msSinceStart) const
{
    if (!moves() || msSinceStart <= 0)
        return 0;
    const qint64 t = msSinceStart % periodMs();
    if (t < m_pauseMs)
        return 0;
    const auto run = qint64(std::floor(double(t - m_pauseMs) * m_speed / 1000.0));
    return int(std::min<qint64>(run, m_travel - 1));
}

qint64 LcdMarquee::nextChangeMs(qint64 msSinceStart) const
{
    if (!moves())
        return -1;
    const qint64 now = std::max<qint64>(msSinceStart, 0);
    const qint64 passStart = now - now % periodMs();
    const qint64 t = now - passStart;
    // The next whole pixel of the run after the present one.
    const int next = t < m_pauseMs ? 1 : offsetAt(now) + 1;
    if (next >= m_travel)
        return passStart + periodMs(); // back to the start, where the pause begins
    const auto runMs = qint64(std::ceil(next * 1000.0 / m_speed));
    // A pixel reached in the fraction of a millisecond rounds up into the next one.
    qint64 at = passStart + m_pauseMs + runMs;
    while (at <= now || offsetAt(at) == offsetAt(now))
        ++at;
    return at;
}
