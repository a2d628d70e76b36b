#pragma once

// The Samples desk's writes in the fault matrix (see support/WriteFaultMatrix.h),
// on the desk store the workspace session makes: the fixture and its rows,
// one builder per write.

#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"
#include "samples/SamplesAnotherOperator.h"
#include "samples/SamplesRecordReads.h"

#include "localbackend/HttpResponse.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesOperationKeys.h"
#include "samples/SamplesState.h"
#include "samples/import/SamplesImport.h"
#include "samples/transport/SamplesShippingTransport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace orvo::test {

class SamplesWriteFaultTest : public DemoWorkspaceTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    static const std::vector<WriteFaultRowEntry<SamplesWriteFaultTest>> &rows();

protected:
    static inline const QString kPieceUpsert = QStringLiteral("orvo_sample_upsert_piece");
    static inline const QString kUnitMetadataWrite = QStringLiteral("orvo_sample_update_unit_metadata");

    static localbackend::HttpResponse samplesRefusal(const char *code)
    {
        return localbackend::HttpResponse::json(409, QJsonObject{{QStringLiteral("code"), QStringLiteral("P0001")},
                                                                 {QStringLiteral("message"), QString::fromLatin1(code)}});
    }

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

    localbackend::SamplesStandIn &server() const { return *another_operator::desk(standIn.backend()); }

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

    // The piece's catalogue image as the stand-in holds it now, read from
    // its records: a read through the service would look like the desk's
    // own check of the upload.
    std::optional<QUuid> imageOnServer(const QUuid &piece) const
    {
        const QString file = server().pieces.value(lowerUuidText(piece)).value(QStringLiteral("image_file")).toString();
        const QJsonObject stored = server().files.value(file.toLower());
        if (!stored.value(QStringLiteral("stored")).toBool())
            return std::nullopt;
        return QUuid::fromString(stored.value(QStringLiteral("file_id")).toString());
    }

    // Which step the fault hits: a step before the last is done once the
    // draft holds its receipt (the manifest's id, the unit staged), whatever
    // the steps after it did.
    enum class MovementStep { opening, staging, last };

    // The catalogue's rows (SamplesWriteFaultCatalogueRows.cpp).
    WriteFaultRow editRow(SamplesEditField field, const QString &procedure, const char *typed,
                          QCoro::Task<void> (SamplesState::*save)());
    // A new piece in a new brand, its texts typed; the fault hits one step.
    WriteFaultRow createRow(const QString &procedure);
    // One collection shared or made private (a plan of one: the change).
    WriteFaultRow exposureRow();
    // One more unit of the shown piece, its size typed.
    WriteFaultRow addedUnitRow();
    // A new catalogue image for the shown unit's piece.
    WriteFaultRow imageRow();
    // A piece moved before another piece of its collection.
    void stageMove();
    WriteFaultRow inventoryOrderRow();
    // One reviewed row of an inventory file, created by the import run; the
    // fault hits the row's unit, its last step.
    WriteFaultRow importRow();

    // The requests' and loans' rows (SamplesWriteFaultRequestRows.cpp).
    // The desk open on the first pending line of a submitted request.
    void openPendingLine();
    QString lineDecision();
    QCoro::Task<void> decideBatch(QString kind);
    // One line of a staged batch decided `kind`; the unclear line is retried
    // from its notice.
    WriteFaultRow decisionRow(const char *kind, const QString &procedure);
    QCoro::Task<void> reply(QString text);
    // The operator's reply on the open request.
    WriteFaultRow replyRow();
    // One unit of a loan in `phase`, moved by `kind`.
    void stageMovement(const QString &kind, const QString &phase);
    WriteFaultRow movementRow(const QString &procedure, MovementStep hit, QString kind = QStringLiteral("dispatch"),
                              QString phase = QStringLiteral("to_prepare"));
    // A unit held or lost with its kind and note: made once the unit carries
    // an incident of that kind with the note as typed.
    WriteFaultRow incidentRow(const QString &procedure, const QString &kind, const QString &phase,
                              std::optional<QString> holdKind);

    SamplesStockUnit unit;
    QUuid request;
    QUuid line;
    QUuid alternative;
    QUuid moved;
    // The collection's rule of letters as the stand-in held it when the row began.
    bool lorRequiredAtStart = false;
    QUuid movedUnit;
    QList<SamplesExposureReview> plan;
    std::optional<QUuid> originalImage;
    std::optional<QUuid> othersImage;
    std::unique_ptr<SamplesShippingTransport> reader;
    std::unique_ptr<SamplesImport> importer;
    // The sheet a row of the sheets' table drives.
    std::unique_ptr<QWidget> sheet;
};

} // namespace orvo::test
