// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

// A run-time error in the classic Visual Basic numbering with a short Japanese description.
// Readers and control setters throw it; the handler that owns the message shows number and text.
class RkError : public std::runtime_error
{
public:
    enum Code : int
    {
        Overflow = 6,
        OutOfMemory = 7,
        IndexOutOfRange = 9,
        TypeMismatch = 13,
        FileNotFound = 53,
        DeviceIO = 57,
        InputPastEnd = 62,
        DeviceUnavailable = 68,
        PermissionDenied = 70,
        PathFileAccess = 75,
        PathNotFound = 76,
        InvalidPropertyValue = 380,
        InvalidPicture = 481,
    };

    explicit RkError(int number, QString description = {});

    int number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }

    // The standard description of a code, used when no more specific text is given.
    static QString standardDescription(int number);

private:
    int m_number;
    QString m_description;
};
