// SPDX-License-Identifier: MIT
// Route entry and setting, the stop display, stepping, display erase and the tape buttons.
#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/Drive.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/widgets/BackColorButton.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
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

// Takes a route and section from the entry frames, loads the fares and announcements and shows one
// stop at a time. resetClicked() comes first: it has the fare file read, sets the count in m_route
// and enables the step and erase buttons. From then on setting, stepping, un-erasing and flagged
// tape positions lead to showStop(), which has the model work out the cells and then writes cells,
// ticket preview and stop name. The constant is how long the lamp test stays up, three seconds.
constexpr int LampTestMs = 3000;

// A list with nothing selected adds no character, so picks of 1, none and 3 join to "13".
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

// The cell must hold text or a number: std::get throws on an empty one, which is why showStop()
// skips those first.
DigitValue cellValue(const RouteModel::Cell &cell)
{
    if (const auto *text = std::get_if<QString>(&cell))
        return DigitValue(*text);
    return DigitValue(std::get<int16_t>(cell));
}

} // namespace

void ControlPanel::keypadClicked(int Index)
{
    prog.sound().PlaySnd(prog.optionsWindow().soundPath(OptionsWindow::ResetSound),
                         QStringLiteral("S1"), 0, 0);
    m_route.pressKey(Index);
    showEntry();
}

void ControlPanel::showEntry()
{
    entryLabels[0]->setText(m_route.typedRoute());
    entryLabels[2]->setText(m_route.typedSection());
}

// Only the click sounds here; the selection stays in the list until resetClicked() reads it.
void ControlPanel::routeDigitClicked(int)
{
    prog.sound().PlaySnd(prog.optionsWindow().soundPath(OptionsWindow::ResetSound),
                         QStringLiteral("S1"), 0, 0);
}

void ControlPanel::sectionDigitClicked(int)
{
    prog.sound().PlaySnd(prog.optionsWindow().soundPath(OptionsWindow::KeitoSound),
                         QStringLiteral("S1"), 0, 0);
}

// Double-clicking a frame sends it behind the other: frame 0 sets mode 0 and leaves frame 1, the
// keypad, in front. The mode is set first because updateEntryFocus() reads it.
void ControlPanel::entryFrameDoubleClicked(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    m_route.setInputMode(static_cast<int16_t>(Index));
    entryFrames[Index]->lower();
    updateEntryFocus();
}

void ControlPanel::showDataMessage(const QString &text)
{
    prog.messages()(
        {text, QStringLiteral("ルミカドVer4"), MessageRequest::Ok, MessageRequest::NoIcon, this});
}

void ControlPanel::resetClicked(int Index)
{
    OptionsWindow &opt = prog.optionsWindow();
    IClock &clock = prog.services().clock;
    const QString fareFolder = PathUtil::withSeparator(opt.fareFolder());
    const QString tapeFolder = PathUtil::withSeparator(opt.tapeFolder());
    prog.sound().PlaySnd(opt.soundPath(OptionsWindow::KeitoSound), QStringLiteral("S1"), 0, 0);

    QString keitoNo;
    QString section;
    if (Index == 1) {
        keitoNo = m_route.typedRoute();
        section = m_route.typedSection();
    } else if (Index == 0) {
        for (const QListWidget *list : routeDigitLists)
            keitoNo += selectedDigit(list);
        for (const QListWidget *list : sectionDigitLists)
            section += selectedDigit(list);
    }
    const QString route = m_route.takeEntry(keitoNo, section);

    // N as read; DataCount itself follows the table in use, so a refused route leaves it alone.
    int16_t readCount = m_route.DataCount();
    try {
        const DataIo::ReadOutcome outcome = prog.dataIo().ReadFareFile(
            fareFolder + route + QStringLiteral(".hy3"), m_route.KukanNo(), readCount);
        // Each refusal returns before accept(), so the stop count, tape, display and buttons stay
        // as they were.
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
        // showStop() skips cells the model leaves empty; without this reset they would go on
        // showing the lamp test.
        form.setAllCells(DigitValue(int16_t(0)));
        for (BackColorButton *button : stepButtons)
            button->setEnabled(true);
        eraseButton->setEnabled(true);

        // Must precede showStop(), whose settings may ask for the date kept at setup. The clock is
        // read after the lamp test, not at the click.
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

void ControlPanel::displayStop(int16_t Stop)
{
    showStop(Stop, false);
}

// Gathers the options afresh for each stop, so a changed option counts from the next redraw.
// Positions counted from 1 in the options become indexes from 0: cell 5 is passed as 4.
RouteModel::StopSettings ControlPanel::stopSettings() const
{
    const OptionsWindow &opt = prog.optionsWindow();
    RouteModel::StopSettings s;
    // isChecked() is also true for a greyed box, so that state counts as late night too.
    s.lateNight = lateNightBox->isChecked();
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

    // Starts at 1, since cell 0 is the hidden information cell; an empty entry leaves its cell as
    // it is.
    for (int i = 1; i < int(view.cells.size()); ++i) {
        if (!std::holds_alternative<std::monostate>(view.cells[i]))
            form.setCell(i, cellValue(view.cells[i]));
    }
    // By now the cells are set, but the preview and the stop name have not been touched for this
    // stop.
    if (view.overflowed)
        throw RkError(RkError::Overflow);
    // The fares reach the screen now rather than after the ticket preview, which the plug-in
    // takes a while to draw.
    form.paintWrittenCells();

    // Runs with the preview switched off too, so an old ticket does not linger.
    ticketPreview->clear();
    if (opt.ticketPreviewOn()) {
        QString stopName = view.stopName;
        prog.services().resLib.RK4_DrawSeiriken(
            opt.ticketPluginFile(), &ticketPreview->image(), stopName, view.date, view.time,
            view.routeNumber, view.ticketNumber, view.stop,
            static_cast<int16_t>(companyChoice->currentIndex()));
        // The local name goes through the plug-in call and is then stored in the row, before the
        // name to display is read from the table.
        data.SetFareData(Stop, 1, stopName);
        ticketPreview->update();
    }

    clock.yieldPaint();
    form.showStopName(data.FareTable[Stop].Chimei);
}

void ControlPanel::stepClicked(Direction direction)
{
    // A refused step ends here without sound or redraw.
    if (!m_route.step(direction))
        return;

    OptionsWindow &opt = prog.optionsWindow();
    // Asked after the step, so the model already stands at the new stop; no value means silence.
    const std::optional<int> sound = m_route.stepSound(
        prog.dataIo().FareTable, opt.stepSoundAlways(), opt.stepSoundColumn() - 1);
    if (sound)
        prog.sound().PlaySnd(opt.soundPath(OptionsWindow::StepSound, *sound), QStringLiteral("S2"),
                             opt.stepSoundSync() ? 1 : 0, 0);

    showStop(m_route.stop(), false);
}

void ControlPanel::eraseClicked()
{
    DisplayWindow &form = prog.displayWindow();
    // The button is a toggle: pressed, it blanks the display and disables entry, stepping, tape
    // and scrolling. m_route is untouched, so releasing it can draw the current stop again.
    if (eraseButton->isChecked()) {
        form.showStopName(QString());
        form.eraseCells();
        form.stopClock();
        for (QWidget *w :
             {static_cast<QWidget *>(entryFrames[0]), static_cast<QWidget *>(entryFrames[1]),
              static_cast<QWidget *>(stepButtons[0]), static_cast<QWidget *>(stepButtons[1]),
              static_cast<QWidget *>(tapeGroup), static_cast<QWidget *>(scrollFrame)})
            w->setEnabled(false);
        return;
    }
    for (QWidget *w :
         {static_cast<QWidget *>(entryFrames[0]), static_cast<QWidget *>(entryFrames[1]),
          static_cast<QWidget *>(stepButtons[0]), static_cast<QWidget *>(stepButtons[1]),
          static_cast<QWidget *>(scrollFrame)})
        w->setEnabled(true);
    form.resumeClock();
    // Kept out of the list above because the tape controls come back only when VoiceEnabled() says
    // so.
    tapeGroup->setEnabled(prog.tape().VoiceEnabled());
    showStop(m_route.stop(), false);
}

void ControlPanel::tapeNextClicked()
{
    AnnouncementTape &tape = prog.tape();
    tape.TapeNext();
    // The flag is read at the position the tape has just moved to. Flag 1 advances the stop as the
    // step button would, sound included; if the model refuses the step, the tape has moved alone.
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        stepClicked(Forward);
}

void ControlPanel::tapeBackClicked()
{
    AnnouncementTape &tape = prog.tape();
    tape.TapeBack();
    // Here too the flag is that of the position arrived at, not the one left.
    if (tape.GetTapeStepFlag(tape.GetTapePos()) == 1)
        stepClicked(Back);
}

void ControlPanel::tapeStopClicked()
{
    prog.tape().TapeStop();
}

void ControlPanel::tapeSetClicked()
{
    prog.tape().TapeAdjust();
}
