// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <cstdint>

// The stop-name scroll as plain state: a pause, then steps of Speed / 200 pixel upward at a fixed
// step rate of wall time, a wrap once the name and a further viewport height of blank have left
// the top, and the next pause. Steps are applied one by one so the wrap and the pause fall exactly
// where they would; a late timer only makes more steps run at once.
class StopNameScroll
{
public:
    static constexpr int kStepsPerSecond = 5000;

    // Live values, read anew at every step and pause.
    class Host
    {
    public:
        virtual ~Host() = default;
        virtual int16_t speed() const = 0;
        virtual int32_t startWait() const = 0;
        virtual int viewportHeight() const = 0;
        virtual int canvasHeightForScroll() const = 0;
        // Called once per scroll, when its first pause ends: a speed of 0 becomes 1.
        virtual void raiseZeroSpeed() = 0;
    };

    enum class Phase
    {
        Stopped,
        Pausing,
        Moving
    };

    explicit StopNameScroll(Host &host) : m_host(host) {}

    // A new scroll: the canvas waits below the viewport for the start pause.
    void start(qint64 nowMs);
    // Ends the scroll with the canvas top at 0.
    void stop();
    // Runs every step due by nowMs.
    void advance(qint64 nowMs);
    // One step, as advance() runs it.
    void step();

    Phase phase() const { return m_phase; }
    double position() const { return m_position; }
    int canvasTop() const { return m_top; }
    // While pausing: when the pause ends (ms, rounded up).
    qint64 pauseEndMs() const { return (m_pauseEndUs + 999) / 1000; }
    // Steps taken since start().
    qint64 stepCount() const { return m_steps; }

private:
    static constexpr qint64 kStepUs = 1'000'000 / kStepsPerSecond;
    static_assert(1'000'000 % kStepsPerSecond == 0);

    void beginPause(qint64 fromUs);
    void moveTo(double position);

    Host &m_host;
    Phase m_phase = Phase::Stopped;
    bool m_firstPause = false;
    double m_position = 0;
    int m_top = 0;
    qint64 m_cursorUs = 0; // wall time of the last step (or of the pause end)
    qint64 m_pauseEndUs = 0;
    qint64 m_steps = 0;
};
