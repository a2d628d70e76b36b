// The call-sheet model's texts and reads: beat suggestions, schedule rows,
// time labels, headline credits, contact lines, the failure sentences and
// the lenient counters of the stored views.
#include "backend/BackendFailureText.h"
#include "backend/TovelRequestFacts.h"
#include "platform/backend/BackendError.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonReader.h"
#include "publishing/records/CallSheetErrorMessages.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/records/CallSheetTimeLabel.h"
#include "support/WireKeyRules.h"
#include "CallSheetTestRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <gtest/gtest.h>

// Unity builds share one file scope: the helpers keep their own namespace.
namespace orvo::call_sheet_model_tests {
namespace {

using test::callSheetRow;
using test::callSheetWith;

// The texts are stored exactly as given, blanks included, so that trimming is left to the
// functions under test.
CallSheetTeamRow named(const char *key, qint64 slot, const char *name, const char *customLabel = "")
{
    CallSheetTeamRow row = callSheetTeamRowForSlot(QString::fromLatin1(key), slot);
    row.name = QString::fromUtf8(name);
    row.customLabel = QString::fromUtf8(customLabel);
    return row;
}

// Joins id, title and detail into one text, so a failed comparison shows all three along with the
// order.
QStringList idsOf(const QList<CallSheetBeatSuggestion> &suggestions)
{
    QStringList ids;
    for (const CallSheetBeatSuggestion &suggestion : suggestions)
        ids.append(suggestion.id() + u'|' + suggestion.title + u'|' + suggestion.detail);
    return ids;
}

// The eight departments come first, then the named rows in team order. The stylist whose name is
// only blanks is left out. A slot above 1 shows its number, as in "Photo assistant 2", but a
// custom row shows its own trimmed label, or "Custom" if it has none. An unknown role key serves
// as its own label.
TEST(CallSheetBeatSuggestions, TeamsFirstThenNamedRows)
{
    const QList<CallSheetTeamRow> team{named("photographer", 1, "Ada"),   named("photo_assistant", 2, " Basil "),
                                       named("stylist", 1, "   "),        named("custom", 1, "Cass", ""),
                                       named("custom", 2, "Dot", " Chef "), named("unknown_role", 1, "Eve")};
    // The query is trimmed and compared without regard to case. For "o", Ada is found through
    // Photographer and Cass through Custom, although neither name contains the letter.
    const struct {
        const char *query;
        QStringList expected;
    } cases[] = {
        {"",
         {"dept-photo|Photo|Team", "dept-styling|Styling|Team", "dept-assistants|Assistants|Team",
          "dept-talent|Talent|Team", "dept-beauty|Beauty|Team", "dept-production|Production|Team",
          "dept-catering|Catering|Team", "dept-other|Other|Team", "person-photographer-1|Ada|Photographer",
          "person-photo_assistant-2|Basil|Photo assistant 2", "person-custom-1|Cass|Custom", "person-custom-2|Dot|Chef",
          "person-unknown_role-1|Eve|unknown_role"}},
        // The role label and the name both count; Cass matches by name.
        {" ASS ", {"dept-assistants|Assistants|Team", "person-photo_assistant-2|Basil|Photo assistant 2",
                   "person-custom-1|Cass|Custom"}},
        {"chef", {"person-custom-2|Dot|Chef"}},
        {"o", {"dept-photo|Photo|Team", "dept-production|Production|Team", "dept-other|Other|Team",
               "person-photographer-1|Ada|Photographer", "person-photo_assistant-2|Basil|Photo assistant 2",
               "person-custom-1|Cass|Custom", "person-custom-2|Dot|Chef", "person-unknown_role-1|Eve|unknown_role"}},
        {"nobody", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(idsOf(callSheetBeatSuggestions(QString::fromLatin1(c.query), team)), c.expected);
    }
}

// The id is random, which does no harm because the resulting rows are compared by time and text
// only.
CallSheetScheduleBeat beat(const char *time, const char *label)
{
    CallSheetScheduleBeat line;
    line.id = QUuid::createUuid();
    line.time = QString::fromLatin1(time);
    line.label = QString::fromUtf8(label);
    return line;
}

// Beats are grouped by the parsed time, not its text: 9:30 becomes 09:30 and goes before 10:00,
// and 09:00 and 09:00:00 share a row. A beat without a label or a time is dropped, but one whose
// time cannot be read is kept with its text, ahead of the others, so nothing the operator wrote
// disappears.
TEST(CallSheetScheduleRows, GroupedByTimeOfDayAndUnreadableTimesKept)
{
    const struct {
        const char *what;
        QList<CallSheetScheduleBeat> schedule;
        QStringList rows; // time|text, "?" marking an unreadable time
    } cases[] = {
        {"time order, not text order", {beat("10:00", "Lunch"), beat("9:30", "Call")}, {"09:30|Call", "10:00|Lunch"}},
        {"seconds and blanks", {beat(" 08:30:00 ", "Call")}, {"08:30|Call"}},
        {"one row per time, labels once",
         {beat("09:00", "Hair"), beat("09:00:00", "Makeup & hair"), beat("11:00", "Looks")},
         {"09:00|Hair & Makeup", "11:00|Looks"}},
        {"no label or no time: left out", {beat("", "Call"), beat("09:00", "  "), beat(" ", "")}, {}},
        {"unreadable times are kept, marked, first",
         {beat("10:00", "Lunch"), beat("08:60", "Early"), beat("25:00", "Late"), beat("soon", "Wrap")},
         {"?08:60|Early", "?25:00|Late", "?soon|Wrap", "10:00|Lunch"}},
        {"end of day last", {beat("24:00", "Night"), beat("23:30", "Strike")}, {"23:30|Strike", "24:00|Night"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList rows;
        for (const CallSheetScheduleRow &row : callSheetScheduleRows(c.schedule))
            rows.append((row.timeUnreadable ? QStringLiteral("?") : QString()) + row.time + u'|' + row.text);
        EXPECT_EQ(rows, c.rows);
    }
    // Labels are split at "&" and repeated parts are dropped without regard to case, the first
    // spelling staying: "hair" adds nothing after "Hair".
    EXPECT_EQ(callSheetJoinDistinctLabels({"Hair & Makeup", "hair & Talent"}), QStringLiteral("Hair & Makeup & Talent"));
    // Empty parts vanish, so " & " gives nothing and "&&" counts as one break. An "&" without
    // blanks splits too, which turns Q&A into two parts.
    EXPECT_EQ(callSheetJoinDistinctLabels({" & ", "Lunch &&  Q&A "}), QStringLiteral("Lunch & Q & A"));
}

// The zone only chooses the style of the label; the time is never converted. 18:45 gives 6:45 PM
// for New York and 18:45 for Paris. The zone name is trimmed but its case counts, and a missing or
// unmatched name falls back to 24 hours.
TEST(CallSheetTimeLabel, TwelveOrTwentyFourHoursByZone)
{
    const std::optional<QString> none;
    const QString paris = QStringLiteral("Europe/Paris");
    const QString york = QStringLiteral("America/New_York");
    // Seconds are cut off, not rounded. 24:00 is accepted only as the exact end of the day, so
    // 24:00:01 and 24:30 give no label, and it stays "24:00" even in a 12-hour zone. On the
    // 12-hour clock, hour 0 becomes 12 AM and 13:07 becomes 1:07 PM, with no leading zero.
    const struct {
        std::optional<QString> time;
        std::optional<QString> zone;
        const char *label; // nullptr: none
    } cases[] = {
        {none, york, nullptr},
        {QString(), york, nullptr},
        {QStringLiteral("   "), york, nullptr},
        {QStringLiteral("08:60"), paris, nullptr},
        {QStringLiteral("25:00"), paris, nullptr},
        {QStringLiteral("24:00:01"), york, nullptr},
        {QStringLiteral("24:30"), york, nullptr},
        {QStringLiteral("8:30"), paris, "08:30"}, // one parser for every stored time
        {QStringLiteral("08:30:15.250"), paris, "08:30"},
        {QStringLiteral("24:00"), york, "24:00"},
        {QStringLiteral("24:00:00.000"), paris, "24:00"},
        {QStringLiteral("18:45:00"), paris, "18:45"},
        {QStringLiteral("18:45:00"), york, "6:45 PM"},
        {QStringLiteral("18:45:00"), QStringLiteral(" America/New_York "), "6:45 PM"},
        {QStringLiteral("18:45:00"), QStringLiteral("america/new_york"), "18:45"},
        {QStringLiteral("18:45:00"), none, "18:45"},
        {QStringLiteral("00:05"), york, "12:05 AM"},
        {QStringLiteral("12:00"), york, "12:00 PM"},
        {QStringLiteral("13:07"), york, "1:07 PM"},
        {QStringLiteral("09:05"), QStringLiteral("Europe/Athens"), "9:05 AM"},
        {QStringLiteral("09:05"), QStringLiteral("Europe/London"), "09:05"},
        {QStringLiteral("09:05"), QStringLiteral("NZ-CHAT"), "9:05 AM"},
        {QStringLiteral("09:05"), QStringLiteral("America/Argentina/Ushuaia"), "9:05 AM"},
    };
    for (const auto &c : cases) {
        // Either value can be absent, so a placeholder is used in the trace; reading an empty
        // optional would fail before the case is even named.
        SCOPED_TRACE((c.time.value_or(QStringLiteral("(none)")) + u'@' + c.zone.value_or(QStringLiteral("(none)")))
                         .toStdString());
        // A null label stands for "no label". It has to be tested before the conversion, since
        // fromLatin1 of a null pointer gives a null QString, not an empty optional.
        EXPECT_EQ(callSheetTimeLabel(c.time, c.zone),
                  c.label ? std::optional<QString>(QString::fromLatin1(c.label)) : std::nullopt);
    }
    EXPECT_EQ(callSheetTwoDigits(0), QStringLiteral("00"));
    EXPECT_EQ(callSheetTwoDigits(10), QStringLiteral("10"));
}

// Each entry gets slot 1, so a repeated key describes the same slot twice. A null name leaves the
// key out altogether, which is not the same as storing an empty text.
QJsonArray enabled(std::initializer_list<std::pair<const char *, const char *>> roles)
{
    QJsonArray list;
    for (const auto &[key, name] : roles) {
        QJsonObject role{{"key", key}, {"slot", 1}};
        if (name)
            role.insert("name", name);
        list.append(role);
    }
    return list;
}

// A name comes from the credits first and, on a draft only, from the enabled slots after that.
// Roles have a fixed order that ignores the order of the credits: Pim the producer comes before
// Tia the talent, although Tia is listed first.
TEST(CallSheetHeadlineCredits, CreditsThenADraftsSlotNames)
{
    using Credits = QList<CallSheetCrewCredit>;
    // Three named slots, of which the headline shows just the first two roles; Cy stays out while
    // the photographer and the stylist both have names.
    const QJsonArray slotNames = enabled({{"photographer", " Ada "}, {"stylist", "Bo"}, {"talent", "Cy"}});
    // The blank stylist credit is passed over and the next one, " Sol ", is used trimmed, while
    // Ada fills the missing photographer credit from the draft. In the case with two stylist slots
    // the first has no name, and it still decides: "Late" is not taken and only Cy remains.
    const struct {
        const char *what;
        QJsonObject sheet;
        Credits credits;
        QStringList headline; // role:name
    } cases[] = {
        {"a draft names its slotNames", {{"status", "draft"}, {"enabled_roles", slotNames}}, {},
         {"photographer:Ada", "stylist:Bo"}},
        {"an active sheet does not", {{"status", "active"}, {"enabled_roles", slotNames}}, {}, {}},
        {"credits first, in headline order",
         {{"status", "draft"}, {"enabled_roles", slotNames}},
         {{"talent", "Tia"}, {"producer", "Pim"}, {"stylist", "   "}, {"stylist", " Sol "}},
         {"photographer:Ada", "stylist:Sol"}},
        {"producer and talent when the first two are missing", {{"status", "active"}},
         {{"talent", "Tia"}, {"producer", "Pim"}}, {"producer:Pim", "talent:Tia"}},
        {"the first enabled slot of a role decides",
         {{"status", "draft"}, {"enabled_roles", enabled({{"stylist", nullptr}, {"stylist", "Late"}, {"talent", "Cy"}})}},
         {}, {"talent:Cy"}},
        {"an unreadable slot list names nobody", {{"status", "draft"}, {"enabled_roles", "not json"}}, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList headline;
        for (const CallSheetCrewCredit &credit : callSheetHeadlineCredits(callSheetWith(c.sheet), c.credits))
            headline.append(credit.role + u':' + credit.name);
        EXPECT_EQ(headline, c.headline);
    }
    // Asked for directly, the talent slot does give Cy, whom the headline above left out. The
    // producer has neither a credit nor a slot and so gives nothing.
    const CallSheetRead draft = callSheetWith({{"status", "draft"}, {"enabled_roles", slotNames}});
    EXPECT_EQ(callSheetCreditForRole("talent", {}, draft), (CallSheetCrewCredit{"talent", "Cy"}));
    EXPECT_EQ(callSheetCreditForRole("producer", {}, draft), std::nullopt);
    EXPECT_EQ(callSheetCrewCreditColumns(), QStringLiteral("role_key,full_name"));
}

// A name equal to the role title passed as the third argument says nothing about the person, so it
// counts as missing, whatever its case or surrounding blanks. What remains decides the line: both
// parts joined by a middle dot, either one alone, or none.
TEST(CallSheetContactLine, NameAndPhoneOrThePhoneAlone)
{
    const struct {
        const char *name;
        const char *phone;
        const char *line; // nullptr: none
    } cases[] = {
        {"production", "0601", "0601"}, {" PRODUCTION ", " 0601 ", "0601"},
        {"Sam", "", "Sam"},             {"Sam", "0601", "Sam \u00B7 0601"},
        {"", "", nullptr},              {"Production", " ", nullptr},
        {" Sam ", " 0601 ", "Sam \u00B7 0601"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The middle dot is not a Latin-1 byte in these literals, so the texts are read as UTF-8.
        EXPECT_EQ(callSheetContactLine(QString::fromUtf8(c.name), QString::fromUtf8(c.phone), QStringLiteral("Production")),
                  c.line ? std::optional<QString>(QString::fromUtf8(c.line)) : std::nullopt);
    }
}

// Wraps the error in an exception_ptr without throwing it, the form fromError takes. The session
// flag defaults to signed in; it matters for not_authenticated, where the same error leads to two
// different outcomes.
TovelRequestFacts raised(int status, const char *code, const char *message, bool hasSession = true)
{
    return TovelRequestFacts::fromError(
        std::make_exception_ptr(PostgrestError(status, QString::fromUtf8(code), QString::fromUtf8(message),
                                               std::nullopt, std::nullopt)),
        hasSession);
}

// A raised text chooses a sentence only if the whole of it equals a known word or phrase, case
// included. Anything else gets the general sentence, so the server's own wording does not reach
// the user.
TEST(CallSheetFailures, SentencesByCodeAndStatusNeverByText)
{
    using Kind = TovelRequestDisposition::Kind;
    const QString general = QString::fromUtf8(backend_failure_text::kGeneral);
    const QString denied = QString::fromUtf8(backend_failure_text::kAccessDenied);
    // "department_required" is also the end of "enabled_roles_custom_department_required"; each
    // must find its own sentence, which a search by substring could mix up. With PT409 the code
    // chooses the sentence and the text is not read. A 503 goes ahead of a known refusal word,
    // because the request can be tried again once the service is back.
    const struct {
        const char *what;
        TovelRequestFacts facts;
        Kind kind;
        QString text;
    } cases[] = {
        {"a raised refusal word", raised(400, "P0001", "call_sheet_not_found"), Kind::show,
         QStringLiteral("That call sheet no longer exists.")},
        {"the longer of two nested words", raised(400, "P0001", "enabled_roles_custom_department_required"), Kind::show,
         QStringLiteral("A custom slot needs a department.")},
        {"the shorter one", raised(400, "P0001", "department_required"), Kind::show,
         QStringLiteral("A department is required.")},
        {"a phrase, exactly", raised(400, "P0001", "No tenant context"), Kind::show,
         QStringLiteral("Your account is not attached to a publication.")},
        {"a phrase in another case is not it", raised(400, "P0001", "no tenant context"), Kind::show, general},
        {"a word inside other text is not searched for", raised(400, "P0001", "failed: sheet_changed (rev 3)"),
         Kind::show, general},
        {"a status code: the text beside it is not read", raised(409, "PT409", "sheet_changed"), Kind::show,
         QStringLiteral("Someone changed this record. Review the latest version before applying your changes.")},
        {"the typographic apostrophe", raised(400, "P0001", "member_representation_changed"), Kind::show,
         QStringLiteral("The member\u2019s sharing or agent details changed. Refresh the contact and choose again.")},
        {"not authenticated, signed in", raised(400, "P0001", "not_authenticated"), Kind::accessDenied, denied},
        {"not authenticated, signed out", raised(400, "P0001", "not_authenticated", false), Kind::signInRequired, {}},
        {"the service away wins over the code", raised(503, "P0001", "call_sheet_not_found"),
         Kind::retryWhenConnected, {}},
        {"no connection",
         TovelRequestFacts::fromError(std::make_exception_ptr(TransportError(NetworkError::HostNotFoundError, QStringLiteral("offline"))), true),
         Kind::retryWhenConnected, {}},
        {"a blank answer", raised(400, "", "  \n"), Kind::ignore, {}},
        {"the database's access refusal", raised(403, "42501", "permission denied for table"), Kind::accessDenied,
         denied},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TovelRequestDisposition disposition = callSheetFailureDisposition(c.facts);
        EXPECT_EQ(disposition.kind(), c.kind);
        EXPECT_EQ(disposition.text(), c.text);
    }
    // The exact count makes an added or dropped sentence fail here, so it has to be changed
    // together with the table.
    EXPECT_EQ(callSheetErrorMessages().size(), 37);
    // Whether this word means a refusal or a needed sign-in depends on the session, so a fixed
    // sentence in the table would be wrong for one of the two.
    EXPECT_FALSE(callSheetErrorMessages().contains(QStringLiteral("not_authenticated")));
}

// Counters, flags and coordinates of the wrong kind fall back to a default, so one odd value does
// not cost the whole record. Required fields, optional texts and ids stay strict and throw
// JsonError.
TEST(CallSheetStoredReads, CountersAndFlagsFallBackInsteadOfFailing)
{
    // A null, a number written as text and a fraction all read as 0; "3" is not converted and 2.5
    // is not rounded. Only the whole number 4 comes through.
    const CallSheetRead lenient = callSheetWith({{"revision", QJsonValue::Null}, {"recipient_count", "3"},
                                             {"delivered_count", 2.5}, {"behind_count", 4}});
    EXPECT_EQ(lenient.revision, 0);
    EXPECT_EQ(lenient.recipientCount, 0);
    EXPECT_EQ(lenient.deliveredCount, 0);
    EXPECT_EQ(lenient.behindCount, 4);
    EXPECT_EQ(lenient.isSendable, false);

    // A coordinate may be a number or a text holding exactly a number. A blank on either side
    // makes the text unreadable, and true is not taken as 1.
    const struct {
        QJsonValue stored;
        std::optional<double> read;
    } coordinates[] = {
        {48.85, 48.85}, {"48.85", 48.85}, {" 48.85", std::nullopt}, {"48.85 ", std::nullopt}, {2, 2.0},
        {true, std::nullopt}, {"", std::nullopt}, {QJsonValue::Null, std::nullopt},
    };
    for (const auto &c : coordinates) {
        // A QJsonDocument holds only an object or an array at its top, so the single value is
        // wrapped in an array for printing.
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.stored}).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(callSheetWith({{"location_lat", c.stored}}).locationLat, c.read);
        // The same stored value goes through the recipient's reader as well, so both records are
        // held to one rule for coordinates.
        QJsonObject crew = QJsonObject{{"id", "7c000000-0000-4000-8000-0000000000a1"},
                                       {"call_sheet_id", "7c000000-0000-4000-8000-000000000001"},
                                       {"role_key", "stylist"},
                                       {"call_location_lng", c.stored}};
        EXPECT_EQ(CallSheetRecipientRead::fromJson(JsonReader(crew)).callLocationLng, c.read);
    }

    QJsonObject stateless = callSheetRow({{"status", "draft"}});
    // Removing the key tests an absent value; the line after the next tests an explicit null. Both
    // fall back to the status.
    stateless.remove("public_state");
    EXPECT_EQ(CallSheetRead::fromJson(JsonReader(stateless)).publicState, QStringLiteral("draft"));
    EXPECT_EQ(callSheetWith({{"status", "draft"}, {"public_state", QJsonValue::Null}}).publicState, QStringLiteral("draft"));
    EXPECT_THROW(callSheetWith({{"unit_label", 5}}), JsonError) << "an optional text of another kind still fails";
    EXPECT_THROW(callSheetWith({{"status", QJsonValue::Null}}), JsonError);

    // Holds few keys beyond the required ones, so the checks below show the defaults: slot 1,
    // department "other", on set and not behind. The public state is taken from the status.
    const QJsonObject bare{{"id", "7c000000-0000-4000-8000-0000000000a1"},
                           {"call_sheet_id", "7c000000-0000-4000-8000-000000000001"},
                           {"role_key", "stylist"},
                           {"status", "active"},
                           {"full_name", "Bo"}};
    const CallSheetRecipientRead recipient = CallSheetRecipientRead::fromJson(JsonReader(bare));
    EXPECT_EQ(recipient.slotIndex, 1);
    EXPECT_EQ(recipient.department, QStringLiteral("other"));
    EXPECT_EQ(recipient.onSet, true);
    EXPECT_EQ(recipient.isBehind, false);
    EXPECT_EQ(recipient.publicState, QStringLiteral("active"));
    // Starts from the same record, so each difference comes from the keys inserted here. The text
    // "2" is not read as slot 2 but falls back to 1, and "no" leaves onSet at true. A public_state
    // that is present wins over the status: "past", not "active".
    QJsonObject mistyped = bare;
    mistyped.insert("slot_index", "2");
    mistyped.insert("on_set", "no");
    mistyped.insert("public_state", "past");
    const CallSheetRecipientRead fallen = CallSheetRecipientRead::fromJson(JsonReader(mistyped));
    EXPECT_EQ(fallen.slotIndex, 1);
    EXPECT_EQ(fallen.onSet, true);
    EXPECT_EQ(fallen.publicState, QStringLiteral("past"));
    // An id that cannot be read must fail: treated as absent, it would pass the recipient off as
    // somebody without a member.
    mistyped.insert("member_id", "not a uuid");
    EXPECT_THROW(CallSheetRecipientRead::fromJson(JsonReader(mistyped)), JsonError);
}

TEST(CallSheetStoredReads, KeyRules)
{
    // The optional keys are derived from this sample, so a field missing here would go unchecked.
    // Lists and numbers appear both as JSON values and as texts, as with schedule and
    // location_lng.
    QJsonObject sheet = callSheetRow(
        {{"revision", 3}, {"unit_label", "Unit B"}, {"client_name", "Linen & Co"}, {"general_call", "07:30:00"},
         {"estimated_wrap", "18:00:00"}, {"location_name", "Studio"}, {"location_address", "1 Quai"},
         {"location_place_id", "p1"}, {"location_lat", 48.85}, {"location_lng", "2.35"}, {"location_notes", "Gate 2"},
         {"locations", QJsonArray{}}, {"hospital_name", "Hôtel-Dieu"}, {"hospital_address", "1 Parvis"},
         {"hospital_phone", "+33 1"}, {"weather_note", "Sun"}, {"general_notes", "Bring IDs"},
         {"enabled_roles", QJsonArray{}}, {"schedule", "[]"}, {"contacts", QJsonArray{}}, {"pdf_path", "a/b.pdf"},
         {"pdf_generated_at", "2026-05-13T10:00:00Z"}, {"cancelled_at", "2026-05-13T11:00:00Z"},
         {"cancelled_reason", "Rain"}, {"created_at", "2026-05-01T10:00:00Z"}, {"updated_at", "2026-05-02T10:00:00Z"},
         {"recipient_count", 4}, {"delivered_count", 2}, {"behind_count", 1}, {"send_block_reason", "past"},
         {"is_sendable", false}});
    // Everything in the sample counts as optional until the three required keys are taken out,
    // which keeps the two lists from overlapping.
    QStringList sheetOptional = sheet.keys();
    for (const char *key : {"id", "tenant_id", "status"})
        sheetOptional.removeAll(QString::fromLatin1(key));
    test::expectWireKeyRules({"CallSheetRead", sheet, {"id", "tenant_id", "status"}, sheetOptional,
                              [](const QJsonObject &o) { CallSheetRead::fromJson(JsonReader(o)); }});
    // One more than the number of commas is the number of columns. A change to the select list
    // fails here and is a reminder to bring the sample above into line.
    EXPECT_EQ(CallSheetRead::selectList().count(u',') + 1, 38);

    // Has 31 keys, as many as the select list checked below; without the three required ones, 28
    // are left as optional.
    const QJsonObject recipient{
        {"id", "7c000000-0000-4000-8000-0000000000a1"}, {"call_sheet_id", "7c000000-0000-4000-8000-000000000001"},
        {"tenant_id", "7c000000-0000-4000-8000-000000000002"}, {"recipient_id", "7c000000-0000-4000-8000-0000000000a2"},
        {"token", "tok"}, {"role_key", "stylist"}, {"slot_index", 2}, {"role_label", "Stylist"},
        {"department", "styling"}, {"on_set", false}, {"call_time", "08:00:00"}, {"call_location_name", "Lobby"},
        {"call_location_address", "1 Quai"}, {"call_location_place_id", "p2"}, {"call_location_lat", 48.0},
        {"call_location_lng", 2.0}, {"phone_override", "+33 6"}, {"personal_note", "Early"}, {"status", "active"},
        {"delivered_at", "2026-05-13T10:00:00Z"}, {"delivered_to", "bo@example.test"}, {"delivered_from", "desk"},
        {"is_behind", true}, {"full_name", "Bo"}, {"email", "bo@example.test"}, {"phone", "+33 7"},
        {"member_id", "7c000000-0000-4000-8000-0000000000a3"}, {"contact_id", "7c000000-0000-4000-8000-0000000000a4"},
        {"effective_call_time", "08:00:00"}, {"effective_call_location", QJsonObject{{"name", "Lobby"}}},
        {"public_state", "active"}};
    QStringList recipientOptional = recipient.keys();
    for (const char *key : {"id", "call_sheet_id", "role_key"})
        recipientOptional.removeAll(QString::fromLatin1(key));
    test::expectWireKeyRules({"CallSheetRecipientRead", recipient, {"id", "call_sheet_id", "role_key"},
                              recipientOptional,
                              [](const QJsonObject &o) { CallSheetRecipientRead::fromJson(JsonReader(o)); }});
    EXPECT_EQ(CallSheetRecipientRead::selectList().count(u',') + 1, 31);

    // A credit has no optional part: a row without a role or a name cannot be shown as one.
    test::expectWireKeyRules({"CallSheetCrewCredit", QJsonObject{{"role_key", "talent"}, {"full_name", "Cy"}},
                              {"role_key", "full_name"}, {},
                              [](const QJsonObject &o) { CallSheetCrewCredit::fromJson(JsonReader(o)); }});
}

// Call times are written in one form, "07:30:00", but are read from several: seconds since 2001, a
// date and time in UTC, or a plain time of day.
TEST(CallSheetTeamRowForm, TheCallTimesNumberFormAndTheDietaryLookup)
{
    CallSheetTeamRow row = named("stylist", 1, "Bo");
    row.dietaryLookup = 3;
    row.callTime = QTime(7, 30);
    const QJsonObject written = row.toJson();
    EXPECT_EQ(written.value("dietaryLookup"), 3);
    EXPECT_EQ(written.value("callTime"), QStringLiteral("07:30:00"));
    // The round trip compares the whole row, so it also covers the fields that are not checked one
    // by one.
    EXPECT_EQ(CallSheetTeamRow::fromJson(JsonReader(written)), row);

    // The first three forms below name an instant, so they need a zone to become a time of day:
    // 05:30 UTC is 07:30 in Paris in May, two hours ahead. The plain "07:30:00" is already local
    // and must not be shifted.
    const QTimeZone paris("Europe/Paris");
    // 800429400 is 9264 days of 86400 seconds plus 19800 seconds, which is 05:30. The extra .5 has
    // to survive as 500 milliseconds.
    const struct {
        QJsonValue stored;
        std::optional<QTime> time;
    } cases[] = {
        // 2026-05-14 05:30 UTC, 07:30 in Paris, as seconds since 2001-01-01 UTC.
        {QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).secsTo(QDateTime(QDate(2026, 5, 14), QTime(5, 30), Qt::UTC)),
         QTime(7, 30)},
        {800'429'400.5, QTime(7, 30, 0, 500)},
        {"2026-05-14T05:30:00Z", QTime(7, 30)},
        {"07:30:00", QTime(7, 30)},
        {QJsonValue::Null, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{c.stored}).toJson(QJsonDocument::Compact).toStdString());
        // Each case replaces the call time in a fresh copy of the written row, so no earlier value
        // remains.
        QJsonObject stored = written;
        stored.insert("callTime", c.stored);
        EXPECT_EQ(CallSheetTeamRow::fromJson(JsonReader(stored), paris).callTime, c.time);
    }
    QJsonObject landed = written;
    // Without the key the counter reads as 0 and the row still loads, which keeps stored rows that
    // lack it usable.
    landed.remove("dietaryLookup");
    EXPECT_EQ(CallSheetTeamRow::fromJson(JsonReader(landed)).dietaryLookup, 0) << "journals from before it still read";

    // Set to 5 first, so the 0 below must come from resetDietary and not from the default.
    row.dietaryLookup = 5;
    row.resetDietary();
    EXPECT_EQ(row.dietaryLookup, 0);
}

} // namespace
} // namespace orvo::call_sheet_model_tests
