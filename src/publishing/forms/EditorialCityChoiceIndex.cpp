/*
 * Builds the list of city choices on a worker and publishes it on the index's own object. update()
 * remembers the two lists it was given and starts a build, which makes the choices through
 * cityIndexMake() and stores them unless newer lists have cancelled it. follow() feeds update()
 * from the desk, once at once and then on each change signal.
 */
#include "publishing/forms/EditorialCityChoiceIndex.h"

#include "platform/async/OffThread.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QPointer>

namespace orvo {

namespace {

template <typename T>
bool cityIndexSameList(const QList<T> &a, const QList<T> &b)
{
    // Compares buffers, not elements, so the check costs the same for any length; equal lists in
    // separate buffers count as different. Empty lists need no common buffer to match.
    return a.size() == b.size() && (a.isEmpty() || a.constData() == b.constData());
}

QList<EditorialCityChoice> cityIndexMake(const QList<EditorialCity> &cities, const QList<EditorialEntry> &entries,
                                         const QLocale &locale)
{
    QList<EditorialIdentity> identities;
    identities.reserve(entries.size());
    for (const EditorialEntry &entry : entries)
        identities.append(entry.identity);
    return editorialCityChoices(cities, identities, locale);
}

} // namespace

EditorialCityChoiceIndex::EditorialCityChoiceIndex(QLocale locale, QObject *parent)
    : QObject(parent), m_locale(std::move(locale))
{
}

void EditorialCityChoiceIndex::update(const QList<EditorialCity> &cities, const QList<EditorialEntry> &entries)
{
    // Without m_requested, two empty lists on the first call would match the empty members and no
    // build would ever make the index current.
    if (m_requested && cityIndexSameList(m_cities, cities) && cityIndexSameList(m_entries, entries))
        return;
    // These copies also keep the compared buffers alive, so a new list cannot reuse an old address
    // and pass for the same one.
    m_cities = cities;
    m_entries = entries;
    m_requested = true;
    m_current = false;
    QPointer<EditorialCityChoiceIndex> self(this);
    m_build.start([self, cities, entries, locale = m_locale](CancelToken token) {
        return build(self, cities, entries, locale, std::move(token));
    });
}

QCoro::Task<void> EditorialCityChoiceIndex::build(QPointer<EditorialCityChoiceIndex> self, QList<EditorialCity> cities,
                                                  QList<EditorialEntry> entries, QLocale locale, CancelToken token)
{
    // The worker gets its own copies (shared, never written): the desk may
    // replace its lists while it runs.
    QCoro::Task<QList<EditorialCityChoice>> making = runOffThread(
        [cities = std::move(cities), entries = std::move(entries), locale = std::move(locale)] {
            return cityIndexMake(cities, entries, locale);
        },
        OffThreadPriority::userInitiated);
    QList<EditorialCityChoice> made = co_await std::move(making);
    // Overtaken by newer lists (or the index is gone): never shown.
    if (!self || token.isCancelled())
        co_return;
    self->m_choices = std::move(made);
    // Set before built() goes out, so its receivers already see the new choices as current.
    self->m_current = true;
    emit self->built();
}

void EditorialCityChoiceIndex::follow(EditorialDeskState &desk)
{
    QPointer<EditorialDeskState> guard(&desk);
    const auto refresh = [this, guard] {
        static const QList<EditorialEntry> noEntries;
        if (guard)
            update(guard->cities(), guard->workspace() ? guard->workspace()->entries : noEntries);
    };
    connect(&desk, &EditorialDeskState::changed, this, refresh);
    refresh();
}

} // namespace orvo
