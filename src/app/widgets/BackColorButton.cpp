#include "app/widgets/BackColorButton.h"

#include <QPalette>

BackColorButton::BackColorButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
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
    pal.setColor(QPalette::Active, QPalette::ButtonText, color);
    pal.setColor(QPalette::Inactive, QPalette::ButtonText, color);
    setPalette(pal);
}

bool BackColorButton::hitButton(const QPoint &pos) const
{
    const QRegion region = mask();
    if (!region.isEmpty() && !region.contains(pos))
        return false;
    return QPushButton::hitButton(pos);
}
