// SPDX-License-Identifier: MIT
#include "ControlPanelTest.h"

#include <QGuiApplication>
#include <QScreen>

#include "controls/StopNameMatrix.h"

#include <QClipboard>
#include <QMenu>
#include <QScrollBar>

#include "app/widgets/ReversedScrollBar.h"

namespace {

// Drives the control panel as a user would, with clicks, keys and closing, and then reads the
// effect from the panel, the display window, the recorded messages and the logs of the fakes. The
// fixture adds nothing of its own: its base starts the whole program in the constructor, so a test
// begins with both windows in place. A message box request lands in `messages` and gets the value
// that `answer` has at that moment, so a test sets `answer` before it acts.
class ControlPanelShellTest : public ControlPanelTest
{
};

TEST_F(ControlPanelShellTest, LoadTitlesTheDisplayWindowAndShapesTheKeys)
{
    EXPECT_EQ(form().windowTitle(), QStringLiteral("ルミカド - 型番:rk24"));
    EXPECT_EQ(controlPanel().windowTitle(), QStringLiteral("集中操作盤"));
    EXPECT_EQ(controlPanel().size(), QSize(353, 173));
    for (BackColorButton *key : controlPanel().keypadButtons) {
        const QRegion region = key->mask();
        // The mask spans x 2 to 27 and y 2 to 24. Its corner pixel (2, 2) is cut away while the
        // neighbour (3, 2) is kept, which the bounding box alone would not show.
        EXPECT_EQ(region.boundingRect(), QRect(2, 2, 26, 23)) << key->objectName().toStdString();
        EXPECT_FALSE(region.contains(QPoint(2, 2)));
        EXPECT_TRUE(region.contains(QPoint(3, 2)));
    }
    EXPECT_EQ(controlPanel().findChild<QWidget *>(QStringLiteral("CommandButton1(10)")),
              controlPanel().keypadButtons[10]);
}

TEST_F(ControlPanelShellTest, QuitAnsweredNoKeepsEverything)
{
    answer = QMessageBox::No;
    EXPECT_FALSE(controlPanel().close());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("ルミカドを終了しますか？"));
    EXPECT_EQ(messages[0].title, QStringLiteral("ルミカドの終了確認"));
    EXPECT_EQ(messages[0].buttons, MessageRequest::YesNo);
    EXPECT_EQ(messages[0].icon, MessageRequest::Question);
    EXPECT_TRUE(controlPanel().isVisible());
    EXPECT_TRUE(form().isVisible());
    // A refusal has to come before the shutdown steps: neither the quit request nor the release of
    // the voice may have happened.
    EXPECT_FALSE(tp->quitRequested());
    EXPECT_FALSE(tp.speech.log.contains(QStringLiteral("release")));

    // Escape does not close the panel either.
    QTest::keyClick(&controlPanel(), Qt::Key_Escape);
    EXPECT_TRUE(controlPanel().isVisible());
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(ControlPanelShellTest, QuitAnsweredYesClosesTheSoundsReleasesTheVoiceAndEnds)
{
    answer = QMessageBox::Yes;
    // Drops what starting up logged, so the count of close commands below covers the quit alone.
    tp.media.log.clear();
    // The settings are on disk before the engine is let go, which may hang.
    bool savedBeforeRelease = false;
    // The file is looked for inside the release call itself; a look after close() would find it
    // whichever came first.
    tp.speech.onRelease = [&] { savedBeforeRelease = QFile::exists(tp.settingsPath()); };
    EXPECT_TRUE(controlPanel().close());
    EXPECT_TRUE(savedBeforeRelease);
    EXPECT_TRUE(tp->quitRequested());
    EXPECT_EQ(tp.media.log.filter(QStringLiteral("close ")).size(), 4);
    EXPECT_TRUE(tp.speech.log.contains(QStringLiteral("release")));
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(messages.size(), 1u); // closing the windows on the way asks no more

    // The program's exit() outlives this test and would end every later event loop at once;
    // a run of the application loop clears it.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // exec() blocks, so the timer that ends it has to be queued first.
    QCoreApplication::exec();
}

TEST_F(ControlPanelShellTest, ScrollBarsRunTheirHandlerOnlyOnAChange)
{
    StopNameMatrix *stopName = form().stopNameMatrix;
    EXPECT_EQ(controlPanel().scrollValues[0]->text(), QStringLiteral("1"));
    EXPECT_EQ(controlPanel().scrollValues[1]->text(), QStringLiteral("0"));
    // 5 and 1500 are not what the bars show (1 and 0), because no handler has run yet. That makes
    // them the sign below that it still has not.
    EXPECT_EQ(stopName->Speed(), 5);
    EXPECT_EQ(stopName->ScrollStartWait(), 1500);

    controlPanel().scrollBars[0]->setValue(1); // no change, no handler
    EXPECT_EQ(stopName->Speed(), 5);

    // The bars are reversed: the left arrow raises the value.
    QTest::mouseClick(controlPanel().scrollBars[0]->bar(), Qt::LeftButton, {}, QPoint(3, 6));
    EXPECT_EQ(controlPanel().scrollBars[0]->value(), 2);
    EXPECT_EQ(controlPanel().scrollValues[0]->text(), QStringLiteral("2"));
    EXPECT_EQ(stopName->Speed(), 2);
    // One run of the handler hands over both values: the wait falls from 1500 to 0, the value of
    // the bar that was not touched.
    EXPECT_EQ(stopName->ScrollStartWait(), 0);

    // A value set from code runs the handler too, as long as it differs from the current one.
    controlPanel().scrollBars[1]->setValue(3000);
    EXPECT_EQ(controlPanel().scrollValues[1]->text(), QStringLiteral("3000"));
    EXPECT_EQ(stopName->ScrollStartWait(), 3000);
    EXPECT_EQ(stopName->Speed(), 2);
    // The other end of the reversed bar lowers the value by one, from 3000 to 2999.
    QTest::mouseClick(controlPanel().scrollBars[1]->bar(), Qt::LeftButton, {}, QPoint(90, 6));
    EXPECT_EQ(controlPanel().scrollBars[1]->value(), 2999);
}

TEST_F(ControlPanelShellTest, PreviewToggleWidensAndNarrowsKeepingTheLeftEdge)
{
    // Where the wide panel fits: only a screen edge moves it (see ScreenPlacementTest).
    controlPanel().move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() +
                        QPoint(10, 10));
    const int left = controlPanel().x();
    const int border = 6; // the classic dialog border
    click(controlPanel().previewToggle);
    // width() leaves the frame out, so the inner width is 594 here and 353 once narrowed, the
    // width the panel starts with.
    EXPECT_EQ(controlPanel().width() + border, 600);
    EXPECT_EQ(controlPanel().previewToggle->text(), QStringLiteral("<<"));
    EXPECT_EQ(controlPanel().previewToggle->toolTip(),
              QStringLiteral("整理券プレビューを隠します"));
    EXPECT_EQ(controlPanel().x(), left);
    EXPECT_TRUE(controlPanel().rect().contains(controlPanel().ticketPreview->geometry()));
    EXPECT_TRUE(controlPanel().rect().contains(controlPanel().companyChoice->geometry()));
    click(controlPanel().previewToggle);
    EXPECT_EQ(controlPanel().width() + border, 359);
    EXPECT_EQ(controlPanel().previewToggle->text(), QStringLiteral(">>"));
    EXPECT_EQ(controlPanel().previewToggle->toolTip(),
              QStringLiteral("整理券プレビューを開きます"));
    EXPECT_EQ(controlPanel().x(), left);
}

TEST_F(ControlPanelShellTest, RightClickOnThePreviewOpensTheMenuAndCopyPutsThePaneOnTheClipboard)
{
    click(controlPanel().previewToggle);
    QTest::mouseClick(controlPanel().ticketPreview, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(controlPanel().previewMenu->isVisible());
    QTest::mouseClick(controlPanel().ticketPreview, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_TRUE(controlPanel().previewMenu->isVisible());
    EXPECT_EQ(controlPanel().previewCopyAction->text(), QStringLiteral("コピー(&C)"));
    controlPanel().previewMenu->hide();

    // Text put there beforehand shows that the copy replaces what the clipboard held; the last
    // check expects it gone.
    QGuiApplication::clipboard()->setText(QStringLiteral("old"));
    controlPanel().previewCopyAction->trigger();
    const QImage copied = QGuiApplication::clipboard()->image();
    // ASSERT guards the pixel reads: (219, 92) is the last pixel of a 220 x 93 image.
    ASSERT_EQ(copied.size(), QSize(220, 93));
    EXPECT_EQ(copied.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(copied.pixelColor(219, 92), QColor(Qt::white));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(ControlPanelShellTest, VersionTextNamesTheModelTheVersionAndTheYearOfTheClock)
{
    // Two years, so that neither a fixed year nor the real clock could pass both rounds.
    for (int year : {2010, 2031}) {
        tp.clock.setNow(QDateTime(QDate(year, 6, 1), QTime(12, 0)));
        click(controlPanel().versionButton);
        ASSERT_FALSE(tp.resLib.dlg110Calls.empty());
        const auto &call = tp.resLib.dlg110Calls.back();
        EXPECT_EQ(call.owner, &controlPanel());
        EXPECT_EQ(call.kind, 1);
        const QStringList lines = call.text.split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), 6) << call.text.toStdString(); // five lines, each ended by CR LF
        EXPECT_EQ(lines[0], QStringLiteral("型番：rk24"));
        EXPECT_EQ(lines[1], QStringLiteral("バージョン：%1.%2.%3")
                                .arg(RK24_VERSION_MAJOR)
                                .arg(RK24_VERSION_MINOR)
                                .arg(RK24_VERSION_PATCH));
        EXPECT_EQ(lines[2], QString());
        EXPECT_FALSE(lines[3].isEmpty());
        EXPECT_TRUE(lines[4].endsWith(QString::number(year)));
        EXPECT_EQ(lines[5], QString());
        EXPECT_TRUE(form().isEnabled());
    }
}

TEST_F(ControlPanelShellTest, SettingsButtonDisablesBothWindowsWhileTheOptionsAreOpen)
{
    bool ran = false;
    // The click below returns only after the options are closed, so the checks run from a timer
    // queued beforehand, inside that wait.
    QTimer::singleShot(0, &controlPanel(), [&] {
        ran = true;
        EXPECT_TRUE(opt().isVisible());
        EXPECT_FALSE(controlPanel().isEnabled());
        EXPECT_FALSE(form().isEnabled());
        // Hiding the options ends the wait; without it click() would not return.
        opt().hide();
    });
    controlPanel().settingsButton->click();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(controlPanel().isEnabled());
    EXPECT_TRUE(form().isEnabled());
}

// 深夜料金's caption is pale yellow on blue; its tick must still stand out on the white box,
// or nobody sees whether the fares are doubled.
TEST_F(ControlPanelShellTest, LateNightTickShowsOnItsBox)
{
    QCheckBox *box = controlPanel().lateNightBox;
    box->setChecked(false);
    const QImage plain = box->grab().toImage();
    box->setChecked(true);
    const QImage ticked = box->grab().toImage();
    box->setChecked(false);
    // Counts the pixels that the tick changed and that are dark, with a lightness under 100 of
    // 255. A pale tick on the white box changes pixels too but adds nothing here.
    int tick = 0;
    for (int y = 0; y < ticked.height(); ++y)
        for (int x = 0; x < ticked.width(); ++x)
            if (ticked.pixel(x, y) != plain.pixel(x, y))
                tick += QColor(ticked.pixel(x, y)).lightness() < 100;
    EXPECT_GT(tick, 10);
}

} // namespace

TEST_F(ControlPanelShellTest, SoundServerGoneShowsOnThePanelUntilItIsBack)
{
    const QString title = controlPanel().windowTitle();
    ASSERT_EQ(title, QStringLiteral("集中操作盤"));
    // Two rounds of loss and return: the second shows that the mark is set afresh and taken off
    // again rather than piled up on the title.
    for (const bool lost : {true, false, true, false}) {
        tp.media.serverGone(lost);
        EXPECT_EQ(controlPanel().windowTitle(),
                  lost ? QStringLiteral("集中操作盤（音出力不可）") : title);
        for (BackColorButton *step : controlPanel().stepButtons) {
            EXPECT_EQ(step->toolTip().startsWith(QStringLiteral("音出力不可：")), lost);
            EXPECT_EQ(step->toolTip().isEmpty(), !lost);
        }
    }
}
