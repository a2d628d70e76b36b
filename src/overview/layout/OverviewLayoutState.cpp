#include "overview/layout/OverviewLayoutState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "platform/paths/AppPaths.h"
#include "workspace/WriteOutcome.h"

#include <QDateTime>
#include <QPointer>

#include <exception>
#include <stdexcept>

namespace orvo {

namespace {

const QString kSaveKey = QStringLiteral("overview-layout");
const QString kResetKey = QStringLiteral("overview-layout-reset");

QString refusalText(const char *base, const WriteOutcome &outcome)
{
    QString text = QString::fromUtf8(base);
    if (!outcome.message().isEmpty() && outcome.message() != QLatin1String(WriteOutcome::kNotSavedText))
        text += QLatin1Char(' ') + outcome.message();
    return text;
}

bool holdsDocument(const OverviewLayoutDocument &server, const OverviewLayoutDocument &saved)
{
    return server.widgets == saved.widgets && server.desk == saved.desk && server.version == saved.version;
}

// The lost answer of a save: the server holds the saved document.
QCoro::Task<bool> serverHoldsSave(OverviewLayoutService service, OverviewLayoutDocument saved, CancelToken token)
{
    QCoro::Task<OverviewLayoutDocument> fetch = service.fetchRemote(std::move(token));
    const OverviewLayoutDocument server = co_await std::move(fetch);
    co_return holdsDocument(server, saved);
}

// A layout without its widgets' instances: what a reset makes, whatever ids it gave.
OverviewLayoutDocument shapeOf(OverviewLayoutDocument document)
{
    for (OverviewLayoutWidget &widget : document.widgets)
        widget.instance = QUuid();
    return document;
}

// The lost answer of a reset: whether the server's layout is a reset of
// `before`. A reset makes every widget anew, so no widget of the layout before
// is left. Another console's save edits the layout it read (its widgets
// stay): that is no receipt. Once a reset's answer showed the starter layout,
// a layout of another shape is no receipt either, yet it may be the reset
// edited since by another console: the check cannot tell. Without that shape,
// a field with no widget before, or none now, cannot tell a reset from
// another console's arrangement either.
QCoro::Task<bool> serverLeftLayout(OverviewLayoutService service, OverviewLayoutDocument before,
                                   std::optional<OverviewLayoutDocument> starter, CancelToken token)
{
    QCoro::Task<OverviewLayoutDocument> fetch = service.fetchRemote(std::move(token));
    const OverviewLayoutDocument server = co_await std::move(fetch);
    if (server == before)
        co_return false;
    for (const OverviewLayoutWidget &widget : server.widgets) {
        for (const OverviewLayoutWidget &kept : before.widgets) {
            if (widget.instance == kept.instance)
                co_return false;
        }
    }
    if (starter ? shapeOf(server) != *starter : before.widgets.isEmpty() || server.widgets.isEmpty())
        throw WriteCheckCannotTell();
    co_return true;
}

QString defaultFolder()
{
    try {
        return AppPaths().subfolder(QStringLiteral("overview-layouts"));
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

OverviewLayoutState::OverviewLayoutState(Options options, QObject *parent)
    : WorkspaceStore(parent)
    , m_options(std::move(options))
{
}

QSet<QString> OverviewLayoutState::typeIDs() const
{
    if (m_options.widgetTypeIDs)
        return m_options.widgetTypeIDs();
    return widgetTypeIDs(overviewWidgetCatalog());
}

OverviewLayoutService OverviewLayoutState::service() const
{
    return service(std::nullopt);
}

OverviewLayoutService OverviewLayoutState::service(std::optional<quint64> generation) const
{
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    QPointer<const OverviewLayoutState> self(this);
    OverviewLayoutService::Options options;
    options.tenantId = m_options.tenantId ? m_options.tenantId() : QUuid();
    options.operatorId = [stamp]() -> std::optional<QUuid> { return stamp ? stamp->userId : std::nullopt; };
    options.folder = m_options.folder.isEmpty() ? defaultFolder() : m_options.folder;
    options.stillCurrent = [self, stamp, generation] {
        return self && self->stillCurrent(stamp) && (!generation || self->m_generation == *generation);
    };
    options.http = m_options.http;
    return OverviewLayoutService(std::move(options));
}

void OverviewLayoutState::adopt(OverviewLayoutDocument document)
{
    m_document = std::move(document);
    m_instances = overviewWidgetsFromDocument(typeIDs(), m_document.widgets);
    m_hasLayout = true;
}

void OverviewLayoutState::adoptWidgetTypes()
{
    m_instances = overviewWidgetsFromDocument(typeIDs(), m_document.widgets);
    emit changed();
}

void OverviewLayoutState::clearSaveError()
{
    m_saveError.reset();
    emit changed();
}

void OverviewLayoutState::adoptSafeCopy()
{
    if (std::optional<OverviewLayoutDocument> copy = service().readSafeCopy()) {
        adopt(std::move(*copy));
        emit changed();
    }
}

QCoro::Task<bool> OverviewLayoutState::loadLayout()
{
    QPointer<OverviewLayoutState> self(this);
    const std::optional<TovelWorkspaceStamp> stamp = currentStamp();
    const quint64 generation = ++m_generation;
    // Its copy writes too stop once a newer load, save or reset came: an
    // older read never puts its layout into the copy the next load adopts.
    const OverviewLayoutService layouts = service(generation);
    const bool keptPending = layouts.readSafe().value_or(OverviewLayoutSafe()).pendingSync;
    std::optional<OverviewLayoutLoad> load;
    std::exception_ptr failure;
    try {
        QCoro::Task<OverviewLayoutLoad> loading = layouts.load();
        load = co_await std::move(loading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || self->m_generation != generation || !self->stillCurrent(stamp))
        co_return false;
    if (failure) {
        self->reportFailure(failure);
        if (!self)
            co_return false;
        self->m_layoutError = QString::fromUtf8(kLoadFailedText);
        emit self->changed();
        co_return false;
    }
    // A load from the server settles the save a lost answer left kept here
    // (the copy was found held, sent, or given up for the server's): that
    // save is no longer unclear.
    const WriteSlot &saves = self->m_saveSlot;
    if (keptPending && !load->fromSafeCopy && !saves.busy() && saves.outcome() && saves.outcome()->isUnsettled())
        self->m_saveSlot.reset();
    self->adopt(std::move(load->document));
    self->m_layoutError = load->fromSafeCopy ? std::optional(QString::fromUtf8(kLoadFailedText)) : std::nullopt;
    if (load->serverMoved)
        self->m_layoutNotice = QString::fromUtf8(kServerMovedText);
    else if (load->fromSafeCopy && layouts.readSafe().value_or(OverviewLayoutSafe()).pendingSync)
        self->m_layoutNotice = QString::fromUtf8(kKeptLocallyText);
    else
        self->m_layoutNotice.reset();
    emit self->changed();
    co_return !load->fromSafeCopy;
}

QCoro::Task<bool> OverviewLayoutState::saveLayout(OverviewLayoutDocument document)
{
    QPointer<OverviewLayoutState> self(this);
    const OverviewLayoutService layouts = service();
    const std::optional<QUuid> user = layouts.operatorId();
    const std::optional<OverviewLayoutSafe> previous = layouts.readSafe();
    OverviewLayoutSafe pending;
    pending.document = document;
    pending.pendingSync = true;
    pending.savedAt = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    // Over a copy still unsent, the server was last seen at that copy's base.
    pending.base = previous && previous->pendingSync ? previous->base : m_document;
    // Written before the call: a save cut off on the way still reaches the
    // server at the next load.
    const bool kept = layouts.writeSafe(pending, user);
    m_saveError.reset();
    m_layoutNotice.reset();
    emit changed();

    Write<OverviewLayoutDocument> write;
    write.call = [layouts, document](CancelToken token) { return layouts.pushRemote(document, std::move(token)); };
    write.confirm = [layouts, document](CancelToken token) {
        return serverHoldsSave(layouts, document, std::move(token));
    };
    write.key = kSaveKey;
    write.refusedText = QString::fromUtf8(kSaveFailedText);
    QCoro::Task<WriteResult<OverviewLayoutDocument>> running = runWrite(m_saveSlot, std::move(write));
    const WriteResult<OverviewLayoutDocument> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (result.outcome.isApplied()) {
        const OverviewLayoutDocument stored = result.answer.value_or(document);
        layouts.writeClean(stored, user);
        if (result.landed) {
            ++self->m_generation;
            self->adopt(stored);
            emit self->changed();
        }
        co_return true;
    }
    if (!result.outcome.isUnsettled()) {
        // A definite no: nothing stays pending to be sent later.
        layouts.restoreSafe(previous, user);
        if (result.landed)
            self->m_saveError = refusalText(kSaveFailedText, result.outcome);
    } else if (result.landed) {
        if (kept) {
            // The arrangement kept here is the one the next load sends (or
            // finds already sent): it is the layout shown meanwhile.
            ++self->m_generation;
            self->adopt(document);
            self->m_layoutNotice = QString::fromUtf8(kKeptLocallyText);
        } else {
            self->m_saveError = QString::fromUtf8(WriteOutcome::kUnclearText);
        }
    }
    emit self->changed();
    co_return false;
}

QCoro::Task<bool> OverviewLayoutState::resetLayout()
{
    QPointer<OverviewLayoutState> self(this);
    const OverviewLayoutService layouts = service();
    const std::optional<QUuid> user = layouts.operatorId();
    const OverviewLayoutDocument before = m_document;
    m_saveError.reset();
    emit changed();

    Write<OverviewLayoutDocument> write;
    write.call = [layouts](CancelToken token) { return layouts.resetRemote(true, std::move(token)); };
    write.confirm = [layouts, before, starter = m_starter](CancelToken token) {
        return serverLeftLayout(layouts, before, starter, std::move(token));
    };
    write.key = kResetKey;
    write.refusedText = QString::fromUtf8(kResetFailedText);
    QCoro::Task<WriteResult<OverviewLayoutDocument>> running = runWrite(m_resetSlot, std::move(write));
    const WriteResult<OverviewLayoutDocument> result = co_await std::move(running);
    if (!self)
        co_return result.outcome.isApplied();
    if (!result.outcome.isApplied()) {
        if (result.landed) {
            self->m_saveError = result.outcome.isUnsettled() ? QString::fromUtf8(WriteOutcome::kUnclearText)
                                                             : refusalText(kResetFailedText, result.outcome);
            emit self->changed();
        }
        co_return false;
    }
    if (result.answer) {
        layouts.writeClean(*result.answer, user);
        if (result.landed) {
            // What a reset makes here: a later lost answer is checked against it.
            self->m_starter = shapeOf(*result.answer);
            ++self->m_generation;
            self->m_layoutNotice.reset();
            self->adopt(*result.answer);
            emit self->changed();
        }
        co_return true;
    }
    // The check found the reset made: the starter layout is read once more,
    // a failure of which leaves the reset done.
    QCoro::Task<bool> reload = self->loadLayout();
    co_await std::move(reload);
    co_return true;
}

} // namespace orvo
