// The contact widgets offscreen against the stand-in: the contributor contact
// details sheet in its pages, the Story contact card, the read actions; the
// sheet's typed input through a gate flip; screenshots in both themes.
#include "publishing/contacts/ContactDetailsFixture.h"

#include "backend/TovelRequestDisposition.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "directory/DirectoryService.h"
#include "directory/DirectoryStateTypes.h"
#include "localbackend/demo/DemoAreas.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "publishing/contacts/views/EditorialContactCard.h"
#include "publishing/contacts/views/EditorialContactDetailsSheet.h"
#include "publishing/contacts/views/EditorialPortraitView.h"
#include "publishing/contacts/views/EditorialStoryContactDetails.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "support/SheetGateFlip.h"
#include "support/ScreenshotGuard.h"

namespace orvo::test {
namespace {

// Stand-ins for the forms another part of the console makes: a name field
// bound to the draft, the pending review, the picker and the Directory form.
EditorialContactDetailsParts placeholderParts(std::optional<DirectoryCreationAdapter> *adapterSeen = nullptr)
{
    EditorialContactDetailsParts parts;
    // The field writes each edit straight into the sheet's draft and then calls edited, so the
    // draft is already up to date when the sheet looks at it. The draft is held by reference and
    // must outlive the field. textEdited fires for user edits but not for setText, so a test has
    // to type into the field to change the draft.
    parts.manualFields = [](EditorialManualDraft &draft, std::function<void()> edited, QWidget *parent) {
        auto *name = new QLineEdit(draft.name, parent);
        // nameField and the gate flip test find the field by this object name.
        name->setObjectName(QStringLiteral("name"));
        QObject::connect(name, &QLineEdit::textEdited, name, [&draft, edited](const QString &text) {
            draft.name = text;
            edited();
        });
        return name;
    };
    parts.pendingActions = [](std::function<void()>, QWidget *parent) {
        return new QLabel(QStringLiteral("(pending review)"), parent);
    };
    // The name in the label comes from the entry the sheet hands over to be linked.
    parts.identityPicker = [](const EditorialEntry &linking, std::function<void()>, QWidget *parent) {
        auto *picker = new QLabel(QStringLiteral("(identity picker for ") + linking.identity.name + QLatin1Char(')'), parent);
        picker->setObjectName(QStringLiteral("picker"));
        picker->setMinimumSize(520, 200);
        return picker;
    };
    // Shows the heading and the split name, and can hand the adapter to the test so that its
    // callbacks and prefill can be checked directly.
    parts.directoryForm = [adapterSeen](DirectoryCreationAdapter adapter, QWidget *parent) {
        auto *form = new QLabel(adapter.heading + QStringLiteral("\n") + adapter.prefill.value(QStringLiteral("firstName"))
                                    + QStringLiteral(" / ") + adapter.prefill.value(QStringLiteral("lastName")),
                                parent);
        form->setObjectName(QStringLiteral("directoryForm"));
        form->setMinimumSize(520, 200);
        // The adapter is moved out only after the label has read its heading and prefill; moved
        // earlier, the label could come out empty. Without a place to put it, the adapter is
        // simply dropped.
        if (adapterSeen)
            *adapterSeen = std::move(adapter);
        return form;
    };
    return parts;
}

class ContactViewsTest : public ContactDetailsTest
{
protected:
    std::unique_ptr<EditorialContactDetailsSheet> sheet(const QString &entryId, const QString &page,
                                                        std::optional<DirectoryCreationAdapter> *adapterSeen = nullptr)
    {
        // Loading comes before selecting, and selecting before the sheet is built, because the
        // selected record is dereferenced for the constructor. The entry id must therefore be one
        // the desk has loaded.
        loaded();
        desk().selectEntry(QUuid(entryId));
        // Each new sheet starts the count again, so a test that opens a second one must check the
        // first one's closes beforehand.
        closes = 0;
        // The close callback only counts. The sheet object lives on after it asks to be closed,
        // and the tests can still read its fields.
        return std::make_unique<EditorialContactDetailsSheet>(desk(), *desk().selectedEntryRecord(), page,
                                                              [this] { ++closes; }, placeholderParts(adapterSeen));
    }
    // Returns nullptr on a page that does not show the manual fields.
    static QLineEdit *nameField(QWidget &view) { return view.findChild<QLineEdit *>(QStringLiteral("name")); }

    int closes = 0;
};

TEST_F(ContactViewsTest, EditPageSavesOrAsksBeforeDiscarding)
{
    // Ann's stored name has two spaces, Ann  Mary Lee, so typing Ann Lee is a real change to the
    // draft.
    auto view = sheet(kContactEntryAnn, QStringLiteral("edit"));
    ASSERT_NE(nameField(*view), nullptr);
    EXPECT_FALSE(view->confirmButton()->isEnabled());
    view->requestClose();
    EXPECT_EQ(closes, 1); // nothing changed: closes at once

    typeIntoLineEdit(*nameField(*view), QStringLiteral("Ann Lee"));
    EXPECT_TRUE(view->confirmButton()->isEnabled());
    EXPECT_TRUE(view->holdsInput());
    // With typed input the cancel button does not close the sheet but presents the confirmation
    // first.
    view->cancelButton()->click();
    ASSERT_TRUE(view->confirmation()->isPresented());
    // The confirmation's own cancel button turns down the discard: the count stays at 1 from the
    // earlier close and the typed name is still there.
    view->confirmation()->card()->cancelButton()->click(); // "Keep editing"
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(nameField(*view)->text(), QStringLiteral("Ann Lee"));

    // The save is answered later, so the test waits for the sheet to close itself. The count goes
    // from 1 to 2, and the new name is then read back from the stored entry.
    view->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 2; }, kStandInFinishes));
    EXPECT_EQ(identityOf(kContactEntryAnn).value("name").toString(), QStringLiteral("Ann Lee"));
}

TEST_F(ContactViewsTest, ARefusedSaveIsShownInTheSheetWithTheInputKept)
{
    auto view = sheet(kContactEntryAnn, QStringLiteral("edit"));
    typeIntoLineEdit(*nameField(*view), QStringLiteral("Ann Lee"));
    // A refusal the desk has its own sentence for drops the pending change.
    refuse(EditorialDeskState::kMutateProcedure, QStringLiteral("P0001"), QStringLiteral("SOVEREIGN_DATA_LOCK"));
    // The sheet is not shown in this test, so isVisible would be false whatever its state.
    // isVisibleTo asks whether the label would show if the sheet did.
    EXPECT_FALSE(view->failureLabel()->isVisibleTo(view.get()));
    view->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return view->failureLabel()->isVisibleTo(view.get()); }, kStandInFinishes));
    ASSERT_TRUE(desk().notice());
    // With no change pending, the failure line takes its text from the desk's notice.
    EXPECT_FALSE(desk().pending());
    EXPECT_EQ(view->failureLabel()->text(), *desk().notice());
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(nameField(*view)->text(), QStringLiteral("Ann Lee"));
    // The stored name still has its two spaces, so the refused change was not applied.
    EXPECT_EQ(identityOf(kContactEntryAnn).value("name").toString(), QStringLiteral("Ann  Mary Lee"));
}

TEST_F(ContactViewsTest, DiscardClosesWithoutSending)
{
    auto view = sheet(kContactEntryAnn, QStringLiteral("edit"));
    typeIntoLineEdit(*nameField(*view), QStringLiteral("Ann Lee"));
    // Calls are counted against this starting number, so writes made before the discard do not
    // matter.
    const qsizetype writes = calls(EditorialDeskState::kMutateProcedure);
    view->requestClose();
    ASSERT_TRUE(view->confirmation()->isPresented());
    // Here the confirm button agrees to the discard, and the sheet closes at once without a wait.
    view->confirmation()->card()->confirmButton()->click();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(calls(EditorialDeskState::kMutateProcedure), writes);
}

TEST_F(ContactViewsTest, CarryPageOffersOtherOpenIssues)
{
    // Bo's entry has a single other open issue to go to, Issue B. Saving stays off until it is
    // chosen, as the menu starts on a prompt and not on a default.
    auto view = sheet(kDeskEntryBo, QStringLiteral("carry"));
    ASSERT_NE(view->destinationMenu(), nullptr);
    ASSERT_NE(view->findChild<EditorialFormHeader *>(), nullptr);
    EXPECT_EQ(view->findChild<EditorialFormHeader *>()->titleLabel()->text(), QStringLiteral("ADD TO ANOTHER ISSUE"));
    EXPECT_EQ(view->destinationMenu()->value(), QStringLiteral("Choose Issue"));
    EXPECT_FALSE(view->confirmButton()->isEnabled());
    const QList<QAction *> choices = view->destinationMenu()->menu()->actions();
    ASSERT_EQ(choices.size(), 1);
    EXPECT_EQ(choices.at(0)->text(), QStringLiteral("Issue B"));
    // Triggering the action makes the choice without opening the menu as a popup.
    choices.at(0)->trigger();
    EXPECT_EQ(view->destinationMenu()->value(), QStringLiteral("Issue B"));
    ASSERT_TRUE(view->confirmButton()->isEnabled());
    view->confirmButton()->click();
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }, kStandInFinishes));
}

TEST_F(ContactViewsTest, LinkAndDirectoryPagesFallBackWhenTheSelectionMoves)
{
    // The sheet's parts keep a pointer to this variable. It is declared before the sheet, so it is
    // destroyed after it.
    std::optional<DirectoryCreationAdapter> adapter;
    auto view = sheet(kContactEntryAnn, QStringLiteral("directory"), &adapter);
    EXPECT_EQ(view->page(), EditorialContactDetailsSheet::Page::directory);
    ASSERT_TRUE(adapter);
    EXPECT_TRUE(adapter->canSave);
    // The name is split at its first space. Ann  Mary Lee has two, so the second one stays at the
    // front of the last name.
    EXPECT_EQ(adapter->prefill.value(QStringLiteral("lastName")), QStringLiteral(" Mary Lee"));
    // The form shows the pending review under its error line.
    ASSERT_TRUE(adapter->recovery);
    // The recovery widget is made as a child of this holder, which deletes it at the end of the
    // test.
    QWidget holder;
    ASSERT_NE(adapter->recovery(&holder), nullptr);
    // The directory page belongs to the selected contributor. Moving the selection to Bo sends the
    // sheet back to its standard page, so the form for Ann can no longer be used on Bo's entry.
    desk().selectEntry(QUuid(kDeskEntryBo));
    EXPECT_EQ(view->page(), EditorialContactDetailsSheet::Page::standard);
    // The header keeps the name the sheet opened with; nothing can be saved.
    ASSERT_NE(view->findChild<EditorialFormHeader *>(), nullptr);
    EXPECT_EQ(view->findChild<EditorialFormHeader *>()->contextLabel()->text(), QStringLiteral("ANN  MARY LEE"));
    EXPECT_EQ(view->findChild<EditorialFormHeader *>()->titleLabel()->text(), QStringLiteral("EDIT CONTRIBUTOR"));
    EXPECT_FALSE(view->confirmButton()->isEnabled());

    // This loads the desk and selects Ann again, undoing the move to Bo; on Bo's entry the link
    // page would be about the wrong person.
    auto link = sheet(kContactEntryAnn, QStringLiteral("link"));
    EXPECT_EQ(link->page(), EditorialContactDetailsSheet::Page::link);
    EXPECT_NE(link->findChild<QLabel *>(QStringLiteral("picker")), nullptr);
}

TEST_F(ContactViewsTest, ReadActionsOpenOnlyWhatCanBeOpened)
{
    int opened = 0;
    EditorialIdentity directoryPerson;
    directoryPerson.state = QStringLiteral("available");
    directoryPerson.kind = QStringLiteral("directory");
    directoryPerson.name = QStringLiteral("Ada Marsh");
    // A Directory person whose contact id is missing: offered, but disabled.
    EditorialContactReadActions noId(directoryPerson, [&] { ++opened; }, [] {});
    ASSERT_NE(noId.openButton(), nullptr);
    // Being of the directory kind is not enough for the Directory caption: without a contact id it
    // falls back to the profile one, and the button stays disabled.
    EXPECT_EQ(noId.openButton()->text(), QStringLiteral("[ OPEN PROFILE ]"));
    EXPECT_FALSE(noId.openButton()->isEnabled());
    // The same person with an id: the caption changes and a click reaches the callback.
    directoryPerson.contactId = QUuid(kContactListed);
    EditorialContactReadActions withId(directoryPerson, [&] { ++opened; }, [] {});
    EXPECT_EQ(withId.openButton()->text(), QStringLiteral("[ OPEN IN DIRECTORY ]"));
    withId.openButton()->click();
    EXPECT_EQ(opened, 1);
    // An empty open callback leaves the button out altogether, unlike a missing id, which leaves
    // it there but disabled. The done button remains.
    EditorialContactReadActions noOpen(directoryPerson, {}, [] {});
    EXPECT_EQ(noOpen.openButton(), nullptr);
    EXPECT_EQ(noOpen.doneButton()->text(), QStringLiteral("[ DONE ]"));
}

TEST_F(ContactViewsTest, DirectoryContentPassesEditableOnlyToRepresentation)
{
    EditorialIdentity ada;
    ada.state = QStringLiteral("available");
    ada.kind = QStringLiteral("manual");
    ada.name = QStringLiteral("Ada Marsh");
    ada.email = QStringLiteral("ada@marsh.example");
    QList<bool> asked;
    // Records the editable flag of each call, so the test sees what the content passes on and not
    // just what it shows.
    const EditorialDirectoryContactContent::Representation block = [&](const EditorialIdentity &, bool editable,
                                                                       QWidget *parent) {
        asked.append(editable);
        return new QLabel(QStringLiteral("(representation)"), parent);
    };
    // Collects the label texts but leaves out the representation block, so that the comparison
    // covers what the content itself draws.
    const auto shownTexts = [](QWidget &content) {
        QStringList texts;
        for (QLabel *label : content.findChildren<QLabel *>())
            if (label->text() != QLatin1String("(representation)"))
                texts.append(label->text());
        return texts;
    };
    EditorialDirectoryContactContent editable(ada, true, block);
    EditorialDirectoryContactContent readOnly(ada, false, block);
    // One call for each content, in the order they were built: the editable one gives true, the
    // read-only one false.
    EXPECT_EQ(asked, (QList<bool>{true, false}));
    EXPECT_EQ(shownTexts(editable), shownTexts(readOnly));
    EXPECT_EQ(editable.findChild<QLabel *>(QStringLiteral("source"))->text(), QStringLiteral("Manual entry"));
    EXPECT_NE(editable.findChild<EditorialFactLink *>(), nullptr); // the e-mail
    EXPECT_NE(editable.findChild<QWidget *>(QStringLiteral("representation:Ada Marsh")), nullptr);
}

TEST_F(ContactViewsTest, PortraitWithoutADirectoryShowsInitialsAndAsksNothing)
{
    // This person is available and has a contact id, so the missing directory state is the reason
    // no lookup is made.
    EditorialIdentity ada;
    ada.state = QStringLiteral("available");
    ada.contactId = QUuid(kContactListed);
    ada.name = QStringLiteral("Ada Marsh");
    EditorialPortraitView portrait(ada, ada.name, 40);
    EXPECT_EQ(portrait.lookups(), 0);
    EXPECT_EQ(portrait.objectName(), QStringLiteral("initials:") + ada.id());
    // With no person the key uses the name that was passed in, since there is no id to use.
    portrait.setPerson(std::nullopt, QStringLiteral("Cy Tan"));
    EXPECT_EQ(portrait.objectName(), QStringLiteral("initials:Cy Tan"));
}

TEST_F(ContactViewsTest, APortraitAnswerForAnEarlierPersonIsDropped)
{
    DirectoryState &directory = session->directoryState();
    // Builds the member id from the same member-0, member-1 pattern the demo data uses, so the
    // lookup finds a real demo member.
    const auto member = [](int n) {
        EditorialIdentity identity;
        identity.state = QStringLiteral("available");
        identity.kind = QStringLiteral("member");
        identity.memberId = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("member-%1").arg(n));
        identity.name = QStringLiteral("Member %1").arg(n);
        return identity;
    };
    // A member of the demo with a photo resolves to it.
    EditorialPortraitView first(member(0), QStringLiteral("Member 0"), 40, &directory);
    // The object name carries the portrait key, so its change from initials to portrait shows that
    // the answer has arrived and been taken.
    ASSERT_TRUE(waitUntil([&] { return first.objectName().startsWith(QStringLiteral("portrait:")); }, kStandInFinishes))
        << first.objectName().toStdString();
    EXPECT_TRUE(first.avatar()->url());

    // The next one's answer comes late, after the view moved on to someone else.
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(DirectoryService::kMemberDetailProcedure)),
                     localbackend::Fault::delay(std::chrono::milliseconds(200)));
    EditorialPortraitView late(member(1), QStringLiteral("Member 1"), 40, &directory);
    // The lookup is already under way when the constructor returns. Checking it here proves that
    // there is an answer to drop.
    ASSERT_EQ(late.lookups(), 1);
    // The person changes while the answer is still held back by the 200 ms delay.
    late.setPerson(std::nullopt, QStringLiteral("Cy Tan"));
    // lookupFinished is emitted for a dropped answer too. Waiting for it makes sure the checks
    // below run after the late answer came in; without the wait they would pass before it had a
    // chance to do harm.
    QSignalSpy finished(&late, &EditorialPortraitView::lookupFinished);
    ASSERT_TRUE(finished.wait(int(kStandInFinishes.count())));
    EXPECT_EQ(late.objectName(), QStringLiteral("initials:Cy Tan"));
    // Neither the picture nor the identity of the earlier member may have reached the avatar.
    EXPECT_FALSE(late.avatar()->url());
    EXPECT_FALSE(late.avatar()->identity());
}

TEST_F(ContactViewsTest, StoryCardShowsTheCandidateAfterItsCheck)
{
    data->candidates[0].insert(QStringLiteral("consideration"), QStringLiteral("confirmed"));
    data->candidates[0].insert(QStringLiteral("booking"),
                               QJsonObject{{"id", "7f000000-0000-4000-8000-0000000000b1"}, {"state", "booked"},
                                           {"cycle", 1}, {"revision", 1}, {"route_key", "r"}, {"actor_name", "Demo"},
                                           {"updated_at", "2026-11-02T09:00:00Z"}});
    loaded();
    std::optional<EditorialIdentity> opened;
    int closed = 0;
    EditorialStoryContactDetails card(desk(), QUuid(kDeskCandidate), [&](EditorialIdentity who) { opened = who; },
                                      [&] { ++closed; });
    // The check begins as the card is built, so the checking line is there before any answer has
    // been handled.
    EXPECT_TRUE(card.checking());
    EXPECT_NE(card.findChild<QLabel *>(QStringLiteral("checking")), nullptr);
    // The title, standing and booking are read after this wait, as they depend on the checked
    // candidate.
    ASSERT_TRUE(waitUntil([&] { return !card.checking(); }, kStandInFinishes));
    ASSERT_EQ(desk().storyPhase(), EditorialLoad::loaded);
    EXPECT_EQ(card.card()->titleLabel()->text(), QStringLiteral("ADA MARSH"));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("storyTitle"))->text(), QStringLiteral("Coast"));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("standing"))->text(),
              QStringLiteral("Alternative · Availability confirmed"));
    EXPECT_EQ(card.findChild<QLabel *>(QStringLiteral("booking"))->text(), QStringLiteral("BOOKED"));
    auto *open = card.findChild<QAbstractButton *>(QStringLiteral("open"));
    ASSERT_NE(open, nullptr);
    open->click();
    // The callback may come later than the click, so the test waits for the person to be handed
    // over.
    ASSERT_TRUE(waitUntil([&] { return opened.has_value(); }, kStandInFinishes));
    EXPECT_EQ(opened->name, QStringLiteral("Ada Marsh"));
    card.findChild<QAbstractButton *>(QStringLiteral("done"))->click();
    EXPECT_EQ(closed, 1);
}

TEST_F(ContactViewsTest, StoryCardForAMissingCandidateOffersARetry)
{
    loaded();
    EditorialStoryContactDetails card(desk(), QUuid("7c000000-0000-4000-8000-0000000000ff"),
                                      [](EditorialIdentity) {}, [] {});
    ASSERT_TRUE(waitUntil([&] { return !card.checking(); }, kStandInFinishes));
    // With no candidate there is no name for the title and nobody to open, so the card shows a
    // retry button in place of the open one.
    EXPECT_EQ(card.card()->titleLabel()->text(), QStringLiteral("Unavailable"));
    EXPECT_NE(card.findChild<QLabel *>(QStringLiteral("unavailable")), nullptr);
    EXPECT_EQ(card.findChild<QAbstractButton *>(QStringLiteral("open")), nullptr);
    auto *retry = card.findChild<QAbstractButton *>(QStringLiteral("retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    // The retry returns to the checking state within the click itself, so the user sees at once
    // that something is happening.
    EXPECT_TRUE(card.checking());
    // The candidate is still missing, and the second check has to come to an end as well instead
    // of hanging.
    ASSERT_TRUE(waitUntil([&] { return !card.checking(); }, kStandInFinishes));
}

// A lost connection keeps the contributor the sheet was opened for: once the
// session recovered, the edit page still holds what was typed and saves it.
TEST_F(ContactViewsTest, ARecoveryKeepsTheContributorAndTheEditPageSaves)
{
    auto view = sheet(kContactEntryAnn, QStringLiteral("edit"));
    typeIntoLineEdit(*nameField(*view), QStringLiteral("Ann Lee"));
    ASSERT_TRUE(view->confirmButton()->isEnabled());

    // Moves the session to recovering, with the sheet still open and holding unsaved input.
    await(appState().handle(TovelRequestDisposition::retryWhenConnected()), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::recovering);
    EXPECT_EQ(desk().selectedEntry(), QUuid(kContactEntryAnn)) << "a recovery keeps the selection";
    // Opens the gate again. The selection has to survive both steps, because the sheet drops to
    // its standard page with saving off when the selection moves away from its entry.
    await(appState().handleRecovered(), kStandInFinishes);
    ASSERT_EQ(appState().sessionGate(), TovelSessionGate::open);
    EXPECT_EQ(desk().selectedEntry(), QUuid(kContactEntryAnn));
    EXPECT_EQ(nameField(*view)->text(), QStringLiteral("Ann Lee"));
    EXPECT_TRUE(view->confirmButton()->isEnabled()) << "[ SAVE CHANGES ] is on once the session recovered";
}

TEST_F(ContactViewsTest, TypedInputSurvivesTheGate)
{
    loaded();
    desk().selectEntry(QUuid(kContactEntryAnn));
    // A copy of the record, which the sheet factory below can use whenever the host calls it,
    // whatever the desk then has selected.
    const EditorialEntry ann = *desk().selectedEntryRecord();
    QWidget window;
    window.resize(700, 700);
    window.show();
    // The host calls the factory for the dialog it opens. The factory captures by reference, so
    // the entry copy must outlive the host, as it does by being declared first.
    SheetHost host(
        &window, &appState(),
        [&](QDialog &dialog) {
            return new EditorialContactDetailsSheet(desk(), ann, QStringLiteral("edit"), [] {}, placeholderParts(),
                                                    &dialog);
        },
        [] {});
    // The row tells the shared gate flip run how to open this sheet, how to type into it and how
    // to read the text back. Typing and reading both go by the object name set in
    // placeholderParts.
    SheetGateFlipRow row{"contact details",
                         [&host] {
                             host.setRequested(true);
                             return &host;
                         },
                         typeIntoSheetLineEdit(QStringLiteral("name")), readSheetLineEdit(QStringLiteral("name"))};
    row.followsItsModule = false;
    runSheetGateFlipRow({appState(), [] {}, [] {}, true, kViewOutsideTheShell}, row);
}

TEST_F(ContactViewsTest, Screenshots)
{
    registerBundledFonts();
    data->candidates[0].insert(QStringLiteral("selected"), true);
    data->candidates[0].insert(QStringLiteral("consideration"), QStringLiteral("confirmed"));
    // Replaces the whole identity with one that has every fact filled in. The phone adds the third
    // row, and the e-mail and the Instagram name both pass the link checks, so the pictures show
    // links as well.
    data->entries.last().insert(QStringLiteral("identity"),
                                QJsonObject{{"state", "available"}, {"kind", "manual"}, {"name", "Ann  Mary Lee"},
                                            {"city", "Lyon"}, {"country", "FR"}, {"instagram", "@Ann.Lee"},
                                            {"email", "ann@studio.example"}, {"phone", "+33 6 12 34 56 78"},
                                            {"disciplines", QJsonArray{"photographer"}}, {"reference_revision", 3}});
    // The folder is relative to the directory the test is run from.
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/contacts"));
    QDir().mkpath(dir);
    for (const Appearance a : {Appearance::Dark, Appearance::Light}) {
        ThemeManager::shared().setMode(a == Appearance::Light ? QStringLiteral("light") : QStringLiteral("dark"));
        const QString theme = a == Appearance::Dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Six pages in two themes give twelve pictures, named like contact-edit-dark.png.
        for (const QString &page : {QStringLiteral("edit"), QStringLiteral("carry"), QStringLiteral("link"),
                                    QStringLiteral("directory"), QStringLiteral("card"), QStringLiteral("story")}) {
            QWidget window;
            // setStyle does not take ownership. The shown widget is declared after the style and
            // so is destroyed before it, which keeps the style alive for as long as the widget
            // uses it.
            OrvoProxyStyle style;
            window.setPalette(orvoQPalette(a));
            window.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&window);
            std::unique_ptr<QWidget> shown;
            if (page == QLatin1String("story")) {
                loaded();
                auto card = std::make_unique<EditorialStoryContactDetails>(
                    desk(), QUuid(kDeskCandidate), [](EditorialIdentity) {}, [] {});
                // Waits for the check to end, so that the picture shows the candidate and not the
                // checking line.
                ASSERT_TRUE(waitUntil([&] { return !card->checking(); }, kStandInFinishes));
                shown = std::move(card);
            } else if (page == QLatin1String("card")) {
                loaded();
                desk().selectEntry(QUuid(kContactEntryAnn));
                const EditorialIdentity ann = desk().selectedEntryRecord()->identity;
                shown = std::make_unique<EditorialContactCard>(
                    ann.name, [] {}, new EditorialContactFactsView(ann),
                    new EditorialContactReadActions(ann, [] {}, [] {}), ann);
            } else {
                auto view = sheet(page == QLatin1String("carry") ? kDeskEntryBo : kContactEntryAnn, page);
                // Typing gives the edit page an unsaved change, so its save button is drawn
                // enabled.
                if (page == QLatin1String("edit"))
                    typeIntoLineEdit(*nameField(*view), QStringLiteral("Ann M. Lee"));
                shown = std::move(view);
            }
            // From here the window is the parent as well, so the widget has two owners until the
            // parent is taken away again below.
            shown->setParent(&window);
            layout->addWidget(shown.get());
            window.show();
            // A style set on a parent does not replace one set on a child, so it is set on each
            // widget in turn. This runs before adjustSize because the style affects the size
            // hints.
            for (QWidget *w : window.findChildren<QWidget *>())
                w->setStyle(&style);
            window.adjustSize();
            // Lets the pending layout and style events run before the window is grabbed.
            QApplication::processEvents();
            EXPECT_TRUE(orvo::test::saveScreenshot(window.grab(), QDir(dir).filePath(QStringLiteral("contact-%1-%2.png").arg(page, theme))));
            // Leaves the unique_ptr as the widget's single owner before both go out of scope.
            shown->setParent(nullptr);
        }
    }
    // The theme manager is shared by the whole process, and the last pass leaves it on light.
    // Without this line, tests that run later would start in that mode.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
}

} // namespace
} // namespace orvo::test
