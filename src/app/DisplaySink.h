// SPDX-License-Identifier: MIT
#pragma once

#include "app/DisplaySettings.h"
#include "controls/DigitValue.h"
#include "controls/DisplayScale.h"
#include "core/PanelModel.h"

#include <QRegion>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class StopNameMatrix;
class IClock;
class SegmentCell;
class LcdFareMonitor;
class QMenu;
class QWidget;

// What the display window draws the route's values with, one implementation for each kind of
// drawing of the panel models (PanelModel::Drawing): the segment cells and their dot-matrix
// stop name (SegmentDisplay), the liquid-crystal fare monitor (MonitorDisplay). The window
// checks the columns and hands everything else to it, whatever the model.
class DisplaySink
{
public:
    // The window's parts the implementations draw into; the window owns them all.
    struct Parts
    {
        PanelModel model;
        QWidget &window;
        IClock &clock;
        StopNameMatrix &stopName;
        std::vector<SegmentCell *> &cells; // Digit(0..n), filled after the sink is made
        LcdFareMonitor *&monitor;          // the window's Monitor: set by the monitor's sink only
    };

    // The sink of the model's drawing; made before the window's cells, so the controls it adds
    // lie under them.
    static std::unique_ptr<DisplaySink> make(const Parts &parts);

    virtual ~DisplaySink() = default;

    // Columns 1..cellCount(); the window checks a column before it hands it on.
    virtual int cellCount() const = 0;
    virtual void setCell(int column, const DigitValue &value) = 0;
    virtual DigitValue cell(int column) const = 0;
    virtual void lampTest() = 0;   // every segment lit, during a route setting
    virtual void eraseCells() = 0; // every cell dark
    // The late-night switch as it is when the name of a stop is sent, and the name.
    virtual void showStopName(const QString &name, bool lateNight) = 0;
    virtual void setNameScroll(int16_t speed, int32_t startWait) = 0;
    virtual void setTicketLabels(const QStringList &labels) = 0;
    // What setCell drew since the last call, in window pixels, for an early paint.
    virtual QRegion takeWrittenArea() = 0;

    // After a scale or place change of the window: its own controls at the scale.
    virtual void place(const DisplayScale &scale, DisplaySettings::Theme theme) = 0;
    virtual void setTheme(DisplaySettings::Theme theme) = 0;
    // The drawing's own items of the window's menu, with the theme in use and how to choose one.
    virtual void addMenuItems(QMenu *menu, DisplaySettings::Theme current,
                              const std::function<void(DisplaySettings::Theme)> &choose) = 0;
};
