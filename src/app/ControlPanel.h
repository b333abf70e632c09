// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"
#include "core/RouteModel.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

class Program;
class PictureBox;
class ReversedScrollBar;
class BackColorButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QKeyEvent;
class QSessionManager;

// The control panel "集中操作盤": route entry, stepping, erase, backlight, scroll settings,
// the tape buttons and the ticket preview pane.
class ControlPanel : public QDialog
{
    Q_OBJECT

public:
    explicit ControlPanel(Program &prog);
    ~ControlPanel() override;

    // Directly on the window.
    std::array<QGroupBox *, 2> Frame1{};
    QPushButton *Check1 = nullptr; // toggle "表示消去"
    std::array<BackColorButton *, 2> Command2{};
    QGroupBox *grpK_Tape = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame6 = nullptr;
    QPushButton *Command4 = nullptr;
    QPushButton *Command8 = nullptr;
    QPushButton *Check4 = nullptr; // toggle ">>" / "<<"
    QLabel *Label4 = nullptr;
    PictureBox *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr;
    QMenu *MnuHide = nullptr;
    QAction *MnuHideCopy = nullptr;

    // Keypad frame Frame1(1).
    QLabel *Label9 = nullptr;
    std::array<QLabel *, 3> Label2{};
    std::array<BackColorButton *, 12> CommandButton1{};
    std::array<QPushButton *, 2> Command1{};

    // Digit-list frame Frame1(0).
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    std::array<QListWidget *, 5> List2{};
    PictureBox *Picture1 = nullptr;
    std::array<QListWidget *, 3> List3{};

    // Backlight Frame2: radio buttons drawn as push buttons.
    std::array<BackColorButton *, 3> Option4{};
    QButtonGroup *Option4Group = nullptr;

    // Scroll settings Frame6.
    std::array<QLabel *, 2> Label3{};
    std::array<QLabel *, 2> Label1{};
    std::array<ReversedScrollBar *, 2> HScroll1{};
    QCheckBox *Check2 = nullptr; // "深夜料金"

    // Announcement tape grpK_Tape.
    BackColorButton *cmdTapeBack = nullptr;
    BackColorButton *cmdTapeNext = nullptr;
    QPushButton *cmdTapeStop = nullptr;
    QPushButton *cmdTapeSet = nullptr;

    // The route in use and its entry; the window shows it.
    RouteModel &route() { return m_route; }
    const RouteModel &route() const { return m_route; }

    // Control panel state kept in the settings file.
    SettingsCodec::CtrlData CtrlDataInfo;

    // Load and quit.
    void Form_Load();
    void Form_QueryUnload(bool &Cancel);
    // The quit order after the user said Yes; ends the program.
    void endProgram();

    // Route entry and setting.
    void Command1_Click(int Index);
    void CommandButton1_Click(int Index);
    void List2_Click(int Index);
    void List3_Click(int Index);
    void Frame1_DblClick(int Index);

    // Stop display, stepping and erase.
    void DispData(int16_t Stop);
    void Command2_Click(int Index);
    void Check1_Click();

    // Backlight.
    void Option4_Click(int Index);

    // Shell buttons, scroll bars, preview.
    void Command4_Click();
    void Command8_Click();
    void HScroll1_Change(int Index);
    void Check4_Click();
    void picSeirikenPrev_MouseDown(int Button, int Shift, int X, int Y);
    void MnuHideCopy_Click();

    // Announcement tape.
    void cmdTapeNext_Click();
    void cmdTapeBack_Click();
    void cmdTapeStop_Click();
    void cmdTapeSet_Click();

    // Settings file.
    void GetCtrlDataInfo();
    void SetCtrlDataInfo();

    // The version box text (also used by tests).
    QString versionText() const;

    // Client widths of the narrow and the wide state: outer widths 359 and 600 with the
    // classic 3-pixel dialog border. The client width is what the layout needs, so it is kept
    // whatever border the window system draws.
    static constexpr int ClientHeight = 173;
    static constexpr int NarrowClientWidth = 359 - 6;
    static constexpr int WideClientWidth = 600 - 6;

    // A key of the panel presses its button; false when the key is not one of them. The
    // display hands on the keys it does not use itself.
    bool panelKey(const QKeyEvent *event);
    // An access key (Alt+letter) of one of the panel's buttons, pressed in another window.
    bool accessKey(const QKeyEvent *event);

public slots:
    void reject() override; // Escape does not close the panel

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void buildKeypadFrame(QGroupBox *frame);
    void buildListFrame(QGroupBox *frame);
    void buildBacklightFrame();
    void buildScrollFrame();
    void buildTapeGroup();
    void buildPreview();
    void connectHandlers();
    // Keyboard operation: tooltips with their keys, access keys, the focus order.
    void setupKeyboard();
    void updateEntryFocus();
    void eraseLastDigit();
    // The typed digits into the keypad's displays.
    void showEntry();
    // The settings a stop is shown with, read from the windows now.
    RouteModel::StopSettings stopSettings() const;
    void commitDataRequested(QSessionManager &manager);
    void showDataMessage(const QString &text);

    // DispData with a choice of what a late-night doubling out of 16 bits does: during a
    // route setting it is an error; elsewhere the cell shows the value saturated.
    void showStop(int16_t Stop, bool overflowIsError);

    Program &prog;
    RouteModel m_route;
    bool m_quitting = false;
};
