// A link's create whose answer was lost while a colleague made a link for
// the same collaborator: the check cannot tell the two apart, so it never
// takes the colleague's as its receipt; the operator keeps the one found or
// makes another, and beside several none is kept unseen.
#include "events/state/EventsStateTestSupport.h"

#include "events/service/EventsService.h"
#include "localbackend/Fault.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"

#include <algorithm>

namespace orvo::test {
namespace {

class EventsLinkCreateFoundTest : public EventsStateTest
{
protected:
    QList<QJsonObject> links(QUuid eventId) const
    {
        return events->shares.value(localbackend::EventsStandIn::key(uuidText(eventId)));
    }
};

TEST_F(EventsLinkCreateFoundTest, AColleaguesEqualLinkInsideALostAnswerIsNeverTakenAsTheReceipt)
{
    // The equal links found are applied plus colleague: 2, 2, 1 and 1 down the rows. Making
    // another adds one to that, so the second row ends at 3 links and the third at 2, while
    // keeping the only one found leaves 1.
    const struct
    {
        const char *what;
        bool applied;      // the operator's create was made before its answer was lost
        bool colleague;    // a colleague made a link for the same collaborator inside it
        // Given only with the third press; the first two presses carry no choice.
        FoundRecordChoice answer;
        int linksAfter;    // 0: the answer is not taken
        // Counted over the whole round with the lost create included: 1 means the choice sent
        // nothing more, 2 that it sent one further create.
        int createsSent;
    } cases[] = {
        // Two equal links, either may be the operator's: keeping one could
        // leave the other unseen, so keep is not taken and the count shown.
        {"made, and a colleague made the same: keep", true, true, FoundRecordChoice::keepFound, 0, 1},
        {"made, and a colleague made the same: another", true, true, FoundRecordChoice::makeAnother, 3, 2},
        {"never made, and a colleague made the same", false, true, FoundRecordChoice::makeAnother, 2, 2},
        {"made, nobody else", true, false, FoundRecordChoice::keepFound, 1, 1},
    };
    const QString create = QString::fromLatin1(EventsService::kCreateGuestListShareProcedure);
    const QString list = QString::fromLatin1(EventsService::kListGuestListSharesProcedure);
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new event for each row keeps the links of earlier rounds out of the counts.
        const QUuid eventId = addEvent(QStringLiteral("Link Preview %1").arg(++round));
        openAndLoad(eventId);
        CreateGuestListShareParam params;
        params.pEventId = eventId;
        params.pCollaboratorName = QStringLiteral("Studio Partner");
        params.pCollaboratorEmail = QStringLiteral("partner@example.test");
        // The request log runs on through the rounds, so the creates of this round are counted
        // from here.
        const qsizetype sentBefore = standIn.rpcRequests(create).size();
        standIn.addFault(StandIn::rpcMatch(create),
                         c.applied ? localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out."))
                                   : localbackend::Fault::status(504));
        // Has to be set before the create starts, because the check's list request follows the
        // lost answer by itself. While it is held, the colleague's link can still get into the
        // answer.
        standIn.suspendNext(list);
        // The running call and the test share this state, so the test can go on while the create
        // is held and read its result once it is done.
        auto first = std::make_shared<detail::AwaitState<std::optional<GuestListShare>>>();
        detail::drive(store->createGuestListShare(params, eventId), first);
        ASSERT_TRUE(standIn.waitForSuspended());
        QString colleagues;
        if (c.colleague) {
            colleagues = uuidText(QUuid::createUuid());
            events->shares[localbackend::EventsStandIn::key(uuidText(eventId))].append(
                QJsonObject{{QStringLiteral("id"), colleagues},
                            {QStringLiteral("share_token"), QStringLiteral("gls_colleague")},
                            {QStringLiteral("collaborator_name"), QStringLiteral("Studio Partner")},
                            {QStringLiteral("collaborator_email"), QStringLiteral("partner@example.test")},
                            {QStringLiteral("has_password"), false},
                            {QStringLiteral("status"), QStringLiteral("active")},
                            {QStringLiteral("expires_at"), QJsonValue()},
                            {QStringLiteral("last_accessed_at"), QJsonValue()},
                            {QStringLiteral("can_add_guests"), true},
                            {QStringLiteral("require_email_on_add"), false},
                            {QStringLiteral("show_existing_emails"), false},
                            {QStringLiteral("show_seating"), false},
                            {QStringLiteral("show_companions"), true},
                            {QStringLiteral("guest_count"), 0},
                            {QStringLiteral("created_at"), QStringLiteral("2030-01-01T10:00:00Z")}});
        }
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return first->done; }, kStandInFinishes));
        // Without this a later create, as makeAnother sends it, could meet the 504 again.
        standIn.clearFaults();
        // No result at all and a result without a link both come out as empty here.
        EXPECT_FALSE(first->result.value_or(std::nullopt)) << "an equal link nobody can prove is this one is no receipt";
        const qsizetype equal = (c.applied ? 1 : 0) + (c.colleague ? 1 : 0);
        // The text depends on the count, so comparing all of it also checks that the operator is
        // told the right number.
        const std::optional<QString> asks(EventsState::equalFoundText(equal));
        EXPECT_EQ(store->shareError, asks);
        EXPECT_EQ(store->shareCreateFoundUnowned(eventId, params.pCollaboratorName, params.pCollaboratorEmail), equal);
        // Not every round has to end in recovery, so the gate is asked first. A recovery is
        // finished here so that the next press is not measured in the middle of it.
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        // Pressed again without a word from the operator, it still asks and sends nothing.
        EXPECT_FALSE(await(store->createGuestListShare(params, eventId), kStandInFinishes));
        EXPECT_EQ(store->shareError, asks);
        // Two presses so far and one create: the lost one.
        EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, 1);

        const std::optional<GuestListShare> made = await(store->createGuestListShare(params, eventId, c.answer), kStandInFinishes);
        // Zero is a mark here, not a count: the row that has it still holds two links, which the
        // branch checks against equal.
        if (c.linksAfter == 0) {
            EXPECT_FALSE(made) << "no one of several equal links is kept";
            EXPECT_EQ(store->shareError, asks) << "the count is shown again";
            // A choice not taken must leave the question open, or the next press would send a
            // create blind.
            EXPECT_EQ(store->shareCreateFoundUnowned(eventId, params.pCollaboratorName, params.pCollaboratorEmail), equal);
            EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, c.createsSent);
            EXPECT_EQ(links(eventId).size(), equal);
            continue;
        }
        ASSERT_TRUE(made) << store->shareError.value_or(QString()).toStdString();
        EXPECT_FALSE(store->shareError);
        // Once a choice is taken the question is closed, and no found link is left waiting for an
        // answer.
        EXPECT_FALSE(store->shareCreateFoundUnowned(eventId, params.pCollaboratorName, params.pCollaboratorEmail));
        EXPECT_EQ(standIn.rpcRequests(create).size() - sentBefore, c.createsSent);
        EXPECT_EQ(links(eventId).size(), c.linksAfter);
        // Returning the colleague's link would also look like a success, so the id is compared.
        // The row that keeps a link has no colleague.
        if (c.answer == FoundRecordChoice::makeAnother)
            EXPECT_NE(uuidText(made->id), colleagues) << "another is a new link, not the colleague's";
        EXPECT_TRUE(std::any_of(store->guestListShares.cbegin(), store->guestListShares.cend(),
                                [&](const GuestListShare &share) { return share.id == made->id; }))
            << "the link kept or made is listed";
    }
}

// The links' list answers at most the service's cap on one answer: a lost
// create of an event holding that many links is never judged "not made"
// from one answer. Its check reads on past the cap and finds the link made
// (past the first answer), offered to keep; no second link goes out blind.
TEST_F(EventsLinkCreateFoundTest, ALostCreateIsNeverJudgedNotMadeAtTheCap)
{
    const QUuid eventId = addEvent(QStringLiteral("Long Preview"));
    openAndLoad(eventId);
    // Taken after the event was loaded, so the links added through it are on the server before the
    // store has read them.
    QList<QJsonObject> &shares = events->shares[localbackend::EventsStandIn::key(uuidText(eventId))];
    // The names run from Colleague 0 to Colleague 999, so none equals the operator's link, which
    // becomes number 1001.
    for (int n = 0; n < 1000; ++n)
        shares.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                  {QStringLiteral("share_token"), QStringLiteral("gls_%1").arg(n)},
                                  {QStringLiteral("collaborator_name"), QStringLiteral("Colleague %1").arg(n)},
                                  {QStringLiteral("collaborator_email"), QJsonValue()},
                                  {QStringLiteral("has_password"), false},
                                  {QStringLiteral("status"), QStringLiteral("active")},
                                  {QStringLiteral("expires_at"), QJsonValue()},
                                  {QStringLiteral("last_accessed_at"), QJsonValue()},
                                  {QStringLiteral("can_add_guests"), true},
                                  {QStringLiteral("require_email_on_add"), false},
                                  {QStringLiteral("show_existing_emails"), false},
                                  {QStringLiteral("show_seating"), false},
                                  {QStringLiteral("show_companions"), true},
                                  {QStringLiteral("guest_count"), 0},
                                  {QStringLiteral("created_at"), QStringLiteral("2030-01-01T10:00:00Z")}});
    // No email is set this time, so the link has to be recognised by its name with the email left
    // out.
    CreateGuestListShareParam params;
    params.pEventId = eventId;
    params.pCollaboratorName = QStringLiteral("Studio Partner");
    const QString create = QString::fromLatin1(EventsService::kCreateGuestListShareProcedure);
    standIn.addFault(StandIn::rpcMatch(create),
                     localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
    EXPECT_FALSE(await(store->createGuestListShare(params, eventId), kStandInFinishes));
    standIn.clearFaults();
    EXPECT_EQ(store->shareError, std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearFoundText)))
        << "the link made, past the first answer, is found";
    // Exactly one, although the list is read in several answers: the thousand others do not match
    // and the one made is not counted twice.
    EXPECT_EQ(store->shareCreateFoundUnowned(eventId, params.pCollaboratorName, params.pCollaboratorEmail), 1);
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
    EXPECT_FALSE(await(store->createGuestListShare(params, eventId), kStandInFinishes));
    // Needs no count taken beforehand, since this test creates links for one event only.
    EXPECT_EQ(standIn.rpcRequests(create).size(), 1) << "pressed again, no second link is sent blind";
    const QList<QJsonObject> after = links(eventId);
    // Asks the server's side as well: one link of this name means that the lost create was applied
    // and the second press added nothing.
    EXPECT_EQ(std::count_if(after.cbegin(), after.cend(),
                            [](const QJsonObject &share) {
                                return share.value(QStringLiteral("collaborator_name")).toString() == QStringLiteral("Studio Partner");
                            }),
              1);
}

} // namespace
} // namespace orvo::test
