// The Settings frame over the demo workspace: which page each role sees,
// what its refresh reloads, and the layout pieces the pages share.
#include "settings/SettingsStateTestSupport.h"
#include "appstate/AppState.h"
#include "settings/views/SettingsLayout.h"
#include "settings/views/SettingsModule.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace orvo::test {
namespace {

// Builds the Settings frame over the fixture's stores with a plain label standing in for each page
// listed here, so a test reads the label's text to learn which page is up. The role sits in the
// fixture's context, which the frame reads through a callback, and the chosen page sits in the
// shared store; the frame tests change one or the other and compare what is shown with what is
// stored. The last two tests need no session and drive the split and the column directly, by their
// widths.
constexpr SettingsSubarea kAllPages[] = {SettingsSubarea::account, SettingsSubarea::organisation,
                                         SettingsSubarea::documents, SettingsSubarea::sendingAndDomains,
                                         SettingsSubarea::team, SettingsSubarea::varrow, SettingsSubarea::about};

class SettingsFrameTest : public SettingsStateTest
{
protected:
    // The frame over the session's stores with the role given; every page
    // is a label naming it.
    std::unique_ptr<SettingsModule> frame(const QString &role)
    {
        // The frames of one test share this member, so making another frame changes the role an
        // earlier one reads.
        m_context = session->context();
        m_context.operatorRole = role;
        SettingsModuleInputs inputs;
        inputs.state = &store();
        inputs.appState = &session->appState();
        inputs.publishing = &session->publishingState();
        // Read through the fixture at each call, not copied into the frame, so a test can change
        // the role after the frame is built. The frame must not outlive the fixture.
        inputs.context = [this] { return m_context; };
        for (const SettingsSubarea page : kAllPages) {
            // The page is captured by value because the loop's variable is gone by the time the
            // frame calls this.
            inputs.pages[page] = [page](const TenantContext &, QWidget *parent) -> QWidget * {
                return new QLabel(settingsSubareaTitle(page), parent);
            };
        }
        return std::make_unique<SettingsModule>(std::move(inputs));
    }
    static QString label(const SettingsModule &frame)
    {
        return frame.findChild<QLabel *>(QStringLiteral("settingsPageLabel"))->text();
    }
    static QString pageShown(const SettingsModule &frame)
    {
        // The cast passes null through, so a frame with no page, or with one that is no label,
        // gives an empty string and a failed comparison instead of a crash.
        auto *page = qobject_cast<QLabel *>(frame.page());
        return page ? page->text() : QString();
    }

    TenantContext m_context;
};

TEST_F(SettingsFrameTest, ThePageShownFollowsTheRole)
{
    // Where stored and shown differ, the role may not see the stored page: an operator with team
    // stored gets the account page.
    struct Case
    {
        const char *role;
        SettingsSubarea stored;
        const char *label;
        SettingsSubarea shown;
    };
    const Case cases[] = {
        {"owner", SettingsSubarea::team, "/ TEAM", SettingsSubarea::team},
        {"admin", SettingsSubarea::sendingAndDomains, "/ SENDING & DOMAINS", SettingsSubarea::sendingAndDomains},
        {"admin", SettingsSubarea::documents, "/ DOCUMENTS", SettingsSubarea::documents},
        {"operator", SettingsSubarea::team, "/ ACCOUNT", SettingsSubarea::account},
        {"operator", SettingsSubarea::varrow, "/ VARROW \u00b7 PAIRED PHONES AND TABLETS", SettingsSubarea::varrow},
        {"operator", SettingsSubarea::about, "/ ABOUT", SettingsSubarea::about},
        // Only the exact lower-case roles manage.
        {"Owner", SettingsSubarea::organisation, "/ ACCOUNT", SettingsSubarea::account},
        {"read-only", SettingsSubarea::documents, "/ ACCOUNT", SettingsSubarea::account},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.role + std::string(" ") + c.label);
        // The case before left the store with its own role's context once its frame was shown, so
        // the session's context is adopted again first.
        store().adoptContext(session->context());
        store().setSubarea(c.stored);
        auto shown = frame(QString::fromLatin1(c.role));
        // The frame reads the stored page and never writes it back...
        EXPECT_EQ(label(*shown), QString::fromUtf8(c.label));
        EXPECT_EQ(pageShown(*shown), settingsSubareaTitle(c.shown));
        // For the operator with team stored, the frame already shows Account here while the store
        // still says team.
        EXPECT_EQ(store().subarea(), c.stored);
        // ...until it comes on screen: the store adopts the context.
        shown->show();
        QApplication::processEvents();
        EXPECT_EQ(store().subarea(), c.shown);
        EXPECT_EQ(label(*shown), QString::fromUtf8(c.label));
    }
}

TEST_F(SettingsFrameTest, ARoleLostOnTheWayMovesToTheAccountPage)
{
    // An admin may see this page, so the move further down can come only from the change of role.
    store().setSubarea(SettingsSubarea::organisation);
    auto shown = frame(QStringLiteral("admin"));
    shown->show();
    QApplication::processEvents();
    ASSERT_EQ(pageShown(*shown), QStringLiteral("Organisation"));

    // The access watch republishes the context with another role.
    m_context.operatorRole = QStringLiteral("operator");
    // Changing the context tells the frame nothing by itself; this signal makes it read the role
    // again. No events are processed before the checks, so the store, the label and the page must
    // all have moved by the time the emit returns.
    emit session->appState().phaseChanged();
    EXPECT_EQ(store().subarea(), SettingsSubarea::account);
    EXPECT_EQ(label(*shown), QStringLiteral("/ ACCOUNT"));
    EXPECT_EQ(pageShown(*shown), QStringLiteral("Account"));

    // The sidebar's pick replaces the page; the account page goes.
    store().setSubarea(SettingsSubarea::about);
    EXPECT_EQ(pageShown(*shown), QStringLiteral("About"));
}

TEST_F(SettingsFrameTest, RefreshReloadsWhatTheVisiblePageShows)
{
    struct Case
    {
        const char *role;
        SettingsSubarea stored;
        QString path; // the request the refresh must make
    };
    const QString rpc = QStringLiteral("/rest/v1/rpc/");
    const Case cases[] = {
        {"owner", SettingsSubarea::account, rpc + QStringLiteral("orvo_tovel_resolve_access")},
        {"owner", SettingsSubarea::organisation, QStringLiteral("/rest/v1/orvo_tenants")},
        {"owner", SettingsSubarea::documents, rpc + QStringLiteral("orvo_current_document_services")},
        {"owner", SettingsSubarea::team, rpc + QString::fromLatin1(SettingsService::kListTeamMembers)},
        {"owner", SettingsSubarea::varrow, rpc + QString::fromLatin1(SettingsService::kListDevices)},
        {"owner", SettingsSubarea::about, QStringLiteral("/storage/v1/object/public/orvo-tovel-releases/latest.json")},
        // A page the role cannot see refreshes the account page instead.
        {"operator", SettingsSubarea::team, rpc + QStringLiteral("orvo_tovel_resolve_access")},
    };
    // The release manifest is read without the backend client's trust.
    standIn.trustProcessWide();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        store().setSubarea(c.stored);
        auto shown = frame(QString::fromLatin1(c.role));
        // Cleared after the frame is built, so that a request found below was made by the refresh
        // and not by an earlier case or the building. The frame is not shown in this test.
        standIn.clearRequests();
        run(shown->refresh());
        EXPECT_FALSE(standIn.requestsTo(c.path).isEmpty());
        // The expected path alone would also be met by a refresh that reloaded both pages, so this
        // row checks that the members were not asked for. Making one side a std::string compares
        // the characters, not the pointers.
        if (c.stored == SettingsSubarea::team && c.role == std::string("operator")) {
            EXPECT_TRUE(standIn.rpcRequests(QString::fromLatin1(SettingsService::kListTeamMembers)).isEmpty());
        }
    }
}

TEST(SettingsLayoutTest, TheSplitChoosesByTheMeasuredWidth)
{
    int built = 0;
    const auto maker = [&built](const char *name) {
        // The name is copied because the outer call has ended when the split builds a layout; the
        // counter is shared by reference, so both makers add to the same total.
        return [&built, name](qreal, QWidget *parent) -> QWidget * {
            ++built;
            return new QLabel(QString::fromLatin1(name), parent);
        };
    };
    // 520 is the first width that counts as wide: 519.5 stays narrow and 520 switches.
    SettingsSplit split(520, maker("wide"), maker("narrow"));
    const auto shown = [&split] { return qobject_cast<QLabel *>(split.shown())->text(); };
    // Narrow before anything was measured.
    EXPECT_FALSE(split.showsWide());
    EXPECT_EQ(shown(), QStringLiteral("narrow"));
    split.setMeasuredWidth(519.5);
    EXPECT_EQ(shown(), QStringLiteral("narrow"));
    split.setMeasuredWidth(520);
    EXPECT_EQ(shown(), QStringLiteral("wide"));
    // Within one side the layout stays as built.
    split.setMeasuredWidth(900);
    // One narrow layout at the start and one wide at 520 make two; neither 519.5 nor 900 changed
    // the side, so nothing was built for them.
    EXPECT_EQ(built, 2);
    // From here the split measures itself: at 300 it falls below 520 and goes back to narrow,
    // although 900 was the last width set by hand.
    split.resize(300, 40);
    split.show();
    QApplication::processEvents();
    EXPECT_EQ(shown(), QStringLiteral("narrow"));
}

TEST(SettingsLayoutTest, TheColumnCentresItsBlockAndKeepsReadableContentNarrow)
{
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable" : "full");
        SettingsColumn column(readable);
        auto *item = new QWidget;
        item->setMinimumHeight(40);
        column.addItem(item);
        // The scroll bar's width is added so that 2000 pixels remain for the viewport when the bar
        // takes its room.
        column.resize(2000 + column.verticalScrollBar()->sizeHint().width(), 600);
        column.show();
        QApplication::processEvents();
        // Mapped to the scrolled widget, so the offsets of the containers in between are counted
        // in.
        const QRect content(column.content()->mapTo(column.widget(), QPoint()), column.content()->size());
        // Taken from the viewport's real width, so it holds with or without a scroll bar. The
        // division drops a half pixel: 101 spare pixels give a left edge of 50.
        const int blockLeft = (column.viewport()->width() - SettingsColumn::kBlockWidth) / 2;
        // The left edge is the same for both kinds of column; readable content is narrower but is
        // not centred again within the block.
        EXPECT_EQ(content.left(), blockLeft + SettingsColumn::kPadding);
        EXPECT_EQ(content.top(), SettingsColumn::kPadding);
        EXPECT_EQ(content.width(), readable ? SettingsColumn::kReadableWidth
                                            : SettingsColumn::kBlockWidth - 2 * SettingsColumn::kPadding);
    }
}

} // namespace
} // namespace orvo::test
