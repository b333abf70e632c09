// Route entry and setting, the stop display, stepping, display erase and the tape buttons.
#include "app/Form1.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/frmCtl.h"
#include "app/widgets/BackColorButton.h"
#include "controls/ChimeiCtl_B.h"
#include "controls/K_Degit.h"
#include "core/DataIo.h"
#include "core/PathUtil.h"
#include "core/RkError.h"
#include "platform/IClock.h"
#include "platform/IResLib.h"
#include "settings/frmOption.h"
#include "sound/mdlK_Tape.h"
#include "sound/mdlSndAPI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Handles the control panel's input: keys and lists choose a route and a section, Command1_Click
// loads the fares and the tape, and showStop puts one row on the fare cells, the ticket preview
// and the stop name. DataPos is the zero-based position and DataCount the number of usable rows,
// while showStop takes the one-based row DataPos + 1. Stepping and undoing an erase both end in
// showStop, and the tape's next and back buttons can step the stop through Command2_Click.
constexpr int RouteDigits = 5;
constexpr int SectionDigits = 3;
constexpr int MaxSection = 300;
constexpr int LampTestMs = 3000;

// With nothing selected the result is empty, so that list adds no digit to the joined number.
QString selectedDigit(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// The late-night fare. Outside 16 bits it is an overflow error when asked, else saturated.
int16_t lateNightFare(int16_t fare, bool overflowIsError)
{
    // Doubled as int so that the product cannot wrap: 20000 gives 40000, which is above 32767 and
    // so is thrown as Overflow or cut to 32767.
    const int doubled = 2 * int(fare);
    constexpr int low = std::numeric_limits<int16_t>::min();
    constexpr int high = std::numeric_limits<int16_t>::max();
    if (doubled < low || doubled > high) {
        if (overflowIsError)
            throw RkError(RkError::Overflow);
        return static_cast<int16_t>(std::clamp(doubled, low, high));
    }
    return static_cast<int16_t>(doubled);
}

} // namespace

// Digits go to the label that KeyMode selects: -1 means the route in Label2[0], any other value
// the section in Label2[2]. Keys 10 and 11 switch the mode and clear the label they switch to, so
// that entry starts over.
void frmCtl::CommandButton1_Click(int Index)
{
    prog.snd().PlaySnd(prog.option().txtSelectSound[1]->text(), QStringLiteral("S1"), 0, 0);
    if (Index == 10) {
        KeyMode = -1;
        Label2[0]->clear();
    } else if (Index == 11) {
        KeyMode = 0;
        Label2[2]->clear();
    } else if (Index >= 0 && Index <= 9) {
        QLabel *target = KeyMode == -1 ? Label2[0] : Label2[2];
        const int limit = KeyMode == -1 ? RouteDigits : SectionDigits;
        // A digit past the limit is dropped, not shifted in: with 12345 entered as the route, a
        // further 6 changes nothing.
        if (target->text().size() < limit)
            target->setText(target->text() + QString::number(Index));
    }
}

void frmCtl::List2_Click(int)
{
    prog.snd().PlaySnd(prog.option().txtSelectSound[1]->text(), QStringLiteral("S1"), 0, 0);
}

void frmCtl::List3_Click(int)
{
    prog.snd().PlaySnd(prog.option().txtSelectSound[0]->text(), QStringLiteral("S1"), 0, 0);
}

// The double-clicked frame goes to the bottom of its siblings' stack, and InputMode holds that
// frame's index by the time updateEntryFocus runs.
void frmCtl::Frame1_DblClick(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    InputMode = static_cast<int16_t>(Index);
    Frame1[Index]->lower();
    updateEntryFocus();
}

void frmCtl::showDataMessage(const QString &text)
{
    showMessage({text, QStringLiteral("ルミカドVer4"), MessageRequest::Ok, MessageRequest::NoIcon});
}

// Index 1 takes route and section from the keypad labels, Index 0 from the selected list digits.
// The fares are read first; DataPos, the tape and the display change only after an Ok outcome, and
// each other outcome shows its message and returns.
void frmCtl::Command1_Click(int Index)
{
    frmOption &opt = prog.option();
    IClock &clock = prog.services().clock;
    const QString fareFolder = PathUtil::withSeparator(opt.fareFolder());
    const QString tapeFolder = PathUtil::withSeparator(opt.tapeFolder());
    prog.snd().PlaySnd(opt.soundPath(frmOption::KeitoSound), QStringLiteral("S1"), 0, 0);

    KeitoNo.clear();
    QString section;
    if (Index == 1) {
        KeitoNo = Label2[0]->text();
        section = Label2[2]->text();
    } else if (Index == 0) {
        // Each list adds one digit in list order, so selections 1, 2 and 3 make 123.
        for (const QListWidget *list : List2)
            KeitoNo += selectedDigit(list);
        for (const QListWidget *list : List3)
            section += selectedDigit(list);
    }
    // toInt gives 0 for empty text, so a missing section becomes 1, and 450 is cut to 300.
    KukanNo = static_cast<int16_t>(std::clamp(section.toInt(), 1, MaxSection));
    // Going through int drops leading zeros: 00012 looks for 12.hy3, and an empty route for 0.hy3.
    const QString route = QString::number(KeitoNo.toInt());

    // N as read; DataCount itself follows the table in use, so a refused route leaves it alone.
    int16_t readCount = DataCount;
    // The block covers the display as well as the read, so an Overflow thrown by showStop ends in
    // the same message box as a failed read.
    try {
        const DataIo::ReadOutcome outcome = prog.dataIo().ReadFareFile(
            fareFolder + route + QStringLiteral(".hy3"), KukanNo, readCount);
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
        DataCount = readCount;
        // The section counts from one and the position from zero: section 5 gives DataPos 4, and
        // showStop is given row 5 again.
        DataPos = static_cast<int16_t>(KukanNo - 1);
        // Only an accepted route brings its announcements: a refused one keeps the tape of the
        // route still on the display.
        prog.tape().TapeLoad(tapeFolder, route);

        Form1 &form = prog.form1();
        form.ChimeiCtl->SetChimei(QStringLiteral("系統選別中"));
        for (int i = 1; i <= 24; ++i)
            form.Degit[i]->ResetDegit(true);
        // Gives the reset cells and the message a chance to paint before the 3000 ms wait.
        clock.yieldPaint();
        clock.wait(LampTestMs);
        // showStop fills fares only from column KukanNo on, so with section 5 cells 1 to 4 keep
        // this 0 unless an information cell lands there.
        for (int i = 1; i <= 24; ++i)
            form.Degit[i]->setValue(DegitValue(int16_t(0)));
        // Stepping and undoing an erase redraw a row of the table, so these controls are enabled
        // once a route has been accepted.
        for (BackColorButton *button : Command2)
            button->setEnabled(true);
        Check1->setEnabled(true);

        // Taken once per route: in KeptFromRoute mode showStop reuses this date, so passing
        // midnight does not change the ticket until a route is set again.
        if (opt.ticketDate() != frmOption::TicketDate::Fixed)
            SeirikenDate = clock.now().toString(QStringLiteral("MM-dd-yyyy"));
        else
            SeirikenDate = opt.fixedTicketDate();

        // Strict on purpose of the flag: a doubled fare beyond 16 bits throws here, while
        // DispData, stepping and undoing an erase saturate it.
        showStop(static_cast<int16_t>(DataPos + 1), true);
    } catch (const RkError &e) {
        // A route longer than the table leaves its first rows stored: step only within them.
        if (e.number() == RkError::IndexOutOfRange && readCount > DataIo::MaxRows)
            DataCount = DataIo::MaxRows;
        showDataMessage(e.description());
    }
}

void frmCtl::DispData(int16_t Stop)
{
    showStop(Stop, false);
}

// Stop is the one-based row of FareTable. The fares go out first, the information cells over them,
// then the ticket preview, and the stop name last, read from the table after the preview has
// handed its copy back.
void frmCtl::showStop(int16_t Stop, bool overflowIsError)
{
    frmOption &opt = prog.option();
    Form1 &form = prog.form1();
    DataIo &data = prog.dataIo();
    IClock &clock = prog.services().clock;
    const FareRow &row = data.FareTable[Stop];

    const bool lateNight = Check2->isChecked();
    for (int i = std::max<int>(KukanNo, 1); i <= 24; ++i) {
        int16_t fare = row.Fare[i];
        // A fare of -1 is kept as it is, so late-night doubling never turns it into -2.
        if (lateNight && fare != -1)
            fare = lateNightFare(fare, overflowIsError);
        form.Degit[i]->setValue(DegitValue(fare));
    }

    // Information cells in this order: a later one overwrites an earlier one.
    auto infoCell = [&](frmOption::InfoIndex which) -> K_Degit * {
        // A cell number outside 1 to 24 gives null, and the callers then skip the item instead of
        // indexing past the cells.
        const int n = opt.infoCell(which);
        return n >= 1 && n <= 24 ? form.Degit[n] : nullptr;
    };
    if (opt.infoShown(frmOption::StopOrderCell)) {
        // The first stop shows as 0 when counting starts from zero, otherwise as 1.
        if (K_Degit *cell = infoCell(frmOption::StopOrderCell))
            cell->setValue(DegitValue(int16_t(opt.stopOrderFromZero() ? Stop - 1 : Stop)));
    }
    if (opt.infoShown(frmOption::SeiriNumCell)) {
        if (K_Degit *cell = infoCell(frmOption::SeiriNumCell))
            cell->setValue(DegitValue(row.SeiriNum));
    }
    if (opt.infoShown(frmOption::KeitoNoCell)) {
        if (K_Degit *cell = infoCell(frmOption::KeitoNoCell))
            cell->setValue(DegitValue(KeitoNo));
    }
    if (opt.infoShown(frmOption::FareColumnCell)) {
        const int column = opt.infoFareColumn();
        if (K_Degit *cell = infoCell(frmOption::FareColumnCell);
            cell && column >= 1 && column <= DataIo::FareColumns)
            cell->setValue(DegitValue(row.Fare[column]));
    }

    const QDateTime now = clock.now();
    QString date;
    switch (opt.ticketDate()) {
    case frmOption::TicketDate::Now:
        date = now.toString(QStringLiteral("MM-dd-yyyy"));
        break;
    case frmOption::TicketDate::KeptFromRoute:
        date = SeirikenDate;
        break;
    case frmOption::TicketDate::Fixed:
        date = opt.fixedTicketDate();
        break;
    }

    // Cleared even with the preview switched off, so that an earlier ticket does not stay in the
    // picture.
    picSeirikenPrev->clear();
    if (opt.ticketPreviewOn()) {
        // The drawing call works on a copy of the name, which goes back through SetFareData; that
        // is why SetChimei below reads the table afresh.
        QString chimei = row.Chimei;
        prog.services().resLib.RK4_DrawSeiriken(
            opt.ticketPluginFile(), &picSeirikenPrev->image(), chimei, date,
            now.toString(QStringLiteral("HH:mm:ss")), KeitoNo.toInt(), row.SeiriNum, Stop,
            static_cast<int16_t>(Combo1->currentIndex()));
        data.SetFareData(Stop, 1, chimei);
        picSeirikenPrev->update();
    }

    clock.yieldPaint();
    form.ChimeiCtl->SetChimei(data.FareTable[Stop].Chimei);
}

// Index 0 steps back and 1 forward. The position moves before anything else, so the sound choice
// and the redraw both use the new stop.
void frmCtl::Command2_Click(int Index)
{
    // Also refuses a position the table in use does not hold.
    if (Index == 0) {
        if (DataPos <= 0)
            return;
        --DataPos;
    } else if (Index == 1) {
        // With 10 rows the last position is 9, and a step from there is refused because 9 + 1
        // reaches DataCount.
        if (DataPos + 1 >= DataCount || DataPos + 1 >= DataIo::MaxRows)
            return;
        ++DataPos;
    } else {
        return;
    }

    frmOption &opt = prog.option();
    std::optional<QString> sound;
    if (opt.stepSoundAlways()) {
        sound = opt.soundPath(frmOption::StepSound);
    } else {
        const int column = opt.stepSoundColumn();
        if (column >= 1 && column <= DataIo::FareColumns) {
            const int16_t v = prog.dataIo().FareTable[DataPos + 1].Fare[column];
            // The new row's value in the chosen column selects the sound: 1 to 3 is passed to
            // soundPath, while 0, -1 or 210 steps silently.
            if (v >= 1 && v <= 3)
                sound = opt.soundPath(frmOption::StepSound, v);
        }
    }
    if (sound)
        prog.snd().PlaySnd(*sound, QStringLiteral("S2"), opt.stepSoundSync() ? 1 : 0, 0);

    showStop(static_cast<int16_t>(DataPos + 1), false);
}

// Checked, it blanks the stop name, the 24 cells and the clock and disables entry, stepping and
// the tape group. Unchecked, it redraws the current row; DataPos is untouched by either, so the
// same stop returns.
void frmCtl::Check1_Click()
{
    Form1 &form = prog.form1();
    if (Check1->isChecked()) {
        form.ChimeiCtl->SetChimei(QString());
        for (int i = 1; i <= 24; ++i)
            form.Degit[i]->ResetDegit(false);
        form.Timer1->stop();
        for (K_Degit *clockCell : form.TimeDegit)
            clockCell->setValue(DegitValue(QString()));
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
    // isHidden reports the cell's own hidden state, so a cell whose window is merely covered or
    // minimised still gets its timer back.
    if (!form.TimeDegit[0]->isHidden())
        form.Timer1->start();
    // Kept out of the list above because the tape group depends on VoiceEnabled and not only on
    // the display being back.
    grpK_Tape->setEnabled(prog.tape().VoiceEnabled());
    showStop(static_cast<int16_t>(DataPos + 1), false);
}

// The tape moves first, and the flag at its new position decides whether the stop follows: 1 also
// steps forward, with the limits and the sound of Command2_Click.
void frmCtl::cmdTapeNext_Click()
{
    mdlK_Tape &tape = prog.tape();
    tape.TapeNext();
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        Command2_Click(1);
}

// The flag is read at the position reached after going back, not at the one just left.
void frmCtl::cmdTapeBack_Click()
{
    mdlK_Tape &tape = prog.tape();
    tape.TapeBack();
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        Command2_Click(0);
}

void frmCtl::cmdTapeStop_Click()
{
    prog.tape().TapeStop();
}

void frmCtl::cmdTapeSet_Click()
{
    prog.tape().TapeAdjust();
}
