// SPDX-License-Identifier: MIT
#include "app/widgets/ReversedScrollBar.h"

#include "core/RkError.h"

#include <QAccessibleWidget>
#include <QScrollBar>

namespace {

// Wraps an ordinary horizontal QScrollBar whose raw value is the mirror image of the outer one:
// minimum + maximum - value, a formula that serves in both directions. Callers, the valueChanged
// signal and the accessible object all deal in the outer value. The accessible object is attached
// to the inner bar, which barFactory recognises by its parent.
class BarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit BarAccessible(QScrollBar *bar) : QAccessibleWidget(bar, QAccessible::ScrollBar) {}

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Without this branch Qt would not find the value methods below.
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return outer()->accessibleName();
        case QAccessible::Description:
            return outer()->toolTip();
        case QAccessible::Value:
            return QString::number(outer()->value());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QVariant currentValue() const override { return outer()->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        // An out-of-range request is ignored here, since setValue would throw RkError for it.
        const int v = value.toInt();
        if (v >= outer()->minimum() && v <= outer()->maximum())
            outer()->setValue(v);
    }
    QVariant maximumValue() const override { return outer()->maximum(); }
    QVariant minimumValue() const override { return outer()->minimum(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    ReversedScrollBar *outer() const
    {
        // The cast holds because barFactory builds this object only for a bar whose parent is a
        // ReversedScrollBar.
        return static_cast<ReversedScrollBar *>(widget()->parentWidget());
    }
};

QAccessibleInterface *barFactory(const QString &, QObject *object)
{
    auto *bar = qobject_cast<QScrollBar *>(object);
    if (bar && qobject_cast<ReversedScrollBar *>(bar->parentWidget()))
        return new BarAccessible(bar);
    // Null lets Qt go on to the other factories.
    return nullptr;
}

} // namespace

void ReversedScrollBar::installAccessible()
{
    // The static's initialiser runs once, so later calls do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(barFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

ReversedScrollBar::ReversedScrollBar(int minimum, int maximum, int value, QWidget *parent)
    : QWidget(parent), m_bar(new QScrollBar(Qt::Horizontal, this)), m_minimum(minimum),
      m_maximum(maximum)
{
    // The inner bar runs the ordinary way over the reflected value.
    m_bar->setRange(minimum, maximum);
    m_bar->setSingleStep(1);
    m_bar->setPageStep(1);
    // Over 0 to 10 a value of 3 is held as 7. It is set before the connect below, so construction
    // emits no valueChanged.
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
    // QScrollBar would silently clamp such a value, so the refusal has to happen before it is
    // passed on.
    if (value < m_minimum || value > m_maximum)
        throw RkError(RkError::InvalidPropertyValue);
    m_bar->setValue(reflect(value));
}

void ReversedScrollBar::resizeEvent(QResizeEvent *)
{
    m_bar->setGeometry(rect());
}
