// SPDX-License-Identifier: MIT
#include "platform/QtResLib.h"
#include "ModalDriver.h"
#include "platform/dialogs/DatePickerDialog.h"
#include "platform/dialogs/DigitSettingsDialog.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// Tests QtResLib in two ways: its static conversions are called directly, and its blocking dialog
// calls are driven from inside the process. For a dialog, whenModalShown is set up first, because
// the call that follows doesn't return until the dialog closes; the callback then plays the user,
// changing widgets and accepting or rejecting. Afterwards the tests check the return value,
// nonzero for accepted and 0 for cancelled, and the variables passed in, which change only on
// acceptance.
TEST(QtResLib, FilterPairsBecomeQtNameFilters)
{
    struct Case
    {
        QString filter;
        QStringList expected;
    };
    // A filter is a run of description and pattern pairs, each part ended by a NUL, with an empty
    // part closing the list. QStringLiteral takes its length from the literal, so the embedded
    // NULs survive. Semicolons between patterns become spaces, the separator Qt expects.
    const Case cases[] = {
        {QStringLiteral("Waveサウンド(*.wav)\0*.wav\0MP3サウンド(*.mp3)\0*.mp3\0"
                        "MIDIシーケンス(*.mid)\0*.mid\0\0"),
         {QStringLiteral("Waveサウンド(*.wav) (*.wav)"),
          QStringLiteral("MP3サウンド(*.mp3) (*.mp3)"),
          QStringLiteral("MIDIシーケンス(*.mid) (*.mid)")}},
        {QStringLiteral("整理券プラグイン(*.4SP)\0*.4SP\0\0"),
         {QStringLiteral("整理券プラグイン(*.4SP) (*.4SP)")}},
        // Several patterns, and no final NUL.
        {QStringLiteral("画像\0*.bmp;*.gif;*.jpg\0"), {QStringLiteral("画像 (*.bmp *.gif *.jpg)")}},
        // A description without its pattern, and anything after the double NUL, is dropped.
        {QStringLiteral("A\0*.a\0\0B\0*.b\0\0"), {QStringLiteral("A (*.a)")}},
        {QStringLiteral("A\0*.a\0B"), {QStringLiteral("A (*.a)")}},
        {QString(), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QtResLib::nameFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(QtResLib, ColorRefIsRedInTheLowByte)
{
    // Read from the low byte up, 0x0072D2F8 is red F8, green D2, blue 72, the reverse of the usual
    // RRGGBB order.
    EXPECT_EQ(QtResLib::toQColor(0x0072D2F8), QColor(0xF8, 0xD2, 0x72));
    EXPECT_EQ(QtResLib::toColorRef(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    // The top byte is not part of the colour: FF there is gone after the round trip.
    EXPECT_EQ(QtResLib::toColorRef(QtResLib::toQColor(0xFF808080)), 0x00808080u);
}

TEST(QtResLib, OnlyVistaIsNamedVista)
{
    EXPECT_EQ(QtResLib::osNameFor("windows", "6.0.6002", "Windows"),
              QStringLiteral("Windows Vista"));
    EXPECT_EQ(QtResLib::osNameFor("windows", "6.1.7601", "Windows 7"), QStringLiteral("Windows 7"));
    EXPECT_EQ(QtResLib::osNameFor("windows", "10.0.19045", "Windows 10"),
              QStringLiteral("Windows 10"));
    // A version starting with 6.0 is not enough: the system type must also be "windows", or the
    // given name is kept.
    EXPECT_EQ(QtResLib::osNameFor("debian", "6.0.0", "Debian GNU/Linux 12"),
              QStringLiteral("Debian GNU/Linux 12"));
}

TEST(QtResLib, SystemTimeCarriesDateAndWeekday)
{
    SystemTime st;
    // The hour is set beforehand to show that filling in a date also clears the time.
    st.wHour = 9;
    QtResLib::fillSystemTime(QDate(2010, 1, 5), st);
    EXPECT_EQ(st.wYear, 2010);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 5);
    EXPECT_EQ(st.wDayOfWeek, 2); // Tuesday
    EXPECT_EQ(st.wHour, 0);
    // Qt numbers Sunday as 7, whereas this record wants 0, so Sunday is the day that needs
    // converting.
    QtResLib::fillSystemTime(QDate(2023, 1, 1), st);
    EXPECT_EQ(st.wDayOfWeek, 0); // Sunday
}

TEST(DigitSettingsDialog, OffersOnlyValuesTheCellAccepts)
{
    // Out-of-range values, as a loaded settings file may hold, are shown within range.
    const DigitSettingsDialog dialog(3, -1, 5, 9);
    // The first argument sets the ranges. With 3, shift runs to 2 and fillZero to 3, so -1, 5 and
    // 9 come out as 0, 2 and 3.
    EXPECT_EQ(dialog.zeroMode(), 0);
    EXPECT_EQ(dialog.shift(), 2);
    EXPECT_EQ(dialog.fillZero(), 3);
    EXPECT_EQ(dialog.shiftBox->maximum(), 2);
    EXPECT_EQ(dialog.fillZeroBox->maximum(), 3);

    // With 15 the limits are 14 and 15, so values right at the edge must pass unchanged.
    const DigitSettingsDialog inRange(15, 3, 14, 15);
    EXPECT_EQ(inRange.zeroMode(), 3);
    EXPECT_EQ(inRange.shift(), 14);
    EXPECT_EQ(inRange.fillZero(), 15);
}

TEST(QtResLib, DigitSettingsAcceptedAndCancelled)
{
    QtResLib lib;
    // These three are both input and output: the dialog starts from them and writes them back when
    // accepted.
    int16_t zeroMode = 1, shift = 0, fillZero = 2;

    whenModalShown([](QWidget *w) {
        auto *d = qobject_cast<DigitSettingsDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->zeroModeButtons[2]->setChecked(true);
        d->shiftBox->setValue(1);
        d->fillZeroBox->setValue(3);
        d->accept();
    });
    EXPECT_EQ(lib.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 1);
    EXPECT_EQ(zeroMode, 2);
    EXPECT_EQ(shift, 1);
    EXPECT_EQ(fillZero, 3);

    whenModalShown([](QWidget *w) {
        auto *d = qobject_cast<DigitSettingsDialog *>(w);
        ASSERT_NE(d, nullptr);
        // The widgets are changed before the cancel, so that a dialog writing back its values
        // regardless would be noticed.
        d->zeroModeButtons[0]->setChecked(true);
        d->shiftBox->setValue(0);
        d->reject();
    });
    int16_t loadedShift = 7; // cancel hands back even an out-of-range value untouched
    EXPECT_EQ(lib.Call_dlg100(nullptr, 3, zeroMode, loadedShift, fillZero), 0);
    EXPECT_EQ(zeroMode, 2);
    EXPECT_EQ(loadedShift, 7);
    EXPECT_EQ(fillZero, 3);
}

// The keyboard starts on the mode in use: Space there must not choose another one.
TEST(QtResLib, DigitSettingsOpenWithTheFocusOnTheModeInUse)
{
    QtResLib lib;
    int16_t zeroMode = 2, shift = 0, fillZero = 0;
    whenModalShown([](QWidget *w) {
        QWidget *focus = w->focusWidget();
        ASSERT_NE(focus, nullptr);
        // Space checks the radio button that has the focus. Were that any button but the one for
        // mode 2, the accepted result would differ from 2.
        QTest::keyClick(focus, Qt::Key_Space);
        static_cast<QDialog *>(w)->accept();
    });
    EXPECT_EQ(lib.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 1);
    EXPECT_EQ(zeroMode, 2);
}

TEST(QtResLib, DatePickerFillsTheRecordOnlyWhenAccepted)
{
    QtResLib lib;
    SystemTime st;
    whenModalShown([](QWidget *w) {
        auto *d = qobject_cast<DatePickerDialog *>(w);
        ASSERT_NE(d, nullptr);
        d->calendar->setSelectedDate(QDate(2010, 1, 5));
        d->accept();
    });
    EXPECT_NE(lib.Call_dlg111(nullptr, st), 0);
    EXPECT_EQ(st.wYear, 2010);
    EXPECT_EQ(st.wMonth, 1);
    EXPECT_EQ(st.wDay, 5);

    // A fresh record starts out as zeros, so zeros after the cancel mean that no date was written.
    SystemTime zero;
    whenModalShown([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    EXPECT_EQ(lib.Call_dlg111(nullptr, zero), 0);
    EXPECT_EQ(zero.wYear, 0);
    EXPECT_EQ(zero.wDay, 0);
}

TEST(QtResLib, ColourDialogUsesAndKeepsTheCustomColours)
{
    QtResLib lib;
    CustColors cust{};
    cust[0] = 0x000000FF;  // red
    cust[16] = 0x00ABCDEF; // beyond Qt's 16: carried along
    uint32_t color = 0x00808080;

    QColor startColor, firstCustom;
    whenModalShown([&](QWidget *w) {
        auto *d = qobject_cast<QColorDialog *>(w);
        ASSERT_NE(d, nullptr);
        // These are read while the dialog is open and checked after the call. The custom colours
        // are static in QColorDialog, so they can show whether cust was copied in before the
        // dialog appeared.
        startColor = d->currentColor();
        firstCustom = QColorDialog::customColor(0);
        QColorDialog::setCustomColor(1, QColor(0, 0, 255)); // the user adds one
        d->setCurrentColor(QColor(0x12, 0x34, 0x56));
        d->accept();
    });
    EXPECT_NE(lib.Rk3ChooseColor(nullptr, color, cust), 0);
    EXPECT_EQ(startColor, QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(firstCustom, QColor(255, 0, 0));
    EXPECT_EQ(color, 0x00563412u);
    EXPECT_EQ(cust[0], 0x000000FFu);
    // Blue belongs in the third byte, so QColor(0, 0, 255) comes back as 0x00FF0000.
    EXPECT_EQ(cust[1], 0x00FF0000u);
    EXPECT_EQ(cust[16], 0x00ABCDEFu);

    const CustColors before = cust;
    whenModalShown([](QWidget *w) {
        auto *d = static_cast<QColorDialog *>(w);
        // This changes Qt's own static list at once, and rejecting the dialog doesn't undo it. The
        // call must therefore not copy that list back into cust after a cancel.
        QColorDialog::setCustomColor(2, Qt::green);
        d->setCurrentColor(Qt::white);
        d->reject();
    });
    EXPECT_EQ(lib.Rk3ChooseColor(nullptr, color, cust), 0);
    EXPECT_EQ(color, 0x00563412u);
    EXPECT_EQ(cust, before);
}

TEST(QtResLib, DialogsStartAtWhatTheyChoose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("sounds"));
    QFile wav(dir.filePath("sounds/step.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.close();
    const QString sounds = dir.filePath("sounds");
    struct Case
    {
        QString path, start;
    };
    // A path that exists is kept as it is. Otherwise folders are dropped from the end until one
    // exists: sounds/gone/deeper/x.mid goes back through deeper and gone to sounds. An empty path
    // stays empty.
    const Case cases[] = {
        {wav.fileName(), wav.fileName()},
        {sounds, sounds},
        // Moved away since it was chosen: its nearest folder still there.
        {dir.filePath("sounds/gone.wav"), sounds},
        {dir.filePath("sounds/gone/deeper/x.mid"), sounds},
        {QDir::toNativeSeparators(dir.filePath("sounds/gone.wav")), sounds},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QtResLib::startAt(c.path), c.start) << c.path.toStdString();

    // The dialog itself opens there.
    QtResLib res;
    QString shown;
    whenModalShown([&](QWidget *modal) {
        if (auto *dialog = qobject_cast<QFileDialog *>(modal))
            shown = dialog->directory().absolutePath();
        // Closing stands outside the if so that a modal window of another type is ended too and
        // the call returns; shown then stays empty and the check below fails.
        modal->close();
    });
    res.Rk3FileDlg(nullptr, 0, QStringLiteral("Wave\0*.wav\0\0"), dir.filePath("sounds/gone.wav"),
                   QStringLiteral("サウンドの選択"));
    EXPECT_EQ(shown, sounds);
}
