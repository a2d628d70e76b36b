// The Shoot panel over the shoot store and the stand-in: its load states,
// cards and day blocks, the unlink behind its confirmation, the pending
// strip, and screenshots of each, dark and light.
#include "SharedShootsFixture.h"

#include "support/ScrolledPageWindow.h"
#include "support/SheetFit.h"
#include "support/ShownAsTyped.h"
#include "support/ThemeScreenshots.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "publishing/shoots/views/SharedShootCards.h"
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/shoots/views/SharedShootPending.h"
#include "publishing/shoots/views/ShootDaySchedule.h"
#include "publishing/shoots/views/SharedShootEditor.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace orvo::test {
namespace {

// Feeds shoot data and faults to a local back end, has the fixture's store read them, and checks
// what panels over that store show, offer and send. A typical test changes the stored rows first,
// then binds or refreshes, runs the waiting events and reads the result back through the helpers
// below. Those helpers look in two places, since some lines are child labels and others are
// painted by SharedShootCards. Clicks and confirmations go out through the store, so tests wait on
// the store's state before they look at the panel or at the requests received.
class SharedShootPanelTest : public SharedShootsTest
{
protected:
    // The lines shown: the labels' and the painted cards'.
    static QStringList texts(const QWidget &root)
    {
        // Labels come first and painted lines after them, whatever their place on screen, so the
        // result suits contains() but says nothing of the order between the two. Hidden labels are
        // listed too: a hit proves that the text exists, not that it is visible.
        QStringList out;
        for (const QLabel *label : root.findChildren<QLabel *>())
            if (!label->text().isEmpty())
                out.append(label->text());
        // Painted lines have no label of their own, so a search for labels alone would miss nearly
        // all of a card.
        for (const SharedShootCards *cards : root.findChildren<SharedShootCards *>())
            out += cards->texts();
        return out;
    }
    static int cardCount(const QWidget &root)
    {
        // Sums over the cards widgets under root, so a panel without one counts as 0 rather than
        // failing.
        int count = 0;
        for (const SharedShootCards *cards : root.findChildren<SharedShootCards *>())
            count += cards->cardCount();
        return count;
    }
    static QStringList buttons(const QWidget &root)
    {
        // isVisibleTo() asks whether a button would show if root were shown. isVisible() would be
        // false for every button here, as many tests never show their panel.
        QStringList out;
        for (const OrvoCompactButton *button : root.findChildren<OrvoCompactButton *>())
            if (button->isVisibleTo(&root))
                out.append(button->text());
        return out;
    }
    // The pending strip's buttons (the newest strip: the panel builds it again on each change).
    static QStringList stripButtons(const QWidget &panel)
    {
        // findChildren() gives siblings in the order they were added, so the last strip is the
        // newest even while an older one is still in the tree. No strip reads as no buttons, which
        // also keeps last() off an empty list.
        const QList<QWidget *> strips = panel.findChildren<QWidget *>(QStringLiteral("shootPending"));
        return strips.isEmpty() ? QStringList() : buttons(*strips.last());
    }
    static QString dir()
    {
        // The pictures land under the test's build directory, so a run does not write into the
        // source tree.
        return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR)).absoluteFilePath(QStringLiteral("screenshots/shoots"));
    }
    void shot(const QString &name)
    {
        // Takes the store as it stands at the call, through a new panel that belongs to its
        // window; whatever was opened in a test's own panel is not carried over. The size works
        // out at 560 by 200, as expandedTo() keeps the larger of each side.
        saveThemeScreenshots(dir(), name, [&](QWidget &window) { return new SharedShootPanel(*store, EditorialStory{}, &window); },
                             QSize(560, 0).expandedTo(QSize(560, 200)));
    }
};

TEST_F(SharedShootPanelTest, ShowsTheLoadStatesAndTheCards)
{
    // The panel is built before the context is set, so it has to follow the store's change.
    // Nothing has been read at this point, which is what holds it at its opening line.
    SharedShootPanel panel(*store, EditorialStory{});
    store->setContext(context());
    EXPECT_TRUE(texts(panel).contains(QStringLiteral("Opening shoot details\u2026")));

    // An assertion rather than an expectation, because every check below needs a finished read.
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    QApplication::processEvents();
    const QStringList shown = texts(panel);
    EXPECT_TRUE(shown.contains(QStringLiteral("Dunes")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Organised by Orvo Tovel")));
    EXPECT_FALSE(shown.contains(QStringLiteral("DAY 1"))) << "a shoot of one day has no day headings";
    EXPECT_TRUE(shown.contains(QStringLiteral("Selected Story contributors appear here automatically.")));
    EXPECT_TRUE(shown.contains(QStringLiteral("14 Mar 2027 \u00b7 Provisional")));
    // Cards are counted by shoot, not by day: a second shoot with two days brings the count to 2,
    // as the painted cards' test further down shows.
    EXPECT_EQ(cardCount(panel), 1);

    // A failed read says so and offers the retry.
    standIn.addFault(rpc("orvo_tovel_get_shoots"), localbackend::Fault::status(500));
    // Moves to another Story, so the read that fails is that Story's first and its shoot can
    // appear only after the retry.
    store->setContext(context(kShootsOtherStory));
    await(store->refresh(), kStandInFinishes);
    QApplication::processEvents();
    EXPECT_TRUE(texts(panel).contains(QString::fromUtf8(SharedShootState::kRefreshFailedText)));
    // Compares the whole list, so the retry must be the only compact button on view. The click
    // below relies on that, as it looks the button up by type and not by name.
    ASSERT_EQ(buttons(panel), QStringList{"[ TRY AGAIN ]"});
    recoverIfNeeded();
    panel.findChild<OrvoCompactButton *>()->click();
    // The click only starts the read, so the test waits for the phase before it looks for the
    // other Story's shoot.
    ASSERT_TRUE(waitUntil([&] { return store->phase() == EditorialLoad::loaded; }, kStandInFinishes));
    QApplication::processEvents();
    EXPECT_TRUE(texts(panel).contains(QStringLiteral("Harbour")));
}

TEST_F(SharedShootPanelTest, PlainTextAndOrganiserLines)
{
    SharedShoot shoot;
    // "external" decides the line by itself: the name passed in, "Studio", must not appear in it.
    shoot.organiser = QStringLiteral("external");
    EXPECT_EQ(SharedShootPanel::organiserLine(shoot, QStringLiteral("Studio")), QStringLiteral("Organised externally"));
    shoot.organiser.clear();
    // With neither an organiser nor a name to show, the line falls back to "your organisation"
    // instead of ending in a blank.
    EXPECT_EQ(SharedShootPanel::organiserLine(shoot, std::nullopt), QStringLiteral("Organised by your organisation"));

    // The title carries both kinds of trouble: Qt reads "&" in a button or menu as a shortcut
    // mark, and a label left to guess its format takes "<b>" for rich text. It is added before the
    // read so that the panel finds it.
    data->addShoot(lowerUuidText(kShootsStory), shootJson(QUuid::createUuid(), "Sand & <b>sea</b>", {}));
    SharedShootPanel panel(*store, EditorialStory{});
    bind();
    QApplication::processEvents();
    // This loop passes when no label holds the title, as with a painted one. The check on the
    // collected texts below is what proves that the title is shown at all.
    for (const QLabel *label : panel.findChildren<QLabel *>())
        if (label->text().contains(QStringLiteral("Sand"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    EXPECT_TRUE(texts(panel).contains(QStringLiteral("Sand & <b>sea</b>")));
    SharedShootCards *cards = panel.cards();
    ASSERT_TRUE(cards);
    QStringList editNames;
    // targetsOf() gives positions in targets(), not the targets themselves. There is an edit
    // target for more than one shoot here, so the title in the accessible name is what tells them
    // apart for a screen reader.
    for (int edit : cards->targetsOf(SharedShootCards::Kind::edit))
        editNames.append(cards->targets().at(edit).accessibleName);
    EXPECT_TRUE(editNames.contains(QStringLiteral("Edit shoot: Sand & <b>sea</b>")));
}

// Shoot titles, day labels and participants' names show as typed: in the
// painted cards, the names screen readers read, the shoot menu's titles and
// day submenus, and the editor's rows of shoots to link.
TEST_F(SharedShootPanelTest, NamesShowAsTyped)
{
    // All three links are null, so this participant is known only by the name in the row, and that
    // name has to come through letter for letter.
    const QJsonObject person{{"id", "9e000000-0000-4000-8000-0000000000fc"}, {"candidate_id", QJsonValue::Null},
                             {"role_key", "stylist"}, {"name", "Di & <i>Lane</i>"}, {"available", true},
                             {"revision", 1}, {"contact_id", QJsonValue::Null}, {"member_id", QJsonValue::Null}};
    QJsonObject cliffs = localbackend::SharedShootsStandIn::newDay({}, "Cliffs & <u>Caves</u>", "2027-03-14",
                                                                   "Europe/Paris", "proposed");
    cliffs.insert("people", QJsonArray{person});
    // The second day is what makes the first day's label show, as a shoot of one day has no day
    // headings. Its own label is left empty.
    QJsonObject second = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-15", "Europe/Paris", "proposed");
    const QUuid named = QUuid::createUuid();
    data->addShoot(lowerUuidText(kShootsStory), shootJson(named, "Sand & <b>sea</b>", {cliffs, second}));
    // rowWithId() points into the stored rows, so this renames the shoot where it lies. It is not
    // linked to the Story and should turn up only in the editor's list.
    localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsLinkable))->insert("title", "Harbour & <b>quay</b>");
    QWidget window;
    // The window owns the panel as its Qt parent, so nothing here deletes it.
    auto &panel = *new SharedShootPanel(*store, EditorialStory{}, &window);
    window.show();
    bind();
    QApplication::processEvents();
    SharedShootCards *cards = panel.cards();
    ASSERT_TRUE(cards);
    const QStringList shown = cards->texts();
    // Day headings are painted in capitals, and the tag's letters are raised with the rest. That
    // "<U>" is still there shows the tag was handled as text.
    for (const QString &text : {QStringLiteral("Sand & <b>sea</b>"), QStringLiteral("CLIFFS & <U>CAVES</U>"),
                                QStringLiteral("Di & <i>Lane</i>")})
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    QStringList names;
    for (const SharedShootCards::Target &target : cards->targets())
        names << target.accessibleName;
    EXPECT_TRUE(names.contains(QStringLiteral("Remove Di & <i>Lane</i> from this day")));

    // Picked by id, because the workspace also holds the fixture's own shoot.
    const SharedShoot &sand = shoot(named);
    // fillShootMenu() fills a menu that the caller owns, so the titles can be checked without a
    // popup being opened.
    QMenu menu;
    panel.fillShootMenu(&menu, sand);
    // A day's title in the menu joins its label, date and state: "2027-03-14" and "proposed"
    // become "14 Mar 2027" and "Provisional". Here the label keeps its own case, unlike the
    // painted heading.
    expectShownAsTyped(menu, {QStringLiteral("Cliffs & <u>Caves</u> \u00b7 14 Mar 2027 \u00b7 Provisional")});

    // Linking starts from the Story, so neither a shoot nor a day is passed. The editor need not
    // exist when the call returns, hence the wait.
    panel.openEditor(QStringLiteral("link"), std::nullopt, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return panel.editor() != nullptr; }, kStandInFinishes));
    bool listed = false;
    // Other shoots may be listed beside this one; a single row with the exact name is enough.
    for (QAbstractButton *row : panel.editor()->findChildren<QAbstractButton *>(QStringLiteral("shootChoiceRow")))
        listed = listed || row->accessibleName() == QLatin1String("Harbour & <b>quay</b>");
    EXPECT_TRUE(listed) << "the shoot to link, named as typed";
    for (const QLabel *label : panel.editor()->findChildren<QLabel *>()) {
        if (label->text().contains(QStringLiteral("Harbour"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    expectShownAsTyped(*panel.editor());
    panel.editor()->requestClose();
}

TEST_F(SharedShootPanelTest, StoryNeedsShoot)
{
    // Each row makes one change to a Story that does need a shoot, so a wrong answer points at
    // that single condition.
    struct Case
    {
        const char *name;
        std::function<void(EditorialStory &)> change;
        bool needs;
    };
    // Read together, the rows give the rule: a commission that is not reversed, a scope with
    // images whose route is "shoot" or "mixed", and a Story neither archived nor paused. The first
    // row changes nothing and has to be true; without it the false rows could pass for some other
    // reason.
    const Case cases[] = {
        {"commissioned, images by shoot", [](auto &) {}, true},
        {"mixed images", [](auto &s) { s.contentScope->imageRoute = QStringLiteral("mixed"); }, true},
        {"sourced images", [](auto &s) { s.contentScope->imageRoute = QStringLiteral("sourced"); }, false},
        {"no images", [](auto &s) { s.contentScope->images = false; }, false},
        {"no scope", [](auto &s) { s.contentScope.reset(); }, false},
        {"archived", [](auto &s) { s.archived = true; }, false},
        {"paused", [](auto &s) { s.stage = QStringLiteral("paused"); }, false},
        {"reversed", [](auto &s) { s.commission->state = QStringLiteral("reversed"); }, false},
        {"no commission", [](auto &s) { s.commission.reset(); }, false},
    };
    for (const Case &c : cases) {
        // Built anew for each row, so one row's change cannot reach the next.
        EditorialStory story;
        // The commission and the scope must both be filled before change() runs, as some rows
        // write through these optionals and would otherwise touch an empty one.
        story.commission = EditorialCommission{};
        story.commission->state = QStringLiteral("commissioned");
        story.contentScope = EditorialContent{true, true, QStringLiteral("writing"), QStringLiteral("shoot")};
        c.change(story);
        EXPECT_EQ(SharedShootPanel::storyNeedsShoot(story), c.needs) << c.name;
    }
}

TEST_F(SharedShootPanelTest, UnlinksOnlyWhenConfirmed)
{
    SharedShootPanel panel(*store, EditorialStory{});
    bind();
    QApplication::processEvents();
    // The panel holds its confirmation as a child before anything is asked, so one pointer serves
    // both questions below.
    auto *confirmation = panel.findChild<OrvoConfirmation *>();
    ASSERT_TRUE(confirmation);
    // requestUnlink() only puts the question. The answer is given by emitting the confirmation's
    // own signals, which tests how the panel is wired to them and not the dialog's buttons.
    panel.requestUnlink(shoot());
    emit confirmation->cancelled();
    QApplication::processEvents();
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), 0) << "cancelling changes nothing";

    // Asked a second time, since a cancelled question must not block the next. The count of
    // exactly 1 further down also shows that the cancelled request was not sent along with the
    // confirmed one.
    panel.requestUnlink(shoot());
    emit confirmation->confirmed();
    // Waits for the change to end and for a workspace without shoots. The workspace is tested
    // before it is used because there may be none at that moment.
    ASSERT_TRUE(waitUntil([&] { return !store->busy() && store->workspace() && store->workspace()->shoots.isEmpty(); },
                          kStandInFinishes));
    EXPECT_EQ(calls("orvo_tovel_mutate_shoot"), 1);
    QApplication::processEvents();
    EXPECT_TRUE(texts(panel).contains(
        QStringLiteral("Plan new photography here when you need it. A date and Call Sheet can be added later.")));
}

// The panel lies down the Story's scrolling page: its question shows whole at
// the console's window sizes.
TEST_F(SharedShootPanelTest, TheUnlinkQuestionShowsWholeDownAScrolledPage)
{
    ScrolledPageWindow shown(new SharedShootPanel(*store, EditorialStory{}), 700);
    // The panel was handed over inside the constructor call, so it is looked up again from the
    // window.
    auto *panel = shown.window().findChild<SharedShootPanel *>();
    bind();
    ASSERT_TRUE(waitUntil([&] { return store->workspace() && !store->workspace()->shoots.isEmpty(); }));
    panel->requestUnlink(shoot());
    auto *confirmation = panel->findChild<OrvoConfirmation *>();
    // The question must be up before it is measured. The && also stops at a missing confirmation,
    // so the test fails here instead of following a null pointer.
    ASSERT_TRUE(confirmation && confirmation->isPresented());
    expectCoveringCardFitsTheWindow(*confirmation->scrim(), shown.window());
}

TEST_F(SharedShootPanelTest, RemovesAParticipantWithoutAsking)
{
    // A reference into the stored row, but toArray() and toObject() give copies. The changed day
    // therefore has to be put back into the array and the array into the row, or the next read
    // would return the old day.
    QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot));
    QJsonArray days = stored.value("days").toArray();
    QJsonObject first = days.first().toObject();
    // Unlike the other participants in these tests, this one has a candidate id, and that is what
    // the removal must send.
    first.insert("people", QJsonArray{QJsonObject{{"id", "9e000000-0000-4000-8000-0000000000f7"},
                                                  {"candidate_id", lowerUuidText(kShootsCandidate)},
                                                  {"role_key", "stylist"}, {"name", "Di & Lane"}, {"available", true},
                                                  {"revision", 1}, {"contact_id", QJsonValue::Null},
                                                  {"member_id", QJsonValue::Null}}});
    days.replace(0, first);
    stored.insert("days", days);
    SharedShootPanel panel(*store, EditorialStory{});
    // Sized and shown so that the cards have a real layout; the click below needs a target with a
    // place on screen.
    panel.resize(560, 800);
    panel.show();
    bind();
    QApplication::processEvents();
    SharedShootCards *cards = panel.cards();
    ASSERT_TRUE(cards);
    const QList<int> removes = cards->targetsOf(SharedShootCards::Kind::removePerson);
    ASSERT_EQ(removes.size(), 1);
    const SharedShootCards::Target &remove = cards->targets().at(removes.first());
    EXPECT_EQ(remove.accessibleName, QStringLiteral("Remove Di & Lane from this day"));
    EXPECT_TRUE(remove.enabled);
    // Assistive technology finds it as a button by the same name.
    QAccessibleInterface *access = QAccessible::queryAccessibleInterface(cards);
    ASSERT_TRUE(access);
    // One accessible child for each target, in the same order, so a target's index also finds its
    // child.
    ASSERT_EQ(access->childCount(), int(cards->targets().size()));
    QAccessibleInterface *button = access->child(removes.first());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->role(), QAccessible::Button);
    EXPECT_EQ(button->text(QAccessible::Name), remove.accessibleName);
    // Pressed where it is painted.
    const QPoint at = cards->targetRect(removes.first()).center();
    // Guards the click: a point outside the widget would miss the target, and the test would then
    // only time out in the wait.
    ASSERT_TRUE(cards->rect().contains(at));
    // A mouse click and not activate(), so finding the target under the pointer is tested too. No
    // confirmation is answered between the click and the change, which shows that none is needed.
    QTest::mouseClick(cards, Qt::LeftButton, {}, at);
    ASSERT_TRUE(waitUntil([&] { return !store->busy() && day().people.isEmpty(); }, kStandInFinishes));
    // Read only after the wait, when the change has surely been received and last() has a request
    // to return.
    const QJsonObject sent = standIn.rpcRequests(QStringLiteral("orvo_tovel_mutate_shoot")).last().jsonBody().toObject();
    EXPECT_EQ(sent.value("p_payload").toObject().value("candidate_id").toString(), lowerUuidText(kShootsCandidate))
        << "a Story team member goes by its candidate id";
}

// The strip of a kept change: its line (the store's notice, or "A saved
// change needs checking." when it has none, as after a restart) and what the
// last check allows; a retry the console's guard would refuse is off and
// says why.
TEST_F(SharedShootPanelTest, ThePendingStripOffersWhatTheCheckAllows)
{
    // Held by pointer so that it can be replaced together with the store, which is how the
    // console's reopening is played below.
    auto panel = std::make_unique<SharedShootPanel>(*store, EditorialStory{});
    bind();
    standIn.addFault(rpc("orvo_tovel_mutate_shoot"), localbackend::Fault::status(503));
    // The change fails, and so does the question of what became of it. The store cannot tell
    // whether it was saved, and that is the unconfirmed state wanted here.
    standIn.addFault(rpc("orvo_tovel_get_shoot_operation"), localbackend::Fault::status(503));
    SharedShootForm reason;
    reason.reason = QStringLiteral("Rain");
    EXPECT_FALSE(mutate(QStringLiteral("day_cancel"), payloadOf(QStringLiteral("day_cancel"), reason)));
    recoverIfNeeded();
    QApplication::processEvents();
    EXPECT_EQ(stripButtons(*panel), QStringList{"[ CHECK SAVE ]"}) << "unconfirmed: check before anything else";
    ASSERT_TRUE(panel->cards());
    // Opening the history sends nothing, so its toggle is the one kind of target exempt from being
    // switched off.
    for (const SharedShootCards::Target &target : panel->cards()->targets()) {
        if (target.kind != SharedShootCards::Kind::history) {
            EXPECT_FALSE(target.enabled) << target.accessibleName.toStdString() << ": nothing starts while a change is pending";
        }
    }
    EXPECT_TRUE(texts(*panel).contains(QString::fromUtf8(SharedShootState::kUnconfirmedText)));
    shot(QStringLiteral("shoot-banner-unconfirmed"));

    // The console opened again: the kept change has no notice of its own.
    store = makeStore();
    // A panel keeps to the store it was built with, so the new store needs a new panel.
    panel = std::make_unique<SharedShootPanel>(*store, EditorialStory{});
    bind();
    QApplication::processEvents();
    EXPECT_EQ(stripButtons(*panel), QStringList{"[ CHECK SAVE ]"});
    EXPECT_TRUE(texts(*panel).contains(QString::fromUtf8(SharedShootPending::kNeedsCheckingText)));

    // Both faults are used up, so this check gets its answer: the change was not saved. Only now
    // are the retry and the discard offered, and the check stays available beside them.
    await(store->checkPending(), kStandInFinishes);
    QApplication::processEvents();
    EXPECT_EQ(stripButtons(*panel), (QStringList{"[ CHECK SAVE ]", "[ RETRY ]", "[ DISCARD UNSAVED CHANGE ]"}));
    shot(QStringLiteral("shoot-banner-not-saved"));

    // Found by object name, as the strip now has three buttons of this type. The pointer is kept
    // across the guardChanged() calls below, which holds only while that call updates the button
    // and does not build the strip again.
    auto *retry = panel->findChild<OrvoCompactButton *>(QStringLiteral("retryShootSave"));
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->isEnabled());
    // The guard returns the reason for a refusal. Setting it tells nobody, so guardChanged() must
    // follow before the buttons take notice.
    store->writeGuard = [] { return std::optional<QString>(QStringLiteral("This workspace is read-only.")); };
    store->guardChanged();
    EXPECT_FALSE(retry->isEnabled()) << "the guard would refuse it";
    // Compared through plainToolTip(), because Qt may read a bare tooltip as rich text.
    EXPECT_EQ(retry->toolTip(), plainToolTip(QStringLiteral("This workspace is read-only.")));
    EXPECT_TRUE(panel->findChild<OrvoCompactButton *>(QStringLiteral("checkShootSave"))->isEnabled()) << "a check reads";
    // An empty function means no guard at all, and the retry comes back on.
    store->writeGuard = {};
    store->guardChanged();
    EXPECT_TRUE(retry->isEnabled());

    // Opened again while the keychain fails its one read: the strip says so
    // and reads again, and the kept change comes back to be checked.
    store = makeStore();
    panel = std::make_unique<SharedShootPanel>(*store, EditorialStory{});
    // Set before bind(), where the read takes place. Only one read fails, so the click on the
    // strip's button can succeed.
    runs.keychain.failNextReads(1);
    bind();
    QApplication::processEvents();
    EXPECT_EQ(stripButtons(*panel), QStringList{"[ TRY AGAIN ]"});
    EXPECT_TRUE(texts(*panel).contains(QString::fromUtf8(SharedShootState::kJournalUnreadText)));
    panel->findChild<OrvoCompactButton *>(QStringLiteral("readShootJournalAgain"))->click();
    ASSERT_TRUE(waitUntil([&] { return store->pending().has_value(); }, kStandInFinishes));
    QApplication::processEvents();
    EXPECT_EQ(stripButtons(*panel), QStringList{"[ CHECK SAVE ]"});
}

// A day's block on its card reads as the work calendar's schedule of that
// day, line for line: the status ("Shoot completed" in the positive green),
// the completion line, the schedule's zone, the location and the Call Sheet
// it follows.
TEST_F(SharedShootPanelTest, TheDayBlockReadsAsTheCalendarsSchedule)
{
    // The facts are laid over a plain planned day, so a row names only what differs from it.
    struct Row
    {
        const char *what;
        QJsonObject facts;
        QStringList lines; // in order, as the block shows them
    };
    // What the rows pin down: a completion without a date says so in the date's place; the
    // underscore in "America/New_York" is shown as a space; a Call Sheet whose title is null
    // appears as "Linked Call Sheet", while a titled one appears by its title. The ampersand in
    // the location must survive as well.
    const Row rows[] = {
        {"completed on a day", {{"state", "completed"}, {"occurred_on", "2027-03-10"}, {"occurrence_source", "Producer"}},
         {"Shoot completed", "10 Mar 2027 \u00b7 Producer", "Europe/Paris"}},
        {"completed, no date", {{"state", "completed"}, {"occurrence_source", "Producer"}},
         {"Shoot completed", "Actual date not recorded \u00b7 Producer"}},
        {"planned in a zone, at a place", {{"schedule_timezone", "America/New_York"}, {"location", "Pier 4 & dock"}},
         {"America/New York", "Pier 4 & dock"}},
        {"following an untitled Call Sheet",
         {{"sheet_designated", true}, {"schedule_source", "call_sheet"}, {"sheet_title", QJsonValue::Null}},
         {"Linked Call Sheet", "Date and operational details follow this Call Sheet. Edit them in Call Sheets.",
          "Crew is managed in the linked Call Sheet."}},
        {"following a Call Sheet", {{"sheet_designated", true}, {"schedule_source", "call_sheet"}, {"sheet_title", "Dunes A"}},
         {"Dunes A"}},
    };
    SharedShootPanel panel(*store, EditorialStory{});
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot));
        QJsonArray days = stored.value("days").toArray();
        // Starts from a new day for each row, so no fact is left over from the row before, but
        // keeps the stored ids so that the fixture still finds it. The local name hides the
        // fixture's day(), hence this->day() further down.
        QJsonObject day = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-14", "Europe/Paris", "proposed");
        day.insert("id", lowerUuidText(kShootsDay));
        day.insert("shoot_id", lowerUuidText(kShootsShoot));
        // insert() replaces a key that is already there, so a fact overrides the plain day's
        // value.
        for (auto it = row.facts.begin(); it != row.facts.end(); ++it)
            day.insert(it.key(), it.value());
        days.replace(0, day);
        stored.insert("days", days);
        // Dropping the context before binding again makes the one panel let go of the previous
        // row's day, so a row cannot pass on old texts.
        store->setContext(std::nullopt);
        bind();
        QApplication::processEvents();
        ASSERT_TRUE(panel.cards());
        const QStringList shown = panel.cards()->texts();
        // Each search begins just after the last hit: found at 4, the next starts at 5. A missing
        // line gives -1 and fails, while max() keeps the position so that the remaining lines are
        // still checked from the last hit.
        qsizetype at = -1;
        for (const QString &line : row.lines) {
            const qsizetype found = shown.indexOf(line, at + 1);
            EXPECT_GT(found, at) << "\"" << line.toStdString() << "\" in order in " << shown.join(" | ").toStdString();
            at = std::max(at, found);
        }
        // The calendar's schedule of the day shows the same lines in the same order.
        const ShootDaySchedule schedule(SharedShootDay(this->day()));
        const QStringList calendar = schedule.texts();
        // The schedule's lines must follow one another in the card without a gap: mid() cuts as
        // many lines as the schedule has, from its first one on. A start of -1 has to stop the
        // test, since the cut would then be meaningless.
        const qsizetype start = shown.indexOf(calendar.first());
        ASSERT_GE(start, 0);
        EXPECT_EQ(shown.mid(start, calendar.size()), calendar) << "one way to draw a day";
        // A completed day says so in the positive green, any other in the primary ink.
        const bool completed = row.facts.value("state").toString() == QLatin1String("completed");
        // Only the status line, the schedule's first, is checked for its colour. Rows whose facts
        // name no state count as not completed.
        for (const SharedShootCards::Line &line : panel.cards()->lines()) {
            if (line.text == calendar.first()) {
                EXPECT_EQ(line.color.current(), palette::entry(completed ? palette::Name::accent
                                                                         : palette::Name::textPrimary).current());
            }
        }
    }
}

// A card's history is a closed "Shoot history" disclosure; opened, it lists
// the first twenty of the shoot's entries in the workspace's order (never
// another shoot's), each with its label, detail and actor line, the time
// in UTC; an unreadable time says so. It stays open across reads.
TEST_F(SharedShootPanelTest, HistoryOpensOnItsFirstTwentyEntries)
{
    // Entries 0 to 24 fall on 1 to 25 March, all at 14:05 UTC. The day is padded to two digits, so
    // entry 0 is recorded at "2027-03-01T14:05:00Z" and shown as "1 MAR, 14:05". Entry 1 alone has
    // a time that cannot be read.
    for (int n = 0; n < 25; ++n)
        data->history.append({{"id", 100 + n}, {"shoot_id", lowerUuidText(kShootsShoot)}, {"day_id", QJsonValue::Null},
                              {"action", "edit"}, {"actor_name", QStringLiteral("Di & Co %1").arg(n)},
                              {"recorded_at", n == 1 ? QStringLiteral("not a time")
                                                     : QStringLiteral("2027-03-%1T14:05:00Z").arg(n + 1, 2, 10, QLatin1Char('0'))},
                              {"detail", QJsonObject{}}});
    data->history.append({{"id", 200}, {"shoot_id", lowerUuidText(kShootsLinkable)}, {"day_id", QJsonValue::Null},
                          {"action", "edit"}, {"actor_name", "Elsewhere"}, {"recorded_at", "2027-03-01T10:00:00Z"},
                          {"detail", QJsonObject{}}});
    SharedShootPanel panel(*store, EditorialStory{});
    bind();
    QApplication::processEvents();
    SharedShootCards *cards = panel.cards();
    ASSERT_TRUE(cards);
    const QList<int> toggles = cards->targetsOf(SharedShootCards::Kind::history);
    ASSERT_EQ(toggles.size(), 1);
    EXPECT_EQ(cards->targets().at(toggles.first()).text, QStringLiteral("Shoot history"));
    EXPECT_FALSE(cards->texts().contains(QStringLiteral("Di & Co 0 \u00b7 1 MAR, 14:05"))) << "closed at first";

    // activate() works by index and needs no layout, so the panel is never shown here.
    cards->activate(toggles.first());
    const QStringList shown = cards->texts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Di & Co 0 \u00b7 1 MAR, 14:05")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Di & Co 1 \u00b7 Date unavailable")));
    // Counting from 0, entry 19 is the twentieth and last one shown; entry 20 is the first left
    // out.
    EXPECT_TRUE(shown.contains(QStringLiteral("Di & Co 19 \u00b7 20 MAR, 14:05")));
    EXPECT_FALSE(shown.contains(QStringLiteral("Di & Co 20 \u00b7 21 MAR, 14:05"))) << "the first twenty";
    EXPECT_FALSE(shown.join(QLatin1Char(' ')).contains(QStringLiteral("Elsewhere"))) << "another shoot's entry";

    // The same cards pointer is used after this read, so the panel has to update the widget it
    // has. A new one would begin closed.
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    EXPECT_TRUE(cards->texts().contains(QStringLiteral("Di & Co 0 \u00b7 1 MAR, 14:05"))) << "still open";

    // A completed day and its open history, dark and light.
    QJsonObject &stored = *localbackend::procedure_kit::rowWithId(data->shoots, lowerUuidText(kShootsShoot));
    QJsonArray days = stored.value("days").toArray();
    QJsonObject done = days.first().toObject();
    done.insert("state", "completed");
    done.insert("occurred_on", "2027-03-10");
    done.insert("occurrence_source", "Producer");
    days.replace(0, done);
    stored.insert("days", days);
    // Keeps entries 0, 1 and 2, the unreadable time among them, so that the open history stays
    // short in the picture.
    data->history.erase(data->history.begin() + 3, data->history.end());
    ASSERT_NO_THROW(await(store->refresh(), kStandInFinishes));
    saveThemeScreenshots(dir(), QStringLiteral("shoot-panel-history"),
                         [&](QWidget &window) { return new SharedShootPanel(*store, EditorialStory{}, &window); },
                         QSize(560, 520), [](QWidget &window) -> QWidget * {
                             // The panel in the picture is a new one and its history starts
                             // closed, so it is opened here before the window is handed back.
                             for (SharedShootCards *painted : window.findChildren<SharedShootCards *>())
                                 for (int toggle : painted->targetsOf(SharedShootCards::Kind::history))
                                     painted->activate(toggle);
                             QApplication::processEvents();
                             return &window;
                         });
}

TEST_F(SharedShootPanelTest, Screenshots)
{
    // Only the context is set, with no read yet, which keeps the store in its loading state for
    // the first picture.
    store->setContext(context());
    shot(QStringLiteral("shoot-panel-loading"));
    // Takes away the Story's links and leaves the shoot itself stored, so the next read finds a
    // Story without a shoot.
    data->links.remove(lowerUuidText(kShootsStory));
    await(store->refresh(), kStandInFinishes);
    shot(QStringLiteral("shoot-panel-no-shoot"));

    QJsonObject one = localbackend::SharedShootsStandIn::newDay({}, "Cliffs & Caves", "2027-03-14", "Europe/Paris", "confirmed");
    QJsonObject two = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-15", "Europe/Paris", "proposed");
    QJsonObject designated = localbackend::SharedShootsStandIn::newDay({}, "Harbour", "2027-03-20", "Europe/Paris", "proposed");
    // Every key that ties a day to its Call Sheet is set together: the flag, the sheet's id,
    // title, status and revision, and the schedule's source.
    designated.insert("sheet_designated", true);
    designated.insert("call_sheet_id", lowerUuidText(kShootsSheet));
    designated.insert("schedule_source", "call_sheet");
    designated.insert("sheet_title", "Dunes A");
    designated.insert("sheet_status", "draft");
    designated.insert("sheet_revision", 4);
    designated.insert("people", QJsonArray{QJsonObject{{"id", "9e000000-0000-4000-8000-0000000000f9"},
                                                       {"candidate_id", QJsonValue::Null}, {"role_key", "stylist"},
                                                       {"name", "Di Lane"}, {"available", true}, {"revision", 1},
                                                       {"contact_id", QJsonValue::Null}, {"member_id", QJsonValue::Null}}});
    QJsonObject single = shootJson(QUuid::createUuid(), "Single day", {one});
    single.insert("note", "Wide landscapes at first light.");
    single.insert("expected_material", "24 selects");
    single.insert("delivery_on", "2027-04-01");
    // Adding a shoot also links it to the Story, so this one is still there in the next picture,
    // beside the shoot of several days.
    data->addShoot(lowerUuidText(kShootsStory), single);
    await(store->refresh(), kStandInFinishes);
    shot(QStringLiteral("shoot-panel-one-day"));
    data->addShoot(lowerUuidText(kShootsStory), shootJson(QUuid::createUuid(), "Several days & a sheet", {two, designated}));
    await(store->refresh(), kStandInFinishes);
    shot(QStringLiteral("shoot-panel-several-days"));

    // A planned day's participants, one outside the Story team: their removal and the team's update.
    QJsonObject crewed = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-22", "Europe/Paris", "confirmed");
    crewed.insert("people", designated.value("people"));
    // Clears the links again, so the crewed shoot is alone in its picture.
    data->links.remove(lowerUuidText(kShootsStory));
    data->addShoot(lowerUuidText(kShootsStory), shootJson(QUuid::createUuid(), "Crewed day", {crewed}));
    await(store->refresh(), kStandInFinishes);
    shot(QStringLiteral("shoot-panel-participants"));
}

TEST_F(SharedShootPanelTest, PaintedCardsKeepTheirPartsApart)
{
    // Two days with people (one outside the Story team) and a long note, narrow enough to wrap.
    QJsonObject first = localbackend::SharedShootsStandIn::newDay({}, "Cliffs", "2027-03-14", "Europe/Paris", "confirmed");
    // Only this day is given a participant, and one without a candidate id. That is why a single
    // reconcile target is expected at the end.
    first.insert("people", QJsonArray{QJsonObject{{"id", "9e000000-0000-4000-8000-0000000000fa"},
                                                  {"candidate_id", QJsonValue::Null}, {"role_key", "stylist"},
                                                  {"name", "Di Lane"}, {"available", true}, {"revision", 1},
                                                  {"contact_id", QJsonValue::Null}, {"member_id", QJsonValue::Null}}});
    QJsonObject second = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-15", "Europe/Paris", "proposed");
    QJsonObject shoot = shootJson(QUuid::createUuid(), "A shoot whose title runs long enough to wrap", {first, second});
    // Eight times 32 characters makes 256, long enough to wrap at the widths tried below.
    shoot.insert("note", QString(QStringLiteral("Wide landscapes at first light. ")).repeated(8));
    data->addShoot(lowerUuidText(kShootsStory), shoot);
    SharedShootPanel panel(*store, EditorialStory{});
    bind();
    QApplication::processEvents();
    SharedShootCards *cards = panel.cards();
    ASSERT_TRUE(cards);
    // The fixture's own shoot and the one added here.
    ASSERT_EQ(cards->cardCount(), 2);
    for (int width : {320, 560, 900}) {
        SCOPED_TRACE(width);
        // The height follows from the width, so it is asked for first; the resize then lays out
        // the lines and targets measured below.
        cards->resize(width, cards->heightForWidth(width));
        QList<QRect> parts;
        // Lines and targets go into one list, so the overlap check covers text against buttons as
        // well as each against its own kind.
        for (const SharedShootCards::Line &line : cards->lines())
            parts.append(line.rect);
        for (int target = 0; target < int(cards->targets().size()); ++target)
            parts.append(cards->targetRect(target));
        for (qsizetype a = 0; a < parts.size(); ++a) {
            // contains() wants the whole rectangle, so a part lying across two cards belongs to
            // neither and fails.
            bool inCard = false;
            for (int card = 0; card < cards->cardCount(); ++card)
                inCard = inCard || cards->cardRect(card).contains(parts.at(a));
            EXPECT_TRUE(inCard) << "part " << a << " sits inside its card";
            // Starting at a + 1 tests each pair once and no part against itself. Rectangles that
            // merely sit side by side share no pixel and do not count as overlapping.
            for (qsizetype b = a + 1; b < parts.size(); ++b)
                EXPECT_FALSE(parts.at(a).intersects(parts.at(b))) << "parts " << a << " and " << b << " overlap";
        }
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a card starting at
        // 210 and 90 high has its bottom at 299, and the widget must be 300 high.
        EXPECT_EQ(cards->cardRect(1).bottom() + 1, cards->height()) << "the height is the cards'";
    }
    EXPECT_EQ(cards->targetsOf(SharedShootCards::Kind::reconcile).size(), 1) << "one day has someone outside the team";

    // The note becomes a selectable label where it is painted once the pointer comes to it.
    const auto note = std::find_if(cards->lines().begin(), cards->lines().end(),
                                   [](const SharedShootCards::Line &line) { return line.selectable; });
    // Has to hold before note is used, as the end iterator points at no line.
    ASSERT_NE(note, cards->lines().end());
    const QList<QLabel *> before = cards->findChildren<QLabel *>();
    EXPECT_TRUE(std::none_of(before.begin(), before.end(), [&](const QLabel *label) { return label->isVisibleTo(cards) && label->text() == note->text; }))
        << "no label before";
    QMouseEvent move(QEvent::MouseMove, QPointF(note->rect.center()), QPointF(cards->mapToGlobal(note->rect.center())),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent() delivers the move before it returns, so the label can be looked for straight
    // away.
    QApplication::sendEvent(cards, &move);
    QLabel *label = nullptr;
    for (QLabel *each : cards->findChildren<QLabel *>())
        if (each->isVisibleTo(cards) && each->text() == note->text)
            label = each;
    ASSERT_TRUE(label);
    // The label must lie exactly over the painted line, or the note would jump when the pointer
    // reaches it.
    EXPECT_EQ(label->geometry(), note->rect);
    EXPECT_TRUE(label->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // One for each day: two in the shoot added here and one in the fixture's.
    EXPECT_EQ(cards->targetsOf(SharedShootCards::Kind::addPerson).size(), 3);
}

} // namespace
} // namespace orvo::test
