#pragma once

#include "support/Await.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/DemoWorkspaceTest.h"
#include "support/StandIn.h"
#include "app/session/WorkspaceSession.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "editorial/EditorialJournal.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace orvo::test {

inline const QString kDeskIssueA = QStringLiteral("7a000000-0000-4000-8000-00000000000a");
inline const QString kDeskIssueB = QStringLiteral("7a000000-0000-4000-8000-00000000000b");
inline const QString kDeskEntryAda = QStringLiteral("7e000000-0000-4000-8000-000000000001");
inline const QString kDeskEntryBo = QStringLiteral("7e000000-0000-4000-8000-000000000002");
inline const QString kDeskEntryCy = QStringLiteral("7e000000-0000-4000-8000-000000000003");
inline const QString kDeskStory = QStringLiteral("75000000-0000-4000-8000-000000000001");
inline const QString kDeskCandidate = QStringLiteral("7c000000-0000-4000-8000-000000000001");

// The contact and member ids are written only when given, so an empty argument leaves the key out
// of the JSON instead of sending an empty string. The kind stays "contact" even when a member id
// is passed.
inline QJsonObject deskIdentityJson(const QString &name, const QString &contact, const QString &member = {},
                                    const QString &city = QStringLiteral("Paris"),
                                    const QString &discipline = QStringLiteral("photographer"))
{
    QJsonObject identity{{"state", "available"}, {"kind", "contact"}, {"name", name}, {"city", city},
                         {"disciplines", QJsonArray{discipline}}, {"reference_revision", 3}};
    if (!contact.isEmpty())
        identity.insert(QStringLiteral("contact_id"), contact);
    if (!member.isEmpty())
        identity.insert(QStringLiteral("member_id"), member);
    return identity;
}

// The entry's own discipline is fixed, whatever the identity says: Bo's identity is a stylist
// while his entry is a photographer. The suggested name is copied from the identity, so the two
// agree in seeded rows.
inline QJsonObject deskEntryJson(const QString &id, const QString &issue, const QJsonObject &identity, qint64 revision = 1)
{
    return {{"id", id},
            {"issue_id", issue},
            {"revision", revision},
            {"archived", false},
            {"discipline", "photographer"},
            {"identity", identity},
            {"suggested_name", identity.value(QStringLiteral("name"))}};
}

// The demo workspace open and ready, with a small desk of our own on the
// stand-in for the same workspace (two Issues, three people on the first
// one's shortlist, one Story with a candidate), and the Publishing store's
// desk over the workspace's real read cache and keychain.
class EditorialDeskTest : public DemoWorkspaceTest
{
protected:
    using Clock = std::chrono::steady_clock;

    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        // The test keeps its own pointer to the data it hands to the backend, so a later change
        // such as data->canRead = false or a removed Issue shows up in the next answers.
        data = std::make_shared<localbackend::EditorialDeskStandIn>(localbackend::demo::tenantId());
        data->issues = {{{"id", kDeskIssueA}, {"name", "Issue A"}, {"revision", 1}, {"archived", false}},
                        {{"id", kDeskIssueB}, {"name", "Issue B"}, {"revision", 1}, {"archived", false}}};
        data->entries = {
            deskEntryJson(kDeskEntryAda, kDeskIssueA,
                          deskIdentityJson(QStringLiteral("Ada Marsh"), QStringLiteral("7d000000-0000-4000-8000-000000000001"))),
            deskEntryJson(kDeskEntryBo, kDeskIssueA,
                          deskIdentityJson(QStringLiteral("Bo Lind"), QStringLiteral("7d000000-0000-4000-8000-000000000002"),
                                           {}, QStringLiteral("Oslo"), QStringLiteral("stylist"))),
            deskEntryJson(kDeskEntryCy, kDeskIssueA,
                          deskIdentityJson(QStringLiteral("Cy Tan"), QStringLiteral("7d000000-0000-4000-8000-000000000003"))),
        };
        // The Story sits on Issue A at revision 4, and its candidate below is the same person as
        // the first shortlist entry, with the same contact id.
        data->stories = {{{"id", kDeskStory},          {"tenant_id", localbackend::demo::kTenantIdText},
                          {"title", "Coast"},           {"concept", ""},
                          {"owner_name", "Dena Okoro"}, {"owner_eligible", true},
                          {"issue_id", kDeskIssueA},    {"stage", "planning"},
                          {"archived", false},          {"revision", 4},
                          {"created_at", "2026-11-02T09:00:00Z"}}};
        data->candidates = {{{"id", kDeskCandidate},
                             {"story_id", kDeskStory},
                             {"reference_id", "7f000000-0000-4000-8000-000000000001"},
                             {"role_key", "photographer"},
                             {"consideration", ""},
                             {"selected", false},
                             {"removed", false},
                             {"revision", 2},
                             {"identity", deskIdentityJson(QStringLiteral("Ada Marsh"),
                                                           QStringLiteral("7d000000-0000-4000-8000-000000000001"))}}};
        localbackend::EditorialDeskStandIn::install(standIn.backend(), data);
        // The desk asks this function for the time, and the function reads the member afresh at
        // each call. Adding 4900ms to the member therefore moves the desk's time without waiting.
        desk().setClock([this] { return clock; });
        desk().adoptTenant(localbackend::demo::tenantId());
    }

    EditorialDeskState &desk() { return session->publishingState().editorialDesk(); }
    AppState &appState() { return *desk().appState(); }

    // An ASSERT in a helper returns from the helper alone, so the calling test goes on after a
    // failure here. That is why tests check the phase again after load().
    void load(bool quiet = false) { ASSERT_NO_THROW(await(desk().load(quiet, false, false), kStandInFinishes)); }
    // Loaded with the journal read: ready to write.
    void loaded()
    {
        load();
        ASSERT_EQ(desk().phase(), EditorialLoad::loaded);
        // The load can finish before the journal has been read, and writing stays closed until
        // then, so the helper waits for canWrite() and not just for the loaded phase.
        ASSERT_TRUE(waitUntil([&] { return desk().canWrite(); }, kStandInFinishes));
        // Kept as a copy because a reset clears the desk's scope while tests still have to look up
        // the journal afterwards.
        keptScope = *desk().scope();
    }
    // A lost answer sends the session to recovering; the operator goes on
    // once the connection is back and the reads the recovery starts (the
    // module availability's desk access) have answered.
    void recoverIfNeeded()
    {
        if (appState().sessionGate() == TovelSessionGate::recovering) {
            ASSERT_NO_THROW(await(appState().handleRecovered(), kStandInFinishes));
            waitUntil([&] { return !session->publishingState().isLoadingEditorialAccess(); }, kStandInFinishes);
        }
        ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    }
    bool mutate(const char *action, EditorialJSON::Object payload)
    {
        return await(desk().mutate(QString::fromLatin1(action), std::move(payload)), kStandInFinishes);
    }
    static EditorialJSON id(const QString &text) { return EditorialJSON::string(text); }
    // The default revision matches the seeded row. Once a row may have changed, take its current
    // revision from entryRow(), as a stale one no longer describes the row.
    EditorialJSON::Object archiveAda(qint64 revision = 1) const
    {
        return {{QStringLiteral("id"), id(kDeskEntryAda)}, {QStringLiteral("revision"), EditorialJSON::number(revision)}};
    }
    const QJsonObject *entryRow(const QString &entryId) const
    {
        for (const QJsonObject &row : data->entries)
            if (row.value(QStringLiteral("id")).toString() == entryId)
                return &row;
        return nullptr;
    }
    // A missing row also reads as not archived, so a false result alone does not prove that the
    // entry exists.
    bool archived(const QString &entryId) const
    {
        const QJsonObject *row = entryRow(entryId);
        return row && row->value(QStringLiteral("archived")).toBool();
    }

    static QString procedure(const char *name) { return QString::fromLatin1(name); }
    qsizetype calls(const char *name) const { return standIn.callsOf(QString::fromLatin1(name)).size(); }
    // Needs at least one recorded call of that name, since it takes the last element of the list
    // without checking for an empty one.
    QJsonObject lastCall(const char *name) const { return standIn.callsOf(QString::fromLatin1(name)).last(); }
    localbackend::RequestMatch rpc(const char *name) const { return StandIn::rpcMatch(QString::fromLatin1(name)); }
    // A 400 PostgREST refusal of the procedure's next calls.
    quint64 refuse(const char *name, const QString &code, const QString &message, const QString &details = {})
    {
        // Empty details are sent as JSON null and not as an empty string. The number returned is
        // the one addFault gives for this fault.
        return standIn.addFault(rpc(name), localbackend::Fault::respond(localbackend::HttpResponse::json(
                                               400, QJsonObject{{"code", code},
                                                                {"message", message},
                                                                {"details", details.isEmpty() ? QJsonValue() : QJsonValue(details)},
                                                                {"hint", QJsonValue()}})));
    }

    // The journal key of the operator, also once a reset has cleared the desk's.
    QString scope() const { return keptScope; }
    // Without a suffix this reads the change waiting to be confirmed; ":booking-review" reads the
    // held booking review. An empty optional means the keychain has no such item.
    std::optional<QByteArray> journal(const QString &suffix = {}) const
    {
        return runs.keychain.item(EditorialJournal::service(), scope() + suffix);
    }

    std::shared_ptr<localbackend::EditorialDeskStandIn> data;
    Clock::time_point clock = Clock::now();
    QString keptScope;
};

} // namespace orvo::test
