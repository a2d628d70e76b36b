#include "publishing/forms/EditorialCityFilter.h"

#include "publishing/desk/EditorialDeskState.h"

#include <QPointer>

namespace orvo {

namespace {

QCoro::Task<void> cityFilterLoad(QPointer<EditorialDeskState> desk)
{
    if (desk)
        co_await desk->loadCities();
}

} // namespace

QList<EditorialCityChoice> visibleCityChoices(const QList<EditorialCityChoice> &choices, const QString &query)
{
    QList<EditorialCityChoice> out;
    for (const EditorialCityChoice &choice : choices) {
        if (out.size() == kCityFilterVisibleChoices)
            break;
        if (query.isEmpty() || choice.label.contains(query, Qt::CaseInsensitive))
            out.append(choice);
    }
    return out;
}

EditorialCityFilter::EditorialCityFilter(EditorialDeskState &desk, QObject *parent, QLocale locale)
    : QObject(parent), m_desk(&desk), m_locale(std::move(locale))
{
    connect(&desk, &EditorialDeskState::changed, this, &EditorialCityFilter::changed);
}

void EditorialCityFilter::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit changed();
}

const QList<EditorialCityChoice> &EditorialCityFilter::choices()
{
    static const QList<EditorialEntry> noEntries;
    const QList<EditorialEntry> &entries = m_desk->workspace() ? m_desk->workspace()->entries : noEntries;
    // Lists that share their data compare at once: unchanged desks cost nothing.
    if (m_made && m_madeFromCities == m_desk->cities() && m_madeFromEntries == entries)
        return m_choices;
    QList<EditorialIdentity> identities;
    identities.reserve(entries.size());
    for (const EditorialEntry &entry : entries)
        identities.append(entry.identity);
    m_choices = editorialCityChoices(m_desk->cities(), identities, m_locale);
    m_madeFromCities = m_desk->cities();
    m_madeFromEntries = entries;
    m_made = true;
    return m_choices;
}

QList<EditorialCityChoice> EditorialCityFilter::visibleChoices()
{
    return visibleCityChoices(choices(), m_query);
}

bool EditorialCityFilter::showsLoadFailure() const
{
    return m_desk->citiesPhase() == EditorialLoad::failed;
}

void EditorialCityFilter::appear()
{
    if (m_desk->citiesPhase() != EditorialLoad::loaded)
        startLoad();
}

void EditorialCityFilter::retry()
{
    startLoad();
}

void EditorialCityFilter::startLoad()
{
    QPointer<EditorialDeskState> desk(m_desk);
    m_load.start([desk](CancelToken) { return cityFilterLoad(desk); });
}

void EditorialCityFilter::choose(const QString &choiceId)
{
    EditorialDeskState::Filters filters = m_desk->filters();
    filters.shortlistCity = choiceId;
    m_desk->setFilters(filters);
    emit closeRequested();
}

void EditorialCityFilter::chooseAll()
{
    choose(QString::fromLatin1(kAllCitiesFilter));
}

} // namespace orvo
