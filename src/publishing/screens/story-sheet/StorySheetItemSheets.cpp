/*
 * Puts together the Story sheet and what stands around it: the sheet's state, its view, the stores
 * for shoots, documents and references, and the pages that open over it. Each store is bound to
 * the sheet's Story by a function that runs at once and again on every change of the sheet, and
 * reports its own work back to the sheet. The stores are made when there is a gate, shoots before
 * documents, because the documents read the shoots' days. At the end all of them become children
 * of the view in a fixed order, which is also the order they are deleted in.
 */
#include "publishing/screens/story-sheet/StorySheetItemSheets.h"

#include "publishing/board/views/EditorialBoardConfirmation.h"
#include "publishing/production/views/EditorialScopeFormView.h"
#include "publishing/stories/StorySheetState.h"
#include "publishing/contacts/views/EditorialStoryContactDetails.h"
#include "publishing/forms/EditorialPersonForm.h"
#include "publishing/forms/views/EditorialPersonFormView.h"
#include "publishing/stories/views/EditorialOutputFormView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/StoryDocumentStores.h"
#include "backend/AuthService.h"
#include "publishing/desk/EditorialAssetSession.h"
#include "publishing/references/EditorialAssetService.h"
#include "publishing/references/EditorialMoodboardState.h"
#include "publishing/shoots/SharedShootDocumentDays.h"
#include "publishing/shoots/SharedShootState.h"

#include "design/sheet/SheetHost.h"
#include "design/sheet/UnavailableFormPage.h"
#include "workspace/AreaRegistration.h"

#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace orvo {

// Returns a function that keeps its own copy of the parts, so it can be called long after the
// caller's are gone. Each item needs its matching intent on the sheet; when that isn't set the
// answer is null and there is nothing to show. The intent is read when the item is built, so it
// must be set before the item is asked for.
StorySheetItemMaker storySheetItemMaker(StorySheetItemParts parts)
{
    return [parts](StorySheetItem item, EditorialStorySheet &sheet, std::function<void()> close, QWidget *parent) -> QWidget * {
        switch (item) {
        case StorySheetItem::scope: {
            if (!sheet.scopeIntent())
                return nullptr;
            auto *form = new EditorialScopeFormView(sheet.desk(), sheet.id(), *sheet.scopeIntent(), parent);
            QObject::connect(form, &EditorialScopeFormView::closeRequested, form, close);
            return form;
        }
        case StorySheetItem::assignment:
            return sheet.assignmentIntent()
                       ? makeAssignmentConfirmation(sheet.desk(), *sheet.assignmentIntent(), close, parent)
                       : nullptr;
        case StorySheetItem::outputRole:
            return sheet.outputRoleIntent()
                       ? makeOutputRoleConfirmation(sheet.desk(), *sheet.outputRoleIntent(), close, parent)
                       : nullptr;
        case StorySheetItem::commission:
            return sheet.commissionIntent()
                       ? makeEditorialCommissionReviewView(sheet.desk(), *sheet.commissionIntent(), close, parent)
                       : nullptr;
        case StorySheetItem::booking:
            // Passes on just the intent's id, with the reviews from the parts, where the other
            // confirmations are given the intent itself.
            return sheet.bookingIntent()
                       ? makeEditorialBookingReviewView(sheet.desk(), sheet.bookingIntent()->id, parts.reviews, close,
                                                        parent)
                       : nullptr;
        case StorySheetItem::output:
            return sheet.outputIntent()
                       ? makeEditorialOutputFormView(sheet.desk(), sheet.id(), sheet.outputIntent()->output, close, parent)
                       : nullptr;
        case StorySheetItem::candidate: {
            if (!sheet.candidateIntent())
                return nullptr;
            // The form holds the state and has to exist before the view that shows it. Making it a
            // child of the view afterwards lets both go together, and using the view as the
            // connection's context ends the close call with them.
            EditorialPersonForm *form = EditorialPersonForm::forStory(sheet.desk(), sheet.id(), sheet.candidateIntent()->role);
            auto *view = new EditorialPersonFormView(form, parent);
            form->setParent(view);
            QObject::connect(form, &EditorialPersonForm::closeRequested, view, close);
            return view;
        }
        case StorySheetItem::contact:
            if (!sheet.contactIntent())
                return nullptr;
            return new EditorialStoryContactDetails(sheet.desk(), sheet.contactIntent()->id, parts.openIdentity, close,
                                                    parts.representation,
                                                    parts.directory, parent, parts.images);
        }
        // Reached by a value that none of the cases handles, and answered like a missing intent.
        return nullptr;
    };
}

namespace {

// The relationship page of the lead the sheet opened, over the sheet; its
// close and a dismissal clear the sheet's intent. A Story the page opens
// ends the page and, when it is another Story, opens that one on the desk.
void storySheetRelationshipHost(EditorialStorySheet &sheet, EditorialStorySheetView &view, AppState *gate,
                                StorySheetItemParts::RelationshipPage make)
{
    // The content and the dismissal are kept by the host and may run late, so they hold the sheet
    // weakly and do nothing once it is gone.
    QPointer<EditorialStorySheet> held(&sheet);
    SheetHost::Content content = [held, make](QDialog &dialog) -> QWidget * {
        if (!held || !held->openedOpportunity())
            return nullptr;
        const auto close = [held] {
            if (held)
                held->closeOpportunity();
        };
        QWidget *page = nullptr;
        if (make) {
            EditorialRelationshipPageRequest request;
            request.opportunity = held->openedOpportunity();
            request.viewport = held->viewport();
            request.close = close;
            request.openStory = [held](const QUuid &story) {
                if (!held)
                    return;
                // The lead is closed first, so the relationship page is already on its way out
                // when the desk opens the other Story. For the sheet's own Story, closing is all
                // that is needed.
                held->closeOpportunity();
                if (story != held->id())
                    held->desk().openListedStory(story);
            };
            page = make(held->desk(), request, &dialog);
        }
        // Covers both a page maker that wasn't supplied and one that returned null, so an opened
        // lead still gets a page that can be closed.
        if (!page)
            page = unavailableFormPage(QStringLiteral("Relationship"), close, QSize(520, 320),
                                       QStringLiteral("storySheetRelationshipPlaceholder"), &dialog);
        const QSize viewport = held->viewport();
        // The page is as large as the viewport up to a limit of 1180 by 820. A viewport of 1400 by
        // 700 gives 1180 by 700.
        page->setFixedSize(std::min(viewport.width(), 1180), std::min(viewport.height(), 820));
        return page;
    };
    const auto dismissed = [held] {
        if (held)
            held->closeOpportunity();
    };
    SheetHost *host = gate ? new SheetHost(&view, gate, std::move(content), dismissed)
                           : new SheetHost(&view, nullptr, std::move(content), dismissed);
    host->setObjectName(QStringLiteral("relationshipSheet"));
    // Another lead starts a new page.
    auto built = std::make_shared<std::optional<QUuid>>();
    // Going from lead A to lead B, the request is dropped and made again, so the content is built
    // for B. A change of the sheet that leaves A open finds the ids equal and keeps the page. With
    // no lead left the request just ends.
    const auto follow = [held, host, built] {
        const std::optional<QUuid> opened = held ? held->openedOpportunity() : std::nullopt;
        if (*built != opened && host->isRequested())
            host->setRequested(false);
        *built = opened;
        host->setRequested(opened.has_value());
    };
    QObject::connect(&sheet, &EditorialStorySheet::changed, host, follow);
    // Takes in a lead that was already open before the connection was made.
    follow();
}

// The Story's creative references beside its sheet: bound to the sheet's
// actor, tenant, Story and access revision (a new binding loads), writable
// while the Story is, and reported to the sheet as its side work.
EditorialMoodboardState *storySheetReferences(EditorialDeskState &desk, EditorialStorySheet &sheet, AppState &gate)
{
    // Without a way to make the asset service there is no store, and the caller has to expect
    // null.
    if (!desk.makeAssetService)
        return nullptr;
    auto *references = new EditorialMoodboardState(std::make_unique<EditorialAssetService>(desk.makeAssetService()),
                                                   gate.auth().keychain());
    references->WorkspaceStore::attach(&gate);
    references->followSignOut();
    // The guard's own sentence, as a refused send would end; then the
    // operator's right, when the desk may be read but not changed.
    references->writeGuard = [&desk]() -> std::optional<QString> {
        if (std::optional<QString> guard = desk.guardRefusalNotice())
            return guard;
        return desk.writeRefusal();
    };
    // The collection's controls follow the guard at once (paused, resumed,
    // read-only), not at its next answer.
    references->guardChanged();
    QObject::connect(&desk, &EditorialDeskState::changed, references, [references] { references->guardChanged(); });
    sheet.setReferences(references);
    const auto bind = [references, held = QPointer<EditorialStorySheet>(&sheet), &desk] {
        if (!held)
            return;
        std::optional<EditorialAssetContext> context;
        if (const std::optional<StorySheetAssetContext> asset = held->assetContext())
            context = EditorialAssetContext{asset->actorId, asset->tenantId, asset->storyId};
        const QString authority = desk.access() ? desk.access()->accessRevision : QString();
        // Compared before open(), which takes over the new context; afterwards the two would be
        // equal and a new binding would never load.
        const bool fresh = context && (references->context() != context);
        references->open(context, authority, held->storyWritable());
        // Loads for a new binding, or when the store is idle under the same one. This runs on
        // every change of the sheet, so without the test each change would start another load.
        if (fresh || (context && references->phase() == EditorialMoodboardState::Phase::idle))
            QCoro::connect(references->refresh(), references, [] {});
    };
    QObject::connect(&sheet, &EditorialStorySheet::changed, references, bind);
    // Loads the desk first and binds when that is done, so the binding sees the access revision
    // and writable state the desk has just read.
    sheet.setReferencesRecheck([bind, references, &desk] {
        QCoro::connect(desk.load(true, false, false), references, bind);
    });
    // Reports loads and unsent work to the sheet. The last value is fixed at false here, where the
    // shoots report an open form.
    QObject::connect(references, &WorkspaceStore::changed, &sheet, [references, held = QPointer<EditorialStorySheet>(&sheet)] {
        if (held)
            held->setFiles(StorySheetSideWork{references->busy(), references->pending().has_value(), false});
    });
    bind();
    return references;
}

// The Story's shoot store beside its sheet: bound to the desk's tenant and
// operator and the Story (a new binding reads), reported to the sheet as its
// side work, and the shoots its documents read.
SharedShootState *storySheetShoots(EditorialDeskState &desk, EditorialStorySheet &sheet, AppState &gate)
{
    auto *shoots = new SharedShootState(desk.client(), gate.auth().keychain());
    shoots->WorkspaceStore::attach(&gate);
    shoots->followSignOut();
    shoots->writeGuard = [&desk]() -> std::optional<QString> { return desk.guardRefusalNotice(); };
    // The desk hears the guard change (paused, resumed, read-only): the
    // panel's buttons follow at once, not at the shoots' next answer.
    shoots->guardChanged();
    QObject::connect(&desk, &EditorialDeskState::changed, shoots, [shoots] { shoots->guardChanged(); });
    sheet.setShootState(shoots);
    const auto bind = [shoots, held = QPointer<EditorialStorySheet>(&sheet), &desk] {
        if (!held)
            return;
        const std::optional<EditorialAccess> &access = desk.access();
        std::optional<SharedShootContext> context;
        // Both ids are needed for a context. With either missing the store is set to none, and
        // nothing is read below.
        if (access && access->tenantId && access->actorId)
            context = SharedShootContext{*access->tenantId, *access->actorId, held->id()};
        // Stops here when the binding is the same. The store reports to the sheet and the sheet's
        // changes run this again, so refreshing each time could go round without end.
        if (context == shoots->context())
            return;
        shoots->setContext(context);
        if (context)
            QCoro::connect(shoots->refresh(), shoots, [] {});
    };
    QObject::connect(&sheet, &EditorialStorySheet::changed, shoots, bind);
    QObject::connect(shoots, &WorkspaceStore::changed, &sheet, [shoots, held = QPointer<EditorialStorySheet>(&sheet)] {
        if (held)
            held->setShoots(StorySheetSideWork{shoots->busy(), shoots->pending().has_value(), shoots->formOpen()});
    });
    bind();
    return shoots;
}

} // namespace

// Builds the parts in the order they depend on each other and returns the view, which owns the
// sheet and the stores. The desk is held by reference throughout and has to outlive the view.
EditorialStorySheetView *makeStorySheetView(EditorialDeskState &desk, QUuid story, std::function<void()> close,
                                            QSize viewport, QWidget *parent, StorySheetItemParts parts)
{
    auto *sheet = new EditorialStorySheet(desk, story, std::move(close), viewport);
    AppState *gate = parts.gate;
    // The Story's documents need the session's keychain: without a gate the
    // sheet shows no documents section.
    StoryDocumentStores *documents = nullptr;
    // Made before the documents, whose constructor takes documentDays() from it. Both depend on
    // the same gate, so shoots is never null where it is used below.
    SharedShootState *shoots = gate ? storySheetShoots(desk, *sheet, *gate) : nullptr;
    if (gate) {
        // The document context is passed as a function, so it is read from the desk when needed
        // and not fixed at its value now.
        documents = new StoryDocumentStores(desk.client(), *gate, [&desk] { return desk.documentContext; },
                                            shoots->documentDays());
        documents->setLetterheadSheet(parts.letterheadSheet, [&desk] { return desk.documentContext; });
        documents->state().setLetterOpener(parts.openLetter);
        sheet->setDocuments(&documents->state(), &documents->shoots());
    }
    EditorialMoodboardState *references = gate ? storySheetReferences(desk, *sheet, *gate) : nullptr;
    // Taken out of the parts, like the gate above, because the parts are moved into the item maker
    // in the next step and can't be read after that.
    StorySheetSectionMaker opportunities = parts.opportunities;
    const auto discussion = parts.discussion;
    StorySheetItemParts::RelationshipPage relationshipPage = parts.relationshipPage;
    auto *view = new EditorialStorySheetView(*sheet, storySheetItemMaker(std::move(parts)), parent, gate,
                                             std::move(opportunities));
    storySheetRelationshipHost(*sheet, *view, gate, std::move(relationshipPage));
    if (discussion)
        view->addHeaderAction(discussion(story, view->header()));
    // The sheet goes first and unbinds the documents store, which goes after it.
    sheet->setParent(view);
    // QObject deletes children in the order they were added, so these setParent calls set the
    // order of destruction: sheet, documents, shoots, references. Moving one of them changes who
    // is still alive when another goes.
    if (documents)
        documents->setParent(view);
    // The shoots go after the documents that read their days.
    if (shoots)
        shoots->setParent(view);
    if (references)
        references->setParent(view);
    // Comes last, when the stores are bound and the view and its relationship host already listen,
    // so that changes it causes reach them all.
    sheet->appear();
    return view;
}

} // namespace orvo
