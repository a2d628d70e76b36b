// A record's discussion in the seeded walk (see support/SeededWalk.h): notes
// typed and sent, the operator's own message edited and removed, reactions
// added and taken back, a private reply to a colleague, [ CHECK / RETRY ] on
// a kept operation, the discussion closed and opened again over it, the
// conversation archived, reopened and a new one started, the private
// continuation opened and colleagues given or denied its history, a record
// without a discussion opened and its first note sent, under a
// colleague writing, reacting, archiving, starting and granting into the same
// record straight into the stand-in, every network fault on the discussion's
// writes and reads, the session's moves and the keychain's.
#include "communications/CommunicationsFixture.h"

#include "support/SeededWalk.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace orvo::test {
namespace {

const QByteArray kSaysNoBody = R"({"success":false,"message":"Refused for the walk."})";
const QStringList kEmoji{QStringLiteral("\U0001F44D"), QStringLiteral("\U0001F389"), QStringLiteral("\U0001F440")};

// The text as JSON writes it, to find it in a saved body.
QByteArray escapedJson(const QString &text)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return quoted.mid(2, quoted.size() - 4);
}

class DiscussionWalkStore final : public WalkStore
{
public:
    DiscussionWalkStore(const StandIn &standIn, ContextDiscussionState &store, localbackend::CommunicationsStandIn &data,
                        InMemoryKeychainStore &keychain, ContextSubject subject, QUuid actor, QUuid tenant)
        : m_standIn(standIn)
        , m_store(store)
        , m_data(data)
        , m_keychain(keychain)
        , m_subject(std::move(subject))
        , m_actor(actor)
        , m_tenant(tenant)
    {
    }

    QString name() const override { return QStringLiteral("discussions"); }

    void open() override
    {
        // The writes that reached the stand-in, counted as they come (its log is bounded).
        QObject::connect(&m_standIn.backend(), &localbackend::LocalBackend::requestReceived, &m_store,
                         [count = m_sent, sentOperations = m_operations](const localbackend::HttpRequest &request) {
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

    std::vector<WalkAction> operatorActions() override
    {
        const auto typable = [this] {
            return m_store.phase() == ContextDiscussionState::Phase::loaded && m_store.inputReady() && !m_store.busy()
                && !m_store.input().pending && !m_store.input().editingId && !m_store.inputUnreadable();
        };
        return {
            {QStringLiteral("send-note"), [this](WalkRandom &r) { return sendNote(r, false); }, typable},
            {QStringLiteral("send-note-twice"), [this](WalkRandom &r) { return sendNote(r, true); }, typable},
            {QStringLiteral("edit-own"), [this](WalkRandom &r) { return editOwn(r); }, typable},
            {QStringLiteral("private-reply"), [this](WalkRandom &r) { return privateReply(r); }, typable},
            {QStringLiteral("react"), [this](WalkRandom &r) { return react(r); }, typable},
            {QStringLiteral("remove-own"), [this](WalkRandom &r) { return removeOwn(r); }, typable},
            {QStringLiteral("check-retry"), [this](WalkRandom &) { return checkRetry(); },
             [this] { return m_store.canCheckPending(); }},
            {QStringLiteral("reopen"), [this](WalkRandom &) { return reopen(); }, [this] { return !m_store.busy(); }},
            {QStringLiteral("review-unsent"), [this](WalkRandom &) { return reviewUnsent(); },
             [this] { return m_store.canCheckPending(); }},
            {QStringLiteral("archive"), [this](WalkRandom &) { return archive(false); },
             [this] { return archiveShown() && m_store.conversationActionsReady(); }},
            {QStringLiteral("archive-twice"), [this](WalkRandom &) { return archive(true); },
             [this] { return archiveShown() && m_store.conversationActionsReady(); }},
            {QStringLiteral("reopen-conversation"), [this](WalkRandom &r) { return conversationChange(QStringLiteral("reopen"), r.chance(25)); },
             [this] { return reopenShown() && m_store.conversationActionsReady(); }},
            {QStringLiteral("start-conversation"), [this](WalkRandom &r) { return conversationChange(QStringLiteral("start"), r.chance(25)); },
             [this] { return startShown() && m_store.conversationActionsReady(); }},
            {QStringLiteral("open-history"), [this](WalkRandom &r) { return openHistory(r); },
             [this] { return !history().isEmpty() && m_store.conversationActionsReady(); }},
            {QStringLiteral("open-active"), [this](WalkRandom &) { return openActive(); },
             [this] { return openActiveShown() && m_store.conversationActionsReady(); }},
            {QStringLiteral("open-private"), [this](WalkRandom &r) { return openPrivate(r); },
             [this] { return !m_store.busy() && !privateThreads().isEmpty(); }},
            {QStringLiteral("open-record"), [this](WalkRandom &) { return openRecord(); },
             [this] { return !m_store.busy() && m_branch.has_value(); }},
            {QStringLiteral("switch-record"), [this](WalkRandom &) { return switchRecord(); },
             [this] { return !m_store.busy(); }},
            {QStringLiteral("grant-add"), [this](WalkRandom &r) { return grant(r, true); },
             [this] { return accessReady() && !addable().empty(); }},
            {QStringLiteral("grant-remove"), [this](WalkRandom &r) { return grant(r, false); },
             [this] { return accessReady() && !removable().empty(); }},
            {QStringLiteral("read"), [this](WalkRandom &) { return m_store.read(); }, [this] { return !m_store.busy(); }},
            {QStringLiteral("discard-unreadable"), [this](WalkRandom &) { return m_store.discardUnreadableInput(); },
             [this] { return m_store.inputUnreadable() && !m_store.busy(); }},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("post"), [this](WalkRandom &r) { return colleaguePost(r); }, [this] { return thread().has_value(); }},
            {QStringLiteral("edit-operators-message"), [this](WalkRandom &r) { return colleagueEdit(r); },
             [this] { return thread().has_value(); }},
            {QStringLiteral("react"), [this](WalkRandom &r) { return colleagueReact(r); },
             [this] { return thread().has_value(); }},
            {QStringLiteral("archive"), [this](WalkRandom &) { return colleagueArchive(); },
             [this] { return activeRow() != nullptr; }},
            {QStringLiteral("start"), [this](WalkRandom &) { return colleagueStart(); },
             [this] { return activeRow() == nullptr; }},
            {QStringLiteral("grant"), [this](WalkRandom &r) { return colleagueGrant(r); }, {}},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        return {
            {QStringLiteral("mutate"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_mutate_context")), true, kSaysNoBody},
            {QStringLiteral("private-reply"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_send_private_reply")), true, kSaysNoBody},
            {QStringLiteral("react"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_react_context")), true, kSaysNoBody},
            {QStringLiteral("attention"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_attention")), true, kSaysNoBody},
            {QStringLiteral("read"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")), false},
            {QStringLiteral("operation"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_context_operation")), false},
            {QStringLiteral("prepare-private"), StandIn::rpcMatch(QStringLiteral("orvo_tovel_prepare_private_reply")), false},
        };
    }

    // The thread view's writes, on and off as it shows them (the store's own
    // gate), each saying the guard's sentence while writes are refused. A
    // press goes to the store as the view's would: what it sends is refused.
    std::vector<WalkControl> controls() override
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

    QStringList keychainServices() const override { return {ContextDraftQueue::service()}; }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        // Once: no note the operator typed is on the stand-in twice.
        for (const QString &text : std::as_const(m_typed)) {
            const int count = messagesWithBody(text);
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("the note \"%1\" is on the stand-in %2 times").arg(text).arg(count));
        }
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

    QCoro::Task<void> settle() override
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

    void settled(const WalkView &view, WalkChecks &checks) override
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

private:
    struct Outcome
    {
        QString what;
        QString text;
        ShownOutcome shown;
        // The stand-in may hold it without this change: a colleague wrote the
        // same text (their posts are tagged apart, so never), or it held the
        // reaction or removal before the press (the page showed an older state).
        bool colleagueMayHold = false;
        bool checked = false;
        // Whether the stand-in holds the change, for a change without text of
        // its own (a reaction, a removal); empty: a message holds `text`.
        std::function<bool()> held = {};
    };

    // A change without text of its own, by the operation that carries it.
    struct Untyped
    {
        QString what;
        QString text;
        std::function<bool()> held;
        // `held` reads the operation's own receipt: nobody else can hold it.
        bool byReceipt = false;
    };

    // A message the page shows in place (the operator's own: one they may remove).
    std::optional<ContextMessage> shownMessage(bool own) const
    {
        if (!m_store.page())
            return std::nullopt;
        for (const ContextMessage &m : m_store.page()->messages) {
            if (!m.removedAt && (!own || m.actorId == m_actor))
                return m;
        }
        return std::nullopt;
    }

    bool reactedOnStandIn(const QJsonObject &row, const QString &emoji) const
    {
        const QJsonArray who = row.value(QStringLiteral("reactions")).toObject().value(emoji).toArray();
        return std::any_of(who.begin(), who.end(),
                           [this](const QJsonValue &id) { return QUuid::fromString(id.toString()) == m_actor; });
    }

    const QJsonObject *standInRow(const QUuid &id) const
    {
        return localbackend::procedure_kit::rowWithId(m_data.messages, lowerUuidText(id));
    }

    int messagesWithBody(const QString &body) const
    {
        int count = 0;
        for (const QJsonObject &m : m_data.messages)
            count += m.value(QStringLiteral("body")).toString() == body && !m.value(QStringLiteral("removed_at")).isString();
        return count;
    }

    std::optional<QString> thread() const
    {
        if (!m_store.page() || !m_store.page()->threadId)
            return std::nullopt;
        return lowerUuidText(*m_store.page()->threadId);
    }

    // What the thread shows of its operation (as the view's outcome line).
    ShownOutcome shown() const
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

    // The text is in the composer or the editor, in the kept operation, or in
    // the keychain's protected copy.
    bool inputHolds(const QString &text) const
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

    // A write's outcome, when it sent something: a press that sent nothing
    // leaves the outcome of before, which says nothing of it.
    void note(QString what, QString text, int sentBefore, std::function<bool()> held = {})
    {
        if (*m_sent != sentBefore || m_store.input().pending)
            m_outcomes.push_back({std::move(what), std::move(text), shown(), false, false, std::move(held)});
        else
            m_outcomes.push_back({std::move(what), std::move(text), {}, false, false, std::move(held)});
    }

    // A change without typed text goes out as a kept operation, as the view
    // sends it; its outcome is judged by `held`. The operation is remembered
    // for [ CHECK / RETRY ].
    QCoro::Task<void> untyped(Untyped change, std::function<QCoro::Task<void>()> send)
    {
        const int sent = *m_sent;
        const bool before = change.held();
        QCoro::Task<void> sending = send();
        co_await std::move(sending);
        if (m_store.input().pending)
            m_untyped.insert(m_store.input().pending->id, change);
        note(change.what, change.text, sent, change.held);
        m_outcomes.back().colleagueMayHold = before;
    }

    // A message of the page to react to: anyone's, not removed.
    QCoro::Task<void> react(WalkRandom &r)
    {
        if (!m_store.page())
            co_return;
        std::vector<ContextMessage> shownMessages;
        for (const ContextMessage &m : m_store.page()->messages) {
            if (!m.removedAt)
                shownMessages.push_back(m);
        }
        if (shownMessages.empty())
            co_return;
        const ContextMessage message = shownMessages.at(std::size_t(r.below(int(shownMessages.size()))));
        const QString emoji = kEmoji.at(r.below(int(kEmoji.size())));
        // Pressed on a reaction of the operator's, it is taken back.
        bool mine = false;
        for (const ContextReaction &reaction : message.reactions.value_or(QList<ContextReaction>{}))
            mine = mine || (reaction.emoji == emoji && reaction.mine);
        const bool wanted = !mine;
        const QUuid id = message.id;
        Untyped change{wanted ? QStringLiteral("reaction") : QStringLiteral("reaction taken back"),
                       emoji + QStringLiteral(" on ") + message.body.value_or(QString()), [this, id, emoji, wanted] {
                           const QJsonObject *row = standInRow(id);
                           return row && reactedOnStandIn(*row, emoji) == wanted;
                       }};
        QCoro::Task<void> reacting =
            untyped(std::move(change), [this, message, emoji]() -> QCoro::Task<void> { return m_store.react(message, emoji); });
        co_await std::move(reacting);
    }

    // The operator's own message removed, confirmed as the view's question
    // does, with the revision shown.
    QCoro::Task<void> removeOwn(WalkRandom &r)
    {
        if (!m_store.page())
            co_return;
        std::vector<ContextMessage> own;
        for (const ContextMessage &m : m_store.page()->messages) {
            if (m.actorId == m_actor && !m.removedAt)
                own.push_back(m);
        }
        if (own.empty())
            co_return;
        const ContextMessage message = own.at(std::size_t(r.below(int(own.size()))));
        const QUuid id = message.id;
        Untyped change{QStringLiteral("removal"), message.body.value_or(QString()), [this, id] {
                           const QJsonObject *row = standInRow(id);
                           return row && row->value(QStringLiteral("removed_at")).isString();
                       }};
        QCoro::Task<void> removing = untyped(std::move(change), [this, message]() -> QCoro::Task<void> {
            QCoro::Task<std::optional<QUuid>> submitting =
                m_store.submit(QStringLiteral("remove"), {{QStringLiteral("message_id"), uuidText(message.id)},
                                                          {QStringLiteral("message_revision"), message.revision}});
            co_await std::move(submitting);
        });
        co_await std::move(removing);
    }

    QString drawNote(WalkRandom &r)
    {
        QString text = walk_values::name(r).trimmed();
        text += QStringLiteral(" #%1").arg(++m_serial);
        m_typed.append(text);
        return text;
    }

    QCoro::Task<void> sendNote(WalkRandom &r, bool twice)
    {
        const QString text = drawNote(r);
        m_store.setText(text, {});
        QCoro::Task<bool> protecting = m_store.saveInput();
        co_await std::move(protecting);
        const int sent = *m_sent;
        QCoro::Task<void> first = m_store.send();
        if (twice) {
            QCoro::Task<void> second = m_store.send();
            co_await std::move(second);
        }
        co_await std::move(first);
        note(QStringLiteral("note"), text, sent);
    }

    QCoro::Task<void> editOwn(WalkRandom &r)
    {
        const QString text = drawNote(r);
        if (!m_store.page())
            co_return;
        std::vector<ContextMessage> own;
        for (const ContextMessage &m : m_store.page()->messages) {
            if (m.actorId == m_actor && !m.removedAt && m.body)
                own.push_back(m);
        }
        if (own.empty())
            co_return;
        m_store.beginEdit(own.at(std::size_t(r.below(int(own.size())))));
        if (!m_store.input().editingId)
            co_return;
        m_store.setEditText(text);
        QCoro::Task<bool> protecting = m_store.saveInput();
        co_await std::move(protecting);
        const int sent = *m_sent;
        QCoro::Task<void> saving = m_store.saveEdit();
        co_await std::move(saving);
        note(QStringLiteral("edit"), text, sent);
    }

    QCoro::Task<void> privateReply(WalkRandom &r)
    {
        const QString text = drawNote(r);
        if (!m_store.page())
            co_return;
        std::vector<ContextMessage> theirs;
        for (const ContextMessage &m : m_store.page()->messages) {
            if (m.actorId != m_actor && m.actorKind == QLatin1String("operator") && !m.removedAt)
                theirs.push_back(m);
        }
        if (theirs.empty())
            co_return;
        QCoro::Task<void> preparing = m_store.preparePrivateReply(theirs.at(std::size_t(r.below(int(theirs.size())))));
        co_await std::move(preparing);
        if (!m_store.privateReply())
            co_return;
        m_store.setText(text, {});
        QCoro::Task<bool> protecting = m_store.saveInput();
        co_await std::move(protecting);
        const int sent = *m_sent;
        QCoro::Task<void> sending = m_store.send();
        co_await std::move(sending);
        note(QStringLiteral("private reply"), text, sent);
        // Back to the record's discussion, as the view's back button does.
        if (m_store.privateReply() && !m_store.input().pending && !m_store.busy()) {
            QCoro::Task<void> leaving = m_store.leavePrivateReply(false);
            co_await std::move(leaving);
        }
    }

    // [ CHECK / RETRY ]: the kept operation checked, and sent again if it was not made.
    QCoro::Task<void> checkRetry()
    {
        if (!m_store.input().pending)
            co_return;
        const ContextPendingOperation operation = *m_store.input().pending;
        const auto untypedChange = m_untyped.constFind(operation.id);
        const bool before = untypedChange != m_untyped.cend() && untypedChange->held();
        const int sent = *m_sent;
        // A note in the field that is not the one the operation carries (typed
        // over a kept operation that came back from the keychain): its answer,
        // whatever it is, leaves that note in the field or its protected copy.
        const ContextValue carriedBody = operation.payload.value(QStringLiteral("body"));
        const QString *carried = carriedBody.string();
        const QString beside = m_store.input().text;
        const bool typedBeside = m_typed.contains(beside) && !(carried && *carried == beside);
        QCoro::Task<std::optional<QUuid>> performing = m_store.perform();
        co_await std::move(performing);
        if (typedBeside)
            m_outcomes.push_back({QStringLiteral("note typed beside a kept operation"), beside, {}});
        if (untypedChange != m_untyped.cend()) {
            note(QStringLiteral("retried ") + untypedChange->what, untypedChange->text, sent, untypedChange->held);
            m_outcomes.back().colleagueMayHold = before && !untypedChange->byReceipt;
            co_return;
        }
        // The note the operation carries, not what the field holds beside it.
        for (const QString &text : std::as_const(m_typed)) {
            if (carried && (*carried == text || carried->startsWith(text + QStringLiteral(" @"))))
                note(QStringLiteral("retried operation"), text, sent);
        }
    }

    // The discussion closed and opened again: the kept input comes back from the keychain.
    QCoro::Task<void> reopen()
    {
        m_store.close();
        QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
        co_await std::move(opening);
    }

    // [ REVIEW UNSENT INPUT ]: the kept operation asked about once; made, it is
    // sent again (and cleared), else dropped with what was typed kept.
    QCoro::Task<void> reviewUnsent()
    {
        if (!m_store.input().pending)
            co_return;
        const ContextPendingOperation operation = *m_store.input().pending;
        const auto untypedChange = m_untyped.constFind(operation.id);
        const int sent = *m_sent;
        QCoro::Task<void> settling = m_store.settle();
        co_await std::move(settling);
        if (untypedChange != m_untyped.cend()) {
            note(QStringLiteral("reviewed ") + untypedChange->what, untypedChange->text, sent, untypedChange->held);
            co_return;
        }
        const ContextValue carriedBody = operation.payload.value(QStringLiteral("body"));
        const QString *carried = carriedBody.string();
        for (const QString &text : std::as_const(m_typed)) {
            if (carried && (*carried == text || carried->startsWith(text + QStringLiteral(" @"))))
                note(QStringLiteral("reviewed operation"), text, sent);
        }
    }

    // --- the record's conversations and who reads them ---

    std::optional<ContextArchive> pageArchive() const
    {
        return m_store.page() ? m_store.page()->archive : std::nullopt;
    }
    QList<ContextArchiveEntry> history() const
    {
        const std::optional<ContextArchive> archive = pageArchive();
        return archive ? archive->history : QList<ContextArchiveEntry>{};
    }
    // The header's archive button: the live conversation the operator may manage.
    bool archiveShown() const
    {
        const std::optional<ContextArchive> archive = pageArchive();
        return archive && m_store.page()->threadId && archive->canManage && !archive->archivedAt;
    }
    // The archived strip's buttons, shown while the record has history.
    bool reopenShown() const
    {
        const std::optional<ContextArchive> archive = pageArchive();
        return archive && !archive->history.isEmpty() && !archive->activeId && archive->canManage && archive->archivedAt;
    }
    bool startShown() const
    {
        const std::optional<ContextArchive> archive = pageArchive();
        return archive && !archive->history.isEmpty() && !archive->activeId && archive->canManage;
    }
    bool openActiveShown() const
    {
        const std::optional<ContextArchive> archive = pageArchive();
        return archive && !archive->history.isEmpty() && archive->activeId && m_store.page()->threadId != archive->activeId;
    }
    // The private options of a private continuation, in its conversation.
    bool privateOptions() const
    {
        const std::optional<ContextPage> &page = m_store.page();
        return page && page->audience == QLatin1String("private") && page->subjectType != QLatin1String("operator_pair")
            && page->canManage && page->canPost;
    }
    std::vector<ContextPerson> addable() const
    {
        std::vector<ContextPerson> out;
        if (!privateOptions())
            return out;
        const ContextPage &page = *m_store.page();
        for (const ContextPerson &person : page.people) {
            if (std::none_of(page.grants.begin(), page.grants.end(), [&](const ContextPerson &g) { return g.id == person.id; }))
                out.push_back(person);
        }
        return out;
    }
    std::vector<ContextPerson> removable() const
    {
        std::vector<ContextPerson> out;
        if (!privateOptions())
            return out;
        for (const ContextPerson &person : m_store.page()->grants) {
            if (person.id != m_actor)
                out.push_back(person);
        }
        return out;
    }
    bool accessReady() const
    {
        return m_store.phase() == ContextDiscussionState::Phase::loaded && m_store.inputReady() && !m_store.busy()
            && !m_store.input().pending;
    }

    // The record's private continuations the operator is a member of.
    QList<QUuid> privateThreads() const
    {
        QList<QUuid> out;
        for (const QJsonObject &row : m_data.threads) {
            if (row.value(QStringLiteral("audience")).toString() != QLatin1String("private")
                || QUuid::fromString(row.value(QStringLiteral("subject_id")).toString()) != m_subject.id)
                continue;
            const QJsonArray members = row.value(QStringLiteral("members")).toArray();
            if (std::any_of(members.begin(), members.end(),
                            [this](const QJsonValue &id) { return QUuid::fromString(id.toString()) == m_actor; }))
                out.append(QUuid::fromString(row.value(QStringLiteral("id")).toString()));
        }
        return out;
    }

    // The record's conversation nobody archived, on the stand-in.
    QJsonObject *activeRow()
    {
        for (QJsonObject &row : m_data.threads) {
            if (row.value(QStringLiteral("audience")).toString() == QLatin1String("internal")
                && QUuid::fromString(row.value(QStringLiteral("subject_id")).toString()) == m_subject.id
                && !row.value(QStringLiteral("archived_at")).isString())
                return &row;
        }
        return nullptr;
    }

    // A change of the record's conversations or of who reads one, as its
    // control sends it: held once the stand-in kept a receipt of an operation
    // the press sent (the change itself the stand-in answers for).
    QCoro::Task<std::optional<QUuid>> operation(QString what, QString action, ContextValue::Object payload, bool twice)
    {
        const auto ids = std::make_shared<QSet<QString>>();
        const std::size_t from = m_operations->size();
        const int sent = *m_sent;
        Untyped change{what, what, [this, ids] {
                           return std::any_of(ids->cbegin(), ids->cend(),
                                              [this](const QString &id) { return m_data.receipts.contains(id); });
                       },
                       true};
        QCoro::Task<std::optional<QUuid>> first = m_store.submit(action, payload);
        if (twice) {
            QCoro::Task<std::optional<QUuid>> second = m_store.submit(action, payload);
            co_await std::move(second);
        }
        const std::optional<QUuid> thread = co_await std::move(first);
        for (std::size_t i = from; i < m_operations->size(); ++i) {
            if (m_operations->at(i).second == action)
                ids->insert(m_operations->at(i).first);
        }
        if (m_store.input().pending && m_store.input().pending->action == action) {
            ids->insert(lowerUuidText(m_store.input().pending->id));
            m_untyped.insert(m_store.input().pending->id, change);
        }
        note(change.what, change.text, sent, change.held);
        m_pressOperations.push_back({change.what, ids});
        co_return thread;
    }

    // The archive sheet confirmed over the page as it stands.
    QCoro::Task<void> archive(bool twice)
    {
        if (!archiveShown())
            co_return;
        const ContextPage page = *m_store.page();
        QCoro::Task<std::optional<QUuid>> archiving =
            operation(QStringLiteral("archive of ") + lowerUuidText(*page.threadId), QStringLiteral("archive"),
                      {{QStringLiteral("message_sequence"), page.archive->messageSequence}}, twice);
        co_await std::move(archiving);
    }

    // Reopen or start from the archived strip; a started conversation is
    // opened as the view opens it.
    QCoro::Task<void> conversationChange(QString action, bool twice)
    {
        QCoro::Task<std::optional<QUuid>> changing = operation(action + QStringLiteral(" of a conversation"), action, {}, twice);
        const std::optional<QUuid> thread = co_await std::move(changing);
        if (action == QLatin1String("start") && thread) {
            QCoro::Task<void> opening = openBranch(thread);
            co_await std::move(opening);
        }
    }

    QCoro::Task<void> grant(WalkRandom &r, bool add)
    {
        const std::vector<ContextPerson> offered = add ? addable() : removable();
        if (offered.empty())
            co_return;
        const ContextPerson person = offered.at(std::size_t(r.below(int(offered.size()))));
        ContextValue::Object payload{{QStringLiteral("person_id"), uuidText(person.id)}};
        if (add)
            payload.insert(QStringLiteral("history_acknowledged"), true);
        QCoro::Task<std::optional<QUuid>> granting =
            operation((add ? QStringLiteral("access given to ") : QStringLiteral("access taken from ")) + person.name,
                      add ? QStringLiteral("grant_add") : QStringLiteral("grant_remove"), std::move(payload), r.chance(25));
        co_await std::move(granting);
    }

    // The view's switch to another conversation of the record: nothing while
    // a change is kept or out or an edit is open; the input protected first.
    QCoro::Task<void> openBranch(std::optional<QUuid> thread)
    {
        if (m_store.input().pending || m_store.busy() || m_store.input().editingId)
            co_return;
        QCoro::Task<bool> protecting = m_store.saveInput();
        co_await std::move(protecting);
        m_branch = thread;
        QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
        co_await std::move(opening);
    }

    // A trace replays a step whether or not it is offered then.
    QCoro::Task<void> openActive()
    {
        if (!openActiveShown())
            co_return;
        QCoro::Task<void> opening = openBranch(pageArchive()->activeId);
        co_await std::move(opening);
    }

    QCoro::Task<void> openHistory(WalkRandom &r)
    {
        const QList<ContextArchiveEntry> entries = history();
        if (entries.isEmpty())
            co_return;
        QCoro::Task<void> opening = openBranch(entries.at(r.below(int(entries.size()))).id);
        co_await std::move(opening);
    }

    // A private continuation opened in its conversation (from the inbox), its
    // saved private reply taken up again as that view does.
    QCoro::Task<void> openPrivate(WalkRandom &r)
    {
        const QList<QUuid> threads = privateThreads();
        if (threads.isEmpty())
            co_return;
        m_branch = threads.at(r.below(int(threads.size())));
        QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
        co_await std::move(opening);
        QCoro::Task<void> resuming = m_store.resumePrivateReply();
        co_await std::move(resuming);
    }

    // Another record's discussion: the coast's, or the dunes', which has none
    // until a note starts it.
    QCoro::Task<void> switchRecord()
    {
        std::swap(m_subject, m_otherRecord);
        m_branch.reset();
        QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
        co_await std::move(opening);
    }

    // Back to the record's own discussion.
    QCoro::Task<void> openRecord()
    {
        m_branch.reset();
        QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
        co_await std::move(opening);
    }

    QCoro::Task<void> colleaguePost(WalkRandom &r)
    {
        const std::optional<QString> id = thread();
        if (id) {
            qint64 sequence = 0;
            for (const QJsonObject &m : m_data.messages) {
                if (m.value(QStringLiteral("thread_id")).toString() == *id)
                    sequence = std::max(sequence, m.value(QStringLiteral("sequence")).toInteger());
            }
            m_data.messages.append(QJsonObject{{"id", lowerUuidText(QUuid::createUuid())},
                                               {"thread_id", *id},
                                               {"sequence", sequence + 1},
                                               {"revision", 1},
                                               {"actor_id", lowerUuidText(QUuid::createUuid())},
                                               {"actor_kind", "operator"},
                                               {"actor_name", "Rhea Vance"},
                                               {"body", QStringLiteral("Colleague: ") + walk_values::name(r)},
                                               {"created_at", "2026-03-01T10:00:00Z"},
                                               {"mentions", QJsonArray{}},
                                               {"reactions", QJsonObject{}}});
        }
        co_return;
    }

    // The colleague's edit of the operator's own message moves its revision:
    // the operator's edit of it must then be refused, never saved over it.
    QCoro::Task<void> colleagueEdit(WalkRandom &r)
    {
        const std::optional<QString> id = thread();
        std::vector<qsizetype> own;
        for (qsizetype i = 0; id && i < m_data.messages.size(); ++i) {
            const QJsonObject &m = m_data.messages.at(i);
            if (m.value(QStringLiteral("thread_id")).toString() == *id
                && QUuid::fromString(m.value(QStringLiteral("actor_id")).toString()) == m_actor)
                own.push_back(i);
        }
        if (!own.empty()) {
            QJsonObject &m = m_data.messages[own.at(std::size_t(r.below(int(own.size()))))];
            m.insert(QStringLiteral("revision"), m.value(QStringLiteral("revision")).toInteger() + 1);
        }
        co_return;
    }

    // The colleague reacts to any message shown, the operator's too.
    QCoro::Task<void> colleagueReact(WalkRandom &r)
    {
        const std::optional<QString> id = thread();
        std::vector<qsizetype> inThread;
        for (qsizetype i = 0; id && i < m_data.messages.size(); ++i) {
            if (m_data.messages.at(i).value(QStringLiteral("thread_id")).toString() == *id)
                inThread.push_back(i);
        }
        if (!inThread.empty()) {
            QJsonObject &m = m_data.messages[inThread.at(std::size_t(r.below(int(inThread.size()))))];
            QJsonObject reactions = m.value(QStringLiteral("reactions")).toObject();
            const QString emoji = kEmoji.at(r.below(int(kEmoji.size())));
            QJsonArray who = reactions.value(emoji).toArray();
            who.append(lowerUuidText(m_colleague));
            reactions.insert(emoji, who);
            m.insert(QStringLiteral("reactions"), reactions);
        }
        co_return;
    }

    // The colleague archives the record's conversation, starts the next one,
    // or gives or takes a private continuation's history to or from someone.
    QCoro::Task<void> colleagueArchive()
    {
        if (QJsonObject *row = activeRow()) {
            row->insert(QStringLiteral("archived_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        co_return;
    }

    QCoro::Task<void> colleagueStart()
    {
        if (activeRow())
            co_return;
        qint64 number = 0;
        for (const QJsonObject &row : m_data.threads) {
            if (QUuid::fromString(row.value(QStringLiteral("subject_id")).toString()) == m_subject.id
                && row.value(QStringLiteral("audience")).toString() == QLatin1String("internal"))
                number = std::max(number, row.value(QStringLiteral("number")).toInteger());
        }
        m_data.threads.append(QJsonObject{{"id", lowerUuidText(QUuid::createUuid())},
                                          {"tenant_id", lowerUuidText(m_tenant)},
                                          {"subject_type", m_subject.type},
                                          {"subject_id", lowerUuidText(m_subject.id)},
                                          {"audience", "internal"},
                                          {"audience_revision", 1},
                                          {"number", number + 1},
                                          {"grants", QJsonArray{}}});
        co_return;
    }

    QCoro::Task<void> colleagueGrant(WalkRandom &r)
    {
        std::vector<qsizetype> rows;
        for (qsizetype i = 0; i < m_data.threads.size(); ++i) {
            const QJsonObject &row = m_data.threads.at(i);
            if (row.value(QStringLiteral("audience")).toString() == QLatin1String("private")
                && QUuid::fromString(row.value(QStringLiteral("subject_id")).toString()) == m_subject.id)
                rows.push_back(i);
        }
        std::vector<QString> people;
        for (const QJsonObject &person : m_data.people) {
            if (QUuid::fromString(person.value(QStringLiteral("id")).toString()) != m_actor)
                people.push_back(person.value(QStringLiteral("id")).toString().toLower());
        }
        if (rows.empty() || people.empty())
            co_return;
        QJsonObject &row = m_data.threads[rows.at(std::size_t(r.below(int(rows.size()))))];
        const QString person = people.at(std::size_t(r.below(int(people.size()))));
        QJsonArray grants;
        bool held = false;
        for (const QJsonValue &id : row.value(QStringLiteral("grants")).toArray()) {
            if (id.toString().toLower() == person)
                held = true;
            else
                grants.append(id);
        }
        if (!held)
            grants.append(person);
        row.insert(QStringLiteral("grants"), grants);
        row.insert(QStringLiteral("audience_revision"), row.value(QStringLiteral("audience_revision")).toInteger() + 1);
        co_return;
    }

    const StandIn &m_standIn;
    const QUuid m_colleague = QUuid::createUuid();
    std::shared_ptr<int> m_sent = std::make_shared<int>(0);
    ContextDiscussionState &m_store;
    localbackend::CommunicationsStandIn &m_data;
    InMemoryKeychainStore &m_keychain;
    ContextSubject m_subject;
    ContextSubject m_otherRecord{m_subject.type, demoStory("dunes")};
    QUuid m_actor;
    QUuid m_tenant;
    QSet<QString> m_bodiesBefore;
    QStringList m_typed;
    std::vector<Outcome> m_outcomes;
    QHash<QUuid, Untyped> m_untyped;
    // The conversation's operations the stand-in received: id and action.
    std::shared_ptr<std::vector<std::pair<QString, QString>>> m_operations =
        std::make_shared<std::vector<std::pair<QString, QString>>>();
    // Each conversation press and the operations it sent.
    std::vector<std::pair<QString, std::shared_ptr<QSet<QString>>>> m_pressOperations;
    // The thread the view shows (none: the record's own discussion).
    std::optional<QUuid> m_branch;
    int m_serial = 0;
};

class DiscussionWalkTest : public DiscussionTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.discussions";
        DiscussionTest::SetUp();
    }

    WalkContext walkContext() { return {standIn, session->appState(), runs.manager().client().network(), &keychain, session}; }
    DiscussionWalkStore walkStore()
    {
        return DiscussionWalkStore(standIn, *store, *data, keychain, story("coast"), actor(), tenant());
    }
};

TEST_P(DiscussionWalkTest, HoldsTheSixRules)
{
    DiscussionWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Discussions, DiscussionWalkTest, ::testing::ValuesIn(walkSeeds()));

// The faults the walk found, each replayed by its trace. A private reply kept
// for checking came back with its continuation, the operator typed a new note
// over it, and the check found the kept one made: the success emptied the
// field of the new note, whose only copy it was.
TEST_F(DiscussionWalkTest, AKeptReplyMadeLeavesTheNoteTypedAfterIt)
{
    DiscussionWalkStore walked = walkStore();
    runWalkTrace(walkContext(), walked,
                 QStringLiteral("seed 781: session:readOnly; op:remove-own; op:remove-own; op:remove-own; op:reopen; op:reopen; "
                                "op:reopen; session:back; op:react; op:send-note-twice; net:AppliedThenCheckFails@private-reply; "
                                "op:send-note; op:private-reply; net:GateRecovering@attention; op:reopen; session:back; "
                                "net:AppliedThen504@mutate; op:reopen; op:react; op:edit-own; colleague:edit-operators-message; "
                                "op:remove-own; op:private-reply; net:Late@operation; colleague:edit-operators-message; "
                                "net:LostThenCheckFails@mutate; session:signInRequired; net:GateRecovering@react; op:reopen; "
                                "net:release; op:reopen; op:read; net:AppliedThenTimedOut@attention; op:read; op:read; "
                                "net:Late@operation; op:reopen; net:AppliedThenReadFails@attention; session:back; net:release; "
                                "op:reopen; op:private-reply; inside:edit-operators-message@mutate; net:release; "
                                "inside:post@private-reply; inside:react@attention; session:signInRequired; keychain:failsOnce"));
}


} // namespace
} // namespace orvo::test
