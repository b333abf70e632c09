// SPDX-License-Identifier: MIT
#include "controls/ControlsAccessible.h"

#include "controls/LcdFareMonitor.h"
#include "controls/SegmentCell.h"
#include "controls/StopNameMatrix.h"

#include <QAccessibleWidget>

namespace {

// A label whose name is what the control shows, read live from the control.
template <class Control> class ShownAccessible : public QAccessibleWidget
{
public:
    explicit ShownAccessible(Control *control) : QAccessibleWidget(control, QAccessible::StaticText)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // Other text roles fall through to the QAccessibleWidget answer.
        if (t == QAccessible::Name)
            return control()->spokenName();
        return QAccessibleWidget::text(t);
    }

    // The stop name's viewport is only its drawing surface.
    int childCount() const override { return 0; }
    // These child queries must agree with the count of 0: no child, no index and no hit at a
    // point.
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

protected:
    // The cast holds because the constructor accepts only a Control and passes that same widget to
    // the base class.
    Control *control() const { return static_cast<Control *>(widget()); }
};

// A cell answers Value with spokenValue and leaves Name to the base class; the other two controls
// have no Value answer of their own here.
class DigitAccessible : public ShownAccessible<SegmentCell>
{
public:
    using ShownAccessible::ShownAccessible;

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return control()->spokenValue();
        return ShownAccessible::text(t);
    }
};

// Qt keeps the returned interface and deletes it with its object. Null leaves an object of another
// type to the other factories.
QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (auto *cell = qobject_cast<SegmentCell *>(object))
        return new DigitAccessible(cell);
    if (auto *name = qobject_cast<StopNameMatrix *>(object))
        return new ShownAccessible<StopNameMatrix>(name);
    if (auto *monitor = qobject_cast<LcdFareMonitor *>(object))
        return new ShownAccessible<LcdFareMonitor>(monitor);
    return nullptr;
}

} // namespace

void ControlsAccessible::install()
{
    // Initialising the local static installs the factory on the first call only, even if threads
    // arrive together.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}
