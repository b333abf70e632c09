// SPDX-License-Identifier: MIT
#include "settings/OptionsWindow.h"
#include "settings/ISettingsHost.h"

#include "controls/StopNameMatrix.h"
#include "controls/SegmentCell.h"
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

OptionsWindow::OptionsWindow(IResLib &resLib, IClock &clock, IShellOpen &shell, ISettingsHost &host,
                     UserMessages &messages)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      resLib(resLib), clock(clock), shell(shell), host(host), messages(messages)
{
    setObjectName(QStringLiteral("frmOption"));
    // The client area is sized to hold the OK button whole (it ends at y 368).
    setFixedSize(LayoutWidth, LayoutHeight);
    buildLayout();
    connectHandlers();
    m_bindings = optionBindings();
}

OptionsWindow::~OptionsWindow() = default;

void OptionsWindow::connectHandlers()
{
    for (int k = 0; k < 6; ++k)
        connect(Option1[k], &QAbstractButton::toggled, this, [this, k](bool on) {
            if (on)
                Option1_Click(k);
        });
    for (int k = 0; k < 2; ++k)
        connect(Option5[k], &QAbstractButton::toggled, this, [this, k](bool on) {
            if (on)
                Option5_Click(k);
        });
    // Check boxes and option buttons fire their rule on every change, also a change made in code.
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    for (int k = 0; k < 5; ++k)
        connect(Check3[k], &QCheckBox::stateChanged, this, [this, k] { Check3_Click(k); });
    for (int k = 0; k < 8; ++k)
        connect(Option3[k], &QAbstractButton::toggled, this, [this, k] { Option3_Click(k); });
    connect(chkUseSeiriPrev, &QCheckBox::stateChanged, this, [this] { chkUseSeiriPrev_Click(); });

    for (int k = 0; k < 2; ++k) {
        connect(Command3[k], &QPushButton::clicked, this, [this, k] { Command3_Click(k); });
        connect(Command10[k], &QPushButton::clicked, this, [this, k] { Command10_Click(k); });
    }
    for (int k = 0; k < 11; ++k)
        if (cmdSelectSound[k])
            connect(cmdSelectSound[k], &QPushButton::clicked, this,
                    [this, k] { cmdSelectSound_Click(k); });
    for (int k = 0; k < 3; ++k) {
        connect(Command6[k], &QPushButton::clicked, this, [this, k] { Command6_Click(k); });
        connect(Command5[k], &QPushButton::clicked, this, [this, k] { Command5_Click(k); });
        connect(Command8[k], &QPushButton::clicked, this, [this, k] { Command8_Click(k); });
    }
    for (int k = 0; k < 2; ++k)
        connect(Command9[k], &QPushButton::clicked, this, [this, k] { Command9_Click(k); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void OptionsWindow::Form_Load()
{
    K_Degit1->setDigitSize(0);

    const auto fill = [](QComboBox *combo, int count) {
        combo->clear();
        for (int n = 1; n <= count; ++n)
            combo->addItem(QString::number(n));
        combo->setCurrentIndex(0);
    };
    // The information cells name the model's cells; the monitor has none to offer, so its lists
    // name every column only to take any file's index, and the two frames stay disabled.
    const PanelModel model = host.panelModel();
    for (int k = 0; k < 4; ++k)
        fill(Combo4[k], model.columns());
    fill(Combo1, 150);
    fill(Combo4[4], 150);
    AddComboItem();
    Frame5[0]->setEnabled(model.hasSegmentCells());
    Frame5[1]->setEnabled(model.hasInfoCells());
    Label10->setText(clock.now().date().toString(QStringLiteral("yyyy/MM/dd")));
}

void OptionsWindow::AddComboItem()
{
    // Each item ends in the highest number its style shows on this model's panel.
    Combo2->clear();
    Combo2->addItems(SeiriNumStyles::items(host.panelModel().columns()));
    Combo2->setCurrentIndex(0);
}

// ---- pages and enabling rules ----

void OptionsWindow::Option1_Click(int Index)
{
    for (int k = 0; k < 6; ++k)
        Frame1[k]->setVisible(k == Index);
    Frame1[Index]->raise();
}

void OptionsWindow::Option5_Click(int Index)
{
    Frame2[Index]->setVisible(true);
    Frame2[Index]->raise();
    Frame2[1 - Index]->setVisible(false);
}

void OptionsWindow::Check1_Click()
{
    Frame3->setEnabled(Check1->checkState() != Qt::Unchecked);
}

void OptionsWindow::Check3_Click(int Index)
{
    const bool on = Check3[Index]->checkState() != Qt::Unchecked;
    switch (Index) {
    case 0:
        Combo4[0]->setEnabled(on);
        Check3[4]->setEnabled(on);
        break;
    case 1:
        Combo4[1]->setEnabled(on);
        break;
    case 2:
        Combo4[2]->setEnabled(on);
        break;
    case 3:
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
        break;
    default:
        break;
    }
}

void OptionsWindow::Option3_Click(int)
{
    const bool perState = !Option3[0]->isChecked();
    for (QGroupBox *f : Frame6) {
        f->setEnabled(perState);
        f->setVisible(perState);
    }
}

void OptionsWindow::chkUseSeiriPrev_Click()
{
    const bool on = chkUseSeiriPrev->checkState() != Qt::Unchecked;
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
    for (const auto &[description, pattern] : filters) {
        filter += description + QChar(0);
        filter += pattern + QChar(0);
    }
    filter += QChar(0);
    // Where the current choice lies; for none yet, the fare data folder.
    return resLib.Rk3FileDlg(this, 0, filter, current.isEmpty() ? Text2[0]->text() : current,
                             title);
}

void OptionsWindow::Command3_Click(int Index)
{
    const QString folder = GetPathString(Text2[Index]->text());
    if (!folder.isEmpty())
        Text2[Index]->setText(folder);
}

void OptionsWindow::Command10_Click(int Index)
{
    // The answer may come after the window has gone (the launcher tells only when it ends).
    QPointer<OptionsWindow> self(this);
    shell.openFolder(Text2[Index]->text(), [self](const QString &reason) {
        if (self)
            self->messages({reason, QStringLiteral("フォルダーを開く"), MessageRequest::Ok,
                            MessageRequest::Critical, self->isVisible() ? self.data() : nullptr});
    });
}

void OptionsWindow::cmdSelectSound_Click(int Index)
{
    const QString file =
        chooseFile(QStringLiteral("サウンドの選択"),
                   {{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                    {QStringLiteral("MP3サウンド(*.mp3)"), QStringLiteral("*.mp3")},
                    {QStringLiteral("MIDIシーケンス(*.mid)"), QStringLiteral("*.mid")}},
                   txtSelectSound[Index]->text());
    if (!file.isEmpty())
        txtSelectSound[Index]->setText(file);
}

void OptionsWindow::Command6_Click(int Index)
{
    const QString file =
        chooseFile(QStringLiteral("パネル画像の選択"),
                   {{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
                    {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
                    {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}},
                   txtSelectPanel[Index]->text());
    if (!file.isEmpty())
        txtSelectPanel[Index]->setText(file);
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
    if (resLib.Rk3ChooseColor(this, color, custColors) != 0)
        objBtn->setBackColor(color);
}

void OptionsWindow::Command5_Click(int Index)
{
    GetBtnColor(Command5[Index]);
}

void OptionsWindow::applyPreviewColors()
{
    K_Degit1->setBackColor(Command8[0]->BackColor());
    K_Degit1->setBaseForeColor(Command8[1]->BackColor());
    K_Degit1->setDigitForeColor(Command8[2]->BackColor());
}

void OptionsWindow::Command8_Click(int Index)
{
    GetBtnColor(Command8[Index]);
    applyPreviewColors();
}

void OptionsWindow::Command9_Click(int Index)
{
    GetBtnColor(Command9[Index]);
}

// ---- applying ----

void OptionsWindow::SetProp()
{
    DisplayLook look;
    look.showSeiriNum = Check1->checkState() != Qt::Unchecked;
    look.seiriNumStyle = int16_t(Combo2->currentIndex());
    look.seiriNumZero = int16_t(Check2->checkState());
    for (int k = 0; k < 3; ++k)
        look.seiriNumColors[k] = Command5[k]->BackColor();
    look.digitBack = Command8[0]->BackColor();
    look.digitBase = Command8[1]->BackColor();
    look.digitFore = Command8[2]->BackColor();
    look.chimeiBack = Command9[0]->BackColor();
    look.chimeiFore = Command9[1]->BackColor();
    look.chimeiFontMode = int16_t(Combo3->currentIndex());
    look.chimeiFontBold = Check4->checkState() == Qt::Checked;
    host.applyDisplayLook(look);

    host.showBacklight(host.backlightState());
}

void OptionsWindow::Command4_Click()
{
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
    if (owner && windowHandle())
        windowHandle()->setTransientParent(owner);
    // On a small screen (or a large scale factor) the pages scroll so OK stays on the screen;
    // the title bar and border are taken to be the owner's.
    const QScreen *onScreen = owner && owner->screen() ? owner->screen() : screen();
    if (onScreen) {
        const QMargins frame = owner ? owner->frameMargins() : QMargins();
        const QRect area = onScreen->availableGeometry();
        fitInto(area.size() - QSize(frame.left() + frame.right(), frame.top() + frame.bottom()));
        if (m_scroll) {
            // Placed for the whole layout before it shrank: the frame back inside the area.
            const QSize outer = size().grownBy(frame);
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
    return Text2[0]->text();
}

QString OptionsWindow::tapeFolder() const
{
    return Text2[1]->text();
}

QString OptionsWindow::soundPath(SoundIndex which, int choice) const
{
    // Only the tape and stepping sounds have chosen ones.
    const int choices = which == TapeSound || which == StepSound ? 3 : 0;
    if (choice < 0 || choice > choices)
        return {};
    return txtSelectSound[size_t(which + choice)]->text();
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
    return Option2[2]->isChecked();
}

bool OptionsWindow::chimeSync() const
{
    return Option7[0]->isChecked();
}

bool OptionsWindow::infoShown(InfoIndex cell) const
{
    return Check3[cell]->isChecked();
}

int OptionsWindow::infoCell(InfoIndex cell) const
{
    return Combo4[cell]->currentIndex() + 1;
}

bool OptionsWindow::stopOrderFromZero() const
{
    return Check3[CountFromZeroBox]->isChecked();
}

int OptionsWindow::infoFareColumn() const
{
    return Combo4[FareColumnList]->currentIndex() + 1;
}

OptionsWindow::TicketDate OptionsWindow::ticketDate() const
{
    if (ticketDateOption()[0]->isChecked())
        return TicketDate::Now;
    if (ticketDateOption()[1]->isChecked())
        return TicketDate::KeptFromRoute;
    return TicketDate::Fixed;
}

QString OptionsWindow::fixedTicketDate() const
{
    return Label10->text();
}

bool OptionsWindow::ticketPreviewOn() const
{
    return chkUseSeiriPrev->isChecked();
}

QString OptionsWindow::ticketPluginFile() const
{
    return txtSeiriPlgDir->text();
}

uint32_t OptionsWindow::seiriNumColor(int state) const
{
    return btnColor(Command5[size_t(state)]);
}

void OptionsWindow::setSeiriNumColor(int state, uint32_t color)
{
    setBtnColor(Command5[size_t(state)], color);
}

void OptionsWindow::setSeiriNumShown(bool shown)
{
    Check1->setChecked(shown);
}

bool OptionsWindow::userPanelChosen(int state) const
{
    // The "ユーザーパネル" choice of each state's group.
    static constexpr int userPanelChoice[] = {6, 2, 5};
    return Option3[1]->isChecked() && Option3[size_t(userPanelChoice[state])]->isChecked();
}

QString OptionsWindow::userPanelFile(int state) const
{
    return txtSelectPanel[size_t(state)]->text();
}
