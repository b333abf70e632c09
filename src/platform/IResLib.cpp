// SPDX-License-Identifier: MIT
#include "platform/IResLib.h"

#include "core/ShiftJis.h"

// Hands both byte-wise text helpers on to ShiftJis, so implementations of the interface share one
// result unless they override them.
int32_t IResLib::LenB_ASCII(const QString &text)
{
    return ShiftJis::LenB_ASCII(text);
}

QString IResLib::MidB_ASCII(const QString &text, int32_t Start, int32_t Length)
{
    return ShiftJis::MidB_ASCII(text, Start, Length);
}
