// SPDX-License-Identifier: MIT
// Page 5 of the options window: the ticket plug-in, its capabilities and the fixed ticket date.
#include "settings/ISettingsHost.h"
#include "settings/OptionsWindow.h"

#include "platform/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

// Turns what the plug-in library reports into page 5's display. Command1_Click passes the picked
// file to SetPlgin, which queries the library, rebuilds the list through plgInfoLines and hands
// the preview size and company names to the host. The path enters the edit only after SetPlgin
// reports success. Command7_Click works apart from this, on the date label alone.
QStringList OptionsWindow::plgInfoLines(const PlgInfo &info)
{
    const QString yes = QStringLiteral("---> 可能");
    const QString no = QStringLiteral("---> 不可");
    // Only the value 1 counts as yes; a plug-in saying 2 cannot do it.
    const auto can = [&](int32_t flag) { return flag == 1 ? yes : no; };

    QStringList lines;
    lines << QStringLiteral("日付の印字 ") + can(info.CanDate)
          << QStringLiteral("時刻の印字 ") + can(info.CanTime)
          << QStringLiteral("系統番号の印字 ") + can(info.CanKeitoNo)
          << QStringLiteral("停名の印字 ") + can(info.CanChimei)
          << QStringLiteral("バーコード印字 ") + can(info.CanBarcode);
    // The details follow only a flag of exactly 1, so the list has six lines without barcodes and
    // ten with them.
    if (info.CanBarcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> ") + QString::number(info.BarcodeCount)
              << QStringLiteral("バーコード系統方式 ") +
                     (info.BarcodeKeitoMode == 1 ? QStringLiteral("---> 連番式")
                                                 : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ ") + QString::number(info.KeitoMax)
              << QStringLiteral("停留所認識範囲 ---> ") + QString::number(info.StopMin) +
                     QStringLiteral(" ～ ") + QString::number(info.StopMax);
    }
    // Unlike the flags above, 2 counts as yes here, matching the test SetPlgin uses before it
    // fetches company names.
    lines << QStringLiteral("社名切り替え:") + (info.CorpSwitch >= 1 ? yes : no);
    return lines;
}

// Returns 0 for an empty path or a refused file, before any control is touched, so the previous
// list and remarks stay. Returns 2 once loaded; Command1_Click tests only for non-zero.
int32_t OptionsWindow::SetPlgin(const QString &PluginFile)
{
    if (PluginFile.isEmpty())
        return 0;
    PlgInfo info{};
    if (resLib.RK4_GetPlgInfo(PluginFile, info) == 0)
        return 0;

    resLib.RK4_SetPlgComment(PluginFile, txtPlginComment);
    // addItems appends, so the previous plug-in's lines must go first.
    pluginInfoList->clear();
    pluginInfoList->addItems(plgInfoLines(info));

    host.resizeTicketPreview(info.PrevWidth, info.PrevHeight);
    if (info.CorpSwitch >= 1) {
        // The library fills a list; the control panel is handed its names.
        QComboBox names;
        resLib.RK4_SetCorpAddList(PluginFile, &names);
        QStringList companies;
        for (int i = 0; i < names.count(); ++i)
            companies << names.itemText(i);
        host.addCompanies(companies);
    }
    return 2;
}

void OptionsWindow::Command1_Click()
{
    const QString file =
        chooseFile(QStringLiteral("プラグインの選択"),
                   {{QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}},
                   ticketPluginFolderEdit->text());
    if (file.isEmpty())
        return;
    // Must precede SetPlgin, which may hand over the new names; clearing afterwards would drop
    // them.
    host.clearCompanies();
    if (SetPlgin(file) != 0) {
        ticketPluginFolderEdit->setText(file);
        return;
    }
    messages({QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
              QStringLiteral("プラグインロードエラー"), MessageRequest::Ok,
              MessageRequest::Critical, this});
}

void OptionsWindow::Command11_Click()
{
    ticketPluginFolderEdit->clear();
    pluginInfoList->clear();
    txtPlginComment->clear();
}

void OptionsWindow::Command7_Click()
{
    SystemTime date{};
    if (resLib.Call_dlg111(this, date) == 0)
        return;
    // Month and day are padded to two digits: 2024, 3, 7 shows as 2024/03/07.
    todayLabel->setText(QStringLiteral("%1/%2/%3")
                            .arg(date.wYear)
                            .arg(date.wMonth, 2, 10, QLatin1Char('0'))
                            .arg(date.wDay, 2, 10, QLatin1Char('0')));
}
