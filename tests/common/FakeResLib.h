// SPDX-License-Identifier: MIT
#pragma once

#include "platform/IResLib.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// Scriptable resource library. Each dialog returns what the test set (cancel by default) and
// every call is recorded with its arguments. LenB_ASCII / MidB_ASCII stay the real ones.
class FakeResLib : public IResLib
{
public:
    // Digit settings: the values seen, and what the dialog leaves behind.
    struct Dlg100Call
    {
        QWidget *owner;
        int16_t Keta, ZeroMode, Shift, FillZero;
    };
    int32_t dlg100Result = 0;
    std::optional<int16_t> dlg100ZeroMode, dlg100Shift, dlg100FillZero;
    std::vector<Dlg100Call> dlg100Calls;

    int32_t Call_dlg100(QWidget *owner, int16_t Keta, int16_t &ZeroMode, int16_t &Shift,
                        int16_t &FillZero) override
    {
        dlg100Calls.push_back({owner, Keta, ZeroMode, Shift, FillZero});
        if (dlg100ZeroMode)
            ZeroMode = *dlg100ZeroMode;
        if (dlg100Shift)
            Shift = *dlg100Shift;
        if (dlg100FillZero)
            FillZero = *dlg100FillZero;
        return dlg100Result;
    }

    struct Dlg110Call
    {
        QWidget *owner;
        int32_t kind;
        QString text;
    };
    std::vector<Dlg110Call> dlg110Calls;

    void Call_dlg110(QWidget *owner, int32_t kind, const QString &text) override
    {
        dlg110Calls.push_back({owner, kind, text});
    }

    // Date picker: a non-zero result writes dlg111Date into the record.
    int32_t dlg111Result = 0;
    SystemTime dlg111Date{};
    std::vector<QWidget *> dlg111Owners;

    int32_t Call_dlg111(QWidget *owner, SystemTime &SetDate) override
    {
        dlg111Owners.push_back(owner);
        if (dlg111Result != 0)
            SetDate = dlg111Date;
        return dlg111Result;
    }

    // File dialog: answers are taken from the front; none left = cancel.
    struct FileDlgCall
    {
        QWidget *owner;
        int32_t flags;
        QString Filter, initial, Title;
    };
    QStringList fileDlgResults;
    std::vector<FileDlgCall> fileDlgCalls;

    QString Rk3FileDlg(QWidget *owner, int32_t flags, const QString &Filter, const QString &initial,
                       const QString &Title) override
    {
        fileDlgCalls.push_back({owner, flags, Filter, initial, Title});
        return fileDlgResults.isEmpty() ? QString() : fileDlgResults.takeFirst();
    }

    struct FolderDlgCall
    {
        QWidget *owner;
        QString Prompt;
        QString start;
    };
    QStringList folderDlgResults;
    std::vector<FolderDlgCall> folderDlgCalls;

    QString Rk3FolderDlg(QWidget *owner, const QString &Prompt, const QString &start) override
    {
        folderDlgCalls.push_back({owner, Prompt, start});
        return folderDlgResults.isEmpty() ? QString() : folderDlgResults.takeFirst();
    }

    // Colour dialog: a non-zero result writes colorChoice; colorCustColors, when set, replaces
    // the custom colours whatever the result (the real dialog keeps edits on cancel too).
    struct ColorCall
    {
        QWidget *owner;
        uint32_t Color;
        CustColors custColors;
    };
    int32_t colorResult = 0;
    uint32_t colorChoice = 0;
    std::optional<CustColors> colorCustColors;
    std::vector<ColorCall> colorCalls;

    int32_t Rk3ChooseColor(QWidget *owner, uint32_t &Color, CustColors &custColors) override
    {
        colorCalls.push_back({owner, Color, custColors});
        if (colorCustColors)
            custColors = *colorCustColors;
        if (colorResult != 0)
            Color = colorChoice;
        return colorResult;
    }

    QString osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    QString GetOsInfo() override { return osName; }

    // Ticket plug-in host: one scripted plug-in for every path.
    int32_t plgInfoResult = 0;
    PlgInfo plgInfo{};
    QString plgComment;
    QStringList corpNames;
    QStringList plgInfoFiles, plgCommentFiles, corpListFiles;

    int32_t RK4_GetPlgInfo(const QString &PluginFile, PlgInfo &Info) override
    {
        plgInfoFiles.append(PluginFile);
        if (plgInfoResult != 0)
            Info = plgInfo;
        return plgInfoResult;
    }

    void RK4_SetPlgComment(const QString &PluginFile, QPlainTextEdit *EditWnd) override
    {
        plgCommentFiles.append(PluginFile);
        if (EditWnd)
            EditWnd->setPlainText(plgComment);
    }

    void RK4_SetCorpAddList(const QString &PluginFile, QComboBox *ListWnd) override
    {
        corpListFiles.append(PluginFile);
        if (ListWnd)
            ListWnd->addItems(corpNames);
    }

    struct DrawCall
    {
        QString PluginFile;
        QPaintDevice *device;
        QString Chimei, date, time;
        int32_t KeitoNo;
        int16_t SeiriNum, Stop, Corp;
    };
    std::vector<DrawCall> drawCalls;
    // Runs inside the drawing call (paint on the device, rewrite the name buffer...).
    std::function<void(QPaintDevice *, QString &Chimei)> onDraw;

    void RK4_DrawSeiriken(const QString &PluginFile, QPaintDevice *device, QString &Chimei,
                          const QString &date, const QString &time, int32_t KeitoNo,
                          int16_t SeiriNum, int16_t Stop, int16_t Corp) override
    {
        drawCalls.push_back(
            {PluginFile, device, Chimei, date, time, KeitoNo, SeiriNum, Stop, Corp});
        if (onDraw)
            onDraw(device, Chimei);
    }
};
