// SPDX-License-Identifier: MIT
#include "FirstRunSettings.h"

#include <QDateTime>
#include <QDir>
#include <QTimeZone>
#include <algorithm>

namespace {

// The control panel's outer size in the narrow state: client area plus a classic dialog frame.
constexpr int PanelOuterWidth = 359;
constexpr int PanelOuterHeight = 173 + 6 + 22;
constexpr int UnitsPerPixel = 15;

} // namespace

SettingsCodec::Record firstRunSettings(const QString &dataDir, const QRect &screen, QDate today,
                                       int segmentCells)
{
    const QDir data(dataDir);
    auto path = [&](const char *relative) {
        return QDir::toNativeSeparators(data.absoluteFilePath(QString::fromUtf8(relative)));
    };

    SettingsCodec::Record r;
    r.DigitInfo.resize(size_t(std::max(segmentCells, 0)));
    OptionInfoRecord &o = r.OptionInfo;
    o.FareDir = path("routes");
    o.TapeDir = path("routes");
    o.KeitoSnd = path("sounds/keito.wav");
    o.ResetSnd = path("sounds/key.wav");
    o.StepSnd = path("sounds/step.wav");
    o.StepSnd1 = path("sounds/step1.wav");
    o.StepSnd2 = path("sounds/step2.mp3");
    o.StepSnd3 = path("sounds/step3.mid");
    o.TapeSnd = path("sounds/chime.mid");
    o.TapeSnd1 = path("sounds/tape1.wav");
    o.TapeSnd2 = path("sounds/tape2.mp3");
    o.TapeSnd3 = path("sounds/tape3.mid");
    o.UseSeiriPrev = 1;
    o.SeiriPlgFile = path("plugins/barcode.4SP");
    o.FixedDate = today.toString(QStringLiteral("yyyy/MM/dd"));

    // Zero mode 2: a fare of 0 (ticket not issued yet) stays dark, -1 shows as 0.
    for (DigitSet &cell : r.DigitInfo)
        cell.ZeroMode = 2;

    // The display at the top-left corner, the control panel at the bottom-right one.
    r.FormInfo.Left = screen.x() * UnitsPerPixel;
    r.FormInfo.Top = screen.y() * UnitsPerPixel;
    r.CtrlDataInfo.Left = (screen.x() + screen.width() - PanelOuterWidth) * UnitsPerPixel;
    r.CtrlDataInfo.Top = (screen.y() + screen.height() - PanelOuterHeight) * UnitsPerPixel;
    return r;
}

QDate buildDay(const QByteArray &sourceDateEpoch, QDate today)
{
    if (sourceDateEpoch.isEmpty())
        return today;
    bool ok = false;
    const qint64 seconds = sourceDateEpoch.toLongLong(&ok);
    if (!ok || seconds < 0 || sourceDateEpoch.startsWith('+'))
        return {};
    return QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()).date();
}
