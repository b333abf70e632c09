// SPDX-License-Identifier: MIT
// What main() decides from its command line and environment before Qt starts.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// Checks the decisions taken from the arguments and the environment by passing both in as plain
// values, so the tests need no application object and leave the real environment alone. Where
// --model is followed by a separate word, that word is its value even if it looks like an option.
// An empty text from infoText() means that the program goes on to start, and an empty one from
// unknownArgument() that nothing was left unexplained.
TEST(CommandLine, HelpAndVersionOutsideAModelValue)
{
    struct Case
    {
        QStringList args;
        const char *starts; // nullptr: the program starts
    };
    // Help wins over version even when it comes second, as the fourth case shows. The expected
    // version text stops after the major number, so a new minor version does not break it.
    for (const Case &c : {Case{{"--help"}, "使い方: rk40 [--model 型番]"},
                          Case{{"-h"}, "使い方: rk40 [--model 型番]"},
                          Case{{"--model", "rk24", "--version"}, "rk40 (ルミカド) 4."},
                          Case{{"--version", "--help"}, "使い方:"},
                          Case{{"--model", "--help"}, nullptr}, // its value: refused later
                          Case{{"--model=rklcd"}, nullptr},
                          Case{{"-platform", "offscreen"}, nullptr}, Case{{}, nullptr}}) {
        const QString text = CommandLine::infoText(c.args, QStringLiteral("rk40"));
        if (!c.starts) {
            EXPECT_TRUE(text.isEmpty()) << c.args.join(' ').toStdString();
            continue;
        }
        EXPECT_TRUE(text.startsWith(QString::fromUtf8(c.starts)))
            << c.args.join(' ').toStdString() << ": " << text.toStdString();
        EXPECT_TRUE(text.endsWith('\n'));
    }
    // Started under any of the names, here rk24, the help has to list all three models.
    const QString help = CommandLine::infoText({QStringLiteral("--help")}, QStringLiteral("rk24"));
    for (const char *listed : {"--model", "rk24, rk40, rklcd", "--version", "--help"})
        EXPECT_TRUE(help.contains(QLatin1String(listed))) << listed;
}

TEST(CommandLine, UnknownArgumentIsTheFirstOutsideTheModelOption)
{
    struct Case
    {
        QStringList remaining;
        const char *unknown;
    };
    // With --model, rk40 and x.hy3 the first two are taken as option and value, which leaves x.hy3
    // as the first unknown word.
    for (const Case &c : {Case{{}, ""}, Case{{"--model", "rk40"}, ""}, Case{{"--model=rklcd"}, ""},
                          Case{{"--model", "--bogus"}, ""}, // a value, refused as a model later
                          Case{{"--bogus"}, "--bogus"}, Case{{"--model", "rk40", "x.hy3"}, "x.hy3"},
                          Case{{"-geometry", "--model=rk40"}, "-geometry"}})
        EXPECT_EQ(CommandLine::unknownArgument(c.remaining), QString::fromUtf8(c.unknown))
            << c.remaining.join(' ').toStdString();
}

// The name it was started by, in the folder of the file that runs.
TEST(CommandLine, ProgramPathKeepsTheStartedName)
{
    // The folder is taken from the second path and the file name from the first, whose own folder
    // is dropped. Without a first name the second path comes back unchanged.
    EXPECT_EQ(CommandLine::programPath(QStringLiteral("rk40"), QStringLiteral("/usr/bin/rk24")),
              QStringLiteral("/usr/bin/rk40"));
    EXPECT_EQ(CommandLine::programPath(QStringLiteral("/home/u/bin/rklcd"),
                                       QStringLiteral("/opt/rk/bin/rk24")),
              QStringLiteral("/opt/rk/bin/rklcd"));
    EXPECT_EQ(CommandLine::programPath(QString(), QStringLiteral("/usr/bin/rk24")),
              QStringLiteral("/usr/bin/rk24"));
}

TEST(CommandLine, WaylandSessionAsksForXWaylandUnlessAPlatformWasChosen)
{
    struct Case
    {
        QStringList args;
        QByteArray qpa, wayland, display;
        bool xcb;
    };
    // The answer is true only with a Wayland display, an X display and no platform chosen by
    // argument or by variable. Each false case breaks exactly one of these conditions.
    for (const Case &c :
         {Case{{}, "", "wayland-0", ":0", true}, Case{{}, "wayland", "wayland-0", ":0", false},
          Case{{}, "offscreen", "wayland-0", ":0", false},
          Case{{"-platform", "wayland"}, "", "wayland-0", ":0", false},
          Case{{"-platform=wayland"}, "", "wayland-0", ":0", false},
          Case{{}, "", "wayland-0", "", false}, // no XWayland
          Case{{}, "", "", ":0", false}}) {
        EXPECT_EQ(CommandLine::wantsXWayland(c.args, c.qpa, c.wayland, c.display), c.xcb)
            << c.args.join(' ').toStdString() << " QT_QPA_PLATFORM=" << c.qpa.constData()
            << " WAYLAND_DISPLAY=" << c.wayland.constData() << " DISPLAY=" << c.display.constData();
    }
}

} // namespace
