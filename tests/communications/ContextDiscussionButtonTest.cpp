// A record's discussion entry on an editorial screen against the stand-in:
// its count and unread look, no reads while its popover is open, the route
// that opens it and the access that disables it.
#include "communications/CommunicationsFixture.h"

#include "support/ThemeScreenshots.h"
#include "support/WriteFaultMatrix.h"

#include "communications/views/ContextDiscussionButton.h"
#include "communications/views/ContextDiscussionPopover.h"
#include "communications/views/ContextDiscussionView.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "localbackend/Fault.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

using localbackend::Fault;
using write_fault_detail::postgrestError;

class DiscussionButtonTest : public DiscussionTest
{
protected:
    std::unique_ptr<ContextDiscussionButton> makeButton(const ContextSubject &subject, bool expanded = false)
    {
        auto made = std::make_unique<ContextDiscussionButton>(
            subject, expanded, directContextTransport(runs.manager().client().http()),
            [this](ContextDiscussionView::Inputs inputs, QWidget *parent) {
                shownInputs = inputs;
                return new ContextDiscussionView(std::move(inputs), makeStore(), parent);
            });
        // No tick unless a test asks for one.
        made->setCountInterval(std::chrono::hours(1));
        made->setAccess(readable());
        return made;
    }
    ContextDiscussionButton::Access readable() { return {actor(), tenant(), true, QString()}; }
    bool counted(ContextDiscussionButton &button)
    {
        return waitUntil([&] { return button.count().has_value(); }, kStandInFinishes);
    }
    qsizetype reads() const { return standIn.callsOf(QStringLiteral("orvo_tovel_read_context")).size(); }
    static ContextSubject lead()
    {
        return {QStringLiteral("editorial_lead"),
                localbackend::demo::demo_directory_detail::stableId(QStringLiteral("relationships/lead/verrier-cover"))};
    }

    std::optional<ContextDiscussionView::Inputs> shownInputs;
};

TEST_F(DiscussionButtonTest, CountsTheNotesAndMarksAColleaguesUnreadOne)
{
    struct Case
    {
        const char *name;
        ContextSubject subject;
        bool expanded;
        QString text;
        bool unread;
        QString description;
    };
    const Case cases[] = {
        // Read through 2; a colleague wrote 3 and 4.
        {"unread", story("coast"), true, QStringLiteral("TEAM DISCUSSION 4"), true,
         QStringLiteral("4 notes, unread activity")},
        // Read through its last note, the operator's own.
        {"read", lead(), false, QStringLiteral("2"), false, QStringLiteral("2 notes")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto button = makeButton(c.subject, c.expanded);
        button->show();
        ASSERT_TRUE(counted(*button));
        EXPECT_EQ(button->text(), c.text);
        EXPECT_EQ(button->unread(), c.unread);
        EXPECT_EQ(button->kind(), c.unread ? OrvoCompactButton::Kind::selected : OrvoCompactButton::Kind::secondary);
        EXPECT_EQ(button->accessibleDescription(), c.description);
        const QJsonObject asked = standIn.callsOf(QStringLiteral("orvo_tovel_read_context")).last();
        EXPECT_TRUE(asked.value("p_thread_id").isNull());
        EXPECT_TRUE(asked.value("p_before").isNull());
        EXPECT_TRUE(asked.value("p_message_id").isNull());
    }

    // A failed read shows no count, the plain look.
    auto button = makeButton(story("coast"));
    button->show();
    ASSERT_TRUE(counted(*button));
    standIn.addFault(StandIn::rpcMatch(QStringLiteral("orvo_tovel_read_context")),
                     Fault::respond(postgrestError(500, "XX000", "failed")));
    finish(button->readCount());
    EXPECT_FALSE(button->count());
    EXPECT_FALSE(button->unread());
    EXPECT_EQ(button->text(), QString());
    EXPECT_EQ(button->accessibleDescription(), QStringLiteral("Count unavailable"));
}

TEST_F(DiscussionButtonTest, WithoutReadAccessItIsOffWithTheReasonAndReadsNothing)
{
    auto button = makeButton(story("coast"));
    const qsizetype before = reads();
    button->setAccess({actor(), tenant(), false, QStringLiteral("Discussion access is no longer available.")});
    button->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(button->toolTip(), plainToolTip(QStringLiteral("Discussion access is no longer available.")));
    EXPECT_TRUE(writeControlRefused(*button)) << "off with its reason, as a refused control is";
    button->click();
    EXPECT_FALSE(button->isPresented());
    pauseFor(std::chrono::milliseconds(100));
    EXPECT_EQ(reads(), before);

    // Access back: on, and it reads.
    button->setAccess(readable());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(writeControlRefused(*button));
    EXPECT_EQ(button->toolTip(), QString());
    EXPECT_TRUE(counted(*button));
}

TEST_F(DiscussionButtonTest, ARouteForThisRecordOpensItAndItsClosingIsReported)
{
    auto button = makeButton(story("coast"));
    button->show();
    ASSERT_TRUE(counted(*button));
    int closed = 0;
    QObject::connect(button.get(), &ContextDiscussionButton::routeClosed, [&closed] { ++closed; });
    const QUuid thread =
        localbackend::demo::demo_directory_detail::stableId(QStringLiteral("communications/thread/coast"));
    const QUuid message = QUuid::createUuid();
    ContextDestination route{story("coast").type, story("coast").id, thread, actor(), tenant(),
                             QStringLiteral("The Northern Coast"), std::nullopt, message};

    // Another operator's or another record's route opens nothing.
    ContextDestination otherActor = route;
    otherActor.actor = QUuid::createUuid();
    button->setRoute(otherActor);
    ContextDestination otherRecord = route;
    otherRecord.subjectId = demoStory("ateliers");
    button->setRoute(otherRecord);
    EXPECT_FALSE(button->isPresented());

    button->setRoute(route);
    ASSERT_TRUE(button->isPresented());
    ASSERT_TRUE(shownInputs);
    EXPECT_EQ(shownInputs->initialThread, thread);
    EXPECT_EQ(shownInputs->targetMessage, message);
    EXPECT_EQ(shownInputs->presentation, ContextDiscussionPresentation::popover);
    // No count read while it is open.
    const qsizetype open = reads();
    finish(button->readCount());
    const qsizetype afterAsk = reads();

    button->popover()->close();
    ASSERT_TRUE(waitUntil([&] { return !button->isPresented(); }, kStandInFinishes));
    EXPECT_EQ(closed, 1) << "closed while the route named the record";
    // Closed: it reads the count again at once.
    EXPECT_TRUE(waitUntil([&] { return reads() > afterAsk; }, kStandInFinishes));
    EXPECT_EQ(afterAsk, open) << "no count read while it is open";

    // Off screen with its sheet, the popover goes and the route stands; back
    // on screen it opens again at the route.
    button->click();
    ASSERT_TRUE(button->isPresented());
    shownInputs.reset();
    button->hide();
    // The button looks a turn later whether it stayed hidden (a host's rebuild
    // only moves it).
    QCoreApplication::processEvents();
    EXPECT_FALSE(button->isPresented());
    EXPECT_EQ(closed, 1) << "a screen going away closes nothing for the operator";
    button->show();
    ASSERT_TRUE(button->isPresented());
    ASSERT_TRUE(shownInputs);
    EXPECT_EQ(shownInputs->initialThread, thread);
    EXPECT_EQ(shownInputs->targetMessage, message);
    button->popover()->close();
    ASSERT_TRUE(waitUntil([&] { return !button->isPresented(); }, kStandInFinishes));
    EXPECT_EQ(closed, 2);

    // The host cleared its route: a press opens it without one, and closing reports nothing.
    button->setRoute(std::nullopt);
    button->click();
    ASSERT_TRUE(button->isPresented());
    EXPECT_FALSE(shownInputs->initialThread);
    EXPECT_FALSE(shownInputs->targetMessage);
    button->popover()->close();
    ASSERT_TRUE(waitUntil([&] { return !button->isPresented(); }, kStandInFinishes));
    EXPECT_EQ(closed, 2);
}

// A note posted from the popover counts at once: the count beside the open
// popover follows its thread, and the one read as it closes takes whatever
// came since; it never stays a post behind until the screen is built again.
TEST_F(DiscussionButtonTest, ANotePostedFromThePopoverCountsAtOnce)
{
    auto button = makeButton(story("coast"), true);
    button->show();
    ASSERT_TRUE(counted(*button));
    const qint64 before = *button->count();
    button->click();
    ASSERT_TRUE(button->isPresented());
    ContextDiscussionView *open = button->popover()->findChild<ContextDiscussionView *>();
    ASSERT_TRUE(open);
    ASSERT_TRUE(waitUntil(
        [&] { return open->store().phase() == ContextDiscussionState::Phase::loaded && open->store().inputReady(); },
        kStandInFinishes));
    for (const qint64 posted : {before + 1, before + 2}) {
        open->store().setText(QStringLiteral("Counted note %1").arg(posted), {});
        finish(open->store().send());
        ASSERT_TRUE(waitUntil([&] { return messagesWithBody(QStringLiteral("Counted note %1").arg(posted)) == 1; },
                              kStandInFinishes));
        EXPECT_TRUE(waitUntil([&] { return button->count() == posted; }, kStandInFinishes))
            << "the header counts the note just posted";
    }
    // A colleague's note the open thread has not read yet: the count read as
    // the popover closes takes it.
    const QString thread = lowerUuidText(*open->store().page()->threadId);
    data->messages.append(QJsonObject{{"id", lowerUuidText(QUuid::createUuid())}, {"thread_id", thread},
                                      {"sequence", before + 3}, {"revision", 1},
                                      {"actor_id", lowerUuidText(QUuid::createUuid())}, {"actor_kind", "operator"},
                                      {"actor_name", "Rhea Vance"}, {"body", "And one from me"},
                                      {"created_at", "2026-03-01T10:00:00Z"}, {"mentions", QJsonArray{}},
                                      {"reactions", QJsonObject{}}});
    button->popover()->close();
    ASSERT_TRUE(waitUntil([&] { return !button->isPresented(); }, kStandInFinishes));
    EXPECT_TRUE(waitUntil([&] { return button->count() == before + 3; }, kStandInFinishes));
    EXPECT_EQ(button->text(), QStringLiteral("TEAM DISCUSSION %1").arg(before + 3));
}

TEST_F(DiscussionButtonTest, ItsPopoverStaysThroughTheHostsRebuildAndGoesWhileTheHostIsHidden)
{
    // A host that rebuilds its content hides the old content first and moves
    // the button into the new one, as the desk's contributor record does.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *old = new QWidget(&window);
    auto *oldRow = new QHBoxLayout(old);
    column->addWidget(old);
    auto button = makeButton(story("coast"));
    ContextDiscussionButton *entry = button.release();
    oldRow->addWidget(entry);
    window.show();
    ASSERT_TRUE(counted(*entry));
    int closed = 0;
    QObject::connect(entry, &ContextDiscussionButton::routeClosed, [&closed] { ++closed; });
    entry->setRoute(ContextDestination{story("coast").type, story("coast").id, std::nullopt, actor(), tenant(),
                                       QStringLiteral("The Northern Coast"), std::nullopt, std::nullopt});
    ASSERT_TRUE(entry->isPresented());
    QPointer<ContextDiscussionPopover> popover = entry->popover();

    old->hide();
    auto *rebuilt = new QWidget(&window);
    auto *newRow = new QHBoxLayout(rebuilt);
    entry->setParent(rebuilt);
    newRow->addWidget(entry);
    column->addWidget(rebuilt);
    rebuilt->show();
    delete old;
    pauseFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(popover) << "what is being typed stays open";
    EXPECT_EQ(entry->popover(), popover.data());
    EXPECT_EQ(closed, 0);

    // The host itself hidden (a paused session's sheet): the popover goes, the
    // route stands, and it opens again with the host.
    rebuilt->hide();
    EXPECT_TRUE(waitUntil([&] { return !popover; }, kStandInFinishes));
    EXPECT_EQ(closed, 0);
    rebuilt->show();
    EXPECT_TRUE(entry->isPresented());
}

TEST_F(DiscussionButtonTest, Screenshots)
{
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/discussion"));
    // Each made into the screenshot's window, which ends it.
    QPointer<ContextDiscussionButton> expanded;
    QPointer<ContextDiscussionButton> compact;
    saveThemeScreenshots(
        dir, QStringLiteral("editorial-entry"),
        [&](QWidget &window) -> QWidget * {
            auto *row = new QWidget(&window);
            auto *layout = new QHBoxLayout(row);
            layout->setContentsMargins(16, 12, 16, 12);
            expanded = makeButton(story("coast"), true).release();
            compact = makeButton(lead()).release();
            layout->addWidget(expanded);
            layout->addWidget(compact);
            layout->addStretch(1);
            return row;
        },
        QSize(360, 56),
        [&](QWidget &window) -> QWidget * {
            EXPECT_TRUE(counted(*expanded) && counted(*compact));
            QApplication::processEvents();
            return &window;
        });
    saveThemeScreenshots(
        dir, QStringLiteral("editorial-entry-popover"),
        [&](QWidget &window) -> QWidget * {
            expanded = makeButton(story("coast"), true).release();
            expanded->setParent(&window);
            return expanded;
        },
        QSize(400, 60),
        [&](QWidget &) -> QWidget * {
            EXPECT_TRUE(counted(*expanded));
            expanded->click();
            ContextDiscussionView *thread = expanded->popover() ? expanded->popover()->thread() : nullptr;
            EXPECT_TRUE(thread && waitUntil([&] { return thread->store().phase() == ContextDiscussionState::Phase::loaded; },
                                            kStandInFinishes));
            QApplication::processEvents();
            return expanded->popover();
        });
}

} // namespace
} // namespace orvo::test
