// SPDX-License-Identifier: MIT
#pragma once

#include "core/OptionInfo.h"
#include "core/PanelModel.h"
#include "platform/IResLib.h"
#include "settings/OptionsPage.h"

#include <QDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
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

// The options window "オプション". Its controls are the settings store: the other windows read a
// setting straight from its control when they act. Created once, hidden, and never destroyed
// while the program runs; OK is the only way out of it.
class OptionsWindow : public QDialog
{
    Q_OBJECT

public:
    // model: how many cells the lists offer and which frames apply.
    OptionsWindow(IResLib &resLib, IClock &clock, IShellOpen &shell, ISettingsHost &host,
                  UserMessages &messages, PanelModel model);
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
        // infoCellBoxes and infoCellLists: the information cells, each a box and the list of its
        // cell.
        StopOrderCell = 0,
        TicketNumberCell = 1,
        KeitoNoCell = 2,
        FareColumnCell = 3,
        CountFromZeroBox = 4, // infoCellBoxes: the stop order counts from 0
        FareColumnList = 4,   // infoCellLists: the fare-file column shown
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
    // The sound of soundFileEdits(which + choice); choice 0 is the one sound, 1 to 3 the chosen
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
    const std::array<QRadioButton *, 3> &ticketDateOption() const { return ticketDateOptions; }
    TicketDate ticketDate() const;
    QString fixedTicketDate() const;
    bool ticketPreviewOn() const;
    QString ticketPluginFile() const;
    // The ticket-number colour for a backlight state (0 OFF, 1 ON1, 2 ON2).
    uint32_t ticketNumberColor(int state) const;
    void setTicketNumberColor(int state, uint32_t color);
    void setTicketNumberShown(bool shown);
    // Whether a backlight state shows the user's picture, and its file.
    bool userPanelChosen(int state) const;
    QString userPanelFile(int state) const;

    // OK, the page buttons with their pages, and the buttons and panes the tests use.
    QPushButton *okButton = nullptr;
    std::array<QPushButton *, 6> pageButtons{};
    std::array<QGroupBox *, 6> pages{};
    std::array<QPushButton *, 2> folderButtons{};
    std::array<QPushButton *, 2> Command10{};
    std::array<QPushButton *, 2> soundPageButtons{};
    std::array<QGroupBox *, 2> soundPages{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command11 = nullptr;
    QPlainTextEdit *txtPlginComment = nullptr;

    // Page 0: fare and announcement folders.
    std::array<QLineEdit *, 2> folderEdits{};

    // Page 1: ticket-number labels and panel pictures.
    QCheckBox *Check1 = nullptr;
    QGroupBox *Frame3 = nullptr;
    std::array<ColorButton *, 3> ticketNumberColorButtons{};
    QComboBox *ticketNumberStyleList = nullptr;
    QCheckBox *Check2 = nullptr;
    std::array<QRadioButton *, 8> panelPictureOptions{};
    std::array<QGroupBox *, 3> panelPictureFrames{};
    std::array<QLineEdit *, 3> panelFileEdits{};
    std::array<QPushButton *, 3> panelFileButtons{};

    // Page 2: digit colours and information cells.
    std::array<ColorButton *, 3> digitColorButtons{};
    SegmentCell *sampleCell = nullptr;
    std::array<QCheckBox *, 5> infoCellBoxes{};
    std::array<QComboBox *, 5> infoCellLists{};

    // Page 3: stop-name display.
    std::array<ColorButton *, 2> stopNameColorButtons{};
    QComboBox *stopNameFontList = nullptr;
    QCheckBox *Check4 = nullptr;

    // Page 4: sounds, with the two sub-pages soundPages(1) (stepping) and soundPages(0)
    // (announcements). There is no soundFileEdits(2) / soundFileButtons(2): those entries stay
    // null.
    std::array<QLineEdit *, 11> soundFileEdits{};
    std::array<QPushButton *, 11> soundFileButtons{};
    std::array<QRadioButton *, 2> Option6{};
    std::array<QRadioButton *, 4> Option2{};
    QComboBox *Combo1 = nullptr;
    std::array<QRadioButton *, 2> Option7{};

    // Page 5: ticket preview.
    QCheckBox *ticketPreviewBox = nullptr;
    QGroupBox *Frame10 = nullptr;
    QLineEdit *ticketPluginFolderEdit = nullptr;
    QListWidget *pluginInfoList = nullptr;
    QGroupBox *Frame7 = nullptr;
    std::array<QRadioButton *, 3> ticketDateOptions{};
    QLabel *todayLabel = nullptr;
    QPushButton *Command7 = nullptr;

    // Load step: fills the lists and puts today's date into todayLabel.
    void Form_Load();

    // Applies the display-related options to the display window and the control panel.
    void SetProp();
    // Fills ticketNumberStyleList with the twelve ticket-number styles and selects the first.
    void AddComboItem();
    // Folder dialog; empty when cancelled. strDefPath is not used: the dialog never starts there.
    QString GetPathString(const QString &strDefPath);
    // Colour dialog on the button's colour with custColors; a choice becomes the button's colour.
    void GetBtnColor(ColorButton *objBtn);
    static uint32_t btnColor(const ColorButton *btn);
    static void setBtnColor(ColorButton *btn, uint32_t color);
    // Reads a ticket plug-in's capabilities into pluginInfoList, its remarks, the preview pane's
    // size and the control panel's company list. 0 when the path is empty or the library refuses
    // it.
    int32_t SetPlgin(const QString &PluginFile);

    // The capability lines pluginInfoList shows for a plug-in.
    static QStringList plgInfoLines(const PlgInfo &info);

    // Handlers.
    void pageClicked(int Index);
    void soundPageClicked(int Index);
    void Check1_Click();
    void infoCellBoxClicked(int Index);
    void panelPictureClicked(int Index);
    void folderClicked(int Index);
    void Command10_Click(int Index);
    void soundFileClicked(int Index);
    void panelFileClicked(int Index);
    void ticketNumberColorClicked(int Index);
    void digitColorClicked(int Index);
    void stopNameColorClicked(int Index);
    void okClicked();
    void ticketPreviewBoxClicked();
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
    // Each page's fields with their controls, page by page.
    std::vector<OptionBinding> folderBindings();
    std::vector<OptionBinding> labelBindings();
    std::vector<OptionBinding> cellBindings();
    std::vector<OptionBinding> stopNameBindings();
    std::vector<OptionBinding> soundBindings();
    std::vector<OptionBinding> ticketBindings();

    IResLib &resLib;
    IClock &clock;
    IShellOpen &shell;
    ISettingsHost &host;
    UserMessages &messages;
    const PanelModel m_model;
    QButtonGroup *m_pageGroup = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_scrolled = nullptr; // what scrolls: everything but OK
    QButtonGroup *m_soundPageGroup = nullptr;
    // The six pages in their order, which is the order SetOptionInfo gives the fields back in.
    std::vector<std::unique_ptr<OptionsPage>> m_pages;
};
