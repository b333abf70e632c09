// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

// A push button whose caption wraps onto several centred lines, as the tall page buttons of the
// options window need. Checkable ones look pressed while selected.
class WrapPushButton : public QPushButton
{
    Q_OBJECT
public:
    explicit WrapPushButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
