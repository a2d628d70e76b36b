#include "events/seating_transform/SeatingLayoutSavesFixture.h"

#include "support/WriteFaultMatrix.h"
#include "platform/async/SleepFor.h"

namespace orvo::test {
namespace {

using localbackend::EventsStandIn;
using localbackend::Fault;
using localbackend::RequestMatch;

// The seating editor's saves in the fault matrix (support/WriteFaultMatrix.h):
// a move, a capacity change and an end-seat change under each fault.
class SeatingSaveWriteFaultTest : public SeatingLayoutSavesTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    using Entry = WriteFaultRowEntry<SeatingSaveWriteFaultTest>;
    static const std::vector<Entry> &rows();

protected:
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }
    static localbackend::RequestMatch saveRpc(const char *procedure)
    {
        return RequestMatch::exact("POST", QStringLiteral("/rest/v1/rpc/") + procedure);
    }
    // Ends once the queued moves are saved (or dropped).
    static QCoro::Task<void> transformsSaved(QPointer<SeatingLayoutSaves> saves, QUuid eventId)
    {
        while (saves && saves->hasPendingTransforms(eventId))
            co_await sleepFor(std::chrono::milliseconds(10), CancelToken());
    }
    WriteFaultRow saveRow(const char *procedure, std::function<QCoro::Task<void>()> start, std::function<int()> applied)
    {
        WriteFaultRow made;
        made.request = saveRpc(procedure);
        made.prepare = [] {};
        made.start = std::move(start);
        made.applied = std::move(applied);
        made.shown = [this] { return shownFromErrorText(store->seatingError); };
        // A lost save is settled by reading the layout back.
        made.checkRead = saveRpc(EventsService::kSeatingLayoutProcedure);
        made.checkReadRereadsAfterRefusal = "a save not made reads the layout again to show what the backend holds";
        return made;
    }
    // Another desk's edit of an element as the save arrives: its fields
    // changed and the counter that guards them moved on.
    void anotherDeskEdits(const QUuid &id, const char *counter, const QJsonObject &fields)
    {
        QJsonArray elements = standInLayout().value("elements").toArray();
        for (qsizetype i = 0; i < elements.size(); ++i) {
            QJsonObject element = elements.at(i).toObject();
            if (element.value("id").toString().compare(uuidText(id), Qt::CaseInsensitive) != 0)
                continue;
            for (auto it = fields.begin(); it != fields.end(); ++it)
                element.insert(it.key(), it.value());
            elements[i] = element;
        }
        standInLayout().insert("elements", elements);
        standInLayout().insert(QLatin1String(counter), standInLayout().value(QLatin1String(counter)).toInteger() + 1);
    }
};

const std::vector<SeatingSaveWriteFaultTest::Entry> &SeatingSaveWriteFaultTest::rows()
{
    static const std::vector<Entry> rows = {
        {"MoveElement",
         [](SeatingSaveWriteFaultTest &t) {
             const QPointF target = t.standInPlace(t.round) + QPointF(100, 0);
             WriteFaultRow row = t.saveRow(
                 kTransformProcedure,
                 [&t, target] {
                     // The operator drags the table to the same place again.
                     const QPointF at = t.shownPlace(t.round);
                     t.dragBy(t.round, QSizeF(target.x() - at.x(), target.y() - at.y()));
                     return transformsSaved(&t.saves(), t.eventId);
                 },
                 [&t, target] { return t.standInPlace(t.round) == target ? 1 : 0; });
             // Another desk moves the other table.
             row.anotherChange = [&t] { t.anotherDeskEdits(t.rect, "transform_version", {{"position_x", 1300.0}}); };
             return row;
         }},
        {"ElementCapacity",
         [](SeatingSaveWriteFaultTest &t) {
             WriteFaultRow row = t.saveRow(
                 kCapacityProcedure,
                 [&t] {
                     t.model->selectElement(t.rect);
                     // Back to the count asked for when a first try took.
                     if (t.shown(t.rect).capacity.value_or(0) == 7)
                         return t.store->loadSeatingLayout(t.eventId);
                     return t.model->adjustSelectedCapacity(1);
                 },
                 [&t] { return t.standInElement(t.rect).value("capacity").toInteger() == 7 ? 1 : 0; });
             // Another desk gives the same table an end seat.
             row.anotherChange = [&t] {
                 t.anotherDeskEdits(t.rect, "layout_version", {{"metadata", QJsonObject{{"end_seats", 2}}}});
             };
             return row;
         }},
        {"ElementEndSeats",
         [](SeatingSaveWriteFaultTest &t) {
             WriteFaultRow row = t.saveRow(
                 kEndSeatsProcedure,
                 [&t] {
                     t.model->selectElement(t.rect);
                     if (t.shown(t.rect).endSeats() == 1)
                         return t.store->loadSeatingLayout(t.eventId);
                     return t.model->cycleSelectedEndSeats();
                 },
                 [&t] {
                     return t.standInElement(t.rect).value("metadata").toObject().value("end_seats").toInteger(0) == 1
                         ? 1
                         : 0;
                 });
             // Another desk gives the same table two seats more.
             row.anotherChange = [&t] { t.anotherDeskEdits(t.rect, "layout_version", {{"capacity", 8}}); };
             return row;
         }},
    };
    return rows;
}

TEST_P(SeatingSaveWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(SeatingSaves, SeatingSaveWriteFaultTest, writeFaultCases(SeatingSaveWriteFaultTest::rows()),
                         writeFaultCaseName(SeatingSaveWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
