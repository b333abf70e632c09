// SPDX-License-Identifier: MIT
#include "controls/StopNameMatrix.h"

#include "core/ShiftJis.h"
#include "platform/IClock.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QColor toQColor(uint32_t bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

struct Layout
{
    int firstY;
    int step;
};

Layout layoutFor(int cells, int16_t mode)
{
    switch (cells) {
    case 1:
        return {80, 0};
    case 2:
        return mode == 2 ? Layout{48, 64} : Layout{32, 96};
    case 3:
        return {16, 64};
    case 4:
        return {8, 48};
    case 5:
        return {4, 38};
    default:
        return {0, 32};
    }
}

constexpr int kScrollCells = 7;

} // namespace

// Clips the canvas: paints the visible part of the retained canvas image over BackColor.
class StopNameMatrix::Viewport : public QWidget
{
public:
    explicit Viewport(StopNameMatrix &owner) : QWidget(&owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("Picture1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // What the viewport shows of exposed, painted by painter on this widget or on a frame of
    // its own size.
    void paintFrame(QPainter &painter, const QRect &exposed)
    {
        if (!m_owner.m_scale.isUnit()) {
            m_owner.m_lamps.paint(painter, m_owner.m_canvas, m_owner.m_canvasTop,
                                  m_owner.m_viewportSize, m_owner.m_scale,
                                  toQColor(m_owner.m_backColor), toQColor(m_owner.m_foreColor));
            return;
        }
        painter.fillRect(exposed, toQColor(m_owner.m_backColor));
        const qreal ratio = devicePixelRatioF();
        if (ratio != std::floor(ratio)) {
            paintDevicePixels(painter, ratio);
            return;
        }
        const QImage &canvas = m_owner.m_canvas;
        const int top = m_owner.m_canvasTop;
        const QRect target = QRect(0, top, canvas.width(), canvas.height()) & exposed;
        if (!target.isEmpty())
            painter.drawImage(target, canvas, target.translated(0, -top));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        paintFrame(painter, event->rect());
    }

private:
    // At a fractional desktop scale (1.25, 1.5, 1.75) a one-pixel dot would cover one or two
    // device pixels by its place: every dot gets the same whole number of them instead.
    void paintDevicePixels(QPainter &painter, qreal ratio)
    {
        const QImage &canvas = m_owner.m_canvas;
        const QRgb back = toQColor(m_owner.m_backColor).rgb() | 0xFF000000u;
        if (m_dots.isNull() || m_dotsKey != canvas.cacheKey() || m_dotsRatio != ratio ||
            m_dotsBack != back) {
            m_dotsKey = canvas.cacheKey();
            m_dotsRatio = ratio;
            m_dotsBack = back;
            m_dots = LampMatrix::inDevicePixels(canvas, back, ratio);
        }
        painter.save();
        painter.scale(1 / ratio, 1 / ratio);
        painter.drawImage(QPoint(0, int(std::lround(m_owner.m_canvasTop * ratio))), m_dots);
        painter.restore();
    }

    StopNameMatrix &m_owner;
    QImage m_dots; // the canvas in device pixels
    qint64 m_dotsKey = 0;
    qreal m_dotsRatio = 0;
    QRgb m_dotsBack = 0;
};

StopNameMatrix::StopNameMatrix(IClock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_scroll(*this)
{
    setObjectName(QStringLiteral("ChimeiCtl"));
    setFixedSize(kWidth, kHeight);
    m_viewport = new Viewport(*this);
    m_viewport->setGeometry(QRect(QPoint(0, 0), m_viewportSize));
    m_canvas = QImage(kCanvasWidth, kHeight, QImage::Format_RGB32);
    clearCanvas();
    m_timer = new QTimer(this);
    // The pause ends on time; the scroll would otherwise jump to catch up.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &StopNameMatrix::advanceScroll);
}

StopNameMatrix::~StopNameMatrix() = default;

void StopNameMatrix::setBackColor(uint32_t color)
{
    m_backColor = color;
    clearCanvas();
    m_viewport->update();
    setShownName(QString());
}

void StopNameMatrix::setForeColor(uint32_t color)
{
    m_foreColor = color;
}

void StopNameMatrix::setSpeed(int16_t value)
{
    // The steps already due are taken at the old speed; the new one counts from now on.
    if (isScrolling())
        m_scroll.advance(m_clock.elapsedMs());
    m_speed = value;
    if (isScrolling()) {
        setCanvasTop(m_scroll.canvasTop());
        scheduleTimer();
    }
}

void StopNameMatrix::Refresh()
{
    m_viewport->update();
}

void StopNameMatrix::setAppearance(int16_t value)
{
    m_appearance = value;
    clearCanvas();
    setShownName(QString());
    m_viewportSize = value != 0 ? QSize(37, 195) : QSize(35, 185);
    m_viewport->resize(m_scale.size(m_viewportSize));
    m_viewport->update();
}

QString StopNameMatrix::spokenName() const
{
    return m_shownName.isEmpty() ? QStringLiteral("消灯") : m_shownName;
}

void StopNameMatrix::setShownName(const QString &name)
{
    if (name == m_shownName)
        return;
    m_shownName = name;
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void StopNameMatrix::DrawDot16(int32_t X, int32_t Y, const QString &Cell)
{
    if (Cell.isEmpty())
        return;
    const DotGlyph::Mask &mask = m_glyphs.get(Cell, m_fontMode, m_fontBold);
    const QRgb color = toQColor(m_foreColor).rgb();
    const qint64 width = m_canvas.width();
    const qint64 height = m_canvas.height();
    for (int j = 0; j < DotGlyph::kSize; ++j) {
        if (!mask[j])
            continue;
        const qint64 y = qint64(Y) + 2 * j;
        if (y < 0 || y >= height)
            continue;
        auto *line = reinterpret_cast<QRgb *>(m_canvas.scanLine(int(y)));
        for (int i = 0; i < DotGlyph::kSize; ++i) {
            const qint64 x = qint64(X) + 2 * i;
            if (DotGlyph::lit(mask, i, j) && x >= 0 && x < width)
                line[x] = color;
        }
    }
    m_viewport->update();
}

void StopNameMatrix::showText(const QString &Text)
{
    m_clock.yieldPaint();
    clearCanvas();
    setShownName(Text);
    if (Text.isEmpty()) {
        // A running scroll goes on moving the blank canvas until the next name.
        setCanvasTop(0);
        m_viewport->update();
        return;
    }
    // The new name replaces whatever scrolls now; it never runs beneath it.
    stopScroll();
    resizeCanvas(kHeight);

    // Cells come from code page 932 byte pairs: two half-width characters share one.
    const QByteArray bytes = ShiftJis::encode(Text);
    const qsizetype cells = (bytes.size() + 1) / 2;
    setCanvasTop(viewportHeight());
    const Layout layout = layoutFor(int(std::min<qsizetype>(cells, kScrollCells)), m_mode);
    if (cells >= kScrollCells)
        resizeCanvas(int(kCellPitch * cells));
    else
        setCanvasTop(0);
    for (qsizetype k = 1; k <= cells; ++k) {
        const QString cell = ShiftJis::decode(ShiftJis::midBytes(bytes, int(2 * k - 1), 2));
        DrawDot16(2, int(layout.firstY + (k - 1) * layout.step), cell);
    }

    m_clock.yieldPaint();
    if (cells >= kScrollCells) {
        m_scroll.start(m_clock.elapsedMs());
        setCanvasTop(m_scroll.canvasTop());
        scheduleTimer();
    }
    Refresh();
}

void StopNameMatrix::ReadProperties(const QVariantMap &PropBag)
{
    m_backColor = PropBag.value(QStringLiteral("BackColor"), 0x00808080u).toUInt();
    m_foreColor = PropBag.value(QStringLiteral("ForeColor"), 0x0000BEFFu).toUInt();
    m_speed = int16_t(PropBag.value(QStringLiteral("Speed"), 5).toInt());
    m_scrollStartWait = PropBag.value(QStringLiteral("ScrollStartWait"), 1500).toInt();
    m_mode = int16_t(PropBag.value(QStringLiteral("Mode"), 2).toInt());
    m_appearance = int16_t(PropBag.value(QStringLiteral("Appearance"), 1).toInt());
    m_fontMode = int16_t(PropBag.value(QStringLiteral("FontMode"), 0).toInt());
    m_fontBold = PropBag.value(QStringLiteral("FontBold"), false).toBool();
    clearCanvas();
    m_viewport->update();
}

QVariantMap StopNameMatrix::WriteProperties() const
{
    QVariantMap bag;
    const auto put = [&bag](const char *name, auto value, auto fallback) {
        if (value != fallback)
            bag.insert(QString::fromLatin1(name), value);
    };
    put("BackColor", m_backColor, 0x00808080u);
    put("ForeColor", m_foreColor, 0x0000BEFFu);
    put("Speed", int(m_speed), 5);
    put("ScrollStartWait", m_scrollStartWait, 1500);
    put("Mode", int(m_mode), 2);
    put("Appearance", int(m_appearance), 1);
    put("FontMode", int(m_fontMode), 0);
    put("FontBold", m_fontBold, false);
    return bag;
}

void StopNameMatrix::advanceScroll()
{
    if (!isScrolling()) {
        m_timer->stop();
        return;
    }
    m_scroll.advance(m_clock.elapsedMs());
    setCanvasTop(m_scroll.canvasTop(), Repaint::Now);
    scheduleTimer();
    // Resting, the name is repainted through Qt once, so an expose shows what the screen does.
    if (m_scroll.phase() != StopNameScroll::Phase::Moving)
        m_direct.settle(*m_viewport);
}

bool StopNameMatrix::presentDirect()
{
    const QRect area = m_viewport->rect();
    QImage *frame = m_direct.frame(*m_viewport, area);
    if (!frame)
        return false;
    if (m_scale.isUnit() && frame->devicePixelRatio() == 1 && frame->size() == area.size() &&
        m_canvas.format() == frame->format()) {
        // Unscaled, a frame is rows of the canvas over the back colour: what paintFrame
        // draws, copied without a painter.
        const QRgb back = toQColor(m_backColor).rgb();
        const int copied = std::min(frame->width(), m_canvas.width());
        for (int y = 0; y < frame->height(); ++y) {
            auto *to = reinterpret_cast<QRgb *>(frame->scanLine(y));
            const int row = y - m_canvasTop;
            if (row >= 0 && row < m_canvas.height()) {
                std::copy_n(reinterpret_cast<const QRgb *>(m_canvas.constScanLine(row)), copied,
                            to);
                std::fill(to + copied, to + frame->width(), back);
            } else {
                std::fill(to, to + frame->width(), back);
            }
        }
    } else {
        QPainter painter(frame);
        static_cast<Viewport *>(m_viewport)->paintFrame(painter, area);
    }
    m_direct.present();
    return true;
}

int StopNameMatrix::viewportHeight() const
{
    return m_viewportSize.height();
}

void StopNameMatrix::setScale(double factor)
{
    const DisplayScale scale(factor);
    if (scale == m_scale)
        return;
    m_scale = scale;
    setFixedSize(m_scale.size(QSize(kWidth, kHeight)));
    m_viewport->resize(m_scale.size(m_viewportSize));
    m_viewport->update();
}

void StopNameMatrix::raiseZeroSpeed()
{
    if (m_speed == 0)
        setSpeed(1);
}

void StopNameMatrix::clearCanvas()
{
    m_canvas.fill(toQColor(m_backColor));
}

void StopNameMatrix::resizeCanvas(int height)
{
    if (m_canvas.height() == height)
        return;
    m_canvas = QImage(kCanvasWidth, height, QImage::Format_RGB32);
    clearCanvas();
}

void StopNameMatrix::setCanvasTop(int top, Repaint when)
{
    // Repaint only when what is shown changes: the name moved a pixel and some of it is, or
    // was, in view.
    if (top == m_canvasTop)
        return;
    const bool shown =
        shownTop(top) != shownTop(m_canvasTop) && (inView(top) || inView(m_canvasTop));
    m_canvasTop = top;
    if (!shown)
        return;
    // A frame of the scroll paints and sends its strip at once: a posted update would wake the
    // event loop a second time for every frame.
    if (when == Repaint::Now) {
        if (!presentDirect())
            m_viewport->repaint();
    } else
        m_viewport->update();
}

bool StopNameMatrix::inView(int top) const
{
    return top < viewportHeight() && top + m_canvas.height() > 0;
}

int StopNameMatrix::shownTop(int top) const
{
    // Larger, the name moves lamp by lamp: nothing new shows until it reaches the next one.
    return m_scale.isUnit() ? top : LampMatrix::dotTop(top);
}

// While the name moves: whole frames until the first one that shows something new, found by
// running a copy of the scroll ahead at the present speed; at most a second ahead, and never
// past the start of a pause, which the timer sleeps through on its own.
qint64 StopNameMatrix::msUntilShownChanges() const
{
    constexpr qint64 kHorizonMs = 1000;
    StopNameScroll ahead = m_scroll;
    const qint64 now = m_clock.elapsedMs();
    qint64 wait = kFrameMs;
    for (; wait < kHorizonMs; wait += kFrameMs) {
        ahead.advance(now + wait);
        if (ahead.phase() != StopNameScroll::Phase::Moving)
            break;
        const int top = ahead.canvasTop();
        if (shownTop(top) != shownTop(m_canvasTop) && (inView(top) || inView(m_canvasTop)))
            break;
    }
    return wait;
}

void StopNameMatrix::scheduleTimer()
{
    switch (m_scroll.phase()) {
    case StopNameScroll::Phase::Stopped:
        m_timer->stop();
        break;
    case StopNameScroll::Phase::Pausing:
        // Sleep through the pause instead of ticking.
        m_timer->start(int(std::clamp<qint64>(m_scroll.pauseEndMs() - m_clock.elapsedMs(), 1,
                                              std::numeric_limits<int>::max())));
        break;
    case StopNameScroll::Phase::Moving: {
        const int wait = int(msUntilShownChanges());
        if (!m_timer->isActive() || m_timer->interval() != wait)
            m_timer->start(wait);
        break;
    }
    }
}

void StopNameMatrix::stopScroll()
{
    m_scroll.stop();
    m_timer->stop();
    m_direct.settle(*m_viewport);
    setCanvasTop(0);
}
