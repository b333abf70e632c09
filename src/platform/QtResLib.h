// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IResLib.h"
#include "platform/TicketPluginHost.h"

#include <QColor>
#include <QDate>
#include <QStringList>

// The resource library on Qt: modal Qt dialogs with Japanese texts, the host's OS name, and
// our own ticket plug-in host.
class QtResLib : public IResLib
{
public:
    int32_t Call_dlg100(QWidget *owner, int16_t Keta, int16_t &ZeroMode, int16_t &Shift,
                        int16_t &FillZero) override;
    void Call_dlg110(QWidget *owner, int32_t kind, const QString &text) override;
    int32_t Call_dlg111(QWidget *owner, SystemTime &SetDate) override;
    QString Rk3FileDlg(QWidget *owner, int32_t flags, const QString &Filter, const QString &initial,
                       const QString &Title) override;
    QString Rk3FolderDlg(QWidget *owner, const QString &Prompt, const QString &start) override;
    // What a dialog opens at for the path: the file or folder where it exists, else the nearest
    // folder above it that does; empty for the empty path.
    static QString startAt(const QString &path);
    int32_t Rk3ChooseColor(QWidget *owner, uint32_t &Color, CustColors &custColors) override;
    QString GetOsInfo() override;

    int32_t RK4_GetPlgInfo(const QString &PluginFile, PlgInfo &Info) override;
    void RK4_SetPlgComment(const QString &PluginFile, QPlainTextEdit *EditWnd) override;
    void RK4_SetCorpAddList(const QString &PluginFile, QComboBox *ListWnd) override;
    void RK4_DrawSeiriken(const QString &PluginFile, QPaintDevice *device, QString &Chimei,
                          const QString &date, const QString &time, int32_t KeitoNo,
                          int16_t SeiriNum, int16_t Stop, int16_t Corp) override;

    // "desc\0pattern\0...\0\0" as Qt name filters ("desc (pattern)"); ';' between patterns
    // becomes the space Qt expects. Stops at the first empty description.
    static QStringList nameFilters(const QString &Filter);
    static QColor toQColor(uint32_t colorRef);
    static uint32_t toColorRef(const QColor &color);
    // "Windows Vista" only for Windows on kernel 6.0, else the system's own pretty name.
    static QString osNameFor(const QString &productType, const QString &kernelVersion,
                             const QString &prettyName);
    // The date into a SYSTEMTIME record (day of week 0 = Sunday); the time fields become 0.
    static void fillSystemTime(const QDate &date, SystemTime &st);

private:
    TicketPluginHost m_ticketHost;
};
