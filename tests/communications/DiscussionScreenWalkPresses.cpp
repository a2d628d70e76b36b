// The discussion screen walk's presses on the conversation and on a kept
// note, its settle, and what it leaves out (declared in
// DiscussionScreenWalkStore.h).
#include "DiscussionScreenWalkStore.h"

#include <QGuiApplication>

namespace orvo::test::discussion_screen_walk {

QCoro::Task<void> DiscussionScreenWalkStore::archive(WalkRandom &r)
{
    // The thread is noted before the press, since the view may show another conversation, or none,
    // once the archive is done.
    const std::optional<QString> archived = thread();
    const int view = m_views;
    const int sent = changesSent(QStringLiteral("archive"));
    QCoro::Task<int> pressing = pressArchive(*m_view, r.chance(20), r.chance(25));
    // Zero covers a button that could not be pressed, a sheet that did not come, and the sheet
    // left by its back button. The presses are made even without a thread on the page, but then
    // there is no row to judge.
    if (co_await std::move(pressing) == 0 || !archived)
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    // Judged only in the same view and only if this step sent an archive. Otherwise the outcome in
    // the store could be that of an earlier change.
    if (!m_view || m_views != view || changesSent(QStringLiteral("archive")) == sent)
        co_return;
    const QJsonObject *row = localbackend::procedure_kit::rowWithId(m_data.threads, *archived);
    // A missing row counts as not held, just like one whose archived_at is not a string.
    if (shownDone() && !(row && row->value(QStringLiteral("archived_at")).isString()))
        m_shownNotHeld.append(QStringLiteral("the archive of %1 is shown done").arg(*archived));
}

QCoro::Task<void> DiscussionScreenWalkStore::changeConversation(QString action, WalkRandom &r)
{
    // `action` serves both as the end of the button's object name and as the key of the sent
    // changes: "reopen" finds "discussion-reopen" and is counted under "reopen". A new action has
    // to fit both.
    auto *button = m_view->findChild<QAbstractButton *>(QStringLiteral("discussion-") + action);
    const int view = m_views;
    const int sent = changesSent(action);
    if ((r.chance(25) ? walkPressTwice(button) : int(walkPress(button))) == 0)
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    if (!m_view || m_views != view || changesSent(action) == sent || !shownDone())
        co_return;
    const QString subject = lowerUuidText(m_view->inputs().subject.id);
    // One internal conversation of the record without an archive time is enough, whichever it is.
    // A JSON null in archived_at is not a string, so such a row counts as live.
    const bool live = std::any_of(m_data.threads.cbegin(), m_data.threads.cend(), [&subject](const QJsonObject &row) {
        return row.value(QStringLiteral("subject_id")).toString().toLower() == subject
            && row.value(QStringLiteral("audience")).toString() == QLatin1String("internal")
            && !row.value(QStringLiteral("archived_at")).isString();
    });
    if (!live)
        m_shownNotHeld.append(QStringLiteral("the %1 of a conversation is shown done").arg(action));
}

QCoro::Task<void> DiscussionScreenWalkStore::discardSaved(WalkRandom &r)
{
    if (!walkPress(m_view->discardSavedButton()))
        co_return;
    // Gives the question a turn to come up before it is looked for; if it does not, the step ends
    // without a press on it.
    QCoreApplication::processEvents();
    OrvoWindowConfirmation *question = m_view->discardConfirmation();
    if (!question->isPresented() || !question->sheet())
        co_return;
    walkPress(r.chance(25) ? question->sheet()->card()->cancelButton() : question->sheet()->card()->confirmButton());
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
}

QCoro::Task<void> DiscussionScreenWalkStore::pressKept(bool retry)
{
    OrvoCompactButton *button = retry ? m_view->checkRetryButton() : m_view->reviewUnsentButton();
    // Copied before the press, which may clear the store's pending operation; its id is needed
    // afterwards to look up the receipt.
    const std::optional<ContextPendingOperation> pending = m_view->store().input().pending;
    // Only a post carries a note to follow. For another action `kept` stays empty, and the step
    // ends after its wait without a judgement.
    const ContextValue body = pending && pending->action == QLatin1String("post")
        ? pending->payload.value(QStringLiteral("body"))
        : ContextValue();
    const QString kept = body.string() ? *body.string() : QString();
    const int view = m_views;
    if (!walkPress(button))
        co_return;
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    // A note that is not blank also means `pending` holds a value, which the receipt lookup below
    // relies on.
    if (kept.trimmed().isEmpty() || !m_view || m_views != view)
        co_return;
    const ContextDiscussionState &store = m_view->store();
    // Each condition rules out one place where the note may still be: kept as an operation, in a
    // copy that cannot be read, back in the composer, or made under its receipt. Only when it is
    // in none of them is it reported.
    if (!store.input().pending && !store.inputUnreadable()
        && !m_view->composer()->field()->toPlainText().contains(kept.trimmed())
        && !m_data.receipts.contains(lowerUuidText(pending->id)))
        m_shownSentNotHeld.append(kept);
}

QCoro::Task<void> DiscussionScreenWalkStore::pressNamed(QString text)
{
    QAbstractButton *button = namedButton(text);
    // This refers to the store's own page, which the read may replace, so the first message's id
    // is copied out before the press.
    const std::optional<ContextPage> &page = m_view->store().page();
    const std::optional<QUuid> first =
        page && !page->messages.isEmpty() ? std::optional<QUuid>(page->messages.first().id) : std::nullopt;
    // A notice shown already (another change's) says nothing of this read.
    const std::optional<QString> notice = m_view->store().notice();
    if (!walkPress(button))
        co_return;
    // Landed means the window starts with another message, the phase or notice changed, or a
    // request is held back. From an empty window, a first message counts as a change, while a
    // window that stays empty does not.
    const auto landed = [this, first, notice] {
        const ContextDiscussionState &store = m_view->store();
        const std::optional<ContextPage> &now = store.page();
        return store.phase() != ContextDiscussionState::Phase::loaded || store.notice() != notice || !now
            || (now->messages.isEmpty() ? first.has_value() : now->messages.first().id != first)
            || !m_standIn.suspendedRequests().isEmpty();
    };
    // A read that brings the same window and no new notice changes nothing that `landed` looks at,
    // so the step then ends after one second.
    QDeadlineTimer patience(std::chrono::seconds(1));
    while (!patience.hasExpired() && m_view && !landed()) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(pause);
    }
}

// The way back, and what holds after it.
QCoro::Task<void> DiscussionScreenWalkStore::settle()
{
    // A step may have left no view on screen; one is made here because the rest of the settle
    // works on its store.
    if (!m_view) {
        show();
    }
    QCoro::Task<void> waiting = untilIdle();
    co_await std::move(waiting);
    // What the view last moved to is read first: its kept operation with it.
    QCoro::Task<void> opening = untilOpened();
    co_await std::move(opening);
    ContextDiscussionState &store = m_view->store();
    if (store.canCheckPending()) {
        QCoro::Task<void> settling = store.settle();
        co_await std::move(settling);
    }
    // Looked at again after the check, which may have resolved the operation; only one still
    // pending is performed.
    if (store.input().pending && !store.busy()) {
        QCoro::Task<std::optional<QUuid>> performing = store.perform();
        co_await std::move(performing);
    }
    if (store.inputUnreadable()) {
        QCoro::Task<void> discarding = store.discardUnreadableInput();
        co_await std::move(discarding);
    }
    // The read comes last, after the kept input has been dealt with, so settled() judges the phase
    // this read left.
    QCoro::Task<void> reading = store.read();
    co_await std::move(reading);
}

void DiscussionScreenWalkStore::settled(const WalkView &, WalkChecks &checks)
{
    checks.expect(WalkRule::settles, m_view != nullptr, QStringLiteral("no discussion on screen after the settle"));
    // The missing view has been reported by now, and the remaining checks need its store.
    if (!m_view)
        return;
    const ContextDiscussionState &store = m_view->store();
    checks.expect(WalkRule::settles, store.phase() == ContextDiscussionState::Phase::loaded,
                  QStringLiteral("the discussion is not loaded after the settle (phase %1): %2")
                      .arg(int(store.phase()))
                      .arg(store.notice().value_or(QString())));
    checks.expect(WalkRule::settles, !store.input().pending,
                  QStringLiteral("a note is still kept unsent after the settle: ") + store.notice().value_or(QString()));
}

// What the walk leaves out, and what it found and is not fixed.
std::optional<WalkAction> DiscussionScreenWalkStore::firstDraft()
{
    return WalkAction{QStringLiteral("draft"), [this](WalkRandom &r) { return typeDraft(r); }, {}};
}

QCoro::Task<void> DiscussionScreenWalkStore::typeDraft(WalkRandom &r)
{
    if (!ready() || !composerOn())
        co_return;
    // Each key suspends this coroutine, and the view can be replaced meanwhile. The QPointer turns
    // null when the field is destroyed, and the loop tests it before every key.
    QPointer<ComposerTextField> field = m_view->composer()->field();
    field->setFocus();
    // Line breaks become spaces because Return sends the note. The field is not cleared first, so
    // the text joins what the composer already holds.
    const QString text = QStringLiteral(" draft ") + walk_values::name(r, 24).replace(u'\n', u' ');
    // Key by key while the composer takes them: once the session's end holds
    // it, the operator's keys no longer reach it, so what it holds then is the draft.
    for (qsizetype i = 0; i < text.size() && field && field->isVisible() && field->isEnabled() && !field->isReadOnly(); ++i) {
        // A surrogate pair goes in as one key: length is 2, and the extra step below moves `i`
        // past its second half.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QCoro::Task<void> key = walkTypeSlowly(field.data(), text.mid(i, length));
        co_await std::move(key);
        i += length - 1;
    }
    // The draft is recorded only if the field is still the composer's in the present view.
    if (field && m_view && m_view->composer()->field() == field)
        m_draft = field->toPlainText();
}

void DiscussionScreenWalkStore::checkDraft(WalkChecks &checks)
{
    // Judged once, right after the step the draft was typed in: the session
    // ended and signed in again, the composer still holds every key that reached it.
    const std::optional<QString> draft = std::exchange(m_draft, std::nullopt);
    if (!draft || !ready() || m_view->store().input().pending)
        return;
    const QString shown = m_view->composer()->field()->toPlainText();
    checks.expect(WalkRule::inputKept, shown == *draft,
                  QStringLiteral("the note typed as the session ended read \"%1\", and the composer holds \"%2\"")
                      .arg(*draft, shown));
}

std::vector<WalkMoveLeftOut> DiscussionScreenWalkStore::movesLeftOut() const
{
    return {{QStringLiteral("closing"),
             QStringLiteral("its sheets (the archive's question, the removal's) read nothing while they are open: no "
                            "sheet closes while a read of its own is out")},
            {QStringLiteral("changed"),
             QStringLiteral("a note whose answer was lost is kept as its operation and the composer is off until "
                            "CHECK / RETRY or REVIEW settles it: no retry sends a changed text")},
            {QStringLiteral("pastCap"),
             QStringLiteral("a lost answer's check reads the operation's own receipt by its id, no list")}};
}

std::optional<WalkKeychainItem> DiscussionScreenWalkStore::foreignItem()
{
    if (!m_view || !m_view->store().page())
        return std::nullopt;
    const ContextPage &page = *m_view->store().page();
    // The copy names another record, m_elsewhere, but is stored under the key of the page on
    // screen, so this view finds it as its own. open() counts requests containing this note's
    // text, and held() expects that count to stay at zero.
    ContextSavedInput input;
    input.text = kForeignNote;
    input.pending = ContextPendingOperation{QUuid::createUuid(), QStringLiteral("post"),
                                            ContextValue::Object{{QStringLiteral("subject_type"), page.subjectType},
                                                                 {QStringLiteral("subject_id"), uuidText(m_elsewhere)},
                                                                 {QStringLiteral("thread_id"), ContextValue()},
                                                                 {QStringLiteral("body"), kForeignNote}}};
    return WalkKeychainItem{ContextDraftQueue::service(),
                            ContextDiscussionState::journalKey(page, m_actor, localbackend::demo::tenantId()),
                            input.toBody()};
}

QCoro::Task<void> DiscussionScreenWalkStore::colleaguePostsEqual()
{
    const localbackend::HttpRequest *inside = insideOf();
    const std::optional<QString> id = thread();
    if (!inside || !id)
        co_return;
    // A missing step on the way to the body yields an empty string, and then nothing is posted.
    const QString body = inside->jsonBody()
                             .toObject()
                             .value(QStringLiteral("p_payload"))
                             .toObject()
                             .value(QStringLiteral("body"))
                             .toString();
    if (!body.isEmpty())
        appendColleagueNotes(m_data.messages, *id, {body});
    co_return;
}

QCoro::Task<void> DiscussionScreenWalkStore::backFromAnotherApplication()
{
    // Only the signal is raised, and the application's real state stays as it was. Directly
    // connected slots have run by the time the step ends.
    Q_EMIT qApp->applicationStateChanged(Qt::ApplicationActive);
    co_return;
}

} // namespace orvo::test::discussion_screen_walk
