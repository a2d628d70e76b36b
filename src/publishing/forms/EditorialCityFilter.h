#pragma once

#include "publishing/records/EditorialCityChoices.h"
#include "platform/async/TaskSlot.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>

namespace orvo {

class EditorialCityChoiceIndex;
class EditorialDeskState;

// At most this many choices are listed; more matches are dropped silently.
inline constexpr int kCityFilterVisibleChoices = 10;

// The choices whose label holds the query (case-insensitive, as typed), the
// first ten of them.
QList<EditorialCityChoice> visibleCityChoices(const QList<EditorialCityChoice> &choices, const QString &query);

// The shortlist's city filter panel without widgets: the catalogue's cities
// with the desk people's typed cities, searched as the operator types; a
// choice goes into the desk's shortlist filter. The choices come from an
// index that makes them off the GUI thread when the desk's cities or entries
// change, so a keystroke costs one pass over the labels; until the latest
// ones are made the panel lists the previous ones. The widget is
// views/EditorialCityFilterView.h.
class EditorialCityFilter final : public QObject
{
    Q_OBJECT

public:
    // With an index of its own, started now.
    explicit EditorialCityFilter(EditorialDeskState &desk, QObject *parent = nullptr,
                                 QLocale locale = QLocale());
    // With an index that follows the desk already (kept by the page, so the
    // choices are ready when the panel opens).
    EditorialCityFilter(EditorialDeskState &desk, EditorialCityChoiceIndex &index, QObject *parent = nullptr);

    EditorialDeskState &desk() const { return *m_desk; }
    const QString &query() const noexcept { return m_query; }
    void setQuery(const QString &query);
    // The index's choices: those of the desk as it is once isCurrent().
    const QList<EditorialCityChoice> &choices() const;
    bool isCurrent() const;
    QList<EditorialCityChoice> visibleChoices() const;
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
    EditorialCityChoiceIndex *m_index; // the given one outlives the panel
    QString m_query;
    // Last: its tasks touch the members above.
    TaskSlot m_load;
};

} // namespace orvo
