#include "events/roster/GuestRoster.h"

#include "RosterTestRows.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace orvo {
namespace {

using namespace roster_test;

const QLocale kRosterLocale(QLocale::English, QLocale::UnitedStates);

QStringList rowNames(const QList<UnifiedGuestRow> &rows)
{
    QStringList result;
    for (const UnifiedGuestRow &r : rows)
        result << r.displayName;
    return result;
}

// Members: Noor (accepted, one companion, VIP), Kai (erased), a guest with
// no member id, Sami (declined, two companions); a companion whose parent
// is not on the list and one without a parent.
QList<EventGuest> rosterMembers()
{
    EventGuest noor = member(1, QStringLiteral("Noor Haddad"), 1);
    noor.outEmail = QStringLiteral("noor@haddad.test");
    noor.outTenantIsVip = true;
    noor.outCheckedInAt = QStringLiteral("2026-06-12T19:00:41.27Z");
    EventGuest kai = member(2, QStringLiteral("Kai Brandt"), 2);
    kai.outGuestKind = QStringLiteral("erased");
    EventGuest nobody = member(3, QString());
    nobody.outDisplayName.reset();
    EventGuest sami = member(4, QStringLiteral("Sami Olsen"), 4);
    EventGuest noorsGuest = companionOf(5, QStringLiteral("Lea Haddad"), 1);
    noorsGuest.outCheckedInAt = QStringLiteral("2026-06-12T19:01:00Z");
    return {noor, kai, nobody, sami, noorsGuest, companionOf(6, QStringLiteral("Ola"), 4),
            companionOf(7, QStringLiteral("Per"), 4), companionOf(8, QStringLiteral("Stray"), 99),
            companionOf(9, QStringLiteral("Orphan"), std::nullopt)};
}

QList<EventInvitation> rosterInvitations()
{
    // Noor: her last issued invitation is the one that counts, everywhere:
    // its answer is pending, so the earlier accepted one neither confirms
    // her nor waits for a reconfirmation. Kai: issued, no answer. Sami:
    // declined. Member 3 has only a draft.
    EventInvitation reconfirm = invitation(1, QStringLiteral("accepted"));
    reconfirm.reconfirmRequestedAt = QStringLiteral("2026-05-01T10:00:00Z");
    reconfirm.respondedAt = QStringLiteral("2026-04-01T10:00:00Z");
    return {reconfirm,
            invitation(1, QStringLiteral("pending")),
            invitation(2, std::nullopt),
            invitation(4, QStringLiteral("declined")),
            invitation(3, QStringLiteral("accepted"), QStringLiteral("draft"))};
}

QList<LegacyEventGuest> rosterLegacy()
{
    return {
        legacy(1, R"({"display_name": "Ines Vauclair", "primary_email": "ines@atelier.test", "organization": "Atelier",
                      "rsvp_status": "accepted", "is_vip": true, "is_checked_in": true, "checked_in_at": "2026-06-12T19:03:00Z",
                      "reconfirm_requested_at": "2026-05-01T10:00:00Z",
                      "companions": [{"id": "00000050-0000-4000-8000-000000000001", "name": "Paul",
                                      "checked_in_at": "2026-06-12T19:03:30Z"}, {"name": "Marie"}, {"name": ""}]})"),
        legacy(2, R"({"first_name": "Ada", "last_name": "Stone", "primary_email": "ada@stone.test",
                      "rsvp_status": "unavailable", "companions": [{"name": "Bo"}]})"),
        legacy(3, R"({"display_name": "Cleo", "companions": "two friends"})"),
        legacy(4, R"({"display_name": "Dev Rao", "rsvp_status": "maybe", "companions": [{"name": "Ann"}, 5]})"),
    };
}

TEST(GuestRoster, SearchFilters)
{
    struct Case
    {
        const char *query;
        QStringList members; // display names of matching member guests
        QStringList legacy;  // full names of matching legacy guests
    };
    const Case cases[] = {
        {"", {"Noor Haddad", "Erased member", "Unknown", "Sami Olsen", "Lea Haddad", "Ola", "Per", "Stray", "Orphan"},
         {"Ines Vauclair", "Ada Stone", "Cleo", "Dev Rao"}},
        {" \t ", {"Noor Haddad", "Erased member", "Unknown", "Sami Olsen", "Lea Haddad", "Ola", "Per", "Stray", "Orphan"},
         {"Ines Vauclair", "Ada Stone", "Cleo", "Dev Rao"}},
        {"  HADD ", {"Noor Haddad", "Lea Haddad"}, {}},
        {"erased", {"Erased member"}, {}},
        {"unknown", {"Unknown"}, {}},
        {"noor@", {"Noor Haddad"}, {}},
        // Found by organisation and e-mail; never by first or last name alone.
        {"atelier", {}, {"Ines Vauclair"}},
        {"stone", {}, {"Ada Stone"}},
        {"ada", {}, {"Ada Stone"}},
        {"ada s", {}, {}},
        // A line break is part of the query, not trimmed.
        {"cleo\n", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        const QString query = QString::fromUtf8(c.query);
        QStringList members;
        for (const EventGuest &guest : filteredMemberGuests(rosterMembers(), query))
            members << guest.displayName();
        QStringList legacyNames;
        for (const LegacyEventGuest &guest : filteredLegacyGuests(rosterLegacy(), query))
            legacyNames << guest.fullName();
        EXPECT_EQ(members, c.members);
        EXPECT_EQ(legacyNames, c.legacy);
    }
    QStringList companions;
    for (const EventGuest &guest : companionGuests(filteredMemberGuests(rosterMembers(), QStringLiteral("haddad"))))
        companions << guest.displayName();
    EXPECT_EQ(companions, QStringList{"Lea Haddad"});
}

TEST(GuestRoster, MergedRowsLeaveCompanionsOutAndSort)
{
    const QList<UnifiedGuestRow> rows =
        mergedGuestRows(rosterMembers(), rosterInvitations(), rosterLegacy(), QString(), GuestRowOrder({}, kRosterLocale));
    EXPECT_EQ(rowNames(rows), (QStringList{"Ada Stone", "Cleo", "Dev Rao", "Erased member", "Ines Vauclair", "Noor Haddad",
                                        "Sami Olsen", "Unknown"}));
    const auto find = [&](const char *name) {
        for (const UnifiedGuestRow &r : rows) {
            if (r.displayName == QLatin1String(name))
                return r;
        }
        ADD_FAILURE() << name;
        return UnifiedGuestRow{};
    };
    const UnifiedGuestRow noor = find("Noor Haddad");
    EXPECT_EQ(noor.rsvpStatus, QStringLiteral("pending")); // the last issued invitation
    EXPECT_TRUE(noor.isVip);
    EXPECT_TRUE(noor.isCheckedIn);
    EXPECT_EQ(noor.channel, GuestChannel::orvo);
    EXPECT_EQ(find("Erased member").rsvpStatus, QStringLiteral("pending")); // issued without an answer
    EXPECT_TRUE(find("Erased member").isErased);
    EXPECT_EQ(find("Unknown").rsvpStatus, std::nullopt); // no member id
    EXPECT_EQ(find("Sami Olsen").rsvpStatus, QStringLiteral("declined"));
    const UnifiedGuestRow ines = find("Ines Vauclair");
    EXPECT_EQ(ines.channel, GuestChannel::legacy);
    EXPECT_EQ(ines.organization, QStringLiteral("Atelier"));
    EXPECT_EQ(ines.rsvpStatus, QStringLiteral("accepted"));
    EXPECT_EQ(find("Cleo").rsvpStatus, std::nullopt);

    // A search narrows rows; companions stay out even when they match.
    EXPECT_EQ(rowNames(mergedGuestRows(rosterMembers(), rosterInvitations(), rosterLegacy(), QStringLiteral("HADDAD"),
                                    GuestRowOrder({GuestSortColumn::rsvp, true, GuestNameMode::first}, kRosterLocale))),
              QStringList{"Noor Haddad"});
}

TEST(GuestRoster, TotalsOverTheWholeRoster)
{
    GuestTotals expected;
    expected.memberGuestCount = 4;    // Noor, Kai, the nameless guest, Sami
    expected.legacyGuestCount = 4;
    expected.memberCompanionCount = 5; // Lea, Ola, Per, Stray, Orphan
    expected.legacyCompanionCount = 3; // Paul, Marie (the nameless one is left out), Bo
    expected.confirmedMemberCount = 0; // Noor's last issued invitation is pending
    expected.confirmedLegacyCount = 1; // Ines
    expected.confirmedMemberCompanionCount = 0; // Lea's host is not confirmed
    expected.confirmedLegacyCompanionCount = 2; // Paul, Marie
    // Noor 1+1 (her last answer is pending), Kai 1, the nameless guest 1,
    // Cleo 1 (no answer), Dev 1 (his companions are not a list of objects).
    expected.pendingHeadcount = 6;
    expected.declinedHeadcount = 3;    // Sami and two companions
    expected.unavailableHeadcount = 2; // Ada and Bo
    expected.checkedInHeadcount = 4;   // Noor, Lea, Ines, Paul
    // Everyone but the declined and the unavailable, as at the door: 16 - 3 - 2.
    expected.expectedHeadcount = 11;
    expected.awaitingReconfirmationCount = 1; // Ines
    EXPECT_EQ(guestTotals(rosterMembers(), rosterInvitations(), rosterLegacy()), expected);

    // With only her accepted invitation, Noor and Lea are confirmed and Noor
    // waits for a reconfirmation.
    const QList<EventInvitation> acceptedOnly{rosterInvitations().first()};
    const GuestTotals accepted = guestTotals(rosterMembers(), acceptedOnly, {});
    EXPECT_EQ(accepted.confirmedMemberCount, 1);
    EXPECT_EQ(accepted.confirmedMemberCompanionCount, 1);
    EXPECT_EQ(accepted.awaitingReconfirmationCount, 1);

    // Answers given after the request to reconfirm end the wait.
    QList<EventInvitation> invitations = rosterInvitations();
    invitations.first().respondedAt = QStringLiteral("2026-05-02T10:00:00Z");
    QList<LegacyEventGuest> legacyGuests = rosterLegacy();
    legacyGuests.first().rsvpRespondedAt = QStringLiteral("2026-05-01T10:00:01Z");
    EXPECT_EQ(guestTotals(rosterMembers(), invitations, legacyGuests).awaitingReconfirmationCount, 0);

    // An accepted invitation that is not issued confirms nobody.
    EventInvitation draft = invitation(2, QStringLiteral("accepted"), QStringLiteral("draft"));
    draft.reconfirmRequestedAt = QStringLiteral("2026-05-01T10:00:00Z");
    invitations = {draft};
    const GuestTotals withDraft = guestTotals(rosterMembers(), invitations, {});
    EXPECT_EQ(withDraft.confirmedMemberCount, 0);
    EXPECT_EQ(withDraft.awaitingReconfirmationCount, 0);
}

TEST(GuestRoster, SignalsByGuestLaterWins)
{
    StdGuestSignal first;
    first.guestId = rosterId(10, 1);
    first.stdSignal = QStringLiteral("saved");
    StdGuestSignal other;
    other.guestId = rosterId(10, 2);
    StdGuestSignal later = first;
    later.stdSignal = QStringLiteral("dismissed");
    const QHash<QUuid, StdGuestSignal> byGuest = stdSignalsByGuest({first, other, later});
    EXPECT_EQ(byGuest.size(), 2);
    EXPECT_EQ(byGuest.value(rosterId(10, 1)).stdSignal, QStringLiteral("dismissed"));
}

// The door rows: who is expected at the door, and with which marks.
TEST(DoorRows, WhoIsExpectedAtTheDoor)
{
    QList<EventGuest> guests = rosterMembers();
    guests[4].outTenantIsVip = true; // a companion is never VIP at the door
    QList<EventInvitation> invitations = rosterInvitations();
    invitations.append(invitation(2, QStringLiteral("Declined"), std::nullopt)); // no lifecycle: ignored
    const QList<DoorAttendee> rows = doorAttendees(guests, invitations, rosterLegacy());
    QStringList ids;
    for (const DoorAttendee &row : rows)
        ids << row.id;
    const QString paul = QStringLiteral("lc-") + rosterId(30, 1).toString(QUuid::WithoutBraces).toUpper() + u'-'
                         + rosterId(50, 1).toString(QUuid::WithoutBraces).toUpper();
    const QList<LegacyCompanion> inesCompanions = rosterLegacy().first().decodedCompanions();
    ASSERT_EQ(inesCompanions.size(), 2);
    const auto upper = [](const QUuid &id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    // Sami declined, so he and his two companions stay away; Ada is
    // unavailable and takes Bo along. Stray's primary is not on the list.
    EXPECT_EQ(ids, (QStringList{"m-" + upper(rosterId(10, 1)), "m-" + upper(rosterId(10, 2)),
                                "m-" + upper(rosterId(10, 3)), "m-" + upper(rosterId(10, 5)),
                                "m-" + upper(rosterId(10, 8)), "m-" + upper(rosterId(10, 9)),
                                "l-" + upper(rosterId(30, 1)), paul,
                                "lc-" + upper(rosterId(30, 1)) + "-" + upper(inesCompanions[1].id),
                                "l-" + upper(rosterId(30, 3)), "l-" + upper(rosterId(30, 4))}));
    EXPECT_TRUE(rows[0].isVip);
    EXPECT_EQ(rows[1].displayName, QStringLiteral("Erased member"));
    EXPECT_EQ(rows[1].kind, DoorAttendee::Kind::memberPrimary);
    EXPECT_EQ(rows[3].kind, DoorAttendee::Kind::memberCompanion);
    EXPECT_FALSE(rows[3].isVip);
    EXPECT_TRUE(rows[3].checkedInAt);
    EXPECT_EQ(rows[7].checkinMethod, QStringLiteral("manual"));
    EXPECT_EQ(rows[8].checkinMethod, std::nullopt);

    // A legacy guest with only a last name has no leading blank; with no
    // name at all, an empty one.
    const QList<DoorAttendee> named =
        doorAttendees({}, {}, {legacy(7, R"({"last_name": "Okafor"})"), legacy(8)});
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named[0].displayName, QStringLiteral("Okafor"));
    EXPECT_EQ(named[1].displayName, QString());
}

} // namespace
} // namespace orvo
