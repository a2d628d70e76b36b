// The discussion's operations: one saved operation per change, protected
// before it is sent, sent through runWrite and settled by asking the server
// once; the message writes that build them (private replies in
// ContextPrivateReplies.cpp).

#include "communications/discussion/ContextDiscussionState.h"
#include "workspace/WorkspaceStoreTasks.h"

#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/JsonReader.h"
#include "platform/json/UuidText.h"

#include <QSet>
#include <QTextBoundaryFinder>

namespace orvo {

namespace {

// Carries one change by the operator from typed input to a settled outcome. The message methods
// build a payload and pass it to submit, which stores it as m_input.pending and calls perform;
// perform sends it and lets succeeded or returnUnsent adjust the input, which is saved again
// before the page is reread. m_input.pending and m_busy are the shared gate: submit starts nothing
// while either is set, and settle picks up an operation that stayed pending. The object can be
// destroyed or bound to another page during an await, so code resuming from one tests its QPointer
// first and then usually compares m_epoch with the value taken before.
const QString kMutate = QStringLiteral("orvo_tovel_mutate_context");
const QString kOperation = QStringLiteral("orvo_tovel_context_operation");

ContextValue::Object operationParams(QUuid id)
{
    return {{QStringLiteral("p_operation_id"), uuidText(id)}};
}

QStringList labelsOf(const std::optional<QList<ContextMention>> &tokens)
{
    QStringList labels;
    for (const ContextMention &token : tokens.value_or(QList<ContextMention>{}))
        labels.append(token.label);
    return labels;
}

// The mention stands whole in the text, among the other mentions of the input.
bool present(const ContextMention &mention, const QString &text, const std::optional<QList<ContextMention>> &among)
{
    return mentionPresent(mention.label, text, labelsOf(among));
}

// Counts grapheme clusters instead of QChars, so a letter followed by a combining accent, or an
// emoji stored as a surrogate pair, counts as one. The finder starts at position 0 and returns -1
// once it is past the end, so empty text gives 0.
qsizetype perceivedLength(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

ContextValue::Array mentionIds(const QList<ContextMention> &tokens)
{
    ContextValue::Array ids;
    for (const ContextMention &token : tokens)
        ids.append(uuidText(token.id));
    return ids;
}

// Keeps the order of the tokens, as mentionIds does, so the two payload arrays match entry for
// entry when both are built from the same list. Only the id and the label of a mention are sent.
ContextValue::Array mentionObjects(const QList<ContextMention> &tokens)
{
    ContextValue::Array objects;
    for (const ContextMention &token : tokens)
        objects.append(ContextValue::Object{{QStringLiteral("id"), uuidText(token.id)},
                                            {QStringLiteral("label"), token.label}});
    return objects;
}

// Drops the mentions whose label the operator has since removed from the text. Each token is
// judged against the full original list, not against those already kept, so the result does not
// depend on their order. Unset tokens give an empty list.
QList<ContextMention> kept(const std::optional<QList<ContextMention>> &tokens, const QString &text)
{
    QList<ContextMention> out;
    for (const ContextMention &token : tokens.value_or(QList<ContextMention>{})) {
        if (present(token, text, tokens))
            out.append(token);
    }
    return out;
}

// The arguments are taken by value because the coroutine frame must own them across the await. A
// failure of the transport or of the parsing travels through the task to whoever awaits it.
QCoro::Task<QJsonValue> sendOperation(ContextTransport transport, QString procedure, ContextValue::Object params)
{
    const QByteArray body = co_await transport(std::move(procedure), std::move(params));
    co_return parseJson(body);
}

// The input with a kept text that did not go put back ahead of what was typed
// after it; unchanged when the input still opens with it (the operator went on
// typing after it). Only the whole text at the start counts: a short note that
// also stands inside longer newer text still comes back.
QString withUnsent(const QString &input, const QString &unsent)
{
    // Normalising both sides lets an accented letter typed as one code point match the same letter
    // built from two. It serves the comparison only; the text returned is never the normalised
    // form.
    const QString opening = input.normalized(QString::NormalizationForm_C);
    if (opening.startsWith(unsent.normalized(QString::NormalizationForm_C)))
        return input;
    // With "Hi" unsent, an input of "Hi there" is returned as it is by the test above, "Oh"
    // becomes "Hi", a blank line and "Oh", and an input of spaces alone is replaced by "Hi".
    return input.trimmed().isEmpty() ? unsent : unsent + QStringLiteral("\n\n") + input;
}

// A free coroutine holding only a QPointer, so the state may be destroyed before this runs; it
// then does nothing.
QCoro::Task<void> leaveLater(QPointer<ContextDiscussionState> self)
{
    if (self)
        co_await self->leavePrivateReply(true);
}

} // namespace

// The callbacks hold copies of the transport, parameters and id, so the write does not depend on
// `operation` after this returns. The shared flag links two of them: a call clears it and a
// completed check sets it to its finding, so the caller can afterwards tell a server's refusal
// from a check that found nothing applied.
WorkspaceStore::Write<QJsonValue> contextOperationWrite(ContextTransport transport, QString procedure,
                                                        const ContextPendingOperation &operation,
                                                        std::function<void(const QJsonValue &)> decode,
                                                        std::shared_ptr<bool> checkedNotApplied)
{
    // Built once, so a repeated call sends the identical id, action and payload.
    const ContextValue::Object params{{QStringLiteral("p_operation_id"), uuidText(operation.id)},
                                      {QStringLiteral("p_action"), operation.action},
                                      {QStringLiteral("p_payload"), operation.payload}};
    WorkspaceStore::Write<QJsonValue> write;
    write.call = [transport, procedure, params, checkedNotApplied](CancelToken) {
        // Sent after a check found it absent: the answer to this send decides.
        *checkedNotApplied = false;
        return sendOperation(transport, procedure, params);
    };
    write.confirm = [transport, id = operation.id, checkedNotApplied](CancelToken) {
        return operationCommitted(transport, id, checkedNotApplied);
    };
    write.judge = [decode = std::move(decode)](const QJsonValue &answer) -> std::optional<WriteOutcome> {
        // A refusal is let through before decoding, because it need not have the shape `decode`
        // expects; decoded first, a definite no could be taken for an unclear answer.
        if (refusalInAnswer(answer))
            return std::nullopt;
        try {
            // Only whether this throws a JsonError matters here; the caller decodes the answer
            // again when it needs the values.
            decode(answer);
        } catch (const JsonError &) {
            return WriteOutcome::unclear();
        }
        return std::nullopt;
    };
    return write;
}

// Every state other than "committed" counts as not applied. The flag is written only once a state
// has arrived, so a check that throws leaves it as it was.
QCoro::Task<bool> operationCommitted(ContextTransport transport, QUuid id, std::shared_ptr<bool> checkedNotApplied)
{
    // Built before the await: GCC 12 cannot take a braced list inside one.
    const ContextValue::Object params = operationParams(id);
    const QString state = co_await contextOperationState(kOperation, params, transport);
    const bool applied = state == QLatin1String("committed");
    *checkedNotApplied = !applied;
    co_return applied;
}

// Depends on the id alone, so a retry of a saved operation gets the same key as its first attempt.
QString ContextDiscussionState::operationKey(const QUuid &id)
{
    return QStringLiteral("context:") + uuidText(id);
}

QString ContextDiscussionState::procedureFor(const QString &action)
{
    if (action == QLatin1String("react"))
        return QStringLiteral("orvo_tovel_react_context");
    if (action == QLatin1String("private_reply"))
        return QStringLiteral("orvo_tovel_send_private_reply");
    if (action == QLatin1String("follow") || action == QLatin1String("read"))
        return QStringLiteral("orvo_tovel_context_attention");
    // Takes "post", "edit" and every other action not named above.
    return kMutate;
}

// Returns the thread named in the server's answer. An empty result means that nothing was started,
// that the change did not go through, or that no thread could be read from an answer, so it does
// not by itself prove a failure.
QCoro::Task<std::optional<QUuid>> ContextDiscussionState::submit(QString action, ContextValue::Object payload)
{
    // One operation at a time: a second would overwrite the pending one, and with it the id needed
    // to check or retry it.
    if (m_busy || m_input.pending || m_phase != Phase::loaded)
        co_return std::nullopt;
    std::optional<ContextValue::Object> full = envelope();
    if (!full || !m_journalScope)
        co_return std::nullopt;
    // The merged object is what gets saved and sent, so a later retry does not depend on what the
    // page or the input has become by then.
    for (auto it = payload.begin(); it != payload.end(); ++it)
        full->insert(it.key(), it.value());
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    // The id is chosen once, before the save, so the protected copy already holds the id that the
    // server will be asked about.
    const QUuid id = QUuid::createUuid();
    m_input.pending = ContextPendingOperation{id, action, *full};
    // Protected before anything is sent, and busy meanwhile: a check or a
    // retry of it then would send it unprotected, or drop it as it goes.
    setBusy(true);
    emit changed();
    const bool saved = co_await saveInput();
    if (!self)
        co_return std::nullopt;
    // perform returns at once while busy, so the flag has to come down here; perform raises it
    // again itself.
    setBusy(false);
    // The page it was made on went meanwhile (the access lost, another
    // opened): it stays kept in that page's protected copy, nothing of it
    // touches the page shown now.
    if (m_epoch != epoch)
        co_return std::nullopt;
    if (!saved) {
        // Nothing has been sent yet, so the operation can simply be dropped. The typed text is
        // still in m_input, since only succeeded empties it.
        m_input.pending.reset();
        emit changed();
        co_return std::nullopt;
    }
    // Only these two actions show a note as being sent; an edit or a reaction goes out without
    // one.
    if (action == QLatin1String("post") || action == QLatin1String("private_reply")) {
        const ContextValue sentBody = full->value(QStringLiteral("body"));
        if (const QString *body = sentBody.string()) {
            // Moving the generation on marks page reads begun before this note as older than it.
            ++m_sendGeneration;
            setSendingNote(SendingNote{id, *body, action == QLatin1String("private_reply"), std::nullopt});
        }
    }
    auto awaited = co_await perform();
    co_return awaited;
}

// Sends whatever is pending, whether submit has just stored it or settle found it from earlier.
// Every path that resumes with the object alive ends in finishOperation, including the one where
// the page has changed.
QCoro::Task<std::optional<QUuid>> ContextDiscussionState::perform()
{
    if (m_busy || !m_input.pending)
        co_return std::nullopt;
    setBusy(true);
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const ContextTransport transport = m_transport;
    // A copy, because m_input can be cleared or replaced during the awaits below while the outcome
    // still has to be matched to this operation.
    const ContextPendingOperation operation = *m_input.pending;
    const QString procedure = procedureFor(operation.action);
    // Whether the check, rather than the server's answer, found it not applied.
    const auto checkedNotApplied = std::make_shared<bool>(false);
    Write<QJsonValue> write = contextOperationWrite(
        transport, procedure, operation,
        [](const QJsonValue &answer) { (void)ContextResponse::fromJson(JsonReader::fromValue(answer)); }, checkedNotApplied);
    write.key = operationKey(operation.id);
    // Ties the write to the page binding it began in: the ticket turns false as soon as the epoch
    // moves.
    write.ticket = [this, epoch] { return m_epoch == epoch; };

    const WriteResult<QJsonValue> result = co_await runWrite(m_operations, std::move(write));
    if (!self)
        co_return std::nullopt;
    // m_input now belongs to another binding, so neither the outcome nor a notice may touch it.
    if (m_epoch != epoch) {
        finishOperation();
        co_return std::nullopt;
    }
    std::optional<QUuid> thread;
    if (result.outcome.isApplied()) {
        std::optional<ContextResponse> answer;
        // An applied write can come without an answer when the check confirmed it. The change then
        // still counts as done; only the thread and message ids stay unknown.
        if (result.answer) {
            try {
                answer = ContextResponse::fromJson(JsonReader::fromValue(*result.answer));
            } catch (const JsonError &) {
            }
        }
        thread = answer ? std::optional<QUuid>(answer->threadId) : std::nullopt;
        // The order matters: succeeded clears the pending operation, the save then removes it from
        // the protected copy, and only after that is the page reread. Without the save, a finished
        // operation would still be pending when that copy is next loaded.
        succeeded(operation, answer);
        co_await saveInput();
        if (!self)
            co_return std::nullopt;
        if (m_epoch == epoch)
            co_await read(std::nullopt, std::nullopt, operation.action == QLatin1String("post"));
    } else {
        // The note stops showing as being sent, whether the operation was refused or is still
        // unsettled. In the unsettled case m_input.pending stays set, so the text remains inside
        // the saved operation.
        setSendingNote(std::nullopt);
        ++m_sendGeneration;
        QString notice;
        if (result.outcome.isUnsettled()) {
            // The answer was lost and the check could not tell: kept for a
            // retry with the same operation id.
            notice = QString::fromLatin1(kNeedsCheckingText);
        } else {
            // A definite no ends the change with its reason; what was typed stays.
            returnUnsent(operation);
            m_input.pending.reset();
            emit changed();
            co_await saveInput();
            if (!self)
                co_return std::nullopt;
            // When the check found nothing applied there is no server reason to show, so the
            // general sentence is used; otherwise the outcome's own message is.
            notice = *checkedNotApplied ? QString::fromLatin1(kUnsentRetainedText) : result.outcome.message();
        }
        setNotice(notice);
        if (m_epoch == epoch)
            co_await read();
        // What the operation came to outlives what the reread met.
        if (self && m_epoch == epoch)
            setNotice(notice);
    }
    if (self)
        finishOperation();
    co_return thread;
}

// Updates the state in memory without suspending; perform saves the input and rereads the page
// afterwards.
void ContextDiscussionState::succeeded(const ContextPendingOperation &operation, const std::optional<ContextResponse> &answer)
{
    // The id test keeps an older operation, finished late, from altering the note of another one.
    if (m_sendingNote && m_sendingNote->id == operation.id) {
        const std::optional<QUuid> message = answer ? answer->messageId : std::nullopt;
        // Confirmed without the message it made (the check found a lost
        // answer committed): the note goes, and the read that follows shows it.
        if (message)
            m_sendingNote->messageId = message;
        else
            m_sendingNote.reset();
        ++m_sendGeneration;
    }
    m_input.pending.reset();
    // The composer or the editor is emptied of what went, never of text typed
    // after it (a kept operation opened with new text in the field).
    const ContextValue body = operation.payload.value(QStringLiteral("body"));
    const QString *sentBody = body.string();
    // If "Hi" was sent and the field still holds "Hi", the text, its mentions and the reply
    // reference are cleared together. If it now holds "Hi again", all of them stay. A payload
    // without a text body clears them as well.
    if ((operation.action == QLatin1String("post") || operation.action == QLatin1String("private_reply"))
        && (!sentBody || *sentBody == m_input.text)) {
        m_input.text.clear();
        m_input.mentions.clear();
        m_input.mentionTokens.reset();
        m_input.replyTo.reset();
    }
    // The same rule for the editor: it closes only if its text is still the one that was sent, so
    // later changes keep the message open for editing.
    if (operation.action == QLatin1String("edit") && (!sentBody || m_input.editText == *sentBody)) {
        m_input.editingId.reset();
        m_input.editingRevision.reset();
        m_input.editText.reset();
        m_input.editTokens.reset();
    }
    m_notice.reset();
    if (operation.action == QLatin1String("private_reply")) {
        m_sendingNote.reset();
        if (answer)
            m_completedPrivateThread = answer->threadId;
        // Leaving the private reply is handed to startLater because perform still has to save and
        // reread after this returns.
        if (m_privateReply) {
            startLater([self = QPointer<ContextDiscussionState>(this)] { return leaveLater(self); });
        }
    }
    emit changed();
}

// Changes m_input only; the callers then clear the pending operation, announce the change and
// save. Actions without typed text, such as a reaction, have nothing to give back.
void ContextDiscussionState::returnUnsent(const ContextPendingOperation &operation)
{
    const bool note = operation.action == QLatin1String("post") || operation.action == QLatin1String("private_reply");
    const bool edit = operation.action == QLatin1String("edit");
    if (!note && !edit)
        return;
    const ContextValue body = operation.payload.value(QStringLiteral("body"));
    const QString *sent = body.string();
    if (!sent || sent->trimmed().isEmpty())
        return;
    if (note) {
        m_input.text = withUnsent(m_input.text, *sent);
        return;
    }
    // The edit's text goes back to the editor of its message (held open while
    // the edit is kept: it cannot be left or changed meanwhile).
    const ContextValue message = operation.payload.value(QStringLiteral("message_id"));
    const QString *messageText = message.string();
    const std::optional<QUuid> messageId = messageText ? parseUuidText(*messageText) : std::nullopt;
    // Without this match, the text of one message could end up in the editor of another.
    if (!m_input.editingId || !messageId || *m_input.editingId != *messageId)
        return;
    m_input.editText = withUnsent(m_input.editText.value_or(QString()), *sent);
}

// Asks for the state before deciding. If no state can be had, the operation stays pending with a
// notice; if it is committed, perform completes it; otherwise its text returns to the input and
// the operation ends.
QCoro::Task<void> ContextDiscussionState::settle()
{
    if (!m_input.pending || m_busy)
        co_return;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const QUuid id = m_input.pending->id;
    std::optional<QString> state;
    // Any failure just leaves `state` unset, which is handled below as not knowing, never as not
    // applied.
    try {
        const ContextValue::Object params = operationParams(id);
        state = co_await contextOperationState(kOperation, params, m_transport);
    } catch (...) {
    }
    if (!self || m_epoch != epoch)
        co_return;
    if (!state) {
        setNotice(QString::fromLatin1(kNotCheckedText));
        co_return;
    }
    // Busy is not raised during the question, so the operation may have been finished or replaced
    // meanwhile; the answer holds only for the id that was asked about.
    if (!m_input.pending || m_input.pending->id != id)
        co_return;
    if (*state == QLatin1String("committed")) {
        // Sends the same operation id again, so that the usual success steps run: clearing the
        // input, saving and rereading.
        co_await perform();
        co_return;
    }
    returnUnsent(*m_input.pending);
    m_input.pending.reset();
    emit changed();
    co_await saveInput();
    if (self)
        setNotice(QString::fromLatin1(kUnsentRetainedText));
}

void ContextDiscussionState::cancelReply()
{
    // A pending operation may have been built from this reply reference, so the input is left
    // alone until it is settled.
    if (m_input.pending || m_busy)
        return;
    m_input.replyTo.reset();
    emit changed();
    // The save runs without being waited for and its result is ignored here. Passing `this` as the
    // context keeps the callback from running once the object is gone.
    QCoro::connect(saveInput(), this, [](bool) {});
}

// --- message writes ---

QCoro::Task<void> ContextDiscussionState::send()
{
    // Remembered before anything is appended, so the operator's own wording can be restored if the
    // note does not go.
    const QString typedText = m_input.text;
    bool upgraded = false;
    // Older input lists only the ids of mentioned people, so tokens are built from the people on
    // the page. An id that is not among them gets no token and is not sent.
    if (!m_input.mentionTokens && m_page) {
        upgraded = true;
        QList<ContextMention> tokens;
        for (const ContextPerson &person : m_page->people) {
            if (m_input.mentions.contains(person.id))
                tokens.append(ContextMention{person.id, person.name, std::nullopt});
        }
        // A name missing from the text is appended, because kept would otherwise drop its mention:
        // "Hello" with Ann mentioned becomes "Hello @Ann".
        for (const ContextMention &token : tokens) {
            if (!present(token, m_input.text, tokens))
                m_input.text += QStringLiteral(" @") + token.label;
        }
        m_input.mentionTokens = tokens;
    }
    const QList<ContextMention> tokens = kept(m_input.mentionTokens, m_input.text);
    ContextValue::Object payload{{QStringLiteral("body"), m_input.text},
                                 {QStringLiteral("mentions"), mentionIds(tokens)},
                                 {QStringLiteral("mention_tokens"), mentionObjects(tokens)}};
    QString action = QStringLiteral("post");
    if (!m_privateReply) {
        // The field is added only when replying; a reference without a message id sends it as an
        // explicit null.
        if (m_input.replyTo)
            payload.insert(QStringLiteral("reply_to"),
                           m_input.replyTo->messageId ? ContextValue(uuidText(*m_input.replyTo->messageId)) : ContextValue());
    } else {
        action = QStringLiteral("private_reply");
        payload.insert(QStringLiteral("person_id"), uuidText(m_privateReply->personId));
        payload.insert(QStringLiteral("source_message_id"), uuidText(m_privateReply->sourceMessageId));
        payload.insert(QStringLiteral("source_thread_id"), uuidText(m_privateReply->sourceThreadId));
    }
    // Taken after the names were added, to tell afterwards whether the input is still exactly what
    // was submitted.
    const QString sentText = m_input.text;
    const std::optional<QList<ContextMention>> sentTokens = m_input.mentionTokens;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    co_await submit(action, std::move(payload));
    // The tokens of older input go into the text only with a note that left:
    // a refused one leaves the input as the operator typed it.
    if (!self || !upgraded || m_epoch != epoch || m_input.pending || m_input.text != sentText
        || m_input.mentionTokens != sentTokens)
        co_return;
    // Reached only if nothing is pending and the input is unchanged since submitting, so the note
    // did not leave. After a refusal the text still matches, because withUnsent finds the note
    // already there and adds nothing. Resetting the tokens makes the next send build them again.
    m_input.text = typedText;
    m_input.mentionTokens.reset();
    emit changed();
    scheduleInputSave();
}

void ContextDiscussionState::beginEdit(const ContextMessage &message)
{
    // Only the operator's own message, not removed and on a page open to posts, can be edited, and
    // only when the saved input has been loaded.
    if (m_busy || m_input.pending || !m_inputReady || !m_page || !m_page->canPost || message.actorId != m_actor
        || message.removedAt)
        return;
    if (m_input.editingId && *m_input.editingId != message.id) {
        setNotice(QString::fromLatin1(kFinishEditText));
        return;
    }
    m_input.editingId = message.id;
    // Kept from the moment of opening and sent with the edit, so the request names the revision
    // the operator started from.
    m_input.editingRevision = message.revision;
    m_input.editText = message.body.value_or(QString());
    m_input.editTokens = message.mentions;
    // Mentions that do not stand in the body are written into it, since saveEdit sends only those
    // found in the text: "See this" mentioning Bob opens as "See this @Bob".
    for (const ContextMention &mention : message.mentions.value_or(QList<ContextMention>{})) {
        if (!present(mention, *m_input.editText, message.mentions))
            *m_input.editText += QStringLiteral(" @") + mention.label;
    }
    emit changed();
    QCoro::connect(saveInput(), this, [](bool) {});
}

void ContextDiscussionState::cancelEdit()
{
    // While an edit is pending its editor must stay open, because returnUnsent gives a refused
    // text back only to the editor of the same message.
    if (m_busy || m_input.pending)
        return;
    m_input.editingId.reset();
    m_input.editingRevision.reset();
    m_input.editText.reset();
    m_input.editTokens.reset();
    emit changed();
    QCoro::connect(saveInput(), this, [](bool) {});
}

QCoro::Task<void> ContextDiscussionState::saveEdit()
{
    if (!m_input.editingId || !m_input.editingRevision || !m_input.editText)
        co_return;
    const QString text = *m_input.editText;
    // Blank text or more than 2000 perceived characters sends nothing and leaves the editor open;
    // exactly 2000 still goes.
    if (text.trimmed().isEmpty() || perceivedLength(text) > 2000)
        co_return;
    const QList<ContextMention> tokens = kept(m_input.editTokens, text);
    ContextValue::Object payload{{QStringLiteral("message_id"), uuidText(*m_input.editingId)},
                                 {QStringLiteral("message_revision"), *m_input.editingRevision},
                                 {QStringLiteral("body"), text},
                                 {QStringLiteral("mentions"), mentionIds(tokens)},
                                 {QStringLiteral("mention_tokens"), mentionObjects(tokens)}};
    co_await submit(QStringLiteral("edit"), std::move(payload));
}

void ContextDiscussionState::reply(const ContextMessage &message)
{
    // A reply needs an existing thread to refer to, and a private reply carries its own source
    // instead of this reference.
    if (m_busy || m_input.pending || m_privateReply || !m_page || !m_page->threadId || message.removedAt)
        return;
    // Holds a short quote along with the ids: at most the first 180 UTF-16 units of the body, or
    // an empty text when there is none.
    m_input.replyTo = ContextReference{true, message.id, m_page->threadId, message.actorName,
                                       message.body.value_or(QString()).left(180)};
    emit changed();
    QCoro::connect(saveInput(), this, [](bool) {});
}

// `message` is read only before the first await, so the caller's reference need not outlive the
// call's first suspension.
QCoro::Task<void> ContextDiscussionState::react(const ContextMessage &message, QString emoji)
{
    if (message.removedAt || !m_page || !m_page->canPost)
        co_return;
    bool active = true;
    for (const ContextReaction &reaction : message.reactions.value_or(QList<ContextReaction>{})) {
        if (reaction.emoji == emoji) {
            // The wanted end state is sent, not a toggle, so a retry asks for the same thing. If
            // the operator already reacted with this emoji, `active` becomes false and withdraws
            // it; if only others did, or nobody, it is true.
            active = !reaction.mine;
            break;
        }
    }
    ContextValue::Object payload{{QStringLiteral("message_id"), uuidText(message.id)},
                                 {QStringLiteral("emoji"), emoji},
                                 {QStringLiteral("active"), active}};
    co_await submit(QStringLiteral("react"), std::move(payload));
}

} // namespace orvo
