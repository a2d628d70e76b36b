#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

namespace orvo {

// Which rows of a list widget glow because they just arrived. The first
// non-empty list is taken in silently; later, ids never seen before glow for
// kGlowMs and then go out, each arrival on its own clock. The seen set only
// grows, so a row that leaves and comes back does not glow again. Nothing
// glows while motion is reduced. Ids are text (UUIDs as their text).
class OverviewArrivalHighlight : public QObject
{
    Q_OBJECT

public:
    static constexpr int kGlowMs = 800;

    explicit OverviewArrivalHighlight(QObject *parent = nullptr);

    // Takes in the list's ids; true when something started to glow (the
    // widget then scrolls to its first page).
    bool note(const QStringList &ids, bool reduceMotion);

    bool hasSeeded() const noexcept { return m_seeded; }
    bool isGlowing(const QString &id) const { return m_glowing.contains(id); }
    const QSet<QString> &glowing() const noexcept { return m_glowing; }

signals:
    // The glowing set changed.
    void changed();

private:
    void endGlow(const QSet<QString> &ids);

    QSet<QString> m_seen;
    bool m_seeded = false;
    QSet<QString> m_glowing;
};

} // namespace orvo
