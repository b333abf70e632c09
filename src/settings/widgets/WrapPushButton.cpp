// SPDX-License-Identifier: MIT
#include "settings/widgets/WrapPushButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

// Draws the style's bevel without text and then the caption on top, with word wrap and centred in
// the button.
WrapPushButton::WrapPushButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void WrapPushButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);

    QRect area = rect().adjusted(4, 3, -4, -3);
    // A pressed or checked button moves its caption by the style's own shift, so that the text
    // follows the sunken bevel.
    if (opt.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text());
}
