// SPDX-License-Identifier: MIT
#include "settings/widgets/WrapRadioButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

// Paints the indicator and the wrapped caption separately and takes clicks on the whole button.
// The style's indicator width and label spacing fix the left edge of the text, and the caption
// wraps in the width that remains.
WrapRadioButton::WrapRadioButton(const QString &text, QWidget *parent) : QRadioButton(text, parent)
{
}

void WrapRadioButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    const int indicatorW = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, &opt, this);
    const int indicatorH = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, &opt, this);
    const int spacing = style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &opt, this);

    // The indicator sits beside the first line, as a one-line radio button has it.
    const int lineH = fontMetrics().height();
    QStyleOptionButton ind = opt;
    ind.rect = QRect(0, qMax(0, (lineH - indicatorH) / 2), indicatorW, indicatorH);
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, ind);

    const QRect textRect = rect().adjusted(indicatorW + spacing, 0, 0, 0);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Measured with the same rectangle and flags as the drawing, so the frame surrounds the
        // lines as they wrapped.
        focus.rect =
            p.boundingRect(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrapRadioButton::hitButton(const QPoint &pos) const
{
    // The whole wrapped caption is clickable, not just the one-line area QRadioButton assumes.
    return rect().contains(pos);
}
