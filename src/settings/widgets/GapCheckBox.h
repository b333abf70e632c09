// SPDX-License-Identifier: MIT
#pragma once

#include <QCheckBox>
#include <QPointer>
#include <vector>

// A check box whose caption has gaps with lists laid over them ("整理券番号を、[ 1
// ]コマ目に表示する。"). The text after each gap is drawn just right of the list over it, so the
// pieces never run under a list whatever the width of the face; text() stays the caption as given.
class GapCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit GapCheckBox(const QString &text, QWidget *parent = nullptr);

    // The sibling widgets over the gaps, in caption order. Resizes the box to its last piece.
    void setGapWidgets(std::vector<QWidget *> widgets);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    struct Piece
    {
        QString text;
        int x;
    };
    std::vector<Piece> layoutPieces() const;
    int textStart() const;

    std::vector<QPointer<QWidget>> m_gapWidgets;
};
