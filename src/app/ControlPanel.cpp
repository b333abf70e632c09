// SPDX-License-Identifier: MIT
#include "app/ControlPanel.h"

#include "app/Drive.h"
#include "app/DisplayWindow.h"
#include "app/PictureBox.h"
#include "app/Program.h"
#include "app/ScreenPlacement.h"
#include "app/widgets/BackColorButton.h"
#include "app/widgets/ReversedScrollBar.h"
#include "controls/StopNameMatrix.h"
#include "core/DataIo.h"
#include "platform/Fonts.h"
#include "platform/IClock.h"
#include "platform/IResLib.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "sound/ISpeechEngine.h"
#include "sound/VoiceChoices.h"
#include "sound/AnnouncementTape.h"
#include "sound/SoundPlayer.h"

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

QColor rgb(unsigned value)
{
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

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

QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

QGroupBox *makeGroup(QWidget *parent, const QString &name, const QString &title, QRect geometry)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(name);
    group->setGeometry(geometry);
    setBack(group, Qt::black);
    return group;
}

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
    button->setBackColor(back);
    return button;
}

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
    QRegion region(2, 2, 26, 23);
    for (const QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
        region -= QRegion(corner.x(), corner.y(), 1, 1);
    return region;
}

} // namespace

ControlPanel::ControlPanel(Program &prog)
    : QDialog(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      prog(prog), m_route(prog.model().columns())
{
    buildLayout();
    connectHandlers();
    setupKeyboard();
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::buildLayout()
{
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    setBack(this, Qt::black);
    setFixedSize(NarrowClientWidth, ClientHeight);

    // Frame1(1) first so the list frame Frame1(0) is created above it; Form_Load's order
    // (InputMode 0) then brings the keypad to the front.
    Frame1[1] = makeGroup(this, indexed("Frame1", 1), {}, {2, -4, 133, 175});
    Frame1[0] = makeGroup(this, indexed("Frame1", 0), {}, {2, -4, 133, 175});
    buildKeypadFrame(Frame1[1]);
    buildListFrame(Frame1[0]);
    Frame1[0]->lower();
    for (QGroupBox *frame : Frame1)
        frame->installEventFilter(this);

    Check1 =
        makeButton(this, QStringLiteral("Check1"), QStringLiteral("表示消去"), {142, 5, 85, 25});
    Check1->setCheckable(true);
    Check1->setEnabled(false);

    Command2[0] = makeColorButton(this, indexed("Command2", 0), QStringLiteral("データ戻し"),
                                  {138, 33, 43, 50}, rgb(0xFFFF00));
    Command2[1] = makeColorButton(this, indexed("Command2", 1), QStringLiteral("データ送り"),
                                  {182, 33, 46, 50}, rgb(0xFFFF00));
    for (BackColorButton *button : Command2) {
        button->setWordWrap(true);
        button->setEnabled(false);
    }

    buildTapeGroup();
    buildBacklightFrame();
    buildScrollFrame();

    Command4 =
        makeButton(this, QStringLiteral("Command4"), QStringLiteral("設定..."), {230, 150, 56, 20});
    Command8 =
        makeButton(this, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), {286, 150, 58, 20});
    Check4 = makeButton(this, QStringLiteral("Check4"), QStringLiteral(">>"), {329, 3, 22, 20});
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));

    buildPreview();
}

void ControlPanel::buildKeypadFrame(QGroupBox *frame)
{
    const QFont digitFont = Fonts::font(QStringLiteral("ＭＳ ゴシック"), 14.25);
    const QColor orange = rgb(0xFF8000);

    // The border first: the digit displays lie on top of it.
    Label9 = makeLabel(frame, QStringLiteral("Label9"), {}, {17, 11, 103, 22});
    Label9->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label9->setLineWidth(1);

    Label2[0] = makeLabel(frame, indexed("Label2", 0), {}, {15, 12, 54, 21}, Qt::AlignRight);
    Label2[1] = makeLabel(frame, indexed("Label2", 1), QStringLiteral("-"), {75, 12, 10, 10},
                          Qt::AlignRight);
    Label2[2] = makeLabel(frame, indexed("Label2", 2), {}, {86, 12, 31, 18}, Qt::AlignRight);
    setBack(Label2[1], Qt::black);
    for (QLabel *label : Label2) {
        label->setFont(digitFont);
        setFore(label, orange);
    }

    const QFont keyFont = Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 15.75, true);
    const QFont wordFont = Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 8.25);
    struct Key
    {
        int index, x, y, h;
    };
    static constexpr Key keys[] = {
        {7, 22, 38, 26}, {8, 54, 38, 26}, {9, 86, 38, 26}, {4, 22, 65, 26}, {5, 54, 65, 26},
        {6, 86, 65, 26}, {1, 22, 93, 26}, {2, 54, 93, 26}, {3, 86, 93, 26}, {0, 22, 121, 27}};
    for (const Key &key : keys) {
        auto *button =
            makeColorButton(frame, indexed("CommandButton1", key.index), QString::number(key.index),
                            {key.x, key.y, 30, key.h}, rgb(0xE0E0E0));
        button->setFont(keyFont);
        CommandButton1[key.index] = button;
    }
    CommandButton1[10] = makeColorButton(frame, indexed("CommandButton1", 10),
                                         QStringLiteral("系統"), {54, 121, 30, 26}, rgb(0xFFFF00));
    CommandButton1[11] = makeColorButton(frame, indexed("CommandButton1", 11),
                                         QStringLiteral("区間"), {86, 121, 30, 26}, rgb(0xFFFF00));
    CommandButton1[10]->setFont(wordFont);
    CommandButton1[11]->setFont(wordFont);

    Command1[1] =
        makeButton(frame, indexed("Command1", 1), QStringLiteral("リセット"), {22, 150, 92, 21});
}

void ControlPanel::buildListFrame(QGroupBox *frame)
{
    Label5 = makeLabel(frame, QStringLiteral("Label5"), QStringLiteral("系統設定"),
                       {15, 17, 102, 25}, Qt::AlignHCenter);
    Label5->setFont(Fonts::font(QStringLiteral("ＭＳ Ｐゴシック"), 14.25));
    setFore(Label5, Qt::white);

    Label6 = makeLabel(frame, QStringLiteral("Label6"), QStringLiteral("系　統"), {16, 47, 47, 16},
                       Qt::AlignHCenter);
    Label7 = makeLabel(frame, QStringLiteral("Label7"), QStringLiteral("区間"), {95, 47, 24, 16});
    for (QLabel *label : {Label6, Label7}) {
        setBack(label, Qt::black);
        setFore(label, Qt::white);
    }

    // Each route list overlaps the next; the later one lies on top and shows its digit.
    static constexpr int routeX[] = {6, 19, 32, 45, 58};
    // Named by place, so a screen reader tells which digit a list sets.
    static constexpr const char16_t *places[] = {u"万", u"千", u"百", u"十", u"一"};
    for (int i = 0; i < 5; ++i) {
        List2[i] = makeDigitList(frame, indexed("List2", i), {routeX[i], 61, 31, 21});
        List2[i]->setAccessibleName(
            QStringLiteral("系統 %1の位").arg(QString::fromUtf16(places[i])));
    }

    Picture1 = new PictureBox(frame);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(71, 55, 11, 31);
    Picture1->setBackColor(Qt::black);

    static constexpr int sectionX[] = {82, 98, 114};
    for (int i = 0; i < 3; ++i) {
        List3[i] = makeDigitList(frame, indexed("List3", i), {sectionX[i], 61, 15, 21});
        List3[i]->setAccessibleName(
            QStringLiteral("区間 %1の位").arg(QString::fromUtf16(places[i + 2])));
        // 15 pixels hold the digit but no scroll bar; the wheel and the arrow keys choose.
        List3[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    Command1[0] =
        makeButton(frame, indexed("Command1", 0), QStringLiteral("リセット"), {7, 97, 123, 21});
}

void ControlPanel::buildBacklightFrame()
{
    Frame2 = makeGroup(this, QStringLiteral("Frame2"), QStringLiteral("バックライト"),
                       {231, 4, 113, 48});
    setFore(Frame2, Qt::white);

    Option4Group = new QButtonGroup(this);
    Option4Group->setExclusive(true);
    struct Choice
    {
        const char16_t *caption;
        int x;
        unsigned color;
    };
    static constexpr Choice choices[] = {
        {u"OFF", 5, 0x000000}, {u"ON1", 41, 0xFF0000}, {u"ON2", 76, 0x0000FF}};
    for (int i = 0; i < 3; ++i) {
        auto *button =
            makeColorButton(Frame2, indexed("Option4", i), QString::fromUtf16(choices[i].caption),
                            {choices[i].x, 22, 34, 22}, palette().color(QPalette::Button));
        button->setBackColor(QApplication::palette().color(QPalette::Button));
        button->setForeColor(rgb(choices[i].color));
        button->setCheckable(true);
        Option4Group->addButton(button, i);
        Option4[i] = button;
    }
    Option4[0]->setChecked(true);
}

void ControlPanel::buildScrollFrame()
{
    Frame6 = makeGroup(this, QStringLiteral("Frame6"), {}, {230, 52, 115, 94});

    Label3[0] = makeLabel(Frame6, indexed("Label3", 0), QStringLiteral("ｽｸﾛｰﾙ速度"),
                          {4, 10, 65, 14}, Qt::AlignHCenter);
    Label3[1] = makeLabel(Frame6, indexed("Label3", 1), QStringLiteral("ｽｸﾛｰﾙ間隔"),
                          {4, 43, 64, 14}, Qt::AlignHCenter);
    Label1[0] = makeLabel(Frame6, indexed("Label1", 0), QStringLiteral("1"), {70, 9, 38, 16},
                          Qt::AlignRight);
    Label1[1] = makeLabel(Frame6, indexed("Label1", 1), QStringLiteral("0"), {70, 41, 38, 16},
                          Qt::AlignRight);
    for (QLabel *label : Label3)
        setFore(label, Qt::white);
    for (QLabel *label : Label1) {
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
    const Bar bars[] = {{{8, 27, 96, 12}, 1, 2000, 1}, {{9, 60, 94, 12}, 0, 3000, 0}};
    for (int i = 0; i < 2; ++i) {
        auto *bar = new ReversedScrollBar(bars[i].minimum, bars[i].maximum, bars[i].value, Frame6);
        bar->setObjectName(indexed("HScroll1", i));
        bar->setGeometry(bars[i].geometry);
        HScroll1[i] = bar;
    }

    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(7, 75, 101, 18);
    setBack(Check2, rgb(0x000080));
    setFore(Check2, rgb(0xFFFFC0));
    // Only the caption takes the colour: the tick stays black on its white box.
    QPalette tick = Check2->palette();
    tick.setColor(QPalette::Text, QApplication::palette().color(QPalette::Text));
    Check2->setPalette(tick);
}

void ControlPanel::buildTapeGroup()
{
    grpK_Tape = makeGroup(this, QStringLiteral("grpK_Tape"), QStringLiteral("音合使用不可"),
                          {139, 84, 86, 85});
    setBack(grpK_Tape, rgb(0x969696));
    setFore(grpK_Tape, rgb(0xFFFF00));
    grpK_Tape->setEnabled(false);

    cmdTapeBack = makeColorButton(grpK_Tape, QStringLiteral("cmdTapeBack"), QStringLiteral("戻し"),
                                  {5, 15, 39, 46}, rgb(0x00C000));
    cmdTapeNext = makeColorButton(grpK_Tape, QStringLiteral("cmdTapeNext"), QStringLiteral("送り"),
                                  {44, 15, 38, 46}, rgb(0x00C000));
    cmdTapeStop =
        makeButton(grpK_Tape, QStringLiteral("cmdTapeStop"), QStringLiteral("■"), {5, 62, 39, 20});
    cmdTapeSet = makeButton(grpK_Tape, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"),
                            {44, 62, 38, 20});
    for (QPushButton *button : {static_cast<QPushButton *>(cmdTapeBack),
                                static_cast<QPushButton *>(cmdTapeNext), cmdTapeStop, cmdTapeSet})
        button->setEnabled(false);
}

void ControlPanel::buildPreview()
{
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"),
                       {358, 9, 90, 15});
    setFore(Label4, Qt::white);

    picSeirikenPrev = new PictureBox(this);
    picSeirikenPrev->setObjectName(QStringLiteral("picSeirikenPrev"));
    picSeirikenPrev->setGeometry(361, 26, 220, 93);
    picSeirikenPrev->setBackColor(Qt::white);

    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(362, 144, 200, 20);

    MnuHide = new QMenu(this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));
}

void ControlPanel::connectHandlers()
{
    for (int i = 0; i < 2; ++i) {
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(HScroll1[i], &ReversedScrollBar::valueChanged, this,
                [this, i] { HScroll1_Change(i); });
    }
    for (int i = 0; i < 12; ++i)
        connect(CommandButton1[i], &QPushButton::clicked, this,
                [this, i] { CommandButton1_Click(i); });
    for (int i = 0; i < 5; ++i)
        connect(List2[i], &QListWidget::itemClicked, this, [this, i] { List2_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(List3[i], &QListWidget::itemClicked, this, [this, i] { List3_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Option4[i], &QPushButton::clicked, this, [this, i] { Option4_Click(i); });

    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });
    connect(Check4, &QPushButton::toggled, this, [this] { Check4_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(cmdTapeNext, &QPushButton::clicked, this, [this] { cmdTapeNext_Click(); });
    connect(cmdTapeBack, &QPushButton::clicked, this, [this] { cmdTapeBack_Click(); });
    connect(cmdTapeStop, &QPushButton::clicked, this, [this] { cmdTapeStop_Click(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, [this] { cmdTapeSet_Click(); });
    connect(picSeirikenPrev, &PictureBox::mouseDown, this, &ControlPanel::picSeirikenPrev_MouseDown);
    connect(MnuHideCopy, &QAction::triggered, this, [this] { MnuHideCopy_Click(); });

    // A session end closes the panel through the same question.
    connect(qApp, &QGuiApplication::commitDataRequest, this, &ControlPanel::commitDataRequested);
}

void ControlPanel::reject() {}

void ControlPanel::Form_Load()
{
    prog.displayWindow().setWindowTitle(QStringLiteral("ルミカド - 型番:") + prog.baseName());
    for (BackColorButton *key : CommandButton1) {
        key->setMask(keyRegion());
        key->update();
    }
    prog.services().speech.useChoicesFile(VoiceChoices::pathBeside(prog.ini().settingsPath()));
    prog.tape().TapeInit();
}

void ControlPanel::Form_QueryUnload(bool &Cancel)
{
    const int answer = prog.messages()({QStringLiteral("ルミカドを終了しますか？"),
                                        QStringLiteral("ルミカドの終了確認"), MessageRequest::YesNo,
                                        MessageRequest::Question, this});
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
    m_quitting = true;
    DisplayWindow &form = prog.displayWindow();
    form.showStopName(QString());
    form.DeleteRgn();
    prog.drive().atQuit();
    prog.ini().SaveIni();
    prog.snd().CloseAllSnd();
    prog.tape().TapeClose();
    prog.quit();
}

void ControlPanel::closeEvent(QCloseEvent *event)
{
    if (m_quitting || prog.quitRequested()) {
        event->accept();
        return;
    }
    bool Cancel = false;
    Form_QueryUnload(Cancel);
    if (Cancel)
        event->ignore();
    else
        event->accept();
}

void ControlPanel::commitDataRequested(QSessionManager &manager)
{
    if (m_quitting || prog.quitRequested())
        return;
    bool Cancel = false;
    if (manager.allowsInteraction()) {
        Form_QueryUnload(Cancel);
        manager.release();
    } else {
        // No question allowed: the session ends anyway, so end as a Yes would.
        endProgram();
    }
    if (Cancel)
        manager.cancel();
}

void ControlPanel::Command4_Click()
{
    DisplayWindow &form = prog.displayWindow();
    form.setEnabled(false);
    setEnabled(false);
    prog.optionsWindow().exec();
    form.setEnabled(true);
    setEnabled(true);
    form.showStopName(QString());
    form.showStopName(prog.dataIo().FareTable[m_route.stop()].Chimei);
}

QString ControlPanel::versionText() const
{
    const QString crlf = QStringLiteral("\r\n");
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

void ControlPanel::Command8_Click()
{
    const QString text = versionText();
    DisplayWindow &form = prog.displayWindow();
    form.setEnabled(false);
    prog.services().resLib.Call_dlg110(this, 1, text);
    form.setEnabled(true);
}

void ControlPanel::HScroll1_Change(int Index)
{
    Label1[Index]->setText(QString::number(HScroll1[Index]->value()));
    prog.displayWindow().setNameScroll(static_cast<int16_t>(HScroll1[0]->value()), HScroll1[1]->value());
}

bool ControlPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) && panelKey(key))
            return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (int i = 0; i < 2; ++i) {
            if (watched == Frame1[i]) {
                Frame1_DblClick(i);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ControlPanel::Check4_Click()
{
    const bool wide = Check4->isChecked();
    setFixedWidth(wide ? WideClientWidth : NarrowClientWidth);
    Check4->setText(wide ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(wide ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
    // The left edge stays unless the wider window would leave the screen.
    if (isVisible())
        ScreenPlacement::keepOnScreen(this);
}

void ControlPanel::picSeirikenPrev_MouseDown(int Button, int, int X, int Y)
{
    if (Button == 2)
        MnuHide->popup(picSeirikenPrev->mapToGlobal(QPoint(X, Y)));
}

void ControlPanel::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(picSeirikenPrev->image());
}
