// SPDX-License-Identifier: MIT
#include "controls/StopNameScroll.h"

#include <algorithm>
#include <cmath>

namespace {
// Far beyond any view; keeps a name that drifts down forever (negative speed) from overflowing.
constexpr double kTopLimit = 1 << 30;
} // namespace

// The canvas top begins at the viewport height, just under the visible area. The step cursor is
// not set here because the end of the pause sets it.
void StopNameScroll::start(qint64 nowMs)
{
    m_steps = 0;
    m_firstPause = true;
    moveTo(m_host.viewportHeight());
    beginPause(nowMs * 1000);
}

void StopNameScroll::stop()
{
    m_phase = Phase::Stopped;
    m_position = 0;
    m_top = 0;
}

void StopNameScroll::beginPause(qint64 fromUs)
{
    // A negative wait would sleep forever; take it as no pause.
    const qint64 waitMs = std::max<int32_t>(0, m_host.startWait());
    m_pauseEndUs = fromUs + waitMs * 1000;
    m_phase = Phase::Pausing;
}

void StopNameScroll::moveTo(double position)
{
    m_position = position;
    // Only the integer top is clamped, since rounding a huge double into an int would overflow;
    // m_position keeps its real value.
    m_top = int(std::lround(std::clamp(position, -kTopLimit, kTopLimit)));
}

void StopNameScroll::advance(qint64 nowMs)
{
    const qint64 nowUs = nowMs * 1000;
    while (m_phase != Phase::Stopped) {
        if (m_phase == Phase::Pausing) {
            if (nowUs < m_pauseEndUs)
                return;
            // Counting from the pause's scheduled end, not from now, lets a late call catch up on
            // the missed steps.
            m_cursorUs = m_pauseEndUs;
            m_phase = Phase::Moving;
            if (m_firstPause) {
                m_firstPause = false;
                m_host.raiseZeroSpeed();
                // The viewport may have been resized during the pause, so its height is read
                // again.
                moveTo(m_host.viewportHeight());
            }
        }
        // A step lasts 200 µs, so a 16 ms frame runs 80 steps; at speed 5 that is 80 × 0.025 = 2
        // pixels.
        while (m_phase == Phase::Moving && m_cursorUs + kStepUs <= nowUs) {
            m_cursorUs += kStepUs;
            step();
        }
        if (m_phase == Phase::Moving)
            return;
    }
}

void StopNameScroll::step()
{
    if (m_phase != Phase::Moving)
        return;
    ++m_steps;
    moveTo(m_position - m_host.speed() / 200.0);
    const int viewport = m_host.viewportHeight();
    // With a viewport of 192 and a canvas of 256, the wrap comes at top -448.
    if (m_top + m_host.canvasHeightForScroll() <= -viewport) {
        moveTo(viewport);
        beginPause(m_cursorUs);
    }
}
