// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPushButton>

// A push button that shows its back colour under the Windows style, and that takes no press
// outside its region when one is set with setMask (the keypad's rounded keys).
class BackColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit BackColorButton(const QString &text, QWidget *parent = nullptr);

    QColor backColor() const;
    void setBackColor(const QColor &color);
    QColor foreColor() const;
    void setForeColor(const QColor &color);

    // A caption too wide for the button breaks onto further lines, as on a classic panel.
    void setWordWrap(bool wrap);

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_wordWrap = false;
};
