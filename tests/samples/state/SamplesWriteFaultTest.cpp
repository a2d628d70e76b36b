// The Samples desk's writes in the fault matrix (see support/WriteFaultMatrix.h),
// on the desk store the workspace session makes.
#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"
#include "samples/state/SamplesTestImage.h"
#include "samples/SamplesAnotherOperator.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/import/SamplesImport.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/transport/SamplesShippingTransport.h"
#include "samples/views/SamplesAccessSheet.h"
#include "samples/views/SamplesCollectionSheet.h"
#include "samples/views/SamplesCreateSheet.h"
#include "samples/views/SamplesImportSheet.h"
#include "samples/views/SamplesItemSheet.h"
#include "localbackend/demo/DemoConstants.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <QCoro/QCoroTimer>
#include <QSet>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

using localbackend::Fault;
namespace other = another_operator;

const QString kPieceUpsert = QStringLiteral("orvo_sample_upsert_piece");
const QString kUnitMetadataWrite = QStringLiteral("orvo_sample_update_unit_metadata");

localbackend::HttpResponse samplesRefusal(const char *code)
{
    return localbackend::HttpResponse::json(409, QJsonObject{{QStringLiteral("code"), QStringLiteral("P0001")},
                                                             {QStringLiteral("message"), QString::fromLatin1(code)}});
}

class SamplesWriteFaultTest : public DemoWorkspaceTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<SamplesWriteFaultTest>> &rows();

protected:
    WriteFaultMatrixContext context()
    {
        return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain};
    }

    SamplesState &desk() { return session->samplesState(); }

    void openDesk()
    {
        if (!desk().session().isReady())
            await(desk().openSession(), kStandInFinishes);
    }

    // The desk open on its first unit, as the operator finds it.
    void openFirstUnit()
    {
        openDesk();
        ASSERT_TRUE(desk().stock().value());
        unit = desk().stock().value()->first();
        ASSERT_TRUE(await(desk().loadDetail(unit.unitId, true), kStandInFinishes));
    }

    localbackend::SamplesStandIn &server() const { return *other::desk(standIn.backend()); }

    // Each distinct operation id the procedure received is one change made.
    // Each operation the server applied is one change made: a call it
    // refused (another operator's change came first) made nothing.
    int made(const QString &procedure) const
    {
        int applied = 0;
        for (const QJsonObject &operation : std::as_const(another_operator::desk(standIn.backend())->operations))
            applied += operation.value(QStringLiteral("procedure")).toString() == procedure;
        return applied;
    }

    // The notice as the operator reads it: a receipt (also one whose reload
    // failed), a write still open under the key (prefix) with its request
    // kept for the retry, or a no.
    ShownOutcome shown(const QString &key)
    {
        const std::optional<SamplesNotice> &notice = desk().notice();
        if (!notice)
            return {};
        if (notice->code == u"recorded" || notice->title == u"Recorded, then the reload failed")
            return ShownOutcome::success();
        const QString text = notice->title + QLatin1Char(' ') + notice->detail;
        // An expired session says to sign in: nothing more may be read into
        // it, though the request is kept for the same retry.
        if (desk().hasOperation(key) && notice->code != u"session_expired")
            return ShownOutcome::unclear(text);
        return ShownOutcome::failure(text);
    }

    QString keyOf(SamplesEditGroup group) const
    {
        switch (group) {
        case SamplesEditGroup::piece:
            return samplesOperationKey(samples_key::piece, unit.pieceId);
        case SamplesEditGroup::unit:
            return samplesOperationKey(samples_key::unit, unit.unitId);
        case SamplesEditGroup::brand:
            return samplesOperationKey(samples_key::brand, unit.brandId);
        case SamplesEditGroup::collection:
            break;
        }
        return samplesOperationKey(samples_key::collection, unit.collectionId);
    }

    WriteFaultRow editRow(SamplesEditField field, const QString &procedure, const char *typed,
                          QCoro::Task<void> (SamplesState::*save)())
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.typedText = QString::fromLatin1(typed);
        row.prepare = [this, field, text = row.typedText] {
            openFirstUnit();
            ASSERT_TRUE(desk().setEditText(field, text));
        };
        row.start = [this, save] { return (desk().*save)(); };
        row.applied = [this, procedure] { return made(procedure); };
        row.shown = [this, field] { return shown(keyOf(samplesEditGroup(field))); };
        row.typed = [this, field] { return desk().editFields().text(field); };
        row.refusal = samplesRefusal("revision_conflict");
        // Another operator edits the same record meanwhile.
        row.anotherChange = [this, field] {
            const QJsonValue theirs(QStringLiteral("Another operator's text"));
            switch (samplesEditGroup(field)) {
            case SamplesEditGroup::piece:
                return other::edit(server().pieces, unit.pieceId, "name", theirs);
            case SamplesEditGroup::unit:
                return other::edit(server().units, unit.unitId, "size", theirs);
            case SamplesEditGroup::brand:
                return other::edit(server().brands, unit.brandId, "name", theirs);
            case SamplesEditGroup::collection:
                break;
            }
            other::edit(server().collections, unit.collectionId, "name", theirs);
        };
        return row;
    }

    // A new piece in a new brand, its texts typed; the fault hits one step.
    WriteFaultRow createRow(const QString &procedure)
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
        return row;
    }

    // One collection shared or made private (a plan of one: the change).
    WriteFaultRow exposureRow()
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
        row.anotherChange = [this] {
            other::edit(server().collections, plan.first().collectionId, "name", QStringLiteral("Another season"));
        };
        return row;
    }

    // One more unit of the shown piece, its size typed.
    WriteFaultRow addedUnitRow()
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
        return row;
    }

    SamplesShippingTransport &serverReader()
    {
        if (!reader)
            reader = std::make_unique<SamplesShippingTransport>(localbackend::demo::tenantId(), runs.manager().client());
        return *reader;
    }

    QByteArray read(const QString &procedure, const QJsonObject &params)
    {
        return await(serverReader().rpc(procedure, QJsonDocument(params).toJson(QJsonDocument::Compact)),
                     kStandInFinishes);
    }

    // The piece's catalogue image as the stand-in holds it now.
    std::optional<QUuid> imageOnServer(const QUuid &piece)
    {
        try {
            return decodeSamplesFileHead(
                       read(QStringLiteral("orvo_sample_read_catalogue_image"), {{"p_piece", lowerUuidText(piece)}}))
                .fileId;
        } catch (const SamplesFailure &) {
            return std::nullopt;
        }
    }

    // A new catalogue image for the shown unit's piece.
    WriteFaultRow imageRow()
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
            other::edit(server().pieces, unit.pieceId, "image_file", lowerUuidText(*othersImage));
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
        return row;
    }

    // The desk open on the first pending line of a submitted request.
    void openPendingLine()
    {
        openDesk();
        // A copy: the reads below may let the list reload under the loop.
        const QList<SamplesRequestSummary> listed = *desk().requests().value();
        for (const SamplesRequestSummary &row : listed) {
            if (row.status != u"submitted")
                continue;
            const SamplesRequestProgress progress = decodeSamplesRequestProgress(
                read(QStringLiteral("orvo_sample_read_request_progress"), {{"p_request", lowerUuidText(row.requestId)}}));
            request = progress.requestId;
            line = progress.lines.first().lineId;
            for (const SamplesStockUnit &stock : *desk().stock().value()) {
                if (stock.unitId != progress.lines.first().requestedUnitId)
                    alternative = stock.unitId;
            }
            return;
        }
        FAIL() << "no submitted request";
    }

    QString lineDecision()
    {
        const SamplesRequestProgress progress = decodeSamplesRequestProgress(
            read(QStringLiteral("orvo_sample_read_request_progress"), {{"p_request", lowerUuidText(request)}}));
        for (const SamplesRequestLine &l : progress.lines) {
            if (l.lineId == line)
                return l.decision;
        }
        return {};
    }

    QCoro::Task<void> decideBatch(QString kind)
    {
        // A session that expired is signed in again from its notice first.
        if (desk().session() == SamplesSession::expired())
            co_await desk().retry(SamplesRetry::session);
        // Built before the await: GCC 12 cannot take a braced list inside one.
        QList<SamplesState::DecisionChoice> choices{
            {line, kind, alternative, QStringLiteral("2026-03-02"), QStringLiteral("2026-03-09")}};
        co_await desk().sendDecisionBatch(request, std::move(choices));
    }

    // One line of a staged batch decided `kind`; the unclear line is retried
    // from its notice.
    WriteFaultRow decisionRow(const char *kind, const QString &procedure)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        const QString decided = QString::fromLatin1(kind);
        row.prepare = [this] { openPendingLine(); };
        row.start = [this, decided] { return decideBatch(decided); };
        // The unclear line is retried from its notice; a refused one is staged again.
        row.retry = [this, decided] {
            if (desk().decision() && desk().hasOperation(decided + QLatin1Char(':')))
                return desk().retry(SamplesRetry::decision);
            return decideBatch(decided);
        };
        row.applied = [this, procedure] { return made(procedure); };
        row.shown = [this, decided] {
            if (desk().lastDecisionReceipt() == line)
                return ShownOutcome::success();
            return shown(decided + QLatin1Char(':') + uuidText(line));
        };
        row.refusal = samplesRefusal("revision_conflict");
        // Another operator decides the same line otherwise meanwhile.
        row.anotherChange = [this, decided] {
            other::decideLine(server(), request, line,
                              decided == u"approve" ? QStringLiteral("declined") : QStringLiteral("approved"));
        };
        return row;
    }

    // A piece moved before another piece of its collection.
    void stageMove()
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

    WriteFaultRow inventoryOrderRow()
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
        // Another operator moves the same piece meanwhile.
        row.anotherChange = [this] {
            QJsonObject &piece = server().pieces[lowerUuidText(desk().orderDraft()->piece)];
            piece.insert(QStringLiteral("order_revision"), piece.value(QStringLiteral("order_revision")).toInteger() + 1);
        };
        return row;
    }

    QCoro::Task<void> reply(QString text) { co_await desk().postReply(request, std::nullopt, text); }

    // The operator's reply on the open request.
    WriteFaultRow replyRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_post_context"));
        row.typedText = QStringLiteral("Fault row reply & thanks");
        row.prepare = [this] {
            openPendingLine();
            ASSERT_TRUE(await(desk().readRequest(request, true, true), kStandInFinishes));
        };
        row.start = [this, text = row.typedText] { return reply(text); };
        row.applied = [this, text = row.typedText] {
            const SamplesContext thread
                = decodeSamplesContext(read(QStringLiteral("orvo_sample_read_context"), {{"p_request", lowerUuidText(request)}}));
            return int(std::count_if(thread.messages.cbegin(), thread.messages.cend(),
                                     [&](const SamplesContextMessage &m) { return m.body == text; }));
        };
        row.shown = [this, text = row.typedText] {
            const std::optional<SamplesNotice> &notice = desk().notice();
            const QString key = QStringLiteral("request:context:") + uuidText(request);
            if (notice && notice->title == u"Reply not confirmed")
                return desk().hasOperation(key) && notice->code != u"session_expired"
                    ? ShownOutcome::unclear(notice->detail)
                    : ShownOutcome::failure(notice->detail);
            if (desk().context().value()) {
                for (const SamplesContextMessage &m : desk().context().value()->messages) {
                    if (m.body == text)
                        return ShownOutcome::success();
                }
            }
            return ShownOutcome{};
        };
        row.refusal = samplesRefusal("not_found");
        row.anotherChange = [this] { other::reply(server(), request); };
        return row;
    }

    // One unit of a loan in `phase`, moved by `kind`.
    void stageMovement(const QString &kind, const QString &phase)
    {
        for (const SamplesLoan &loan : *desk().loans().value()) {
            for (const SamplesLoanUnit &u : loan.units) {
                if (u.phase != phase)
                    continue;
                desk().selectLoan(loan.loanId);
                desk().toggleLoanUnit(u.unitId);
                ASSERT_TRUE(desk().beginMovement(kind));
                moved = loan.loanId;
                movedUnit = u.unitId;
                return;
            }
        }
        FAIL() << "no loan unit in " << phase.toStdString();
    }

    // Which step the fault hits: a step before the last is done once the
    // draft holds its receipt (the manifest's id, the unit staged), whatever
    // the steps after it did.
    enum class MovementStep { opening, staging, last };

    WriteFaultRow movementRow(const QString &procedure, MovementStep hit, QString kind = QStringLiteral("dispatch"),
                              QString phase = QStringLiteral("to_prepare"))
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.prepare = [this, kind, phase] {
            openDesk();
            stageMovement(kind, phase);
        };
        row.start = [this] { return desk().sendMovement(); };
        row.retry = [this, kind, phase] {
            if (!desk().movement())
                stageMovement(kind, phase);
            return desk().sendMovement();
        };
        row.applied = [this, procedure] { return made(procedure); };
        row.shown = [this, hit] {
            const std::optional<SamplesNotice> &notice = desk().notice();
            const std::optional<SamplesMovementDraft> &draft = desk().movement();
            if (hit == MovementStep::staging && draft && draft->finished.contains(movedUnit))
                return ShownOutcome::success();
            if (hit == MovementStep::opening && draft && draft->manifestId)
                return ShownOutcome::success();
            if (!notice)
                return ShownOutcome{};
            if (notice->code == u"recorded" || notice->title == u"Recorded, then the reload failed")
                return ShownOutcome::success();
            if (notice->retry == SamplesRetry::movement && notice->code != u"session_expired")
                return ShownOutcome::unclear(notice->title + QLatin1Char(' ') + notice->detail);
            return ShownOutcome::failure(notice->title + QLatin1Char(' ') + notice->detail);
        };
        row.refusal = samplesRefusal("revision_conflict");
        // Another operator's desk takes the same step on the same loan
        // meanwhile, so the loan shows what this desk's step would have made.
        row.anotherChange = [this, hit, kind] {
            const std::optional<SamplesMovementDraft> &draft = desk().movement();
            const std::optional<QUuid> manifest = draft ? draft->manifestId : std::nullopt;
            // (An opening another operator made is continued by a retry, as the
            // review says; SamplesMovementTest holds that case.)
            if (hit == MovementStep::opening)
                other::touchLoan(server(), moved);
            else if (hit == MovementStep::staging && manifest)
                other::stageUnit(server(), moved, *manifest, movedUnit);
            else if (manifest)
                other::confirmManifest(server(), moved, *manifest);
            else if (kind == u"release")
                other::moveUnit(server(), moved, movedUnit, QStringLiteral("exception"), QStringLiteral("inspection_hold"));
            else
                other::moveUnit(server(), moved, movedUnit, QStringLiteral("inspected_released"),
                                QStringLiteral("inspection_release"));
        };
        return row;
    }

    // A unit held or lost with its kind and note: made once the unit carries
    // an incident of that kind with the note as typed.
    WriteFaultRow incidentRow(const QString &procedure, const QString &kind, const QString &phase,
                              std::optional<QString> holdKind)
    {
        WriteFaultRow row = movementRow(procedure, MovementStep::last, kind, phase);
        row.typedText = QStringLiteral("Torn hem & a missing belt");
        const auto staged = row.prepare;
        const auto type = [this, holdKind, text = row.typedText] {
            ASSERT_TRUE(desk().setMovementNote(text));
            if (holdKind) {
                ASSERT_TRUE(desk().setMovementHoldKind(*holdKind));
            }
        };
        row.prepare = [staged, type] {
            staged();
            type();
        };
        row.retry = [this, kind, phase, type] {
            if (!desk().movement()) {
                stageMovement(kind, phase);
                type();
            }
            return desk().sendMovement();
        };
        row.typed = [this, text = row.typedText] {
            // A recorded movement takes its note along to the incident.
            return desk().movement() ? desk().movement()->note : text;
        };
        row.applied = [this, procedure, holdKind, text = row.typedText] {
            const QJsonObject loan = server().loans.value(lowerUuidText(moved));
            int incidents = 0;
            for (const QJsonValue &value : loan.value(QStringLiteral("incidents")).toArray()) {
                const QJsonObject incident = value.toObject();
                if (incident.value(QStringLiteral("unit_id")).toString() == lowerUuidText(movedUnit)
                    && incident.value(QStringLiteral("kind")).toString() == holdKind.value_or(QStringLiteral("loss"))
                    && incident.value(QStringLiteral("note")).toString() == text)
                    ++incidents;
            }
            EXPECT_EQ(incidents, made(procedure)) << "every hold or loss made carries its kind and note";
            return incidents;
        };
        return row;
    }

    // One reviewed row of an inventory file, created by the import run; the
    // fault hits the row's unit, its last step.
    WriteFaultRow importRow()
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
        return row;
    }

    SamplesStockUnit unit;
    QUuid request;
    QUuid line;
    QUuid alternative;
    QUuid moved;
    QUuid movedUnit;
    QList<SamplesExposureReview> plan;
    std::optional<QUuid> originalImage;
    std::optional<QUuid> othersImage;
    std::unique_ptr<SamplesShippingTransport> reader;
    std::unique_ptr<SamplesImport> importer;
    // The sheet a row of the sheets' table drives.
    std::unique_ptr<QWidget> sheet;
};

const std::vector<WriteFaultRowEntry<SamplesWriteFaultTest>> &SamplesWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<SamplesWriteFaultTest>> table{
        {"PieceEdit", [](SamplesWriteFaultTest &f) {
             return f.editRow(SamplesEditField::pieceName, kPieceUpsert, "Fault row piece name",
                              &SamplesState::saveCatalogueChanges);
         }},
        {"UnitEdit", [](SamplesWriteFaultTest &f) {
             return f.editRow(SamplesEditField::unitSize, kUnitMetadataWrite, "Fault row size",
                              &SamplesState::saveCatalogueChanges);
         }},
        {"BrandEdit", [](SamplesWriteFaultTest &f) {
             return f.editRow(SamplesEditField::brandName, QStringLiteral("orvo_sample_upsert_brand"),
                              "Fault row house", &SamplesState::saveBrand);
         }},
        {"CollectionEdit", [](SamplesWriteFaultTest &f) {
             return f.editRow(SamplesEditField::collectionName, QStringLiteral("orvo_sample_upsert_collection"),
                              "Fault row season", &SamplesState::saveCollection);
         }},
        {"CreateBrand", [](SamplesWriteFaultTest &f) { return f.createRow(QStringLiteral("orvo_sample_upsert_brand")); }},
        {"CreateCollection",
         [](SamplesWriteFaultTest &f) { return f.createRow(QStringLiteral("orvo_sample_upsert_collection")); }},
        {"CreatePiece", [](SamplesWriteFaultTest &f) { return f.createRow(kPieceUpsert); }},
        {"CreateUnit", [](SamplesWriteFaultTest &f) { return f.createRow(QStringLiteral("orvo_sample_upsert_unit")); }},
        {"ExposurePlan", [](SamplesWriteFaultTest &f) { return f.exposureRow(); }},
        {"AddedUnit", [](SamplesWriteFaultTest &f) { return f.addedUnitRow(); }},
        {"CatalogueImage", [](SamplesWriteFaultTest &f) { return f.imageRow(); }},
        {"DecisionApprove",
         [](SamplesWriteFaultTest &f) { return f.decisionRow("approve", QStringLiteral("orvo_sample_approve_revised")); }},
        {"DecisionDecline",
         [](SamplesWriteFaultTest &f) { return f.decisionRow("decline", QStringLiteral("orvo_sample_decline_line")); }},
        {"DecisionOffer", [](SamplesWriteFaultTest &f) {
             return f.decisionRow("offer", QStringLiteral("orvo_sample_offer_alternative"));
         }},
        {"InventoryOrder", [](SamplesWriteFaultTest &f) { return f.inventoryOrderRow(); }},
        {"Reply", [](SamplesWriteFaultTest &f) { return f.replyRow(); }},
        {"MovementStage",
         [](SamplesWriteFaultTest &f) { return f.movementRow(QStringLiteral("orvo_sample_stage_revised"), MovementStep::staging); }},
        {"MovementConfirm",
         [](SamplesWriteFaultTest &f) { return f.movementRow(QStringLiteral("orvo_sample_confirm_dispatch_revised"), MovementStep::last); }},
        {"ImportUnit", [](SamplesWriteFaultTest &f) { return f.importRow(); }},
        {"MovementOpen",
         [](SamplesWriteFaultTest &f) { return f.movementRow(QStringLiteral("orvo_sample_open_manifest_revised"), MovementStep::opening); }},
        {"MovementUnit", [](SamplesWriteFaultTest &f) {
             return f.movementRow(QStringLiteral("orvo_sample_inspect_release_revised"), MovementStep::last, QStringLiteral("release"),
                                  QStringLiteral("agency_received"));
         }},
        {"MovementAgency", [](SamplesWriteFaultTest &f) {
             return f.movementRow(QStringLiteral("orvo_sample_agency_receipt_revised"), MovementStep::last,
                                  QStringLiteral("agency"), QStringLiteral("return_handed"));
         }},
        {"MovementHold", [](SamplesWriteFaultTest &f) {
             return f.incidentRow(QStringLiteral("orvo_sample_inspect_hold_revised"), QStringLiteral("hold"),
                                  QStringLiteral("agency_received"), QStringLiteral("discrepancy"));
         }},
        {"MovementLoss", [](SamplesWriteFaultTest &f) {
             return f.incidentRow(QStringLiteral("orvo_sample_record_loss_revised"), QStringLiteral("loss"),
                                  QStringLiteral("member_received"), std::nullopt);
         }},
        {"MovementReturnConfirm", [](SamplesWriteFaultTest &f) {
             return f.movementRow(QStringLiteral("orvo_sample_confirm_return_revised"), MovementStep::last,
                                  QStringLiteral("return"), QStringLiteral("out"));
         }},
    };
    return table;
}

TEST_P(SamplesWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesWriteFaultTest, writeFaultCasesWithRaces(SamplesWriteFaultTest::rows()),
                         writeFaultCaseName(SamplesWriteFaultTest::rows()));

// The same writes started from the Samples sheets, as the operator clicks
// them, with what was typed read back from the sheet's own fields.
class SamplesSheetWriteFaultTest : public SamplesWriteFaultTest
{
public:
    static const std::vector<WriteFaultRowEntry<SamplesSheetWriteFaultTest>> &rows();

protected:
    void TearDown() override
    {
        sheet.reset();
        SamplesWriteFaultTest::TearDown();
    }

    template <typename T>
    T *in(const QString &name) const
    {
        return sheet ? sheet->findChild<T *>(name) : nullptr;
    }

    void typeInto(const QString &name, const QString &text)
    {
        QLineEdit *edit = in<QLineEdit>(name);
        ASSERT_NE(edit, nullptr) << name.toStdString();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Clicks the sheet's button, then waits until the desk's work ended.
    std::function<QCoro::Task<void>()> click(const QString &name)
    {
        return [this, name]() -> QCoro::Task<void> {
            QAbstractButton *button = in<QAbstractButton>(name);
            EXPECT_NE(button, nullptr) << name.toStdString();
            EXPECT_TRUE(button && button->isEnabled()) << name.toStdString();
            if (button)
                button->click();
            QPointer<SamplesState> samples(&desk());
            do
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            while (samples && samples->busy());
        };
    }

    // A press as the operator makes it while something may run: nothing
    // happens on a button that is off.
    std::function<QCoro::Task<void>()> pressAgain(const QString &name)
    {
        return [this, name]() -> QCoro::Task<void> {
            QAbstractButton *button = in<QAbstractButton>(name);
            if (button && button->isEnabled())
                button->click();
            QPointer<SamplesState> samples(&desk());
            do
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            while (samples && samples->busy());
        };
    }

    void renameCollection()
    {
        other::edit(server().collections, unit.collectionId, "name", QStringLiteral("Another season"));
    }

    std::function<QString()> fieldText(const QString &name)
    {
        return [this, name] {
            QLineEdit *edit = in<QLineEdit>(name);
            return edit ? edit->text() : QString();
        };
    }

    WriteFaultRow itemSaveRow()
    {
        const QString field = QStringLiteral("samplesItemField_%1").arg(int(SamplesEditField::pieceName));
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(kPieceUpsert);
        row.typedText = QStringLiteral("Sheet row piece & name");
        row.prepare = [this, field, text = row.typedText] {
            openFirstUnit();
            sheet = std::make_unique<SamplesItemSheet>(desk(), [] {});
            sheet->show();
            in<QAbstractButton>(QStringLiteral("samplesItemEdit"))->click();
            typeInto(field, text);
        };
        row.start = click(QStringLiteral("samplesItemSave"));
        row.retryAgain = pressAgain(QStringLiteral("samplesItemSave"));
        row.applied = [this] { return made(kPieceUpsert); };
        row.shown = [this] { return shown(keyOf(SamplesEditGroup::piece)); };
        row.typed = fieldText(field);
        row.refusal = samplesRefusal("revision_conflict");
        row.anotherChange = [this] {
            other::edit(server().pieces, unit.pieceId, "name", QStringLiteral("Another operator's name"));
        };
        return row;
    }

    WriteFaultRow createStepRow(const QString &procedure)
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(procedure);
        row.typedText = QStringLiteral("Sheet row new piece");
        row.prepare = [this, text = row.typedText] {
            openDesk();
            desk().openCreator();
            ASSERT_TRUE(desk().creator());
            sheet = std::make_unique<SamplesCreateSheet>(desk(), [] {});
            sheet->show();
            typeInto(QStringLiteral("samplesCreate_Newbrandname"), QStringLiteral("Sheet Row House"));
            typeInto(QStringLiteral("samplesCreate_Newcollection"), QStringLiteral("Sheet Row Season"));
            typeInto(QStringLiteral("samplesCreate_Piecename"), text);
        };
        row.start = click(QStringLiteral("samplesCreateMain"));
        row.retryAgain = pressAgain(QStringLiteral("samplesCreateMain"));
        row.applied = [this, procedure] { return made(procedure); };
        row.shown = [this] {
            if (!desk().creator() && desk().notice() && desk().notice()->title == u"Catalogue item recorded")
                return ShownOutcome::success();
            return shown(QStringLiteral("create-"));
        };
        // The sheet closes once the item is recorded; until then its field.
        row.typed = [this] { return desk().creator() ? fieldText(QStringLiteral("samplesCreate_Piecename"))() : QString(); };
        row.refusal = samplesRefusal("revision_conflict");
        return row;
    }

    WriteFaultRow collectionSaveRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_collection"));
        row.typedText = QStringLiteral("Sheet row season");
        row.prepare = [this, text = row.typedText] {
            openFirstUnit();
            sheet = std::make_unique<SamplesCollectionSheet>(desk(), false, [] {});
            sheet->show();
            typeInto(QStringLiteral("samplesCollectionName"), text);
        };
        row.start = click(QStringLiteral("samplesCollectionSave"));
        row.retryAgain = pressAgain(QStringLiteral("samplesCollectionSave"));
        row.applied = [this] { return made(QStringLiteral("orvo_sample_upsert_collection")); };
        row.shown = [this] { return shown(keyOf(SamplesEditGroup::collection)); };
        row.typed = fieldText(QStringLiteral("samplesCollectionName"));
        row.refusal = samplesRefusal("revision_conflict");
        row.anotherChange = [this] {
            other::edit(server().collections, unit.collectionId, "lor_required",
                        !server().collections.value(lowerUuidText(unit.collectionId)).value(QStringLiteral("lor_required")).toBool());
        };
        return row;
    }

    WriteFaultRow accessChangeRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_set_exposure"));
        row.prepare = [this] {
            openDesk();
            sheet = std::make_unique<SamplesAccessSheet>(desk(), [] {});
            sheet->show();
            QCheckBox *first = in<QCheckBox>(QStringLiteral("samplesAccessShare"));
            ASSERT_NE(first, nullptr);
            first->click();
        };
        row.start = click(QStringLiteral("samplesAccessSave"));
        // "Retry the same changes", or after a refusal the review read again
        // and the change made once more.
        row.retry = [this]() -> QCoro::Task<void> {
            if (!desk().accessPlan()) {
                static_cast<SamplesAccessSheet &>(*sheet).reloadReview();
                in<QCheckBox>(QStringLiteral("samplesAccessShare"))->click();
            }
            co_await click(QStringLiteral("samplesAccessSave"))();
        };
        row.retryAgain = pressAgain(QStringLiteral("samplesAccessSave"));
        row.applied = [this] { return made(QStringLiteral("orvo_sample_set_exposure")); };
        row.shown = [this] {
            if (desk().accessIssue() && desk().accessIssue()->startsWith(u"The changes were recorded"))
                return ShownOutcome::success();
            return shown(QStringLiteral("exposure:"));
        };
        row.refusal = samplesRefusal("revision_conflict");
        row.anotherChange = [this] {
            other::edit(server().collections, desk().collections().first().collectionId, "name",
                        QStringLiteral("Another season"));
        };
        return row;
    }

    // A chosen file of three new items run from the import sheet; the fault
    // hits the second row's unit, its last step. The run pauses there and its
    // retry resumes at the unit: no row is written twice.
    WriteFaultRow importRunRow()
    {
        WriteFaultRow row;
        row.request = StandIn::rpcMatch(QStringLiteral("orvo_sample_upsert_unit"));
        row.request.where = [](const localbackend::HttpRequest &request) {
            return request.jsonBody().toObject().value(QStringLiteral("p_reference")).toString() == u"SR-IMP-2";
        };
        row.prepare = [this] {
            openDesk();
            ASSERT_TRUE(files.isValid());
            const QString path = files.filePath(QStringLiteral("sheet-import.csv"));
            QFile csv(path);
            ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
            csv.write("Sample ID,Piece,Brand,Collection,Size,Description,Label\n"
                      "SR-IMP-1,Sheet import one,Sheet Import House,Sheet Import Line,M,,\n"
                      "SR-IMP-2,Sheet import two,Sheet Import House,Sheet Import Line,S,,\n"
                      "SR-IMP-3,Sheet import three,Sheet Import House,Sheet Import Line,L,,\n");
            csv.close();
            auto *importSheet = new SamplesImportSheet(desk(), [] {});
            sheet.reset(importSheet);
            sheet->show();
            importSheet->fileChosen(path);
            ASSERT_TRUE(waitUntil([importSheet] { return !importSheet->import().loading(); }, kStandInFinishes));
            ASSERT_EQ(importSheet->import().readyCount(), 3);
        };
        row.start = [this]() -> QCoro::Task<void> {
            QAbstractButton *run = in<QAbstractButton>(QStringLiteral("samplesImportRun"));
            EXPECT_TRUE(run && run->isEnabled());
            if (!run)
                co_return;
            run->click();
            QPointer<QWidget> shownSheet(sheet.get());
            auto *importSheet = static_cast<SamplesImportSheet *>(sheet.get());
            do
                co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            while (shownSheet && (importSheet->import().running() || desk().busy()));
        };
        // A session the guard found paused is signed in again first, as the
        // notice bar offers; the run button waits for a ready session.
        row.retry = [this, run = row.start]() -> QCoro::Task<void> {
            if (!desk().session().isReady())
                co_await desk().retry(SamplesRetry::session);
            co_await run();
        };
        row.retryAgain = pressAgain(QStringLiteral("samplesImportRun"));
        row.applied = [this] { return unitsWritten(QStringLiteral("SR-IMP-2")); };
        row.shown = [this] {
            const auto &rows = static_cast<SamplesImportSheet &>(*sheet).import().rows();
            // A row before the fault is never written again.
            if (unitsWritten(QStringLiteral("SR-IMP-1")) > 1)
                return ShownOutcome::failure(QStringLiteral("the first row's unit written %1 times")
                                                 .arg(unitsWritten(QStringLiteral("SR-IMP-1"))));
            if (rows.size() == 3 && rows[1].outcome == u"imported")
                return ShownOutcome::success();
            const ShownOutcome outcome = shown(QStringLiteral("create-"));
            // The paused row says so on the sheet, where the operator looks.
            const QList<QLabel *> results = sheet->findChildren<QLabel *>(QStringLiteral("samplesImportResult"));
            const QString second = results.size() == 3 ? results[1]->text() : QString();
            if (outcome.kind == ShownOutcome::Kind::unclear && second != u"Not complete · retry")
                return ShownOutcome::failure(QStringLiteral("the second row reads \"%1\"").arg(second));
            return outcome;
        };
        row.refusal = samplesRefusal("revision_conflict");
        return row;
    }

    // Distinct unit writes of one reference (a resent request is the same one).
    int unitsWritten(const QString &reference) const
    {
        QSet<QString> ops;
        for (const QJsonObject &call : standIn.callsOf(QStringLiteral("orvo_sample_upsert_unit")))
            if (call.value(QStringLiteral("p_reference")).toString() == reference)
                ops.insert(call.value(QStringLiteral("p_op")).toString());
        return int(ops.size());
    }

    QTemporaryDir files;
};

const std::vector<WriteFaultRowEntry<SamplesSheetWriteFaultTest>> &SamplesSheetWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<SamplesSheetWriteFaultTest>> table{
        {"ItemSave", [](SamplesSheetWriteFaultTest &f) { return f.itemSaveRow(); }},
        {"CreateBrand",
         [](SamplesSheetWriteFaultTest &f) { return f.createStepRow(QStringLiteral("orvo_sample_upsert_brand")); }},
        {"CreateUnit",
         [](SamplesSheetWriteFaultTest &f) { return f.createStepRow(QStringLiteral("orvo_sample_upsert_unit")); }},
        {"CollectionSave", [](SamplesSheetWriteFaultTest &f) { return f.collectionSaveRow(); }},
        {"AccessChange", [](SamplesSheetWriteFaultTest &f) { return f.accessChangeRow(); }},
        {"ImportRun", [](SamplesSheetWriteFaultTest &f) { return f.importRunRow(); }},
    };
    return table;
}

TEST_P(SamplesSheetWriteFaultTest, HoldsTheWriteRules)
{
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(SamplesSheets, SamplesSheetWriteFaultTest, writeFaultCasesWithRaces(SamplesSheetWriteFaultTest::rows()),
                         writeFaultCaseName(SamplesSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
