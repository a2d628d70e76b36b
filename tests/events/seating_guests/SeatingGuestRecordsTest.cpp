/*
 * Checks the plain functions that turn a seating layout and the list of unseated guests into what
 * the seating screens show or send. Most of them take the layout as an optional and look a guest
 * or seat up by id, so the tests build small layouts in memory and need no backend or waiting.
 * Recurring rules are the order of fallbacks between an assignment and the unseated entry, the em
 * dash for a seat without a name, and that a mail goes to a legacy guest id or to nobody. The last
 * test covers dietary tag labels and colours.
 */
#include "events/seating/guests/SeatingGuestRecords.h"
#include "events/seating/SeatingLabels.h"
#include "events/views/seating/guests/SeatingDietaryTags.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

using namespace seating;

// Fixed ids, so a failed comparison prints something recognisable. The first two seats are the
// ones tableLayout puts on its table.
const QUuid kSeatA(QStringLiteral("{00000000-0000-0000-0000-0000000000a1}"));
const QUuid kSeatB(QStringLiteral("{00000000-0000-0000-0000-0000000000a2}"));
// Deliberately on no table: an assignment to this id stands for a guest whose seat is no longer in
// the layout.
const QUuid kSeatLost(QStringLiteral("{00000000-0000-0000-0000-0000000000ff}"));
const QUuid kGuest1(QStringLiteral("{00000000-0000-0000-0000-000000000001}"));
const QUuid kGuest2(QStringLiteral("{00000000-0000-0000-0000-000000000002}"));
const QUuid kLegacy(QStringLiteral("{00000000-0000-0000-0000-0000000000c1}"));
const QUuid kCompanion(QStringLiteral("{00000000-0000-0000-0000-0000000000c2}"));
const QUuid kElement(QStringLiteral("{00000000-0000-0000-0000-0000000000e1}"));

// Sets no label, so a seat built with nullopt has no name at all until a test adds one.
SeatingSeat seat(const QUuid &id, std::optional<QString> identifier)
{
    SeatingSeat s;
    s.id = id;
    s.seatIdentifier = std::move(identifier);
    return s;
}

// Sets no kind and no legacy ids, so what the functions report for those is their fallback unless
// a test fills them in.
SeatingAssignment assignment(const QUuid &seatId, const QUuid &guestId, std::optional<QString> name = std::nullopt)
{
    SeatingAssignment a;
    a.seatId = seatId;
    a.guestId = guestId;
    a.guestName = std::move(name);
    return a;
}

// One table holding seat A ("T7-1") and an unlabelled seat B.
SeatingLayout tableLayout(QList<SeatingAssignment> assignments)
{
    // The element has a number but no label, which lets tests see where "Table 7" is derived from
    // the number and where the label is left empty.
    SeatingElement table;
    table.id = kElement;
    table.tableNumber = 7;
    table.positionX = 1000;
    table.positionY = 600;
    table.seats = QList<SeatingSeat>{seat(kSeatA, QStringLiteral("T7-1")), seat(kSeatB, std::nullopt)};
    SeatingLayout layout;
    layout.layoutId = QUuid::createUuid();
    layout.elements = QList<SeatingElement>{table};
    layout.assignments = std::move(assignments);
    return layout;
}

// Leaves the legacy ids unset even when a legacy kind is given. Tests that need them set them,
// because kind and ids are looked at separately.
UnassignedGuest unassigned(const QUuid &guestId, std::optional<QString> name, std::optional<QString> kind = std::nullopt)
{
    UnassignedGuest u;
    u.guestId = guestId;
    u.displayName = std::move(name);
    u.guestKind = std::move(kind);
    return u;
}

TEST(SeatingGuestRecords, KindBadgesMatchExactly)
{
    // The match is case-sensitive, so "Member" gets the same badge as an unknown kind. An empty
    // kind and a missing one end there too.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("member"), "MBR"},
        {QStringLiteral("companion"), "COMP"},
        {QStringLiteral("legacy"), "LGC"},
        {QStringLiteral("legacy_companion"), "LGC+"},
        {QStringLiteral("Member"), "EXT"},
        {QString(), "EXT"},
        {std::nullopt, "EXT"},
    };
    for (const auto &[kind, badge] : cases)
        EXPECT_EQ(guestKindBadge(kind), badge) << kind.value_or("(none)").toStdString();
}

// The question says what the change sends; an unassign and a legacy guest
// without a legacy guest id to mail never promise an e-mail.
TEST(SeatingGuestRecords, LiveGuardTextsFollowWhatIsSent)
{
    // Kind, legacy flag and mail flag are separate inputs and need not agree, so the rows include
    // combinations such as a legacy companion that nobody can be mailed for.
    struct Case
    {
        const char *what;
        SeatChange change;
        QString kind;
        bool isLegacy;
        bool mails;
        QString title;
        QString bodyStart;
        std::optional<QString> subtext;
    };
    const QString notify = QStringLiteral("Notify guest?");
    // The mail flag decides before the kind does: legacy_companion with true and true promises an
    // e-mail, with true and false it says none is sent. A kind of member with both flags set still
    // gets the legacy wording, while an unassign ignores all three inputs.
    const Case cases[] = {
        {"member", SeatChange::assign, "member", false, false, notify, "This change will trigger a push notification",
         QStringLiteral("Only affected members will be notified.")},
        {"legacy guest", SeatChange::move, "legacy", true, true, notify,
         "This change will trigger a seat assignment email to the legacy guest.",
         QStringLiteral("Only the affected guest will receive an email.")},
        {"legacy companion", SeatChange::assign, "legacy_companion", true, true, notify,
         "This change will trigger a seat assignment email to the legacy guest with updated companion",
         QStringLiteral("The legacy guest will receive an email with all seat details.")},
        {"companion kind but not legacy", SeatChange::move, "legacy_companion", false, false, notify,
         "This change will update the guest's seat assignment.",
         QStringLiteral("No email is sent: there is no legacy guest to write to.")},
        {"companion without a legacy guest id", SeatChange::move, "legacy_companion", true, false, notify,
         "This change will update the guest's seat assignment.",
         QStringLiteral("No email is sent: there is no legacy guest to write to.")},
        {"member kind that is legacy", SeatChange::assign, "member", true, true, notify,
         "This change will trigger a seat assignment email to the legacy guest.",
         QStringLiteral("Only the affected guest will receive an email.")},
        {"companion of a member", SeatChange::assign, "companion", false, false, notify,
         "This change will update the guest's seat assignment.", std::nullopt},
        {"unassign of a legacy guest", SeatChange::unassign, "legacy", true, false,
         QStringLiteral("Change live seating?"), "This change will remove the guest's seat", std::nullopt},
        {"unassign of a member", SeatChange::unassign, "member", false, false,
         QStringLiteral("Change live seating?"), "This change will remove the guest's seat", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LiveGuardTexts texts = liveGuardTexts(c.change, c.kind, c.isLegacy, c.mails);
        EXPECT_EQ(texts.title, c.title);
        EXPECT_TRUE(texts.body.startsWith(c.bodyStart)) << texts.body.toStdString();
        EXPECT_EQ(texts.subtext, c.subtext);
        // Checked apart from the prefix because the sentence stands at the end of the body, where
        // the prefix comparison does not reach.
        if (c.change == SeatChange::unassign) {
            EXPECT_TRUE(texts.body.contains(QStringLiteral("No notification or email is sent.")));
        }
    }
}

TEST(SeatingGuestRecords, SearchIsALowerCasedSubstringOfBothLists)
{
    // The second guest has no name. An empty query keeps it in the list, but no other query in the
    // table can find it.
    const QList<UnassignedGuest> guests{unassigned(kGuest1, QStringLiteral("Ada LOVELACE")),
                                        unassigned(kGuest2, std::nullopt),
                                        unassigned(QUuid::createUuid(), QStringLiteral("Grace Hopper"))};
    // Goes through assignedGuestInfos because that is where a missing name becomes "Unknown", the
    // text that is then searched.
    const QList<AssignedGuestInfo> seated =
        assignedGuestInfos(tableLayout({assignment(kSeatA, QUuid::createUuid(), QStringLiteral("Mary Ann")),
                                        assignment(kSeatB, QUuid::createUuid(), std::nullopt)}));
    // One helper for both lists, whose name fields differ. The branch is chosen at compile time,
    // since each entry type has just one of the two fields. A dash marks an unseated guest without
    // a name.
    const auto names = [](const auto &list) {
        QStringList out;
        for (const auto &entry : list) {
            if constexpr (std::is_same_v<std::decay_t<decltype(entry)>, UnassignedGuest>)
                out.append(entry.displayName.value_or(QStringLiteral("-")));
            else
                out.append(entry.guestName);
        }
        return out;
    };
    // The query is not trimmed. A single space finds the names containing one and leaves out
    // "Unknown", and "ann " misses "Mary Ann" because nothing follows the last letter there.
    const std::tuple<QString, QStringList, QStringList> cases[] = {
        {QString(), {"Ada LOVELACE", "-", "Grace Hopper"}, {"Mary Ann", "Unknown"}},
        {QStringLiteral("lovelace"), {"Ada LOVELACE"}, {}},
        {QStringLiteral("ANN"), {}, {"Mary Ann"}},
        {QStringLiteral(" "), {"Ada LOVELACE", "Grace Hopper"}, {"Mary Ann"}},
        {QStringLiteral("unk"), {}, {"Unknown"}}, // the seated fallback name is searchable, the unseated one is not
        {QStringLiteral("ann "), {}, {}},         // spaces count
    };
    for (const auto &[query, wantUnassigned, wantAssigned] : cases) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(names(filteredUnassignedGuests(guests, query)), wantUnassigned);
        EXPECT_EQ(names(filteredAssignedGuests(seated, query)), wantAssigned);
    }
}

TEST(SeatingGuestRecords, AssignedInfosFillTheirFallbacks)
{
    // Has a legacy guest id but no companion id, which gives the plain badge; the next record has
    // both ids and gets the one with the plus sign.
    SeatingAssignment legacy = assignment(kSeatA, kGuest1, QStringLiteral("Ines"));
    legacy.legacyGuestId = kLegacy;
    legacy.checkedInAt = QString(); // present, even empty: checked in
    legacy.isVip = true;
    SeatingAssignment companion = assignment(kSeatB, kGuest2);
    companion.legacyGuestId = kLegacy;
    companion.legacyCompanionId = kCompanion;
    // Carries a legacy kind but no legacy id, and sits on a seat outside the layout, so it tests
    // two fallbacks at once.
    SeatingAssignment lost = assignment(kSeatLost, QUuid::createUuid(), QStringLiteral("Lost"));
    lost.guestKind = QStringLiteral("legacy");

    // Results are read by index below, so the infos must come in the order of the assignments. The
    // assignment with the unknown seat is kept and not skipped, which makes three.
    const QList<AssignedGuestInfo> infos = assignedGuestInfos(tableLayout({legacy, companion, lost}));
    ASSERT_EQ(infos.size(), 3);
    EXPECT_EQ(infos[0].seatIdentifier, QStringLiteral("T7-1"));
    EXPECT_TRUE(infos[0].isCheckedIn);
    EXPECT_TRUE(infos[0].isVip);
    EXPECT_EQ(legacyBadge(infos[0]), QStringLiteral("LGC"));
    EXPECT_EQ(infos[1].guestName, QStringLiteral("Unknown"));
    EXPECT_EQ(infos[1].seatIdentifier, QStringLiteral("\u2014")) << "a seat without a label";
    EXPECT_EQ(legacyBadge(infos[1]), QStringLiteral("LGC+"));
    EXPECT_FALSE(infos[1].isCheckedIn);
    EXPECT_EQ(infos[1].guestKind, QStringLiteral("member"));
    EXPECT_EQ(infos[2].seatIdentifier, QStringLiteral("\u2014")) << "a seat not in the layout";
    EXPECT_EQ(legacyBadge(infos[2]), std::nullopt) << "the badge comes from the ids, not the kind";
    EXPECT_TRUE(assignedGuestInfos(std::nullopt).isEmpty());
}

// The seat picker lists the seats nobody sits on, named by their identifier,
// else their label, else the dash; its search reads the identifier and the
// element's label.
TEST(SeatingGuestRecords, EmptySeatsAreTheUnassignedOnesNamedAsShown)
{
    // Seat A is taken, so B alone is offered. The last field is the element's label and stays
    // empty here: the picker does not fall back to the table number as the guest panel does.
    SeatingLayout layout = tableLayout({assignment(kSeatA, kGuest1)});
    EXPECT_EQ(emptySeatChoices(layout), (QList<EmptySeatChoice>{{kSeatB, QStringLiteral("\u2014"), QString()}}));
    // Two spaces count as no identifier, so the name falls through to the label set on the next
    // line.
    SeatingSeat labelled = seat(kSeatB, QStringLiteral("  "));
    labelled.seatLabel = QStringLiteral("Window");
    (*layout.elements)[0].seats = QList<SeatingSeat>{seat(kSeatA, QStringLiteral("T7-1")), labelled};
    (*layout.elements)[0].label = QStringLiteral("Garden");
    // With the assignments emptied both seats are free, and they are offered in the order they
    // have on the table.
    layout.assignments = QList<SeatingAssignment>{};
    const QList<EmptySeatChoice> both = emptySeatChoices(layout);
    EXPECT_EQ(both, (QList<EmptySeatChoice>{{kSeatA, QStringLiteral("T7-1"), QStringLiteral("Garden")},
                                            {kSeatB, QStringLiteral("Window"), QStringLiteral("Garden")}}));
    // "t7" finds T7-1 by its identifier and leaves Window out. "GARD" matches the label of the
    // element both seats belong to, so it finds two. Neither search depends on upper or lower
    // case.
    EXPECT_EQ(filteredEmptySeats(both, QStringLiteral("t7")).size(), 1);
    EXPECT_EQ(filteredEmptySeats(both, QStringLiteral("GARD")).size(), 2);
    EXPECT_EQ(filteredEmptySeats(both, QString()).size(), 2);
    EXPECT_TRUE(filteredEmptySeats(both, QStringLiteral("x")).isEmpty());
    // Without a layout there is nothing to pick from, and the result is an empty list.
    EXPECT_TRUE(emptySeatChoices(std::nullopt).isEmpty());
}

// A seat is named alike wherever it is written: the seat picker that offers
// it, the sidebar and guest panel once someone sits on it, and the canvas
// chip's hover text.
TEST(SeatingGuestRecords, ASeatIsNamedAlikeInThePickerTheSidebarAndOnTheCanvas)
{
    // The fourth row covers two things: a blank identifier is passed over, and the label used in
    // its place loses its outer spaces, so " Window " is shown as "Window".
    const struct
    {
        std::optional<QString> identifier;
        std::optional<QString> label;
        QString name;
    } rows[] = {
        {QStringLiteral("Table 1-1"), QStringLiteral("Table 1-1"), QStringLiteral("Table 1-1")},
        {QStringLiteral("T1S2"), QStringLiteral("Window"), QStringLiteral("T1S2")},
        {std::nullopt, QStringLiteral("Window"), QStringLiteral("Window")},
        {QStringLiteral("  "), QStringLiteral(" Window "), QStringLiteral("Window")},
        {std::nullopt, std::nullopt, QStringLiteral("\u2014")},
    };
    for (const auto &row : rows) {
        SeatingSeat named = seat(kSeatA, row.identifier);
        named.seatLabel = row.label;
        // Starts with nobody seated, because the picker offers a seat just while it is free. The
        // same seat is given a guest further down to read its name from the sidebar list.
        SeatingLayout layout = tableLayout({});
        (*layout.elements)[0].seats = QList<SeatingSeat>{named};
        const std::string at = row.name.toStdString();
        EXPECT_EQ(seatName(named), row.name) << at;
        // Stops before first() is called, which must not happen on an empty list.
        ASSERT_EQ(emptySeatChoices(layout).size(), 1) << at;
        EXPECT_EQ(emptySeatChoices(layout).first().identifier, row.name) << "picker, " << at;
        EXPECT_EQ(seatChipTooltip(named, std::nullopt), row.name) << "canvas, " << at;
        layout.assignments = QList<SeatingAssignment>{assignment(kSeatA, kGuest1)};
        ASSERT_EQ(assignedGuestInfos(layout).size(), 1) << at;
        EXPECT_EQ(assignedGuestInfos(layout).first().seatIdentifier, row.name) << "sidebar, " << at;
    }
}

// Each field falls back by itself and not the record as a whole: a guest found in both places
// takes the seat and member id from the assignment, and the name and kind from the unseated entry
// when the assignment has none.
TEST(SeatingGuestRecords, DetailDataFallsThroughAssignmentThenUnassignedEntry)
{
    SeatingAssignment seated = assignment(kSeatA, kGuest1);
    seated.memberId = QUuid::createUuid();
    // The same guest id as the assignment, so both sources apply to one guest. The VIP mark is set
    // on this side alone and must still come through.
    UnassignedGuest entry = unassigned(kGuest1, QStringLiteral("From the list"), QStringLiteral("companion"));
    entry.isVip = true;
    const SeatingLayout layout = tableLayout({seated});

    const std::optional<GuestDetailData> both = guestDetailData(kGuest1, layout, {entry});
    ASSERT_TRUE(both);
    EXPECT_EQ(both->name, QStringLiteral("From the list")) << "the assignment has no name";
    EXPECT_EQ(both->guestKind, QStringLiteral("companion"));
    EXPECT_TRUE(both->isVip);
    EXPECT_EQ(both->memberId, seated.memberId);
    EXPECT_TRUE(both->isAssigned);
    EXPECT_EQ(both->seatIdentifier, QStringLiteral("T7-1"));
    EXPECT_EQ(both->elementLabel, QStringLiteral("Table 7")) << "no label: the table number";
    EXPECT_FALSE(both->checkedIn);

    // This guest has no assignment and the entry has neither name nor kind. The kind falls back to
    // "guest" here, whereas the list of seated guests uses "member".
    const std::optional<GuestDetailData> alone = guestDetailData(kGuest2, layout, {unassigned(kGuest2, std::nullopt)});
    ASSERT_TRUE(alone);
    EXPECT_EQ(alone->name, QStringLiteral("Unknown"));
    EXPECT_EQ(alone->guestKind, QStringLiteral("guest"));
    EXPECT_FALSE(alone->isAssigned);
    EXPECT_FALSE(alone->seatId);
    EXPECT_EQ(guestInitials(alone->name), QStringLiteral("UN"));

    // The assignment exists but its seat is on no table. The panel data is still produced, and
    // just the seat and element names are missing.
    const std::optional<GuestDetailData> nowhere = guestDetailData(kGuest1, tableLayout({assignment(kSeatLost, kGuest1)}), {});
    ASSERT_TRUE(nowhere);
    EXPECT_FALSE(nowhere->seatIdentifier) << "no seat of the layout has that id";
    EXPECT_FALSE(nowhere->elementLabel);

    // The entry for this guest is in the list and would be enough by itself, but without a layout
    // the function gives nothing.
    EXPECT_FALSE(guestDetailData(kGuest1, std::nullopt, {entry})) << "no layout, no panel";
    EXPECT_FALSE(guestDetailData(QUuid::createUuid(), layout, {entry}));
    // No id means no guest is open, which is answered like an id that neither source knows.
    EXPECT_FALSE(guestDetailData(std::nullopt, layout, {entry}));
}

TEST(SeatingGuestRecords, PanelInitialsTrimTheName)
{
    // One word gives its first two letters, several give the first letter of the first and of the
    // last word, so "Mary Ann Smith" becomes MS without the A. Upper-casing also covers accented
    // letters, and a blank name gives an empty text.
    const std::pair<QString, QString> cases[] = {
        {"Ann", "AN"}, {"Mary Ann Smith", "MS"}, {"   ", ""}, {"  ann  ", "AN"}, {"élise durand", "ÉD"}};
    for (const auto &[name, want] : cases)
        EXPECT_EQ(guestInitials(name), want) << name.toStdString();
}

TEST(SeatingGuestRecords, ExtrasRequestTakesTheAssignmentThenTheList)
{
    // The assignment has the kind and companion id but no legacy guest id, and the entry has a
    // different kind and the missing id. The result shows the kind staying with the assignment and
    // the gap being filled from the list.
    SeatingAssignment seated = assignment(kSeatA, kGuest1);
    seated.guestKind = QStringLiteral("legacy_companion");
    seated.legacyCompanionId = kCompanion;
    UnassignedGuest entry = unassigned(kGuest1, std::nullopt, QStringLiteral("legacy"));
    entry.legacyGuestId = kLegacy;
    const GuestExtraRequest request = guestExtraRequest(kGuest1, tableLayout({seated}), {entry});
    EXPECT_EQ(request, (GuestExtraRequest{kGuest1, QStringLiteral("legacy_companion"), kLegacy, kCompanion}));

    // The second guest is in neither source. A request is still made, with the kind member and no
    // legacy ids, and nothing is borrowed from the other guest's records.
    const GuestExtraRequest stranger = guestExtraRequest(kGuest2, tableLayout({seated}), {entry});
    EXPECT_EQ(stranger, (GuestExtraRequest{kGuest2, QStringLiteral("member"), std::nullopt, std::nullopt}));
}

// A move mails only the legacy guest id it carries: a companion without
// one is not mailed, and a member is never mailed in its place.
TEST(SeatingGuestRecords, MovesMailOnlyALegacyGuestId)
{
    SeatingAssignment member = assignment(kSeatA, kGuest1);
    // Has a companion id but no legacy guest id: the move counts as legacy and yet has nobody to
    // write to.
    SeatingAssignment orphan = assignment(kSeatB, kGuest2);
    orphan.legacyCompanionId = kCompanion;
    orphan.guestKind = QStringLiteral("legacy_companion");
    // Sits on a seat that is on no table. The move is still recognised as legacy, because it is
    // worked out from the assignments and not from the table's seats.
    SeatingAssignment companion = assignment(kSeatLost, kCompanion);
    companion.legacyGuestId = kLegacy;
    companion.legacyCompanionId = kCompanion;
    const SeatingLayout layout = tableLayout({member, orphan, companion});

    const MoveMode memberMove = moveModeFor(kGuest1, kSeatA, layout);
    EXPECT_FALSE(memberMove.isLegacy);
    EXPECT_EQ(memberMove.guestKind, QStringLiteral("member"));
    EXPECT_EQ(moveMailRecipient(memberMove), std::nullopt);

    const MoveMode orphanMove = moveModeFor(kGuest2, kSeatB, layout);
    EXPECT_TRUE(orphanMove.isLegacy);
    EXPECT_EQ(moveMailRecipient(orphanMove), std::nullopt) << "never the guest id in its place";

    EXPECT_EQ(moveMailRecipient(moveModeFor(kCompanion, kSeatLost, layout)), kLegacy);

    // Seat A is occupied by another guest here, but this id has no assignment. The move falls back
    // to a plain member and so mails nobody.
    const MoveMode unknown = moveModeFor(QUuid::createUuid(), kSeatA, layout);
    EXPECT_FALSE(unknown.isLegacy) << "a move starts even without an assignment";
    EXPECT_EQ(unknown.guestKind, QStringLiteral("member"));

    // Assigning follows the same rule as moving. With the companion id alone there is no
    // recipient, and adding the legacy guest id makes that id the recipient.
    UnassignedGuest legacyCompanion = unassigned(kCompanion, QStringLiteral("Plus one"), QStringLiteral("legacy_companion"));
    legacyCompanion.legacyCompanionId = kCompanion;
    EXPECT_EQ(assignMailRecipient(legacyCompanion), std::nullopt);
    legacyCompanion.legacyGuestId = kLegacy;
    EXPECT_EQ(assignMailRecipient(legacyCompanion), kLegacy);
}

TEST(SeatingGuestRecords, LocateCentresTheElementWithViewportFloors)
{
    SeatingLayout layout = tableLayout({});
    struct Case
    {
        const char *what;
        std::optional<double> x, y;
        QSizeF canvas;
        double zoom;
        QPointF origin;
    };
    // The origin is the position times the zoom, less half the canvas. Zoomed: 1000 × 2 − 600 =
    // 1400 and 600 × 2 − 400 = 800. An unmeasured canvas counts as 800 by 500, so 1000 − 400 = 600
    // and 600 − 250 = 350. A missing position counts as 400 on both axes: 400 − 500 = −100 and 400
    // − 350 = 50.
    const Case cases[] = {
        {"zoomed", 1000.0, 600.0, QSizeF(1200, 800), 2.0, QPointF(1400, 800)},
        {"canvas not measured yet", 1000.0, 600.0, QSizeF(0, 0), 1.0, QPointF(600, 350)},
        {"no position", std::nullopt, std::nullopt, QSizeF(1000, 700), 1.0, QPointF(-100, 50)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        (*layout.elements)[0].positionX = c.x;
        (*layout.elements)[0].positionY = c.y;
        // Asks for seat B, but the result is centred on the table that holds it; the seat's own
        // place on the table plays no part.
        const std::optional<LocateTarget> target = locateTarget(layout, kSeatB, c.canvas, c.zoom);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->elementId, kElement);
        EXPECT_EQ(target->origin, c.origin);
    }
    EXPECT_FALSE(locateTarget(layout, kSeatLost, QSizeF(800, 500), 1.0)) << "a seat the layout no longer has";
    EXPECT_FALSE(locateTarget(std::nullopt, kSeatA, QSizeF(800, 500), 1.0));
}

TEST(SeatingDietaryTags, LabelsAndColourGroups)
{
    struct Case
    {
        QString key;
        QString label;
        DietaryTagGroup group;
    };
    // Keys without a short form are upper-cased with underscores turned into spaces, as in "LOW
    // SODIUM". The warning sign goes with the nut and shellfish labels, while egg_free is in the
    // allergy group without one. Group lookup is case-sensitive, so "Vegan" gets the same label as
    // "vegan" but falls to neutral.
    const Case cases[] = {
        {"nut_allergy", "\u26A0 NUT", DietaryTagGroup::allergy},
        {"shellfish", "\u26A0 SHELLFISH", DietaryTagGroup::allergy},
        {"egg_free", "EGG-FREE", DietaryTagGroup::allergy},
        {"vegetarian", "VEG", DietaryTagGroup::diet},
        {"vegan", "VEGAN", DietaryTagGroup::diet},
        {"pescatarian", "PESCATARIAN", DietaryTagGroup::diet},
        {"no_red_meat", "NO RED MEAT", DietaryTagGroup::neutral},
        {"no_pork", "NO PORK", DietaryTagGroup::neutral},
        {"gluten_free", "GF", DietaryTagGroup::neutral},
        {"dairy_free", "DF", DietaryTagGroup::neutral},
        {"halal", "HALAL", DietaryTagGroup::neutral},
        {"kosher", "KOSHER", DietaryTagGroup::neutral},
        {"low_sodium", "LOW SODIUM", DietaryTagGroup::neutral},
        {"Vegan", "VEGAN", DietaryTagGroup::neutral}, // another case matches nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(dietaryTagLabel(c.key), c.label);
        EXPECT_EQ(dietaryTagGroup(c.key), c.group);
    }
    const QColor orange = QColor::fromRgbF(1.0f, 0.58f, 0.0f);
    EXPECT_EQ(dietaryTagColors("egg_free").text.dark, orange);
    // Compared with a tolerance because QColor stores its channels as whole numbers, so 0.15 does
    // not come back exactly.
    EXPECT_NEAR(dietaryTagColors("egg_free").background.light.alphaF(), 0.15, 0.001);
    // The diet and neutral groups are checked against palette entries and not fixed colours, so
    // they follow the palette if it changes; the allergy orange is a fixed value.
    EXPECT_EQ(dietaryTagColors("vegan").text, palette::entry(palette::Name::accent));
    EXPECT_EQ(dietaryTagColors("Vegan").background, palette::entry(palette::Name::surfaceInset));
}

} // namespace
} // namespace orvo::test
