// The shoot editor over the shoot store and the stand-in: what each action
// needs before it can be saved, the guard against losing input, the Directory
// search behind its wait, the save that closes only on a receipt, and the
// panel's ways into it.
#include "SharedShootsFixture.h"

#include "support/ThemeScreenshots.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/document/DocumentKit.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "publishing/shoots/views/SharedShootPanel.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace orvo::test {
namespace {

class SharedShootEditorTest : public SharedShootsTest
{
protected:
    // `withDay` counts only together with `withShoot`: a day is never given without its shoot. The
    // story revision is fixed at 7. The counter is set back to 0 here, so a test that opens a
    // second editor counts its closings from zero again. The editor is shown and events are run
    // because later checks use `isVisible()` and key presses. The callback writes to this fixture,
    // so the editor must not outlive the test.
    std::unique_ptr<SharedShootEditor> open(const QString &action, bool withShoot = true, bool withDay = true)
    {
        SharedShootIntent intent{action, std::nullopt, std::nullopt, 7};
        if (withShoot)
            intent.shoot = shoot();
        if (withShoot && withDay)
            intent.day = day();
        closed = 0;
        auto editor = std::make_unique<SharedShootEditor>(*store, QStringLiteral("Desert light"),
                                                          QStringLiteral("Dunes at dawn"), QList<EditorialChoice>{},
                                                          intent, [this] { ++closed; });
        editor->show();
        QApplication::processEvents();
        return editor;
    }
    // Gives null when no line edit has that object name, as when the action's form doesn't have
    // the field; callers that can't be sure assert on it first.
    static QLineEdit *field(const SharedShootEditor &editor, const char *name)
    {
        return editor.findChild<QLineEdit *>(QString::fromLatin1(name));
    }
    static OrvoPrimaryButton *primary(const SharedShootEditor &editor)
    {
        return editor.findChild<OrvoPrimaryButton *>(QStringLiteral("shootEditorSave"));
    }
    // `isVisibleTo(&root)` asks whether a label would show if the root were shown, so this also
    // works for an editor that was never shown, such as `crater` below. Labels hidden on purpose
    // and empty ones are left out.
    static QStringList texts(const QWidget &root)
    {
        QStringList out;
        for (const QLabel *label : root.findChildren<QLabel *>())
            if (label->isVisibleTo(&root) && !label->text().isEmpty())
                out.append(label->text());
        return out;
    }
    // Built from the build directory, not the working directory, so the pictures land in the same
    // place wherever the test is started from.
    static QString dir()
    {
        return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/shoots"));
    }

    // Each call makes a new contact id, so two calls give two different people. No role is set,
    // which the `participant_add` rows rely on: the person alone can't be saved until a role is
    // chosen.
    static EditorialIdentity directoryPerson()
    {
        EditorialIdentity person;
        person.state = QStringLiteral("available");
        person.contactId = QUuid::createUuid();
        person.name = QStringLiteral("Ana");
        return person;
    }

    // Times an editor opened through `open()` asked to be closed. Editors built directly with an
    // empty callback don't change it.
    int closed = 0;
};

TEST_F(SharedShootEditorTest, SavesOnlyWhatEachActionNeeds)
{
    bind();
    // `fill` is what the operator does after opening; an empty one leaves the form as seeded.
    // `savable` and `caption` are then compared with the editor and its button.
    struct Case
    {
        const char *action;
        std::function<void(SharedShootEditor &)> fill;
        bool savable;
        const char *caption;
    };
    // Makes a step that replaces a field's text by real key presses. The returned function keeps
    // the two pointers, not the text, which is fine for string literals. The assertion inside
    // leaves only the step when the field is missing; the row's checks still run and name the
    // action.
    const auto type = [](const char *name, const char *text) {
        return [name, text](SharedShootEditor &e) {
            QLineEdit *f = field(e, name);
            ASSERT_TRUE(f) << name;
            // Needed for seeded fields: without it, typing "   " into `create` would add to
            // "Desert light" and leave a title that can be saved.
            f->clear();
            QTest::keyClicks(f, QString::fromUtf8(text));
        };
    };
    // Rows for one action go from too little input to enough. `day_correct_completion`, for
    // example, stays off with the source "Producer" alone and turns on once the reason "Wrong day"
    // is there too. Text of blanks counts as no text. The last row holds the rule for an action
    // the editor has no demands for: it can be saved as it is.
    const Case cases[] = {
        {"create", {}, true, "[ SAVE ]"}, // the Story's title is seeded
        {"create", type("shootTitle", "   "), false, "[ SAVE ]"},
        {"edit", type("shootTitle", "Dunes II"), true, "[ SAVE ]"},
        {"day_complete", {}, false, "[ SAVE ]"},
        {"day_complete", type("shootSource", "  "), false, "[ SAVE ]"},
        {"day_complete", type("shootSource", "Producer"), true, "[ SAVE ]"},
        {"day_correct_completion", type("shootSource", "Producer"), false, "[ SAVE ]"},
        {"day_correct_completion",
         [&](SharedShootEditor &e) {
             // Both steps run on the same editor; each clears just its own field, so the source is
             // still there when the reason is typed.
             type("shootSource", "Producer")(e);
             type("shootReason", "Wrong day")(e);
         },
         true, "[ SAVE ]"},
        {"day_cancel", {}, false, "[ SAVE ]"},
        {"day_cancel", type("shootReason", "Rain"), true, "[ SAVE ]"},
        {"day_designate", {}, false, "[ USE THIS CALL SHEET ]"},
        {"day_designate", [](SharedShootEditor &e) { e.choose(kShootsSheet); }, true,
         "[ USE THIS CALL SHEET ]"},
        // A sheet the list no longer holds would leave without its id.
        {"day_designate", [](SharedShootEditor &e) { e.choose(QUuid::createUuid()); }, false,
         "[ USE THIS CALL SHEET ]"},
        {"participant_add", {}, false, "[ ADD TO TEAM ]"},
        {"participant_add", [](SharedShootEditor &e) { e.choose(kShootsCandidate); }, true,
         "[ RE-ADD TO DAY ]"},
        {"participant_add",
         [](SharedShootEditor &e) { e.choosePerson(directoryPerson()); },
         false, "[ ADD TO TEAM ]"},
        {"participant_add",
         [](SharedShootEditor &e) {
             // A Directory person needs the role as well. The row before this one makes the same
             // choice without it and can't be saved, whereas a candidate chosen by id needs no
             // role.
             e.choosePerson(directoryPerson());
             e.chooseRole(QStringLiteral("photographer"));
         },
         true, "[ ADD TO TEAM ]"},
        {"reconcile_team", {}, true, "[ UPDATE TEAM ]"},
        {"link", {}, false, "[ SAVE ]"},
        {"link", [](SharedShootEditor &e) { e.choose(kShootsLinkable); }, true, "[ SAVE ]"},
        {"something_else", {}, true, "[ SAVE ]"},
    };
    for (const Case &c : cases) {
        const QString action = QString::fromLatin1(c.action);
        // `create` and `link` start from the Story, with no shoot yet. The other rows, the unknown
        // action included, get both a shoot and a day.
        const bool whole = action == QLatin1String("create") || action == QLatin1String("link");
        std::unique_ptr<SharedShootEditor> editor = open(action, !whole, !whole);
        // Calling an empty `std::function` throws, so rows with `{}` must skip this.
        if (c.fill)
            c.fill(*editor);
        // The rule and the button are checked apart: the button could otherwise keep an old state
        // after the input changed while `canSave()` was already right.
        EXPECT_EQ(editor->canSave(), c.savable) << c.action;
        EXPECT_EQ(primary(*editor)->isEnabled(), c.savable) << c.action;
        EXPECT_EQ(primary(*editor)->text(), QString::fromUtf8(c.caption)) << c.action;
    }
}

TEST_F(SharedShootEditorTest, DatesZonesAndSeeding)
{
    bind();
    // The day was seeded with its date and zone; "day_add" starts empty.
    std::unique_ptr<SharedShootEditor> plan = open(QStringLiteral("day_plan"));
    EXPECT_EQ(plan->form().date, QDate(2027, 3, 14));
    EXPECT_EQ(plan->form().zone, QStringLiteral("Europe/Paris"));
    EXPECT_FALSE(plan->dirty()) << "what seeding put in is not an edit";
    // Opened without a day, so there is nothing to seed the date and zone from; the form must not
    // borrow them from the shoot's existing day.
    std::unique_ptr<SharedShootEditor> add = open(QStringLiteral("day_add"), true, false);
    EXPECT_FALSE(add->form().date);
    EXPECT_TRUE(add->form().zone.isEmpty());

    // "Date confirmed" goes with the date: clearing it keeps the form savable.
    std::unique_ptr<SharedShootEditor> create = open(QStringLiteral("create"), false, false);
    // Title and note come from the Story title and description that `open()` passes in, as there
    // is no shoot to read them from.
    EXPECT_EQ(create->form().title, QStringLiteral("Desert light"));
    EXPECT_EQ(create->form().note, QStringLiteral("Dunes at dawn"));
    // Takes the first date field among the editor's children as the shoot date. A date field
    // placed ahead of it in the form would make this test press the wrong one.
    auto *shootDate = create->findChildren<LORDateField *>().first();
    // Pressing the set button is enough to give the form a date; no day has to be typed. The check
    // box becomes visible with it.
    shootDate->setButton()->click();
    ASSERT_TRUE(create->form().date);
    auto *confirmed = create->findChild<QCheckBox *>();
    ASSERT_TRUE(confirmed && confirmed->isVisible());
    confirmed->click();
    EXPECT_TRUE(create->form().confirmed);
    // The tick must fall with the date. If it stayed on under a hidden check box, the form would
    // hold a confirmation of no date that the operator could neither see nor undo.
    shootDate->clearButton()->click();
    EXPECT_FALSE(create->form().confirmed);
    EXPECT_FALSE(confirmed->isVisible());
    EXPECT_TRUE(create->canSave());

    // A zone this machine lacks, as the server sent it, is shown and kept.
    QJsonObject odd = localbackend::SharedShootsStandIn::newDay({}, "", "2027-04-02", "Mars/Olympus", "confirmed");
    data->addShoot(lowerUuidText(kShootsStory), shootJson(QUuid::createUuid(), "Crater", {odd}));
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    SharedShootIntent intent{QStringLiteral("day_plan"), std::nullopt, std::nullopt, 7};
    // Found by its title, since the workspace also holds the fixture's own shoot. `first()` is
    // allowed because "Crater" was added with one day. If it isn't found, the assertion on
    // `intent.day` stops the test.
    for (const SharedShoot &s : store->workspace()->shoots)
        if (s.title == QLatin1String("Crater")) {
            intent.shoot = s;
            intent.day = s.days.first();
        }
    ASSERT_TRUE(intent.day);
    // Never shown and given an empty callback: the label texts, the form and the payload can be
    // read without a visible window.
    SharedShootEditor crater(*store, QString(), QString(), {}, intent, [] {});
    EXPECT_TRUE(texts(crater).join('\n').contains(QStringLiteral("Time zone Mars/Olympus is unknown here")));
    EXPECT_TRUE(crater.canSave()) << "save never stays off without a reason";
    // The payload must carry the zone's name unchanged. Falling back to a zone this machine knows
    // would move the day's times for everyone on a save that never touched the zone.
    EXPECT_EQ(shootActionPayload(intent, crater.form(), store->workspace()).value("timezone").toString(),
              QStringLiteral("Mars/Olympus"));
}

TEST_F(SharedShootEditorTest, CloseGuard)
{
    bind();
    // Fresh: closes at once.
    std::unique_ptr<SharedShootEditor> editor = open(QStringLiteral("edit"), true, false);
    // The callback runs inside the call, so the count can be read on the next line without
    // waiting.
    editor->requestClose();
    EXPECT_EQ(closed, 1);

    // One keystroke: asks; "Keep editing" keeps it, "Discard changes" closes with nothing sent.
    editor = open(QStringLiteral("edit"), true, false);
    // A stored title shows from its start: the operator goes to its end to add.
    QTest::keyClick(field(*editor, "shootTitle"), Qt::Key_End);
    QTest::keyClicks(field(*editor, "shootTitle"), QStringLiteral("!"));
    // Escape is pressed in the text field, where the operator's focus is, so this also shows that
    // the field doesn't keep the key from the editor.
    QTest::keyClick(field(*editor, "shootTitle"), Qt::Key_Escape);
    EXPECT_EQ(closed, 0);
    // Found by type, which says nothing about whether it is on screen; `discardAsked()` tells
    // that. It is asserted before the pointer is used.
    auto *discard = editor->findChild<OrvoConfirmation *>();
    ASSERT_TRUE(editor->discardAsked());
    // The answers are emitted as signals in place of pressing the confirmation's buttons, and it
    // is taken down by hand, so the next `requestClose()` has to ask anew.
    emit discard->cancelled();
    discard->setPresented(false);
    EXPECT_EQ(field(*editor, "shootTitle")->text(), QStringLiteral("Dunes!"));
    editor->requestClose();
    emit discard->confirmed();
    EXPECT_EQ(closed, 1);
    // Counts the whole test so far: neither keeping nor discarding may send a change.
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), 0);

    // Saving: the close button, "[ CANCEL ]" and Escape do nothing.
    editor = open(QStringLiteral("edit"), true, false);
    QTest::keyClick(field(*editor, "shootTitle"), Qt::Key_End);
    QTest::keyClicks(field(*editor, "shootTitle"), QStringLiteral(" II"));
    // Set before `save()` because the fault has to be waiting when the request arrives.
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::drop());
    editor->save();
    // `save()` returns while the request is still under way. The checks down to `closed` being 0
    // hold for this time, so the test stops here if the store isn't busy.
    ASSERT_TRUE(store->busy());
    EXPECT_EQ(primary(*editor)->text(), QStringLiteral("[ SAVING\u2026 ]"));
    editor->findChild<QToolButton *>(QStringLiteral("shootEditorClose"))->click();
    QTest::keyClick(field(*editor, "shootTitle"), Qt::Key_Escape);
    EXPECT_FALSE(editor->findChild<OrvoSecondaryButton *>()->isEnabled());
    EXPECT_TRUE(editor->refusesClose());
    EXPECT_FALSE(editor->discardAsked());
    EXPECT_EQ(closed, 0);

    // The lost answer left the change pending: the sheet stays open with its
    // input, and now closes without asking (the change stays with the store).
    ASSERT_TRUE(waitUntil([&] { return !store->busy(); }, kStandInFinishes));
    recoverIfNeeded();
    ASSERT_TRUE(store->pending());
    EXPECT_EQ(field(*editor, "shootTitle")->text(), QStringLiteral("Dunes II"));
    EXPECT_TRUE(field(*editor, "shootTitle")->isReadOnly()) << "what was typed is held still";
    EXPECT_FALSE(editor->findChild<QAbstractButton *>(QStringLiteral("shootOrganiser"))->isEnabled());
    EXPECT_FALSE(primary(*editor)->isEnabled());
    // The form still differs from what was seeded, "Dunes II" against "Dunes", yet no question
    // comes: closing loses nothing while the store holds the change.
    editor->requestClose();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(editor->discardAsked());
}

TEST_F(SharedShootEditorTest, SavesAndClosesOnlyOnItsReceipt)
{
    bind();
    std::unique_ptr<SharedShootEditor> editor = open(QStringLiteral("day_cancel"));
    QTest::keyClicks(field(*editor, "shootReason"), QStringLiteral("Storm"));
    // One refusal only, so the second `save()` below sends the same input again and is taken.
    refuseOnce("orvo_tovel_mutate_shoot", "23514");
    editor->save();
    ASSERT_TRUE(waitUntil([&] { return !store->busy(); }, kStandInFinishes));
    EXPECT_EQ(closed, 0) << "a refusal keeps the sheet and its input";
    EXPECT_EQ(field(*editor, "shootReason")->text(), QStringLiteral("Storm"));
    EXPECT_TRUE(editor->dirty());

    editor->save();
    // Waits for the closing itself, not for the store to be idle, since the receipt is what closes
    // the editor.
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    EXPECT_EQ(day().state, QStringLiteral("cancelled"));
    ASSERT_TRUE(store->lastApplied());
    // One, not two: the refused attempt must have left nothing behind on the server.
    EXPECT_EQ(appliedTimes(*store->lastApplied()), 1);
}

// A save the keychain would not protect is not sent, and what was typed stays
// in the editor through a lost session and the Story read again: saved once
// the keychain takes it, it is made once.
TEST_F(SharedShootEditorTest, InputTheKeychainRefusedOutlivesALostSession)
{
    bind();
    std::unique_ptr<SharedShootEditor> editor = open(QStringLiteral("day_cancel"));
    QTest::keyClicks(field(*editor, "shootReason"), QStringLiteral("Storm & hail"));
    runs.keychain.setWritesRefused(true);
    // The count is taken before the save and compared after it, so earlier requests don't matter.
    const qsizetype sent = calls("orvo_tovel_mutate_shoot");
    editor->save();
    // Waiting for the notice as well keeps the wait from ending on a store that is idle because
    // the save hasn't got anywhere yet.
    ASSERT_TRUE(waitUntil([&] { return !store->busy() && store->notice(); }, kStandInFinishes));
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), sent) << "unprotected input is not sent";
    EXPECT_FALSE(store->pending());

    // Events are run between losing the session and getting it back, so that what reacts to the
    // loss has its turn. Without that the two changes could pass as none.
    appState().setSessionGate(TovelSessionGate::signInRequired);
    QApplication::processEvents();
    appState().setSessionGate(TovelSessionGate::open);
    runs.keychain.setWritesRefused(false);
    // Reads the Story again under the open editor. The reason typed before must win over whatever
    // this brings in.
    bind();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(field(*editor, "shootReason")->text(), QStringLiteral("Storm & hail"));
    EXPECT_FALSE(store->pending()) << "no older copy came back over it";

    editor->save();
    ASSERT_TRUE(waitUntil([&] { return closed == 1; }, kStandInFinishes));
    EXPECT_EQ(day().state, QStringLiteral("cancelled"));
    ASSERT_TRUE(store->lastApplied());
    EXPECT_EQ(appliedTimes(*store->lastApplied()), 1);
}

// The save's answer is lost after the server made the change, and the first
// look-up fails too: the editor stays with its input. A check that then finds
// the editor's own change saved closes it as saved, so it cannot send the
// change a second time; another operation found saved leaves it open.
TEST_F(SharedShootEditorTest, ACheckThatFindsItsOwnSaveClosesTheEditor)
{
    struct Row
    {
        const char *action;
        bool withShoot;
        const char *made; // the history entry of the change
    };
    // Both actions can be saved without typing: `create` has its seeded title and `day_add` needs
    // nothing. That is why the button can be pressed straight after opening.
    for (const Row &row : {Row{"create", false, "create"}, Row{"day_add", true, "day_add"}}) {
        SCOPED_TRACE(row.action);
        // A new store for each row, so no pending change or notice carries over. The row before
        // has already destroyed its editor at the end of its block, so none is left on the store
        // being replaced.
        store = makeStore();
        bind();
        const auto made = [&] {
            int times = 0;
            for (const QJsonObject &event : data->history)
                times += event.value("action").toString() == QLatin1String(row.made);
            return times;
        };
        const int before = made();
        std::unique_ptr<SharedShootEditor> editor = open(QString::fromLatin1(row.action), row.withShoot, false);
        // Two faults make the unclear state: the server makes the change but its answer is lost,
        // and the look-up that would settle it fails with 503. With the first fault alone, that
        // look-up could already find the change saved.
        standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::applyThenDrop());
        standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
        ASSERT_TRUE(primary(*editor)->isEnabled());
        primary(*editor)->click();
        ASSERT_TRUE(waitUntil([&] { return !store->busy() && store->pending(); }, kStandInFinishes));
        recoverIfNeeded();
        EXPECT_EQ(closed, 0) << "unclear: the editor stays with its input";
        // The change is on the server although the editor can't know it. Sending it again from
        // here would give `before + 2`.
        EXPECT_EQ(made(), before + 1);

        // This look-up meets no fault, so it can match the pending operation with the editor's own
        // save.
        await(store->checkPending(), kStandInFinishes);
        EXPECT_EQ(store->notice(), QString::fromUtf8(SharedShootState::kSavedText));
        EXPECT_EQ(closed, 1) << "its own change was found saved";
        EXPECT_FALSE(primary(*editor)->isEnabled());
        // Called directly to pass by the disabled button: the editor itself must refuse as well.
        editor->save();
        QApplication::processEvents();
        EXPECT_EQ(made(), before + 1) << "never made twice";
    }

    // Another editor open while a change of the panel is found saved stays.
    store = makeStore();
    bind();
    // Opening also sets `closed` back to 0 after the last row left it at 1; the check at the end
    // depends on that.
    std::unique_ptr<SharedShootEditor> other = open(QStringLiteral("edit"), true, false);
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::applyThenDrop());
    standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
    // Sent through the store and not by the editor. It reports failure because the answer was
    // lost, though the change was made.
    EXPECT_FALSE(mutate(QStringLiteral("unlink"), SharedShootState::actionPayload(shoot(), std::nullopt)));
    recoverIfNeeded();
    await(store->checkPending(), kStandInFinishes);
    EXPECT_EQ(closed, 0) << "not the editor's change";
}

TEST_F(SharedShootEditorTest, DirectorySearchWaitsForTheLastText)
{
    bind();
    std::unique_ptr<SharedShootEditor> editor = open(QStringLiteral("participant_add"));
    QLineEdit *search = field(*editor, "shootPersonSearch");
    ASSERT_TRUE(search);
    // The pause before a search has run out: the editor's timer fired.
    const auto paused = [&] {
        // Looks at the editor's own timers and leaves out those deeper in its child widgets. It is
        // also true when no timer was ever started, so it means something only after typing.
        const QList<QTimer *> timers = editor->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
        return std::none_of(timers.cbegin(), timers.cend(), [](const QTimer *t) { return t->isActive(); });
    };
    QTest::keyClicks(search, QStringLiteral("a"));
    ASSERT_TRUE(waitUntil(paused, kStandInFinishes));
    EXPECT_EQ(store->peoplePhase(), EditorialLoad::idle) << "one character asks nothing";
    EXPECT_EQ(calls("orvo_tovel_search_editorial_identities"), 0);
    EXPECT_TRUE(editor->dirty()) << "typing in the search is a change";

    // The search now holds "an", long enough to ask for, but the next key follows at once and
    // starts the wait again. Three keys so lead to a single request, for "ana".
    QTest::keyClicks(search, QStringLiteral("n"));
    EXPECT_EQ(calls("orvo_tovel_search_editorial_identities"), 0) << "nothing before the wait";
    QTest::keyClicks(search, QStringLiteral("a"));
    // Both parts are needed: the timer stops when the request goes out, which is before the answer
    // has been loaded.
    ASSERT_TRUE(waitUntil([&] { return paused() && store->peoplePhase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_EQ(calls("orvo_tovel_search_editorial_identities"), 1) << "only the last text is asked";
    EXPECT_EQ(standIn.rpcRequests(QStringLiteral("orvo_tovel_search_editorial_identities"))
                  .first().jsonBody().toObject().value("p_query").toString(),
              QStringLiteral("ana"));

    // The Story team member already on the day is not offered; Di Lane is not on it.
    QApplication::processEvents();
    EXPECT_TRUE(texts(*editor).contains(QStringLiteral("RE-ADD FROM STORY TEAM")));
    EXPECT_TRUE(texts(*editor).contains(QStringLiteral("Di Lane")));

    // Choosing a person shows the role menu; a candidate afterwards empties the person.
    if (!store->people().isEmpty()) {
        // Guarded by the check above because `first()` must not be called on an empty list.
        editor->choosePerson(store->people().first());
        EXPECT_EQ(primary(*editor)->text(), QStringLiteral("[ ADD TO TEAM ]"));
        EXPECT_FALSE(editor->canSave()) << "a Directory person needs a role";
        editor->chooseRole(QStringLiteral("stylist"));
        EXPECT_TRUE(editor->canSave());
        EXPECT_TRUE(shootActionPayload(editor->intent(), editor->form(), store->workspace()).contains("role_key"));
    }
    // A candidate and a Directory person exclude each other. If both stayed, the save could name
    // two people for one place on the day.
    editor->choose(kShootsCandidate);
    EXPECT_FALSE(editor->additionalPerson());

    // Leaving the editor resets the results for the next one.
    editor.reset();
    EXPECT_TRUE(store->people().isEmpty());
    EXPECT_EQ(store->peoplePhase(), EditorialLoad::idle);
}

// Follows the way from the panel's menus and cards to an open editor and back, with the store's
// `formOpen()` going on and off along with it.
TEST_F(SharedShootEditorTest, PanelOpensTheEditorFromItsMenus)
{
    EditorialStory story;
    story.title = QStringLiteral("Desert light");
    story.revision = 12;
    story.commission = EditorialCommission{};
    story.commission->state = QStringLiteral("commissioned");
    story.contentScope = EditorialContent{true, true, QStringLiteral("writing"), QStringLiteral("shoot")};
    QWidget window;
    // Owned by `window`, which deletes it at the end of the test. The panel is shown before
    // `bind()`, so it has to take in the shoots when they arrive.
    auto *panel = new SharedShootPanel(*store, story, &window);
    window.show();
    bind();
    QApplication::processEvents();

    auto *plan = panel->findChild<QToolButton *>(QStringLiteral("shootPlanMenu"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->text(), QStringLiteral("[ + SHOOT ]"));
    QMenu *planMenu = plan->findChild<QMenu *>();
    QStringList items;
    for (QAction *action : planMenu->actions())
        items.append(action->text());
    // The comparison covers the order of the items and leaves no room for extra ones.
    EXPECT_EQ(items, (QStringList{"Plan a shoot", "Link an existing shoot"}));

    // One day: its items sit in the shoot menu itself.
    QMenu shootMenu;
    // Fills a menu of the test's own, so the items can be read without opening a popup, which
    // would wait for input.
    panel->fillShootMenu(&shootMenu, shoot());
    items.clear();
    for (QAction *action : shootMenu.actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{"Shoot details", "Set or change date", "Link a Call Sheet", "Record shoot completed",
                                  "Cancel this day", "Add another day", "Unlink from this Story"}));

    // Several days: one submenu each, titled by label or position and state; "&" shows as typed.
    SharedShoot several = shoot();
    // These are copies changed for the menu alone; the store's shoot stays as it is, with one day.
    SharedShootDay cliffs = several.days.first();
    cliffs.label = QStringLiteral("Cliffs & Caves");
    cliffs.sheetDesignated = true;
    // Copied after the sheet was designated, so the completed day has one too. Its menu still
    // offers no sheet items: the completed state decides before the sheet does.
    SharedShootDay done = cliffs;
    done.label.clear();
    done.state = QStringLiteral("completed");
    several.days = {cliffs, done};
    QMenu severalMenu;
    panel->fillShootMenu(&severalMenu, several);
    QStringList titles;
    QList<QStringList> dayItems;
    // Items without a submenu belong to the shoot as a whole and are passed over.
    for (QAction *action : severalMenu.actions())
        if (action->menu()) {
            titles.append(action->text());
            QStringList inside;
            for (QAction *item : action->menu()->actions())
                inside.append(item->text());
            dayItems.append(inside);
        }
    ASSERT_EQ(titles.size(), 2);
    // A single "&" in a Qt menu marks a shortcut letter and disappears; doubled, it shows as one.
    // So "Cliffs & Caves" must be stored as "Cliffs && Caves".
    EXPECT_TRUE(titles.first().startsWith(QStringLiteral("Cliffs && Caves \u00b7 ")));
    // With no label the title falls back to the position counted from 1: the second entry of
    // `days` becomes "Day 2".
    EXPECT_EQ(titles.last(), QStringLiteral("Day 2 \u00b7 Shoot completed"));
    EXPECT_EQ(dayItems.first(), (QStringList{"Choose another Call Sheet", "Start a new plan", "Record shoot completed",
                                             "Cancel this day"}));
    EXPECT_EQ(dayItems.last(), (QStringList{"Correct completion", "Reverse completion"}));

    // The card's buttons are reached with Tab and pressed with Space.
    window.resize(560, 800);
    window.activateWindow();
    // Keyboard focus works only in an active window, and activation may come some time after it
    // was asked for.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    SharedShootCards *cards = panel->cards();
    ASSERT_TRUE(cards);
    // Arriving by Tab puts the focus on the first target, the edit button, and not on the card as
    // a whole.
    cards->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(cards->focusedTarget(), std::optional<int>(cards->targetsOf(SharedShootCards::Kind::edit).first()));
    QTest::keyClick(cards, Qt::Key_Tab);
    ASSERT_EQ(cards->focusedTarget(), std::optional<int>(cards->targetsOf(SharedShootCards::Kind::addPerson).first()));
    QTest::keyClick(cards, Qt::Key_Space);
    QApplication::processEvents();
    ASSERT_TRUE(panel->editor());
    EXPECT_TRUE(store->formOpen());
    EXPECT_EQ(panel->editor()->intent().action, QStringLiteral("participant_add"));
    // The revision is that of the panel's story, 12, not the 7 that `open()` uses: the panel has
    // to hand on the revision it is showing.
    EXPECT_EQ(panel->editor()->intent().storyRevision, 12);
    // Nothing was typed, so the close guard doesn't ask and the panel lets go of its editor.
    panel->editor()->requestClose();
    QApplication::processEvents();
    EXPECT_FALSE(panel->editor());
    EXPECT_FALSE(store->formOpen());

    // A Story that takes no new photography offers no plan menu.
    story.contentScope->imageRoute = QStringLiteral("sourced");
    // A second panel on the same store, where just the image route differs, so the missing menu
    // comes from that route and not from missing shoots.
    SharedShootPanel sourced(*store, story);
    EXPECT_FALSE(sourced.findChild<QToolButton *>(QStringLiteral("shootPlanMenu")));
}

TEST_F(SharedShootEditorTest, Screenshots)
{
    bind();
    // Follows the same rule for shoot and day as `open()`, but makes the editor a child of the
    // given window, which then deletes it. Nothing is asserted here; the result is the pictures.
    const auto shot = [&](const char *name, const QString &action, bool withShoot, bool withDay) {
        saveThemeScreenshots(dir(), QString::fromLatin1(name), [&](QWidget &window) {
            SharedShootIntent intent{action, std::nullopt, std::nullopt, 7};
            if (withShoot)
                intent.shoot = shoot();
            if (withShoot && withDay)
                intent.day = day();
            return new SharedShootEditor(*store, QStringLiteral("Desert light"),
                                         QStringLiteral("Dunes at dawn & wind"), {}, intent, [] {}, &window);
        });
    };
    shot("editor-create", QStringLiteral("create"), false, false);
    shot("editor-edit", QStringLiteral("edit"), true, false);
    shot("editor-add-day", QStringLiteral("day_add"), true, false);
}

} // namespace
} // namespace orvo::test
