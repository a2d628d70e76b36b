#pragma once

// The seating saves against the stand-in: an event whose layout holds two
// tables, a stage and three rows, open in the store with the editor's model.
#include "events/state/EventsStateTestSupport.h"
#include "events/seating/SeatingDemoDinner.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/transform/SeatingElementEdits.h"
#include "events/seating/transform/SeatingLayoutSaves.h"
#include "events/service/EventsService.h"
#include "localbackend/RequestMatch.h"
#include "platform/async/SleepFor.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QJsonArray>

namespace orvo::test {

// These names build the request paths that faults match and look up the recorded calls, so they
// must equal the names the saves call; with another name a fault would match nothing and the
// counts would stay 0.
inline constexpr char kTransformProcedure[] = "orvo_console_update_element_transform";
inline constexpr char kCapacityProcedure[] = "orvo_console_update_element_capacity";
inline constexpr char kEndSeatsProcedure[] = "orvo_console_update_element_end_seats";

inline QJsonObject seatingTestElement(const QString &id, const QString &type, const QString &label, double x, double y,
                                      qint64 seats, const QJsonObject &metadata = {})
{
    QJsonArray seatList;
    // Labels count from 1 and position_index from 0: the first seat of A-1 is A-1-1 at index 0.
    // With 0 seats, as for the stage, the list stays empty.
    for (qint64 i = 0; i < seats; ++i)
        seatList.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                    {"seat_label", QStringLiteral("%1-%2").arg(label).arg(i + 1)},
                                    {"seat_identifier", QStringLiteral("%1-%2").arg(label).arg(i + 1)},
                                    {"position_index", i}});
    QJsonObject element{{"id", id},       {"element_type", type}, {"label", label},     {"capacity", seats},
                        {"position_x", x}, {"position_y", y},      {"rotation", 0},      {"seats", seatList}};
    // Without metadata the key is absent, not an empty object.
    if (!metadata.isEmpty())
        element.insert("metadata", metadata);
    return element;
}

// An event of the workspace whose layout on the stand-in holds two tables, a
// stage and three rows of section A, open in the store, with the editor's
// model over it.
class SeatingLayoutSavesTest : public EventsStateTest
{
protected:
    // The order matters: the layout is stored before openAndLoad reads it, and the model comes
    // last because it is built from the loaded store and its selected event.
    void SetUp() override
    {
        EventsStateTest::SetUp();
        eventId = addEvent(QStringLiteral("Donors' Dinner"), QStringLiteral("dinner"));
        const QJsonObject sectionA{{"section_letter", "A"}};
        // The versions start apart, layout 3 and transform 5, so a call sent with the wrong one
        // shows. The rows stand 44 apart. The stage reaches past the right edge while unturned:
        // 5100 + 200 = 5300 in a world 5200 wide.
        events->layouts.insert(
            layoutKey(),
            QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                        {"layout_type", "dinner"},
                        {"layout_version", 3},
                        {"transform_version", 5},
                        {"is_locked", false},
                        {"published_at", QJsonValue()},
                        {"elements", QJsonArray{seatingTestElement(uuidText(round), "round_table", "Table 1", 500, 500, 8),
                                                seatingTestElement(uuidText(rect), "rect_table", "Table 2", 900, 500, 6),
                                                seatingTestElement(uuidText(stage), "stage", "STAGE", 5100, 100, 0),
                                                seatingTestElement(uuidText(rowA1), "theater_row", "A-1", 1000, 1000, 4, sectionA),
                                                seatingTestElement(uuidText(rowA2), "theater_row", "A-2", 1000, 1044, 4, sectionA),
                                                seatingTestElement(uuidText(rowA3), "theater_row", "Row 3", 1000, 1088, 4)}},
                        {"assignments", QJsonArray()}});
        openAndLoad(eventId);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // model.
        ASSERT_TRUE(store->seatingLayout);
        model = std::make_unique<SeatingEditorModel>(*store, *store->selectedEvent);
    }

    QString layoutKey() const { return localbackend::EventsStandIn::key(uuidText(eventId)); }
    QJsonObject &standInLayout() { return events->layouts[layoutKey()]; }
    QJsonObject standInElement(const QUuid &id) const
    {
        for (const QJsonValue &element : events->layouts.value(layoutKey()).value("elements").toArray()) {
            if (element.toObject().value("id").toString().compare(uuidText(id), Qt::CaseInsensitive) == 0)
                return element.toObject();
        }
        return {};
    }
    // An id that is not found gives an empty object and so the place (0, 0).
    QPointF standInPlace(const QUuid &id) const
    {
        const QJsonObject element = standInElement(id);
        return {element.value("position_x").toDouble(), element.value("position_y").toDouble()};
    }
    SeatingElement shown(const QUuid &id) const
    {
        for (const SeatingElement &element : model->elements()) {
            if (element.id == id)
                return element;
        }
        // gtest's fatal assertions need a function that returns void, so this records the failure
        // and the test goes on with an empty element.
        ADD_FAILURE() << "no element " << uuidText(id).toStdString();
        return {};
    }
    QPointF shownPlace(const QUuid &id) const { return seating::elementOrigin(shown(id)); }
    SeatingLayoutSaves &saves() { return SeatingLayoutSaves::of(*store); }
    // A whole drag of an element as the canvas reports it.
    void dragBy(const QUuid &id, QSizeF translation, bool shift = false)
    {
        // The element is taken once, before the drag, and both reports carry the whole distance
        // from the start, not a step. For 100 to the right they say about 33 and then 100, and a
        // table at 500 ends at 600.
        const SeatingElement element = shown(id);
        model->elementDragChanged(element, QSizeF(translation.width() / 3, translation.height() / 3), shift);
        model->elementDragChanged(element, translation, shift);
        model->elementDragEnded(element);
    }
    // Waits for moves and turns; capacity and end-seat changes are tasks that run() awaits
    // instead. False when the time runs out.
    bool savesFinish() { return waitUntil([this] { return !saves().hasPendingTransforms(eventId); }, kStandInFinishes); }
    void suspendNext(const char *procedure)
    {
        // Must be set before the press it is to catch. The held request is answered after
        // releaseSuspended.
        standIn.backend().addFault(localbackend::RequestMatch::exact("POST", QStringLiteral("/rest/v1/rpc/") + procedure),
                                   localbackend::Fault::suspend());
    }
    qsizetype layoutReads() const { return callCount(EventsService::kSeatingLayoutProcedure); }
    // Requests that reached the stand-in, answered or not.
    qsizetype sent(const char *procedure) const
    {
        return standIn.requestsTo(QStringLiteral("/rest/v1/rpc/") + QLatin1String(procedure)).size();
    }
    void run(QCoro::Task<void> task) { await(std::move(task), kStandInFinishes); }

    QUuid eventId;
    const QUuid round = QUuid::createUuid();
    const QUuid rect = QUuid::createUuid();
    const QUuid stage = QUuid::createUuid();
    const QUuid rowA1 = QUuid::createUuid();
    const QUuid rowA2 = QUuid::createUuid();
    const QUuid rowA3 = QUuid::createUuid();
    std::unique_ptr<SeatingEditorModel> model;
};

} // namespace orvo::test
