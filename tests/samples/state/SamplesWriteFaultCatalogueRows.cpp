// The catalogue's writes as fault-matrix rows: edits, creation, sharing,
// an added unit, a catalogue image, the inventory order and an import.
#include "samples/state/SamplesWriteFaultFixture.h"
#include "samples/state/SamplesTestImage.h"

#include <QJsonObject>

#include <memory>

namespace orvo::test {

WriteFaultRow SamplesWriteFaultTest::editRow(SamplesEditField field, const QString &procedure, const char *typed,
                                             QCoro::Task<void> (SamplesState::*save)())
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(procedure);
    row.typedText = QString::fromLatin1(typed);
    row.prepare = [this, field, text = row.typedText] {
        openFirstUnit();
        lorRequiredAtStart = server().collections.value(lowerUuidText(unit.collectionId)).value(QStringLiteral("lor_required")).toBool();
        ASSERT_TRUE(desk().setEditText(field, text));
    };
    row.start = [this, save] { return (desk().*save)(); };
    row.applied = [this, procedure] { return made(procedure); };
    row.shown = [this, field] { return shown(keyOf(samplesEditGroup(field))); };
    row.typed = [this, field] { return desk().editFields().text(field); };
    row.refusal = samplesRefusal("revision_conflict");
    // A lost save is checked by the unit's revisions; a refused one reads
    // the unit again to show the record as it is now.
    row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_unit"), "p_unit", [this] { return unit.unitId; });
    row.checkReadRereadsAfterRefusal = "a refused save reads the unit again to show the record as it is now";
    // Another operator edits the same record meanwhile: the field this desk
    // types and one it leaves alone. Told the record moved on, the operator
    // may save theirs over the first (their next save goes over the record
    // as it is now); the other stays as the colleague left it.
    row.anotherChange = [this, field] {
        const QJsonValue theirs(QStringLiteral("Another operator's text"));
        switch (samplesEditGroup(field)) {
        case SamplesEditGroup::piece:
            another_operator::edit(server().pieces, unit.pieceId, "name", theirs);
            return another_operator::edit(server().pieces, unit.pieceId, "description", theirs);
        case SamplesEditGroup::unit:
            another_operator::edit(server().units, unit.unitId, "size", theirs);
            return another_operator::edit(server().units, unit.unitId, "reference", theirs);
        case SamplesEditGroup::brand:
            return another_operator::edit(server().brands, unit.brandId, "name", theirs);
        case SamplesEditGroup::collection:
            break;
        }
        another_operator::edit(server().collections, unit.collectionId, "name", theirs);
        another_operator::edit(server().collections, unit.collectionId, "lor_required", !lorRequiredAtStart);
    };
    row.anotherChangeLost = [this, field, typed = row.typedText] {
        using another_operator::kept::lostEdit;
        const QJsonValue theirs(QStringLiteral("Another operator's text"));
        const auto either = [&](const QHash<QString, QJsonObject> &records, const QUuid &id, const char *key) {
            const QString lost = lostEdit(records, id, key, theirs, "the other operator's record");
            return lost.isEmpty() || lostEdit(records, id, key, typed, "").isEmpty() ? QString() : lost;
        };
        // The field left alone shows as the colleague left it in the editor too.
        const SamplesEditFields &shownFields = desk().editFields();
        const auto shows = [](bool shown) { return shown ? QString() : QStringLiteral("the other operator's field, in the editor"); };
        QString lost;
        switch (samplesEditGroup(field)) {
        case SamplesEditGroup::piece:
            lost = either(server().pieces, unit.pieceId, "name");
            if (lost.isEmpty())
                lost = lostEdit(server().pieces, unit.pieceId, "description", theirs, "the other operator's piece");
            return lost.isEmpty() ? shows(shownFields.pieceDescription == theirs.toString()) : lost;
        case SamplesEditGroup::unit:
            lost = either(server().units, unit.unitId, "size");
            if (lost.isEmpty())
                lost = lostEdit(server().units, unit.unitId, "reference", theirs, "the other operator's unit");
            return lost.isEmpty() ? shows(shownFields.unitReference == theirs.toString()) : lost;
        case SamplesEditGroup::brand:
            return either(server().brands, unit.brandId, "name");
        case SamplesEditGroup::collection:
            break;
        }
        lost = either(server().collections, unit.collectionId, "name");
        if (lost.isEmpty())
            lost = lostEdit(server().collections, unit.collectionId, "lor_required", !lorRequiredAtStart,
                            "the other operator's collection");
        return lost.isEmpty() ? shows(shownFields.lorRequired == !lorRequiredAtStart) : lost;
    };
    return row;
}

WriteFaultRow SamplesWriteFaultTest::createRow(const QString &procedure)
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(procedure);
    row.typedText = QStringLiteral("Fault row new piece");
    row.prepare = [this, text = row.typedText] {
        openDesk();
        desk().openCreator();
        ASSERT_TRUE(desk().creator());
        desk().chooseCreatorCollection(std::nullopt);
        SamplesCreateDraft texts;
        texts.brand = QStringLiteral("Fault Row House");
        texts.collection = QStringLiteral("Fault Row Season");
        texts.piece = text;
        texts.size = QStringLiteral("M");
        ASSERT_TRUE(desk().setCreatorTexts(texts));
    };
    row.start = [this] { return desk().createCatalogueItem(); };
    row.applied = [this, procedure] { return made(procedure); };
    row.shown = [this] { return shown(QStringLiteral("create-")); };
    row.typed = [this] { return desk().creator() ? desk().creator()->piece : QString(); };
    row.refusal = samplesRefusal("revision_conflict");
    // A new brand and collection: no other desk lists any of the four until the unit is made.
    row.makesRecordNobodyHolds = "a brand, collection, piece and unit under the ids this desk made";
    // The creation is read back by its unit in the stock.
    row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
    // Only the unit's step can be read back: its brand, collection and piece
    // show in no list until a unit of them exists.
    if (procedure != QLatin1String("orvo_sample_upsert_unit"))
        row.resentUnderItsOwnId = "no read shows a brand, collection or piece before its first unit";
    return row;
}

WriteFaultRow SamplesWriteFaultTest::exposureRow()
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_set_exposure"));
    row.prepare = [this] {
        openDesk();
        const SamplesStockUnit first = desk().collections().first();
        plan = {SamplesExposureReview{first.collectionId, first.collectionName, !first.exposed,
                                      first.collectionRevision}};
    };
    row.start = [this] { return desk().applyAccessPlan(plan); };
    // The operator retries from the notice, or saves the sheet again.
    row.retry = [this] { return desk().applyAccessPlan(desk().accessPlan() ? std::nullopt : std::optional(plan)); };
    row.applied = [this] { return made(QStringLiteral("orvo_sample_set_exposure")); };
    row.shown = [this] {
        if (desk().accessIssue() && desk().accessIssue()->startsWith(u"The changes were recorded"))
            return ShownOutcome::success();
        return shown(QStringLiteral("exposure:"));
    };
    row.refusal = samplesRefusal("revision_conflict");
    // The collection's revision on its stock row settles a lost change.
    row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
    row.checkReadRereadsAfterRefusal = "a refused change reads the stock again to show the collections as they are now";
    row.anotherChange = [this] {
        another_operator::edit(server().collections, plan.first().collectionId, "name", QStringLiteral("Another season"));
    };
    row.anotherChangeLost = [this] {
        return another_operator::kept::lostEdit(server().collections, plan.first().collectionId, "name",
                                                QStringLiteral("Another season"), "the other operator's name of the collection");
    };
    return row;
}

WriteFaultRow SamplesWriteFaultTest::addedUnitRow()
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_unit"));
    row.typedText = QStringLiteral("Fault row XL");
    row.prepare = [this, text = row.typedText] {
        openFirstUnit();
        desk().startExtraUnit();
        ASSERT_TRUE(desk().setExtraUnitTexts(text, QString(), QString()));
    };
    row.start = [this] { return desk().addExtraUnit(); };
    row.applied = [this] { return made(QStringLiteral("orvo_sample_upsert_unit")); };
    row.shown = [this] { return shown(QStringLiteral("add-unit:")); };
    row.typed = [this] { return desk().extraUnit() ? desk().extraUnit()->size : QString(); };
    row.refusal = samplesRefusal("revision_conflict");
    // The new unit is looked for in the stock; a refused one reads the
    // shown unit and the stock again.
    row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
    row.checkReadRereadsAfterRefusal = "a refused unit reads the stock again to show the piece's units as they are now";
    // The new unit is this desk's alone; the piece it joins is shared, and
    // another operator describes it meanwhile.
    row.anotherChange = [this] {
        another_operator::edit(server().pieces, unit.pieceId, "description", QStringLiteral("Another operator's note"));
    };
    row.anotherChangeLost = [this] {
        return another_operator::kept::lostEdit(server().pieces, unit.pieceId, "description",
                                                QStringLiteral("Another operator's note"), "the other operator's note of the piece");
    };
    return row;
}

WriteFaultRow SamplesWriteFaultTest::imageRow()
{
    WriteFaultRow row;
    row.request = localbackend::RequestMatch::exact(QStringLiteral("POST"),
                                                    QStringLiteral("/functions/v1/orvo-sample-files/upload"));
    row.prepare = [this] {
        openFirstUnit();
        originalImage = imageOnServer(unit.pieceId);
    };
    row.start = [this] {
        return desk().chooseCatalogueImage(unit.pieceId, samplesTestImage(), QStringLiteral("image/png"));
    };
    // The held image is sent again; once it was dropped, the operator picks it again.
    row.retry = [this] {
        if (!desk().imageFreezes().isEmpty())
            return desk().retry(SamplesRetry::image);
        return desk().chooseCatalogueImage(unit.pieceId, samplesTestImage(), QStringLiteral("image/png"));
    };
    row.applied = [this] {
        const std::optional<QUuid> now = imageOnServer(unit.pieceId);
        return now != originalImage && now != othersImage ? 1 : 0;
    };
    // Another operator's image becomes the piece's meanwhile.
    row.anotherChange = [this] {
        const QJsonObject &piece = server().pieces.value(lowerUuidText(unit.pieceId));
        QJsonObject file = server().files.value(piece.value(QStringLiteral("image_file")).toString());
        othersImage = QUuid::createUuid();
        file.insert(QStringLiteral("file_id"), lowerUuidText(*othersImage));
        server().files.insert(lowerUuidText(*othersImage), file);
        another_operator::edit(server().pieces, unit.pieceId, "image_file", lowerUuidText(*othersImage));
    };
    // The operator's own image may take the place of theirs (the one field
    // both change); the image this desk read before never comes back.
    row.anotherChangeLost = [this] {
        return imageOnServer(unit.pieceId) == originalImage
            ? QStringLiteral("the other operator's image: the piece shows the one it had before both")
            : QString();
    };
    row.shown = [this] {
        const std::optional<SamplesNotice> &notice = desk().notice();
        if (notice && notice->title == u"Recorded, then the image did not load")
            return ShownOutcome::success();
        if (!desk().imageFreezes().isEmpty() && notice && notice->code != u"recorded"
            && notice->code != u"session_expired")
            return ShownOutcome::unclear(notice->title);
        return shown(QStringLiteral("prepare-image:"));
    };
    row.refusal = samplesRefusal("file_too_large");
    // The piece's image names the upload's file or it does not.
    row.checkRead = samplesReadOf(QStringLiteral("orvo_sample_read_catalogue_image"), "p_piece",
                                  [this] { return unit.pieceId; });
    return row;
}

void SamplesWriteFaultTest::stageMove()
{
    const QList<SamplesStockUnit> rows = *desk().stock().value();
    for (const SamplesStockUnit &target : rows) {
        for (const SamplesStockUnit &dragged : rows) {
            if (desk().stageInventoryOrder(dragged, target, false)) {
                moved = target.collectionId;
                return;
            }
        }
    }
    FAIL() << "no move could be staged";
}

WriteFaultRow SamplesWriteFaultTest::inventoryOrderRow()
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_move_piece"));
    row.prepare = [this] {
        openDesk();
        stageMove();
    };
    row.start = [this] { return desk().sendInventoryOrder(); };
    row.retry = [this] {
        if (!desk().orderDraft())
            stageMove();
        return desk().retry(SamplesRetry::inventoryOrder);
    };
    row.applied = [this] { return made(QStringLiteral("orvo_sample_move_piece")); };
    // A recorded move shows the new order and no notice.
    row.shown = [this] {
        if (!desk().notice())
            return desk().orderDraft() ? ShownOutcome{} : ShownOutcome::success();
        return shown(samplesOperationKey(samples_key::inventoryOrder, moved));
    };
    row.refusal = samplesRefusal("revision_conflict");
    // The piece's order revision on its stock row settles a lost move.
    row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
    row.checkReadRereadsAfterRefusal = "a refused move reads the stock again to show the order as it is now";
    // Another operator moves the same piece meanwhile.
    auto theirs = std::make_shared<QUuid>();
    row.anotherChange = [this, theirs] {
        *theirs = desk().orderDraft()->piece;
        QJsonObject &piece = server().pieces[lowerUuidText(*theirs)];
        piece.insert(QStringLiteral("order_revision"), piece.value(QStringLiteral("order_revision")).toInteger() + 1);
        piece.insert(QStringLiteral("description"), QStringLiteral("Moved by another operator"));
    };
    row.anotherChangeLost = [this, theirs] {
        return another_operator::kept::lostEdit(server().pieces, *theirs, "description",
                                                QStringLiteral("Moved by another operator"),
                                                "the other operator's note of the moved piece");
    };
    return row;
}

WriteFaultRow SamplesWriteFaultTest::importRow()
{
    WriteFaultRow row;
    row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_unit"));
    row.prepare = [this] {
        openDesk();
        importer = std::make_unique<SamplesImport>(desk());
        const SamplesCsvRecord record{QStringLiteral("FR-IMP-1"), QStringLiteral("Fault row import"),
                                      QStringLiteral("Fault Import House"), QStringLiteral("Fault Import Line"),
                                      QStringLiteral("M"), QString(), QString()};
        await(importer->review({record}), kStandInFinishes);
        ASSERT_EQ(importer->readyCount(), 1);
    };
    row.start = [this] { return importer->runImport(); };
    row.applied = [this] { return made(QStringLiteral("orvo_sample_upsert_unit")); };
    row.shown = [this] {
        if (importer->importedCount() == 1)
            return ShownOutcome::success();
        return shown(QStringLiteral("create-"));
    };
    row.refusal = samplesRefusal("revision_conflict");
    row.makesRecordNobodyHolds = "the file's new brand, collection, piece and unit under the ids this desk made";
    // The row's unit is looked for in the stock.
    row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_sample_list_stock_ordered"));
    return row;
}

} // namespace orvo::test
