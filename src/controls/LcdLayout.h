// SPDX-License-Identifier: MIT
#pragma once

#include <QRect>
#include <QSize>

// Where everything of the fare monitor sits, in the monitor's own pixels (a 16:9 screen); the
// monitor draws each at its scale through DisplayScale. Across the top the caption and the next
// stop's name; below it the fare table of three column pairs (ticket number, fare) of ten rows;
// along the bottom the late-night mark and the page indicator.
namespace LcdLayout {

inline constexpr QSize Size{640, 360};

QRect caption();      // "次は"
QRect nameViewport(); // the stop name, clipped here
QRect headerRule();   // the line under the name

// Column pair 0..2 with its heading.
QRect ticketHeading(int column);
QRect fareHeading(int column);
// Slot 0..29 of a page, column by column: slot = column × 10 + row.
QRect ticketCell(int slot);
QRect fareCell(int slot);
// The whole table, headings included.
QRect table();

QRect lateNightMark();
QRect pageDots();
QRect pageText(); // "1/3"

// Font sizes in the monitor's pixels.
inline constexpr int kCaptionPx = 24;
inline constexpr int kNamePx = 50;
inline constexpr int kHeadingPx = 14;
inline constexpr int kTicketPx = 17;
inline constexpr int kFarePx = 20;
inline constexpr int kYenPx = 13;
inline constexpr int kFooterPx = 15;
// The empty stretch between the end of a scrolling name and its next pass.
inline constexpr int kNameGap = 2 * kNamePx;

} // namespace LcdLayout
