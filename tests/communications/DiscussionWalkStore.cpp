// The discussions walk's store: its moves offered, the requests and controls
// it faults and presses, and its checks (declared in DiscussionWalkStore.h).
#include "communications/DiscussionWalkStore.h"

namespace orvo::test::discussion_walk {

void DiscussionWalkStore::open()
{
    // The writes that reached the stand-in, counted as they come (its log is bounded).
    QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_store,
                     [count = m_sent, foreign = m_foreignSent, sentOperations = m_operations](const localbackend::HttpRequest &request) {
                         if (request.body.contains(kForeignNote.toUtf8()))
                             ++*foreign;
                         if (request.path.startsWith(u"/rest/v1/rpc/orvo_tovel_mutate_context")
                             || request.path.startsWith(u"/rest/v1/rpc/orvo_tovel_send_private_reply")
                             || request.path.startsWith(u"/rest/v1/rpc/orvo_tovel_react_context"))
                             ++*count;
                         // The conversation's operations, by id, to find their receipts.
                         if (request.path.startsWith(u"/rest/v1/rpc/orvo_tovel_mutate_context")) {
                             const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                             sentOperations->push_back({body.value(QStringLiteral("p_operation_id")).toString().toLower(),
                                                        body.value(QStringLiteral("p_action")).toString()});
                         }
                     });
    await(m_store.open(m_subject, std::nullopt, m_actor, m_tenant), kStandInFinishes);
    waitUntil([this] { return m_store.inputReady(); }, kStandInFinishes);
    for (const QJsonObject &m : m_data.messages)
        m_bodiesBefore.insert(m.value(QStringLiteral("body")).toString());
}

std::vector<WalkAction> DiscussionWalkStore::operatorActions()
{
    const auto typable = [this] {
        return m_store.phase() == ContextDiscussionState::Phase::loaded && m_store.inputReady() && !m_store.busy()
            && !m_store.input().pending && !m_store.input().editingId && !m_store.inputUnreadable();
    };
    // Each step goes to the store as the thread view's control would: this
    // walk shows no ContextDiscussionView over its store. Edits, reactions,
    // removals, the archive, its strip's reopen and start, and an unreadable
    // input's discard are not here: the discussion-screen walk presses them
    // on the view's rows and buttons (here the colleague archives and starts).
    return {
        // The screen walk types and presses Send the same (type-send,
        // send-twice); here the note meets what only this walk keeps
        // unsent: a private reply or a conversation's change.
        {QStringLiteral("send-note"), [this](WalkRandom &r) { return sendNote(r, false); }, typable},
        {QStringLiteral("send-note-twice"), [this](WalkRandom &r) { return sendNote(r, true); }, typable},
        // The screen walk presses a row's "Reply privately" in the inbox's
        // view (reply-privately, then its type and send); here, on the
        // store, the reply is kept beside notes and conversation changes
        // this walk's fixed traces replay.
        {QStringLiteral("private-reply"), [this](WalkRandom &r) { return privateReply(r); }, typable},
        // The screen walk presses [ CHECK / RETRY ] and [ REVIEW UNSENT
        // INPUT ] over its kept notes; here over kept private replies and
        // conversation changes, which that walk cannot make.
        {QStringLiteral("check-retry"), [this](WalkRandom &) { return checkRetry(); },
         [this] { return m_store.canCheckPending() && !m_store.writeRefusal(); }},
        // The screen walk's leave-and-back; here a kept private reply comes
        // back with its continuation.
        {QStringLiteral("reopen"), [this](WalkRandom &) { return reopen(); }, [this] { return !m_store.busy(); }},
        {QStringLiteral("review-unsent"), [this](WalkRandom &) { return reviewUnsent(); },
         [this] { return m_store.canCheckPending() && !m_store.checkRefusal(); }},
        // The view moved to another conversation: an archived one from the
        // historyMenuButton's menu, the active one from the strip, a private
        // continuation from the inbox, back to the record's own, or another
        // record's. The screen walk presses the menu, the strip and the
        // inbox's view of a continuation (history, open-active,
        // open-in-inbox); no walk shows one record's page after another's
        // (ContextDiscussionView::Inputs fixes its subject), so that move
        // stays on the store.
        {QStringLiteral("open-another"), [this](WalkRandom &r) { return openAnother(r); },
         [this] { return !m_store.busy(); }},
        // The private continuation's privateOptionsButton menu and its
        // shareHistoryConfirmation: the screen walk presses them in the
        // inbox's view (grant); here a grant meets a kept operation's
        // check and review.
        {QStringLiteral("grant-add"), [this](WalkRandom &r) { return grant(r, true); },
         [this] { return accessReady() && !addable().empty(); }},
        {QStringLiteral("grant-remove"), [this](WalkRandom &r) { return grant(r, false); },
         [this] { return accessReady() && !removable().empty(); }},
        // The view reads again as its window is activated, and on its "Try
        // again": here what the colleague changed reaches the page by it.
        {QStringLiteral("read"), [this](WalkRandom &) { return m_store.read(); }, [this] { return !m_store.busy(); }, true},
    };
}

std::vector<WalkAction> DiscussionWalkStore::colleagueActions()
{
    return {
        // Inside a lost note: a post in the thread its check reads.
        {QStringLiteral("post"), [this](WalkRandom &r) { return colleaguePost(r); }, [this] { return thread().has_value(); },
         false, WalkColleagueRole::changesChecked, QStringLiteral("send-note"), QStringLiteral("mutate")},
        {QStringLiteral("post-equal"), [this](WalkRandom &) { return colleaguePostsEqual(); },
         [this] { return thread().has_value(); }, false, WalkColleagueRole::makesEqual, QStringLiteral("send-note"),
         QStringLiteral("mutate")},
        {QStringLiteral("edit-operators-message"), [this](WalkRandom &r) { return colleagueEdit(r); },
         [this] { return thread().has_value(); }},
        {QStringLiteral("react"), [this](WalkRandom &r) { return colleagueReact(r); },
         [this] { return thread().has_value(); }},
        // Inside a lost note: the conversation it goes to archived.
        {QStringLiteral("archive"), [this](WalkRandom &) { return colleagueArchive(); },
         [this] { return activeRow() != nullptr; }, false, WalkColleagueRole::deletes, QStringLiteral("send-note"),
         QStringLiteral("mutate")},
        {QStringLiteral("start"), [this](WalkRandom &) { return colleagueStart(); },
         [this] { return activeRow() == nullptr; }},
        {QStringLiteral("grant"), [this](WalkRandom &r) { return colleagueGrant(r); },
         [this] { return !privateThreads().isEmpty(); }},
    };
}

std::vector<WalkRequest> DiscussionWalkStore::requests()
{
    return {
        {QStringLiteral("mutate"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")), true, kSaysNoBody},
        {QStringLiteral("private-reply"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_send_private_reply")), true, kSaysNoBody},
        {QStringLiteral("attention"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_attention")), true, kSaysNoBody},
        {QStringLiteral("read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")), false},
        {QStringLiteral("operation"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")), false},
        {QStringLiteral("prepare-private"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_prepare_private_reply")), false},
    };
}

std::vector<WalkControl> DiscussionWalkStore::controls()
{
    const auto why = [this] { return m_store.writeRefusal().value_or(QString()); };
    const auto writable = [this] { return m_store.canWrite(); };
    const auto rowsWritable = [this] { return m_store.canWrite() && !m_store.privateReply(); };
    const auto retryable = [this] { return m_store.canCheckPending() && !m_store.writeRefusal(); };
    const auto checkable = [this] { return m_store.canCheckPending() && !m_store.checkRefusal(); };
    return {
        // The composer sends what is in it; an empty one sends nothing anyway.
        {QStringLiteral("send"), writable, why,
         [this]() -> QCoro::Task<void> {
             if (m_store.input().text.trimmed().isEmpty())
                 co_return;
             QCoro::Task<void> sending = m_store.send();
             co_await std::move(sending);
         }},
        {QStringLiteral("save edit"), writable, why,
         [this]() -> QCoro::Task<void> {
             if (!m_store.input().editingId)
                 co_return;
             QCoro::Task<void> saving = m_store.saveEdit();
             co_await std::move(saving);
         }},
        {QStringLiteral("react"), rowsWritable, why,
         [this]() -> QCoro::Task<void> {
             const std::optional<ContextMessage> message = shownMessage(false);
             if (!message)
                 co_return;
             QCoro::Task<void> reacting = m_store.react(*message, kEmoji.first());
             co_await std::move(reacting);
         }},
        {QStringLiteral("remove"), rowsWritable, why,
         [this]() -> QCoro::Task<void> {
             const std::optional<ContextMessage> message = shownMessage(true);
             if (!message)
                 co_return;
             QCoro::Task<std::optional<QUuid>> removing =
                 m_store.submit(QStringLiteral("remove"), {{QStringLiteral("message_id"), uuidText(message->id)},
                                                           {QStringLiteral("message_revision"), message->revision}});
             co_await std::move(removing);
         }},
        // Following is the operator's own attention, which the guard lets
        // through a read-only workspace; the view holds it off there anyway
        // (the thread reads as read-only), so only its state is checked.
        {QStringLiteral("follow"), [this] { return m_store.canFollow(); }, why, {}},
        {QStringLiteral("check / retry"), retryable, why,
         [this]() -> QCoro::Task<void> {
             QCoro::Task<std::optional<QUuid>> performing = m_store.perform();
             co_await std::move(performing);
         }},
        // The archive button, the archived strip's reopen and start, and the
        // private options' admissions and withdrawals, each where it shows.
        {QStringLiteral("archive"), [this] { return archiveShown() && m_store.canChangeConversation(); }, why,
         [this]() -> QCoro::Task<void> {
             if (!archiveShown())
                 co_return;
             QCoro::Task<std::optional<QUuid>> archiving = m_store.submit(
                 QStringLiteral("archive"), {{QStringLiteral("message_sequence"), m_store.page()->archive->messageSequence}});
             co_await std::move(archiving);
         }},
        {QStringLiteral("reopen conversation"), [this] { return reopenShown() && m_store.canChangeConversation(); }, why,
         [this]() -> QCoro::Task<void> {
             if (!reopenShown())
                 co_return;
             QCoro::Task<std::optional<QUuid>> reopening = m_store.submit(QStringLiteral("reopen"), {});
             co_await std::move(reopening);
         }},
        {QStringLiteral("start conversation"), [this] { return startShown() && m_store.canChangeConversation(); }, why,
         [this]() -> QCoro::Task<void> {
             if (!startShown())
                 co_return;
             QCoro::Task<std::optional<QUuid>> starting = m_store.submit(QStringLiteral("start"), {});
             co_await std::move(starting);
         }},
        {QStringLiteral("add colleague"), [this] { return !addable().empty() && m_store.canChangeAccess(); }, why,
         [this]() -> QCoro::Task<void> {
             const std::vector<ContextPerson> offered = addable();
             if (offered.empty())
                 co_return;
             QCoro::Task<std::optional<QUuid>> adding =
                 m_store.submit(QStringLiteral("grant_add"), {{QStringLiteral("person_id"), uuidText(offered.front().id)},
                                                              {QStringLiteral("history_acknowledged"), true}});
             co_await std::move(adding);
         }},
        {QStringLiteral("remove colleague"), [this] { return !removable().empty() && m_store.canChangeAccess(); }, why,
         [this]() -> QCoro::Task<void> {
             const std::vector<ContextPerson> offered = removable();
             if (offered.empty())
                 co_return;
             QCoro::Task<std::optional<QUuid>> removing = m_store.submit(
                 QStringLiteral("grant_remove"), {{QStringLiteral("person_id"), uuidText(offered.front().id)}});
             co_await std::move(removing);
         }},
        {QStringLiteral("review unsent input"), checkable, [this] { return m_store.checkRefusal().value_or(QString()); },
         [this]() -> QCoro::Task<void> {
             QCoro::Task<void> settling = m_store.settle();
             co_await std::move(settling);
         },
         true},
    };
}

void DiscussionWalkStore::held(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    // Once: no note the operator typed is on the stand-in twice.
    for (const QString &text : std::as_const(m_typed)) {
        const int count = messagesWithBody(text);
        checks.expect(WalkRule::once, count <= 1, QStringLiteral("the note \"%1\" is on the stand-in %2 times").arg(text).arg(count));
    }
    checks.expect(WalkRule::once, *m_foreignSent == 0,
                  QStringLiteral("another record's kept note, found under this discussion's key, was sent %1 times")
                      .arg(*m_foreignSent));
    // Once: a change of the conversations is made under one operation, however often it is sent.
    for (const auto &[what, ids] : m_pressOperations) {
        const auto made = std::count_if(ids->cbegin(), ids->cend(), [this](const QString &id) { return m_data.receipts.contains(id); });
        checks.expect(WalkRule::once, made <= 1, QStringLiteral("the %1 was made under %2 operations").arg(what).arg(made));
    }
    for (Outcome &outcome : m_outcomes) {
        if (outcome.checked)
            continue;
        outcome.checked = true;
        const QString shown = QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
        const bool held = outcome.held ? outcome.held() : messagesWithBody(outcome.text) >= 1;
        if (outcome.shown.kind == ShownOutcome::Kind::success) {
            checks.expect(WalkRule::shownIsTrue, held,
                          QStringLiteral("%1 shown saved, and the stand-in does not hold \"%2\"").arg(outcome.what, outcome.text));
        } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, !held || outcome.colleagueMayHold,
                          QStringLiteral("%1 shown not saved (%2), and the stand-in holds it").arg(outcome.what, shown));
        }
        // A reaction or a removal keeps nothing typed.
        if (outcome.shown.kind != ShownOutcome::Kind::success && !held && !outcome.held) {
            checks.expect(WalkRule::inputKept, inputHolds(outcome.text),
                          QStringLiteral("%1 not saved (%2), and \"%3\" is neither in the field, pending nor protected")
                              .arg(outcome.what, shown, outcome.text));
        }
    }
}

QCoro::Task<void> DiscussionWalkStore::settle()
{
    if (m_store.phase() != ContextDiscussionState::Phase::loaded) {
        QCoro::Task<void> reading = m_store.read();
        co_await std::move(reading);
    }
    for (int round = 0; round < 2 && m_store.input().pending; ++round) {
        QCoro::Task<void> checking = checkRetry();
        co_await std::move(checking);
    }
    QCoro::Task<void> reading = m_store.read();
    co_await std::move(reading);
}

void DiscussionWalkStore::settled(const WalkView &view, WalkChecks &checks)
{
    (void)view;
    checks.expect(WalkRule::settles, !m_store.busy(), QStringLiteral("the discussion is busy after the settle"));
    checks.expect(WalkRule::settles, !m_store.input().pending,
                  QStringLiteral("an operation is still pending after the settle"));
    checks.expect(WalkRule::settles, m_store.phase() == ContextDiscussionState::Phase::loaded,
                  QStringLiteral("the discussion does not read after the settle"));
    // The page shows the stand-in's messages as they are.
    if (m_store.page()) {
        for (const ContextMessage &m : m_store.page()->messages) {
            const QJsonObject *row = localbackend::procedure_kit::rowWithId(m_data.messages, lowerUuidText(m.id));
            checks.expect(WalkRule::settles, row != nullptr, QStringLiteral("the page shows a message the stand-in lacks"));
            if (row) {
                checks.expect(WalkRule::settles, row->value(QStringLiteral("removed_at")).isString() == m.removedAt.has_value(),
                              QStringLiteral("the page shows a message %1 that the stand-in %2")
                                  .arg(m.removedAt ? QStringLiteral("removed") : QStringLiteral("in place"),
                                       m.removedAt ? QStringLiteral("keeps") : QStringLiteral("removed")));
                for (const QString &emoji : kEmoji) {
                    bool mine = false;
                    for (const ContextReaction &reaction : m.reactions.value_or(QList<ContextReaction>{}))
                        mine = mine || (reaction.emoji == emoji && reaction.mine);
                    checks.expect(WalkRule::settles, mine == reactedOnStandIn(*row, emoji),
                                  QStringLiteral("the page shows the operator's %1 on \"%2\" %3 the stand-in")
                                      .arg(emoji, m.body.value_or(QString()), mine ? QStringLiteral("absent on") : QStringLiteral("held by")));
                }
            }
            if (row && !row->value(QStringLiteral("removed_at")).isString()) {
                checks.expect(WalkRule::settles, row->value(QStringLiteral("body")).toString() == m.body.value_or(QString()),
                              QStringLiteral("the page shows \"%1\" where the stand-in holds \"%2\"")
                                  .arg(m.body.value_or(QString()), row->value(QStringLiteral("body")).toString()));
            }
        }
    }
}

std::optional<ContextMessage> DiscussionWalkStore::shownMessage(bool own) const
{
    if (!m_store.page())
        return std::nullopt;
    for (const ContextMessage &m : m_store.page()->messages) {
        if (!m.removedAt && (!own || m.actorId == m_actor))
            return m;
    }
    return std::nullopt;
}

bool DiscussionWalkStore::reactedOnStandIn(const QJsonObject &row, const QString &emoji) const
{
    const QJsonArray who = row.value(QStringLiteral("reactions")).toObject().value(emoji).toArray();
    return std::any_of(who.begin(), who.end(),
                       [this](const QJsonValue &id) { return QUuid::fromString(id.toString()) == m_actor; });
}

int DiscussionWalkStore::messagesWithBody(const QString &body) const
{
    int count = 0;
    // The operator's own: a colleague's post of the same text is theirs.
    for (const QJsonObject &m : m_data.messages)
        count += m.value(QStringLiteral("body")).toString() == body && !m.value(QStringLiteral("removed_at")).isString()
            && QUuid::fromString(m.value(QStringLiteral("actor_id")).toString()) == m_actor;
    return count;
}

std::optional<QString> DiscussionWalkStore::thread() const
{
    if (!m_store.page() || !m_store.page()->threadId)
        return std::nullopt;
    return lowerUuidText(*m_store.page()->threadId);
}

ShownOutcome DiscussionWalkStore::shown() const
{
    const std::optional<WriteOutcome> &outcome = m_store.operationSlot().outcome();
    const QString notice = m_store.notice().value_or(QString());
    if (m_store.input().pending)
        return ShownOutcome::unclear(notice);
    if (outcome && outcome->isApplied())
        return ShownOutcome::success();
    // The keychain's notices speak of the protected copy, not of the write.
    if (notice == QLatin1String(ContextDiscussionState::kNotProtectedText)
        || notice == QLatin1String(ContextDiscussionState::kUnreadableText)
        || notice == QLatin1String(ContextDiscussionState::kNotOpenedText))
        return {};
    if (!notice.isEmpty() && notice != QLatin1String(ContextDiscussionState::kReadFailedText))
        return ShownOutcome::failure(notice);
    return {};
}

bool DiscussionWalkStore::inputHolds(const QString &text) const
{
    const QByteArray escaped = escapedJson(text);
    const ContextSavedInput &input = m_store.input();
    if (input.text.contains(text) || input.editText.value_or(QString()).contains(text)
        || (input.pending && input.toBody().contains(escaped)))
        return true;
    for (const auto &[key, bytes] : m_keychain.items()) {
        if (key.first == ContextDraftQueue::service() && bytes.contains(escaped))
            return true;
    }
    return false;
}

void DiscussionWalkStore::note(QString what, QString text, int sentBefore, std::function<bool()> held)
{
    if (*m_sent != sentBefore || m_store.input().pending)
        m_outcomes.push_back({std::move(what), std::move(text), shown(), false, false, std::move(held)});
    else
        m_outcomes.push_back({std::move(what), std::move(text), {}, false, false, std::move(held)});
}

} // namespace orvo::test::discussion_walk
