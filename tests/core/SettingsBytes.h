// SPDX-License-Identifier: MIT
#pragma once

#include "core/ShiftJis.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <cstdint>

// Builds settings-file bytes by hand, field by field, the way the file lays them out.
struct IniBytes
{
    QByteArray b;

    IniBytes &i16(int16_t v)
    {
        char raw[2];
        qToLittleEndian(v, raw);
        b.append(raw, 2);
        return *this;
    }
    IniBytes &i32(int32_t v)
    {
        char raw[4];
        qToLittleEndian(v, raw);
        b.append(raw, 4);
        return *this;
    }
    IniBytes &colour(uint32_t v) { return i32(int32_t(v)); }
    IniBytes &str(const QString &text)
    {
        const QByteArray bytes = ShiftJis::encode(text);
        i16(int16_t(bytes.size()));
        b.append(bytes);
        return *this;
    }
};
