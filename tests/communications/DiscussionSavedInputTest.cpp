// The discussions' saved input as rows of the saved-input table (see
// support/SavedInputTable.h): a Story's thread in each of its hosts (the
// record's page, the discussion popover, the inbox's conversation), a private
// continuation under its own scope, and the inbox's saved mark-all-read.
#include "communications/CommunicationsFixture.h"

#include "support/SavedInputTable.h"
#include "communications/inbox/ContextConversations.h"
#include "communications/inbox/ContextInboxAttention.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/confirm/OrvoConfirmationCard.h"
#include "design/confirm/OrvoConfirmationSheet.h"
#include "design/confirm/OrvoWindowConfirmation.h"
#include "design/composer/TovelMessageComposer.h"
#include "design/controls/DeskButtonChrome.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace orvo::test {
namespace {

using Presentation = ContextDiscussionPresentation;

// Where the thread of a row is shown.
enum class Host { page, popover, conversation, privateReply };

// Runs each row of rows() against each fault the table pairs it with. A row is a SavedInputRow of
// closures, built by threadRow or markAllReadRow and driven by runSavedInputRow. The closures
// capture this and look up the open host when called, so they keep working after it is closed and
// opened again. One host is open at a time, in embedded, popover or panel, and each opening starts
// with closeAll. The keychain outlives the hosts, which is how input saved in one opening reaches
// the next.
class DiscussionSavedInputTest : public DiscussionTest, public ::testing::WithParamInterface<SavedInputCase>
{
public:
    // Public because the suite's instantiation below calls it from outside the class.
    static const std::vector<SavedInputRowEntry<DiscussionSavedInputTest>> &rows();

protected:
    void TearDown() override
    {
        // The hosts go before the base tears down, as their stores were made by the fixture.
        closeAll();
        DiscussionTest::TearDown();
    }

    // May be called with nothing open, or after a popover has deleted itself: the QPointers are
    // null then, and deleting null does nothing. The popover goes before the window it was opened
    // on.
    void closeAll()
    {
        embedded.reset();
        delete popover;
        delete panel;
        anchorWindow.reset();
        // Objects given to deleteLater would otherwise wait for an event loop and still be alive
        // when the next host opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Overwrites panel without deleting an earlier one, so callers run closeAll first.
    void openPanel()
    {
        panel = new ContextConversationsPanel(
            makeInbox(),
            [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                // Each conversation gets a store of its own, so nothing typed is carried over in
                // memory from an earlier opening.
                return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
            },
            [](const ContextDestination &) {}, nullptr);
        panel->store().setVisible(true);
    }

    // The ways off the conversations panel: its close button and Escape.
    std::vector<std::pair<const char *, std::function<bool()>>> panelLeaveWays()
    {
        // Leaving hides the panel, so these check visibility and not, as the popover's ways do,
        // that the object is gone.
        return {
            {"its close button",
             [this] {
                 panel->findChild<QToolButton *>(QStringLiteral("conversations-close"))->click();
                 return !panel->isVisible();
             }},
            {"Escape",
             [this] {
                 QTest::keyClick(panel, Qt::Key_Escape);
                 return !panel->isVisible();
             }},
        };
    }

    // The thread the row shows, in its host.
    ContextDiscussionView *thread() const
    {
        // At most one of the three is set. Null means that no host is open or that the panel has
        // no conversation yet.
        if (embedded)
            return embedded.get();
        if (popover)
            return popover->thread();
        return panel ? panel->thread() : nullptr;
    }

    // A private reply is opened exactly like a conversation; just the wait at the end differs. An
    // ASSERT here ends this method alone, not the caller.
    void openThread(Host host)
    {
        closeAll();
        if (host == Host::page) {
            embedded = std::make_unique<ContextDiscussionView>(
                ContextDiscussionView::Inputs{story("coast"), actor(), tenant(), std::nullopt, std::nullopt,
                                              Presentation::embedded},
                makeStore());
            embedded->resize(480, 640);
            embedded->show();
        } else if (host == Host::popover) {
            anchorWindow = std::make_unique<QWidget>();
            anchorWindow->resize(600, 700);
            anchorWindow->show();
            auto *view = new ContextDiscussionView(ContextDiscussionView::Inputs{story("coast"), actor(), tenant(),
                                                                                 std::nullopt, std::nullopt,
                                                                                 Presentation::popover},
                                                   makeStore());
            popover = new ContextDiscussionPopover(view, anchorWindow.get());
            popover->show();
        } else {
            openPanel();
            panel->store().open(ContextPointer{demoThread("coast"), std::nullopt});
            ASSERT_TRUE(waitUntil([this] { return thread() != nullptr; }, kStandInFinishes));
        }
        // Waits until the composer can be used or a notice stands in its way. Saved input that
        // ends in a notice may never make the input ready, so waiting for readiness alone could
        // time out.
        ASSERT_TRUE(waitUntil(
            [this, host] {
                const ContextDiscussionView *view = thread();
                if (!view)
                    return false;
                const ContextDiscussionState &s = view->store();
                // The thread can be loaded before its private continuation is resumed. With the
                // phase loaded and the input ready but neither a private reply nor a notice, the
                // wait goes on; otherwise the row would type into the shared thread.
                const bool resumed = host != Host::privateReply || s.privateReply() || s.notice();
                return s.phase() == ContextDiscussionState::Phase::loaded && !s.busy() && resumed
                       && (s.inputReady() || s.notice());
            },
            kStandInFinishes));
    }

    // The colleague's message answered privately once, so every later
    // opening of the conversation resumes the private continuation.
    QString startPrivateReply()
    {
        // Opened as a plain conversation: there is no continuation to resume yet, so the wait for
        // a private reply would run out.
        openThread(Host::conversation);
        ContextDiscussionView *view = thread();
        const ContextMessage *oskar = nullptr;
        for (const ContextMessage &m : view->store().page()->messages)
            if (m.actorName == QLatin1String("Oskar Berg"))
                oskar = &m;
        // ASSERT can't be used in a method that returns a value, so the failure is recorded here
        // and the empty key returned below fails threadRow's check as well.
        EXPECT_TRUE(oskar);
        if (!oskar)
            return {};
        await(view->store().preparePrivateReply(*oskar), kStandInFinishes);
        EXPECT_TRUE(waitUntil([view] { return view->store().privateReply() && view->store().inputReady(); },
                              kStandInFinishes));
        // Read while the private reply is active, so it is the continuation's scope and not the
        // shared thread's, and before closeAll destroys the view.
        const QString key = view->store().journalScope().value_or(QString());
        closeAll();
        return key;
    }

    SavedInputRow threadRow(Host host)
    {
        // The key the input is saved under. The page, popover and conversation rows all take it
        // from the same story's thread; the private reply has its own.
        QString key;
        if (host == Host::privateReply) {
            key = startPrivateReply();
        } else {
            open("coast");
            key = store->journalScope().value_or(QString());
            // This store was opened just to learn the key.
            store->close();
        }
        EXPECT_FALSE(key.isEmpty());
        SavedInputRow row;
        row.keychain = &keychain;
        row.seed = [this, key](const QByteArray &bytes) {
            // As an earlier run left it: no screen of this run is open to save over it.
            closeAll();
            keychain.setItem(ContextDraftQueue::service(), key, bytes);
        };
        // Asks the keychain itself and not the view, so it also answers when no host is open.
        row.saved = [this, key] { return keychain.item(ContextDraftQueue::service(), key).has_value(); };
        row.open = [this, host] { openThread(host); };
        row.typeAndProtect = [this](const QString &text) {
            ComposerTextField *field = thread()->composer()->field();
            field->setFocus();
            // Typing replaces whatever was restored into the field instead of adding to it.
            field->selectAll();
            QTest::keyClicks(field, text);
            // The save is awaited, so the text is stored before the row goes on to leave the host.
            await(thread()->store().saveInput(), kStandInFinishes);
        };
        row.field = [this] { return thread()->composer()->text(); };
        row.notice = [this] { return thread()->store().notice(); };
        switch (host) {
        case Host::page:
            row.leave = {
                {"leaving the module", [this] { embedded->hide(); return !embedded->isVisible(); }},
                {"closing the window", [this] { return embedded->close(); }},
            };
            break;
        case Host::popover:
            row.leave = {
                {"its close button",
                 [this] {
                     popover->findChild<QToolButton *>(QStringLiteral("discussion-close"))->click();
                     // The popover counts as left once it is deleted, and a deferred delete must
                     // be delivered by hand here.
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                     return popover.isNull();
                 }},
                {"Escape",
                 [this] {
                     QTest::keyClick(popover, Qt::Key_Escape);
                     QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                     return popover.isNull();
                 }},
            };
            break;
        case Host::conversation:
        case Host::privateReply:
            row.leave = panelLeaveWays();
            row.leave.push_back(
                {"back to the list",
                 [this] {
                     panel->findChild<QToolButton *>(QStringLiteral("conversations-back"))->click();
                     return !panel->thread() || !panel->thread()->isVisible();
                 }});
            break;
        }
        // The button may appear a little after opening. Where it isn't offered, this answers false
        // after a second.
        row.offersDiscard = [this] {
            return waitUntil([this] { return thread()->discardSavedButton()->isVisible(); }, std::chrono::seconds(1));
        };
        // Only asks: the discard itself waits for confirmDiscard, which presses the button on the
        // sheet presented here.
        row.askDiscard = [this] {
            thread()->discardSavedButton()->click();
            return thread()->discardConfirmation()->isPresented();
        };
        row.confirmDiscard = [this] { thread()->discardConfirmation()->sheet()->card()->confirmButton()->click(); };
        return row;
    }

    // The inbox's mark-all-read, saved as the operator asks for it.
    SavedInputRow markAllReadRow()
    {
        // Made from the operator and the tenant with no thread in it, so there is one saved action
        // for the whole inbox, and no host has to be opened to learn it.
        const QString key = ContextInboxAttention::scopeFor(actor(), tenant());
        SavedInputRow row;
        // With no text to compare, this row also sets no field closure.
        row.keychain = &keychain;
        // The saved input is an action (all marked read), no text.
        row.protectsText = false;
        row.seed = [this, key](const QByteArray &bytes) {
            closeAll();
            keychain.setItem(ContextDraftQueue::service(), key, bytes);
        };
        row.saved = [this, key] { return keychain.item(ContextDraftQueue::service(), key).has_value(); };
        row.open = [this] {
            closeAll();
            openPanel();
            ASSERT_TRUE(waitUntil(
                [this] {
                    const ContextConversations &s = panel->store();
                    return s.inbox() && !s.isLoading() && (s.attention().ready() || s.attention().notice());
                },
                kStandInFinishes));
        };
        // The action is the input: a conversation to mark, then the press.
        row.typeAndProtect = [this](const QString &) {
            // Marks are keyed "thread:actor" in lower case. A read_sequence of 0 lies before a
            // first message of sequence 1, so the followed conversation counts as unread.
            const QString ateliers = lowerUuidText(demoThread("ateliers-2")) + QLatin1Char(':') + lowerUuidText(actor());
            data->marks.insert(ateliers, QJsonObject{{"read_sequence", 0}, {"following", true}});
            // The panel read its inbox before the mark changed, so it has to read again to have
            // something to mark.
            await(panel->store().loadInbox(), kStandInFinishes);
            ASSERT_FALSE(panel->markAllReadCaption().isEmpty()) << "something to mark";
            panel->markAllReadButton()->click();
            // The click only starts the action; leaving before it ends would race with the save.
            ASSERT_TRUE(waitUntil([this] { return !panel->store().attention().busy(); }, kStandInFinishes));
        };
        row.notice = [this] { return panel->store().attention().notice(); };
        row.leave = panelLeaveWays();
        row.offersDiscard = [this] {
            return waitUntil([this] { return panel->discardSavedButton()->isVisible(); }, std::chrono::seconds(1));
        };
        row.askDiscard = [this] {
            panel->discardSavedButton()->click();
            return panel->discardConfirmation()->isPresented();
        };
        row.confirmDiscard = [this] { panel->discardConfirmation()->sheet()->card()->confirmButton()->click(); };
        // Fails unless the button is offered while the saved action is still unread. After the
        // press, the notice and the button must both be gone and marking all read must be possible
        // again.
        row.readAgain = [this] {
            const ContextInboxAttention &attention = panel->store().attention();
            if (!panel->readSavedAgainButton()->isVisible() || attention.ready())
                return false;
            panel->readSavedAgainButton()->click();
            return waitUntil([&] { return attention.ready(); }, kStandInFinishes) && !attention.notice()
                && !panel->readSavedAgainButton()->isVisible() && panel->markAllReadButton()->isEnabled();
        };
        return row;
    }

    std::unique_ptr<ContextDiscussionView> embedded;
    std::unique_ptr<QWidget> anchorWindow;
    // Guarded pointers, because Qt may delete these widgets itself, as the popover's ways of
    // leaving expect.
    QPointer<ContextDiscussionPopover> popover;
    QPointer<ContextConversationsPanel> panel;
};

const std::vector<SavedInputRowEntry<DiscussionSavedInputTest>> &DiscussionSavedInputTest::rows()
{
    using T = DiscussionSavedInputTest;
    // Built on first use, before any test object exists, so each entry takes the test as an
    // argument. A case refers to its row by its index here.
    static const std::vector<SavedInputRowEntry<T>> table{
        {"Composer", [](T &t) { return t.threadRow(Host::page); }},
        {"PopoverComposer", [](T &t) { return t.threadRow(Host::popover); }},
        {"ConversationComposer", [](T &t) { return t.threadRow(Host::conversation); }},
        {"PrivateReply", [](T &t) { return t.threadRow(Host::privateReply); }},
        {"InboxMarkAllRead", [](T &t) { return t.markAllReadRow(); }},
    };
    return table;
}

TEST_P(DiscussionSavedInputTest, KeepsTypedInput)
{
    const auto &[row, fault] = GetParam();
    // The row is made inside the running test, since making one already opens a thread and, for
    // PrivateReply, starts the private reply.
    runSavedInputRow(rows().at(row).make(*this), fault);
}

INSTANTIATE_TEST_SUITE_P(Communications, DiscussionSavedInputTest, savedInputCases(DiscussionSavedInputTest::rows()),
                         savedInputCaseName(DiscussionSavedInputTest::rows()));

} // namespace
} // namespace orvo::test
