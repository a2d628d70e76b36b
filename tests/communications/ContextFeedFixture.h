// The painted discussion feed's test pieces: messages and rows by number, a
// page of them, its anchor, and a feed shown in a window of its own.
#pragma once

#include "communications/views/ContextFeedPosition.h"
#include "communications/views/ContextMessageFeed.h"

#include "support/Await.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace orvo::test::context_feed {

using Position = ContextFeedPosition;
using Control = ContextMessageFeed::Control;

inline const QUuid kOperator = QUuid::fromString(QStringLiteral("{0a000000-0000-0000-0000-000000000001}"));
inline const QUuid kColleague = QUuid::fromString(QStringLiteral("{0b000000-0000-0000-0000-000000000002}"));

// The number goes into the first group, raised by one, and the last byte is 1, so no id is null.
// For example, nth(2) is 00000003-0000-0000-0000-000000000001.
inline QUuid nth(int n)
{
    return QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
}

// Id and sequence both come from n: message 0 has sequence 1. The time is the same for all unless
// one is given, so it says nothing about their order.
inline ContextMessage message(int n, QUuid by = kColleague, QString createdAt = QStringLiteral("2026-03-01T10:00:00Z"))
{
    ContextMessage m;
    m.id = nth(n);
    m.sequence = n + 1;
    m.revision = 1;
    m.actorId = by;
    m.actorKind = QStringLiteral("operator");
    m.actorName = by == kOperator ? QStringLiteral("Dena Okoro") : QStringLiteral("Mina Sato");
    m.body = QStringLiteral("Message %1 about the coast & its light, long enough to wrap once or twice in a narrow feed.")
                 .arg(n);
    m.createdAt = std::move(createdAt);
    m.reactions = QList<ContextReaction>{};
    return m;
}

// The row is seen by kOperator, so a message made with the default author is a colleague's.
inline ContextMessageRowValue row(ContextMessage m)
{
    ContextMessageRowValue r;
    r.message = std::move(m);
    r.actor = kOperator;
    r.canWrite = true;
    r.authority = QStringLiteral("a1");
    return r;
}

inline ContextFeedContent content(int count)
{
    ContextFeedContent c;
    c.readScope = QStringLiteral("scope");
    for (int i = 0; i < count; ++i)
        c.rows.append(row(message(i)));
    return c;
}

// For content(3) the anchor runs from nth(0) to nth(2). A note on its way takes the place of the
// last row's id and marks the anchor as the operator's own; without rows or a note both ends stay
// unset.
inline ContextFeedAnchor anchorOf(const ContextFeedContent &c, std::optional<QUuid> note = std::nullopt)
{
    ContextFeedAnchor a;
    a.scope = QStringLiteral("op:tenant:editorial_story:s:thread");
    if (!c.rows.isEmpty())
        a.first = c.rows.first().message.id;
    a.last = note ? note : (c.rows.isEmpty() ? std::nullopt : std::optional<QUuid>(c.rows.last().message.id));
    a.ownNote = note.has_value();
    return a;
}

// A feed shown in a window of its own, 480 by 300 points.
struct ShownFeed
{
    ShownFeed()
    {
        window.resize(480, 300);
        // The window is the parent and deletes the feed, so the plain pointer must not be deleted
        // or used after the window has gone.
        feed = new ContextMessageFeed(&window);
        feed->setGeometry(0, 0, 480, 300);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void show(ContextFeedContent c, std::optional<QUuid> note = std::nullopt)
    {
        if (note)
            c.note = ContextDiscussionState::SendingNote{*note, QStringLiteral("On its way"), false, std::nullopt};
        // The anchor is taken before the content is moved into the feed, as it reads the rows.
        const ContextFeedAnchor anchor = anchorOf(c, note);
        feed->setContent(std::move(c), anchor);
        settle();
    }
    // One round can post events for the next, such as a layout followed by a scroll, so several
    // are run.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    QScrollBar &bar() const { return *feed->verticalScrollBar(); }
    QWidget window;
    ContextMessageFeed *feed = nullptr;
};

} // namespace orvo::test::context_feed
