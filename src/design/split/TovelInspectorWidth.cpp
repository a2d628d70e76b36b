#include "design/split/TovelInspectorWidth.h"

#include "platform/settings/UserDefaults.h"

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace orvo {

TovelInspectorWidth &TovelInspectorWidth::shared()
{
    static TovelInspectorWidth *instance = new TovelInspectorWidth(std::make_unique<UserDefaults>());
    return *instance;
}

TovelInspectorWidth::TovelInspectorWidth(std::unique_ptr<UserDefaults> store, QObject *parent)
    : QObject(parent)
    , m_store(std::move(store))
{
    // A stored text or anything else that is no number reads as the default;
    // a number out of range is clamped. Nothing is written back.
    if (m_store && m_store->contains(QString::fromLatin1(kKey))) {
        bool isNumber = false;
        const double stored = m_store->stringValue(QString::fromLatin1(kKey)).toDouble(&isNumber);
        if (isNumber && !std::isnan(stored))
            m_saved = stored > kMaximum ? kMaximum : (stored >= kMinimum ? stored : kMinimum);
    }
}

TovelInspectorWidth::~TovelInspectorWidth() = default;

void TovelInspectorWidth::setLive(std::optional<qreal> width)
{
    if (m_live == width)
        return;
    m_live = width;
    emit changed();
}

qreal TovelInspectorWidth::clamp(qreal proposed, qreal containerWidth)
{
    const qreal upper = std::min(std::max(containerWidth - (kListMinimum + kDividerWidth), kMinimum),
                                 std::min(std::max(0.3 * containerWidth, kDefault), kMaximum));
    const qreal lower = std::min(upper, kMinimum);
    return std::min(std::max(proposed, lower), std::max(lower, upper));
}

qreal TovelInspectorWidth::width(qreal containerWidth) const
{
    return clamp(m_live.value_or(m_saved), containerWidth);
}

void TovelInspectorWidth::commit(qreal width)
{
    const qreal committed = std::min(std::max(width, kMinimum), kMaximum);
    const bool hadLive = m_live.has_value();
    m_live.reset();
    if (std::abs(committed - m_saved) > 0.5) {
        m_saved = committed;
        if (m_store)
            m_store->set(QString::fromLatin1(kKey), double(committed));
        emit changed();
    } else if (hadLive) {
        emit changed();
    }
}

} // namespace orvo
