// SPDX-License-Identifier: MIT
#pragma once

#include "controls/DisplayScale.h"
#include "controls/LcdMarquee.h"
#include "controls/LcdPaging.h"
#include "platform/DirectStrip.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class IClock;
class QTimer;

// The liquid-crystal fare monitor: the next stop's name in large type across the top, below it
// the fares of the issued tickets in pages of three column pairs (ticket number, fare) of ten
// rows, turning while they do not fit one page, with a page indicator and a late-night mark at
// the bottom. Which tickets show and when a page turns is LcdPaging's rule.
//
// It repaints only what changes: the table when the tickets, the page or the looks change, the
// name's strip when the scroll has moved it by a whole pixel, at most once a frame. Its one
// timer sleeps until the next page turn or the next pixel of the scroll, and stops when nothing
// moves.
class LcdFareMonitor : public QWidget
{
    Q_OBJECT

public:
    enum class Theme
    {
        WhiteOnBlack,
        BlackOnWhite
    };

    struct Colors
    {
        QColor back;
        QColor fore;
        QColor dim;  // headings, the page dots not shown
        QColor box;  // behind the ticket numbers
        QColor rule; // lines
    };
    static Colors colorsOf(Theme theme);

    explicit LcdFareMonitor(IClock &clock, QWidget *parent = nullptr);
    ~LcdFareMonitor() override;

    // The ticket numbers as printed: labels[i] names ticket i + 1 (its number where none given).
    void setTicketLabels(const QStringList &labels);
    QString ticketLabel(int column) const;
    // The fare of ticket `column` (1..150) as shown; -1 is a blank, 0 and -1 issue no ticket.
    // Any change starts the stop's pages again at page 1 and ends the lamp test.
    void setFare(int column, int fare);
    void setFares(const QList<int> &fares);
    const QList<int> &fares() const { return m_fares; }
    // A stop is shown: page 1, and the name from its start. The empty text blanks the name.
    void setStopName(const QString &name);
    const QString &stopName() const { return m_name; }
    // Every place of the page lit (the route setting's lamp test) until a fare is written.
    void setLampTest(bool on);
    bool lampTest() const { return m_lampTest; }
    void setLateNight(bool on);
    bool lateNight() const { return m_lateNight; }
    // What a screen reader says: the stop's name and the fares of the issued tickets
    // ("本町、整理券 1 210円、整理券 2 170円"), "全点灯" in the lamp test, "消灯" for nothing.
    QString spokenName() const;

    void setTheme(Theme theme);
    Theme theme() const { return m_theme; }

    // In the monitor's own pixels a second, and the rest before each pass in ms; a change starts
    // the name's pass again and leaves the page alone.
    void setScrollSpeed(double pixelsPerSecond);
    void setScrollPause(int ms);
    void setTurnMs(int ms);

    // Drawn at factor × the monitor's own pixels; the type is drawn at the scale, not enlarged.
    void setScale(double factor);
    const DisplayScale &displayScale() const { return m_scale; }

    // Inspection, for the window and tests.
    LcdPaging::Tickets issued() const { return m_issued; }
    int pageCount() const;
    int currentPage() const { return m_page; }
    LcdPaging::Tickets shownTickets() const;
    bool isNameScrolling() const { return m_marquee.moves(); }
    // How far left the name stands now, in pixels of the scale.
    int nameOffset() const { return m_offset; }
    QTimer *timer() const { return m_timer; }
    // Brings the page and the scroll up to now and sets the timer for the next change; the timer
    // calls it, tests may too.
    void advance();

    static constexpr int kFrameMs = 16;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void restartStop();
    void spokenChanged();
    void restartName();
    void ticketsChanged();
    void rebuildName();
    void rebuildFace();
    void schedule(qint64 now);
    // The name's part of a paint, within clip (inside the name's viewport).
    void paintName(QPainter &p, const QRect &clip) const;
    // A scroll frame sent past Qt's backing store; false where that cannot be done.
    bool presentName();
    QRect nameRect() const;

    IClock &m_clock;
    QTimer *m_timer = nullptr;
    DisplayScale m_scale;
    Theme m_theme = Theme::WhiteOnBlack;

    QStringList m_labels;
    QList<int> m_fares;
    LcdPaging::Tickets m_issued;
    QString m_name;
    bool m_lampTest = false;
    bool m_lateNight = false;

    double m_speed = 125;
    int m_pauseMs = 1500;
    int m_turnMs = LcdPaging::kTurnMs;

    qint64 m_pageStart = 0;
    qint64 m_nameStart = 0;
    int m_page = 0;
    LcdMarquee m_marquee;
    int m_offset = 0;

    // What does not move, at the scale, and the name drawn once.
    QImage m_face;
    bool m_faceDirty = true;
    QImage m_nameStrip;
    DirectStrip m_direct;
    QString m_spoken;
};
