// SPDX-License-Identifier: MIT
// The fare monitor (rklcd) in the display window: what the route writes reaches it through the
// window's one seam, and its theme is kept with the display's settings.
#include "ControlPanelTest.h"
#include "common/FreshCopy.h"

#include "app/DisplayLayout.h"
#include "controls/LcdFareMonitor.h"
#include "controls/StopNameMatrix.h"

#include <QAction>
#include <QMenu>

namespace {

using Tickets = LcdPaging::Tickets;
using Theme = DisplaySettings::Theme;

// Compares the full text and does not descend into submenus. With no match it returns nullptr,
// which one test below takes as proof that an item is not offered; a caller that goes on to use
// the action has to check it first.
QAction *menuAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Runs the program under the model name rklcd and keeps what the tests read afterwards: the
// monitor, the texts of message boxes, and two samples taken in the middle of a reset.
class FareMonitorWindow : public ::testing::Test
{
protected:
    FareMonitorWindow()
    {
        // Set before start() so that a box raised while the program starts is recorded and
        // answered with Ok too.
        tp->messages().ask = [this](const MessageRequest &r) {
            messages.push_back(r.text);
            return int(QMessageBox::Ok);
        };
        tp.start();
        monitor = form().Monitor;
    }

    DisplayWindow &form() { return tp->displayWindow(); }
    ControlPanel &controlPanel() { return tp->controlPanel(); }

    // Stop k of three has tickets 1..20k, fare 100 + 10k + ticket; the second a long name.
    void setRoute()
    {
        // Writes the route file, points the program at its folder, then resets to the first stop.
        // The ASSERT macros return from the function they stand in, so this helper has to stay
        // void.
        std::vector<FareRow> rows(3);
        for (int k = 1; k <= 3; ++k) {
            FareRow &row = rows[size_t(k - 1)];
            row.Chimei = k == 2 ? QStringLiteral("県立中央病院前・市民文化会館入口")
                                : QStringLiteral("停留所%1").arg(k);
            row.SeiriNum = int16_t(k);
            // The zeros after the last ticket mark where the issued tickets end: stop 1 has 0 from
            // column 21 on, and the tests expect its issued range to be 1 to 20.
            for (int c = 1; c <= 150; ++c)
                row.Fare[c] = int16_t(c <= 20 * k ? 100 + 10 * k + c : 0);
        }
        QFile file(QDir(tp.folder()).filePath(QStringLiteral("52.hy3")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DataIo::encodeHy3(rows));
        file.close();
        tp->optionsWindow().folderEdits[0]->setText(tp.folder());
        // The lamp test is over again when resetClicked() returns, so its state is sampled from
        // inside the 3000 ms wait of the fake clock.
        tp.clock.onWait = [this](int ms) {
            if (ms == 3000) {
                lampTestSeen = monitor->lampTest();
                nameInLampTest = monitor->stopName();
            }
        };
        controlPanel().route().setEntry(QStringLiteral("52"), QStringLiteral("1"));
        controlPanel().resetClicked(1);
        // Dropped once the reset is done, so that a later wait cannot overwrite the two samples.
        tp.clock.onWait = nullptr;
        ASSERT_TRUE(messages.empty()) << messages.front().toStdString();
    }

    TestProgram tp{nullptr, QStringLiteral("rklcd")};
    LcdFareMonitor *monitor = nullptr;
    std::vector<QString> messages;
    bool lampTestSeen = false;
    QString nameInLampTest;
};

TEST_F(FareMonitorWindow, ShowsEachStopsTicketsInPagesWithItsName)
{
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(form().stopNameMatrix->isHidden());
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(monitor->geometry(), DisplayLayout::monitor(PanelModel(PanelModel::Kind::Lcd)));
    setRoute();
    EXPECT_TRUE(lampTestSeen);
    EXPECT_EQ(nameInLampTest, QStringLiteral("系統選別中"));

    EXPECT_FALSE(monitor->lampTest());
    EXPECT_EQ(monitor->stopName(), QStringLiteral("停留所1"));
    EXPECT_EQ(monitor->issued(), (Tickets{1, 20}));
    // fares() counts from 0, so index 19 is ticket 20 of stop 1: 100 + 10 + 20 = 130.
    EXPECT_EQ(monitor->fares()[19], 130);
    EXPECT_EQ(monitor->pageCount(), 1);

    controlPanel().stepClicked(ControlPanel::Forward);
    EXPECT_EQ(monitor->stopName(), QStringLiteral("県立中央病院前・市民文化会館入口"));
    EXPECT_TRUE(monitor->isNameScrolling());
    // Stop 2 has 40 tickets and a page holds 30, which leaves 31 to 40 for the second page.
    EXPECT_EQ(monitor->shownTickets(), (Tickets{1, 30}));
    // The clock is moved by one page time and advance() called by hand, so the page turns without
    // real waiting.
    tp.clock.advance(LcdPaging::kTurnMs);
    monitor->advance();
    EXPECT_EQ(monitor->shownTickets(), (Tickets{31, 40}));

    // Late night: the fares come doubled and the mark shows; the next stop starts on page 1.
    controlPanel().lateNightBox->setChecked(true);
    controlPanel().stepClicked(ControlPanel::Forward);
    EXPECT_TRUE(monitor->lateNight());
    // Ticket 60 of stop 3: 190 by day, 380 late at night.
    EXPECT_EQ(monitor->fares()[59], 2 * (100 + 30 + 60));
    EXPECT_EQ(monitor->shownTickets(), (Tickets{1, 30}));
    controlPanel().lateNightBox->setChecked(false);

    // Erased: nothing at all; restored: the same stop again.
    controlPanel().eraseButton->setChecked(true);
    EXPECT_TRUE(monitor->issued().isEmpty());
    EXPECT_TRUE(monitor->stopName().isEmpty());
    EXPECT_FALSE(monitor->timer()->isActive());
    controlPanel().eraseButton->setChecked(false);
    // Late night was switched off before the erase, so the restored stop has to come back with the
    // plain fare of 190.
    EXPECT_EQ(monitor->issued(), (Tickets{1, 60}));
    EXPECT_FALSE(monitor->lateNight());
    EXPECT_EQ(monitor->fares()[59], 100 + 30 + 60);
}

TEST_F(FareMonitorWindow, PrintsTheTicketNumbersInTheChosenStyleForEveryColumn)
{
    EXPECT_EQ(monitor->ticketLabel(1), QStringLiteral("１"));
    EXPECT_EQ(monitor->ticketLabel(150), QStringLiteral("１５０"));
    OptionsWindow &opt = tp->optionsWindow();
    opt.ticketNumberStyleList->setCurrentIndex(6); // 「券なし」、1,2...
    opt.Check2->setChecked(true);
    // Called after both choices are made, so that one call applies the style and the padding
    // together.
    opt.SetProp();
    // This style takes ticket 1 out of the numbering, so the others move down by one: 2 becomes 1,
    // padded to ０１, and 150 becomes 149, which is too long to need padding.
    EXPECT_EQ(monitor->ticketLabel(1), QStringLiteral("券なし"));
    EXPECT_EQ(monitor->ticketLabel(2), QStringLiteral("０１"));
    EXPECT_EQ(monitor->ticketLabel(150), QStringLiteral("１４９"));
}

TEST_F(FareMonitorWindow, TheThemeIsChosenInTheMenuAndKeptWithTheScale)
{
    QMenu *menu = form().contextMenu();
    QAction *dark = menuAction(menu, QStringLiteral("黒地に白"));
    QAction *light = menuAction(menu, QStringLiteral("白地に黒"));
    ASSERT_TRUE(dark && light);
    EXPECT_TRUE(dark->isChecked());
    light->trigger();
    EXPECT_EQ(monitor->theme(), LcdFareMonitor::Theme::BlackOnWhite);
    // Loaded from the settings file rather than asked of the window, which shows that the choice
    // was written at once.
    EXPECT_EQ(DisplaySettings::load(freshCopy(form().displaySettingsPath())).theme,
              Theme::BlackOnWhite);
    // The menu is fetched again, so the tick is checked on what contextMenu() gives after the
    // change.
    EXPECT_TRUE(menuAction(form().contextMenu(), QStringLiteral("白地に黒"))->isChecked());

    // Drawn at the display's scale, in its place on the face (画面に合わせる: the test screen is
    // too small for 2倍 of this panel).
    form().setScaleChoice(DisplaySettings::Scale::Fit);
    const DisplayScale &scale = form().displayScale();
    // With a factor of 1 the geometry check below would pass even if nothing had been scaled.
    EXPECT_GT(scale.factor(), 1.0);
    EXPECT_EQ(monitor->geometry(),
              scale.rect(DisplayLayout::monitor(PanelModel(PanelModel::Kind::Lcd))));
    EXPECT_EQ(monitor->displayScale(), DisplayScale(scale.factor()));
    // Comparing the whole record shows that saving the scale kept the theme chosen earlier.
    EXPECT_EQ(DisplaySettings::load(freshCopy(form().displaySettingsPath())),
              (DisplaySettings{DisplaySettings::Scale::Fit, false, Theme::BlackOnWhite}));
}

TEST(FareMonitorModels, TheLedPanelsHaveNoMonitorAndNoThemes)
{
    TestProgram tp;
    tp->messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };
    tp.start();
    // The default program is a segment panel: no monitor object exists, and the stop name matrix
    // is in view instead.
    EXPECT_EQ(tp->displayWindow().Monitor, nullptr);
    EXPECT_EQ(menuAction(tp->displayWindow().contextMenu(), QStringLiteral("白地に黒")), nullptr);
    EXPECT_FALSE(tp->displayWindow().stopNameMatrix->isHidden());
}

} // namespace
