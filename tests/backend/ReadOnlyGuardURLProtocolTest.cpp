/*
 * Checks the guard's decisions without any network: requests are built by hand, passed to the
 * guard and sorted into pass, paused or read-only by the refusal's domain. Tables of cases cover
 * session state, read-only flag, verb, address and authorization, and a second set covers which
 * procedure names count as writes. The session state and the flag are static values shared by all
 * guard objects, so the fixture resets them around each test. The last test writes them on one
 * thread while another reads them and runs the guard.
 */
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/AuthService.h"
#include "backend/TenantService.h"
#include "backend/TovelSessionPausedError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvo {
namespace {

using State = TovelBackendSessionState;

// The guard under test is built with this same key, which lets it tell the anonymous bearer below
// from a user's token.
const QString kAnon = QStringLiteral("anon-key");
const QString kUserBearer = QStringLiteral("Bearer user.jwt");
const QString kAnonBearer = QStringLiteral("Bearer anon-key");

enum class Outcome { pass, paused, readOnly };

// Turns an outcome into a word, so that a failed comparison prints "paused" or "read-only" instead
// of a bare number.
const char *nameOf(Outcome o)
{
    // The switch has no default, so compilers that warn about unhandled enumerators will point
    // here when an outcome is added.
    switch (o) {
    case Outcome::pass:
        return "pass";
    case Outcome::paused:
        return "paused";
    case Outcome::readOnly:
        return "read-only";
    }
    return "?";
}

// Without a value the Authorization header is left out altogether, which is not the same as
// sending an empty one.
GuardedRequest request(const QString &url, const std::optional<QString> &authorization)
{
    GuardedRequest r{QUrl(url)};
    if (authorization)
        r.setRawHeader("Authorization", authorization->toUtf8());
    return r;
}

// The domain alone tells the two kinds of refusal apart; code and description are checked in
// RefusalsCarryTheirErrors.
Outcome outcomeOf(const std::optional<GuardRefusal> &refusal)
{
    if (!refusal)
        return Outcome::pass;
    if (refusal->domain == QLatin1String("ZazaZidor.Session"))
        return Outcome::paused;
    if (refusal->domain == QLatin1String("ZazaZidor.ReadOnly"))
        return Outcome::readOnly;
    // An unknown domain is reported as a failure at once. The value returned after it only lets
    // the caller go on.
    ADD_FAILURE() << "unexpected refusal domain " << refusal->domain.toStdString();
    return Outcome::pass;
}

// The two process-wide values start each test at their initial values and
// are put back afterwards.
class ReadOnlyGuardTest : public ::testing::Test
{
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        // No session and a writable workspace is the starting point, so a test that needs data
        // calls to pass must first set the state to active.
        ReadOnlyGuardURLProtocol::setSessionState(State::none);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false);
    }

    // A new guard for each test would not clear the static values; that is why reset() exists.
    ReadOnlyGuardURLProtocol guard{kAnon};
};

TEST_F(ReadOnlyGuardTest, RefusesOrLetsThrough)
{
    const QString h = QStringLiteral("https://proj.supabase.co");
    const QString rpc = h + QStringLiteral("/rest/v1/rpc/");
    const QString wss = QStringLiteral("wss://proj.supabase.co/realtime/v1/websocket?apikey=anon-key&vsn=1.0.0");
    // An absent Authorization header, not to be confused with State::none, which is an absent
    // session.
    const std::optional<QString> none;
    struct Row {
        const char *name;
        // The state is judged before the read-only flag: a POST to contacts with no session in a
        // read-only workspace is paused, not read-only. Sign-in and sign-out paths under /auth/v1
        // pass in each state they are tested in.
        State state;
        // With the flag set, GET, HEAD and OPTIONS pass, and a POST passes only where it is known
        // to read: a reading procedure, signing or listing storage objects, or the mail preview.
        bool readOnly;
        // The verb goes in exactly as spelled, and case matters in places: "options" still counts
        // as a read and "post" as a write, but "get" does not open an anonymous socket, while an
        // empty verb does.
        QByteArray verb;
        // Only the service paths are guarded, so /health passes without a session and /other
        // passes in a read-only workspace. An encoded slash is judged like a plain one:
        // /rest%2Fv1/contacts is still a table write. An empty address passes whatever the state.
        QString url;
        // Data calls need "Bearer " with a token other than the anonymous key. With the scheme in
        // lower case, "bearer user.jwt" is treated as no user token, and the call is paused.
        std::optional<QString> authorization;
        Outcome expected;
    };
    // Many rows come in pairs that differ in one point, so a failure shows which rule moved. For
    // example, orvo_sample_list_stock passes in a read-only workspace and
    // orvo_sample_list_stock_orderedx does not, which shows that listed names are matched whole
    // and not by their beginning.
    const std::vector<Row> rows{
        // No session: only sign-in and the eligibility check pass.
        {"none: eligibility check", State::none, false, "POST", rpc + kEligibilityProcedure, none,
         Outcome::pass},
        {"none: code request", State::none, false, "POST", h + "/auth/v1/otp", none, Outcome::pass},
        {"none: user read under auth", State::none, false, "GET", h + "/auth/v1/user", kUserBearer, Outcome::pass},
        {"none: table read", State::none, false, "GET", h + "/rest/v1/contacts?select=*", kUserBearer,
         Outcome::paused},
        {"none: edge function", State::none, false, "POST", h + "/functions/v1/orvo-preview-event-mail", kUserBearer,
         Outcome::paused},
        {"none: storage", State::none, false, "GET", h + "/storage/v1/object/public/b/f.png", kUserBearer,
         Outcome::paused},
        {"none: realtime socket", State::none, false, "GET", wss, none, Outcome::paused},
        {"none: path outside the services", State::none, false, "GET", h + "/health", none, Outcome::pass},
        // Welcome-photo step: the portrait read and write only, with the user's token.
        {"welcome: portrait read", State::welcomePhotoOnly, false, "POST", rpc + "orvo_tovel_get_operator_portrait",
         kUserBearer, Outcome::pass},
        {"welcome: portrait write", State::welcomePhotoOnly, false, "POST", rpc + "orvo_tovel_set_operator_portrait",
         kUserBearer, Outcome::pass},
        {"welcome: portrait read with the anonymous key", State::welcomePhotoOnly, false, "POST",
         rpc + "orvo_tovel_get_operator_portrait", kAnonBearer, Outcome::paused},
        {"welcome: needs-welcome-photo", State::welcomePhotoOnly, false, "POST",
         rpc + TenantService::kNeedsWelcomePhotoProcedure, kUserBearer, Outcome::paused},
        {"welcome: table read", State::welcomePhotoOnly, false, "GET", h + "/rest/v1/contacts", kUserBearer,
         Outcome::paused},
        {"welcome: realtime socket", State::welcomePhotoOnly, false, "GET", wss, none, Outcome::paused},
        {"welcome: sign-out", State::welcomePhotoOnly, false, "POST", h + "/auth/v1/logout", kUserBearer,
         Outcome::pass},
        // Active: data calls need the user's token.
        {"active: table read", State::active, false, "GET", h + "/rest/v1/contacts", kUserBearer, Outcome::pass},
        {"active: anonymous bearer", State::active, false, "GET", h + "/rest/v1/contacts", kAnonBearer,
         Outcome::paused},
        {"active: no Authorization", State::active, false, "GET", h + "/rest/v1/contacts", none, Outcome::paused},
        {"active: lower-case bearer", State::active, false, "GET", h + "/rest/v1/contacts",
         QStringLiteral("bearer user.jwt"), Outcome::paused},
        {"active: storage upload", State::active, false, "POST", h + "/storage/v1/object/b/f.png", kUserBearer,
         Outcome::pass},
        {"active: anonymous socket over wss", State::active, false, "GET", wss, none, Outcome::pass},
        {"active: socket, no verb given", State::active, false, "", wss, none, Outcome::pass},
        {"active: socket, lower-case get", State::active, false, "get", wss, none, Outcome::paused},
        {"active: socket over https", State::active, false, "GET", h + "/realtime/v1/websocket", none,
         Outcome::paused},
        {"active: socket path with trailing slash", State::active, false, "GET",
         QStringLiteral("wss://proj.supabase.co/realtime/v1/websocket/"), none, Outcome::paused},
        {"active: ws to 127.0.0.1", State::active, false, "GET",
         QStringLiteral("ws://127.0.0.1:54321/realtime/v1/websocket"), none, Outcome::pass},
        {"active: ws to LOCALHOST", State::active, false, "GET",
         QStringLiteral("ws://LOCALHOST:54321/realtime/v1/websocket"), none, Outcome::pass},
        {"active: ws to [::1]", State::active, false, "GET", QStringLiteral("ws://[::1]:54321/realtime/v1/websocket"),
         none, Outcome::pass},
        {"active: ws to a remote host", State::active, false, "GET",
         QStringLiteral("ws://proj.supabase.co/realtime/v1/websocket"), none, Outcome::paused},
        {"active: socket with a user token over ws to a remote host", State::active, false, "GET",
         QStringLiteral("ws://proj.supabase.co/realtime/v1/websocket"), kUserBearer, Outcome::pass},
        // Read-only workspace (active, user token unless said otherwise).
        {"ro: GET", State::active, true, "GET", h + "/rest/v1/contacts", kUserBearer, Outcome::pass},
        {"ro: HEAD", State::active, true, "HEAD", h + "/storage/v1/object/b/f", kUserBearer, Outcome::pass},
        {"ro: OPTIONS", State::active, true, "OPTIONS", h + "/functions/v1/orvo-send", kUserBearer, Outcome::pass},
        {"ro: lower-case options", State::active, true, "options", h + "/rest/v1/contacts", kUserBearer,
         Outcome::pass},
        {"ro: get_ procedure", State::active, true, "POST", rpc + "orvo_tovel_get_overview_desk", kUserBearer,
         Outcome::pass},
        {"ro: sample_ is no read prefix", State::active, true, "POST", rpc + "orvo_sample_read_contexts", kUserBearer,
         Outcome::readOnly},
        {"ro: allow-listed sample context read", State::active, true, "POST", rpc + "orvo_sample_read_context",
         kUserBearer, Outcome::pass},
        {"ro: sample write", State::active, true, "POST", rpc + "orvo_sample_upsert_piece", kUserBearer,
         Outcome::readOnly},
        {"ro: allow-listed sample read", State::active, true, "POST", rpc + "orvo_sample_list_stock", kUserBearer,
         Outcome::pass},
        {"ro: longer name than the allow-listed one", State::active, true, "POST",
         rpc + "orvo_sample_list_stock_orderedx", kUserBearer, Outcome::readOnly},
        {"ro: _count procedure", State::active, true, "POST", rpc + "orvo_tovel_event_guest_count", kUserBearer,
         Outcome::pass},
        {"ro: write procedure", State::active, true, "POST", rpc + "orvo_tovel_save_event", kUserBearer,
         Outcome::readOnly},
        {"ro: sign a storage object", State::active, true, "POST", h + "/storage/v1/object/sign/b/f.pdf",
         kUserBearer, Outcome::pass},
        {"ro: list storage objects", State::active, true, "POST", h + "/storage/v1/object/list/b", kUserBearer,
         Outcome::pass},
        {"ro: upload", State::active, true, "POST", h + "/storage/v1/object/b/f.pdf", kUserBearer,
         Outcome::readOnly},
        {"ro: removal", State::active, true, "DELETE", h + "/storage/v1/object/b", kUserBearer, Outcome::readOnly},
        {"ro: mail preview", State::active, true, "POST", h + "/functions/v1/orvo-preview-event-mail", kUserBearer,
         Outcome::pass},
        {"ro: other function", State::active, true, "POST", h + "/functions/v1/orvo-send-event-mail", kUserBearer,
         Outcome::readOnly},
        {"ro: table PATCH", State::active, true, "PATCH", h + "/rest/v1/contacts?id=eq.1", kUserBearer,
         Outcome::readOnly},
        {"ro: lower-case post is a write", State::active, true, "post", h + "/rest/v1/contacts", kUserBearer,
         Outcome::readOnly},
        {"ro: sign-out", State::active, true, "POST", h + "/auth/v1/logout", kUserBearer, Outcome::pass},
        {"ro: an encoded slash does not hide a table write", State::active, true, "POST",
         h + "/rest%2Fv1/contacts", kUserBearer, Outcome::readOnly},
        {"ro: path outside the services", State::active, true, "POST", h + "/other", kUserBearer, Outcome::pass},
        // Both apply: the session decides the error.
        {"ro without a session", State::none, true, "POST", h + "/rest/v1/contacts", kUserBearer, Outcome::paused},
        {"ro with only the anonymous key", State::active, true, "POST", h + "/rest/v1/contacts", kAnonBearer,
         Outcome::paused},
        {"ro, welcome step, other procedure", State::welcomePhotoOnly, true, "POST", rpc + "orvo_tovel_save_event",
         kUserBearer, Outcome::paused},
        // No URL.
        {"no URL", State::none, true, "POST", QString(), kUserBearer, Outcome::pass},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Both values are set for each row, because the guard reads them at the time of the check
        // and would otherwise use those of the row before.
        ReadOnlyGuardURLProtocol::setSessionState(row.state);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(row.readOnly);
        const GuardedRequest r = request(row.url, row.authorization);
        const std::optional<GuardRefusal> refusal = guard.check(r, row.verb);
        EXPECT_STREQ(nameOf(outcomeOf(refusal)), nameOf(row.expected));
        // The short yes-or-no form has to agree with check() in each row, since both answer the
        // same question.
        EXPECT_EQ(guard.shouldRefuse(r, row.verb), row.expected != Outcome::pass);
    }
}

TEST_F(ReadOnlyGuardTest, RefusalsCarryTheirErrors)
{
    // One request serves both halves. Sent as GET with no session it is paused; sent as POST in an
    // active, read-only workspace it is refused as a write.
    const GuardedRequest table = request(QStringLiteral("https://p.supabase.co/rest/v1/contacts"), kUserBearer);
    const auto paused = guard.check(table, "GET");
    ASSERT_TRUE(paused);
    EXPECT_EQ(paused->domain, QStringLiteral("ZazaZidor.Session"));
    EXPECT_EQ(paused->code, 1);
    EXPECT_EQ(paused->description, QStringLiteral("Sign in again to continue."));

    // Both settings are needed: without an active session the first refusal would come back and
    // hide the second.
    ReadOnlyGuardURLProtocol::setSessionState(State::active);
    ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true);
    const auto readOnly = guard.check(table, "POST");
    ASSERT_TRUE(readOnly);
    EXPECT_EQ(readOnly->domain, QStringLiteral("ZazaZidor.ReadOnly"));
    EXPECT_EQ(readOnly->code, 423);
    EXPECT_EQ(readOnly->description,
              QStringLiteral("This workspace is in read-only mode. Contact Orvo to restore full access."));
}

// The decision rests on the name alone, so this test needs neither the fixture nor any session
// state.
TEST(IsWriteProcedureTest, ReadsByAllowListPrefixOrCount)
{
    // These names count as reads because they are listed, whatever their verb says:
    // set_operator_portrait, delete_notification and clear_all_notifications stay usable in a
    // read-only workspace. Others are listed because no pattern fits them, such as
    // orvo_tovel_overview_event_rsvp_counts, which ends in _counts and not in _count.
    const std::vector<const char *> allowList{
        "orvo_tovel_needs_welcome_photo",
        "orvo_tovel_set_operator_portrait",
        "orvo_tovel_read_context",
        "orvo_tovel_context_destination",
        "orvo_tovel_mark_operational_notifications_read",
        "orvo_tovel_clear_operational_notifications",
        "orvo_tovel_notification_contexts",
        "orvo_tovel_context_inbox",
        "orvo_tovel_conversations",
        "orvo_tovel_prepare_private_reply",
        "orvo_tovel_context_operation",
        "orvo_tovel_mark_conversations_read",
        "orvo_tovel_context_attention",
        "orvo_tovel_person_representation",
        "orvo_tovel_sheet_agent_choices",
        "orvo_tovel_representation_agencies",
        "orvo_tovel_agent_agencies",
        "orvo_console_event_checkin_summary",
        "orvo_console_mark_notification_read",
        "orvo_console_mark_all_notifications_read",
        "orvo_console_delete_notification",
        "orvo_console_clear_all_notifications",
        "orvo_sample_list_stock",
        "orvo_sample_list_tenant_requests",
        "orvo_sample_read_request_progress",
        "orvo_sample_read_loan",
        "orvo_sample_read_unit",
        "orvo_sample_read_request",
        "orvo_sample_read_line",
        "orvo_sample_read_file",
        "orvo_sample_read_catalogue_image",
        "orvo_sample_list_stock_ordered",
        "orvo_sample_read_context",
        "orvo_sample_read_requester",
        "orvo_sample_get_overview",
        "orvo_verify_can_issue",
        "orvo_document_service_enabled",
        "orvo_tovel_editorial_directory_candidates",
        "orvo_verify_can_author_sheet",
        "orvo_verify_list_call_sheet_dietary",
        "orvo_verify_read_contact_dietary",
        "orvo_tovel_read_legacy_contact_dietary",
        "orvo_console_discovery_newest",
        "orvo_tovel_overview_event_rsvp_counts",
        "orvo_tovel_overview_leads",
        "orvo_tovel_ledger_recipient_seed",
    };
    for (const char *name : allowList) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadOnlyGuardURLProtocol::isWriteProcedure(QString::fromLatin1(name)));
    }

    struct Row {
        const char *name;
        // True means the procedure counts as a write, and so is refused while the workspace is
        // read-only.
        bool writes;
    };
    // A name not on the list loses its family prefix once and is then compared with the read
    // prefixes: orvo_console_get_people becomes get_people, which starts with get_ and is a read.
    // A name ending in _count is a read as well. Anything else is a write, including the empty
    // name, a listed name with one letter more and a listed name in capitals, so a new procedure
    // counts as a write until it fits a pattern or is listed.
    const std::vector<Row> rows{
        // One read prefix each, behind each family prefix and none.
        {"orvo_console_get_people", false},
        {"orvo_tovel_list_events", false},
        {"orvo_search_directory", false},
        {"find_contact", false},
        {"orvo_console_check_slug", false},
        // The documents' writes beside their allow-listed reads.
        {"orvo_verify_save_call_sheet_dietary", true},
        {"orvo_verify_issue_credential", true},
        {"orvo_tovel_save_legacy_contact_dietary", true},
        {"orvo_console_request_connection", true},
        {"orvo_tovel_count_guests", false},
        {"orvo_detect_duplicates", false},
        {"orvo_resolve_access", false},
        {"orvo_tovel_current_issue", false},
        {"orvo_console_directory_page", false},
        {"orvo_tovel_unread_total", false},
        {"orvo_load_layout", false},
        {"orvo_has_module", false},
        {"orvo_tovel_event_guest_count", false},
        // Writes and near misses.
        {"orvo_tovel_save_event", true},
        {"orvo_sample_read_contexts", true},
        {"orvo_sample_post_context", true},
        {"orvo_sample_set_exposure", true},
        {"orvo_tovel_needs_welcome_photos", true},
        {"ORVO_TOVEL_READ_CONTEXT", true},
        {"orvo_tovel_Get_people", true},
        {"orvo_tovel_orvo_get_people", true}, // the family prefix is removed once
        {"orvo_tovel_count", true},            // "count" alone is neither "count_" nor "_count"
        {"orvo_tovel_guest_counts", true},
        {"", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadOnlyGuardURLProtocol::isWriteProcedure(QString::fromLatin1(row.name)), row.writes);
    }
}

// The values are written on the GUI thread and read by the guard on whichever
// thread sends; each write must be seen whole by the other thread.
TEST_F(ReadOnlyGuardTest, ValuesWrittenOnTheGuiThreadAreReadOnAnother)
{
    using namespace std::chrono_literals;
    // A table POST with a user's token reacts to all the settings: it passes, is paused or is
    // read-only depending on nothing but the two shared values.
    const GuardedRequest write = request(QStringLiteral("https://p.supabase.co/rest/v1/contacts"), kUserBearer);
    struct Step {
        State state;
        bool readOnly;
        Outcome expected;
    };
    // Each step changes at least one of the two values, so a reader that still saw the previous
    // step would record something wrong. Steps three and four are both paused, but differ in state
    // and flag.
    const std::vector<Step> steps{
        {State::active, false, Outcome::pass},           {State::active, true, Outcome::readOnly},
        {State::none, true, Outcome::paused},            {State::welcomePhotoOnly, false, Outcome::paused},
        {State::active, false, Outcome::pass},           {State::none, false, Outcome::paused},
    };

    // Lock-step: the GUI thread writes both values and publishes the step;
    // the reader sees the step, reads the values and runs the guard there.
    std::atomic<int> published{-1};
    // Both counters start at -1, meaning no step yet, because 0 is already the first step.
    std::atomic<int> acknowledged{-1};
    std::atomic<bool> stop{false};
    // Plain vectors are enough here: only the reader writes them, and the main thread looks at
    // them after join(). They are sized beforehand, so no write moves their storage.
    std::vector<State> seenState(steps.size());
    std::vector<bool> seenReadOnly(steps.size());
    std::vector<Outcome> seenOutcome(steps.size());
    std::atomic<int> invalidStates{0};
    std::atomic<long> freeReads{0};

    // The lambda refers to the locals of this test, so the thread has to be joined before the
    // function can return.
    std::thread reader([&] {
        for (int step = 0; step < static_cast<int>(steps.size()); ++step) {
            while (published.load() < step) {
                // The wait also looks at stop. Otherwise a main thread that gave up on its
                // deadline would never get the reader back at join().
                if (stop.load())
                    return;
                std::this_thread::yield();
            }
            seenState[step] = ReadOnlyGuardURLProtocol::sessionState();
            seenReadOnly[step] = ReadOnlyGuardURLProtocol::workspaceReadOnly();
            seenOutcome[step] = outcomeOf(guard.check(write, "POST"));
            // Acknowledged only after all three results are stored. Until then the writer does not
            // start the next step, so state, flag and outcome belong together.
            acknowledged.store(step);
        }
        // Then free-running reads while the GUI thread keeps writing.
        while (!stop.load()) {
            // The number behind the state is compared, as a torn or stray value need not match any
            // enumerator. Anything above the number of active is counted.
            const auto raw = static_cast<quint8>(ReadOnlyGuardURLProtocol::sessionState());
            if (raw > static_cast<quint8>(State::active))
                invalidStates.fetch_add(1);
            (void)ReadOnlyGuardURLProtocol::workspaceReadOnly();
            (void)guard.check(write, "POST");
            // Tells the writer that free-running reads have really taken place; its loop below
            // waits for the first one.
            freeReads.fetch_add(1);
        }
    });

    // One deadline covers both phases, so a stuck reader ends in a failed test and not in a hang.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    bool timedOut = false;
    for (int step = 0; step < static_cast<int>(steps.size()) && !timedOut; ++step) {
        ReadOnlyGuardURLProtocol::setSessionState(steps[step].state);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(steps[step].readOnly);
        // Published last: a reader that sees the step number also sees both values written before
        // it.
        published.store(step);
        while (acknowledged.load() < step) {
            if (std::chrono::steady_clock::now() > deadline) {
                // The break leaves only the waiting loop; the flag then ends the loop over the
                // steps.
                timedOut = true;
                break;
            }
            std::this_thread::yield();
        }
    }
    const State cycle[] = {State::none, State::welcomePhotoOnly, State::active};
    // The remainders by 3 and by 2 run through all six pairs of state and flag every six rounds,
    // from none with true at i = 0 to active with false at i = 5. The loop goes past 20000 rounds
    // if the reader has not yet made a free read, since the check for invalid states would
    // otherwise prove nothing.
    for (int i = 0; !timedOut && (i < 20000 || freeReads.load() == 0); ++i) {
        ReadOnlyGuardURLProtocol::setSessionState(cycle[i % 3]);
        ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(i % 2 == 0);
        if (std::chrono::steady_clock::now() > deadline)
            timedOut = true;
    }
    // Reached after a timeout as well. Destroying a thread that is still joinable ends the
    // process, so the assertion that may leave the test comes only after join().
    stop.store(true);
    reader.join();

    // Checked before the results, because steps the reader never reached hold only the vectors'
    // default values.
    ASSERT_FALSE(timedOut) << "the reader thread did not keep up";
    for (std::size_t step = 0; step < steps.size(); ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // State and flag are compared besides the outcome, so a failure shows whether the reader
        // saw an old value or the guard judged the right ones wrongly.
        EXPECT_EQ(seenState[step], steps[step].state);
        EXPECT_EQ(seenReadOnly[step], steps[step].readOnly);
        EXPECT_STREQ(nameOf(seenOutcome[step]), nameOf(steps[step].expected));
    }
    EXPECT_EQ(invalidStates.load(), 0);
}

} // namespace
} // namespace orvo
