// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"
#include "core/RouteModel.h"

#include <QDialog>
#include <QString>
#include <QStringList>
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
    // While the sound server is away, the title and the step keys' tooltip say that nothing
    // can be heard; all goes back as it was when the server listens again.
    void setSoundServerLost(bool lost);
    explicit ControlPanel(Program &prog);
    ~ControlPanel() override;

    // Directly on the window.
    std::array<QGroupBox *, 2> entryFrames{};
    QPushButton *eraseButton = nullptr; // toggle "表示消去"
    std::array<BackColorButton *, 2> stepButtons{};
    QGroupBox *tapeGroup = nullptr;
    QGroupBox *backlightFrame = nullptr;
    QGroupBox *scrollFrame = nullptr;
    QPushButton *settingsButton = nullptr;
    QPushButton *versionButton = nullptr;
    QPushButton *previewToggle = nullptr; // toggle ">>" / "<<"
    QLabel *previewCaption = nullptr;
    PictureBox *ticketPreview = nullptr;
    QComboBox *companyChoice = nullptr;
    QMenu *previewMenu = nullptr;
    QAction *previewCopyAction = nullptr;

    // Keypad frame entryFrames(1).
    QLabel *routeEntryLabel = nullptr;
    std::array<QLabel *, 3> entryLabels{};
    std::array<BackColorButton *, 12> keypadButtons{};
    std::array<QPushButton *, 2> resetButtons{};

    // Digit-list frame entryFrames(0).
    QLabel *digitListTitle = nullptr;
    QLabel *routeListCaption = nullptr;
    QLabel *sectionListCaption = nullptr;
    std::array<QListWidget *, 5> routeDigitLists{};
    PictureBox *digitListPicture = nullptr;
    std::array<QListWidget *, 3> sectionDigitLists{};

    // Backlight backlightFrame: radio buttons drawn as push buttons.
    std::array<BackColorButton *, 3> backlightButtons{};
    QButtonGroup *backlightGroup = nullptr;

    // Scroll settings scrollFrame.
    std::array<QLabel *, 2> scrollCaptions{};
    std::array<QLabel *, 2> scrollValues{};
    std::array<ReversedScrollBar *, 2> scrollBars{};
    QCheckBox *lateNightBox = nullptr; // "深夜料金"

    // Announcement tape tapeGroup.
    BackColorButton *tapeBackButton = nullptr;
    BackColorButton *tapeNextButton = nullptr;
    QPushButton *tapeStopButton = nullptr;
    QPushButton *tapeSetButton = nullptr;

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
    void resetClicked(int Index);
    void keypadClicked(int Index);
    void routeDigitClicked(int Index);
    void sectionDigitClicked(int Index);
    void entryFrameDoubleClicked(int Index);

    // Stop display, stepping and erase.
    void displayStop(int16_t Stop);
    // Which way a step goes; the value is the button's index.
    enum Direction : int
    {
        Back = 0,
        Forward = 1,
    };
    void stepClicked(Direction direction);
    void eraseClicked();

    // Backlight.
    void backlightClicked(int Index);
    // The backlight choice: 0 OFF, 1 ON1, 2 ON2.
    int backlightState() const;

    // What the other windows ask of the panel.
    bool lateNight() const;     // 深夜料金 ticked
    bool displayErased() const; // 表示消去 pressed in
    // The company list a ticket plug-in fills: names go at its end, the chosen one stays.
    void clearCompanies();
    void addCompanies(const QStringList &names);
    void resizeTicketPreview(int width, int height);
    // A route is set: stepping forward is open.
    bool canStep() const;
    // The route entry is open (closed while the display is erased).
    bool routeEntryOpen() const;
    // Types a route and section into the keypad's displays, as the keys would.
    void typeEntry(const QString &route, const QString &section);
    // Whether a place of the panel lies on the ticket preview, which has a menu of its own.
    bool onTicketPreview(const QPoint &pos) const;
    // The announcement tape's group and buttons.
    void setTapeGroup(bool enabled, const QString &caption);
    void setTapeGroupEnabled(bool enabled);
    void setTapeGroupToolTip(const QString &text);
    void setTapeButtonsEnabled(bool enabled);
    bool tapeButtonsOpen() const; // the group and its next button enabled

    // Shell buttons, scroll bars, preview.
    void settingsClicked();
    void versionClicked();
    void scrollBarChanged(int Index);
    void previewToggled();
    void ticketPreviewMouseDown(int Button, int Shift, int X, int Y);
    void previewCopyClicked();

    // Announcement tape.
    void tapeNextClicked();
    void tapeBackClicked();
    void tapeStopClicked();
    void tapeSetClicked();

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

    // displayStop with a choice of what a late-night doubling out of 16 bits does: during a
    // route setting it is an error; elsewhere the cell shows the value saturated.
    void showStop(int16_t Stop, bool overflowIsError);

    Program &prog;
    RouteModel m_route;
    bool m_quitting = false;
};
