// The settings store against the stand-in's demo workspace over TLS: the
// context it adopts, the profile from the read cache and the backend, the
// sending domain's lifecycle, brand artwork, the release manifest and the
// gate (the team and the devices: SettingsTeamStateTest.cpp).
#include "settings/SettingsStateTestSupport.h"

#include "localbackend/Fault.h"
#include "localbackend/HttpResponse.h"
#include "localbackend/RequestMatch.h"
#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/TovelSessionGate.h"
#include "backend/TovelSessionPausedError.h"
#include "localbackend/HttpRequest.h"
#include "workspace/WriteOutcome.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using localbackend::Fault;
using localbackend::RequestMatch;

// Fills in the workspace and the role alone; what else a TenantContext holds keeps its default.
// Two calls with the same arguments therefore give contexts that agree, and a test changes one
// field on the result when it wants that difference only.
TenantContext contextFor(QUuid tenant, const char *role)
{
    TenantContext context;
    context.tenantId = tenant;
    context.operatorRole = QString::fromLatin1(role);
    return context;
}

// Runs on a bare store, without the demo workspace: nothing is loaded, so the two counters are the
// evidence of a reset. profileGeneration() follows the workspace alone and reads 1, 1, 1, then 2
// over the steps below; teamRequest() also moves when the role changes and reads 1, 1, then 2.
TEST(SettingsContextTest, AdoptingAContextResetsWhatBelongsToTheOldOne)
{
    SettingsState store;
    const QUuid first = QUuid::createUuid();
    // Set before there is any context, so the adoption itself has to move the page away from the
    // team. An operator's context must not leave a page open that was chosen earlier.
    store.setSubarea(SettingsSubarea::team);
    store.adoptContext(contextFor(first, "operator"));
    EXPECT_EQ(store.teamRequest(), 1);
    EXPECT_EQ(store.profileGeneration(), 1);
    EXPECT_EQ(store.tenantId(), first);
    EXPECT_EQ(store.subarea(), SettingsSubarea::account) << "an operator may not open the team page";
    EXPECT_FALSE(store.canManageSettings());

    // The same workspace and role: nothing but the version gate moves.
    TenantContext again = contextFor(first, "operator");
    // Makes the two contexts unequal in a field that owns no data. A store that compared whole
    // contexts, rather than the workspace and the role, would reset here and raise both counters
    // to 2.
    again.minSupportedVersion = QStringLiteral("2.0.0");
    store.adoptContext(again);
    EXPECT_EQ(store.teamRequest(), 1);
    EXPECT_EQ(store.profileGeneration(), 1);

    // A manager now: the team resets, the profile stays.
    store.setEditedContactEmail(QStringLiteral("kept@orvo-tovel.test"));
    store.adoptContext(contextFor(first, "admin"));
    EXPECT_TRUE(store.canManageSettings());
    EXPECT_EQ(store.teamRequest(), 2);
    EXPECT_EQ(store.profileGeneration(), 1);
    EXPECT_EQ(store.editedContactEmail(), QStringLiteral("kept@orvo-tovel.test"));

    // Roles are matched exactly: another case, a leading space or an empty text gives no rights,
    // though "admin" did just above. The check fails closed, so a role the store does not know
    // counts as no manager.
    for (const char *role : {"Owner", " admin", "ADMIN", ""}) {
        store.adoptContext(contextFor(first, role));
        EXPECT_FALSE(store.canManageSettings()) << role;
    }

    // Another workspace: its profile edits go, the display name's edit stays.
    store.adoptContext(contextFor(QUuid::createUuid(), "owner"));
    // Five adoptions lie between the first generation and this one that changed no workspace but
    // did change the role. Reading 2 and not more shows that the role changes in the loop left the
    // profile alone as well.
    EXPECT_EQ(store.profileGeneration(), 2);
    EXPECT_TRUE(store.editedContactEmail().isEmpty());
    EXPECT_FALSE(store.qrToken());
}

TEST_F(SettingsStateTest, ACachedProfileShowsAtOnceAndTheFetchReplacesIt)
{
    ASSERT_EQ(store().tenantId(), localbackend::demo::tenantId());
    // This load also fills the read cache that the second store below starts from. Without it
    // there would be nothing to show before the backend answers.
    run(store().loadProfile(true));
    ASSERT_TRUE(store().profile()) << store().profileError().value_or(QString()).toStdString();
    EXPECT_EQ(store().profile()->senderDomain, QStringLiteral("studio.orvo-tovel.test"));
    EXPECT_TRUE(store().logoSignedUrl() && store().logoSignedUrl()->startsWith(QLatin1String("https://")));
    EXPECT_TRUE(store().wordmarkDarkSignedUrl());

    // A second store of the same workspace starts from the read cache.
    patchTenantRow({{"display_name", "Renamed Studio"}});
    // The row was renamed just before, while the cache still holds the name from the first load,
    // so the name on show tells where it came from: "Orvo Demo Studio" is the cache, "Renamed
    // Studio" the backend. The store needs the shared app state and the same workspace before it
    // loads.
    SettingsState other;
    other.attach(&session->appState());
    other.adoptContext(session->context());
    // Holds the backend's reply back for 300 ms, so that the checks between starting the load and
    // awaiting it see the store before any answer. The returned number is kept to take the delay
    // away again.
    const quint64 slow = standIn.addFault(RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), "GET"),
                                          Fault::delay(std::chrono::milliseconds(300)));
    // A QCoro task runs at once, up to its first suspension, and not only when awaited. The cached
    // profile must therefore be in place before loadProfile() first waits; the next lines look
    // without giving the event loop a turn.
    QCoro::Task<void> loading = other.loadProfile(true);
    ASSERT_TRUE(other.profile()) << "the cached profile is shown at once";
    EXPECT_EQ(other.profile()->displayName, QStringLiteral("Orvo Demo Studio"));
    EXPECT_FALSE(other.profileLoading()) << "a profile is shown: no loading state";
    EXPECT_TRUE(other.logoSignedUrl()) << "with its cached brand address";
    run(std::move(loading));
    standIn.removeFault(slow);
    EXPECT_EQ(other.profile()->displayName, QStringLiteral("Renamed Studio"));
    // Nobody typed in the display name of this store, so its edit field follows the profile from
    // the cached name to the new one.
    EXPECT_EQ(other.editedDisplayName(), QStringLiteral("Renamed Studio"));

    // A failed refresh keeps it, with the stale notice.
    standIn.addFault(RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), "GET"), Fault::status(500));
    run(other.loadProfile(true));
    EXPECT_TRUE(other.profile());
    EXPECT_TRUE(other.profileRefreshFailed());
    EXPECT_TRUE(other.profileError());
}

// Each stage gives the row another name, so the name shown at the end says which reply won:
// "Second" is the newer load, "Third" the late answer of the older one.
TEST_F(SettingsStateTest, AnOverlappingLoadDropsTheOlderReply)
{
    patchTenantRow({{"display_name", "First"}});
    // A fault that is not made persistent serves one matching request. The delay falls on the
    // older load, and the newer one, started while it waits, is answered at once.
    standIn.addFault(RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_tenants"), "GET"),
                     Fault::delay(std::chrono::milliseconds(500)));
    QCoro::Task<void> older = store().loadProfile(true);
    patchTenantRow({{"display_name", "Second"}});
    run(store().loadProfile(true));
    ASSERT_TRUE(store().profile()) << store().profileError().value_or(QString()).toStdString();
    EXPECT_EQ(store().profile()->displayName, QStringLiteral("Second"));
    // The older read is answered later, with what the row says by then.
    patchTenantRow({{"display_name", "Third"}});
    // The older load has to run to its end before the checks. Looking earlier would pass even for
    // a store that takes the late reply, as that reply would not have come yet.
    run(std::move(older));
    EXPECT_EQ(store().profile()->displayName, QStringLiteral("Second"));
    // With two loads overlapping, the one that is dropped must not leave the loading state
    // standing either.
    EXPECT_FALSE(store().profileLoading());
}

TEST_F(SettingsStateTest, APendingDomainVerifiesAfterAFewChecks)
{
    patchTenantRow({{"domain_status", "pending"}});
    run(store().loadProfile(true));
    ASSERT_TRUE(store().profile());
    // Taken after the load and compared as a difference, so that calls made while the workspace
    // opened or the profile loaded do not count towards the four.
    const qsizetype before = functionCalls("orvo-resend-domain");
    run(store().verifySendingDomain());
    EXPECT_FALSE(store().isVerifyPolling());
    EXPECT_TRUE(store().profile()->isDomainVerified());
    // The verification, then three status checks until it reads verified.
    EXPECT_EQ(functionCalls("orvo-resend-domain") - before, 4);
    EXPECT_FALSE(store().sendingDomainError());
}

// The replaced function answers "pending" to everything, so the polling can end only by its own
// limit. The fixture's interval of 10 ms keeps the six waits short.
TEST_F(SettingsStateTest, ADomainThatStaysPendingIsCheckedExactlySixTimes)
{
    int statusChecks = 0;
    standIn.functions().setFunction(QStringLiteral("orvo-resend-domain"), [&](const localbackend::FunctionCall &call) {
        // The verification and the status checks go to the same function and differ in the body's
        // "action". Counting the calls alone would add the verification to the six.
        const QString action = QJsonDocument::fromJson(call.request.body).object().value(QStringLiteral("action")).toString();
        if (action == QLatin1String("status"))
            ++statusChecks;
        return localbackend::HttpResponse::json(200, QJsonObject{{"success", true}, {"domain_status", "pending"}});
    });
    patchTenantRow({{"domain_status", "pending"}});
    run(store().loadProfile(true));
    ASSERT_TRUE(store().profile());
    run(store().verifySendingDomain());
    EXPECT_EQ(statusChecks, 6);
    EXPECT_FALSE(store().isVerifyPolling());
    EXPECT_EQ(store().profile()->domainStatus, QStringLiteral("pending"));

    // Stopping the polling during a wait ends it without another check.
    store().setPollInterval(std::chrono::milliseconds(300));
    // The count starts again for the second run, whose interval is now 300 ms: long enough for the
    // stop to land inside the first wait, where 10 ms might already have let a check out.
    statusChecks = 0;
    QCoro::Task<void> verifying = store().verifySendingDomain();
    // The task first sends its verification and begins to poll after that. Stopping before the
    // polling is on would not test the wait at all.
    ASSERT_TRUE(waitUntil([&] { return store().isVerifyPolling(); }));
    store().stopVerifyPolling();
    run(std::move(verifying));
    // Zero also shows the order within a round: the wait comes first and the check after it, so a
    // stop during the first wait leaves no check sent.
    EXPECT_EQ(statusChecks, 0);
}

TEST_F(SettingsStateTest, TheSendingDomainIsCheckedBeforeItIsSaved)
{
    run(store().loadProfile(true));
    const qsizetype before = standIn.callsOf(QStringLiteral("orvo_tovel_update_tenant_sender_domain")).size();
    const struct
    {
        const char *domain;
        // The rows fail for different reasons: a space in the domain, a name without a dot, a
        // sender at another domain than the one typed, and a label that begins with a hyphen. In
        // the second and the fourth the sender matches, so the domain itself is what is refused.
        const char *sender;
    } refused[] = {{"not a domain", "events@notadomain"}, {"localhost", "events@localhost"},
                   {"news.orvo-tovel.test", "events@elsewhere.test"}, {"-bad.example", "a@-bad.example"}};
    for (const auto &c : refused) {
        store().setEditedSenderDomain(QString::fromLatin1(c.domain));
        store().setEditedSenderEmail(QString::fromLatin1(c.sender));
        EXPECT_FALSE(run(store().saveSendingDomain())) << c.domain;
        EXPECT_TRUE(store().sendingDomainError()) << c.domain;
        EXPECT_EQ(store().editedSenderDomain(), QString::fromLatin1(c.domain)) << "the typed text stays";
    }
    // The same number of calls as before the loop: the refusals come from the store's own check,
    // and the backend is not asked.
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_tovel_update_tenant_sender_domain")).size(), before);

    // Another domain, typed with capitals and spaces: saved, then registered.
    store().setEditingSendingDomain(true);
    // Both fields are normalised before they are sent: "  News.Orvo-Tovel.test " is saved as
    // "news.orvo-tovel.test", and the capital in "Events@" goes too. The empty reply-to below does
    // not hold the save back.
    store().setEditedSenderDomain(QStringLiteral("  News.Orvo-Tovel.test "));
    store().setEditedSenderEmail(QStringLiteral("Events@news.orvo-tovel.test"));
    store().setEditedReplyTo(QString());
    EXPECT_TRUE(run(store().saveSendingDomain()));
    EXPECT_FALSE(store().isEditingSendingDomain());
    EXPECT_EQ(tenantRow().value("sender_domain").toString(), QStringLiteral("news.orvo-tovel.test"));
    EXPECT_EQ(tenantRow().value("sender_email").toString(), QStringLiteral("events@news.orvo-tovel.test"));
    EXPECT_FALSE(tenantRow().value("resend_domain_id").toString().isEmpty()) << "registered";
    // No loadDnsRecords() was called here: the save brings the new domain's records with it.
    EXPECT_EQ(store().dnsRecords().size(), 3);
}

// The contact e-mail's editor open on the saved address (left as it was, or
// typed back to it) while a read brings a colleague's address: the editor
// keeps what the operator has in it, and its save sends that. Closed, it
// follows what is saved.
TEST_F(SettingsStateTest, AnOpenContactEditorKeepsItsAddressThroughAnotherRead)
{
    run(store().loadProfile(true));
    store().setEditingEmailSender(true);
    store().setEditedContactEmail(QStringLiteral("press@orvo-tovel.test"));
    ASSERT_TRUE(run(store().saveEmailSender()));
    ASSERT_FALSE(store().isEditingEmailSender());

    // The field now equals the saved address, so comparing the two would say that nothing was
    // edited. Only the open editor tells the store to leave the text alone when the read brings
    // another address.
    store().setEditingEmailSender(true);
    store().setEditedContactEmail(QStringLiteral("press@orvo-tovel.test"));
    patchTenantRow({{"contact_email", "colleague@orvo-tovel.test"}});
    run(store().loadProfile(true));
    ASSERT_EQ(store().profile()->contactEmail, QStringLiteral("colleague@orvo-tovel.test")) << "the read landed";
    EXPECT_EQ(store().editedContactEmail(), QStringLiteral("press@orvo-tovel.test"));
    EXPECT_TRUE(run(store().saveEmailSender()));
    EXPECT_EQ(tenantRow().value("contact_email").toString(), QStringLiteral("press@orvo-tovel.test"));

    // The save before this closed the editor, so the next read may fill the field again.
    patchTenantRow({{"contact_email", "later@orvo-tovel.test"}});
    run(store().loadProfile(true));
    EXPECT_EQ(store().editedContactEmail(), QStringLiteral("later@orvo-tovel.test"));
}

// Records read for one domain are that domain's: the profile read again
// with another (a colleague saved it) takes them away, whether their DMARC
// check came or its read failed.
TEST_F(SettingsStateTest, TheRecordsOfTheDomainBeforeGoWhenTheProfileBringsAnother)
{
    // Matches by method and path alone, so the status read and the DMARC check both fit it. Which
    // of them a fault hits depends on their order.
    const RequestMatch domainFunction =
        RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/orvo-resend-domain"));
    const struct
    {
        const char *what;
        bool dmarcFails;
    } rows[] = {{"with their DMARC check", false}, {"whose DMARC check failed", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Puts the first domain back, since the row before this one left the other domain saved.
        patchTenantRow({{"sender_domain", "studio.orvo-tovel.test"}, {"resend_domain_id", "dom_demo_7f3a"},
                        {"domain_status", "pending"}});
        run(store().loadProfile(true));
        if (row.dmarcFails) {
            // The status read passes; the DMARC check after it answers 503.
            standIn.addFault(domainFunction, Fault::delay(std::chrono::milliseconds(0)));
            // Faults with the same match are used up in the order they were added. The delay of
            // zero spends itself on the status read, which leaves the 503 for the second request.
            standIn.addFault(domainFunction, Fault::status(503));
        }
        run(store().loadDnsRecords());
        ASSERT_FALSE(store().dnsRecords().isEmpty());
        // Proves that the fault hit the request it was meant for: the records are there in both
        // cases, and the DMARC check is missing only where it was made to fail.
        ASSERT_EQ(store().dmarcCheck().has_value(), !row.dmarcFails);
        // Only the domain's name changes; the resend_domain_id stays as it was. The records must
        // therefore be tied to the name, as a store that compared the ids would keep them.
        patchTenantRow({{"sender_domain", "news.orvo-tovel.test"}});
        run(store().loadProfile(true));
        ASSERT_EQ(store().profile()->senderDomain, QStringLiteral("news.orvo-tovel.test")) << "the read landed";
        EXPECT_TRUE(store().dnsRecords().isEmpty()) << "no record of the domain before";
        EXPECT_FALSE(store().dmarcCheck());
        standIn.clearFaults();
    }
}

TEST_F(SettingsStateTest, ARemovalWhoseClearFailedOnlyClearsOnTheRetry)
{
    run(store().loadProfile(true));
    // The page's quiet read: the records and the DMARC check, once.
    run(store().loadDnsRecords());
    EXPECT_EQ(store().dnsRecords().size(), 3);
    ASSERT_TRUE(store().dmarcCheck());
    EXPECT_FALSE(store().dmarcCheck()->found);
    const qsizetype asked = functionCalls("orvo-resend-domain");
    run(store().loadDnsRecords());
    EXPECT_EQ(functionCalls("orvo-resend-domain"), asked) << "nothing asked again while records are held";

    const qsizetype removes = functionCalls("orvo-resend-domain");
    // Removing takes two steps: the service's removal through the function, then the clearing of
    // the row through this procedure. Only the second is refused, which leaves the domain gone at
    // the service and still saved in the row.
    standIn.addFault(ConsoleStates::rpcMatch("orvo_tovel_update_tenant_sender_domain"),
                     Fault::respond(localbackend::HttpResponse::json(
                         400, QJsonObject{{"code", "P0001"}, {"message", "Clearing is closed."}})));
    EXPECT_FALSE(run(store().removeSendingDomain()));
    EXPECT_TRUE(store().sendingDomainError()) << "the clearing's refusal is said";
    EXPECT_EQ(store().dnsRecords().size(), 3) << "kept while the configuration stands";
    EXPECT_EQ(functionCalls("orvo-resend-domain") - removes, 1);

    // The refusal was used up by the first try, so the clearing now passes. The store has to
    // remember that the service's step is done: the count of function calls stays at 1 over both
    // tries.
    EXPECT_TRUE(run(store().removeSendingDomain()));
    EXPECT_EQ(functionCalls("orvo-resend-domain") - removes, 1) << "the service's removal is not asked again";
    EXPECT_TRUE(tenantRow().value("sender_domain").isNull());
    EXPECT_TRUE(store().dnsRecords().isEmpty());
    EXPECT_FALSE(store().dmarcCheck());
}

// The clearing failed, then another domain was saved and registered on
// another console: removing that one asks the service to remove it first.
TEST_F(SettingsStateTest, AnotherDomainSavedAfterAnUnclearedRemovalIsRemovedAtTheServiceToo)
{
    run(store().loadProfile(true));
    const qsizetype removes = functionCalls("orvo-resend-domain");
    const quint64 closed = standIn.addFault(ConsoleStates::rpcMatch("orvo_tovel_update_tenant_sender_domain"),
                                            Fault::respond(localbackend::HttpResponse::json(
                                                400, QJsonObject{{"code", "P0001"}, {"message", "Clearing is closed."}})));
    EXPECT_FALSE(run(store().removeSendingDomain()));
    standIn.removeFault(closed);
    patchTenantRow({{"sender_domain", "press.elsewhere.test"},
                    {"sender_email", "events@press.elsewhere.test"},
                    {"resend_domain_id", "dom_elsewhere"},
                    {"domain_status", "pending"}});
    // The row was changed behind the store's back, as another console would do it. This read is
    // how the store learns of the new domain.
    run(store().loadProfile(true));

    EXPECT_TRUE(run(store().removeSendingDomain()));
    // One call for the first domain and one for the new one. A store that remembered only that a
    // removal had been made, and not of which domain, would skip the second and stay at 1.
    EXPECT_EQ(functionCalls("orvo-resend-domain") - removes, 2) << "the new domain is removed at the service";
    EXPECT_TRUE(tenantRow().value("resend_domain_id").isNull());
    EXPECT_TRUE(tenantRow().value("sender_domain").isNull());
}

TEST_F(SettingsStateTest, AFailedArtworkUpdateKeepsTheOldImage)
{
    run(store().loadProfile(true));
    ASSERT_TRUE(store().profile());
    const QString old = tenantRow().value("logo_url").toString();
    ASSERT_FALSE(old.isEmpty());
    const QString bucket = QStringLiteral("orvo-tenant-logos");
    const QStringList objectsBefore = standIn.storage().objectNames(bucket);
    // The refusal comes with status 200 and "success": false in its body, so the store has to read
    // the answer and not only its status. The upload itself is let through, which leaves a new
    // object to take away again.
    standIn.addFault(ConsoleStates::rpcMatch("orvo_tovel_update_tenant_logo"),
                     Fault::respond(localbackend::HttpResponse::json(200, QJsonArray{QJsonObject{
                                                                               {"success", false},
                                                                               {"message", "The logo is locked."}}})));
    EXPECT_FALSE(run(store().uploadArtwork(BrandSlot::mark, QByteArray("png bytes"), "image/png")));
    EXPECT_EQ(store().profileError(), QStringLiteral("The logo is locked."));
    EXPECT_EQ(tenantRow().value("logo_url").toString(), old);
    EXPECT_EQ(standIn.storage().objectNames(bucket), objectsBefore) << "the new object went again";
    EXPECT_FALSE(store().isUploading(BrandSlot::mark));

    // Replaced: the row names the new image and the old one goes.
    EXPECT_TRUE(run(store().uploadArtwork(BrandSlot::mark, QByteArray("png bytes"), "image/png")));
    // The column holds the object's name in the bucket, which is why it can be looked up in the
    // bucket's list directly.
    const QString now = tenantRow().value("logo_url").toString();
    EXPECT_NE(now, old);
    EXPECT_TRUE(standIn.storage().objectNames(bucket).contains(now));
    EXPECT_FALSE(standIn.storage().objectNames(bucket).contains(old));
    EXPECT_TRUE(store().brandProcessingError().isEmpty());
}

TEST_F(SettingsStateTest, TheReleaseManifestIsReadWithoutCredentials)
{
    standIn.trustProcessWide();
    run(store().checkForUpdate());
    ASSERT_TRUE(store().latestRelease()) << store().updateError().value_or(QString()).toStdString();
    EXPECT_EQ(store().latestRelease()->version, QStringLiteral("3.2.0"));
    EXPECT_EQ(store().latestRelease()->buildNumber(), 3200);
    EXPECT_TRUE(store().hasCheckedUpdate());
    const auto sent = standIn.requestsTo(QStringLiteral("/storage/v1/object/public/orvo-tovel-releases/latest.json"));
    ASSERT_FALSE(sent.isEmpty());
    EXPECT_TRUE(sent.last().header("authorization").isEmpty()) << "no token";
    EXPECT_TRUE(sent.last().header("apikey").isEmpty()) << "no backend key";

    // Anything but exactly 200 fails; the earlier release stays.
    standIn.addFault(RequestMatch::prefix(QStringLiteral("/storage/v1/object/public/orvo-tovel-releases")),
                     Fault::status(203, R"({"version":"9"})"));
    // 203 is a success status too, and its body names a version "9". A store that accepted any 2xx
    // would show that version in place of 3.2.0.
    run(store().checkForUpdate());
    EXPECT_EQ(store().updateError(), QStringLiteral("The release manifest could not be reached."));
    EXPECT_EQ(store().latestRelease()->version, QStringLiteral("3.2.0"));
    EXPECT_FALSE(store().updateChecking());
}

// While the gate is closed with the backend session already back (a sign-in
// still completing), the request guard alone would let a write through:
// every write of the store ends refused with the guard's sentence, unsent.
TEST_F(SettingsStateTest, AWriteWhileTheGateIsClosedIsRefusedUnsent)
{
    using K = SettingsState::WriteKind;
    // The reads come while the gate is still open: the member and the device to act on must be
    // known before it closes.
    run(store().loadProfile(true));
    run(store().loadTeam());
    run(store().loadVarrowDevices());
    QString member;
    for (const TeamMember &m : store().teamMembers()) {
        if (m.role && *m.role != QLatin1String("owner"))
            member = m.userId;
    }
    ASSERT_FALSE(member.isEmpty());
    ASSERT_FALSE(store().varrowDevices().isEmpty());
    const QString device = store().varrowDevices().first().deviceId;
    session->appState().setSessionGate(TovelSessionGate::signInRequired);
    // Counts what would change something. Reads are often POST calls to a procedure as well, so
    // the method is not enough: a procedure counts only if the guard lists its last path segment
    // as a write. Uploads of artwork and calls of functions count in any case.
    const auto writesSent = [this] {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests()) {
            if (request.method == QLatin1String("GET") || request.path.startsWith(QStringLiteral("/auth/")))
                continue;
            const QString rpc = request.path.section(u'/', -1);
            count += request.path.startsWith(QStringLiteral("/storage/v1/object/orvo-tenant-logos"))
                || request.path.startsWith(QStringLiteral("/functions/v1/"))
                || (request.path.startsWith(QStringLiteral("/rest/v1/rpc/")) && ReadOnlyGuardURLProtocol::isWriteProcedure(rpc));
        }
        return count;
    };
    // A real image, so that the wordmark's upload cannot end early over unreadable bytes and hide
    // the refusal the test is about.
    QByteArray png;
    {
        QImage image(700, 200, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
    }
    const struct
    {
        const char *write;
        K kind;
        // The fields are filled when the row is pressed, not when the table is built. They hold
        // valid input, so a refusal cannot come from the store's own checks of what was typed.
        std::function<QCoro::Task<bool>()> press;
    } table[] = {
        {"operator name", K::operatorName,
         [&] {
             store().setEditedOperatorName(QStringLiteral("Typed While Signing In"));
             return store().saveOperatorName();
         }},
        {"e-mail sender", K::emailSender,
         [&] {
             store().setEditedEmailHandle(QStringLiteral("press"));
             store().setEditedContactEmail(QStringLiteral("desk@orvo-tovel.test"));
             return store().saveEmailSender();
         }},
        {"sending domain", K::sendingDomain,
         [&] {
             store().setEditedSenderDomain(QStringLiteral("signing.orvo-tovel.test"));
             store().setEditedSenderEmail(QStringLiteral("events@signing.orvo-tovel.test"));
             return store().saveSendingDomain();
         }},
        {"wordmark upload", K::wordmarkUpload,
         [&] { return store().uploadArtwork(BrandSlot::wordmark, png, QByteArrayLiteral("image/png")); }},
        {"ink", K::ink, [&] { return store().setInkOverride(BrandSlot::mark, InkPolarity::light); }},
        {"invite", K::invite,
         [&] {
             store().setInviteEmail(QStringLiteral("signing.in@orvo-tovel.test"));
             store().setInviteName(QStringLiteral("Signing In"));
             return store().inviteTeamMember();
         }},
        {"member removal", K::teamAction, [&] { return store().removeTeamMember(member); }},
        {"device rename", K::deviceAction, [&] { return store().renameVarrowDevice(device, QStringLiteral("Desk")); }},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.write);
        const qsizetype before = writesSent();
        EXPECT_FALSE(run(c.press()));
        EXPECT_EQ(writesSent(), before) << "nothing sent";
        // Each write reports in the slot of its kind, which is why the table names the kind beside
        // the press. The outcome must be refused and not unclear: nothing was sent, so there is no
        // doubt about whether it was made.
        const std::optional<WriteOutcome> &outcome = store().slot(c.kind).outcome();
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->kind(), WriteOutcome::Kind::refused) << outcome->message().toStdString();
        EXPECT_EQ(outcome->message(), TovelSessionPausedError::errorDescription());
    }
    EXPECT_EQ(store().varrowDevices().first().deviceId, device) << "the device stays";
}

} // namespace
} // namespace orvo::test
