// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

// Picks one date on a calendar.
class DatePickerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DatePickerDialog(const QDate &start, QWidget *parent = nullptr);

    QDate date() const;

    QCalendarWidget *calendar = nullptr;
};
