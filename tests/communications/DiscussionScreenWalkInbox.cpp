// The discussion screen walk's presses on the record's other conversations
// and in the inbox's view of it, and the colleague's hands on the operator's
// messages (declared in DiscussionScreenWalkStore.h).
#include "DiscussionScreenWalkStore.h"

#include "design/kit/ActionText.h"

#include <QMenu>

#include <tuple>

namespace orvo::test::discussion_screen_walk {

namespace {

// The menu's items as the operator sees them once it has opened.
QList<QAction *> openedMenu(QToolButton &button)
{
    // A button without a menu gives an empty list, which the callers treat as nothing to pick.
    if (!button.menu())
        return {};
    // The signal is raised by hand and the menu itself is not popped up. It comes before actions()
    // is read, so items that a slot adds or changes on opening are in the list.
    emit button.menu()->aboutToShow();
    QList<QAction *> out;
    // Separators, hidden and disabled items are dropped, so an index drawn over the result lands
    // on an item the operator could choose.
    for (QAction *action : button.menu()->actions())
        if (!action->isSeparator() && action->isVisible() && action->isEnabled())
            out.append(action);
    return out;
}

} // namespace

// Polls about every 5 ms for at most 3 seconds and reports nothing: running out of patience looks
// the same to the caller as having opened, and the view may be gone by then.
QCoro::Task<void> DiscussionScreenWalkStore::untilOpened()
{
    // Until the page and the input are read, or say why not (an unreadable
    // copy, a locked keychain, a failed read).
    using Phase = ContextDiscussionState::Phase;
    // Loaded alone is not enough: with the input neither ready nor unreadable and no notice, the
    // wait goes on. A phase other than idle, loading or loaded ends it at once. The lambda
    // dereferences m_view, so the loop tests the pointer first.
    const auto opened = [this] {
        const ContextDiscussionState &store = m_view->store();
        if (store.phase() == Phase::idle || store.phase() == Phase::loading)
            return false;
        return store.phase() != Phase::loaded || store.inputReady() || store.inputUnreadable() || store.notice();
    };
    // Events queued by the press get a turn before the first check, since a view still showing its
    // former conversation, loaded and with its input ready, would count as opened at once.
    QCoreApplication::processEvents();
    QDeadlineTimer patience(std::chrono::seconds(3));
    while (!patience.hasExpired() && m_view && !opened()) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
}

QCoro::Task<void> DiscussionScreenWalkStore::openFromHistory(WalkRandom &r)
{
    QToolButton *button = m_view->historyMenuButton();
    const QList<QAction *> entries = openedMenu(*button);
    // The empty test comes before the draw, because the drawn number is used as an index into the
    // entries.
    if (entries.isEmpty() || !walkPick(entries.at(r.below(int(entries.size()))), *button))
        co_return;
    QCoro::Task<void> opening = untilOpened();
    co_await std::move(opening);
}

QCoro::Task<void> DiscussionScreenWalkStore::openActive()
{
    if (!walkPress(namedButton(QStringLiteral("Open active conversation"))))
        co_return;
    QCoro::Task<void> opening = untilOpened();
    co_await std::move(opening);
}

QCoro::Task<void> DiscussionScreenWalkStore::openInInbox(WalkRandom &r)
{
    // The private continuations of the record the operator reads, as the
    // inbox lists them beside its discussion.
    const QString subject = m_view ? lowerUuidText(m_view->inputs().subject.id) : QString();
    // The null id stands for the record's own discussion, so the list has at least one entry to
    // draw from. With two continuations there are three choices, and index 0 leads to a view made
    // without a thread.
    QList<QUuid> threads{QUuid()};
    for (const QJsonObject &row : std::as_const(m_data.threads)) {
        if (row.value(QStringLiteral("audience")).toString() != QLatin1String("private")
            || row.value(QStringLiteral("subject_id")).toString().toLower() != subject)
            continue;
        // A continuation counts only when the operator is among its members. Ids are compared as
        // parsed UUIDs, so the case of their text does not matter.
        const QJsonArray members = row.value(QStringLiteral("members")).toArray();
        if (std::any_of(members.begin(), members.end(),
                        [this](const QJsonValue &id) { return QUuid::fromString(id.toString()) == m_actor; }))
            threads.append(QUuid::fromString(row.value(QStringLiteral("id")).toString()));
    }
    const QUuid chosen = threads.at(r.below(int(threads.size())));
    // Presentation and thread are set before leaveAndBack(), because show() builds the new view
    // from these two fields.
    m_presentation = ContextDiscussionPresentation::conversation;
    m_thread = chosen.isNull() ? std::nullopt : std::optional<QUuid>(chosen);
    QCoro::Task<void> leaving = leaveAndBack();
    co_await std::move(leaving);
}

QCoro::Task<void> DiscussionScreenWalkStore::openRecordPage()
{
    m_presentation = ContextDiscussionPresentation::embedded;
    // Without this reset the embedded view would be made with the thread last chosen for the
    // inbox.
    m_thread.reset();
    QCoro::Task<void> leaving = leaveAndBack();
    co_await std::move(leaving);
}

// The numbers are positions in the feed's present rows, so they hold only until its content
// changes. It dereferences feed(), so a view must exist.
QList<int> DiscussionScreenWalkStore::privateReplyRows() const
{
    QList<int> out;
    const QList<ContextMessageRowValue> &rows = feed()->content().rows;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).canPrivateReply && !rows.at(i).message.removedAt)
            out.append(i);
    return out;
}

QCoro::Task<void> DiscussionScreenWalkStore::replyPrivately(WalkRandom &r)
{
    const QList<int> rows = privateReplyRows();
    if (rows.isEmpty())
        co_return;
    const int row = rows.at(r.below(int(rows.size())));
    // The row is hovered before the control is fetched, since the controls show over the hovered
    // row.
    hoverFeedRow(*feed(), row);
    // The reply control opens its menu on the press; the walk picks from it.
    QToolButton *reply = feed()->control(ContextMessageFeed::Control::reply);
    if (!reply)
        co_return;
    QAction *privately = nullptr;
    for (QAction *action : openedMenu(*reply))
        if (action->text() == QLatin1String("Reply privately"))
            privately = action;
    if (!walkPick(privately, *reply))
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
}

QCoro::Task<void> DiscussionScreenWalkStore::pressNamedAndWait(QString text)
{
    if (!walkPress(namedButton(text)))
        co_return;
    QCoro::Task<void> opening = untilOpened();
    co_await std::move(opening);
}

QCoro::Task<void> DiscussionScreenWalkStore::grant(WalkRandom &r)
{
    QToolButton *options = m_view->privateOptionsButton();
    // The page is copied, not referenced: its thread id is needed again after the waits, when the
    // store may hold another page.
    const std::optional<ContextPage> page = m_view->store().page();
    if (!page || !page->threadId)
        co_return;
    // Each item the menu offers, and whom it gives the history to or takes it from.
    std::vector<std::tuple<QAction *, QUuid, bool>> items;
    const QList<QAction *> offered = openedMenu(*options);
    // An item is tied to its colleague by its text alone. For a person named Ana, "Add Ana…" is an
    // add and "Remove Ana" a removal; items with other texts are left out.
    for (QAction *action : offered) {
        for (const ContextPerson &person : page->people)
            if (action->text() == plainActionText(QStringLiteral("Add ") + person.name + QStringLiteral("…")))
                items.emplace_back(action, person.id, true);
        for (const ContextPerson &person : page->grants)
            if (action->text() == plainActionText(QStringLiteral("Remove ") + person.name))
                items.emplace_back(action, person.id, false);
    }
    if (items.empty())
        co_return;
    const auto &[action, chosen, add] = items.at(std::size_t(r.below(int(items.size()))));
    const QUuid person = chosen;
    const QString change = add ? QStringLiteral("grant_add") : QStringLiteral("grant_remove");
    // Both numbers are taken before the press. If 2 changes of this kind were sent before and
    // still 2 after, the press sent none, and the outcome on screen belongs to an earlier change.
    const int view = m_views;
    const int sent = changesSent(change);
    if (!walkPick(action, *options))
        co_return;
    // Only giving the history goes through a question; a removal goes straight on to the wait. A
    // cancelled question ends the step with nothing to judge.
    if (add) {
        OrvoWindowConfirmation *question = m_view->shareHistoryConfirmation();
        QCoreApplication::processEvents();
        if (!question->isPresented() || !question->sheet())
            co_return;
        if (r.chance(25)) {
            walkPress(question->sheet()->card()->cancelButton());
            co_return;
        }
        walkPress(question->sheet()->card()->confirmButton());
    }
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    // The view is tested first because shownDone() dereferences it.
    if (!m_view || m_views != view || changesSent(change) == sent || !shownDone())
        co_return;
    const QJsonObject *row = localbackend::procedure_kit::rowWithId(m_data.threads, lowerUuidText(*page->threadId));
    const QJsonArray grants = row ? row->value(QStringLiteral("grants")).toArray() : QJsonArray();
    const bool holds = std::any_of(grants.begin(), grants.end(),
                                   [&person](const QJsonValue &id) { return QUuid::fromString(id.toString()) == person; });
    // The row test matters for a removal: with no row `holds` is false, which equals `add`, and
    // the missing thread would pass as held. Entries added here are turned into failures by
    // held().
    if (!row || holds != add)
        m_shownNotHeld.append(QStringLiteral("the history %1 a colleague is shown %2")
                                  .arg(add ? QStringLiteral("given to") : QStringLiteral("taken from"),
                                       add ? QStringLiteral("given") : QStringLiteral("taken")));
}

QCoro::Task<void> DiscussionScreenWalkStore::teammatePost(WalkRandom &r)
{
    const std::optional<QString> id = thread();
    QStringList teammates;
    for (const QJsonObject &person : std::as_const(m_data.people))
        if (QUuid::fromString(person.value(QStringLiteral("id")).toString()) != m_actor)
            teammates.append(person.value(QStringLiteral("id")).toString().toLower());
    if (!id || teammates.isEmpty())
        co_return;
    qint64 sequence = 0;
    // The new note goes after the highest sequence in the thread: 3, 7 and 5 give 8, and a thread
    // without messages gives 1.
    for (const QJsonObject &m : std::as_const(m_data.messages))
        if (m.value(QStringLiteral("thread_id")).toString() == *id)
            sequence = std::max(sequence, m.value(QStringLiteral("sequence")).toInteger());
    m_data.messages.append(colleagueMessageRow(*id, sequence + 1, QStringLiteral("Teammate: ") + walk_values::name(r),
                                               teammates.at(r.below(int(teammates.size())))));
}

// The pointer leads into m_data.messages and holds only until that list changes, so callers use it
// at once, before anything is added or removed. It is null when the operator has no message in the
// thread on screen.
QJsonObject *DiscussionScreenWalkStore::operatorsMessage(WalkRandom &r)
{
    const std::optional<QString> id = thread();
    QList<QJsonObject *> own;
    for (QJsonObject &m : m_data.messages) {
        if (id && m.value(QStringLiteral("thread_id")).toString() == *id
            && m.value(QStringLiteral("actor_id")).toString().compare(uuidText(m_actor), Qt::CaseInsensitive) == 0)
            own.append(&m);
    }
    return own.isEmpty() ? nullptr : own.at(r.below(int(own.size())));
}

QCoro::Task<void> DiscussionScreenWalkStore::colleagueEdit(WalkRandom &r)
{
    // Counted even when no message is found. send() compares this count before and after its wait
    // and judges nothing if it moved.
    ++m_colleagueTouches;
    if (QJsonObject *m = operatorsMessage(r)) {
        m->insert(QStringLiteral("body"), QStringLiteral("Changed elsewhere: ") + walk_values::name(r));
        // The revision rises with the body, so 4 becomes 5; a row without one reads as 0 and
        // becomes 1.
        m->insert(QStringLiteral("revision"), m->value(QStringLiteral("revision")).toInteger() + 1);
    }
    co_return;
}

QCoro::Task<void> DiscussionScreenWalkStore::colleagueDelete(WalkRandom &r)
{
    ++m_colleagueTouches;
    // Inside a write that names a message: that message.
    const QString named = insideOf() ? insideOf()->jsonBody().toObject().value(QStringLiteral("p_payload")).toObject()
                                           .value(QStringLiteral("message_id")).toString()
                                     : QString();
    QJsonObject *m = operatorsMessage(r);
    for (QJsonObject &row : m_data.messages) {
        if (!named.isEmpty() && row.value(QStringLiteral("id")).toString().compare(named, Qt::CaseInsensitive) == 0)
            m = &row;
    }
    if (m) {
        // The id is copied out first, because `m` points into the list that removeIf is about to
        // rearrange.
        const QString id = m->value(QStringLiteral("id")).toString();
        m_data.messages.removeIf([&](const QJsonObject &row) { return row.value(QStringLiteral("id")).toString() == id; });
    }
    co_return;
}

} // namespace orvo::test::discussion_screen_walk
