// A seeded walk over the Samples desk: the operator's catalogue edits, line
// decisions, replies and loan movements, another operator's writes straight
// into the stand-in, faults on any of the desk's requests and session moves,
// drawn at random and held after every step to the write rules.
#include "support/Await.h"
#include "support/DemoWorkspaceTest.h"
#include "samples/SamplesAnotherOperator.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "localbackend/demo/DemoConstants.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"
#include "platform/json/UuidText.h"
#include "samples/SamplesState.h"
#include "samples/state/SamplesOperationKeys.h"

#include <QJsonArray>
#include <QNetworkReply>
#include <QTimer>

#include <random>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::HttpResponse;
using localbackend::RequestMatch;
namespace other = another_operator;

// The values an operator types, drawn from a seed: the texts that break
// markup, trimming and counting, with a serial that makes each one unique
// where the field cannot be empty.
class WalkDraw
{
public:
    explicit WalkDraw(std::uint32_t seed)
        : m_rng(seed)
    {
    }

    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T>
    const T &pick(const QList<T> &items) { return items.at(below(int(items.size()))); }

    // A text for a field: empty only when `mayBeEmpty`; tagged ones carry a
    // serial so that a second send of the same change can be told apart.
    QString text(bool mayBeEmpty, bool tagged = true)
    {
        static const QStringList shapes{QStringLiteral("Linen & silk"),   QStringLiteral("<b>x</b> bold"),
                                        QStringLiteral("Crème brûlée"),   QStringLiteral("Ready 👗🏽 now"),
                                        QStringLiteral("  padded  "),     QStringLiteral("Łódź – Zürich"),
                                        QStringLiteral("a\"quote'd\\"),   QStringLiteral("plain")};
        if (mayBeEmpty && chance(15))
            return chance(50) ? QString() : QStringLiteral("   ");
        QString drawn = shapes.at(below(int(shapes.size())));
        if (tagged)
            drawn += QStringLiteral(" #%1").arg(++m_serial);
        if (chance(10))
            drawn = QString(200 - drawn.size(), QLatin1Char('w')) + drawn;
        if (chance(20))
            drawn = QStringLiteral(" ") + drawn + QStringLiteral("\t");
        return drawn;
    }

    // A day, often across a year end.
    QString day()
    {
        static const QStringList days{QStringLiteral("2026-12-30"), QStringLiteral("2026-12-31"),
                                      QStringLiteral("2027-01-01"), QStringLiteral("2027-01-04"),
                                      QStringLiteral("2026-03-29"), QStringLiteral("2026-10-25")};
        return days.at(below(int(days.size())));
    }

private:
    std::mt19937 m_rng;
    int m_serial = 0;
};

localbackend::HttpResponse walkError(int status, const char *code, const char *message)
{
    return HttpResponse::json(status, QJsonObject{{QStringLiteral("code"), QString::fromLatin1(code)},
                                                  {QStringLiteral("message"), QString::fromLatin1(message)}});
}

// The trimmed text as a parameter: null when nothing is left (as the desk sends it).
QJsonValue sentText(const QString &typed)
{
    const QString trimmed = typed.trimmed();
    return trimmed.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmed);
}

// What became of one operator write, as the desk shows it.
enum class Shown { nothing, saved, notSaved, unclear };

const char *shownName(Shown shown)
{
    switch (shown) {
    case Shown::nothing: return "nothing";
    case Shown::saved: return "saved";
    case Shown::notSaved: return "not saved";
    case Shown::unclear: return "unclear";
    }
    return "?";
}

// The ids of records kept in a hash, in one order for every run of a seed.
QList<QString> sortedKeys(const QHash<QString, QJsonObject> &records)
{
    QList<QString> keys = records.keys();
    std::sort(keys.begin(), keys.end());
    return keys;
}

class SamplesWalkTest : public DemoWorkspaceTest
{
protected:
    void TearDown() override
    {
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        DemoWorkspaceTest::TearDown();
    }

    SamplesState &desk() { return session->samplesState(); }
    localbackend::SamplesStandIn &server() const { return *other::desk(standIn.backend()); }
    QNetworkAccessManager *network() { return runs.manager().client().network(); }

    // --- the walk ---

    void walk(std::uint32_t seed, int steps)
    {
        draw.emplace(seed);
        countWrites();
        // What the demo's loans held before the walk is no change of its own.
        before.clear();
        for (const QJsonObject &loan : std::as_const(server().loans)) {
            for (const QJsonValue &m : loan.value(QStringLiteral("movements")).toArray())
                before.insert(m.toObject().value(QStringLiteral("movement_id")).toString());
            for (const QJsonValue &i : loan.value(QStringLiteral("incidents")).toArray())
                before.insert(i.toObject().value(QStringLiteral("incident_id")).toString());
        }
        await(desk().openSession(), kStandInFinishes);
        ASSERT_TRUE(desk().session().isReady());
        for (int step = 0; step < steps && !HasFailure(); ++step) {
            if (draw->chance(30))
                networkFault();
            if (draw->chance(15))
                colleague();
            if (draw->chance(8))
                sessionMove();
            operatorStep();
            checkOnce();
            if (HasFailure())
                break;
        }
        settle();
        if (HasFailure()) {
            std::string shown = "seed " + std::to_string(seed) + ":\n";
            for (const std::string &line : trace)
                shown += "  " + line + '\n';
            ADD_FAILURE() << shown;
        }
    }

    void note(std::string line) { trace.push_back(std::move(line)); }

    // --- the network: one fault on one of the desk's next requests ---

    void networkFault()
    {
        // Which of the next requests (reads included) it hits.
        auto seen = std::make_shared<int>(draw->below(4));
        RequestMatch match = RequestMatch::prefix(QStringLiteral("/rest/v1/rpc/orvo_sample_"));
        match.where = [seen](const localbackend::HttpRequest &) { return (*seen)-- == 0; };
        const int kind = draw->below(7);
        static const char *const names[] = {"500", "400", "dropped", "applied then dropped", "applied then 504",
                                            "answered late", "applied then timed out"};
        note(std::string("network: request +") + std::to_string(*seen) + ' ' + names[kind]);
        switch (kind) {
        case 0: standIn.addFault(match, Fault::respond(walkError(500, "XX000", "Failed for the walk."))); break;
        case 1: standIn.addFault(match, Fault::respond(walkError(400, "22023", "Refused for the walk."))); break;
        case 2: standIn.addFault(match, Fault::drop().times(3)); break;
        case 3: standIn.addFault(match, Fault::applyThenDrop().times(3)); break;
        case 4: standIn.addFault(match, Fault::applyThenRespond(walkError(504, "", "Gateway time-out."))); break;
        case 5: standIn.addFault(match, Fault::delay(std::chrono::milliseconds(200))); break;
        default: {
            standIn.addFault(match, Fault::applyThenAnswerAfter(std::chrono::minutes(10)));
            // The console's own time-out ends the wait once the write was made.
            auto timer = std::make_shared<QMetaObject::Connection>();
            *timer = QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived,
                                      &standIn.backend(), [this, timer](const localbackend::HttpRequest &request) {
                                          if (!request.path.startsWith(u"/rest/v1/rpc/orvo_sample_"))
                                              return;
                                          QTimer::singleShot(100, network(), [this, path = request.path] {
                                              for (QNetworkReply *reply : network()->findChildren<QNetworkReply *>())
                                                  if (reply->isRunning() && reply->url().path() == path)
                                                      reply->abort();
                                          });
                                      });
            faultWatchers.push_back(timer);
            break;
        }
        }
    }

    // --- the session ---

    void sessionMove()
    {
        const int kind = draw->below(3);
        if (kind == 0) {
            const bool on = !ReadOnlyGuardURLProtocol::workspaceReadOnly();
            note(on ? "session: read-only" : "session: writable again");
            ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(on);
            desk().setWorkspaceReadOnly(on);
        } else if (kind == 1) {
            note("session: recovering, then back");
            session->appState().setSessionGate(TovelSessionGate::recovering);
            await(session->appState().handleRecovered(), kStandInFinishes);
        } else {
            note("session: the desk's session checked again");
            await(desk().retry(SamplesRetry::session), kStandInFinishes);
        }
    }

    // --- another operator ---

    void colleague()
    {
        const QList<QString> pieces = sortedKeys(server().pieces);
        const QList<QString> units = sortedKeys(server().units);
        const int kind = draw->below(4);
        const QString theirs = QStringLiteral("Another operator's %1").arg(trace.size());
        if (kind == 0 && !pieces.isEmpty()) {
            const QString id = draw->pick(pieces);
            note("colleague: piece " + id.left(8).toStdString() + " renamed");
            other::edit(server().pieces, QUuid::fromString(id), "name", theirs);
        } else if (kind == 1 && !units.isEmpty()) {
            const QString id = draw->pick(units);
            note("colleague: unit " + id.left(8).toStdString() + " resized");
            other::edit(server().units, QUuid::fromString(id), "size", theirs);
        } else if (kind == 2) {
            for (const QString &id : sortedKeys(server().requests)) {
                const QJsonObject request = server().requests.value(id);
                for (const QJsonValue &line : request.value(QStringLiteral("lines")).toArray()) {
                    if (line.toObject().value(QStringLiteral("decision")).toString() != u"pending")
                        continue;
                    note("colleague: a pending line declined");
                    other::decideLine(server(), QUuid::fromString(request.value(QStringLiteral("request_id")).toString()),
                                      QUuid::fromString(line.toObject().value(QStringLiteral("line_id")).toString()),
                                      QStringLiteral("declined"));
                    return;
                }
            }
        } else if (!server().requests.isEmpty()) {
            const QString id = draw->pick(sortedKeys(server().requests));
            note("colleague: a reply on request " + id.left(8).toStdString());
            other::reply(server(), QUuid::fromString(id));
        }
    }

    // --- the operator ---

    void operatorStep()
    {
        switch (draw->below(7)) {
        case 0:
        case 1: editCatalogue(); break;
        case 2: editNamed(draw->chance(50)); break;
        case 3: decide(); break;
        case 4: reply(); break;
        case 5: move(); break;
        default: retryFromNotice(); break;
        }
        liftFaultsAfterStep();
    }

    void liftFaultsAfterStep()
    {
        // A fault not used by this step waits for no later one.
        standIn.clearFaults();
        for (const auto &watcher : faultWatchers)
            QObject::disconnect(*watcher);
        faultWatchers.clear();
    }

    // Runs one press, or the same press twice at once.
    void press(const std::function<QCoro::Task<void>()> &action, bool twice)
    {
        auto first = std::make_shared<test::detail::AwaitState<void>>();
        auto second = std::make_shared<test::detail::AwaitState<void>>();
        test::detail::drive<void>(action(), first);
        if (twice)
            test::detail::drive<void>(action(), second);
        else
            second->done = true;
        ASSERT_TRUE(waitUntil([&] { return first->done && second->done; }, kStandInFinishes)) << "the press ends";
    }

    Shown noticeShown(const QStringList &keys) const
    {
        const SamplesState &d = const_cast<SamplesWalkTest *>(this)->desk();
        for (const QString &key : keys)
            if (d.hasOperation(key))
                return Shown::unclear;
        const std::optional<SamplesNotice> &notice = d.notice();
        if (!notice)
            return Shown::nothing;
        if (notice->code == u"recorded" || notice->title == u"Recorded, then the reload failed")
            return Shown::saved;
        return Shown::notSaved;
    }

    // One unit opened, every piece and unit field typed, saved.
    void editCatalogue()
    {
        if (!openSomeUnit())
            return;
        const SamplesUnitDetail shown = *desk().detail().value();
        struct Typed
        {
            SamplesEditField field;
            QString text;
        };
        static const QStringList conditions{QStringLiteral("pristine"), QStringLiteral("good"), QStringLiteral("worn")};
        QList<Typed> typed{{SamplesEditField::pieceName, draw->text(draw->chance(5))},
                           {SamplesEditField::pieceDescription, draw->text(true)},
                           {SamplesEditField::pieceNotes, draw->text(true)},
                           {SamplesEditField::unitSize, draw->text(false)},
                           {SamplesEditField::unitCondition, draw->pick(conditions)},
                           {SamplesEditField::unitReference, draw->text(true)},
                           {SamplesEditField::unitLabel, draw->text(true)}};
        // Sometimes only one group is changed.
        if (draw->chance(25))
            typed.erase(typed.begin(), typed.begin() + 3);
        else if (draw->chance(25))
            typed.erase(typed.begin() + 3, typed.end());
        bool accepted = true;
        for (const Typed &t : typed)
            accepted = desk().setEditText(t.field, t.text) && accepted;
        const bool twice = draw->chance(20);
        note("operator: edit unit " + uuidText(shown.unitId).left(8).toStdString() + " (" + std::to_string(typed.size())
             + " fields" + (twice ? ", pressed twice" : "") + (accepted ? "" : ", locked") + ")");
        const qsizetype sentBefore = writesSent();
        const bool couldEdit = desk().canEditStock();
        const QStringList keys{samplesOperationKey(samples_key::piece, shown.pieceId),
                               samplesOperationKey(samples_key::unit, shown.unitId)};
        const bool wasPending = desk().hasOperation(keys[0]) || desk().hasOperation(keys[1]);
        press([this] { return desk().saveCatalogueChanges(); }, twice);
        // A press that sent nothing leaves the notice of before: it shows nothing new.
        const Shown outcome = writesSent() == sentBefore ? Shown::nothing : noticeShown(keys);
        note(std::string("  shown ") + shownName(outcome));
        if (!couldEdit && !wasPending) {
            EXPECT_EQ(writesSent(), sentBefore) << "a desk that cannot edit sends nothing";
        }
        if (!accepted)
            return;
        const QJsonObject piece = server().pieces.value(lowerUuidText(shown.pieceId));
        const QJsonObject unit = server().units.value(lowerUuidText(shown.unitId));
        const auto held = [&](const Typed &t) {
            switch (t.field) {
            case SamplesEditField::pieceName: return piece.value(QStringLiteral("name")) == QJsonValue(t.text.trimmed());
            case SamplesEditField::pieceDescription: return piece.value(QStringLiteral("description")) == sentText(t.text);
            case SamplesEditField::pieceNotes: return piece.value(QStringLiteral("notes")) == sentText(t.text);
            case SamplesEditField::unitSize: return unit.value(QStringLiteral("size")) == sentText(t.text);
            case SamplesEditField::unitCondition: return unit.value(QStringLiteral("condition")) == QJsonValue(t.text);
            case SamplesEditField::unitReference: return unit.value(QStringLiteral("reference")) == sentText(t.text);
            case SamplesEditField::unitLabel: return unit.value(QStringLiteral("label")) == sentText(t.text);
            default: return false;
            }
        };
        if (outcome == Shown::saved) {
            for (const Typed &t : typed) {
                EXPECT_TRUE(held(t)) << "shown saved, the stand-in holds field " << int(t.field) << " as typed: "
                                     << t.text.toStdString();
            }
        } else {
            // The tagged name and size are unique: not held unless the write was made.
            bool madeAll = true;
            for (const Typed &t : typed)
                madeAll = madeAll && held(t);
            if (outcome == Shown::notSaved) {
                EXPECT_FALSE(madeAll) << "shown not saved, yet the stand-in holds every typed field";
            }
            for (const Typed &t : typed) {
                if (!held(t)) {
                    EXPECT_EQ(desk().editFields().text(t.field), t.text)
                        << "not saved: the typed field " << int(t.field) << " is kept";
                }
            }
        }
    }

    // The brand or the collection of an opened unit renamed.
    void editNamed(bool brand)
    {
        if (!openSomeUnit())
            return;
        const SamplesUnitDetail shown = *desk().detail().value();
        const SamplesEditField field = brand ? SamplesEditField::brandName : SamplesEditField::collectionName;
        const QString text = draw->text(draw->chance(5));
        if (!desk().setEditText(field, text))
            return;
        const bool twice = draw->chance(20);
        note(std::string("operator: rename the ") + (brand ? "brand" : "collection") + (twice ? ", pressed twice" : ""));
        const qsizetype sentBefore = writesSent();
        const bool couldEdit = desk().canEditStock();
        const QString key = brand ? samplesOperationKey(samples_key::brand, shown.brandId)
                                  : samplesOperationKey(samples_key::collection, shown.collectionId);
        const bool wasPending = desk().hasOperation(key);
        press([this, brand] { return brand ? desk().saveBrand() : desk().saveCollection(); }, twice);
        const Shown outcome = writesSent() == sentBefore ? Shown::nothing : noticeShown({key});
        if (!couldEdit && !wasPending) {
            EXPECT_EQ(writesSent(), sentBefore) << "a desk that cannot edit sends nothing";
        }
        note(std::string("  shown ") + shownName(outcome));
        const QJsonObject record = brand ? server().brands.value(lowerUuidText(shown.brandId))
                                         : server().collections.value(lowerUuidText(shown.collectionId));
        const bool held = record.value(QStringLiteral("name")) == QJsonValue(text.trimmed());
        if (outcome == Shown::saved) {
            EXPECT_TRUE(held) << "shown saved, the stand-in holds the name as typed: " << text.toStdString();
        } else if (!held) {
            EXPECT_EQ(desk().editFields().text(field), text) << "not saved: the typed name is kept";
        }
        if (outcome == Shown::notSaved) {
            EXPECT_FALSE(held) << "shown not saved, yet the stand-in holds it";
        }
    }

    bool openSomeUnit()
    {
        if (desk().busy())
            return false;
        if (desk().inventoryPending() && desk().detail().value())
            return true; // the operator stays on the unit whose change is open
        const std::optional<QList<SamplesStockUnit>> &stock = desk().stock().value();
        if (!stock || stock->isEmpty()) {
            await(desk().loadStock(true, true), kStandInFinishes);
            return false;
        }
        const QUuid unitId = draw->pick(*stock).unitId;
        if (desk().catalogueEditsDirty())
            desk().discardCatalogueEdits();
        await(desk().selectUnit(unitId), kStandInFinishes);
        const std::optional<SamplesUnitDetail> &detail = desk().detail().value();
        return detail && detail->unitId == unitId;
    }

    // A pending line decided, with dates across a year end for an offer.
    void decide()
    {
        if (desk().busy() || desk().requestsPending())
            return;
        for (const QString &id : sortedKeys(server().requests)) {
            const QJsonObject request = server().requests.value(id);
            for (const QJsonValue &value : request.value(QStringLiteral("lines")).toArray()) {
                const QJsonObject line = value.toObject();
                if (line.value(QStringLiteral("decision")).toString() != u"pending" || draw->chance(40))
                    continue;
                static const QStringList kinds{QStringLiteral("approve"), QStringLiteral("decline"),
                                               QStringLiteral("offer")};
                const QString kind = draw->pick(kinds);
                const QUuid requestId = QUuid::fromString(request.value(QStringLiteral("request_id")).toString());
                const QUuid lineId = QUuid::fromString(line.value(QStringLiteral("line_id")).toString());
                std::optional<QUuid> offer;
                if (const auto &stock = desk().stock().value(); stock && !stock->isEmpty())
                    offer = draw->pick(*stock).unitId;
                const QString collect = draw->day();
                const QString back = draw->day();
                note("operator: " + kind.toStdString() + " line " + uuidText(lineId).left(8).toStdString() + ' '
                     + collect.toStdString() + ".." + back.toStdString());
                QList<SamplesState::DecisionChoice> choices{{lineId, kind, offer, collect, back}};
                const qsizetype sentBefore = writesSent();
                const bool couldEdit = !desk().workspaceReadOnly() && !desk().refusedByServer();
                await(desk().sendDecisionBatch(requestId, choices), kStandInFinishes);
                const bool receipt = desk().lastDecisionReceipt() == lineId;
                const Shown outcome = receipt ? Shown::saved
                    : writesSent() == sentBefore ? Shown::nothing
                                                 : noticeShown({kind + QLatin1Char(':') + uuidText(lineId)});
                if (!couldEdit) {
                    EXPECT_EQ(writesSent(), sentBefore) << "a desk that cannot decide sends nothing";
                }
                note(std::string("  shown ") + shownName(outcome));
                const QString now = lineDecision(lineId);
                if (outcome == Shown::saved) {
                    EXPECT_NE(now, u"pending") << "shown decided, the line is decided on the stand-in";
                }
                return;
            }
        }
    }

    QString lineDecision(const QUuid &lineId) const
    {
        for (const QJsonObject &request : std::as_const(server().requests))
            for (const QJsonValue &value : request.value(QStringLiteral("lines")).toArray())
                if (QUuid::fromString(value.toObject().value(QStringLiteral("line_id")).toString()) == lineId)
                    return value.toObject().value(QStringLiteral("decision")).toString();
        return {};
    }

    // A reply on a request, or the unconfirmed one sent again.
    void reply()
    {
        if (desk().busy())
            return;
        const QList<QString> requests = sortedKeys(server().requests);
        if (requests.isEmpty())
            return;
        QUuid requestId = desk().selectedRequest().value_or(QUuid());
        const bool pending = !requestId.isNull() && desk().hasOperation(QStringLiteral("request:context:") + uuidText(requestId));
        if (!pending) {
            requestId = QUuid::fromString(draw->pick(requests));
            if (desk().requestsPending())
                return;
            await(desk().selectRequest(requestId), kStandInFinishes);
            if (desk().selectedRequest() != requestId || !desk().context().isCurrent())
                return;
            replyText = draw->text(false);
        }
        const QString text = replyText;
        note("operator: reply on " + uuidText(requestId).left(8).toStdString() + (pending ? " (again)" : "") + ": "
             + text.toStdString());
        const bool confirmed = await(desk().postReply(requestId, std::nullopt, text), kStandInFinishes);
        note(std::string("  confirmed ") + (confirmed ? "yes" : "no"));
        const int onServer = repliesWithBody(requestId, text);
        EXPECT_LE(onServer, 1) << "a reply is recorded at most once";
        if (confirmed) {
            EXPECT_EQ(onServer, 1) << "shown confirmed, the reply is on the thread";
        }
    }

    int repliesWithBody(const QUuid &requestId, const QString &text) const
    {
        int count = 0;
        const QJsonObject request = server().requests.value(lowerUuidText(requestId));
        for (const QJsonValue &message : request.value(QStringLiteral("messages")).toArray())
            count += message.toObject().value(QStringLiteral("body")).toString() == text;
        return count;
    }

    // A movement of one loan unit, with a note for a hold or loss.
    void move()
    {
        if (desk().busy())
            return;
        if (!desk().movement() || !desk().movement()->sent) {
            if (desk().loansPending())
                return;
            await(desk().loadLoans(true), kStandInFinishes);
            const std::optional<QList<SamplesLoan>> &loans = desk().loans().value();
            if (!loans || loans->isEmpty())
                return;
            const SamplesLoan loan = draw->pick(*loans);
            if (loan.units.isEmpty())
                return;
            const QUuid unitId = draw->pick(loan.units).unitId;
            desk().cancelMovement();
            desk().selectLoan(loan.loanId);
            desk().toggleLoanUnit(unitId);
            // The reviews the loan's controls offer for the ticked unit.
            const QList<SamplesLoanAction> offered = desk().movementOptions().options;
            if (offered.isEmpty())
                return;
            const QString kind = draw->pick(offered).kind;
            if (!desk().beginMovement(kind))
                return;
            if (kind == u"hold" || kind == u"loss")
                desk().setMovementNote(draw->text(true));
            if (kind == u"hold")
                desk().setMovementHoldKind(draw->pick(QList<QString>{QStringLiteral("damage"), QStringLiteral("discrepancy"),
                                                                     QStringLiteral("loss")}));
            note("operator: " + kind.toStdString() + " unit " + uuidText(unitId).left(8).toStdString());
        } else {
            note("operator: the same movement again");
        }
        await(desk().sendMovement(), kStandInFinishes);
        const std::optional<SamplesNotice> &notice = desk().notice();
        note("  notice " + (notice ? notice->title.toStdString() : std::string("none")));
    }

    void retryFromNotice()
    {
        const std::optional<SamplesNotice> &notice = desk().notice();
        if (!notice || !notice->retry || desk().busy())
            return;
        note("operator: the notice's retry (" + notice->title.toStdString() + ")");
        await(desk().retry(*notice->retry), kStandInFinishes);
    }

    // --- the rules that hold after every step ---

    // The desk's writes that reached the stand-in (its log is bounded: counted as they come).
    qsizetype writesSent() const { return *writes; }

    void countWrites()
    {
        writes = std::make_shared<qsizetype>(0);
        QObject::connect(&standIn.backend(), &localbackend::LocalBackend::requestReceived, &standIn.backend(),
                         [count = writes](const localbackend::HttpRequest &request) {
                             if (request.path.startsWith(u"/rest/v1/rpc/orvo_sample_") && !request.path.contains(u"_read_")
                                 && !request.path.contains(u"_list_"))
                                 ++*count;
                         });
    }

    // No change reaches the stand-in twice: a movement of a unit by a kind, an
    // incident with its note.
    void checkOnce()
    {
        for (const QJsonObject &loan : std::as_const(server().loans)) {
            QHash<QString, int> movements;
            for (const QJsonValue &m : loan.value(QStringLiteral("movements")).toArray()) {
                const QJsonObject movement = m.toObject();
                if (movement.value(QStringLiteral("actor_user_id")).toString() == other::kUser
                    || before.contains(movement.value(QStringLiteral("movement_id")).toString()))
                    continue;
                const QString key = movement.value(QStringLiteral("unit_id")).toString() + QLatin1Char('/')
                    + movement.value(QStringLiteral("kind")).toString();
                EXPECT_LE(++movements[key], 1) << "movement recorded twice: " << key.toStdString();
            }
            QHash<QString, int> incidents;
            for (const QJsonValue &i : loan.value(QStringLiteral("incidents")).toArray()) {
                if (before.contains(i.toObject().value(QStringLiteral("incident_id")).toString()))
                    continue;
                const QString key = i.toObject().value(QStringLiteral("unit_id")).toString();
                EXPECT_LE(++incidents[key], 1) << "incident recorded twice for unit " << key.toStdString();
            }
        }
    }

    // Faults off, the session open and writable: every open change retried
    // until it settles, then the desk shows what the stand-in holds.
    void settle()
    {
        note("settle");
        liftFaultsAfterStep();
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
        desk().setWorkspaceReadOnly(false);
        if (session->appState().sessionGate() == TovelSessionGate::recovering)
            await(session->appState().handleRecovered(), kStandInFinishes);
        for (int round = 0; round < 4 && !desk().operations().isEmpty(); ++round) {
            const std::optional<SamplesNotice> &notice = desk().notice();
            if (notice && notice->retry)
                await(desk().retry(*notice->retry), kStandInFinishes);
            if (desk().movement() && desk().movement()->sent)
                await(desk().sendMovement(), kStandInFinishes);
            if (desk().hasOperation(QStringLiteral("request:context:")) && desk().selectedRequest())
                await(desk().postReply(*desk().selectedRequest(), std::nullopt, replyText), kStandInFinishes);
            if (desk().inventoryPending()) {
                await(desk().saveCatalogueChanges(), kStandInFinishes);
                await(desk().saveBrand(), kStandInFinishes);
                await(desk().saveCollection(), kStandInFinishes);
            }
        }
        checkOnce();
        EXPECT_FALSE(desk().busy()) << "settled: nothing busy";
        EXPECT_TRUE(desk().operations().isEmpty())
            << "settled: no change left open: " << desk().operations().keys().join(u' ').toStdString();
        // The unit on display shows what the stand-in holds, groups not typed into.
        if (desk().detail().value() && !desk().catalogueEditsDirty()) {
            await(desk().reloadSelectedDetail(), kStandInFinishes);
            const SamplesUnitDetail shown = *desk().detail().value();
            const QJsonObject piece = server().pieces.value(lowerUuidText(shown.pieceId));
            EXPECT_EQ(desk().editFields().pieceName, piece.value(QStringLiteral("name")).toString())
                << "settled: the piece's name as the stand-in holds it";
        }
    }

    std::optional<WalkDraw> draw;
    std::vector<std::string> trace;
    std::vector<std::shared_ptr<QMetaObject::Connection>> faultWatchers;
    QString replyText;
    QSet<QString> before;
    std::shared_ptr<qsizetype> writes = std::make_shared<qsizetype>(0);
};

class SamplesWalkSeeds : public SamplesWalkTest, public ::testing::WithParamInterface<std::uint32_t>
{
};

TEST_P(SamplesWalkSeeds, HoldsTheRules)
{
    walk(GetParam(), 30);
}

INSTANTIATE_TEST_SUITE_P(Samples, SamplesWalkSeeds, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

// The longer run: ORVO_WALK_SEEDS=N walks seeds from ORVO_WALK_FIRST (1000 by default).
TEST_F(SamplesWalkTest, LongRun)
{
    const int seeds = qEnvironmentVariableIntValue("ORVO_WALK_SEEDS");
    if (seeds <= 0)
        GTEST_SKIP() << "set ORVO_WALK_SEEDS to walk more seeds";
    bool given = false;
    const int first = qEnvironmentVariableIntValue("ORVO_WALK_FIRST", &given);
    const std::uint32_t from = given ? std::uint32_t(first) : 1000u;
    for (std::uint32_t seed = from; seed < from + std::uint32_t(seeds) && !HasFailure(); ++seed) {
        TearDown();
        SetUp();
        trace.clear();
        walk(seed, 30);
    }
}

} // namespace
} // namespace orvo::test
