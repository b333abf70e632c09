// SPDX-License-Identifier: MIT
#pragma once

#include "common/TestProgram.h"

#include "app/ControlPanel.h"
#include "app/DisplayWindow.h"
#include "app/PictureBox.h"
#include "app/widgets/BackColorButton.h"
#include "controls/SegmentCell.h"
#include "core/DataIo.h"
#include "core/ShiftJis.h"
#include "settings/OptionsWindow.h"
#include "sound/AnnouncementTape.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// The whole program on fakes, started, with the control panel's message boxes recorded and
// answered by `answer`.
class ControlPanelTest : public ::testing::Test
{
protected:
    ControlPanelTest()
    {
        tp.start();
        // A press left unreleased by an earlier test would swallow this test's clicks.
        const Qt::MouseButtons held = QGuiApplication::mouseButtons();
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            if (held & button)
                QTest::mouseRelease(&controlPanel(), button, {}, QPoint(350, 170));
        tp->messages().ask = [this](const MessageRequest &request) {
            messages.push_back(request);
            return answer;
        };
    }

    ControlPanel &controlPanel() { return tp->controlPanel(); }
    OptionsWindow &opt() { return tp->optionsWindow(); }
    DisplayWindow &form() { return tp->displayWindow(); }

    QString path(const QString &name) const { return QDir(tp.folder()).filePath(name); }

    static FareRow row(const QString &name, int16_t seiri,
                       std::initializer_list<std::pair<int, int16_t>> fares = {})
    {
        FareRow r;
        r.Chimei = name;
        r.SeiriNum = seiri;
        for (const auto &[column, fare] : fares)
            r.Fare[column] = fare;
        return r;
    }

    // Writes <route>.hy3 into the test folder and makes it the fare data folder.
    void writeRoute(const QString &route, const std::vector<FareRow> &rows,
                    std::optional<int16_t> N = std::nullopt)
    {
        writeFile(route + QStringLiteral(".hy3"), DataIo::encodeHy3(rows, N));
        opt().folderEdits[0]->setText(tp.folder());
    }

    // A route of `count` stops: stop k has ticket number k and fare 100 * k + column.
    void writePlainRoute(const QString &route, int count)
    {
        std::vector<FareRow> rows;
        for (int k = 1; k <= count; ++k) {
            FareRow r = row(QStringLiteral("停留所%1").arg(k), int16_t(k));
            for (int c = 1; c <= 24; ++c)
                r.Fare[c] = int16_t(100 * k + c);
            rows.push_back(r);
        }
        writeRoute(route, rows);
    }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A sound file the player accepts (the fake device plays anything it is given).
    QString sound(const QString &name) { return writeFile(name, QByteArray("RIFF")); }

    void click(QAbstractButton *button, QPoint pos = {})
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, pos.isNull() ? button->rect().center() : pos);
    }

    void pressKeys(std::initializer_list<int> keys)
    {
        for (int key : keys)
            click(controlPanel().keypadButtons[key]);
    }

    // Enters route and section on the keypad and presses its リセット.
    void setRoute(const QString &route, const QString &section)
    {
        controlPanel().route().setEntry(route, section);
        click(controlPanel().resetButtons[1]);
    }

    // The values the fare cells first..last hold, as numbers.
    std::vector<int> cells(int first, int last)
    {
        std::vector<int> values;
        for (int i = first; i <= last; ++i) {
            double v = -99999;
            form().segmentCells[i]->Value().readAsNumber(v);
            values.push_back(int(v));
        }
        return values;
    }

    // The device commands that opened a sound on a channel.
    QStringList opens(const QString &channel) const
    {
        return tp.media.log.filter(QStringLiteral("open "))
            .filter(QStringLiteral("alias rk24") + channel);
    }

    // Selects one radio button of a group and clears the others, whatever widgets lie between
    // them (Qt 6.4's automatic exclusivity misses groups that share a frame with nested ones).
    template <typename Buttons> static void select(const Buttons &group, int chosen)
    {
        int i = 0;
        for (QRadioButton *button : group) {
            button->setAutoExclusive(false);
            button->setChecked(i++ == chosen);
            button->setAutoExclusive(true);
        }
    }
    static void select(std::initializer_list<QRadioButton *> group, int chosen)
    {
        select<std::initializer_list<QRadioButton *>>(group, chosen);
    }

    TestProgram tp;
    std::vector<MessageRequest> messages;
    int answer = QMessageBox::Ok;
};
