// SPDX-License-Identifier: MIT
#pragma once

#include "app/DisplaySink.h"

// The liquid-crystal fare monitor (rklcd): it keeps the values of every ticket column of the
// route file and draws the fares, the pages, the late-night mark and the name itself. The
// dot-matrix name display stays hidden and only holds the scroll settings.
class MonitorDisplay : public DisplaySink
{
public:
    explicit MonitorDisplay(const Parts &parts);

    int cellCount() const override;
    void setCell(int column, const DigitValue &value) override;
    DigitValue cell(int column) const override;
    void lampTest() override;
    void eraseCells() override;
    void showStopName(const QString &name, bool lateNight) override;
    void setNameScroll(int16_t speed, int32_t startWait) override;
    void setTicketLabels(const QStringList &labels) override;
    QRegion takeWrittenArea() override { return {}; } // the monitor paints on its own
    void place(const DisplayScale &scale, DisplaySettings::Theme theme) override;
    void setTheme(DisplaySettings::Theme theme) override;
    void addMenuItems(QMenu *menu, DisplaySettings::Theme current,
                      const std::function<void(DisplaySettings::Theme)> &choose) override;

private:
    PanelModel m_model;
    StopNameMatrix &m_name;
    LcdFareMonitor *m_monitor;
    // Columns 1..n as they were written ([0] unused).
    std::vector<DigitValue> m_values;
};
