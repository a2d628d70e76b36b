// Every read of the events service that stands for a whole list, against a
// list longer than one answer of the backend: the stand-in answers at most
// 1,000 rows, as the hosted service does, so a read that takes one answer
// loses the rest without an error.
#include "events/service/EventsServiceTestSupport.h"

#include "localbackend/events/EventMailStandIn.h"
#include "localbackend/functions/FunctionsService.h"

#include <QJsonArray>
#include <QSet>

#include <functional>

namespace orvo::test {
namespace {

// More than one answer of 1,000 rows can hold, so a complete read needs at least two, for example
// 1,000 and then 500.
constexpr int kLongList = 1500;

// Declared ahead because the two types need each other: the row's functions take the fixture by
// reference, and the fixture takes the row as its test parameter.
class WholeListReadsTest;

// One row of the table: where the read's rows come from, how to put `count`
// of them there, and the read, answering how many rows it returned.
struct WholeListRead
{
    // Also becomes the last part of the test's name, so it has to be unique in the table and made
    // of letters, digits or underscores only.
    const char *name;
    // The table or procedure the read's pages come from.
    const char *resource;
    // Decides the path under which requests are counted: a table is read at /rest/v1/ and a
    // procedure at /rest/v1/rpc/.
    bool table;
    std::function<void(WholeListReadsTest &, int)> seed;
    // Not always the length of an answer: the reads behind the mail rows answer how many different
    // recipients the mail functions were given.
    std::function<qsizetype(WholeListReadsTest &)> read;
};

// Fixture for the table-driven test. The functions in the table are plain lambdas outside the
// class, so whatever they use has to be public, including the helpers taken over from the base
// fixture.
class WholeListReadsTest : public EventsServiceTest, public ::testing::WithParamInterface<WholeListRead>
{
public:
    using EventsServiceTest::addEvent;
    using EventsServiceTest::service;
    // Passes the task on to the base fixture, so the lambdas can run a service call and get its
    // result. The task is handed over by move and is used up by the call.
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        return EventsServiceTest::run(std::move(task));
    }

    void SetUp() override
    {
        EventsServiceTest::SetUp();
        // Uses the tenant of the events fixture, so the mail rows and the events belong to the
        // same workspace.
        mail = std::make_shared<localbackend::EventMailStandIn>(kEventsTenant);
        localbackend::EventMailStandIn::install(*backend, mail);
        // This event is the target of the per-event reads, and it also counts as one of the rows
        // in the reads that list events.
        event = addEvent(QStringLiteral("Long Table"), QStringLiteral("2026-10-02T19:00:00Z"));
    }

    // `count` member guests with their invitations and `count` legacy guests
    // of the event, in the shapes the stand-in's own adds give them.
    void seedRoster(int count)
    {
        // Guests, invitations and legacy guests are three separate maps that share this key. A key
        // built in another way would file the rows where the reads for this event do not look.
        const QString key = localbackend::EventsStandIn::key(uuidText(event));
        // All rows carry the same time, so an order by time alone cannot tell them apart and gives
        // no fixed place to split pages.
        const QString at = QStringLiteral("2026-09-01T10:00:00Z");
        for (int i = 0; i < count; ++i) {
            // Made once per round and written to both the guest and the invitation, which links
            // the two rows to one member.
            const QString memberId = uuidText(QUuid::createUuid());
            // Member guests use the out_ prefix on their columns, while the invitations and legacy
            // guests below use plain names. A row with the wrong set would lack the fields its
            // read expects.
            events->guests[key].append(QJsonObject{{QStringLiteral("out_id"), uuidText(QUuid::createUuid())},
                                                   {QStringLiteral("out_event_id"), uuidText(event)},
                                                   {QStringLiteral("out_member_id"), memberId},
                                                   {QStringLiteral("out_checked_in_at"), QJsonValue()},
                                                   {QStringLiteral("out_rsvp_status"), QStringLiteral("pending")},
                                                   {QStringLiteral("out_created_at"), at},
                                                   {QStringLiteral("out_display_name"), QStringLiteral("Member %1").arg(i)},
                                                   {QStringLiteral("out_email"), QJsonValue()},
                                                   {QStringLiteral("out_avatar_url"), QJsonValue()},
                                                   {QStringLiteral("out_qr_token"), QStringLiteral("gqr_%1").arg(i)},
                                                   {QStringLiteral("out_tenant_is_vip"), false},
                                                   {QStringLiteral("out_guest_kind"), QStringLiteral("member")}});
            events->invitations[key].append(QJsonObject{{QStringLiteral("member_id"), memberId},
                                                        {QStringLiteral("invitation_lifecycle"), QStringLiteral("issued")},
                                                        {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                                                        {QStringLiteral("issued_at"), at}});
            // One legacy guest is added for each member guest, so the roster holds twice `count`
            // people in all. The row for unassigned guests allows for that by passing half: 750 of
            // each kind make 1,500.
            events->legacyGuests[key].append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                                         {QStringLiteral("event_id"), uuidText(event)},
                                                         {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                         {QStringLiteral("tenant_id"), uuidText(kEventsTenant)},
                                                         {QStringLiteral("rsvp_status"), QStringLiteral("pending")},
                                                         {QStringLiteral("is_checked_in"), false},
                                                         {QStringLiteral("qr_token"), QStringLiteral("lqr_%1").arg(i)},
                                                         {QStringLiteral("created_at"), at},
                                                         {QStringLiteral("updated_at"), at},
                                                         {QStringLiteral("companions"), QJsonArray()},
                                                         {QStringLiteral("display_name"), QStringLiteral("Contact %1").arg(i)},
                                                         {QStringLiteral("is_vip"), false},
                                                         {QStringLiteral("directory_status"), QStringLiteral("active")},
                                                         {QStringLiteral("resolved_email"), QJsonValue()}});
        }
    }

    // `count` events of the workspace, the fixture's among them; hundreds
    // start at the same time, so only an order down to the id pages.
    void seedEvents(int count)
    {
        // Starts at 1 because the event from SetUp is the first of the list. A count of 1,500 adds
        // 1,499 events and ends at 1,500 in total.
        for (int i = 1; i < count; ++i) {
            // The start day is 1 + i % 3, so i = 1 gives 2 January, i = 2 gives 3 January and i =
            // 3 gives 1 January. With 1,499 new events each of the three days gets about 500 of
            // them.
            events->events.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                              {QStringLiteral("tenant_id"), uuidText(kEventsTenant)},
                                              {QStringLiteral("title"), QStringLiteral("Event %1").arg(i)},
                                              {QStringLiteral("starts_at"), QStringLiteral("2026-01-0%1T10:00:00Z").arg(1 + i % 3)},
                                              {QStringLiteral("event_type"), QStringLiteral("dinner")},
                                              {QStringLiteral("status"), QStringLiteral("active")},
                                              {QStringLiteral("companions_enabled"), false}});
        }
        // Called after the loop, so the published list has all the new events.
        events->publishEvents();
    }

    // `count` seated legacy guests of the event where the seat mails read them.
    void seedSeatedGuests(int count)
    {
        // The seat label is what marks these guests as seated. No invitation is added, since the
        // seat mails are chosen from the guest rows.
        for (int i = 0; i < count; ++i) {
            mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid())},
                                                  {QStringLiteral("event_id"), uuidText(event)},
                                                  {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                  {QStringLiteral("seat_label"), QStringLiteral("T%1").arg(i)},
                                                  {QStringLiteral("recipient_name"), QStringLiteral("Guest %1").arg(i)},
                                                  {QStringLiteral("recipient_email"),
                                                   QStringLiteral("g%1@example.test").arg(i)}});
        }
        mail->publishTables(*backend);
    }

    // `count` legacy guests of the event, each with a pending invitation and
    // a save-the-date signal.
    void seedLegacyInvitations(int count)
    {
        // Each round adds one row to each of three lists, so the same seed serves the invitation
        // status, the signals and the save-the-date recipients, each with `count` rows.
        for (int i = 0; i < count; ++i) {
            // Kept as text and reused as the guest id in all three rows, which is how the
            // invitation and the signal find their guest.
            const QString guest = uuidText(QUuid::createUuid());
            const QString email = QStringLiteral("l%1@example.test").arg(i);
            mail->legacyGuests.append(QJsonObject{{QStringLiteral("id"), guest},
                                                  {QStringLiteral("event_id"), uuidText(event)},
                                                  {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                  {QStringLiteral("recipient_name"), QStringLiteral("Guest %1").arg(i)},
                                                  {QStringLiteral("recipient_email"), email}});
            mail->legacyInvitations.append(QJsonObject{{QStringLiteral("invitation_id"), uuidText(QUuid::createUuid())},
                                                       {QStringLiteral("event_id"), uuidText(event)},
                                                       {QStringLiteral("legacy_guest_id"), guest},
                                                       {QStringLiteral("legacy_contact_id"), uuidText(QUuid::createUuid())},
                                                       {QStringLiteral("invite_token"), QStringLiteral("tok-%1").arg(i)},
                                                       {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                                                       {QStringLiteral("recipient_email"), email}});
            // The signal is filed under the legacy track, matching the legacy guest it points to,
            // and says that this guest has a save-the-date token.
            mail->stdGuestSignals.append(QJsonObject{{QStringLiteral("event_id"), uuidText(event)},
                                                     {QStringLiteral("track"), QStringLiteral("legacy")},
                                                     {QStringLiteral("guest_id"), guest},
                                                     {QStringLiteral("has_std_token"), true}});
        }
        mail->publishTables(*backend);
    }

    // The different recipients a mail function was asked to mail.
    qsizetype recipientsMailed(const char *function, const char *key) const
    {
        // A set, because a send may be split over several calls: the ids of all calls are put
        // together, and a guest named twice counts once. A repeated batch therefore cannot make up
        // for a missing one.
        QSet<QString> ids;
        for (const localbackend::FunctionCall &call : standIn.functions().calls(QString::fromLatin1(function))) {
            // A body without this key gives an empty array and adds nothing, so a wrong key shows
            // up as a count of 0.
            for (const QJsonValue &id : call.request.jsonBody().toObject().value(QLatin1String(key)).toArray())
                ids.insert(id.toString());
        }
        return ids.size();
    }

    // The different guests the seat-assignment function was asked to mail.
    qsizetype seatMailRecipients() const
    {
        // Counts in the same way as recipientsMailed, over the legacy_guest_ids of every recorded
        // call. Two calls with 1,000 and 500 different ids would give 1,500.
        QSet<QString> ids;
        for (const localbackend::FunctionCall &call :
             standIn.functions().calls(QString::fromLatin1(EventsService::kSendSeatAssignmentFunction))) {
            for (const QJsonValue &id : call.request.jsonBody().toObject().value(QStringLiteral("legacy_guest_ids")).toArray())
                ids.insert(id.toString());
        }
        return ids.size();
    }

    // Compares the whole path, so a table and a procedure of the same name are not mixed up. It
    // covers what was recorded since the requests were last cleared.
    qsizetype requestsTo(const QString &path) const
    {
        qsizetype count = 0;
        for (const localbackend::HttpRequest &request : standIn.requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    // Shared with the installed backend, so the seeds can add rows after the install and publish
    // them.
    std::shared_ptr<localbackend::EventMailStandIn> mail;
    QUuid event;
};

// One row per read, in the field order name, resource, table or procedure, seed, read. A new
// whole-list read is covered by adding a row here. For reads that end in a mail, the resource is
// the source of the recipients and not the mail function, because the paging to be counted happens
// there.
const WholeListRead kWholeListReads[] = {
    {"EventList", EventsService::kEventsTable, true,
     [](WholeListReadsTest &t, int count) { t.seedEvents(count); },
     [](WholeListReadsTest &t) {
         // Pages that overlap would repeat some events and leave others out.
         QSet<QUuid> ids;
         for (const EventRow &row : t.run(t.service().fetchEvents()))
             ids.insert(row.id);
         // Counts different ids and not rows. If one event came twice and another was left out,
         // the answer would still have 1,500 rows but only 1,499 ids, and the test would fail.
         return ids.size();
     }},
    // The door counters of every event in the list.
    {"CheckinSummaries", EventsService::kCheckinSummaryProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedEvents(count); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchCheckinSummaries()).size(); }},
    // Half member guests, half legacy guests: none is seated yet.
    {"UnassignedGuests", EventsService::kUnassignedGuestsProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedRoster(count / 2); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchUnassignedGuests(t.event)).size(); }},
    {"MemberGuests", EventsService::kEventGuestsProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedRoster(count); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchEventGuests(t.event)).size(); }},
    {"MemberInvitations", EventsService::kEventInvitationsProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedRoster(count); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchEventInvitations(t.event)).size(); }},
    {"LegacyGuests", EventsService::kLegacyGuestsProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedRoster(count); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchLegacyGuests(t.event)).size(); }},
    // The legacy send picks the pending ones from this list.
    {"LegacyInvitationStatus", EventsService::kLegacyInvitationStatusProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedLegacyInvitations(count); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchLegacyInvitationStatus(t.event)).size(); }},
    {"StdGuestSignals", EventsService::kStdGuestSignalsProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedLegacyInvitations(count); },
     [](WholeListReadsTest &t) { return t.run(t.service().fetchStdGuestSignals(t.event)).size(); }},
    // The save-the-date send without a list mails every recipient read.
    {"StdRecipientsMailed", EventsService::kStdLegacyRecipientsProcedure, false,
     [](WholeListReadsTest &t, int count) { t.seedLegacyInvitations(count); },
     [](WholeListReadsTest &t) {
         // The total comes from the service, while the next line counts the ids in the requests
         // themselves. Keeping both allows the reported figure to be checked against what was
         // really asked for.
         const SendEventStdResult sent = t.run(t.service().sendStdEmails(t.event, false));
         const qsizetype mailed = t.recipientsMailed(EventsService::kSendEventStdFunction, "legacy_guest_ids");
         EXPECT_EQ(sent.sent, mailed) << "the count said is the count mailed";
         // Answers the figure taken from the requests, so the test judges the recipients handed to
         // the mail function and not the service's own count.
         return mailed;
     }},
    // Sharing a seating layout mails every seated legacy guest.
    {"SeatedLegacyGuestsMailed", EventsService::kLegacyEventGuestsTable, true,
     [](WholeListReadsTest &t, int count) { t.seedSeatedGuests(count); },
     [](WholeListReadsTest &t) {
         // std::nullopt means that no guests are picked out, so the service has to read the seated
         // guests itself, and that read is the one under test.
         const SendSeatAssignmentResult sent = t.run(t.service().sendSeatAssignments(t.event, std::nullopt, false));
         // A mismatch is reported without leaving the function, so the row count is still answered
         // and compared by the test.
         EXPECT_EQ(sent.sent, t.seatMailRecipients()) << "the count said is the count mailed";
         return t.seatMailRecipients();
     }},
};

// GoogleTest finds this function through the namespace of the type, so it has to stay next to it.
// Without it, a failing test would print the parameter as raw bytes instead of its name.
void PrintTo(const WholeListRead &row, std::ostream *out)
{
    *out << row.name;
}

TEST_P(WholeListReadsTest, ReturnsEveryRowOfAListLongerThanOneAnswer)
{
    const WholeListRead &row = GetParam();
    // Seeding comes first and may itself cause requests, which the clearing below removes from the
    // count.
    row.seed(*this, kLongList);
    // For the row with the events table this gives /rest/v1/ and the table name; for a procedure,
    // /rest/v1/rpc/ and the procedure name.
    const QString path = QString::fromLatin1(row.table ? "/rest/v1/" : "/rest/v1/rpc/") + QString::fromLatin1(row.resource);
    // Has to stand between the seed and the read, so that the requests counted at the end belong
    // to the read alone.
    standIn.clearRequests();
    // A read that stops after its first answer would come back with 1,000 here.
    EXPECT_EQ(row.read(*this), kLongList);
    // Guards the test itself: if all 1,500 rows came back in one answer, the line above would pass
    // without any paging having taken place. More than two requests are accepted, so a read may
    // use smaller pages or ask once more to find the end.
    EXPECT_GE(requestsTo(path), 2) << "the stand-in answers at most 1,000 rows at a time";
}

// Makes one test for each row of the table, so a failure in one read does not hide the others.
INSTANTIATE_TEST_SUITE_P(EventsService, WholeListReadsTest, ::testing::ValuesIn(kWholeListReads),
                         [](const ::testing::TestParamInfo<WholeListRead> &read) {
                             // Names the test after its row, so a single read can be picked by
                             // name, for example EventList, instead of by its position in the
                             // table.
                             return std::string(read.param.name);
                         });

} // namespace
} // namespace orvo::test
