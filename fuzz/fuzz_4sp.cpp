// SPDX-License-Identifier: MIT
// Ticket plug-ins: the parser refuses with RkError or hands back a plug-in that draws inside its
// declared ticket without fault.
#include "core/RkError.h"
#include "ticket/TicketPluginParser.h"
#include "ticket/TicketRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborting, rather than returning an error, is what makes the fuzzer report the input as a crash
// and keep it.
[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "fuzz_4sp: %s\n", what);
    std::abort();
}

// The argument count and strings are static because QGuiApplication keeps references to them for
// as long as it lives. The offscreen platform lets it start without a display.
QGuiApplication *application()
{
    static int argc = 3;
    static char name[] = "fuzz_4sp", opt[] = "-platform", platform[] = "offscreen";
    static char *argv[] = {name, opt, platform, nullptr};
    static QGuiApplication app(argc, argv);
    return &app;
}

} // namespace

// The fuzzer calls this once before the first input, so the application object that text drawing
// needs already exists when a ticket is rendered.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TicketPlugin plugin;
    try {
        plugin = TicketPluginParser::parse(bytes);
    } catch (const RkError &e) {
        // A refusal is a valid result only if it carries both a non-zero number and a text.
        if (e.number() == 0 || e.description().isEmpty())
            fault("refusal without a number or a text");
        return 0;
    }
    const PlgInfo &info = plugin.info;
    // These limits are checked before the image below is allocated from the same two sizes.
    if (info.PrevWidth < TicketPluginParser::MinTicketSide ||
        info.PrevWidth > TicketPluginParser::MaxTicketWidth ||
        info.PrevHeight < TicketPluginParser::MinTicketSide ||
        info.PrevHeight > TicketPluginParser::MaxTicketHeight)
        fault("ticket size outside its limits");
    if (plugin.elements.size() > size_t(TicketPluginParser::MaxElements))
        fault("too many elements");

    // Two stops: one every bar code takes, one it must leave off.
    TicketValues values;
    values.stopName = QStringLiteral("市立中央病院・市民会館前（北口）");
    values.date = QStringLiteral("05-01-2024");
    values.time = QStringLiteral("09:05:07");
    values.corp = TicketRenderer::companyName(plugin, 0);
    values.keito = 12;
    values.seiri = 7;
    values.stop = 5;
    QImage image(info.PrevWidth, info.PrevHeight, QImage::Format_RGB32);
    // The assignments at the end of the body take effect in the second pass: the first draws
    // ordinary values, the second extreme ones. The painter is local to the pass, so it has ended
    // before the image is filled again.
    for (int pass = 0; pass < 2; ++pass) {
        image.fill(Qt::white);
        QPainter painter(&image);
        TicketRenderer::render(painter, plugin, values);
        values.keito = -1;
        values.seiri = -32768;
        values.stop = 32767;
        values.date = QStringLiteral("not a date");
        values.corp = TicketRenderer::companyName(plugin, 99);
    }
    return 0;
}
