// SPDX-License-Identifier: MIT
// Route entry and setting, the stop display, stepping, display erase and the tape buttons.
#include "app/Drive.h"
#include "app/DisplayWindow.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/ControlPanel.h"
#include "app/widgets/BackColorButton.h"
#include "controls/StopNameMatrix.h"
#include "controls/SegmentCell.h"
#include "core/DataIo.h"
#include "core/PathUtil.h"
#include "core/RkError.h"
#include "platform/IClock.h"
#include "platform/IResLib.h"
#include "settings/OptionsWindow.h"
#include "sound/AnnouncementTape.h"
#include "sound/SoundPlayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <optional>
#include <variant>

namespace {

constexpr int LampTestMs = 3000;

QString selectedDigit(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

RouteModel::TicketDate ticketDateChoice(const OptionsWindow &opt)
{
    switch (opt.ticketDate()) {
    case OptionsWindow::TicketDate::Now:
        return RouteModel::TicketDate::SystemNow;
    case OptionsWindow::TicketDate::KeptFromRoute:
        return RouteModel::TicketDate::KeptAtSetup;
    case OptionsWindow::TicketDate::Fixed:
        break;
    }
    return RouteModel::TicketDate::Fixed;
}

DigitValue cellValue(const RouteModel::Cell &cell)
{
    if (const auto *text = std::get_if<QString>(&cell))
        return DigitValue(*text);
    return DigitValue(std::get<int16_t>(cell));
}

} // namespace

void ControlPanel::CommandButton1_Click(int Index)
{
    prog.snd().PlaySnd(prog.optionsWindow().soundPath(OptionsWindow::ResetSound), QStringLiteral("S1"), 0, 0);
    m_route.pressKey(Index);
    showEntry();
}

void ControlPanel::showEntry()
{
    Label2[0]->setText(m_route.typedRoute());
    Label2[2]->setText(m_route.typedSection());
}

void ControlPanel::List2_Click(int)
{
    prog.snd().PlaySnd(prog.optionsWindow().soundPath(OptionsWindow::ResetSound), QStringLiteral("S1"), 0, 0);
}

void ControlPanel::List3_Click(int)
{
    prog.snd().PlaySnd(prog.optionsWindow().soundPath(OptionsWindow::KeitoSound), QStringLiteral("S1"), 0, 0);
}

void ControlPanel::Frame1_DblClick(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    m_route.setInputMode(static_cast<int16_t>(Index));
    Frame1[Index]->lower();
    updateEntryFocus();
}

void ControlPanel::showDataMessage(const QString &text)
{
    prog.messages()(
        {text, QStringLiteral("ルミカドVer4"), MessageRequest::Ok, MessageRequest::NoIcon, this});
}

void ControlPanel::Command1_Click(int Index)
{
    OptionsWindow &opt = prog.optionsWindow();
    IClock &clock = prog.services().clock;
    const QString fareFolder = PathUtil::withSeparator(opt.fareFolder());
    const QString tapeFolder = PathUtil::withSeparator(opt.tapeFolder());
    prog.snd().PlaySnd(opt.soundPath(OptionsWindow::KeitoSound), QStringLiteral("S1"), 0, 0);

    QString keitoNo;
    QString section;
    if (Index == 1) {
        keitoNo = m_route.typedRoute();
        section = m_route.typedSection();
    } else if (Index == 0) {
        for (const QListWidget *list : List2)
            keitoNo += selectedDigit(list);
        for (const QListWidget *list : List3)
            section += selectedDigit(list);
    }
    const QString route = m_route.takeEntry(keitoNo, section);

    // N as read; DataCount itself follows the table in use, so a refused route leaves it alone.
    int16_t readCount = m_route.DataCount();
    try {
        const DataIo::ReadOutcome outcome = prog.dataIo().ReadFareFile(
            fareFolder + route + QStringLiteral(".hy3"), m_route.KukanNo(), readCount);
        switch (outcome) {
        case DataIo::ReadOutcome::MissingFile:
            showDataMessage(QStringLiteral("指定した系統のデータがありません..."));
            return;
        case DataIo::ReadOutcome::NoData:
            showDataMessage(
                QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));
            return;
        case DataIo::ReadOutcome::SectionBeyondData:
            showDataMessage(QStringLiteral("指定した区間はデータの数よりも多いです...\r\n"
                                           "  解決法：正しい区間を入力して下さい."));
            return;
        case DataIo::ReadOutcome::Ok:
            break;
        }
        m_route.accept(readCount);
        // Only an accepted route brings its announcements: a refused one keeps the tape of the
        // route still on the display.
        prog.tape().TapeLoad(tapeFolder, route);

        DisplayWindow &form = prog.displayWindow();
        form.showStopName(QStringLiteral("系統選別中"));
        form.lampTest();
        clock.yieldPaint();
        clock.wait(LampTestMs);
        form.setAllCells(DigitValue(int16_t(0)));
        for (BackColorButton *button : Command2)
            button->setEnabled(true);
        Check1->setEnabled(true);

        m_route.takeTicketDate(ticketDateChoice(opt), clock.now(), opt.fixedTicketDate());

        showStop(m_route.stop(), true);
        prog.drive().routeSet();
    } catch (const RkError &e) {
        // A route longer than the table leaves its first rows stored: step only within them.
        if (e.number() == RkError::IndexOutOfRange)
            m_route.keepStoredRows(readCount);
        showDataMessage(e.description());
    }
}

void ControlPanel::DispData(int16_t Stop)
{
    showStop(Stop, false);
}

RouteModel::StopSettings ControlPanel::stopSettings() const
{
    const OptionsWindow &opt = prog.optionsWindow();
    RouteModel::StopSettings s;
    s.lateNight = Check2->isChecked();
    // Information digits go into segment cells: a model without them shows none.
    const bool infoCells = prog.model().hasInfoCells();
    for (int item = 0; item < RouteModel::InfoItems; ++item)
        s.info[item] = {infoCells && opt.infoShown(OptionsWindow::InfoIndex(item)),
                        opt.infoCell(OptionsWindow::InfoIndex(item)) - 1};
    s.countFromZero = opt.stopOrderFromZero();
    s.fareColumnIndex = opt.infoFareColumn() - 1;
    s.date = ticketDateChoice(opt);
    s.fixedDate = opt.fixedTicketDate();
    return s;
}

void ControlPanel::showStop(int16_t Stop, bool overflowIsError)
{
    OptionsWindow &opt = prog.optionsWindow();
    DisplayWindow &form = prog.displayWindow();
    DataIo &data = prog.dataIo();
    IClock &clock = prog.services().clock;
    const RouteModel::StopView view =
        m_route.showStop(data.FareTable, Stop, stopSettings(), clock.now(), overflowIsError);

    for (int i = 1; i < int(view.cells.size()); ++i) {
        if (!std::holds_alternative<std::monostate>(view.cells[i]))
            form.setCell(i, cellValue(view.cells[i]));
    }
    if (view.overflowed)
        throw RkError(RkError::Overflow);
    // The fares reach the screen now rather than after the ticket preview, which the plug-in
    // takes a while to draw.
    form.paintWrittenCells();

    picSeirikenPrev->clear();
    if (opt.ticketPreviewOn()) {
        QString chimei = view.stopName;
        prog.services().resLib.RK4_DrawSeiriken(opt.ticketPluginFile(), &picSeirikenPrev->image(),
                                                chimei, view.date, view.time, view.routeNumber,
                                                view.ticketNumber, view.stop,
                                                static_cast<int16_t>(Combo1->currentIndex()));
        data.SetFareData(Stop, 1, chimei);
        picSeirikenPrev->update();
    }

    clock.yieldPaint();
    form.showStopName(data.FareTable[Stop].Chimei);
}

void ControlPanel::Command2_Click(int Index)
{
    if (!m_route.step(Index))
        return;

    OptionsWindow &opt = prog.optionsWindow();
    const std::optional<int> sound = m_route.stepSound(
        prog.dataIo().FareTable, opt.stepSoundAlways(), opt.stepSoundColumn() - 1);
    if (sound)
        prog.snd().PlaySnd(opt.soundPath(OptionsWindow::StepSound, *sound), QStringLiteral("S2"),
                           opt.stepSoundSync() ? 1 : 0, 0);

    showStop(m_route.stop(), false);
}

void ControlPanel::Check1_Click()
{
    DisplayWindow &form = prog.displayWindow();
    if (Check1->isChecked()) {
        form.showStopName(QString());
        form.eraseCells();
        form.Timer1->stop();
        for (SegmentCell *clockCell : form.TimeDigit)
            clockCell->setValue(DigitValue(QString()));
        for (QWidget *w : {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]),
                           static_cast<QWidget *>(Command2[0]), static_cast<QWidget *>(Command2[1]),
                           static_cast<QWidget *>(grpK_Tape), static_cast<QWidget *>(Frame6)})
            w->setEnabled(false);
        return;
    }
    for (QWidget *w : {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]),
                       static_cast<QWidget *>(Command2[0]), static_cast<QWidget *>(Command2[1]),
                       static_cast<QWidget *>(Frame6)})
        w->setEnabled(true);
    if (!form.TimeDigit[0]->isHidden())
        form.Timer1->start();
    grpK_Tape->setEnabled(prog.tape().VoiceEnabled());
    showStop(m_route.stop(), false);
}

void ControlPanel::cmdTapeNext_Click()
{
    AnnouncementTape &tape = prog.tape();
    tape.TapeNext();
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        Command2_Click(1);
}

void ControlPanel::cmdTapeBack_Click()
{
    AnnouncementTape &tape = prog.tape();
    tape.TapeBack();
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        Command2_Click(0);
}

void ControlPanel::cmdTapeStop_Click()
{
    prog.tape().TapeStop();
}

void ControlPanel::cmdTapeSet_Click()
{
    prog.tape().TapeAdjust();
}
