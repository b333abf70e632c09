// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"

#include <QDate>
#include <QRect>
#include <QString>

// The settings a new user starts with: the program's defaults, with the data folders, the
// sounds and the ticket plug-in pointing at the sample data, and both windows where the
// program itself would put them on this screen. segmentCells is the panel model's (24 for
// rk24, 40 for rk40, none for the fare monitor).
SettingsCodec::Record firstRunSettings(const QString &dataDir, const QRect &screen, QDate today,
                                       int segmentCells = 24);

// The day the defaults carry: the UTC day of SOURCE_DATE_EPOCH (seconds since 1970) when it is
// set, so a package built twice holds the same file; else today. Null for a value that is not
// a whole number of seconds.
QDate buildDay(const QByteArray &sourceDateEpoch, QDate today);
