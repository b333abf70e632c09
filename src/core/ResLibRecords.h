// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>

// The records the program and the resource library hand each other, laid out as the library
// expects them.

// The Windows SYSTEMTIME layout: eight 16-bit fields, 16 bytes.
struct SystemTime
{
    int16_t wYear = 0;         // offset 0
    int16_t wMonth = 0;        // offset 2
    int16_t wDayOfWeek = 0;    // offset 4
    int16_t wDay = 0;          // offset 6
    int16_t wHour = 0;         // offset 8
    int16_t wMinute = 0;       // offset 10
    int16_t wSecond = 0;       // offset 12
    int16_t wMilliseconds = 0; // offset 14
};
static_assert(sizeof(SystemTime) == 16);

// The 17 custom colours of the colour dialog (68 bytes), 0x00BBGGRR each.
using CustColors = std::array<uint32_t, 17>;
static_assert(sizeof(CustColors) == 68);

// A ticket plug-in's capability record: fourteen signed 32-bit integers.
struct PlgInfo
{
    int32_t Spare = 0;
    int32_t PrevWidth = 0;
    int32_t PrevHeight = 0;
    int32_t CanDate = 0;
    int32_t CanTime = 0;
    int32_t CanKeitoNo = 0;
    int32_t CanChimei = 0;
    int32_t CanBarcode = 0;
    int32_t BarcodeCount = 0;
    int32_t KeitoMax = 0;
    int32_t BarcodeKeitoMode = 0;
    int32_t StopMin = 0;
    int32_t StopMax = 0;
    int32_t CorpSwitch = 0;
};
static_assert(sizeof(PlgInfo) == 56);
