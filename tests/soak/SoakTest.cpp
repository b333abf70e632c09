// Long run of the real windows on fakes: stepping back and forth over a route whose names
// scroll, with display erases and the options window opened and closed in between. Resident
// memory must settle once every glyph and window has been made.
#include "common/TestProgram.h"

#include "app/Form1.h"
#include "app/frmCtl.h"
#include "app/widgets/BackColorButton.h"
#include "controls/ChimeiCtl_B.h"
#include "core/DataIo.h"
#include "settings/frmOption.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

// Steps of the whole run; RK24_SOAK_STEPS in the environment of the test runner shortens it.
int soakSteps()
{
    bool ok = false;
    const int steps = qEnvironmentVariableIntValue("RK24_SOAK_STEPS", &ok);
    return ok && steps > 0 ? steps : 10000;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// 40 stops, each name long enough to scroll, several sharing characters and some not.
std::vector<FareRow> scrollingRoute()
{
    static const QString parts[] = {
        QStringLiteral("市立中央病院前"),         QStringLiteral("県庁・市役所入口"),
        QStringLiteral("北口バスターミナル"),     QStringLiteral("総合運動公園東"),
        QStringLiteral("国際空港第２ターミナル"), QStringLiteral("県立図書館・美術館前")};
    std::vector<FareRow> rows;
    for (int k = 1; k <= 40; ++k) {
        FareRow r;
        r.Chimei = parts[k % 6] + QStringLiteral("（%1番のりば）").arg(k);
        r.SeiriNum = int16_t(k);
        for (int c = 1; c <= 150; ++c)
            r.Fare[c] = int16_t(c <= k ? 160 + 10 * (k - c) : -1);
        rows.push_back(r);
    }
    return rows;
}

TEST(Soak, SteppingErasingAndOptionsKeepMemorySteady)
{
    TestProgram tp;
    tp.start();
    frmCtl &ctl = tp->ctl();
    frmOption &opt = tp->option();
    Form1 &form = tp->form1();
    tp->messages().ask = [](const MessageRequest &) { return int(QMessageBox::Ok); };

    const long startKb = residentKb();
    QFile route(QDir(tp.folder()).filePath(QStringLiteral("7.hy3")));
    ASSERT_TRUE(route.open(QIODevice::WriteOnly));
    route.write(DataIo::encodeHy3(scrollingRoute()));
    route.close();
    opt.Text2[0]->setText(tp.folder());
    ctl.route().setEntry(QStringLiteral("7"), QStringLiteral("1"));
    ctl.Command1[1]->click();
    ASSERT_EQ(ctl.route().DataCount(), 40);
    ASSERT_TRUE(ctl.Command2[1]->isEnabled());

    const int steps = soakSteps();
    long warmKb = 0;
    int scrolled = 0, erases = 0, optionVisits = 0, direction = 1;
    for (int i = 1; i <= steps; ++i) {
        if (ctl.route().DataPos() + 1 == ctl.route().DataCount())
            direction = 0;
        else if (ctl.route().DataPos() == 0)
            direction = 1;
        ctl.Command2[direction]->click();

        // Let the name run on for a while in fake time; every frame is drawn.
        for (int frame = 0; frame < 4; ++frame) {
            tp.clock.advance(ChimeiCtl_B::kFrameMs * 25);
            form.ChimeiCtl->advanceScroll();
            QCoreApplication::processEvents();
        }
        scrolled += form.ChimeiCtl->isScrolling() ? 1 : 0;

        if (i % 97 == 0) {
            ctl.Check1->click(); // erase
            QCoreApplication::processEvents();
            ctl.Check1->click(); // and show the stop again
            ++erases;
        }
        if (i % 499 == 0) {
            QTimer::singleShot(0, &opt, [&opt] { opt.Command4->click(); });
            ctl.Command4->click(); // "設定..." runs the options window modally; OK ends it
            ++optionVisits;
        }
        if (i == std::min(steps, 1000))
            warmKb = residentKb();
    }
    const long endKb = residentKb();

    std::printf("soak: %d steps, %d erases, %d options visits, %d steps left a name scrolling\n",
                steps, erases, optionVisits, scrolled);
    std::printf("soak: resident memory start %ld KiB, after warm-up %ld KiB, end %ld KiB "
                "(%+ld KiB since warm-up)\n",
                startKb, warmKb, endKb, endKb - warmKb);
    EXPECT_GT(scrolled, steps / 2);
    EXPECT_FALSE(opt.isVisible());
    EXPECT_TRUE(ctl.isEnabled());
    // A leak of a few hundred bytes a step would show as megabytes here.
    if (steps >= 5000) {
        EXPECT_LT(endKb - warmKb, 4 * 1024);
    }
}

} // namespace
