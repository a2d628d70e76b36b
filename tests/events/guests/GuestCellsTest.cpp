// The guest table's rules as plain values: the cells of a row, the order of
// the rows under every sort, where companions go, the totals strip, and the
// save-as-group and add-group texts.
#include "events/guestlist/AddGuestSheetModels.h"
#include "events/guestlist/GroupSheetModels.h"
#include "events/views/guests/EventGuestsView.h"
#include "events/views/guests/GuestCells.h"
#include "events/views/guests/GuestStatusMarks.h"

#include <QImage>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using namespace guest_cells;

// An empty status stands for an event that has none, which the label rules treat differently from
// "active".
EventRow eventWithStatus(std::optional<QString> status)
{
    EventRow event;
    event.id = QUuid::createUuid();
    event.title = QStringLiteral("Spring Dinner");
    event.status = std::move(status);
    return event;
}

// The member id is random, so the invitation belongs to no guest until the caller overwrites
// memberId, as the roster and the lookup test do.
EventInvitation invitation(std::optional<QString> lifecycle, std::optional<QString> rsvp = std::nullopt)
{
    EventInvitation value;
    value.memberId = QUuid::createUuid();
    value.invitationLifecycle = std::move(lifecycle);
    value.rsvpStatus = std::move(rsvp);
    return value;
}

// Each label is computed while the table is built and compared later as a whole value: text, tone
// and, where there is one, the hint.
TEST(GuestCellsTest, LabelsOfTheStatusCells)
{
    const EventRow active = eventWithStatus(QStringLiteral("active"));
    const EventRow planning = eventWithStatus(QStringLiteral("planning"));
    const EventInvitation issued = invitation(QStringLiteral("issued"));
    const EventInvitation archived = invitation(QStringLiteral("archived"));
    const EventInvitation draft = invitation(std::nullopt);
    struct Case
    {
        const char *what;
        GuestCellLabel got;
        GuestCellLabel expected;
    };
    // Has neither a sent time nor a signal, and gets the same dash as a guest with no signal
    // record at all.
    StdGuestSignal unsent;
    StdGuestSignal saved;
    saved.stdSentAt = QStringLiteral("2031-01-01T10:00:00Z");
    saved.stdSignal = QStringLiteral("saved");
    // Copies of `saved` keep its sent time, so only the signal word decides their label.
    StdGuestSignal dismissed = saved;
    dismissed.stdSignal = QStringLiteral("dismissed");
    StdGuestSignal odd = saved;
    // Signals match by exact case: "Saved" is not "saved", so the row falls back to ISSUED in
    // blue, because the message was sent but carries no known answer.
    odd.stdSignal = QStringLiteral("Saved");
    LegacyEventInvitation delivery;
    // Every call rewrites the one shared delivery and takes its label at once, so each table row
    // keeps its own result although the record behind it changes.
    const auto legacy = [&delivery](std::optional<QString> status) {
        delivery.deliveryStatus = std::move(status);
        return legacyDeliveryLabel(&delivery);
    };
    // An address of blanks counts as no address, which turns NOT SENT into NO EMAIL. The other
    // guest has only a resolved address, and that is enough.
    LegacyEventGuest noAddress;
    noAddress.primaryEmail = QStringLiteral("  ");
    LegacyEventGuest withAddress;
    withAddress.resolvedEmail = QStringLiteral("a@b.test");
    // The event's status is weighed before the invitation: with no invitation, an active event
    // gives MISSING, but an event without a status gives NOT ISSUED. In the same way an issued
    // invitation reads NOT ISSUED while the event is in planning.
    const Case cases[] = {
        {"no signal", stdSignalLabel(nullptr), {QStringLiteral("\u2013"), GuestTone::grey}},
        {"signal never sent", stdSignalLabel(&unsent), {QStringLiteral("\u2013"), GuestTone::grey}},
        {"saved", stdSignalLabel(&saved), {QStringLiteral("SAVED"), GuestTone::green}},
        {"dismissed", stdSignalLabel(&dismissed), {QStringLiteral("DISMISSED"), GuestTone::secondary}},
        {"other signal, case kept", stdSignalLabel(&odd), {QStringLiteral("ISSUED"), GuestTone::blue}},
        {"planning hides issued", memberInvitationLabel(&issued, planning), {QStringLiteral("NOT ISSUED"), GuestTone::grey}},
        {"no status hides all", memberInvitationLabel(nullptr, eventWithStatus(std::nullopt)),
         {QStringLiteral("NOT ISSUED"), GuestTone::grey}},
        {"missing, with what to do", memberInvitationLabel(nullptr, active),
         {QStringLiteral("MISSING"), GuestTone::amber, QString::fromUtf8(kMissingInvitationHint)}},
        {"issued", memberInvitationLabel(&issued, active), {QStringLiteral("ISSUED"), GuestTone::green}},
        {"archived", memberInvitationLabel(&archived, active), {QStringLiteral("ARCHIVED"), GuestTone::grey}},
        {"draft", memberInvitationLabel(&draft, active), {QStringLiteral("DRAFT"), GuestTone::secondary}},
        {"no legacy invitation", legacyDeliveryLabel(nullptr), {QStringLiteral("NOT SENT"), GuestTone::grey}},
        {"delivered", legacy(QStringLiteral("delivered")), {QStringLiteral("SENT"), GuestTone::green}},
        {"bounced", legacy(QStringLiteral("bounced")), {QStringLiteral("BOUNCED"), GuestTone::red}},
        {"failed", legacy(QStringLiteral("failed")), {QStringLiteral("FAILED"), GuestTone::red}},
        {"pending", legacy(QStringLiteral("pending")), {QStringLiteral("PENDING"), GuestTone::amber}},
        {"unknown delivery", legacy(QStringLiteral("queued")), {QStringLiteral("NOT SENT"), GuestTone::grey}},
        {"no address, no invitation", legacyInvitationCell(nullptr, &noAddress),
         {QStringLiteral("NO EMAIL"), GuestTone::amber}},
        {"address, no invitation", legacyInvitationCell(nullptr, &withAddress),
         {QStringLiteral("NOT SENT"), GuestTone::grey}},
        {"no guest record", legacyInvitationCell(nullptr, nullptr), {QStringLiteral("NOT SENT"), GuestTone::grey}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.expected);
    }
    EXPECT_EQ(rsvpTone(QStringLiteral("accepted")), GuestTone::green);
    EXPECT_EQ(rsvpTone(QStringLiteral("declined")), GuestTone::red);
    EXPECT_EQ(rsvpTone(QStringLiteral("unavailable")), GuestTone::amber);
    // Tones match by exact case too, so "Accepted" gets the neutral tone and not green.
    EXPECT_EQ(rsvpTone(QStringLiteral("Accepted")), GuestTone::secondary);
}

TEST(GuestCellsTest, RsvpMenuDotAndReminder)
{
    // Issued but without an answer, so the cell has to supply "pending" itself; the decide-later
    // time is what lights the dot.
    EventInvitation pendingViewed = invitation(QStringLiteral("issued"));
    pendingViewed.decideLaterAt = QStringLiteral("2031-01-01T10:00:00Z");
    EXPECT_EQ(memberRsvpCell(&pendingViewed), (RsvpCell{true, QStringLiteral("pending"), true}));
    EXPECT_EQ(memberRsvpCell(nullptr), RsvpCell{});
    // The stored "accepted" is ignored here: a draft gives the same empty cell as no invitation at
    // all.
    const EventInvitation draft = invitation(QStringLiteral("draft"), QStringLiteral("accepted"));
    EXPECT_EQ(memberRsvpCell(&draft), RsvpCell{}) << "a draft has no menu";
    EXPECT_EQ(memberReminder(&pendingViewed), (ReminderState{true, false}));
    EventInvitation reminded = pendingViewed;
    // A sent time flips the pair from {true, false} to {false, true}, so a guest who has been
    // reminded is not offered a second reminder.
    reminded.reminderSentAt = QStringLiteral("2031-01-02T10:00:00Z");
    EXPECT_EQ(memberReminder(&reminded), (ReminderState{false, true}));

    // A legacy row always has a menu with its own status; the dot follows the invitation.
    UnifiedGuestRow row;
    // The answer sits on the row itself, so a null invitation takes away the dot and leaves
    // "accepted" in place.
    row.channel = GuestChannel::legacy;
    row.rsvpStatus = QStringLiteral("accepted");
    LegacyEventInvitation viewed;
    viewed.deliveryStatus = QStringLiteral("sent");
    viewed.viewedAt = QStringLiteral("2031-01-01T10:00:00Z");
    EXPECT_EQ(legacyRsvpCell(row, &viewed), (RsvpCell{true, QStringLiteral("accepted"), true}));
    EXPECT_EQ(legacyRsvpCell(row, nullptr), (RsvpCell{true, QStringLiteral("accepted"), false}));
    EXPECT_EQ(legacyReminder(&viewed), (ReminderState{true, false}));
    // The viewed time is still set, but a bounced delivery rules out a reminder, and none has been
    // sent either, so both values are false.
    viewed.deliveryStatus = QStringLiteral("bounced");
    EXPECT_EQ(legacyReminder(&viewed), (ReminderState{false, false}));
}

// A small roster for the order and placement cases.
struct GuestFixtureRoster
{
    // The table inputs point at these five lists, so the roster must stay alive and unchanged
    // while lines are built from it.
    QList<EventGuest> guests;
    QList<LegacyEventGuest> legacy;
    QList<EventInvitation> invitations;
    QList<LegacyEventInvitation> legacyInvitations;
    QList<StdGuestSignal> stdSignals;

    // Without an rsvp the guest gets no invitation at all, rather than one with an empty answer.
    // The returned reference points into `guests`, and the next append may move the list and leave
    // it dangling.
    EventGuest &member(const QString &name, std::optional<QString> rsvp, bool vip = false)
    {
        EventGuest guest;
        guest.outId = QUuid::createUuid();
        guest.outMemberId = QUuid::createUuid();
        guest.outDisplayName = name;
        guest.outTenantIsVip = vip;
        guests.append(guest);
        if (rsvp) {
            EventInvitation inv = invitation(QStringLiteral("issued"), *rsvp);
            // Replaces the random id from invitation(), since the member id is what joins an
            // invitation to its guest.
            inv.memberId = *guest.outMemberId;
            invitations.append(inv);
        }
        return guests.last();
    }
    // The link to the host is its outId, and a companion has no member id. The host is read before
    // the append, so it may itself be an element of `guests`; a reference to it must not be used
    // afterwards.
    void companion(const EventGuest &host, const QString &name)
    {
        EventGuest guest;
        guest.outId = QUuid::createUuid();
        guest.outGuestKind = QStringLiteral("companion");
        guest.outParentGuestId = host.outId;
        guest.outDisplayName = name;
        guests.append(guest);
    }
    // Unlike a member, a contact carries its answer on its own record and gets no entry in
    // legacyInvitations. The returned reference lasts only until the next contact is added.
    LegacyEventGuest &contact(const QString &name, std::optional<QString> rsvp, bool vip = false,
                              QStringList companions = {})
    {
        LegacyEventGuest guest;
        guest.id = QUuid::createUuid();
        guest.displayName = name;
        guest.rsvpStatus = std::move(rsvp);
        guest.isVip = vip;
        // Companions are stored as a JSON array of objects with a "name"; a contact without any
        // gets an empty array, not a missing value.
        QJsonArray list;
        for (const QString &companion : companions)
            list.append(QJsonObject{{QStringLiteral("name"), companion}});
        guest.companions = OrvoAnyCodable::fromJson(QJsonValue(list));
        legacy.append(guest);
        return legacy.last();
    }
    // Gives the table as plain text, one entry a line, with two leading spaces marking a
    // companion. The inputs hold a pointer to the local event, so the lines are built and read
    // before this returns.
    QStringList names(GuestSort sort, const QString &status = QStringLiteral("active"), const QString &query = {})
    {
        const EventRow event = eventWithStatus(status);
        GuestTableInputs inputs{&guests, &legacy, &invitations, &legacyInvitations, &stdSignals, &event, query, sort};
        QStringList out;
        for (const GuestTableLine &line : guestTableLines(inputs))
            out.append((line.isCompanion() ? QStringLiteral("  ") : QString()) + line.name);
        return out;
    }
};

// Three members and three contacts, with a shared name in two spellings, one missing invitation
// and one VIP on each side, so that every sort has ties to settle.
TEST(GuestCellsTest, RowOrderUnderEverySort)
{
    GuestFixtureRoster roster;
    roster.member(QStringLiteral("Zoe Adams"), QStringLiteral("declined"), true);
    roster.member(QStringLiteral("ana Cole"), QStringLiteral("accepted"));
    roster.member(QStringLiteral("Bo Diaz"), std::nullopt);
    roster.contact(QStringLiteral("Cy Brown"), QStringLiteral("pending"), true);
    // The capital in "Accepted" is deliberate to the rsvp cases: it puts this contact in the last
    // group, beside Bo Diaz, who has no invitation.
    roster.contact(QStringLiteral("Ana Cole"), QStringLiteral("Accepted"));
    roster.contact(QStringLiteral("Di Evans"), QStringLiteral("unavailable"));
    using C = GuestSortColumn;
    using M = GuestNameMode;
    struct Case
    {
        const char *what;
        GuestSort sort;
        QStringList expected;
    };
    // Rsvp ascending runs ana Cole (accepted), Cy (pending), Di (unavailable), Zoe (declined),
    // then the others by name: the contact Ana Cole and Bo. Descending turns the groups round but
    // not the names inside them, so it opens with Ana, Bo and not Bo, Ana. Type and vip follow the
    // same rule.
    const Case cases[] = {
        {"name ascending; case ties keep members first",
         {C::name, true, M::first},
         {"ANA COLE", "ANA COLE", "BO DIAZ", "CY BROWN", "DI EVANS", "ZOE ADAMS"}},
        {"name descending",
         {C::name, false, M::first},
         {"ZOE ADAMS", "DI EVANS", "CY BROWN", "BO DIAZ", "ANA COLE", "ANA COLE"}},
        {"last names first",
         {C::name, true, M::last},
         {"ADAMS ZOE", "BROWN CY", "COLE ANA", "COLE ANA", "DIAZ BO", "EVANS DI"}},
        {"type: members first, names ascending",
         {C::type, true, M::first},
         {"ANA COLE", "BO DIAZ", "ZOE ADAMS", "ANA COLE", "CY BROWN", "DI EVANS"}},
        {"type descending: legacy first, names still ascending",
         {C::type, false, M::first},
         {"ANA COLE", "CY BROWN", "DI EVANS", "ANA COLE", "BO DIAZ", "ZOE ADAMS"}},
        {"rsvp: accepted, pending, unavailable, declined, other",
         {C::rsvp, true, M::first},
         {"ANA COLE", "CY BROWN", "DI EVANS", "ZOE ADAMS", "ANA COLE", "BO DIAZ"}},
        {"rsvp descending keeps names ascending within a group",
         {C::rsvp, false, M::first},
         {"ANA COLE", "BO DIAZ", "ZOE ADAMS", "DI EVANS", "CY BROWN", "ANA COLE"}},
        {"vip first", {C::vip, true, M::first}, {"CY BROWN", "ZOE ADAMS", "ANA COLE", "ANA COLE", "BO DIAZ", "DI EVANS"}},
        {"vip last", {C::vip, false, M::first}, {"ANA COLE", "ANA COLE", "BO DIAZ", "DI EVANS", "CY BROWN", "ZOE ADAMS"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(roster.names(c.sort), c.expected);
    }
}

TEST(GuestCellsTest, CompanionsFollowTheirHost)
{
    GuestFixtureRoster roster;
    EventGuest &host = roster.member(QStringLiteral("Ana Cole"), QStringLiteral("accepted"));
    // A copy, because adding companions appends to the very list that `host` refers into and may
    // move it.
    const EventGuest hostCopy = host;
    roster.companion(hostCopy, QStringLiteral("Max Ray"));
    roster.companion(hostCopy, QStringLiteral("Zed Fox"));
    roster.contact(QStringLiteral("Bo Diaz"), QStringLiteral("accepted"), false, {QStringLiteral("Lu Park")});
    // The default sort is by name, ascending, with first names in front, as the first expected
    // list shows.
    const GuestSort byName{};
    // A member's companions keep the case they were entered in, while a contact's are upper-cased
    // like the host rows.
    EXPECT_EQ(roster.names(byName), (QStringList{"ANA COLE", "  Max Ray", "  Zed Fox", "BO DIAZ", "  LU PARK"}));
    // Member companions show only while the event runs; legacy ones always.
    EXPECT_EQ(roster.names(byName, QStringLiteral("planning")), (QStringList{"ANA COLE", "BO DIAZ", "  LU PARK"}));
    // A search that finds the host but not a companion hides that companion;
    // a legacy host keeps all of its companions.
    EXPECT_EQ(roster.names(byName, QStringLiteral("active"), QStringLiteral("ana")), (QStringList{"ANA COLE"}));
    EXPECT_EQ(roster.names(byName, QStringLiteral("active"), QStringLiteral("bo")), (QStringList{"BO DIAZ", "  LU PARK"}));
    // Last-name mode reorders a member companion in its own case and upper-cases a legacy one.
    EXPECT_EQ(roster.names({GuestSortColumn::name, true, GuestNameMode::last}),
              (QStringList{"COLE ANA", "  Ray Max", "  Fox Zed", "DIAZ BO", "  PARK LU"}));
}

TEST(GuestCellsTest, OneInvitationLookupForRowsAndCells)
{
    // Several invitations of one member: the last issued one counts; without
    // an issued one, the first listed.
    const QUuid member = QUuid::createUuid();
    // The three answers differ, so the one that comes back tells which invitation was picked:
    // "accepted" can only be the last issued one, and "pending" would mean the draft had won.
    EventInvitation firstIssued = invitation(QStringLiteral("issued"), QStringLiteral("declined"));
    firstIssued.memberId = member;
    EventInvitation draft = invitation(QStringLiteral("draft"), QStringLiteral("pending"));
    draft.memberId = member;
    EventInvitation lastIssued = invitation(QStringLiteral("issued"), QStringLiteral("accepted"));
    lastIssued.memberId = member;
    const MemberInvitations lookup({firstIssued, draft, lastIssued});
    ASSERT_NE(lookup.of(member), nullptr);
    EXPECT_EQ(lookup.of(member)->rsvpStatus, QStringLiteral("accepted"));
    EXPECT_EQ(lookup.issuedRsvp(member), QStringLiteral("accepted"));
    // Has no answer, so finding "pending" below proves that the first draft was taken.
    EventInvitation otherDraft = invitation(QStringLiteral("draft"));
    otherDraft.memberId = member;
    const MemberInvitations drafts({draft, otherDraft});
    EXPECT_EQ(drafts.of(member)->rsvpStatus, QStringLiteral("pending"));
    // The lookup still finds a draft for this member, but its answer does not count as an issued
    // one.
    EXPECT_EQ(drafts.issuedRsvp(member), std::nullopt);
    EXPECT_EQ(lookup.of(std::nullopt), nullptr);
}

TEST(GuestCellsTest, TotalsStripFigures)
{
    GuestTotals totals;
    totals.memberGuestCount = 3;
    // Writes each figure as group, label and count, with "i:" for the invited figures and "c:" for
    // the confirmed ones, so order and presence are checked in one comparison.
    const auto labels = [](const QList<GuestTotalsFigure> &figures) {
        QStringList out;
        for (const GuestTotalsFigure &figure : figures)
            out.append((figure.confirmedGroup ? QStringLiteral("c:") : QStringLiteral("i:")) + figure.label + u'='
                       + QString::number(figure.count));
        return out;
    };
    // With no contacts, the LEGACY and +1S figures drop out, while the confirmed MEMBERS and TOTAL
    // stay even at zero.
    EXPECT_EQ(labels(guestTotalsFigures(totals)),
              (QStringList{"i:MEMBERS=3", "i:PAX=3", "c:MEMBERS=0", "c:TOTAL=0"}));
    totals.legacyGuestCount = 2;
    totals.legacyCompanionCount = 3;
    totals.confirmedLegacyCount = 1;
    totals.confirmedLegacyCompanionCount = 2;
    totals.confirmedMemberCount = 1;
    // Companions count towards both sums: PAX is 3 members + 2 contacts + 3 companions = 8, and
    // the confirmed TOTAL is 1 + 1 + 2 = 4.
    EXPECT_EQ(labels(guestTotalsFigures(totals)),
              (QStringList{"i:MEMBERS=3", "i:LEGACY=2", "i:PAX=8", "c:MEMBERS=1", "c:LEGACY=1", "c:+1S=2", "c:TOTAL=4"}));
}

TEST(GuestCellsTest, SaveAsGroupTexts)
{
    using Model = SaveAsGroupModel;
    EXPECT_EQ(Model::defaultName(QStringLiteral("Spring Dinner")), QStringLiteral("Spring Dinner \u2014 Guest List"));
    // A blank title leaves out the dash as well, not just the name.
    EXPECT_EQ(Model::defaultName(QStringLiteral("   ")), QStringLiteral("Guest List"));
    // An 80-character title comes back unchanged, without the suffix.
    EXPECT_EQ(Model::defaultName(QString(80, u'x')), QString(80, u'x'));
    // Counts characters as a reader sees them: the e with its combining accent is one and the
    // emoji is one, although the string holds four UTF-16 units.
    EXPECT_EQ(Model::visibleLength(QStringLiteral("e\u0301\U0001F44D")), 2);

    GuestTotals totals;
    totals.memberGuestCount = 3;
    totals.legacyGuestCount = 2;
    totals.memberCompanionCount = 1;
    totals.legacyCompanionCount = 1;
    // The contacts are 3 + 2 = 5; the 1 + 1 companions are named separately and are not part of
    // that number.
    EXPECT_EQ(Model::summary(totals, Model::Include::all),
              QStringLiteral("Will save 5 contacts: 3 members \u00B7 2 legacy \u2014 2 companions not included."));
    // The same totals have no confirmed counts, so this choice gets its own sentence instead of a
    // zero.
    EXPECT_EQ(Model::summary(totals, Model::Include::confirmed), QStringLiteral("No confirmed contacts on this list."));
    GuestTotals one;
    one.memberGuestCount = 1;
    // One contact takes the singular, and the legacy and companion parts vanish when their counts
    // are zero.
    EXPECT_EQ(Model::summary(one, Model::Include::all), QStringLiteral("Will save 1 contact: 1 member."));
    EXPECT_EQ(Model::summary(GuestTotals{}, Model::Include::all), QStringLiteral("No contacts on this list."));

    EXPECT_EQ(AddGroupModel::addCaption(1), QStringLiteral("[ ADD 1 GUEST ]"));
    // Only one is singular; zero takes the plural.
    EXPECT_EQ(AddGroupModel::addCaption(0), QStringLiteral("[ ADD 0 GUESTS ]"));
}

TEST(GuestCellsTest, ChosenInvitationAddress)
{
    const QList<ContactEmailOption> two{{QStringLiteral("Work"), QStringLiteral("a@w.test")},
                                        {QStringLiteral("Home"), QStringLiteral("a@h.test")}};
    // The operator's pick is sent, the first address included; no pick sends none.
    EXPECT_EQ(chosenInviteEmail(two, std::nullopt), std::nullopt);
    // Picking the first address is not the same as picking nothing: it is sent explicitly,
    // although the field shows that address in both cases.
    EXPECT_EQ(chosenInviteEmail(two, QStringLiteral("a@w.test")), QStringLiteral("a@w.test"));
    EXPECT_EQ(chosenInviteEmail(two, QStringLiteral("a@h.test")), QStringLiteral("a@h.test"));
    // With a single address there is nothing to choose, so even a matching pick sends none.
    EXPECT_EQ(chosenInviteEmail(QList<ContactEmailOption>{two.first()}, QStringLiteral("a@w.test")), std::nullopt);
    // Without a pick the field shows the first address while chosenInviteEmail gives none, so the
    // shown text must not be taken for the value to send.
    EXPECT_EQ(shownInviteEmail(two, std::nullopt), QStringLiteral("a@w.test"));
    EXPECT_EQ(shownInviteEmail(std::nullopt, std::nullopt), QString());
}

TEST(GuestCellsTest, StatusMarksKeepTheirSizeAndSayWhy)
{
    PostponedPendingDot dot;
    EXPECT_EQ(dot.size(), QSize(12, 16));
    EXPECT_EQ(dot.toolTip(), QStringLiteral("Viewed invitation without decision."));
    EXPECT_EQ(dot.accessibleName(), dot.toolTip());
    // The dot is drawn in the middle and nowhere else.
    const QImage picture = dot.grab().toImage();
    // (6, 8) is the middle of the 12 by 16 dot, and (0, 0) and (11, 15) are opposite corners.
    // These positions assume one picture pixel for each widget pixel.
    EXPECT_NE(picture.pixelColor(6, 8), picture.pixelColor(0, 0));
    EXPECT_EQ(picture.pixelColor(0, 0), picture.pixelColor(11, 15));
    ReconfirmTag tag;
    EXPECT_EQ(tag.toolTip(),
              QStringLiteral("The event date changed \u2014 this guest hasn't re-confirmed for the new date yet."));
    // Only the shape is checked, wider than tall, so the tag's exact size is free to change.
    EXPECT_GT(tag.sizeHint().width(), tag.sizeHint().height());
}

} // namespace
} // namespace orvo
