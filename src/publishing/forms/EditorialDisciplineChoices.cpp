/*
 * Labels, toggles and limits a list of discipline keys, each function working on the list it is
 * given and leaving it unchanged.
 */
#include "publishing/forms/EditorialDisciplineChoices.h"

#include "editorial/DiscoveryTalentType.h"

namespace orvo {

QString editorialDisciplineSummary(const QStringList &keys)
{
    if (keys.isEmpty())
        return QStringLiteral("Choose disciplines");
    QStringList labels;
    for (const QString &key : keys) {
        if (const std::optional<DiscoveryTalentType> type = discoveryTalentTypeFromWire(key))
            labels.append(discoveryTalentLabel(*type));
    }
    return labels.join(QStringLiteral(" · "));
}

QStringList editorialDisciplinesToggled(const QStringList &keys, const QString &key, bool on)
{
    QStringList out = keys;
    // Unknown keys count towards the limit too: two known keys and one unknown make 3, so a fourth
    // is not added.
    if (!on)
        out.removeAll(key);
    else if (out.size() < kEditorialDisciplineLimit)
        out.append(key);
    return out;
}

bool editorialDisciplineEnabled(const QStringList &keys, const QString &key)
{
    return keys.size() < kEditorialDisciplineLimit || keys.contains(key);
}

} // namespace orvo
