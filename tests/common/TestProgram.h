// SPDX-License-Identifier: MIT
#pragma once

#include "FakeClock.h"
#include "FakeMediaDevice.h"
#include "FakePictureLoader.h"
#include "FakeResLib.h"
#include "FakeShellOpen.h"
#include "FakeSpeechEngine.h"

#include "app/ApplicationLook.h"
#include "app/Program.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTemporaryDir>
#include <memory>

// A Program on fakes. The executable "rk24" lives in a fresh temporary folder, so the settings
// file (rk24.in4) lands there and every test starts without one. Nothing is created until asked:
// prog().optionsWindow() makes the options window, start() runs the whole start-up.
class TestProgram
{
public:
    // resLib replaces the FakeResLib when a test needs a resource library of its own;
    // exeRelativePath places the executable deeper in the folder (an installed layout).
    explicit TestProgram(IResLib *resLib = nullptr,
                         const QString &exeRelativePath = QStringLiteral("rk24"))
        : m_exeRelativePath(exeRelativePath)
    {
        useApplicationLook();
        m_program = std::make_unique<Program>(Services{resLib ? *resLib : this->resLib, clock,
                                                       pictures, shell, media, speech, exePath()});
    }

    Program &prog() { return *m_program; }
    Program *operator->() { return m_program.get(); }

    void start() { m_program->start(); }

    QString folder() const { return dir.path(); }
    QString exePath() const { return QDir(dir.path()).filePath(m_exeRelativePath); }
    QString settingsPath() const { return QDir(dir.path()).filePath(QStringLiteral("rk24.in4")); }

    // The look main() gives the program, so window tests see the same layout.
    static void useApplicationLook() { applyApplicationLook(); }

    QTemporaryDir dir;
    FakeResLib resLib;
    FakeClock clock;
    FakePictureLoader pictures;
    FakeShellOpen shell;
    FakeMediaDevice media;
    FakeSpeechEngine speech;

private:
    QString m_exeRelativePath;
    std::unique_ptr<Program> m_program; // last: it goes before the fakes it uses
};
