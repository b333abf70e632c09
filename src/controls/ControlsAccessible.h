// SPDX-License-Identifier: MIT
#pragma once

// The display controls draw their values themselves, so Qt sees them as nameless fillers. This
// gives the screen reader what a sighted passenger reads off them: each fare cell as a label
// named "整理券 3 210円", the stop name, and the fare monitor's stop and fares. The controls send
// NameChanged (the cells ValueChanged too) whenever what they show changes.
namespace ControlsAccessible {

// Installs the interfaces; once is enough, further calls do nothing.
void install();

} // namespace ControlsAccessible
