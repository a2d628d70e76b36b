/*
 * Builds loan answers as JSON, decodes them, and checks what follows from the decoded loan: the
 * actions offered, the refusal texts, the movement drafts and the overdue reading. The small
 * builders make units and manifests, and loan() sends them through the real decoder, so the rules
 * are tested on values as they arrive from the wire. Numbers link the parts: id(n) yields the same
 * UUID text for a unit, a manifest entry and a ticked set. Unit phases and the status of return
 * manifests drive the action tests, while the overdue test also needs the loan's own return day
 * and a given today.
 */
#include "samples/records/SamplesLoans.h"
#include "samples/SamplesTestSupport.h"
#include "support/WireKeyRules.h"

#include "platform/json/JsonReader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvo {
namespace {

// Pads n with zeros to twelve decimal digits, so id(77) ends in 000000000077. Decimal digits are
// valid hex digits, so the text reads as a UUID for a non-negative n. The same n gives the same
// id, which the tests rely on to match units with ticks and manifest entries.
QString id(int n)
{
    return QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

// The revision equals n, so units with different numbers differ in both id and revision. The
// optional keys are filled in as well, because the key rules test needs a complete object.
QJsonObject unit(int n, const char *phase)
{
    return QJsonObject{{"unit_id", id(n)},   {"unit_revision", n}, {"phase", phase},
                       {"piece_name", "Coat"}, {"brand_name", "B"}, {"collection_name", "C"},
                       {"size", "M"},         {"collect_on", "2025-03-01"}, {"return_on", "2025-03-05"},
                       {"delivery_note", "D"}, {"reservation_status", "held"}};
}

QJsonObject manifest(int n, const char *kind, const char *status, QJsonArray units = {})
{
    return QJsonObject{{"manifest_id", id(n)}, {"kind", kind}, {"status", status}, {"units", units}};
}

// The ids 900 and 901 stay clear of the small numbers used for units and manifests. The revision
// of 4 is read back later from a prepared draft, so changing it here breaks that check. The
// optional request keys are left out.
QJsonObject loanJson(QJsonArray units, QJsonArray manifests = {})
{
    return QJsonObject{{"loaded", true},  {"loan_id", id(900)}, {"revision", 4},          {"status", "open"},
                       {"request_id", id(901)}, {"units", units}, {"manifests", manifests}, {"movements", QJsonArray{}},
                       {"incidents", QJsonArray{}}};
}

// Goes through bytes and the decoder instead of filling the struct directly. A builder that
// produced an unreadable loan would throw SamplesFailure here, before any rule is checked.
SamplesLoan loan(QJsonArray units, QJsonArray manifests = {})
{
    return decodeSamplesLoan(QJsonDocument(loanJson(units, manifests)).toJson());
}

// Joins title and kind because the title alone is ambiguous: "REVIEW RETURN" stands for both the
// "return" and the "agency" kind. Comparing the lists also fixes the order of the actions.
QStringList titles(const QList<SamplesLoanAction> &actions)
{
    QStringList out;
    for (const auto &a : actions)
        out << a.title + QLatin1Char('/') + a.kind;
    return out;
}

TEST(SamplesLoans, KeyRulesOfTheLoanAndItsParts)
{
    // loanJson leaves out the four optional keys of a loan, so they are added here to make the
    // object complete. The manifest below is completed in the same way.
    QJsonObject full = loanJson({unit(1, "out")});
    full.insert("brief", "Shoot");
    full.insert("requested_collect_on", "2025-03-01");
    full.insert("requested_return_on", "2025-03-05");
    full.insert("requested_delivery_note", "Door");
    QJsonObject fullManifest = manifest(2, "dispatch", "confirmed",
                                        {QJsonObject{{"unit_id", id(1)}, {"unit_revision", 1}, {"observed_at", "t"}}});
    fullManifest.insert("confirmed_by", id(3));
    fullManifest.insert("confirmed_at", "2025-03-01T10:00:00Z");
    fullManifest.insert("observed_at", "2025-03-01T09:00:00Z");
    // A row gives a name, a complete object, the keys that must be present, the keys that may be
    // missing, and the reader to run. A key that moves between required and optional has to move
    // between the two lists.
    const test::WireKeyRules rules[] = {
        {"SamplesLoan", full,
         {"loaded", "loan_id", "revision", "status", "request_id", "units", "manifests", "movements", "incidents"},
         {"brief", "requested_collect_on", "requested_return_on", "requested_delivery_note"}, test::readsAs<SamplesLoan>()},
        {"SamplesLoanUnit", unit(1, "out"), {"unit_id", "unit_revision", "phase"},
         {"piece_name", "brand_name", "collection_name", "size", "collect_on", "return_on", "delivery_note",
          "reservation_status"},
         test::readsAs<SamplesLoanUnit>()},
        {"SamplesManifest", fullManifest, {"manifest_id", "kind", "status", "units"},
         {"confirmed_by", "confirmed_at", "observed_at"}, test::readsAs<SamplesManifest>()},
        {"SamplesManifestUnit", QJsonObject{{"unit_id", id(1)}, {"unit_revision", 1}, {"observed_at", "t"}},
         {"unit_id", "unit_revision"}, {"observed_at"}, test::readsAs<SamplesManifestUnit>()},
        {"SamplesMovementRecord",
         QJsonObject{{"movement_id", id(4)},
                     {"unit_id", id(1)},
                     {"kind", "dispatch"},
                     {"actor_kind", "operator"},
                     {"actor_user_id", id(5)},
                     {"observed_at", "a"},
                     {"accepted_at", "b"}},
         {"movement_id", "unit_id", "kind", "actor_kind"}, {"actor_user_id", "observed_at", "accepted_at"},
         test::readsAs<SamplesMovementRecord>()},
        {"SamplesIncident",
         QJsonObject{{"incident_id", id(6)}, {"unit_id", id(1)}, {"kind", "damage"}, {"note", "n"}, {"open", true}},
         {"incident_id", "unit_id", "kind", "open"}, {"note"}, test::readsAs<SamplesIncident>()},
    };
    for (const auto &r : rules)
        test::expectWireKeyRules(r);

    // A loan must be a JSON object. An empty body, null and an array throw instead of giving an
    // empty loan.
    for (const char *body : {"", "null", "[]"})
        EXPECT_THROW(decodeSamplesLoan(body), SamplesFailure) << body;
    QJsonObject badUnit = loanJson({unit(1, "out")});
    // The revision and phase are valid here, so the id is what gets refused. One bad unit fails
    // the whole loan; it is not dropped from the list.
    badUnit.insert("units", QJsonArray{QJsonObject{{"unit_id", "not-a-uuid"}, {"unit_revision", 1}, {"phase", "out"}}});
    EXPECT_THROW(decodeSamplesLoan(QJsonDocument(badUnit).toJson()), SamplesFailure);
}

TEST(SamplesLoans, HistoryOrderIsPartOfEquality)
{
    const auto movement = [](int n) {
        return QJsonObject{{"movement_id", id(n)}, {"unit_id", id(1)}, {"kind", "dispatch"}, {"actor_kind", "operator"}};
    };
    QJsonObject a = loanJson({unit(1, "out")});
    QJsonObject b = a;
    // Both loans hold the same two records, 10 and 11, in opposite order. They must compare as
    // different, so the history may not be compared as a set.
    a.insert("movements", QJsonArray{movement(10), movement(11)});
    b.insert("movements", QJsonArray{movement(11), movement(10)});
    EXPECT_NE(decodeSamplesLoan(QJsonDocument(a).toJson()), decodeSamplesLoan(QJsonDocument(b).toJson()));
}

TEST(SamplesLoans, ActionsFollowTheUnitsPhasesAndTheReturnManifests)
{
    struct Case
    {
        const char *name;
        SamplesLoan loan;
        QStringList actions;
    };
    // With no units ticked, the actions of the different phases are joined, as the first case
    // shows. For units that are away, the return manifests pick the kind: a confirmed one with no
    // open one beside it gives "agency", while none at all, or an open one next to the confirmed
    // one, gives "return".
    const Case cases[] = {
        {"prepare and inspect", loan({unit(1, "to_prepare"), unit(2, "agency_received")}),
         {"REVIEW DISPATCH/dispatch", "REVIEW RELEASE/release", "REVIEW HOLD/hold"}},
        {"away, no return manifest", loan({unit(1, "out")}), {"REVIEW RETURN/return", "REVIEW LOSS/loss"}},
        {"away, a confirmed return", loan({unit(1, "out")}, {manifest(5, "return", "confirmed")}),
         {"REVIEW RETURN/agency", "REVIEW LOSS/loss"}},
        {"away, a confirmed and an open return",
         loan({unit(1, "member_received")}, {manifest(5, "return", "confirmed"), manifest(6, "return", "staging")}),
         {"REVIEW RETURN/return", "REVIEW LOSS/loss"}},
        {"nothing to do", loan({unit(1, "inspected_released")}), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(titles(samplesLoanActions(c.loan)), c.actions) << c.name;

    // Ticks narrow the offer to actions that suit the whole selection. Unit 2 alone leaves release
    // and hold. Units 1 and 2 together leave nothing, because dispatch does not fit the one and
    // release and hold do not fit the other.
    const SamplesLoan mixed = loan({unit(1, "to_prepare"), unit(2, "agency_received")});
    EXPECT_EQ(titles(samplesLoanActions(mixed, {QUuid::fromString(id(2))})),
              (QStringList{"REVIEW RELEASE/release", "REVIEW HOLD/hold"}));
    EXPECT_TRUE(samplesLoanActions(mixed, {QUuid::fromString(id(1)), QUuid::fromString(id(2))}).isEmpty());
}

TEST(SamplesLoans, ARefusalCountsTheTickedUnitsInTheWrongPhase)
{
    // Units 1 and 2 are out, unit 3 is still to prepare and unit 4 is back at the agency. The
    // expected counts below follow from these phases.
    const SamplesLoan mixed = loan({unit(1, "out"), unit(2, "out"), unit(3, "to_prepare"), unit(4, "agency_received")});
    const auto ids = [](std::initializer_list<int> ns) {
        QSet<QUuid> out;
        for (int n : ns)
            out.insert(QUuid::fromString(id(n)));
        return out;
    };
    struct Case
    {
        const char *kind;
        QSet<QUuid> ticked;
        std::optional<QString> refusal;
    };
    // The number counts ticked units in the wrong phase, not ticked units: dispatch with 1, 2 and
    // 3 ticked gives 2, because unit 3 fits. An absent refusal means the movement may go on. An
    // unknown kind fits no phase, so "teleport" counts all three ticks, and "Dispatch" with a
    // capital refuses even unit 3.
    const Case cases[] = {
        {"dispatch", ids({1}), QStringLiteral("1 selected unit is not in a phase that can be dispatched.")},
        {"dispatch", ids({1, 2, 3}), QStringLiteral("2 selected units are not in a phase that can be dispatched.")},
        {"dispatch", ids({3}), std::nullopt},
        {"return", ids({3}), QStringLiteral("1 selected unit is not in a phase that can be returned.")},
        {"agency", ids({4}), QStringLiteral("1 selected unit is not in a phase that can be received.")},
        {"loss", ids({4}), QStringLiteral("1 selected unit is not in a phase that can be recorded as a loss.")},
        {"release", ids({1}), QStringLiteral("1 selected unit is not in a phase that can be released.")},
        {"hold", ids({1, 2}), QStringLiteral("2 selected units are not in a phase that can be held.")},
        {"Dispatch", ids({3}), QStringLiteral("1 selected unit is not in a phase that can move.")},
        {"teleport", ids({1, 3, 4}), QStringLiteral("3 selected units are not in a phase that can move.")},
        {"loss", ids({1, 2, 99}), std::nullopt}, // a tick not on the loan counts for nothing
    };
    for (const Case &c : cases)
        EXPECT_EQ(samplesPhaseRefusal(mixed, c.ticked, QLatin1String(c.kind)), c.refusal) << c.kind;

    // The same choice between "return" and "agency" that the action list makes, checked on its own
    // for the three manifest situations. The two must agree, or the offered action would start the
    // wrong movement.
    EXPECT_EQ(samplesReturnMovementKind(loan({unit(1, "out")})), "return");
    EXPECT_EQ(samplesReturnMovementKind(loan({unit(1, "out")}, {manifest(5, "return", "confirmed")})), "agency");
    EXPECT_EQ(samplesReturnMovementKind(
                  loan({unit(1, "out")}, {manifest(5, "return", "confirmed"), manifest(6, "return", "staging")})),
              "return");
}

TEST(SamplesLoans, PreparingAReturnTakesTheOpenManifestsOtherUnits)
{
    // Unit 3 is on the loan with the same revision as in this entry, so it can be taken into the
    // draft.
    const QJsonArray staged{QJsonObject{{"unit_id", id(3)}, {"unit_revision", 3}},
                            QJsonObject{{"unit_id", id(77)}, {"unit_revision", 1}}}; // 77 is not on the loan
    // The staging dispatch manifest comes first in the list on purpose: picking the first open
    // manifest without looking at its kind would give 8 where 9 is expected.
    const SamplesLoan away = loan({unit(1, "out"), unit(2, "out"), unit(3, "return_handed")},
                                  {manifest(8, "dispatch", "staging"), manifest(9, "return", "staging", staged)});
    // One unit is ticked but two are expected. Unit 2 comes from the tick and unit 3 from the open
    // return manifest, while unit 1 is neither ticked nor staged and stays out. Entry 77 has no
    // unit on the loan to stand for it, so it is left out.
    const auto draft = samplesPrepareMovement(away, "return", {QUuid::fromString(id(2))});
    ASSERT_TRUE(draft);
    ASSERT_EQ(draft->units.size(), 2);
    EXPECT_EQ(draft->units[0].id, QUuid::fromString(id(2)));
    EXPECT_EQ(draft->units[1].id, QUuid::fromString(id(3)));
    EXPECT_EQ(draft->manifestId, QUuid::fromString(id(9)));
    // The draft carries the revision of the loan it was made from, here the 4 set in loanJson. It
    // begins unsent and without an observed time.
    EXPECT_EQ(draft->loanRevision, 4);
    EXPECT_FALSE(draft->sent);
    EXPECT_FALSE(draft->observedAt);

    // Unit 1 is out, so it cannot be released, and "teleport" is not a known kind. Both give no
    // draft at all instead of a draft with no units.
    EXPECT_FALSE(samplesPrepareMovement(away, "release", {QUuid::fromString(id(1))})) << "wrong phase";
    EXPECT_FALSE(samplesPrepareMovement(away, "teleport", {QUuid::fromString(id(1))}));

    // A hold starts with the kind "damage" and a note that is empty, not absent. This loan has no
    // manifests, so the draft names none.
    const auto hold = samplesPrepareMovement(loan({unit(1, "agency_received")}), "hold", {QUuid::fromString(id(1))});
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->holdKind, "damage");
    EXPECT_EQ(hold->note, "");
    EXPECT_FALSE(hold->manifestId);

    // The wire may leave out the piece name, but a movement unit needs something to show, so it
    // falls back to "Piece".
    QJsonObject nameless = unit(4, "out");
    nameless.remove("piece_name");
    EXPECT_EQ(SamplesMovementUnit::of(SamplesLoanUnit::fromJson(JsonReader::fromValue(nameless))).pieceName, "Piece");
}

// A loan past its return day reads overdue while a unit has not come back
// (a unit the borrower handed back has), whatever its status code says; its
// return day itself is not overdue.
TEST(SamplesLoans, OverdueOnceTheReturnDayPassedWithAUnitNotBack)
{
    // The expected text serves twice: the overdue flag must be true exactly when the text is
    // "Overdue", which keeps the label and the flag from drifting apart.
    struct Case
    {
        const char *why;
        const char *status;
        std::optional<QString> returnOn;
        std::vector<const char *> phases;
        QDate today;
        QString read;
    };
    const QDate due(2027, 1, 2);
    // One unit that is not back is enough, as the row with "return_handed" and "out" shows, and a
    // unit that was never dispatched counts as not back. The text "2027-13-45" names no day, so it
    // is treated like a missing one and the status label stays.
    const Case cases[] = {
        {"never dispatched, two days late", "preparing", "2027-01-02", {"to_prepare"}, QDate(2027, 1, 4), "Overdue"},
        {"out, a day late", "open", "2027-01-02", {"out", "agency_received"}, due.addDays(1), "Overdue"},
        {"on its return day", "open", "2027-01-02", {"out"}, due, "Open"},
        {"every unit back at the agency", "partial_back", "2027-01-02", {"agency_received", "inspected_released"},
         QDate(2027, 1, 4), "Partly returned"},
        {"every unit handed back by the borrower", "open", "2027-01-02", {"return_handed", "return_handed"},
         QDate(2027, 1, 4), "Open"},
        {"one unit handed back, one still out", "open", "2027-01-02", {"return_handed", "out"}, QDate(2027, 1, 4),
         "Overdue"},
        {"closed", "closed", "2027-01-02", {"inspected_released"}, QDate(2027, 1, 4), "Closed"},
        {"no return day", "open", std::nullopt, {"out"}, QDate(2027, 1, 4), "Open"},
        {"an unreadable return day", "open", "2027-13-45", {"out"}, QDate(2027, 1, 4), "Open"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        QJsonArray units;
        // Counts up so that the units of one loan get different ids and revisions.
        int n = 1;
        for (const char *phase : c.phases)
            units.append(unit(n++, phase));
        // loanJson fixes the status and has no requested return day, so both are set on the
        // decoded loan. The units carry their own return day in 2025, long before the days used
        // here, yet several rows must read "Open": the loan's day decides, not the unit's.
        SamplesLoan shown = loan(units);
        shown.status = QString::fromLatin1(c.status);
        shown.requestedReturnOn = c.returnOn;
        EXPECT_EQ(samplesLoanStatusText(shown, c.today), c.read);
        EXPECT_EQ(samplesLoanOverdue(shown, c.today), c.read == QStringLiteral("Overdue"));
    }
}

TEST(SamplesLoans, ObservedStampIsUtcWithMilliseconds)
{
    // The offset is 3600 seconds, so 11:15:30 local time becomes 10:15:30 UTC. The 7 milliseconds
    // must be padded to .007, since .7 would mean 700.
    const QDateTime now(QDate(2025, 3, 9), QTime(11, 15, 30, 7), QTimeZone(3600));
    EXPECT_EQ(samplesObservedStamp(now), "2025-03-09T10:15:30.007Z");
}

} // namespace
} // namespace orvo
