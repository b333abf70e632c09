// SPDX-License-Identifier: MIT
#include "settings/widgets/GapLabel.h"

#include "settings/widgets/CaptionGaps.h"

#include <QPainter>

// Paints a label's caption in pieces around the widgets laid over its gaps. The places are worked
// out at each paint from the widgets' current geometry, and belowAll grows with each list and
// piece, so that a piece on a new line starts below everything before it.
GapLabel::GapLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void GapLabel::setGapWidgets(std::vector<QWidget *> widgets)
{
    m_gapWidgets.assign(widgets.begin(), widgets.end());
    update();
}

void GapLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    const QStringList texts = CaptionGaps::pieces(text());
    int lineTop = 0;  // top of the line the next piece goes on
    int belowAll = 0; // first free y below everything placed so far
    for (int k = 0; k < texts.size(); ++k) {
        int x = 0;
        int top = lineTop;
        if (k > 0) {
            const QWidget *over =
                size_t(k - 1) < m_gapWidgets.size() ? m_gapWidgets[k - 1].data() : nullptr;
            top = belowAll;
            if (over) {
                const QRect r = over->geometry().translated(-geometry().topLeft());
                belowAll = qMax(belowAll, r.bottom() + 2);
                const int besideX = r.right() + 4;
                // In a label 200 wide, a list whose last pixel is 119 puts the text at 123: a
                // piece 77 wide still fits beside it, one of 78 goes below.
                if (besideX + fm.horizontalAdvance(texts[k]) <= width()) {
                    x = besideX;
                    top = r.top() + (r.height() - fm.height()) / 2;
                } else {
                    top = belowAll;
                }
            }
        }
        p.drawText(x, top + fm.ascent(), texts[k]);
        lineTop = top;
        belowAll = qMax(belowAll, top + fm.height());
    }
}
