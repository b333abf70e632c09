// SPDX-License-Identifier: MIT
#pragma once

#include "Diagnostic.h"

#include <QByteArrayView>
#include <vector>

// Walks the bytes of a route fare file record by record and names every problem with its
// record number, byte offset and field (1 name, 2 ticket number, 3.. fares 1..150).
class Hy3Check
{
public:
    // A hostile file must not flood the terminal: the first problems are named, the rest
    // counted in a last note. Where a cut file ends is named even past the cap.
    static constexpr size_t MaxProblems = 100;

    static std::vector<Diagnostic> check(QByteArrayView bytes, const QString &fileName);

    // The note that counts the problems left unnamed.
    static Diagnostic omittedNote(const QString &fileName, qint64 omitted);
};
