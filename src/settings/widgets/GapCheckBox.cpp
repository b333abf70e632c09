// SPDX-License-Identifier: MIT
#include "settings/widgets/GapCheckBox.h"

#include "settings/widgets/CaptionGaps.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace {
// Lays out and paints a check box caption in pieces around the widgets over its gaps.
// layoutPieces() is the one source of positions: sizeHint() measures to the end of its last piece
// and paintEvent() draws at the same x values, so size and drawing agree. The positions are worked
// out afresh from the widgets' current geometry and are not stored.
constexpr int PieceMargin = 3;
}

GapCheckBox::GapCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent) {}

void GapCheckBox::setGapWidgets(std::vector<QWidget *> widgets)
{
    m_gapWidgets.assign(widgets.begin(), widgets.end());
    // Before the first polish the options window sizes its captions itself.
    if (testAttribute(Qt::WA_WState_Polished))
        adjustSize();
    update();
}

int GapCheckBox::textStart() const
{
    QStyleOptionButton opt;
    initStyleOption(&opt);
    return style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, this) +
           style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, this);
}

std::vector<GapCheckBox::Piece> GapCheckBox::layoutPieces() const
{
    const QFontMetrics fm = fontMetrics();
    const QStringList texts = CaptionGaps::pieces(text());
    std::vector<Piece> out;
    int x = textStart();
    for (int k = 0; k < texts.size(); ++k) {
        if (k > 0) {
            // Widget k-1 lies over the gap before piece k. Without one, or once it is destroyed
            // and its QPointer reads null, the gap is two spaces wide.
            const QWidget *over =
                size_t(k - 1) < m_gapWidgets.size() ? m_gapWidgets[k - 1].data() : nullptr;
            int next = x + fm.horizontalAdvance(QStringLiteral("  "));
            // The geometries are in the parent's coordinates, hence the subtraction: a list at x
            // 100, 40 wide, over a box at x 20 ends at 120 here, and the text starts at 123.
            if (over)
                next = qMax(next, over->geometry().right() + 1 - geometry().x() + PieceMargin);
            x = next;
        }
        out.push_back({texts[k], x});
        x += fm.horizontalAdvance(texts[k]);
    }
    return out;
}

QSize GapCheckBox::sizeHint() const
{
    const std::vector<Piece> pieces = layoutPieces();
    const int end = pieces.empty()
                        ? textStart()
                        : pieces.back().x + fontMetrics().horizontalAdvance(pieces.back().text);
    return QSize(end + 2, QCheckBox::sizeHint().height());
}

void GapCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    QStyleOptionButton indicator = opt;
    indicator.rect = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, this);
    p.drawPrimitive(QStyle::PE_IndicatorCheckBox, indicator);

    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QFontMetrics fm = fontMetrics();
    const int baseline = (height() - fm.height()) / 2 + fm.ascent();
    for (const Piece &piece : layoutPieces())
        p.drawText(piece.x, baseline, piece.text);
}

bool GapCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}
