#include "directory/state/DirectoryStateTestSupport.h"

#include "appstate/AppStateTestAccess.h"
#include "platform/diagnostics/Diagnostics.h"
#include "support/WriteFaultMatrix.h"
#include "workspace/WriteOutcome.h"

#include <QJsonArray>

namespace orvo::test {
namespace {

constexpr char kList[] = "orvo_console_list_member_invites";
constexpr char kIssue[] = "orvo_console_issue_member_invite";

// Seeding here goes around the issue procedure, so a seeded invite adds nothing to the counts of
// issue requests.
class InvitesTest : public DirectoryStateTest
{
protected:
    // Every invite gets the same `created_at`, so a test that depends on order has to overwrite
    // it. The far `expires_at` keeps the invite open unless a test ages it.
    QJsonObject addInvite(const QString &email, const QString &status = QStringLiteral("sent"))
    {
        QJsonObject invite{{QStringLiteral("invite_id"), uuidText(QUuid::createUuid())},
                           {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                           {QStringLiteral("email"), email},
                           {QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z")},
                           {QStringLiteral("expires_at"), QStringLiteral("2099-01-01T00:00:00Z")},
                           {QStringLiteral("delivery_status"), status},
                           {QStringLiteral("is_expired"), false}};
        directory->invites.append(invite);
        // The caller gets a copy. Changing it does not touch the stored row, so a test must write
        // it back or edit `directory->invites.last()` in place.
        return invite;
    }
    // The display name comes out as, for example, "Ana Ro", the form in which the batch's error
    // lines name a contact. No e-mail is passed as `std::nullopt`, and a linked contact gets a
    // random member id that matches no seeded member.
    LegacyContact contact(const QString &name, std::optional<QString> email, bool linked = false)
    {
        LegacyContact person;
        person.id = QUuid::createUuid();
        person.firstName = name;
        person.lastName = QStringLiteral("Ro");
        person.displayName = name + QStringLiteral(" Ro");
        person.primaryEmail = std::move(email);
        if (linked)
            person.orvoMemberId = QUuid::createUuid();
        return person;
    }
    // Keeps the store's order, so comparing the result with a list checks the sorting as well as
    // the content.
    QStringList inviteEmails() const
    {
        QStringList emails;
        for (const MemberInvite &invite : store->invites())
            emails.append(invite.email);
        return emails;
    }
};

// Loads three times: without filters, with both filters set, and with the service failing.
TEST_F(InvitesTest, TheListIsAskedAsTheFiltersSay)
{
    addInvite(QStringLiteral("ana@x.test"));
    await(store->loadInvites(), kStandInFinishes);
    EXPECT_EQ(inviteEmails(), QStringList{QStringLiteral("ana@x.test")});
    EXPECT_TRUE(store->hasLoadedInvites());
    QJsonObject sent = standIn.callsOf(QString::fromLatin1(kList)).last();
    // An unset filter is left out of the request altogether, not sent as an empty value.
    EXPECT_FALSE(sent.contains(QStringLiteral("p_q")));
    EXPECT_FALSE(sent.contains(QStringLiteral("p_status")));
    // This is the page size that later tests step over, with 51 and 56 invites.
    EXPECT_EQ(sent.value(QStringLiteral("p_limit")).toInt(), 50);

    // A search of blanks goes out exactly as typed. Only the lookup of a single address trims its
    // input.
    store->setInvitesSearch(QStringLiteral("  "));
    store->setInvitesStatusFilter(QStringLiteral("pending"));
    await(store->loadInvites(), kStandInFinishes);
    sent = standIn.callsOf(QString::fromLatin1(kList)).last();
    EXPECT_EQ(sent.value(QStringLiteral("p_q")).toString(), QStringLiteral("  "));
    EXPECT_EQ(sent.value(QStringLiteral("p_status")).toString(), QStringLiteral("pending"));

    standIn.fail(QString::fromLatin1(kList), QStringLiteral("XX000"), QStringLiteral("boom"));
    await(store->loadInvites(), kStandInFinishes);
    EXPECT_EQ(store->invitesError(), QStringLiteral("boom"));
    // The flag stays set from the earlier loads: a failed reload reports its error but does not
    // turn the list back into one that was not yet read.
    EXPECT_TRUE(store->hasLoadedInvites());
    EXPECT_FALSE(store->invitesLoading());
}

// The service lists the newest invite first and reads an invite past its
// expiry as expired, whenever it was made.
TEST_F(InvitesTest, NewestFirstAndExpiredByTheClock)
{
    // The row still says `is_expired` false. Only `expires_at`, set to yesterday, can make it read
    // as expired below.
    QJsonObject old = addInvite(QStringLiteral("old@x.test"));
    old.insert(QStringLiteral("created_at"), QStringLiteral("2026-01-01T00:00:00Z"));
    old.insert(QStringLiteral("expires_at"), QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate));
    directory->invites.last() = old;
    QJsonObject later = addInvite(QStringLiteral("later@x.test"));
    later.insert(QStringLiteral("created_at"), QStringLiteral("2026-03-01T00:00:00Z"));
    directory->invites.last() = later;
    // Rows now stand in the order old, later, new, and the expected list is the exact reverse, so
    // returning them as inserted would fail.
    ASSERT_TRUE(await(store->issueInvite(QStringLiteral("new@x.test"), QStringLiteral("Nu")), kStandInFinishes));
    await(store->loadInvites(), kStandInFinishes);
    EXPECT_EQ(inviteEmails(), (QStringList{QStringLiteral("new@x.test"), QStringLiteral("later@x.test"),
                                           QStringLiteral("old@x.test")}));
    // Asserted, not just expected, because `first()` and `last()` below need a list that is not
    // empty.
    ASSERT_EQ(store->invites().size(), 3);
    EXPECT_TRUE(store->invites().last().isExpired);
    EXPECT_FALSE(store->invites().first().isExpired);
}

// Two loads overlap and the older one is answered last. Its result must not replace the list of
// the newer search.
TEST_F(InvitesTest, AnOlderSearchAnsweringLateIsDropped)
{
    addInvite(QStringLiteral("ana@x.test"));
    addInvite(QStringLiteral("bo@x.test"));
    store->setInvitesSearch(QStringLiteral("ana"));
    // Holds just the next list call. The second load, for "bo", passes the held one and completes
    // first.
    standIn.suspendNext(QString::fromLatin1(kList));
    Running first(store->loadInvites());
    // The first request must have arrived before the search changes. Otherwise the second load
    // could be the one held, and waiting for it would not end in time.
    ASSERT_TRUE(standIn.waitForSuspended());
    store->setInvitesSearch(QStringLiteral("bo"));
    await(store->loadInvites(), kStandInFinishes);
    standIn.releaseSuspended();
    ASSERT_TRUE(first.finish());
    EXPECT_EQ(inviteEmails(), QStringList{QStringLiteral("bo@x.test")});
    // Dropping the late answer must not leave the loading flag set.
    EXPECT_FALSE(store->invitesLoading());
}

TEST_F(InvitesTest, FindingAnInviteNormalisesTheAddress)
{
    addInvite(QStringLiteral("Ana@X.test"));
    // An address that is blank after trimming finds nothing and costs no request, which the count
    // of zero confirms.
    EXPECT_FALSE(await(store->findInvite(QStringLiteral(" \t ")), kStandInFinishes));
    EXPECT_EQ(callCount(kList), 0);
    const std::optional<MemberInvite> found = await(store->findInvite(QStringLiteral("  ANA@x.TEST\t")), kStandInFinishes);
    ASSERT_TRUE(found);
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kList)).last().value(QStringLiteral("p_q")).toString(),
              QStringLiteral("ana@x.test"));
    EXPECT_FALSE(store->invitesLoading());
}

// An invite whose e-mail did not go out is never reported as sent.
TEST_F(InvitesTest, AnInviteWhoseMailFailedIsReportedSo)
{
    EXPECT_TRUE(await(store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana")), kStandInFinishes));
    EXPECT_FALSE(store->actionError());
    EXPECT_EQ(directory->invites.last().value(QStringLiteral("delivery_status")).toString(), QStringLiteral("sent"));

    directory->inviteMailFails = true;
    // True here means that the invite exists, not that its mail went out. A caller has to read
    // `actionError()` as well to learn of the failed mail.
    EXPECT_TRUE(await(store->issueInvite(QStringLiteral("bo@x.test"), std::nullopt), kStandInFinishes))
        << "the invite was created";
    EXPECT_EQ(store->actionError(),
              QStringLiteral("The invite was created, but its e-mail could not be sent. Use Resend to try again."));
    // The test has not loaded the list itself, so issuing must have refreshed it.
    EXPECT_TRUE(inviteEmails().contains(QStringLiteral("bo@x.test")));
    EXPECT_FALSE(store->actionInProgress());

    const QString inviteId = directory->invites.last().value(QStringLiteral("invite_id")).toString();
    // Unlike an issue, a resend returns false when the mail fails, since it has no new invite to
    // show for it.
    EXPECT_FALSE(await(store->resendInvite(inviteId), kStandInFinishes));
    EXPECT_EQ(store->actionError(),
              QStringLiteral("The invite was marked as re-sent, but its e-mail could not be sent. Try again."));
    directory->inviteMailFails = false;
    EXPECT_TRUE(await(store->resendInvite(inviteId), kStandInFinishes));

    // The invite for this address is still open from above, so a second one is refused. The text
    // and the code are checked apart: the text is for the operator, the code for the program.
    EXPECT_FALSE(await(store->issueInvite(QStringLiteral("bo@x.test"), std::nullopt), kStandInFinishes));
    // The refusal word is the store's code to map; the operator never reads it.
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kNotSavedText));
    EXPECT_EQ(store->actionErrorCode(), QStringLiteral("active_invite_exists"));
}

// An issue answered after the session moved landed nowhere and asked for no
// e-mail: it is not shown sent. The next press, with the invites read since,
// finds the invite it made, issues nothing more and sends the e-mail.
TEST_F(InvitesTest, AnIssueThatLandedNowhereSendsItsMailOnTheNextPress)
{
    await(store->loadInvites(), kStandInFinishes);
    standIn.suspendNext(QString::fromLatin1(kIssue));
    // The call is started without waiting, because the test must act while it is held. The shared
    // state keeps the result for reading once the call is done.
    auto first = std::make_shared<detail::AwaitState<bool>>();
    detail::drive(store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana")), first);
    ASSERT_TRUE(standIn.waitForSuspended());
    // The generation moves after the request has reached the service and before its answer is
    // released, so the invite is made but the answer belongs to an earlier session.
    AppStateTestAccess::advanceGeneration(appState());
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
    // A missing result counts as true, so a call that gave no result fails this check instead of
    // passing as "not sent". The other `value_or(true)` checks work the same way.
    EXPECT_FALSE(first->result.value_or(true)) << "not shown sent";
    ASSERT_EQ(directory->invites.size(), 1);
    // The row exists without `delivered_at`, which shows that no mail was sent for it. The second
    // press must add the field to this same row.
    EXPECT_FALSE(directory->invites.first().contains(QStringLiteral("delivered_at")));

    await(store->loadInvites(), kStandInFinishes);
    ASSERT_EQ(inviteEmails(), QStringList{QStringLiteral("ana@x.test")});
    EXPECT_TRUE(await(store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana")), kStandInFinishes))
        << store->actionError().value_or(QString()).toStdString();
    // The count covers both presses, so one request in all proves that the second press reused the
    // invite.
    EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(kIssue)).size(), 1) << "not issued again";
    ASSERT_EQ(directory->invites.size(), 1);
    EXPECT_TRUE(directory->invites.first().contains(QStringLiteral("delivered_at")));
    EXPECT_FALSE(store->actionError());
}

// Six contacts take six different paths: one is sent, four are skipped before issuing and one is
// refused, so the three counts add up to 6.
TEST_F(InvitesTest, ABatchReportsEveryContact)
{
    addInvite(QStringLiteral("dup@x.test"));
    addMemberDetail(QStringLiteral("m1"), QStringLiteral("Mem"));
    directory->memberDetails[QStringLiteral("m1")].insert(QStringLiteral("preferred_email"), QStringLiteral("mem@x.test"));
    // Bo is both linked and without an e-mail and is reported as "no email", so that check comes
    // before the one for a link. Cy has a usable address and is skipped for the link alone.
    const QList<LegacyContact> contacts{
        contact(QStringLiteral("Ana"), QStringLiteral("ana@x.test")),
        contact(QStringLiteral("Bo"), std::nullopt, true),
        contact(QStringLiteral("Cy"), QStringLiteral("cy@x.test"), true),
        contact(QStringLiteral("Di"), QStringLiteral("dup@x.test")),
        contact(QStringLiteral("Ed"), QStringLiteral("mem@x.test")),
        contact(QStringLiteral("Fa"), QStringLiteral("not-an-address")),
    };
    const BatchInviteResult result = await(store->issueBatchInvites(contacts), kStandInFinishes);
    EXPECT_EQ(result.sent, 1);
    EXPECT_EQ(result.skipped, 4);
    EXPECT_EQ(result.failed, 1);
    // The lines follow the order of the contacts, and one that was sent, like Ana, adds none.
    EXPECT_EQ(result.errors, (QStringList{QStringLiteral("Bo Ro: no email"), QStringLiteral("Cy Ro: already linked"),
                                          QStringLiteral("Di Ro: active invite exists"),
                                          QStringLiteral("Ed Ro: already a Orvo member"),
                                          // The console's sentence for the code, never the server's text.
                                          QStringLiteral("Fa Ro: Check the required fields and choices, then save again.")}));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kIssue)).first().value(QStringLiteral("p_full_name")).toString(),
              QStringLiteral("Ana Ro"));
    EXPECT_FALSE(store->actionInProgress());

    directory->inviteMailFails = true;
    const BatchInviteResult unsent =
        await(store->issueBatchInvites({contact(QStringLiteral("Gus"), QStringLiteral("gus@x.test"))}), kStandInFinishes);
    // A batch counts an invite whose mail failed as failed, although a single issue returns true
    // for the same case.
    EXPECT_EQ(unsent.sent, 0);
    EXPECT_EQ(unsent.failed, 1);
    EXPECT_EQ(unsent.errors, QStringList{QStringLiteral("Gus Ro: invite created, but its e-mail could not be sent")});

    // An empty batch is valid and gives a result equal to a default one, with no error lines.
    const BatchInviteResult none = await(store->issueBatchInvites({}), kStandInFinishes);
    EXPECT_EQ(none, BatchInviteResult());
}

// A lost issue's answer while another operator revokes the invite it made,
// before the check reads: the revoked invite may be this one, so the outcome
// is unclear, never "not saved" (the invite was made).
TEST_F(InvitesTest, ALostIssueWhoseInviteWasRevokedSinceStaysUnclear)
{
    // Read before anything is held, so the list call suspended below is the store's own check
    // after the lost answer and not this load.
    await(store->loadInvites(), kStandInFinishes);
    // Generic over the started call, because a batch and a single issue finish with different
    // result types. It returns the finished state for the caller to inspect.
    const auto lostWhileRevoked = [&](auto issuing) {
        // The service makes the invite first and then answers 504, so the store sees a failure for
        // a write that took place.
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kIssue)),
                         localbackend::Fault::applyThenRespond(localbackend::HttpResponse::json(504, QJsonObject{})));
        standIn.suspendNext(QString::fromLatin1(kList));
        auto done = issuing();
        EXPECT_TRUE(standIn.waitForSuspended()) << "the check reads the invites";
        EXPECT_FALSE(directory->invites.isEmpty()) << "the issue was made";
        // GoogleTest's fatal assertions need a function returning void, and this lambda returns a
        // value. The explicit test therefore guards `last()` on an empty list.
        if (!directory->invites.isEmpty())
            directory->invites.last().insert(QStringLiteral("revoked_at"), QStringLiteral("2026-01-02T00:00:00Z"));
        standIn.releaseSuspended();
        EXPECT_TRUE(waitUntil([&] { return done->done; }, kStandInFinishes));
        return done;
    };

    const auto batch = lostWhileRevoked([&] {
        auto state = std::make_shared<detail::AwaitState<BatchInviteResult>>();
        detail::drive(store->issueBatchInvites({contact(QStringLiteral("Ana"), QStringLiteral("ana@x.test"))}), state);
        return state;
    });
    // If the batch gave no result, the default has `unclear` at 0 and the check for 1 below fails.
    const BatchInviteResult result = batch->result.value_or(BatchInviteResult());
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(result.unclear, 1);
    EXPECT_EQ(result.errors, QStringList{QStringLiteral("Ana Ro: the answer did not arrive; check the invites before "
                                                        "sending again")});

    // Another address is used, so this issue does not meet the invite or the open question left by
    // the batch.
    const auto single = lostWhileRevoked([&] {
        auto state = std::make_shared<detail::AwaitState<bool>>();
        detail::drive(store->issueInvite(QStringLiteral("bo@x.test"), QStringLiteral("Bo")), state);
        return state;
    });
    EXPECT_FALSE(single->result.value_or(true));
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearText));
    EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(kIssue)).size(), 2) << "each issued once";
}

// Covers a service that answers but reports no success, an unknown id, and an action the invite's
// state rules out.
TEST_F(InvitesTest, RefusedActionsAreFailuresAndKeepTheSelection)
{
    const QJsonObject invite = addInvite(QStringLiteral("ana@x.test"));
    const QString id = invite.value(QStringLiteral("invite_id")).toString();
    await(store->loadInvites(), kStandInFinishes);
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::invite;
    selection.inviteId = id;
    store->setSelection(selection);

    // The request itself succeeds and only the row says false. The store must read that field, or
    // it would take the invite for deleted and drop the selection.
    standIn.answer(QStringLiteral("orvo_console_delete_member_invite"),
                   QJsonArray{QJsonObject{{QStringLiteral("success"), false}}});
    EXPECT_FALSE(await(store->deleteInvite(id), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("delete_failed"));
    EXPECT_TRUE(store->selection());

    EXPECT_FALSE(await(store->revokeInvite(QStringLiteral("unknown")), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("invite_not_found"));
    // This revoke has to succeed first: the resend after it is refused because the invite is now
    // revoked.
    EXPECT_TRUE(await(store->revokeInvite(id), kStandInFinishes));
    EXPECT_FALSE(await(store->resendInvite(id), kStandInFinishes));
    EXPECT_EQ(store->actionError(), QStringLiteral("invite_revoked"));
}

// A delete whose answer was lost, not applied, is judged by the invite still
// listed: behind a full page of newer invites to the address it is there.
TEST_F(InvitesTest, ALostDeleteIsJudgedPastAFullPageOfNewerInvites)
{
    const QString id = addInvite(QStringLiteral("ana@x.test")).value(QStringLiteral("invite_id")).toString();
    for (int i = 0; i < 50; ++i)
        addInvite(QStringLiteral("ana@x.test"));
    // Starts at 1 to leave the target with its January date. The 50 others are dated February, so
    // newest first puts the target at place 51, just past a page of 50.
    for (qsizetype i = 1; i < directory->invites.size(); ++i)
        directory->invites[i].insert(QStringLiteral("created_at"), QStringLiteral("2026-02-01T00:00:00Z"));
    await(store->loadInvites(), kStandInFinishes);
    ASSERT_EQ(store->invites().size(), 51);

    // The fault answers 503 without applying the delete. With the invite still listed, the store
    // can say "not saved" instead of "unclear".
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_console_delete_member_invite")), localbackend::Fault::status(503));
    EXPECT_FALSE(await(store->deleteInvite(id), kStandInFinishes)) << "shown deleted";
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kNotSavedText));
    EXPECT_EQ(directory->invites.size(), 51);
}

// The unselected invite is deleted first, which shows that the selection is cleared by a matching
// id and not by any delete.
TEST_F(InvitesTest, DeletingTheSelectedInviteClearsTheSelection)
{
    const QString id = addInvite(QStringLiteral("ana@x.test")).value(QStringLiteral("invite_id")).toString();
    const QString other = addInvite(QStringLiteral("bo@x.test")).value(QStringLiteral("invite_id")).toString();
    await(store->loadInvites(), kStandInFinishes);
    DirectorySelection selection;
    selection.kind = DirectorySelection::Kind::invite;
    selection.inviteId = id;
    store->setSelection(selection);
    EXPECT_TRUE(await(store->deleteInvite(other), kStandInFinishes));
    EXPECT_TRUE(store->selection());
    EXPECT_TRUE(await(store->deleteInvite(id), kStandInFinishes));
    EXPECT_FALSE(store->selection());
    // No load follows the deletes here, so the store itself brings its list up to date.
    EXPECT_TRUE(store->invites().isEmpty());
}

// An issue whose answer was lost, while a colleague invites more addresses
// that the check's search by address also lists (each holds it), newer than
// the operator's invite: more than a page of them. The check reads every page,
// so it finds the invite as sent and asks, never takes it for not made.
TEST_F(InvitesTest, ALostIssuesCheckReadsPastThePage)
{
    await(store->loadInvites(), kStandInFinishes);
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kIssue)),
                     localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
    standIn.suspendNext(QString::fromLatin1(kList));
    auto issued = std::make_shared<detail::AwaitState<bool>>();
    detail::drive(store->issueInvite(QStringLiteral("ana@x.test"), QStringLiteral("Ana")), issued);
    ASSERT_TRUE(standIn.waitForSuspended());
    for (int i = 0; i < 55; ++i) {
        addInvite(QStringLiteral("%1.ana@x.test").arg(i));
        // The date in 2099 places these rows ahead of the issued invite. The seconds are padded to
        // two digits, so i = 7 gives "00:00:07" and the timestamp stays valid.
        directory->invites.last().insert(QStringLiteral("created_at"), QStringLiteral("2099-06-01T00:00:%1Z").arg(i % 60, 2, 10, QLatin1Char('0')));
    }
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return issued->done; }, kStandInFinishes));
    standIn.clearFaults();
    EXPECT_FALSE(issued->result.value_or(true));
    // The check found a matching invite but cannot tell whose it is, so the issue still returns
    // false and leaves the question to the operator.
    EXPECT_TRUE(store->inviteIssueFoundUnowned(QStringLiteral("ana@x.test")))
        << store->actionError().value_or(QString()).toStdString();
    EXPECT_EQ(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kIssue)).size(), 1) << "not sent again";
}

// What a lost issue asks is what its last check read: the invite as sent it
// named revoked since, the next check cannot tell and no longer says a
// matching invite exists (nor offers to keep it), and mails nothing.
TEST_F(InvitesTest, ALostIssuesQuestionIsWhatItsLastCheckRead)
{
    await(store->loadInvites(), kStandInFinishes);
    const QString ana = QStringLiteral("ana@x.test");
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(kIssue)),
                     localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
    // The first press makes the invite and loses the answer. Its check then finds the invite open,
    // which raises the question that the second press must withdraw.
    EXPECT_FALSE(await(store->issueInvite(ana, QStringLiteral("Ana")), kStandInFinishes));
    standIn.clearFaults();
    ASSERT_TRUE(store->inviteIssueFoundUnowned(ana)) << store->actionError().value_or(QString()).toStdString();

    // Revoking the row between the presses means that the next check finds no open match. The
    // earlier finding must not be carried over.
    directory->invites.last().insert(QStringLiteral("revoked_at"), QStringLiteral("2099-06-01T00:00:00Z"));
    ++directory->version;
    EXPECT_FALSE(await(store->issueInvite(ana, QStringLiteral("Ana")), kStandInFinishes));
    EXPECT_FALSE(store->inviteIssueFoundUnowned(ana)) << "no invite as sent is open";
    EXPECT_NE(store->actionError(), QString::fromUtf8(WriteOutcome::kUnclearFoundText));
    // One issue call over both presses: while the outcome is unclear, pressing again checks and
    // does not send a second invite.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(kIssue)).size(), 1) << "not sent again";
}

} // namespace
} // namespace orvo::test
