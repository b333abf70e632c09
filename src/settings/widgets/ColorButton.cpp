// SPDX-License-Identifier: MIT
#include "settings/widgets/ColorButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

ColorButton::ColorButton(QWidget *parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

void ColorButton::setBackColor(uint32_t color)
{
    m_color = color & 0x00FFFFFF;
    update();
}

void ColorButton::paintEvent(QPaintEvent *)
{
    // The bevel comes from the style; the face is filled with the colour itself so every style
    // shows it the same.
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    const int inset = 2;
    QRect face = rect().adjusted(inset, inset, -inset, -inset);
    if (isDown())
        face.translate(1, 1);
    p.fillRect(face, ColorRef::toQColor(m_color));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = face.adjusted(1, 1, -1, -1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
