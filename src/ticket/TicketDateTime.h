// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

// Dates and times as the host hands them over and as a ticket prints them.
namespace TicketDateTime {

// "MM-DD-YYYY" (the system date) or "YYYY/MM/DD" (a fixed date); month and day may have one
// digit. Anything else, or a day that does not exist, gives an invalid date.
QDate parseDate(const QString &text);
// "hh:mm:ss" or "hh:mm", 24-hour clock; invalid otherwise.
QTime parseTime(const QString &text);

// Patterns: runs of a letter are fields, every other character is printed as it is.
// Date: yyyy yy M MM d dd, g (era name, 令和), e (era year, 元 for the first), ee (two digits),
// w (weekday, 月). Time: h hh m mm s ss.
bool isValidDatePattern(const QString &pattern);
bool isValidTimePattern(const QString &pattern);
QString formatDate(const QDate &date, const QString &pattern);
QString formatTime(const QTime &time, const QString &pattern);

} // namespace TicketDateTime
