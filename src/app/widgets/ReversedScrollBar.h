// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

class QScrollBar;

// A horizontal scroll bar whose largest value sits at the left end: the arrows, the track and
// the thumb all move the way they look. (QScrollBar's inverted appearance moves the thumb but
// leaves the arrows and the track stepping the other way.)
class ReversedScrollBar : public QWidget
{
    Q_OBJECT

public:
    ReversedScrollBar(int minimum, int maximum, int value, QWidget *parent = nullptr);

    int value() const;
    // A value outside minimum..maximum is refused with RkError 380.
    void setValue(int value);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    // The bar that takes the mouse and the keys.
    QScrollBar *bar() const { return m_bar; }

    // Makes the inner bar tell a screen reader this bar's name, tooltip and true value (its own
    // value is the reflected one). Once is enough.
    static void installAccessible();

signals:
    // Only on a change, also when the program sets the value.
    void valueChanged(int value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int reflect(int v) const { return m_minimum + m_maximum - v; }

    QScrollBar *m_bar;
    int m_minimum;
    int m_maximum;
};
