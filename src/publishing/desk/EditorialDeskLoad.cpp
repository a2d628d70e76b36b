// The desk load: the access check, the read plans and applying answers (its
// closing step and read failures are in EditorialDeskLoadEnd.cpp).
#include "publishing/desk/EditorialDeskLoadContext.h"

#include "editorial/EditorialFailure.h"
#include "editorial/EditorialReader.h"
#include "editorial/EditorialService.h"
#include "platform/diagnostics/Diagnostics.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

#include <QJsonArray>
#include <QPointer>

#include <algorithm>

namespace orvo {

namespace {

const QString kDeskAccessChangedText = QStringLiteral("Editorial access changed during refresh.");

QString deskLower(const QUuid &id)
{
    return uuidText(id).toLower();
}

// Without an Issue the parameter is sent as an explicit JSON null, not left out.
EditorialJSON deskIssueParam(const std::optional<QUuid> &issue)
{
    return issue ? EditorialJSON::string(deskLower(*issue)) : EditorialJSON::null();
}

// One object, or a list whose first row is one.
QJsonValue deskAccessValue(const QByteArray &body)
{
    const QJsonValue value = EditorialReader::parseBody(body);
    // An empty list yields an undefined value here, since first() on a QJsonArray is the same as
    // at(0).
    if (value.isArray())
        return value.toArray().first();
    return value;
}

} // namespace

QCoro::Task<QByteArray> EditorialDeskState::call(QString procedure, EditorialJSON::Object params, CancelToken token)
{
    // The local shared pointer keeps the client alive through the await even if the store replaces
    // its own or is destroyed. No member is touched after the await.
    std::shared_ptr<EditorialClient> client = m_client;
    QCoro::Task<QByteArray> calling = client->rpcData(std::move(procedure), std::move(params), std::move(token));
    auto awaited = co_await std::move(calling);
    co_return awaited;
}

// A load is current only while both counters stand as it found them. If load 7 is waiting when
// another takes number 8, load 7 sees 8 != 7 on its return and drops its answer.
bool EditorialDeskState::stale(const LoadContext &context) const
{
    return m_epoch != context.epoch || m_readEpoch != context.readNumber;
}

// Answers whether the caller must return. A failure is tested before staleness and is passed on
// together with the context, whose procedure names the read that was under way.
bool EditorialDeskState::endsLoad(const LoadContext &context, const std::exception_ptr &failure)
{
    if (failure) {
        handleReadFailure(context, failure);
        return true;
    }
    return stale(context);
}

// Checks access first, then reads content, then closes through finishLoad. With a local store,
// readContent gathers everything into one snapshot and commits it together. Without one,
// workspace, stories, board and leads are read in turn and shown as each arrives, so a later
// failure leaves the earlier parts in place.
QCoro::Task<void> EditorialDeskState::load(bool quiet, bool skipWorkspace, bool onlyIfChanged)
{
    QPointer<EditorialDeskState> self(this);
    auto context = std::make_shared<LoadContext>();
    context->startPhase = m_phase;
    context->epoch = m_epoch;
    // Taking a new number overtakes every load still in flight, whatever it was reading.
    context->readNumber = ++m_readEpoch;
    context->skipWorkspace = skipWorkspace;
    // Even a load that is not quiet leaves the phase alone when a local store is in use and the
    // workspace held was committed under the current filter: there is fitting content to show
    // meanwhile.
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
    // The self test must come first, because endsLoad reads members of the store.
    if (!self || endsLoad(*context, failure))
        co_return;

    // Admission needs the read right, both ids in the answer and the same tenant the desk is bound
    // to. The admitsActor callback, when set, can only refuse further; it cannot admit a reader
    // who fails the other tests.
    const bool admitted = access.canRead && access.tenantId && access.actorId && m_tenant
                          && *access.tenantId == *m_tenant
                          && (!admitsActor || admitsActor(*access.tenantId, *access.actorId));
    if (!admitted) {
        // Saved copies are removed only when the answer names an actor in this very tenant. An
        // answer about another tenant says nothing about the copies held here.
        if (access.tenantId && m_tenant && *access.tenantId == *m_tenant && access.actorId) {
            if (CacheStore *store = storeFor(*access.tenantId)) {
                // A failed removal is only logged, so it cannot keep the denial below from
                // happening.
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
            // Starts over from the access check for the new reader. That load takes its own read
            // number, which makes this one stale, so nothing may follow it here.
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
        // With the revision and the time of the last read gone, the unchanged-desk shortcut below
        // cannot match, and the content is read again under the new rights.
        m_committedRevision.reset();
        m_lastContentRead.reset();
        m_lastGood.reset();
        m_savedOnDisk = false;
        publish(m_access, std::optional<EditorialAccess>(access));
    }
    m_scope = context->scope;
    if (!m_boundScopes.contains(*m_scope))
        m_boundScopes.append(*m_scope);
    // Covers the first access of a desk; changed rights were already published above.
    if (!m_access)
        publish(m_access, std::optional<EditorialAccess>(access));

    if (localStore) {
        // The desk counts as unchanged only with the same revision, the same filter and live
        // content on screen. The separate test of deskRevision matters: two empty optionals
        // compare equal, so an answer without a revision would otherwise pass as unchanged.
        // Time-dependent content also has an age limit: at 299 seconds the read is skipped, at 300
        // it is made even though the revision is the same.
        if (onlyIfChanged && deskRevision && m_committedRevision == deskRevision && !m_usingSavedCopy
            && m_committedFilter == currentMirrorFilter() && m_lastContentRead
            && (!m_hasTimeDependentContent || now() - *m_lastContentRead < std::chrono::seconds(300))) {
            restartSavedCopyTimer();
            co_return;
        }
        // Only the starting name: readContent changes it as it moves from read to read, so a
        // failure is reported under the right one.
        context->procedure = QString::fromLatin1(kContributorsProcedure);
        try {
            QCoro::Task<void> reading =
                readContent(access, *access.tenantId, deskRevision, context);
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
        // The shortlist has its own procedure and is the only page that sends p_all_issues; the
        // other pages read the workspace for the selected Issue.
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

    // Stories are also read on other pages once they were requested, are already held or one is
    // open, so what is held does not fall behind the workspace.
    if (storyReadsRequested || deskIsStoryPage() || m_storyData || m_openedStory) {
        EditorialStoryWorkspace answer;
        try {
            QCoro::Task<EditorialStoryWorkspace> reading = readStories();
            answer = co_await std::move(reading);
        } catch (...) {
            failure = std::current_exception();
        }
        // Tests only for staleness, not through endsLoad: a failed story read marks just the
        // stories as failed and the load goes on to the board and leads. A cancelled one ends the
        // load and keeps the stories held.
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
            // A receipt read the relationship store already has is waited for, rather than
            // starting a refresh beside it.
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

// "By Issue" counts here as well as in the board's test in load(), so that page reads both stories
// and board.
bool EditorialDeskState::deskIsStoryPage() const
{
    return m_deskPage == QLatin1String("By Story") || m_deskPage == QLatin1String("By Issue")
           || m_deskPage == QLatin1String("Production");
}

void EditorialDeskState::applyWorkspace(const EditorialWorkspace &answer)
{
    publish(m_workspace, std::optional<EditorialWorkspace>(answer));
    publish(m_access, std::optional<EditorialAccess>(answer.access));
    // The selection is taken from the answer, not from the request, so it can differ from the
    // Issue asked for, or be filled in when null was sent.
    publish(m_selectedIssue, answer.selectedIssueId);
    setPhase(EditorialLoad::loaded);
    if (m_selectedEntry) {
        // A selected entry missing from the new list is deselected, so the selection does not
        // point at a row that is gone.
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

// Reads the workspace and then the board, with stories and leads running beside them, checks that
// the answers belong together and commits them as one snapshot. Failures are thrown for load() to
// handle. When overtaken it returns without committing, and load()'s own staleness test ends the
// load.
QCoro::Task<void> EditorialDeskState::readContent(EditorialAccess access, QUuid tenant,
                                                  std::optional<qint64> deskRevision, std::shared_ptr<LoadContext> context)
{
    const qint64 epoch = context->epoch;
    const qint64 readEpoch = context->readNumber;
    QPointer<EditorialDeskState> self(this);
    CacheStore *store = storeFor(tenant);
    const bool reopened = openSavedDesk(access, store);
    TovelRelationshipState *relationshipStore = relationships();
    // Noted before the first await, to tell later whether the relationship store read on its own
    // in the meantime.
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
    // QCoro tasks begin running when called, so both requests are under way before the
    // contributors are awaited.
    QCoro::Task<EditorialStoryWorkspace> stories = readStories(children);
    QCoro::Task<TovelRelationshipWorkspace> leads = readRelationships(children);
    std::exception_ptr failure;
    EditorialDeskSnapshot live;
    try {
        QCoro::Task<QByteArray> contributors = call(QString::fromLatin1(kContributorsProcedure), params);
        const QByteArray body = co_await std::move(contributors);
        live.workspace = decodedAnswer(m_workspaceAnswer, body);
        // The board is asked for the Issue the workspace answer selected, not the one requested,
        // which is why this read has to wait for that answer.
        const EditorialJSON::Object boardParams{{QStringLiteral("p_issue_id"),
                                                 deskIssueParam(live.workspace.selectedIssueId)}};
        QCoro::Task<QByteArray> boardCall = call(QString::fromLatin1(kBoardProcedure), boardParams);
        // The failure line names the read that failed.
        context->procedure = QString::fromLatin1(kBoardProcedure);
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
            context->procedure = QString::fromLatin1(kStoriesProcedure);
            // The leads are cancelled but still awaited, so that read does not outlive this one.
            // Its own exception is swallowed, and the story failure is the one reported.
            children.cancel();
            try {
                co_await std::move(leads);
            } catch (...) {
            }
            std::rethrow_exception(failure);
        }
        context->procedure = QString::fromLatin1(kRelationshipsProcedure);
        live.leads = co_await std::move(leads);
        // What fails from here on is the content read as a whole.
        context->procedure = QString::fromLatin1(kContributorsProcedure);
    } else {
        // The same holds when contributors or board fail: both side reads are cancelled and
        // awaited, and the first failure is rethrown.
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
    // Asked again after the reads, because the callback may answer differently from when load()
    // admitted the actor.
    if (admitsActor && !admitsActor(tenant, *access.actorId))
        throw changedDuring();
    // The rights in the workspace answer must equal those checked at the start; a change between
    // the two reads would otherwise commit content under rights that no longer match.
    if (live.workspace.access != access)
        throw changedDuring();
    if (live.board.issueId != live.workspace.selectedIssueId)
        throw changedDuring();
    if (live.leads.access.tenantId != tenant || live.leads.access.actorId != *access.actorId
        || !live.leads.access.canRead || !live.leads.access.editorialCanRead)
        throw changedDuring();
    // The relationship store read or wrote on its own meanwhile: its newer
    // leads stay, and the rest is shown now, not left loading until the next read.
    // A store only emptied meanwhile (another area bound the session's shared
    // store to its access) holds nothing newer: the desk's leads fill it, or
    // it would stay empty until something reads it again.
    TovelRelationshipState *leadsNow = relationships();
    // The pointers are compared first, so a store that was replaced meanwhile is not dereferenced.
    // If the read number was 4 at the start and is 5 now, the leads were overtaken.
    const bool leadsOvertaken = relationshipStore && (relationshipStore != leadsNow || relationshipStore->writing()
                                                      || relationshipStore->readNumber() != relationshipRead);
    // Overtaken alone is not enough: number 5 with data or a write under way keeps the store's own
    // leads, while number 5 with neither lets the leads read here go in.
    const bool leadsNewer = leadsOvertaken && leadsNow && (leadsNow->writing() || leadsNow->data());
    if (leadsNewer && leadsNow->data())
        live.leads = *leadsNow->data();
    commitLiveRead(live, deskRevision, store, reopened, !leadsNewer);
}

} // namespace orvo
