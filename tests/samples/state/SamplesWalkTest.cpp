// The Samples desk in the seeded walk (see support/SeededWalk.h): catalogue
// edits of every piece and unit field, brand and collection renames, line
// decisions with their days, replies, loan movements with their notes, the
// same press twice and the notice's retry, under another operator changing
// the same records, every network fault on the desk's writes and reads, and
// the session's moves. The desk keeps nothing in the keychain.
#include "support/DemoWorkspaceTest.h"
#include "support/SeededWalk.h"
#include "samples/SamplesAnotherOperator.h"

#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "localbackend/storage/StorageService.h"
#include "samples/import/SamplesCsv.h"
#include "samples/import/SamplesImport.h"
#include "samples/SamplesState.h"
#include "samples/SamplesOperationKeys.h"
#include "workspace/WorkspaceWrites.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

namespace orvo::test {
namespace {

namespace other = another_operator;

const QString kRpc = QStringLiteral("/rest/v1/rpc/");

// The ids of records kept in a hash, in one order for every run of a seed.
QList<QString> walkSortedKeys(const QHash<QString, QJsonObject> &records)
{
    QList<QString> keys = records.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

const QString kFilesUpload = QStringLiteral("/functions/v1/orvo-sample-files/upload");

// A picked image whose bytes are its own: the serial is drawn into its pixels.
QByteArray walkPickedImage(const char *format, int serial)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRgb(0x204060 + serial * 7919)));
    image.setPixel(serial % 8, (serial / 8) % 8, qRgb(serial % 256, (serial / 256) % 256, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 100);
    return bytes;
}

QString walkSha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A cell of the inventory file, quoted as a spreadsheet writes it.
QString walkCsvCell(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A free text as the desk sends it: trimmed, null when nothing is left.
QJsonValue walkSentText(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

class SamplesWalkStore final : public WalkStore
{
public:
    SamplesWalkStore(SamplesState &desk, const StandIn &standIn, const AppState &app)
        : m_desk(desk)
        , m_standIn(standIn)
        , m_app(app)
    {
    }

    QString name() const override { return QStringLiteral("samples"); }

    void open() override
    {
        await(m_desk.openSession(), kStandInFinishes);
        // What the demo's loans held before the walk is no change of its own.
        for (const QJsonObject &loan : std::as_const(server().loans)) {
            for (const QJsonValue &m : loan.value(QStringLiteral("movements")).toArray())
                m_before.insert(m.toObject().value(QStringLiteral("movement_id")).toString());
            for (const QJsonValue &i : loan.value(QStringLiteral("incidents")).toArray())
                m_before.insert(i.toObject().value(QStringLiteral("incident_id")).toString());
        }
    }

    std::vector<WalkAction> operatorActions() override
    {
        const auto idle = [this] { return !m_desk.busy(); };
        std::vector<WalkAction> actions{
            {QStringLiteral("edit-unit"), [this](WalkRandom &r) { return editUnit(r, false); }, idle},
            {QStringLiteral("edit-unit-twice"), [this](WalkRandom &r) { return editUnit(r, true); }, idle},
            {QStringLiteral("rename-brand"), [this](WalkRandom &r) { return rename(r, true); }, idle},
            {QStringLiteral("rename-collection"), [this](WalkRandom &r) { return rename(r, false); }, idle},
            {QStringLiteral("decide"), [this](WalkRandom &r) { return decide(r); },
             [this] { return !m_desk.busy() && !m_desk.requestsPending(); }},
            {QStringLiteral("reply"), [this](WalkRandom &r) { return reply(r); },
             [this] { return !m_desk.busy() && !m_desk.requestsPending(); }},
            {QStringLiteral("reply-again"), [this](WalkRandom &) { return replyAgain(); },
             [this] { return !m_desk.busy() && m_desk.hasOperation(QStringLiteral("request:context:")); }},
            {QStringLiteral("move"), [this](WalkRandom &r) { return move(r); },
             [this] { return !m_desk.busy() && !(m_desk.movement() && m_desk.movement()->sent); }},
            {QStringLiteral("move-again"), [this](WalkRandom &) { return moveAgain(); },
             [this] { return !m_desk.busy() && m_desk.movement() && m_desk.movement()->sent; }},
            {QStringLiteral("notice-retry"), [this](WalkRandom &) { return noticeRetry(); },
             [this] { return !m_desk.busy() && m_desk.notice() && m_desk.notice()->retry; }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return m_desk.loadStock(true, true); }, idle},
            {QStringLiteral("image"), [this](WalkRandom &r) { return pickImage(r); }, idle},
            {QStringLiteral("image-in-edit"), [this](WalkRandom &r) { return imageInEdit(r); }, idle},
            {QStringLiteral("add-unit"), [this](WalkRandom &r) { return addUnit(r); }, idle},
            {QStringLiteral("add-unit-again"), [this](WalkRandom &) { return addUnitAgain(); },
             [this] { return !m_desk.busy() && m_desk.extraUnit().has_value(); }},
            {QStringLiteral("image-again"), [this](WalkRandom &) { return m_desk.uploadCatalogueImage(); },
             [this] { return !m_desk.busy() && !m_desk.imageFreezes().isEmpty(); }},
            {QStringLiteral("access"), [this](WalkRandom &r) { return access(r); },
             [this] { return !m_desk.busy() && !m_desk.accessPlan(); }},
            {QStringLiteral("access-again"), [this](WalkRandom &) { return accessAgain(); },
             [this] { return !m_desk.busy() && m_desk.accessPlan(); }},
            {QStringLiteral("import"), [this](WalkRandom &r) { return importFile(r); },
             [this] { return !m_desk.busy() && !m_import && !m_desk.creator(); }},
            {QStringLiteral("import-again"), [this](WalkRandom &) { return importAgain(); },
             [this] { return !m_desk.busy() && m_import && !m_import->running() && m_import->readyCount() > 0; }},
            // A catalogue item an import left paused, resumed from the create sheet.
            {QStringLiteral("create-again"), [this](WalkRandom &) { return m_desk.createCatalogueItem(); },
             [this] { return !m_desk.busy() && m_desk.creator().has_value(); }},
        };
        // The import and access sheets are modal, and neither closes while
        // its work is unconfirmed: only their own buttons are pressed then.
        for (WalkAction &action : actions) {
            if (action.name == u"import-again" || action.name == u"access-again")
                continue;
            action.available = [this, open = action.available] {
                return !m_import && !m_desk.accessPlan() && (!open || open());
            };
        }
        return actions;
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("rename-piece"), [this](WalkRandom &r) { return colleagueEdit(r, true); }, {}},
            {QStringLiteral("resize-unit"), [this](WalkRandom &r) { return colleagueEdit(r, false); }, {}},
            // Inside the desk's write of a piece or unit, any of them changes that record.
            {QStringLiteral("decline-line"),
             [this](WalkRandom &r) { return insideCatalogueWrite() ? colleagueEdit(r, true) : colleagueDecline(r); }, {}},
            {QStringLiteral("reply"),
             [this](WalkRandom &r) { return insideCatalogueWrite() ? colleagueEdit(r, true) : colleagueReply(r); }, {}},
            {QStringLiteral("expose"), [this](WalkRandom &r) { return colleagueExpose(r); }, {}},
            {QStringLiteral("image"), [this](WalkRandom &r) { return colleagueImage(r); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        std::vector<WalkRequest> all;
        for (const char *write :
             {"upsert_piece", "update_unit_metadata", "upsert_brand", "upsert_collection", "approve_revised",
              "decline_line", "offer_alternative", "post_context", "open_manifest_revised", "stage_revised",
              "confirm_dispatch_revised", "confirm_return_revised", "agency_receipt_revised", "inspect_release_revised",
              "inspect_hold_revised", "record_loss_revised", "prepare_catalogue_image", "set_exposure", "upsert_unit"})
            // A desk write answers a record: its "no" is one with success false.
            all.push_back({QLatin1String(write), StandIn::rpcMatch(QStringLiteral("orvo_sample_") + QLatin1String(write)),
                           true, QByteArray(R"({"success":false,"code":"refused"})")});
        all.push_back({QStringLiteral("upload_image"), localbackend::RequestMatch::exact(QStringLiteral("POST"), kFilesUpload),
                       true, QByteArray(R"({"success":false,"code":"refused"})")});
        for (const char *read : {"read_unit", "list_stock_ordered", "list_tenant_requests", "read_request_progress",
                                 "read_context", "read_loan", "read_requester", "read_catalogue_image"})
            all.push_back(
                {QLatin1String(read), StandIn::rpcMatch(QStringLiteral("orvo_sample_") + QLatin1String(read)), false});
        return all;
    }

    // A write's answer lost before it is made while another operator changes
    // the record: its check must not take their change for the desk's own.
    bool drawsUnappliedLoss() const override { return true; }

    std::vector<WalkControl> controls() override
    {
        // The desk's own gate for its catalogue writes, and the workspace's
        // reason the areas show beside it.
        return {
            {QStringLiteral("catalogue save"),
             [this] { return m_desk.canEditStock() && !workspaceWritesRefused(&m_app); },
             [this] { return workspaceWriteRefusalText(&m_app); }, {}},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        checkOnce(checks);
        // Nothing lost: a colleague's name or size stays until the operator
        // edits that record from a read made after it.
        for (std::size_t index = 0; index < m_colleague.size(); ++index) {
            const ColleagueEdit &edit = m_colleague.at(index);
            const QJsonObject record = edit.piece ? server().pieces.value(edit.id) : server().units.value(edit.id);
            const QString now = record.value(edit.piece ? QStringLiteral("name") : QStringLiteral("size")).toString();
            bool editedSince = false;
            for (const auto &[begun, records] : m_begun)
                editedSince = editedSince || (begun > edit.step && records.contains(edit.id));
            for (const Outcome &outcome : m_outcomes)
                editedSince = editedSince || (outcome.step > edit.step && outcome.records.contains(edit.id));
            // Their own later edit, in the same step too (a write's fault and
            // a colleague inside it both change the record).
            for (std::size_t after = index + 1; after < m_colleague.size(); ++after)
                editedSince = editedSince || m_colleague.at(after).id == edit.id;
            checks.expect(WalkRule::nothingLost, now == edit.value || editedSince,
                          QStringLiteral("the colleague's \"%1\" was overwritten with \"%2\" by a write that did not read it")
                              .arg(edit.value, now));
        }
        checkColleagueAccessAndImages(checks);
        for (const QString &conflict : std::as_const(m_ownConflicts))
            checks.fail(WalkRule::shownIsTrue, conflict);
        m_ownConflicts.clear();
        checkImports(checks);
        for (Outcome &outcome : m_outcomes) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            checkOutcome(outcome, checks);
        }
        (void)view;
    }

    QCoro::Task<void> settle() override
    {
        // The operator's way back: every open change retried from where it
        // waits, then the lists read afresh.
        for (int round = 0; round < 3 && !m_desk.operations().isEmpty(); ++round) {
            if (m_desk.session() == SamplesSession::expired()) {
                QCoro::Task<void> renewing = m_desk.retry(SamplesRetry::session);
                co_await std::move(renewing);
            }
            if (m_desk.inventoryPending()) {
                QCoro::Task<void> saving = m_desk.saveCatalogueChanges();
                co_await std::move(saving);
                QCoro::Task<void> brand = m_desk.saveBrand();
                co_await std::move(brand);
                QCoro::Task<void> collection = m_desk.saveCollection();
                co_await std::move(collection);
            }
            if (m_desk.hasOperation(QStringLiteral("request:context:"))) {
                QCoro::Task<void> again = replyAgain();
                co_await std::move(again);
            }
            if (m_desk.movement() && m_desk.movement()->sent) {
                QCoro::Task<void> again = m_desk.sendMovement();
                co_await std::move(again);
            }
            if (m_desk.decision() && m_desk.requestsPending()) {
                QCoro::Task<void> again = m_desk.retry(SamplesRetry::decision);
                co_await std::move(again);
            }
        }
        // The sheets' own retries read a current stock first, as the operator would.
        QCoro::Task<void> refreshing = m_desk.loadStock(true, true);
        co_await std::move(refreshing);
        for (int round = 0; round < 3 && m_desk.hasOperation(QString::fromLatin1(samples_key::addUnit)); ++round) {
            QCoro::Task<void> adding = addUnitAgain();
            co_await std::move(adding);
        }
        for (int round = 0; round < 3 && !m_desk.imageFreezes().isEmpty(); ++round) {
            QCoro::Task<void> uploading = m_desk.uploadCatalogueImage();
            co_await std::move(uploading);
        }
        for (int round = 0; round < 3 && m_desk.accessPlan(); ++round) {
            QCoro::Task<void> again = accessAgain();
            co_await std::move(again);
        }
        for (int round = 0; round < 3 && m_import && m_import->readyCount() > 0; ++round) {
            QCoro::Task<void> again = importAgain();
            co_await std::move(again);
        }
        for (int round = 0; round < 3 && m_desk.creator(); ++round) {
            QCoro::Task<void> again = m_desk.createCatalogueItem();
            co_await std::move(again);
        }
        QCoro::Task<void> reading = m_desk.loadStock(true, true);
        co_await std::move(reading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        checks.expect(WalkRule::settles, !m_desk.busy(), QStringLiteral("the desk is busy after the settle"));
        checks.expect(WalkRule::settles, m_desk.operations().isEmpty(),
                      QStringLiteral("changes left open after the settle: ") + m_desk.operations().keys().join(u' '));
        checks.expect(WalkRule::settles, m_desk.stock().isCurrent(), QStringLiteral("the stock does not read after the settle"));
        checks.expect(WalkRule::settles, m_desk.imageFreezes().isEmpty(), QStringLiteral("a picked image is held after the settle"));
        checks.expect(WalkRule::settles, !m_desk.accessPlan(), QStringLiteral("an access plan waits after the settle"));
        checks.expect(WalkRule::settles, !m_import || m_import->readyCount() == 0,
                      QStringLiteral("import rows wait after the settle"));
        checks.expect(WalkRule::settles, !m_desk.creator() || resentMadeStepRefused(),
                      QStringLiteral("a catalogue item waits after the settle"));
        // The stock shows what the stand-in holds.
        if (const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value()) {
            for (const SamplesStockUnit &row : *stock) {
                const QJsonObject piece = server().pieces.value(lowerUuidText(row.pieceId));
                checks.expect(WalkRule::settles, piece.value(QStringLiteral("name")).toString() == row.pieceName,
                              QStringLiteral("the stock shows \"%1\" where the stand-in holds \"%2\"")
                                  .arg(row.pieceName, piece.value(QStringLiteral("name")).toString()));
            }
        }
    }

private:
    // What one operator write came to, and what it sent.
    struct Outcome
    {
        QString what;
        int step = 0;
        std::size_t ledgerFrom = 0;
        // The stand-in's path of the write, and which record it names (the
        // parameter and its value), to find what it applied.
        QStringList paths;
        QString idParam;
        QString id;
        ShownOutcome shown;
        // Each field the write sends: whether the stand-in holds it as the
        // desk sends it now, and whether the desk still has it as typed.
        struct Field
        {
            QString name;
            std::function<bool()> held;
            bool kept = true;
        };
        QList<Field> fields;
        // The records it writes (lower-case ids).
        QStringList records;
        // Which of the answered writes on `paths` are this outcome's (none: all).
        std::function<bool(const QJsonObject &body)> mine;
        // The record a write names once per outcome: at most one operation
        // id applied for it until the next outcome on the same record.
        QString onceRecord;
        std::size_t started = 0;
        bool sentNothing = false;
        quint64 lastRequest = 0;
        bool checked = false;
    };

    localbackend::SamplesStandIn &server() const { return *other::desk(m_standIn.backend()); }

    // The notice as the operator reads it: a write still open under a key is
    // unclear (its request is kept for the retry), a receipt is saved, any
    // other notice is a no.
    ShownOutcome noticeShown(const QStringList &keys) const
    {
        for (const QString &key : keys) {
            if (m_desk.hasOperation(key))
                return ShownOutcome::unclear(m_desk.notice() ? m_desk.notice()->title : QString());
        }
        const std::optional<SamplesNotice> &notice = m_desk.notice();
        if (!notice)
            return {};
        if (notice->code == u"recorded" || notice->title == u"Recorded, then the reload failed")
            return ShownOutcome::success();
        return ShownOutcome::failure(notice->title + QLatin1Char(' ') + notice->detail);
    }

    QString drawText(WalkRandom &r, bool mayBeEmpty)
    {
        QString text = walk_values::text(r, 0, mayBeEmpty);
        // Tagged, so that a change is told from what the record held before.
        if (!text.trimmed().isEmpty())
            text += QStringLiteral(" #%1").arg(++m_serial);
        return text;
    }

    // Opens a unit of the stock (or stays on the one whose change is open).
    QCoro::Task<bool> openUnit(std::optional<QUuid> unitId)
    {
        if (m_desk.inventoryPending())
            co_return m_desk.detail().value().has_value();
        if (!unitId)
            co_return false;
        if (m_desk.catalogueEditsDirty())
            m_desk.discardCatalogueEdits();
        QCoro::Task<void> selecting = m_desk.selectUnit(*unitId);
        co_await std::move(selecting);
        const std::optional<SamplesUnitDetail> &detail = m_desk.detail().value();
        co_return detail && detail->unitId == *unitId;
    }

    std::optional<QUuid> drawUnit(WalkRandom &r) const
    {
        const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value();
        if (!stock || stock->isEmpty())
            return std::nullopt;
        return stock->at(r.below(int(stock->size()))).unitId;
    }

    // Every piece and unit field typed (or one group's), then saved.
    QCoro::Task<void> editUnit(WalkRandom &r, bool twice)
    {
        // Everything drawn before the first wait: the generator is the step's.
        const std::optional<QUuid> unitId = drawUnit(r);
        static const QStringList conditions{QStringLiteral("pristine"), QStringLiteral("good"), QStringLiteral("worn")};
        QList<std::pair<SamplesEditField, QString>> typed{
            {SamplesEditField::pieceName, r.chance(5) ? QStringLiteral("   ") : drawText(r, false)},
            {SamplesEditField::pieceDescription, drawText(r, true)},
            {SamplesEditField::pieceNotes, drawText(r, true)},
            {SamplesEditField::unitSize, drawText(r, true)},
            {SamplesEditField::unitCondition, conditions.at(r.below(3))},
            {SamplesEditField::unitReference, drawText(r, true)},
            {SamplesEditField::unitLabel, drawText(r, true)}};
        const int groups = r.below(4);
        if (groups == 1)
            typed.erase(typed.begin(), typed.begin() + 3);
        else if (groups == 2)
            typed.erase(typed.begin() + 3, typed.end());
        QCoro::Task<bool> opening = openUnit(unitId);
        const bool opened = co_await std::move(opening);
        if (!opened)
            co_return;
        const SamplesUnitDetail shown = *m_desk.detail().value();
        bool accepted = true;
        for (const auto &[field, text] : typed)
            accepted = m_desk.setEditText(field, text) && accepted;
        // A group typed at an earlier step and still unsaved goes with this press too.
        static const std::vector<std::pair<SamplesEditGroup, QList<SamplesEditField>>> groupFields{
            {SamplesEditGroup::piece,
             {SamplesEditField::pieceName, SamplesEditField::pieceDescription, SamplesEditField::pieceNotes}},
            {SamplesEditGroup::unit,
             {SamplesEditField::unitSize, SamplesEditField::unitCondition, SamplesEditField::unitReference,
              SamplesEditField::unitLabel}}};
        for (const auto &entry : groupFields) {
            const SamplesEditGroup group = entry.first;
            const QList<SamplesEditField> &fields = entry.second;
            const bool typedNow = std::any_of(typed.cbegin(), typed.cend(),
                                              [&fields](const auto &t) { return fields.contains(t.first); });
            if (!typedNow && m_desk.isDirty(group))
                for (const SamplesEditField field : fields)
                    typed.append({field, m_desk.editFields().text(field)});
        }
        Outcome outcome = begin(QStringLiteral("unit edit"), {QStringLiteral("orvo_sample_upsert_piece"),
                                                               QStringLiteral("orvo_sample_update_unit_metadata")});
        const QStringList keys{samplesOperationKey(samples_key::piece, shown.pieceId),
                               samplesOperationKey(samples_key::unit, shown.unitId)};
        outcome.records = {lowerUuidText(shown.pieceId), lowerUuidText(shown.unitId)};
        // Its writes may be answered while its reads are still out at the step's checks.
        m_begun.push_back({outcome.step, outcome.records});
        QCoro::Task<void> saving = pressTwice([this] { return m_desk.saveCatalogueChanges(); }, twice);
        co_await std::move(saving);
        outcome.sentNothing = !sentSince(outcome);
        outcome.shown = noticeShown(keys);
        if (walkVerbose())
            std::cout << "      unit edit shows " << shownKindName(outcome.shown.kind) << ": "
                      << outcome.shown.text.toStdString() << (outcome.sentNothing ? " (sent nothing)" : "") << '\n';
        if (!accepted)
            outcome.fields.clear(); // a locked group took none of it
        else
            for (const auto &[field, text] : typed)
                outcome.fields.append(fieldOf(shown, field, text));
        m_outcomes.push_back(std::move(outcome));
    }

    Outcome::Field fieldOf(const SamplesUnitDetail &shown, SamplesEditField field, const QString &text)
    {
        const QString piece = lowerUuidText(shown.pieceId);
        const QString unit = lowerUuidText(shown.unitId);
        const auto pieceHolds = [this, piece](const char *key, QJsonValue value) {
            return [this, piece, key, value] { return server().pieces.value(piece).value(QLatin1String(key)) == value; };
        };
        const auto unitHolds = [this, unit](const char *key, QJsonValue value) {
            return [this, unit, key, value] { return server().units.value(unit).value(QLatin1String(key)) == value; };
        };
        std::function<bool()> held;
        QString name;
        switch (field) {
        case SamplesEditField::pieceName: name = QStringLiteral("piece name"); held = pieceHolds("name", text.trimmed()); break;
        case SamplesEditField::pieceDescription:
            name = QStringLiteral("description");
            held = pieceHolds("description", walkSentText(text));
            break;
        case SamplesEditField::pieceNotes: name = QStringLiteral("notes"); held = pieceHolds("notes", walkSentText(text)); break;
        case SamplesEditField::unitSize: name = QStringLiteral("size"); held = unitHolds("size", walkSentText(text)); break;
        case SamplesEditField::unitCondition: name = QStringLiteral("condition"); held = unitHolds("condition", text); break;
        case SamplesEditField::unitReference:
            name = QStringLiteral("reference");
            held = unitHolds("reference", walkSentText(text));
            break;
        case SamplesEditField::unitLabel: name = QStringLiteral("label"); held = unitHolds("label", walkSentText(text)); break;
        case SamplesEditField::brandName:
            name = QStringLiteral("brand name");
            held = [this, id = lowerUuidText(shown.brandId), text] {
                return server().brands.value(id).value(QStringLiteral("name")) == QJsonValue(text.trimmed());
            };
            break;
        case SamplesEditField::collectionName:
            name = QStringLiteral("collection name");
            held = [this, id = lowerUuidText(shown.collectionId), text] {
                return server().collections.value(id).value(QStringLiteral("name")) == QJsonValue(text.trimmed());
            };
            break;
        }
        return {name, held, m_desk.editFields().text(field) == text};
    }

    QCoro::Task<void> rename(WalkRandom &r, bool brand)
    {
        const std::optional<QUuid> unitId = drawUnit(r);
        const QString text = r.chance(5) ? QString() : drawText(r, false);
        const bool twice = r.chance(25);
        QCoro::Task<bool> opening = openUnit(unitId);
        const bool opened = co_await std::move(opening);
        if (!opened)
            co_return;
        const SamplesUnitDetail shown = *m_desk.detail().value();
        const SamplesEditField field = brand ? SamplesEditField::brandName : SamplesEditField::collectionName;
        if (!m_desk.setEditText(field, text))
            co_return;
        Outcome outcome = begin(brand ? QStringLiteral("brand rename") : QStringLiteral("collection rename"),
                                {brand ? QStringLiteral("orvo_sample_upsert_brand") : QStringLiteral("orvo_sample_upsert_collection")});
        const QString key = brand ? samplesOperationKey(samples_key::brand, shown.brandId)
                                  : samplesOperationKey(samples_key::collection, shown.collectionId);
        QCoro::Task<void> saving
            = pressTwice([this, brand] { return brand ? m_desk.saveBrand() : m_desk.saveCollection(); }, twice);
        co_await std::move(saving);
        outcome.sentNothing = !sentSince(outcome);
        outcome.shown = noticeShown({key});
        outcome.fields.append(fieldOf(shown, field, text));
        m_outcomes.push_back(std::move(outcome));
    }

    // A pending line of the stand-in's requests decided, with days across a year end.
    QCoro::Task<void> decide(WalkRandom &r)
    {
        std::vector<std::pair<QUuid, QUuid>> pending;
        for (const QString &id : walkSortedKeys(server().requests))
            for (const QJsonValue &line : server().requests.value(id).value(QStringLiteral("lines")).toArray())
                if (line.toObject().value(QStringLiteral("decision")).toString() == u"pending")
                    pending.push_back({QUuid::fromString(id),
                                       QUuid::fromString(line.toObject().value(QStringLiteral("line_id")).toString())});
        if (pending.empty())
            co_return;
        const std::pair<QUuid, QUuid> chosen = r.pick(pending);
        const QUuid requestId = chosen.first;
        const QUuid lineId = chosen.second;
        static const QStringList kinds{QStringLiteral("approve"), QStringLiteral("decline"), QStringLiteral("offer")};
        const QString kind = kinds.at(r.below(3));
        const std::optional<QUuid> offer = drawUnit(r);
        const QString collect = walk_values::date(r).toString(Qt::ISODate);
        const QString back = walk_values::date(r).toString(Qt::ISODate);
        Outcome outcome = begin(kind + QStringLiteral(" line"),
                                {QStringLiteral("orvo_sample_approve_revised"), QStringLiteral("orvo_sample_decline_line"),
                                 QStringLiteral("orvo_sample_offer_alternative")});
        QList<SamplesState::DecisionChoice> choices{{lineId, kind, offer, collect, back}};
        QCoro::Task<bool> sending = m_desk.sendDecisionBatch(requestId, std::move(choices));
        co_await std::move(sending);
        outcome.sentNothing = !sentSince(outcome);
        outcome.shown = m_desk.lastDecisionReceipt() == lineId
            ? ShownOutcome::success()
            : noticeShown({kind + QLatin1Char(':') + uuidText(lineId)});
        outcome.fields.append({QStringLiteral("decision"), [this, lineId] { return lineDecision(lineId) != u"pending"; }, true});
        m_outcomes.push_back(std::move(outcome));
    }

    QString lineDecision(const QUuid &lineId) const
    {
        for (const QJsonObject &request : std::as_const(server().requests))
            for (const QJsonValue &value : request.value(QStringLiteral("lines")).toArray())
                if (QUuid::fromString(value.toObject().value(QStringLiteral("line_id")).toString()) == lineId)
                    return value.toObject().value(QStringLiteral("decision")).toString();
        return {};
    }

    QCoro::Task<void> reply(WalkRandom &r)
    {
        const QList<QString> requests = walkSortedKeys(server().requests);
        if (requests.isEmpty())
            co_return;
        const QUuid requestId = QUuid::fromString(requests.at(r.below(int(requests.size()))));
        const QString text = drawText(r, false);
        QCoro::Task<void> selecting = m_desk.selectRequest(requestId);
        co_await std::move(selecting);
        if (m_desk.selectedRequest() != requestId || !m_desk.context().isCurrent())
            co_return;
        // The composer is off while a reply is unconfirmed; a selection whose
        // read came late resumes here after the walk went on, maybe then.
        if (m_desk.hasOperation(QStringLiteral("request:context:")))
            co_return;
        QCoro::Task<void> posting = postReply(requestId, text);
        co_await std::move(posting);
    }

    // The composer is off while a reply is unconfirmed: its retry sends the same text.
    QCoro::Task<void> replyAgain()
    {
        if (!m_desk.selectedRequest())
            co_return;
        QCoro::Task<void> posting = postReply(*m_desk.selectedRequest(), m_replyText);
        co_await std::move(posting);
    }

    QCoro::Task<void> postReply(QUuid requestId, QString text)
    {
        Outcome outcome = begin(QStringLiteral("reply"), {QStringLiteral("orvo_sample_post_context")});
        QCoro::Task<bool> posting = m_desk.postReply(requestId, std::nullopt, text);
        const bool confirmed = co_await std::move(posting);
        outcome.sentNothing = !sentSince(outcome);
        const QString key = QStringLiteral("request:context:") + uuidText(requestId);
        // The retry resends what the desk saved, not a text it turned away.
        if (m_desk.hasOperation(key))
            m_replyText = text;
        outcome.shown = confirmed ? ShownOutcome::success() : noticeShown({key});
        outcome.fields.append({QStringLiteral("reply"), [this, requestId, text] { return replies(requestId, text) == 1; }, true});
        m_replies.push_back({requestId, text});
        m_outcomes.push_back(std::move(outcome));
    }

    int replies(const QUuid &requestId, const QString &text) const
    {
        int count = 0;
        for (const QJsonValue &m : server().requests.value(lowerUuidText(requestId)).value(QStringLiteral("messages")).toArray())
            count += m.toObject().value(QStringLiteral("body")).toString() == text;
        return count;
    }

    // A unit of a loan ticked and moved by one of the reviews its loan offers.
    QCoro::Task<void> move(WalkRandom &r)
    {
        const int loanDraw = r.below(1000);
        const int unitDraw = r.below(1000);
        const int kindDraw = r.below(1000);
        const QString note = drawText(r, true);
        static const QStringList holds{QStringLiteral("damage"), QStringLiteral("discrepancy"), QStringLiteral("loss")};
        const QString holdKind = holds.at(r.below(3));
        if (m_desk.loansPending())
            co_return;
        QCoro::Task<void> loading = m_desk.loadLoans(true);
        co_await std::move(loading);
        const std::optional<QList<SamplesLoan>> &loans = m_desk.loans().value();
        if (!loans || loans->isEmpty() || m_desk.busy())
            co_return;
        const SamplesLoan loan = loans->at(loanDraw % loans->size());
        if (loan.units.isEmpty())
            co_return;
        const QUuid unitId = loan.units.at(unitDraw % loan.units.size()).unitId;
        m_desk.cancelMovement();
        m_desk.selectLoan(loan.loanId);
        m_desk.toggleLoanUnit(unitId);
        const QList<SamplesLoanAction> offered = m_desk.movementOptions().options;
        if (offered.isEmpty())
            co_return;
        const QString kind = offered.at(kindDraw % offered.size()).kind;
        if (!m_desk.beginMovement(kind))
            co_return;
        if (kind == u"hold" || kind == u"loss")
            m_desk.setMovementNote(note);
        if (kind == u"hold")
            m_desk.setMovementHoldKind(holdKind);
        QCoro::Task<void> sending = moveAgain();
        co_await std::move(sending);
    }

    QCoro::Task<void> moveAgain()
    {
        QCoro::Task<void> sending = m_desk.sendMovement();
        co_await std::move(sending);
    }

    QCoro::Task<void> noticeRetry()
    {
        const std::optional<SamplesNotice> &notice = m_desk.notice();
        if (!notice || !notice->retry)
            co_return;
        QCoro::Task<void> retrying = m_desk.retry(*notice->retry);
        co_await std::move(retrying);
    }

    // The same control pressed once, or twice before the first press ends.
    static QCoro::Task<void> pressTwice(std::function<QCoro::Task<void>()> press, bool twice)
    {
        QCoro::Task<void> first = press();
        if (twice) {
            QCoro::Task<void> second = press();
            co_await std::move(second);
        }
        co_await std::move(first);
    }

    // Whether the write went out since it began (answered by the stand-in or
    // not: a gateway's 504 reaches no handler, and the desk sent it all the same).
    bool sentSince(const Outcome &outcome) const
    {
        for (const localbackend::HttpRequest &request : m_standIn.requests()) {
            if (request.id > outcome.lastRequest && outcome.paths.contains(request.path))
                return true;
        }
        return false;
    }

    Outcome begin(QString what, QStringList procedures)
    {
        Outcome outcome;
        outcome.what = std::move(what);
        outcome.step = step();
        outcome.ledgerFrom = ledger().answered.size();
        const QList<localbackend::HttpRequest> log = m_standIn.requests();
        outcome.lastRequest = log.isEmpty() ? 0 : log.last().id;
        for (const QString &procedure : procedures)
            outcome.paths.append(kRpc + procedure);
        return outcome;
    }

    // Shown is true and input kept, for one write that ended.
    void checkOutcome(const Outcome &outcome, WalkChecks &checks)
    {
        const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
        bool applied = false;
        QSet<QString> appliedOperations;
        for (std::size_t i = outcome.ledgerFrom; i < ledger().answered.size(); ++i) {
            const WalkLedger::Answered &a = ledger().answered.at(i);
            if (outcome.paths.contains(a.path) && a.status >= 200 && a.status < 300 && (!outcome.mine || outcome.mine(a.body))) {
                applied = true;
                appliedOperations.insert(a.body.value(QStringLiteral("p_op")).toString());
            }
        }
        // A fault that refuses the resend of an operation the server already
        // made answers what no server would (it answers a made operation's
        // resend with its receipt): the refusal then says nothing of the write.
        int resent = 0;
        for (const localbackend::HttpRequest &request : m_standIn.requests()) {
            const QString op = request.jsonBody().toObject().value(QStringLiteral("p_op")).toString();
            if (outcome.paths.contains(request.path) && !op.isEmpty() && appliedOperations.contains(op))
                ++resent;
        }
        appliedOperations.remove(QString());
        if (resent > int(appliedOperations.size()) && outcome.shown.kind == ShownOutcome::Kind::failure)
            return;
        if (outcome.sentNothing) {
            // A press that sent nothing shows nothing new: the notice is the one of before.
            return;
        }
        if (outcome.shown.kind == ShownOutcome::Kind::success) {
            for (const Outcome::Field &field : outcome.fields) {
                checks.expect(WalkRule::shownIsTrue, field.held(),
                              QStringLiteral("%1 shown saved, and the stand-in does not hold its %2")
                                  .arg(outcome.what, field.name));
            }
        } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
            bool all = !outcome.fields.isEmpty();
            for (const Outcome::Field &field : outcome.fields)
                all = all && field.held();
            checks.expect(WalkRule::shownIsTrue, !all || !applied,
                          outcome.what + QStringLiteral(" applied in full, and shown ") + shown);
        }
        if (outcome.shown.kind != ShownOutcome::Kind::success) {
            for (const Outcome::Field &field : outcome.fields) {
                checks.expect(WalkRule::inputKept, field.kept || field.held(),
                              QStringLiteral("%1 not shown saved (%2), and its %3 as typed is gone")
                                  .arg(outcome.what, shown, field.name));
            }
        }
    }

    // Once: a movement of a unit by a kind, an incident, a reply: each at most once.
    void checkOnce(WalkChecks &checks)
    {
        for (const QJsonObject &loan : std::as_const(server().loans)) {
            QHash<QString, int> movements;
            for (const QJsonValue &m : loan.value(QStringLiteral("movements")).toArray()) {
                const QJsonObject movement = m.toObject();
                if (movement.value(QStringLiteral("actor_user_id")).toString() == other::kUser
                    || m_before.contains(movement.value(QStringLiteral("movement_id")).toString()))
                    continue;
                const QString key = movement.value(QStringLiteral("unit_id")).toString() + QLatin1Char(' ')
                    + movement.value(QStringLiteral("kind")).toString();
                checks.expect(WalkRule::once, ++movements[key] <= 1, QStringLiteral("movement recorded twice: ") + key);
            }
            QHash<QString, int> incidents;
            for (const QJsonValue &i : loan.value(QStringLiteral("incidents")).toArray()) {
                if (m_before.contains(i.toObject().value(QStringLiteral("incident_id")).toString()))
                    continue;
                const QString unit = i.toObject().value(QStringLiteral("unit_id")).toString();
                checks.expect(WalkRule::once, ++incidents[unit] <= 1, QStringLiteral("incident recorded twice: ") + unit);
            }
        }
        for (const auto &[requestId, text] : m_replies)
            checks.expect(WalkRule::once, replies(requestId, text) <= 1, QStringLiteral("reply recorded twice: ") + text);
        // One operation id applied per change of a record, until the next change of it.
        for (std::size_t i = 0; i < m_outcomes.size(); ++i) {
            const Outcome &outcome = m_outcomes.at(i);
            if (outcome.onceRecord.isEmpty())
                continue;
            // Until the next change of the record began (it may still be running).
            std::size_t until = ledger().answered.size();
            for (std::size_t j = outcome.started + 1; j < m_started.size(); ++j) {
                if (m_started.at(j).first == outcome.onceRecord) {
                    until = m_started.at(j).second;
                    break;
                }
            }
            QSet<QString> operations;
            for (std::size_t k = outcome.ledgerFrom; k < until && k < ledger().answered.size(); ++k) {
                const WalkLedger::Answered &a = ledger().answered.at(k);
                const QString op = a.body.value(QStringLiteral("p_op")).toString();
                if (outcome.paths.contains(a.path) && a.status >= 200 && a.status < 300 && outcome.mine && outcome.mine(a.body)
                    && !op.isEmpty())
                    operations.insert(op);
            }
            checks.expect(WalkRule::once, operations.size() <= 1,
                          QStringLiteral("%1 of step %2 applied under %3 operations (%4)")
                              .arg(outcome.what)
                              .arg(outcome.step)
                              .arg(operations.size())
                              .arg(QStringList(operations.values()).join(u' ')));
        }
        // A stored image once per pick; an imported row's unit, piece and new brand once.
        for (const Pick &pick : m_picks) {
            int stored = 0;
            for (const QJsonObject &file : std::as_const(server().files))
                stored += file.value(QStringLiteral("stored")).toBool() && file.value(QStringLiteral("sha256")).toString() == pick.sha;
            checks.expect(WalkRule::once, stored <= 1, QStringLiteral("the image picked at step %1 stored %2 times").arg(pick.step).arg(stored));
        }
        for (const QString &reference : std::as_const(m_addedReferences)) {
            int n = 0;
            for (const QJsonObject &unit : std::as_const(server().units))
                n += unit.value(QStringLiteral("reference")).toString() == reference;
            checks.expect(WalkRule::once, n <= 1, QStringLiteral("the added unit \"%1\" made twice").arg(reference));
        }
        for (const ImportTrack &track : m_imports) {
            const auto count = [](const QHash<QString, QJsonObject> &records, const char *key, const QString &value) {
                int n = 0;
                for (const QJsonObject &record : records)
                    n += record.value(QLatin1String(key)).toString() == value;
                return n;
            };
            if (!track.record.reference.isEmpty())
                checks.expect(WalkRule::once, count(server().units, "reference", track.record.reference) <= 1,
                              QStringLiteral("the row \"%1\" imported twice").arg(track.record.reference));
            if (!track.record.piece.isEmpty())
                checks.expect(WalkRule::once, count(server().pieces, "name", track.record.piece) <= 1,
                              QStringLiteral("the piece \"%1\" imported twice").arg(track.record.piece));
            if (track.newBrand && !track.record.brand.isEmpty())
                checks.expect(WalkRule::once, count(server().brands, "name", track.record.brand) <= 1,
                              QStringLiteral("the brand \"%1\" imported twice").arg(track.record.brand));
        }
    }

    // --- catalogue images, member access and the inventory import ---

    struct Pick
    {
        int step = 0;
        QString piece;
        QString sha;
        int id = 0;
    };
    struct ColleagueImage
    {
        int step = 0;
        QString piece;
        QString fileId;
        QString objectKey;
        // The desk held a picked image of that piece then: its upload wins by right.
        bool deskHeld = false;
    };
    struct ColleagueExposure
    {
        int step = 0;
        QString collection;
        bool exposed = false;
        qint64 revision = 0;
    };
    struct Review
    {
        int step = 0;
        QString collection;
        qint64 expected = 0;
    };
    struct ImportTrack
    {
        int step = 0;
        // Which import (each file opens one) and which of its rows.
        int importer = 0;
        int row = 0;
        SamplesCsvRecord record;
        bool newBrand = false;
        bool newCollection = false;
        QString outcome;
        bool checked = false;
    };

    // Whether a fault refused the resend of a creation step the stand-in had
    // made, an answer no server gives (it answers a made operation's resend
    // with its receipt): the item then cannot complete, through no fault of
    // the desk's.
    bool resentMadeStepRefused() const
    {
        const std::optional<SamplesCreateDraft> &draft = m_desk.creator();
        if (!draft)
            return false;
        const QStringList ids{lowerUuidText(draft->brandId), lowerUuidText(draft->collectionId),
                              lowerUuidText(draft->pieceId), lowerUuidText(draft->unitId)};
        QSet<QString> made;
        for (const WalkLedger::Answered &a : ledger().answered) {
            if (a.status >= 200 && a.status < 300 && ids.contains(a.body.value(QStringLiteral("p_id")).toString()))
                made.insert(a.body.value(QStringLiteral("p_op")).toString());
        }
        QHash<QString, int> sent;
        for (const localbackend::HttpRequest &request : m_standIn.requests()) {
            const QString op = request.jsonBody().toObject().value(QStringLiteral("p_op")).toString();
            if (made.contains(op))
                ++sent[op];
        }
        return std::any_of(sent.cbegin(), sent.cend(), [](int n) { return n > 1; });
    }

    // A change of a record starts: every later one of it ends its range.
    void startOnce(Outcome &outcome, const QString &record)
    {
        outcome.onceRecord = record;
        outcome.started = m_started.size();
        m_started.push_back({record, outcome.ledgerFrom});
    }

    // Another operator set the collection's sharing at or after `step`.
    bool colleagueExposedSince(const QString &collection, int since) const
    {
        return std::any_of(m_colleagueExposures.cbegin(), m_colleagueExposures.cend(), [&](const ColleagueExposure &c) {
            return c.collection == collection && c.step >= since;
        });
    }

    QString pieceImageFile(const QString &piece) const
    {
        return server().pieces.value(piece).value(QStringLiteral("image_file")).toString();
    }

    bool pieceImageIs(const QString &piece, const QString &sha) const
    {
        const QJsonObject file = server().files.value(pieceImageFile(piece));
        return file.value(QStringLiteral("stored")).toBool() && file.value(QStringLiteral("sha256")).toString() == sha;
    }

    // A unit's piece given an image file: a good one of two kinds, or a pick
    // the desk refuses before sending (empty, a name the bytes belie, a
    // type in other letters).
    QCoro::Task<void> pickImage(WalkRandom &r)
    {
        const std::optional<QUuid> unitId = drawUnit(r);
        const int kind = r.below(100);
        const bool twice = r.chance(15);
        const int serial = ++m_serial;
        QByteArray bytes;
        QString type = QStringLiteral("image/png");
        if (kind < 45) {
            bytes = walkPickedImage("PNG", serial);
        } else if (kind < 80) {
            bytes = walkPickedImage("JPEG", serial);
            type = QStringLiteral("image/jpeg");
        } else if (kind < 87) {
            bytes.clear();
        } else if (kind < 94) {
            bytes = walkPickedImage("PNG", serial);
            type = QStringLiteral("image/jpeg");
        } else {
            bytes = walkPickedImage("PNG", serial);
            type = QStringLiteral("image/PNG");
        }
        QCoro::Task<bool> opening = openUnit(unitId);
        const bool opened = co_await std::move(opening);
        if (!opened)
            co_return;
        QCoro::Task<void> picking = pickOn(bytes, type, twice);
        co_await std::move(picking);
    }

    // The piece's name typed, a new image picked for it, then the name saved:
    // the desk's own image is no change of someone else's.
    QCoro::Task<void> imageInEdit(WalkRandom &r)
    {
        const std::optional<QUuid> unitId = drawUnit(r);
        const QString name = drawText(r, false);
        const QByteArray bytes = walkPickedImage("PNG", ++m_serial);
        if (m_desk.inventoryPending())
            co_return;
        QCoro::Task<bool> opening = openUnit(unitId);
        const bool opened = co_await std::move(opening);
        if (!opened || m_desk.inventoryPending())
            co_return;
        const SamplesUnitDetail shown = *m_desk.detail().value();
        const int from = step();
        if (!m_desk.setEditText(SamplesEditField::pieceName, name))
            co_return;
        QCoro::Task<void> picking = pickOn(bytes, QStringLiteral("image/png"), false);
        co_await std::move(picking);
        if (m_desk.inventoryPending() || !m_desk.detail().value() || m_desk.detail().value()->unitId != shown.unitId)
            co_return;
        Outcome outcome = begin(QStringLiteral("unit edit after its image"), {QStringLiteral("orvo_sample_upsert_piece")});
        outcome.records = {lowerUuidText(shown.pieceId)};
        m_begun.push_back({outcome.step, outcome.records});
        QCoro::Task<void> saving = m_desk.saveCatalogueChanges();
        co_await std::move(saving);
        outcome.sentNothing = !sentSince(outcome);
        outcome.shown = noticeShown({samplesOperationKey(samples_key::piece, shown.pieceId)});
        outcome.fields.append(fieldOf(shown, SamplesEditField::pieceName, name));
        // Refused as changed elsewhere, while only the desk changed the piece.
        const QString piece = lowerUuidText(shown.pieceId);
        const bool theirs = std::any_of(m_colleague.cbegin(), m_colleague.cend(),
                                        [&](const ColleagueEdit &e) { return e.id == piece && e.step >= from; })
            || std::any_of(m_colleagueImages.cbegin(), m_colleagueImages.cend(),
                           [&](const ColleagueImage &c) { return c.piece == piece && c.step >= from; });
        if (!outcome.sentNothing && !theirs && m_desk.notice() && m_desk.notice()->code == u"revision_conflict")
            m_ownConflicts.append(QStringLiteral("the piece's name saved after its own image at step %1 was refused as "
                                                 "changed elsewhere, and only the desk had changed it")
                                      .arg(step()));
        m_outcomes.push_back(std::move(outcome));
    }

    // One more unit of the piece on display, every field drawn.
    QCoro::Task<void> addUnit(WalkRandom &r)
    {
        const std::optional<QUuid> unitId = drawUnit(r);
        const QString size = drawText(r, true);
        const QString reference = drawText(r, true);
        const QString label = drawText(r, true);
        QCoro::Task<bool> opening = openUnit(unitId);
        const bool opened = co_await std::move(opening);
        if (!opened)
            co_return;
        m_desk.startExtraUnit();
        if (!m_desk.extraUnit() || !m_desk.setExtraUnitTexts(size, reference, label))
            co_return;
        QCoro::Task<void> adding = addUnitAgain();
        co_await std::move(adding);
    }

    QCoro::Task<void> addUnitAgain()
    {
        if (!m_desk.extraUnit())
            co_return;
        const SamplesExtraUnit draft = *m_desk.extraUnit();
        const QString unit = lowerUuidText(draft.id);
        // A resend of a pending add is the same operation: it was made from
        // the attempt that opened it, and the unit has existed since.
        if (!m_desk.hasOperation(samplesOperationKey(samples_key::addUnit, draft.id)) || !m_addUnitSince.contains(unit))
            m_addUnitSince.insert(unit, step());
        const int since = m_addUnitSince.value(unit);
        Outcome outcome = begin(QStringLiteral("added unit"), {QStringLiteral("orvo_sample_upsert_unit")});
        outcome.records = {unit};
        outcome.mine = [unit](const QJsonObject &body) { return body.value(QStringLiteral("p_id")).toString() == unit; };
        QCoro::Task<void> adding = m_desk.addExtraUnit();
        co_await std::move(adding);
        outcome.sentNothing = !sentSince(outcome);
        const QString key = samplesOperationKey(samples_key::addUnit, draft.id);
        outcome.shown = m_desk.hasOperation(key) ? ShownOutcome::unclear(m_desk.notice() ? m_desk.notice()->title : QString())
                                                 : noticeShown({});
        const bool kept = m_desk.extraUnit() && *m_desk.extraUnit() == draft;
        const auto holds = [this, unit](const char *key, QJsonValue value) {
            return [this, unit, key, value] {
                return server().units.contains(unit) && server().units.value(unit).value(QLatin1String(key)) == value;
            };
        };
        // A colleague may resize the unit once that operation made it; the
        // receipt of a resend then stands beside their size.
        const auto resizedSince = [this, unit, since] {
            return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueEdit &edit) {
                return !edit.piece && edit.id == unit && edit.step >= since;
            });
        };
        outcome.fields.append({QStringLiteral("size"),
                               [sized = holds("size", walkSentText(draft.size)), resizedSince] {
                                   return sized() || resizedSince();
                               },
                               kept});
        outcome.fields.append({QStringLiteral("reference"), holds("reference", walkSentText(draft.reference)), kept});
        outcome.fields.append({QStringLiteral("label"), holds("label", walkSentText(draft.label)), kept});
        if (!outcome.sentNothing && !draft.reference.trimmed().isEmpty())
            m_addedReferences.append(draft.reference.trimmed());
        m_outcomes.push_back(std::move(outcome));
    }

    // A new image for the piece on display, picked once or twice.
    QCoro::Task<void> pickOn(QByteArray bytes, QString type, bool twice)
    {
        const QUuid pieceId = m_desk.detail().value()->pieceId;
        const QString piece = lowerUuidText(pieceId);
        const QString key = samplesOperationKey(samples_key::prepareImage, pieceId);
        // The pick's own step: an answer held back may end it steps later.
        const int from = step();
        Outcome outcome = begin(QStringLiteral("image"), {QStringLiteral("orvo_sample_prepare_catalogue_image")});
        outcome.paths.append(kFilesUpload);
        outcome.records = {piece};
        startOnce(outcome, QStringLiteral("image:") + piece);
        outcome.mine = [piece](const QJsonObject &body) {
            return body.isEmpty() || body.value(QStringLiteral("p_piece")).toString() == piece;
        };
        const bool wasHeld = m_desk.imageFreezes().contains(pieceId);
        const QString sha = walkSha256(bytes);
        // The pick counts while it runs: a step may end with its upload made
        // and its reads still out, and the checks of that step see it.
        const int pickId = ++m_pickIds;
        m_picks.push_back({from, piece, sha, pickId});
        QCoro::Task<void> picking = pressTwice(
            [this, pieceId, bytes, type] { return m_desk.chooseCatalogueImage(pieceId, bytes, type); }, twice);
        co_await std::move(picking);
        outcome.sentNothing = !sentSince(outcome) || wasHeld;
        const bool held = m_desk.imageFreezes().contains(pieceId) && m_desk.imageFreezes().value(pieceId).bytes == bytes;
        outcome.shown = held || m_desk.hasOperation(key) ? ShownOutcome::unclear(m_desk.notice() ? m_desk.notice()->title : QString())
                                                         : noticeShown({});
        // A refused file goes: the operator picks it again from the disk.
        const bool kept = held || outcome.shown.kind == ShownOutcome::Kind::failure;
        // Another operator's image of the piece since is theirs to have put there.
        outcome.fields.append({QStringLiteral("image"),
                               [this, piece, sha, from] {
                                   return pieceImageIs(piece, sha)
                                       || std::any_of(m_colleagueImages.cbegin(), m_colleagueImages.cend(),
                                                      [&](const ColleagueImage &c) { return c.piece == piece && c.step >= from; });
                               },
                               kept});
        // A pick the desk holds unsent (the guard kept it back) goes at its
        // retry: it is the operator's change from this step all the same.
        if (outcome.sentNothing && !(held && !wasHeld))
            std::erase_if(m_picks, [pickId](const Pick &pick) { return pick.id == pickId; });
        m_outcomes.push_back(std::move(outcome));
    }

    // Collections of the loaded stock turned shared or private: one plan.
    QCoro::Task<void> access(WalkRandom &r)
    {
        const QList<SamplesStockUnit> collections = m_desk.collections();
        QList<SamplesExposureReview> plan;
        for (const SamplesStockUnit &row : collections) {
            if (r.chance(40))
                plan.append({row.collectionId, row.collectionName, !row.exposed, row.collectionRevision});
        }
        const bool twice = r.chance(15);
        if (plan.isEmpty() && !r.chance(10))
            co_return;
        std::vector<Outcome> outcomes;
        for (const SamplesExposureReview &review : std::as_const(plan)) {
            const QString collection = lowerUuidText(review.collectionId);
            Outcome outcome = begin(QStringLiteral("member access of ") + review.name,
                                    {QStringLiteral("orvo_sample_set_exposure")});
            outcome.records = {collection};
            startOnce(outcome, QStringLiteral("exposure:") + collection);
            outcome.mine = [collection](const QJsonObject &body) {
                return body.value(QStringLiteral("p_collection")).toString() == collection;
            };
            const bool exposed = review.makeExposed;
            outcome.fields.append({QStringLiteral("exposure"),
                                   [this, collection, exposed, since = step()] {
                                       return server().collections.value(collection).value(QStringLiteral("exposed")).toBool()
                                           == exposed
                                           || colleagueExposedSince(collection, since);
                                   },
                                   true});
            m_reviews.push_back({step(), collection, review.expected});
            outcomes.push_back(std::move(outcome));
        }
        QCoro::Task<void> saving = runPlan(plan, twice, std::move(outcomes), true);
        co_await std::move(saving);
    }

    QCoro::Task<void> accessAgain()
    {
        if (!m_desk.accessPlan())
            co_return;
        const QList<SamplesExposureReview> plan = *m_desk.accessPlan();
        std::vector<Outcome> outcomes;
        for (const SamplesExposureReview &review : plan) {
            const QString collection = lowerUuidText(review.collectionId);
            Outcome outcome = begin(QStringLiteral("member access again of ") + review.name,
                                    {QStringLiteral("orvo_sample_set_exposure")});
            outcome.records = {collection};
            outcome.mine = [collection](const QJsonObject &body) {
                return body.value(QStringLiteral("p_collection")).toString() == collection;
            };
            const bool exposed = review.makeExposed;
            outcome.fields.append({QStringLiteral("exposure"),
                                   [this, collection, exposed, since = step()] {
                                       return server().collections.value(collection).value(QStringLiteral("exposed")).toBool()
                                           == exposed
                                           || colleagueExposedSince(collection, since);
                                   },
                                   true});
            outcomes.push_back(std::move(outcome));
        }
        QCoro::Task<void> saving = runPlan(plan, false, std::move(outcomes), false);
        co_await std::move(saving);
    }

    // Sends a plan (or resumes the one waiting) and tells each review's
    // outcome as the sheet shows it: a plan that ended saved them all; one
    // that waits leaves its reviews unclear (those that left it were
    // confirmed); a refused one says no for the review it stopped at.
    QCoro::Task<void> runPlan(QList<SamplesExposureReview> plan, bool twice, std::vector<Outcome> outcomes, bool given)
    {
        auto lastSeen = std::make_shared<qsizetype>(plan.size());
        const QMetaObject::Connection watch = QObject::connect(&m_desk, &SamplesState::changed, &m_desk, [this, lastSeen] {
            if (m_desk.accessPlan())
                *lastSeen = m_desk.accessPlan()->size();
        });
        const bool canSend = m_desk.canEditStock() || !given;
        QCoro::Task<void> saving = pressTwice(
            [this, plan, given] {
                return m_desk.applyAccessPlan(given ? std::optional<QList<SamplesExposureReview>>(plan) : std::nullopt);
            },
            twice);
        co_await std::move(saving);
        QObject::disconnect(watch);
        const std::optional<QList<SamplesExposureReview>> &left = m_desk.accessPlan();
        const bool refused = !left && m_desk.accessIssue() && m_desk.accessIssue()->startsWith(u"Some earlier");
        const qsizetype confirmed = left ? plan.size() - left->size() : refused ? plan.size() - *lastSeen : plan.size();
        for (qsizetype i = 0; i < qsizetype(outcomes.size()); ++i) {
            Outcome &outcome = outcomes.at(std::size_t(i));
            outcome.sentNothing = !canSend || !sentSince(outcome);
            if (i < confirmed)
                outcome.shown = ShownOutcome::success();
            else if (left)
                outcome.shown = ShownOutcome::unclear(m_desk.accessIssue().value_or(QString()));
            else if (i == confirmed)
                outcome.shown = ShownOutcome::failure(m_desk.accessIssue().value_or(QString()));
            else
                outcome.sentNothing = true;
            if (left)
                outcome.fields.first().kept = left->contains(plan.at(i));
            m_outcomes.push_back(std::move(outcome));
        }
    }

    // An inventory file of a few rows into existing and new destinations,
    // read by the import as the sheet reads a chosen file, then run.
    QCoro::Task<void> importFile(WalkRandom &r)
    {
        QList<SamplesStockUnit> destinations;
        for (const SamplesStockUnit &row : m_desk.collections()) {
            if (!row.exposed)
                destinations.append(row);
        }
        const int count = 1 + r.below(3);
        QStringList lines{QStringLiteral("Sample ID,Piece,Brand,Collection,Size,Description,Label")};
        QString newBrand;
        QString newCollection;
        for (int i = 0; i < count; ++i) {
            QString brand;
            QString collection;
            const int where = r.below(100);
            if (where < 35 && !destinations.isEmpty()) {
                const SamplesStockUnit &to = destinations.at(r.below(int(destinations.size())));
                brand = r.chance(25) ? to.brandName.toUpper() : to.brandName;
                collection = to.collectionName;
            } else if (where < 60 && !destinations.isEmpty()) {
                brand = destinations.at(r.below(int(destinations.size()))).brandName;
                collection = drawText(r, false);
            } else {
                if (newBrand.isEmpty() || r.chance(50)) {
                    newBrand = drawText(r, false);
                    newCollection = drawText(r, false);
                }
                brand = newBrand;
                collection = newCollection;
            }
            const QString reference = r.chance(8) ? QString() : drawText(r, false);
            const QString piece = r.chance(8) ? QString() : drawText(r, false);
            lines.append(QStringList{walkCsvCell(reference), walkCsvCell(piece), walkCsvCell(brand),
                                     walkCsvCell(collection), walkCsvCell(drawText(r, true)),
                                     walkCsvCell(drawText(r, true)), walkCsvCell(drawText(r, true))}
                             .join(QLatin1Char(',')));
        }
        const QString text = lines.join(QStringLiteral("\r\n"));
        const SamplesCsvParse parsed = parseSamplesInventoryCsv(text);
        if (parsed.invalid)
            co_return;
        QFile file(m_files.filePath(QStringLiteral("inventory-%1.csv").arg(m_serial)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
            co_return;
        file.close();
        m_import = std::make_unique<SamplesImport>(m_desk);
        ++m_importer;
        // The sheet's own way in: a file is taken only while the desk lets one be chosen.
        QCoro::Task<void> reviewing = m_import->chooseFile(file.fileName());
        co_await std::move(reviewing);
        if (!m_import)
            co_return;
        if (m_import->rows().isEmpty()) {
            m_import.reset();
            co_return;
        }
        const QList<SamplesImportRow> &rows = m_import->rows();
        QSet<QString> knownBrands;
        QSet<QPair<QString, QString>> knownCollections;
        if (const std::optional<QList<SamplesStockUnit>> &stock = m_desk.stock().value()) {
            for (const SamplesStockUnit &row : *stock) {
                knownBrands.insert(lowerUuidText(row.brandId));
                knownCollections.insert({lowerUuidText(row.brandId), lowerUuidText(row.collectionId)});
            }
        }
        for (qsizetype i = 0; i < rows.size() && i < parsed.records.size(); ++i) {
            ImportTrack track;
            track.step = step();
            track.importer = m_importer;
            track.row = int(i);
            track.record = parsed.records.at(i);
            track.newBrand = !knownBrands.contains(lowerUuidText(rows.at(i).draft.brandId));
            track.newCollection = !knownCollections.contains({lowerUuidText(rows.at(i).draft.brandId),
                                                              lowerUuidText(rows.at(i).draft.collectionId)});
            track.outcome = rows.at(i).outcome;
            m_imports.push_back(track);
        }
        QCoro::Task<void> running = importAgain();
        co_await std::move(running);
    }

    QCoro::Task<void> importAgain()
    {
        if (!m_import)
            co_return;
        QCoro::Task<void> running = m_import->runImport();
        co_await std::move(running);
        noteImportRows();
        // The sheet is closed once it may be: every row handled, or a paused
        // row whose steps are all settled (its item waits on the desk).
        if (m_import && !m_import->running() && (m_import->readyCount() == 0 || !m_import->locked()))
            m_import.reset();
    }

    void noteImportRows()
    {
        if (!m_import)
            return;
        for (ImportTrack &track : m_imports) {
            if (track.importer == m_importer && track.row < m_import->rows().size())
                track.outcome = m_import->rows().at(track.row).outcome;
        }
    }

    // A row shown imported holds every field the file gave it; one still to
    // retry holds its draft; each row at most once.
    void checkImports(WalkChecks &checks)
    {
        noteImportRows();
        for (ImportTrack &track : m_imports) {
            if (track.checked || track.outcome != u"imported")
                continue;
            track.checked = true;
            const SamplesCsvRecord &record = track.record;
            QJsonObject unit;
            for (const QJsonObject &candidate : std::as_const(server().units)) {
                if (candidate.value(QStringLiteral("reference")).toString() == record.reference)
                    unit = candidate;
            }
            const QString what = QStringLiteral("the row \"%1\" shown imported").arg(record.reference);
            if (unit.isEmpty()) {
                checks.fail(WalkRule::shownIsTrue, what + QStringLiteral(", and the stand-in holds no such unit"));
                continue;
            }
            const QJsonObject piece = server().pieces.value(unit.value(QStringLiteral("piece_id")).toString());
            const QJsonObject collection = server().collections.value(piece.value(QStringLiteral("collection_id")).toString());
            const QJsonObject brand = server().brands.value(collection.value(QStringLiteral("brand_id")).toString());
            const auto expect = [&](const char *field, const QJsonValue &held, const QJsonValue &sent) {
                checks.expect(WalkRule::shownIsTrue, held == sent,
                              QStringLiteral("%1, and the stand-in's %2 is \"%3\", not \"%4\"")
                                  .arg(what, QLatin1String(field), held.toVariant().toString(), sent.toVariant().toString()));
            };
            const auto colleagueSince = [&](bool ofPiece, const QJsonObject &row) {
                return std::any_of(m_colleague.cbegin(), m_colleague.cend(), [&](const ColleagueEdit &edit) {
                    return edit.piece == ofPiece && edit.id == row.value(QStringLiteral("id")).toString()
                        && edit.step >= track.step;
                });
            };
            if (!colleagueSince(false, unit))
                expect("size", unit.value(QStringLiteral("size")), walkSentText(record.size));
            expect("label", unit.value(QStringLiteral("label")), walkSentText(record.label));
            if (!colleagueSince(true, piece))
                expect("piece", piece.value(QStringLiteral("name")), record.piece);
            expect("description", piece.value(QStringLiteral("description")), walkSentText(record.description));
            if (track.newCollection) {
                expect("collection", collection.value(QStringLiteral("name")), record.collection);
                if (!colleagueExposedSince(collection.value(QStringLiteral("id")).toString(), track.step))
                    expect("exposure", collection.value(QStringLiteral("exposed")), false);
            }
            if (track.newBrand)
                expect("brand", brand.value(QStringLiteral("name")), record.brand);
        }
    }

    // Nothing lost: another operator's image stays the piece's, and their
    // sharing choice stays the collection's, until the desk changes it from
    // a read made after it.
    void checkColleagueAccessAndImages(WalkChecks &checks)
    {
        for (std::size_t i = 0; i < m_colleagueImages.size(); ++i) {
            const ColleagueImage &theirs = m_colleagueImages.at(i);
            bool since = theirs.deskHeld;
            for (std::size_t j = i + 1; j < m_colleagueImages.size(); ++j)
                since = since || m_colleagueImages.at(j).piece == theirs.piece;
            for (const Pick &pick : m_picks)
                since = since || (pick.piece == theirs.piece && pick.step >= theirs.step);
            if (since)
                continue;
            const QJsonObject piece = server().pieces.value(theirs.piece);
            checks.expect(WalkRule::nothingLost,
                          piece.value(QStringLiteral("image_file")).toString() == theirs.fileId
                              && piece.value(QStringLiteral("image")).toString() == theirs.objectKey,
                          QStringLiteral("the colleague's image of step %1 is no longer the piece's (\"%2\")")
                              .arg(theirs.step)
                              .arg(piece.value(QStringLiteral("image")).toString()));
        }
        for (std::size_t i = 0; i < m_colleagueExposures.size(); ++i) {
            const ColleagueExposure &theirs = m_colleagueExposures.at(i);
            bool since = false;
            for (std::size_t j = i + 1; j < m_colleagueExposures.size(); ++j)
                since = since || m_colleagueExposures.at(j).collection == theirs.collection;
            for (const Review &review : m_reviews)
                since = since || (review.collection == theirs.collection && review.expected >= theirs.revision);
            if (since)
                continue;
            checks.expect(WalkRule::nothingLost,
                          server().collections.value(theirs.collection).value(QStringLiteral("exposed")).toBool()
                              == theirs.exposed,
                          QStringLiteral("the colleague's sharing of step %1 was overwritten by a plan that did not read it")
                              .arg(theirs.step));
        }
    }

    QCoro::Task<void> colleagueExpose(WalkRandom &r)
    {
        QList<QString> ids = walkSortedKeys(server().collections);
        if (insideOf()) {
            const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_collection")).toString().toLower();
            if (server().collections.contains(named))
                ids = {named};
        }
        if (ids.isEmpty())
            co_return;
        const QString id = ids.at(r.below(int(ids.size())));
        QJsonObject &collection = server().collections[id];
        const bool exposed = !collection.value(QStringLiteral("exposed")).toBool();
        other::edit(server().collections, QUuid::fromString(id), "exposed", exposed);
        m_colleagueExposures.push_back({step(), id, exposed, collection.value(QStringLiteral("revision")).toInteger()});
    }

    // Another operator's own image of a piece, stored as their upload stores it.
    QCoro::Task<void> colleagueImage(WalkRandom &r)
    {
        QList<QString> ids = walkSortedKeys(server().pieces);
        if (insideOf()) {
            const QJsonObject body = insideOf()->jsonBody().toObject();
            for (const char *key : {"p_piece", "p_id"}) {
                const QString named = body.value(QLatin1String(key)).toString().toLower();
                if (server().pieces.contains(named))
                    ids = {named};
            }
            // An upload names its prepared file, and the file its piece.
            const QString file = QString::fromUtf8(insideOf()->header("x-orvo-file-id")).toLower();
            const QString named = server().files.value(file).value(QStringLiteral("piece_id")).toString();
            if (server().pieces.contains(named))
                ids = {named};
        }
        if (ids.isEmpty())
            co_return;
        const QString piece = ids.at(r.below(int(ids.size())));
        const QByteArray bytes = walkPickedImage("PNG", 100000 + ++m_serial);
        const QString tenant = server().pieces.value(piece).value(QStringLiteral("tenant_id")).toString();
        const QString fileId = lowerUuidText(QUuid::createUuid());
        const QString key = QStringLiteral("tenants/%1/catalogue/%2").arg(tenant, fileId);
        m_standIn.storage().putObject(QString::fromLatin1(localbackend::SamplesStandIn::kFilesBucket), key, bytes, "image/png");
        server().files.insert(fileId, QJsonObject{{QStringLiteral("file_id"), fileId},
                                                  {QStringLiteral("tenant_id"), tenant},
                                                  {QStringLiteral("content_type"), QStringLiteral("image/png")},
                                                  {QStringLiteral("object_key"), key},
                                                  {QStringLiteral("byte_size"), qint64(bytes.size())},
                                                  {QStringLiteral("piece_id"), piece},
                                                  {QStringLiteral("stored"), true},
                                                  {QStringLiteral("sha256"), walkSha256(bytes)}});
        QJsonObject &record = server().pieces[piece];
        record.insert(QStringLiteral("image_file"), fileId);
        record.insert(QStringLiteral("image"), key);
        other::bump(record);
        m_colleagueImages.push_back({step(), piece, fileId, key, m_desk.imageFreezes().contains(QUuid::fromString(piece))});
        co_return;
    }

    // --- the colleague, straight into the stand-in ---

    // Whether a colleague's action runs inside the desk's write of a piece or unit.
    bool insideCatalogueWrite() const
    {
        if (!insideOf())
            return false;
        const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_id")).toString().toLower();
        return server().pieces.contains(named) || server().units.contains(named);
    }

    QCoro::Task<void> colleagueEdit(WalkRandom &r, bool piece)
    {
        // Inside the desk's write of a piece or unit: that record.
        if (insideOf()) {
            const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_id")).toString().toLower();
            if (server().pieces.contains(named))
                piece = true;
            else if (server().units.contains(named))
                piece = false;
        }
        const QList<QString> ids = walkSortedKeys(piece ? server().pieces : server().units);
        if (!ids.isEmpty()) {
            QUuid id = QUuid::fromString(ids.at(r.below(int(ids.size()))));
            if (insideOf()) {
                const QString named = insideOf()->jsonBody().toObject().value(QStringLiteral("p_id")).toString().toLower();
                if ((piece ? server().pieces : server().units).contains(named))
                    id = QUuid::fromString(named);
            }
            const QString theirs = QStringLiteral("Another operator's %1").arg(++m_serial);
            if (piece)
                other::edit(server().pieces, id, "name", theirs);
            else
                other::edit(server().units, id, "size", theirs);
            m_colleague.push_back({step(), piece, lowerUuidText(id), theirs});
        }
        co_return;
    }

    QCoro::Task<void> colleagueDecline(WalkRandom &r)
    {
        std::vector<std::pair<QUuid, QUuid>> pending;
        for (const QString &id : walkSortedKeys(server().requests))
            for (const QJsonValue &line : server().requests.value(id).value(QStringLiteral("lines")).toArray())
                if (line.toObject().value(QStringLiteral("decision")).toString() == u"pending")
                    pending.push_back({QUuid::fromString(id),
                                       QUuid::fromString(line.toObject().value(QStringLiteral("line_id")).toString())});
        if (!pending.empty()) {
            const auto [requestId, lineId] = r.pick(pending);
            other::decideLine(server(), requestId, lineId, QStringLiteral("declined"));
        }
        co_return;
    }

    QCoro::Task<void> colleagueReply(WalkRandom &r)
    {
        const QList<QString> requests = walkSortedKeys(server().requests);
        if (!requests.isEmpty())
            other::reply(server(), QUuid::fromString(requests.at(r.below(int(requests.size())))));
        co_return;
    }

    SamplesState &m_desk;
    const StandIn &m_standIn;
    const AppState &m_app;
    QSet<QString> m_before;
    std::vector<Outcome> m_outcomes;
    std::vector<std::pair<QUuid, QString>> m_replies;
    struct ColleagueEdit
    {
        int step = 0;
        bool piece = true;
        QString id;
        QString value;
    };
    std::vector<ColleagueEdit> m_colleague;
    QString m_replyText;
    int m_serial = 0;
    std::vector<Pick> m_picks;
    int m_pickIds = 0;
    // Records an edit began on, with its step, from its first read on.
    std::vector<std::pair<int, QStringList>> m_begun;
    QStringList m_ownConflicts;
    QStringList m_addedReferences;
    // Each added unit's first step of the operation now pending for it.
    QHash<QString, int> m_addUnitSince;
    std::vector<std::pair<QString, std::size_t>> m_started;
    std::vector<ColleagueImage> m_colleagueImages;
    std::vector<ColleagueExposure> m_colleagueExposures;
    std::vector<Review> m_reviews;
    std::unique_ptr<SamplesImport> m_import;
    QTemporaryDir m_files;
    int m_importer = 0;
    std::vector<ImportTrack> m_imports;
};

class SamplesWalkTest : public DemoWorkspaceTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.samples";
        DemoWorkspaceTest::SetUp();
    }

    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        DemoWorkspaceTest::TearDown();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr, session}; }
    SamplesWalkStore walkStore() { return SamplesWalkStore(session->samplesState(), standIn, session->appState()); }
};

TEST_P(SamplesWalkTest, HoldsTheSixRules)
{
    SamplesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace.
class SamplesWalkFound : public SamplesWalkTest
{
};

// A catalogue save whose answer is lost before it is made while another
// operator renames the same piece: its check finds the piece moved on, and
// that is no proof of the desk's own change.
TEST_F(SamplesWalkFound, ALostSaveIsNotSettledByAColleaguesChange)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 6: net:LostWhileAnotherChanges@upsert_piece; op:edit-unit"));
}

// A catalogue save answered 200 with an error and no success was shown as recorded.
TEST_F(SamplesWalkFound, AnErrorAnswerIsNoReceipt)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 198: net:ErrorWithoutSuccess@upsert_piece; op:edit-unit"));
}
// Another operator's new image of a piece arrives while the desk saves that
// piece from its older read: the save sent the image it had read and put it
// back, so the piece lost their image without a word.
TEST_F(SamplesWalkFound, AColleaguesImageIsNotPutBackByAnOlderSave)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 259: op:rename-collection; net:LostThenCheckFails@set_exposure; "
                                "inside:image@upsert_piece; op:edit-unit-twice"));
}
// An import row's piece written and its answer lost; the resend comes while
// the workspace is read-only, and the console's guard keeps it back. That
// refusal sent nothing, yet it dropped the saved request: every later run
// sent the piece under a new operation, refused for ever as the piece exists.
TEST_F(SamplesWalkFound, AGuardsRefusalOfAResendKeepsItsRequest)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 626: net:AppliedThenDropped@upsert_piece; op:import; session:readOnly; "
                                "op:import-again; session:back"));
}
// A unit's save lost its answer; a later save of the same unit is refused
// for the piece (another operator renamed it), which stopped the run before
// the unit's saved request: it was never sent again, and stayed open for good.
TEST_F(SamplesWalkFound, ARefusedPieceDoesNotHoldBackTheUnitsOpenSave)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1919: net:ErrorWithoutSuccess@set_exposure; op:image; colleague:rename-piece; op:image; "
                                "net:ServerErrorNotApplied@update_unit_metadata; op:decide; op:edit-unit; op:import; "
                                "colleague:expose; op:edit-unit; op:access; op:reply; op:decide; op:rename-brand; "
                                "net:ErrorWithoutSuccess@record_loss_revised; op:reply; op:image; op:access; op:move; op:decide; "
                                "colleague:expose; op:edit-unit-twice; op:reload; inside:image@confirm_return_revised"));
}
// The piece's name typed, then a new image picked for it: the image moved
// the piece's revision, and the name's save went from the revision read
// before, refused as "changed elsewhere" for the desk's own image.
TEST_F(SamplesWalkFound, ItsOwnImageIsNoChangeElsewhere)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked, QStringLiteral("seed 5: op:image-in-edit"));
}
// A brand rename's answer lost, then an import's paused item resumed: the
// new item took the place of the unit on display, and the rename's saved
// request could not be reached again (no other unit opens while it waits).
TEST_F(SamplesWalkFound, AResumedItemDoesNotStrandAnOpenRename)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1516: op:rename-brand; op:edit-unit-twice; op:import; "
                                "net:RefusedWithCode@prepare_catalogue_image; inside:rename-piece@upsert_collection; "
                                "session:readOnly; net:LostWhileAnotherChanges@upsert_brand; "
                                "net:ServerErrorNotApplied@stage_revised; op:edit-unit; op:import; op:reload; op:reply; "
                                "session:back; op:rename-brand; op:image; op:image; net:release; net:release; "
                                "op:create-again; op:rename-brand; colleague:resize-unit; net:SaysNo@decline_line; "
                                "op:import; op:decide"));
}
// A unit's save lost its answer, then one more unit of the piece was added:
// the new unit took the place of the one on display, and the unit's saved
// request could not be reached again.
TEST_F(SamplesWalkFound, AnAddedUnitDoesNotStrandAnOpenSave)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 358: net:LostThenCheckFails@update_unit_metadata; op:image; op:reload; "
                                "op:edit-unit-twice; session:recovering; session:back; net:release; op:import; "
                                "net:ErrorWithoutSuccess@update_unit_metadata; op:reply; op:reply; colleague:reply; "
                                "op:decide; op:import; op:rename-brand; op:add-unit; op:image; net:release; "
                                "net:AppliedThenDropped@upsert_brand; op:access; op:image; op:image-in-edit; op:edit-unit; "
                                "net:AppliedThenReadFails@update_unit_metadata"));
}

// An image picked while the session was paused is held, and goes at the
// operator's retry: it replaced another operator's image of the piece from
// a step before the pick, and that is the operator's own change, not a loss.
TEST_F(SamplesWalkFound, AHeldPickAfterAColleaguesImageIsTheOperatorsChange)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1717: colleague:resize-unit; op:edit-unit-twice; op:access; colleague:expose; "
                                "op:decide; session:readOnly; net:LostWhileAnotherChanges@upsert_piece; op:import; "
                                "op:reload; net:SaysNo@post_context; op:reload; session:back; net:release; op:move; "
                                "op:add-unit; op:create-again; session:paused; net:ReadFails@read_catalogue_image; "
                                "colleague:image; op:image; net:release; net:GateRecovering@inspect_hold_revised; "
                                "session:back; op:image-in-edit"));
}

// A pick whose step waited on an answer held back ended steps later, after
// another operator's image of the piece: theirs came after the pick, and is
// no loss of the desk's recorded image.
TEST_F(SamplesWalkFound, AColleaguesImageAfterAPickThatEndedLateIsTheirs)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1390: session:paused; session:back; op:access; net:GateRecovering@upload_image; "
                                "session:readOnly; net:release; op:move; op:rename-brand; op:image-in-edit; "
                                "colleague:rename-piece; colleague:image; op:image; op:image-in-edit; session:back; "
                                "op:rename-brand; op:access; net:release; session:signInRequired; op:access; "
                                "colleague:resize-unit; op:access-again; inside:decline-line@open_manifest_revised; "
                                "op:access-again; net:ServerErrorNotApplied@record_loss_revised; op:access-again; "
                                "op:access-again; colleague:resize-unit; session:back; op:access-again; op:decide; "
                                "net:AppliedThen504@offer_alternative; op:import; op:image; "
                                "net:AppliedThenReadFails@inspect_release_revised; op:image-in-edit; colleague:image; "
                                "net:AppliedThen504@upload_image; net:RefusedWithCode@stage_revised; "
                                "colleague:rename-piece; colleague:expose; net:release"));
}

// A new image for a piece whose step ended with its upload made and its
// reads still out: that step's checks saw the desk's image over another
// operator's earlier one, and the pick not yet counted.
TEST_F(SamplesWalkFound, APickWhoseReadsAreStillOutCountsAtItsStep)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 1522: op:image-in-edit; net:release; op:rename-collection; op:rename-collection; "
                                "net:AppliedThenCheckFails@confirm_return_revised; session:paused; session:back; "
                                "session:readOnly; net:GateRecovering@set_exposure; op:import; colleague:decline-line; "
                                "session:back; op:create-again; op:add-unit; net:LostThenCheckFails@upsert_unit; "
                                "inside:image@update_unit_metadata; op:reply; op:image-in-edit; colleague:reply; "
                                "net:ServerErrorNotApplied@upload_image; colleague:reply; op:add-unit; op:decide; "
                                "net:AppliedThenReadFails@upload_image; net:LostWhileAnotherChanges@approve_revised; "
                                "op:edit-unit; op:import; net:release; session:paused; session:back; op:access; "
                                "op:rename-collection; op:image"));
}
// The same for a unit edit: its save answered, its reload still out, over
// another operator's name the edit had read.
TEST_F(SamplesWalkFound, AnEditWhoseReadsAreStillOutCountsAtItsStep)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 2670: op:move; op:move; net:release; op:rename-brand; "
                                "net:AppliedThenReadFails@update_unit_metadata; net:release; session:signInRequired; "
                                "op:move; net:release; op:reply; net:release; op:move; colleague:expose; colleague:expose; "
                                "op:notice-retry; op:rename-brand; net:Late@list_stock_ordered; "
                                "net:AppliedThen504@set_exposure; net:LostThenCheckFails@upsert_collection; "
                                "net:AppliedThenReadFails@confirm_return_revised; op:reply; op:notice-retry; "
                                "op:notice-retry; op:image; session:back; inside:image@confirm_return_revised; "
                                "net:AppliedThenDropped@set_exposure; net:AppliedThenTimedOut@confirm_dispatch_revised; "
                                "op:notice-retry; net:RefusedWithCode@inspect_hold_revised; op:add-unit; "
                                "colleague:rename-piece; colleague:resize-unit; colleague:image; colleague:decline-line; "
                                "colleague:image; colleague:resize-unit; colleague:reply; "
                                "net:LostThenCheckFails@stage_revised; colleague:image; "
                                "net:LostThenCheckFails@confirm_return_revised; colleague:reply; net:release; op:edit-unit"));
}

// A reply picked while its thread's read came late went on only after a
// later reply's answer was lost: the walk then posted the late text with the
// composer off, and the desk's resend of the saved reply was taken as the
// receipt of a text it never sent.
TEST_F(SamplesWalkFound, ALateTurnedAwayReplyIsNotTheOneRetried)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 189: op:reply; net:release; net:release; net:GateRecovering@upsert_brand; "
                                "op:rename-collection; op:add-unit; op:rename-brand; net:release; net:Late@read_context; "
                                "op:reply; op:import; op:image-in-edit; op:edit-unit; net:AppliedThenDropped@upsert_unit; "
                                "colleague:reply; op:edit-unit-twice; op:rename-brand; session:back; "
                                "inside:image@upsert_piece; op:rename-collection; op:edit-unit-twice; "
                                "inside:resize-unit@decline_line; net:AppliedThenCheckFails@post_context; op:reply"));
}

// A piece save's answer lost while another operator renamed the piece, and
// a colleague inside the same save renamed it again: the walk took their
// second name, given in the same step, for the desk's overwrite of the first.
TEST_F(SamplesWalkFound, AColleaguesSecondNameInOneStepIsTheirs)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 3757: inside:expose@offer_alternative; net:ReadFails@read_request_progress; "
                                "op:add-unit; op:decide; op:decide; op:import; op:decide; op:rename-collection; "
                                "op:image-in-edit; net:release; op:image-in-edit; session:recovering; net:release; "
                                "session:back; op:image-in-edit; op:image; net:release; op:import; "
                                "inside:decline-line@read_loan; inside:resize-unit@record_loss_revised; net:release; "
                                "colleague:rename-piece; colleague:rename-piece; net:ErrorWithoutSuccess@upsert_unit; "
                                "op:edit-unit; op:edit-unit-twice; op:decide; net:LostWhileAnotherChanges@upsert_piece; "
                                "inside:decline-line@upsert_piece; op:image-in-edit"));
}

// A new item's step and a brand rename of the unit on display were both kept
// while the session was paused; the item's retry recorded it and put the new
// unit on display, and the rename could never be sent again.
TEST_F(SamplesWalkFound, ARecordedDraftLeavesAnOpenRenameReachable)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4172: net:LostWhileAnotherChanges@inspect_hold_revised; op:move; op:decide; "
                                "colleague:image; net:AppliedThenTimedOut@inspect_release_revised; colleague:expose; "
                                "inside:rename-piece@upload_image; op:reply; colleague:image; op:edit-unit-twice; "
                                "op:access; op:edit-unit-twice; op:add-unit; inside:expose@list_tenant_requests; "
                                "op:rename-collection; session:readOnly; op:edit-unit; op:decide; op:import; op:image; "
                                "op:edit-unit-twice; op:move; colleague:resize-unit; op:image; op:create-again; "
                                "net:release; op:decide; op:reload; op:rename-collection; op:rename-brand; session:back; "
                                "op:add-unit; op:access; op:add-unit; net:release; session:signInRequired; "
                                "colleague:rename-piece; op:create-again; op:rename-brand; colleague:image; op:reply; "
                                "net:AppliedThen504@upload_image; inside:decline-line@post_context; net:release; "
                                "op:edit-unit; op:add-unit; op:edit-unit; op:rename-collection; op:create-again; "
                                "op:decide; net:GateRecovering@upsert_brand; colleague:resize-unit; op:add-unit; "
                                "session:back; op:access; session:paused; op:rename-collection; op:reload; op:reload; "
                                "colleague:image; op:reply; colleague:resize-unit; op:add-unit; net:release; "
                                "session:back; op:add-unit; colleague:rename-piece; colleague:rename-piece; "
                                "op:edit-unit-twice; colleague:rename-piece; op:reload; "
                                "net:RefusedWithCode@open_manifest_revised; net:ReadFails@list_stock_ordered; "
                                "net:Late@read_catalogue_image; colleague:expose; op:add-unit-again; op:create-again; "
                                "colleague:decline-line; session:back; colleague:image; colleague:reply; "
                                "inside:expose@post_context; inside:expose@decline_line; colleague:reply; "
                                "colleague:resize-unit; colleague:reply; colleague:expose; "
                                "net:AppliedThenTimedOut@confirm_return_revised; colleague:decline-line; "
                                "colleague:decline-line; colleague:resize-unit; colleague:resize-unit; "
                                "colleague:resize-unit; colleague:image; colleague:rename-piece; colleague:decline-line"));
}

// A unit added with no size, its answer lost; another operator sizes the
// unit the add had made, inside the resend, and the resend's receipt is
// shown. The desk's add was made, and the size is theirs to have set.
TEST_F(SamplesWalkFound, AnAddedUnitResizedByAColleagueKeepsItsReceipt)
{
    SamplesWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 4318: session:paused; inside:image@confirm_return_revised; "
                                "colleague:decline-line; op:import; op:import; session:back; net:release; op:decide; "
                                "net:release; op:move; colleague:image; op:rename-collection; op:move; net:release; "
                                "op:reload; net:ErrorWithoutSuccess@upsert_collection; session:paused; "
                                "net:AppliedThenDropped@upsert_unit; op:rename-brand; op:notice-retry; net:release; "
                                "op:edit-unit-twice; op:notice-retry; op:access; session:back; op:import; "
                                "net:release; op:reply; op:access; net:LostWhileAnotherChanges@decline_line; "
                                "op:move; op:add-unit; net:release; net:release; inside:image@offer_alternative; "
                                "op:rename-collection; op:add-unit; colleague:decline-line; net:release; "
                                "op:add-unit; colleague:decline-line; net:release; session:signInRequired; op:reply; "
                                "colleague:rename-piece; op:rename-collection; "
                                "net:AppliedThenDropped@agency_receipt_revised; op:decide; op:reply; session:back; "
                                "op:reload; op:edit-unit; session:recovering; net:ReadFails@list_tenant_requests; "
                                "inside:rename-piece@upsert_unit; op:access; op:access-again; colleague:resize-unit; "
                                "colleague:expose; net:RefusedWithCode@upsert_unit; "
                                "net:ReadFails@read_catalogue_image; op:access-again; colleague:expose; "
                                "op:access-again; op:access-again; op:access-again; net:release; op:access-again; "
                                "op:access-again; session:back; colleague:rename-piece; op:access-again; op:reply; "
                                "op:add-unit; session:signInRequired; op:image-in-edit; net:release; "
                                "colleague:reply; colleague:expose; colleague:decline-line; op:add-unit; op:decide; "
                                "op:access; op:rename-collection; op:edit-unit; colleague:reply; session:back; "
                                "op:add-unit-again; net:AppliedThen504@post_context; op:move; op:rename-brand; "
                                "session:signInRequired; session:back; inside:decline-line@confirm_dispatch_revised; "
                                "net:release; op:reload"));
}

} // namespace
} // namespace orvo::test
