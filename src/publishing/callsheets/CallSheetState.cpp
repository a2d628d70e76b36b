// The store's core: binding, the list and its segments, the selection, the
// crew of the selected sheet, the authoring right and the failure messages.
#include "publishing/callsheets/CallSheetState.h"

#include "appstate/AppState.h"
#include "backend/AuthService.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "backend/SupabaseManager.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "platform/async/CancelledError.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/FailedWith.h"
#include "publishing/records/CallSheetErrorMessages.h"
#include "publishing/records/CallSheetTeam.h"
#include "publishing/services/PublishingErrors.h"
#include "workspace/WorkspaceWrites.h"

#include <algorithm>
#include <QPointer>

namespace orvo {

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an audience is added.
QString callSheetAudienceWire(CallSheetAudience audience)
{
    switch (audience) {
    case CallSheetAudience::affected:
        return QStringLiteral("affected");
    case CallSheetAudience::department:
        return QStringLiteral("department");
    case CallSheetAudience::all:
        return QStringLiteral("all");
    }
    // Reached only by a value outside the enumerators, which gives a null string.
    return {};
}

QString callSheetChangeKindWire(CallSheetChangeKind kind)
{
    switch (kind) {
    case CallSheetChangeKind::live:
        return QStringLiteral("live");
    case CallSheetChangeKind::updated:
        return QStringLiteral("updated");
    case CallSheetChangeKind::cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

CallSheetState::CallSheetState(QObject *parent) : WorkspaceStore(parent) {}

CallSheetState::CallSheetState(PublishingService service, QObject *parent)
    : WorkspaceStore(parent)
    , m_service(std::move(service))
{
}

CallSheetState::~CallSheetState() = default;

// The coroutines below copy the result into their own frame before they await, so a request under
// way does not depend on a store that may be destroyed meanwhile.
const PublishingService &CallSheetState::service()
{
    return heldWorkspaceService(m_service, appState());
}

// The state is read from a static function, not kept in the store, so it can change across a
// co_await. That is why the reads below ask again once their answer is back.
bool CallSheetState::sessionActive() const
{
    return ReadOnlyGuardURLProtocol::sessionState() == TovelBackendSessionState::active;
}

std::optional<QString> CallSheetState::writeRefusal() const
{
    if (const std::optional<WorkspaceWriteRefusal> refusal = workspaceWriteRefusal(appState()))
        return workspaceGuardRefusalText(*refusal);
    return std::nullopt;
}

// The console's guard is asked first, so its sentence wins when the operator also lacks the right
// to author.
std::optional<QString> CallSheetState::authorRefusal() const
{
    if (std::optional<QString> refused = writeRefusal())
        return refused;
    if (!mayAuthor())
        return QStringLiteral("You don't have access to this.");
    return std::nullopt;
}

// A suspended store falls back on the last answer of the authoring check: allowed and then
// suspended still gives true, withheld and then suspended gives false. Loading, withheld and
// failed give false whatever m_mayAuthor holds.
bool CallSheetState::mayAuthor() const
{
    return authoring == CallSheetAuthoring::allowed || (authoring == CallSheetAuthoring::suspended && m_mayAuthor);
}

void CallSheetState::setTenant(QUuid tenantId)
{
    // Binding the same workspace again keeps the list, the crew and the selection, so a reload
    // does not lose the operator's place.
    if (m_tenant == tenantId)
        return;
    m_tenant = tenantId;
    m_hasLoaded = false;
    // Must go before the selection changes, since selectionChanged() takes its waiting refusals
    // from here.
    m_crewRefusals.clear();
    sheets.clear();
    crew.clear();
    m_crewOf.reset();
    // With nothing selected this returns at once and emits nothing, so the crew is emptied and
    // changed() emitted here as well.
    select(std::nullopt);
    emit changed();
}

// The workspace, the list, the crew rows and the selection stay. So do saving, sending,
// cancelling, activating and savingCrew, which belong to writes that may still be out.
void CallSheetState::clearTransientState()
{
    sheetMode.reset();
    m_openingDraft.reset();
    showDiscardConfirm = false;
    showSend = false;
    showNotify = false;
    showCancel = false;
    m_sendSheet.reset();
    m_cancelSheet.reset();
    showCrewAdd = false;
    showCrewEdit = false;
    m_crewSearch.cancel();
    crewMatches.clear();
    crewSearching = false;
    error.reset();
    saveError.reset();
    sendError.reset();
    activateError.reset();
    crewError.reset();
    sentNotice.reset();
    emit changed();
}

// The load token is not raised, so a listing still out is not dropped as outdated: when it
// answers, reload() checks the session again and shows its rows only if that is active.
void CallSheetState::suspendForSignIn()
{
    // A write still out lowers its own flag when it ends: lowering it here
    // would let a second press send the same change again meanwhile.
    loading = false;
    m_crewSearch.cancel();
    crewSearching = false;
    emit changed();
}

void CallSheetState::select(std::optional<QUuid> id, Selected how)
{
    // Selecting the sheet already shown does nothing: its crew and messages stay, and the stamp
    // does not count it as a new choice.
    if (id == selectedCallSheetId)
        return;
    selectedCallSheetId = id;
    // A write compares this stamp with the one at its press. Pressed at 4, it finds 5 after the
    // operator chooses another sheet and leaves that selection alone; a followed change keeps 4,
    // so the write may still select its own sheet.
    if (how == Selected::chosen)
        ++m_selectionStamp;
    selectionChanged();
}

void CallSheetState::selectionChanged()
{
    sentNotice.reset();
    sendError.reset();
    activateError.reset();
    crewError.reset();
    if (selectedCallSheetId) {
        // A refusal that ended while another sheet was shown is said now, and once only. The text
        // is copied before the erase, which invalidates the iterator.
        if (const auto waiting = m_crewRefusals.constFind(*selectedCallSheetId); waiting != m_crewRefusals.cend()) {
            crewError = *waiting;
            m_crewRefusals.erase(waiting);
        }
    }
    // Both belong to the sheet just left: a later crew read must not settle them against another
    // sheet's rows.
    m_unclearCrewWrite.reset();
    m_matchingCrew.reset();
    // A crew belongs to one sheet: another sheet never shows, nor drafts from, it.
    crew.clear();
    m_crewOf.reset();
    emit changed();
}

QList<CallSheetRead> CallSheetState::filteredSheets() const
{
    QList<CallSheetRead> shown;
    for (const CallSheetRead &sheet : sheets) {
        if (callSheetSegment(sheet) == segment)
            shown.append(sheet);
    }
    return shown;
}

// Returns a copy, so the caller's sheet outlives a reload that replaces the list. An id that is
// not listed gives none.
std::optional<CallSheetRead> CallSheetState::sheetWithId(const QUuid &id) const
{
    for (const CallSheetRead &sheet : sheets) {
        if (sheet.id == id)
            return sheet;
    }
    return std::nullopt;
}

std::optional<CallSheetRead> CallSheetState::selectedSheet() const
{
    if (!selectedCallSheetId)
        return std::nullopt;
    return sheetWithId(*selectedCallSheetId);
}

QCoro::Task<void> CallSheetState::reload()
{
    // The bound workspace comes first, then the one of the app's ready phase. With neither there
    // is nothing to read and the store stays as it is.
    std::optional<QUuid> tenantId = m_tenant;
    if (!tenantId && appState()) {
        if (const TenantContext *context = appState()->phase().readyContext())
            tenantId = context->tenantId;
    }
    if (!tenantId)
        co_return;
    QCoro::Task<void> loading = reload(*tenantId);
    co_await std::move(loading);
}

// Reads in three steps: the sheets, the authoring right, then the crew of the selected sheet.
// After each await it checks that the store still exists and that no newer reload has begun.
QCoro::Task<void> CallSheetState::reload(QUuid tenantId)
{
    if (!sessionActive())
        co_return;
    setTenant(tenantId);
    // Each reload takes the next number. If one holding 7 resumes after another took 8, it returns
    // without touching `loading`, which the newer one now owns.
    const quint64 token = ++m_loadToken;
    QPointer<CallSheetState> self(this);
    const auto current = [&] { return self && self->m_loadToken == token; };
    loading = true;
    error.reset();
    emit changed();

    const PublishingService calls = service();
    // Kept and handled after the catch block, so the check for a destroyed or outdated store comes
    // before any member is touched.
    std::exception_ptr failure;
    QList<CallSheetRead> read;
    try {
        QCoro::Task<QList<CallSheetRead>> listing = calls.loadCallSheets(tenantId);
        read = co_await std::move(listing);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current())
        co_return;
    if (failure) {
        error = message(failure);
        loading = false;
        emit changed();
        co_return;
    }
    // setTenant() does not raise the load token, so a workspace changed during the read has to be
    // caught separately here.
    if (m_tenant != tenantId || !sessionActive()) {
        loading = false;
        emit changed();
        co_return;
    }
    // Rows of another workspace never show here.
    read.removeIf([&](const CallSheetRead &sheet) { return sheet.tenantId != tenantId; });
    sheets = std::move(read);
    emit changed();

    std::optional<bool> may;
    failure = nullptr;
    try {
        QCoro::Task<bool> asking = calls.canAuthorCallSheets(tenantId);
        may = co_await std::move(asking);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!current())
        co_return;
    // An answer that arrives without an active session is not taken: the authoring state stays as
    // it was.
    if (may && sessionActive()) {
        authoring = *may ? CallSheetAuthoring::allowed : CallSheetAuthoring::withheld;
        m_mayAuthor = *may;
    } else if (failure) {
        // Session trouble has no text: message() has then suspended the authoring itself, and
        // m_mayAuthor keeps its last answer. Only a failure with a sentence withdraws the right.
        if (std::optional<QString> text = message(failure)) {
            authoring = CallSheetAuthoring::failed;
            m_mayAuthor = false;
            error = std::move(text);
        }
    }
    m_hasLoaded = true;
    if (selectedCallSheetId) {
        bool listed = false;
        // Looks in the shown segment, not the whole list: a sheet that moved to another segment
        // loses its selection.
        for (const CallSheetRead &sheet : filteredSheets())
            listed = listed || sheet.id == *selectedCallSheetId;
        if (listed) {
            // Shows the new list and right before the crew read, which may take a while.
            emit changed();
            QCoro::Task<bool> crewRead = loadCrew(*selectedCallSheetId);
            co_await std::move(crewRead);
            if (!current())
                co_return;
        } else {
            select(std::nullopt);
            crew.clear();
            m_crewOf.reset();
        }
    }
    loading = false;
    emit changed();
}

// The rows replace `crew` only if the sheet is still selected and the session active when they
// arrive; otherwise they are dropped and the answer is false.
QCoro::Task<bool> CallSheetState::loadCrew(QUuid sheetId)
{
    if (!sessionActive())
        co_return false;
    QPointer<CallSheetState> self(this);
    const PublishingService calls = service();
    std::exception_ptr failure;
    QList<CallSheetRecipientRead> rows;
    try {
        QCoro::Task<QList<CallSheetRecipientRead>> reading = calls.loadCallSheetRecipients(sheetId);
        rows = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        // A failure for a sheet no longer selected is dropped whole: message() is not called, so
        // it reports no session trouble either.
        if (selectedCallSheetId == sheetId) {
            crewError = message(failure);
            emit changed();
        }
        co_return false;
    }
    if (!sessionActive() || selectedCallSheetId != sheetId)
        co_return false;
    crew = std::move(rows);
    m_crewOf = sheetId;
    // A crew write left unclear is judged on this read; found made, it goes
    // on as its receipt would: a live sheet's holdings follow the crew.
    const quint64 writeAnsweredAt = m_unclearCrewWrite ? m_unclearCrewWrite->answeredAt : m_holdingsBegun;
    const bool rowWritten = settleUnclearCrewWrite();
    emit changed();
    const std::optional<CallSheetRead> sheet = sheetWithId(sheetId);
    // A draft gets no delivery here, even when its row is found written.
    if (rowWritten && sheet && sheet->status != QLatin1String("draft")) {
        savingCrew = true;
        emit changed();
        QCoro::Task<void> delivering = deliverCrewHoldings(*sheet, writeAnsweredAt);
        co_await std::move(delivering);
        // Still true when the store has gone, since the crew had been replaced before the delivery
        // began.
        if (!self)
            co_return true;
        savingCrew = false;
        emit changed();
    }
    co_return true;
}

QCoro::Task<QList<CallSheetCrewCredit>> CallSheetState::headlineCredits(CallSheetRead sheet)
{
    QPointer<CallSheetState> self(this);
    // Asked before and after the read, because the session or the bound workspace can change while
    // it is out.
    const auto stillFor = [&] { return self && sessionActive() && m_tenant == sheet.tenantId; };
    if (!stillFor())
        throw CancelledError();
    QList<CallSheetCrewCredit> credits;
    // A sheet with nobody on it has no crew to read: its draft slots may name someone.
    if (sheet.recipientCount.value_or(0) > 0) {
        const PublishingService calls = service();
        QCoro::Task<QList<CallSheetCrewCredit>> reading = calls.loadCrewCredits(sheet);
        credits = co_await std::move(reading);
        if (!stillFor())
            throw CancelledError();
    }
    co_return callSheetHeadlineCredits(sheet, credits);
}

// Touches no member after the await, so it needs no guard for a destroyed store, and it leaves the
// list unchanged.
QCoro::Task<CallSheetRead> CallSheetState::readSheet(QUuid id, QUuid tenantId)
{
    const PublishingService calls = service();
    QCoro::Task<CallSheetRead> reading = calls.readCallSheet(id, tenantId);
    CallSheetRead sheet = co_await std::move(reading);
    co_return sheet;
}

void CallSheetState::openSheet(const CallSheetRead &sheet)
{
    // Comes first because binding another workspace empties the list, which would drop the sheet
    // if it were added before.
    setTenant(sheet.tenantId);
    bool replaced = false;
    for (CallSheetRead &existing : sheets) {
        if (existing.id == sheet.id) {
            existing = sheet;
            replaced = true;
        }
    }
    if (!replaced)
        sheets.append(sheet);
    // The sheet's own segment first, so the selection is one the list shows.
    segment = callSheetSegment(sheet);
    // Does nothing if the sheet was already selected, so its crew stays and the changed() below is
    // what announces the new copy.
    select(sheet.id);
    emit changed();
}

// m_mayAuthor is left alone, so mayAuthor() goes on answering by the last check until a reload
// brings a new one.
void CallSheetState::suspendForRecovery()
{
    authoring = CallSheetAuthoring::suspended;
    error.reset();
    crewError.reset();
    saveError.reset();
    sendError.reset();
    activateError.reset();
    emit changed();
}

TovelRequestDisposition CallSheetState::classify(const std::exception_ptr &failure) const
{
    // A store with no app state counts as having no signed-in session.
    const bool hasSession = appState() ? appState()->hasSignedInSession() : false;
    return callSheetFailureDisposition(TovelRequestFacts::fromError(failure, hasSession));
}

std::optional<QString> CallSheetState::shownText(std::exception_ptr failure) const
{
    // The service's own refusals carry a sentence written for the operator;
    // a renderer that is busy or failing is classified like any request.
    if (const auto error = failedWith<PublishingError>(failure);
        error && error->code() < 500 && error->code() != 408 && error->code() != 429)
        return error->description();
    // So does a Story document's own save of the sheet, unless its end is unclear.
    if (const auto editorial = failedWith<EditorialFailure>(failure);
        editorial && editorial->code() != QLatin1String(kEditorialSaveUnclearCode))
        return editorial->message();
    const TovelRequestDisposition disposition = classify(failure);
    if (disposition.kind() == TovelRequestDisposition::Kind::accessDenied
        || disposition.kind() == TovelRequestDisposition::Kind::show)
        return disposition.text();
    return std::nullopt;
}

// A sentence is returned with no side effect. Without one, only a lost connection or a needed
// sign-in is acted on; other failures give none and change nothing.
std::optional<QString> CallSheetState::message(std::exception_ptr failure)
{
    if (std::optional<QString> text = shownText(failure))
        return text;
    const TovelRequestDisposition disposition = classify(failure);
    if (disposition.kind() != TovelRequestDisposition::Kind::retryWhenConnected
        && disposition.kind() != TovelRequestDisposition::Kind::signInRequired)
        return std::nullopt;
    if (onSessionTrouble)
        onSessionTrouble(disposition);
    // Withheld and failed stay as they are: session trouble must not turn a settled refusal into a
    // suspended state.
    if (authoring == CallSheetAuthoring::allowed || authoring == CallSheetAuthoring::loading)
        authoring = CallSheetAuthoring::suspended;
    emit changed();
    return std::nullopt;
}

} // namespace orvo
