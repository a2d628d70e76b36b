// The create-event and edit-event sheets with the world's text in every field
// they show: the create sheet with a draft kept from an earlier opening (and
// the workspace's name in its invitation preview), the edit sheet with an
// event read from the stand-in. Each keeps to its size, reads its fields from
// their texts' start and keeps its controls in view.
#include "events/forms/EventFormsTestSupport.h"

#include "events/views/forms/CreateEventSheetView.h"
#include "events/views/forms/EditEventSheetView.h"
#include "support/HostileTextTable.h"

#include <QJsonObject>

#include <memory>

namespace orvo::test {
namespace {

class EventFormsHostileTextTest : public EventFormsTest
{
protected:
    std::shared_ptr<CreateEventForm> createForm;
    std::shared_ptr<EditEventForm> editForm;
};

TEST_F(EventFormsHostileTextTest, TheEventSheetsHoldTheWorldsText)
{
    const HostileTextRow rows[] = {
        hostileRow("EventCreateSheet", QSize(920, 680), QSize(920, 680),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       TenantContext context = demoContext();
                       context.tenantName = hostileText(set, 3);
                       createForm = std::make_shared<CreateEventForm>(store, context, QDateTime::currentDateTime());
                       CreateEventForm &f = *createForm;
                       f.title = hostileText(set, 0);
                       f.venueName = hostileText(set, 1);
                       f.address = hostileText(set, 2);
                       f.city = hostileText(set, 3);
                       f.showAdvanced = true;
                       f.descriptionShort = hostileText(set, 4);
                       f.aboutThisEventEnabled = true;
                       f.aboutThisEvent = hostileText(set, 0);
                       f.setPresentedAs(hostileText(set, 1));
                       return hostileFill(window, new CreateEventSheetView(createForm, *store, nullptr, &window));
                   }),
        hostileRow("EventEditSheet", QSize(560, 680), QSize(560, 680),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       const QJsonObject fields = hostileRecord(
                           set, {"title", "location", "venue_name", "address", "city", "description_short",
                                 "about_this_event", "presented_as"},
                           {{QStringLiteral("timezone"), QStringLiteral("Europe/Paris")},
                            {QStringLiteral("status"), QStringLiteral("planning")}});
                       const QUuid id = addEvent(fields.value(QStringLiteral("title")).toString(),
                                                 QStringLiteral("dinner"), fields);
                       editForm = std::make_shared<EditEventForm>(store, storedEvent(id), hostileText(set, 2), false,
                                                                  QDateTime::currentDateTime());
                       return hostileFill(window, new EditEventSheetView(editForm, &window));
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

} // namespace
} // namespace orvo::test
