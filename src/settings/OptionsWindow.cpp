// SPDX-License-Identifier: MIT
#include "settings/OptionsWindow.h"
#include "settings/ISettingsHost.h"

#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"
#include "platform/IClock.h"
#include "platform/IShellOpen.h"
#include "platform/UserMessages.h"
#include "settings/widgets/ColorButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

// Keeps the program's settings in the controls of one dialog that is hidden by OK and refuses to
// close. Construction builds the controls, wires their signals and then makes the binding pages;
// Form_Load must fill the lists before a settings record is applied, since a combo box can only
// select an item it has. Clicks either switch other controls on and off or open a chooser whose
// answer goes back into a control. The getters read the controls at the moment of the call, so a
// change counts for them at once, while the looks reach the other windows only when SetProp sends
// them through the host.
OptionsWindow::OptionsWindow(IResLib &resLib, IClock &clock, IShellOpen &shell, ISettingsHost &host,
                             UserMessages &messages, PanelModel model)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      resLib(resLib), clock(clock), shell(shell), host(host), messages(messages), m_model(model)
{
    setObjectName(QStringLiteral("frmOption"));
    // The client area is sized to hold the OK button whole (it ends at y 368).
    setFixedSize(LayoutWidth, LayoutHeight);
    // The control pointers are null until this has run, and connectHandlers uses them without a
    // test, so it has to come first.
    buildLayout();
    connectHandlers();
    // The order of this list becomes the order of m_pages, and so of loading: when a control
    // refuses a value, the pages listed before it have already taken theirs. Each page is a copy,
    // because elements of an initializer list are const, and the copy can then be moved from.
    for (std::vector<OptionBinding> page : {folderBindings(), labelBindings(), cellBindings(),
                                            stopNameBindings(), soundBindings(), ticketBindings()})
        m_pages.push_back(std::make_unique<BoundOptionsPage>(std::move(page)));
}

OptionsWindow::~OptionsWindow() = default;

void OptionsWindow::connectHandlers()
{
    // toggled also comes from the button that goes off. Without the test on the new state, the
    // page being left could be brought back.
    for (int k = 0; k < 6; ++k)
        connect(pageButtons[k], &QAbstractButton::toggled, this, [this, k](bool on) {
            if (on)
                pageClicked(k);
        });
    for (int k = 0; k < 2; ++k)
        connect(soundPageButtons[k], &QAbstractButton::toggled, this, [this, k](bool on) {
            if (on)
                soundPageClicked(k);
        });
    // Check boxes and option buttons fire their rule on every change, also a change made in code.
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    for (int k = 0; k < 5; ++k)
        connect(infoCellBoxes[k], &QCheckBox::stateChanged, this,
                [this, k] { infoCellBoxClicked(k); });
    for (int k = 0; k < 8; ++k)
        connect(panelPictureOptions[k], &QAbstractButton::toggled, this,
                [this, k] { panelPictureClicked(k); });
    connect(ticketPreviewBox, &QCheckBox::stateChanged, this,
            [this] { ticketPreviewBoxClicked(); });

    for (int k = 0; k < 2; ++k) {
        connect(folderButtons[k], &QPushButton::clicked, this, [this, k] { folderClicked(k); });
        connect(Command10[k], &QPushButton::clicked, this, [this, k] { Command10_Click(k); });
    }
    // Entry 2 has no button and stays null, hence the test.
    for (int k = 0; k < 11; ++k)
        if (soundFileButtons[k])
            connect(soundFileButtons[k], &QPushButton::clicked, this,
                    [this, k] { soundFileClicked(k); });
    for (int k = 0; k < 3; ++k) {
        connect(panelFileButtons[k], &QPushButton::clicked, this,
                [this, k] { panelFileClicked(k); });
        connect(ticketNumberColorButtons[k], &QPushButton::clicked, this,
                [this, k] { ticketNumberColorClicked(k); });
        connect(digitColorButtons[k], &QPushButton::clicked, this,
                [this, k] { digitColorClicked(k); });
    }
    for (int k = 0; k < 2; ++k)
        connect(stopNameColorButtons[k], &QPushButton::clicked, this,
                [this, k] { stopNameColorClicked(k); });
    connect(okButton, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

// Every list is emptied and set back to its first item here, so a call after the settings are
// loaded would lose the chosen entries.
void OptionsWindow::Form_Load()
{
    sampleCell->setDigitSize(0);

    // Items run from "1" up to count, so an item's number is its index plus 1; infoCell,
    // infoFareColumn and stepSoundColumn rely on that. With a count of 0 the list stays empty and
    // its index is -1, which those getters turn into 0.
    const auto fill = [](QComboBox *combo, int count) {
        combo->clear();
        for (int n = 1; n <= count; ++n)
            combo->addItem(QString::number(n));
        combo->setCurrentIndex(0);
    };
    // The information cells name the model's cells; the monitor has none to offer, so its lists
    // name every column only to take any file's index, and the two frames stay disabled.
    const PanelModel &model = m_model;
    for (int k = 0; k < 4; ++k)
        fill(infoCellLists[k], model.columns());
    fill(Combo1, 150);
    // List 4 holds a fare-file column, not a cell, so it gets 150 entries like Combo1 and not the
    // model's column count.
    fill(infoCellLists[4], 150);
    AddComboItem();
    // A disabled frame disables what is inside it but changes no value: infoShown and infoCell
    // still answer from the boxes and lists in it.
    Frame5[0]->setEnabled(model.hasSegmentCells());
    Frame5[1]->setEnabled(model.hasInfoCells());
    // The date is taken once, at this call, and does not follow the clock past midnight.
    // fixedTicketDate hands out this very text, so the format here is the one its callers receive.
    todayLabel->setText(clock.now().date().toString(QStringLiteral("yyyy/MM/dd")));
}

void OptionsWindow::AddComboItem()
{
    // Each item ends in the highest number its style shows on this model's panel.
    ticketNumberStyleList->clear();
    // SetProp sends an item's position as the style number, so the order of the items matters and
    // not just their text.
    ticketNumberStyleList->addItems(TicketNumberStyles::items(m_model.columns()));
    ticketNumberStyleList->setCurrentIndex(0);
}

// ---- pages and enabling rules ----

void OptionsWindow::pageClicked(int Index)
{
    // Visibility is set for all six in one pass, so exactly one page is left showing, whichever
    // was showing before.
    for (int k = 0; k < 6; ++k)
        pages[k]->setVisible(k == Index);
    pages[Index]->raise();
}

void OptionsWindow::soundPageClicked(int Index)
{
    soundPages[Index]->setVisible(true);
    soundPages[Index]->raise();
    // 1 - Index names the other page only because there are two: 0 hides 1, and 1 hides 0.
    soundPages[1 - Index]->setVisible(false);
}

void OptionsWindow::Check1_Click()
{
    // Tested the same way as showTicketNumber in SetProp, so the frame is enabled exactly when the
    // labels are to be shown.
    Frame3->setEnabled(Check1->checkState() != Qt::Unchecked);
}

void OptionsWindow::infoCellBoxClicked(int Index)
{
    const bool on = infoCellBoxes[Index]->checkState() != Qt::Unchecked;
    // Index 4 means different things in the two arrays: box 4 goes with box 0, while list 4 goes
    // with box 3. Only the enabled state changes here, so a tick or a selection survives its box
    // being cleared and is there again when the box is ticked.
    switch (Index) {
    case 0:
        infoCellLists[0]->setEnabled(on);
        infoCellBoxes[4]->setEnabled(on);
        break;
    case 1:
        infoCellLists[1]->setEnabled(on);
        break;
    case 2:
        infoCellLists[2]->setEnabled(on);
        break;
    case 3:
        infoCellLists[3]->setEnabled(on);
        infoCellLists[4]->setEnabled(on);
        break;
    // Box 4 ends up here, as no other control depends on it.
    default:
        break;
    }
}

void OptionsWindow::panelPictureClicked(int)
{
    // The result depends on option 0 alone, not on which button sent the signal, so running once
    // for the button going on and once for the one going off does no harm.
    const bool perState = !panelPictureOptions[0]->isChecked();
    for (QGroupBox *f : panelPictureFrames) {
        f->setEnabled(perState);
        f->setVisible(perState);
    }
}

void OptionsWindow::ticketPreviewBoxClicked()
{
    const bool on = ticketPreviewBox->checkState() != Qt::Unchecked;
    for (QGroupBox *f : {Frame10, Frame7}) {
        f->setEnabled(on);
        f->setVisible(on);
    }
}

// ---- choosers ----

QString OptionsWindow::GetPathString(const QString &strDefPath)
{
    return resLib.Rk3FolderDlg(this, QStringLiteral("フォルダーを選択してください"), strDefPath);
}

QString OptionsWindow::chooseFile(const QString &title,
                                  std::initializer_list<std::pair<QString, QString>> filters,
                                  const QString &current)
{
    QString filter;
    // Builds the filter as pairs of NUL-ended strings. For a single pair this gives "description",
    // NUL, "*.wav", NUL, and the NUL added after the loop makes two in a row, which marks the end
    // of the list.
    for (const auto &[description, pattern] : filters) {
        filter += description + QChar(0);
        filter += pattern + QChar(0);
    }
    filter += QChar(0);
    // Where the current choice lies; for none yet, the fare data folder.
    return resLib.Rk3FileDlg(this, 0, filter, current.isEmpty() ? folderEdits[0]->text() : current,
                             title);
}

void OptionsWindow::folderClicked(int Index)
{
    const QString folder = GetPathString(folderEdits[Index]->text());
    // An empty answer means the dialog was cancelled; the folder already there must then stay.
    if (!folder.isEmpty())
        folderEdits[Index]->setText(folder);
}

void OptionsWindow::Command10_Click(int Index)
{
    // The answer may come after the window has gone (the launcher tells only when it ends).
    QPointer<OptionsWindow> self(this);
    // The callback holds the QPointer and not this: it turns null when the window is destroyed,
    // and the message is then dropped. A hidden window is not used as the message's parent.
    shell.openFolder(folderEdits[Index]->text(), [self](const QString &reason) {
        if (self)
            self->messages({reason, QStringLiteral("フォルダーを開く"), MessageRequest::Ok,
                            MessageRequest::Critical, self->isVisible() ? self.data() : nullptr});
    });
}

void OptionsWindow::soundFileClicked(int Index)
{
    // The file already chosen at this index is passed along as the starting point, so each sound
    // reopens where its own file lies.
    const QString file =
        chooseFile(QStringLiteral("サウンドの選択"),
                   {{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                    {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")},
                    {QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")}},
                   soundFileEdits[Index]->text());
    if (!file.isEmpty())
        soundFileEdits[Index]->setText(file);
}

void OptionsWindow::panelFileClicked(int Index)
{
    const QString file =
        chooseFile(QStringLiteral("パネル画像の選択"),
                   {{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
                    {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
                    {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}},
                   panelFileEdits[Index]->text());
    if (!file.isEmpty())
        panelFileEdits[Index]->setText(file);
}

uint32_t OptionsWindow::btnColor(const ColorButton *btn)
{
    return btn->BackColor();
}

void OptionsWindow::setBtnColor(ColorButton *btn, uint32_t color)
{
    btn->setBackColor(color);
}

void OptionsWindow::GetBtnColor(ColorButton *objBtn)
{
    uint32_t color = objBtn->BackColor();
    // The button changes only on a non-zero result, so a cancelled dialog keeps the old colour.
    // All the colour buttons pass the same custColors, so they share one set of custom colours.
    if (resLib.Rk3ChooseColor(this, color, custColors) != 0)
        objBtn->setBackColor(color);
}

void OptionsWindow::ticketNumberColorClicked(int Index)
{
    GetBtnColor(ticketNumberColorButtons[Index]);
}

void OptionsWindow::applyPreviewColors()
{
    // The index order back, base, digit is the one SetProp uses for digitBack, digitBase and
    // digitFore; change both together or the sample stops matching the display.
    sampleCell->setBackColor(digitColorButtons[0]->BackColor());
    sampleCell->setBaseForeColor(digitColorButtons[1]->BackColor());
    sampleCell->setDigitForeColor(digitColorButtons[2]->BackColor());
}

void OptionsWindow::digitColorClicked(int Index)
{
    GetBtnColor(digitColorButtons[Index]);
    // Also runs after a cancelled dialog, which is harmless: the buttons still hold the colours
    // the sample shows.
    applyPreviewColors();
}

void OptionsWindow::stopNameColorClicked(int Index)
{
    GetBtnColor(stopNameColorButtons[Index]);
}

// ---- applying ----

void OptionsWindow::SetProp()
{
    DisplayLook look;
    look.showTicketNumber = Check1->checkState() != Qt::Unchecked;
    look.ticketNumberStyle = int16_t(ticketNumberStyleList->currentIndex());
    // This is the Qt check state, so a ticked box gives 2, not 1.
    look.ticketNumberZero = int16_t(Check2->checkState());
    for (int k = 0; k < 3; ++k)
        look.ticketNumberColors[k] = ticketNumberColorButtons[k]->BackColor();
    look.digitBack = digitColorButtons[0]->BackColor();
    look.digitBase = digitColorButtons[1]->BackColor();
    look.digitFore = digitColorButtons[2]->BackColor();
    look.stopNameBack = stopNameColorButtons[0]->BackColor();
    look.stopNameFore = stopNameColorButtons[1]->BackColor();
    look.stopNameFontMode = int16_t(stopNameFontList->currentIndex());
    look.stopNameFontBold = Check4->checkState() == Qt::Checked;
    // The display takes the whole look in one call. The control panel is then told to show its
    // state again, as its picture and ticket-number colour are chosen in this window too.
    host.applyDisplayLook(look);

    host.refreshBacklight();
}

void OptionsWindow::okClicked()
{
    // Applied before the dialog ends, so the code that opened it finds the new looks in place when
    // it goes on.
    SetProp();
    // Hiding ends the modal display of the control panel's settings button.
    done(QDialog::Accepted);
}

// ---- window ----

void OptionsWindow::reject()
{
    // Escape (and any other route to reject) leaves the window open.
}

void OptionsWindow::keyPressEvent(QKeyEvent *event)
{
    // Taken here so that QDialog does not turn Escape into reject, and accepted so the key does
    // not travel on to a parent. Other keys, Enter among them, keep QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void OptionsWindow::closeEvent(QCloseEvent *event)
{
    // Its controls hold the settings for the whole run: no close request (Alt+F4 and the like)
    // takes the window away; OK hides it.
    event->ignore();
}

void OptionsWindow::showEvent(QShowEvent *event)
{
    // Owned by the control panel, so the window system gives it no task-bar button.
    QWindow *owner = host.ownerWindow();
    // windowHandle() is null until the native window has been made, hence the second test.
    if (owner && windowHandle())
        windowHandle()->setTransientParent(owner);
    // On a small screen (or a large scale factor) the pages scroll so OK stays on the screen;
    // the title bar and border are taken to be the owner's.
    const QScreen *onScreen = owner && owner->screen() ? owner->screen() : screen();
    if (onScreen) {
        const QMargins frame = owner ? owner->frameMargins() : QMargins();
        const QRect area = onScreen->availableGeometry();
        // fitInto wants the client area, so the frame comes off first. With 800 x 400 available
        // and a frame of 1 left, right and below and 30 on top, 798 x 369 is left; that is less
        // than LayoutHeight (373), so the pages scroll.
        fitInto(area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
        if (m_scroll) {
            // Placed for the whole layout before it shrank: the frame back inside the area.
            const QSize outer = size().grownBy(frame);
            // QRect's right() is left + width - 1, hence the + 1. In an area 800 wide starting at
            // 0, an outer width of 650 allows x up to 150, so 300 becomes 150. The inner max keeps
            // the upper limit from falling below the lower one, which std::clamp does not allow; a
            // window wider than the area then starts at its left edge.
            move(std::clamp(x(), area.left(),
                            std::max(area.left(), area.right() + 1 - outer.width())),
                 std::clamp(y(), area.top(),
                            std::max(area.top(), area.bottom() + 1 - outer.height())));
        }
    }
    QDialog::showEvent(event);
}

QString OptionsWindow::fareFolder() const
{
    return folderEdits[0]->text();
}

QString OptionsWindow::tapeFolder() const
{
    return folderEdits[1]->text();
}

QString OptionsWindow::soundPath(SoundIndex which, int choice) const
{
    // Only the tape and stepping sounds have chosen ones.
    const int choices = which == TapeSound || which == StepSound ? 3 : 0;
    // Keeps the sum on an entry that belongs to the sound: TapeSound (3) with choice 2 reads entry
    // 5, StepSound (7) with choice 3 reads entry 10, the last. ResetSound with choice 1 would
    // reach entry 2, which is null.
    if (choice < 0 || choice > choices)
        return {};
    return soundFileEdits[size_t(which + choice)]->text();
}

bool OptionsWindow::stepSoundAlways() const
{
    return Option2[0]->isChecked();
}

int OptionsWindow::stepSoundColumn() const
{
    return Combo1->currentIndex() + 1;
}

bool OptionsWindow::stepSoundSync() const
{
    return Option6[0]->isChecked();
}

bool OptionsWindow::chimeAlways() const
{
    // Option2 serves both sounds: entry 0 answers for stepping, entry 2 for the chime.
    return Option2[2]->isChecked();
}

bool OptionsWindow::chimeSync() const
{
    return Option7[0]->isChecked();
}

bool OptionsWindow::infoShown(InfoIndex cell) const
{
    return infoCellBoxes[cell]->isChecked();
}

int OptionsWindow::infoCell(InfoIndex cell) const
{
    return infoCellLists[cell]->currentIndex() + 1;
}

bool OptionsWindow::stopOrderFromZero() const
{
    // Can be true while the stop order is not shown, since clearing box 0 only disables this box.
    // Ask infoShown(StopOrderCell) as well.
    return infoCellBoxes[CountFromZeroBox]->isChecked();
}

int OptionsWindow::infoFareColumn() const
{
    // List 4 says which fare column is shown, list 3 in which cell: index 11 here means column 12,
    // whatever infoCell(FareColumnCell) gives.
    return infoCellLists[FareColumnList]->currentIndex() + 1;
}

OptionsWindow::TicketDate OptionsWindow::ticketDate() const
{
    if (ticketDateOption()[0]->isChecked())
        return TicketDate::Now;
    if (ticketDateOption()[1]->isChecked())
        return TicketDate::KeptFromRoute;
    // The third button is not tested, so Fixed is also the answer when none of the three is
    // checked.
    return TicketDate::Fixed;
}

QString OptionsWindow::fixedTicketDate() const
{
    return todayLabel->text();
}

bool OptionsWindow::ticketPreviewOn() const
{
    return ticketPreviewBox->isChecked();
}

QString OptionsWindow::ticketPluginFile() const
{
    return ticketPluginFolderEdit->text();
}

uint32_t OptionsWindow::ticketNumberColor(int state) const
{
    // state must be 0 to 2: the array access makes no range check, and the cast turns a negative
    // value into a huge index.
    return btnColor(ticketNumberColorButtons[size_t(state)]);
}

void OptionsWindow::setTicketNumberColor(int state, uint32_t color)
{
    setBtnColor(ticketNumberColorButtons[size_t(state)], color);
}

void OptionsWindow::setTicketNumberShown(bool shown)
{
    // A real change fires Check1_Click, so Frame3 follows by itself. The display window learns of
    // it only at the next SetProp.
    Check1->setChecked(shown);
}

bool OptionsWindow::userPanelChosen(int state) const
{
    // The "ユーザーパネル" choice of each state's group.
    static constexpr int userPanelChoice[] = {6, 2, 5};
    // States 0, 1 and 2 look at options 6, 2 and 5. Option 1 must be on too, because choosing
    // option 0 hides the per-state frames but does not clear the choices in them.
    return panelPictureOptions[1]->isChecked() &&
           panelPictureOptions[size_t(userPanelChoice[state])]->isChecked();
}

QString OptionsWindow::userPanelFile(int state) const
{
    // Returns the path whether or not the user's picture is chosen for this state; userPanelChosen
    // tells that.
    return panelFileEdits[size_t(state)]->text();
}
