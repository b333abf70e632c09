// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

// A ticket-number label of the display window. Larger than 1 it sets its text itself, in its
// font at the scale, so the numbers stay vector type instead of an enlarged bitmap; its font and
// text are the ones set on it, whatever the scale.
class TicketNumberLabel : public QLabel
{
public:
    using QLabel::QLabel;

    void setScale(double factor);
    double scale() const { return m_factor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_factor = 1.0;
};
