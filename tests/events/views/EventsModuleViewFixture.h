#pragma once

// The Events module over the stand-in's events, with the steps its cases
// take: a list row found by title, an event opened by clicking it.

#include "events/views/EventsViewsTestSupport.h"
#include "events/views/EventsListView.h"
#include "events/views/module/EventsModuleView.h"

#include <QTest>

namespace orvo::test {

class EventsModuleViewTest : public EventsStateTest
{
protected:
    EventRowButton *rowTitled(EventsModuleView &module, const QString &title)
    {
        for (EventRowButton *row : module.listView()->rows()) {
            if (row->event().title == title)
                return row;
        }
        return nullptr;
    }

    // A planning event ten days out whose save-the-date band shows, a draft
    // with nothing sent yet.
    QUuid addPlanningEventWithDraftBand(const QString &title)
    {
        const QUuid id = addEvent(title, QStringLiteral("dinner"),
                                  {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                                   {QStringLiteral("status"), QStringLiteral("planning")}});
        QJsonObject stdState{{QStringLiteral("std_enabled"), true},
                             {QStringLiteral("std_status"), QStringLiteral("draft")}};
        for (const char *count : {"legacy_total", "legacy_sent", "legacy_saved", "legacy_dismissed", "member_total",
                                  "member_sent", "member_saved", "member_dismissed"})
            stdState.insert(QLatin1String(count), 0);
        mail->stdStates.insert(uuidText(id).toUpper(), stdState);
        return id;
    }

    // Opens the event by clicking its row, as the operator does.
    bool open(EventsModuleView &module, const QString &title)
    {
        EventRowButton *row = rowTitled(module, title);
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
        return waitUntil([&] { return module.area() == EventsModuleView::Area::detail && module.detailView()
                                      && store->selectedEvent && store->selectedEvent->title == title
                                      && !store->isLoadingGuests && !store->isLoadingLegacyGuests; },
                         kStandInFinishes);
    }
};

} // namespace orvo::test
