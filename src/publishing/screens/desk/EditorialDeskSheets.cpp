/*
 * Turns the desk's state into modal sheets. sync() compares each driving value with the request on
 * its SheetHost and raises or drops the sheet; the host's content callback then builds the page
 * from that same value. The dismissal callbacks run the other way and clear the value, so state
 * and sheet agree whichever side ended it. The relationship sheet is settled first because it can
 * hand a Story on, and the Story sheet waits while a desk sheet is set. Pages from other areas
 * come through factories in the view's inputs.
 */
#include "publishing/screens/desk/EditorialDeskSheets.h"

#include "appstate/AppState.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/UnavailableFormPage.h"
#include "design/sheet/SheetHost.h"
#include "directory/contactform/DirectoryCreationAdapter.h"
#include "publishing/board/EditorialBoardState.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "publishing/contacts/views/EditorialContactDetailsSheet.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/screens/desk/EditorialRemovalConfirmation.h"
#include "publishing/forms/EditorialIssueForm.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/forms/views/EditorialIssueFormView.h"
#include "publishing/forms/views/EditorialManualFields.h"
#include "publishing/shared/views/EditorialPendingActionsView.h"
#include "publishing/forms/views/ContributorStoryLinkView.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/stories/views/EditorialNewStoryFormView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "workspace/AreaRegistration.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

// A sheet whose form comes with a later version: its name, a word that it is
// not here yet and a way out.
QWidget *deskSheetPlaceholder(const QString &title, std::function<void()> close, QWidget *parent)
{
    return unavailableFormPage(title, std::move(close), QSize(520, 320), QStringLiteral("deskSheetPlaceholder"), parent);
}

// A value without a case of its own, such as newIssue, falls back to its sheet id.
QString deskSheetTitle(EditorialSheet sheet)
{
    switch (sheet) {
    case EditorialSheet::linkStory:
        return QStringLiteral("Link to a Story");
    case EditorialSheet::newStory:
        return QStringLiteral("New Story");
    case EditorialSheet::developStory:
        return QStringLiteral("Develop a Story");
    case EditorialSheet::agencies:
        return QStringLiteral("Agencies");
    case EditorialSheet::contact:
        return QStringLiteral("Contributor details");
    default:
        return editorialSheetId(sheet);
    }
}

} // namespace

// Only wires the hosts. Nothing here calls sync(), so a value already set in the view state is not
// requested until the first sync(). Both states are kept by reference and must outlive this
// object, which is a Qt child of the host widget.
EditorialDeskSheets::EditorialDeskSheets(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *host)
    : QObject(host), m_desk(desk), m_view(view), m_host(host)
{
    // Read once for all the hosts made below: a gate source put into the inputs later does not
    // reach them.
    AppState *gate = view.inputs().gateSource;
    const auto make = [&](SheetHost::Content content, std::function<void()> dismissed) {
        if (gate)
            return new SheetHost(host, gate, std::move(content), std::move(dismissed));
        return new SheetHost(host, nullptr, std::move(content), std::move(dismissed));
    };
    m_deskSheet = make([this](QDialog &dialog) { return deskSheetContent(dialog); },
                       [this] {
                           // The record goes first, so a sync() that runs inside dismissSheet()
                           // does not compare against the sheet just closed.
                           m_builtSheet.reset();
                           m_view.dismissSheet();
                       });
    m_story = make(
        [this](QDialog &dialog) -> QWidget * {
            // The Story is read when the content is built, not when it was requested; if it has
            // been closed by then, there is no content.
            const std::optional<QUuid> story = m_desk.openedStory();
            if (!story)
                return nullptr;
            // Filled anew for each Story sheet, so the inputs are taken as they stand at that
            // moment. A seam whose factory is not set stays empty in the parts.
            StorySheetItemParts parts;
            parts.reviews = storyReviewSeams();
            parts.openIdentity = m_view.inputs().openIdentity;
            parts.directory = m_view.inputs().directory;
            parts.images = m_view.inputs().images;
            parts.gate = m_view.inputs().gateSource;
            parts.relationshipPage = m_view.inputs().makeRelationshipPage;
            parts.letterheadSheet = m_view.inputs().makeLetterheadSheet;
            // The lambdas here and below name references into the inputs but capture them by
            // value, so each holds its own copy of the callback and does not depend on the inputs
            // staying unchanged.
            if (const auto &open = m_view.inputs().openLetter) {
                // After the press returns: the Story sheet closes and the
                // letters page takes the module, neither under the button.
                parts.openLetter = [open, desk = QPointer<EditorialDeskState>(&m_desk)](QUuid letter) {
                    // A zero timer runs the work in a later turn of the event loop. The desk is
                    // its context object, so Qt drops the call if the desk is destroyed first.
                    QTimer::singleShot(0, desk.data(), [open, desk, letter] {
                        if (!desk)
                            return;
                        desk->closeStory();
                        open(letter);
                    });
                };
            }
            if (const auto &entry = m_view.inputs().makeDiscussionEntry) {
                // This part captures the object itself and reads both states when called, so it
                // must not be called after the object is gone.
                parts.discussion = [entry, this](const QUuid &id, QWidget *parent) {
                    return entry(m_desk, m_view,
                                 EditorialDiscussionEntryRequest{QStringLiteral("editorial_story"), id, true, {}}, parent);
                };
            }
            if (const auto &section = m_view.inputs().representationSection) {
                // The desk's own entry of the person when it lists one: its representation is read already.
                parts.representation = [section, desk = QPointer<EditorialDeskState>(&m_desk)](
                                           const EditorialIdentity &identity, bool editable, QWidget *parent) -> QWidget * {
                    // Starts as a bare entry that carries just the identity, which is what the
                    // section gets when the desk lists no match.
                    EditorialEntry entry;
                    entry.identity = identity;
                    // Two missing contact ids would compare equal, so an identity without one
                    // skips the search instead of picking up an unrelated entry that has none
                    // either.
                    if (desk && desk->workspace() && identity.contactId) {
                        // The loop does not stop at a match: if two entries share the contact id,
                        // the later one is used.
                        for (const EditorialEntry &listed : desk->workspace()->entries) {
                            if (listed.identity.contactId == identity.contactId)
                                entry = listed;
                        }
                    }
                    return section(entry, editable, parent);
                };
            }
            if (const auto &leads = m_view.inputs().makeStoryOpportunities) {
                parts.opportunities = [leads, desk = &m_desk](EditorialStorySheet &sheet, QWidget *parent) {
                    // A lead may be chosen after the Story sheet is gone; the guarded pointer is
                    // null then and the choice does nothing.
                    QPointer<EditorialStorySheet> opened(&sheet);
                    return leads(*desk, sheet.id(), [opened](const QUuid &lead) {
                        if (opened)
                            opened->openOpportunity(lead);
                    }, parent);
                };
            }
            return makeStorySheetView(m_desk, *story, [this] { m_desk.closeStory(); }, m_view.viewport, &dialog,
                                      std::move(parts));
        },
        [this] {
            m_builtStory.reset();
            m_desk.closeStory();
        });
    // "Discard" over the Story also ends its document page's composer, whose
    // copy would otherwise be protected again as the sheet goes.
    connect(m_story, &SheetHost::inputDiscarded, this, [this] {
        // The cast gives null when the host has no content or shows another kind of widget, and
        // then there is no composer to end.
        if (auto *story = qobject_cast<EditorialStorySheetView *>(m_story->content()))
            story->discardDocumentInput();
    });
    m_boardEditor = make([this](QDialog &dialog) { return boardEditorContent(dialog); },
                         [this] {
                             // This sheet's driving value lives here and not in the view state. It
                             // has to be cleared on dismissal, or the next sync() would raise the
                             // sheet again.
                             m_builtEditor.reset();
                             m_editor.reset();
                         });
    m_removal = make([this](QDialog &dialog) { return new EditorialRemovalConfirmation(m_desk, m_view, &dialog); },
                     [this] { m_view.update(m_view.shortlistRemoval, std::optional<EditorialEntry>()); });
    m_relationship = make(
        [this](QDialog &dialog) -> QWidget * {
            // Clears just the lead and leaves storyAfterRelationship alone, so a Story chosen on
            // the page survives the closing.
            const auto close = [this] { m_view.update(m_view.discussionOpportunity, std::optional<QUuid>()); };
            QWidget *page = nullptr;
            const auto &makePage = m_view.inputs().makeRelationshipPage;
            // The page needs the factory, a lead and the relationship store. If one is missing, or
            // the factory returns null, the placeholder takes its place.
            if (makePage && m_view.discussionOpportunity && m_desk.relationships()) {
                EditorialRelationshipPageRequest request;
                request.opportunity = m_view.discussionOpportunity;
                request.viewport = m_view.viewport;
                request.openDirectory = m_view.inputs().openIdentity;
                // The Story opens once the sheet has gone (sync()).
                request.openStory = [this, close](const QUuid &story) {
                    // Stored before close(), because clearing the lead may already lead to the
                    // sync() that looks for this value.
                    m_view.storyAfterRelationship = story;
                    close();
                };
                request.close = close;
                page = makePage(m_desk, request, &dialog);
            }
            if (!page)
                page = deskSheetPlaceholder(QStringLiteral("Relationship"), close, &dialog);
            // The size is taken from the viewport at build time and also applies to the
            // placeholder; a later change of the window does not resize the page from here.
            page->setFixedSize(relationshipSize(m_view.viewport));
            return page;
        },
        [this] {
            // Both this callback and sync() can pick up the chosen Story. Each empties the value
            // as it reads it, so whichever comes first opens the Story and the other finds
            // nothing.
            m_view.update(m_view.discussionOpportunity, std::optional<QUuid>());
            // A Story chosen on the relationship page opens once the sheet is gone.
            if (const std::optional<QUuid> story = std::exchange(m_view.storyAfterRelationship, std::nullopt))
                m_desk.openListedStory(*story);
        });
}

EditorialDeskSheets::~EditorialDeskSheets() = default;

// The upper limit is applied last, the lower one before it. A viewport of 1000 by 700 gives 936 by
// 636, and 1400 by 900 is held to 1050 by 760. At 600 wide the lower limit gives 680, which is
// wider than the viewport.
QSize EditorialDeskSheets::agencyLibrarySize(QSize viewport)
{
    return {std::min(std::max(viewport.width() - 64, 680), 1050), std::min(std::max(viewport.height() - 64, 480), 760)};
}

// Has no lower limit, unlike the agency library: 1300 by 800 gives 1180 by 736, and a width of 600
// gives 536.
QSize EditorialDeskSheets::relationshipSize(QSize viewport)
{
    return {std::min(viewport.width() - 64, 1180), std::min(viewport.height() - 64, 820)};
}

// Looks at the hosts' requests, not at the driving values, so a value changed since the last
// sync() does not count yet.
bool EditorialDeskSheets::anyRequested() const
{
    return m_deskSheet->isRequested() || m_story->isRequested() || m_removal->isRequested()
           || m_relationship->isRequested() || m_boardEditor->isRequested();
}

// sync() tells requests apart by the editor's id alone. An editor with a new id replaces the form
// on show; one with the same id leaves that form up.
void EditorialDeskSheets::openBoardEditor(EditorialBoardEditor editor)
{
    m_editor = std::move(editor);
    sync();
}

void EditorialDeskSheets::closeBoardEditor()
{
    m_editor.reset();
    sync();
}

QWidget *EditorialDeskSheets::boardEditorContent(QDialog &dialog)
{
    // The editor may have been cleared between the request and the build.
    if (!m_editor)
        return nullptr;
    const auto close = [this] { closeBoardEditor(); };
    // A Story for a slot (or for the board's Issue) starts in the desk's selected Issue.
    if (m_editor->kind == QLatin1String("story"))
        return new EditorialNewStoryFormView(
            m_desk, {.initialIssue = m_desk.selectedIssue(), .initialSlot = m_editor->slot}, close, &dialog);
    // Casting the address makes a board of another type come back as null instead of throwing, and
    // the placeholder covers that case.
    auto *board = dynamic_cast<EditorialBoardState *>(&m_desk.board());
    if (!board)
        return deskSheetPlaceholder(QStringLiteral("Board"), close, &dialog);
    return new EditorialBoardStructureFormView(m_desk, *board, *m_editor, close, &dialog);
}

// Can be called at any time and as often as needed. The order counts: the relationship step may
// open a Story, and the Story step must read the desk after that.
void EditorialDeskSheets::sync()
{
    // The relationship page asked for a Story and went: the Story opens now,
    // before the Story sheet follows the desk's opened Story below.
    const bool relationshipWasUp = m_relationship->isRequested();
    // The request is noted before this line and compared after it, so only a sheet that goes down
    // in this very call hands its Story on.
    m_relationship->setRequested(m_view.discussionOpportunity.has_value());
    if (relationshipWasUp && !m_relationship->isRequested()) {
        // Taking the value empties it, so the Story does not open a second time on the next call.
        if (const std::optional<QUuid> chosen = std::exchange(m_view.storyAfterRelationship, std::nullopt))
            m_desk.openListedStory(*chosen);
    }

    // Another value replaces the form: the old one goes before the new one is built.
    if (m_builtSheet != m_view.sheet && m_deskSheet->isRequested())
        m_deskSheet->setRequested(false);
    // Recorded after the check, which needs the previous value. Going from newIssue to contact
    // drops the request and raises it again in one call; with an unchanged value the drop is
    // skipped.
    m_builtSheet = m_view.sheet;
    m_deskSheet->setRequested(m_view.sheet.has_value());

    // The Story sheet yields to the desk sheet; another Story starts a new sheet.
    const std::optional<QUuid> story = m_view.sheet ? std::nullopt : m_desk.openedStory();
    // A desk sheet makes the Story count as absent here, but the desk's opened Story is not
    // closed. Once the desk sheet is cleared, the next sync() raises the Story sheet again and it
    // is built anew.
    if (m_builtStory != story && m_story->isRequested())
        m_story->setRequested(false);
    m_builtStory = story;
    m_story->setRequested(story.has_value());

    m_removal->setRequested(m_view.shortlistRemoval.has_value());

    // Only the id is compared, so the rest of the editor can differ without causing a rebuild.
    const std::optional<QUuid> editor = m_editor ? std::optional<QUuid>(m_editor->id) : std::nullopt;
    if (m_builtEditor != editor && m_boardEditor->isRequested())
        m_boardEditor->setRequested(false);
    m_builtEditor = editor;
    m_boardEditor->setRequested(editor.has_value());
}

// Builds the page for the current sheet value, with the dialog as parent. The pages share one
// close callback that clears the value through the view state.
QWidget *EditorialDeskSheets::deskSheetContent(QDialog &dialog)
{
    if (!m_view.sheet)
        return nullptr;
    const auto close = [this] { m_view.dismissSheet(); };
    switch (*m_view.sheet) {
    case EditorialSheet::newIssue:
        // A new Issue starts from a board structure: the board's own form.
        return new EditorialBoardNewIssueFormView(m_desk, close, &dialog);
    case EditorialSheet::renameIssue: {
        const std::optional<EditorialIssue> issue = m_desk.selectedIssueRecord();
        // The view needs the form in its constructor, so the form is made first without a parent.
        // setParent() below then gives it to the view, and both go with the dialog.
        auto *form = new EditorialIssueForm(m_desk, issue);
        auto *view = new EditorialIssueFormView(form, &dialog);
        form->setParent(view);
        // With the view as context, the connection ends when the view does.
        connect(form, &EditorialIssueForm::closeRequested, view, close);
        return view;
    }
    case EditorialSheet::add: {
        EditorialPersonForm *form = EditorialPersonForm::shortlist(m_desk);
        auto *view = new EditorialPersonFormView(form, &dialog);
        // Same ownership as for the Issue form: the view takes the form over once both exist.
        form->setParent(view);
        connect(form, &EditorialPersonForm::closeRequested, view, close);
        return view;
    }
    case EditorialSheet::contact: {
        // The inspector opens it for the selected entry; one that left the shortlist has no details to show.
        const std::optional<EditorialEntry> entry = m_desk.selectedEntryRecord();
        if (!entry)
            return deskSheetPlaceholder(QStringLiteral("This contributor is no longer on the shortlist"), close,
                                        &dialog);
        return new EditorialContactDetailsSheet(m_desk, *entry, m_view.contactPage, close, contactParts(), &dialog);
    }
    case EditorialSheet::agencies: {
        // The library needs both the relationship store and its factory; otherwise the placeholder
        // appears in the same frame.
        TovelRelationshipState *relationships = m_desk.relationships();
        const auto &make = m_view.inputs().makeAgencyLibrary;
        QWidget *library = relationships && make ? make(*relationships, close, &dialog)
                                                 : deskSheetPlaceholder(deskSheetTitle(*m_view.sheet), close, &dialog);
        library->setFixedSize(agencyLibrarySize(m_view.viewport));
        return library;
    }
    case EditorialSheet::linkStory: {
        // The inspector sets the entry before it asks for the sheet.
        if (!m_view.developmentEntry)
            return deskSheetPlaceholder(deskSheetTitle(*m_view.sheet), close, &dialog);
        // Stays empty when no picker factory is set, and the link view is then built with the
        // empty picker.
        ContributorStoryPicker picker;
        if (const auto &make = m_view.inputs().makeContributorStoryPicker) {
            // Captures the desk and not this object, so the picker depends on the desk's lifetime
            // alone.
            picker = [make, desk = &m_desk](ContributorStoryPickerInputs inputs, QWidget *parent) {
                return make(*desk, inputs, parent);
            };
        }
        return new ContributorStoryLinkView(m_desk, *m_view.developmentEntry, close, std::move(picker), &dialog);
    }
    case EditorialSheet::newStory:
    case EditorialSheet::developStory: {
        // Developing starts in the entry's Issue; without an entry it is a new Story.
        EditorialNewStoryOrigin origin;
        // The sheet value is checked as well as the entry, so an entry left from an earlier
        // request does not turn a plain new Story into a developed one.
        if (*m_view.sheet == EditorialSheet::developStory && m_view.developmentEntry) {
            origin.entry = m_view.developmentEntry;
            origin.initialIssue = m_view.developmentEntry->issueId;
        }
        return new EditorialNewStoryFormView(m_desk, std::move(origin), close, &dialog);
    }
    }
    // Reached only by a value that has no case above; the sheet then has no content.
    return nullptr;
}

// The directory form is handed over as it is, set or not. The representative editor needs a
// wrapper, because its factory takes the model's inputs inside a struct of its own.
EditorialStoryReviewSeams EditorialDeskSheets::storyReviewSeams() const
{
    EditorialStoryReviewSeams seams;
    seams.directoryForm = m_view.inputs().makeDirectoryForm;
    if (const auto &make = m_view.inputs().makeRepresentativeEditor) {
        seams.representativeEditor = [make](RepresentationLinkEditorModel::Inputs inputs, QWidget *parent) {
            return make(RepresentationLinkEditorInputs{std::move(inputs)}, parent);
        };
    }
    return seams;
}

// The parts capture the desk or the directory by pointer and not this object, so those two must
// outlive the details sheet.
EditorialContactDetailsParts EditorialDeskSheets::contactParts()
{
    EditorialContactDetailsParts parts;
    EditorialDeskState *desk = &m_desk;
    parts.manualFields = [desk](EditorialManualDraft &draft, std::function<void()> edited, QWidget *parent) {
        auto *fields = new EditorialManualFields(*desk, true, parent);
        // The draft is filled in before the signal is connected, so loading it is not reported as
        // an edit.
        fields->setDraft(draft);
        // The draft is captured by reference: the caller must keep it alive for as long as the
        // fields can report edits.
        connect(fields, &EditorialManualFields::draftEdited, fields,
                [&draft, edited](const EditorialManualDraft &now) {
                    // The draft is updated before the callback runs, so edited() already sees the
                    // new values.
                    draft = now;
                    edited();
                });
        return fields;
    };
    parts.pendingActions = [desk](std::function<void()> completed, QWidget *parent) {
        auto *actions = new EditorialPendingActionsView(*desk, false, parent);
        connect(actions, &EditorialPendingActionsView::completed, actions, [completed] { completed(); });
        return actions;
    };
    parts.identityPicker = [desk](const EditorialEntry &linking, std::function<void()> close, QWidget *parent) {
        // Uses the same form view as adding to the shortlist, but with a form made for linking the
        // given entry.
        EditorialPersonForm *form = EditorialPersonForm::linking(*desk, linking);
        auto *view = new EditorialPersonFormView(form, parent);
        form->setParent(view);
        connect(form, &EditorialPersonForm::closeRequested, view, [close] { close(); });
        return view;
    };
    DirectoryState *directory = m_view.inputs().directory;
    // Without a directory or a form factory the part stays empty, so whoever uses it can tell that
    // no form is on offer.
    if (directory && m_view.inputs().makeDirectoryForm) {
        parts.directoryForm = [directory, make = m_view.inputs().makeDirectoryForm](DirectoryCreationAdapter adapter,
                                                                                     QWidget *parent) {
            return make(*directory, std::move(adapter), parent);
        };
    }
    return parts;
}

} // namespace orvo
