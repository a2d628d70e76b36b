#pragma once

#include "overview/records/OverviewWidgetCatalog.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace orvo {

// What a widget body draws: one placed widget, and whether the field is in
// edit mode (the lift preview draws it editing too).
struct OverviewWidgetBodyInputs
{
    OverviewWidgetInstance instance;
    bool isEditing = false;
};

// A body that follows edit mode turning on or off in place (what it shows
// and holds stays); the chrome builds any other body again.
class OverviewEditableBody
{
public:
    virtual ~OverviewEditableBody() = default;
    virtual void setEditing(bool editing) = 0;
};

using OverviewWidgetBodyFactory = std::function<QWidget *(const OverviewWidgetBodyInputs &inputs, QWidget *parent)>;

// The widget bodies the chrome wraps, one factory per catalogue type id.
// The chrome asks here instead of knowing the bodies, and each body's own
// code registers it, so neither includes the other. A type with no body
// registered, or one the catalogue does not know, gets the placeholder body.
class OverviewWidgetBodies
{
public:
    // False, and nothing kept, for a type id the catalogue does not hold
    // (exact, case-sensitive), for one that already has a body, or for an
    // empty factory.
    bool add(const QString &typeID, OverviewWidgetBodyFactory factory);
    void setPlaceholder(OverviewWidgetBodyFactory factory);

    bool has(const QString &typeID) const { return m_bodies.contains(typeID); }
    // The type's factory, else the placeholder's (empty while none is set).
    const OverviewWidgetBodyFactory &factoryFor(const QString &typeID) const;
    // The body of the instance's type; null only while neither is set.
    QWidget *make(const OverviewWidgetBodyInputs &inputs, QWidget *parent) const;

private:
    QHash<QString, OverviewWidgetBodyFactory> m_bodies;
    OverviewWidgetBodyFactory m_placeholder;
};

} // namespace orvo
