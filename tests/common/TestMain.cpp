// SPDX-License-Identifier: MIT
#ifdef RK24_TEST_CORE_ONLY
#include <QCoreApplication>
#else
#include <QApplication>
#endif
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test binary runs with a real QApplication on the offscreen platform, so widgets can be
// created and driven with QTest without a display. The core's tests, which link the core alone,
// run with a QCoreApplication.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A user's settings folder of the run's own: no test writes into the real home.
    QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
#ifdef RK24_TEST_CORE_ONLY
    QCoreApplication app(argc, argv);
#else
    QApplication app(argc, argv);
#endif
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
