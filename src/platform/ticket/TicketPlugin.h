#pragma once

#include "platform/IResLib.h"
#include "platform/ticket/BarcodeEncoder.h"
#include "platform/ticket/TicketTemplate.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <variant>
#include <vector>

// A parsed plug-in: what it declares and what it draws, in ticket pixels.
struct TicketText
{
    QRect rect;
    TicketTemplate content;
    QString family; // a face name Fonts::resolveFamily understands
    int pixelSize = 12;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;
};

struct TicketBox
{
    QRect rect;
    int line = 1; // 0 = no outline
    QColor color = Qt::black;
    std::optional<QColor> fill;
};

// Horizontal or vertical; width grows right or down from the line.
struct TicketRule
{
    QPoint from, to;
    int width = 1;
    bool dashed = false;
    QColor color = Qt::black;
};

struct TicketBarcode
{
    QRect rect;
    BarcodeEncoder::Symbology symbology = BarcodeEncoder::Symbology::Nw7;
    TicketTemplate content;
    int module = 1; // pixels per narrow unit
    int wide = 3;   // wide element, in narrow units
    QChar guardStart = u'A', guardStop = u'A';
    QColor color = Qt::black;
};

using TicketElement = std::variant<TicketText, TicketBox, TicketRule, TicketBarcode>;

struct TicketPlugin
{
    PlgInfo info;
    QString remarks;
    QStringList companies;
    std::vector<TicketElement> elements; // drawn in order
};
