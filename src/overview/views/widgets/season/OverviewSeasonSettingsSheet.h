#pragma once

#include "overview/records/OverviewWidgetCatalog.h"
#include "overview/season/OverviewSeasonCalendar.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;

namespace orvo {

class AppState;
class OverviewSeasonCalendarState;

// The season widget's filters: a city, picked from the calendar's cities or
// typed, and a category group. Nothing is written until "[ SAVE FILTERS ]",
// which hands the city's slug (empty for all cities) and the category to
// `onSave`; "[ CANCEL ]" hands nothing back. The city list follows the
// store, which is asked to refresh when the sheet shows.
class OverviewSeasonSettingsSheet : public QWidget
{
    Q_OBJECT

public:
    using Save = std::function<void(const QString &city, const QString &category)>;

    OverviewSeasonSettingsSheet(const OverviewWidgetInstance &instance, AppState *app,
                                OverviewSeasonCalendarState *store, Save onSave, std::function<void()> onBack,
                                QWidget *parent = nullptr);

    // The city choices offered now: all cities, the calendar's, then a stored
    // city no event names any more.
    QList<SeasonCityChoice> offeredCities() const;
    // The city the save hands on for what the field shows: a choice's slug
    // when the text names one (letter case aside), else the text as typed.
    QString chosenCity() const;
    QString chosenCategory() const;
    void save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillCities();

    QPointer<AppState> m_app;
    QPointer<OverviewSeasonCalendarState> m_store;
    Save m_onSave;
    QString m_storedCity;
    QComboBox *m_city = nullptr;
    QComboBox *m_category = nullptr;
};

} // namespace orvo
