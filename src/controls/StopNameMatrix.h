// SPDX-License-Identifier: MIT
#pragma once

#include "controls/DisplayScale.h"
#include "controls/DotGlyph.h"
#include "controls/LampMatrix.h"
#include "controls/StopNameScroll.h"
#include "platform/DirectStrip.h"

#include <QImage>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <cstdint>

class IClock;
class QTimer;

// The stop name as 16 × 16-dot characters on a tall, narrow LED matrix. Names of up to six
// cells stand still; longer ones scroll upward, driven by a frame timer (one scroll at a time:
// a new name replaces the running one instead of stacking on it).
//
// Three surfaces: the viewport (a child widget that clips), the canvas (a retained image whose
// top the scroll moves) and a hidden 16 × 16 scratch the glyphs are sampled from.
//
// A freshly made control has the designed canvas colours (#404040 background, #FFC080 dots).
// The display window's instance is stored with ForeColor #FFC080 and Appearance 0, so it is made
// with ReadProperties({{"ForeColor", 0x0080C0FF}, {"Appearance", 0}}).
class StopNameMatrix : public QWidget, private StopNameScroll::Host
{
    Q_OBJECT

public:
    explicit StopNameMatrix(IClock &clock, QWidget *parent = nullptr);
    ~StopNameMatrix() override;

    // Colours are 0x00BBGGRR.
    uint32_t BackColor() const { return m_backColor; }
    // Erases the canvas; the name comes back with the next showText.
    void setBackColor(uint32_t color);
    uint32_t ForeColor() const { return m_foreColor; }
    // Only dots drawn from now on take the new colour.
    void setForeColor(uint32_t color);

    // Repaints the viewport from the retained canvas.
    void Refresh();

    // Scroll step in 1/200 pixel; read at every step.
    int16_t Speed() const { return m_speed; }
    void setSpeed(int16_t value);
    // Pause before each pass, in ms; read at every pause.
    int32_t ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(int32_t value) { m_scrollStartWait = value; }

    // Draws one cell (one full-width or up to two half-width characters) with its top-left dot at
    // canvas pixel (X, Y).
    void DrawDot16(int32_t X, int32_t Y, const QString &Cell);
    // Shows the name. Returns at once; a name of seven or more cells keeps scrolling until the
    // next non-empty name. The empty text blanks the canvas and leaves a running scroll alone.
    void showText(const QString &Text);

    // The name as a screen reader says it: the name shown, "消灯" while the matrix is blank.
    QString spokenName() const;

    // Layout of two-cell names: 2 = tops 48 and 112, anything else 32 and 128.
    int16_t Mode() const { return m_mode; }
    void setMode(int16_t value) { m_mode = value; }
    // 0 = flat, else 3-D; setting it erases the canvas and resizes the viewport.
    int16_t Appearance() const { return m_appearance; }
    void setAppearance(int16_t value);
    // Font per character, 0..4 (values outside count as 0).
    int16_t FontMode() const { return m_fontMode; }
    void setFontMode(int16_t value) { m_fontMode = value; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool value) { m_fontBold = value; }

    // Persisted properties under their own names; a missing key takes its default
    // (BackColor #808080, ForeColor #FFBE00, Speed 5, ScrollStartWait 1500, Mode 2,
    // Appearance 1, FontMode 0, FontBold False). Loading Appearance does not resize or erase.
    void ReadProperties(const QVariantMap &PropBag);
    // The values that differ from their defaults.
    QVariantMap WriteProperties() const;

    // Drawn larger: above 1 every dot is a round lamp on the dot pitch and the name moves lamp by
    // lamp; the canvas, the layout and the scroll stay in the control's own pixels.
    void setScale(double factor);
    double scale() const { return m_scale.factor(); }
    // The viewport's size in the control's own pixels, whatever the scale.
    QSize viewportSize() const { return m_viewportSize; }

    // Inspection, for the display window and tests.
    QWidget *viewport() const { return m_viewport; }
    const QImage &canvas() const { return m_canvas; }
    int canvasTop() const { return m_canvasTop; }
    int canvasHeight() const { return m_canvas.height(); }
    bool isScrolling() const { return m_scroll.phase() != StopNameScroll::Phase::Stopped; }
    const StopNameScroll &scroll() const { return m_scroll; }
    QTimer *scrollTimer() const { return m_timer; }
    // Runs the scroll steps due by now; the frame timer calls it, tests may too.
    void advanceScroll();

    static constexpr int kWidth = 35;
    static constexpr int kHeight = 192;
    static constexpr int kCanvasWidth = 37;
    static constexpr int kCellPitch = 32;
    static constexpr int kFrameMs = 16;

private:
    class Viewport;

    // StopNameScroll::Host
    int16_t speed() const override { return m_speed; }
    int32_t startWait() const override { return m_scrollStartWait; }
    int viewportHeight() const override;
    int canvasHeightForScroll() const override { return m_canvas.height(); }
    void raiseZeroSpeed() override;

    void clearCanvas();
    void resizeCanvas(int height);
    enum class Repaint
    {
        Later,
        Now
    };
    void setCanvasTop(int top, Repaint when = Repaint::Later);
    // A scroll frame sent past Qt's backing store; false where that cannot be done.
    bool presentDirect();
    bool inView(int top) const;
    // The canvas top as the viewport shows it.
    int shownTop(int top) const;
    qint64 msUntilShownChanges() const;
    void scheduleTimer();
    void stopScroll();
    void setShownName(const QString &name);

    IClock &m_clock;
    QWidget *m_viewport = nullptr;
    QTimer *m_timer = nullptr;
    QImage m_canvas;
    int m_canvasTop = 0;
    StopNameScroll m_scroll;
    DotGlyph::Cache m_glyphs;
    DisplayScale m_scale;
    QSize m_viewportSize{36, kHeight};
    LampMatrix m_lamps;
    DirectStrip m_direct;

    uint32_t m_backColor = 0x00404040;
    uint32_t m_foreColor = 0x0080C0FF;
    int16_t m_speed = 5;
    int32_t m_scrollStartWait = 1500;
    int16_t m_mode = 2;
    int16_t m_appearance = 1;
    int16_t m_fontMode = 0;
    bool m_fontBold = false;
    QString m_shownName;
};
