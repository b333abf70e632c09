// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// What main() decides before any Qt application object exists.
namespace CommandLine {

// --help (-h) or --version anywhere outside a --model value: the text to print on standard
// output before ending with status 0. Empty: start the program.
QString infoText(const QStringList &arguments, const QString &exeName);

// What Qt left of the arguments once it took its own (-platform, -style, ...): the first that
// the program does not know, or empty. --model and its value are known.
QString unknownArgument(const QStringList &remaining);

// The executable path the program goes by: the folder of the resolved executable (it holds the
// settings of a copy run from its own folder) with the name it was started by, so a link named
// rk40 runs rk40 with rk40's settings.
QString programPath(const QString &argv0, const QString &resolvedExecutable);

// Under a Wayland session the program asks for XWayland, where it can place its windows, keep
// them on top and restore their places; a platform the user chose (QT_QPA_PLATFORM or
// -platform) is left alone, as is a session without XWayland (no DISPLAY).
bool wantsXWayland(const QStringList &arguments, const QByteArray &qpaPlatform,
                   const QByteArray &waylandDisplay, const QByteArray &display);

} // namespace CommandLine
