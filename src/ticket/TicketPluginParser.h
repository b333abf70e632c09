// SPDX-License-Identifier: MIT
#pragma once

#include "ticket/TicketPlugin.h"

#include <QByteArrayView>
#include <QString>

// Reads the *.4SP text format (docs/ticket-plugin.md). Strict: every unknown section, key,
// element or attribute, every number out of its range and every declaration that does not
// match the drawing refuses the whole file with RkError naming the line and the fault.
class TicketPluginParser
{
public:
    static constexpr qint64 MaxFileBytes = 256 * 1024;
    static constexpr int MaxLines = 4096;
    static constexpr int MaxLineLength = 1024;
    static constexpr int MaxElements = 256;
    static constexpr int MaxBarcodes = 8;
    static constexpr int MaxCompanies = 32;
    static constexpr int MaxCompanyLength = 40;
    static constexpr int MaxRemarksLength = 4000;
    static constexpr int MinTicketSide = 16;
    static constexpr int MaxTicketWidth = 640;
    static constexpr int MaxTicketHeight = 480;

    static TicketPlugin parse(QByteArrayView bytes);
    // Reads an ordinary file of at most MaxFileBytes and parses it.
    static TicketPlugin load(const QString &path);
};
