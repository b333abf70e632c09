// SPDX-License-Identifier: MIT
#pragma once

#include "core/ResLibRecords.h"
#include "ticket/BarcodeEncoder.h"
#include "ticket/TicketTemplate.h"

#include <QPoint>
#include <QRect>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

// A colour as the file writes it, #RRGGBB: 0xRRGGBB.
using TicketRgb = uint32_t;

// A parsed plug-in: what it declares and what it draws, in ticket pixels.
struct TicketText
{
    QRect rect;
    TicketTemplate content;
    QString family; // as the plug-in names it; the host resolves it to an installed face
    int pixelSize = 12;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    TicketRgb color = 0x000000;
};

struct TicketBox
{
    QRect rect;
    int line = 1; // 0 = no outline
    TicketRgb color = 0x000000;
    std::optional<TicketRgb> fill;
};

// Horizontal or vertical; width grows right or down from the line.
struct TicketRule
{
    QPoint from, to;
    int width = 1;
    bool dashed = false;
    TicketRgb color = 0x000000;
};

struct TicketBarcode
{
    QRect rect;
    BarcodeEncoder::Symbology symbology = BarcodeEncoder::Symbology::Nw7;
    TicketTemplate content;
    int module = 1; // pixels per narrow unit
    int wide = 3;   // wide element, in narrow units
    QChar guardStart = u'A', guardStop = u'A';
    TicketRgb color = 0x000000;
};

using TicketElement = std::variant<TicketText, TicketBox, TicketRule, TicketBarcode>;

struct TicketPlugin
{
    PlgInfo info;
    QString remarks;
    QStringList companies;
    std::vector<TicketElement> elements; // drawn in order
};
