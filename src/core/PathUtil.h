// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace PathUtil {

// True when the folder ends in '/' or '\\' (either counts on every host).
bool endsWithSeparator(const QString &folder);
// The folder with the host's separator appended unless it is empty or already ends in one.
QString withSeparator(const QString &folder);
// folder + name, joined by withSeparator.
QString join(const QString &folder, const QString &name);
// True when the path names an ordinary file: not missing, not a folder, not hidden.
bool isOrdinaryFile(const QString &path);

} // namespace PathUtil
