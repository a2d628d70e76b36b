#include "events/state/EventsStateTestSupport.h"

#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingRows.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "localbackend/Responder.h"

#include <QJsonArray>

#include <limits>

namespace orvo::test {
namespace {

using localbackend::EventsStandIn;

// A seated event of the workspace with an empty layout on the stand-in, open
// in the store, and the editor's model over it.
class SeatingEditorModelTest : public EventsStateTest
{
protected:
    QUuid seatedEvent(const QString &type, const QString &layoutType, bool withLayout = true)
    {
        eventId = addEvent(QStringLiteral("Patrons' Evening"), type);
        if (withLayout)
            events->layouts.insert(layoutKey(), QJsonObject{{"layout_id", uuidText(QUuid::createUuid())},
                                                            {"layout_type", layoutType},
                                                            {"layout_version", 1},
                                                            {"transform_version", 1},
                                                            {"is_locked", false},
                                                            {"published_at", QJsonValue()},
                                                            {"canvas_state", QJsonObject()},
                                                            {"elements", QJsonArray()},
                                                            {"assignments", QJsonArray()}});
        openAndLoad(eventId);
        model = std::make_unique<SeatingEditorModel>(*store, *store->selectedEvent);
        return eventId;
    }

    // Follows the current event id, so after another seatedEvent call it points at the new event's
    // layout and no longer at the earlier one.
    QString layoutKey() const { return EventsStandIn::key(uuidText(eventId)); }
    // Reads the backend's side and not the model's, so a test can tell a change that was really
    // made from one that is merely shown. A missing layout reads as an empty array.
    QJsonArray standInElements() const
    {
        return events->layouts.value(layoutKey()).value(QStringLiteral("elements")).toArray();
    }
    // An element without a label yields an empty string instead of being skipped, so the list is
    // as long as the element list and positions match.
    QStringList labels() const
    {
        QStringList out;
        for (const SeatingElement &element : model->elements())
            out.append(element.label.value_or(QString()));
        return out;
    }
    // Waits for the whole task. Where a test has to look at the state while a call is still under
    // way it uses RunningTask instead and finishes it later.
    void run(QCoro::Task<void> task) { await(std::move(task), kStandInFinishes); }

    QUuid eventId;
    // Null until seatedEvent has run, so each test calls that first.
    std::unique_ptr<SeatingEditorModel> model;
};

TEST_F(SeatingEditorModelTest, CreatesTablesAndAStage)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    EXPECT_EQ(model->toolkitButtons().size(), 2);
    EXPECT_EQ(model->toolkitButtons().first().label, QStringLiteral("ROUND TABLE"));

    run(model->addElement(QStringLiteral("round_table")));
    run(model->addElement(QStringLiteral("rect_table")));
    run(model->addElement(QStringLiteral("stage")));
    // Round and rectangular tables share one numbering, so the second table is Table 2 although it
    // is the first of its shape. The stage takes a fixed label and no number.
    EXPECT_EQ(labels(), (QStringList{"Table 1", "Table 2", "STAGE"})) << store->seatingError.value_or("").toStdString();
    EXPECT_FALSE(store->seatingError);
    EXPECT_FALSE(store->isCreatingSeatingElement);

    const QList<QJsonObject> calls = standIn.callsOf(QStringLiteral("orvo_console_create_element"));
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].value("p_event_id").toString(), uuidText(eventId));
    EXPECT_EQ(calls[0].value("p_element_type").toString(), QStringLiteral("round_table"));
    EXPECT_EQ(calls[0].value("p_capacity").toInt(), 8);
    EXPECT_EQ(calls[0].value("p_layout_version").toInt(), 1);
    // The key has to be absent, not null: a table is sent without any position, while the stage
    // below carries its own, 300 by 50.
    EXPECT_FALSE(calls[0].contains("p_position"));
    EXPECT_FALSE(calls[0].contains("p_metadata"));
    // The seeded layout is at version 1 and the first create raises it to 2. The second create
    // must therefore send 2, which shows that the store took over the new version in between.
    EXPECT_EQ(calls[1].value("p_layout_version").toInt(), 2) << "each create sends the version it was made on";
    EXPECT_EQ(calls[2].value("p_label").toString(), QStringLiteral("STAGE"));
    EXPECT_EQ(calls[2].value("p_capacity").toInt(), 0);
    EXPECT_EQ(calls[2].value("p_position").toObject(), (QJsonObject{{"x", 300.0}, {"y", 50.0}}));
    EXPECT_FALSE(calls[2].contains("p_metadata"));
    // The stage's position travels inside the create itself, so no second call is needed to move
    // it into place.
    EXPECT_EQ(callCount("orvo_console_update_element_transform"), 0);
}

TEST_F(SeatingEditorModelTest, TwoPressesNeverCreateTwoTables)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    // The delay keeps the first create unanswered long enough for the second press to fall inside
    // it. Without it the first could be finished already, and two tables would be correct.
    standIn.backend().addFault(localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_console_create_element"),
                               localbackend::Fault::delay(std::chrono::milliseconds(300)));
    RunningTask first(model->addElement(QStringLiteral("round_table")));
    EXPECT_TRUE(store->isCreatingSeatingElement);
    EXPECT_FALSE(model->toolkitEnabled()) << "the toolkit waits for the create";
    // This task still has to end normally. It is the single create call and the single label below
    // that show it did nothing.
    RunningTask second(model->addElement(QStringLiteral("round_table")));
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_EQ(callCount("orvo_console_create_element"), 1);
    EXPECT_EQ(labels(), QStringList{"Table 1"});
    EXPECT_TRUE(model->toolkitEnabled());
}

// The backend creates the element but its answer cannot be read (first) or
// is lost at a gateway (second). Either way the layout read back holds the
// new element: it is shown, and nothing is sent twice. An element has no
// author (another desk's may be equal), so the line asks; kept, it is the
// one placed and no failure is shown.
TEST_F(SeatingEditorModelTest, AnUnreadableOrLostCreateAnswerIsCheckedOnTheLayoutAndNotRepeated)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    const std::pair<const char *, localbackend::HttpResponse> answers[] = {
        {"unreadable", localbackend::HttpResponse::text(200, "<html>gateway</html>", "text/html")},
        {"lost at the gateway", localbackend::HttpResponse::text(502, "bad gateway", "text/plain")},
    };
    // Both rounds work on the same layout, so the second starts with the element the first one
    // left. That is why the counts are compared with a value taken before each create and not with
    // fixed numbers.
    for (const auto &[what, answer] : answers) {
        SCOPED_TRACE(what);
        int applied = 0;
        const quint64 route = standIn.backend().route(
            localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_console_create_element"),
            [this, &applied, answer = answer](const localbackend::HttpRequest &, localbackend::Responder responder) {
                // Each request is counted but only the first one changes the layout. A repeated
                // create would thus show up as a count of 2 without adding a second element that
                // blurs the other checks.
                if (applied++ == 0) {
                    QJsonObject &layout = events->layouts[layoutKey()];
                    QJsonArray elements = layout.value(QStringLiteral("elements")).toArray();
                    elements.append(QJsonObject{{"id", uuidText(QUuid::createUuid())},
                                                {"element_type", "round_table"},
                                                {"label", QStringLiteral("Table %1").arg(elements.size() + 1)},
                                                {"capacity", 8},
                                                {"seats", QJsonArray()}});
                    // The array is a copy taken out of the layout, so it has to be put back for
                    // the append to count. The layout itself is held by reference and is changed
                    // in place.
                    layout.insert(QStringLiteral("elements"), elements);
                    layout.insert(QStringLiteral("layout_version"), layout.value("layout_version").toInt() + 1);
                }
                responder.respond(answer);
            });
        const qsizetype reads = callCount(EventsService::kSeatingLayoutProcedure);
        const qsizetype before = model->elements().size();
        run(model->addElement(QStringLiteral("round_table")));
        // The handler holds a reference to this round's counter, so the route must be gone before
        // the round ends. It would otherwise also stand in the way of the next round's answer.
        standIn.backend().removeRoute(route);
        EXPECT_EQ(applied, 1);
        EXPECT_GT(callCount(EventsService::kSeatingLayoutProcedure), reads) << "the layout was read again";
        EXPECT_EQ(model->elements().size(), before + 1) << "the element the backend made is shown";
        // The store's error line carries the question here, although the element is already shown.
        // The 1 is the number of equal elements found, the same number the model reports below.
        EXPECT_EQ(store->seatingError, std::optional<QString>(EventsState::equalFoundText(1)));
        EXPECT_EQ(model->createFoundUnowned(), 1);
        EXPECT_FALSE(store->isCreatingSeatingElement);

        run(model->answerCreateFound(FoundRecordChoice::keepFound));
        EXPECT_EQ(applied, 1) << "kept, nothing is sent again";
        EXPECT_EQ(model->elements().size(), before + 1);
        EXPECT_FALSE(store->seatingError) << store->seatingError.value_or(QString()).toStdString();
        EXPECT_EQ(model->createFoundUnowned(), 0);
    }
}

// A connection that drops before any answer: the failure is shown and the
// create is not repeated by the console.
TEST_F(SeatingEditorModelTest, ADroppedCreateIsShownAndNotRepeated)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    // Persistent, so the drop is not used up by the first attempt: a repeat would meet the same
    // dropped connection instead of quietly succeeding.
    standIn.backend().addFault(localbackend::RequestMatch::exact("POST", "/rest/v1/rpc/orvo_console_create_element"),
                               localbackend::Fault::drop().persistent());
    run(model->addElement(QStringLiteral("round_table")));
    EXPECT_TRUE(store->seatingError);
    EXPECT_FALSE(store->isCreatingSeatingElement);
    EXPECT_TRUE(model->toolkitEnabled()) << "the operator may try again once they have looked";
    EXPECT_EQ(callCount("orvo_console_create_element"), 0);
}

// Refused because another desk locked the layout: the error stays, over
// the layout read again (locked, as the backend holds it).
TEST_F(SeatingEditorModelTest, ARefusedCreateShowsTheErrorOverTheLayoutHeld)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    events->layouts[layoutKey()].insert(QStringLiteral("is_locked"), true);
    const qsizetype reads = callCount(EventsService::kSeatingLayoutProcedure);
    run(model->addElement(QStringLiteral("round_table")));
    EXPECT_TRUE(store->seatingError);
    EXPECT_EQ(callCount(EventsService::kSeatingLayoutProcedure), reads + 1);
    ASSERT_TRUE(store->seatingLayout);
    EXPECT_TRUE(store->seatingLayout->isLocked.value_or(false));
    EXPECT_TRUE(model->elements().isEmpty());
}

TEST_F(SeatingEditorModelTest, AddsRowsFromTheSheetAndAfterARow)
{
    seatedEvent(QStringLiteral("screening"), QStringLiteral("theater"));
    EXPECT_EQ(model->toolkitButtons().first().label, QStringLiteral("ADD ROW"));
    model->openAddRowSheet();
    EXPECT_TRUE(store->showCreateElementSheet);
    // The form proposes the next free row number, which is 1 on an empty layout. The seat count is
    // then changed to see that the form's value reaches the created row.
    seating::AddRowForm form = model->startAddRowForm();
    EXPECT_EQ(form.rowNumber, 1);
    form.seatCount = 6;
    run(model->submitRow(form));
    ASSERT_EQ(labels(), QStringList{"Row 1"});
    const SeatingElement first = model->elements().first();
    EXPECT_EQ(first.positionX, 150);
    EXPECT_EQ(first.positionY, 200);
    EXPECT_EQ(first.seats->size(), 6);

    run(model->addRowAfter(first));
    ASSERT_EQ(labels(), (QStringList{"Row 1", "Row 2"}));
    // The next row keeps its distance of 44 below the one it follows: 200 + 44 = 244. An unturned
    // row needs no transform call afterwards.
    EXPECT_EQ(model->elements()[1].positionY, 244);
    EXPECT_EQ(callCount("orvo_console_update_element_transform"), 0);

    // A turned row: the new one is created beside it and then turned.
    SeatingElement turned = model->elements()[1];
    // Changes a local copy; the row in the model stays unturned. The rotation of 100 is brought to
    // 90 for the new row, and at that angle the distance of 44 goes along x instead of y: 150 + 44
    // = 194.
    turned.rotation = 100;
    run(model->addRowAfter(turned));
    ASSERT_EQ(labels().size(), 3);
    const QList<QJsonObject> turns = standIn.callsOf(QStringLiteral("orvo_console_update_element_transform"));
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns[0].value("p_rotation").toDouble(), 90);
    EXPECT_EQ(turns[0].value("p_position_x").toDouble(), 194);
    EXPECT_EQ(model->elements()[2].rotation, 90);
    EXPECT_FALSE(store->seatingError);

    // The largest row number has no successor: a message, no request.
    SeatingElement last = first;
    // Adding one to the largest 64-bit value would overflow, so the model has to stop before it
    // computes a number. The row number is taken from the metadata, not from the label, which
    // still says Row 1.
    last.metadata = QMap<QString, OrvoAnyCodable>{
        {QStringLiteral("row_number"), OrvoAnyCodable(std::numeric_limits<qint64>::max())}};
    const qsizetype creates = callCount("orvo_console_create_element");
    run(model->addRowAfter(last));
    EXPECT_EQ(callCount("orvo_console_create_element"), creates);
    EXPECT_EQ(model->toastMessage(), QString::fromLatin1(seating::kNoNextRowNumberText));
}

TEST_F(SeatingEditorModelTest, HeaderSharesStopsSharingAndLocks)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    EXPECT_FALSE(model->isShared());
    model->presentConfirm(SeatingConfirm::Kind::share);
    ASSERT_TRUE(model->confirm());
    EXPECT_EQ(model->confirm()->id(), QStringLiteral("share"));
    // Started without waiting, so that the closed dialog can be checked while the share is still
    // under way.
    RunningTask share(model->confirmShare());
    EXPECT_FALSE(model->confirm()) << "the dialog closes before the call";
    ASSERT_TRUE(share.finish());
    EXPECT_TRUE(model->isShared());
    // The mail result may arrive after the share itself has finished, hence the separate wait.
    // Nobody is seated in this layout, so both counts are 0.
    ASSERT_TRUE(waitUntil([this] { return store->seatingMailFeedback.has_value(); }, kStandInFinishes));
    EXPECT_EQ(*store->seatingMailFeedback, QStringLiteral("Seat e-mails: 0 sent, 0 failed"));

    model->presentConfirm(SeatingConfirm::Kind::revoke);
    EXPECT_EQ(model->confirm()->id(), QStringLiteral("revoke"));
    run(model->confirmRevoke());
    EXPECT_FALSE(model->isShared());
    EXPECT_EQ(callCount("orvo_console_unpublish_seating"), 1);

    run(model->toggleLock());
    EXPECT_TRUE(model->isLayoutLocked());
    EXPECT_FALSE(model->toolkitEnabled());
    // A disabled toolkit does not stop a direct call to addElement: the request goes out and the
    // backend refuses it. It is the first create of this test, so a count of 1 means one attempt
    // and no repeat.
    run(model->addElement(QStringLiteral("round_table")));
    EXPECT_EQ(callCount("orvo_console_create_element"), 1) << "refused by the backend, not sent twice";
}

TEST_F(SeatingEditorModelTest, DeleteAndCreateConfirmations)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    run(model->addElement(QStringLiteral("round_table")));
    ASSERT_EQ(model->elements().size(), 1);
    model->requestElementDelete();
    EXPECT_FALSE(model->confirm()) << "nothing selected";
    // A copy, because the element is used again further down after the table has been deleted from
    // the model.
    const SeatingElement table = model->elements().first();
    model->selectElement(table.id);
    EXPECT_TRUE(model->turnAndDeleteEnabled());
    model->requestElementDelete();
    ASSERT_TRUE(model->confirm());
    EXPECT_EQ(model->confirm()->id(), QStringLiteral("delete-") + uuidText(table.id));
    model->dismissConfirm();
    EXPECT_FALSE(model->confirm());
    EXPECT_EQ(callCount("orvo_console_delete_element"), 0);
    model->requestElementDelete();
    run(model->confirmDeleteElement());
    EXPECT_FALSE(model->confirm());
    EXPECT_TRUE(model->elements().isEmpty());

    // A label that is missing and one that is empty are different cases: the missing one falls
    // back to the word Table, the empty one is used as it is and leaves a gap in the question.
    SeatingConfirm unlabeled{SeatingConfirm::Kind::deleteElement, table};
    unlabeled.element->label.reset();
    EXPECT_EQ(SeatingEditorModel::confirmTexts(unlabeled, "dinner").question, QStringLiteral("Delete Table?"));
    unlabeled.element->label = QString();
    EXPECT_EQ(SeatingEditorModel::confirmTexts(unlabeled, "dinner").question, QStringLiteral("Delete ?"));

    // The match is exact and case-sensitive, so "Show" with a capital does not give a runway.
    // Types without a kind of their own, and no type at all, fall back to dinner.
    const struct
    {
        std::optional<QString> type;
        QString kind;
    } kinds[] = {{"show", "runway"},    {"screening", "theater"}, {"presentation", "theater"}, {"dinner", "dinner"},
                 {"party", "dinner"},   {std::nullopt, "dinner"}, {"Show", "dinner"}};
    for (const auto &c : kinds)
        EXPECT_EQ(SeatingEditorModel::layoutKindForEventType(c.type), c.kind);
    const SeatingConfirmTexts runway =
        SeatingEditorModel::confirmTexts(SeatingConfirm{SeatingConfirm::Kind::createLayout, {}}, "runway");
    EXPECT_TRUE(runway.explanations.first().startsWith(QStringLiteral("It opens as a runway layout")));
}

// A layout shown without its version: the delete confirmed reads the one the
// backend holds and deletes under it; a layout the backend names no version
// of sends nothing and says why.
TEST_F(SeatingEditorModelTest, DeletingATableOfALayoutShownWithoutItsVersion)
{
    struct Case
    {
        const char *name;
        bool backendHasVersion;
    };
    for (const Case &c : {Case{"the backend holds a version", true}, Case{"the backend holds none", false}}) {
        SCOPED_TRACE(c.name);
        seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
        run(model->addElement(QStringLiteral("round_table")));
        ASSERT_EQ(model->elements().size(), 1);
        const qsizetype sentBefore = callCount("orvo_console_delete_element");
        // The version is taken away on the backend only after the table was created, since the
        // create needs it. With a null there, reading the layout again cannot supply a version
        // either.
        if (!c.backendHasVersion) {
            QJsonObject layout = events->layouts.value(layoutKey());
            layout.insert(QStringLiteral("layout_version"), QJsonValue());
            events->layouts.insert(layoutKey(), layout);
        }
        ASSERT_TRUE(store->seatingLayout);
        // Dropped straight from the store, as loading and creating have just filled it in. In both
        // rounds the delete starts without a version and has to ask the backend for one.
        store->seatingLayout->layoutVersion.reset();
        model->selectElement(model->elements().first().id);
        model->requestElementDelete();
        ASSERT_TRUE(model->confirm());
        run(model->confirmDeleteElement());
        // The change may still be ending after the confirmed task returns, so the calls and the
        // error are read once the store says it is over.
        ASSERT_TRUE(waitUntil([&] { return !store->isSeatingChangeEnding(); }, kStandInFinishes));
        if (c.backendHasVersion) {
            EXPECT_EQ(callCount("orvo_console_delete_element"), sentBefore + 1);
            EXPECT_TRUE(standInElements().isEmpty());
            EXPECT_FALSE(store->seatingError) << store->seatingError->toStdString();
        } else {
            EXPECT_EQ(callCount("orvo_console_delete_element"), sentBefore);
            EXPECT_EQ(standInElements().size(), 1);
            ASSERT_TRUE(store->seatingError) << "nothing said of the delete";
            EXPECT_EQ(*store->seatingError, QString::fromUtf8(EventsState::kSeatingNoVersionText));
        }
    }
}

TEST_F(SeatingEditorModelTest, CreatesALayoutOfTheEventsKind)
{
    // The event type "show" leads to a runway layout; no kind is passed when the creation is
    // confirmed.
    seatedEvent(QStringLiteral("show"), QString(), false);
    EXPECT_FALSE(model->hasLayout());
    model->presentConfirm(SeatingConfirm::Kind::createLayout);
    EXPECT_EQ(model->confirm()->id(), QStringLiteral("create-layout"));
    run(model->confirmCreateLayout());
    ASSERT_TRUE(model->hasLayout()) << store->seatingError.value_or("").toStdString();
    EXPECT_EQ(model->layoutType(), QStringLiteral("runway"));
    EXPECT_EQ(model->toolkitButtons().first().label, QStringLiteral("RUNWAY ROW"));
}

TEST_F(SeatingEditorModelTest, FullWindowAndEscape)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    EXPECT_FALSE(model->handleEscape()) << "nothing to close: the key passes on";
    model->toggleFullscreen();
    EXPECT_TRUE(store->isSeatingFullscreen);
    EXPECT_TRUE(store->isSeatingPanelCollapsed) << "entering full window collapses the guest panel";
    // Opened by hand while in full window, so that leaving it is seen not to collapse the panel
    // again. The second round below leaves the panel collapsed, and Escape brings it back to the
    // open state it had on entry.
    store->isSeatingPanelCollapsed = false;
    model->toggleFullscreen();
    EXPECT_FALSE(store->isSeatingFullscreen);
    EXPECT_FALSE(store->isSeatingPanelCollapsed);
    model->toggleFullscreen();
    EXPECT_TRUE(model->handleEscape());
    EXPECT_FALSE(store->isSeatingFullscreen);
    EXPECT_FALSE(store->isSeatingPanelCollapsed);
    EXPECT_FALSE(model->handleEscape());
}

TEST_F(SeatingEditorModelTest, ZoomAndTheRememberedViewport)
{
    seatedEvent(QStringLiteral("dinner"), QStringLiteral("dinner"));
    // Ten steps of 0.1 from 1.0 would end at 0, so the zoom has to stop at its lower limit of 0.25
    // on the way.
    for (int i = 0; i < 10; ++i)
        model->zoomOut();
    EXPECT_DOUBLE_EQ(model->zoomLevel(), 0.25);
    model->resetZoom();
    EXPECT_DOUBLE_EQ(model->zoomLevel(), 1.0);

    // A viewport remembered for the event wins; the canvas comes later.
    QPointF scrolled;
    bool haveCanvas = false;
    // The first function reports the scroll position, or nothing while there is no canvas; the
    // second receives the position to scroll to. Both refer to this test's local variables.
    model->setScrollBridge({[&]() -> std::optional<QPointF> {
                                return haveCanvas ? std::optional(scrolled) : std::nullopt;
                            },
                            [&](QPointF origin, bool) { scrolled = origin; }});
    // The zoom of 5.0 lies above the range on purpose and comes out as 3.0. It is applied as soon
    // as the viewport's size is known, while the scroll position waits until the bridge reports a
    // canvas.
    store->canvasStateCache.insert(eventId, EventsState::CanvasViewState{5.0, 120, 80});
    model->canvasAppeared(QSizeF(900, 600));
    EXPECT_DOUBLE_EQ(model->zoomLevel(), 3.0) << "kept in range at once";
    haveCanvas = true;
    ASSERT_TRUE(waitUntil([&] { return !model->isRestoringCanvas() && model->hasRestoredCanvasState(); }));
    EXPECT_EQ(scrolled, QPointF(120, 80));
    model->zoomOut();
    // One step down from the limited 3.0, not from the remembered 5.0. The cache is written under
    // the event's id, which is how the second editor below finds it.
    EXPECT_DOUBLE_EQ(store->canvasStateCache.value(eventId).zoom, 2.9) << "changes after the restore are kept";

    // A second editor of the same event starts from it.
    SeatingEditorModel again(*store, *store->selectedEvent);
    again.canvasAppeared(QSizeF(900, 600));
    EXPECT_DOUBLE_EQ(again.zoomLevel(), 2.9);
    // The model belongs to the fixture and outlives the test body, so the bridge is cleared before
    // the variables it refers to are gone.
    model->setScrollBridge({});
}

} // namespace
} // namespace orvo::test
