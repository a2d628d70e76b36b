// The desk store's unit on display and its writes: detail reads and refills,
// a resumed creation, a lost answer's resend, an access plan, thumbnails and
// a picked catalogue image.
#include "samples/state/SamplesDeskFixture.h"
#include "samples/state/SamplesTestImage.h"

#include "localbackend/Fault.h"
#include "samples/SamplesOperationKeys.h"

#include <QJsonDocument>

#include <QSet>

#include <chrono>

namespace orvo::test {
namespace {

using localbackend::Fault;

// Two detail reads overlap here, and the older one's answer is made to arrive last. The desk must
// keep the unit asked for last, or a slow answer would put the wrong unit back on display.
TEST_F(SamplesDeskFixture, OnlyTheLatestDetailReadIsShown)
{
    open();
    const QUuid a = desk->stock().value()->at(0).unitId;
    const QUuid b = desk->stock().value()->at(1).unitId;
    // Armed before the first read so that it catches unit a's request; the read of unit b then
    // passes the held one and finishes normally.
    standIn.suspendNext(QStringLiteral("orvo_sample_read_unit"));
    // The task is kept rather than awaited. A QCoro task starts running when it is called, so the
    // request is already on its way when the next line waits for it.
    QCoro::Task<bool> first = desk->loadDetail(a, true);
    ASSERT_TRUE(standIn.waitForSuspended(1));
    EXPECT_TRUE(await(desk->loadDetail(b, true), kStandInFinishes));
    standIn.releaseSuspended();
    // False means that the late answer was not taken. Unit a's read did get its reply, but b had
    // been selected in the meantime.
    EXPECT_FALSE(await(std::move(first), kStandInFinishes));
    ASSERT_TRUE(desk->detail().value());
    EXPECT_EQ(desk->detail().value()->unitId, b);
    EXPECT_EQ(desk->selectedUnit(), b);
}

// The unit and the piece are separate edit groups, each with its own dirty state and expected
// revision. With typing in the piece group only, a re-read has to refill the unit fields and leave
// the piece fields as they are.
TEST_F(SamplesDeskFixture, AReReadRefillsOnlyTheGroupsNotBeingEdited)
{
    open();
    const SamplesStockUnit row = desk->stock().value()->first();
    ASSERT_TRUE(await(desk->loadDetail(row.unitId, true), kStandInFinishes));
    // Copied by value, because the reload replaces the shown detail while the checks below still
    // need the old revisions and names.
    const SamplesUnitDetail before = *desk->detail().value();
    ASSERT_TRUE(desk->setEditText(SamplesEditField::pieceName, QStringLiteral("Typed name")));

    // Someone else changes the unit and the piece on the server.
    call(QStringLiteral("orvo_sample_update_unit_metadata"),
         {{"p_id", lowerUuidText(row.unitId)}, {"p_tenant", tenant()}, {"p_piece", lowerUuidText(row.pieceId)},
          {"p_size", "XL"}, {"p_condition", before.condition.value_or(QString())},
          {"p_reference", QJsonValue::Null}, {"p_label", QJsonValue::Null}, {"p_expected", before.unitRevision},
          {"p_op", op()}});
    // Both server changes pass the revisions the desk has just read, so the server takes them and
    // moves each record on past what the desk holds.
    call(QStringLiteral("orvo_sample_upsert_piece"),
         {{"p_id", lowerUuidText(row.pieceId)}, {"p_tenant", tenant()}, {"p_collection", lowerUuidText(row.collectionId)},
          {"p_name", "Server name"}, {"p_description", QJsonValue::Null}, {"p_image", QJsonValue::Null},
          {"p_private", QJsonValue::Null}, {"p_notes", QJsonValue::Null}, {"p_expected", before.pieceRevision},
          {"p_op", op()}});

    EXPECT_TRUE(await(desk->reloadSelectedDetail(), kStandInFinishes));
    EXPECT_EQ(desk->editFields().pieceName, "Typed name");
    // The expected revision stays with the typed text. If it moved up while the old text remained,
    // a save would claim to have seen "Server name" and overwrite it without a conflict.
    EXPECT_EQ(desk->editFields().pieceExpected, before.pieceRevision);
    // The shown detail keeps the old piece name too, so the typed text is still compared with the
    // record it was typed over.
    EXPECT_EQ(desk->detail().value()->pieceName, before.pieceName);
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::piece));
    // The untouched group takes the server's values and its newer revision together, so a later
    // edit of the unit starts from the current record.
    EXPECT_EQ(desk->editFields().unitSize, "XL");
    EXPECT_GT(desk->editFields().unitExpected, before.unitRevision);

    // A failed re-read leaves the detail stale and says nothing.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_read_unit")), Fault::status(503).persistent());
    // Cleared first, so that a notice found afterwards could only come from the failed re-read.
    desk->clearNotice();
    EXPECT_FALSE(await(desk->reloadSelectedDetail(), kStandInFinishes));
    EXPECT_EQ(desk->detail().kind(), SamplesState::DetailLoad::Case::stale);
    EXPECT_FALSE(desk->notice());
    // The piece edit has survived both the good and the failed re-read, so leaving the module is
    // still refused.
    EXPECT_FALSE(desk->allowsRoute(TovelDestination::moduleOnly(TovelModule::directory), TovelModule::samples))
        << "the typed name holds the desk";
}

QJsonObject sentBody(const localbackend::HttpRequest &request)
{
    // A body that does not parse as a JSON object gives an empty one, and looking up a field in it
    // gives an undefined value rather than an error.
    return QJsonDocument::fromJson(request.body).object();
}

// Refused because someone else changed the unit meanwhile: what was typed
// stays, and the next save goes over the unit as it is now, not refused again
// for the revision the edit first read.
TEST_F(SamplesDeskFixture, AnEditRefusedAsChangedElsewhereSavesOverTheCurrentRecord)
{
    open();
    const SamplesStockUnit row = desk->stock().value()->first();
    ASSERT_TRUE(await(desk->loadDetail(row.unitId, true), kStandInFinishes));
    const SamplesUnitDetail before = *desk->detail().value();
    ASSERT_TRUE(desk->setEditText(SamplesEditField::unitSize, QStringLiteral("Typed & sized")));
    // The other writer uses up the revision the desk's edit was opened on. The desk still holds
    // before.unitRevision, so its first save is one change behind.
    call(QStringLiteral("orvo_sample_update_unit_metadata"),
         {{"p_id", lowerUuidText(row.unitId)}, {"p_tenant", tenant()}, {"p_piece", lowerUuidText(row.pieceId)},
          {"p_size", "XL"}, {"p_condition", before.condition.value_or(QString())},
          {"p_reference", QJsonValue::Null}, {"p_label", QJsonValue::Null}, {"p_expected", before.unitRevision},
          {"p_op", op()}});

    // This save is refused, but the refusal also has to bring the desk the current revision, since
    // the test does nothing else between the two saves.
    await(desk->saveCatalogueChanges(), kStandInFinishes);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, "revision_conflict");
    EXPECT_EQ(desk->editFields().unitSize, "Typed & sized");
    EXPECT_TRUE(desk->isDirty(SamplesEditGroup::unit));

    // Nothing is typed or reloaded before this second save. It succeeds only if the desk now
    // expects the revision left by the "XL" write; with the first one it would meet the same
    // conflict again.
    await(desk->saveCatalogueChanges(), kStandInFinishes);
    ASSERT_TRUE(desk->notice());
    EXPECT_EQ(desk->notice()->code, "recorded") << desk->notice()->title.toStdString();
    ASSERT_TRUE(desk->detail().value());
    EXPECT_EQ(desk->detail().value()->size.value_or(QString()), "Typed & sized") << "the stand-in holds what was typed";
}

// Creation runs brand, collection, piece, then unit, and marks each confirmed step in the draft. A
// refusal at the piece must leave the earlier marks and the ids in place, so that a second run
// goes on from there and does not create a second brand or collection.
TEST_F(SamplesDeskFixture, ACreationResumesAfterARefusedPieceUnderTheSameIds)
{
    open();
    desk->openCreator();
    // No existing collection is chosen, so the run has to create both the brand and the collection
    // from the typed texts.
    desk->chooseCreatorCollection(std::nullopt);
    SamplesCreateDraft texts;
    texts.brand = QStringLiteral("  Maison Neuve ");
    texts.collection = QStringLiteral("Hiver");
    texts.piece = QStringLiteral("Cape");
    ASSERT_TRUE(desk->setCreatorTexts(texts));
    // Copied because the desk drops its draft once creation succeeds, while the last checks still
    // need the piece and unit ids it was given.
    const SamplesCreateDraft draft = *desk->creator();
    const QString piece = QStringLiteral("orvo_sample_upsert_piece");

    standIn.addFault(StandIn::rpcMatch(piece), Fault::status(409, refusalBody("revision_conflict")));
    await(desk->createCatalogueItem(), kStandInFinishes);
    ASSERT_TRUE(desk->creator());
    EXPECT_TRUE(desk->creator()->started && desk->creator()->brandDone && desk->creator()->collectionDone);
    EXPECT_FALSE(desk->creator()->pieceDone);
    EXPECT_FALSE(desk->notice()->retry) << "a refusal offers no retry";
    const QJsonObject collection = standIn.callsOf(QStringLiteral("orvo_sample_upsert_collection")).last();
    // A collection made by the creator starts out not exposed to members, so creating an item does
    // not publish it.
    EXPECT_EQ(collection.value("p_exposed"), false);
    EXPECT_EQ(collection.value("p_lor_required"), true);
    // The brand was typed with spaces around it, "  Maison Neuve ", and is sent trimmed.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_sample_upsert_brand")).last().value("p_name"), "Maison Neuve");

    // The name is changed between the attempts to show that a refused step may be corrected, while
    // the steps already confirmed keep what was sent.
    texts.piece = QStringLiteral("Cape longue");
    ASSERT_TRUE(desk->setCreatorTexts(texts));
    await(desk->createCatalogueItem(), kStandInFinishes);
    EXPECT_FALSE(desk->creator());
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_sample_upsert_brand")).size(), 1) << "confirmed steps are not sent again";
    const QList<localbackend::HttpRequest> pieces = standIn.rpcRequests(piece);
    ASSERT_EQ(pieces.size(), 2);
    // The refused request is settled and the body now differs, so it goes out under a new
    // operation id. The piece id stays the same, because it is still the same piece being created.
    EXPECT_NE(sentBody(pieces.at(0)).value("p_op"), sentBody(pieces.at(1)).value("p_op"));
    EXPECT_EQ(sentBody(pieces.at(1)).value("p_id").toString(), lowerUuidText(draft.pieceId));
    EXPECT_EQ(sentBody(pieces.at(1)).value("p_name"), "Cape longue");
    EXPECT_EQ(desk->selectedUnit(), draft.unitId) << "the new unit is shown";
    EXPECT_EQ(desk->notice()->code, "recorded");
}

// After a lost answer the desk can't know whether the write was made. It therefore keeps the
// request as it was sent, locks the edit and the selection, and resends that request on retry, so
// that the operation id lets both attempts count as one write.
TEST_F(SamplesDeskFixture, ALostAnswerResendsTheSameBytesAndKeepsWhatWasTyped)
{
    open();
    const SamplesStockUnit row = desk->stock().value()->first();
    ASSERT_TRUE(await(desk->loadDetail(row.unitId, true), kStandInFinishes));
    ASSERT_TRUE(desk->setEditText(SamplesEditField::unitLabel, QStringLiteral("L-1")));
    const QString unit = QStringLiteral("orvo_sample_update_unit_metadata");

    // Persistent, so that any further attempt the desk makes within the save also goes unanswered
    // and the write is still open when the save returns.
    standIn.addFault(StandIn::rpcMatch(unit), Fault::drop().persistent());
    await(desk->saveCatalogueChanges(), kStandInFinishes);
    standIn.clearFaults();
    // The key joins the kind of write with the unit's id, so the pending state belongs to this
    // unit's metadata write.
    const QString key = samplesOperationKey(samples_key::unit, row.unitId);
    EXPECT_TRUE(desk->isOperationPending(key));
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::save);
    EXPECT_EQ(desk->editFields().unitLabel, "L-1");
    // Taking "L-2" now would leave the field showing something other than the open request, which
    // still carries "L-1".
    EXPECT_FALSE(desk->setEditText(SamplesEditField::unitLabel, QStringLiteral("L-2"))) << "locked while open";
    await(desk->selectUnit(desk->stock().value()->at(1).unitId), kStandInFinishes);
    EXPECT_EQ(desk->selectedUnit(), row.unitId) << "another unit waits until the write settles";

    await(desk->retry(SamplesRetry::save), kStandInFinishes);
    const QList<localbackend::HttpRequest> sent = standIn.rpcRequests(unit);
    // At least two rather than exactly two, since the save may have sent the request more than
    // once before giving up. The first and the last are compared, which spans the original send
    // and the retry.
    ASSERT_GE(sent.size(), 2);
    EXPECT_EQ(sentBody(sent.first()), sentBody(sent.last())) << "the same request, operation id and all";
    EXPECT_FALSE(desk->isOperationPending(key));
    EXPECT_EQ(desk->notice()->code, "recorded");
    EXPECT_EQ(desk->editFields().unitLabel, "L-1");
}

// A lost answer whose check could not read is checked again by the retry;
// found moved by another operator meanwhile, the same request goes once
// more, and the server's refusal ends it: it is not sent a third time.
TEST_F(SamplesDeskFixture, AnUnclearEditMovedElsewhereIsSentOnceMoreAndItsRefusalEndsIt)
{
    open();
    const SamplesStockUnit row = desk->stock().value()->first();
    ASSERT_TRUE(await(desk->loadDetail(row.unitId, true), kStandInFinishes));
    const SamplesUnitDetail before = *desk->detail().value();
    ASSERT_TRUE(desk->setEditText(SamplesEditField::unitSize, QStringLiteral("Typed & sized")));
    const QString unit = QStringLiteral("orvo_sample_update_unit_metadata");

    // Two faults work together: the write gets one unclear answer, and the read that would tell
    // whether it was made fails for as long as the save lasts. Without the second fault the desk
    // could settle the write by itself.
    standIn.addFault(StandIn::rpcMatch(unit), Fault::status(504));
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_read_unit")), Fault::status(500).persistent());
    await(desk->saveCatalogueChanges(), kStandInFinishes);
    standIn.clearFaults();
    const QString key = samplesOperationKey(samples_key::unit, row.unitId);
    ASSERT_TRUE(desk->isOperationPending(key));

    // Another operator's change of the same unit.
    call(unit, {{"p_id", lowerUuidText(row.unitId)}, {"p_tenant", tenant()}, {"p_piece", lowerUuidText(row.pieceId)},
                {"p_size", "XL"}, {"p_condition", before.condition.value_or(QString())},
                {"p_reference", QJsonValue::Null}, {"p_label", QJsonValue::Null}, {"p_expected", before.unitRevision},
                {"p_op", op()}});
    // The count below must cover the retry alone, so both the desk's first send and the other
    // operator's call are dropped from the record.
    standIn.clearRequests();

    await(desk->retry(SamplesRetry::save), kStandInFinishes);
    EXPECT_EQ(standIn.rpcRequests(unit).size(), 1) << "the saved request went once more";
    ASSERT_TRUE(desk->notice());
    // The resent request still expects before.unitRevision, which the "XL" write has used up, so
    // the server refuses it. That is a clear answer: the operation is closed and the typed size
    // stays for a new save.
    EXPECT_EQ(desk->notice()->code, "revision_conflict");
    EXPECT_FALSE(desk->isOperationPending(key));
    EXPECT_EQ(desk->editFields().unitSize, "Typed & sized");
}

// The plan is worked off in order and a confirmed change leaves the list. An unclear one stays at
// its head and stops the rest, so three changes with the second unclear leave two waiting.
TEST_F(SamplesDeskFixture, AnAccessPlanWaitsAtItsUnclearChangeAndResumesWithItsSavedBody)
{
    open();
    // Collections come from the stock pages loaded so far, so more pages are read until there are
    // three. The second condition ends the loop when the stock runs out, and the assertion below
    // then reports the shortage.
    while (desk->collections().size() < 3 && desk->stockMore())
        await(desk->loadStock(false, true), kStandInFinishes);
    const QList<SamplesStockUnit> collections = desk->collections();
    ASSERT_GE(collections.size(), 3);
    // Each entry asks for the opposite of the current exposure, so all three are real changes, and
    // each carries the collection revision it was read at.
    QList<SamplesExposureReview> plan;
    for (int i = 0; i < 3; ++i)
        plan.append({collections.at(i).collectionId, collections.at(i).collectionName, !collections.at(i).exposed,
                     collections.at(i).collectionRevision});
    const QString exposure = QStringLiteral("orvo_sample_set_exposure");

    // The second change is made, but its answer is lost.
    standIn.addFault(StandIn::rpcMatch(exposure), Fault::delay(std::chrono::milliseconds(0)));
    // Faults are used up in the order they were added. The zero delay takes the first change and
    // lets it through, so the lost answers begin with the second; three of them also cover the
    // desk's own repeats of that request.
    standIn.addFault(StandIn::rpcMatch(exposure), Fault::applyThenDrop().times(3));
    await(desk->applyAccessPlan(plan), kStandInFinishes);
    ASSERT_TRUE(desk->accessPlan());
    EXPECT_EQ(desk->accessPlan()->size(), 2);
    EXPECT_EQ(desk->accessPlan()->first().collectionId, plan.at(1).collectionId);
    EXPECT_EQ(desk->accessIssue(), "A change has not been confirmed. Retry the same changes before closing.");
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::exposure);

    // A new plan does not overtake the waiting one.
    const qsizetype sentBefore = standIn.rpcRequests(exposure).size();
    // The same three entries are offered again. Had they been taken, the first collection would be
    // sent a second time under a revision its own change has already used up.
    await(desk->applyAccessPlan(plan), kStandInFinishes);
    EXPECT_EQ(standIn.rpcRequests(exposure).size(), sentBefore);
    EXPECT_EQ(desk->accessPlan()->size(), 2);

    standIn.clearFaults();
    await(desk->retry(SamplesRetry::exposure), kStandInFinishes);
    EXPECT_FALSE(desk->accessPlan());
    EXPECT_EQ(desk->notice()->title, "Member access saved");
    // The requests were never cleared, so this list spans the first run and the retry and can show
    // both what was repeated and what was not.
    const QList<QJsonObject> calls = standIn.callsOf(exposure);
    QStringList collectionsSent;
    for (const QJsonObject &call : calls)
        collectionsSent.append(call.value("p_collection").toString());
    EXPECT_EQ(collectionsSent.count(lowerUuidText(plan.at(0).collectionId)), 1) << "a confirmed change is not sent again";
    // A set folds equal ids together, so however many times the second change was sent, one entry
    // means that they all carried the same operation id.
    QSet<QString> secondOps;
    for (const QJsonObject &call : calls) {
        if (call.value("p_collection").toString() == lowerUuidText(plan.at(1).collectionId))
            secondOps.insert(call.value("p_op").toString());
    }
    EXPECT_EQ(secondOps.size(), 1) << "the unclear change is resent under its first operation id";
    EXPECT_EQ(collectionsSent.last(), lowerUuidText(plan.at(2).collectionId));
}

// Loading a thumbnail has two steps: a read of the piece's current image, then a download of the
// file. The download is skipped when the file already shown is the current one.
TEST_F(SamplesDeskFixture, ThumbnailsDownloadOnlyANewFileAndAMissingImageSaysNothing)
{
    open();
    const SamplesStockUnit row = desk->stock().value()->first();
    ASSERT_EQ(desk->thumbnails().value(row.pieceId).kind, SamplesImageState::Case::ready);
    const QString files = QStringLiteral("/functions/v1/orvo-sample-files/file/");
    // Opening the desk has already downloaded this thumbnail, so that traffic is cleared to leave
    // only what the next load asks for.
    standIn.clearRequests();
    await(desk->loadThumbnail(row.pieceId), kStandInFinishes);
    EXPECT_TRUE(standIn.requestsUnder(files).isEmpty()) << "the file shown is the current one";
    EXPECT_EQ(desk->thumbnails().value(row.pieceId).kind, SamplesImageState::Case::ready);

    // Two refusals, one for the thumbnail and one for the detail's image. Both are used up by the
    // time the image is to be found again, so no fault has to be cleared.
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_sample_read_catalogue_image")),
                     Fault::status(409, refusalBody("catalogue_image_missing")).times(2));
    await(desk->loadThumbnail(row.pieceId), kStandInFinishes);
    EXPECT_EQ(desk->thumbnails().value(row.pieceId).kind, SamplesImageState::Case::missing);
    ASSERT_TRUE(await(desk->loadDetail(row.unitId, true), kStandInFinishes));
    EXPECT_EQ(desk->detailImage().kind, SamplesImageState::Case::missing);
    EXPECT_FALSE(desk->notice());

    // Back with its image: the thumbnail is downloaded again.
    standIn.clearRequests();
    await(desk->loadThumbnail(row.pieceId), kStandInFinishes);
    // One download although the file is the same as before: once the state was missing there was
    // no picture left to keep.
    EXPECT_EQ(standIn.requestsUnder(files).size(), 1);
    EXPECT_EQ(desk->thumbnails().value(row.pieceId).kind, SamplesImageState::Case::ready);
}

// One pick and its expected outcome. The name goes into the trace, so a failure in the loop tells
// which row it came from.
struct PickCase
{
    const char *name;
    QByteArray bytes;
    QString contentType;
    QString code; // empty: taken
};

TEST_F(SamplesDeskFixture, APickedImageIsCheckedByItsBytesBeforeAnythingIsSent)
{
    const QByteArray png = samplesTestImage();
    QByteArray limit = png;
    // The test image grown to exactly the limit. Its PNG bytes stay at the front, so the check by
    // content still sees a PNG, and one more byte in the second row goes just past the limit.
    limit.resize(SamplesState::kMaxImageBytes);
    const QList<PickCase> cases{
        {"empty", {}, QStringLiteral("image/png"), QStringLiteral("file_empty")},
        {"one byte too many", limit + "x", QStringLiteral("image/png"), QStringLiteral("file_too_large")},
        {"type in capitals", png, QStringLiteral("image/PNG"), QStringLiteral("content_type_rejected")},
        {"bytes of another type", png, QStringLiteral("image/jpeg"), QStringLiteral("content_type_rejected")},
        {"exactly the limit", limit, QStringLiteral("image/png"), QString()},
    };
    open();
    const QUuid piece = desk->stock().value()->first().pieceId;
    for (const PickCase &c : cases) {
        SCOPED_TRACE(c.name);
        desk->clearNotice();
        standIn.clearRequests();
        // The upload of the one taken is held, so the desk is seen busy.
        standIn.suspendNext(QStringLiteral("orvo_sample_prepare_catalogue_image"));
        // Started but not awaited, because the branch for the taken pick has to look at the desk
        // while the upload is still under way.
        QCoro::Task<void> upload = desk->chooseCatalogueImage(piece, c.bytes, c.contentType);
        if (c.code.isEmpty()) {
            // Checked before anything is awaited, so the desk must turn busy within the call
            // itself; otherwise a second pick could slip in before the first request is answered.
            EXPECT_TRUE(desk->busy()) << "busy at once";
            EXPECT_TRUE(desk->inventoryPending());
            ASSERT_TRUE(standIn.waitForSuspended());
            // A second pick while the first is held is refused.
            await(desk->chooseCatalogueImage(piece, png, QStringLiteral("image/png")), kStandInFinishes);
            // The notice was cleared at the top of the loop and the first upload is still held, so
            // an empty notice shows that the second pick was turned away silently.
            EXPECT_FALSE(desk->notice()) << "a busy desk takes no pick";
            standIn.releaseSuspended();
            await(std::move(upload), kStandInFinishes);
            EXPECT_TRUE(desk->imageFreezes().isEmpty());
            EXPECT_EQ(desk->notice()->title, "Catalogue image recorded");
        } else {
            await(std::move(upload), kStandInFinishes);
            ASSERT_TRUE(desk->notice());
            EXPECT_EQ(desk->notice()->code, c.code);
            EXPECT_FALSE(desk->notice()->retry);
            EXPECT_TRUE(standIn.rpcRequests(QStringLiteral("orvo_sample_prepare_catalogue_image")).isEmpty());
            standIn.clearFaults();
        }
    }
}

// An upload is prepared first, which gives it a file id, and then the bytes are sent. When the
// sending is unclear the desk freezes the piece with that id, so a retry repeats the upload alone
// and does not prepare a second file.
TEST_F(SamplesDeskFixture, AnUnclearUploadIsRetriedUnderTheSameFileWithoutASecondPreparation)
{
    open();
    const SamplesStockUnit row = desk->stock().value()->first();
    ASSERT_TRUE(await(desk->loadDetail(row.unitId, true), kStandInFinishes));
    const QString upload = QStringLiteral("/functions/v1/orvo-sample-files/upload");
    // Matched by method and path because the bytes go to a file endpoint and not through an RPC.
    // The preparation before it is untouched and succeeds.
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("POST"), upload), Fault::status(503).persistent());
    await(desk->chooseCatalogueImage(row.pieceId, samplesTestImage(), QStringLiteral("image/png")), kStandInFinishes);
    ASSERT_EQ(desk->imageFreezes().size(), 1);
    EXPECT_TRUE(desk->imageFreezes().value(row.pieceId).fileId);
    EXPECT_EQ(desk->notice()->retry, SamplesRetry::image);
    // Leaving the module is refused while the image is frozen, as the unconfirmed upload still
    // needs its retry.
    EXPECT_FALSE(desk->allowsRoute(TovelDestination::moduleOnly(TovelModule::directory), TovelModule::samples));
    await(desk->chooseCatalogueImage(row.pieceId, samplesTestImage(), QStringLiteral("image/png")), kStandInFinishes);
    // The desk is no longer busy, so unlike a pick during an upload this one is answered with a
    // notice: the piece has an open operation that must be settled first.
    EXPECT_EQ(desk->notice()->code, "operation_in_progress");

    standIn.clearFaults();
    await(desk->retry(SamplesRetry::image), kStandInFinishes);
    EXPECT_TRUE(desk->imageFreezes().isEmpty());
    // Counted over the whole test, including the refused second pick, so neither that pick nor the
    // retry prepared another file.
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_sample_prepare_catalogue_image")).size(), 1);
    const QList<localbackend::HttpRequest> uploads = standIn.requestsTo(upload);
    ASSERT_GE(uploads.size(), 2);
    EXPECT_EQ(uploads.first().header("x-orvo-file-id"), uploads.last().header("x-orvo-file-id"));
    EXPECT_EQ(desk->notice()->title, "Catalogue image recorded");
    EXPECT_EQ(desk->detailImage().kind, SamplesImageState::Case::ready) << "the new image is read back";
}

} // namespace
} // namespace orvo::test
