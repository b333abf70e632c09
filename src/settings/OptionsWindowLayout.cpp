// SPDX-License-Identifier: MIT
// The options window's pages: every control at its fixed place, with its design-time state.
#include "settings/OptionsWindow.h"

#include "controls/SegmentCell.h"
#include "platform/Fonts.h"
#include "settings/widgets/ColorButton.h"
#include "settings/widgets/GapCheckBox.h"
#include "settings/widgets/GapLabel.h"
#include "settings/widgets/WrapPushButton.h"
#include "settings/widgets/WrapRadioButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <functional>

namespace {

// Ideographic space: the captions use runs of it to leave room for lists or to steer wrapping.
QString ideo(int n)
{
    return QString(n, QChar(0x3000));
}
QString spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Gives each element of a control array its own object name: indexed("Option3", 7) yields
// "Option3(7)". The two arg() calls run one after the other, so the first fills %1 and the second
// %2; a name that itself held a %2 would upset the second step.
QString indexed(const char *name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Used when a caller of lineEdit() names no height; the folder boxes pass 21 and the plug-in box
// 20 instead.
constexpr int LineEditHeight = 19;
constexpr int ComboHeight = 20;

// Runs a sizing step when the control is first polished (the window shown or drawn), not while
// the hidden window is built at start-up: measuring the text loads every glyph of it.
class SizeOnPolish : public QObject
{
public:
    // The control becomes the parent, so a sizer whose control is never polished is deleted along
    // with it. Give a control at most one: the first filter to see the Polish event answers true,
    // and a second one would then never be told of it.
    SizeOnPolish(QWidget *w, std::function<void(QWidget *)> size)
        : QObject(w), m_size(std::move(size))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // False lets every other event go on to the control as usual.
        if (event->type() != QEvent::Polish)
            return false;
        // The style polishes the control first; its size depends on that.
        watched->removeEventFilter(this);
        // A direct call to event() does not pass through event filters, so the control handles its
        // Polish here and now. The true returned below then keeps Qt from delivering the same
        // event a second time.
        watched->event(event);
        // The cast holds because the constructor accepts only a QWidget and installs the filter on
        // that one object.
        m_size(static_cast<QWidget *>(watched));
        // The object is still running its own method, so it is deleted from the event loop instead
        // of on the spot.
        deleteLater();
        return true;
    }

private:
    std::function<void(QWidget *)> m_size;
};

// Puts a control at x, y; without a width it takes the size its text needs, without a height
// the height its kind needs.
template <class W> W *put(W *w, const QString &name, int x, int y, int width = -1, int height = -1)
{
    w->setObjectName(name);
    // A negative width means the final size is unknown until the first polish. Code that reads the
    // geometry of such a control earlier gets a provisional size; only the position is settled
    // here.
    if (width < 0) {
        w->move(x, y);
        new SizeOnPolish(w, [](QWidget *polished) { polished->adjustSize(); });
    } else {
        // This sizeHint() is taken at once, not at polish, so leaving out only the height does
        // cause a measurement while the window is being built. Pass a height where that matters.
        w->setGeometry(x, y, width, height < 0 ? w->sizeHint().height() : height);
    }
    return w;
}

// Works in two modes. Without a width the label is a single line that put() sizes to its text.
// With one it wraps at that width, and the given height is a minimum that may grow.
QLabel *label(QWidget *parent, const QString &name, const QString &text, int x, int y,
              int width = -1, int height = -1)
{
    auto *l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (width < 0)
        return put(l, name, x, y);
    l->setWordWrap(true);
    // Our fallback face has a taller line than the one the layout was drawn for; a wrapped note
    // grows by what its last line needs rather than lose it.
    if (!text.isEmpty()) {
        // The width and height are captured by value because the step runs long after this
        // function has returned. heightForWidth() depends on the word wrap set above. For Label15,
        // 217 by 38, the result is 217 wide and 38 high, or higher if the wrapped text needs it.
        new SizeOnPolish(l, [width, height](QWidget *polished) {
            polished->resize(width, qMax(height, polished->heightForWidth(width)));
        });
    }
    // The explicit width keeps put() from adding a sizer of its own, which would compete with the
    // one installed above.
    return put(l, name, x, y, width, height);
}

QLineEdit *lineEdit(QWidget *parent, const QString &name, int x, int y, int width,
                    int height = LineEditHeight)
{
    return put(new QLineEdit(parent), name, x, y, width, height);
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text, int x, int y,
                    int width, int height)
{
    auto *b = new QPushButton(text, parent);
    // In a Qt dialog an auto-default button takes over Enter while it has the focus. Turning that
    // off for each push button made here leaves Enter to the one button that is set as default in
    // buildLayout().
    b->setAutoDefault(false);
    return put(b, name, x, y, width, height);
}

ColorButton *colorButton(QWidget *parent, const QString &name, uint32_t color, int x, int y,
                         int width, int height)
{
    auto *b = new ColorButton(parent);
    b->setAutoDefault(false);
    // The colour has the same uint32_t form that the settings record later hands to
    // setBackColor(), so the starting colours and the stored ones can be compared directly.
    b->setBackColor(color);
    return put(b, name, x, y, width, height);
}

QCheckBox *checkBox(QWidget *parent, const QString &name, const QString &text, int x, int y)
{
    return put(new QCheckBox(text, parent), name, x, y);
}

QRadioButton *radio(QWidget *parent, const QString &name, const QString &text, int x, int y,
                    bool selected = false)
{
    auto *r = put(new QRadioButton(text, parent), name, x, y);
    // While no QButtonGroup holds the button, checking it clears the other auto-exclusive radio
    // buttons found under the same parent.
    r->setChecked(selected);
    return r;
}

// A radio button with a caption too long for one line.
QRadioButton *wrapRadio(QWidget *parent, const QString &name, const QString &text, int x, int y,
                        int width, int height)
{
    return put(new WrapRadioButton(text, parent), name, x, y, width, height);
}

// Drop-down list without an edit field.
QComboBox *comboBox(QWidget *parent, const QString &name, int x, int y, int width)
{
    return put(new QComboBox(parent), name, x, y, width, ComboHeight);
}

// The title is withheld until the first polish, so title() returns an empty string before that.
// Code that needs the caption earlier must not read it back from the frame.
QGroupBox *frame(QWidget *parent, const QString &name, const QString &title, int x, int y,
                 int width, int height)
{
    auto *f = new QGroupBox(parent);
    // Placing the caption measures it; the frame is drawn no sooner than it is polished.
    if (!title.isEmpty())
        new SizeOnPolish(
            f, [title](QWidget *polished) { static_cast<QGroupBox *>(polished)->setTitle(title); });
    return put(f, name, x, y, width, height);
}

} // namespace

// Builds the whole window once, in a fixed order: the page frames, then their contents, then the
// radio groups, which need the buttons to exist, and last the choice of the front page. The
// pointers stored here are the ones the binding tables use, so it has to run before those tables
// are made. Apart from the stop name font list, the drop-down lists are left empty, and
// setListIndex() rejects an index at or beyond the item count, so they need their items before
// stored values are loaded.
void OptionsWindow::buildLayout()
{
    setWindowTitle(QStringLiteral("オプション"));
    // Child widgets inherit these two roles from the window, so the pages and their frames turn
    // the same grey without being set one by one.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    pal.setColor(QPalette::Button, QColor(0xC0, 0xC0, 0xC0));
    setPalette(pal);
    setAutoFillBackground(true);

    // The three tables run in parallel: entry k belongs to page k in each, and k is also the
    // button's id in the group. A page moved in one table has to move in all of them, and in the
    // buildPage calls.
    static const char *const pageCaptions[6] = {"運賃データと　放送用データ",
                                                "パネルと整理券番号表示",
                                                "デジタル部品と情報用数字",
                                                "停名の設定",
                                                "サウンド",
                                                "　　整理券　　　プレビュー"};
    // The buttons are 56 high, so they stack almost without gaps: the first ends at 59 with the
    // next at 60, and from there each one starts where the last ended, as in 60 + 56 = 116.
    static const int pageButtonTops[6] = {3, 60, 116, 172, 228, 284};
    static const char *const pageTitles[6] = {
        "運賃データと放送用データ",
        "パネルと整理券番号表示",
        "デジタル部品と情報用数字",
        "停名の設定",
        "サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
        "整理券プレビュー"};

    m_pageGroup = new QButtonGroup(this);
    m_pageGroup->setExclusive(true);
    for (int k = 0; k < 6; ++k) {
        auto *b = new WrapPushButton(QString::fromUtf8(pageCaptions[k]), this);
        b->setCheckable(true);
        b->setAutoDefault(false);
        put(b, indexed("Option1", k), 6, pageButtonTops[k], 83, 56);
        // The id equals the page index, so a signal carrying the id can be used directly as an
        // index into pages.
        m_pageGroup->addButton(b, k);
        pageButtons[k] = b;
    }
    for (int k = 0; k < 6; ++k) {
        // The six frames take up the same rectangle, so no more than one may be visible at a time;
        // otherwise a later one covers the earlier ones.
        pages[k] =
            frame(this, indexed("Frame1", k), QString::fromUtf8(pageTitles[k]), 97, 5, 533, 333);
        pages[k]->setAutoFillBackground(true);
    }
    // fitInto() repeats this rectangle as okPlace to put the button back after scrolling. Change
    // both together.
    okButton = button(this, QStringLiteral("Command4"), QStringLiteral("OK"), 533, 343, 92, 25);
    // Enter anywhere in the window means OK, the only way out.
    okButton->setDefault(true);
    okButton->setToolTip(QStringLiteral("設定を反映して閉じます（Enter）"));

    // Each builder fills the member arrays for its page. The radio sets below read those arrays,
    // so no builder may move after them.
    buildPage0(pages[0]);
    buildPage1(pages[1]);
    buildPage2(pages[2]);
    buildPage3(pages[3]);
    buildPage4(pages[4]);
    buildPage5(pages[5]);

    // Qt's automatic exclusivity spans a frame's nested frames too, so a frame holding another
    // set of radio buttons would merge both sets into one choice. Each set gets its own group.
    const std::initializer_list<std::initializer_list<QRadioButton *>> radioSets = {
        {panelPictureOptions[0], panelPictureOptions[1]},
        {panelPictureOptions[7], panelPictureOptions[6]},
        {panelPictureOptions[3], panelPictureOptions[2]},
        {panelPictureOptions[4], panelPictureOptions[5]},
        {Option6[0], Option6[1]},
        {Option2[0], Option2[1]},
        {Option7[0], Option7[1]},
        {Option2[2], Option2[3]},
        {ticketDateOptions[0], ticketDateOptions[1], ticketDateOptions[2]}};
    // Once in a group, a button follows that group and no longer the exclusivity of its parent;
    // setRadio() relies on this when it lifts the exclusivity to clear a button. The groups belong
    // to the window and are deleted with it.
    for (const auto &set : radioSets) {
        auto *group = new QButtonGroup(this);
        for (QRadioButton *button : set)
            group->addButton(button);
    }

    // Page 0 in front, matching its selected button. It is shown with the window (showing it
    // now would polish it, and measure its captions, while the window is still hidden).
    pageButtons[0]->setChecked(true);
    // An explicit hide also keeps these pages from appearing when the window is shown, since Qt
    // shows only those children that were not hidden on purpose.
    for (int k = 1; k < 6; ++k)
        pages[k]->setVisible(false);
}

// Two like blocks, one for each folder: index 0 is the fare data and 1 the announcement data.
// folderBindings() ties them to FareDir and TapeDir by the same index.
void OptionsWindow::buildPage0(QGroupBox *page)
{
    Label3[0] = label(page, indexed("Label3", 0),
                      QStringLiteral("運賃データ(*.hy3)のあるフォルダー："), 18, 33);
    folderEdits[0] = lineEdit(page, indexed("Text2", 0), 31, 53, 443, 21);
    folderButtons[0] = button(page, indexed("Command3", 0), QStringLiteral("..."), 476, 52, 49, 24);
    Command10[0] =
        button(page, indexed("Command10", 0),
               QStringLiteral("上記運賃データの場所をエクスプローラで開く"), 33, 80, 295, 26);
    Label3[1] = label(page, indexed("Label3", 1),
                      QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー："), 19, 125);
    folderEdits[1] = lineEdit(page, indexed("Text2", 1), 32, 142, 443, 21);
    folderButtons[1] =
        button(page, indexed("Command3", 1), QStringLiteral("..."), 477, 141, 49, 24);
    Command10[1] =
        button(page, indexed("Command10", 1),
               QStringLiteral("上記放送用データの場所をエクスプローラで開く"), 35, 169, 295, 26);
}

void OptionsWindow::buildPage1(QGroupBox *page)
{
    Frame3 = frame(page, QStringLiteral("Frame3"), QString(), 9, 20, 233, 259);
    // Disabling a frame disables everything inside it, so the colours, the style list and Check2
    // are out of reach until the frame is enabled again.
    Frame3->setEnabled(false);
    Label15 = label(
        Frame3, QStringLiteral("Label15"),
        QStringLiteral(
            "※ユーザーパネルに直接番号をデザインしている場合には上記チェックをOFFにしてください。"),
        7, 20, 217, 38);
    Label4[1] = label(Frame3, indexed("Label4", 1),
                      QStringLiteral("整理券番号のバックライトカラー(文字色)"), 10, 66);
    Label4[2] = label(Frame3, indexed("Label4", 2), QStringLiteral("OFF："), 17, 84);
    // Indexes 0, 1 and 2 stand for the backlight states OFF, ON1 and ON2, and match the elements
    // of TicketNumberColor in the record.
    ticketNumberColorButtons[0] =
        colorButton(Frame3, indexed("Command5", 0), 0x00008000, 11, 97, 64, 18);
    Label4[3] = label(Frame3, indexed("Label4", 3), QStringLiteral("ON1："), 83, 85);
    ticketNumberColorButtons[1] =
        colorButton(Frame3, indexed("Command5", 1), 0x0000C000, 81, 97, 64, 18);
    Label4[4] = label(Frame3, indexed("Label4", 4), QStringLiteral("ON2："), 154, 85);
    ticketNumberColorButtons[2] =
        colorButton(Frame3, indexed("Command5", 2), 0x00C0FFC0, 150, 97, 64, 18);
    Label4[5] = label(Frame3, indexed("Label4", 5), QStringLiteral("整理券番号表示設定"), 7, 123);
    ticketNumberStyleList = comboBox(Frame3, QStringLiteral("Combo2"), 9, 142, 218);
    Check2 = checkBox(Frame3, QStringLiteral("Check2"),
                      QStringLiteral("数字が1桁の番号は頭に0を付け足す"), 11, 178);

    // The check box sits on the caption-less frame's top edge, as its caption.
    Check1 = checkBox(page, QStringLiteral("Check1"),
                      QStringLiteral("整理券番号自動表示機能を使用"), 19, 21);
    // Covers the piece of frame border that runs behind the text. The box is a child of the page,
    // not of Frame3, so it can still be clicked while that frame is disabled; being made after the
    // frame, it lies on top of it.
    Check1->setAutoFillBackground(true);

    Frame4 = frame(page, QStringLiteral("Frame4"), QStringLiteral("本体パネル"), 248, 19, 279, 260);
    // The Option3 indexes do not follow the screen order. 0 and 1 choose between automatic and
    // individual pictures; built-in is 7, 3 and 4 for OFF, ON1 and ON2, and the user's own panel
    // is 6, 2 and 5. labelBindings() and the radio sets in buildLayout() depend on this numbering.
    panelPictureOptions[0] =
        radio(Frame4, indexed("Option3", 0), QStringLiteral("内蔵しているパネルを自動で割り当てる"),
              14, 15, true);
    panelPictureOptions[1] =
        radio(Frame4, indexed("Option3", 1), QStringLiteral("個別に設定する"), 14, 34);

    const QString builtIn = QStringLiteral("内蔵");
    const QString user = QStringLiteral("ユーザーパネル");
    const QString dots = QStringLiteral("...");
    // The frames, file boxes and "..." buttons share one index: 0 for OFF, 1 for ON1 and 2 for
    // ON2, the same order as PanelFile in the record.
    panelPictureFrames[0] = frame(Frame4, indexed("Frame6", 0),
                                  QStringLiteral("バックライトOFF時の画像："), 10, 56, 261, 59);
    panelPictureOptions[7] =
        radio(panelPictureFrames[0], indexed("Option3", 7), builtIn, 15, 15, true);
    panelPictureOptions[6] = radio(panelPictureFrames[0], indexed("Option3", 6), user, 109, 15);
    panelFileEdits[0] = lineEdit(panelPictureFrames[0], indexed("txtSelectPanel", 0), 7, 32, 215);
    panelFileButtons[0] =
        button(panelPictureFrames[0], indexed("Command6", 0), dots, 227, 31, 28, 20);

    panelPictureFrames[1] =
        frame(Frame4, indexed("Frame6", 1), QStringLiteral("ON1の画像："), 10, 121, 261, 63);
    panelPictureOptions[3] =
        radio(panelPictureFrames[1], indexed("Option3", 3), builtIn, 16, 18, true);
    panelPictureOptions[2] = radio(panelPictureFrames[1], indexed("Option3", 2), user, 110, 18);
    panelFileEdits[1] = lineEdit(panelPictureFrames[1], indexed("txtSelectPanel", 1), 7, 34, 217);
    panelFileButtons[1] =
        button(panelPictureFrames[1], indexed("Command6", 1), dots, 228, 33, 28, 20);

    panelPictureFrames[2] =
        frame(Frame4, indexed("Frame6", 2), QStringLiteral("ON2の画像："), 10, 192, 262, 60);
    panelPictureOptions[4] =
        radio(panelPictureFrames[2], indexed("Option3", 4), builtIn, 17, 16, true);
    panelPictureOptions[5] = radio(panelPictureFrames[2], indexed("Option3", 5), user, 110, 15);
    panelFileEdits[2] = lineEdit(panelPictureFrames[2], indexed("txtSelectPanel", 2), 7, 32, 216);
    panelFileButtons[2] =
        button(panelPictureFrames[2], indexed("Command6", 2), dots, 227, 32, 28, 20);
    for (QGroupBox *f : panelPictureFrames) {
        // The automatic choice is the one selected at the start, so the individual settings begin
        // both hidden and disabled. Showing one of these frames is not enough to make it usable;
        // it has to be enabled as well.
        f->setEnabled(false);
        f->setVisible(false);
    }

    // The yellow bar lies under the note's first line, so it comes first.
    Label12 = label(page, QStringLiteral("Label12"), QString(), 28, 287, 336, 13);
    QPalette yellow = Label12->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0x00));
    Label12->setPalette(yellow);
    // A label does not fill its background by default, so the yellow in the palette would
    // otherwise not be seen.
    Label12->setAutoFillBackground(true);
    Label5[1] = label(page, indexed("Label5", 1),
                      QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                     "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                     "逆に小さいパネルの場合は左上から表示され、"
                                     "余白部分はグレーになりますのでご注意ください。"),
                      18, 288, 498, 35);
    // The note starts at y 288, over the bar that spans y 287 to 300. Leaving the note's own
    // background unpainted lets the yellow show behind its first line.
    Label5[1]->setAttribute(Qt::WA_TranslucentBackground);
}

void OptionsWindow::buildPage2(QGroupBox *page)
{
    Frame5[0] = frame(
        page, indexed("Frame5", 0),
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        10, 19, 514, 55);
    QGroupBox *f = Frame5[0];
    Label6[0] = label(f, indexed("Label6", 0), QStringLiteral("背景色："), 5, 30);
    // Index 0 is the background, 1 the unlit digits and 2 the lit ones, in the order of DigitBack,
    // DigitBase and DigitFore in cellBindings().
    digitColorButtons[0] = colorButton(f, indexed("Command8", 0), 0x00808080, 47, 26, 65, 19);
    Label6[1] = label(f, indexed("Label6", 1), QStringLiteral("未発光時の文字色："), 116, 31);
    digitColorButtons[1] = colorButton(f, indexed("Command8", 1), 0x00969696, 218, 25, 65, 19);
    Label6[2] = label(f, indexed("Label6", 2), QStringLiteral("発光時の文字色："), 289, 31);
    digitColorButtons[2] = colorButton(f, indexed("Command8", 2), 0x0072D2F8, 380, 27, 65, 19);
    Label6[3] = label(f, indexed("Label6", 3), QStringLiteral("プレビュー"), 452, 11);
    // Shows the three colours on a sample number. On loading, cellBindings() puts
    // applyPreviewColors() after the colour fields, so the preview is updated once all of them are
    // in place.
    sampleCell = new SegmentCell(resLib, f);
    sampleCell->setObjectName(QStringLiteral("K_Degit1"));
    sampleCell->move(453, 26);
    sampleCell->setUserSet(false);
    sampleCell->setValue(DigitValue(QStringLiteral("123")));

    Frame5[1] =
        frame(page, indexed("Frame5", 1), QStringLiteral("情報用数字の設定"), 10, 83, 517, 204);
    // Must come before gapBox, which copies the pointer when it is created. With the old value the
    // boxes would land in the colour frame.
    f = Frame5[1];
    const QString cellTail = QStringLiteral("コマ目に表示する。");
    const auto gapBox = [f](int k, const QString &text, int x, int y) {
        return put(new GapCheckBox(text, f), indexed("Check3", k), x, y);
    };
    // The run of six wide and two narrow spaces is the hole in the sentence that the 55 pixel list
    // at x 191 covers. Changing the caption's wording shifts the hole, and the list has to move
    // with it.
    GapCheckBox *stopBox =
        gapBox(0, QStringLiteral("停留所の順番（区間・個数）を、") + ideo(6) + spaces(2) + cellTail,
               19, 29);
    // Index 4 means different things in the two arrays: box 4 is an extra option on the row of box
    // 0, while list 4 is the column list on the row of box 3.
    infoCellBoxes[4] = checkBox(f, indexed("Check3", 4), QStringLiteral("0から数える"), 373, 30);
    GapCheckBox *seiriBox =
        gapBox(1, QStringLiteral("整理券番号を、") + spaces(2) + ideo(6) + cellTail, 19, 61);
    GapCheckBox *keitoBox =
        gapBox(2, QStringLiteral("系統番号を、") + spaces(2) + ideo(6) + cellTail, 19, 92);
    GapCheckBox *dataBox =
        gapBox(3,
               QStringLiteral("データの") + ideo(3) + spaces(2) + ideo(5) +
                   QStringLiteral("列目の値を、") + spaces(2) + ideo(6) + cellTail,
               19, 126);
    // The boxes are stored as plain check boxes for the bindings; the local pointers keep the
    // GapCheckBox type, which setGapWidgets() below needs.
    infoCellBoxes[0] = stopBox;
    infoCellBoxes[1] = seiriBox;
    infoCellBoxes[2] = keitoBox;
    infoCellBoxes[3] = dataBox;
    // The lists lie over the gaps of the captions, so they are made after the boxes.
    infoCellLists[0] = comboBox(f, indexed("Combo4", 0), 191, 27, 55);
    infoCellLists[1] = comboBox(f, indexed("Combo4", 1), 113, 60, 55);
    infoCellLists[2] = comboBox(f, indexed("Combo4", 2), 102, 92, 55);
    // List 4 is made before list 3 because it stands further left, at x 94 against 218. Qt's
    // default tab order follows creation, so the focus moves along the sentence from left to
    // right.
    infoCellLists[4] = comboBox(f, indexed("Combo4", 4), 94, 125, 55);
    infoCellLists[3] = comboBox(f, indexed("Combo4", 3), 218, 124, 55);
    stopBox->setGapWidgets({infoCellLists[0]});
    seiriBox->setGapWidgets({infoCellLists[1]});
    keitoBox->setGapWidgets({infoCellLists[2]});
    // The only caption with two gaps. Its lists are given in reading order, first the column and
    // then the cell, not in index order.
    dataBox->setGapWidgets({infoCellLists[4], infoCellLists[3]});
    // "0から数える" follows its row's caption.
    infoCellBoxes[4]->raise();
    // The row boxes start unticked, so the lists that belong to them start disabled, as does the
    // extra box on the first row. The row boxes themselves stay enabled.
    for (QComboBox *c : infoCellLists)
        c->setEnabled(false);
    infoCellBoxes[4]->setEnabled(false);
    Label7 = label(
        f, QStringLiteral("Label7"),
        QStringLiteral(
            "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
            "また、これら情報用数字は運賃の表示よりも優先されます。"),
        18, 167, 455, 26);
}

void OptionsWindow::buildPage3(QGroupBox *page)
{
    Label8[0] = label(page, indexed("Label8", 0), QStringLiteral("背景色："), 23, 27);
    stopNameColorButtons[0] = colorButton(page, indexed("Command9", 0), 0x00808080, 67, 23, 85, 20);
    Label8[1] = label(page, indexed("Label8", 1), QStringLiteral("文字色："), 164, 26);
    stopNameColorButtons[1] =
        colorButton(page, indexed("Command9", 1), 0x0000FFFF, 209, 22, 85, 20);
    Label9 = label(page, QStringLiteral("Label9"), QStringLiteral("フォントオプション："), 25, 67);
    stopNameFontList = comboBox(page, QStringLiteral("Combo3"), 127, 64, 251);
    // The position in this list is the value saved as StopNameFont, so reordering or inserting
    // entries changes the meaning of settings already stored. With five entries, setListIndex()
    // accepts -1 to 4 and throws for the rest.
    stopNameFontList->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                                QStringLiteral("漢字はゴシック、それ以外は明朝"),
                                QStringLiteral("漢字は明朝、それ以外はゴシック"),
                                QStringLiteral("英数字はゴシック、それ以外は明朝")});
    // Qt selects the first entry when items are added to an empty list. This restores "nothing
    // selected", which is saved as -1 and accepted again on loading.
    stopNameFontList->setCurrentIndex(-1);
    Check4 = checkBox(page, QStringLiteral("Check4"),
                      QStringLiteral("太字（表示の不具合はサポート対象外）"), 135, 93);
}

void OptionsWindow::buildPage4(QGroupBox *page)
{
    // A sound: its text box and, to its right, the "..." button that chooses the file.
    auto sound = [this](QWidget *parent, int i, int x, int y, int width) {
        // The index follows soundBindings(), not the place on the page: 0 and 1 are route setting
        // and reset, 7 to 10 the stepping sounds, and 3 to 6 those before an announcement. No call
        // here uses index 2, so a loop over these arrays must not take each slot as filled.
        soundFileEdits[i] = lineEdit(parent, indexed("txtSelectSound", i), x, y, width);
        // The button is 3 pixels taller than the text box and starts 2 above it, which centres the
        // two roughly. For sound 0, at 138, 19 and 359 wide, it lands at x 138 + 359 + 2 = 499 and
        // y 17.
        auto *b = button(parent, indexed("cmdSelectSound", i), QStringLiteral("..."), x + width + 2,
                         y - 2, 29, 22);
        soundFileButtons[i] = b;
    };
    const auto caseLabel = [](int n) { return QStringLiteral("「%1」の場合").arg(n); };

    Label1[0] = label(page, indexed("Label1", 0), QStringLiteral("系統設定時のサウンド："), 15, 21);
    sound(page, 0, 138, 19, 359);
    Label1[1] = label(page, indexed("Label1", 1), QStringLiteral("リセット時のサウンド："), 17, 48);
    sound(page, 1, 138, 45, 359);

    m_soundPageGroup = new QButtonGroup(this);
    m_soundPageGroup->setExclusive(true);
    auto *stepButton = new WrapPushButton(QStringLiteral("送り・戻し時のサウンド..."), page);
    auto *tapeButton = new WrapPushButton(QStringLiteral("放送前のサウンド..."), page);
    // Index 1 is the left button and 0 the right one. They touch, since 14 + 177 = 191, and look
    // like a pair of tabs.
    soundPageButtons[1] = put(stepButton, indexed("Option5", 1), 14, 72, 177, 25);
    soundPageButtons[0] = put(tapeButton, indexed("Option5", 0), 191, 72, 177, 25);
    for (int i : {1, 0}) {
        soundPageButtons[i]->setCheckable(true);
        soundPageButtons[i]->setAutoDefault(false);
        // The id is also the index into soundPages, so the button and the sub-page it opens share
        // one number.
        m_soundPageGroup->addButton(soundPageButtons[i], i);
    }

    // Both sub-pages fill the same rectangle, so only one may be visible at a time.
    soundPages[1] = frame(page, indexed("Frame2", 1), QStringLiteral("送り・戻し時のサウンド"), 12,
                          102, 515, 195);
    soundPages[0] = frame(
        page, indexed("Frame2", 0),
        QStringLiteral(
            "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"),
        12, 102, 515, 195);
    // A child of the page and not of a sub-page: it sits at y 300, just below the sub-pages' end
    // at 102 + 195 = 297, and stays in view whichever of them is in front.
    Label1[7] =
        label(page, indexed("Label1", 7),
              QStringLiteral(
                  "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
                  "あらかじめご了承ください。"),
              17, 300, 416, 30);

    // Stepping sounds.
    QGroupBox *f = soundPages[1];
    // This frame is nested in the one holding Option2(0) and Option2(1), which is why its two
    // buttons need a group of their own in buildLayout().
    Frame8 = frame(f, QStringLiteral("Frame8"), QStringLiteral("再生方法"), 11, 15, 492, 44);
    // The two ways of playing share one row; each wraps within its half.
    Option6[0] = wrapRadio(Frame8, indexed("Option6", 0),
                           QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                           12, 14, 255, 28);
    Option6[1] = wrapRadio(Frame8, indexed("Option6", 1),
                           QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"), 271,
                           14, 217, 28);
    Option6[1]->setChecked(true);
    // Option2 serves both sub-pages: 0 and 1 are the stepping choice, 2 and 3 the one before an
    // announcement. They are separate sets in spite of the shared name.
    Option2[0] =
        radio(f, indexed("Option2", 0), QStringLiteral("常に右記のサウンドを鳴らす"), 11, 68, true);
    sound(f, 7, 175, 63, 305);
    Option2[1] = wrapRadio(
        f, indexed("Option2", 1),
        QStringLiteral(
            "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
            "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"),
        11, 85, 489, 30);
    // The runs of spaces steer the wrapping inside the 88 pixel width, so that a free stretch is
    // left for the list placed over the label below. The width, the spaces and the list's position
    // depend on one another.
    auto *columnLabel =
        new GapLabel(QStringLiteral("運賃データの") + spaces(24) + ideo(9) +
                         QStringLiteral("列目") + spaces(21) + QStringLiteral("のデータが、"),
                     f);
    Label1[2] = put(columnLabel, indexed("Label1", 2), 11, 120, 88, 65);
    // Made after the label so that it lies on top; its place at 16, 141 is inside the label's
    // area, which runs from 11, 120 to 99, 185.
    Combo1 = comboBox(f, QStringLiteral("Combo1"), 16, 141, 56);
    columnLabel->setGapWidgets({Combo1});
    Label1[3] = label(f, indexed("Label1", 3), caseLabel(1), 107, 121);
    sound(f, 8, 167, 118, 309);
    Label1[4] = label(f, indexed("Label1", 4), caseLabel(2), 107, 146);
    sound(f, 9, 167, 143, 309);
    Label1[5] = label(f, indexed("Label1", 5), caseLabel(3), 107, 170);
    sound(f, 10, 168, 168, 309);

    // Pre-announcement sounds.
    f = soundPages[0];
    // From here on f is the other sub-page. The sound helper takes its parent as an argument, so
    // unlike gapBox on page 2 it is not tied to an earlier value of f.
    Frame9 = frame(f, QStringLiteral("Frame9"), QStringLiteral("再生方法"), 17, 16, 486, 48);
    Option7[0] = wrapRadio(Frame9, indexed("Option7", 0),
                           QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"), 13,
                           15, 250, 28);
    Option7[1] =
        wrapRadio(Frame9, indexed("Option7", 1),
                  QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"), 267, 15, 215, 28);
    Option7[0]->setChecked(true);
    Option2[2] =
        radio(f, indexed("Option2", 2), QStringLiteral("常に右記のサウンドを鳴らす"), 8, 73, true);
    sound(f, 3, 172, 68, 305);
    Option2[3] = wrapRadio(
        f, indexed("Option2", 3),
        QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                       "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
        8, 93, 494, 25);
    Label1[9] = label(f, indexed("Label1", 9), caseLabel(1), 7, 127);
    sound(f, 4, 67, 123, 409);
    Label1[10] = label(f, indexed("Label1", 10), caseLabel(2), 7, 149);
    sound(f, 5, 67, 145, 409);
    Label1[11] = label(f, indexed("Label1", 11), caseLabel(3), 7, 171);
    sound(f, 6, 67, 168, 409);

    // The stepping sounds' button is the selected one, so its sub-page is in front.
    soundPageButtons[1]->setChecked(true);
    // Only the announcement sub-page is hidden by hand; the stepping one is left alone and appears
    // together with its page.
    soundPages[0]->setVisible(false);
}

void OptionsWindow::buildPage5(QGroupBox *page)
{
    ticketPreviewBox = checkBox(page, QStringLiteral("chkUseSeiriPrev"),
                                QStringLiteral("整理券プレビュー機能を使用する"), 22, 15);

    Frame10 = frame(page, QStringLiteral("Frame10"), QStringLiteral("整理券プラグイン設定"), 10, 36,
                    516, 176);
    QGroupBox *f = Frame10;
    Label2 = label(
        f, QStringLiteral("Label2"),
        QStringLiteral(
            "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："),
        14, 18);
    ticketPluginFolderEdit = lineEdit(f, QStringLiteral("txtSeiriPlgDir"), 15, 31, 415, 20);
    Command1 = button(f, QStringLiteral("Command1"), QStringLiteral("..."), 431, 31, 35, 20);
    // "r" in Marlett is a cross. Hosts without Marlett get a plain multiplication sign.
    const bool hasMarlett = Fonts::installed(QStringLiteral("Marlett"));
    Command11 = button(f, QStringLiteral("Command11"),
                       hasMarlett ? QStringLiteral("r") : QString(QChar(0x00D7)), 469, 31, 35, 20);
    // The caption and the font hang on the same flag. In an ordinary font the caption "r" would
    // read as the letter, so neither may be changed without the other.
    if (hasMarlett)
        Command11->setFont(QFont(QStringLiteral("Marlett")));
    Label11 =
        label(f, QStringLiteral("Label11"), QStringLiteral("上記プラグインのプロパティ："), 13, 54);
    pluginInfoList = put(new QListWidget(f), QStringLiteral("List1"), 6, 68, 301, 100);
    Label13 =
        label(f, QStringLiteral("Label13"), QStringLiteral("上記プラグインの特記事項："), 311, 54);
    // Made directly with a fixed size, so it needs no sizing step at polish.
    txtPlginComment =
        put(new QPlainTextEdit(f), QStringLiteral("txtPlginComment"), 311, 67, 197, 101);
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = txtPlginComment->palette();
    // A text edit paints its background with the Base role, so the grey that the window sets for
    // Window and Button does not reach it.
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    txtPlginComment->setPalette(grey);

    Frame7 = frame(
        page, QStringLiteral("Frame7"),
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
        10, 219, 516, 109);
    f = Frame7;
    // Indexes 0, 1 and 2 are bound to DateNow, DateKeep and DateFixed in ticketBindings(), so the
    // order here matters to the saved settings.
    ticketDateOptions[0] =
        radio(f, indexed("Option4", 0),
              QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
              16, 16, true);
    ticketDateOptions[1] =
        radio(f, indexed("Option4", 1),
              QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), 16, 37);
    Label14 = label(
        f, QStringLiteral("Label14"),
        QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで"
                       "整理券の日付変更を行いません。"),
        36, 54, 463, 25);
    Label14->setAttribute(Qt::WA_TranslucentBackground);
    ticketDateOptions[2] =
        radio(f, indexed("Option4", 2), QStringLiteral("右記の日付に固定"), 16, 85);
    // Holds the fixed date as text: ticketBindings() saves and restores FixedDate through this
    // label, so whatever is displayed is what gets stored. As the text is empty now, label()
    // installs no sizer and the field keeps its 89 by 19 size.
    todayLabel = label(f, QStringLiteral("Label10"), QString(), 149, 84, 89, 19);
    // label() turns wrapping on whenever a width is given; a date has to stay on one line.
    todayLabel->setWordWrap(false);
    todayLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    todayLabel->setLineWidth(1);
    todayLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command7 =
        button(f, QStringLiteral("Command7"), QStringLiteral("日付選択..."), 242, 83, 78, 21);

    for (QGroupBox *g : {Frame10, Frame7}) {
        // The preview box starts unticked, so both setting frames begin disabled and hidden.
        // Bringing them back takes both steps.
        g->setEnabled(false);
        g->setVisible(false);
    }
}

// Switches the window between two modes: the plain fixed layout, and one where everything but OK
// moves into a scroll area because the available space is too small. A null m_scroll marks the
// plain mode. The same widgets are moved back and forth, so the pointers held elsewhere stay
// valid.
void OptionsWindow::fitInto(const QSize &available)
{
    const QSize full(LayoutWidth, LayoutHeight);
    const QRect okPlace(533, 343, 92, 25);
    const bool fits = available.width() >= full.width() && available.height() >= full.height();
    // Leaves at once when the current mode already suits the space: it fits and nothing scrolls,
    // or it does not fit and the scroll area is there.
    if (fits == !m_scroll)
        return;
    if (fits) {
        // Back to the plain layout, the very same pixels as a window that always fitted.
        for (QWidget *w : m_scrolled->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // Changing the parent hides a widget, so its state is noted first and put back
            // afterwards. isHidden() is the right question: isVisible() would be false for each of
            // them while the window itself is not shown, and the front page would be lost.
            const bool shown = !w->isHidden();
            w->setParent(this);
            w->setVisible(shown);
        }
        // The scroll area owns m_scrolled and deletes it too, along with whatever is still inside.
        // The children must therefore have been moved out by the loop above.
        delete m_scroll;
        // Both pointers are cleared because m_scroll doubles as the mode flag tested at the top.
        m_scroll = nullptr;
        m_scrolled = nullptr;
        okButton->setGeometry(okPlace);
        setFixedSize(full);
        return;
    }
    // Created without a parent on purpose: as a child of the window it would turn up in the search
    // below and be put inside itself. The scroll area is made after the loop for the same reason.
    m_scrolled = new QWidget;
    m_scrolled->setFixedSize(full);
    // With no parent there is no palette to inherit yet, so the window's grey is copied over.
    m_scrolled->setPalette(palette());
    m_scrolled->setAutoFillBackground(true);
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // OK stays with the window so that it does not scroll away, and a child that is a window
        // of its own, such as a dialog, is left where it is.
        if (w == okButton || w->isWindow())
            continue;
        const bool shown = !w->isHidden();
        w->setParent(m_scrolled);
        w->setVisible(shown);
    }
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroller"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Hands ownership of m_scrolled to the scroll area.
    m_scroll->setWidget(m_scrolled);
    // OK below the scrolling part, in the window's bottom-right corner: always in reach.
    const int okRow = okPlace.height() + 8;
    // Each side follows the available space but never drops below 160 by 120, even if less is
    // available, and never exceeds the full layout.
    const QSize size(std::min(full.width(), std::max(available.width(), 160)),
                     std::min(full.height(), std::max(available.height(), 120)));
    setFixedSize(size);
    // The bottom okRow pixels, 25 + 8 = 33, are kept free for OK. In a window 500 by 300 the
    // scrolling part is 267 high and OK goes to x 500 - 92 - 7 = 401 and y 300 - 33 + 4 = 271,
    // ending 4 pixels above the edge.
    m_scroll->setGeometry(0, 0, size.width(), size.height() - okRow);
    okButton->setGeometry(size.width() - okPlace.width() - 7, size.height() - okRow + 4,
                          okPlace.width(), okPlace.height());
    okButton->raise();
    // Qt does not show a child added to a window that is already visible, so it has to be shown
    // explicitly.
    m_scroll->show();
}
