// The Editorial Desk as the console shows it: the Publishing module's view
// in the shell over the demo workspace, its sheets that hold typed input
// through the gate-flip table, and screenshots of the desk.
#include "app/session/WorkspaceSession.h"
#include "localbackend/directory/DirectoryStandIn.h"
#include "communications/ContextSignalBus.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/callsheets/views/composer/team/CallSheetAgentChoice.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"
#include "publishing/callsheets/CallSheetAgentLookups.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "publishing/callsheets/CallSheetTeamEditing.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamEditor.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/board/views/EditorialBoardCanvas.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/board/views/EditorialPersistentBoard.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "publishing/contacts/views/EditorialContactDetailsSheet.h"
#include "publishing/desk/EditorialDeskState.h"
#include "design/controls/EditorialCreationSheet.h"
#include "design/controls/EditorialFormHeader.h"
#include "design/document/DocumentKit.h"
#include "publishing/screens/desk/EditorialDeskHeader.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "platform/async/SleepFor.h"
#include "publishing/production/views/EditorialProductionView.h"
#include "publishing/production/views/ProductionCanvas.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialManualFields.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "relationships/views/leads/EditorialLeadsView.h"
#include "relationships/views/leads/LeadInspectorSections.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "design/table/PaintedTable.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "publishing/stories/views/EditorialStoryReviewViews.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"
#include "support/ConsoleRuns.h"
#include "support/ConsoleStates.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/ShownAsTyped.h"
#include "support/StandIn.h"
#include "support/ScreenshotGuard.h"
#include "DeskShellFixture.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/page/RelationshipOpportunityColumn.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <map>
#include <string>
#include <QAbstractItemModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {


TEST_F(DeskShellTest, TheDemoFillsTheShortlistAndTheInspectorOpensOnTheSelectedEntry)
{
    ASSERT_TRUE(desk().workspace().has_value());
    qsizetype onIssue = 0;
    for (const EditorialEntry &entry : desk().workspace()->entries)
        onIssue += entry.issueId == *desk().selectedIssue() && !entry.archived;
    EXPECT_GE(onIssue, 12) << "enough people to fill the shortlist";
    EXPECT_EQ(view().content(), EditorialDeskView::Content::shortlist);
    screenshots(QStringLiteral("shortlist"));

    const EditorialEntry first = desk().workspace()->entries.first();
    desk().selectEntry(first.id);
    EditorialDeskState::Filters filters = desk().filters();
    filters.inspectorVisible = true;
    desk().setFilters(filters);
    QApplication::processEvents();
    screenshots(QStringLiteral("shortlist-inspector"));
}

// The pieces other areas lend the desk: the representation block of a
// Directory contact in the inspector, and the Leads page over the desk's
// relationship store.
TEST_F(DeskShellTest, TheInspectorHoldsTheRepresentationBlockAndLeadsListsTheDemoLeads)
{
    ASSERT_TRUE(desk().workspace().has_value());
    std::optional<EditorialEntry> contact;
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (entry.identity.contactId && entry.identity.state == QLatin1String("available")
            && entry.issueId == *desk().selectedIssue() && !entry.archived) {
            contact = entry;
            break;
        }
    }
    ASSERT_TRUE(contact) << "the demo shortlist has a Directory contact";
    desk().selectEntry(contact->id);
    EditorialDeskState::Filters filters = desk().filters();
    filters.inspectorVisible = true;
    desk().setFilters(filters);
    EXPECT_TRUE(waitUntil([&] { return view().findChild<QWidget *>(QStringLiteral("deskRepresentationBlock")); }))
        << "the representation area's block stands in the inspector";
    // Its brand panel reads the session's one relationship store, as every
    // other host does: no store of its own over the same keychain item.
    TovelContactBrandAssociationsView *brands = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        QWidget *block = view().findChild<QWidget *>(QStringLiteral("deskRepresentationBlock"));
        brands = block ? block->findChild<TovelContactBrandAssociationsView *>() : nullptr;
        return brands != nullptr;
    })) << "the block holds the person's brand panel";
    EXPECT_TRUE(brands->panel()->usesSharedRelationships());
    EXPECT_EQ(&brands->panel()->store(), desk().relationships());

    desk().showPage(QStringLiteral("Leads"));
    QWidget *leads = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        leads = view().findChild<QWidget *>(QStringLiteral("deskLeads"));
        return leads && leads->isVisible();
    })) << "the relationship area's Leads page replaces the placeholder";
    auto *actions = view().findChild<QWidget *>(QStringLiteral("leadHeaderActions"));
    ASSERT_NE(actions, nullptr) << "the header holds the Leads page's actions";
    EXPECT_TRUE(actions->isVisible());
    QApplication::processEvents();
    screenshots(QStringLiteral("leads"));

    // The spring cover lead plans two of the desk's Stories: its inspector
    // lists them with their history, and a row opens its Story on the desk.
    auto *page = view().findChild<EditorialLeadsView *>();
    ASSERT_NE(page, nullptr);
    std::optional<int> cover;
    for (int at = 0; at < page->rows().size(); ++at)
        if (page->rows().at(at).o.title == QLatin1String("Spring cover partnership"))
            cover = at;
    ASSERT_TRUE(cover) << "the demo's spring cover lead is listed";
    page->table()->rowClicked(*cover);
    QList<TovelRelationshipLinkRow *> stories;
    ASSERT_TRUE(waitUntil([&] {
        stories = view().findChildren<TovelRelationshipLinkRow *>(QStringLiteral("leadStoryRow"));
        return stories.size() == 2;
    }));
    EXPECT_EQ(stories.first()->text(), QStringLiteral("The Northern Coast"));
    EXPECT_FALSE(view().findChildren<LeadHistoryRow *>().isEmpty());
    QApplication::processEvents();
    screenshots(QStringLiteral("leads-inspector"));
    stories.first()->click();
    ASSERT_TRUE(desk().openedStoryRecord());
    EXPECT_EQ(desk().openedStoryRecord()->title, QStringLiteral("The Northern Coast"));
    desk().closeStory();
}

TEST_F(DeskShellTest, TheDeskSheetsThatHoldTypedInputSurviveTheGateTheModuleSwitchAndTheWindowsClose)
{
    std::optional<EditorialEntry> typed;
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (entry.identity.kind == QLatin1String("manual") && entry.issueId == *desk().selectedIssue())
            typed = entry;
    }
    ASSERT_TRUE(typed.has_value()) << "the demo's person typed by hand";
    const auto issueName = [](SheetHost &sheet) {
        auto *form = qobject_cast<EditorialIssueFormView *>(sheet.content());
        return form ? form->nameField() : nullptr;
    };
    const auto newIssueName = [](SheetHost &sheet) {
        auto *form = qobject_cast<EditorialBoardNewIssueFormView *>(sheet.content());
        return form ? form->nameField() : nullptr;
    };
    const auto personName = [](SheetHost &sheet) {
        auto *form = qobject_cast<EditorialPersonFormView *>(sheet.content());
        return form ? form->nameField() : nullptr;
    };
    const auto contactName = [](SheetHost &sheet) -> QLineEdit * {
        auto *fields = sheet.content() ? sheet.content()->findChild<EditorialManualFields *>() : nullptr;
        return fields ? fields->nameField() : nullptr;
    };
    const auto slotTitle = [](SheetHost &sheet) {
        auto *form = qobject_cast<EditorialBoardStructureFormView *>(sheet.content());
        return form ? form->titleField() : nullptr;
    };
    const auto storyTitle = [](SheetHost &sheet) {
        auto *form = qobject_cast<EditorialNewStoryFormView *>(sheet.content());
        return form ? form->titleField() : nullptr;
    };
    const auto typeInto = [](std::function<QLineEdit *(SheetHost &)> field) {
        return [field](SheetHost &sheet, const QString &text) {
            QLineEdit *edit = field(sheet);
            ASSERT_NE(edit, nullptr);
            typeIntoLineEdit(*edit, text);
        };
    };
    const auto readFrom = [](std::function<QLineEdit *(SheetHost &)> field) {
        return [field](SheetHost &sheet) {
            QLineEdit *edit = field(sheet);
            return edit ? edit->text() : QString();
        };
    };
    // The Story search of the contributor's "Link Story" sheet.
    const auto linkSearch = [](SheetHost &sheet) -> QLineEdit * {
        QWidget *content = sheet.content();
        if (!content || !content->inherits("orvo::ContributorStoryLinkView"))
            return nullptr;
        for (QWidget *child : content->findChildren<QWidget *>()) {
            if (child->inherits("orvo::EditorialStoryLinkPicker"))
                return child->findChild<QLineEdit *>();
        }
        return nullptr;
    };
    // The desk's first Story in its sheet, once the desk can write and has read its Stories.
    const auto openFirstStory = [&] {
        waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); }, std::chrono::seconds(8));
        desk().storyReadsRequested = true;
        if (!desk().storyData())
            await(desk().load(true, false, false), kStandInFinishes);
        desk().openStory(desk().storyData()->stories.first().id);
    };
    const auto outputTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *form = sheet.content() ? sheet.content()->findChild<EditorialOutputFormView *>() : nullptr;
        if (!form)
            form = qobject_cast<EditorialOutputFormView *>(sheet.content());
        return form ? form->titleField() : nullptr;
    };
    const auto sheetStoryTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
        if (!story)
            return nullptr;
        if (auto *begin = story->findChild<QAbstractButton *>(QStringLiteral("storyTitle")); begin && !story->sheet().editing())
            begin->click();
        return story->findChild<QLineEdit *>(QStringLiteral("storyEditField"));
    };
    // The relationship page of Ada Voss's portfolio lead in the desk's sheet,
    // once its history shows; `then` opens what is typed into.
    const auto relationshipPage = [&](std::function<SheetHost *(TovelRelationshipWorkspaceView &page)> then) {
        return [&, then]() -> SheetHost * {
            waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); }, std::chrono::seconds(8));
            TovelRelationshipState *store = desk().relationships();
            if (!store || (!store->data() && !await(store->refresh(), kStandInFinishes)))
                return nullptr;
            std::optional<QUuid> portfolio;
            for (const TovelOpportunity &lead : store->data()->opportunities)
                if (lead.title == QLatin1String("Portfolio story"))
                    portfolio = lead.id;
            view().viewState().update(view().viewState().discussionOpportunity, portfolio);
            TovelRelationshipWorkspaceView *page = nullptr;
            waitUntil([&] {
                SheetHost &sheet = view().sheets().relationshipSheet();
                page = sheet.isShown() ? qobject_cast<TovelRelationshipWorkspaceView *>(sheet.content()) : nullptr;
                return page && !page->state().historyColumnEvents().isEmpty() && !store->isBusy();
            }, kStandInFinishes);
            return page ? then(*page) : nullptr;
        };
    };
    // The field on screen: a closed gate empties the relationship store, so
    // the page shows its pieces again once it has read the store anew.
    const auto shownChild = []<typename Field>(QWidget *under, const QString &name) -> Field * {
        Field *shown = nullptr;
        waitUntil([&] {
            for (Field *field : under ? under->findChildren<Field *>(name) : QList<Field *>())
                if (field->isVisible())
                    shown = field;
            return shown != nullptr;
        }, kStandInFinishes);
        return shown;
    };
    const auto composer = [&](SheetHost &sheet) {
        return shownChild.operator()<QLineEdit>(sheet.content(), QStringLiteral("leadUpdateComposerField"));
    };
    const auto noteBody = [&](SheetHost &sheet) {
        return shownChild.operator()<QPlainTextEdit>(sheet.content(), QStringLiteral("historyNoteBody"));
    };
    // The title of the letter composer the Story's document page shows.
    const auto storyLetterTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
        auto *host = story ? qobject_cast<StoryDocumentHost *>(story->documentHost()) : nullptr;
        auto *letter = host ? qobject_cast<LetterComposer *>(host->composer()) : nullptr;
        return letter && letter->isVisible() ? letter->field(QStringLiteral("projectTitle"))->field() : nullptr;
    };
    // The title of the call-sheet composer the Story's document page shows.
    const auto storySheetTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
        auto *host = story ? qobject_cast<StoryDocumentHost *>(story->documentHost()) : nullptr;
        auto *callSheet = host ? qobject_cast<CallSheetComposerView *>(host->composer()) : nullptr;
        return callSheet && callSheet->isVisible() ? callSheet->field(QStringLiteral("Title"))->field() : nullptr;
    };
    // The Story's document page opened from the Prepare menu's `action`
    // (its first enabled action that is, or opens the days of, `caption`).
    const auto storyDocument = [&](const QString &caption,
                                   std::function<QLineEdit *(SheetHost &)> field) -> std::function<SheetHost *()> {
        return [&, caption, field]() -> SheetHost * {
            openFirstStory();
            SheetHost *shown = nullptr;
            QAction *action = nullptr;
            waitUntil([&] {
                shown = shownSheetUnder(stage->shell());
                auto *story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
                auto *section = story ? story->findChild<StoryDocumentsSection *>() : nullptr;
                action = nullptr;
                // An earlier row's document is still held by the Story: it
                // goes first, or the Story would show it again instead.
                if (StoryDocumentState *documents = story ? story->sheet().documents() : nullptr;
                    documents && documents->editor()) {
                    documents->closeEditor();
                    return false;
                }
                if (!section || !section->isVisible() || !section->prepareMenu())
                    return false;
                for (QAction *offered : section->prepareMenu()->actions()) {
                    if (offered->text() != caption || !offered->isEnabled())
                        continue;
                    // A Story with several days lists them under the caption.
                    action = offered->menu() && !offered->menu()->actions().isEmpty()
                                 ? offered->menu()->actions().first()
                                 : offered;
                }
                return action && action->isEnabled();
            }, kStandInFinishes);
            if (!action)
                return nullptr;
            action->trigger();
            waitUntil([&] { return field(*shown) != nullptr; }, kStandInFinishes);
            return shown;
        };
    };
    // The shoot editor of the first demo Story with a shoot, opened from its
    // Shoot panel for `action` (on the first shoot and its first day).
    const auto shootEditor = [&](const char *action) {
        return [&, action]() -> SheetHost * {
            openFirstStory();
            SharedShootPanel *panel = nullptr;
            SharedShootState *shoots = nullptr;
            QPointer<EditorialStorySheetView> storyView;
            waitUntil([&] {
                SheetHost *shown = shownSheetUnder(stage->shell());
                auto *story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
                if (story && story->sheet().panel() != QLatin1String("Shoot"))
                    story->sheet().setPanel(QStringLiteral("Shoot"));
                // The panel on screen: a rebuilt body leaves its old one behind until it goes.
                panel = nullptr;
                for (SharedShootPanel *each : story ? story->findChildren<SharedShootPanel *>() : QList<SharedShootPanel *>())
                    if (each->isVisible())
                        panel = each;
                shoots = story ? story->sheet().shootState() : nullptr;
                storyView = story;
                return panel && shoots && shoots->canEdit() && !shoots->workspace()->shoots.isEmpty()
                       && !shoots->workspace()->shoots.first().days.isEmpty();
            }, kStandInFinishes);
            if (!panel || !shoots || !shoots->workspace() || shoots->workspace()->shoots.isEmpty())
                return nullptr;
            const SharedShoot shoot = shoots->workspace()->shoots.first();
            const bool whole = QLatin1String(action) == QLatin1String("create");
            panel->openEditor(QString::fromLatin1(action), whole ? std::nullopt : std::optional<SharedShoot>(shoot),
                              whole || shoot.days.isEmpty() ? std::nullopt
                                                            : std::optional<SharedShootDay>(shoot.days.first()));
            // The editor's sheet is the Story view's, not the panel's (which the view builds again).
            SheetHost *editor = nullptr;
            waitUntil([&] {
                editor = storyView ? shownSheetUnder(*storyView) : nullptr;
                return editor && qobject_cast<SharedShootEditor *>(editor->content());
            });
            return editor;
        };
    };
    // The Story sheet shown now, over the desk's first Story.
    const auto shownStory = [&]() -> EditorialStorySheetView * {
        EditorialStorySheetView *story = nullptr;
        waitUntil([&] {
            SheetHost *shown = shownSheetUnder(stage->shell());
            story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
            return story && story->sheet().currentStory() && story->sheet().canEdit();
        }, kStandInFinishes);
        return story;
    };
    // One of the Story sheet's item sheets, opened by `start` once the desk's
    // first Story shows in its sheet.
    const auto storyItem = [&](StorySheetItem item, std::function<void(EditorialStorySheet &)> start,
                               std::function<QLineEdit *(SheetHost &)> field) {
        return [&, item, start, field]() -> SheetHost * {
            openFirstStory();
            EditorialStorySheetView *story = shownStory();
            if (!story)
                return nullptr;
            start(story->sheet());
            SheetHost *shown = nullptr;
            waitUntil([&] {
                shown = story->itemSheet(item);
                return shown && shown->isShown() && field(*shown);
            }, kStandInFinishes);
            return shown;
        };
    };
    const auto reasonOf = [](const QString &name) {
        return [name](SheetHost &sheet) -> QLineEdit * {
            auto *field = sheet.content() ? sheet.content()->findChild<QLineEdit *>(name) : nullptr;
            return field && field->isVisible() ? field : nullptr;
        };
    };
    const auto candidateName = [](SheetHost &sheet) -> QLineEdit * {
        auto *form = sheet.content() ? sheet.content()->findChild<EditorialPersonFormView *>() : nullptr;
        if (!form)
            form = qobject_cast<EditorialPersonFormView *>(sheet.content());
        return form ? form->nameField() : nullptr;
    };
    // The desk's first Story commissioned on the stand-in, its first
    // candidate chosen and booked: what the reversal and the release need.
    const auto commissionFirstStory = [&](bool bookFirstCandidate) {
        const std::shared_ptr<localbackend::EditorialDeskStandIn> stood = localbackend::demo::demoEditorialDeskStandIn();
        ASSERT_TRUE(stood);
        waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); }, std::chrono::seconds(8));
        desk().storyReadsRequested = true;
        if (!desk().storyData())
            await(desk().load(true, false, false), kStandInFinishes);
        ASSERT_TRUE(desk().storyData());
        const QString story = lowerUuidText(desk().storyData()->stories.first().id);
        for (QJsonObject &row : stood->stories) {
            if (row.value(QStringLiteral("id")).toString().toLower() == story && !row.contains(QStringLiteral("commission")))
                row.insert(QStringLiteral("commission"), QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                                     {"state", "commissioned"}, {"cycle", 1}, {"revision", 1},
                                                                     {"actor_name", stood->actorName},
                                                                     {"updated_at", "2026-12-01T09:00:00Z"}});
        }
        if (bookFirstCandidate) {
            for (QJsonObject &row : stood->candidates) {
                if (row.value(QStringLiteral("story_id")).toString().toLower() != story
                    || row.contains(QStringLiteral("booking")))
                    continue;
                row.insert(QStringLiteral("selected"), true);
                row.insert(QStringLiteral("booking"), QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                                  {"state", "booked"}, {"cycle", 1}, {"revision", 1}, {"route_key", "direct"},
                                                                  {"actor_name", stood->actorName},
                                                                  {"updated_at", "2026-12-01T09:00:00Z"}});
                break;
            }
        }
        await(desk().load(true, false, false), kStandInFinishes);
    };
    const auto bookedCandidate = [&](EditorialStorySheet &sheet) -> std::optional<EditorialCandidate> {
        for (const EditorialCandidate &candidate : sheet.visibleCandidates())
            if (candidate.booking && candidate.booking->state == QLatin1String("booked"))
                return candidate;
        return std::nullopt;
    };
    const auto briefField = [](SheetHost &sheet) -> QPlainTextEdit * {
        auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
        if (!story)
            return nullptr;
        if (auto *begin = story->findChild<QAbstractButton *>(QStringLiteral("storyConcept")); begin && !story->sheet().editing())
            begin->click();
        return story->findChild<QPlainTextEdit *>(QStringLiteral("storyEditField"));
    };
    // The desk's first Story in its sheet, once `field` of it is on screen.
    const auto storyShowing = [&](auto field) {
        return [&, field]() -> SheetHost * {
            openFirstStory();
            SheetHost *shown = nullptr;
            waitUntil([&] {
                shown = shownSheetUnder(stage->shell());
                return shown && field(*shown);
            });
            return shown;
        };
    };
    const SheetGateFlipRow rows[] = {
        {"new Issue", opens(EditorialSheet::newIssue, [&](SheetHost &s) { return newIssueName(s) != nullptr; }),
         typeInto(newIssueName), readFrom(newIssueName)},
        {"rename the Issue",
         opens(EditorialSheet::renameIssue, [&](SheetHost &s) { return issueName(s) != nullptr; }),
         typeInto(issueName), readFrom(issueName)},
        {"add a contributor", opens(EditorialSheet::add, [&](SheetHost &s) { return personName(s) != nullptr; }),
         typeInto(personName), readFrom(personName)},
        {"contributor details",
         [&, open = opens(EditorialSheet::contact, [&](SheetHost &s) { return contactName(s) != nullptr; })] {
             // A closed gate resets the desk; the next refresh reads it again.
             waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); },
                       std::chrono::seconds(8));
             desk().selectEntry(typed->id);
             view().viewState().update(view().viewState().contactPage, QStringLiteral("edit"));
             return open();
         },
         typeInto(contactName), readFrom(contactName)},
        {"board position",
         [&] {
             view().sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("slot")));
             SheetHost *shown = nullptr;
             waitUntil([&] {
                 shown = shownSheetUnder(stage->shell());
                 return shown && slotTitle(*shown);
             });
             return shown;
         },
         typeInto(slotTitle), readFrom(slotTitle)},
        {"new Story", opens(EditorialSheet::newStory, [&](SheetHost &s) { return storyTitle(s) != nullptr; }),
         typeInto(storyTitle), readFrom(storyTitle)},
        {"the Story's title", storyShowing(sheetStoryTitle), typeInto(sheetStoryTitle),
         [](SheetHost &sheet) {
             // The field comes back once the desk has read the Story again;
             // until then the text is the sheet's.
             auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
             auto *field = story ? story->findChild<QLineEdit *>(QStringLiteral("storyEditField")) : nullptr;
             return field ? field->text() : story ? story->sheet().text() : QString();
         }},
        {"the Creative section's folder editor",
         [&]() -> SheetHost * {
             openFirstStory();
             EditorialMoodboardView *board = nullptr;
             waitUntil([&] {
                 SheetHost *shown = shownSheetUnder(stage->shell());
                 auto *story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
                 board = nullptr;
                 for (auto *each : story ? story->findChildren<EditorialMoodboardView *>() : QList<EditorialMoodboardView *>())
                     if (each->isVisible())
                         board = each;
                 auto *references = story ? story->sheet().references() : nullptr;
                 return board && references && references->canEdit();
             }, std::chrono::seconds(8));
             if (!board)
                 return nullptr;
             board->openFolderEditor(std::nullopt);
             waitUntil([&] { return board->folderSheet()->isShown(); });
             return board->folderSheet();
         },
         typeIntoSheetLineEdit(QStringLiteral("folderName")), readSheetLineEdit(QStringLiteral("folderName"))},
        {"link a contributor to a Story",
         [&]() -> SheetHost * {
             waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().workspace(); },
                       std::chrono::seconds(8));
             if (!desk().workspace())
                 return nullptr;
             std::optional<EditorialEntry> entry;
             for (const EditorialEntry &e : desk().workspace()->entries) {
                 if (!e.archived && !entry)
                     entry = e;
             }
             if (!entry)
                 return nullptr;
             view().viewState().update(view().viewState().developmentEntry, entry);
             view().viewState().setSheet(EditorialSheet::linkStory);
             SheetHost *shown = nullptr;
             waitUntil([&] {
                 shown = shownSheetUnder(stage->shell());
                 return shown && linkSearch(*shown);
             });
             return shown;
         },
         typeInto(linkSearch), readFrom(linkSearch)},
        {"a Story's output form",
         [&]() -> SheetHost * {
             openFirstStory();
             EditorialStorySheetView *story = nullptr;
             waitUntil([&] {
                 SheetHost *shown = shownSheetUnder(stage->shell());
                 story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
                 return story != nullptr;
             });
             if (!story)
                 return nullptr;
             story->sheet().addOutput();
             SheetHost *item = nullptr;
             waitUntil([&] {
                 item = story->itemSheet(StorySheetItem::output);
                 return item && outputTitle(*item);
             });
             return item;
         },
         typeInto(outputTitle), readFrom(outputTitle)},
        {"the relationship page's general update",
         relationshipPage([&](TovelRelationshipWorkspaceView &page) -> SheetHost * {
             page.state().setGeneralUpdates(true);
             SheetHost *sheet = &view().sheets().relationshipSheet();
             waitUntil([&] { return composer(*sheet) && composer(*sheet)->isEnabled(); }, kStandInFinishes);
             return sheet;
         }),
         typeInto(composer), readFrom(composer)},
        {"the relationship page's update edit",
         relationshipPage([&](TovelRelationshipWorkspaceView &page) -> SheetHost * {
             for (const TovelRelationshipEvent &entry : page.state().historyColumnEvents()) {
                 if (!page.state().editingNote() && page.state().noteButtonsShown(entry))
                     page.state().beginNoteEdit(entry);
             }
             SheetHost *sheet = &view().sheets().relationshipSheet();
             waitUntil([&] { return noteBody(*sheet) != nullptr; }, kStandInFinishes);
             return sheet;
         }),
         [&](SheetHost &sheet, const QString &text) {
             QPlainTextEdit *body = noteBody(sheet);
             ASSERT_NE(body, nullptr);
             body->selectAll();
             QTest::keyClicks(body, text);
         },
         [&](SheetHost &sheet) {
             QPlainTextEdit *body = noteBody(sheet);
             return body ? body->toPlainText() : QString();
         }},
        {"the Story's letter composer", storyDocument(QStringLiteral("Letter of Responsibility"), storyLetterTitle),
         typeInto(storyLetterTitle), readFrom(storyLetterTitle)},
        {"the Story's call-sheet composer", storyDocument(QStringLiteral("Call Sheet"), storySheetTitle),
         typeInto(storySheetTitle), readFrom(storySheetTitle)},
        {"the shoot editor's title", shootEditor("create"), typeIntoSheetLineEdit(QStringLiteral("shootTitle")),
         readSheetLineEdit(QStringLiteral("shootTitle"))},
        {"the shoot editor's completion source", shootEditor("day_complete"),
         typeIntoSheetLineEdit(QStringLiteral("shootSource")), readSheetLineEdit(QStringLiteral("shootSource"))},
        {"the Story's brief", storyShowing(briefField),
         [&](SheetHost &sheet, const QString &text) {
             QPlainTextEdit *brief = briefField(sheet);
             ASSERT_NE(brief, nullptr);
             brief->selectAll();
             QTest::keyClicks(brief, text);
         },
         [](SheetHost &sheet) {
             // As the title: the sheet holds the text until its field is back.
             auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
             auto *field = story ? story->findChild<QPlainTextEdit *>(QStringLiteral("storyEditField")) : nullptr;
             return field ? field->toPlainText() : story ? story->sheet().text() : QString();
         }},
        {"the person picker for a new candidate",
         storyItem(StorySheetItem::candidate, [](EditorialStorySheet &sheet) { sheet.addCandidate(); }, candidateName),
         typeInto(candidateName), readFrom(candidateName)},
        {"the commission reversal reason",
         storyItem(StorySheetItem::commission,
                   [&](EditorialStorySheet &sheet) {
                       commissionFirstStory(false);
                       waitUntil([&] { return sheet.isCommissioned() && sheet.isIdle(); }, kStandInFinishes);
                       sheet.openCommissionReview(*sheet.currentStory(), true);
                   },
                   reasonOf(QStringLiteral("commissionReason"))),
         typeInto(reasonOf(QStringLiteral("commissionReason"))), readFrom(reasonOf(QStringLiteral("commissionReason")))},
        {"the release reason",
         storyItem(StorySheetItem::booking,
                   [&](EditorialStorySheet &sheet) {
                       commissionFirstStory(true);
                       waitUntil([&] { return bookedCandidate(sheet) && sheet.isIdle(); }, kStandInFinishes);
                       if (const std::optional<EditorialCandidate> booked = bookedCandidate(sheet))
                           QCoro::connect(sheet.reviewBooking(*booked), &sheet, [] {});
                   },
                   reasonOf(QStringLiteral("releaseReason"))),
         typeInto(reasonOf(QStringLiteral("releaseReason"))), readFrom(reasonOf(QStringLiteral("releaseReason")))},
    };
    SheetGateFlipStage flip = stage->stage();
    flip.signInAgain = true;
    for (SheetGateFlipRow row : rows) {
        // After each gate move the desk shows its sheet and fields again on
        // its next periodic read; at the desk's 5 s apart those passes were
        // most of this case's time.
        view().lifecycle().setSleep([](std::chrono::milliseconds, CancelToken token) {
            return sleepFor(std::chrono::milliseconds(250), std::move(token));
        });
        runSheetGateFlipRow(flip, row);
        view().viewState().update(view().viewState().discussionOpportunity, std::optional<QUuid>());
        view().viewState().dismissSheet();
        view().sheets().closeBoardEditor();
        desk().closeStory();
    }
}

// Every sheet and menu the desk, its board and a Story's sheet open shows
// its text as typed (the demo's "&" names among them): each row opens what
// the operator opens, every menu in the window is filled as it would be on
// show, and the whole window is swept.
TEST_F(DeskShellTest, EverySheetAndMenuTheDeskOpensShowsItsTextAsTyped)
{
    QWidget &window = stage->shell();
    const auto sweep = [&](const QStringList &data) {
        QApplication::processEvents();
        // A menu's filling may build others again: each is asked only while it lives.
        QList<QPointer<QMenu>> menus;
        for (QMenu *menu : window.findChildren<QMenu *>())
            menus.append(menu);
        for (const QPointer<QMenu> &menu : menus)
            if (menu)
                emit menu->aboutToShow();
        QApplication::processEvents();
        expectShownAsTyped(window, data);
    };
    const auto shownUnder = [&](const QObject &owner, auto ready) {
        return waitUntil([&] {
            SheetHost *shown = shownSheetUnder(owner);
            return shown && ready(*shown);
        }, kStandInFinishes);
    };
    const auto shown = [&](auto ready) { return shownUnder(stage->shell(), ready); };
    const auto content = []<typename View>(SheetHost &sheet) -> View * {
        View *view = qobject_cast<View *>(sheet.content());
        return view ? view : sheet.content() ? sheet.content()->findChild<View *>() : nullptr;
    };
    const auto deskSheet = [&]<typename View>(EditorialSheet sheet) {
        view().viewState().setSheet(sheet);
        EXPECT_TRUE(shown([&](SheetHost &s) { return content.operator()<View>(s) != nullptr; }))
            << editorialSheetId(sheet).toStdString();
    };
    EditorialStorySheetView *story = nullptr;
    const auto closeAll = [&] {
        if (story) {
            EditorialStorySheet &sheet = story->sheet();
            sheet.closeCandidate();
            sheet.closeOutput();
            sheet.closeCommission();
            QApplication::processEvents();
            story = nullptr;
        }
        view().viewState().dismissSheet();
        view().sheets().closeBoardEditor();
        desk().closeStory();
        waitUntil([&] { return !shownSheetUnder(stage->shell()); }, kStandInFinishes);
    };
    const auto firstEntry = [&] {
        for (const EditorialEntry &entry : desk().workspace()->entries)
            if (!entry.archived && entry.issueId == *desk().selectedIssue())
                return entry;
        return EditorialEntry{};
    };
    const auto storyTitled = [&](const QString &title) -> std::optional<EditorialStory> {
        desk().storyReadsRequested = true;
        if (!desk().storyData())
            await(desk().load(true, false, false), kStandInFinishes);
        for (const EditorialStory &listed : desk().storyData() ? desk().storyData()->stories : QList<EditorialStory>())
            if (listed.title == title)
                return listed;
        return std::nullopt;
    };
    const QString blackAndWhite = QStringLiteral("Black&White Studio");
    const QString features = QStringLiteral("Features & Picture Desk");
    // The Story sheet over the demo's "&" Story, and one of its item sheets.
    const auto openStory = [&] {
        const std::optional<EditorialStory> found = storyTitled(blackAndWhite);
        ASSERT_TRUE(found);
        desk().openStory(found->id);
        ASSERT_TRUE(shown([&](SheetHost &s) {
            story = qobject_cast<EditorialStorySheetView *>(s.content());
            return story && story->sheet().currentStory() && story->sheet().canEdit();
        }));
    };
    const auto storyItem = [&](StorySheetItem item, std::function<void(EditorialStorySheet &)> start) {
        openStory();
        ASSERT_NE(story, nullptr);
        start(story->sheet());
        EXPECT_TRUE(waitUntil([&] {
            SheetHost *sheet = story->itemSheet(item);
            return sheet && sheet->isShown() && sheet->content();
        }, kStandInFinishes));
    };

    struct Row
    {
        const char *name;
        std::function<void()> open;
        QStringList data;
    };
    const std::vector<Row> rows{
        {"the shortlist with its header's menus", [] {}, {}},
        {"the board with its toolbar",
         [&] {
             desk().showPage(QStringLiteral("By Issue"));
             waitUntil([&] { return desk().board().phase() == EditorialLoad::loaded; }, kStandInFinishes);
         },
         {}},
        {"the new Issue form over a template",
         [&] {
             deskSheet.operator()<EditorialBoardNewIssueFormView>(EditorialSheet::newIssue);
             SheetHost *sheet = shownSheetUnder(stage->shell());
             auto *form = sheet ? content.operator()<EditorialBoardNewIssueFormView>(*sheet) : nullptr;
             ASSERT_NE(form, nullptr);
             // The operator picks the desk's Issue as the template.
             // The choice is found first and triggered after: choosing rebuilds
             // the menu, so the other choices are gone once it is triggered.
             const QString issue = desk().selectedIssueRecord()->name;
             QPointer<QAction> chosen;
             for (QAction *choice : form->sourcePicker()->menu()->actions())
                 if (!chosen && choice->text() == issue)
                     chosen = choice;
             ASSERT_TRUE(chosen) << "the template menu offers the desk's Issue";
             chosen->trigger();
             EXPECT_TRUE(waitUntil([&] { return form->structureTexts().join(u'\n').contains(QStringLiteral("CHAPTERS")); },
                                   kStandInFinishes))
                 << form->structureTexts().join(u'\n').toStdString();
         },
         {QStringLiteral("Food & Drink")}},
        {"rename the Issue", [&] { deskSheet.operator()<EditorialIssueFormView>(EditorialSheet::renameIssue); }, {}},
        {"add a contributor", [&] { deskSheet.operator()<EditorialPersonFormView>(EditorialSheet::add); }, {}},
        {"contributor details",
         [&] {
             desk().selectEntry(firstEntry().id);
             deskSheet.operator()<EditorialContactDetailsSheet>(EditorialSheet::contact);
         },
         {}},
        {"link a contributor to a Story",
         [&] {
             view().viewState().update(view().viewState().developmentEntry, std::optional<EditorialEntry>(firstEntry()));
             view().viewState().setSheet(EditorialSheet::linkStory);
             EXPECT_TRUE(shown([](SheetHost &s) { return s.content() && s.content()->inherits("orvo::ContributorStoryLinkView"); }));
         },
         {}},
        {"a new Story", [&] { deskSheet.operator()<EditorialNewStoryFormView>(EditorialSheet::newStory); }, {features}},
        {"develop a Story",
         [&] {
             view().viewState().update(view().viewState().developmentEntry, std::optional<EditorialEntry>(firstEntry()));
             deskSheet.operator()<EditorialNewStoryFormView>(EditorialSheet::developStory);
         },
         {features}},
        {"a board position",
         [&] {
             view().sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("slot")));
             EXPECT_TRUE(shown([&](SheetHost &s) { return content.operator()<EditorialBoardStructureFormView>(s) != nullptr; }));
         },
         {}},
        {"a board chapter",
         [&] {
             view().sheets().openBoardEditor(EditorialBoardEditor::make(QStringLiteral("chapter")));
             EXPECT_TRUE(shown([&](SheetHost &s) { return content.operator()<EditorialBoardStructureFormView>(s) != nullptr; }));
         },
         {}},
        {"a Story's sheet with its menus", [&] { openStory(); }, {blackAndWhite, features}},
        {"the Story's person picker",
         [&] { storyItem(StorySheetItem::candidate, [](EditorialStorySheet &sheet) { sheet.addCandidate(); }); },
         {}},
        {"the Story's output form",
         [&] { storyItem(StorySheetItem::output, [](EditorialStorySheet &sheet) { sheet.addOutput(); }); },
         {}},
        {"the Story's commission review",
         [&] {
             storyItem(StorySheetItem::commission, [](EditorialStorySheet &sheet) {
                 sheet.openCommissionReview(*sheet.currentStory(), false);
             });
         },
         {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        sweep(row.data);
        closeAll();
    }
}

// Where the desk starts a Story: the By Story page's "[ + STORY ]", an
// entry's "Develop" (in the entry's Issue) and a board slot (in the desk's
// Issue, carrying the slot).
TEST_F(DeskShellTest, TheNewStorySpotsOpenTheFormWithTheirOrigin)
{
    std::optional<EditorialEntry> developed;
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        if (!entry.archived && !developed)
            developed = entry;
    }
    ASSERT_TRUE(developed) << "the demo has people on the desk";
    const auto issueName = [&](const QUuid &id) {
        for (const EditorialIssue &issue : desk().workspace()->issues) {
            if (issue.id == id)
                return issue.name;
        }
        return QString();
    };
    EditorialBoardSlot slot;
    slot.id = QUuid::createUuid();
    slot.issueId = *desk().selectedIssue();
    struct Case
    {
        const char *name;
        std::function<void()> open;
        QString heading;
        QString issue;
        bool fillsSlot;
    };
    const Case cases[] = {
        {"[ + STORY ]",
         [&] {
             desk().showPage(QStringLiteral("By Story"));
             QApplication::processEvents();
             auto *header = view().findChild<EditorialDeskHeader *>();
             ASSERT_NE(header, nullptr);
             ASSERT_TRUE(waitUntil([&] { return header->addStoryButton()->isVisible() && header->addStoryButton()->isEnabled(); }));
             header->addStoryButton()->click();
         },
         QStringLiteral("NEW STORY"), QStringLiteral("No issue"), false},
        {"develop",
         [&] {
             view().viewState().update(view().viewState().developmentEntry, developed);
             view().viewState().setSheet(EditorialSheet::developStory);
         },
         QStringLiteral("DEVELOP STORY"), issueName(developed->issueId), false},
        {"board slot",
         [&] {
             EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("story"));
             editor.slot = slot;
             view().sheets().openBoardEditor(editor);
         },
         QStringLiteral("NEW STORY"), issueName(*desk().selectedIssue()), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EditorialNewStoryFormView *form = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            SheetHost *shown = shownSheetUnder(stage->shell());
            form = shown ? qobject_cast<EditorialNewStoryFormView *>(shown->content()) : nullptr;
            return form != nullptr;
        }));
        EXPECT_EQ(form->sheet()->header()->titleLabel()->text(), c.heading);
        EXPECT_EQ(form->issueField()->value(), c.issue);
        EXPECT_EQ(form->form().payload().contains(QStringLiteral("slot_id")), c.fillsSlot);
        form->cancelButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !shownSheetUnder(stage->shell()); })) << "an untouched draft closes at once";
        EXPECT_FALSE(view().viewState().sheet.has_value());
        EXPECT_FALSE(view().sheets().boardEditor().has_value());
    }
}

// The board's open Cover slot, clicked: the new Story made there takes the
// slot it was opened from (it does not land in Unassigned).
TEST_F(DeskShellTest, AStoryAddedOnAnOpenSlotTakesThatSlot)
{
    desk().showPage(QStringLiteral("By Issue"));
    EditorialPersistentBoard *board = nullptr;
    const auto coverCard = [&]() -> std::optional<EditorialBoardLayout::Card> {
        board = view().findChild<EditorialPersistentBoard *>();
        if (!board || !board->isVisible())
            return std::nullopt;
        for (const EditorialBoardLayout::Card &card : board->canvas().layout().cards)
            if (card.slot && card.slot->title == QLatin1String("Cover"))
                return card;
        return std::nullopt;
    };
    ASSERT_TRUE(waitUntil([&] { return coverCard() && board->canvas().isVisible(); }, kStandInFinishes));
    ASSERT_FALSE(coverCard()->story) << "the demo's Cover is open";
    EXPECT_EQ(coverCard()->subtitle(), QStringLiteral("Open slot"));

    const QPoint where = coverCard()->rect.center().toPoint();
    QTest::mouseClick(&board->canvas(), Qt::LeftButton, {}, where);
    EditorialNewStoryFormView *form = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        form = shown ? qobject_cast<EditorialNewStoryFormView *>(shown->content()) : nullptr;
        return form != nullptr;
    })) << "the open slot opens the new-Story form";
    QTest::keyClicks(form->titleField(), QStringLiteral("Cover portrait"));
    ASSERT_TRUE(waitUntil([&] { return form->createButton()->isEnabled(); }));
    form->createButton()->click();
    // The form goes; the new Story's sheet may open over the desk in its place.
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        return !shown || !qobject_cast<EditorialNewStoryFormView *>(shown->content());
    }, kStandInFinishes)) << desk().notice().value_or(QString()).toStdString();

    ASSERT_TRUE(waitUntil([&] {
        const std::optional<EditorialBoardLayout::Card> cover = coverCard();
        return cover && cover->story;
    }, kStandInFinishes)) << "the Cover still reads \"Open slot\"";
    EXPECT_EQ(coverCard()->title(), QStringLiteral("Cover portrait"));
    for (const EditorialBoardLayout::Card &card : board->canvas().layout().cards)
        EXPECT_FALSE(!card.slot && card.story && card.story->title == QLatin1String("Cover portrait"))
            << "the Story is not also in Unassigned";
    screenshots(QStringLiteral("board-cover-filled"));
}

// "Link Story" for a contributor: the desk's sheet with the relationship
// area's Story search in it.
TEST_F(DeskShellTest, LinkingAContributorToAStoryShowsTheStorySearch)
{
    ASSERT_TRUE(waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().workspace(); },
                          std::chrono::seconds(8)));
    std::optional<EditorialEntry> entry;
    for (const EditorialEntry &e : desk().workspace()->entries) {
        if (!e.archived && !entry)
            entry = e;
    }
    ASSERT_TRUE(entry);
    view().viewState().update(view().viewState().developmentEntry, entry);
    view().viewState().setSheet(EditorialSheet::linkStory);
    QWidget *link = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        link = shown ? shown->content() : nullptr;
        return link && link->inherits("orvo::ContributorStoryLinkView");
    }));
    bool search = false;
    for (QWidget *child : link->findChildren<QWidget *>())
        search = search || child->inherits("orvo::EditorialStoryLinkPicker");
    EXPECT_TRUE(search) << "the Story search comes from the relationship area";
    view().viewState().dismissSheet();
}

TEST_F(DeskShellTest, TheDemoStoryOpensInItsSheetOverTheDesk)
{
    desk().storyReadsRequested = true;
    ASSERT_NO_THROW(await(desk().load(true, false, false), kStandInFinishes));
    ASSERT_TRUE(desk().storyData());
    const auto coast = std::find_if(desk().storyData()->stories.begin(), desk().storyData()->stories.end(),
                                    [](const EditorialStory &s) { return s.title == QStringLiteral("The Northern Coast"); });
    ASSERT_NE(coast, desk().storyData()->stories.end());
    desk().openStory(coast->id);
    EditorialStorySheetView *story = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        SheetHost *shown = shownSheetUnder(stage->shell());
        story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
        return story && story->findChild<QWidget *>(QStringLiteral("storyTitle"));
    }));
    EXPECT_EQ(story->sheet().id(), coast->id);
    EXPECT_EQ(story->sheet().storyOutputs().size(), 1) << "the demo Story's film";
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
    story->sheet().addOutput();
    EXPECT_TRUE(shownItem("orvo::EditorialOutputFormView"));
    story->sheet().closeOutput();
    story->sheet().openCommissionReview(*coast, false);
    EXPECT_TRUE(shownItem("orvo::EditorialCommissionReviewView"));
    story->sheet().closeCommission();
    story->sheet().addCandidate();
    EXPECT_TRUE(shownItem("orvo::EditorialPersonFormView")) << "the person picker for a new candidate";
    story->sheet().closeCandidate();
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
            if (!cardWindow && child->inherits("orvo::EditorialStoryContactDetails") && child->isVisible())
                cardWindow = child->window();
        }
    }
    ASSERT_TRUE(cardWindow);
    const QString shots = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-desk"));
    QDir().mkpath(shots);
    for (const char *mode : {"dark", "light"}) {
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QApplication::processEvents();
        ASSERT_TRUE(cardWindow);
        // Whatever the representation block's brand panel says is on screen
        // when shot: its "Loading…" while the session's store reads, else its rows.
        for (TovelContactBrandAssociationsView *panel : cardWindow->findChildren<TovelContactBrandAssociationsView *>()) {
            const auto *progress = panel->findChild<QLabel *>(QStringLiteral("panelProgress"));
            const bool reading = !panel->panel()->store().data();
            EXPECT_EQ(progress && progress->isVisible(), reading) << "the panel's \"Loading…\" in " << mode;
            EXPECT_TRUE(panel->panel()->usesSharedRelationships()) << "the session's one relationship store";
        }
        const QString file = QStringLiteral("story-contact-card-%1.png").arg(QString::fromLatin1(mode));
        EXPECT_TRUE(orvo::test::saveScreenshot(cardWindow->grab(), QDir(shots).filePath(file))) << file.toStdString();
    }
    ThemeManager::shared().setMode(QStringLiteral("dark"));
    story->sheet().closeContact();
    const EditorialStoryReviewSeams seams = view().sheets().storyReviewSeams();
    EXPECT_TRUE(seams.directoryForm);
    ASSERT_TRUE(seams.representativeEditor);
    RepresentationLinkEditorModel::Inputs editor;
    editor.subjectName = QStringLiteral("Ada Marsh");
    editor.client = desk().client();
    const std::unique_ptr<QWidget> linkEditor(seams.representativeEditor(editor, nullptr));
    EXPECT_NE(linkEditor, nullptr);

    // The overview holds the Story's documents section over a store of its
    // own. The sheet's shoot store gives it the Story's planned days: Prepare
    // offers the letter and a call sheet for one of them.
    StoryDocumentState *documents = story->sheet().documents();
    ASSERT_NE(documents, nullptr) << "the opener gives the sheet its documents store";
    StoryDocumentsSection *section = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            section = story->findChild<StoryDocumentsSection *>();
            return section && section->isVisible() && section->prepareMenu();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    EXPECT_EQ(documents->source()->storyId, coast->id);
    QStringList offered;
    for (QAction *action : section->prepareMenu()->actions())
        offered << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    EXPECT_EQ(offered, QStringList({QStringLiteral("Letter of Responsibility"), QStringLiteral("Call Sheet")}));
    ASSERT_TRUE(story->sheet().shootState()) << "the opener gives the sheet its shoot store";
    EXPECT_EQ(story->sheet().shootState()->phase(), EditorialLoad::loaded);
    for (QWidget *placeholder : story->findChildren<QWidget *>(QStringLiteral("storySectionPlaceholder"))) {
        for (QLabel *label : placeholder->findChildren<QLabel *>())
            EXPECT_NE(label->text(), QStringLiteral("Story documents")) << "the section replaces its placeholder";
    }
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
    if (auto *scroll = story->findChild<QScrollArea *>(QStringLiteral("storyScroll")))
        scroll->ensureWidgetVisible(story->findChild<StoryDocumentsSection *>());
    storyShots(QStringLiteral("overview-documents"));

    // While an inline edit is open the section stays, but opens nothing.
    story->sheet().beginEdit(QStringLiteral("title"), coast->title);
    QApplication::processEvents();
    ASSERT_NE(story->findChild<StoryDocumentsSection *>(), nullptr);
    story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().first()->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(documents->busy() || documents->visible()) << "the sheet is not idle";
    story->sheet().clearEditing();
    QApplication::processEvents();

    // Prepare -> letter lays the document page over the sheet; closing its
    // composer brings the Story back with the section.
    story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().first()->trigger();
    StoryDocumentHost *host = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            host = qobject_cast<StoryDocumentHost *>(story->documentHost());
            return host && host->isVisible() && host->composer();
        },
        kStandInFinishes))
        << documents->notice().value_or(QString()).toStdString();
    auto *letterComposer = qobject_cast<LetterComposer *>(host->composer());
    ASSERT_NE(letterComposer, nullptr) << "the letters' composer, not a placeholder";
    EXPECT_EQ(letterComposer->field(QStringLiteral("projectTitle"))->text(), coast->title);
    EXPECT_FALSE(story->findChild<QWidget *>(QStringLiteral("storyScroll"))->isVisible());
    storyShots(QStringLiteral("letter-composer"));
    letterComposer->cancelButton()->click();
    EXPECT_TRUE(waitUntil([&] {
        auto *shown = story->findChild<StoryDocumentsSection *>();
        return !documents->visible() && shown && shown->isVisible();
    }));

    // Prepare -> Call Sheet composes the sheet from the Story's shoot day in
    // the call sheets' own composer, its team editor included.
    QAction *sheetAction = story->findChild<StoryDocumentsSection *>()->prepareMenu()->actions().last();
    ASSERT_EQ(sheetAction->text(), QStringLiteral("Call Sheet"));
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
    const QUuid talentId = talentRow()->id;
    CallSheetTeamNameField *talentField = sheetTeam->card(talentId)->nameField();
    talentField->edit()->setFocus();
    QTest::keyClicks(talentField->edit(), talentName);
    QPushButton *match = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (QPushButton *button : talentField->matchButtons()) {
                if (button->accessibleName() == talentName)
                    match = button;
            }
            return match != nullptr;
        },
        kStandInFinishes))
        << talentName.toStdString();
    match->click();
    const std::optional<CallSheetTeamRow> talent = talentRow();
    ASSERT_TRUE(talent && talent->contactId) << "the picked contact links the row";
    ASSERT_TRUE(waitUntil([&] { return sheetTeam->lookups().record(*talent->contactId).has_value(); }, kStandInFinishes));
    CallSheetAgentChoice *talentAgents = sheetTeam->agentChoice(talent->id);
    ASSERT_NE(talentAgents, nullptr);
    // The talent's one agent on file, of the agency on file, is offered at once.
    ASSERT_EQ(agentsOnFile.size(), 1);
    EXPECT_TRUE(talentAgents->buttonCaptions().contains(QStringLiteral("Use ") + agentsOnFile.first()))
        << talentAgents->buttonCaptions().join(u'|').toStdString();
    talentAgents->toggleChooser();
    QStringList offeredAgents;
    for (const QString &caption : talentAgents->buttonCaptions()) {
        if (caption.endsWith(QStringLiteral(" \u00B7 On file in Directory")))
            offeredAgents << caption.section(QStringLiteral(" \u00B7 "), 0, 0);
    }
    EXPECT_EQ(offeredAgents, agentsOnFile);
    for (QWidget *up = talentAgents->parentWidget(); up; up = up->parentWidget()) {
        if (auto *form = qobject_cast<QScrollArea *>(up)) {
            form->ensureWidgetVisible(talentAgents);
            break;
        }
    }
    storyShots(QStringLiteral("callsheet-composer-talent-agents"));
    talentAgents->toggleChooser();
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
            for (const StoryDocumentLink &link : documents->source()->documents.value_or(QList<StoryDocumentLink>())) {
                if (!link.isLetter() && !linkedBefore.contains(link.documentId))
                    saved = link;
            }
            return saved.has_value();
        },
        kStandInFinishes))
        << "the Story links the saved sheet";
    CallSheetState &callSheets = session->callSheetState();
    await(callSheets.reload(documents->source()->tenantId), kStandInFinishes);
    const std::optional<CallSheetRead> listed = callSheets.sheetWithId(saved->documentId);
    ASSERT_TRUE(listed) << "the Documents page lists the sheet saved from the Story";
    EXPECT_EQ(listed->productionTitle, saved->title);

    story->findChild<QAbstractButton *>(QStringLiteral("closeStory"))->click();
    EXPECT_TRUE(waitUntil([&] { return !desk().openedStory(); })) << "the close button closes it";

    // A Story with a letter lists it, with its amend action.
    const auto ateliers = std::find_if(desk().storyData()->stories.begin(), desk().storyData()->stories.end(),
                                       [](const EditorialStory &s) { return s.title == QStringLiteral("Inside the Ateliers"); });
    ASSERT_NE(ateliers, desk().storyData()->stories.end());
    desk().openStory(ateliers->id);
    QWidget *row = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            SheetHost *shown = shownSheetUnder(stage->shell());
            story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
            row = story ? story->findChild<QWidget *>(QStringLiteral("storyDocumentRow")) : nullptr;
            return row && story->sheet().id() == ateliers->id;
        },
        kStandInFinishes));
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

TEST_F(DeskShellTest, ByStoryShowsTheCatalogueOverTheDesksStoriesAndItsSelection)
{
    desk().showPage(QStringLiteral("By Story"));
    ASSERT_NO_THROW(await(desk().reloadIfFilterChanged(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk().storyPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_EQ(view().content(), EditorialDeskView::Content::byStory);
    auto *catalogue = view().findChild<EditorialStoryCatalogueView *>();
    ASSERT_NE(catalogue, nullptr);
    EXPECT_TRUE(catalogue->isVisible());
    ASSERT_TRUE(desk().storyData().has_value());
    EXPECT_GE(desk().storyData()->stories.size(), 6) << "the demo's Stories";
    EXPECT_EQ(catalogue->table()->model()->rowCount(), desk().storyData()->stories.size());

    // The catalogue's choices are the store's.
    catalogue->moveFocus(1);
    EXPECT_TRUE(desk().selectedStory().has_value());
    catalogue->searchField()->setText(QStringLiteral("Harbour"));
    emit catalogue->searchField()->textEdited(QStringLiteral("Harbour"));
    EXPECT_EQ(desk().filters().storyQuery, QStringLiteral("Harbour"));
    EXPECT_EQ(catalogue->table()->model()->rowCount(), 1);
    screenshots(QStringLiteral("by-story"));
}

TEST_F(DeskShellTest, ProductionListsTheDemoIssuesStories)
{
    desk().showPage(QStringLiteral("Production"));
    ASSERT_NO_THROW(await(desk().reloadIfFilterChanged(), kStandInFinishes));
    ASSERT_TRUE(waitUntil([&] { return desk().storyPhase() == EditorialLoad::loaded; }, kStandInFinishes));
    ASSERT_EQ(view().content(), EditorialDeskView::Content::production);
    auto *page = view().findChild<EditorialProductionView *>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    ASSERT_EQ(page->pageState(), EditorialProductionView::PageState::list);
    EXPECT_GT(page->canvas().count(), 0);
    screenshots(QStringLiteral("production"));
}

TEST_F(DeskShellTest, AConversationSourceForThisWorkspaceOpensItsStoryOnTheDesk)
{
    const EditorialStoryWorkspace stories = await(desk().readStories(), kStandInFinishes);
    ASSERT_FALSE(stories.stories.isEmpty());
    const QUuid story = stories.stories.first().id;
    ContextDestination source;
    source.subjectType = QStringLiteral("editorial_story");
    source.subjectId = story;
    source.threadId = QUuid::createUuid();
    source.actor = desk().access()->actorId;
    source.tenant = QUuid::createUuid();
    ContextSignalBus::shared().postSource(source);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view().viewState().discussionDestination) << "another workspace's source is dropped";

    source.tenant = session->context().tenantId;
    ContextSignalBus::shared().postSource(source);
    ASSERT_TRUE(waitUntil([&] { return desk().openedStory() == story; }, kStandInFinishes));
    ASSERT_TRUE(view().viewState().discussionDestination.has_value());
    EXPECT_EQ(view().viewState().discussionDestination->threadId, source.threadId)
        << "the Story's discussion button opens the thread from it";
    desk().closeStory();
    EXPECT_FALSE(view().viewState().discussionDestination) << "closing the Story ends the routed discussion";
}

} // namespace
} // namespace orvo::test
