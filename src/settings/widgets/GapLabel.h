// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QPointer>
#include <vector>

// A label whose caption has gaps with lists laid over them. The text after a gap goes just right
// of the list over it when it fits in the label's width, else on a line of its own below; a gap
// without a list starts a new line. text() stays the caption as given.
class GapLabel : public QLabel
{
    Q_OBJECT
public:
    explicit GapLabel(const QString &text, QWidget *parent = nullptr);

    void setGapWidgets(std::vector<QWidget *> widgets);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::vector<QPointer<QWidget>> m_gapWidgets;
};
