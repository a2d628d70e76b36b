#pragma once

#include "communications/views/ContextDiscussionView.h"
#include "communications/views/ContextMessageFeed.h"
#include "design/composer/TovelMessageComposer.h"
#include "support/ReadOnlyTable.h"

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orvo::test {

// A thread under a write block, as the read-only table's rows check it
// beside the controls the table finds itself: every message's controls
// (react, reply, edit, remove) are off and say why, as do its reaction chips
// and the composer; the messages are still read.
inline void threadRefusesAndSaysWhy(ContextDiscussionView &thread, WriteBlock block)
{
    ContextMessageFeed *feed = thread.feed();
    ASSERT_TRUE(feed->isVisible() && feed->rowCount() > 0) << "the messages are read";
    ASSERT_TRUE(feed->content().refusal.has_value()) << "the rows know why they are off";
    EXPECT_TRUE(saysWriteBlock(*feed->content().refusal, block)) << feed->content().refusal->toStdString();
    for (int i = 0; i < feed->rowCount(); ++i) {
        const ContextMessageRowValue &row = feed->content().rows.at(i);
        SCOPED_TRACE(row.message.body.value_or(QString()).toStdString());
        EXPECT_FALSE(row.canWrite) << "its controls and chips are off";
        if (row.message.removedAt)
            continue;
        feed->hoverRow(i);
        for (const ContextMessageFeed::Control control :
             {ContextMessageFeed::Control::reaction, ContextMessageFeed::Control::reply, ContextMessageFeed::Control::edit,
              ContextMessageFeed::Control::remove}) {
            QToolButton *button = feed->control(control);
            if (!button->isVisible())
                continue;
            SCOPED_TRACE(button->accessibleName().toStdString());
            EXPECT_FALSE(button->isEnabled()) << "it is off";
            EXPECT_TRUE(saysWriteBlock(button->toolTip(), block)) << "its tooltip says why: " << button->toolTip().toStdString();
        }
    }
    feed->hoverRow(std::nullopt);
    EXPECT_FALSE(thread.composer()->sendButton()->isEnabled()) << "nothing is sent";
    EXPECT_TRUE(saysWriteBlock(thread.composer()->toolTip(), block))
        << "the composer says why: " << thread.composer()->toolTip().toStdString();
}

// A thread the operator may read but not post in: no composer, the
// read-only line in its place, and every message's controls off saying so.
inline void threadWithoutPostingSaysSo(ContextDiscussionView &thread)
{
    EXPECT_FALSE(thread.composer()->isVisible()) << "no composer where nothing may be posted";
    auto *line = thread.findChild<QLabel *>(QStringLiteral("discussion-read-only"));
    EXPECT_TRUE(line && line->isVisible()) << "the composer's place says why";
    ContextMessageFeed *feed = thread.feed();
    ASSERT_TRUE(feed->rowCount() > 0) << "the messages are read";
    EXPECT_EQ(feed->content().refusal, std::optional<QString>(QString::fromUtf8(ContextDiscussionView::kReadOnlyText)));
    for (int i = 0; i < feed->rowCount(); ++i) {
        if (feed->content().rows.at(i).message.removedAt)
            continue;
        feed->hoverRow(i);
        for (const ContextMessageFeed::Control control :
             {ContextMessageFeed::Control::reaction, ContextMessageFeed::Control::reply,
              ContextMessageFeed::Control::edit, ContextMessageFeed::Control::remove}) {
            QToolButton *button = feed->control(control);
            if (!button->isVisible())
                continue;
            SCOPED_TRACE(button->accessibleName().toStdString());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_TRUE(button->toolTip().contains(QString::fromUtf8(ContextDiscussionView::kReadOnlyText)))
                << button->toolTip().toStdString();
        }
    }
    feed->hoverRow(std::nullopt);
}

} // namespace orvo::test
