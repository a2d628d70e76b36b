/*
 * Holds the search text of the city filter and turns a pick into a change of the desk's filters.
 * The listed choices are computed on demand from the index and the query, so nothing here has to
 * be kept in step; signals of the desk and the index are simply passed on as changed(). Loading
 * the cities runs in a task slot owned by the filter.
 */
#include "publishing/forms/EditorialCityFilter.h"

#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/EditorialCityChoiceIndex.h"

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
        // Checked before appending, so the pass stops early: an empty query over 25 choices
        // returns the first 10 in their order.
        if (out.size() == kCityFilterVisibleChoices)
            break;
        if (query.isEmpty() || choice.label.contains(query, Qt::CaseInsensitive))
            out.append(choice);
    }
    return out;
}

EditorialCityFilter::EditorialCityFilter(EditorialDeskState &desk, QObject *parent, QLocale locale)
    : QObject(parent), m_desk(&desk), m_index(new EditorialCityChoiceIndex(std::move(locale), this))
{
    connect(&desk, &EditorialDeskState::changed, this, &EditorialCityFilter::changed);
    connect(m_index, &EditorialCityChoiceIndex::built, this, &EditorialCityFilter::changed);
    m_index->follow(desk);
}

EditorialCityFilter::EditorialCityFilter(EditorialDeskState &desk, EditorialCityChoiceIndex &index, QObject *parent)
    : QObject(parent), m_desk(&desk), m_index(&index)
{
    // No follow() here: the given index is already connected to the desk, and a second call would
    // connect it twice.
    connect(&desk, &EditorialDeskState::changed, this, &EditorialCityFilter::changed);
    connect(m_index, &EditorialCityChoiceIndex::built, this, &EditorialCityFilter::changed);
}

void EditorialCityFilter::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit changed();
}

const QList<EditorialCityChoice> &EditorialCityFilter::choices() const
{
    return m_index->choices();
}

bool EditorialCityFilter::isCurrent() const
{
    return m_index->isCurrent();
}

QList<EditorialCityChoice> EditorialCityFilter::visibleChoices() const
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
    // The task holds a guarded pointer and not the filter, so it can find the desk gone when it
    // begins.
    QPointer<EditorialDeskState> desk(m_desk);
    m_load.start([desk](CancelToken) { return cityFilterLoad(desk); });
}

void EditorialCityFilter::choose(const QString &choiceId)
{
    // Starts from a copy of the desk's filters, so the ones other than the city keep their values.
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
