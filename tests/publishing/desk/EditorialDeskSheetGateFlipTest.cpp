// The desk's sheets that hold typed input, in the console's shell over the
// demo workspace, through the gate-flip table: what was typed survives the
// gate, the module switch and the window's close.
#include "DeskShellFixture.h"

#include "design/document/DocumentKit.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "platform/async/CancelToken.h"
#include "platform/async/SleepFor.h"
#include "platform/json/UuidText.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialManualFields.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/references/views/EditorialMoodboardView.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootEditor.h"
#include "publishing/shoots/views/SharedShootPanel.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/page/TovelRelationshipWorkspaceView.h"
#include "support/SheetGateFlip.h"
#include "support/ShellSheetStage.h"
#include "support/StandIn.h"

#include <QAbstractButton>
#include <QAction>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Each row of the table names a sheet and gives three callbacks: one that opens it and returns its
// SheetHost, one that types into it and one that reads the text back. The lambdas before the table
// build those callbacks. The loop at the end hands the rows one at a time to runSheetGateFlipRow
// and then closes whatever the row opened, so that the next one starts from the bare desk.
TEST_F(DeskShellTest, TheDeskSheetsThatHoldTypedInputSurviveTheGateTheModuleSwitchAndTheWindowsClose)
{
    // Kept as a copy of the entry, not a pointer into the workspace, because the workspace is read
    // again when the desk resets. The "contributor details" row uses its id long after this loop.
    std::optional<EditorialEntry> typed;
    for (const EditorialEntry &entry : desk().workspace()->entries) {
        // The entry must be of kind "manual" and belong to the selected Issue, so an Issue has to
        // be selected by now: selectedIssue() is dereferenced unchecked. The loop runs on after a
        // match, so with several such people the last one is kept.
        if (entry.identity.kind == QLatin1String("manual") && entry.issueId == *desk().selectedIssue())
            typed = entry;
    }
    ASSERT_TRUE(typed.has_value()) << "the demo's person typed by hand";
    // This finder and the ones after it look the field up anew from the sheet's present content
    // and hold no widget pointer, since the sheet may build its form again between typing and
    // reading. A sheet that is empty or shows another form gives null, because qobject_cast passes
    // null through. That also lets a finder serve as a wait condition.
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
    // The manual fields sit somewhere inside the sheet's content, so this searches its children
    // instead of casting the content itself.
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
    // Turns a finder into a row's typing callback. The finder is captured by value because the
    // callback outlives this call. The assertion ends just the callback when the field is missing;
    // the test itself goes on to what follows.
    const auto typeInto = [](std::function<QLineEdit *(SheetHost &)> field) {
        return [field](SheetHost &sheet, const QString &text) {
            QLineEdit *edit = field(sheet);
            ASSERT_NE(edit, nullptr);
            typeIntoLineEdit(*edit, text);
        };
    };
    // The reading half for the same finder. A missing field reads as an empty string, the same as
    // a field that has lost its text, so a row needs no separate answer for a field that is gone.
    const auto readFrom = [](std::function<QLineEdit *(SheetHost &)> field) {
        return [field](SheetHost &sheet) {
            QLineEdit *edit = field(sheet);
            return edit ? edit->text() : QString();
        };
    };
    // The Story search of the contributor's "Link Story" sheet.
    const auto linkSearch = [](SheetHost &sheet) -> QLineEdit * {
        QWidget *content = sheet.content();
        // The class is matched by its meta-object name, namespace included, so no header for it is
        // needed here. The compiler does not check these strings: after a rename of the view or
        // the picker this finder would return null.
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
        // The order matters: the desk must be loaded and writable first, then Story reads are
        // asked for, and an explicit load follows just when no Story data is there yet. The wait's
        // result is not checked, so after 8 seconds the steps go on regardless.
        waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); }, std::chrono::seconds(8));
        desk().storyReadsRequested = true;
        if (!desk().storyData())
            await(desk().load(true, false, false), kStandInFinishes);
        // Needs Story data with at least one Story in it: both the data and its first element are
        // used unchecked.
        desk().openStory(desk().storyData()->stories.first().id);
    };
    const auto outputTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *form = sheet.content() ? sheet.content()->findChild<EditorialOutputFormView *>() : nullptr;
        // findChild looks at descendants and never at the object it is called on, so a form that
        // is itself the sheet's content has to be found by the cast.
        if (!form)
            form = qobject_cast<EditorialOutputFormView *>(sheet.content());
        return form ? form->titleField() : nullptr;
    };
    const auto sheetStoryTitle = [](SheetHost &sheet) -> QLineEdit * {
        auto *story = qobject_cast<EditorialStorySheetView *>(sheet.content());
        if (!story)
            return nullptr;
        // This finder also acts: when the sheet is not in editing, it clicks the title so that the
        // edit field appears. Polled in a wait, an early try clicks and that try or a later one
        // finds the field. The editing() check keeps further tries from clicking again while an
        // edit is under way.
        if (auto *begin = story->findChild<QAbstractButton *>(QStringLiteral("storyTitle")); begin && !story->sheet().editing())
            begin->click();
        return story->findChild<QLineEdit *>(QStringLiteral("storyEditField"));
    };
    // The relationship page of Ada Voss's portfolio lead in the desk's sheet,
    // once its history shows; `then` opens what is typed into.
    const auto relationshipPage = [&](std::function<SheetHost *(TovelRelationshipWorkspaceView &page)> then) {
        // The opener is stored in the table and run later, so `then` is copied into it. The rest
        // is captured by reference and lives until the test ends.
        return [&, then]() -> SheetHost * {
            waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); }, std::chrono::seconds(8));
            TovelRelationshipState *store = desk().relationships();
            // A store that already has data is used as it is; an empty one is refreshed first.
            // Without a store, or when the refresh reports failure, the opener returns null before
            // data() is dereferenced below.
            if (!store || (!store->data() && !await(store->refresh(), kStandInFinishes)))
                return nullptr;
            std::optional<QUuid> portfolio;
            for (const TovelOpportunity &lead : store->data()->opportunities)
                if (lead.title == QLatin1String("Portfolio story"))
                    portfolio = lead.id;
            // The page is opened by setting the view state's discussionOpportunity, not by a call
            // on the sheet. If no lead has the title, an empty value is set, and unless the page
            // shows anyway the wait below runs out and the opener returns null.
            view().viewState().update(view().viewState().discussionOpportunity, portfolio);
            TovelRelationshipWorkspaceView *page = nullptr;
            waitUntil([&] {
                SheetHost &sheet = view().sheets().relationshipSheet();
                page = sheet.isShown() ? qobject_cast<TovelRelationshipWorkspaceView *>(sheet.content()) : nullptr;
                // A shown page is not enough: the callbacks work on its history and on controls
                // that depend on the store, so the events must be there and the store must be
                // idle.
                return page && !page->state().historyColumnEvents().isEmpty() && !store->isBusy();
            }, kStandInFinishes);
            return page ? then(*page) : nullptr;
        };
    };
    // The field on screen: a closed gate empties the relationship store, so
    // the page shows its pieces again once it has read the store anew.
    const auto shownChild = []<typename Field>(QWidget *under, const QString &name) -> Field * {
        // Takes the visible widget of that type and name, as a hidden one of the same name may
        // exist beside it. With a null parent the list is empty, so the wait runs its full time
        // and null comes back.
        Field *shown = nullptr;
        waitUntil([&] {
            for (Field *field : under ? under->findChildren<Field *>(name) : QList<Field *>())
                if (field->isVisible())
                    shown = field;
            return shown != nullptr;
        }, kStandInFinishes);
        return shown;
    };
    // Field appears in the lambda's return type but not in its parameters, so it cannot be deduced
    // and the call operator is named in full. Each call does its own waiting, up to
    // kStandInFinishes, before it gives null.
    const auto composer = [&](SheetHost &sheet) {
        return shownChild.operator()<QLineEdit>(sheet.content(), QStringLiteral("leadUpdateComposerField"));
    };
    const auto noteBody = [&](SheetHost &sheet) {
        return shownChild.operator()<QPlainTextEdit>(sheet.content(), QStringLiteral("historyNoteBody"));
    };
    // The title of the letter composer the Story's document page shows.
    const auto storyLetterTitle = [](SheetHost &sheet) -> QLineEdit * {
        // Walks from the Story view to its document host and on to the composer, and any missing
        // link makes the rest null. A composer that exists but is hidden counts as no field, so
        // nothing is typed into a page that is not on screen.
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
        // `caption` and `field` are copied because the opener runs after storyDocument has
        // returned.
        return [&, caption, field]() -> SheetHost * {
            openFirstStory();
            SheetHost *shown = nullptr;
            QAction *action = nullptr;
            waitUntil([&] {
                // Each try looks up the sheet, the Story, its section and the action again, and
                // the action is cleared first. A pointer from an earlier try could belong to a
                // menu that has since been rebuilt.
                shown = shownSheetUnder(stage->shell());
                auto *story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
                auto *section = story ? story->findChild<StoryDocumentsSection *>() : nullptr;
                action = nullptr;
                // An earlier row's document is still held by the Story: it
                // goes first, or the Story would show it again instead.
                if (StoryDocumentState *documents = story ? story->sheet().documents() : nullptr;
                    documents && documents->editor()) {
                    // Closing the editor uses up this try. The menu is looked at on a later one,
                    // when the Story no longer holds the earlier document.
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
                // Checked again here because the loop tested the captioned action, while the one
                // chosen may be the first day in its submenu. If "Call Sheet" is enabled but its
                // first day is not, the wait goes on.
                return action && action->isEnabled();
            }, kStandInFinishes);
            if (!action)
                return nullptr;
            action->trigger();
            // `shown` cannot be null here: an action is found only in a try that also found the
            // sheet, and both come from the same last try. The sheet is returned even if the field
            // has not appeared by the end of the wait.
            waitUntil([&] { return field(*shown) != nullptr; }, kStandInFinishes);
            return shown;
        };
    };
    // The shoot editor of the first demo Story with a shoot, opened from its
    // Shoot panel for `action` (on the first shoot and its first day).
    const auto shootEditor = [&](const char *action) {
        // `action` is kept as a bare pointer, which holds because the rows pass string literals.
        return [&, action]() -> SheetHost * {
            openFirstStory();
            SharedShootPanel *panel = nullptr;
            SharedShootState *shoots = nullptr;
            QPointer<EditorialStorySheetView> storyView;
            waitUntil([&] {
                SheetHost *shown = shownSheetUnder(stage->shell());
                auto *story = shown ? qobject_cast<EditorialStorySheetView *>(shown->content()) : nullptr;
                // The Shoot panel is chosen inside the wait, since the Story view may not exist on
                // the first try. The comparison avoids setting it again on each later try.
                if (story && story->sheet().panel() != QLatin1String("Shoot"))
                    story->sheet().setPanel(QStringLiteral("Shoot"));
                // The panel on screen: a rebuilt body leaves its old one behind until it goes.
                panel = nullptr;
                for (SharedShootPanel *each : story ? story->findChildren<SharedShootPanel *>() : QList<SharedShootPanel *>())
                    if (each->isVisible())
                        panel = each;
                shoots = story ? story->sheet().shootState() : nullptr;
                // A QPointer, so that it turns null if the Story view is destroyed while the
                // editor is opening; the wait for the editor's sheet reads it on each try.
                storyView = story;
                return panel && shoots && shoots->canEdit() && !shoots->workspace()->shoots.isEmpty()
                       && !shoots->workspace()->shoots.first().days.isEmpty();
            }, kStandInFinishes);
            // The wait may have run out with just some of these in place, so they are checked
            // again before first() is called on the list of shoots.
            if (!panel || !shoots || !shoots->workspace() || shoots->workspace()->shoots.isEmpty())
                return nullptr;
            // A copy, so that it does not depend on the workspace staying unchanged while the
            // editor opens.
            const SharedShoot shoot = shoots->workspace()->shoots.first();
            // "create" starts from nothing, so both the shoot and the day are passed as nullopt.
            // Another action, such as "day_complete", gets the first shoot and that shoot's first
            // day, or no day if the shoot has none.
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
            // Waits for the Story's data and the right to edit as well as for the view, because
            // the item sheets are opened from the current Story. When time runs out, the result of
            // the last try is returned, which may be null.
            return story && story->sheet().currentStory() && story->sheet().canEdit();
        }, kStandInFinishes);
        return story;
    };
    // One of the Story sheet's item sheets, opened by `start` once the desk's
    // first Story shows in its sheet.
    const auto storyItem = [&](StorySheetItem item, std::function<void(EditorialStorySheet &)> start,
                               std::function<QLineEdit *(SheetHost &)> field) {
        // `start` runs once, between the Story showing and the wait for its item sheet. It is
        // given the sheet's state and may itself reload the desk, as the commission and release
        // rows do.
        return [&, item, start, field]() -> SheetHost * {
            openFirstStory();
            EditorialStorySheetView *story = shownStory();
            if (!story)
                return nullptr;
            start(story->sheet());
            SheetHost *shown = nullptr;
            waitUntil([&] {
                shown = story->itemSheet(item);
                // The item sheet has to be shown and its field found, so the typing that follows
                // has somewhere to go.
                return shown && shown->isShown() && field(*shown);
            }, kStandInFinishes);
            return shown;
        };
    };
    const auto reasonOf = [](const QString &name) {
        return [name](SheetHost &sheet) -> QLineEdit * {
            // Hidden fields count as missing, so a wait on this finder ends when the reason can
            // really be typed.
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
            // A Story that already has a commission keeps it, with its cycle and revision, so
            // calling this a second time adds nothing here.
            if (row.value(QStringLiteral("id")).toString().toLower() == story && !row.contains(QStringLiteral("commission")))
                row.insert(QStringLiteral("commission"), QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                                     {"state", "commissioned"}, {"cycle", 1}, {"revision", 1},
                                                                     {"actor_name", stood->actorName},
                                                                     {"updated_at", "2026-12-01T09:00:00Z"}});
        }
        if (bookFirstCandidate) {
            for (QJsonObject &row : stood->candidates) {
                // Skips candidates of other Stories and those already booked. The loop stops after
                // one booking, so each call books at most one more candidate of the Story.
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
        // Without this read the desk would go on showing the Story as it was before the rows were
        // changed.
        await(desk().load(true, false, false), kStandInFinishes);
    };
    // Serves both as the condition to wait on and as the lookup afterwards. It returns a copy of
    // the first visible candidate whose booking state is "booked", or nothing.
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
        // Starts the edit by a click, as the title's finder does. Both editors carry the object
        // name "storyEditField", so the widget type tells them apart: the title is a QLineEdit and
        // the brief a QPlainTextEdit.
        if (auto *begin = story->findChild<QAbstractButton *>(QStringLiteral("storyConcept")); begin && !story->sheet().editing())
            begin->click();
        return story->findChild<QPlainTextEdit *>(QStringLiteral("storyEditField"));
    };
    // The desk's first Story in its sheet, once `field` of it is on screen.
    const auto storyShowing = [&](auto field) {
        return [&, field]() -> SheetHost * {
            openFirstStory();
            SheetHost *shown = nullptr;
            // With the title and brief finders this wait does more than look: calling `field` also
            // puts the sheet into editing.
            waitUntil([&] {
                shown = shownSheetUnder(stage->shell());
                return shown && field(*shown);
            });
            return shown;
        };
    };
    // The order inside a row is name, open, type, read. The rows run from top to bottom on one
    // shell and one desk.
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
             // The person is selected and the page set to "edit" before the sheet is opened, so
             // the sheet comes up for this entry with its fields showing.
             desk().selectEntry(typed->id);
             view().viewState().update(view().viewState().contactPage, QStringLiteral("edit"));
             return open();
         },
         typeInto(contactName), readFrom(contactName)},
        {"board position",
         [&] {
             // The board editor is opened through the sheets object and not through the view
             // state's sheet, which is why the loop closes it with a call of its own.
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
             // Looks the field up without the click that sheetStoryTitle makes, so reading the
             // text cannot start a new edit.
             auto *field = story ? story->findChild<QLineEdit *>(QStringLiteral("storyEditField")) : nullptr;
             // Three cases: the field's text if it is on the sheet, else the text the Story sheet
             // holds, else an empty string when no Story is shown.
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
                 // The references must be editable as well as the board visible before the folder
                 // editor is asked for.
                 return board && references && references->canEdit();
             }, std::chrono::seconds(8));
             if (!board)
                 return nullptr;
             board->openFolderEditor(std::nullopt);
             waitUntil([&] { return board->folderSheet()->isShown(); });
             // This is the board's own sheet, lying over the Story's, so the typing and reading
             // callbacks get the one that holds "folderName".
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
                 // The `!entry` test keeps the first person who is not archived; later ones are
                 // passed over.
                 if (!e.archived && !entry)
                     entry = e;
             }
             if (!entry)
                 return nullptr;
             // Set before the sheet is asked for, so that "Link Story" already knows its
             // contributor when it opens.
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
             // The page is switched to general updates first, and the wait then asks for a
             // composer that is enabled as well as visible.
             page.state().setGeneralUpdates(true);
             SheetHost *sheet = &view().sheets().relationshipSheet();
             waitUntil([&] { return composer(*sheet) && composer(*sheet)->isEnabled(); }, kStandInFinishes);
             return sheet;
         }),
         typeInto(composer), readFrom(composer)},
        {"the relationship page's update edit",
         relationshipPage([&](TovelRelationshipWorkspaceView &page) -> SheetHost * {
             for (const TovelRelationshipEvent &entry : page.state().historyColumnEvents()) {
                 // Once a note is being edited, editingNote() stops the remaining events from
                 // starting another, so the first event that shows its note buttons is the one
                 // opened.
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
             // The note already has text. Selecting it makes the typing replace it; otherwise the
             // text read back would be the old and the new together.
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
             // Selected first for the same reason as the note: the typed text replaces the brief
             // instead of adding to it.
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
                       // The sheet was opened before the commission existed, so it has to catch up
                       // with the reload and be idle before the review is opened on its current
                       // Story.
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
                       // Looked up again because the wait may have ended without a booking. In
                       // that case no review is opened, and storyItem's wait for the sheet runs
                       // out.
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
            // The requested time is ignored and 250 ms used instead, so a 5 s pause becomes a
            // twentieth of that. The token is passed on, so cancelling still reaches the sleep.
            return sleepFor(std::chrono::milliseconds(250), std::move(token));
        });
        runSheetGateFlipRow(flip, row);
        // The four calls undo four ways of opening: the relationship page through the view state,
        // a sheet set on the view state, the board editor and the Story. Anything left open could
        // be taken by the next row's shownSheetUnder for its own sheet.
        view().viewState().update(view().viewState().discussionOpportunity, std::optional<QUuid>());
        view().viewState().dismissSheet();
        view().sheets().closeBoardEditor();
        desk().closeStory();
    }
}

} // namespace
} // namespace orvo::test
