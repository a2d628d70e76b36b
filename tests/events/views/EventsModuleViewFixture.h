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
