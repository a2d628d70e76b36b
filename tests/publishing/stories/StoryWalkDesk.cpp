// The Stories walk's desk: its Stories page chosen in the header, the Story
// opened by its row in the desk's list and closed, and the desk's refresh
// (declared in StoryWalkStore.h).
#include "publishing/stories/StoryWalkStore.h"

#include "design/sheet/SheetHost.h"
#include "publishing/desk/EditorialDeskLifecycle.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"

namespace orvo::test::story_walk {

void StoryWalkStore::showDesk() { m_deskScreen.show(); }

EditorialDeskView *StoryWalkStore::deskView() const { return m_deskScreen.deskView(); }

QWidget *StoryWalkStore::screen()
{
    return deskView();
}

EditorialConflictBar *StoryWalkStore::conflictBar() const
{
    EditorialDeskView *desk = deskView();
    return desk ? desk->conflictRow()->findChild<EditorialConflictBar *>() : nullptr;
}

EditorialStoryCatalogueView *StoryWalkStore::storyList() const { return m_deskScreen.storyList(); }

EditorialStorySheetView *StoryWalkStore::storyView() const { return m_deskScreen.storyView(); }

QCoro::Task<void> StoryWalkStore::openStory(bool keys) { return m_deskScreen.openStory(keys); }

QCoro::Task<bool> StoryWalkStore::storyUp()
{
    // The Story sheet yields to the new-Story form, one of the desk's sheets.
    if (storySheetOpen())
        co_return false;
    if (storyView() && m_desk.openedStory() == QUuid(kDeskStory))
        co_return true;
    if (storyView())
        co_return false; // another Story's sheet covers the list
    QCoro::Task<void> opening = openStory(false);
    co_await std::move(opening);
    co_return storyView() && m_desk.openedStory() == QUuid(kDeskStory);
}

QCoro::Task<EditorialStorySheetView *> StoryWalkStore::storyPage(QString page)
{
    QCoro::Task<bool> storyOpening = storyUp();
    if (!co_await std::move(storyOpening))
        co_return nullptr;
    const QPointer<EditorialStorySheetView> story = storyView();
    if (story && story->sheet().tab() != page) {
        if (!walkPress(walkButton(*story, QStringLiteral("Story ") + page)))
            co_return nullptr;
        // The page built anew shows its rows on the next turn.
        QCoreApplication::processEvents();
    }
    co_return story && story->sheet().tab() == page ? story.data() : nullptr;
}

QCoro::Task<void> StoryWalkStore::closeStorySheet(WalkRandom &random)
{
    EditorialStorySheetView *story = storyView();
    if (!story || !walkPress(walkButton(*story, QStringLiteral("Close Story"))))
        co_return;
    QCoreApplication::processEvents();
    // An edit not saved asks before it goes: either answer.
    if (EditorialStorySheetView *still = storyView(); still && still->confirmation()->isPresented()) {
        QList<QAbstractButton *> answers;
        for (QAbstractButton *answer : still->confirmation()->findChildren<QAbstractButton *>()) {
            if (walk_screen_detail::shownAndOn(*answer))
                answers.append(answer);
        }
        if (!answers.isEmpty())
            walkPress(answers.at(random.below(int(answers.size()))));
    }
    QCoro::Task<void> closing = untilEndedOrQuiet();
    co_await std::move(closing);
}

QCoro::Task<void> StoryWalkStore::reload()
{
    // Ctrl+R, the desk's refresh key, while nothing stands over the desk
    // (one of the desk's own sheets up, the desk refuses it:
    // EditorialDeskLifecycle::keyboardRefresh). The Story sheet is a
    // window-modal dialog over the desk (SheetHost): its keys never reach
    // EditorialDeskView::keyPressEvent. Its one way to the desk's full
    // re-read is its "[ TRY AGAIN ]" (retryStory), shown while its Story is
    // not in the desk's list (EditorialStorySheetView::buildBody). Otherwise
    // no control reaches the desk's refresh: the desk's own periodic pass
    // (EditorialDeskLifecycle) is let go instead.
    m_outBeforeReload = runningReplies();
    if (!walkKey(deskView(), Qt::Key_R, Qt::ControlModifier)) {
        EditorialStorySheetView *story = storyView();
        if (!story || !walkPress(walkButton(*story, QStringLiteral("retryStory"))))
            m_deskScreen.letPassGo();
    }
    QCoro::Task<void> reading = untilEndedOrQuiet();
    co_await std::move(reading);
}

bool StoryWalkStore::readUnderWay()
{
    if (m_deskScreen.passesDue() > 0 || m_keychain.callsWaiting() > 0)
        return true;
    const QList<QPointer<QNetworkReply>> out = runningReplies();
    return std::any_of(out.cbegin(), out.cend(),
                       [&](const QPointer<QNetworkReply> &r) { return !m_outBeforeReload.contains(r); });
}

std::vector<WalkAction> StoryWalkStore::operatorActions()
{
    const auto storyOpen = [this] { return storySheetOpen(); };
    const auto outputOpen = [this] { return outputSheetOpen(); };
    const auto commissionOpen = [this] { return commissionSheetOpen(); };
    const auto bookingOpen = [this] { return bookingSheetOpen(); };
    const auto pending = [this] { return m_desk.pending().has_value(); };
    // The new-Story form is one of the desk's sheets, which the Story sheet
    // yields to, and the header's [ + STORY ] that opens it is under the
    // Story sheet: neither is reached while the other is up.
    const auto storySheetReached = [this] { return !storySheetOpen(); };
    const auto composerOpen = [this] { return shownComposer() != nullptr && !storySheetOpen(); };
    const auto noComposer = [this] { return shownComposer() == nullptr && !storySheetOpen(); };
    const auto commissionReason = [this] {
        EditorialCommissionReviewView *sheet = commissionView();
        return sheet && sheet->reasonField() && sheet->reasonField()->isVisible();
    };
    return {
        {QStringLiteral("new-story"), [this](WalkRandom &r) { return newStory(r); },
         [this] { return !storySheetOpen() && storyView() == nullptr; }},
        {QStringLiteral("type-concept"), [this](WalkRandom &r) { return typeConcept(r); }, storyOpen},
        {QStringLiteral("create"), [this](WalkRandom &) { return createStory(false); }, storyOpen},
        {QStringLiteral("create-twice"), [this](WalkRandom &) { return createStory(true); }, storyOpen},
        {QStringLiteral("close-story"), [this](WalkRandom &r) { return closeStory(r); }, storyOpen},
        {QStringLiteral("edit-output"), [this](WalkRandom &r) { return editOutput(r); }, [this] { return !outputSheetOpen(); }},
        {QStringLiteral("save-output"), [this](WalkRandom &) { return saveOutput(); }, outputOpen},
        {QStringLiteral("close-output"), [this](WalkRandom &r) { return closeOutput(r); }, outputOpen},
        // The pending change's block: [ CHECK CHANGE ], [ RETRY ]; a
        // conflict's [ KEEP CURRENT VERSION ], or [ REVIEW LATEST ] and
        // [ APPLY MY CHANGES ].
        {QStringLiteral("check"), [this](WalkRandom &) { return check(); }, pending},
        {QStringLiteral("retry"), [this](WalkRandom &) { return retry(); }, pending},
        {QStringLiteral("keep-current"), [this](WalkRandom &) { return keepCurrent(); }, [this] { return m_desk.conflict(); }},
        {QStringLiteral("apply-mine"), [this](WalkRandom &) { return applyMine(); }, [this] { return m_desk.conflict(); }},
        // The desk's refresh, with the Story sheet over it or not.
        {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        // The Story opened by its row in the desk's list, and closed.
        {QStringLiteral("open-story"), [this](WalkRandom &r) { return openStory(r.chance(50)); },
         [this, storySheetReached] { return storyView() == nullptr && storySheetReached(); }},
        {QStringLiteral("close-story-sheet"), [this](WalkRandom &r) { return closeStorySheet(r); },
         [this, storySheetReached] { return storyView() != nullptr && shownComposer() == nullptr && storySheetReached(); }},
        // The commission review on screen: its reason typed key by key,
        // its decision button pressed (once or twice), Escape. The names
        // the earlier traces use press the same sheet.
        {QStringLiteral("commission-sheet"), [this](WalkRandom &r) { return openCommissionSheet(r); },
         [this] { return !commissionSheetOpen(); }},
        {QStringLiteral("commission-review"), [this](WalkRandom &r) { return openCommissionSheet(r); },
         [this] { return !commissionSheetOpen(); }},
        {QStringLiteral("commission-sheet-type"), [this](WalkRandom &r) { return typeCommissionSheet(r); }, commissionReason},
        {QStringLiteral("type-commission-reason"), [this](WalkRandom &r) { return typeCommissionSheet(r); }, commissionReason},
        {QStringLiteral("commission-sheet-decide"), [this](WalkRandom &r) { return decideCommissionSheet(r.chance(25)); },
         commissionOpen},
        {QStringLiteral("commit-commission"), [this](WalkRandom &) { return decideCommissionSheet(false); }, commissionOpen},
        {QStringLiteral("commit-commission-twice"), [this](WalkRandom &) { return decideCommissionSheet(true); },
         commissionOpen},
        {QStringLiteral("commission-sheet-escape"), [this](WalkRandom &r) { return escapeCommissionSheet(r); },
         commissionOpen},
        {QStringLiteral("close-commission"), [this](WalkRandom &r) { return escapeCommissionSheet(r); }, commissionOpen},
        {QStringLiteral("booking-review"), [this](WalkRandom &r) { return openBooking(r); },
         [this] { return !bookingSheetOpen(); }},
        {QStringLiteral("choose-route"), [this](WalkRandom &r) { return chooseRoute(r); },
         [this] { return bookingSheetOpen() && bookingView()->selector()->isVisible(); }},
        {QStringLiteral("type-release-reason"), [this](WalkRandom &r) { return typeReleaseReason(r); },
         // Its field is off while a change is pending or being written.
         [this] { return bookingSheetOpen() && walk_screen_detail::shownAndOn(*bookingView()->reasonField()); }},
        {QStringLiteral("decide"), [this](WalkRandom &) { return decide(false); }, bookingOpen},
        {QStringLiteral("decide-twice"), [this](WalkRandom &) { return decide(true); }, bookingOpen},
        {QStringLiteral("reload-options"), [this](WalkRandom &) { return reloadOptions(); }, bookingOpen},
        {QStringLiteral("close-booking"), [this](WalkRandom &) { return closeBooking(); }, bookingOpen},
        {QStringLiteral("keep-booking"), [this](WalkRandom &) { return keepBooking(); }, bookingOpen},
        {QStringLiteral("cancel-booking"), [this](WalkRandom &) { return cancelBooking(); }, bookingOpen},
        // The Story's screen: a letter or a call sheet begun from its
        // Documents section, typed, sent, left while it sends, closed.
        {QStringLiteral("prepare-letter"), [this](WalkRandom &) { return prepareDocument(true); }, noComposer},
        {QStringLiteral("prepare-call-sheet"), [this](WalkRandom &) { return prepareDocument(false); }, noComposer},
        {QStringLiteral("type-document"), [this](WalkRandom &r) { return typeDocument(r); }, composerOpen},
        {QStringLiteral("send-document"), [this](WalkRandom &) { return sendDocument(false, false); }, composerOpen},
        {QStringLiteral("send-document-twice"), [this](WalkRandom &) { return sendDocument(true, false); }, composerOpen},
        {QStringLiteral("escape-document"), [this](WalkRandom &) { return sendDocument(false, true); }, composerOpen},
        {QStringLiteral("close-document"), [this](WalkRandom &r) { return closeDocument(r); }, composerOpen},
    };
}

} // namespace orvo::test::story_walk
