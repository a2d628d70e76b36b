// The discussions walk's moves on messages: the operator's notes, private
// replies and kept operations, and the colleague's posts, edits and
// reactions.
#include "communications/DiscussionWalkStore.h"

namespace orvo::test::discussion_walk {

// The rising serial makes each text differ from all drawn before, even when the same name comes up
// twice, so a note can be recognised by its text. The text joins m_typed at once, whether or not
// it is ever sent.
QString DiscussionWalkStore::drawNote(WalkRandom &r)
{
    QString text = walk_values::name(r).trimmed();
    text += QStringLiteral(" #%1").arg(++m_serial);
    m_typed.append(text);
    return text;
}

// Saves the input before sending, so the text is protected before anything goes out. With twice,
// the second send starts while the first may still be running, as two quick presses would.
QCoro::Task<void> DiscussionWalkStore::sendNote(WalkRandom &r, bool twice)
{
    const QString text = drawNote(r);
    m_store.setText(text, {});
    QCoro::Task<bool> protecting = m_store.saveInput();
    co_await std::move(protecting);
    // Taken before the first send, so note() receives the count as it stood before the press.
    const int sent = *m_sent;
    QCoro::Task<void> first = m_store.send();
    if (twice) {
        QCoro::Task<void> second = m_store.send();
        co_await std::move(second);
    }
    co_await std::move(first);
    note(QStringLiteral("note"), text, sent);
}

QCoro::Task<void> DiscussionWalkStore::privateReply(WalkRandom &r)
{
    const QString text = drawNote(r);
    if (!m_store.page())
        co_return;
    std::vector<ContextMessage> theirs;
    // Only messages of other operators that have not been removed can be answered privately here.
    for (const ContextMessage &m : m_store.page()->messages) {
        if (m.actorId != m_actor && m.actorKind == QLatin1String("operator") && !m.removedAt)
            theirs.push_back(m);
    }
    if (theirs.empty())
        co_return;
    QCoro::Task<void> preparing = m_store.preparePrivateReply(theirs.at(std::size_t(r.below(int(theirs.size())))));
    co_await std::move(preparing);
    // The same setText and send post an ordinary note in sendNote, so the move stops here if no
    // private reply was prepared.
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

// Gives nothing for an operation that operation() did not store, such as one that carries a typed
// note; the callers then go by the text instead.
std::optional<DiscussionWalkStore::Untyped> DiscussionWalkStore::untypedOf(const QUuid &operation) const
{
    const auto found = m_untyped.constFind(operation);
    return found == m_untyped.cend() ? std::nullopt : std::optional<Untyped>(*found);
}

// Performs the kept operation again and notes the outcome: through the stored check if there is
// one, otherwise through the typed note in its payload.
QCoro::Task<void> DiscussionWalkStore::checkRetry()
{
    // The view's button is off while writes are refused: no press then.
    if (!m_store.input().pending || m_store.writeRefusal())
        co_return;
    // A copy, because performing may clear or replace the pending operation, and its payload is
    // needed afterwards.
    const ContextPendingOperation operation = *m_store.input().pending;
    // A copy: the table may grow while the operation is out.
    const std::optional<Untyped> untypedChange = untypedOf(operation.id);
    // Asked before the retry, since afterwards it could no longer be told whether the change was
    // already there.
    const bool before = untypedChange && untypedChange->held();
    const int sent = *m_sent;
    // A note in the field that is not the one the operation carries (typed
    // over a kept operation that came back from the keychain): its answer,
    // whatever it is, leaves that note in the field or its protected copy.
    const ContextValue carriedBody = operation.payload.value(QStringLiteral("body"));
    // Points into carriedBody, which therefore has to stay a named value. It is null when the
    // payload has no body string.
    const QString *carried = carriedBody.string();
    const QString beside = m_store.input().text;
    // With "Ana #4" in the field and "Ana #3" in the operation this is true; with the same text in
    // both it is false.
    const bool typedBeside = m_typed.contains(beside) && !(carried && *carried == beside);
    QCoro::Task<std::optional<QUuid>> performing = m_store.perform();
    co_await std::move(performing);
    if (typedBeside)
        m_outcomes.push_back({QStringLiteral("note typed beside a kept operation"), beside, {}});
    if (untypedChange) {
        note(QStringLiteral("retried ") + untypedChange->what, untypedChange->text, sent, untypedChange->held);
        // note() has just added the outcome changed here. A state that held before the retry and
        // is not checked by receipt does not prove that this operation brought it about.
        m_outcomes.back().colleagueMayHold = before && !untypedChange->byReceipt;
        co_return;
    }
    // The note the operation carries, not what the field holds beside it.
    for (const QString &text : std::as_const(m_typed)) {
        // Mentions may follow the note, so "Ana #3 @Mina" matches "Ana #3". Asking for " @" keeps
        // "Ana #31" from matching as well.
        if (carried && (*carried == text || carried->startsWith(text + QStringLiteral(" @"))))
            note(QStringLiteral("retried operation"), text, sent);
    }
}

// Returns to the same record and branch. No input is saved here before closing, unlike in
// openBranch.
QCoro::Task<void> DiscussionWalkStore::reopen()
{
    m_store.close();
    QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
    co_await std::move(opening);
}

// Follows the same course as checkRetry but settles the operation instead of performing it again.
// The operation is copied first for the same reason.
QCoro::Task<void> DiscussionWalkStore::reviewUnsent()
{
    // Off, as the view's button is, while the check cannot go out.
    if (!m_store.input().pending || m_store.checkRefusal())
        co_return;
    const ContextPendingOperation operation = *m_store.input().pending;
    const std::optional<Untyped> untypedChange = untypedOf(operation.id);
    const int sent = *m_sent;
    QCoro::Task<void> settling = m_store.settle();
    co_await std::move(settling);
    if (untypedChange) {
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

QCoro::Task<void> DiscussionWalkStore::colleaguePost(WalkRandom &r)
{
    if (const std::optional<QString> id = thread())
        appendColleagueNotes(m_data.messages, *id, {QStringLiteral("Colleague: ") + walk_values::name(r)});
    co_return;
}

// Posts, as the colleague, the very body that the request from insideOf() carries: if p_payload
// holds the body "Ana #3", a second "Ana #3" appears that is not the operator's. A request without
// a body gives an empty string and adds nothing.
QCoro::Task<void> DiscussionWalkStore::colleaguePostsEqual()
{
    const localbackend::HttpRequest *inside = insideOf();
    const std::optional<QString> id = thread();
    if (!inside || !id)
        co_return;
    const QString body =
        inside->jsonBody().toObject().value(QStringLiteral("p_payload")).toObject().value(QStringLiteral("body")).toString();
    if (!body.isEmpty())
        appendColleagueNotes(m_data.messages, *id, {body});
    co_return;
}

// Picks one of the operator's own messages and raises only its revision; the body stays. A missing
// revision reads as 0 and becomes 1.
QCoro::Task<void> DiscussionWalkStore::colleagueEdit(WalkRandom &r)
{
    const std::optional<QString> id = thread();
    std::vector<qsizetype> own;
    // Testing id in the condition keeps the loop from running, and from dereferencing it, when
    // there is no thread.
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

QCoro::Task<void> DiscussionWalkStore::colleagueReact(WalkRandom &r)
{
    const std::optional<QString> id = thread();
    std::vector<qsizetype> inThread;
    for (qsizetype i = 0; id && i < m_data.messages.size(); ++i) {
        if (m_data.messages.at(i).value(QStringLiteral("thread_id")).toString() == *id)
            inThread.push_back(i);
    }
    if (!inThread.empty()) {
        QJsonObject &m = m_data.messages[inThread.at(std::size_t(r.below(int(inThread.size()))))];
        // The reactions and the list under the emoji are copies, so each has to be inserted back,
        // the inner one first. An emoji not used yet starts from an empty list.
        QJsonObject reactions = m.value(QStringLiteral("reactions")).toObject();
        const QString emoji = kEmoji.at(r.below(int(kEmoji.size())));
        QJsonArray who = reactions.value(emoji).toArray();
        who.append(lowerUuidText(m_colleague));
        reactions.insert(emoji, who);
        m.insert(QStringLiteral("reactions"), reactions);
    }
    co_return;
}

} // namespace orvo::test::discussion_walk
