// A reference dragged within its Story's collection: the drag's text and
// the drop read back from it, strictly.

#include "publishing/references/EditorialMoodboardState.h"

#include "platform/json/UuidText.h"

namespace orvo {

// Writes a dragged reference as one text and, on a drop, accepts only text that still names an
// active reference of the same actor, tenant and Story. After the prefix come five pieces split by
// colons: actor, tenant, Story, reference id and revision. droppedReference only checks and
// answers; drop turns that answer into a move through organise. Both directions need edit rights
// and a context and match against activeReferences, so a reference whose revision changed since
// the drag began is refused.
std::optional<QString> EditorialMoodboardState::dragText(const EditorialAssetReference &reference) const
{
    if (!canEdit() || !m_context)
        return std::nullopt;
    for (const EditorialAssetReference &active : activeReferences()) {
        if (active.id == reference.id && active.revision == reference.revision)
            return QStringLiteral("orvo-story-reference:") + uuidText(m_context->actorId) + QLatin1Char(':')
                   + uuidText(m_context->tenantId) + QLatin1Char(':') + uuidText(m_context->storyId)
                   + QLatin1Char(':') + uuidText(active.id) + QLatin1Char(':') + QString::number(active.revision);
    }
    return std::nullopt;
}

namespace {

// A 36-character UUID text, no braces.
std::optional<QUuid> moodboardStrictUuid(const QString &text)
{
    if (text.size() != 36)
        return std::nullopt;
    const QUuid id = QUuid::fromString(text);
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace

std::optional<EditorialAssetReference>
EditorialMoodboardState::droppedReference(const QStringList &items, const std::optional<QUuid> &target) const
{
    static const QString prefix = QStringLiteral("orvo-story-reference:");
    if (!canEdit() || !m_context || items.size() != 1)
        return std::nullopt;
    const QString &text = items.first();
    if (text.size() > 255 || !text.startsWith(prefix))
        return std::nullopt;
    // An empty target stands for no folder, so only a given one has to be among the known folders.
    if (target) {
        bool known = false;
        for (const EditorialAssetFolder &folder : m_folders)
            known = known || folder.id == *target;
        if (!known)
            return std::nullopt;
    }
    const QStringList pieces = text.mid(prefix.size()).split(QLatin1Char(':'));
    if (pieces.size() != 5)
        return std::nullopt;
    // A piece that is no strict UUID gives an empty optional, which differs from an id, so
    // malformed and foreign texts are refused by the same comparison.
    if (moodboardStrictUuid(pieces[0]) != m_context->actorId || moodboardStrictUuid(pieces[1]) != m_context->tenantId
        || moodboardStrictUuid(pieces[2]) != m_context->storyId)
        return std::nullopt;
    const std::optional<QUuid> id = moodboardStrictUuid(pieces[3]);
    if (!id || pieces[4].isEmpty())
        return std::nullopt;
    // toLongLong would also take a sign, so "+7" is stopped here; a run of digits too long for 64
    // bits fails the conversion below.
    for (const QChar c : pieces[4]) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool number = false;
    const qint64 revision = pieces[4].toLongLong(&number, 10);
    if (!number)
        return std::nullopt;
    for (const EditorialAssetReference &active : activeReferences()) {
        if (active.id == *id && active.revision == revision) {
            // Dropping a reference where it already lies, in its folder or outside folders, is no
            // move.
            if (active.folderId == target)
                return std::nullopt;
            return active;
        }
    }
    return std::nullopt;
}

QCoro::Task<bool> EditorialMoodboardState::drop(QStringList items, std::optional<QUuid> target)
{
    const std::optional<EditorialAssetReference> reference = droppedReference(items, target);
    if (!reference)
        co_return false;
    QCoro::Task<bool> move =
        organise(EditorialAssetOrganisationKind::move, std::nullopt, std::nullopt, reference, target);
    auto awaited = co_await std::move(move);
    co_return awaited;
}

} // namespace orvo
