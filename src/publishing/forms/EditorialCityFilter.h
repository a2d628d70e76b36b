#pragma once

#include "publishing/EditorialCityChoices.h"
#include "publishing/EditorialDeskRecords.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

namespace orvo {

class EditorialDeskState;

// At most this many choices are listed; more matches are dropped silently.
inline constexpr int kCityFilterVisibleChoices = 10;

// The choices whose label holds the query (case-insensitive, as typed), the
// first ten of them.
QList<EditorialCityChoice> visibleCityChoices(const QList<EditorialCityChoice> &choices, const QString &query);

// The shortlist's city filter panel without widgets: the catalogue's cities
// with the desk people's typed cities, searched as the operator types; a
// choice goes into the desk's shortlist filter. The choices are worked out
// again only when the desk's cities or entries change, so a keystroke costs
// one pass over the labels. The widget is views/EditorialCityFilterView.h.
class EditorialCityFilter final : public QObject
{
    Q_OBJECT

public:
    explicit EditorialCityFilter(EditorialDeskState &desk, QObject *parent = nullptr,
                                 QLocale locale = QLocale());

    EditorialDeskState &desk() const { return *m_desk; }
    const QString &query() const noexcept { return m_query; }
    void setQuery(const QString &query);
    const QList<EditorialCityChoice> &choices();
    QList<EditorialCityChoice> visibleChoices();
    bool showsLoadFailure() const;

    // On show: loads the cities unless they are loaded.
    void appear();
    // "[ TRY AGAIN ]": loads whatever the phase.
    void retry();
    // A row, then "[ ALL CITIES ]": each writes the filter and closes.
    void choose(const QString &choiceId);
    void chooseAll();

signals:
    void changed();
    void closeRequested();

private:
    void startLoad();

    EditorialDeskState *m_desk; // outlives the panel
    QLocale m_locale;
    QString m_query;
    QList<EditorialCity> m_madeFromCities;
    QList<EditorialEntry> m_madeFromEntries;
    bool m_made = false;
    QList<EditorialCityChoice> m_choices;
    // Last: its tasks touch the members above.
    TaskSlot m_load;
};

} // namespace orvo
