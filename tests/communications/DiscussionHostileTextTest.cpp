// A record's discussion and the conversations panel with the world's text in
// every field they show: the discussed records' titles, the colleagues'
// names and the messages they wrote. Each keeps to its pane, cuts with "…",
// starts right-to-left text at the leading edge and keeps its controls in
// view.
#include "ContextDiscussionViewFixture.h"

#include "communications/views/ContextConversationsPanel.h"
#include "communications/views/ContextFeedText.h"
#include "support/HostileTextTable.h"

#include <QDir>

namespace orvo::test {
namespace {

class DiscussionHostileTextTest : public ContextDiscussionViewTest
{
protected:
    // The demo's discussions given the set's texts.
    void giveTheWorldsText(const HostileTextSet &set)
    {
        HostileFields fields(set);
        for (QJsonObject &subject : data->subjects)
            fields.fill(subject, {"title"});
        for (QJsonObject &person : data->people)
            fields.fill(person, {"name"});
        for (QJsonObject &message : data->messages)
            fields.fill(message, {"actor_name", "body"});
    }
    static void run(const HostileTextRow &row)
    {
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
};

TEST_F(DiscussionHostileTextTest, ADiscussionHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "ContextDiscussion";
    // The discussion beside a record, as the inspectors hold it.
    row.smallest = QSize(420, 560);
    row.standard = QSize(480, 640);
    std::unique_ptr<ContextDiscussionView> view;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        giveTheWorldsText(set);
        view = makeView("coast");
        ContextDiscussionView *shown = hostileHost(window, view.release());
        window.show();
        const bool read = waitUntil([&] { return shown->store().phase() == Phase::loaded; }, kStandInFinishes);
        return read ? shown : nullptr;
    };
    run(row);
}

TEST_F(DiscussionHostileTextTest, TheConversationsPanelHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "ContextConversations";
    // The panel's own size, under the window's edge.
    row.smallest = ContextConversationsPanel::kSize;
    row.standard = ContextConversationsPanel::kSize;
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        giveTheWorldsText(set);
        auto *panel = hostileHost(window, new ContextConversationsPanel(
                                              makeInbox(),
                                              [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                                                  return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
                                              },
                                              [](const ContextDestination &) {}, nullptr));
        window.show();
        panel->store().setVisible(true);
        finish(panel->store().loadInbox());
        const bool listed = waitUntil([&] { return panel->isVisible() && !panel->rows().isEmpty(); }, kStandInFinishes);
        return listed ? panel : nullptr;
    };
    run(row);
}

// A message's portrait placeholder: the author's initials by whole
// characters, never half of an emoji or a letter without its mark.
TEST(DiscussionPortraitInitials, AreWholeCharacters)
{
    struct Case
    {
        const char *name;
        QString expected;
    };
    const std::vector<Case> cases{
        {"Jo Park", QStringLiteral("JP")},
        {"Studio \U0001F469\u200D\U0001F3A8", QString::fromUtf8("S\U0001F469\u200D\U0001F3A8")},
        {"\U0001F44B\U0001F3FD Noa", QString::fromUtf8("\U0001F44B\U0001F3FDN")},
        {"E\u0301lodie Zoe\u0308", QString::fromUtf8("E\u0301Z")},
        {"Lena", QStringLiteral("L")},
    };
    for (const Case &each : cases)
        EXPECT_EQ(feed_text::initials(QString::fromUtf8(each.name)), each.expected) << each.name;
}

} // namespace
} // namespace orvo::test
