#pragma once

// The look every window of the program shares: the classic "Windows" style with its own grey
// palette on every desktop theme (message boxes included), whose 3-D frames fit
// the small fixed-size controls, the default font "ＭＳ Ｐゴシック" 9 pt (IPAPGothic where it is
// missing) and the application icon. main(), the tests and the benchmarks all start with it.
void applyApplicationLook();
