// The call-sheet store's writes in the fault matrix (see
// support/WriteFaultMatrix.h): saving a new and a stored sheet, activating,
// sending, cancelling and the crew rows, as the operator starts them in the
// demo workspace.
#include "publishing/callsheets/CallSheetWriteFaultFixture.h"

#include "platform/json/UuidText.h"

namespace orvo::test {
namespace {

class CallSheetWriteFaultTest : public CallSheetWriteFaultBase, public ::testing::WithParamInterface<WriteFaultCase>
{
public:
    // Static because the table is needed to register the tests, before a fixture exists. Entries
    // therefore receive the fixture as an argument instead of capturing one.
    static const std::vector<WriteFaultRowEntry<CallSheetWriteFaultTest>> &rows();

protected:
    // The composer's save: a new sheet, the held draft, or the live sheet
    // with an agent row (the represented save).
    WriteFaultRow saveRow(bool existing, bool represented = false)
    {
        // represented takes precedence over existing when the request and the sheet are chosen.
        // The represented entry still passes existing as true, since the live sheet is a stored
        // one and a colleague can edit it.
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(represented ? QStringLiteral("orvo_tovel_save_represented_call_sheet")
                                         : existing  ? QStringLiteral("orvo_verify_update_call_sheet")
                                                     : QStringLiteral("orvo_verify_create_call_sheet"));
        // The base prepare reloads, selects and loads the crew first, and the inner lambda opens
        // the composer after that. A new sheet goes through the same path with the held draft
        // selected, and beginCreate then starts its own draft.
        made.prepare = [this, existing, represented] {
            prepare(represented ? liveId : draftId, [this, existing, represented] {
                if (represented) {
                    ASSERT_NO_THROW(await(store().beginEdit(*store().sheetWithId(liveId)), kStandInFinishes));
                    // The assertion guards the index below: with an empty team, team[0] would be
                    // out of range.
                    ASSERT_FALSE(store().draft.team.isEmpty());
                    store().draft.team[0].representedPeople =
                        QList<CallSheetRepresentedPerson>{{QUuid::createUuid(), QStringLiteral("Rep Person"), {}}};
                } else if (existing) {
                    ASSERT_NO_THROW(await(store().beginEdit(*store().sheetWithId(draftId)), kStandInFinishes));
                } else {
                    store().beginCreate();
                    // A new sheet gets a date apart from the two held sheets, which lie on 4 and 5
                    // March 2031.
                    store().draft.productionDate = QDate(2031, 4, 1);
                }
                // Set after beginEdit or beginCreate, so that it changes the draft they opened.
                // Neither held sheet bears this title, so the count in applied starts at 0.
                store().draft.productionTitle = kSheetFaultTitle;
                saved = false;
            });
        };
        // The coroutine reaches this through the closure and not through a copy in its own frame,
        // so made.start has to stay alive until the task has finished.
        made.start = [this]() -> QCoro::Task<void> {
            // sheetMode is dereferenced here, so the composer must already be open, which prepare
            // sees to.
            QCoro::Task<bool> saving = store().save(tenant(), *store().sheetMode);
            saved = co_await std::move(saving);
        };
        // Counts over all stored sheets instead of looking up one id. A create that was repeated
        // after a lost answer shows as 2, where a single save shows as 1.
        made.applied = [this] { return sheetsTitled(kSheetFaultTitle); };
        // The result of save alone does not decide: a save can return false although the sheet
        // itself was stored. That case is recognised by its error text and counted as success, in
        // line with applied, which looks at the sheet's title.
        made.shown = [this] {
            // A sheet saved without its crew is saved: the composer says so and asks for the crew.
            if (saved || CallSheetState::saysCrewNotSaved(store().saveError))
                return ShownOutcome::success();
            return shownOfSheetSave(store().saveError);
        };
        // Lets the matrix compare the composer's title with the typed one, so that a failed save
        // which drops the operator's input is noticed.
        made.typed = [this] { return store().draft.productionTitle; };
        made.typedText = kSheetFaultTitle;
        made.checkRead = sheetsRead();
        made.anotherChangeLost = [this, represented] { return colleaguesSheetEditLost(represented ? liveId : draftId); };
        // A new sheet has no stored row that a colleague could edit, so the competing change is
        // set for stored sheets alone. It moves revision and updated_at on, so a save based on the
        // earlier version meets a newer row.
        if (existing)
            made.anotherChange = [this, represented] { colleagueEditsSheet(represented ? liveId : draftId); };
        else {
            // A colleague's equal sheet inside the lost create: CallSheetMatchingSheetTest.
            made.makesRecordNobodyHolds = "a new call sheet";
            made.readShowsOnlyAbsence = kNewSheetNamesNoAuthor;
        }
        return made;
    }

    // An edit of Ana's row that changes one field the update writes; the
    // change counts as made once the stored row holds it.
    WriteFaultRow crewEditRow(std::function<void(CallSheetCrewDraft &)> edit, std::function<bool(const QJsonObject &)> holds)
    {
        // The two callbacks must describe the same field: edit puts the new value into the draft,
        // holds recognises it in the stored JSON. A holds that already matched the row before the
        // edit would count the change as made when nothing was written.
        WriteFaultRow made = sheetWrite(
            QStringLiteral("orvo_verify_update_call_sheet_recipient"), liveId,
            [this, edit] {
                ASSERT_FALSE(store().crew.isEmpty());
                // The live sheet has a single crew row in this setup, so the first entry is the
                // row crewId names. holdingRow adds a second row and has to search by id instead.
                store().beginCrewEdit(store().crew.at(0));
                edit(store().crewDraft);
            },
            [this] { return store().saveCrew(tenant()); },
            [this, holds] {
                int count = 0;
                // Matching the id as well as the value keeps the count at 0 or 1 and stays right
                // when the edit changes the name.
                for (const QJsonObject &row : documents->recipients)
                    count += QUuid::fromString(row.value("id").toString()) == crewId && holds(row);
                return count;
            },
            [this]() -> const std::optional<QString> & { return store().crewError; });
        // The colleague writes the personal note, a column that none of the edits passed to this
        // helper touch. Both changes can therefore stand side by side, and an update that writes
        // back a stale note is caught.
        made.anotherChange = [this] { colleagueEditsCrew(crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note")); };
        made.anotherChangeLost = [this] { return colleaguesCrewEditLost(crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note")); };
        return made;
    }

    // A sheet made live, or a crew row saved on a live sheet, delivers the
    // sheet into the linked members' Orvo IDs; the delivery is the write.
    WriteFaultRow holdingRow(bool activating)
    {
        WriteFaultRow made;
        // The faults hit the delivery, not the activation or the crew save that starts it. That
        // first write has its own entries in the table.
        made.request = StandIn::rpcMatch(QStringLiteral("orvo_tovel_activate_call_sheet_holding"));
        made.prepare = [this, activating] {
            const QUuid sheet = activating ? draftId : liveId;
            // The member_id makes this a linked row, which gives the delivery someone to deliver
            // to. It takes stylist slot 1, the role that the live sheet enables and has no crew
            // for.
            QJsonObject linked = documents->recipientRow({{"call_sheet_id", uuidText(sheet).toLower()},
                                                          {"role_key", "stylist"},
                                                          {"slot_index", 1},
                                                          {"department", "styling"},
                                                          {"full_name", "Mia Held"},
                                                          {"email", "mia@example.test"},
                                                          {"member_id", uuidText(QUuid::createUuid()).toLower()}});
            heldId = QUuid::fromString(linked.value("id").toString());
            // Appended and published before the base prepare runs, so that its reload and loadCrew
            // already read the linked row.
            documents->recipients.append(linked);
            documents->publish();
            prepare(sheet, [this, activating] {
                if (!activating) {
                    ASSERT_FALSE(store().crew.isEmpty());
                    // The live sheet now has two crew rows and their order is not relied on, so
                    // the row to edit is found by id.
                    for (const CallSheetRecipientRead &row : store().crew) {
                        if (row.id == crewId)
                            store().beginCrewEdit(row);
                    }
                    // The saved change is on the crewId row while the delivery is judged on the
                    // linked row. The note merely gives the crew save something to write.
                    store().crewDraft.personalNote = kSheetFaultTitle;
                }
            });
        };
        made.start = [this, activating] { return activating ? store().activate(tenant()) : store().saveCrew(tenant()); };
        // Reads the mark on the linked row, giving 1 once it is held and 0 when the mark is unset
        // or the row is missing. A sheet that went live without its delivery therefore still
        // counts as 0.
        made.applied = [this] {
            for (const QJsonObject &row : documents->recipients) {
                if (QUuid::fromString(row.value("id").toString()) == heldId)
                    return int(row.value("held_in_orvo_id").toBool());
            }
            return 0;
        };
        // A crew save reports success by closing its editor without an error. An editor still open
        // with no error yields the default outcome, so silence is not taken for success.
        made.shown = [this, activating] {
            if (!activating)
                return store().crewError ? shownFromErrorText(store().crewError)
                                         : (store().showCrewEdit ? ShownOutcome{} : ShownOutcome::success());
            if (store().activateError)
                return shownFromErrorText(store().activateError);
            // The error is checked first, so a notice cannot hide it. Only the start of the notice
            // is compared, because further text may follow the first sentence.
            return store().sentNotice && store().sentNotice->startsWith(QLatin1String("Sheet is live."))
                       ? ShownOutcome::success()
                       : ShownOutcome{};
        };
        // The mark of a delivery sits on the crew rows, so the crew is read back even when the
        // write began as an activation of the sheet.
        made.checkRead = crewRead();
        if (activating)
            made.checkReadRereadsAfterRefusal = "the activation reads the sheets and their crew again once its deliveries end";
        // The colleague edits the linked row, the very row whose mark the delivery sets, and not
        // the row being edited in the store.
        made.anotherChange = [this] { colleagueEditsCrew(heldId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note")); };
        made.anotherChangeLost = [this] { return colleaguesCrewEditLost(heldId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note")); };
        return made;
    }

    // Null until the prepare step of holdingRow stores the linked row's id; applied and the
    // colleague callbacks read it after that.
    QUuid heldId;
};

using CsT = CallSheetWriteFaultTest;

// The table is a function-local static, built on the first call, so its use during registration
// does not depend on the order in which globals are initialised. Test parameters refer to entries
// by their index here.
const std::vector<WriteFaultRowEntry<CsT>> &CallSheetWriteFaultTest::rows()
{
    static const std::vector<WriteFaultRowEntry<CsT>> table{
        {"SaveNewSheet", [](CsT &t) { return t.saveRow(false); }},
        {"SaveExistingSheet", [](CsT &t) { return t.saveRow(true); }},
        {"SaveRepresentedSheet", [](CsT &t) { return t.saveRow(true, true); }},
        {"SaveSheetWithAnUnreadableTeam",
         [](CsT &t) {
             // One enabled role without its key: the team cannot be read, and a
             // save would write it back empty and remove the crew.
             WriteFaultRow made = t.saveRow(true);
             // Replaces the prepare from saveRow as a whole, so the title and the reset of saved
             // have to be repeated below.
             made.prepare = [&t] {
                 // A writable pointer is needed, which the const sheetRow lookup does not give. It
                 // points into callSheets and stays usable because only recipients is appended to
                 // afterwards.
                 QJsonObject *row = nullptr;
                 for (QJsonObject &sheet : t.documents->callSheets) {
                     if (QUuid::fromString(sheet.value("id").toString()) == t.draftId)
                         row = &sheet;
                 }
                 ASSERT_NE(row, nullptr);
                 row->insert("enabled_roles", QJsonArray{QJsonObject{{"slot", 1}}});
                 // A crew row that a save with an empty team would remove, so that such a loss can
                 // be seen in applied.
                 t.documents->recipients.append(t.documents->recipientRow({{"call_sheet_id", uuidText(t.draftId).toLower()},
                                                                          {"role_key", "photographer"},
                                                                          {"slot_index", 1},
                                                                          {"full_name", "Kept Crew"}}));
                 t.documents->publish();
                 t.prepare(t.draftId, [&t] {
                     ASSERT_NO_THROW(await(t.store().beginEdit(*t.store().sheetWithId(t.draftId)), kStandInFinishes));
                     t.store().draft.productionTitle = kSheetFaultTitle;
                     t.saved = false;
                 });
             };
             // Counts either harm: the title stored adds 1 and the kept crew row gone adds 1. An
             // untouched sheet gives 0, and a save that also removed the crew gives 2.
             made.applied = [&t] { return t.sheetsTitled(kSheetFaultTitle) + (t.activeCrewNamed(QStringLiteral("Kept Crew")) ? 0 : 1); };
             // Here the right result is that the store turns the save down by itself, before the
             // request goes out.
             made.refusedBeforeSending = true;
             return made;
         }},
        {"SaveDietary",
         [](CsT &t) {
             WriteFaultRow made;
             // The dietary marks go through a procedure of their own within the same save, so the
             // fault lands on that request and not on the sheet's update.
             made.request = StandIn::rpcMatch(QStringLiteral("orvo_verify_save_call_sheet_dietary"));
             // A lost save of the sheet's dietary marks is settled by reading them back.
             made.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_verify_list_call_sheet_dietary"));
             made.prepare = [&t] {
                 t.prepare(t.liveId, [&t] {
                     ASSERT_NO_THROW(await(t.store().beginEdit(*t.store().sheetWithId(t.liveId)), kStandInFinishes));
                     bool found = false;
                     for (CallSheetTeamRow &row : t.store().draft.team) {
                         // Team rows are matched by the crew row's id, since a row may stand for a
                         // role with no crew in it.
                         if (row.sheetRecipientId != t.crewId)
                             continue;
                         ASSERT_TRUE(row.dietaryLoaded);
                         row.dietarySelections = {QStringLiteral("vegetarian")};
                         // The draft is changed directly here, so the touched flag is set together
                         // with the selection.
                         row.dietaryTouched = true;
                         found = true;
                     }
                     // Without this check a team lacking the row would let the test go on with no
                     // dietary change to save.
                     ASSERT_TRUE(found);
                     t.saved = false;
                 });
             };
             made.start = [&t]() -> QCoro::Task<void> {
                 QCoro::Task<bool> saving = t.store().save(t.tenant(), *t.store().sheetMode);
                 t.saved = co_await std::move(saving);
             };
             made.applied = [&t] {
                 // Records are keyed by the crew row's id in lower case without braces, and the
                 // colleague's insert below uses the same form. With no record the lookup gives an
                 // empty object, which counts as 0.
                 const QJsonObject record = t.documents->dietary.value(t.crewId.toString(QUuid::WithoutBraces).toLower());
                 return int(record.value("out_state").toString() == QLatin1String("recorded")
                            && record.value("out_selections").toArray().contains(QJsonValue("vegetarian")));
             };
             // Another operator records the same row's needs otherwise.
             made.anotherChange = [&t] {
                 // Inserting under the same key replaces the record as a whole, so the colleague's
                 // choice and note arrive together.
                 t.documents->dietary.insert(t.crewId.toString(QUuid::WithoutBraces).toLower(),
                                             {{"out_state", "recorded"},
                                              {"out_selections", QJsonArray{"vegan"}},
                                              {"out_note", "No nuts"},
                                              {"out_source", "production"}});
                 t.documents->publish();
             };
             // The operator's own answer may take the place of theirs whole
             // (it is the one record both change), never half of each.
             made.anotherChangeLost = [&t] {
                 // Vegan with the note "No nuts" means the colleague's record stands, and
                 // vegetarian without vegan means this desk's answer took its place. Vegetarian
                 // and vegan together, or vegan with another note, is reported as lost.
                 const QJsonObject record = t.documents->dietary.value(t.crewId.toString(QUuid::WithoutBraces).toLower());
                 const QJsonArray chosen = record.value("out_selections").toArray();
                 if (chosen == QJsonArray{"vegan"} && record.value("out_note") == QStringLiteral("No nuts"))
                     return QString();
                 if (chosen.contains(QJsonValue("vegetarian")) && !chosen.contains(QJsonValue("vegan")))
                     return QString();
                 return QStringLiteral("the colleague's record of the row's needs, mixed with or lost to this desk's");
             };
             // Here the change is the dietary answer: a sheet saved without it is not this change.
             made.shown = [&t] { return t.saved ? ShownOutcome::success() : shownFromErrorText(t.store().saveError); };
             return made;
         }},
        {"ActivateSheet",
         [](CsT &t) {
             // Nothing to arrange: activate is given the tenant alone, and the base prepare has
             // already selected the draft.
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_activate_call_sheet"), t.draftId, [] {},
                 [&t] { return t.store().activate(t.tenant()); },
                 [&t] { return int(t.sheetRow(t.draftId)->value("status").toString() == QLatin1String("active")); },
                 [&t]() -> const std::optional<QString> & { return t.store().activateError; });
             made.anotherChange = [&t] { t.colleagueEditsSheet(t.draftId); };
             made.anotherChangeLost = [&t] { return t.colleaguesSheetEditLost(t.draftId); };
             return made;
         }},
        {"CancelSheet",
         [](CsT &t) {
             // beginCancel names the sheet and cancel then takes just the tenant, so the order
             // matters. The failure is read from the store's general error, not from a field of
             // its own as with activating or sending.
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_cancel_call_sheet"), t.liveId,
                 [&t] { t.store().beginCancel(*t.store().sheetWithId(t.liveId)); },
                 [&t] { return t.store().cancel(t.tenant()); },
                 [&t] { return int(t.sheetRow(t.liveId)->value("status").toString() == QLatin1String("cancelled")); },
                 [&t]() -> const std::optional<QString> & { return t.store().error; });
             made.anotherChange = [&t] { t.colleagueEditsSheet(t.liveId); };
             made.anotherChangeLost = [&t] { return t.colleaguesSheetEditLost(t.liveId); };
             return made;
         }},
        {"SendSheet",
         [](CsT &t) {
             // A send goes to a function endpoint and not to a procedure, so the request and the
             // check read that sheetWrite fills in are both replaced below. applied counts
             // accepted sends by key, so a second send accepted under a new key shows as 2.
             WriteFaultRow made = t.sheetWrite(
                 QString(), t.liveId, [&t] { t.store().beginSend(*t.store().sheetWithId(t.liveId)); },
                 [&t] { return t.store().send(t.tenant()); },
                 [&t] { return t.sheetSends(); },
                 [&t]() -> const std::optional<QString> & { return t.store().sendError; });
             made.request = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
             made.checkRead = crewRead();
             // A refusal told in the answer's body: success is false, with a code and an error
             // text beside it.
             made.saysNoBody = QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})");
             made.anotherChange = [&t] {
                 t.colleagueEditsCrew(t.crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note"));
             };
             made.anotherChangeLost = [&t] {
                 return t.colleaguesCrewEditLost(t.crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note"));
             };
             return made;
         }},
        {"NotifySheet",
         [](CsT &t) {
             // Shares the send call and the endpoint with SendSheet, but gets there through
             // proposeNotify instead of beginSend. That helper marks the crew row delivered and
             // saves a call time of 10:15, and this save has to succeed before the send under test
             // starts.
             WriteFaultRow made = t.sheetWrite(
                 QString(), t.liveId,
                 [&t] { t.proposeNotify(); },
                 [&t] { return t.store().send(t.tenant()); },
                 [&t] { return t.sheetSends(); },
                 [&t]() -> const std::optional<QString> & { return t.store().sendError; });
             made.request = localbackend::RequestMatch::prefix(QStringLiteral("/functions/v1/orvo-send-call-sheet"));
             made.checkRead = crewRead();
             made.saysNoBody = QByteArray(R"({"success":false,"code":"refused","error":"Refused for the test."})");
             made.anotherChange = [&t] {
                 t.colleagueEditsCrew(t.crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note"));
             };
             made.anotherChangeLost = [&t] {
                 return t.colleaguesCrewEditLost(t.crewId, QStringLiteral("personal_note"), QStringLiteral("Colleague's note"));
             };
             return made;
         }},
        {"AddCrew",
         [](CsT &t) {
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_add_call_sheet_recipient"), t.liveId,
                 [&t] {
                     const QList<CallSheetEnabledRole> open = t.store().openRoles(*t.store().sheetWithId(t.liveId));
                     // The live sheet enables photographer 1 and stylist 1, and the held crew row
                     // fills photographer 1. Exactly one role, the stylist, is left open to add
                     // to.
                     ASSERT_EQ(open.size(), 1);
                     t.store().beginCrewAdd(open.at(0));
                     t.store().crewDraft.fullName = kSheetFaultTitle;
                 },
                 [&t] { return t.store().saveCrew(t.tenant()); }, [&t] { return t.activeCrewNamed(kSheetFaultTitle); },
                 [&t]() -> const std::optional<QString> & { return t.store().crewError; });
             // The name is this row's typed text, and applied looks for the same name among the
             // active crew, so a repeated add would count as 2.
             made.typed = [&t] { return t.store().crewDraft.fullName; };
             made.typedText = kSheetFaultTitle;
             made.makesRecordNobodyHolds = "a new crew row";
             // A colleague's equal row inside the lost add: CallSheetCrewUnclearTest.
             made.shown = [&t] { return shownOfCrewSave(t.store().crewError); };
             made.readShowsOnlyAbsence = kCrewRowNamesNoAuthor;
             return made;
         }},
        {"EditCrew",
         [](CsT &t) {
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_update_call_sheet_recipient"), t.liveId,
                 [&t] {
                     ASSERT_FALSE(t.store().crew.isEmpty());
                     t.store().beginCrewEdit(t.store().crew.at(0));
                     t.store().crewDraft.personalNote = kSheetFaultTitle;
                 },
                 [&t] { return t.store().saveCrew(t.tenant()); },
                 [&t] {
                     int count = 0;
                     // Counts the note over all crew rows, so an update that reached a second row
                     // would show as more than 1.
                     for (const QJsonObject &row : t.documents->recipients)
                         count += row.value("personal_note").toString() == kSheetFaultTitle;
                     return count;
                 },
                 [&t]() -> const std::optional<QString> & { return t.store().crewError; });
             made.typed = [&t] { return t.store().crewDraft.personalNote; };
             made.typedText = kSheetFaultTitle;
             // This edit owns the personal note, so the colleague changes the phone override
             // instead. colleaguesCrewEditLost compares the shown crew for these two columns
             // alone, so another column here would be checked against the wrong field.
             made.anotherChange = [&t] {
                 t.colleagueEditsCrew(t.crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
             };
             made.anotherChangeLost = [&t] {
                 return t.colleaguesCrewEditLost(t.crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
             };
             return made;
         }},
        {"EditCrewPhone",
         [](CsT &t) {
             return t.crewEditRow([](CallSheetCrewDraft &d) { d.phoneOverride = QStringLiteral("+33 6 12 00 00 01"); },
                                  [](const QJsonObject &row) {
                                      return row.value("phone_override").toString() == QLatin1String("+33 6 12 00 00 01");
                                  });
         }},
        {"EditCrewCallPlace",
         [](CsT &t) {
             // The five fields describe one place and are set together. holds samples the name and
             // the latitude, and the exact comparison works because both sides use the same
             // literal with no arithmetic between.
             return t.crewEditRow(
                 [](CallSheetCrewDraft &d) {
                     d.callLocationName = QStringLiteral("Quai Ouest");
                     d.callLocationAddress = QStringLiteral("2 Quai Ouest, Paris");
                     d.callLocationPlaceId = QStringLiteral("place-quai-ouest");
                     d.callLocationLat = 48.8566;
                     d.callLocationLng = 2.3522;
                 },
                 [](const QJsonObject &row) {
                     return row.value("call_location_name").toString() == QLatin1String("Quai Ouest")
                            && row.value("call_location_lat").toDouble() == 48.8566;
                 });
         }},
        {"EditCrewCallPlaceCoordinates",
         [](CsT &t) {
             // The same place moved on the map: only the coordinates change.
             return t.crewEditRow([](CallSheetCrewDraft &d) { d.callLocationLng = 2.2945; },
                                  [](const QJsonObject &row) { return row.value("call_location_lng").toDouble() == 2.2945; });
         }},
        {"EditCrewLabel",
         [](CsT &t) {
             return t.crewEditRow([](CallSheetCrewDraft &d) { d.roleLabel = QStringLiteral("Lead photographer"); },
                                  [](const QJsonObject &row) {
                                      return row.value("role_label").toString() == QLatin1String("Lead photographer");
                                  });
         }},
        {"EditCrewOnSet",
         [](CsT &t) {
             // Compared with an explicit false, because a missing on_set read through toBool would
             // also give false and pass for a stored change.
             return t.crewEditRow([](CallSheetCrewDraft &d) { d.onSet = false; },
                                  [](const QJsonObject &row) { return row.value("on_set") == QJsonValue(false); });
         }},
        {"EditCrewName",
         [](CsT &t) {
             return t.crewEditRow([](CallSheetCrewDraft &d) { d.fullName = QStringLiteral("Ana Lise Varn"); },
                                  [](const QJsonObject &row) {
                                      return row.value("full_name").toString() == QLatin1String("Ana Lise Varn");
                                  });
         }},
        {"HoldingAfterActivation", [](CsT &t) { return t.holdingRow(true); }},
        {"HoldingAfterCrewSave", [](CsT &t) { return t.holdingRow(false); }},
        {"RemoveCrew",
         [](CsT &t) {
             // removeCrew is handed the row's id, so no editor has to be opened first. The count
             // is of active rows with that name, so a row deleted and a row kept under another
             // status both count as removed.
             WriteFaultRow made = t.sheetWrite(
                 QStringLiteral("orvo_verify_remove_call_sheet_recipient"), t.liveId, [] {},
                 [&t] { return t.store().removeCrew(t.crewId, t.tenant()); },
                 [&t] { return t.activeCrewNamed(QStringLiteral("Ana Lis")) == 0 ? 1 : 0; },
                 [&t]() -> const std::optional<QString> & { return t.store().crewError; });
             made.anotherChange = [&t] {
                 t.colleagueEditsCrew(t.crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
             };
             made.anotherChangeLost = [&t] {
                 return t.colleaguesCrewEditLost(t.crewId, QStringLiteral("phone_override"), QStringLiteral("+33 6 99 00 00 09"));
             };
             return made;
         }},
    };
    return table;
}

TEST_P(CallSheetWriteFaultTest, HoldsTheWriteRules)
{
    // row is an index into the table and fault is the disturbance to apply. The entry is built
    // here, on the fixture whose SetUp has already filled the workspace.
    const auto &[row, fault] = GetParam();
    runWriteFaultRow(context(), rows().at(row).make(*this), fault);
}

// The cases and their names are derived from the same table, so an index and its test name belong
// to the same entry. Adding an entry to the table is enough to have it run.
INSTANTIATE_TEST_SUITE_P(CallSheets, CallSheetWriteFaultTest, writeFaultCases(CallSheetWriteFaultTest::rows()),
                         writeFaultCaseName(CallSheetWriteFaultTest::rows()));

} // namespace
} // namespace orvo::test
