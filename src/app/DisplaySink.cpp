// SPDX-License-Identifier: MIT
#include "app/DisplaySink.h"

#include "app/MonitorDisplay.h"
#include "app/SegmentDisplay.h"

// Picks the implementation from the model's drawing kind alone; the caller owns the new sink.
std::unique_ptr<DisplaySink> DisplaySink::make(const Parts &parts)
{
    switch (parts.model.drawing()) {
    case PanelModel::Drawing::SegmentCells:
        break;
    case PanelModel::Drawing::FareMonitor:
        return std::make_unique<MonitorDisplay>(parts);
    }
    // Also reached by a kind without its own case, so the result is never null.
    return std::make_unique<SegmentDisplay>(parts);
}
