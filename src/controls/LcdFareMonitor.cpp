// SPDX-License-Identifier: MIT
#include "controls/LcdFareMonitor.h"

#include "controls/LcdLayout.h"
#include "platform/Fonts.h"
#include "platform/IClock.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

QFont monitorFont(int pixels, bool bold = false)
{
    QFont font(Fonts::gothicFamily());
    // Qt rejects a pixel size of zero or less, which a small scale could otherwise round to.
    font.setPixelSize(std::max(pixels, 1));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Draws text in rect; a text too wide for it is drawn in a smaller size rather than cut.
void drawFitted(QPainter &p, const QRect &rect, Qt::Alignment align, const QString &text,
                QFont font)
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    const int room = std::max(rect.width() - 2, 1);
    const int wide = QFontMetrics(font).horizontalAdvance(text);
    // Shrinks in proportion, multiplying first so that the integer division loses little: 40
    // pixels with room for 100 and a text 160 wide gives 25.
    if (wide > room)
        font.setPixelSize(std::max(1, font.pixelSize() * room / wide));
    p.setFont(font);
    p.drawText(rect, int(align) | Qt::TextSingleLine, text);
}

} // namespace

LcdFareMonitor::Colors LcdFareMonitor::colorsOf(Theme theme)
{
    if (theme == Theme::BlackOnWhite)
        return {QColor(0xFF, 0xFF, 0xFF), QColor(0x00, 0x00, 0x00), QColor(0x60, 0x60, 0x60),
                QColor(0xD8, 0xD8, 0xD8), QColor(0x98, 0x98, 0x98)};
    return {QColor(0x00, 0x00, 0x00), QColor(0xFF, 0xFF, 0xFF), QColor(0x9C, 0x9C, 0x9C),
            QColor(0x38, 0x38, 0x38), QColor(0x6C, 0x6C, 0x6C)};
}

// m_fares holds kMaxTickets entries from here on, and both fare setters keep that length, so a
// column from 1 to kMaxTickets can index it without a further check.
LcdFareMonitor::LcdFareMonitor(IClock &clock, QWidget *parent)
    : QWidget(parent), m_clock(clock), m_fares(LcdPaging::kMaxTickets, 0)
{
    setObjectName(QStringLiteral("LcdFareMonitor"));
    // Qt no longer clears the background before a paint, so paintEvent has to cover every exposed
    // pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(LcdLayout::Size);
    m_timer = new QTimer(this);
    // Each timeout runs advance, which works out the next wait and arms the timer again through
    // schedule.
    m_timer->setSingleShot(true);
    // A scroll frame on time; a late one would only make the name jump.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &LcdFareMonitor::advance);
}

LcdFareMonitor::~LcdFareMonitor() = default;

void LcdFareMonitor::setTicketLabels(const QStringList &labels)
{
    if (labels == m_labels)
        return;
    m_labels = labels.mid(0, LcdPaging::kMaxTickets);
    m_faceDirty = true;
    update();
}

// Columns count from 1. With two labels set, column 2 gives the second label and column 3 the text
// "3".
QString LcdFareMonitor::ticketLabel(int column) const
{
    if (column >= 1 && column <= m_labels.size())
        return m_labels[column - 1];
    return QString::number(column);
}

void LcdFareMonitor::setFare(int column, int fare)
{
    if (column < 1 || column > LcdPaging::kMaxTickets)
        return;
    // An unchanged fare is ignored so that sending it again does not restart the pages and the
    // scroll; during a lamp test it still goes through, because any valid fare ends the test.
    if (m_fares[column - 1] == fare && !m_lampTest)
        return;
    m_fares[column - 1] = fare;
    m_lampTest = false;
    ticketsChanged();
}

void LcdFareMonitor::setFares(const QList<int> &fares)
{
    QList<int> next = fares.mid(0, LcdPaging::kMaxTickets);
    // Pads a short list with zeros to the fixed length, so columns left out of the list do not
    // keep the fares of the stop before.
    next.resize(LcdPaging::kMaxTickets, 0);
    if (next == m_fares && !m_lampTest)
        return;
    m_fares = next;
    m_lampTest = false;
    ticketsChanged();
}

void LcdFareMonitor::ticketsChanged()
{
    // The issued range comes first: the spoken text, the page count and the timer set up by
    // restartStop all read it.
    m_issued = LcdPaging::issued(m_fares);
    restartStop();
}

void LcdFareMonitor::setStopName(const QString &name)
{
    // There is no check for an equal name: setting the same one again starts its pages and scroll
    // from the beginning. The strip is rebuilt before the restart because schedule asks the new
    // marquee for its first change.
    m_name = name;
    rebuildName();
    restartStop();
}

QString LcdFareMonitor::spokenName() const
{
    if (m_lampTest)
        return QStringLiteral("全点灯");
    QStringList parts;
    if (!m_name.isEmpty())
        parts << m_name;
    // Covers the issued tickets of all pages, not just the page on screen, so a page turn does not
    // alter the text.
    for (int column = m_issued.first; column <= m_issued.last; ++column) {
        const int fare = m_fares[column - 1];
        parts << QStringLiteral("整理券 %1 %2")
                     .arg(ticketLabel(column),
                          fare < 0 ? QStringLiteral("消灯") : QStringLiteral("%1円").arg(fare));
    }
    return parts.isEmpty() ? QStringLiteral("消灯") : parts.join(u'、');
}

void LcdFareMonitor::spokenChanged()
{
    // m_spoken is left alone while no assistive technology is active, so the first change after
    // one starts is compared with the last text announced.
    if (!QAccessible::isActive())
        return;
    const QString spoken = spokenName();
    if (spoken == m_spoken)
        return;
    m_spoken = spoken;
    QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameChanged);
}

void LcdFareMonitor::restartStop()
{
    spokenChanged();
    // The pages and the scroll count from the moment the stop is shown.
    m_pageStart = m_clock.elapsedMs();
    m_page = 0;
    m_faceDirty = true;
    update();
    // Also arms the timer for the page turn, so m_pageStart has to be set before this call.
    restartName();
}

void LcdFareMonitor::restartName()
{
    m_nameStart = m_clock.elapsedMs();
    m_offset = 0;
    update(nameRect());
    // Scheduling from m_nameStart makes the elapsed time of the new pass exactly zero.
    schedule(m_nameStart);
}

void LcdFareMonitor::setLampTest(bool on)
{
    if (on == m_lampTest)
        return;
    m_lampTest = on;
    // Switching the test either way changes the page count and the tickets shown, so the stop
    // starts again at its first page.
    restartStop();
}

void LcdFareMonitor::setLateNight(bool on)
{
    if (on == m_lateNight)
        return;
    m_lateNight = on;
    m_faceDirty = true;
    update();
}

void LcdFareMonitor::setTheme(Theme theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    // The strip has its colours painted in. Font, width and speed stay the same, so the rebuilt
    // marquee carries on from m_nameStart and the scroll need not restart.
    rebuildName();
    m_faceDirty = true;
    update();
}

void LcdFareMonitor::setScrollSpeed(double pixelsPerSecond)
{
    if (pixelsPerSecond == m_speed)
        return;
    m_speed = pixelsPerSecond;
    // The marquee takes its speed when it is built. The pass then restarts, since the same elapsed
    // time at another speed would give another offset and make the name jump.
    rebuildName();
    restartName();
}

void LcdFareMonitor::setScrollPause(int ms)
{
    if (ms == m_pauseMs)
        return;
    m_pauseMs = ms;
    rebuildName();
    restartName();
}

void LcdFareMonitor::setTurnMs(int ms)
{
    // m_pageStart stays, so time already spent on the stop counts against the new turn time. The
    // page itself changes in the next advance; here only the timer is set anew.
    m_turnMs = std::max(ms, 1);
    schedule(m_clock.elapsedMs());
}

void LcdFareMonitor::setScale(double factor)
{
    const DisplayScale scale(factor);
    // Compares the clamped scales: factors of 16 and 20 both end as 16, so going from one to the
    // other does nothing.
    if (scale == m_scale)
        return;
    m_scale = scale;
    setFixedSize(m_scale.size(LcdLayout::Size));
    rebuildName();
    m_faceDirty = true;
    update();
    // The scroll's pixels are the scale's: start the pass again rather than jump.
    restartName();
}

int LcdFareMonitor::pageCount() const
{
    return m_lampTest ? 1 : LcdPaging::pageCount(m_issued.count());
}

LcdPaging::Tickets LcdFareMonitor::shownTickets() const
{
    // The lamp test has no ticket range of its own; rebuildFace fills a whole page of places
    // instead.
    return m_lampTest ? LcdPaging::Tickets{} : LcdPaging::onPage(m_issued, m_page);
}

QRect LcdFareMonitor::nameRect() const
{
    return m_scale.rect(LcdLayout::nameViewport());
}

void LcdFareMonitor::advance()
{
    const qint64 now = m_clock.elapsedMs();
    // Page and offset are both computed from the clock, not counted up per timeout, so a late
    // timer skips ahead and no delay builds up.
    const int page = LcdPaging::pageAt(now - m_pageStart, pageCount(), m_turnMs);
    if (page != m_page) {
        m_page = page;
        m_faceDirty = true;
        update();
    }
    const int offset = m_marquee.offsetAt(now - m_nameStart);
    if (offset != m_offset) {
        m_offset = offset;
        // Painted and sent at once: a posted update would wake the event loop again.
        if (!presentName())
            repaint(nameRect());
    }
    schedule(now);
    // Resting, the name is repainted through Qt once, so an expose shows what the screen does.
    const qint64 since = now - m_nameStart;
    // The next change and since both count from the start of the pass. A negative answer means no
    // change is due and fails this test.
    if (m_marquee.nextChangeMs(since) - since > kFrameMs)
        m_direct.settle(*this);
}

bool LcdFareMonitor::presentName()
{
    const QRect view = nameRect();
    QImage *frame = m_direct.frame(*this, view);
    if (!frame)
        return false;
    const int travel = m_marquee.travel();
    // Rows can be copied raw only if strip and frame share format, height and one-to-one pixels,
    // and the strip is exactly one travel long with the offset inside it. Otherwise the painter
    // branch below draws the frame.
    if (frame->devicePixelRatio() == 1 && m_nameStrip.format() == frame->format() &&
        m_nameStrip.height() == view.height() && m_nameStrip.width() == travel && m_offset >= 0 &&
        m_offset < travel) {
        // Each row of the frame is the strip's from the offset on, wrapping round to its start:
        // what paintName draws, copied without a painter.
        const int width = view.width();
        // With a travel of 500, a view of 300 and an offset of 350, the first copy takes the
        // strip's last 150 pixels and the second the 150 from its start. At an offset of 100 the
        // first copy fills the row and the second copies nothing. A scrolling strip is wider than
        // the view, so one wrap is enough.
        const int first = std::min(width, travel - m_offset);
        for (int y = 0; y < view.height(); ++y) {
            const auto *from = reinterpret_cast<const QRgb *>(m_nameStrip.constScanLine(y));
            auto *to = reinterpret_cast<QRgb *>(frame->scanLine(y));
            std::copy_n(from + m_offset, first, to);
            std::copy_n(from, width - first, to + first);
        }
    } else {
        QPainter p(frame);
        // The frame starts at the view's corner, while paintName works in widget coordinates.
        p.translate(-view.topLeft());
        paintName(p, view);
    }
    m_direct.present();
    return true;
}

void LcdFareMonitor::schedule(qint64 now)
{
    // A negative wait means that no page turn is due, as a negative next below means that the name
    // does not move.
    qint64 wait = LcdPaging::msUntilTurn(now - m_pageStart, pageCount(), m_turnMs);
    const qint64 since = now - m_nameStart;
    const qint64 next = m_marquee.nextChangeMs(since);
    if (next >= 0) {
        // Never more than once a frame: a faster name moves several pixels at a time.
        const qint64 scroll = std::max<qint64>(next - since, kFrameMs);
        // One timer serves both the pages and the scroll, so it takes the earlier of the two;
        // advance then checks both.
        wait = wait < 0 ? scroll : std::min(wait, scroll);
    }
    // With neither pages nor scroll the timer rests until a setter calls schedule again.
    if (wait < 0) {
        m_timer->stop();
        return;
    }
    // The cap of one day, 86,400,000 ms, keeps the value within int. Waking too early does no
    // harm: advance finds nothing changed and schedules the rest.
    m_timer->start(int(std::min<qint64>(wait, 24 * 3600 * 1000)));
}

void LcdFareMonitor::rebuildName()
{
    m_nameStrip = QImage();
    // An empty marquee does not move, which is the state left for an empty name and for one that
    // fits the viewport.
    m_marquee = {};
    if (m_name.isEmpty())
        return;
    const QRect view = nameRect();
    const QFont font = monitorFont(m_scale.length(LcdLayout::kNamePx));
    const QFontMetrics metrics(font);
    const int width = std::max(metrics.horizontalAdvance(m_name), 1);
    // A name that scrolls carries the gap behind it, so two copies side by side cover the
    // viewport and a frame copies each pixel once. One wider than the screen ever gets (hostile
    // data) is cut rather than drawn huge.
    const bool scrolls = width > view.width();
    // With a view of 300, a text of 400 and a gap of 50 the strip is 450 wide; a text of 200 gets
    // a strip of 200 and no gap.
    const int stripWidth =
        std::min(width + (scrolls ? m_scale.length(LcdLayout::kNameGap) : 0), 32767);
    m_nameStrip = QImage(stripWidth, view.height(), QImage::Format_RGB32);
    const Colors colors = colorsOf(m_theme);
    m_nameStrip.fill(colors.back);
    QPainter p(&m_nameStrip);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    p.setPen(colors.fore);
    // Centres the line by its full height and steps down to the baseline: a view 60 high with a
    // font height of 40 and an ascent of 32 gives 10 + 32 = 42.
    const int baseline = (view.height() - metrics.height()) / 2 + metrics.ascent();
    p.drawText(0, baseline, m_name);
    p.end();
    // The travel is the whole strip, gap included, so the second copy starts where the first one
    // ends. Speed is multiplied by the factor so a name takes as long to cross at any scale: 60
    // pixels a second become 120 at factor 2.
    if (scrolls)
        m_marquee = LcdMarquee(stripWidth, m_speed * m_scale.factor(), m_pauseMs);
}

void LcdFareMonitor::rebuildFace()
{
    // Cleared here alone; whatever changes the face apart from the name's strip sets the flag and
    // asks for an update.
    m_faceDirty = false;
    const QSize size = m_scale.size(LcdLayout::Size);
    if (m_face.size() != size)
        m_face = QImage(size, QImage::Format_RGB32);
    const Colors colors = colorsOf(m_theme);
    m_face.fill(colors.back);

    QPainter p(&m_face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto at = [this](const QRect &logical) { return m_scale.rect(logical); };

    const bool anyTicket = m_lampTest || !m_issued.isEmpty();
    if (!m_name.isEmpty() && !m_lampTest) {
        p.setPen(colors.dim);
        drawFitted(p, at(LcdLayout::caption()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("次は"), monitorFont(m_scale.length(LcdLayout::kCaptionPx)));
    }
    if (!m_name.isEmpty() || anyTicket)
        p.fillRect(at(LcdLayout::headerRule()), colors.rule);
    if (!anyTicket)
        return;

    const LcdPaging::Tickets shown = shownTickets();
    const int places = m_lampTest ? LcdPaging::kPerPage : shown.count();
    // Headings over the columns this page fills only.
    const int columns = (places + LcdPaging::kRows - 1) / LcdPaging::kRows;
    const QFont heading = monitorFont(m_scale.length(LcdLayout::kHeadingPx));
    for (int c = 0; c < columns; ++c) {
        p.setPen(colors.dim);
        drawFitted(p, at(LcdLayout::ticketHeading(c)), Qt::AlignCenter, QStringLiteral("整理券"),
                   heading);
        drawFitted(p, at(LcdLayout::fareHeading(c)), Qt::AlignCenter, QStringLiteral("運賃"),
                   heading);
        // The two headings are united before scaling, so the rule runs through the gap between
        // them without a break.
        const QRect under = at(LcdLayout::ticketHeading(c).united(LcdLayout::fareHeading(c)));
        p.fillRect(
            QRect(under.left(), under.bottom(), under.width(), std::max(1, m_scale.length(1))),
            colors.rule);
    }

    const QFont ticketFont = monitorFont(m_scale.length(LcdLayout::kTicketPx));
    const QFont fareFont = monitorFont(m_scale.length(LcdLayout::kFarePx), true);
    const QFont yenFont = monitorFont(m_scale.length(LcdLayout::kYenPx));
    const double radius = m_scale.factor() * 3;
    for (int slot = 0; slot < places; ++slot) {
        // Has a meaning only outside the lamp test, where the range is empty; the label and the
        // fare below read it only then.
        const int column = shown.first + slot;
        const QRect ticket = at(LcdLayout::ticketCell(slot));
        const QRect fare = at(LcdLayout::fareCell(slot));
        p.setPen(Qt::NoPen);
        p.setBrush(colors.box);
        p.drawRoundedRect(ticket, radius, radius);
        p.setPen(colors.fore);
        drawFitted(p, ticket, Qt::AlignCenter,
                   m_lampTest ? QStringLiteral("８８８") : ticketLabel(column), ticketFont);

        const int value = m_lampTest ? 8888 : m_fares[column - 1];
        // A fare of -1 leaves the digits and the yen sign dark, while the ticket box and the rule
        // under the fare are still drawn.
        if (value != -1) {
            // QRect's right() is the last pixel inside, hence the + 1. At factor 1 a fare cell
            // from 100 with a width of 120 puts the yen sign at 220 - 18 = 202 and leaves the
            // digits 202 - 100 - 2 = 100 pixels.
            const QRect yen = QRect(fare.right() + 1 - m_scale.length(18), fare.top(),
                                    m_scale.length(18), fare.height());
            const QRect digits = QRect(fare.left(), fare.top(),
                                       yen.left() - fare.left() - m_scale.length(2), fare.height());
            drawFitted(p, digits, Qt::AlignRight | Qt::AlignVCenter, QString::number(value),
                       fareFont);
            p.setPen(colors.dim);
            drawFitted(p, yen, Qt::AlignCenter, QStringLiteral("円"), yenFont);
        }
        p.fillRect(
            QRect(fare.left(), fare.bottom() + 1, fare.width(), std::max(1, m_scale.length(1))),
            colors.rule);
    }

    if (m_lateNight || m_lampTest) {
        const QRect mark = at(LcdLayout::lateNightMark());
        p.setPen(Qt::NoPen);
        p.setBrush(colors.fore);
        p.drawRoundedRect(mark, radius, radius);
        p.setPen(colors.back);
        drawFitted(p, mark, Qt::AlignCenter, QStringLiteral("深夜"),
                   monitorFont(m_scale.length(LcdLayout::kFooterPx), true));
    }

    const int pages = pageCount();
    if (pages > 1) {
        const QRect dots = at(LcdLayout::pageDots());
        const double d = m_scale.factor() * 10;
        const double pitch = m_scale.factor() * 20;
        // The row is one gap shorter than pages × pitch: three pages at factor 1 take 3 × 20 - 10
        // = 50 pixels and start 25 left of the centre. The 0.5 moves from the centre pixel's edge
        // to its middle.
        const double left = dots.center().x() + 0.5 - (pages * pitch - (pitch - d)) / 2;
        const double top = dots.center().y() + 0.5 - d / 2;
        for (int i = 0; i < pages; ++i) {
            const QRectF dot(left + i * pitch, top, d, d);
            if (i == m_page) {
                p.setPen(Qt::NoPen);
                p.setBrush(colors.fore);
            } else {
                p.setPen(QPen(colors.dim, std::max(1.0, m_scale.factor())));
                p.setBrush(Qt::NoBrush);
            }
            // The half-pixel inset leaves room for the outline of the unselected dots, which is
            // drawn centred on the ellipse's edge.
            p.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
        }
        p.setPen(colors.fore);
        drawFitted(p, at(LcdLayout::pageText()), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("%1/%2").arg(m_page + 1).arg(pages),
                   monitorFont(m_scale.length(LcdLayout::kFooterPx), true));
    }
}

void LcdFareMonitor::paintEvent(QPaintEvent *event)
{
    if (m_faceDirty || m_face.size() != size())
        rebuildFace();
    QPainter p(this);
    const QRect exposed = event->rect();
    const QRect view = nameRect();
    // A scroll frame is the name's strip alone: it covers the whole viewport.
    if (!m_marquee.moves() || !view.contains(exposed))
        p.drawImage(exposed, m_face, exposed);
    // The intersection is empty when the viewport is not exposed, and paintName then returns at
    // once.
    paintName(p, view & exposed);
}

void LcdFareMonitor::paintName(QPainter &p, const QRect &clip) const
{
    if (m_nameStrip.isNull() || clip.isEmpty())
        return;
    const QRect view = nameRect();
    // The strip copies reach past the viewport on both sides; without the clip they would
    // overwrite the face around it.
    p.setClipRect(clip);
    if (!m_marquee.moves()) {
        // Centres a resting name: a strip of 200 in a view of 300 starts 50 pixels in.
        const int x = view.left() + (view.width() - m_nameStrip.width()) / 2;
        p.drawImage(x, view.top(), m_nameStrip);
        return;
    }
    const int x = view.left() - m_offset;
    p.drawImage(x, view.top(), m_nameStrip);
    // Fills what the first copy has left free: with a travel of 450 and an offset of 400 the first
    // copy shows its last 50 pixels and this one starts right behind them.
    p.drawImage(x + m_marquee.travel(), view.top(), m_nameStrip);
}
