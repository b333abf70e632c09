// SPDX-License-Identifier: MIT
#pragma once

// The look every window of the program shares: the classic "Windows" style with its own grey
// palette on every desktop theme (message boxes included), whose 3-D frames fit
// the small fixed-size controls, the default font "ＭＳ Ｐゴシック" 9 pt (IPAPGothic where it is
// missing), the application icon, Qt's own texts in Japanese and the accessible interfaces of
// the display controls. main(), the tests and the benchmarks all start with it.
void applyApplicationLook();
