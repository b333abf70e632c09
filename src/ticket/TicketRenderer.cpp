// SPDX-License-Identifier: MIT
#include "ticket/TicketRenderer.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// Paints a ticket's elements in list order, so a later one covers an earlier one where they
// overlap. render sets the clip and hints once, then passes each element to the helper for its
// type. Texts and bar codes expand their templates with the values of this call, while boxes and
// rules depend on the plug-in alone. Boxes, rules and bars are built from filled integer
// rectangles, not stroked lines, which keeps their edges on whole ticket pixels.
void drawText(QPainter &p, const TicketText &t, const TicketValues &values)
{
    const QString text = t.content.expand(values);
    if (text.isEmpty())
        return;
    QFont font(t.family);
    font.setPixelSize(t.pixelSize);
    font.setBold(t.bold);
    p.setFont(font);
    p.setPen(QColor(QRgb(t.color)));
    // A name too long for its place is condensed, as ticket printers do, never cut.
    const qreal advance = QFontMetricsF(font).horizontalAdvance(text);
    const qreal scale = advance > t.rect.width() ? t.rect.width() / advance : 1.0;
    p.save();
    p.setClipRect(t.rect);
    p.translate(t.rect.topLeft());
    p.scale(scale, 1.0);
    // The layout width is divided by the scale to cancel the condensing: an advance of 200 in a
    // 100 wide place gives scale 0.5 and a 200 wide layout, painted 100 wide.
    p.drawText(QRectF(0, 0, t.rect.width() / scale, t.rect.height()), int(t.align), text);
    p.restore();
}

void drawBox(QPainter &p, const TicketBox &b)
{
    if (b.fill)
        p.fillRect(b.rect, QColor(QRgb(*b.fill)));
    const QRect r = b.rect;
    // The line grows inwards and is capped at the box's shorter side, so a thick line never spills
    // outside the rectangle. A line of 0 leaves just the fill.
    const int w = std::min({b.line, r.width(), r.height()});
    if (w <= 0)
        return;
    const QColor color(QRgb(b.color));
    p.fillRect(QRect(r.left(), r.top(), r.width(), w), color);
    // QRect::bottom() is the last row inside, hence the + 1: top 0, height 10 and w 2 start at row
    // 8 and cover rows 8 and 9.
    p.fillRect(QRect(r.left(), r.bottom() - w + 1, r.width(), w), color);
    p.fillRect(QRect(r.left(), r.top(), w, r.height()), color);
    p.fillRect(QRect(r.right() - w + 1, r.top(), w, r.height()), color);
}

void drawRule(QPainter &p, const TicketRule &r)
{
    const bool horizontal = r.from.y() == r.to.y();
    const int start = horizontal ? std::min(r.from.x(), r.to.x()) : std::min(r.from.y(), r.to.y());
    const int end = horizontal ? std::max(r.from.x(), r.to.x()) : std::max(r.from.y(), r.to.y());
    // Both end points are painted, hence the + 1. A solid rule is one dash of the full length, so
    // the loop runs once; a dashed one from 0 to 11 paints 0-2, 5-7 and a shortened 10-11.
    const int dash = r.dashed ? 3 : end - start + 1;
    const int gap = r.dashed ? 2 : 0;
    for (int at = start; at <= end; at += dash + gap) {
        const int len = std::min(dash, end - at + 1);
        p.fillRect(horizontal ? QRect(at, r.from.y(), len, r.width)
                              : QRect(r.from.x(), at, r.width, len),
                   QColor(QRgb(r.color)));
    }
}

void drawBarcode(QPainter &p, const TicketPlugin &plugin, const TicketBarcode &b,
                 const TicketValues &values)
{
    const auto message = TicketRenderer::barcodeMessage(plugin, b, values);
    if (!message)
        return;
    const std::vector<int> elements =
        BarcodeEncoder::encode(b.symbology, *message, b.wide, b.guardStart, b.guardStop);
    // Whole pixels only, centred, so every bar keeps its width.
    const QColor color(QRgb(b.color));
    int x = b.rect.left() + (b.rect.width() - BarcodeEncoder::width(elements) * b.module) / 2;
    for (size_t i = 0; i < elements.size(); ++i) {
        const int w = elements[i] * b.module;
        // Elements alternate bar and space, starting with a bar, so odd indexes only move x on.
        if (i % 2 == 0)
            p.fillRect(QRect(x, b.rect.top(), w, b.rect.height()), color);
        x += w;
    }
}

} // namespace

QString TicketRenderer::companyName(const TicketPlugin &plugin, int index)
{
    // first() below is evaluated even when the index is valid, and it needs a non-empty list.
    if (plugin.companies.isEmpty())
        return QString();
    return plugin.companies.value(index, plugin.companies.first());
}

std::optional<QString> TicketRenderer::barcodeMessage(const TicketPlugin &plugin,
                                                      const TicketBarcode &barcode,
                                                      const TicketValues &values)
{
    const PlgInfo &info = plugin.info;
    // A range matters only if the message prints that number, so an odd keito does not suppress a
    // code that leaves it out.
    if (barcode.content.uses(TicketTemplate::Field::Keito) &&
        (values.keito < 1 || values.keito > info.KeitoMax))
        return std::nullopt;
    if (barcode.content.uses(TicketTemplate::Field::Stop) &&
        (values.stop < info.StopMin || values.stop > info.StopMax))
        return std::nullopt;
    return barcode.content.expandFixedWidth(values);
}

void TicketRenderer::render(QPainter &painter, const TicketPlugin &plugin,
                            const TicketValues &values)
{
    painter.save();
    painter.setClipRect(QRect(0, 0, plugin.info.PrevWidth, plugin.info.PrevHeight));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A type added to TicketElement needs its own branch here, as the last else takes whatever is
    // left for a bar code.
    for (const TicketElement &element : plugin.elements) {
        std::visit(
            [&](const auto &e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, TicketText>)
                    drawText(painter, e, values);
                else if constexpr (std::is_same_v<T, TicketBox>)
                    drawBox(painter, e);
                else if constexpr (std::is_same_v<T, TicketRule>)
                    drawRule(painter, e);
                else
                    drawBarcode(painter, plugin, e, values);
            },
            element);
    }
    painter.restore();
}
