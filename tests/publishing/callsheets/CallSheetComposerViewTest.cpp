// The call-sheet composer offscreen over the store on the stand-in: the time
// field, the footer's message and enabling, the discard question, places and
// schedule lines, and typing while a save runs.
#include "publishing/callsheets/CallSheetComposerFixture.h"
#include "publishing/KeystrokeQuiet.h"

#include "design/sheet/SheetHost.h"
#include "design/controls/AddressAutocompleteField.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "design/document/LivePDFPreview.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "localbackend/Fault.h"
#include "maps/OrvoMapsRecords.h"
#include "publishing/callsheets/CallSheetBeatLabels.h"
#include "publishing/callsheets/views/composer/CallSheetBeatLabelField.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/CallSheetTimeField.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/callsheets/views/CallSheetListView.h"
#include "design/table/PaintedTable.h"
#include "support/Await.h"
#include "support/ShownAsTyped.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace orvo::test {
namespace {

// The field has two faces: with no time it shows the set button and the hint, and with a time it
// shows the entry. The test drives one widget from empty to set, through edits and back to empty,
// and counts timeChanged at each step, because that signal stands for an edit by the operator.
TEST(CallSheetTimeFieldTest, SetsEditsAndClearsWholeMinutes)
{
    CallSheetTimeField field(QStringLiteral("General call"), QStringLiteral("A hint."));
    field.show();
    QSignalSpy written(&field, &CallSheetTimeField::timeChanged);
    EXPECT_TRUE(field.setButton()->isVisible());
    EXPECT_FALSE(field.entry()->isVisible());
    EXPECT_TRUE(field.hintLabel()->isVisible());

    // Pressing the button with nothing stored writes 07:00. Exactly one signal is allowed, so
    // filling the newly shown entry with that first value must not count as a second edit.
    field.setButton()->click();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(field.time(), QTime(7, 0));
    EXPECT_TRUE(field.entry()->isVisible());
    EXPECT_FALSE(field.setButton()->isVisible());

    struct Edit
    {
        QTime entered;
        std::optional<QTime> stored; // none: nothing written
    };
    // The rows run in order on the same field, so each one starts from the time the previous row
    // left. The field holds 07:00 through the first two rows, 07:05 after the third and 00:15
    // after the fourth. Reordering them changes what counts as an edit.
    const QList<Edit> edits = {
        {QTime(7, 0, 0), std::nullopt},   // the shown hour and minute again
        {QTime(7, 0, 40), std::nullopt},  // a change of seconds only
        {QTime(7, 5, 0), QTime(7, 5, 0)}, // a real edit
        {QTime(0, 15, 0), QTime(0, 15)},  // earlier in the day stays on it
    };
    for (const Edit &edit : edits) {
        written.clear();
        // Setting the time on the inner entry takes the operator's path, since a QTimeEdit signals
        // a changed value whether it came from keys or code. The field has to compare hour and
        // minute itself: 07:00:40 differs from 07:00:00 for the entry, yet nothing may be written.
        field.entry()->setTime(edit.entered);
        EXPECT_EQ(written.size(), edit.stored ? 1 : 0) << edit.entered.toString().toStdString();
        if (edit.stored) {
            EXPECT_EQ(field.time(), edit.stored);
        }
    }

    // An owner's value with seconds shows as is; an edit of it drops them.
    written.clear();
    // Setting the time on the field itself is the owner's path and stays silent, or an owner that
    // writes back on timeChanged would answer its own update. The next step enters 08:05:30 in the
    // entry and 08:05:00 is stored, so seconds do not get through an edit.
    field.setTime(QTime(7, 5, 30));
    EXPECT_TRUE(written.isEmpty()) << "the owner's value is not an edit";
    field.entry()->setTime(QTime(8, 5, 30));
    EXPECT_EQ(field.time(), QTime(8, 5, 0));

    written.clear();
    field.clearButton()->click();
    ASSERT_EQ(written.size(), 1);
    // Cleared means an empty optional, not midnight. The 00:15 row above shows that times just
    // after midnight are real values, so zero cannot serve as the mark for no time.
    EXPECT_FALSE(field.time());
    EXPECT_TRUE(field.setButton()->isVisible());
}

TEST(CallSheetBeatLabelsTest, ALabelEditedByHandKeepsOnlyTheTargetsItStillNames)
{
    CallSheetTeamRow ana;
    ana.key = QStringLiteral("photographer");
    ana.slot = 1;
    ana.department = QStringLiteral("photo");
    ana.name = QStringLiteral("Ana Lis");
    CallSheetTeamRow unnamed;
    unnamed.key = QStringLiteral("stylist");
    unnamed.slot = 1;
    unnamed.department = QStringLiteral("styling");
    const QList<CallSheetTeamRow> team{ana, unnamed};
    // The expected label comes from the same function that names an unnamed role, so the row using
    // it tests the matching and does not depend on the wording of the label.
    const QString stylistLabel = callSheetRoleLabel(unnamed.key, unnamed.slot, std::nullopt);

    struct Row
    {
        QString label;
        QList<CallSheetBeatPerson> people;
        QStringList teams;
        QList<CallSheetBeatPerson> keptPeople;
        QStringList keptTeams;
    };
    const CallSheetBeatPerson anaSlot{QStringLiteral("photographer"), 1};
    const CallSheetBeatPerson stylistSlot{QStringLiteral("stylist"), 1};
    const CallSheetBeatPerson gone{QStringLiteral("photographer"), 7};
    // A person is kept if the label still holds their name as whole words, in any letter case, and
    // their key and slot exist in the team. "ana lis — portraits" therefore keeps slot 1, while
    // "Ana Lisbeth" loses it. A team is kept if the label names it, and one label can hold
    // several, as "Photo & Styling" does.
    const QList<Row> rows = {
        {QStringLiteral("Ana Lis"), {anaSlot}, {}, {anaSlot}, {}},
        {QStringLiteral("ana lis — portraits"), {anaSlot}, {}, {anaSlot}, {}},
        {QStringLiteral("Ana Lisbeth"), {anaSlot}, {}, {}, {}},  // a longer word is another name
        {stylistLabel, {stylistSlot}, {}, {stylistSlot}, {}},    // unnamed: its role label names it
        {QStringLiteral("Ana Lis"), {gone}, {}, {}, {}},          // no such slot in the team
        {QStringLiteral("Photo & Styling"), {}, {QStringLiteral("photo"), QStringLiteral("styling")}, {},
         {QStringLiteral("photo"), QStringLiteral("styling")}},
        {QStringLiteral("Lunch"), {anaSlot}, {QStringLiteral("photo")}, {}, {}},
        {QStringLiteral("Photo"), {}, {QStringLiteral("nowhere")}, {}, {}}, // an unknown team goes
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        CallSheetScheduleBeat beat;
        // The targets are in place before the new label arrives, which is the state a hand edit
        // leaves behind. The call under test then reads the label against the team and drops what
        // is no longer named.
        beat.assign(row.people, row.teams);
        beat.label = row.label;
        callSheetKeepNamedBeatTargets(beat, team);
        EXPECT_EQ(beat.assignedPeople(), row.keptPeople);
        EXPECT_EQ(beat.assignedTeams(), row.keptTeams);
    }

    // A choice replaces every earlier target with its own one.
    CallSheetScheduleBeat beat;
    // The line starts with two people and one team so that a choice which merely added its target
    // would show. After choosing Styling, both people and the photo team have to be gone.
    beat.assign({anaSlot, stylistSlot}, {QStringLiteral("photo")});
    CallSheetBeatSuggestion styling;
    styling.beatTeamKey = QStringLiteral("styling");
    styling.title = QStringLiteral("Styling");
    callSheetApplyBeatSuggestion(beat, styling);
    EXPECT_EQ(beat.label, QStringLiteral("Styling"));
    EXPECT_TRUE(beat.assignedPeople().isEmpty());
    EXPECT_EQ(beat.assignedTeams(), QStringList{QStringLiteral("styling")});
}

TEST_F(CallSheetComposerViewTest, ChoosingABeatSuggestionNamesTheLineAndDrivesCallTimes)
{
    CallSheetComposerView &sheet = openNew();
    ASSERT_FALSE(store->draft.team.isEmpty());
    // Writing into the draft directly tells nobody, so the changed signal has to follow for the
    // composer to take up the new name. Without it the suggestions could still be built from the
    // unnamed team row.
    store->draft.team[0].name = QStringLiteral("Ana Lis");
    emit store->changed();
    sheet.addBeatButton()->click();
    auto *label = sheet.beatRows().at(0)->findChild<CallSheetBeatLabelField *>();
    label->lineEdit()->setFocus();
    EXPECT_TRUE(label->suggestions()->presented());
    QTest::keyClicks(label->lineEdit(), QStringLiteral("ana"));
    ASSERT_EQ(label->offered().size(), 1);
    EXPECT_EQ(label->offered().at(0).title, QStringLiteral("Ana Lis"));
    // Text that matches a person exactly is still only text until a suggestion is chosen. The line
    // gets its target from the choose call below, which takes the id of the one suggestion
    // offered.
    EXPECT_TRUE(store->draft.schedule.at(0).assignedPeople().isEmpty()) << "typing never names a target";

    label->choose(label->offered().at(0).id());
    const CallSheetScheduleBeat &line = store->draft.schedule.at(0);
    EXPECT_EQ(line.label, QStringLiteral("Ana Lis"));
    EXPECT_EQ(line.roleKey, store->draft.team[0].key);
    EXPECT_TRUE(store->draft.callTimesFollowSchedule) << "a line naming someone drives the call times";
    EXPECT_EQ(label->lineEdit()->text(), QStringLiteral("Ana Lis"));
    EXPECT_FALSE(label->suggestions()->presented());

    type(label->lineEdit(), QStringLiteral("Lunch"));
    // The line is read from the draft again and not through the reference taken above, because an
    // edit may replace or detach the list and leave that reference pointing at old storage.
    EXPECT_TRUE(store->draft.schedule.at(0).assignedPeople().isEmpty()) << "the new label names nobody";
}

TEST_F(CallSheetComposerViewTest, TheFooterFollowsTheDraftAndTheStoresFlags)
{
    struct Row
    {
        const char *what;
        // Runs after the draft has been made valid, so a row changes just what it is about. The
        // "valid" row changes nothing and proves that the baseline itself enables the button.
        std::function<void(CallSheetState &)> arrange;
        bool hosted;
        bool readOnly;
        bool enabled;
        QString message;
    };
    // Having a contextualSubmit is what makes the composer hosted. The coroutine would return a
    // fresh id, but it does not run here, because this test presses nothing.
    const auto hosted = [](CallSheetState &state) {
        state.contextualSubmit = [](CallSheetDraft) -> QCoro::Task<QUuid> { co_return QUuid::createUuid(); };
    };
    const QList<Row> rows = {
        {"valid", [](CallSheetState &) {}, false, false, true, {}},
        {"blank title", [](CallSheetState &s) { s.draft.productionTitle = QStringLiteral("   "); }, false, false, false,
         QStringLiteral("A production title is required.")},
        {"no zone", [](CallSheetState &s) { s.draft.timezone.clear(); }, false, false, false,
         QStringLiteral("Choose a timezone from the list.")},
        {"read-only", [](CallSheetState &) {}, false, true, false, {}},
        {"saving", [](CallSheetState &s) { s.saving = true; }, false, false, false, {}},
        {"a save error wins", [](CallSheetState &s) {
             // The title is emptied as well, so two messages compete: the missing title and the
             // failed save. The footer has room for one, and the save error has to win.
             s.draft.productionTitle.clear();
             s.saveError = QStringLiteral("The call sheet could not be saved.");
         }, false, false, false, QStringLiteral("The call sheet could not be saved.")},
        {"hosted, date unconfirmed", [](CallSheetState &s) { s.contextualDateConfirmed = false; }, true, false, false, {}},
        {"hosted, date confirmed", [](CallSheetState &) {}, true, false, true, {}},
    };
    reload();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The old composer goes before the store is rearranged, so it cannot react to half-set
        // state. The flags below are reset by hand, while the error, the zone and the title rely
        // on beginCreate: the row after the save error expects an empty message, so a leftover
        // error would fail it.
        composer.reset();
        store->contextualSubmit = nullptr;
        store->contextualDateConfirmed = true;
        store->saving = false;
        store->beginCreate();
        store->draft.productionTitle = QStringLiteral("Linen");
        if (row.hosted)
            hosted(*store);
        row.arrange(*store);
        CallSheetComposerView &sheet = open(row.readOnly);
        EXPECT_EQ(sheet.primaryButton()->isEnabled(), row.enabled);
        EXPECT_EQ(sheet.statusText(), row.message);
        // The notice in place of the preview belongs to one combination, hosted with an
        // unconfirmed date. The flag is read from the store after the arrangement, so the
        // expectation follows whatever the row set.
        EXPECT_EQ(sheet.previewNotice()->isVisible(), row.hosted && !store->contextualDateConfirmed);
        EXPECT_EQ(sheet.datePicker() == nullptr, row.hosted) << "the hosted date is the kit's field";
    }
    store->saving = false;
}

TEST_F(CallSheetComposerViewTest, SavingCaptionsAndLocksWithoutLockingTheForm)
{
    CallSheetComposerView &sheet = openNew();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("NEW CALL SHEET"));
    EXPECT_EQ(sheet.noticeText(), QStringLiteral("Saved as a draft. The preview is the same PDF the sheet will print."));
    EXPECT_EQ(sheet.primaryButton()->text(), QStringLiteral("[ CREATE DRAFT ]"));
    // The flag is set by hand and no save runs, which holds the composer in its saving state for
    // as long as the checks need. The signal makes it read the flag, here and again when the flag
    // is taken back.
    store->saving = true;
    emit store->changed();
    EXPECT_EQ(sheet.primaryButton()->text(), QStringLiteral("[ CREATING\u2026 ]"));
    // The casts give both buttons one common type, which a braced list in a range loop needs to
    // deduce its element type.
    for (QAbstractButton *leave : {static_cast<QAbstractButton *>(sheet.cancelButton()),
                                   static_cast<QAbstractButton *>(sheet.closeButton())}) {
        EXPECT_FALSE(leave->isEnabled());
        EXPECT_EQ(leave->toolTip(), QString::fromUtf8(SheetLock::kStillWorkingText)) << "it says why it stays";
    }
    EXPECT_TRUE(sheet.field(QStringLiteral("Title"))->field()->isEnabled());
    // Disabled buttons cover just two ways out. The sheet must also refuse a close that comes from
    // elsewhere, while the fields stay enabled so that the operator can type on during a save.
    EXPECT_TRUE(sheet.refusesClose());
    store->saving = false;
    emit store->changed();
    EXPECT_TRUE(sheet.cancelButton()->isEnabled());
    EXPECT_TRUE(sheet.cancelButton()->toolTip().isEmpty());
}

TEST_F(CallSheetComposerViewTest, ClosingAsksOnlyWhenTheDraftChanged)
{
    CallSheetComposerView &fresh = openNew();
    fresh.cancelButton()->click();
    EXPECT_FALSE(store->sheetMode) << "nothing typed: closed without asking";

    // The close above ended the store's sheet mode, so a new draft has to begin before a composer
    // can be opened on it.
    store->beginCreate();
    CallSheetComposerView &sheet = open();
    typeInto(QStringLiteral("Title"), QStringLiteral("L"));
    EXPECT_TRUE(sheet.holdsInput());
    sheet.closeButton()->click();
    EXPECT_TRUE(sheet.discardOverlay()->isVisible());
    EXPECT_EQ(sheet.discardText(), QStringLiteral("This sheet has not been saved. Closing discards the draft."));
    sheet.keepEditingButton()->click();
    EXPECT_FALSE(sheet.discardOverlay()->isVisible());
    EXPECT_EQ(store->draft.productionTitle, QStringLiteral("L"));
    EXPECT_TRUE(store->sheetMode);
    // The first question came from the close button and this one comes from cancel, so both ways
    // out are shown to ask. Keeping on editing left the typed letter in the draft, and that is why
    // cancel asks again.
    sheet.cancelButton()->click();
    sheet.discardButton()->click();
    EXPECT_FALSE(store->sheetMode);

    // Editing a stored sheet: a change undone closes at once.
    const QUuid id = addSheet({{"production_title", "Linen"}});
    // The row was added behind the store's back. Without this reload sheetWithId would not find
    // it, and its result is dereferenced on the next line.
    reload();
    run(store->beginEdit(*store->sheetWithId(id)));
    ASSERT_TRUE(store->sheetMode);
    CallSheetComposerView &edit = open();
    EXPECT_EQ(edit.titleText(), QStringLiteral("EDIT CALL SHEET"));
    EXPECT_EQ(edit.noticeText(), QString());
    EXPECT_EQ(edit.primaryButton()->text(), QStringLiteral("[ SAVE SHEET ]"));
    EXPECT_EQ(edit.discardText(),
              QStringLiteral("These edits have not been saved. Closing leaves the stored sheet unchanged."));
    typeInto(QStringLiteral("Unit"), QStringLiteral("B"));
    // Whether the draft changed is decided by comparing it with the opening draft, not by
    // remembering that a key was pressed. Typing "B" and then the opening unit again leaves them
    // equal, so cancel closes without a question.
    typeInto(QStringLiteral("Unit"), store->openingDraft()->unitLabel);
    edit.cancelButton()->click();
    EXPECT_FALSE(store->sheetMode);
}

TEST_F(CallSheetComposerViewTest, PlacesFollowPicksAndTypedAddresses)
{
    CallSheetComposerView &sheet = openNew();
    OrvoVerifiedAddress place;
    place.googlePlaceId = QStringLiteral("place-1");
    place.formattedAddress = QStringLiteral("12 Rue Oberkampf, Paris");
    place.addressLine1 = QStringLiteral("12 Rue Oberkampf");
    place.lat = 48.86;
    place.lng = 2.37;

    // A blank name (spaces) takes the place's first line; a typed one stays.
    typeInto(QStringLiteral("Location name"), QStringLiteral("  "));
    // The address text is set first and the place applied after it, the order in which a pick
    // reaches the form. The two-space name counts as blank and becomes "12 Rue Oberkampf".
    sheet.mainAddress()->setAddress(place.formattedAddress);
    sheet.applyMainPlace(place);
    EXPECT_EQ(store->draft.locationName, place.addressLine1);
    EXPECT_EQ(store->draft.locationPlaceId, QStringLiteral("place-1"));
    EXPECT_EQ(store->draft.locationLat, 48.86);
    // Typing after the pick makes it another address: the place goes.
    type(sheet.mainAddress()->lineEdit(), QStringLiteral("14 Rue Oberkampf"));
    EXPECT_EQ(store->draft.locationAddress, QStringLiteral("14 Rue Oberkampf"));
    // The id and the coordinates describe the picked address, so they have to go together with it.
    // Keeping them would pin "14 Rue Oberkampf" to the position of number 12.
    EXPECT_TRUE(store->draft.locationPlaceId.isEmpty());
    EXPECT_FALSE(store->draft.locationLat);

    for (int i = 0; i < 3; ++i)
        sheet.addLocationButton()->click();
    ASSERT_EQ(sheet.locationCards().size(), 3);
    // Ids are taken before the removal because positions shift: once the middle card goes, the
    // third location moves from index 2 to index 1. A pick is addressed by id for the same reason,
    // so a late answer cannot land on a neighbour.
    const QUuid second = store->draft.locations.at(1).id;
    const QUuid third = store->draft.locations.at(2).id;
    // A place may come without coordinates. Its first line still names the location, and the
    // latitude stays empty instead of becoming 0, which would be a real position on the equator.
    OrvoVerifiedAddress noCoordinates = place;
    noCoordinates.lat.reset();
    noCoordinates.lng.reset();
    sheet.applyLocationPlace(third, noCoordinates);
    EXPECT_EQ(store->draft.locations.at(2).label, place.addressLine1);
    EXPECT_FALSE(store->draft.locations.at(2).lat);
    sheet.locationCards().at(1)->findChild<OrvoSecondaryButton *>()->click();
    ASSERT_EQ(store->draft.locations.size(), 2);
    EXPECT_EQ(store->draft.locations.at(1).id, third) << "exactly the removed card went";
    // The whole draft is copied and compared, so a late pick that wrote to any part of it would
    // show, not just one that brought the removed location back.
    const CallSheetDraft before = store->draft;
    sheet.applyLocationPlace(second, place);
    EXPECT_EQ(store->draft, before) << "a pick answered for a removed card is dropped";
    EXPECT_TRUE(store->draft.contacts.isEmpty());
}

TEST_F(CallSheetComposerViewTest, ScheduleLinesKeepTheirOrderAndStoreHourMinute)
{
    CallSheetComposerView &sheet = openNew();
    sheet.addBeatButton()->click();
    sheet.addBeatButton()->click();
    ASSERT_EQ(sheet.beatRows().size(), 2);
    auto *secondTime = sheet.beatRows().at(1)->findChild<CallSheetTimeField *>();
    secondTime->setButton()->click();
    // A schedule line stores its time as "HH:mm" text, unlike the general call and the wrap, which
    // the draft holds as optional times. An empty string means no time, as the last check of this
    // test shows.
    EXPECT_EQ(store->draft.schedule.at(1).time, QStringLiteral("07:00"));
    secondTime->entry()->setTime(QTime(6, 30));
    EXPECT_EQ(store->draft.schedule.at(1).time, QStringLiteral("06:30")) << "never sorted by time";
    type(sheet.beatRows().at(0)->findChild<CallSheetBeatLabelField *>()->lineEdit(), QStringLiteral("Lunch"));
    EXPECT_EQ(store->draft.schedule.at(0).label, QStringLiteral("Lunch"));
    const QUuid kept = store->draft.schedule.at(1).id;
    // The button is chosen by its caption, because the type alone does not say what a secondary
    // button in the row does.
    for (OrvoSecondaryButton *button : sheet.beatRows().at(0)->findChildren<OrvoSecondaryButton *>()) {
        if (button->text() == QStringLiteral("[ REMOVE ]"))
            button->click();
    }
    ASSERT_EQ(store->draft.schedule.size(), 1);
    EXPECT_EQ(store->draft.schedule.at(0).id, kept);
    // The widget is looked up again after the removal. The line that was second is now at index 0,
    // and the earlier pointer may belong to a row that has been rebuilt.
    secondTime = sheet.beatRows().at(0)->findChild<CallSheetTimeField *>();
    EXPECT_EQ(secondTime->time(), QTime(6, 30));
    secondTime->clearButton()->click();
    EXPECT_EQ(store->draft.schedule.at(0).time, QString());
}

// The pressed [ SET TIME ] goes away with its state: the keys must go on
// into the entry that replaces it (and back to [ SET TIME ] after
// [ CLEAR ]), never to the sheet, which says which page it is.
TEST_F(CallSheetComposerViewTest, KeysFollowSetTimeIntoTheNewEntryAndClearBackToSet)
{
    CallSheetComposerView &sheet = openNew();
    EXPECT_EQ(sheet.accessibleName(), QStringLiteral("New call sheet"));
    sheet.addBeatButton()->click();
    ASSERT_EQ(sheet.beatRows().size(), 1);
    // The cases hold functions, not pointers or values, so that the widget is found when its case
    // runs and the stored time is read fresh after each key.
    const struct
    {
        const char *name;
        std::function<CallSheetTimeField *()> field;
        std::function<std::optional<QTime>()> stored;
    } cases[] = {
        {"general call", [&] { return sheet.generalCall(); }, [&] { return store->draft.generalCall; }},
        {"estimated wrap", [&] { return sheet.estimatedWrap(); }, [&] { return store->draft.estimatedWrap; }},
        {"a schedule line", [&] { return sheet.beatRows().at(0)->findChild<CallSheetTimeField *>(); },
         [&]() -> std::optional<QTime> {
             // An empty string parses to an invalid QTime, which is turned into an empty optional
             // here. That lets a line's text time be checked in the same way as the two optional
             // times.
             const QTime time = QTime::fromString(store->draft.schedule.at(0).time, QStringLiteral("HH:mm"));
             return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CallSheetTimeField *field = c.field();
        ASSERT_TRUE(field);
        ASSERT_TRUE(waitUntil([&] { return field->setButton()->isVisible(); })) << "a new line shows on the next turn";
        field->setButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(waitUntil([&] { return field->setButton()->hasFocus(); }));
        QTest::keyClick(field->setButton(), Qt::Key_Space);
        ASSERT_TRUE(waitUntil([&] { return field->entry()->hasFocus(); }))
            << "focus is on " << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "nothing");
        // The key goes to whichever widget has the focus, as a real key would, not to the entry by
        // name. The entry starts on its hour section at 07:00, so one step up gives 08:00. If
        // focus were on the minutes, the result would be 07:01.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        EXPECT_EQ(c.stored(), QTime(8, 0)) << "the arrow changed the new entry's hour";

        // The key is sent straight to the clear button, which then hides along with the entry.
        // Focus has to be handed to the set button, or the next key would have no control to go
        // to.
        QTest::keyClick(field->clearButton(), Qt::Key_Space);
        EXPECT_FALSE(c.stored());
        EXPECT_TRUE(waitUntil([&] { return field->setButton()->hasFocus(); }));
    }
}

TEST_F(CallSheetComposerViewTest, TypedInputSurvivesASave)
{
    CallSheetComposerView &sheet = openNew();
    typeInto(QStringLiteral("Title"), QStringLiteral("Linen"));
    sheet.primaryButton()->click();
    // The saving flag has to be up as soon as the click returns. This check guarantees that the
    // weather note below is typed during the save and not before or after it.
    ASSERT_TRUE(store->saving);
    // Typed while the save runs: the composer stays open with it.
    typeInto(QStringLiteral("Weather note"), QStringLiteral("Bring rain covers"));
    ASSERT_TRUE(waitUntil([this] { return !store->saving; }));
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).size(), 1);
    ASSERT_TRUE(store->sheetMode);
    // The finished create turns the open composer into an edit of the stored sheet. The late note
    // was not part of what was sent, so it has to survive both in the draft and in the field.
    EXPECT_EQ(store->sheetMode->mode, CallSheetState::Mode::edit) << "the next save updates the sheet made";
    EXPECT_EQ(store->draft.weatherNote, QStringLiteral("Bring rain covers"));
    EXPECT_EQ(sheet.field(QStringLiteral("Weather note"))->text(), QStringLiteral("Bring rain covers"));
    EXPECT_EQ(sheet.statusText(), QString());

    // Untouched during the save, the composer closes.
    CallSheetComposerView &again = open();
    again.primaryButton()->click();
    ASSERT_TRUE(waitUntil([this] { return !store->saving; }));
    EXPECT_FALSE(store->sheetMode);
    EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).size(), 1) << "an update, not a create";
}

// A save that left this composer open made the sheet: the composer now
// edits it, says so, and its next press updates that sheet instead of
// making another. Both ways a create stays open: typing while it ran, and
// a crew that could not be saved ("Save again.").
TEST_F(CallSheetComposerViewTest, ThePressAfterACreateThatStayedOpenUpdatesTheSheetItMade)
{
    const struct {
        const char *name;
        bool crewFails;
    } cases[] = {{"typed on while it ran", false}, {"the crew could not be saved", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case uses its own title, because sheets made by the first case are still stored
        // when the second runs. Counting "Wool" is then not disturbed by the "Linen" sheet.
        const QString title = QString::fromLatin1(c.crewFails ? "Wool" : "Linen");
        const auto titled = [&] {
            int count = 0;
            for (const QJsonObject &row : documents->callSheets)
                count += row.value("production_title").toString() == title;
            return count;
        };
        CallSheetComposerView &sheet = openNew();
        EXPECT_EQ(sheet.titleText(), QStringLiteral("NEW CALL SHEET"));
        typeInto(QStringLiteral("Title"), title);
        std::optional<quint64> crewFault;
        if (c.crewFails) {
            // A named team member gives the save a recipient to add. The fault hits that call
            // alone, so the sheet itself is created and just its crew fails, which is what leaves
            // the composer open in this case.
            store->draft.team[0].name = QStringLiteral("Ana");
            crewFault = standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_verify_add_call_sheet_recipient")),
                                         localbackend::Fault::status(500));
        }
        sheet.primaryButton()->click();
        ASSERT_TRUE(store->saving);
        if (!c.crewFails)
            typeInto(QStringLiteral("Weather note"), QStringLiteral("Bring rain covers"));
        ASSERT_TRUE(waitUntil([this] { return !store->saving; }, kStandInFinishes));
        // The fault has to go before the second press, or the crew would fail again and the
        // composer would stay open instead of closing as checked below.
        if (crewFault)
            standIn.removeFault(*crewFault);
        ASSERT_TRUE(store->sheetMode);
        EXPECT_EQ(titled(), 1);
        EXPECT_EQ(sheet.titleText(), QStringLiteral("EDIT CALL SHEET"));
        EXPECT_EQ(sheet.primaryButton()->text(), QStringLiteral("[ SAVE SHEET ]"));
        EXPECT_EQ(sheet.discardText(),
                  QStringLiteral("These edits have not been saved. Closing leaves the stored sheet unchanged."));

        // The count is taken as a baseline after the first press, because calls from the earlier
        // case are still on record. The second press must leave it unchanged, whatever its value.
        const qsizetype creates = standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).size();
        sheet.primaryButton()->click();
        ASSERT_TRUE(waitUntil([this] { return !store->saving; }, kStandInFinishes));
        EXPECT_EQ(standIn.callsOf(QStringLiteral("orvo_verify_create_call_sheet")).size(), creates) << "no second create";
        EXPECT_EQ(titled(), 1) << "one sheet of that title";
        EXPECT_FALSE(store->sheetMode) << store->saveError.value_or(QString()).toStdString();
        composer.reset();
    }
}

// A row of the shown-as-typed table: the call-sheet composer, its team card
// and its schedule line.
TEST_F(CallSheetComposerViewTest, TypedTextShowsAsTyped)
{
    CallSheetComposerView &sheet = openNew();
    // The ampersand and the tags are chosen because Qt can give them meaning: a button or label
    // may take "&" as a shortcut mark, and a label may render tags as rich text. Either would show
    // something other than what was typed.
    typeInto(QStringLiteral("Title"), QStringLiteral("Salt & <b>x</b>"));
    typeInto(QStringLiteral("Unit"), QStringLiteral("Main & <i>u</i>"));
    // The team and the schedule are written to the draft directly, so the changed signal further
    // down is needed for the cards and lines to show them.
    store->draft.team[0].name = QStringLiteral("Bo & <b>Co</b>");
    CallSheetScheduleBeat beat;
    beat.id = QUuid::createUuid();
    beat.label = QStringLiteral("Hair & <b>make-up</b>");
    beat.time = QStringLiteral("08:00");
    store->draft.schedule = {beat};
    emit store->changed();
    expectShownAsTyped(sheet);
    expectLabelsShownAsTyped(sheet);
    EXPECT_EQ(sheet.field(QStringLiteral("Title"))->text(), QStringLiteral("Salt & <b>x</b>"));
}

// A key in a field of the draft changes only that field and the preview that
// prints it: the sheets' list beside the composer is not painted again and
// the team's cards stay the same widgets, neither painted nor laid out again.
TEST_F(CallSheetComposerViewTest, AKeyInAFieldLeavesTheListAndTheTeamAsTheyAre)
{
    reload();
    QWidget window;
    auto *row = new QHBoxLayout(&window);
    auto *list = new CallSheetListView(*store, &window);
    row->addWidget(list);
    store->beginCreate();
    auto *sheet = new CallSheetComposerView(*store, context(), nullptr, &window);
    row->addWidget(sheet, 1);
    window.resize(1600, 900);
    window.show();
    // Keyboard focus needs an active window. The list and the composer share one here, so that a
    // needless repaint of the list could really happen and be counted.
    QApplication::setActiveWindow(&window);
    const auto previews = [&] { return standIn.requestsTo(QStringLiteral("/api/verify/preview-call-sheet")); };
    // The first preview has to arrive before anything is counted, or its own arrival could be
    // mistaken for an effect of the key.
    ASSERT_TRUE(waitUntil([&] { return sheet->livePreview()->hasPreview() && !sheet->livePreview()->isLoading(); },
                          kStandInFinishes));
    const QList<CallSheetTeamCard *> cards = sheet->teamEditor()->cards();
    ASSERT_FALSE(cards.isEmpty());
    // The editor is watched together with its cards, so a repaint or layout of the container
    // counts even if the cards inside it are left alone.
    QList<QWidget *> team{sheet->teamEditor()};
    for (CallSheetTeamCard *card : cards)
        team.append(card);
    WidgetEvents listEvents({list->rows()->viewport()});
    WidgetEvents teamEvents(team);

    struct Case
    {
        const char *name;
        QWidget *field;
        QString typed;
        std::function<QString()> drafted;
    };
    const QList<Case> cases{
        {"title", sheet->field(QStringLiteral("Title"))->field(), QStringLiteral("Qz"),
         [&] { return store->draft.productionTitle; }},
        {"notes", sheet->notes(), QStringLiteral("Wq"), [&] { return store->draft.generalNotes; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.field->setFocus();
        // A widget scrolled out of view gets no paint event, and the wait for the field's own
        // repaint would then run out. The walk goes up to the nearest scroll area and stops there.
        for (QWidget *up = c.field->parentWidget(); up; up = up->parentWidget()) {
            if (auto *form = qobject_cast<QScrollArea *>(up)) {
                form->ensureWidgetVisible(c.field);
                break;
            }
        }
        QCoreApplication::processEvents();
        // A field that is itself a scroll area draws its text on its viewport, so that is watched
        // as well. For a plain line edit the same widget is simply named twice.
        WidgetEvents fieldEvents({c.field, qobject_cast<QAbstractScrollArea *>(c.field)
                                               ? qobject_cast<QAbstractScrollArea *>(c.field)->viewport()
                                               : c.field});
        // The counters are cleared after the focus change and the scrolling have been processed,
        // so what they show afterwards comes from the typed keys.
        listEvents.paints = teamEvents.paints = teamEvents.layouts = 0;
        const qsizetype before = previews().size();
        QTest::keyClicks(c.field, c.typed);
        EXPECT_TRUE(c.drafted().endsWith(c.typed));
        // The field's own repaint: the frame the key made has been drawn.
        ASSERT_TRUE(waitUntil([&] { return fieldEvents.paints > 0; }, kStandInFinishes));
        EXPECT_EQ(listEvents.paints, 0) << "the list was painted again";
        EXPECT_EQ(teamEvents.paints, 0) << "the team was painted again";
        EXPECT_EQ(teamEvents.layouts, 0) << "the team was laid out again";
        // The lists hold pointers, so equality means the very same card widgets in the same order.
        // Cards rebuilt with equal content would fail.
        EXPECT_EQ(sheet->teamEditor()->cards(), cards);
        // The preview prints the field: it asks for the typed text once typing pauses.
        ASSERT_TRUE(waitUntil([&] { return previews().size() > before && previews().last().body.contains(c.typed.toUtf8()); },
                              kStandInFinishes));
    }
}

// A key in a field sets nothing again elsewhere on the composer: no label,
// button or section is laid out again or given its palette, tooltip or
// enabled state anew, and the focus stays.
TEST_F(CallSheetComposerViewTest, AKeyTouchesNothingElseOnTheComposer)
{
    CallSheetComposerView &sheet = openNew();
    QLineEdit *typed = sheet.field(QStringLiteral("Unit"))->field();
    // The first letter takes the form from untouched to changed before the watch begins, so
    // whatever that step alone sets off is already done. The watched key then adds "b" to an
    // already changed draft.
    type(typed, QStringLiteral("a"));
    ASSERT_TRUE(waitUntil([&] { return sheet.livePreview()->hasPreview() && !sheet.livePreview()->isLoading(); },
                          kStandInFinishes));
    KeystrokeQuiet::settle();
    const QString status = sheet.statusText();
    // The preview follows the draft on its own pause.
    const QWidget *preview = sheet.livePreview();
    // The typed field and the preview are left out of the watch, each along with its children. The
    // identity checks are needed as well, because isAncestorOf is false for a widget and itself.
    const KeystrokeQuiet quiet(sheet, [&](const QWidget &widget) {
        return &widget != typed && !typed->isAncestorOf(&widget) && &widget != preview && !preview->isAncestorOf(&widget);
    });
    QTest::keyClicks(typed, QStringLiteral("b"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(store->draft.unitLabel.endsWith(QStringLiteral("ab")));
    // The touched widgets are joined into one string and compared with an empty one, so a failure
    // lists what was touched instead of giving just a count.
    EXPECT_EQ(quiet.touched().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(sheet.statusText(), status);
    EXPECT_EQ(QApplication::focusWidget(), typed);
}

} // namespace
} // namespace orvo::test
