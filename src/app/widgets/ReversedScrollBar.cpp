#include "app/widgets/ReversedScrollBar.h"

#include "core/RkError.h"

#include <QScrollBar>

ReversedScrollBar::ReversedScrollBar(int minimum, int maximum, int value, QWidget *parent)
    : QWidget(parent), m_bar(new QScrollBar(Qt::Horizontal, this)), m_minimum(minimum),
      m_maximum(maximum)
{
    // The inner bar runs the ordinary way over the reflected value.
    m_bar->setRange(minimum, maximum);
    m_bar->setSingleStep(1);
    m_bar->setPageStep(1);
    m_bar->setValue(reflect(value));
    setFocusProxy(m_bar);
    connect(m_bar, &QScrollBar::valueChanged, this,
            [this](int raw) { emit valueChanged(reflect(raw)); });
}

int ReversedScrollBar::value() const
{
    return reflect(m_bar->value());
}

void ReversedScrollBar::setValue(int value)
{
    if (value < m_minimum || value > m_maximum)
        throw RkError(RkError::InvalidPropertyValue);
    m_bar->setValue(reflect(value));
}

void ReversedScrollBar::resizeEvent(QResizeEvent *)
{
    m_bar->setGeometry(rect());
}
