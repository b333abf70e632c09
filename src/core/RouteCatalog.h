// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// The routes of a fare folder as the route picker lists them: one entry per *.hy3 file, read
// just far enough for a line of the list. A file that cannot be read is listed with the reason
// instead of stopping the scan.
namespace RouteCatalog {

struct Entry
{
    QString fileName; // as in the folder, e.g. "12.hy3"
    QString route;    // the number the keypad takes ("12"); empty when the name is not one
    int stops = 0;
    QString firstStop;
    QString lastStop;
    int tickets = 0; // the highest ticket number of the route
    QString problem; // empty for a route that can be set
    bool ok() const { return problem.isEmpty(); }
};

// Larger files are not route files (301 stops with long names stay far below this).
constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

// Every *.hy3 of the folder (name matched without regard to case), in number order, then by
// name for the files whose name is not a number.
std::vector<Entry> scan(const QString &folder);

// One file's entry from its name and bytes; never throws.
Entry describe(const QString &fileName, const QByteArray &bytes);

} // namespace RouteCatalog
