// The conversations inbox with a conversation open, and a record's
// discussion with one of the operator's notes in edit, in the console's
// shell over the demo, as the keyboard and a screen reader meet them.
#include "support/KeyboardTable.h"

#include "DiscussionScreenKit.h"
#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace orvo::test {
namespace {

// Runs the shared keyboard check once for each entry of a table of console screens. An entry holds
// a name and a builder, which fills a KeyboardRow with a way to open its screen and the names of
// controls there. The openers build on one another: the inbox is opened from the toolbar, a
// conversation from the inbox's first row, and the edit state from a note sent in that
// conversation. Each step polls until the screen has settled, and a null pointer passed up the
// chain means that the screen could not be reached.
class CommunicationsKeyboardTest : public ::testing::TestWithParam<std::size_t>
{
public:
    static const std::vector<KeyboardRowEntry> &rows();
};

// The inbox opened from the toolbar, once its first page is read.
ContextConversationsPanel *openInbox(KeyboardConsole &console)
{
    TovelShellView &shell = console.shell(TovelModule::overview);
    auto *entry = shell.findChild<QAbstractButton *>(QStringLiteral("conversationsEntry"));
    if (!entry)
        return nullptr;
    entry->click();
    ContextConversationsPanel *panel = nullptr;
    // The wait's result is not used: on a timeout this returns null if no panel was seen, or else
    // a panel whose rows may still be empty, so a caller has to check both.
    waitUntil(
        [&] {
            // The panel is looked for among the application's top-level widgets, not among the
            // shell's children.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<ContextConversationsPanel *>(top); shown && shown->isVisible())
                    panel = shown;
            }
            return panel && !panel->rows().isEmpty();
        },
        kStandInFinishes);
    return panel;
}

// The inbox with its first conversation open, its notes read.
ContextDiscussionView *openConversation(KeyboardConsole &console)
{
    ContextConversationsPanel *panel = openInbox(console);
    if (!panel || panel->rows().isEmpty())
        return nullptr;
    QWidget *row = panel->rows().first();
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 2, row->height() / 2));
    ContextDiscussionView *thread = nullptr;
    if (!waitUntil(
            [&] {
                // Asked for afresh on every poll, as there may be no thread yet just after the
                // click.
                thread = panel->thread();
                return thread && thread->isVisible()
                       && thread->store().phase() == ContextDiscussionState::Phase::loaded
                       && thread->store().inputReady() && !thread->store().busy();
            },
            kStandInFinishes))
        return nullptr;
    pauseFor(std::chrono::milliseconds(200));
    return thread;
}

// That conversation with a note of the operator's own in edit.
ContextDiscussionView *openEdit(KeyboardConsole &console)
{
    ContextDiscussionView *thread = openConversation(console);
    if (!thread)
        return nullptr;
    // This text is also how the sent note is found again below, so it should differ from every
    // other message in the conversation.
    const QString body = QStringLiteral("Ferry at 9 & the van at 10");
    walkTypeIntoText(thread->composer()->field(), body);
    thread->composer()->sendButton()->click();
    std::optional<QUuid> own;
    waitUntil(
        [&] {
            // The page is dereferenced just below, so a poll without one has to end here.
            if (thread->store().busy() || !thread->store().page())
                return false;
            for (const ContextMessage &message : thread->store().page()->messages) {
                if (message.body == body)
                    own = message.id;
            }
            return own.has_value();
        },
        kStandInFinishes);
    // If the note never turned up, own is empty, the feed is not searched and the function returns
    // null.
    const std::optional<int> row = own ? feedRowOf(*thread->feed(), *own) : std::nullopt;
    if (!row || !pressRowControl(*thread->feed(), *row, ContextMessageFeed::Control::edit))
        return nullptr;
    if (!waitUntil([&] { return thread->feed()->editor() && thread->feed()->editor()->isVisible(); }))
        return nullptr;
    return thread;
}

const std::vector<KeyboardRowEntry> &CommunicationsKeyboardTest::rows()
{
    // Built on the first call and then kept, so the suite's instantiation and the test body read
    // the same table, whatever the order of static initialisation.
    static const std::vector<KeyboardRowEntry> table = {
        {"ConversationOpen",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.signInReturnFault = "the conversation is read in the inbox panel, which the sign-in cover puts away and does not show again: the keys are on nothing";
             // The console is captured by reference, so the row must not be opened after the
             // console is gone.
             row.open = [&console]() -> QWidget * {
                 ContextDiscussionView *thread = openConversation(console);
                 // Hands back the thread's top-level window, not the thread itself, so that
                 // controls around the conversation are within reach too.
                 return thread ? thread->window() : nullptr;
             };
             row.controls = {QStringLiteral("Close conversations"), QStringLiteral("Mention colleague"),
                             QStringLiteral("Archive conversation"), QStringLiteral("Unfollow discussion"),
                             QStringLiteral("Messages"), QStringLiteral("Reply to message")};
             return row;
         }},
        {"DiscussionEdit",
         [](KeyboardConsole &console) {
             KeyboardRow row;
             row.signInReturnFault = "the conversation is read in the inbox panel, which the sign-in cover puts away and does not show again: the keys are on nothing";
             row.open = [&console]() -> QWidget * {
                 ContextDiscussionView *thread = openEdit(console);
                 return thread ? thread->window() : nullptr;
             };
             row.controls = {QStringLiteral("Close conversations")};
             return row;
         }},
    };
    return table;
}

TEST_P(CommunicationsKeyboardTest, EveryControlIsReachedNamedAndRinged)
{
    runKeyboardCase(rows(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Communications, CommunicationsKeyboardTest, keyboardCases(CommunicationsKeyboardTest::rows()),
                         keyboardCaseName(CommunicationsKeyboardTest::rows()));

} // namespace
} // namespace orvo::test
