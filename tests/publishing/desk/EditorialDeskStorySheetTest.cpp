// A demo Story opened from the desk in the console's shell: its sheet, its
// item sheets and contact card, and its documents section with the letter
// and call-sheet composers; screenshots of the sheet.
#include "DeskShellFixture.h"

#include "app/session/WorkspaceSession.h"
#include "design/document/DocumentKit.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/ThemeManager.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "publishing/callsheets/CallSheetAgentLookups.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/team/CallSheetAgentChoice.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/stories/views/EditorialStoryReviewViews.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "support/ScreenshotGuard.h"
#include "support/SheetGateFlip.h"
#include "support/StandIn.h"
#include "design/controls/DeskButtonChrome.h"
#include "support/Await.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// One long walk in which each step builds on the one before. The Story's item sheets and contact
// card come first, then its documents section, the letter composer, a call sheet that is cancelled
// and one that is saved and looked up, and last a second Story that already has a letter. The
// story pointer is filled by the waits and refilled when the second Story opens, so it must not be
// used between a close and the next wait.
TEST_F(DeskShellTest, TheDemoStoryOpensInItsSheetOverTheDesk)
{
    // The reads are requested before the load, because the Story data is required as soon as the
    // load ends.
    desk().storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk().load(true, false, false), kStandInFinishes));
    ASSERT_TRUE(desk().storyData());
    const auto coast = std::find_if(desk().storyData()->stories.begin(), desk().storyData()->stories.end(),
                                    [](const EditorialStory &s) { return s.title == QStringLiteral("The Northern Coast"); });
    ASSERT_NE(coast, desk().storyData()->stories.end());
    desk().openStory(coast->id);
    EditorialStorySheetView *story = nullptr;
    // The predicate sets story as it polls. It asks for the title widget too, since the sheet can
    // be up before the Story's own content has been built.
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
        return story && story->findChild<QWidget *>(QStringLiteral("storyTitle"));
    }));
    EXPECT_EQ(story->sheet().id(), coast->id);
    EXPECT_EQ(story->sheet().storyOutputs().size(), 1) << "the demo Story's film";
    // The block is recognised by class name. isVisible is true only when its parents are shown as
    // well, so a block built on a hidden page doesn't count.
    EXPECT_TRUE(waitUntil([&] {
        for (QWidget *child : story->findChildren<QWidget *>()) {
            if (child->inherits("orvo::TovelStoryOpportunities") && child->isVisible())
                return true;
        }
        return false;
    })) << "the overview lists the Story's leads (the relationship area's block)";

    // Its item sheets are the console's own: the output form and the commission
    // review; the booking review gets the Directory form and the link editor.
    const auto shownItem = [&](const char *className) {
        // All top-level windows are searched, not just the shell, so an item sheet is found
        // whichever window holds it. The visibility test keeps a closed sheet that has not been
        // deleted yet from passing as the new one.
        return waitUntil([&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (QWidget *child : top->findChildren<QWidget *>()) {
                    if (child->inherits(className) && child->isVisible())
                        return true;
                }
            }
            return false;
        });
    };
    // Each item sheet is opened, waited for and closed before the next, so two never compete for
    // the same check.
    story->sheet().addOutput();
    EXPECT_TRUE(shownItem("orvo::EditorialOutputFormView"));
    story->sheet().closeOutput();
    story->sheet().openCommissionReview(*coast, false);
    EXPECT_TRUE(shownItem("orvo::EditorialCommissionReviewView"));
    story->sheet().closeCommission();
    story->sheet().addCandidate();
    EXPECT_TRUE(shownItem("orvo::EditorialPersonFormView")) << "the person picker for a new candidate";
    story->sheet().closeCandidate();
    // The contact card needs a candidate of this Story that is linked to a Directory contact and
    // whose identity state is "available". A candidate without a contact id would have no person
    // to show.
    const auto candidate = std::find_if(desk().storyData()->candidates.begin(), desk().storyData()->candidates.end(),
                                        [&](const EditorialCandidate &c) {
                                            return c.storyId == coast->id && c.identity.contactId
                                                   && c.identity.state == QLatin1String("available");
                                        });
    ASSERT_NE(candidate, desk().storyData()->candidates.end()) << "the demo Story has a Directory contact";
    story->sheet().openContactDetails(candidate->id);
    EXPECT_TRUE(shownItem("orvo::EditorialStoryContactDetails"));
    EXPECT_TRUE(waitUntil([&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            for (QWidget *child : top->findChildren<QWidget *>(QStringLiteral("representationSection"))) {
                if (child->isVisible()) {
                    // The section is found by object name, which other views may use too, so its
                    // parents are climbed until the contact card is met. A section outside the
                    // card reaches the top of its window without a match.
                    for (QWidget *card = child; card; card = card->parentWidget()) {
                        if (card->inherits("orvo::EditorialStoryContactDetails"))
                            return true;
                    }
                }
            }
        }
        return false;
    })) << "the contact card shows the person's representation";
    // Its window, dark and light (a theme change may rebuild the card, not its window).
    QPointer<QWidget> cardWindow;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (QWidget *child : top->findChildren<QWidget *>()) {
            // The first visible card wins and its window is kept, not the card. The guarded
            // pointer turns null if that window is destroyed, which the assertions here and after
            // each theme change rely on.
            if (!cardWindow && child->inherits("orvo::EditorialStoryContactDetails") && child->isVisible())
                cardWindow = child->window();
        }
    }
    ASSERT_TRUE(cardWindow);
    // The folder is taken from the working directory the test is run in. mkpath creates the
    // missing parents and succeeds when the folder is already there, so repeated runs write to the
    // same place.
    const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
    QDir().mkpath(shots);
    for (const char *mode : {"dark", "light"}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        // Lets the theme change reach the widgets, rebuilds included, before the window is looked
        // at and grabbed.
        QApplication::processEvents();
        ASSERT_TRUE(cardWindow);
        // Whatever the representation block's brand panel says is on screen
        // when shot: its "Loading…" while the session's store reads, else its rows.
        for (TovelContactBrandAssociationsView *panel : cardWindow->findChildren<TovelContactBrandAssociationsView *>()) {
            // The label may be missing once the panel has its rows, so a null label counts as not
            // shown. With no data in the store, reading is true and the label must be visible;
            // with data, it must be hidden or absent. No events are processed between this check
            // and the grab, so the picture shows the state that was checked.
            const auto *progress = panel->findChild<QLabel *>(QStringLiteral("panelProgress"));
            const bool reading = !panel->panel()->store().data();
            EXPECT_EQ(progress && progress->isVisible(), reading) << "the panel's \"Loading…\" in " << mode;
            EXPECT_TRUE(panel->panel()->usesSharedRelationships()) << "the session's one relationship store";
        }
        const QString file = QStringLiteral("story-contact-card-%1.png").arg(QString::fromLatin1(mode));
        EXPECT_TRUE(orvo::test::saveScreenshot(cardWindow->grab(), QDir(shots).filePath(file))) << file.toStdString();
    }
    // Back to dark, so the steps that follow start from one known theme.
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    story->sheet().closeContact();
    // The seams are the functions the desk hands to the Story's booking review. The Directory form
    // is only checked to be set; the link editor is also built from a minimal set of inputs.
    const EditorialStoryReviewSeams seams = view().sheets().storyReviewSeams();
    EXPECT_TRUE(seams.directoryForm);
    ASSERT_TRUE(seams.representativeEditor);
    RepresentationLinkEditorModel::Inputs editor;
    editor.subjectName = QStringLiteral("Ada Marsh");
    editor.client = desk().client();
    // The editor is made with a null parent, so no Qt parent deletes it and the unique_ptr has to
    // own it.
    const std::unique_ptr<QWidget> linkEditor(seams.representativeEditor(editor, nullptr));
    EXPECT_NE(linkEditor, nullptr);

    // The overview holds the Story's documents section over a store of its
    // own. The sheet's shoot store gives it the Story's planned days: Prepare
    // offers the letter and a call sheet for one of them.
    StoryDocumentState *documents = story->sheet().documents();
    ASSERT_NE(documents, nullptr) << "the opener gives the sheet its documents store";
    StoryDocumentsSection *section = nullptr;
    // The section counts as ready once it has a Prepare menu, not when it first appears. If the
    // wait runs out, the store's notice is printed, as that is where a failed read would be
    // explained.
    ASSERT_TRUE(waitUntil(
        [&] {
            section = story->findChild<StoryDocumentsSection *>();
            return section && section->isVisible() && section->prepareMenu();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    EXPECT_EQ(documents->source()->storyId, coast->id);
    QStringList offered;
    // A disabled action gets " (off)" added to its text, so one list comparison checks wording,
    // order and enabled state together. A call sheet that can't be prepared would read "Call Sheet
    // (off)" and fail. The order matters later too: the letter is triggered as the first action
    // and the call sheet as the last.
    for (QAction *action : section->prepareMenu()->actions())
        offered << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    EXPECT_EQ(offered, QStringList({QStringLiteral("Letter of Responsibility"), QStringLiteral("Call Sheet")}));
    ASSERT_TRUE(story->sheet().shootState()) << "the opener gives the sheet its shoot store";
    // The call sheet is composed from the planned days, so the shoot store must have finished
    // reading, not merely exist.
    EXPECT_EQ(story->sheet().shootState()->phase(), EditorialLoad::loaded);
    for (QWidget *placeholder : story->findChildren<QWidget *>(QStringLiteral("storySectionPlaceholder"))) {
        for (QLabel *label : placeholder->findChildren<QLabel *>())
            EXPECT_NE(label->text(), QStringLiteral("Story documents")) << "the section replaces its placeholder";
    }
    // Grabs the Story's whole window in both themes and returns to dark. The name becomes part of
    // the file name: "letter-composer" gives story-letter-composer-dark.png and
    // story-letter-composer-light.png.
    const auto storyShots = [&](const QString &name) {
        const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
        QDir().mkpath(dir);
        story->window()->resize(story->sheet().size()); // as large as the sheet asks, not the small stage
        for (const char *mode : {"dark", "light"}) {
            ThemeManager::shared().setMode(QString::fromLatin1(mode));
            QApplication::processEvents();
            const QString file = QStringLiteral("story-%1-%2.png").arg(name, QString::fromLatin1(mode));
            EXPECT_TRUE(orvo::test::saveScreenshot(story->window()->grab(), QDir(dir).filePath(file))) << file.toStdString();
        }
        ThemeManager::shared().setMode(QStringLiteral("dark"));
    };
    // Scrolls the overview so that the documents section is inside the picture and not below its
    // edge.
    if (auto *scroll = story->findChild<QScrollArea *>(QStringLiteral("storyScroll")))
        scroll->ensureWidgetVisible(story->findChild<StoryDocumentsSection *>());
    storyShots(QStringLiteral("overview-documents"));

    // While an inline edit is open the section stays, but opens nothing.
    story->sheet().beginEdit(QStringLiteral("title"), coast->title);
    QApplication::processEvents();
    ASSERT_NE(story->findChild<StoryDocumentsSection *>(), nullptr);
    // The action is triggered directly, as a click on the menu would do it. The events processed
    // next give a document page the chance to open, so the check that the store is neither busy
    // nor visible means something.
    story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().first()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(documents->busy() || documents->visible()) << "the sheet is not idle";
    // Ends the inline edit without saving. The same action is triggered again below and has to
    // work this time, which shows that the open edit was what held it back.
    story->sheet().clearEditing();
    QApplication::processEvents();

    // Prepare -> letter lays the document page over the sheet; closing its
    // composer brings the Story back with the section.
    story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().first()->trigger();
    StoryDocumentHost *host = nullptr;
    // The document page, its visibility and its composer are waited for together, since the page
    // can exist before the store has prepared the letter.
    ASSERT_TRUE(waitUntil(
        [&] {
            host = qobject_cast<StoryDocumentHost *>(story->documentHost());
            return host && host->isVisible() && host->composer();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    auto *letterComposer = qobject_cast<LetterComposer *>(host->composer());
    ASSERT_NE(letterComposer, nullptr) << "the letters' composer, not a placeholder";
    // The letter starts from the Story, so its project title must already be the Story's title
    // with nothing typed.
    EXPECT_EQ(letterComposer->field(QStringLiteral("projectTitle"))->text(), coast->title);
    // The overview is hidden while the document page lies over it, not deleted; the lookup by name
    // still has to find it here.
    EXPECT_FALSE(story->findChild<QWidget *>(QStringLiteral("storyScroll"))->isVisible());
    storyShots(QStringLiteral("letter-composer"));
    letterComposer->cancelButton()->click();
    // Both sides are waited for: the store has dropped its document and the section is on screen
    // again. The section is looked up afresh on each poll, so a rebuilt one is found as well.
    EXPECT_TRUE(waitUntil([&] {
        auto *shown = story->findChild<StoryDocumentsSection *>();
        return !documents->visible() && shown && shown->isVisible();
    }));

    // Prepare -> Call Sheet composes the sheet from the Story's shoot day in
    // the call sheets' own composer, its team editor included.
    QAction *sheetAction = story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().last();
    ASSERT_EQ(sheetAction->text(), QStringLiteral("Call Sheet"));
    // The call sheet action may carry a submenu of choices. When it does, the first one is
    // triggered; otherwise the action itself is.
    if (sheetAction->menu() && !sheetAction->menu()->actions().isEmpty())
        sheetAction = sheetAction->menu()->actions().first();
    sheetAction->trigger();
    CallSheetComposerView *sheetComposer = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            host = qobject_cast<StoryDocumentHost *>(story->documentHost());
            sheetComposer = host ? qobject_cast<CallSheetComposerView *>(host->composer()) : nullptr;
            return sheetComposer && sheetComposer->isVisible();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    EXPECT_FALSE(sheetComposer->field(QStringLiteral("Title"))->text().isEmpty()) << "prefilled from the Story";
    ASSERT_FALSE(sheetComposer->teamEditor()->cards().isEmpty());
    // The crew's representations are read from the demo's Directory.
    CallSheetTeamEditor *team = sheetComposer->teamEditor();
    // The draft's contacts are read anew on each poll, and the first one having a record shows
    // that the lookups have answered. Only then does the check for failed lookups below say
    // anything.
    EXPECT_TRUE(waitUntil([&] {
        const QList<QUuid> contacts = callSheetTeamContactIds(documents->sheets().draft().team);
        return !contacts.isEmpty() && team->lookups().record(contacts.first()).has_value();
    }, kStandInFinishes));
    EXPECT_TRUE(team->lookups().failed().isEmpty());
    storyShots(QStringLiteral("callsheet-composer"));
    sheetComposer->cancelButton()->click();
    EXPECT_TRUE(waitUntil([&] {
        auto *shown = story->findChild<StoryDocumentsSection *>();
        return !documents->visible() && shown && shown->isVisible();
    }));

    // Composed again, with a talent the demo represents, and saved.
    sheetAction = story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().last();
    if (sheetAction->menu() && !sheetAction->menu()->actions().isEmpty())
        sheetAction = sheetAction->menu()->actions().first();
    sheetAction->trigger();
    ASSERT_TRUE(waitUntil(
        [&] {
            host = qobject_cast<StoryDocumentHost *>(story->documentHost());
            sheetComposer = host ? qobject_cast<CallSheetComposerView *>(host->composer()) : nullptr;
            return sheetComposer && sheetComposer->isVisible() && sheetComposer->primaryButton()->isEnabled();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    CallSheetTeamEditor *sheetTeam = sheetComposer->teamEditor();
    // A talent added to the sheet and linked to a person the demo represents
    // offers that person's agents.
    QString talentName;
    QStringList agentsOnFile;
    // Looks for the first person in the demo's Directory with at least one agent and stops there,
    // so the collected names belong to that person alone. Representations are keyed by the
    // contact's id in lower case. A contact without a record yields an empty object, so it has no
    // links and is passed over.
    for (const QJsonObject &contact : std::as_const(standIn.demoDirectory()->legacy)) {
        const QJsonObject record =
            standIn.demoDirectory()->representations.value(contact.value(QStringLiteral("id")).toString().toLower());
        for (const QJsonValue link : record.value(QStringLiteral("links")).toArray()) {
            if (link[QStringLiteral("capacity")].toString() == QLatin1String("agent"))
                agentsOnFile << link[QStringLiteral("person")][QStringLiteral("name")].toString();
        }
        if (!agentsOnFile.isEmpty()) {
            talentName = contact.value(QStringLiteral("display_name")).toString();
            break;
        }
    }
    ASSERT_FALSE(agentsOnFile.isEmpty()) << "the demo represents someone in its Directory";
    sheetTeam->addMember(QStringLiteral("talent"));
    // The draft as the store holds it now (a copy).
    const auto talentRow = [&]() -> std::optional<CallSheetTeamRow> {
        for (const CallSheetTeamRow &row : documents->sheets().draft().team) {
            if (row.key == QLatin1String("talent"))
                return row;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(talentRow());
    // The row's id is kept because it finds the card and the agent choice later, wherever the row
    // stands in the team.
    const QUuid talentId = talentRow()->id;
    CallSheetTeamNameField *talentField = sheetTeam->card(talentId)->nameField();
    // The name is sent as single key presses to the focused field, so the field reacts as it does
    // to an operator's typing.
    talentField->edit()->setFocus();
    QTest::keyClicks(talentField->edit(), talentName);
    QPushButton *match = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The match buttons appear once the search has answered, so they are asked for again
            // on each poll. The accessible name must equal the whole name; a partial match is not
            // picked.
            for (QPushButton *button : talentField->matchButtons()) {
                if (button->accessibleName() == talentName)
                    match = button;
            }
            return match != nullptr;
        },
        kStandInFinishes))
        << talentName.toStdString();
    match->click();
    // talentRow returns a copy, so the row is read again after the click; a copy taken earlier
    // would still lack the contact.
    const std::optional<CallSheetTeamRow> talent = talentRow();
    ASSERT_TRUE(talent && talent->contactId) << "the picked contact links the row";
    // The agent choice depends on the person's representation, so its record is waited for before
    // any caption is read.
    ASSERT_TRUE(waitUntil([&] { return sheetTeam->lookups().record(*talent->contactId).has_value(); }, kStandInFinishes));
    CallSheetAgentChoice *talentAgents = sheetTeam->agentChoice(talent->id);
    ASSERT_NE(talentAgents, nullptr);
    // The talent's one agent on file, of the agency on file, is offered at once.
    ASSERT_EQ(agentsOnFile.size(), 1);
    EXPECT_TRUE(talentAgents->buttonCaptions().contains(QStringLiteral("Use ") + agentsOnFile.first()))
        << talentAgents->buttonCaptions().join(u'|').toStdString();
    // Opens the full list of agents; the second call after the screenshot folds it again before
    // the sheet is saved.
    talentAgents->toggleChooser();
    QStringList offeredAgents;
    for (const QString &caption : talentAgents->buttonCaptions()) {
        // Captions of agents on file end with this suffix, and the name is the part before the
        // first separator. "Name · On file in Directory" gives "Name". Other buttons, such as the
        // "Use" one, lack the suffix and are left out.
        if (caption.endsWith(QStringLiteral(" \u00B7 On file in Directory")))
            offeredAgents << caption.section(QStringLiteral(" \u00B7 "), 0, 0);
    }
    EXPECT_EQ(offeredAgents, agentsOnFile);
    // Climbs to the nearest scroll area around the agent choice and scrolls it into view, so the
    // screenshot shows the agents.
    for (QWidget *up = talentAgents->parentWidget(); up; up = up->parentWidget()) {
        if (auto *form = qobject_cast<QScrollArea *>(up)) {
            form->ensureWidgetVisible(talentAgents);
            break;
        }
    }
    storyShots(QStringLiteral("callsheet-composer-talent-agents"));
    talentAgents->toggleChooser();
    // The documents linked before the save are noted by id, so the new link can be told from them
    // afterwards. A source with no document list counts as having none.
    QSet<QUuid> linkedBefore;
    for (const StoryDocumentLink &link : documents->source()->documents.value_or(QList<StoryDocumentLink>()))
        linkedBefore.insert(link.documentId);
    sheetComposer->primaryButton()->click();
    ASSERT_TRUE(waitUntil(
        [&] {
            auto *shown = story->findChild<StoryDocumentsSection *>();
            return !documents->visible() && shown && shown->isVisible();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    EXPECT_EQ(documents->notice(), QStringLiteral("Call Sheet draft saved and linked."));
    // The saved sheet is one of the workspace's call sheets: the Documents
    // page lists it, with the title it was saved under. The sheet's 5-second
    // pass over its documents runs now rather than being waited for.
    ASSERT_TRUE(story->sheet().documents() == documents);
    await(documents->refresh(), kStandInFinishes);
    std::optional<StoryDocumentLink> saved;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The saved sheet is the link that is not a letter and was not there before the save.
            // Comparing ids and not titles keeps an older call sheet of the same name from being
            // taken for it.
            for (const StoryDocumentLink &link : documents->source()->documents.value_or(QList<StoryDocumentLink>())) {
                if (!link.isLetter() && !linkedBefore.contains(link.documentId))
                    saved = link;
            }
            return saved.has_value();
        },
        kStandInFinishes))
        << "the Story links the saved sheet";
    // This is the session's own call sheet store, separate from the Story's documents. It is
    // reloaded for the same tenant so that the lookup answers from what was stored and not from
    // the composer's draft.
    CallSheetState &callSheets = session->callSheetState();
    await(callSheets.reload(documents->source()->tenantId), kStandInFinishes);
    const std::optional<CallSheetRead> listed = callSheets.sheetWithId(saved->documentId);
    ASSERT_TRUE(listed) << "the Documents page lists the sheet saved from the Story";
    EXPECT_EQ(listed->productionTitle, saved->title);

    // Closed through the button and not through the desk, so the button's connection is tested as
    // well. The view may be gone after this, and story is not touched until the next wait sets it.
    story->findChild<QAbstractButton *>(QStringLiteral("closeStory"))->click();
    EXPECT_TRUE(waitUntil([&] { return !desk().openedStory(); })) << "the close button closes it";

    // A Story with a letter lists it, with its amend action.
    const auto ateliers = std::find_if(desk().storyData()->stories.begin(), desk().storyData()->stories.end(),
                                       [](const EditorialStory &s) { return s.title == QStringLiteral("Inside the Ateliers"); });
    ASSERT_NE(ateliers, desk().storyData()->stories.end());
    desk().openStory(ateliers->id);
    QWidget *row = nullptr;
    // The id is compared because a sheet shown at this moment could still be the previous Story's.
    // The row is looked for only when there is a Story view, so a non-null row also means that
    // story is set.
    ASSERT_TRUE(waitUntil(
        [&] {
            SheetHost *shown = shownSheetUnder(stage->shell());
            story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
            row = story ? story->findChild<QWidget *>(QStringLiteral("storyDocumentRow")) : nullptr;
            return row && story->sheet().id() == ateliers->id;
        },
        kStandInFinishes));
    // The texts of labels and buttons go into one list, and each expected text must equal a whole
    // entry. Their order in the row doesn't matter, and a failure prints everything the row
    // showed.
    QStringList shownText;
    for (QLabel *label : row->findChildren<QLabel *>())
        shownText << label->text();
    for (QAbstractButton *button : row->findChildren<QAbstractButton *>())
        shownText << button->text();
    EXPECT_TRUE(shownText.contains(QStringLiteral("Inside the Ateliers"))) << shownText.join(u'|').toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("LOR \u00b7 ACTIVE"))) << shownText.join(u'|').toStdString();
    EXPECT_TRUE(shownText.contains(QStringLiteral("[ AMEND ]"))) << shownText.join(u'|').toStdString();
    story->findChild<QAbstractButton *>(QStringLiteral("closeStory"))->click();
    EXPECT_TRUE(waitUntil([&] { return !desk().openedStory(); }));
}

} // namespace
} // namespace orvo::test
