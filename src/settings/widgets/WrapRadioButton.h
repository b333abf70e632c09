// SPDX-License-Identifier: MIT
#pragma once

#include <QRadioButton>

// A radio button whose long caption wraps inside the button's width, beside the indicator.
class WrapRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit WrapRadioButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};
