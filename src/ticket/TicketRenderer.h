// SPDX-License-Identifier: MIT
#pragma once

#include "ticket/TicketPlugin.h"

class QPainter;

// Paints a parsed plug-in's ticket in ticket pixels from the painter's origin.
class TicketRenderer
{
public:
    static void render(QPainter &painter, const TicketPlugin &plugin, const TicketValues &values);

    // The company name a list index stands for; the first name for -1 or an index out of range.
    static QString companyName(const TicketPlugin &plugin, int index);

    // The bar code's message for these values, or nullopt when a number lies outside what the
    // plug-in declares it recognises (such a code would be read wrongly, so none is printed).
    static std::optional<QString> barcodeMessage(const TicketPlugin &plugin,
                                                 const TicketBarcode &barcode,
                                                 const TicketValues &values);
};
