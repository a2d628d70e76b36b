// The Stories walk's moves in the new-Story and output forms, and the
// presses of a pending change's check, retry, keep and apply.
#include "publishing/stories/StoryWalkStore.h"

#include "design/controls/EditorialCreationSheet.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace orvo::test::story_walk {

// Fills the form but sends nothing. The title it leaves in m_storyTitle is what createStory later
// records and judge looks up. The number in the title counts the titles already pressed for
// creation, not the sheets opened: with two such titles the next one starts "S3", and a sheet left
// without a press hands its number on to the next.
QCoro::Task<void> StoryWalkStore::newStory(WalkRandom &random)
{
    if (storySheetOpen())
        co_return;
    // The header's [ + STORY ] on the Stories page: none while a Story's
    // sheet stands over the desk.
    const int at = step();
    EditorialDeskView *desk = deskView();
    if (!desk || !walkPress(walkButton(*desk, QStringLiteral("Add Story"))))
        co_return;
    QCoro::Task<void> opening = untilEndedOrQuiet([this] { return storySheetOpen(); });
    co_await std::move(opening);
    // Opened past its step (an answer held back): later steps type into it, not this one.
    EditorialNewStoryFormView *sheet = newStoryView();
    // The null test comes first because the wait can end with no sheet open; the title field is
    // reached through the pointer right after it.
    if (!sheet || !walk_screen_detail::shownAndOn(*sheet->titleField()) || step() != at)
        co_return;
    // A title of its own, so each Story is told apart; what the field took
    // is what the form sends.
    walkTypeInto(sheet->titleField(),
                 (QStringLiteral("S%1 ").arg(m_createTitles.size() + 1) + walk_values::name(random, 120)).trimmed());
    m_storyTitle = sheet->form().title();
    walkTypeInto(sheet->conceptField(), walk_values::text(random, 60));
    // Draws 0 and 1 type a format; the remaining draw leaves the field as the sheet shows it, so
    // the untouched form is walked too.
    switch (random.below(3)) {
    case 0: walkTypeInto(sheet->formatField(), QStringLiteral("essay")); break;
    case 1: walkTypeInto(sheet->formatField(), QStringLiteral("Bare")); break;
    default: break;
    }
    // An Issue picked from the field's menu, or the one it offers left.
    const QList<QAction *> issues = sheet->issueChoices()->actions();
    // The empty test stands first: below() then has at least one entry to choose from, and with no
    // Issues the chance is not drawn either.
    if (!issues.isEmpty() && random.chance(50))
        walkPick(issues.at(random.below(issues.size())), *sheet->issueField()->button());
}

// Types a title slowly, opening the sheet first if none stands. A draft is noted only when the
// sheet outlived the typing and the field really changed; checkDraft then expects that text still
// to be there at the next check.
QCoro::Task<void> StoryWalkStore::typeDraft(WalkRandom &random)
{
    if (!storySheetOpen()) {
        EditorialDeskView *desk = deskView();
        if (!desk || !walkPress(walkButton(*desk, QStringLiteral("Add Story"))))
            co_return;
        QCoro::Task<void> opening = untilEndedOrQuiet([this] { return storySheetOpen(); });
        co_await std::move(opening);
    }
    // Guarded pointers, because the slow typing gives control back to the event loop, and the
    // sheet or its field may be destroyed before the await returns.
    const QPointer<EditorialNewStoryFormView> sheet = newStoryView();
    if (!sheet || !walk_screen_detail::shownAndOn(*sheet->titleField()))
        co_return;
    QPointer<QLineEdit> title = sheet->titleField();
    const QString before = title->text();
    // Focus and a full selection come before the typing, so that the typed characters replace the
    // old title instead of joining it.
    title->setFocus();
    title->selectAll();
    QCoro::Task<void> typing = walkTypeSlowly(
        title.data(), (QStringLiteral("S%1 Draft ").arg(m_createTitles.size() + 1) + walk_values::name(random, 60)).trimmed());
    co_await std::move(typing);
    // A title equal to the one before means there is no new draft to follow; m_storyTitle and
    // m_draft then keep their earlier values.
    if (!sheet || !title || title->text() == before)
        co_return;
    // Both are set together: m_storyTitle so that a later createStory records the title now in the
    // form, m_draft so that checkDraft can compare it.
    m_storyTitle = sheet->form().title();
    m_draft = m_storyTitle;
}

// Called from held() after the moves. Without a noted draft it has nothing to say.
void StoryWalkStore::checkDraft(WalkChecks &checks)
{
    if (!m_draft)
        return;
    // The exchange empties m_draft before anything is judged, so one draft is checked once, also
    // when the sheet turns out to be gone.
    const QString typed = *std::exchange(m_draft, std::nullopt);
    EditorialNewStoryFormView *sheet = newStoryView();
    if (!sheet) {
        checks.fail(WalkRule::inputKept, QStringLiteral("the new Story's first draft \"%1\" is gone").arg(typed));
        return;
    }
    checks.expect(WalkRule::inputKept, sheet->form().title() == typed,
                  QStringLiteral("the new Story's first draft \"%1\" reads \"%2\"").arg(typed, sheet->form().title()));
}

// Leaves the title alone, so m_storyTitle still matches the form afterwards.
QCoro::Task<void> StoryWalkStore::typeConcept(WalkRandom &random)
{
    EditorialNewStoryFormView *sheet = newStoryView();
    if (!sheet || !walk_screen_detail::shownAndOn(*sheet->conceptField()))
        co_return;
    walkTypeInto(sheet->conceptField(), walk_values::text(random, 60));
}

QCoro::Task<void> StoryWalkStore::closeStory(WalkRandom &random)
{
    if (EditorialNewStoryFormView *sheet = newStoryView())
        leaveSheet(*sheet, random);
    co_return;
}

QCoro::Task<void> StoryWalkStore::closeOutput(WalkRandom &random)
{
    if (EditorialOutputFormView *sheet = outputView())
        leaveSheet(*sheet, random);
    co_return;
}

// Presses the create button, waits until the desk stops writing, and puts a StoryPress into
// m_ended for held() to judge. With `twice` the button may be pressed a second time before the
// wait, yet one record covers both presses, since they may make one Story at most.
QCoro::Task<void> StoryWalkStore::createStory(bool twice)
{
    // Guarded, because the sheet may be destroyed while the write runs; the closing test and the
    // lines after the await both ask whether it still exists.
    const QPointer<EditorialNewStoryFormView> sheet = newStoryView();
    if (!sheet)
        co_return;
    QAbstractButton *button = sheet->createButton();
    // A press the button refuses has no outcome.
    if (!walk_screen_detail::shownAndOn(*button))
        co_return;
    // Noted before the press, since held() allows one Story for each title in this list. A title
    // pressed again after a failed attempt is not added twice: three presses of "S1 Tide" still
    // allow one Story.
    if (!m_createTitles.contains(m_storyTitle))
        m_createTitles.append(m_storyTitle);
    // The ledger's size is read before pressWrite is called, because a QCoro task starts running
    // at the call. With 7 answers before and 9 after, the press owns entries 7 and 8; ledgerTo is
    // one past the last.
    StoryPress press{QStringLiteral("story_create"), m_storyTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    QCoro::Task<bool> pressing =
        pressWrite(button, [this, sheet] { return !sheet || newStoryView() != sheet; }, twice);
    const bool confirmed = co_await std::move(pressing);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    // The form counts as open only if this same sheet is still the current one. Otherwise
    // typedTitle stays empty, and judge leaves it out of its comparison.
    press.formOpen = !confirmed && sheet && newStoryView() == sheet;
    press.typedTitle = press.formOpen ? sheet->titleField()->text() : QString();
    m_ended.push_back(press);
}

// Leads from the Story's Overview to the output's sheet and fills it, leaving the title in
// m_outputTitle for saveOutput. The step is compared after both waits: a page or sheet that
// arrives during a later step is left untouched.
QCoro::Task<void> StoryWalkStore::editOutput(WalkRandom &random)
{
    if (outputSheetOpen())
        co_return;
    const int at = step();
    // The output's row under the Overview's "Additional outputs", opened
    // when it is closed; its "Edit" opens the output's sheet.
    QCoro::Task<EditorialStorySheetView *> paging = storyPage(QStringLiteral("Overview"));
    const QPointer<EditorialStorySheetView> story = co_await std::move(paging);
    if (!story || step() != at)
        co_return;
    if (!story->sheet().showOutputs()) {
        if (!walkPress(walkButton(*story, QStringLiteral("additionalOutputs"))))
            co_return;
        // Lets queued events run so that the opened section can be found below. They may also
        // destroy the page, which is why `story` is tested again on the next line.
        QCoreApplication::processEvents();
    }
    QWidget *outputs = story ? story->findChild<QWidget *>(QStringLiteral("storyOutputs")) : nullptr;
    QAbstractButton *edit = nullptr;
    const std::optional<EditorialOutput> output = storyOutput();
    for (QWidget *row : outputs ? outputs->findChildren<QWidget *>(QStringLiteral("outputRow")) : QList<QWidget *>()) {
        // The walk's one output of the Story, by its title as the row shows it.
        const auto *title = row->findChild<QLabel *>(QStringLiteral("outputTitle"));
        // A prefix match, so a row whose label carries more text after the title is still found.
        // Without a read output nothing matches and `edit` stays null.
        if (title && output && title->text().startsWith(output->title))
            edit = walkButton(*row, QStringLiteral("Edit"));
    }
    if (!walkPress(edit))
        co_return;
    QCoro::Task<void> opening = untilEndedOrQuiet([this] { return outputSheetOpen(); });
    co_await std::move(opening);
    // Opened past its step, as the new-Story form.
    EditorialOutputFormView *sheet = outputView();
    if (!sheet || step() != at)
        co_return;
    // A drawn name may be blank once trimmed, and "Print" then takes its place. The new Story's
    // title needs no such fallback, as its "S1" prefix is never blank.
    QString title = walk_values::name(random, 120).trimmed();
    walkTypeInto(sheet->titleField(), title.isEmpty() ? QStringLiteral("Print") : title);
    // Read back from the form, not from the drawn text, so that saveOutput and judge compare with
    // what the field really holds.
    m_outputTitle = sheet->form().title();
    walkTypeInto(sheet->purposeField(), walk_values::text(random, 60));
    // An additional output's destination Issue, picked from its menu.
    if (OrvoFilterMenu *destination = sheet->destinationMenu(); destination && random.chance(50)) {
        // The menu is opened below its button before its actions are read, so entries that are
        // filled in as it is about to show are included.
        QMenu *menu = destination->menu();
        menu->popup(destination->mapToGlobal(QPoint(0, destination->height())));
        const QList<QAction *> issues = menu->actions();
        if (!issues.isEmpty())
            walkPick(issues.at(random.below(issues.size())), *destination);
        // Hidden whether or not an Issue was picked; an open popup would otherwise take the input
        // meant for later moves.
        menu->hide();
    }
}

// The output's counterpart to createStory: one press, one StoryPress in m_ended. No list of titles
// is kept, since saving changes an existing output and adds none.
QCoro::Task<void> StoryWalkStore::saveOutput()
{
    const QPointer<EditorialOutputFormView> sheet = outputView();
    if (!sheet)
        co_return;
    QAbstractButton *button = sheet->saveButton();
    // A refused button leaves no record, so judge does not look for the outcome of a press that
    // did not happen.
    if (!walk_screen_detail::shownAndOn(*button))
        co_return;
    StoryPress press{QStringLiteral("output_edit"), m_outputTitle, {}, ledger().answered.size(), 0, step(), {}, false, {}};
    QCoro::Task<bool> pressing = pressWrite(button, itemClosed(StorySheetItem::output, sheet.data()), false);
    const bool confirmed = co_await std::move(pressing);
    press.ledgerTo = ledger().answered.size();
    press.shown = shownPress(confirmed);
    press.formOpen = !confirmed && sheet && outputView() == sheet;
    press.typedTitle = press.formOpen ? sheet->titleField()->text() : QString();
    m_ended.push_back(press);
}

// Returns whether the form had closed by the time the desk stopped writing; callers take that as
// the confirmation. The second press follows without a wait between, so it can meet the first
// one's write still running.
QCoro::Task<bool> StoryWalkStore::pressWrite(QAbstractButton *button, std::function<bool()> closed, bool twice)
{
    // The first press may close the form and destroy its button, so the second goes through a
    // guarded pointer, and is left out altogether once `closed` holds.
    const QPointer<QAbstractButton> pressed = button;
    walkPress(pressed);
    if (twice && !closed())
        walkPress(pressed);
    QCoro::Task<void> writing = whileWriting();
    co_await std::move(writing);
    co_return closed();
}

// Looks every 2 ms whether the desk still writes, with no time limit of its own. Queued events run
// first, so that a write they start is seen before the first look.
QCoro::Task<void> StoryWalkStore::whileWriting()
{
    QCoreApplication::processEvents();
    while (m_desk.writing()) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
        co_await std::move(turn);
    }
}

QList<QPointer<QNetworkReply>> StoryWalkStore::runningReplies() const { return m_deskScreen.runningReplies(); }

QCoro::Task<void> StoryWalkStore::untilEndedOrQuiet(std::function<bool()> ended, std::chrono::milliseconds quietFor)
{
    return m_deskScreen.untilEndedOrQuiet(std::move(ended), quietFor);
}

// Finds the open sheet that the pending change belongs to. Null means no pending change, an action
// with no sheet here, or a sheet that is not visible; pendingButton then turns to the conflict
// bar.
QWidget *StoryWalkStore::pendingSheet() const
{
    const std::optional<EditorialMutation> &pending = m_desk.pending();
    if (!pending)
        return nullptr;
    // The actions are told apart by name: story_commission and story_reverse_commission both
    // contain "commission", while candidate_book and candidate_release share the "candidate_"
    // prefix.
    const QString &action = pending->action;
    QWidget *sheet = nullptr;
    if (action == QLatin1String("story_create"))
        sheet = newStoryView();
    else if (action == QLatin1String("output_edit"))
        sheet = outputView();
    else if (action.contains(QLatin1String("commission")))
        sheet = commissionView();
    else if (action.startsWith(QLatin1String("candidate_")))
        sheet = bookingView();
    return sheet && sheet->isVisible() ? sheet : nullptr;
}

QAbstractButton *StoryWalkStore::pendingButton(const QString &caption) const
{
    if (QWidget *sheet = pendingSheet()) {
        for (EditorialPendingActionsView *block : sheet->findChildren<EditorialPendingActionsView *>()) {
            if (QAbstractButton *button = walkButton(*block, caption))
                return button;
        }
        // A visible sheet is the only place searched: if it lacks the caption, the conflict bar is
        // not tried.
        return nullptr;
    }
    EditorialConflictBar *bar = conflictBar();
    return bar && bar->isVisible() ? walkButton(*bar, caption) : nullptr;
}

// True means that the button was pressed and the wait ended, not that the change settled. The
// callers read the notice to learn that.
QCoro::Task<bool> StoryWalkStore::pressPending(QString caption)
{
    QCoreApplication::processEvents();
    if (!walkPress(pendingButton(caption)))
        co_return false;
    QCoro::Task<void> ending = untilEndedOrQuiet();
    co_await std::move(ending);
    co_return true;
}

// Empty while the bar is hidden. An empty notice equals none of the texts the callers look for, so
// nothing is noted then.
QString StoryWalkStore::shownNotice() const
{
    if (EditorialConflictBar *bar = conflictBar(); bar && bar->isVisible())
        return bar->noticeLabel()->text();
    return QString();
}

// Neither press's result is used and nothing is passed to noteSettled.
QCoro::Task<void> StoryWalkStore::applyMine()
{
    // The latest version loaded first, then applied over it.
    QCoro::Task<bool> reviewing = pressPending(QStringLiteral("[ REVIEW LATEST ]"));
    co_await std::move(reviewing);
    QCoro::Task<bool> applying = pressPending(QStringLiteral("[ APPLY MY CHANGES ]"));
    co_await std::move(applying);
}

QCoro::Task<void> StoryWalkStore::keepCurrent()
{
    // A copy, not a reference: the press may clear the desk's pending change, and noteSettled
    // still needs its id, action and payload.
    const std::optional<EditorialMutation> pending = m_desk.pending();
    const int startedAt = step();
    QCoro::Task<bool> keeping = pressPending(QStringLiteral("[ KEEP CURRENT VERSION ]"));
    if (!co_await std::move(keeping))
        co_return;
    const QString notice = shownNotice();
    // Keeping the current version can still reveal that the change had been made, so this notice
    // counts as made and the other as not made. Any other text claims neither and is not noted.
    if (notice == QLatin1String("Your saved change is shown."))
        noteSettled(pending, true, startedAt, notice);
    else if (notice == QLatin1String("The current version is kept. Your change was not saved."))
        noteSettled(pending, false, startedAt, notice);
}

QCoro::Task<void> StoryWalkStore::check()
{
    const std::optional<EditorialMutation> pending = m_desk.pending();
    const int startedAt = step();
    QCoro::Task<bool> checking = pressPending(QStringLiteral("[ CHECK CHANGE ]"));
    if (!co_await std::move(checking))
        co_return;
    const QString notice = shownNotice();
    if (notice == QLatin1String("Your change is saved."))
        noteSettled(pending, true, startedAt, notice);
    else if (notice == QLatin1String("This change has not been saved. Your input is ready to retry."))
        noteSettled(pending, false, startedAt, notice);
}

// Unlike check(), this can only note a change as made.
QCoro::Task<void> StoryWalkStore::retry()
{
    const std::optional<EditorialMutation> pending = m_desk.pending();
    const int startedAt = step();
    QCoro::Task<bool> sending = pressPending(QStringLiteral("[ RETRY ]"));
    if (!co_await std::move(sending))
        co_return;
    // A retry that ends otherwise may have been kept back, or met an
    // earlier attempt that was made: only the check says "not saved".
    const QString notice = shownNotice();
    if (notice == QLatin1String("Your change is saved.") || notice == QLatin1String(EditorialDeskState::kSavedNotRefreshedText))
        noteSettled(pending, true, startedAt, notice);
}

void StoryWalkStore::noteSettled(const std::optional<EditorialMutation> &pending, bool made, int startedAt, const QString &said)
{
    // One held back past its step ends among other moves: the notice
    // may be theirs then.
    if (!pending || startedAt != step())
        return;
    // The id is brought to lower case to match the keys of the receipts; the history's
    // operation_id is lowered below for the same reason.
    const QString id = uuidText(pending->id).toLower();
    const QString what = QStringLiteral("the pending %1 settled at step %2 (\"%3\")")
                             .arg(pending->action)
                             .arg(step())
                             .arg(said.isEmpty() ? m_desk.notice().value_or(QString()) : said);
    const bool held = m_data->receipts.contains(id);
    // For a change said not to be saved, a receipt is the contradiction; without one there is
    // nothing more to compare.
    if (!made) {
        if (held)
            m_settledWrong.append(what + QStringLiteral(" was made"));
        return;
    }
    if (!held) {
        m_settledWrong.append(what + QStringLiteral(" is not on the stand-in"));
        return;
    }
    const QJsonObject sent = EditorialJSON::toJsonObject(pending->payload);
    for (const QJsonObject &entry : m_data->history) {
        const QJsonObject detail = entry.value("detail").toObject();
        if (detail.value("operation_id").toString().toLower() != id)
            continue;
        // A field absent on both sides compares equal, so a change without a route passes the two
        // route keys. A reason sent as "late" and kept as "" is reported.
        for (const char *key : {"reason", "route_key", "route_fingerprint"}) {
            if (detail.value(QLatin1String(key)) != sent.value(QLatin1String(key)))
                m_settledWrong.append(what + QStringLiteral(": its %1 was sent as \"%2\", the stand-in kept \"%3\"")
                                                 .arg(QLatin1String(key), sent.value(QLatin1String(key)).toString(),
                                                      detail.value(QLatin1String(key)).toString()));
        }
    }
}

// A closed form counts as success without asking the desk; otherwise the desk's own state tells
// what was shown.
ShownOutcome StoryWalkStore::shownPress(bool confirmed) const
{
    return confirmed ? ShownOutcome::success() : shownDeskWrite(m_desk, confirmed);
}

namespace {

// The record `id` of one of the desk's Story lists, as the desk shows it.
template <typename Row>
std::optional<Row> shownRecord(const EditorialDeskState &desk, QList<Row> EditorialStoryWorkspace::*rows, const QString &id)
{
    if (const std::optional<EditorialStoryWorkspace> &shown = desk.storyData()) {
        for (const Row &row : (*shown).*rows) {
            // Compared as a QUuid, so upper or lower case in the text of `id` makes no difference.
            // Before the first read of the Stories there are no rows, and the result is empty.
            if (row.id == QUuid(id))
                return row;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<EditorialStory> StoryWalkStore::shownStory() const
{
    return shownRecord(m_desk, &EditorialStoryWorkspace::stories, kDeskStory);
}

std::optional<EditorialOutput> StoryWalkStore::storyOutput() const
{
    return shownRecord(m_desk, &EditorialStoryWorkspace::outputs, kStoriesOutput);
}

} // namespace orvo::test::story_walk
