// A discussion of 5,000 messages in the painted feed, shown offscreen at
// 480 by 600 (a page's thread column), over twenty days, with replies,
// mentions and reactions among them.
// Goals: each under 16 ms.
// - scroll: the whole thread, top to bottom, one viewport per frame, each
//   frame painted (median and worst frame as counters);
// - append: a colleague's message arrives while the operator follows the
//   bottom: the rows handed over again (all but one equal), the new row
//   measured, the feed kept at its end and painted.
#include "communications/views/ContextFeedPosition.h"
#include "communications/views/ContextMessageFeed.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include "ScrollBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

using namespace orvo;

const QUuid kActor = QUuid::fromString(QStringLiteral("{0a000000-0000-0000-0000-000000000001}"));
const QUuid kColleague = QUuid::fromString(QStringLiteral("{0b000000-0000-0000-0000-000000000002}"));

ContextMessageRowValue benchRow(int n)
{
    ContextMessage m;
    m.id = QUuid(uint(n + 1), 0, 0, 0, 0, 0, 0, 0, 0, 0, 2);
    m.sequence = n + 1;
    m.revision = 1;
    m.actorId = n % 3 == 0 ? kActor : kColleague;
    m.actorKind = QStringLiteral("operator");
    m.actorName = n % 3 == 0 ? QStringLiteral("Demo Owner") : QStringLiteral("Mina Sato");
    QString body = QStringLiteral("Note %1 on the coast shoot & the ferry times.").arg(n);
    for (int i = 0; i < n % 4; ++i)
        body += QStringLiteral(" The light at the harbour is best before eight, so the call moves earlier.");
    if (n % 7 == 0) {
        body += QStringLiteral(" @Rhea Vance");
        m.mentions = QList<ContextMention>{{kColleague, QStringLiteral("Rhea Vance"), true}};
    }
    m.body = body;
    m.createdAt = QDateTime(QDate(2026, 2, 1).addDays(n / 250), QTime(8, 0).addSecs((n % 250) * 120), Qt::UTC)
                      .toString(Qt::ISODate);
    m.reactions = QList<ContextReaction>{};
    if (n % 5 == 0)
        m.reactions = QList<ContextReaction>{{QStringLiteral("👍"), 2, n % 10 == 0}, {QStringLiteral("🔥"), 1, false}};
    if (n % 11 == 0 && n > 0)
        m.reply = ContextReference{true, QUuid(uint(n), 0, 0, 0, 0, 0, 0, 0, 0, 0, 2), std::nullopt,
                                   QStringLiteral("Mina Sato"), QStringLiteral("The earlier note, quoted.")};
    ContextMessageRowValue row;
    row.message = std::move(m);
    row.actor = kActor;
    row.canWrite = true;
    row.authority = QStringLiteral("a1");
    return row;
}

ContextFeedAnchor benchAnchor(const ContextFeedContent &content)
{
    ContextFeedAnchor anchor;
    anchor.scope = QStringLiteral("bench");
    anchor.first = content.rows.first().message.id;
    anchor.last = content.rows.last().message.id;
    return anchor;
}

struct FeedBench
{
    FeedBench()
    {
        window.resize(480, 600);
        feed = new ContextMessageFeed(&window);
        feed->setGeometry(window.rect());
        window.show();
        for (int n = 0; n < 5000; ++n)
            content.rows.append(benchRow(n));
        content.readScope = QStringLiteral("bench");
        feed->setContent(content, benchAnchor(content));
        QApplication::processEvents();
    }

    QWidget window;
    ContextMessageFeed *feed = nullptr;
    ContextFeedContent content;
};

FeedBench &feedBench()
{
    static FeedBench *shared = new FeedBench;
    return *shared;
}

void BM_DiscussionFeedScroll(benchmark::State &state)
{
    FeedBench &b = feedBench();
    orvo::view_bench::measureScrollTopToBottom(state, b.feed->verticalScrollBar(), b.feed->viewport());
}
BENCHMARK(BM_DiscussionFeedScroll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DiscussionFeedAppend(benchmark::State &state)
{
    FeedBench &b = feedBench();
    QScrollBar *bar = b.feed->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    orvo::view_bench::FrameTimes frames;
    int next = int(b.content.rows.size());
    for (auto _ : state) {
        frames.start();
        b.content.rows.append(benchRow(next++));
        b.feed->setContent(b.content, benchAnchor(b.content));
        QApplication::processEvents(); // the placement that keeps the end in view
        b.feed->viewport()->repaint();
        frames.stop();
        if (bar->value() != bar->maximum())
            state.SkipWithError("the feed left its end");
    }
    frames.report(state);
}
BENCHMARK(BM_DiscussionFeedAppend)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace
