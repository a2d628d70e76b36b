// The discussion store's protected input: the keychain's copy of what the
// operator typed (or their private reply) per thread, loaded, saved after a
// pause, and discarded when it cannot be read.
#include "communications/discussion/ContextDiscussionState.h"

#include "communications/discussion/ContextDraftQueue.h"
#include "platform/async/SleepFor.h"
#include "platform/json/JsonError.h"
#include "platform/json/UuidText.h"

#include <QTimer>

namespace orvo {

QString ContextDiscussionState::privateReplyKey(const QUuid &actor, const QUuid &tenant, const QUuid &person)
{
    return uuidText(actor) + QLatin1Char(':') + uuidText(tenant) + QStringLiteral(":colleague-pair:") + uuidText(person)
         + QStringLiteral(":private");
}

QString ContextDiscussionState::journalKey(const ContextPage &page, const QUuid &actor, const QUuid &tenant)
{
    if (page.subjectType == QLatin1String("operator_pair")) {
        for (const ContextPerson &person : page.people) {
            if (person.id != actor)
                return privateReplyKey(actor, tenant, person.id);
        }
    }
    const QString prefix = uuidText(actor) + QLatin1Char(':') + uuidText(tenant) + QLatin1Char(':') + page.subjectType
                         + QLatin1Char(':') + uuidText(page.subjectId);
    if (page.archive && !page.threadId && !page.archive->history.isEmpty())
        return prefix + QStringLiteral(":archive");
    if (page.archive && page.archive->number >= 2 && page.threadId)
        return prefix + QStringLiteral(":internal:") + uuidText(*page.threadId);
    if (page.audience == QLatin1String("internal"))
        return prefix + QStringLiteral(":internal:") + page.audience;
    if (!page.threadId)
        return prefix + QStringLiteral(":private:") + page.audience;
    return prefix + QLatin1Char(':') + uuidText(*page.threadId) + QLatin1Char(':') + page.audience;
}

namespace {

// A kept operation names the record it was made on: one found under this
// record's own key that names another is not this record's copy (a retry
// would send it there), so it is read as unreadable, offered for discarding.
bool keptForAnotherRecord(const ContextPendingOperation &pending, const ContextPage &page)
{
    const auto type = pending.payload.constFind(QStringLiteral("subject_type"));
    const auto id = pending.payload.constFind(QStringLiteral("subject_id"));
    const QString *typeText = type == pending.payload.cend() ? nullptr : type->string();
    const QString *idText = id == pending.payload.cend() ? nullptr : id->string();
    if (!typeText || !idText)
        return false;
    return *typeText != page.subjectType || QUuid::fromString(*idText) != page.subjectId;
}

} // namespace

QCoro::Task<void> ContextDiscussionState::loadInput(QString key)
{
    QPointer<ContextDiscussionState> self(this);
    m_journalScope.reset();
    m_protectedBody.reset();
    m_unreadableKey.reset();
    setInputReady(false);
    std::optional<ContextSavedInput> read;
    bool unreadable = false;
    try {
        read = co_await m_hooks.read(key);
    } catch (const JsonError &) {
        // The keychain answered, but with bytes no version of this console writes.
        unreadable = true;
    } catch (...) {
    }
    if (!self)
        co_return;
    // Only the page's own key: a private reply's copy is kept under the
    // person's key, from whichever page it was begun.
    if (read && read->pending && read->pending->action != QLatin1String("private_reply") && m_page && m_actor && m_tenant
        && key == journalKey(*m_page, *m_actor, *m_tenant) && keptForAnotherRecord(*read->pending, *m_page))
        unreadable = true;
    if (unreadable) {
        m_unreadableKey = key;
        setNotice(QString::fromLatin1(kUnreadableText));
        co_return;
    }
    if (!read) {
        setNotice(QString::fromLatin1(kNotOpenedText));
        co_return;
    }
    if (read->editingId && !read->editText) {
        read->editText = read->text;
        read->text.clear();
    }
    m_journalScope = key;
    m_input = std::move(*read);
    // A kept operation's answer was lost (or never came): its retry asks
    // the backend first, whichever store sent it.
    if (m_input.pending)
        keepUnsettled(m_operations, operationKey(m_input.pending->id));
    m_protectedBody = m_input.toBody();
    m_inputReady = true;
    emit changed();
}

QCoro::Task<void> ContextDiscussionState::discardUnreadableInput()
{
    if (!m_unreadableKey || !m_hooks.discard)
        co_return;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const QString key = *m_unreadableKey;
    bool removed = false;
    try {
        co_await m_hooks.discard(key);
        removed = true;
    } catch (...) {
    }
    if (!self || m_epoch != epoch || m_unreadableKey != key)
        co_return;
    if (!removed) {
        setNotice(QString::fromLatin1(kNotOpenedText));
        co_return;
    }
    m_unreadableKey.reset();
    m_journalScope = key;
    if (!m_originalScope)
        m_originalScope = key;
    m_input = ContextSavedInput{};
    m_inputReady = true;
    m_notice.reset();
    emit changed();
}

QCoro::Task<bool> ContextDiscussionState::saveInput()
{
    ++m_draftVersion;
    if (!m_inputReady || !m_journalScope || !m_hooks.save)
        co_return false;
    QPointer<ContextDiscussionState> self(this);
    bool saved = false;
    const QString scope = *m_journalScope;
    const QByteArray body = m_input.toBody();
    try {
        co_await m_hooks.save(m_input, scope);
        saved = true;
    } catch (...) {
    }
    if (self && saved && m_journalScope == scope)
        m_protectedBody = body;
    if (self && !saved)
        setNotice(QString::fromLatin1(kNotProtectedText));
    co_return saved;
}

void ContextDiscussionState::scheduleInputSave()
{
    if (!m_inputReady || !m_journalScope || !m_hooks.scheduleSave)
        return;
    const qint64 version = ++m_draftVersion;
    QPointer<ContextDiscussionState> self(this);
    const qint64 epoch = m_epoch;
    const QString scope = *m_journalScope;
    m_hooks.scheduleSave(m_input, scope, [self, epoch, scope, version, body = m_input.toBody()](bool written) {
        if (!self)
            return;
        if (written) {
            if (self->m_epoch == epoch && self->m_journalScope == scope && self->m_draftVersion == version)
                self->m_protectedBody = body;
            return;
        }
        if (self->m_epoch == epoch && self->m_journalScope == scope && self->m_draftVersion == version)
            self->setNotice(QString::fromLatin1(kNotProtectedText));
    });
}

} // namespace orvo
