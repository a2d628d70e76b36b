/*
 * Shows one page at a time, the desk or the Documents page, and presents the module's sheets over
 * it as the two stores ask. A changed signal from either store runs follow(), which sets the
 * request of each sheet, swaps the page when the sub-area differs from the shown one and starts
 * the reads that a switch needs. Closing a sheet goes the other way and clears what the store was
 * asking for. follow() does nothing before the first showEvent, which hands the tenant to both
 * stores. The reads run in task slots that hold the stores through QPointer.
 */
#include "publishing/screens/module/PublishingModuleFrame.h"

#include "appstate/AppState.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/document/KeepInDirectoryToggle.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "publishing/callsheets/CallSheetState.h"
#include "publishing/letters/PublishingState.h"
#include "publishing/callsheets/views/CallSheetCancelSheet.h"
#include "publishing/callsheets/views/CallSheetCrewSheet.h"
#include "publishing/callsheets/views/CallSheetSendSheet.h"
#include "publishing/callsheets/views/composer/CallSheetComposerView.h"
#include "publishing/letters/views/LetterComposer.h"
#include "publishing/letters/views/LetterFilingSheet.h"
#include "publishing/screens/documents/PublishingDocumentsPage.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QStackedLayout>

namespace orvo {

// The stack must exist before showSubarea adds a page to it. The sheets are made last, and
// follow() uses them without a null check: m_appeared is still false here, so a store change
// during construction cannot reach them.
PublishingModuleFrame::PublishingModuleFrame(PublishingState &state, CallSheetState &callSheets, TenantContext context,
                                             AppState *app, DeskFactory makeDesk, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_callSheets(callSheets)
    , m_context(std::move(context))
    , m_app(app)
    , m_makeDesk(std::move(makeDesk))
{
    setObjectName(QStringLiteral("PublishingModuleFrame"));
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    connect(&m_state, &PublishingState::changed, this, &PublishingModuleFrame::follow);
    connect(&m_callSheets, &CallSheetState::changed, this, &PublishingModuleFrame::follow);
    // The desk's access changed (another actor, other rights): the module's
    // own access is read again and settles the sub-area.
    m_deskAccess = m_state.editorialDesk().access();
    connect(&m_state.editorialDesk(), &EditorialDeskState::changed, this, [this] {
        const std::optional<EditorialAccess> &access = m_state.editorialDesk().access();
        if (access == m_deskAccess)
            return;
        // Recorded before the early return below, so a later signal with the same access already
        // stops at the first comparison. The desk signals other changes too, and those end there.
        m_deskAccess = access;
        // The desk's own read that agrees with what the module holds (a
        // first load, a quiet pass) settles nothing new: one request a press.
        if (access && access == m_state.editorialAccess())
            return;
        // Reached when the desk's access differs from the module's or has become empty. An empty
        // access never counts as agreement, even if the module holds none either.
        m_state.loadEditorialAccess();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState appState) {
        if (appState == Qt::ApplicationActive)
            applicationBecameActive();
    });
    showSubarea(m_state.subarea());
    makeLetterSheets();
    makeCallSheetSheets();
}

PublishingModuleFrame::~PublishingModuleFrame() = default;

void PublishingModuleFrame::makeLetterSheets()
{
    // The three confirmations differ only in kind. It is captured by copy because the content
    // maker outlives this call.
    const auto make = [this](LetterFilingSheet::Kind kind) {
        SheetHost::Content content = [this, kind](QDialog &dialog) -> QWidget * {
            return new LetterFilingSheet(kind, m_state, m_context, m_app, &dialog);
        };
        // The operator closing the sheet cancels it, as its [ CANCEL ] does.
        auto dismissed = [this] { m_state.dismissConfirmations(); };
        if (m_app)
            return new SheetHost(this, m_app.data(), std::move(content), std::move(dismissed));
        return new SheetHost(this, nullptr, std::move(content), std::move(dismissed));
    };
    m_withdrawSheet = make(LetterFilingSheet::Kind::withdraw);
    m_archiveSheet = make(LetterFilingSheet::Kind::archive);
    m_deleteSheet = make(LetterFilingSheet::Kind::remove);

    SheetHost::Content composer = [this](QDialog &dialog) -> QWidget * {
        // The letter form files a new name by default.
        return new LetterComposer(m_state, m_context, m_app, makeLetterKeepInDirectoryToggle, &dialog);
    };
    // The window's or the dialog's own close ends the sheet as "[ DISCARD ]" does.
    auto closed = [this] { m_state.closeSheet(); };
    m_composerSheet = m_app ? new SheetHost(this, m_app.data(), std::move(composer), std::move(closed))
                            : new SheetHost(this, nullptr, std::move(composer), std::move(closed));
}

void PublishingModuleFrame::makeCallSheetSheets()
{
    const auto host = [this](SheetHost::Content content, std::function<void()> dismissed) {
        if (m_app)
            return new SheetHost(this, m_app.data(), std::move(content), std::move(dismissed));
        return new SheetHost(this, nullptr, std::move(content), std::move(dismissed));
    };
    // Closing a send sheet is its "[ NOT NOW ]"; closing the cancel sheet keeps the call sheet.
    const auto notNow = [this] {
        // Both flags go together because follow() holds the notify sheet back while showSend is
        // set. If only showSend were cleared with both set, dismissing the send sheet would bring
        // up the notify sheet in its place.
        m_callSheets.showSend = false;
        m_callSheets.showNotify = false;
        m_callSheets.sendError.reset();
        // Assigning the fields announces nothing by itself. Without this signal follow() would not
        // run and the sheets would stay requested.
        emit m_callSheets.changed();
    };
    const auto sendSheet = [this](CallSheetSendSheet::Kind kind) -> SheetHost::Content {
        return [this, kind](QDialog &dialog) -> QWidget * {
            return new CallSheetSendSheet(kind, m_callSheets, m_context, m_app, &dialog);
        };
    };
    const auto crewSheet = [this](bool editing) -> SheetHost::Content {
        return [this, editing](QDialog &dialog) -> QWidget * {
            return new CallSheetCrewSheet(editing, m_callSheets, m_context, m_app, &dialog);
        };
    };
    const auto crewClosed = [this] {
        // One handler serves both crew sheets, so it clears both flags whichever of them was set.
        m_callSheets.showCrewAdd = false;
        m_callSheets.showCrewEdit = false;
        m_callSheets.resetCrewSearch();
        emit m_callSheets.changed();
    };
    m_callSheetCrewAdd = host(crewSheet(false), crewClosed);
    m_callSheetCrewEdit = host(crewSheet(true), crewClosed);
    m_callSheetSend = host(sendSheet(CallSheetSendSheet::Kind::send), notNow);
    m_callSheetNotify = host(sendSheet(CallSheetSendSheet::Kind::notify), notNow);
    m_callSheetCancel = host(
        [this](QDialog &dialog) -> QWidget * { return new CallSheetCancelSheet(m_callSheets, m_context, m_app, &dialog); },
        [this] {
            m_callSheets.showCancel = false;
            emit m_callSheets.changed();
        });
    // The window's or the dialog's own close ends the composer as "[ DISCARD ]" does.
    m_callSheetComposer = host(
        [this](QDialog &dialog) -> QWidget * { return new CallSheetComposerView(m_callSheets, m_context, m_app, &dialog); },
        [this] { m_callSheets.closeComposer(); });
}

void PublishingModuleFrame::setLetterheadSheet(LetterheadFactory make)
{
    // Only the first usable maker is taken, so the frame has at most one letterhead host; an empty
    // maker or a later call changes nothing.
    if (!make || m_letterheadSheet)
        return;
    // A fresh editor each time it opens; the dialog's own close saves nothing.
    SheetHost::Content content = [this, make = std::move(make)](QDialog &dialog) -> QWidget * {
        return make(m_state, m_context, &dialog);
    };
    auto closed = [this] { m_state.closeLetterhead(); };
    m_letterheadSheet = m_app ? new SheetHost(this, m_app.data(), std::move(content), std::move(closed))
                              : new SheetHost(this, nullptr, std::move(content), std::move(closed));
    // A Documents page built earlier was told that no host existed, so it has to be told now.
    // Pages built later learn it in showSubarea.
    if (PublishingDocumentsPage *documents = documentsPage())
        documents->setLetterheadHosted(true);
    // The store may already be asking for the sheet. If the frame has not been shown yet, this
    // returns at once and the follow() in showEvent picks the request up.
    follow();
}

// Gives null while the desk's widget is the page, so callers have to check the result.
PublishingDocumentsPage *PublishingModuleFrame::documentsPage() const
{
    return qobject_cast<PublishingDocumentsPage *>(m_page);
}

void PublishingModuleFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared)
        return;
    // The steps below run on the first show only; hiding and showing the frame again reads
    // nothing.
    m_appeared = true;
    // Both stores get the tenant before any read is started from here.
    m_state.adoptTenant(m_context.tenantId);
    m_callSheets.setTenant(m_context.tenantId);
    // The constructor has already set m_shown, so follow() sees no switch when the sub-area is
    // unchanged and would not start this first read.
    if (m_state.subarea() == PublishingSubarea::documents)
        startLettersLoad();
    follow();
}

void PublishingModuleFrame::startLettersLoad()
{
    // The task holds a guarded store pointer and its own copy of the context, not the frame, and
    // checks the store when it starts to run.
    QPointer<PublishingState> store(&m_state);
    m_lettersTask.start([store, context = m_context](CancelToken) -> QCoro::Task<void> {
        if (!store)
            co_return;
        QCoro::Task<void> loading = store->loadLetters(context);
        co_await std::move(loading);
    });
}

void PublishingModuleFrame::follow()
{
    if (!m_appeared)
        return;
    const PublishingFiling &filing = m_state.filing();
    // Taken before the setRequested calls below, which overwrite the old requests this compares
    // with.
    const bool wasAsking = m_withdrawSheet->isRequested() || m_archiveSheet->isRequested() || m_deleteSheet->isRequested();
    const bool asking = filing.showRevokeConfirm || filing.showArchiveConfirm || filing.showDeleteConfirm;
    // Saved only when going from no confirmation to one. If the store moves straight from withdraw
    // to delete, both wasAsking and asking are true and the first place is kept.
    if (asking && !wasAsking)
        m_focusBeforeSheet = QApplication::focusWidget();
    m_withdrawSheet->setRequested(filing.showRevokeConfirm);
    m_archiveSheet->setRequested(filing.showArchiveConfirm);
    m_deleteSheet->setRequested(filing.showDeleteConfirm);
    m_composerSheet->setRequested(m_state.sheetMode.has_value());
    m_callSheetCrewAdd->setRequested(m_callSheets.showCrewAdd);
    m_callSheetCrewEdit->setRequested(m_callSheets.showCrewEdit);
    m_callSheetSend->setRequested(m_callSheets.showSend);
    // With both flags set only the send sheet is requested; the notify sheet follows once showSend
    // is cleared.
    m_callSheetNotify->setRequested(m_callSheets.showNotify && !m_callSheets.showSend);
    m_callSheetCancel->setRequested(m_callSheets.showCancel);
    m_callSheetComposer->setRequested(m_callSheets.sheetMode.has_value());
    if (m_letterheadSheet)
        m_letterheadSheet->setRequested(m_state.stationery().showStationery);
    if (wasAsking && !asking && m_focusBeforeSheet) {
        // The window is activated first, since a widget in an inactive window gets keyboard focus
        // only when that window becomes active. A widget destroyed in the meantime leaves the
        // QPointer null, and this is skipped.
        m_focusBeforeSheet->activateWindow();
        m_focusBeforeSheet->setFocus(Qt::OtherFocusReason);
    }
    // This runs on each store change, so the comparison with m_shown is what keeps the page from
    // being rebuilt, and its own state lost, at every signal.
    const PublishingSubarea subarea = m_state.subarea();
    if (m_shown != subarea) {
        showSubarea(subarea);
        // Every switch to the Documents reads the letters again.
        if (subarea == PublishingSubarea::documents)
            startLettersLoad();
        else
            m_lettersTask.cancel();
    }
    const bool callSheetsShown = subarea == PublishingSubarea::documents
                                 && m_state.documentKind() == PublishingDocumentKind::callSheets;
    if (m_callSheetsShown != callSheetsShown) {
        // Remembering the last value makes the read happen on the switch only. A workspace with no
        // call sheets keeps an empty list after reading, and testing the list alone would start
        // another read at each store change. m_callSheetsShown starts unset, so the first pass
        // counts as a switch.
        m_callSheetsShown = callSheetsShown;
        // Read once per workspace when first shown; later reads come from
        // activation and the page's refresh.
        if (callSheetsShown && m_callSheets.sheets.isEmpty()) {
            QPointer<CallSheetState> sheets(&m_callSheets);
            m_callSheetsTask.start([sheets](CancelToken) -> QCoro::Task<void> {
                if (!sheets)
                    co_return;
                QCoro::Task<void> loading = sheets->reload();
                co_await std::move(loading);
            });
        }
    }
}

void PublishingModuleFrame::showSubarea(PublishingSubarea subarea)
{
    // Set before the page is built, so a store change raised during the building finds no
    // difference in follow() and does not start a second swap.
    m_shown = subarea;
    QWidget *next = nullptr;
    if (subarea == PublishingSubarea::editorialDesk && m_makeDesk)
        next = m_makeDesk(this, m_state.deskPassSleep());
    // The Documents page is also the fallback when there is no desk factory or it returns null, so
    // there is a page to show for either sub-area. m_shown still names the sub-area that was asked
    // for.
    if (!next) {
        auto *documents = new PublishingDocumentsPage(m_state, m_callSheets, m_context, m_app, this);
        documents->setLetterheadHosted(m_letterheadSheet != nullptr);
        next = documents;
    }
    // The page is rebuilt on every switch: its own state starts afresh.
    if (m_page) {
        m_stack->removeWidget(m_page);
        // Deleted later, not at once, because the switch can come from a signal that the old page
        // itself set off, and its code may still be on the call stack.
        m_page->deleteLater();
    }
    m_page = next;
    m_stack->addWidget(m_page);
    m_stack->setCurrentWidget(m_page);
}

void PublishingModuleFrame::applicationBecameActive()
{
    QPointer<PublishingState> store(&m_state);
    QPointer<CallSheetState> sheets(&m_callSheets);
    QPointer<AppState> app = m_app;
    // Tells a frame made without an app from one whose app has gone before the task runs, as the
    // QPointer is null in both cases. The first goes on without a gate, the second stops.
    const bool hadApp = m_app;
    m_activationTask.start([store, sheets, app, hadApp, context = m_context](CancelToken) -> QCoro::Task<void> {
        if (hadApp) {
            if (!app)
                co_return;
            QCoro::Task<void> activating = app->activate();
            co_await std::move(activating);
            // The gate and the session are looked at only after activation has finished, since it
            // may change them; the app is checked again because it can go away during the wait.
            if (!app || app->sessionGate() != TovelSessionGate::open
                || ReadOnlyGuardURLProtocol::sessionState() != TovelBackendSessionState::active)
                co_return;
        }
        if (!store)
            co_return;
        // The letters are read in either sub-area, and in this task's own slot, so the cancel in
        // follow() on leaving the Documents does not stop this read.
        QCoro::Task<void> loading = store->loadLetters(context);
        co_await std::move(loading);
        // Asked after the wait, so it goes by where the operator is now: someone who left the call
        // sheets while the letters loaded causes no reload of them.
        if (!store || !sheets || store->subarea() != PublishingSubarea::documents
            || store->documentKind() != PublishingDocumentKind::callSheets)
            co_return;
        QCoro::Task<void> reloading = sheets->reload();
        co_await std::move(reloading);
    });
}

} // namespace orvo
