// SPDX-License-Identifier: MIT
#pragma once

#include "core/ResLibRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

// The options window's settings, one field per control, in the order the settings file keeps
// them. Check boxes are 0/1/2, radio buttons -1 (selected) or 0, list indexes 0-based with -1
// for none, colours 0x00BBGGRR. The defaults are what the window holds without a settings file,
// except FixedDate, which the window sets to the day of the start.
struct OptionInfoRecord
{
    QString FareDir;
    QString TapeDir;
    int16_t UseTicketNumber = 1;
    std::array<uint32_t, 3> TicketNumberColor{0x00FFFFFF, 0x00C0FFC0, 0x00C0FFC0};
    int16_t TicketNumberStyle = 0;
    int16_t TicketNumberZero = 0;
    int16_t PanelAuto = -1;
    int16_t PanelEach = 0;
    int16_t PanelOffIn = -1;
    int16_t PanelOffUser = 0;
    int16_t PanelOn1In = -1;
    int16_t PanelOn1User = 0;
    int16_t PanelOn2In = -1;
    int16_t PanelOn2User = 0;
    std::array<QString, 3> PanelFile;
    uint32_t DigitBack = 0x00808080;
    uint32_t DigitBase = 0x00969696;
    uint32_t DigitFore = 0x0072D2F8;
    int16_t InfoStop = 0;
    int16_t InfoStopCell = 0;
    int16_t InfoStopZero = 0;
    int16_t InfoSeiri = 0;
    int16_t InfoSeiriCell = 0;
    int16_t InfoKeito = 0;
    int16_t InfoKeitoCell = 0;
    int16_t InfoData = 0;
    int16_t InfoDataColumn = 0;
    int16_t InfoDataCell = 0;
    uint32_t StopNameBack = 0x00808080;
    uint32_t StopNameFore = 0x0000FFFF;
    int16_t StopNameFont = -1;
    int16_t StopNameBold = 0;
    QString KeitoSnd;
    QString ResetSnd;
    int16_t StepSndAlways = -1;
    int16_t StepSndByData = 0;
    int16_t StepSndSync = 0;
    int16_t StepSndAsync = -1;
    QString StepSnd;
    int16_t StepSndColumn = 0;
    QString StepSnd1;
    QString StepSnd2;
    QString StepSnd3;
    int16_t TapeSndAlways = -1;
    int16_t TapeSndByFlag = 0;
    int16_t TapeSndSync = -1;
    int16_t TapeSndAsync = 0;
    QString TapeSnd;
    QString TapeSnd1;
    QString TapeSnd2;
    QString TapeSnd3;
    int16_t UseSeiriPrev = 0;
    QString SeiriPlgFile;
    int16_t DateNow = -1;
    int16_t DateKeep = 0;
    int16_t DateFixed = 0;
    QString FixedDate; // "yyyy/mm/dd"

    bool operator==(const OptionInfoRecord &) const = default;
};

// One fare cell's digit settings.
struct DigitSet
{
    int16_t Shift = 0;
    int16_t ZeroMode = 0;
    int16_t FillZero = 0;

    bool operator==(const DigitSet &) const = default;
};

// The settings file (<executable base name>.in4): five records packed little-endian with no
// header. Texts are a 16-bit byte count and that many code page 932 bytes. The last record holds
// one digit-settings element per segment cell of the panel model: 24 for rk24, 40 for rk40 and
// none for the liquid-crystal monitor, which has no segment cells.
namespace SettingsCodec {

// The control panel's state; window positions in 1/1440 inch (15 per pixel).
struct CtrlData
{
    int16_t InputMode = 0;
    int32_t ScrollSpeed = 1;
    int32_t ScrollWait = 0;
    int16_t LateNight = 0;
    int16_t Preview = 0;
    int32_t Left = 0;
    int32_t Top = 0;

    bool operator==(const CtrlData &) const = default;
};

struct FormPos
{
    int32_t Left = 0;
    int32_t Top = 0;

    bool operator==(const FormPos &) const = default;
};

struct Record
{
    OptionInfoRecord OptionInfo;
    CtrlData CtrlDataInfo;
    FormPos FormInfo;
    CustColors custColors{};
    // The count field as read. Writing gives the number of elements; reading takes the model's
    // number of elements whatever the count says.
    int16_t DigitCount = 24;
    // DigitInfo[i - 1] belongs to Digit(i).
    std::vector<DigitSet> DigitInfo = std::vector<DigitSet>(24);

    bool operator==(const Record &) const = default;
};

constexpr int TextFieldCount = 17;
// Longest text a count can announce: the count is read as unsigned 16 bits.
constexpr qsizetype MaxTextBytes = 0xFFFF;
// A file of the 24-cell model whose texts are all empty; each further cell adds its six bytes.
constexpr qsizetype EmptyTextsSize = 382;
constexpr qsizetype DigitSetBytes = 6;
// The most segment cells a model has (rk40).
constexpr int MaxSegmentCells = 40;
// Nothing past this can belong to a record of any model; a reader need not look further.
constexpr qsizetype MaxSize =
    EmptyTextsSize + (MaxSegmentCells - 24) * DigitSetBytes + TextFieldCount * MaxTextBytes;

// Throws RkError 6 when a text's code page 932 form is longer than MaxTextBytes. Characters the
// code page lacks are written as the codec's substitute.
QByteArray encode(const Record &record);
// Throws RkError 62 when the bytes end before the last record, or a text's count runs past
// them; never reads beyond the view. Bytes after the last record are ignored. segmentCells
// elements of digit settings follow the count field.
Record decode(QByteArrayView bytes, int segmentCells = 24);

} // namespace SettingsCodec
