// SPDX-License-Identifier: MIT
#pragma once

#include "app/DisplaySink.h"

// The LED panels: the fares in the seven-segment cells Digit(1..n), the name in the
// dot-matrix display, which scrolls it on its own timer.
class SegmentDisplay : public DisplaySink
{
public:
    explicit SegmentDisplay(const Parts &parts);

    int cellCount() const override;
    void setCell(int column, const DigitValue &value) override;
    DigitValue cell(int column) const override;
    void lampTest() override;
    void eraseCells() override;
    void showStopName(const QString &name, bool lateNight) override;
    void setNameScroll(int16_t speed, int32_t startWait) override;
    void setTicketLabels(const QStringList &) override {} // printed on the panel's labels
    QRegion takeWrittenArea() override;
    void place(const DisplayScale &, DisplaySettings::Theme) override {} // the window places them
    void setTheme(DisplaySettings::Theme) override {}
    void addMenuItems(QMenu *, DisplaySettings::Theme,
                      const std::function<void(DisplaySettings::Theme)> &) override
    {
    }

private:
    int m_count;
    std::vector<SegmentCell *> &m_cells;
    StopNameMatrix &m_name;
    QRegion m_written;
};
