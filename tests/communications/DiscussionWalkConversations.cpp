// The discussions walk's moves on a record's conversations: who reads a
// private continuation, the view's switches between them, and the
// colleague's archives, starts and grants.
#include "communications/DiscussionWalkStore.h"

namespace orvo::test::discussion_walk {

// Returns a copy, or nothing when no page is loaded or the page has no archive. The predicates
// below ask again each time, since a load may have replaced the page in between.
std::optional<ContextArchive> DiscussionWalkStore::pageArchive() const
{
    return m_store.page() ? m_store.page()->archive : std::nullopt;
}

// An empty list stands both for a page without an archive and for an archive without entries.
QList<ContextArchiveEntry> DiscussionWalkStore::history() const
{
    const std::optional<ContextArchive> archive = pageArchive();
    return archive ? archive->history : QList<ContextArchiveEntry>{};
}

// A page that has no thread yet has nothing to archive, so the thread is required besides the
// right to manage.
bool DiscussionWalkStore::archiveShown() const
{
    const std::optional<ContextArchive> archive = pageArchive();
    return archive && m_store.page()->threadId && archive->canManage && !archive->archivedAt;
}

// Narrower than startShown by one condition: the conversation on the page must itself be archived.
// With earlier conversations, none active and the right to manage, both hold on an archived page,
// but only startShown holds on one that is not.
bool DiscussionWalkStore::reopenShown() const
{
    const std::optional<ContextArchive> archive = pageArchive();
    return archive && !archive->history.isEmpty() && !archive->activeId && archive->canManage && archive->archivedAt;
}

bool DiscussionWalkStore::startShown() const
{
    const std::optional<ContextArchive> archive = pageArchive();
    return archive && !archive->history.isEmpty() && !archive->activeId && archive->canManage;
}

// Excludes startShown and reopenShown, which need activeId to be empty. A page without a thread
// counts as different from the active one, so the move is offered there too. No right to manage is
// asked for, as this only opens a conversation.
bool DiscussionWalkStore::openActiveShown() const
{
    const std::optional<ContextArchive> archive = pageArchive();
    return archive && !archive->history.isEmpty() && archive->activeId && m_store.page()->threadId != archive->activeId;
}

bool DiscussionWalkStore::privateOptions() const
{
    const std::optional<ContextPage> &page = m_store.page();
    return page && page->audience == QLatin1String("private") && page->subjectType != QLatin1String("operator_pair")
        && page->canManage && page->canPost;
}

// The people on the page less those who hold a grant, compared by id: with people A, B, C and
// grants A, B only C is left. Empty whenever privateOptions is false.
std::vector<ContextPerson> DiscussionWalkStore::addable() const
{
    std::vector<ContextPerson> out;
    if (!privateOptions())
        return out;
    // privateOptions has just held, which means that there is a page to dereference.
    const ContextPage &page = *m_store.page();
    for (const ContextPerson &person : page.people) {
        if (std::none_of(page.grants.begin(), page.grants.end(), [&](const ContextPerson &g) { return g.id == person.id; }))
            out.push_back(person);
    }
    return out;
}

// The operator is left out, so the walk never offers to take away its own access.
std::vector<ContextPerson> DiscussionWalkStore::removable() const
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

bool DiscussionWalkStore::accessReady() const
{
    return m_store.phase() == ContextDiscussionState::Phase::loaded && m_store.inputReady() && !m_store.busy()
        && !m_store.input().pending;
}

QList<QUuid> DiscussionWalkStore::privateThreads() const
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

// A row whose archived_at is absent or null counts as active, since only a string marks it
// archived. The pointer leads into m_data.threads and must not be kept past an append to that
// list.
QJsonObject *DiscussionWalkStore::activeRow()
{
    for (QJsonObject &row : m_data.threads) {
        if (row.value(QStringLiteral("audience")).toString() == QLatin1String("internal")
            && QUuid::fromString(row.value(QStringLiteral("subject_id")).toString()) == m_subject.id
            && !row.value(QStringLiteral("archived_at")).isString())
            return &row;
    }
    return nullptr;
}

QCoro::Task<std::optional<QUuid>> DiscussionWalkStore::operation(QString what, QString action, ContextValue::Object payload, bool twice)
{
    const auto ids = std::make_shared<QSet<QString>>();
    // Marks the end of the operations log before the press, so the loop below looks only at what
    // this press added.
    const std::size_t from = m_operations->size();
    const int sent = *m_sent;
    Untyped change{what, what, [this, ids] {
                       return std::any_of(ids->cbegin(), ids->cend(),
                                          [this](const QString &id) { return m_data.receipts.contains(id); });
                   },
                   true};
    QCoro::Task<std::optional<QUuid>> first = m_store.submit(action, payload);
    if (twice) {
        // QCoro tasks start running when they are called, so this second submission is made while
        // the first may still be out. Its own result is dropped, and the first one's thread is
        // returned.
        QCoro::Task<std::optional<QUuid>> second = m_store.submit(action, payload);
        co_await std::move(second);
    }
    const std::optional<QUuid> thread = co_await std::move(first);
    for (std::size_t i = from; i < m_operations->size(); ++i) {
        // Other actions may have been logged meanwhile, so only entries with this action are
        // taken. A double press can leave two ids here.
        if (m_operations->at(i).second == action)
            ids->insert(m_operations->at(i).first);
    }
    // An operation still pending may not be in the log at all, so its id is added here. Storing
    // the change under that id lets checkRetry and reviewUnsent find the same check later.
    if (m_store.input().pending && m_store.input().pending->action == action) {
        ids->insert(lowerUuidText(m_store.input().pending->id));
        m_untyped.insert(m_store.input().pending->id, change);
    }
    note(change.what, change.text, sent, change.held);
    m_pressOperations.push_back({change.what, ids});
    co_return thread;
}

// Draws one person from those the page offers and submits the change for them. Returning on an
// empty offer keeps the draw's range above zero. Only giving access carries the history
// acknowledgement.
QCoro::Task<void> DiscussionWalkStore::grant(WalkRandom &r, bool add)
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

// Does nothing while an operation is pending, the store is busy or a message is being edited. No
// thread means the record's own discussion.
QCoro::Task<void> DiscussionWalkStore::openBranch(std::optional<QUuid> thread)
{
    if (m_store.input().pending || m_store.busy() || m_store.input().editingId)
        co_return;
    // The input is saved before open moves the store to another conversation. m_branch is set
    // before the load too, as reopen relies on it to return to the same place.
    QCoro::Task<bool> protecting = m_store.saveInput();
    co_await std::move(protecting);
    m_branch = thread;
    QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
    co_await std::move(opening);
}

// Collects the moves possible now and draws one of them. switchRecord is added without a
// condition, so the list is never empty and the draw has a valid range.
QCoro::Task<void> DiscussionWalkStore::openAnother(WalkRandom &r)
{
    std::vector<std::function<QCoro::Task<void>()>> moves;
    if (!history().isEmpty() && m_store.conversationActionsReady())
        moves.push_back([this, &r] { return openHistory(r); });
    if (openActiveShown() && m_store.conversationActionsReady())
        moves.push_back([this] { return openActive(); });
    if (!privateThreads().isEmpty())
        moves.push_back([this, &r] { return openPrivate(r); });
    if (m_branch)
        moves.push_back([this] { return openRecord(); });
    moves.push_back([this] { return switchRecord(); });
    if (m_store.busy())
        co_return;
    // The lambdas only pass on the task of a member function, and moves lives in this coroutine
    // until that task has ended.
    QCoro::Task<void> moving = moves.at(std::size_t(r.below(int(moves.size()))))();
    co_await std::move(moving);
}

// Asks again whether the move is offered, which also guarantees that pageArchive() below holds a
// value.
QCoro::Task<void> DiscussionWalkStore::openActive()
{
    if (!openActiveShown())
        co_return;
    QCoro::Task<void> opening = openBranch(pageArchive()->activeId);
    co_await std::move(opening);
}

QCoro::Task<void> DiscussionWalkStore::openHistory(WalkRandom &r)
{
    const QList<ContextArchiveEntry> entries = history();
    if (entries.isEmpty())
        co_return;
    QCoro::Task<void> opening = openBranch(entries.at(r.below(int(entries.size()))).id);
    co_await std::move(opening);
}

// Calls open directly, so unlike openHistory it is not held back by a pending operation or an
// edit.
QCoro::Task<void> DiscussionWalkStore::openPrivate(WalkRandom &r)
{
    const QList<QUuid> threads = privateThreads();
    if (threads.isEmpty())
        co_return;
    m_branch = threads.at(r.below(int(threads.size())));
    QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
    co_await std::move(opening);
    // Resuming comes only after the load has ended, since it works on the conversation that is
    // then open.
    QCoro::Task<void> resuming = m_store.resumePrivateReply();
    co_await std::move(resuming);
}

// Swapping keeps the record just left, so a second call goes back to it. The branch belonged to
// that record and has to be cleared before opening the other.
QCoro::Task<void> DiscussionWalkStore::switchRecord()
{
    std::swap(m_subject, m_otherRecord);
    m_branch.reset();
    QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
    co_await std::move(opening);
}

QCoro::Task<void> DiscussionWalkStore::openRecord()
{
    m_branch.reset();
    QCoro::Task<void> opening = m_store.open(m_subject, m_branch, m_actor, m_tenant);
    co_await std::move(opening);
}

QCoro::Task<void> DiscussionWalkStore::colleagueArchive()
{
    if (QJsonObject *row = activeRow()) {
        row->insert(QStringLiteral("archived_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    }
    // Nothing is awaited here; this co_return is what makes the function a coroutine and so gives
    // it a task to return.
    co_return;
}

// Acts only when no conversation is active, so it never adds a second active one. Numbers go on
// from the highest, archived rows included: after 1 and 2 comes 3, and a record without any starts
// at 1.
QCoro::Task<void> DiscussionWalkStore::colleagueStart()
{
    if (activeRow())
        co_return;
    qint64 number = 0;
    for (const QJsonObject &row : m_data.threads) {
        if (QUuid::fromString(row.value(QStringLiteral("subject_id")).toString()) == m_subject.id
            && row.value(QStringLiteral("audience")).toString() == QLatin1String("internal"))
            number = std::max(number, row.value(QStringLiteral("number")).toInteger());
    }
    // The row has no archived_at, so activeRow finds it from now on.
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

// Switches one colleague's grant on a private thread of this record: taken away if held, given if
// not. The operator is not among the people drawn, so its own grant stays.
QCoro::Task<void> DiscussionWalkStore::colleagueGrant(WalkRandom &r)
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
    // Copies the grants except the drawn person's: with a and b held, drawing b leaves a, while
    // drawing c gives a, b, c.
    for (const QJsonValue &id : row.value(QStringLiteral("grants")).toArray()) {
        if (id.toString().toLower() == person)
            held = true;
        else
            grants.append(id);
    }
    if (!held)
        grants.append(person);
    // toArray gave a copy, so the new list must be put back into the row. The revision rises with
    // either change; a missing one reads as 0 and becomes 1.
    row.insert(QStringLiteral("grants"), grants);
    row.insert(QStringLiteral("audience_revision"), row.value(QStringLiteral("audience_revision")).toInteger() + 1);
    co_return;
}

} // namespace orvo::test::discussion_walk
