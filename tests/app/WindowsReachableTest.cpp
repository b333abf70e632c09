// SPDX-License-Identifier: MIT
// The display and the control panel where the user can reach them: zoom within the screen,
// the panel never covered, always on top giving way to our own dialogs, the panel's saved
// place kept through the settings file.
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplaySettings.h"
#include "app/DisplayWindow.h"
#include "app/ScreenPlacement.h"
#include "app/SettingsApplier.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Scale = DisplaySettings::Scale;

class WindowsReachable : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tp->messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };
        tp.start();
    }

    DisplayWindow &form() { return tp->displayWindow(); }
    ControlPanel &controlPanel() { return tp->controlPanel(); }
    static QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    TestProgram tp;
};

TEST_F(WindowsReachable, ZoomStopsWhereTheDisplayStillFitsTheScreen)
{
    form().move(0, 0);
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(&form(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(form().scaleChoice(), Scale::Fit);
    EXPECT_EQ(form().displayScale().factor(), form().fitFactor());
    EXPECT_TRUE(available().contains(form().frameGeometry())) << form().width();

    // A whole factor beyond the screen is not offered; one chosen before on a larger screen
    // shows as large as fits.
    for (QAction *a : form().contextMenu()->actions()) {
        if (a->text() == QStringLiteral("4倍")) {
            EXPECT_FALSE(a->isEnabled());
        }
        if (a->text() == QStringLiteral("1倍") || a->text() == QStringLiteral("2倍")) {
            EXPECT_TRUE(a->isEnabled());
        }
    }
    form().setScaleChoice(Scale::Four);
    EXPECT_EQ(form().displayScale().factor(), form().fitFactor());
    EXPECT_TRUE(available().contains(form().frameGeometry()));
}

TEST_F(WindowsReachable, AGrownDisplayMakesRoomForThePanel)
{
    form().move(0, 0);
    controlPanel().move(300, 500);
    form().setScaleChoice(Scale::Two);
    const QRect display = form().frameGeometry();
    const QRect panel = ScreenPlacement::frameOf(&controlPanel());
    EXPECT_FALSE(display.intersects(panel)) << panel.y();
    EXPECT_TRUE(available().contains(display));
    EXPECT_TRUE(available().contains(panel));
}

TEST_F(WindowsReachable, AlwaysOnTopGivesWayToOurOwnModalWindows)
{
    form().setAlwaysOnTop(true);
    ASSERT_TRUE(form().windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    // Seen from inside each window while it is open, then closed again.
    const auto onTopWhileOpen = [&](const std::function<void()> &open) {
        std::optional<bool> seen;
        QTimer::singleShot(0, [&] {
            seen = bool(form().windowHandle()->flags() & Qt::WindowStaysOnTopHint);
            // OK is the options window's only way out; done() is what it calls.
            if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                modal->done(QDialog::Accepted);
        });
        open();
        return seen;
    };
    EXPECT_EQ(onTopWhileOpen([&] { controlPanel().settingsButton->click(); }),
              false); // options window
    EXPECT_TRUE(form().windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(onTopWhileOpen([&] {
                  QMessageBox box(QMessageBox::Information, QStringLiteral("ルミカドVer4"),
                                  QStringLiteral("test"), QMessageBox::Ok, &form());
                  box.exec();
              }),
              false);
    EXPECT_TRUE(form().windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    // Without always on top nothing is turned on by a dialog.
    form().setAlwaysOnTop(false);
    EXPECT_EQ(onTopWhileOpen([&] { controlPanel().settingsButton->click(); }), false);
    EXPECT_FALSE(form().windowHandle()->flags() & Qt::WindowStaysOnTopHint);
}

// The control panel's place through a save and a load, with the preview open and closed:
// ControlPanelLeft / ControlPanelTop come back byte for byte.
TEST_F(WindowsReachable, ThePanelsSavedPlaceSurvivesTheRoundTripWideOrNarrow)
{
    for (const int preview : {1, 0}) {
        controlPanel().previewToggle->setChecked(preview == 0); // the other state first
        controlPanel().CtrlDataInfo = {};
        controlPanel().CtrlDataInfo.Preview = int16_t(preview);
        controlPanel().CtrlDataInfo.Left = 4500;
        controlPanel().CtrlDataInfo.Top = 7500;
        controlPanel().SetCtrlDataInfo();
        ScreenPlacement::keepOnScreen(&controlPanel());
        tp->settings().save();
        QFile file(tp.settingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Preview I16, Left I32, Top I32, then 222 bytes to the end.
        const QByteArray tail = saved.mid(saved.size() - 222 - 10, 10);
        const char expected[] = {char(preview), 0, char(0x94), 0x11, 0, 0, 0x4c, 0x1d, 0, 0};
        EXPECT_EQ(tail, QByteArray(expected, 10)) << preview;

        // Loaded again from the file: the same place, and the same bytes saved.
        controlPanel().move(0, 0);
        tp->settings().load();
        ScreenPlacement::keepOnScreen(&controlPanel());
        tp->settings().save();
        file.seek(0);
        EXPECT_EQ(file.readAll(), saved) << preview;
    }
}

// 画像を保存... proposes the user's pictures folder, then the folder used last, kept beside the
// settings file (not in it).
TEST_F(WindowsReachable, PicturesGoToThePicturesFolderThenWhereTheLastOneWent)
{
    QStringList suggested;
    QString answer;
    form().askSavePath = [&](const QString &s) {
        suggested << s;
        return answer;
    };
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty() || !QFileInfo(pictures).isDir())
        pictures = QDir::homePath();
    form().SaveImage(); // cancelled
    ASSERT_EQ(suggested.size(), 1);
    EXPECT_EQ(QFileInfo(suggested[0]).absolutePath(), QFileInfo(pictures).absoluteFilePath());
    EXPECT_NE(QFileInfo(suggested[0]).absolutePath(), QFileInfo(tp.exePath()).absolutePath());

    QFile in4(tp.settingsPath());
    tp->settings().save();
    ASSERT_TRUE(in4.open(QIODevice::ReadOnly));
    const QByteArray before = in4.readAll();
    in4.close();

    const QString folder = QDir(tp.folder()).filePath(QStringLiteral("写真"));
    ASSERT_TRUE(QDir().mkpath(folder));
    answer = QDir(folder).filePath(QStringLiteral("one.png"));
    form().SaveImage();
    ASSERT_TRUE(QFile::exists(answer));
    answer.clear();
    form().SaveImage();
    EXPECT_EQ(suggested.last(), QDir(folder).filePath(QStringLiteral("display.png")));
    EXPECT_EQ(DisplaySettings::load(form().displaySettingsPath()).pictureFolder, folder);

    tp->settings().save();
    ASSERT_TRUE(in4.open(QIODevice::ReadOnly));
    EXPECT_EQ(in4.readAll(), before);
}

} // namespace

// Two screens (the test screen and a smaller one to its right): full screen goes to the one
// without the control panel, and the panel stays usable where it is.
TEST_F(WindowsReachable, FullScreenGoesToTheScreenWithoutThePanel)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "one screen";
    form().move(0, 0);
    controlPanel().move(300, 700);
    QTest::keyClick(&form(), Qt::Key_F11);
    ASSERT_TRUE(form().isFullScreenShown());
    EXPECT_EQ(form().geometry(), screens[1]->geometry());
    EXPECT_FALSE(form().geometry().intersects(ScreenPlacement::frameOf(&controlPanel())));
    QTest::keyClick(&form(), Qt::Key_Escape);
    EXPECT_EQ(form().pos(), QPoint(0, 0));

    // The panel on the other screen: full screen stays on the display's own.
    controlPanel().move(2000, 100);
    QTest::keyClick(&form(), Qt::Key_F11);
    EXPECT_EQ(form().geometry(), screens[0]->geometry());
    QTest::keyClick(&form(), Qt::Key_Escape);
}

// Dialogs open on the screen: one too large is made smaller where it can be, and each is moved
// onto the screen.
TEST_F(WindowsReachable, DialogsOpenInsideTheScreen)
{
    for (const bool resizable : {true, false}) {
        QDialog dialog(&form());
        if (resizable)
            dialog.resize(available().width() + 500, available().height() + 400);
        else
            dialog.setFixedSize(300, 200);
        dialog.move(available().right() - 50, available().bottom() - 50);
        QRect seen;
        QTimer::singleShot(50, [&] {
            seen = dialog.frameGeometry();
            dialog.done(QDialog::Accepted);
        });
        dialog.exec();
        EXPECT_TRUE(available().contains(seen)) << resizable << " " << seen.x() << "," << seen.y()
                                                << " " << seen.width() << "x" << seen.height();
    }
}
