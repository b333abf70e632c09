// SPDX-License-Identifier: MIT
#include "platform/dialogs/DatePickerDialog.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a calendar with Japanese captions over an OK and Cancel row. OK or activating a day
// accepts the dialog, Cancel rejects it, and date() reads the selection straight from the
// calendar. Callers check the result of exec() first, since date() answers after a cancel as well.
DatePickerDialog::DatePickerDialog(const QDate &start, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("日付の選択"));
    calendar = new QCalendarWidget(this);
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    // An invalid start falls back to today, so the picker opens on a real date.
    calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
    calendar->setGridVisible(true);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Captions set by hand do not depend on the translations Qt finds.
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on a day takes it at once.
    connect(calendar, &QCalendarWidget::activated, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(calendar);
    layout->addWidget(buttons);
}

QDate DatePickerDialog::date() const
{
    return calendar->selectedDate();
}
