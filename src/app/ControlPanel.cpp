// SPDX-License-Identifier: MIT
#include "app/ControlPanel.h"

#include "app/DisplayWindow.h"
#include "app/Drive.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/ScreenPlacement.h"
#include "app/SettingsApplier.h"
#include "app/widgets/BackColorButton.h"
#include "app/widgets/ReversedScrollBar.h"
#include "controls/StopNameMatrix.h"
#include "core/DataIo.h"
#include "platform/Fonts.h"
#include "platform/IClock.h"
#include "platform/IResLib.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "sound/AnnouncementTape.h"
#include "sound/ISpeechEngine.h"
#include "sound/SoundPlayer.h"
#include "sound/VoiceChoices.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>

namespace {

// Takes the colour as 0xRRGGBB and ignores the bits above: 0xFF8000 gives red 255, green 128, blue
// 0.
QColor rgb(unsigned value)
{
    return QColor::fromRgb(int((value >> 16) & 0xFF), int((value >> 8) & 0xFF), int(value & 0xFF));
}

// Works on a copy of the widget's palette, so roles not named here keep their colours. Without the
// auto-fill flag a child widget would let its parent's background show through.
void setBack(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    pal.setColor(w->backgroundRole(), color); // a check box fills with the button colour
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

// Text colour of labels, group box titles and check boxes; the disabled look stays the style's.
void setFore(QWidget *w, const QColor &color)
{
    QPalette pal = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, color);
        pal.setColor(group, QPalette::Text, color);
    }
    w->setPalette(pal);
}

// Builds the object name of one member of a control array: name "List2" with index 3 gives
// "List2(3)".
QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// The parent owns the group. Widgets placed in it afterwards use coordinates counted from the
// group's own corner, not from the panel's.
QGroupBox *makeGroup(QWidget *parent, const QString &name, const QString &title, QRect geometry)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    setBack(group, Qt::black);
    return group;
}

// The last parameter carries the horizontal flag only; the top alignment is added here for every
// label.
QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry,
                  Qt::Alignment horizontal = Qt::AlignLeft)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    button->setAutoDefault(false);
    button->setAutoFillBackground(true); // a pressed toggle dithers over the face, not the black
    return button;
}

BackColorButton *makeColorButton(QWidget *parent, const QString &name, const QString &text,
                                 QRect geometry, const QColor &back)
{
    auto *button = new BackColorButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    // The face colour goes to the button class itself and not through setBack, so the palette
    // helper is not needed for these keys.
    button->setBackColor(back);
    return button;
}

// Row n holds digit n, so a row number can be used directly as the digit. The list starts with no
// row chosen.
QListWidget *makeDigitList(QWidget *parent, const QString &name, QRect geometry)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->setFont(Fonts::font(QStringLiteral("ＭＳ ゴシック"), 12.75));
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int digit = 0; digit <= 9; ++digit)
        list->addItem(QString::number(digit));
    list->setCurrentRow(-1);
    list->clearSelection();
    return list;
}

// The keypad key's region: (2,2)-(28,25) with its corner pixels cut, so the 3-D frame of
// the 30 x 26 button is cut away and the key shows softly rounded.
QRegion keyRegion()
{
    // The size is 26 x 23 from (2,2), so the last column is 27 and the last row 24. Those are the
    // corner coordinates cut below.
    QRegion region(2, 2, 26, 23);
    for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
        region -= QRegion(corner.x(), corner.y(), 1, 1);
    return region;
}

} // namespace

// The null parent makes the panel a top-level window of its own. CustomizeWindowHint turns off the
// default title bar set, so only the hints named here apply.
ControlPanel::ControlPanel(Program &prog)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      prog(prog), m_route(prog.model().columns())
{
    // The order matters: connectHandlers dereferences the widget pointers that buildLayout fills.
    // Start values set during the layout reach no handler, because nothing is connected yet.
    buildLayout();
    connectHandlers();
    setupKeyboard();
}

// The widgets, the menu and the button group are deleted through their Qt parents; the panel holds
// them as plain pointers and must not delete them itself.
ControlPanel::~ControlPanel() = default;

void ControlPanel::buildLayout()
{
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    setBack(this, Qt::black);
    // The client area is 353 pixels wide here. The preview widgets start at x = 358 and are
    // therefore cut off by the window edge, not hidden; previewToggled shows them by widening the
    // window.
    setFixedSize(NarrowClientWidth, ClientHeight);

    // entryFrames(1) first so the list frame entryFrames(0) is created above it; Form_Load's order
    // (InputMode 0) then brings the keypad to the front.
    entryFrames[1] = makeGroup(this, indexed("Frame1", 1), {}, {2, -4, 133, 175});
    // Both entry frames cover the same rectangle, so their stacking order alone decides which one
    // the user sees and can click.
    entryFrames[0] = makeGroup(this, indexed("Frame1", 0), {}, {2, -4, 133, 175});
    buildKeypadFrame(entryFrames[1]);
    buildListFrame(entryFrames[0]);
    // Created second, the list frame would lie on top; lowering it leaves the keypad frame visible
    // at the start.
    entryFrames[0]->lower();
    // The panel watches both frames so that eventFilter can turn a double-click on a frame into
    // entryFrameDoubleClicked with that frame's index.
    for (QGroupBox *frame : entryFrames)
        frame->installEventFilter(this);

    eraseButton =
        makeButton(this, QStringLiteral("Check1"), QStringLiteral("表示消去"), {142, 5, 85, 25});
    eraseButton->setCheckable(true);
    eraseButton->setEnabled(false);

    stepButtons[0] = makeColorButton(this, indexed("Command2", 0), QStringLiteral("データ戻し"),
                                     {138, 33, 43, 50}, rgb(0xFFFF00));
    stepButtons[1] = makeColorButton(this, indexed("Command2", 1), QStringLiteral("データ送り"),
                                     {182, 33, 46, 50}, rgb(0xFFFF00));
    // Both keys start disabled. canStep() reads the enabled state of the forward key, so this also
    // sets its first answer to false.
    for (BackColorButton *button : stepButtons) {
        button->setWordWrap(true);
        button->setEnabled(false);
    }

    buildTapeGroup();
    buildBacklightFrame();
    buildScrollFrame();

    settingsButton =
        makeButton(this, QStringLiteral("Command4"), QStringLiteral("設定..."), {230, 150, 56, 20});
    versionButton =
        makeButton(this, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), {286, 150, 58, 20});
    previewToggle =
        makeButton(this, QStringLiteral("Check4"), QStringLiteral(">>"), {329, 3, 22, 20});
    previewToggle->setCheckable(true);
    previewToggle->setToolTip(QStringLiteral("整理券プレビューを開きます"));

    buildPreview();
}

// Title and tooltips are worked out afresh from the flag on each call, so calling it twice with
// the same value changes nothing further.
void ControlPanel::setSoundServerLost(bool lost)
{
    const QString notice = QStringLiteral("音出力不可");
    setWindowTitle(lost ? QStringLiteral("集中操作盤（%1）").arg(notice)
                        : QStringLiteral("集中操作盤"));
    const QString why = lost ? QStringLiteral("%1：サウンドサーバーが止まっています。"
                                              "サーバーが戻ると、次の音から鳴ります")
                                   .arg(notice)
                             : QString();
    for (BackColorButton *button : stepButtons)
        button->setToolTip(why);
}

// The position in keypadButtons is the number handed to keypadClicked: 0 to 9 are the digits, 10
// is "系統" and 11 is "区間".
void ControlPanel::buildKeypadFrame(QGroupBox *frame)
{
    const QFont digitFont = Fonts::font(QStringLiteral("ＭＳ ゴシック"), 14.25);
    const QColor orange = rgb(0xFF8000);

    // The border first: the digit displays lie on top of it.
    routeEntryLabel = makeLabel(frame, QStringLiteral("Label9"), {}, {17, 11, 103, 22});
    routeEntryLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    routeEntryLabel->setLineWidth(1);

    entryLabels[0] = makeLabel(frame, indexed("Label2", 0), {}, {15, 12, 54, 21}, Qt::AlignRight);
    // The middle label is the fixed hyphen between the route display on its left and the section
    // display on its right.
    entryLabels[1] = makeLabel(frame, indexed("Label2", 1), QStringLiteral("-"), {75, 12, 10, 10},
                               Qt::AlignRight);
    entryLabels[2] = makeLabel(frame, indexed("Label2", 2), {}, {86, 12, 31, 18}, Qt::AlignRight);
    setBack(entryLabels[1], Qt::black);
    for (QLabel *label : entryLabels) {
        label->setFont(digitFont);
        setFore(label, orange);
    }

    const QFont keyFont = Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 15.75, true);
    const QFont wordFont = Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 8.25);
    struct Key
    {
        int index, x, y, h;
    };
    // Listed row by row as the keys lie on the panel. The first number, not the place in the
    // table, decides the slot in keypadButtons: the first entry, 7, goes to keypadButtons[7].
    static constexpr Key keys[] = {
        {7, 22, 38, 26}, {8, 54, 38, 26}, {9, 86, 38, 26}, {4, 22, 65, 26}, {5, 54, 65, 26},
        {6, 86, 65, 26}, {1, 22, 93, 26}, {2, 54, 93, 26}, {3, 86, 93, 26}, {0, 22, 121, 27}};
    for (const Key &key : keys) {
        auto *button =
            makeColorButton(frame, indexed("CommandButton1", key.index), QString::number(key.index),
                            {key.x, key.y, 30, key.h}, rgb(0xE0E0E0));
        button->setFont(keyFont);
        keypadButtons[key.index] = button;
    }
    keypadButtons[10] = makeColorButton(frame, indexed("CommandButton1", 10),
                                        QStringLiteral("系統"), {54, 121, 30, 26}, rgb(0xFFFF00));
    keypadButtons[11] = makeColorButton(frame, indexed("CommandButton1", 11),
                                        QStringLiteral("区間"), {86, 121, 30, 26}, rgb(0xFFFF00));
    keypadButtons[10]->setFont(wordFont);
    keypadButtons[11]->setFont(wordFont);

    // A reset button has the same index as the entry frame it sits in: 1 for the keypad here, 0
    // for the digit lists.
    resetButtons[1] =
        makeButton(frame, indexed("Command1", 1), QStringLiteral("リセット"), {22, 150, 92, 21});
}

// The order of creation is part of the layout. Neighbouring widgets overlap, and a later sibling
// is drawn over an earlier one.
void ControlPanel::buildListFrame(QGroupBox *frame)
{
    digitListTitle = makeLabel(frame, QStringLiteral("Label5"), QStringLiteral("系統設定"),
                               {15, 17, 102, 25}, Qt::AlignHCenter);
    digitListTitle->setFont(Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 14.25));
    setFore(digitListTitle, Qt::white);

    routeListCaption = makeLabel(frame, QStringLiteral("Label6"), QStringLiteral("系　統"),
                                 {16, 47, 47, 16}, Qt::AlignHCenter);
    sectionListCaption =
        makeLabel(frame, QStringLiteral("Label7"), QStringLiteral("区間"), {95, 47, 24, 16});
    for (QLabel *label : {routeListCaption, sectionListCaption}) {
        setBack(label, Qt::black);
        setFore(label, Qt::white);
    }

    // Each route list overlaps the next; the later one lies on top and shows its digit.
    static constexpr int routeX[] = {6, 19, 32, 45, 58};
    // Named by place, so a screen reader tells which digit a list sets.
    static constexpr const char16_t *places[] = {u"万", u"千", u"百", u"十", u"一"};
    // The lists run from the highest place to the lowest: index 0 is the ten-thousands digit,
    // index 4 the ones.
    for (int i = 0; i < 5; ++i) {
        routeDigitLists[i] = makeDigitList(frame, indexed("List2", i), {routeX[i], 61, 31, 21});
        routeDigitLists[i]->setAccessibleName(
            QStringLiteral("系統 %1の位").arg(QString::fromUtf16(places[i])));
    }

    digitListPicture = new PictureBox(frame);
    digitListPicture->setObjectName(QStringLiteral("Picture1"));
    // This black strip covers x = 71 to 81. The last route list reaches from 58 to 88, so the
    // strip and the first section list at 82 hide its right part and leave 13 pixels, as much as
    // the other route lists show.
    digitListPicture->setGeometry(71, 55, 11, 31);
    digitListPicture->setBackColor(Qt::black);

    static constexpr int sectionX[] = {82, 98, 114};
    for (int i = 0; i < 3; ++i) {
        sectionDigitLists[i] = makeDigitList(frame, indexed("List3", i), {sectionX[i], 61, 15, 21});
        // A section has three places, so its names start two further on: i = 0 reads places[2],
        // the hundreds, and i = 2 reads places[4], the ones.
        sectionDigitLists[i]->setAccessibleName(
            QStringLiteral("区間 %1の位").arg(QString::fromUtf16(places[i + 2])));
        // 15 pixels hold the digit but no scroll bar; the wheel and the arrow keys choose.
        sectionDigitLists[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    resetButtons[0] =
        makeButton(frame, indexed("Command1", 0), QStringLiteral("リセット"), {7, 97, 123, 21});
}

void ControlPanel::buildBacklightFrame()
{
    backlightFrame = makeGroup(this, QStringLiteral("Frame2"), QStringLiteral("バックライト"),
                               {231, 4, 113, 48});
    setFore(backlightFrame, Qt::white);

    backlightGroup = new QButtonGroup(this);
    // An exclusive group keeps one button pressed: pressing another releases the first, and
    // clicking the pressed one does not release it. backlightState() relies on this.
    backlightGroup->setExclusive(true);
    struct Choice
    {
        const char16_t *caption;
        int x;
        unsigned color;
    };
    static constexpr Choice choices[] = {
        {u"OFF", 5, 0x000000}, {u"ON1", 41, 0xFF0000}, {u"ON2", 76, 0x0000FF}};
    for (int i = 0; i < 3; ++i) {
        auto *button = makeColorButton(
            backlightFrame, indexed("Option4", i), QString::fromUtf16(choices[i].caption),
            {choices[i].x, 22, 34, 22}, palette().color(QPalette::Button));
        // Taken from the application's palette, so the face keeps the normal button colour
        // whatever colours the panel and the frame around it were given. The choice's own colour
        // goes to the caption only.
        button->setBackColor(QApplication::palette().color(QPalette::Button));
        button->setForeColor(rgb(choices[i].color));
        button->setCheckable(true);
        // The id in the group equals the index in backlightButtons and the value of
        // backlightState(): 0 OFF, 1 ON1, 2 ON2.
        backlightGroup->addButton(button, i);
        backlightButtons[i] = button;
    }
    // One button must be down from the start, or the group would have no choice until the first
    // click. setChecked does not emit clicked, so this never counts as a press by the user.
    backlightButtons[0]->setChecked(true);
}

void ControlPanel::buildScrollFrame()
{
    scrollFrame = makeGroup(this, QStringLiteral("Frame6"), {}, {230, 52, 115, 94});

    scrollCaptions[0] = makeLabel(scrollFrame, indexed("Label3", 0), QStringLiteral("ｽｸﾛｰﾙ速度"),
                                  {4, 10, 65, 14}, Qt::AlignHCenter);
    scrollCaptions[1] = makeLabel(scrollFrame, indexed("Label3", 1), QStringLiteral("ｽｸﾛｰﾙ間隔"),
                                  {4, 43, 64, 14}, Qt::AlignHCenter);
    // These first texts must match the start values in the bar table below, 1 and 0. No handler is
    // connected yet that would write them, and later scrollBarChanged does so.
    scrollValues[0] = makeLabel(scrollFrame, indexed("Label1", 0), QStringLiteral("1"),
                                {70, 9, 38, 16}, Qt::AlignRight);
    scrollValues[1] = makeLabel(scrollFrame, indexed("Label1", 1), QStringLiteral("0"),
                                {70, 41, 38, 16}, Qt::AlignRight);
    for (QLabel *label : scrollCaptions)
        setFore(label, Qt::white);
    for (QLabel *label : scrollValues) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        label->setLineWidth(1);
        setBack(label, Qt::black);
        setFore(label, rgb(0xFFC080));
    }

    // Reversed bars: the largest value sits at the left end.
    struct Bar
    {
        QRect geometry;
        int minimum, maximum, value;
    };
    // Index 0 is the scroll speed, 1 the scroll interval. The upper limit of the speed must stay
    // within 16 bits, because scrollBarChanged narrows that value to int16_t.
    const Bar bars[] = {{{8, 27, 96, 12}, 1, 2000, 1}, {{9, 60, 94, 12}, 0, 3000, 0}};
    for (int i = 0; i < 2; ++i) {
        auto *bar =
            new ReversedScrollBar(bars[i].minimum, bars[i].maximum, bars[i].value, scrollFrame);
        bar->setObjectName(indexed("HScroll1", i));
        bar->setGeometry(bars[i].geometry);
        scrollBars[i] = bar;
    }

    lateNightBox = new QCheckBox(QStringLiteral("深夜料金"), scrollFrame);
    lateNightBox->setObjectName(QStringLiteral("Check2"));
    lateNightBox->setGeometry(7, 75, 101, 18);
    setBack(lateNightBox, rgb(0x000080));
    setFore(lateNightBox, rgb(0xFFFFC0));
    // Only the caption takes the colour: the tick stays black on its white box.
    QPalette tick = lateNightBox->palette();
    // setFore has put the caption colour into the Text role as well, so this has to come after it;
    // the other way round the tick would turn the caption's colour again.
    tick.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    lateNightBox->setPalette(tick);
}

// The group and its four buttons are switched separately. A disabled group disables its children
// too, but enabling it leaves a button off that was itself disabled, so the buttons also need
// setTapeButtonsEnabled(true).
void ControlPanel::buildTapeGroup()
{
    tapeGroup = makeGroup(this, QStringLiteral("grpK_Tape"), QStringLiteral("音合使用不可"),
                          {139, 84, 86, 85});
    setBack(tapeGroup, rgb(0x969696));
    setFore(tapeGroup, rgb(0xFFFF00));
    tapeGroup->setEnabled(false);

    tapeBackButton = makeColorButton(tapeGroup, QStringLiteral("cmdTapeBack"),
                                     QStringLiteral("戻し"), {5, 15, 39, 46}, rgb(0x00C000));
    tapeNextButton = makeColorButton(tapeGroup, QStringLiteral("cmdTapeNext"),
                                     QStringLiteral("送り"), {44, 15, 38, 46}, rgb(0x00C000));
    tapeStopButton =
        makeButton(tapeGroup, QStringLiteral("cmdTapeStop"), QStringLiteral("■"), {5, 62, 39, 20});
    tapeSetButton = makeButton(tapeGroup, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"),
                               {44, 62, 38, 20});
    // The casts give the list one element type; with BackColorButton and QPushButton pointers
    // mixed, the compiler could not deduce it.
    for (QPushButton *button :
         {static_cast<QPushButton *>(tapeBackButton), static_cast<QPushButton *>(tapeNextButton),
          tapeStopButton, tapeSetButton})
        button->setEnabled(false);
}

// All of this lies to the right of the narrow client width. The widest part, the picture, ends at
// 361 + 220 = 581, inside the 594 pixels of the wide state.
void ControlPanel::buildPreview()
{
    previewCaption = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"),
                               {358, 9, 90, 15});
    setFore(previewCaption, Qt::white);

    ticketPreview = new PictureBox(this);
    ticketPreview->setObjectName(QStringLiteral("picSeirikenPrev"));
    ticketPreview->setGeometry(361, 26, 220, 93);
    ticketPreview->setBackColor(Qt::white);

    companyChoice = new QComboBox(this);
    companyChoice->setObjectName(QStringLiteral("Combo1"));
    companyChoice->setGeometry(362, 144, 200, 20);

    // The menu belongs to no menu bar; ticketPreviewMouseDown pops it up at the mouse position.
    previewMenu = new QMenu(this);
    previewMenu->setObjectName(QStringLiteral("MnuHide"));
    previewCopyAction = previewMenu->addAction(QStringLiteral("コピー(&C)"));
    previewCopyAction->setObjectName(QStringLiteral("MnuHideCopy"));
}

// Each lambda captures its index by value, since the loop variable is gone when the signal comes.
// Passing the panel as context ends the connections when the panel is destroyed.
void ControlPanel::connectHandlers()
{
    for (int i = 0; i < 2; ++i) {
        connect(resetButtons[i], &QPushButton::clicked, this, [this, i] { resetClicked(i); });
        // The loop index becomes the Direction unchanged, so stepButtons[0] must stay the back key
        // and stepButtons[1] the forward key.
        connect(stepButtons[i], &QPushButton::clicked, this,
                [this, i] { stepClicked(Direction(i)); });
        connect(scrollBars[i], &ReversedScrollBar::valueChanged, this,
                [this, i] { scrollBarChanged(i); });
    }
    for (int i = 0; i < 12; ++i)
        connect(keypadButtons[i], &QPushButton::clicked, this, [this, i] { keypadClicked(i); });
    // itemClicked comes from a mouse click on a row, so setting the current row from code does not
    // call the digit handlers.
    for (int i = 0; i < 5; ++i)
        connect(routeDigitLists[i], &QListWidget::itemClicked, this,
                [this, i] { routeDigitClicked(i); });
    for (int i = 0; i < 3; ++i)
        connect(sectionDigitLists[i], &QListWidget::itemClicked, this,
                [this, i] { sectionDigitClicked(i); });
    for (int i = 0; i < 3; ++i)
        connect(backlightButtons[i], &QPushButton::clicked, this,
                [this, i] { backlightClicked(i); });

    // toggled also fires when code changes the checked state, not just on a click, so setChecked
    // on either of these two buttons runs its handler.
    connect(eraseButton, &QPushButton::toggled, this, [this] { eraseClicked(); });
    connect(previewToggle, &QPushButton::toggled, this, [this] { previewToggled(); });
    connect(settingsButton, &QPushButton::clicked, this, [this] { settingsClicked(); });
    connect(versionButton, &QPushButton::clicked, this, [this] { versionClicked(); });
    connect(tapeNextButton, &QPushButton::clicked, this, [this] { tapeNextClicked(); });
    connect(tapeBackButton, &QPushButton::clicked, this, [this] { tapeBackClicked(); });
    connect(tapeStopButton, &QPushButton::clicked, this, [this] { tapeStopClicked(); });
    connect(tapeSetButton, &QPushButton::clicked, this, [this] { tapeSetClicked(); });
    connect(ticketPreview, &PictureBox::mouseDown, this, &ControlPanel::ticketPreviewMouseDown);
    connect(previewCopyAction, &QAction::triggered, this, [this] { previewCopyClicked(); });

    // A session end closes the panel through the same question.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &ControlPanel::commitDataRequested);
}

// QDialog's own version would hide the dialog. Closing by the title bar does not depend on it,
// because closeEvent is overridden and never calls the base class.
void ControlPanel::reject() {}

void ControlPanel::Form_Load()
{
    // This titles the display window; the panel keeps the title given in buildLayout.
    prog.displayWindow().setWindowTitle(QStringLiteral("ルミカド - 型番:") + prog.baseName());
    for (BackColorButton *key : keypadButtons) {
        // The mask limits both drawing and mouse clicks to the region. It ends at row 24, so the 0
        // key, one pixel taller than the others, shows the same shape.
        key->setMask(keyRegion());
        key->update();
    }
    // The speech engine is given the voice choices file, which lies beside the settings file,
    // before the tape is initialised.
    prog.services().speech.useChoicesFile(
        VoiceChoices::pathBeside(prog.settingsFile().settingsPath()));
    prog.tape().TapeInit();
}

// Cancel is written only on a refusal, so callers set it to false first. On a Yes the whole quit
// sequence has already run when this returns.
void ControlPanel::Form_QueryUnload(bool &Cancel)
{
    const int answer = prog.messages()({QStringLiteral("ルミカドを終了しますか？"),
                                        QStringLiteral("ルミカドの終了確認"), MessageRequest::YesNo,
                                        MessageRequest::Question, this});
    // Anything but Yes keeps the program running, including a box that was dismissed without an
    // answer.
    if (answer != QMessageBox::Yes) {
        Cancel = true;
        return;
    }
    endProgram();
}

// The quit order after a Yes: blank the name, free the region, save, close sound and speech.
// The settings are written before sound and speech are let go, so a back end that hangs on
// the way out cannot cost the user's settings.
void ControlPanel::endProgram()
{
    // Set before all else, so that a close event or session request arriving during the shutdown
    // passes without asking again or running the sequence twice.
    m_quitting = true;
    DisplayWindow &form = prog.displayWindow();
    form.showStopName(QString());
    form.DeleteRgn();
    prog.drive().atQuit();
    prog.settings().save();
    prog.sound().CloseAllSnd();
    prog.tape().TapeClose();
    prog.quit();
}

void ControlPanel::closeEvent(QCloseEvent *event)
{
    // The quit is already decided here, so the window closes without the question.
    if (m_quitting || prog.quitRequested()) {
        event->accept();
        return;
    }
    // Form_QueryUnload changes this only when the user refuses; a Yes leaves it false and the
    // event is accepted below.
    bool Cancel = false;
    Form_QueryUnload(Cancel);
    if (Cancel)
        event->ignore();
    else
        event->accept();
}

// Reached when the desktop session ends. It shares the question with closeEvent but reports a
// refusal to the session manager instead of ignoring an event.
void ControlPanel::commitDataRequested(QSessionManager &manager)
{
    if (m_quitting || prog.quitRequested())
        return;
    bool Cancel = false;
    // Qt wants permission before a program talks to the user at this point; the call may also wait
    // until other programs have finished their own dialogs.
    if (manager.allowsInteraction()) {
        Form_QueryUnload(Cancel);
        // Gives the right to interact back once the question is answered, so that other programs
        // can ask theirs.
        manager.release();
    } else {
        // No question allowed: the session ends anyway, so end as a Yes would.
        endProgram();
    }
    // Reached with true only after a refusal in the dialog; it asks the session manager to call
    // off the session end.
    if (Cancel)
        manager.cancel();
}

void ControlPanel::settingsClicked()
{
    DisplayWindow &form = prog.displayWindow();
    // Both windows stay disabled while exec() blocks, so neither the route nor the display can be
    // operated while the options are open.
    form.setEnabled(false);
    setEnabled(false);
    prog.optionsWindow().exec();
    form.setEnabled(true);
    setEnabled(true);
    // The name is blanked and then set again from the fare table entry of the current stop, so the
    // display is filled anew after the options window closes.
    form.showStopName(QString());
    form.showStopName(prog.dataIo().FareTable[m_route.stop()].Chimei);
}

QString ControlPanel::versionText() const
{
    const QString crlf = QStringLiteral("\r\n");
    // The year comes from the clock service and not from the system directly, so the text follows
    // whatever clock the program was given.
    const int year = prog.services().clock.now().date().year();
    return QStringLiteral("型番：") + prog.baseName() + crlf +
           QStringLiteral("バージョン：%1.%2.%3")
               .arg(RK24_VERSION_MAJOR)
               .arg(RK24_VERSION_MINOR)
               .arg(RK24_VERSION_PATCH) +
           crlf + crlf + QStringLiteral("配布：ルミカド・プロジェクト") + crlf +
           QStringLiteral("開発：ルミカド開発チーム (C) %1").arg(year, 4, 10, QLatin1Char('0')) +
           crlf;
}

void ControlPanel::versionClicked()
{
    const QString text = versionText();
    DisplayWindow &form = prog.displayWindow();
    // Only the display window is disabled by hand; the panel is passed to the dialog call below,
    // and the display is enabled again as soon as that call returns.
    form.setEnabled(false);
    prog.services().resLib.Call_dlg110(this, 1, text);
    form.setEnabled(true);
}

// Index selects just the label to refresh. The display always receives both values together, so
// moving one bar sends the current value of the other along.
void ControlPanel::scrollBarChanged(int Index)
{
    scrollValues[Index]->setText(QString::number(scrollBars[Index]->value()));
    // The cast loses nothing, since the speed bar ends at 2000 and int16_t reaches 32767.
    prog.displayWindow().setNameScroll(static_cast<int16_t>(scrollBars[0]->value()),
                                       scrollBars[1]->value());
}

bool ControlPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Left and Right are offered to the panel before the watched widget can use them itself.
        // When panelKey does not take the key, the event goes on to the widget as usual.
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && panelKey(key))
            return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            if (watched == entryFrames[i]) {
                entryFrameDoubleClicked(i);
                // Returning true ends the event here, so the frame does not handle the
                // double-click as well.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ControlPanel::previewToggled()
{
    const bool wide = previewToggle->isChecked();
    // Sets the minimum and maximum width together, so the window goes from 353 to 594 pixels and
    // back but still cannot be resized by hand. The height is not touched.
    setFixedWidth(wide ? WideClientWidth : NarrowClientWidth);
    previewToggle->setText(wide ? QStringLiteral("<<") : QStringLiteral(">>"));
    previewToggle->setToolTip(wide ? QStringLiteral("整理券プレビューを隠します")
                                   : QStringLiteral("整理券プレビューを開きます"));
    // The left edge stays unless the wider window would leave the screen.
    if (isVisible())
        ScreenPlacement::keepOnScreen(this);
}

void ControlPanel::ticketPreviewMouseDown(int Button, int, int X, int Y)
{
    // Only button value 2 opens the menu. popup() wants screen coordinates, hence the mapping, and
    // returns at once; the choice arrives later through previewCopyAction.
    if (Button == 2)
        previewMenu->popup(ticketPreview->mapToGlobal(QPoint(X, Y)));
}

void ControlPanel::previewCopyClicked()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(ticketPreview->image());
}

int ControlPanel::backlightState() const
{
    if (backlightButtons[0]->isChecked())
        return 0;
    if (backlightButtons[1]->isChecked())
        return 1;
    // No third test is needed: the exclusive group always has one button down, so it must be ON2.
    return 2;
}

bool ControlPanel::lateNight() const
{
    return lateNightBox->isChecked();
}

bool ControlPanel::displayErased() const
{
    return eraseButton->isChecked();
}

void ControlPanel::clearCompanies()
{
    // Clearing also resets the current index to -1, so the next addCompanies starts with no
    // company chosen.
    companyChoice->clear();
}

void ControlPanel::addCompanies(const QStringList &names)
{
    // A drop-down list selects its first item when filled; the drawing call must get -1
    // until the user chooses a company.
    const int chosen = companyChoice->currentIndex();
    companyChoice->addItems(names);
    // On an empty list the saved index is -1 and is put back after Qt has moved it to 0. With item
    // 2 chosen, it stays 2, because new names are added behind the old ones.
    companyChoice->setCurrentIndex(chosen);
}

void ControlPanel::resizeTicketPreview(int width, int height)
{
    ticketPreview->resizeImage(width, height);
}

// isEnabled() counts disabled parents too, so this is also false while settingsClicked holds the
// whole panel disabled. The same goes for routeEntryOpen().
bool ControlPanel::canStep() const
{
    return stepButtons[1]->isEnabled();
}

bool ControlPanel::routeEntryOpen() const
{
    return entryFrames[1]->isEnabled();
}

void ControlPanel::typeEntry(const QString &route, const QString &section)
{
    // Only the entry is stored and shown; none of the key handlers runs.
    m_route.setEntry(route, section);
    showEntry();
}

bool ControlPanel::onTicketPreview(const QPoint &pos) const
{
    // The position is in panel coordinates. childAt returns the innermost widget there, or null on
    // bare background, so a widget inside the preview has to be recognised through its ancestor.
    const QWidget *at = childAt(pos);
    return at &&
           (at == static_cast<const QWidget *>(ticketPreview) || ticketPreview->isAncestorOf(at));
}

// Leaves the buttons' own enabled states alone; see buildTapeGroup for how the two work together.
void ControlPanel::setTapeGroup(bool enabled, const QString &caption)
{
    tapeGroup->setEnabled(enabled);
    tapeGroup->setTitle(caption);
}

void ControlPanel::setTapeGroupEnabled(bool enabled)
{
    tapeGroup->setEnabled(enabled);
}

void ControlPanel::setTapeGroupToolTip(const QString &text)
{
    tapeGroup->setToolTip(text);
}

void ControlPanel::setTapeButtonsEnabled(bool enabled)
{
    for (QPushButton *button :
         {static_cast<QPushButton *>(tapeBackButton), static_cast<QPushButton *>(tapeNextButton),
          tapeStopButton, tapeSetButton})
        button->setEnabled(enabled);
}

bool ControlPanel::tapeButtonsOpen() const
{
    // The next button stands for all four, since setTapeButtonsEnabled switches them together.
    return tapeGroup->isEnabled() && tapeNextButton->isEnabled();
}
