// SPDX-License-Identifier: MIT
#include "app/widgets/BackColorButton.h"

#include <QPalette>
#include <QStyleOptionButton>
#include <QStylePainter>

// Keeps a push button's colours in its own palette, where the getters read them back, and changes
// two behaviours: a press outside a set mask is refused, and a wrapped caption is painted over a
// face that the style draws without text.
BackColorButton::BackColorButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // The face is filled first, so a pressed toggle's dither reads as on a classic panel.
    setAutoFillBackground(true);
}

QColor BackColorButton::backColor() const
{
    return palette().color(QPalette::Button);
}

void BackColorButton::setBackColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Button, color);
    setPalette(pal);
}

QColor BackColorButton::foreColor() const
{
    return palette().color(QPalette::ButtonText);
}

void BackColorButton::setForeColor(const QColor &color)
{
    QPalette pal = palette();
    // The Disabled group is left alone, so a disabled button keeps the palette's disabled text
    // colour.
    pal.setColor(QPalette::Active, QPalette::ButtonText, color);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    setPalette(pal);
}

bool BackColorButton::hitButton(const QPoint &pos) const
{
    // An empty region means that no mask is set, and the whole button then stays pressable.
    const QRegion region = mask();
    if (!region.isEmpty() && !region.contains(pos))
        return false;
    return QPushButton::hitButton(pos);
}

void BackColorButton::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    update();
}

void BackColorButton::paintEvent(QPaintEvent *event)
{
    if (!m_wordWrap) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Cleared so that the style does not draw the caption on one line beneath the wrapped one.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // A pressed or checked button moves its caption by the style's own shift, so that the text
    // follows the sunken face.
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap, palette(),
                          isEnabled(), caption, QPalette::ButtonText);
}
