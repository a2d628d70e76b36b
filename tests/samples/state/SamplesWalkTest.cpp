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
#include "samples/SamplesState.h"
#include "samples/SamplesOperationKeys.h"
#include "workspace/WorkspaceWrites.h"

#include <QJsonArray>
#include <QSet>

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
        return {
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
        };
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
        };
    }

    std::vector<WalkRequest> requests() override
    {
        std::vector<WalkRequest> all;
        for (const char *write :
             {"upsert_piece", "update_unit_metadata", "upsert_brand", "upsert_collection", "approve_revised",
              "decline_line", "offer_alternative", "post_context", "open_manifest_revised", "stage_revised",
              "confirm_dispatch_revised", "confirm_return_revised", "agency_receipt_revised", "inspect_release_revised",
              "inspect_hold_revised", "record_loss_revised"})
            // A desk write answers a record: its "no" is one with success false.
            all.push_back({QLatin1String(write), StandIn::rpcMatch(QStringLiteral("orvo_sample_") + QLatin1String(write)),
                           true, QByteArray(R"({"success":false,"code":"refused"})")});
        for (const char *read : {"read_unit", "list_stock_ordered", "list_tenant_requests", "read_request_progress",
                                 "read_context", "read_loan", "read_requester"})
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
        for (const ColleagueEdit &edit : m_colleague) {
            const QJsonObject record = edit.piece ? server().pieces.value(edit.id) : server().units.value(edit.id);
            const QString now = record.value(edit.piece ? QStringLiteral("name") : QStringLiteral("size")).toString();
            bool editedSince = false;
            for (const Outcome &outcome : m_outcomes)
                editedSince = editedSince || (outcome.step > edit.step && outcome.records.contains(edit.id));
            for (const ColleagueEdit &later : m_colleague)
                editedSince = editedSince || (later.step > edit.step && later.id == edit.id);
            checks.expect(WalkRule::nothingLost, now == edit.value || editedSince,
                          QStringLiteral("the colleague's \"%1\" was overwritten with \"%2\" by a write that did not read it")
                              .arg(edit.value, now));
        }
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
        Outcome outcome = begin(QStringLiteral("unit edit"), {QStringLiteral("orvo_sample_upsert_piece"),
                                                               QStringLiteral("orvo_sample_update_unit_metadata")});
        const QStringList keys{samplesOperationKey(samples_key::piece, shown.pieceId),
                               samplesOperationKey(samples_key::unit, shown.unitId)};
        outcome.records = {lowerUuidText(shown.pieceId), lowerUuidText(shown.unitId)};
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
        m_replyText = text;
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
            if (outcome.paths.contains(a.path) && a.status >= 200 && a.status < 300) {
                applied = true;
                appliedOperations.insert(a.body.value(QStringLiteral("p_op")).toString());
            }
        }
        // A fault that refuses the resend of an operation the server already
        // made answers what no server would (it answers a made operation's
        // resend with its receipt): the refusal then says nothing of the write.
        int resent = 0;
        for (const localbackend::HttpRequest &request : m_standIn.requests()) {
            if (outcome.paths.contains(request.path)
                && appliedOperations.contains(request.jsonBody().toObject().value(QStringLiteral("p_op")).toString()))
                ++resent;
        }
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

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), nullptr}; }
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


} // namespace
} // namespace orvo::test
