// The walks that open the desk's Story through the console's shell, as the
// operator does: the session on Publishing, the sidebar's Editorial Desk row,
// the header's Stories page, the Story's row in the list; the Story's
// documents and shoot day on the stand-in; and the wait for a press's work.
#pragma once

#include "publishing/stories/StoriesFixture.h"

#include "support/SeededWalk.h"
#include "support/SeededWalkScreen.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/sheet/SheetHost.h"
#include "localbackend/shoots/SharedShootsStandIn.h"
#include "localbackend/storydocs/StoryDocumentsStandIn.h"
#include "platform/async/CancelToken.h"
#include "platform/keychain/InMemoryKeychainStore.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueModel.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "publishing/screens/desk/EditorialDeskSheets.h"
#include "publishing/screens/desk/EditorialDeskView.h"
#include "publishing/screens/module/PublishingModuleFrame.h"
#include "publishing/screens/story-sheet/StorySheetView.h"
#include "publishing/stories/StorySheetState.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

namespace orvo::test {

// What the desk's screens offer that starts no write of its own: a call
// sheet's draft edits (a team member, a location or a beat added, a beat
// removed, an added person kept in the Directory) go out with its save,
// which is off with its reason while blocked; "[ CHECK SAVE ]" and
// "[ CHECK CHANGE ]" read receipts.
inline QStringList storyDeskNotWriteControls()
{
    return {QStringLiteral("ADD TEAM MEMBER"), QStringLiteral("[ ADD LOCATION ]"), QStringLiteral("[ ADD BEAT ]"),
            QStringLiteral("[ REMOVE ]"),      QStringLiteral("SAVE CONTACT"),     QStringLiteral("[ CHECK SAVE ]"),
            QStringLiteral("[ CHECK CHANGE ]"),
            // The team row's agent chooser: it edits the draft's team only.
            QStringLiteral("Add agent"),
            // The Story's progress strip, dormant before the commission: its
            // Edit stage's cell shows why, it sends nothing.
            QStringLiteral("Edit. Commission status unavailable. Refresh this Story."),
            QStringLiteral("Edit. Commission this Story first.")};
}

// The desk's Story's documents and shoots on the stand-in: it may have
// letters and call sheets, and Ada is the person a letter is for.
struct StoryDeskDocuments
{
    std::shared_ptr<localbackend::StoryDocumentsStandIn> documents;
    std::shared_ptr<localbackend::SharedShootsStandIn> shoots;
};

// `shoot`: the Story's one shoot, as the shoots area holds it.
inline StoryDeskDocuments installStoryDeskDocuments(StandIn &standIn, const QJsonObject &shoot)
{
    const QUuid tenant = localbackend::demo::tenantId();
    const QString story = kDeskStory.toLower();
    StoryDeskDocuments made;
    made.documents = std::make_shared<localbackend::StoryDocumentsStandIn>(tenant);
    made.documents->stories.insert(story, {{"fingerprint", "walk-1"},
                                           {"can_lor", true},
                                           {"can_sheet", true},
                                           {"people", QJsonArray{QJsonObject{{"candidate_id", kDeskCandidate.toLower()},
                                                                             {"role_key", "photographer"},
                                                                             {"name", "Ada Marsh"},
                                                                             {"available", true}}}},
                                           {"documents", QJsonArray()}});
    made.documents->letterService = standIn.demoLetters();
    localbackend::StoryDocumentsStandIn::install(standIn.backend(), made.documents);
    made.shoots = std::make_shared<localbackend::SharedShootsStandIn>(tenant);
    made.shoots->addShoot(story, shoot);
    localbackend::SharedShootsStandIn::install(standIn.backend(), made.shoots);
    return made;
}

namespace story_desk_detail {

// The desk's sleep between its periodic passes: until a reload lets one go.
inline QCoro::Task<void> untilPassDue(std::shared_ptr<int> due, CancelToken token)
{
    while (*due == 0 && !token.isCancelled()) {
        QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await std::move(turn);
    }
    if (*due > 0)
        --*due;
}

} // namespace story_desk_detail

// The session in the console's shell on Publishing, its frame showing the
// desk on its Stories page, and the desk's Story opened by its row.
class StoryDeskWalkScreen
{
public:
    static constexpr std::chrono::milliseconds kQuiet{40};

    StoryDeskWalkScreen(WorkspaceSession &session, EditorialDeskState &desk, QNetworkAccessManager *network,
                        InMemoryKeychainStore &keychain)
        : m_session(session)
        , m_desk(desk)
        , m_network(network)
        , m_keychain(keychain)
    {
    }

    // The desk shown as the module shows it in the shell, on its Stories
    // page (chosen by its header's page control and plan tab).
    void show()
    {
        // The desk's periodic pass runs when a reload lets one go, not on the
        // wall clock: a replayed trace reads when its steps do. The frame hands
        // it to every desk view it makes, before the view starts.
        m_session.publishingState().setDeskPassSleep([due = m_passesDue](std::chrono::milliseconds, CancelToken token) {
            return story_desk_detail::untilPassDue(due, std::move(token));
        });
        // The sidebar's Editorial Desk row chooses the desk (the row is there
        // once the desk's access answers that this operator reads it).
        m_screen = std::make_unique<WalkScreen>(m_session, TovelModule::publishing);
        m_screen->shell().resize(1680, 960);
        m_screen->view<PublishingModuleFrame>();
        QWidget *shell = m_screen->window();
        waitUntil(
            [&] {
                if (m_session.publishingState().explicitPublishingDestination && deskView())
                    return true;
                // The rows are rebuilt once per burst of changes: the old ones go later.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                auto *row = shell->findChild<QAbstractButton *>(QStringLiteral("row:publishing/Editorial Desk"));
                if (row && row->isVisibleTo(shell))
                    walkPress(row);
                return false;
            },
            kStandInFinishes);
        await(untilEndedOrQuiet(), kStandInFinishes);
        EditorialDeskView *desk = deskView();
        if (!desk)
            return;
        // "Editorial Plan" in the header, then its "[ STORIES ]" tab.
        for (OrvoSegmentedControl *pages : desk->findChildren<OrvoSegmentedControl *>()) {
            if (pages->isVisible() && pages->count() > 0)
                walkPress(pages->segment(0));
        }
        await(untilEndedOrQuiet(), kStandInFinishes);
        walkPress(walkButton(*desk, QStringLiteral("[ STORIES ]")));
        await(untilEndedOrQuiet([this] {
                  EditorialDeskView *shown = deskView();
                  return shown && shown->content() == EditorialDeskView::Content::byStory;
              }),
              kStandInFinishes);
    }

    // The desk view the shell's Publishing frame shows now; none while it
    // shows another page or is not built.
    EditorialDeskView *deskView() const
    {
        QWidget *column = m_screen ? m_screen->shell().workspaceColumn() : nullptr;
        auto *frame = column ? column->findChild<PublishingModuleFrame *>() : nullptr;
        return frame ? qobject_cast<EditorialDeskView *>(frame->shownPage()) : nullptr;
    }
    EditorialStoryCatalogueView *storyList() const
    {
        EditorialDeskView *desk = deskView();
        return desk ? desk->findChild<EditorialStoryCatalogueView *>() : nullptr;
    }
    // The Story sheet the desk shows over itself, while it is up.
    EditorialStorySheetView *storyView() const
    {
        EditorialDeskView *desk = deskView();
        SheetHost *host = desk ? &desk->sheets().storySheet() : nullptr;
        return host && host->isShown() ? qobject_cast<EditorialStorySheetView *>(host->content()) : nullptr;
    }
    // The Story sheet the desk holds, shown or hidden while the session gate
    // is closed: its stores are there either way.
    EditorialStorySheetView *storySheet() const
    {
        EditorialDeskView *desk = deskView();
        SheetHost *host = desk ? &desk->sheets().storySheet() : nullptr;
        return host && host->isRequested() ? qobject_cast<EditorialStorySheetView *>(host->content()) : nullptr;
    }

    // The Story's row in the desk's list clicked, or reached by the arrow
    // keys and opened with Return; waits for the sheet.
    QCoro::Task<void> openStory(bool keys)
    {
        EditorialStoryCatalogueView *list = storyList();
        const std::optional<qsizetype> row = list ? list->model()->rowOf(QUuid(kDeskStory)) : std::nullopt;
        if (storyView() || !row)
            co_return;
        bool pressed = false;
        if (keys) {
            // Down from the row the list's focus is on, to the Story's, then Return.
            QTableView *table = list->table();
            for (int i = 0; i <= list->model()->rowCount() && list->rowFocus() != QUuid(kDeskStory); ++i) {
                if (!walkKey(table, Qt::Key_Down))
                    break;
            }
            pressed = list->rowFocus() == QUuid(kDeskStory) && walkKey(table, Qt::Key_Return);
        } else {
            pressed = walkClickRow(*list->table(), int(*row));
        }
        if (!pressed)
            co_return;
        QCoro::Task<void> opening = untilEndedOrQuiet([this] { return storyView() != nullptr; });
        co_await std::move(opening);
    }

    QList<QPointer<QNetworkReply>> runningReplies() const
    {
        QList<QPointer<QNetworkReply>> running;
        for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>()) {
            if (reply->isRunning())
                running.append(reply);
        }
        return running;
    }

    // Waits until `ended` holds, or the console has been quiet a while: no
    // answer out that was not out before the press, no keychain call
    // waiting, nothing written, and `busy` (a store's work) not holding.
    // `quietFor`: how long quiet counts as ended (none: kQuiet).
    QCoro::Task<void> untilEndedOrQuiet(std::function<bool()> ended = {}, std::chrono::milliseconds quietFor = {},
                                        std::function<bool()> busy = {})
    {
        const std::chrono::milliseconds enough = quietFor.count() > 0 ? quietFor : kQuiet;
        // What was out before is another move's: neither waited for nor its end.
        const QList<QPointer<QNetworkReply>> before = runningReplies();
        QElapsedTimer quiet;
        while (!ended || !ended()) {
            const QList<QPointer<QNetworkReply>> now = runningReplies();
            const bool answersOut =
                std::any_of(now.cbegin(), now.cend(), [&](const QPointer<QNetworkReply> &r) { return !before.contains(r); });
            if (answersOut || m_keychain.callsWaiting() > 0 || m_desk.writing() || (busy && busy())) {
                quiet.invalidate();
            } else if (!quiet.isValid()) {
                quiet.start();
            } else if (quiet.elapsed() >= enough.count()) {
                break;
            }
            QCoro::Task<void> turn = QCoro::sleepFor(std::chrono::milliseconds(2));
            co_await std::move(turn);
        }
    }

    // The desk's periodic pass let go once (no control reaches the desk's
    // full re-read under the Story sheet), and how many are still to run.
    void letPassGo() { ++*m_passesDue; }
    int passesDue() const { return *m_passesDue; }

    WalkScreen *screen() const { return m_screen.get(); }

private:
    WorkspaceSession &m_session;
    EditorialDeskState &m_desk;
    QNetworkAccessManager *m_network;
    InMemoryKeychainStore &m_keychain;
    std::unique_ptr<WalkScreen> m_screen;
    std::shared_ptr<int> m_passesDue = std::make_shared<int>(0);
};

} // namespace orvo::test
