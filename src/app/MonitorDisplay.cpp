// SPDX-License-Identifier: MIT
#include "app/MonitorDisplay.h"

#include "app/DisplayLayout.h"
#include "controls/LcdFareMonitor.h"
#include "controls/LcdPaging.h"
#include "controls/StopNameMatrix.h"

#include <QActionGroup>
#include <QMenu>
#include <algorithm>
#include <cmath>

namespace {

// What a cell value is as a fare on the monitor: a number, or a blank for any text that is not
// one (the blank of a load, the erase).
int monitorFare(const DigitValue &value)
{
    double number = 0;
    if (!value.readAsNumber(number) || !std::isfinite(number))
        return -1;
    return int(std::clamp(std::round(number), -1e9, 1e9));
}

LcdFareMonitor::Theme monitorThemeOf(DisplaySettings::Theme theme)
{
    return theme == DisplaySettings::Theme::BlackOnWhite ? LcdFareMonitor::Theme::BlackOnWhite
                                                         : LcdFareMonitor::Theme::WhiteOnBlack;
}

// The monitor's name runs at the LED's rate (Speed / 200 pixel at 5000 steps a second), kept
// readable at the scroll bar's ends.
double monitorSpeed(int16_t speed)
{
    return std::clamp(speed * 25.0, 10.0, 600.0);
}

} // namespace

MonitorDisplay::MonitorDisplay(const Parts &parts)
    : m_model(parts.model), m_name(parts.stopName),
      m_monitor(new LcdFareMonitor(parts.clock, &parts.window))
{
    m_name.hide();
    m_monitor->move(DisplayLayout::monitor(m_model).topLeft());
    m_monitor->setAccessibleDescription(QStringLiteral("運賃表示"));
    // The screen is the picture: a press on it drags the window and opens its menu.
    m_monitor->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_monitor->setScrollSpeed(monitorSpeed(m_name.Speed()));
    m_monitor->setScrollPause(m_name.ScrollStartWait());
    parts.monitor = m_monitor;
    m_values.assign(size_t(m_model.columns()) + 1, DigitValue());
}

int MonitorDisplay::cellCount() const
{
    return m_model.columns();
}

void MonitorDisplay::setCell(int column, const DigitValue &value)
{
    m_values[size_t(column)] = value;
    m_monitor->setFare(column, monitorFare(value));
}

DigitValue MonitorDisplay::cell(int column) const
{
    return m_values[size_t(column)];
}

void MonitorDisplay::lampTest()
{
    // Every place of the table lit until the zeros that follow it.
    m_monitor->setLampTest(true);
}

void MonitorDisplay::eraseCells()
{
    std::fill(m_values.begin() + 1, m_values.end(), DigitValue(QString()));
    m_monitor->setFares(QList<int>(LcdPaging::kMaxTickets, -1));
}

void MonitorDisplay::showStopName(const QString &name, bool lateNight)
{
    // The fares of this stop were written just before; the late-night mark goes with them.
    m_monitor->setLateNight(lateNight);
    m_monitor->setStopName(name);
}

void MonitorDisplay::setNameScroll(int16_t speed, int32_t startWait)
{
    // The hidden name display keeps the settings the settings file collects.
    m_name.setSpeed(speed);
    m_name.setScrollStartWait(startWait);
    m_monitor->setScrollSpeed(monitorSpeed(speed));
    m_monitor->setScrollPause(startWait);
}

void MonitorDisplay::setTicketLabels(const QStringList &labels)
{
    m_monitor->setTicketLabels(labels);
}

void MonitorDisplay::place(const DisplayScale &scale, DisplaySettings::Theme theme)
{
    m_monitor->setTheme(monitorThemeOf(theme));
    m_monitor->setScale(scale.factor());
    m_monitor->move(scale.point(DisplayLayout::monitor(m_model).topLeft()));
}

void MonitorDisplay::setTheme(DisplaySettings::Theme theme)
{
    m_monitor->setTheme(monitorThemeOf(theme));
}

void MonitorDisplay::addMenuItems(QMenu *menu, DisplaySettings::Theme current,
                                  const std::function<void(DisplaySettings::Theme)> &choose)
{
    menu->addSeparator();
    auto *themes = new QActionGroup(menu);
    const auto addTheme = [&](const QString &text, DisplaySettings::Theme theme) {
        QAction *action = menu->addAction(text, menu, [choose, theme] { choose(theme); });
        action->setCheckable(true);
        action->setChecked(current == theme);
        action->setActionGroup(themes);
    };
    addTheme(QStringLiteral("黒地に白"), DisplaySettings::Theme::WhiteOnBlack);
    addTheme(QStringLiteral("白地に黒"), DisplaySettings::Theme::BlackOnWhite);
}
