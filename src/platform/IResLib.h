// SPDX-License-Identifier: MIT
#pragma once

#include "core/ResLibRecords.h"

#include <QString>
#include <cstdint>

class QWidget;
class QPlainTextEdit;
class QComboBox;
class QPaintDevice;

// The maker's resource library: dialogs, the OS name, byte-wise text helpers and the ticket
// plug-in host. One Qt implementation (QtResLib); tests use a fake.
class IResLib
{
public:
    virtual ~IResLib() = default;

    // Digit settings of a cell. The three values come back whatever the result; 1 = accepted.
    virtual int32_t Call_dlg100(QWidget *owner, int16_t Keta, int16_t &ZeroMode, int16_t &Shift,
                                int16_t &FillZero) = 0;
    // Version box showing the text.
    virtual void Call_dlg110(QWidget *owner, int32_t kind, const QString &text) = 0;
    // Date picker; non-zero = SetDate holds year, month and day.
    virtual int32_t Call_dlg111(QWidget *owner, SystemTime &SetDate) = 0;
    // File-open dialog. Filter holds description and pattern pairs, each ended by '\0', plus a
    // final '\0'. Opens at `initial`: the file itself where it exists, else the nearest folder
    // of it that does. Returns the full path, empty on cancel.
    virtual QString Rk3FileDlg(QWidget *owner, int32_t flags, const QString &Filter,
                               const QString &initial, const QString &Title) = 0;
    // Folder dialog, opened at `start` (or the nearest folder of it that exists); empty on
    // cancel.
    virtual QString Rk3FolderDlg(QWidget *owner, const QString &Prompt, const QString &start) = 0;
    // Colour dialog on Color (0x00BBGGRR); non-zero = Color holds the choice.
    virtual int32_t Rk3ChooseColor(QWidget *owner, uint32_t &Color, CustColors &custColors) = 0;
    // Name of the host system; "Windows Vista" only on Vista.
    virtual QString GetOsInfo() = 0;

    // Byte-wise helpers on the code page 932 form of the text.
    virtual int32_t LenB_ASCII(const QString &text);
    virtual QString MidB_ASCII(const QString &text, int32_t Start, int32_t Length);

    // Ticket plug-in host. 0 = not a valid plug-in; else Info is filled.
    virtual int32_t RK4_GetPlgInfo(const QString &PluginFile, PlgInfo &Info) = 0;
    virtual void RK4_SetPlgComment(const QString &PluginFile, QPlainTextEdit *EditWnd) = 0;
    virtual void RK4_SetCorpAddList(const QString &PluginFile, QComboBox *ListWnd) = 0;
    // Draws the stop's ticket onto the device. Chimei is a writable buffer: what it holds
    // afterwards is handed back to the caller.
    virtual void RK4_DrawSeiriken(const QString &PluginFile, QPaintDevice *device, QString &Chimei,
                                  const QString &date, const QString &time, int32_t KeitoNo,
                                  int16_t SeiriNum, int16_t Stop, int16_t Corp) = 0;
};
