/*
 * Tells new rows from known ones: note() compares each list with the ids seen so far, and fresh
 * ids join the glowing set until their own timer calls endGlow().
 */
#include "overview/feeds/OverviewArrivalHighlight.h"

#include <QTimer>

namespace orvo {

OverviewArrivalHighlight::OverviewArrivalHighlight(QObject *parent)
    : QObject(parent)
{
}

bool OverviewArrivalHighlight::note(const QStringList &ids, bool reduceMotion)
{
    if (!m_seeded) {
        m_seen = QSet<QString>(ids.cbegin(), ids.cend());
        m_seeded = !m_seen.isEmpty();
        return false;
    }
    QSet<QString> fresh;
    for (const QString &id : ids) {
        if (!m_seen.contains(id))
            fresh.insert(id);
    }
    // Recorded even under reduced motion, so these rows do not glow late once motion is allowed
    // again.
    m_seen.unite(fresh);
    if (fresh.isEmpty() || reduceMotion)
        return false;
    m_glowing.unite(fresh);
    // The timer is the highlight's child: a widget gone takes it along.
    QTimer::singleShot(kGlowMs, this, [this, fresh] { endGlow(fresh); });
    emit changed();
    return true;
}

void OverviewArrivalHighlight::endGlow(const QSet<QString> &ids)
{
    const qsizetype before = m_glowing.size();
    m_glowing.subtract(ids);
    if (m_glowing.size() != before)
        emit changed();
}

} // namespace orvo
