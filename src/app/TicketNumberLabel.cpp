// SPDX-License-Identifier: MIT
#include "app/TicketNumberLabel.h"

#include <QPainter>

// Scales the text painting by a stored factor, with plain QLabel painting at exactly 1.
void TicketNumberLabel::setScale(double factor)
{
    if (factor == m_factor)
        return;
    m_factor = factor;
    update();
}

void TicketNumberLabel::paintEvent(QPaintEvent *event)
{
    if (m_factor == 1.0) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(m_factor, m_factor);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // The painter multiplies by the factor, so a width of 200 at factor 2 is passed as 100.
    p.drawText(QRectF(0, 0, width() / m_factor, height() / m_factor), int(alignment()), text());
}
