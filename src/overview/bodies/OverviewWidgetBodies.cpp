/*
 * Keeps one body factory per widget type and builds a placed widget's body from it, falling back
 * to a placeholder for types without one.
 */
#include "overview/bodies/OverviewWidgetBodies.h"

namespace orvo {

bool OverviewWidgetBodies::add(const QString &typeID, OverviewWidgetBodyFactory factory)
{
    if (!factory || m_bodies.contains(typeID) || !overviewWidgetDefinition(typeID))
        return false;
    m_bodies.insert(typeID, std::move(factory));
    return true;
}

void OverviewWidgetBodies::setPlaceholder(OverviewWidgetBodyFactory factory)
{
    m_placeholder = std::move(factory);
}

const OverviewWidgetBodyFactory &OverviewWidgetBodies::factoryFor(const QString &typeID) const
{
    const auto found = m_bodies.constFind(typeID);
    return found != m_bodies.constEnd() ? *found : m_placeholder;
}

QWidget *OverviewWidgetBodies::make(const OverviewWidgetBodyInputs &inputs, QWidget *parent) const
{
    // With neither a registered factory nor a placeholder this is an empty function, and calling
    // it would throw, hence the test.
    const OverviewWidgetBodyFactory &factory = factoryFor(inputs.instance.typeID);
    return factory ? factory(inputs, parent) : nullptr;
}

} // namespace orvo
