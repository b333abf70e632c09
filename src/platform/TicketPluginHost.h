// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IResLib.h"

#include <QString>
#include <cstdint>

class QComboBox;
class QPaintDevice;
class QPlainTextEdit;

// Runs our ticket plug-ins (*.4SP, a text format described in docs/ticket-plugin.md). A plug-in
// is data only: the host reads the one file, nothing else, and parses it again on every call so a
// changed path or file takes effect at once. Every call on a file it refuses does nothing.
class TicketPluginHost
{
public:
    // 0 when the file is missing, unreadable or not a valid plug-in; else 1 with info filled.
    int32_t getPlgInfo(const QString &path, PlgInfo &info);
    // Replaces the box's text with the plug-in's remarks.
    void setPlgComment(const QString &path, QPlainTextEdit *edit);
    // Appends the plug-in's company names; the list is not emptied first.
    void setCorpAddList(const QString &path, QComboBox *list);
    // Draws the stop's ticket at the top-left of the device. date is "MM-DD-YYYY" or
    // "YYYY/MM/DD", time "hh:mm:ss"; corp is the company list's index, -1 for none.
    // stopName is left as it was handed over.
    void drawSeiriken(const QString &path, QPaintDevice *device, QString &stopName,
                      const QString &date, const QString &time, int32_t keito, int16_t seiri,
                      int16_t stop, int16_t corp);
};
