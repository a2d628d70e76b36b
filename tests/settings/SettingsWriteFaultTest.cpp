// The settings store's writes in the fault matrix (see support/WriteFaultMatrix.h).
#include "settings/SettingsColleagueChanges.h"
#include "settings/SettingsStateTestSupport.h"

#include "support/WriteFaultMatrix.h"
#include "backend/SupabaseManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

using localbackend::RequestMatch;
namespace colleague = settings_colleague;

// The id must belong to an invitation in the starting data. The delete row computes 1 minus the
// number of rows with this id, so an unknown id would give 1 - 0 = 1 and read as applied before
// anything was sent.
constexpr char kPendingInvite[] = "d6f8b0c2-4e5a-4b9c-9d3f-5b7c9d1f3b54";
// The member that gets removed, deliberately a different user from kOwner, whose session sends the
// request. It is matched against user_id, not against a row id.
constexpr char kOperatorMember[] = "b4d6f8a0-2c3e-4f7a-9b1d-3f5a7b9d1f32";
// Target of both the removal and the rename. The revoke row uses kFrontDoor instead.
constexpr char kDevice[] = "09c1e3f5-7b8d-4ecf-8a6c-8e0f2a4c6e87";
constexpr char kFrontDoor[] = "f8b0d2e4-6a7c-4dbe-9f5b-7d9e1f3b5d76";
// The signed-in operator, the demo's owner.
constexpr char kOwner[] = "4f1c2a9e-0d5b-4c3e-9a57-2b8f6e1d7c30";

// An array holding one object, the shape the RPC rows use for a refusal that arrives as an
// ordinary reply. The two rows that call a function endpoint use a bare object instead, so this
// body does not fit them.
const QByteArray kRowSaysNo = R"([{"success":false,"message":"Refused for the test."}])";

class SettingsWriteFaultTest : public SettingsStateTest, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the parameter list is built from it before any fixture exists. Entries
    // therefore hold a name and a factory that takes the fixture later.
    static const std::vector<WriteFaultRowEntry<SettingsWriteFaultTest>> &rows();

protected:
    // Hands out pointers into this fixture, such as the keychain's address, so the context must
    // not be kept beyond the test that asked for it.
    WriteFaultMatrixContext context() { return {standIn, session->appState(), runs.manager().client().network(), &runs.keychain}; }

    // Reads the outcome the store keeps in the slot for this kind of write. Several rows can share
    // a slot: resending, revoking and deleting an invitation and removing a member all report
    // through teamAction, and the three device writes through deviceAction.
    ShownOutcome shownOf(SettingsState::WriteKind kind) { return shownFromOutcome(store().slot(kind).outcome()); }
    // The removal as the operator sees it: the service's removal, then the clearing.
    ShownOutcome removalShown()
    {
        // The clearing's slot is consulted only once the removal reports success. Any other
        // outcome of the removal is returned as it stands, so a fault in the first step is not
        // hidden by what the second slot holds. A fault in the second step shows because the first
        // succeeded.
        const ShownOutcome removal = shownOf(SettingsState::WriteKind::domainRemove);
        return removal.kind == ShownOutcome::Kind::success ? shownOf(SettingsState::WriteKind::domainClear) : removal;
    }
    // Gives 1 or 0 so that it can serve directly as an applied count. The comparison is exact,
    // including case; a null or absent column turns into an empty string and so does not match a
    // non-empty value.
    int inRow(const char *column, const QString &value) { return tenantRow().value(QLatin1String(column)).toString() == value ? 1 : 0; }
    static RequestMatch function(const char *name)
    {
        // Only a POST to this path matches. For example, orvo-send-team-invite becomes
        // /functions/v1/orvo-send-team-invite.
        return RequestMatch::exact(QStringLiteral("POST"), QStringLiteral("/functions/v1/") + QLatin1String(name));
    }
    // Counts over the whole table, so duplicates show up as 2 or more rather than as a plain yes.
    int rowsWhere(const char *table, const char *column, const QString &value)
    {
        int count = 0;
        // Each comparison adds 0 or 1. Case is ignored, so an id written in capitals still counts,
        // and a column that is not a string reads as empty.
        for (const QJsonValue &row : rest().tableRows(QLatin1String(table)))
            count += row.toObject().value(QLatin1String(column)).toString().compare(value, Qt::CaseInsensitive) == 0;
        return count;
    }
    // Adapts the store's bool tasks to the void task a row's start returns; the bool is dropped
    // because a row reports its result through applied and shown. The task is taken by value so
    // that it lives in this coroutine's frame until it finishes. A reference to the caller's
    // temporary would dangle after the first suspension.
    QCoro::Task<void> discard(QCoro::Task<bool> task)
    {
        // QCoro tasks can be moved but not copied, hence the move into the await.
        co_await std::move(task);
    }
};

// Each entry describes one write: request is the call the fault is aimed at, checkRead the call
// that reads the state back, prepare and start drive the store, applied looks at the backend side,
// and shown looks at the store's side. Keeping the last two apart lets a write that landed be told
// from one that merely looks as if it had. Fields a factory does not set keep their defaults.
const std::vector<WriteFaultRowEntry<SettingsWriteFaultTest>> &SettingsWriteFaultTest::rows()
{
    using T = SettingsWriteFaultTest;
    using K = SettingsState::WriteKind;
    // Built once on the first call and shared afterwards. Test parameters refer to entries by
    // position, so the table must stay unchanged while the program runs; adding or reordering
    // entries in the source is fine because the parameters are derived from this same table.
    static const std::vector<WriteFaultRowEntry<T>> table{
        {"OperatorName",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_operator_name"));
             // The operator's name is read back through the access call, not through the tenant
             // row that the sender, domain and artwork rows use.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_tovel_resolve_access"));
             // The ampersand exposes text that was escaped on its way: "Ada &amp; Co" would not
             // equal the name that applied looks for.
             row.typedText = QStringLiteral("Ada & Co");
             // The text is copied into the lambda. The row is a local of the factory, so a
             // reference to its typedText could dangle by the time prepare runs.
             row.prepare = [&t, text = row.typedText] { t.store().setEditedOperatorName(text); };
             row.start = [&t] { return t.discard(t.store().saveOperatorName()); };
             // Looks at the arguments of the recorded calls rather than at a stored row, and stops
             // at the first match. Two calls with the same name therefore still give 1, so this is
             // a yes or no and not a count of sends.
             row.applied = [&t] {
                 for (const QJsonObject &call : t.standIn.callsOf(QStringLiteral("orvo_tovel_update_operator_name"))) {
                     // Repeats the text of typedText, so the two must be changed together.
                     if (call.value("p_display_name").toString() == QLatin1String("Ada & Co"))
                         return 1;
                 }
                 return 0;
             };
             row.shown = [&t] { return t.shownOf(K::operatorName); };
             // The field's content as the store holds it now, the counterpart of typedText. It
             // shows whether the operator's input is still there after the fault.
             row.typed = [&t] { return t.store().editedOperatorName(); };
             row.saysNoBody = kRowSaysNo;
             // The operator signs in at another desk: their member row moves on.
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kMembers, "user_id", QString::fromLatin1(kOwner), {{"last_sign_in_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}}); };
             // The exact time was taken inside the other lambda and is not kept, so the check
             // passes the word "recent" instead of a value to compare.
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kMembers, "user_id", QString::fromLatin1(kOwner), {{"last_sign_in_at", "recent"}}); };
             return row;
         }},
        {"EmailSender",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_email_sender"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.typedText = QStringLiteral("press@orvo-tovel.test");
             // The profile is loaded first and the text typed afterwards, which leaves the edit as
             // the last thing done to the field before the save.
             row.prepare = [&t, text = row.typedText] {
                 t.run(t.store().loadProfile(true));
                 t.store().setEditedContactEmail(text);
             };
             row.start = [&t] { return t.discard(t.store().saveEmailSender()); };
             // Asks the tenant row, not the store's profile, because the store's own belief is
             // what is being tested.
             row.applied = [&t] { return t.inRow("contact_email", QStringLiteral("press@orvo-tovel.test")); };
             row.shown = [&t] { return t.shownOf(K::emailSender); };
             row.typed = [&t] { return t.store().editedContactEmail(); };
             row.saysNoBody = kRowSaysNo;
             // The colleague touches another column of the same tenant row. A save that sent back
             // a stale copy of the whole row would wipe this value while still storing its own
             // contact_email.
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"reply_to_email", "replies@colleague.test"}}); };
             // Receives both the backend and the store's loaded profile, so the colleague's value
             // can be looked for in the table and in what the operator is shown.
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"reply_to_email", "replies@colleague.test"}}); };
             return row;
         }},
        {"SendingDomainAdd",
         [](T &t) {
             WriteFaultRow row;
             // The same RPC also clears the domain in the SendingDomainClear row; the two differ
             // in the store method that starts them.
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_sender_domain"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.typedText = QStringLiteral("news.orvo-tovel.test");
             // The save takes two fields, a domain and a sender address on that domain. Only the
             // domain is tracked as typed text and checked in the row.
             row.prepare = [&t, text = row.typedText] {
                 t.run(t.store().loadProfile(true));
                 t.store().setEditedSenderDomain(text);
                 t.store().setEditedSenderEmail(QStringLiteral("events@news.orvo-tovel.test"));
             };
             row.start = [&t] { return t.discard(t.store().saveSendingDomain()); };
             row.applied = [&t] { return t.inRow("sender_domain", QStringLiteral("news.orvo-tovel.test")); };
             row.shown = [&t] { return t.shownOf(K::sendingDomain); };
             row.typed = [&t] { return t.store().editedSenderDomain(); };
             row.saysNoBody = kRowSaysNo;
             // The colleague edits contact_email here, since reusing the column this write sets
             // would make the two changes impossible to tell apart.
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"contact_email", "desk@colleague.test"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
        {"SendingDomainRemove",
         [](T &t) {
             WriteFaultRow row;
             // The fault hits the function call, the first of the two steps of removing a domain.
             // SendingDomainClear starts the same store method but aims at the RPC that follows.
             row.request = function("orvo-resend-domain");
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.prepare = [&t] { t.run(t.store().loadProfile(true)); };
             row.start = [&t] { return t.discard(t.store().removeSendingDomain()); };
             // True only for a stored JSON null. In Qt a missing key is undefined, not null, and
             // would count as not applied. The starting row must hold an id, or this would give 1
             // before the write.
             row.applied = [&t] { return t.tenantRow().value("resend_domain_id").isNull() ? 1 : 0; };
             row.shown = [&t] { return t.removalShown(); };
             row.saysNoBody = QByteArray(R"({"success":false,"message":"The mail service said no."})");
             // Function endpoints refuse with an HTTP error and an error field, so the row
             // supplies its own refusal instead of leaving the default.
             row.refusal = localbackend::HttpResponse::json(400, QJsonObject{{"error", "Refused for the test."}});
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"contact_email", "desk@colleague.test"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
        {"SendingDomainClear",
         [](T &t) {
             WriteFaultRow row;
             // Aims at the second step, so the mail service's removal goes through before the
             // fault is met.
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_sender_domain"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.prepare = [&t] { t.run(t.store().loadProfile(true)); };
             row.start = [&t] { return t.discard(t.store().removeSendingDomain()); };
             // Checks the column the clearing empties, where SendingDomainRemove checks
             // resend_domain_id, the trace of the first step.
             row.applied = [&t] { return t.tenantRow().value("sender_domain").isNull() ? 1 : 0; };
             // With the removal successful, this returns the outcome of the domainClear slot.
             row.shown = [&t] { return t.removalShown(); };
             row.saysNoBody = kRowSaysNo;
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"contact_email", "desk@colleague.test"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"contact_email", "desk@colleague.test"}}); };
             return row;
         }},
        {"MarkUpload",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_logo"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             // Shared between two lambdas that outlive this factory call: prepare fills it in and
             // applied reads it later. Capturing a plain string by value would give each lambda
             // its own copy, and applied would compare with an empty one.
             auto old = std::make_shared<QString>();
             row.prepare = [&t, old] {
                 t.run(t.store().loadProfile(true));
                 *old = t.tenantRow().value("logo_url").toString();
             };
             row.start = [&t] { return t.discard(t.store().uploadArtwork(BrandSlot::mark, "png bytes", "image/png")); };
             // The new address is not known in advance, so any difference from the remembered one
             // counts as applied. An upload that ended at the same address would give 0.
             row.applied = [&t, old] { return t.tenantRow().value("logo_url").toString() != *old ? 1 : 0; };
             row.shown = [&t] { return t.shownOf(K::markUpload); };
             row.saysNoBody = kRowSaysNo;
             // The mark is being written, so the colleague changes the wordmark's ink columns. The
             // wordmark rows do the reverse and change the mark's ink.
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}}); };
             return row;
         }},
        {"WordmarkUpload",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_wordmark"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             auto old = std::make_shared<QString>();
             // The old address must be read before start runs; taken later, it could already be
             // the new one and applied would give 0 for a write that landed.
             row.prepare = [&t, old] {
                 t.run(t.store().loadProfile(true));
                 *old = t.tenantRow().value("logo_wordmark_url").toString();
             };
             row.start = [&t] { return t.discard(t.store().uploadArtwork(BrandSlot::wordmark, "png bytes", "image/png")); };
             row.applied = [&t, old] { return t.tenantRow().value("logo_wordmark_url").toString() != *old ? 1 : 0; };
             row.shown = [&t] { return t.shownOf(K::wordmarkUpload); };
             row.saysNoBody = kRowSaysNo;
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"logo_ink", "dark"}, {"logo_ink_source", "declared"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"logo_ink", "dark"}, {"logo_ink_source", "declared"}}); };
             return row;
         }},
        {"WordmarkRemoval",
         [](T &t) {
             WriteFaultRow row;
             // Upload and removal go through the same RPC, but each reports in its own slot, so
             // shown below must name wordmarkRemoval and not wordmarkUpload.
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_wordmark"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.prepare = [&t] { t.run(t.store().loadProfile(true)); };
             row.start = [&t] { return t.discard(t.store().removeWordmark(BrandSlot::wordmark)); };
             // The removal has to leave a JSON null. An empty string would not count, and the
             // starting row must have a wordmark for 0 to mean not yet removed.
             row.applied = [&t] { return t.tenantRow().value("logo_wordmark_url").isNull() ? 1 : 0; };
             row.shown = [&t] { return t.shownOf(K::wordmarkRemoval); };
             row.saysNoBody = kRowSaysNo;
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"logo_ink", "dark"}, {"logo_ink_source", "declared"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"logo_ink", "dark"}, {"logo_ink_source", "declared"}}); };
             return row;
         }},
        {"DarkWordmarkUpload",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_wordmark_dark"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             // Again one string shared by prepare and applied, this time for the dark wordmark's
             // own column.
             auto old = std::make_shared<QString>();
             row.prepare = [&t, old] {
                 t.run(t.store().loadProfile(true));
                 *old = t.tenantRow().value("logo_wordmark_dark_url").toString();
             };
             row.start = [&t] {
                 return t.discard(t.store().uploadArtwork(BrandSlot::wordmarkDark, "png bytes", "image/png"));
             };
             row.applied = [&t, old] { return t.tenantRow().value("logo_wordmark_dark_url").toString() != *old ? 1 : 0; };
             row.shown = [&t] { return t.shownOf(K::wordmarkDarkUpload); };
             row.saysNoBody = kRowSaysNo;
             // The light wordmark's ink changes while the dark one is uploaded, two neighbouring
             // sets of columns in the same tenant row that must not overwrite each other.
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}}); };
             return row;
         }},
        {"DarkWordmarkRemoval",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_update_tenant_wordmark_dark"));
             row.checkRead = localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_tenants"));
             row.prepare = [&t] { t.run(t.store().loadProfile(true)); };
             row.start = [&t] { return t.discard(t.store().removeWordmark(BrandSlot::wordmarkDark)); };
             // Looks at the dark column alone, so removing the light wordmark by mistake would
             // leave this at 0.
             row.applied = [&t] { return t.tenantRow().value("logo_wordmark_dark_url").isNull() ? 1 : 0; };
             row.shown = [&t] { return t.shownOf(K::wordmarkDarkRemoval); };
             row.saysNoBody = kRowSaysNo;
             row.anotherChange = [&t] { colleague::changeTenant(t.rest(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostTenantShown(t.rest(), t.store().profile(), {{"logo_wordmark_ink", "dark"}, {"logo_wordmark_ink_source", "declared"}}); };
             return row;
         }},
        {"TeamInvite",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_invite_team_member"));
             row.typedText = QStringLiteral("new.person@orvo-tovel.test");
             // The team is loaded before the fields are filled in. The name is set as well as the
             // address because applied needs both to recognise this invitation.
             row.prepare = [&t, text = row.typedText] {
                 t.run(t.store().loadTeam());
                 t.store().setInviteEmail(text);
                 t.store().setInviteName(QStringLiteral("New Person"));
             };
             row.start = [&t] { return t.discard(t.store().inviteTeamMember()); };
             // Matches on address and name together. If only the colleague's invitation to the
             // same address exists, its different name keeps it from being counted as this one.
             row.applied = [&t] {
                 return colleague::invitationsOf(t.rest(), QStringLiteral("new.person@orvo-tovel.test"),
                                                 QStringLiteral("New Person"));
             };
             row.shown = [&t] { return t.shownOf(K::invite); };
             row.typed = [&t] { return t.store().inviteEmail(); };
             // A colleague invites the same address under another name and role: their
             // invitation is no receipt of this one.
             row.anotherChange = [&t] { colleague::invitesTheSameAddress(t.rest(), QStringLiteral("new.person@orvo-tovel.test")); };
             // The text is the reason the read-back is limited here: an empty list proves that
             // nothing was stored, but an entry for the address cannot prove whose invitation it
             // is.
             row.readShowsOnlyAbsence = "the invitations list names no invitee's name or role";
             row.anotherChangeLost = [&t] { return colleague::lostInvitation(t.rest(), QStringLiteral("new.person@orvo-tovel.test")); };
             // A lost invitation is settled by reading the open invitations.
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_invites"));
             return row;
         }},
        {"TeamInviteResend",
         [](T &t) {
             WriteFaultRow row;
             row.request = function("orvo-send-team-invite");
             row.prepare = [&t] { t.run(t.store().loadTeam()); };
             row.start = [&t] { return t.discard(t.store().resendTeamInvite(QString::fromLatin1(kPendingInvite))); };
             // The raw number of calls, not a yes or no, so a resend that went out twice gives 2.
             row.applied = [&t] { return int(t.functionCalls("orvo-send-team-invite")); };
             row.shown = [&t] { return t.shownOf(K::teamAction); };
             row.saysNoBody = QByteArray(R"({"success":false})");
             row.refusal = localbackend::HttpResponse::json(400, QJsonObject{{"error", "Refused for the test."}});
             // Goes with the absence of a checkRead in this row: the store has no read that would
             // settle whether the mail was sent.
             row.noReadBack = true;
             // The colleague renames the very invitation being resent, so both changes meet on one
             // row.
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             return row;
         }},
        {"TeamInviteRevoke",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_revoke_team_invite"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_invites"));
             row.prepare = [&t] { t.run(t.store().loadTeam()); };
             row.start = [&t] { return t.discard(t.store().revokeTeamInvite(QString::fromLatin1(kPendingInvite))); };
             // Counts every revoked invitation in the table, not just the one addressed by id. The
             // starting data must hold none for 0 to mean not applied, and revoking more than one
             // would show as 2 or more.
             row.applied = [&t] { return t.rowsWhere("orvo_tenant_team_invites", "status", QStringLiteral("revoked")); };
             row.shown = [&t] { return t.shownOf(K::teamAction); };
             row.saysNoBody = kRowSaysNo;
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             return row;
         }},
        {"TeamInviteDelete",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_delete_team_invite"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_invites"));
             row.prepare = [&t] { t.run(t.store().loadTeam()); };
             row.start = [&t] { return t.discard(t.store().deleteTeamInvite(QString::fromLatin1(kPendingInvite))); };
             row.applied = [&t] {
                 // Turns presence into absence: while the invitation exists this is 1 - 1 = 0, and
                 // once deleted 1 - 0 = 1.
                 return 1 - t.rowsWhere("orvo_tenant_team_invites", "id", QString::fromLatin1(kPendingInvite));
             };
             row.shown = [&t] { return t.shownOf(K::teamAction); };
             row.saysNoBody = kRowSaysNo;
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kInvites, "id", QString::fromLatin1(kPendingInvite), {{"display_name", "Noor Ek (colleague)"}}); };
             return row;
         }},
        {"TeamMemberRemoval",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_remove_team_member"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_team_members"));
             row.prepare = [&t] { t.run(t.store().loadTeam()); };
             // Takes the member's user id, the same value applied looks up in the user_id column.
             row.start = [&t] { return t.discard(t.store().removeTeamMember(QString::fromLatin1(kOperatorMember))); };
             row.applied = [&t] {
                 return 1 - t.rowsWhere("orvo_tenant_team_members", "user_id", QString::fromLatin1(kOperatorMember));
             };
             row.shown = [&t] { return t.shownOf(K::teamAction); };
             row.saysNoBody = kRowSaysNo;
             // The role is changed on the member who is being removed, so the colleague's edit
             // lands on the row the request targets.
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kMembers, "user_id", QString::fromLatin1(kOperatorMember), {{"role", "admin"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kMembers, "user_id", QString::fromLatin1(kOperatorMember), {{"role", "admin"}}); };
             return row;
         }},
        {"DeviceRemoval",
         [](T &t) {
             WriteFaultRow row;
             // The three device rows leave saysNoBody at its default, unlike the other rows.
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_remove_varrow_device"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_varrow_devices"));
             row.prepare = [&t] { t.run(t.store().loadVarrowDevices()); };
             row.start = [&t] { return t.discard(t.store().removeVarrowDevice(QString::fromLatin1(kDevice))); };
             // Devices are found by device_id. The result is 0 while the device is listed and 1
             // once its row is gone.
             row.applied = [&t] { return 1 - t.rowsWhere("orvo_varrow_devices", "device_id", QString::fromLatin1(kDevice)); };
             row.shown = [&t] { return t.shownOf(K::deviceAction); };
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kDevice), {{"display_name", "Renamed by a colleague"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kDevice), {{"display_name", "Renamed by a colleague"}}); };
             return row;
         }},
        {"DeviceRevoke",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_revoke_varrow_device"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_varrow_devices"));
             row.prepare = [&t] { t.run(t.store().loadVarrowDevices()); };
             row.start = [&t] { return t.discard(t.store().revokeVarrowDevice(QString::fromLatin1(kFrontDoor))); };
             // Revoking keeps the row, so absence cannot be the sign here. The loop finds the
             // device and asks whether revoked_at holds a string: a timestamp gives 1, null or a
             // missing field gives 0, and so does a device that is not in the table.
             row.applied = [&t] {
                 for (const QJsonValue &device : t.rest().tableRows(QStringLiteral("orvo_varrow_devices"))) {
                     const QJsonObject d = device.toObject();
                     if (d.value("device_id").toString().compare(QLatin1String(kFrontDoor), Qt::CaseInsensitive) == 0)
                         return d.value("revoked_at").isString() ? 1 : 0;
                 }
                 return 0;
             };
             row.shown = [&t] { return t.shownOf(K::deviceAction); };
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kFrontDoor), {{"display_name", "Renamed by a colleague"}}); };
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kFrontDoor), {{"display_name", "Renamed by a colleague"}}); };
             return row;
         }},
        {"DeviceRename",
         [](T &t) {
             WriteFaultRow row;
             row.request = StandIn::rpcMatch(QStringLiteral("orvo_console_rename_varrow_device"));
             row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_varrow_devices"));
             // The device list is loaded first, as in the other device rows, so the store knows
             // the device before it is asked to rename it.
             row.prepare = [&t] { t.run(t.store().loadVarrowDevices()); };
             row.start = [&t] {
                 return t.discard(t.store().renameVarrowDevice(QString::fromLatin1(kDevice), QStringLiteral("Bar & tablet")));
             };
             // Searches by the new name across all devices, so no device may carry that name
             // beforehand. The ampersand again catches text that was escaped on its way.
             row.applied = [&t] { return t.rowsWhere("orvo_varrow_devices", "display_name", QStringLiteral("Bar & tablet")); };
             row.shown = [&t] { return t.shownOf(K::deviceAction); };
             // A colleague revokes the device while its rename is out.
             row.anotherChange = [&t] { colleague::changeRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kDevice), {{"revoked_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)}, {"has_token", false}}); };
             // As with the sign-in time, the moment of revoking is not kept, so "recent" is passed
             // for it, while has_token is checked against the plain value false.
             row.anotherChangeLost = [&t] { return colleague::lostRow(t.rest(), colleague::kDevices, "device_id", QString::fromLatin1(kDevice), {{"revoked_at", "recent"}, {"has_token", false}}); };
             return row;
         }},
    };
    return table;
}

TEST_P(SettingsWriteFaultTest, HoldsTheWriteRules)
{
    // The first part of the parameter is the entry's position in rows(), the second the fault to
    // apply.
    const auto &[row, fault] = GetParam();
    // The row is built here, inside the running test, because its lambdas hold a reference to this
    // fixture. The checked at() throws on a position outside the table instead of reading past its
    // end.
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// Evaluated when googletest registers its tests, before any fixture exists. Cases and names come
// from the same table so that they stay in step. Googletest requires unique test names made of
// letters, digits and underscores, a limit to keep in mind when naming a new entry.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsWriteFaultTest, writeFaultCases(SettingsWriteFaultTest::rows()),
                         writeFaultCaseName(SettingsWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
