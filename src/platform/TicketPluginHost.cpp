// SPDX-License-Identifier: MIT
#include "platform/TicketPluginHost.h"

#include "core/RkError.h"
#include "platform/Fonts.h"
#include "ticket/TicketPluginParser.h"
#include "ticket/TicketRenderer.h"

#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <optional>

namespace {

// The library fails silently: a file it refuses is no plug-in, whatever the reason.
std::optional<TicketPlugin> tryLoad(const QString &path)
{
    try {
        return TicketPluginParser::load(path);
    } catch (const RkError &) {
        // Only RkError turns into "no plug-in"; any other exception passes on to the caller.
        return std::nullopt;
    }
}

} // namespace

int32_t TicketPluginHost::getPlgInfo(const QString &path, PlgInfo &info)
{
    const auto plugin = tryLoad(path);
    if (!plugin)
        return 0;
    // Written only after a successful load, so a refused file leaves the caller's record as it
    // was.
    info = plugin->info;
    return 1;
}

void TicketPluginHost::setPlgComment(const QString &path, QPlainTextEdit *edit)
{
    if (!edit)
        return;
    // With a refused file the box keeps its former text, which may belong to the plug-in shown
    // before.
    if (const auto plugin = tryLoad(path))
        edit->setPlainText(plugin->remarks);
}

void TicketPluginHost::setCorpAddList(const QString &path, QComboBox *list)
{
    if (!list)
        return;
    // Items go in by the order of the plug-in's list, so their positions agree with the corp index
    // of drawSeiriken only if the list was empty beforehand.
    if (const auto plugin = tryLoad(path))
        list->addItems(plugin->companies);
}

void TicketPluginHost::drawSeiriken(const QString &path, QPaintDevice *device, QString &stopName,
                                    const QString &date, const QString &time, int32_t keito,
                                    int16_t seiri, int16_t stop, int16_t corp)
{
    if (!device)
        return;
    // Not const, because the font families are rewritten below. The plug-in is parsed for this
    // call alone, so the change ends with it.
    auto plugin = tryLoad(path);
    if (!plugin)
        return;
    // Plug-ins name the Windows faces; each is drawn with the face that stands for it here.
    for (TicketElement &element : plugin->elements)
        if (auto *text = std::get_if<TicketText>(&element))
            text->family = Fonts::resolveFamily(text->family);
    QPainter painter(device);
    if (!painter.isActive())
        return;
    TicketValues values;
    values.stopName = stopName;
    values.date = date;
    values.time = time;
    values.keito = keito;
    values.seiri = seiri;
    values.stop = stop;
    // The index means something only within this plug-in's company list, so it is turned into a
    // name here, before rendering.
    values.corp = TicketRenderer::companyName(*plugin, corp);
    TicketRenderer::render(painter, *plugin, values);
}
