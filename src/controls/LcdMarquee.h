// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// The stop name's scroll on the fare monitor, as a function of time: the name rests with its
// start in view for the pause, then runs left at a steady speed until the copy that follows it
// (one gap behind) stands where the name began, which looks the same as the start, so the next
// pause follows without a jump and the name never leaves the screen blank. All in whole pixels
// of the screen, so the offset changes exactly when something new is to be shown.
class LcdMarquee
{
public:
    LcdMarquee() = default;
    // travel: the name's width plus the gap, in pixels (0: the name stands still); speed in
    // pixels a second (below 1 counts as 1); pause in ms (below 0 counts as 0).
    LcdMarquee(int travel, double speed, int pauseMs);

    bool moves() const { return m_travel > 0; }
    int travel() const { return m_travel; }
    // One pass: the pause and the run.
    qint64 periodMs() const { return m_pauseMs + m_runMs; }

    // How far left the name stands msSinceStart into the scroll, 0 .. travel - 1.
    int offsetAt(qint64 msSinceStart) const;
    // The first moment after msSinceStart at which the offset differs; -1 when it never does.
    qint64 nextChangeMs(qint64 msSinceStart) const;

private:
    int m_travel = 0;
    double m_speed = 1;
    qint64 m_pauseMs = 0;
    qint64 m_runMs = 0;
};
