// SPDX-License-Identifier: MIT
// Keyboard operation of the control panel: the keys, the access keys, the tooltips and the
// focus order. Every key presses the button it stands for, so a disabled button stays inert.
#include "app/ControlPanel.h"

#include "app/widgets/BackColorButton.h"
#include "app/widgets/ReversedScrollBar.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace {

// Lets the control panel be worked from the keyboard. setupKeyboard() gives the buttons their Alt
// shortcuts and tooltips and sends their events through the panel's event filter. A key that
// reaches keyPressEvent() goes to panelKey(), which clicks a button or edits the entry, and what
// it declines goes on to QDialog. The input mode in m_route decides which entry frame is live, so
// updateEntryFocus() must run after a change of mode. This helper appends the key names in
// full-width brackets.
QString withKeys(const QString &what, const QString &keys)
{
    return what + QStringLiteral("（") + keys + QStringLiteral("）");
}

// The key combination does the work; the keys text is only what the tooltip shows, so the two must
// be kept in step by hand. QAbstractButton replaces its shortcut when its text is set, so captions
// have to be in place before this runs.
void setAccessKey(QAbstractButton *button, QKeyCombination key, const QString &tip,
                  const QString &keys)
{
    button->setShortcut(QKeySequence(key));
    button->setToolTip(withKeys(tip, keys));
}

} // namespace

void ControlPanel::setupKeyboard()
{
    for (int d = 0; d <= 9; ++d)
        keypadButtons[d]->setToolTip(
            withKeys(QStringLiteral("数字 %1").arg(d), QString::number(d)));
    keypadButtons[10]->setToolTip(withKeys(QStringLiteral("系統番号の入力"), QStringLiteral("K")));
    keypadButtons[11]->setToolTip(withKeys(QStringLiteral("区間番号の入力"), QStringLiteral("-")));
    for (QPushButton *reset : resetButtons)
        reset->setToolTip(withKeys(QStringLiteral("系統を設定します"), QStringLiteral("Enter")));

    setAccessKey(eraseButton, Qt::ALT | Qt::Key_E, QStringLiteral("表示を消去します"),
                 QStringLiteral("Delete, Alt+E"));
    setAccessKey(stepButtons[0], Qt::ALT | Qt::Key_B, QStringLiteral("前の停留所に戻します"),
                 QStringLiteral("Page Up, ←, Alt+B"));
    setAccessKey(stepButtons[1], Qt::ALT | Qt::Key_N, QStringLiteral("次の停留所に送ります"),
                 QStringLiteral("Page Down, →, Alt+N"));
    setAccessKey(tapeBackButton, Qt::ALT | Qt::Key_R, QStringLiteral("前の放送を流します"),
                 QStringLiteral("Alt+R"));
    setAccessKey(tapeNextButton, Qt::ALT | Qt::Key_A, QStringLiteral("次の放送を流します"),
                 QStringLiteral("Alt+A"));
    setAccessKey(tapeStopButton, Qt::ALT | Qt::Key_X, QStringLiteral("放送を止めます"),
                 QStringLiteral("Alt+X"));
    setAccessKey(tapeSetButton, Qt::ALT | Qt::Key_J, QStringLiteral("音声を調節します"),
                 QStringLiteral("Alt+J"));
    setAccessKey(backlightButtons[0], Qt::ALT | Qt::Key_O, QStringLiteral("バックライトを消します"),
                 QStringLiteral("Alt+O"));
    setAccessKey(backlightButtons[1], Qt::ALT | Qt::Key_1, QStringLiteral("バックライト ON1"),
                 QStringLiteral("Alt+1"));
    setAccessKey(backlightButtons[2], Qt::ALT | Qt::Key_2, QStringLiteral("バックライト ON2"),
                 QStringLiteral("Alt+2"));
    setAccessKey(lateNightBox, Qt::ALT | Qt::Key_M, QStringLiteral("運賃を深夜料金（2倍）にします"),
                 QStringLiteral("Alt+M"));
    setAccessKey(settingsButton, Qt::ALT | Qt::Key_S, QStringLiteral("オプションを設定します"),
                 QStringLiteral("Alt+S"));
    setAccessKey(versionButton, Qt::ALT | Qt::Key_V, QStringLiteral("バージョン情報を表示します"),
                 QStringLiteral("Alt+V"));
    // Its tooltip is its own (it changes with the state); the key is listed in the README.
    previewToggle->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    // Named as their labels; the bars' interfaces report the value the way it is shown.
    scrollBars[0]->setAccessibleName(scrollCaptions[0]->text());
    scrollBars[1]->setAccessibleName(scrollCaptions[1]->text());
    scrollBars[0]->setToolTip(
        withKeys(QStringLiteral("停名のスクロール速度"), QStringLiteral("←, →")));
    scrollBars[1]->setToolTip(
        withKeys(QStringLiteral("スクロール前の待ち時間 (ms)"), QStringLiteral("←, →")));

    // The scroll bars take the focus too, so the arrow keys can set them.
    for (ReversedScrollBar *bar : scrollBars) {
        bar->setFocusPolicy(Qt::StrongFocus);
        // The proxy passes focus given to the wrapper on to the inner bar, which handles the arrow
        // keys.
        bar->setFocusProxy(bar->bar());
        bar->bar()->setFocusPolicy(Qt::StrongFocus);
    }
    // A button turns Left and Right into focus moves; here they step the route. The backlight
    // group keeps them: they choose among its three buttons.
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        if (backlightGroup->buttons().contains(button))
            continue;
        // The search finds only buttons that exist by now; one created later would keep Qt's focus
        // moves.
        button->installEventFilter(this);
    }
    updateEntryFocus();
}

// Only the route-entry frame in front takes the focus: Tab never lands on a hidden control.
void ControlPanel::updateEntryFocus()
{
    // Mode 0 has the keypad, frame 1, in front and the digit lists, frame 0, behind; other modes
    // swap them.
    QGroupBox *front = entryFrames[m_route.InputMode() == 0 ? 1 : 0];
    QGroupBox *behind = entryFrames[m_route.InputMode() == 0 ? 0 : 1];
    const bool focusWasBehind = behind->isAncestorOf(focusWidget());
    for (QWidget *w : behind->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QListWidget *>(w))
            w->setFocusPolicy(Qt::NoFocus);
    }
    for (QWidget *w : front->findChildren<QWidget *>()) {
        if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QListWidget *>(w))
            w->setFocusPolicy(Qt::StrongFocus);
    }
    // NoFocus does not take away focus a widget already holds, so it is moved by hand; focus
    // elsewhere in the panel is left alone.
    if (focusWasBehind)
        (m_route.InputMode() == 0 ? static_cast<QWidget *>(keypadButtons[7]) : routeDigitLists[0])
            ->setFocus(Qt::OtherFocusReason);
}

void ControlPanel::eraseLastDigit()
{
    m_route.eraseLastDigit();
    showEntry();
}

// Returns true when the key is used up, even if the button it clicked was disabled and did
// nothing.
bool ControlPanel::panelKey(const QKeyEvent *event)
{
    // Numeric-pad keys count as the plain ones, but Shift, Ctrl or Alt ends it here: Alt+1 belongs
    // to the backlight and does not type a 1.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier)
        return false;
    const bool keypad = m_route.InputMode() == 0;
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        if (!keypad)
            return false;
        // Qt's digit keys are consecutive: Key_7 - Key_0 is 7, the index of that digit's button.
        keypadButtons[key - Qt::Key_0]->click();
        return true;
    }
    switch (key) {
    case Qt::Key_K:
    case Qt::Key_Slash:
        if (!keypad)
            return false;
        keypadButtons[10]->click();
        return true;
    case Qt::Key_Minus:
    case Qt::Key_Asterisk:
        if (!keypad)
            return false;
        keypadButtons[11]->click();
        return true;
    case Qt::Key_Backspace:
        // Backspace has no button of its own, so the 0 button stands for the frame: when
        // eraseClicked() disables the frame, its children are disabled with it.
        if (!keypad || !keypadButtons[0]->isEnabled())
            return false;
        eraseLastDigit();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Button 1 sets the typed number and button 0 the listed digits, as in resetClicked().
        // Handling Enter here also keeps it from QDialog, which would press a default button.
        resetButtons[keypad ? 1 : 0]->click();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_Right:
        stepButtons[1]->click();
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        stepButtons[0]->click();
        return true;
    case Qt::Key_Delete:
        // The erase button is a toggle, so a second Delete brings the display back.
        eraseButton->click();
        return true;
    default:
        return false;
    }
}

bool ControlPanel::accessKey(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::AltModifier))
        return false;
    const QKeySequence pressed(event->keyCombination());
    for (QAbstractButton *button : findChildren<QAbstractButton *>()) {
        // Disabled or hidden buttons are passed over and the search goes on. isVisibleTo(this)
        // does not depend on the panel itself being shown.
        if (button->shortcut() == pressed && button->isEnabled() && button->isVisibleTo(this)) {
            button->click();
            return true;
        }
    }
    return false;
}

void ControlPanel::keyPressEvent(QKeyEvent *event)
{
    if (panelKey(event))
        return;
    QDialog::keyPressEvent(event);
}
