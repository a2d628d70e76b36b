#include "overview/widgets/OverviewWidgetFixture.h"

#include "app/session/WorkspaceSession.h"
#include "appstate/ConnectionMonitor.h"
#include "backend/ReadOnlyGuardURLProtocol.h"
#include "discovery/DiscoveryService.h"
#include "discovery/DiscoveryState.h"
#include "overview/OverviewState.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/feeds/OverviewWidgetPages.h"
#include "overview/views/widgets/OverviewListWidgetFrame.h"
#include "overview/views/widgets/OverviewNewestMembersWidget.h"
#include "overview/views/widgets/OverviewWidgetFaces.h"
#include "overview/views/widgets/OverviewWidgetRow.h"
#include "support/ScreenRefresh.h"

#include "design/plate/WidgetPersonMark.h"
#include "design/theme/MotionPreference.h"

#include <QJsonArray>
#include <QScrollBar>
#include <QLabel>
#include <QTest>

namespace orvo::test {
namespace {

QSize frameOf(WidgetSize size)
{
    switch (size) {
    case WidgetSize::s: return {176, 176};
    case WidgetSize::m: return {364, 176};
    case WidgetSize::l: return {364, 364};
    }
    return {};
}

class OverviewNewestMembersWidgetTest : public OverviewWidgetTest
{
protected:
    // The wait ends when no load is running, whether it succeeded or failed; the error cases rely
    // on that, and callers check the result themselves. The widget has no parent, so the caller
    // owns it.
    std::unique_ptr<OverviewNewestMembersWidget> show(WidgetSize size, bool editing = false)
    {
        auto widget = std::make_unique<OverviewNewestMembersWidget>(size, editing, &session->appState(),
                                                                    &session->discoveryState(),
                                                                    &session->connectionMonitor(), nullptr);
        widget->resize(frameOf(size));
        widget->show();
        EXPECT_TRUE(waitUntil([&] { return !session->discoveryState().newestLoading(); }, kStandInFinishes));
        return widget;
    }

    // The search goes through all descendants, so rows on pages out of view are included and the
    // count can be compared with the whole list.
    static QList<OverviewWidgetRow *> rows(QWidget &widget)
    {
        return widget.findChildren<OverviewWidgetRow *>();
    }

    // Taken from the service's own constant, so the answers set here and the calls read back
    // follow a rename.
    static QString procedure() { return QString::fromLatin1(DiscoveryService::kNewestMembersProcedure); }
};

// The demo's newest members, paged by size: one row a page at s, three at m and l.
TEST_F(OverviewNewestMembersWidgetTest, ShowsTheNewestMembersPagedBySize)
{
    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        auto widget = show(size);
        const qsizetype members = session->discoveryState().newestMembers().size();
        // With more than three, m and l have at least a second page. Fatal, as the later first()
        // calls need a list that is not empty.
        ASSERT_GT(members, 3) << "the demo network has enough members to page";
        EXPECT_EQ(widget->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
        const int perPage = overviewRowsPerPage(size);
        // Division rounded up: 4 members at 3 a page give (4 + 2) / 3 = 2 pages, and at 1 a page
        // (4 + 0) / 1 = 4.
        EXPECT_EQ(widget->frame()->scroller()->pageCount(), (members + perPage - 1) / perPage);
        const QList<OverviewWidgetRow *> shown = rows(*widget);
        EXPECT_EQ(shown.size(), members);
        const int pageHeight = widget->frame()->scroller()->viewport()->height();
        EXPECT_EQ(shown.first()->height(), pageHeight / perPage);
        // A name longer than its room ends with "…" (at s); the row keeps the whole name.
        const QString name = session->discoveryState().newestMembers().first().displayName;
        const QLabel *nameLabel = shown.first()->findChild<QLabel *>(QStringLiteral("rowName"));
        EXPECT_EQ(nameLabel->text(), nameLabel->fontMetrics().elidedText(name, Qt::ElideRight, nameLabel->width()));
        EXPECT_EQ(shown.first()->accessibleName(), name);
    }
    const QList<QJsonObject> calls = standIn.callsOf(procedure());
    ASSERT_FALSE(calls.isEmpty());
    EXPECT_EQ(calls.last().value(QStringLiteral("p_limit")).toInteger(), OverviewNewestMembersWidget::kNewestLimit);
}

// A list on screen stays after a failed reload; "OFFLINE" only while the
// connection is offline; empty and failed lists at each size.
TEST_F(OverviewNewestMembersWidgetTest, EmptyErrorAndOffline)
{
    auto widget = show(WidgetSize::m);
    ASSERT_EQ(widget->frame()->shown(), OverviewListWidgetFrame::Shown::pages);
    standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
    await(session->discoveryState().loadNewestMembers(12), kStandInFinishes);
    // The backend's own text, "down", is replaced by a general message.
    EXPECT_EQ(session->discoveryState().newestError(), QStringLiteral("Could not load."));
    EXPECT_EQ(widget->frame()->shown(), OverviewListWidgetFrame::Shown::pages) << "the list on screen stays";

    // Looked up once and read again after the status changes, with no wait: the widget has to
    // update this same label as soon as the monitor goes offline.
    auto *badge = widget->findChild<QLabel *>(QStringLiteral("connectionBadge"));
    EXPECT_TRUE(badge->isHidden()) << "no badge unless offline";
    session->connectionMonitor().stop();
    EXPECT_EQ(session->connectionMonitor().status(), ConnectionStatus::offline);
    EXPECT_EQ(badge->text(), QStringLiteral("OFFLINE"));
    EXPECT_FALSE(badge->isHidden());
    widget.reset();

    for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
        SCOPED_TRACE(rawValue(size).toStdString());
        // A successful load of zero members, which must show differently from a failed one. It is
        // set before show() so that the new widget finds it.
        standIn.answer(procedure(), QJsonArray{});
        auto empty = show(size);
        EXPECT_EQ(empty->frame()->shown(), OverviewListWidgetFrame::Shown::empty);
        EXPECT_EQ(empty->findChild<QLabel *>(QStringLiteral("widgetEmpty"))->text(), QStringLiteral("Nobody new."));
        empty.reset();

        // The empty round just above leaves no members in the state, so this failure has no list
        // to keep and the error is shown, unlike the failed reload at the start.
        standIn.fail(procedure(), QStringLiteral("P0001"), QStringLiteral("down"));
        auto failed = show(size);
        EXPECT_EQ(failed->frame()->shown(), OverviewListWidgetFrame::Shown::error);
        EXPECT_EQ(failed->findChild<QLabel *>(QStringLiteral("widgetError"))->text(), QStringLiteral("Could not load."));
    }
}

// A click opens the member in Discovery; in edit mode, or when the shell
// refuses the route, nothing changes.
TEST_F(OverviewNewestMembersWidgetTest, OpensTheMemberInDiscovery)
{
    DiscoveryState &discovery = session->discoveryState();
    {
        auto editing = show(WidgetSize::m, true);
        QTest::mouseClick(rows(*editing).first(), Qt::LeftButton);
        EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
        EXPECT_FALSE(discovery.selectedMemberId());
    }
    auto widget = show(WidgetSize::m);
    const DiscoveryMember first = discovery.newestMembers().first();

    // Hooks and owner are locals, so they are cleared before they leave scope, and before the last
    // click, which must go through. The refusal is checked while they are still in place.
    VetoingHooks veto;
    QObject owner;
    session->appState().setWorkspaceHooks(&owner, &veto);
    QTest::mouseClick(rows(*widget).first(), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::overview);
    EXPECT_FALSE(discovery.selectedMemberId()) << "a refused open changes no selection";
    session->appState().clearWorkspaceHooks(&owner);

    QTest::mouseClick(rows(*widget).first(), Qt::LeftButton);
    EXPECT_EQ(session->appState().selectedModule(), TovelModule::discovery);
    EXPECT_EQ(discovery.selectedMemberId(), first.memberId);
}

// The first list is taken in silently; a member arriving later lights its
// mark for a moment and brings the first page into view.
TEST_F(OverviewNewestMembersWidgetTest, ANewMemberGlowsAndTheListShowsItsStart)
{
    // The glow is checked with motion on, whatever the machine prefers. The override sits on a
    // shared object, so the destructor lifts it even when an ASSERT leaves the test early;
    // otherwise it would carry into later tests.
    struct MotionOn
    {
        MotionOn() { MotionPreference::shared().setReduceMotionOverride(false); }
        ~MotionOn() { MotionPreference::shared().setReduceMotionOverride(std::nullopt); }
    } motion;
    auto member = [](const char *id) {
        return QJsonObject{{QStringLiteral("member_id"), QLatin1String(id)},
                           {QStringLiteral("display_name"), QStringLiteral("Member ") + QLatin1String(id)},
                           {QStringLiteral("is_vip"), false},
                           {QStringLiteral("tenant_is_vip"), false}};
    };
    // Four members at three a page: a, b, c, then d alone, which gives the second page that the
    // scroll below needs.
    standIn.answer(procedure(), QJsonArray{member("a"), member("b"), member("c"), member("d")});
    auto widget = show(WidgetSize::m);
    // Finds the row afresh on each call, as a reload may rebuild it. A missing row or mark also
    // reads as not lit, so a false result alone does not prove the row is there.
    auto lit = [&](const char *id) {
        auto *row = widget->findChild<OverviewWidgetRow *>(QStringLiteral("member-") + QLatin1String(id));
        auto *mark = row ? row->findChild<WidgetPersonMark *>() : nullptr;
        return mark && mark->isLit();
    };
    EXPECT_FALSE(lit("a")) << "the first list does not glow";
    OverviewPageScroller *pages = widget->frame()->scroller();
    ASSERT_EQ(pages->pageCount(), 2);
    // One viewport height down is one page. Pages count from 0, so the second page is number 1.
    pages->verticalScrollBar()->setValue(pages->viewport()->height());
    ASSERT_EQ(pages->currentPage(), 1);

    // Only e is new, and it comes first in the list; a was already known and must stay dark.
    standIn.answer(procedure(), QJsonArray{member("e"), member("a"), member("b"), member("c"), member("d")});
    await(session->discoveryState().loadNewestMembers(12), kStandInFinishes);
    EXPECT_TRUE(lit("e"));
    EXPECT_FALSE(lit("a"));
    EXPECT_EQ(pages->currentPage(), 0) << "the start of the list is in view";
    EXPECT_TRUE(waitUntil([&] { return !lit("e"); }, std::chrono::seconds(2))) << "the glow goes out";
}

// The paged list in the refresh table: the operator turned to the second
// page. The same list read again rebuilds nothing; a member renamed shows in
// place, the page kept.
TEST_F(OverviewNewestMembersWidgetTest, APagedListKeepsItsPageAcrossReads)
{
    auto member = [](const char *id, const QString &name) {
        return QJsonObject{{QStringLiteral("member_id"), QLatin1String(id)},
                           {QStringLiteral("display_name"), name},
                           {QStringLiteral("is_vip"), false},
                           {QStringLiteral("tenant_is_vip"), false}};
    };
    // Six members fill two pages, a to c and d to f. Only f's name varies, so the change falls on
    // the page the operator has turned to.
    const auto members = [&](const QString &lastName) {
        return QJsonArray{member("a", "Member A"), member("b", "Member B"), member("c", "Member C"),
                          member("d", "Member D"), member("e", "Member E"), member("f", lastName)};
    };
    standIn.answer(procedure(), members(QStringLiteral("Member F")));
    // The lambdas below share this widget by reference, so it is declared before the row and
    // outlives the run.
    std::unique_ptr<OverviewNewestMembersWidget> widget;
    const ScreenRefreshRow row{
        "Overview paged list widget",
        [&]() -> QWidget * {
            widget = show(WidgetSize::m);
            return widget->frame()->scroller()->pageCount() == 2 ? widget.get() : nullptr;
        },
        [&](QWidget &) {
            ScreenWork work;
            OverviewPageScroller *pages = widget->frame()->scroller();
            pages->verticalScrollBar()->setValue(pages->viewport()->height());
            // The page index counts from 0, so the second page reads "page 1 of 2". The text is
            // built on each call, so it follows the live scroller and not a saved value.
            work.kept = [&] { return QStringLiteral("page %1 of %2").arg(widget->frame()->scroller()->currentPage())
                                  .arg(widget->frame()->scroller()->pageCount()); };
            return work;
        },
        [&] {
            standIn.answer(procedure(), members(QStringLiteral("Member F")));
            await(session->discoveryState().loadNewestMembers(12), kStandInFinishes);
        },
        [&] {
            // Same ids in the same order with one new display_name: no member is added, so nothing
            // should pull the list back to its start as a new arrival does.
            standIn.answer(procedure(), members(QStringLiteral("Member F, renamed")));
            await(session->discoveryState().loadNewestMembers(12), kStandInFinishes);
        },
        {},
        [](QWidget &screen) {
            // The object name comes from the id, so it survives the rename; the accessible name
            // holds the full text even if the label is cut.
            auto *row = screen.findChild<OverviewWidgetRow *>(QStringLiteral("member-f"));
            return row && row->accessibleName() == QStringLiteral("Member F, renamed");
        },
        {},
        [&] { return session->discoveryState().newestMembers().size() == 6; },
        "the pages are made again when a row's text changes",
    };
    runScreenRefreshRow(row);
}

// The registry gives the face for its exact type id only.
TEST_F(OverviewNewestMembersWidgetTest, RegisteredByItsExactTypeId)
{
    OverviewWidgetBodies bodies;
    // Meant for ids with no face of their own. It makes a plain QWidget, which fails the cast to
    // the members widget below.
    bodies.setPlaceholder([](const OverviewWidgetBodyInputs &, QWidget *parent) { return new QWidget(parent); });
    registerOverviewWidgetFaces(bodies, overviewWidgetFaceStores(session->appState(), {&session->discoveryState()}));
    OverviewWidgetInstance instance;
    instance.size = WidgetSize::m;
    instance.typeID = QStringLiteral("discovery.newest");
    std::unique_ptr<QWidget> face(bodies.make({instance, false}, nullptr));
    EXPECT_TRUE(qobject_cast<OverviewNewestMembersWidget *>(face.get()));
    instance.typeID = QStringLiteral("Discovery.Newest");
    std::unique_ptr<QWidget> other(bodies.make({instance, false}, nullptr));
    EXPECT_FALSE(qobject_cast<OverviewNewestMembersWidget *>(other.get())) << "ids compare case-sensitively";

    // The session's own registry, filled by the area's registration.
    const OverviewWidgetBodies &own = overview->widgetBodies();
    EXPECT_TRUE(own.has(QStringLiteral("discovery.newest")));
    // Asks only whether each id is registered; no face is built here.
    for (const char *type : {"events.rsvp", "publishing.callSheet", "publishing.lor", "samples.requests",
                             "samples.dispatch", "samples.returns", "publishing.brandLeads", "publishing.talentLeads",
                             "publishing.editorialPlan", "publishing.production"})
        EXPECT_TRUE(own.has(QString::fromLatin1(type))) << type;
}

} // namespace
} // namespace orvo::test
