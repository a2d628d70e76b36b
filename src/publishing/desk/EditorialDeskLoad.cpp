// The desk load: the access check, the read plans, applying answers, the
// closing step that restores the protected input, and read failures.
#include "publishing/desk/EditorialDeskState.h"


#include "backend/TovelRequestDisposition.h"
#include "backend/TovelRequestFacts.h"
#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/backend/BackendError.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <algorithm>
#include <typeinfo>

namespace orvo {

struct EditorialDeskState::LoadContext
{
    qint64 epoch = 0;
    qint64 readNumber = 0;
    EditorialLoad startPhase = EditorialLoad::idle;
    bool skipWorkspace = false;
    QString scope;
    QString procedure; // the read under way, for the diagnostic line
};

namespace {

const QString kDeskAccessChangedText = QStringLiteral("Editorial access changed during refresh.");

QString deskLower(const QUuid &id)
{
    return uuidText(id).toLower();
}

EditorialJSON deskIssueParam(const std::optional<QUuid> &issue)
{
    return issue ? EditorialJSON::string(deskLower(*issue)) : EditorialJSON::null();
}

// One object, or a list whose first row is one.
QJsonValue deskAccessValue(const QByteArray &body)
{
    const QJsonValue value = EditorialReader::parseBody(body);
    if (value.isArray())
        return value.toArray().first();
    return value;
}

// Procedure, status and code only: the rest of an error may carry personal data.
QString deskFailureSummary(const QString &procedure, const std::exception_ptr &error)
{
    QString status;
    QString code;
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &failure) {
        status = QString::number(failure.status());
        code = failure.code();
    } catch (const HttpError &failure) {
        status = QString::number(failure.status());
    } catch (const TransportError &failure) {
        code = QStringLiteral("transport %1").arg(int(failure.code()));
    } catch (const EditorialFailure &failure) {
        code = failure.code();
    } catch (const JsonError &failure) {
        // Where the answer broke its shape; never the values.
        code = QStringLiteral("unreadable at ") + failure.path();
    } catch (const std::exception &failure) {
        code = QString::fromLatin1(typeid(failure).name());
    } catch (...) {
        code = QStringLiteral("unreadable");
    }
    QString line = QStringLiteral("read failed: %1").arg(procedure);
    if (!status.isEmpty())
        line += QStringLiteral(" status %1").arg(status);
    if (!code.isEmpty())
        line += QStringLiteral(" code %1").arg(code);
    return line;
}

EditorialMutation deskJournalMutation(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw EditorialFailure(QStringLiteral("journal"),
                               QStringLiteral("Saved input could not be opened. Please try again."));
    return EditorialMutation::fromJson(document.object());
}

// The change a journal item holds; none when the item is not one (not JSON,
// or the shape of another version).
std::optional<EditorialMutation> readableJournalMutation(const QByteArray &data)
{
    try {
        return deskJournalMutation(data);
    } catch (const EditorialFailure &) {
        return std::nullopt;
    } catch (const JsonError &) {
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<void> EditorialDeskState::discardUnreadableInput()
{
    if (m_unreadableInput.isEmpty() || !m_scope)
        co_return;
    QPointer<EditorialDeskState> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_scope;
    const QStringList keys = m_unreadableInput;
    try {
        for (const QString &suffix : keys) {
            QCoro::Task<void> discarding = m_journal.discard(scope + suffix);
            co_await std::move(discarding);
        }
    } catch (...) {
        if (self && self->m_epoch == epoch)
            self->setNotice(QStringLiteral("The saved change could not be discarded. Please try again."));
        co_return;
    }
    if (!self || self->m_epoch != epoch)
        co_return;
    self->m_unreadableInput.clear();
    if (keys.contains(QStringLiteral(":picks"))) {
        // Nothing of the unreadable queue is kept: picks start afresh.
        self->m_pickQueue.clear();
        self->m_picksLoaded = true;
    }
    self->m_journalRead = true;
    self->m_notice.reset();
    emit self->changed();
}

QCoro::Task<QByteArray> EditorialDeskState::call(QString procedure, EditorialJSON::Object params, CancelToken token)
{
    std::shared_ptr<EditorialClient> client = m_client;
    QCoro::Task<QByteArray> calling = client->rpcData(std::move(procedure), std::move(params), std::move(token));
    auto awaited = co_await std::move(calling);
    co_return awaited;
}

bool EditorialDeskState::stale(const LoadContext &context) const
{
    return m_epoch != context.epoch || m_readEpoch != context.readNumber;
}

bool EditorialDeskState::endsLoad(const LoadContext &context, const std::exception_ptr &failure)
{
    if (failure) {
        handleReadFailure(context, failure);
        return true;
    }
    return stale(context);
}

bool EditorialDeskState::isAccessLoss(const std::exception_ptr &error) const
{
    const bool hasSession = m_access && m_access->actorId;
    const TovelRequestDisposition disposition(TovelRequestFacts::fromError(error, hasSession));
    if (disposition.kind() == TovelRequestDisposition::Kind::accessDenied
        || disposition.kind() == TovelRequestDisposition::Kind::signInRequired)
        return true;
    try {
        std::rethrow_exception(error);
    } catch (const PostgrestError &failure) {
        return failure.code() == QLatin1String("42501") || failure.code() == QLatin1String("PGRST301")
               || failure.code() == QLatin1String("PGRST303");
    } catch (const EditorialFailure &failure) {
        return failure.code() == QLatin1String("42501");
    } catch (...) {
        return false;
    }
}

QCoro::Task<void> EditorialDeskState::load(bool quiet, bool skipWorkspace, bool onlyIfChanged)
{
    QPointer<EditorialDeskState> self(this);
    auto context = std::make_shared<LoadContext>();
    context->startPhase = m_phase;
    context->epoch = m_epoch;
    context->readNumber = ++m_readEpoch;
    context->skipWorkspace = skipWorkspace;
    if (!quiet && !(localStore && m_committedFilter && *m_committedFilter == currentMirrorFilter() && m_workspace))
        setPhase(EditorialLoad::loading);

    EditorialAccess access;
    std::optional<qint64> deskRevision;
    std::exception_ptr failure;
    context->procedure = QString::fromLatin1(kAccessProcedure);
    try {
        QCoro::Task<QByteArray> reading = call(context->procedure, {});
        const QByteArray body = co_await std::move(reading);
        const QJsonValue value = deskAccessValue(body);
        const EditorialReader reader(value);
        access = EditorialAccess::read(reader);
        deskRevision = reader.optionalInteger(u"deskRevision");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || endsLoad(*context, failure))
        co_return;

    const bool admitted = access.canRead && access.tenantId && access.actorId && m_tenant
                          && *access.tenantId == *m_tenant
                          && (!admitsActor || admitsActor(*access.tenantId, *access.actorId));
    if (!admitted) {
        if (access.tenantId && m_tenant && *access.tenantId == *m_tenant && access.actorId) {
            if (CacheStore *store = storeFor(*access.tenantId)) {
                try {
                    store->removeEditorialDesks(*access.tenantId, *access.actorId);
                } catch (...) {
                    diagnostic(u"Editorial Desk", QStringLiteral("Could not remove the revoked local copy"));
                }
            }
        }
        denyAccess();
        co_return;
    }

    context->scope = EditorialJournal::key(*access.tenantId, *access.actorId);
    if (m_access && *m_access != access) {
        const bool sameReader = m_access->actorId == access.actorId && m_access->tenantId == access.tenantId;
        if (!sameReader) {
            // Another operator's input is theirs to keep or lose, never this one's.
            const bool otherActor = m_access->actorId != access.actorId;
            clearMirror(true);
            reset(otherActor);
            QCoro::Task<void> again = load(false, false, false);
            co_await std::move(again);
            co_return;
        }
        // Changed rights of the same reader (a membership made read-only or
        // writable): the desk stays on screen with its selection and input,
        // takes the new rights and reads everything again. The saved copies
        // belong to the rights they were read with.
        if (CacheStore *store = storeFor(*access.tenantId)) {
            try {
                store->removeEditorialDesks(*access.tenantId, *access.actorId);
            } catch (...) {
                diagnostic(u"Editorial Desk", QStringLiteral("Could not remove saved issue"));
            }
        }
        m_committedRevision.reset();
        m_lastContentRead.reset();
        m_lastGood.reset();
        m_savedOnDisk = false;
        publish(m_access, std::optional<EditorialAccess>(access));
    }
    m_scope = context->scope;
    if (!m_access)
        publish(m_access, std::optional<EditorialAccess>(access));

    if (localStore) {
        if (onlyIfChanged && deskRevision && m_committedRevision == deskRevision && !m_usingSavedCopy
            && m_committedFilter == currentMirrorFilter() && m_lastContentRead
            && (!m_hasTimeDependentContent || now() - *m_lastContentRead < std::chrono::seconds(300))) {
            restartSavedCopyTimer();
            co_return;
        }
        context->procedure = QString::fromLatin1(kContributorsProcedure);
        try {
            QCoro::Task<void> reading =
                readContent(access, *access.tenantId, context->epoch, context->readNumber, deskRevision);
            co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || endsLoad(*context, failure))
            co_return;
        QCoro::Task<void> finishing = finishLoad(context);
        co_await std::move(finishing);
        co_return;
    }

    if (!skipWorkspace) {
        const bool shortlist = m_deskPage == QLatin1String("Team Shortlist");
        EditorialJSON::Object params{{QStringLiteral("p_issue_id"), deskIssueParam(m_selectedIssue)},
                                     {QStringLiteral("p_include_archived"),
                                      EditorialJSON::boolean(m_filters.includeArchived)}};
        if (shortlist)
            params.insert(QStringLiteral("p_all_issues"), EditorialJSON::boolean(m_filters.allContributorIssues));
        context->procedure = QString::fromLatin1(shortlist ? kContributorsProcedure : kWorkspaceProcedure);
        EditorialWorkspace answer;
        try {
            QCoro::Task<QByteArray> reading = call(context->procedure, params);
            const QByteArray body = co_await std::move(reading);
            answer = decodedAnswer(m_workspaceAnswer, body);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || endsLoad(*context, failure))
            co_return;
        applyWorkspace(answer);
    }

    if (storyReadsRequested || deskIsStoryPage() || m_storyData || m_openedStory) {
        EditorialStoryWorkspace answer;
        try {
            QCoro::Task<EditorialStoryWorkspace> reading = readStories();
            answer = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || stale(*context))
            co_return;
        if (failure) {
            if (isEditorialCancellation(failure))
                co_return;
            m_storyData.reset();
            m_storyPhase = EditorialLoad::failed;
            emit changed();
            failure = nullptr;
        } else {
            applyStories(answer);
        }
    }

    if (m_deskPage == QLatin1String("By Issue") || board().data()) {
        QCoro::Task<void> refreshing = board().refresh();
        co_await std::move(refreshing);
        if (!self)
            co_return;
    }

    if (!skipWorkspace && (m_deskPage == QLatin1String("Leads") || (relationships() && relationships()->data()))) {
        if (TovelRelationshipState *store = relationships()) {
            if (store->hasReceiptRead()) {
                QCoro::Task<bool> waiting = store->waitForReceiptRead();
                co_await std::move(waiting);
            } else {
                QCoro::Task<bool> refreshing = store->refresh();
                co_await std::move(refreshing);
            }
            if (!self)
                co_return;
        }
    }
    QCoro::Task<void> finishing = finishLoad(context);
    co_await std::move(finishing);
}

bool EditorialDeskState::deskIsStoryPage() const
{
    return m_deskPage == QLatin1String("By Story") || m_deskPage == QLatin1String("By Issue")
           || m_deskPage == QLatin1String("Production");
}

void EditorialDeskState::applyWorkspace(const EditorialWorkspace &answer)
{
    publish(m_workspace, std::optional<EditorialWorkspace>(answer));
    publish(m_access, std::optional<EditorialAccess>(answer.access));
    publish(m_selectedIssue, answer.selectedIssueId);
    setPhase(EditorialLoad::loaded);
    if (m_selectedEntry) {
        const bool listed = std::any_of(answer.entries.begin(), answer.entries.end(),
                                        [&](const EditorialEntry &entry) { return entry.id == *m_selectedEntry; });
        if (!listed)
            publish(m_selectedEntry, std::optional<QUuid>());
    }
}

void EditorialDeskState::applyStories(const EditorialStoryWorkspace &answer)
{
    publish(m_storyData, std::optional<EditorialStoryWorkspace>(answer));
    publish(m_storyPhase, EditorialLoad::loaded);
}

QCoro::Task<void> EditorialDeskState::readContent(EditorialAccess access, QUuid tenant, qint64 epoch,
                                                  qint64 readEpoch, std::optional<qint64> deskRevision)
{
    QPointer<EditorialDeskState> self(this);
    CacheStore *store = storeFor(tenant);
    const bool reopened = openSavedDesk(access, store);
    TovelRelationshipState *relationshipStore = relationships();
    const qint64 relationshipRead = relationshipStore ? relationshipStore->readNumber() : 0;
    EditorialJSON::Object params{
        {QStringLiteral("p_issue_id"), deskIssueParam(m_selectedIssue)},
        {QStringLiteral("p_include_archived"), EditorialJSON::boolean(m_filters.includeArchived)},
        {QStringLiteral("p_all_issues"), EditorialJSON::boolean(m_filters.allContributorIssues)},
    };
    if (deskRevision)
        params.insert(QStringLiteral("p_include_representation"), EditorialJSON::boolean(true));

    // The two reads that do not depend on the issue run beside the others.
    CancelToken children;
    QCoro::Task<EditorialStoryWorkspace> stories = readStories(children);
    QCoro::Task<TovelRelationshipWorkspace> leads = readRelationships(children);
    std::exception_ptr failure;
    EditorialDeskSnapshot live;
    try {
        QCoro::Task<QByteArray> contributors = call(QString::fromLatin1(kContributorsProcedure), params);
        const QByteArray body = co_await std::move(contributors);
        live.workspace = decodedAnswer(m_workspaceAnswer, body);
        const EditorialJSON::Object boardParams{{QStringLiteral("p_issue_id"),
                                                 deskIssueParam(live.workspace.selectedIssueId)}};
        QCoro::Task<QByteArray> boardCall = call(QString::fromLatin1(kBoardProcedure), boardParams);
        const QByteArray boardBody = co_await std::move(boardCall);
        live.board = EditorialBoardSnapshot::decode(boardBody);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        try {
            live.stories = co_await std::move(stories);
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            children.cancel();
            try {
                co_await std::move(leads);
            } catch (...) {
            }
            std::rethrow_exception(failure);
        }
        live.leads = co_await std::move(leads);
    } else {
        children.cancel();
        try {
            co_await std::move(stories);
        } catch (...) {
        }
        try {
            co_await std::move(leads);
        } catch (...) {
        }
        std::rethrow_exception(failure);
    }
    if (!self || self->m_epoch != epoch || self->m_readEpoch != readEpoch)
        co_return;

    const auto changedDuring = [] { return EditorialFailure(QStringLiteral("42501"), kDeskAccessChangedText); };
    if (!access.actorId)
        throw changedDuring();
    if (admitsActor && !admitsActor(tenant, *access.actorId))
        throw changedDuring();
    if (live.workspace.access != access)
        throw changedDuring();
    if (live.board.issueId != live.workspace.selectedIssueId)
        throw changedDuring();
    if (live.leads.access.tenantId != tenant || live.leads.access.actorId != *access.actorId
        || !live.leads.access.canRead || !live.leads.access.editorialCanRead)
        throw changedDuring();
    // The relationship store read or wrote on its own meanwhile: its newer
    // leads stay, and the rest is shown now, not left loading until the next read.
    TovelRelationshipState *leadsNow = relationships();
    const bool leadsOvertaken = relationshipStore && (relationshipStore != leadsNow || relationshipStore->writing()
                                                      || relationshipStore->readNumber() != relationshipRead);
    if (leadsOvertaken && leadsNow && leadsNow->data())
        live.leads = *leadsNow->data();
    commitLiveRead(live, deskRevision, store, reopened, !leadsOvertaken);
}

QCoro::Task<void> EditorialDeskState::finishLoad(std::shared_ptr<LoadContext> context)
{
    QPointer<EditorialDeskState> self(this);
    if (stale(*context))
        co_return;
    const QString scope = context->scope;
    // Items that were read but are no change of this console (not JSON, an
    // older shape): offered for discarding, never a reason to stop reading.
    QStringList unreadable;
    if (!m_picksLoaded) {
        std::optional<QString> unopened;
        QList<EditorialMutation> queue;
        try {
            QCoro::Task<QList<EditorialMutation>> reading = m_journal.pending(scope + QStringLiteral(":picks"));
            queue = co_await std::move(reading);
        } catch (const JsonError &) {
            unreadable.append(QStringLiteral(":picks"));
        } catch (const EditorialFailure &failure) {
            unopened = failure.message();
        } catch (...) {
            unopened = QStringLiteral("Saved input could not be opened. Please try again.");
        }
        if (!self || stale(*context))
            co_return;
        if (unopened) {
            setListNotice(unopened);
        } else if (unreadable.isEmpty()) {
            publish(m_pickQueue, queue);
            m_picksLoaded = true;
        }
    }
    sendPicks();

    std::exception_ptr failure;
    try {
        if (!m_pending) {
            QCoro::Task<std::optional<QByteArray>> reading = m_journal.read(scope);
            const std::optional<QByteArray> data = co_await std::move(reading);
            if (!self || stale(*context))
                co_return;
            if (data) {
                if (std::optional<EditorialMutation> kept = readableJournalMutation(*data)) {
                    // Kept before its answer came, if it was sent at all.
                    m_unclearId = kept->id;
                    publish(m_pending, std::move(kept));
                } else {
                    unreadable.append(QString());
                }
            }
        }
        if (!m_bookingReview) {
            QCoro::Task<std::optional<QByteArray>> reading = m_journal.read(scope + QStringLiteral(":booking-review"));
            const std::optional<QByteArray> data = co_await std::move(reading);
            if (!self || stale(*context))
                co_return;
            if (data) {
                if (std::optional<EditorialMutation> kept = readableJournalMutation(*data))
                    publish(m_bookingReview, std::move(kept));
                else
                    unreadable.append(QStringLiteral(":booking-review"));
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        context->procedure = QStringLiteral("journal");
        handleReadFailure(*context, failure);
        co_return;
    }
    publish(m_unreadableInput, unreadable);
    if (!unreadable.isEmpty()) {
        // A write would replace the item unseen: nothing is written until
        // the operator has discarded it.
        setNotice(QString::fromLatin1(kUnreadableInputText));
        emit changed();
        co_return;
    }
    // The desk may write once its journal is read; a read again that found
    // what the desk holds announces nothing.
    const bool journalNowRead = !m_journalRead;
    m_journalRead = true;
    // Back from a failed read or a loss of access: what the desk said of it is
    // over (a change kept meanwhile asks to be checked instead).
    const bool cameBack = context->startPhase == EditorialLoad::failed || context->startPhase == EditorialLoad::denied;
    if (cameBack)
        setNotice(std::nullopt);
    if (m_pending && !m_notice)
        setNotice(QStringLiteral("A previous change needs checking. Your input is preserved."));
    if (journalNowRead)
        emit changed();
}

void EditorialDeskState::handleReadFailure(const LoadContext &context, std::exception_ptr error)
{
    if (stale(context))
        return;
    // A read the recovering session cut off says nothing about the desk.
    if (isEditorialCancellation(error) || readsPaused()) {
        if (!m_workspace)
            setPhase(EditorialLoad::idle);
        return;
    }
    m_mirrorPhase = CacheScopePhase::failed;
    // An outage fails every attempt alike: the log tells when the reads
    // start failing or fail otherwise, not each attempt.
    const QString failure = deskFailureSummary(context.procedure, error);
    if (m_readFailure != failure)
        diagnostic(u"Orvo Desk", failure);
    m_readFailure = failure;
    if (m_tenant && m_access && m_access->actorId && admitsActor && !admitsActor(*m_tenant, *m_access->actorId)) {
        denyAccess();
        return;
    }
    if (isAccessLoss(error)) {
        denyAccess();
        return;
    }
    if (const std::optional<EditorialDeskSnapshot> saved = localStore && m_committedFilter == currentMirrorFilter()
                                                               ? lastGoodSnapshot()
                                                               : std::nullopt) {
        applySnapshot(*saved, true);
        publish(m_mirrorNotice, std::optional<QString>(QStringLiteral("Showing the last saved Desk. Refresh to try again.")));
        return;
    }
    board().reset();
    m_storyData.reset();
    m_storyPhase = EditorialLoad::failed;
    m_workspace.reset();
    m_access.reset();
    ++m_identityEpoch;
    m_identities.clear();
    m_colleagues.clear();
    m_phase = EditorialLoad::failed;
    m_notice = QStringLiteral("The shortlist could not be refreshed. Your pending input is preserved. Try again.");
    emit changed();
}

} // namespace orvo
