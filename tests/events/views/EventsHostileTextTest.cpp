// The Events screens with the world's text in every field they show: the
// list, an event's overview, its guest list and its seating plan keep to
// their pane, cut with "…", start right-to-left text at the leading edge and
// keep their controls (open, archive, the tabs, the guest and table actions)
// in view.
#include "events/views/EventsViewsTestSupport.h"
#include "events/views/EventsModuleViewFixture.h"

#include "events/views/guests/EventGuestsView.h"
#include "events/views/module/EventDetailView.h"
#include "events/views/module/EventsModuleView.h"
#include "events/views/seating/SeatingEditorView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

class EventsHostileTextTest : public EventsModuleViewTest
{
protected:
    // A seated event with the set's texts in every field the list and the
    // overview show, two guests and a table named by the set; answers its
    // title (the list's key to it).
    QString addHostileEvent(const HostileTextSet &set)
    {
        const QString title = hostileText(set, 0);
        const QUuid id = addEvent(title, QStringLiteral("dinner"),
                                  {{QStringLiteral("starts_at"), eventsDaysFromNow(10)},
                                   {QStringLiteral("status"), QStringLiteral("planning")},
                                   {QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                                   {QStringLiteral("location"), hostileText(set, 1)},
                                   {QStringLiteral("venue_name"), hostileText(set, 2)},
                                   {QStringLiteral("address"), hostileText(set, 3)},
                                   {QStringLiteral("city"), hostileText(set, 4)},
                                   {QStringLiteral("description_short"), hostileText(set, 1)},
                                   {QStringLiteral("about_this_event"), hostileText(set, 0)},
                                   {QStringLiteral("presented_as"), hostileText(set, 2)}});
        for (int field = 0; field < int(set.samples.size()); ++field)
            addGuest(id, hostileText(set, field));
        QJsonArray elements;
        for (int table = 1; table <= 2; ++table)
            elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid()).toLower()},
                                        {"element_type", "round_table"},
                                        {"label", hostileText(set, table)},
                                        {"capacity", 4},
                                        {"position_x", 300.0 * table},
                                        {"position_y", 400.0},
                                        {"rotation", 0.0},
                                        {"table_number", table},
                                        {"seats", QJsonArray()}});
        events->layouts.insert(localbackend::EventsStandIn::key(uuidText(id)),
                               QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                           {"layout_type", "dinner"},
                                           {"layout_version", 1},
                                           {"transform_version", 1},
                                           {"is_locked", false},
                                           {"published_at", QJsonValue()},
                                           {"elements", elements},
                                           {"assignments", QJsonArray()}});
        return title;
    }

    // The module in `window` on the list, the set's event in it; `tab`
    // (a detail tab's caption) opens the event on that tab. Answers the
    // part the row looks at: the list, the event's page, or the tab's view.
    QWidget *openModule(QWidget &window, const HostileTextSet &set, const char *tab)
    {
        // The event a set before showed is put away, as the back bar does.
        store->resetToEventList();
        store->stopRealtime();
        store->publish();
        const QString title = addHostileEvent(set);
        // The list the store holds already, read again with the new event.
        await(store->loadEvents(true), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *module = new EventsModuleView(*store, TenantContext{}, &window);
        layout->addWidget(module);
        window.show();
        if (!waitUntil([&] { return module->area() == EventsModuleView::Area::list && rowTitled(*module, title); },
                       kStandInFinishes))
            return nullptr;
        if (!tab)
            return module->listView();
        if (!open(*module, title))
            return nullptr;
        EventDetailView *detail = module->detailView();
        QAbstractButton *button = detail ? detail->button(QStringLiteral("tab:") + QLatin1String(tab)) : nullptr;
        if (!button)
            return nullptr;
        button->click();
        settleEventsLayouts();
        if (QLatin1String(tab) == QLatin1String("Guestlist"))
            return detail->findChild<EventGuestsView *>();
        if (QLatin1String(tab) == QLatin1String("Seating"))
            return detail->findChild<SeatingEditorView *>();
        return detail;
    }

    void runRow(const char *name, const char *tab)
    {
        HostileTextRow row;
        row.name = name;
        // The module's pane beside the sidebar, in the smallest and the
        // default window.
        row.smallest = QSize(720, 560);
        row.standard = QSize(1030, 760);
        row.open = [this, tab](QWidget &window, const HostileTextSet &set) -> QWidget * {
            return openModule(window, set, tab);
        };
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
};

TEST_F(EventsHostileTextTest, TheListHoldsTheWorldsText)
{
    runRow("EventsList", nullptr);
}

TEST_F(EventsHostileTextTest, AnEventsOverviewHoldsTheWorldsText)
{
    runRow("EventOverview", "Overview");
}

TEST_F(EventsHostileTextTest, AnEventsGuestListHoldsTheWorldsText)
{
    runRow("EventGuestList", "Guestlist");
}

TEST_F(EventsHostileTextTest, AnEventsSeatingHoldsTheWorldsText)
{
    runRow("EventSeating", "Seating");
}

} // namespace
} // namespace orvo::test
