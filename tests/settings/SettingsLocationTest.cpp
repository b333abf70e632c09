// SPDX-License-Identifier: MIT
// Where the settings file lives: beside a portable copy, in the user's folder for an install.
#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/SettingsApplier.h"
#include "common/TestFiles.h"
#include "core/OptionInfo.h"
#include "settings/OptionsWindow.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

using SettingsLocation::Facts;
using SettingsLocation::Place;

TEST(SettingsLocation, ChoosesByWhatIsThere)
{
    struct Case
    {
        const char *what;
        Facts facts;
        Place place;
    };
    const Case cases[] = {
        {"portable copy, first start", {false, true, false}, Place::BesideExecutable},
        {"portable copy with its file", {true, true, false}, Place::BesideExecutable},
        {"file kept in a read-only folder", {true, false, false}, Place::BesideExecutable},
        {"read-only folder, no file", {false, false, false}, Place::UserConfig},
        {"installed, normal user", {false, false, true}, Place::UserConfig},
        {"installed, run as root", {false, true, true}, Place::UserConfig},
        {"installed, file put beside it by hand", {true, false, true}, Place::BesideExecutable},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SettingsLocation::choose(c.facts), c.place) << c.what;
}

// Sets XDG_CONFIG_HOME for one test and puts it back.
struct ConfigHome
{
    explicit ConfigHome(const QString &path) : old(qgetenv("XDG_CONFIG_HOME"))
    {
        had = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", path.toLocal8Bit());
    }
    ~ConfigHome()
    {
        if (had)
            qputenv("XDG_CONFIG_HOME", old);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }
    QByteArray old;
    bool had = false;
};

TEST(SettingsLocation, InstalledCopyUsesTheUserFolderAndTheInstalledDefaults)
{
    QTemporaryDir root;
    const QString bin = root.filePath(QStringLiteral("usr/bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString defaults = root.filePath(QStringLiteral("usr/share/rk24/rk24b.in4"));
    writeFile(defaults, "x");
    ConfigHome home(root.filePath(QStringLiteral("home/.config")));

    const SettingsLocation::Paths paths = SettingsLocation::locate(bin, QStringLiteral("rk24b"));
    EXPECT_EQ(paths.settings, root.filePath(QStringLiteral("home/.config/rk24/rk24b.in4")));
    EXPECT_EQ(paths.defaults, defaults);

    // Once a file sits beside the executable, that copy is portable again.
    writeFile(QDir(bin).filePath(QStringLiteral("rk24b.in4")), "y");
    const SettingsLocation::Paths portable = SettingsLocation::locate(bin, QStringLiteral("rk24b"));
    EXPECT_EQ(portable.settings, QDir(bin).filePath(QStringLiteral("rk24b.in4")));
    EXPECT_TRUE(portable.defaults.isEmpty());
}

// A macOS bundle is never written into: its defaults are in Contents/Resources and the user's
// file goes to the configuration folder, even with a writable bundle and a stray file in it.
TEST(SettingsLocation, BundleKeepsItsDefaultsInResourcesAndNeverWritesItself)
{
    QTemporaryDir root;
    const QString macos = root.filePath(QStringLiteral("Applications/rk24.app/Contents/MacOS"));
    writeFile(QDir(macos).filePath(QStringLiteral("rk40.in4")), "stray");
    const QString defaults =
        root.filePath(QStringLiteral("Applications/rk24.app/Contents/Resources/rk40.in4"));
    writeFile(defaults, "x");
    ConfigHome home(root.filePath(QStringLiteral("home/.config")));

    const SettingsLocation::Paths paths = SettingsLocation::locate(macos, QStringLiteral("rk40"));
    EXPECT_EQ(paths.settings, root.filePath(QStringLiteral("home/.config/rk24/rk40.in4")));
    EXPECT_EQ(paths.defaults, defaults);
}

// The whole round on the real windows: first start from the install's defaults, quit into the
// user's folder, next start from there; nothing is written beside the executable.
TEST(SettingsLocation, InstalledRoundTripThroughTheUserFolder)
{
    QTemporaryDir configRoot;
    ConfigHome home(configRoot.path());
    const QString userFile = configRoot.filePath(QStringLiteral("rk24/rk24.in4"));

    QByteArray defaultBytes;
    {
        SettingsCodec::Record record;
        record.OptionInfo.FareDir = QStringLiteral("/usr/share/rk24/routes");
        // Written without a screen: a place no screen of this run has.
        record.CtrlDataInfo.Left = 90000 * 15;
        record.CtrlDataInfo.Top = 90000 * 15;
        defaultBytes = SettingsCodec::encode(record);
    }

    QPoint startPlace;
    {
        TestProgram tp(nullptr, QStringLiteral("usr/bin/rk24"));
        writeFile(tp.dir.filePath(QStringLiteral("usr/share/rk24/rk24.in4")), defaultBytes);
        QStringList messages;
        tp->messages().ask = [&](const MessageRequest &request) {
            messages << request.text;
            return int(QMessageBox::Ok);
        };
        tp.start();
        EXPECT_EQ(tp->optionsWindow().folderEdits[0]->text(),
                  QStringLiteral("/usr/share/rk24/routes"));
        EXPECT_LT(tp->controlPanel().pos().x(), 90000); // where the start-up put it
        startPlace = tp->controlPanel().pos();

        tp->optionsWindow().folderEdits[1]->setText(QStringLiteral("/home/user/放送"));
        tp->settings().save();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_TRUE(QFile::exists(userFile));
        EXPECT_FALSE(QFile::exists(tp.dir.filePath(QStringLiteral("usr/bin/rk24.in4"))));
        EXPECT_EQ(tp->settingsFile().settingsPath(), userFile);
    }
    // The next start on the same install (after the first has ended: one program per settings
    // file) reads the user's file, not the defaults.
    TestProgram again(nullptr, QStringLiteral("usr/bin/rk24"));
    writeFile(again.dir.filePath(QStringLiteral("usr/share/rk24/rk24.in4")), defaultBytes);
    again.start();
    EXPECT_FALSE(again->startRefused());
    EXPECT_EQ(again->optionsWindow().folderEdits[1]->text(), QStringLiteral("/home/user/放送"));
    EXPECT_EQ(again->controlPanel().pos(), startPlace);
}

TEST(SettingsLocation, QuitMessageNamesTheUserFile)
{
    QTemporaryDir configRoot;
    // A file where the folder should be: the save cannot make its folder.
    writeFile(configRoot.filePath(QStringLiteral("rk24")), "not a folder");
    ConfigHome home(configRoot.path());

    TestProgram tp(nullptr, QStringLiteral("usr/bin/rk24"));
    writeFile(tp.dir.filePath(QStringLiteral("usr/share/rk24/rk24.in4")),
              SettingsCodec::encode(SettingsCodec::Record{}));
    QStringList messages;
    tp->messages().ask = [&](const MessageRequest &request) {
        messages << request.text;
        return int(QMessageBox::Ok);
    };
    tp.start();
    tp->settings().save();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(
        QDir::toNativeSeparators(configRoot.filePath(QStringLiteral("rk24/rk24.in4")))))
        << messages[0].toStdString();
}

} // namespace
