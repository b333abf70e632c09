// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"
#include "platform/IResLib.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

class IClock;
class ISettingsHost;
class IShellOpen;
class UserMessages;
class SegmentCell;
class ColorButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QRadioButton;

// One field of the settings record and its control: collect reads the control into the field
// (empty for a step that only runs on the way back), apply gives the field to the control.
struct OptionBinding
{
    std::function<void(OptionInfoRecord &)> collect;
    std::function<void(const OptionInfoRecord &)> apply;
};

// The options window "オプション". Its controls are the settings store: the other windows read a
// setting straight from its control when they act. Created once, hidden, and never destroyed
// while the program runs; OK is the only way out of it.
class OptionsWindow : public QDialog
{
    Q_OBJECT

public:
    OptionsWindow(IResLib &resLib, IClock &clock, IShellOpen &shell, ISettingsHost &host,
              UserMessages &messages);
    ~OptionsWindow() override;

    // The colour dialog's 17 custom colours, kept for the whole run (the settings file saves them).
    CustColors custColors{};

    // Settings file record: filled from the controls just before saving, given back after loading.
    OptionInfoRecord OptionInfo;
    void GetOptionInfo();
    // Stops at the first value a control refuses (RkError 380).
    void SetOptionInfo();

    // What the control arrays hold at each index.
    enum SoundIndex : int
    {
        KeitoSound = 0, // route setting
        ResetSound = 1, // keys
        TapeSound = 3,  // before an announcement; + flag 1 to 3 for the chosen ones
        StepSound = 7,  // stepping; + column value 1 to 3 for the chosen ones
    };
    enum InfoIndex : int
    {
        // Check3 and Combo4: the information cells, each a box and the list of its cell.
        StopOrderCell = 0,
        SeiriNumCell = 1,
        KeitoNoCell = 2,
        FareColumnCell = 3,
        CountFromZeroBox = 4, // Check3: the stop order counts from 0
        FareColumnList = 4,   // Combo4: the fare-file column shown
    };
    enum class TicketDate
    {
        Now,
        KeptFromRoute,
        Fixed
    };

    // What the other windows read, straight from the controls at the moment they ask.
    QString fareFolder() const;
    QString tapeFolder() const;
    // The sound of txtSelectSound(which + choice); choice 0 is the one sound, 1 to 3 the chosen
    // ones of the tape and stepping sounds. Empty for any other choice.
    QString soundPath(SoundIndex which, int choice = 0) const;
    bool stepSoundAlways() const;
    // The fare-file column that chooses the stepping sound, 1-based; 0 when none is selected.
    int stepSoundColumn() const;
    bool stepSoundSync() const;
    bool chimeAlways() const;
    bool chimeSync() const;
    bool infoShown(InfoIndex cell) const;
    // The fare cell (1 to the model's cells) an information cell goes into; 0 when none is
    // selected.
    int infoCell(InfoIndex cell) const;
    bool stopOrderFromZero() const;
    // The fare-file column shown in its cell, 1-based; 0 when none is selected.
    int infoFareColumn() const;
    // Option4 here is the ticket date; the control panel's Option4 is the backlight.
    const std::array<QRadioButton *, 3> &ticketDateOption() const { return Option4; }
    TicketDate ticketDate() const;
    QString fixedTicketDate() const;
    bool ticketPreviewOn() const;
    QString ticketPluginFile() const;
    // The ticket-number colour for a backlight state (0 OFF, 1 ON1, 2 ON2).
    uint32_t seiriNumColor(int state) const;
    void setSeiriNumColor(int state, uint32_t color);
    void setSeiriNumShown(bool shown);
    // Whether a backlight state shows the user's picture, and its file.
    bool userPanelChosen(int state) const;
    QString userPanelFile(int state) const;

    // OK, the page buttons with their pages, and the buttons and panes the tests use.
    QPushButton *Command4 = nullptr;
    std::array<QPushButton *, 6> Option1{};
    std::array<QGroupBox *, 6> Frame1{};
    std::array<QPushButton *, 2> Command3{};
    std::array<QPushButton *, 2> Command10{};
    std::array<QPushButton *, 2> Option5{};
    std::array<QGroupBox *, 2> Frame2{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command11 = nullptr;
    QPlainTextEdit *txtPlginComment = nullptr;

    // Page 0: fare and announcement folders.
    std::array<QLineEdit *, 2> Text2{};

    // Page 1: ticket-number labels and panel pictures.
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<ColorButton *, 3> Command5{};
    QComboBox *Combo2 = nullptr;
    QCheckBox *Check2 = nullptr;
    std::array<QRadioButton *, 8> Option3{};
    std::array<QGroupBox *, 3> Frame6{};
    std::array<QLineEdit *, 3> txtSelectPanel{};
    std::array<QPushButton *, 3> Command6{};

    // Page 2: digit colours and information cells.
    std::array<ColorButton *, 3> Command8{};
    SegmentCell *K_Degit1 = nullptr;
    std::array<QCheckBox *, 5> Check3{};
    std::array<QComboBox *, 5> Combo4{};

    // Page 3: stop-name display.
    std::array<ColorButton *, 2> Command9{};
    QComboBox *Combo3 = nullptr;
    QCheckBox *Check4 = nullptr;

    // Page 4: sounds, with the two sub-pages Frame2(1) (stepping) and Frame2(0) (announcements).
    // There is no txtSelectSound(2) / cmdSelectSound(2): those entries stay null.
    std::array<QLineEdit *, 11> txtSelectSound{};
    std::array<QPushButton *, 11> cmdSelectSound{};
    std::array<QRadioButton *, 2> Option6{};
    std::array<QRadioButton *, 4> Option2{};
    QComboBox *Combo1 = nullptr;
    std::array<QRadioButton *, 2> Option7{};

    // Page 5: ticket preview.
    QCheckBox *chkUseSeiriPrev = nullptr;
    QGroupBox *Frame10 = nullptr;
    QLineEdit *txtSeiriPlgDir = nullptr;
    QListWidget *List1 = nullptr;
    QGroupBox *Frame7 = nullptr;
    std::array<QRadioButton *, 3> Option4{};
    QLabel *Label10 = nullptr;
    QPushButton *Command7 = nullptr;

    // Load step: fills the lists and puts today's date into Label10.
    void Form_Load();

    // Applies the display-related options to the display window and the control panel.
    void SetProp();
    // Fills Combo2 with the twelve ticket-number styles and selects the first.
    void AddComboItem();
    // Folder dialog; empty when cancelled. strDefPath is not used: the dialog never starts there.
    QString GetPathString(const QString &strDefPath);
    // Colour dialog on the button's colour with custColors; a choice becomes the button's colour.
    void GetBtnColor(ColorButton *objBtn);
    static uint32_t btnColor(const ColorButton *btn);
    static void setBtnColor(ColorButton *btn, uint32_t color);
    // Reads a ticket plug-in's capabilities into List1, its remarks, the preview pane's size and
    // the control panel's company list. 0 when the path is empty or the library refuses it.
    int32_t SetPlgin(const QString &PluginFile);

    // The capability lines List1 shows for a plug-in.
    static QStringList plgInfoLines(const PlgInfo &info);

    // Handlers.
    void Option1_Click(int Index);
    void Option5_Click(int Index);
    void Check1_Click();
    void Check3_Click(int Index);
    void Option3_Click(int Index);
    void Command3_Click(int Index);
    void Command10_Click(int Index);
    void cmdSelectSound_Click(int Index);
    void Command6_Click(int Index);
    void Command5_Click(int Index);
    void Command8_Click(int Index);
    void Command9_Click(int Index);
    void Command4_Click();
    void chkUseSeiriPrev_Click();
    void Command1_Click();
    void Command11_Click();
    void Command7_Click();

public slots:
    // Escape does nothing: OK is the only way out.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

public:
    // The window in a client area of this size at most: where it is smaller than the layout,
    // the pages scroll inside the window and OK stays in its bottom-right corner; where the
    // layout fits, the window is laid out exactly as always. Called before each showing with
    // the screen's available area.
    void fitInto(const QSize &available);
    static constexpr int LayoutWidth = 632;
    static constexpr int LayoutHeight = 373;
    // The scroll area, while the pages scroll (else null).
    QScrollArea *pageScroller() const { return m_scroll; }

protected:
private:
    // Captions, frames and buttons that only this window reaches.
    std::array<QLabel *, 2> Label3{};
    QLabel *Label15 = nullptr;
    std::array<QLabel *, 6> Label4{}; // 1..5
    QGroupBox *Frame4 = nullptr;
    QLabel *Label12 = nullptr;
    std::array<QLabel *, 2> Label5{}; // 1
    std::array<QGroupBox *, 2> Frame5{};
    std::array<QLabel *, 4> Label6{};
    QLabel *Label7 = nullptr;
    std::array<QLabel *, 2> Label8{};
    QLabel *Label9 = nullptr;
    std::array<QLabel *, 12> Label1{}; // 0-5, 7, 9-11
    QGroupBox *Frame8 = nullptr;
    QGroupBox *Frame9 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label11 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;

    void buildLayout();
    void buildPage0(QGroupBox *page);
    void buildPage1(QGroupBox *page);
    void buildPage2(QGroupBox *page);
    void buildPage3(QGroupBox *page);
    void buildPage4(QGroupBox *page);
    void buildPage5(QGroupBox *page);
    void connectHandlers();
    // File dialog with the given (description, pattern) pairs; empty when cancelled.
    QString chooseFile(const QString &title,
                       std::initializer_list<std::pair<QString, QString>> filters,
                       const QString &current = {});
    void applyPreviewColors();
    std::vector<OptionBinding> optionBindings();

    IResLib &resLib;
    IClock &clock;
    IShellOpen &shell;
    ISettingsHost &host;
    UserMessages &messages;
    QButtonGroup *m_pageGroup = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_scrolled = nullptr; // what scrolls: everything but OK
    QButtonGroup *m_soundPageGroup = nullptr;
    // Every field of OptionInfo with its control, in the order SetOptionInfo gives them back.
    std::vector<OptionBinding> m_bindings;
};
