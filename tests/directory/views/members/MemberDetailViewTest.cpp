#include "../../state/DirectoryStateTestSupport.h"
#include "../DirectoryViewsTestSupport.h"

#include "design/sheet/SheetHost.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/members/MemberDetailView.h"
#include "support/ScreenRefresh.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace orvo::test {
namespace {

QString futureIso(qint64 days)
{
    return QDateTime::currentDateTimeUtc().addDays(days).toString(Qt::ISODateWithMs);
}

// The member page in the demo workspace, over a small Directory on the stand-in.
class MemberDetailViewTest : public DirectoryStateTest
{
protected:
    void TearDown() override
    {
        view.reset();
        DirectoryStateTest::TearDown();
    }

    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        // The page's own contract: discovery's lists are refreshed after a request or withdrawal went through.
        setMemberPageDiscoveryRefresh(*store, [this]() -> QCoro::Task<void> {
            ++discoveryRefreshes;
            co_return;
        });
    }

    MemberDetailView &open(const QString &memberId)
    {
        view = std::make_unique<MemberDetailView>(*store, memberId, nullptr, false);
        view->resize(420, 900);
        view->show();
        EXPECT_TRUE(waitUntil([this] { return view->content() != MemberDetailView::Content::loading; },
                              kStandInFinishes));
        return *view;
    }

    QJsonObject &detail(const QString &memberId) { return directory->memberDetails[memberId]; }

    void addDirectMember(const QString &id)
    {
        addConnection(id, QStringLiteral("Ana Lens"), QStringLiteral("Lisbon"));
        directory->connections.last().insert(QStringLiteral("relationship_status"), QStringLiteral("direct"));
        addMemberDetail(id, QStringLiteral("Ana Lens"), QStringLiteral("direct"));
        QJsonObject &record = detail(id);
        record.insert(QStringLiteral("role_title"), QStringLiteral("Photographer"));
        record.insert(QStringLiteral("primary_city"), QStringLiteral("Porto"));
        record.insert(QStringLiteral("presence_city"), QStringLiteral("Lisbon"));
        record.insert(QStringLiteral("presence_country_code"), QStringLiteral("pt"));
        record.insert(QStringLiteral("presence_ends_at"), QStringLiteral("2026-04-02T10:00:00.000Z"));
        record.insert(QStringLiteral("connected_since"), QStringLiteral("2025-11-03T09:30:00Z"));
        record.insert(QStringLiteral("preferred_email"), QStringLiteral("ana@lens.example"));
        record.insert(QStringLiteral("instagram_handle"), QStringLiteral("https://instagram.com/ana.lens"));
        record.insert(QStringLiteral("tiktok_handle"), QStringLiteral("analens"));
        record.insert(QStringLiteral("dietary_preferences"),
                      QJsonObject{{QStringLiteral("vegetarian"), true},
                                  {QStringLiteral("nut_allergy"), true},
                                  {QStringLiteral("notes"), QStringLiteral("No coriander")}});
        record.insert(QStringLiteral("seating_preference"), QStringLiteral("Aisle, near the stage"));
    }

    void screenshots(const QString &name)
    {
        for (const char *mode : {"dark", "light"}) {
            DirectoryThemeScope theme(QString::fromLatin1(mode));
            QApplication::processEvents();
            EXPECT_TRUE(saveDirectoryScreenshot(*view, name + QStringLiteral("-") + QString::fromLatin1(mode)));
        }
    }

    std::unique_ptr<MemberDetailView> view;
    int discoveryRefreshes = 0;
};

TEST_F(MemberDetailViewTest, DirectMemberShowsSharedDetailsAndActions)
{
    addDirectMember(QStringLiteral("m-ana"));
    // The record is found whatever the letter case of the id the page was given.
    MemberDetailView &page = open(QStringLiteral("M-ANA"));
    ASSERT_EQ(page.content(), MemberDetailView::Content::record);
    for (const char *name : {"contactAndSocial", "dietaryBlock", "seatingBlock", "createTenantRecord", "disconnect"})
        EXPECT_TRUE(page.findChild<QWidget *>(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(page.requestButton());
    EXPECT_FALSE(page.cooldownPanel());
    // A connection can be put in a group from its page.
    auto *actions = page.findChild<DirectoryRecordActions *>();
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->groupButton()->isEnabled());
    actions->groupButton()->click();
    const auto grouping = DirectoryScreenState::of(*store).groupingPerson();
    ASSERT_TRUE(grouping);
    EXPECT_EQ(grouping->person.name, QStringLiteral("Ana Lens"));
    DirectoryScreenState::of(*store).setGroupingPerson(std::nullopt);
    screenshots(QStringLiteral("member-connected"));
}

// A role stored as a talent code reads as words in the record's header.
TEST_F(MemberDetailViewTest, ARoleCodeReadsAsWords)
{
    addDirectMember(QStringLiteral("m-code"));
    detail(QStringLiteral("m-code")).insert(QStringLiteral("role_title"), QStringLiteral("set_designer"));
    MemberDetailView &page = open(QStringLiteral("m-code"));
    ASSERT_EQ(page.content(), MemberDetailView::Content::record);
    auto *role = page.findChild<QLabel *>(QStringLiteral("role"));
    ASSERT_NE(role, nullptr);
    EXPECT_EQ(role->text(), QStringLiteral("Set Designer"));
}

// Opened, the profile block reads its heading once: the caption that opens
// it, with the source of its facts beside what it holds.
TEST_F(MemberDetailViewTest, TheOpenedProfileReadsItsHeadingOnce)
{
    addDirectMember(QStringLiteral("m-profile"));
    MemberDetailView &page = open(QStringLiteral("m-profile"));
    ASSERT_EQ(page.content(), MemberDetailView::Content::record);
    auto *profile = page.findChild<QWidget *>(QStringLiteral("profileDisclosure"));
    ASSERT_TRUE(profile);
    auto *caption = profile->findChild<QPushButton *>(QStringLiteral("disclosureCaption"));
    ASSERT_TRUE(caption);
    caption->click();
    QApplication::processEvents();
    QStringList headings;
    for (const QLabel *label : page.findChildren<QLabel *>())
        if (label->isVisible() && label->text().toUpper() == QStringLiteral("PROFILE & LOCATION"))
            headings.append(label->objectName());
    for (const QAbstractButton *button : page.findChildren<QAbstractButton *>())
        if (button->isVisible() && button->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toUpper() == QStringLiteral("PROFILE & LOCATION"))
            headings.append(button->objectName());
    EXPECT_EQ(headings, QStringList{QStringLiteral("disclosureCaption")});
    bool sourceShown = false;
    for (const QLabel *label : profile->findChildren<QLabel *>())
        sourceShown = sourceShown || (label->isVisible() && label->text() == QStringLiteral("LIVE · ORVO"));
    EXPECT_TRUE(sourceShown) << "the facts still say where they come from";
    screenshots(QStringLiteral("member-profile-open"));
}

TEST_F(MemberDetailViewTest, ConfirmedMemberSharesNoContactRows)
{
    addConnection(QStringLiteral("m-bo"), QStringLiteral("Bo"));
    addMemberDetail(QStringLiteral("m-bo"), QStringLiteral("Bo"), QStringLiteral("confirmed"));
    detail(QStringLiteral("m-bo")).insert(QStringLiteral("preferred_email"), QStringLiteral("bo@x.example"));
    MemberDetailView &page = open(QStringLiteral("m-bo"));
    EXPECT_FALSE(page.findChild<QWidget *>(QStringLiteral("contactAndSocial")));
    EXPECT_TRUE(page.disconnectButton());
    EXPECT_TRUE(page.createTenantRecordButton());
    page.createTenantRecordButton()->click();
    EXPECT_EQ(DirectoryScreenState::of(*store).enrichingMemberId(), QStringLiteral("m-bo"));
    EXPECT_TRUE(DirectoryScreenState::of(*store).showEnrichSheet());
}

TEST_F(MemberDetailViewTest, UnknownMemberIsNotFound)
{
    MemberDetailView &page = open(QStringLiteral("m-nobody"));
    EXPECT_EQ(page.content(), MemberDetailView::Content::notFound);
}

// The store's refresh of the page's record failing leaves the page as it
// was, never "MEMBER NOT FOUND".
TEST_F(MemberDetailViewTest, AFailedRefreshKeepsTheRecordOnThePage)
{
    addDirectMember(QStringLiteral("m-ana"));
    MemberDetailView &page = open(QStringLiteral("m-ana"));
    ASSERT_EQ(page.content(), MemberDetailView::Content::record);
    standIn.fail(QStringLiteral("orvo_console_get_member_detail"), QStringLiteral("XX000"), QStringLiteral("boom"));
    const qsizetype reads = standIn.callsOf(QStringLiteral("orvo_console_get_member_detail")).size();
    await(store->prefetch(true), kStandInFinishes);
    EXPECT_GT(standIn.callsOf(QStringLiteral("orvo_console_get_member_detail")).size(), reads);
    EXPECT_EQ(page.content(), MemberDetailView::Content::record);
    EXPECT_TRUE(page.findChild<QWidget *>(QStringLiteral("contactAndSocial")));
    EXPECT_FALSE(page.findChild<QWidget *>(QStringLiteral("memberNotFound")));
}

TEST_F(MemberDetailViewTest, RequestThenWithdrawFollowTheRecord)
{
    addMemberDetail(QStringLiteral("n1"), QStringLiteral("Net"), std::nullopt);
    directory->network.append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("n1")},
                                          {QStringLiteral("display_name"), QStringLiteral("Net")},
                                          {QStringLiteral("is_vip"), false},
                                          {QStringLiteral("tenant_is_vip"), false},
                                          {QStringLiteral("connection_status"), QStringLiteral("none")}});
    MemberDetailView &page = open(QStringLiteral("n1"));
    ASSERT_TRUE(page.requestButton());
    page.requestButton()->click();
    EXPECT_TRUE(page.isRequestingConnection());
    ASSERT_TRUE(waitUntil([&] { return !page.isRequestingConnection(); }, kStandInFinishes));
    EXPECT_EQ(discoveryRefreshes, 1);
    ASSERT_TRUE(page.requestedBanner()) << "the reloaded record shows the waiting request";
    ASSERT_TRUE(page.withdrawButton());
    EXPECT_FALSE(page.errorLine());
    screenshots(QStringLiteral("member-pending"));

    page.withdrawButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page.isWithdrawingRequest(); }, kStandInFinishes));
    EXPECT_TRUE(page.requestButton());
    EXPECT_FALSE(page.requestedBanner());
    EXPECT_EQ(discoveryRefreshes, 2);
}

TEST_F(MemberDetailViewTest, RefusedRequestsShowTheirReason)
{
    addMemberDetail(QStringLiteral("n2"), QStringLiteral("Cool"), std::nullopt);
    directory->network.append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("n2")},
                                          {QStringLiteral("display_name"), QStringLiteral("Cool")},
                                          {QStringLiteral("connection_status"), QStringLiteral("cooldown")},
                                          {QStringLiteral("cooldown_until"), QStringLiteral("2099-01-01T00:00:00Z")}});
    MemberDetailView &page = open(QStringLiteral("n2"));
    const qsizetype reads = callCount("orvo_console_get_member_detail");
    const LineShownAsMade watched(*store, page, [&page] { return page.errorLine(); });
    page.requestButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !page.isRequestingConnection(); }, kStandInFinishes));
    ASSERT_TRUE(page.errorLine());
    EXPECT_EQ(watched.late(), QStringList()) << "the reason shows as the request ends";
    EXPECT_EQ(page.errorLine()->text(), QStringLiteral("A cooldown period is active for this member. A new connection "
                                                       "request can be sent once it ends."));
    EXPECT_EQ(discoveryRefreshes, 0) << "no discovery refresh after a refusal";
    EXPECT_EQ(callCount("orvo_console_get_member_detail"), reads) << "nor a reload";
    EXPECT_TRUE(page.requestButton()->isEnabled());
}

// A refusal belongs to the member it refused: the page built again while the
// request is out (the selection moved away and back, a refresh) shows the
// request running with its button off, then the refusal; another member's
// page never shows it, though the store keeps one shared text.
TEST_F(MemberDetailViewTest, ARefusalLandsOnThePageBuiltAgainMeanwhile)
{
    addMemberDetail(QStringLiteral("n2"), QStringLiteral("Cool"), std::nullopt);
    directory->network.append(QJsonObject{{QStringLiteral("member_id"), QStringLiteral("n2")},
                                          {QStringLiteral("display_name"), QStringLiteral("Cool")},
                                          {QStringLiteral("connection_status"), QStringLiteral("cooldown")},
                                          {QStringLiteral("cooldown_until"), QStringLiteral("2099-01-01T00:00:00Z")}});
    addMemberDetail(QStringLiteral("n3"), QStringLiteral("Other"), std::nullopt);
    open(QStringLiteral("n2"));
    standIn.suspendNext(QStringLiteral("orvo_console_request_connection"));
    view->requestButton()->click();
    ASSERT_TRUE(standIn.waitForSuspended());

    open(QStringLiteral("n3"));
    EXPECT_FALSE(view->isRequestingConnection());
    MemberDetailView &again = open(QStringLiteral("n2"));
    EXPECT_TRUE(again.isRequestingConnection()) << "the page built again says the request runs";
    ASSERT_TRUE(again.requestButton());
    EXPECT_FALSE(again.requestButton()->isEnabled()) << "and offers it no second time";
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return again.errorLine() != nullptr; }, kStandInFinishes))
        << "the refusal shows on the page built meanwhile";
    EXPECT_EQ(again.errorLine()->text(), QStringLiteral("A cooldown period is active for this member. A new connection "
                                                        "request can be sent once it ends."));
    EXPECT_FALSE(again.isRequestingConnection());
    EXPECT_TRUE(again.requestButton()->isEnabled());

    MemberDetailView &other = open(QStringLiteral("n3"));
    EXPECT_EQ(other.errorLine(), nullptr) << "never on another member";
}

// A refused VIP mark says why on its member's page, not on another's.
TEST_F(MemberDetailViewTest, ARefusedMarkSaysWhyOnItsMembersPage)
{
    addDirectMember(QStringLiteral("m-ana"));
    addMemberDetail(QStringLiteral("n3"), QStringLiteral("Other"), std::nullopt);
    standIn.fail(QStringLiteral("orvo_console_upsert_member_meta"), QStringLiteral("P0001"), QStringLiteral("mark_refused"));
    MemberDetailView &page = open(QStringLiteral("m-ana"));
    auto *header = page.findChild<DirectoryRecordHeader *>();
    ASSERT_NE(header, nullptr);
    const LineShownAsMade watched(*store, page, [&page] { return page.errorLine(); });
    header->vipButton()->click();
    ASSERT_TRUE(waitUntil([&] { return page.errorLine() != nullptr; }, kStandInFinishes)) << "the refusal is said";
    EXPECT_FALSE(page.errorLine()->text().isEmpty());
    EXPECT_EQ(watched.late(), QStringList()) << "and shows as the mark ends";
    MemberDetailView &other = open(QStringLiteral("n3"));
    EXPECT_EQ(other.errorLine(), nullptr) << "never on another member";
}

TEST_F(MemberDetailViewTest, CooldownPanelOnlyWhileTheCooldownRuns)
{
    struct Case
    {
        const char *what;
        QString until;
        bool panel;
    };
    const Case cases[] = {
        {"future with fractions", futureIso(10), true},
        {"future without fractions", QDateTime::currentDateTimeUtc().addDays(3).toString(Qt::ISODate), true},
        {"past", futureIso(-1), false},
        {"date only", QDate::currentDate().addDays(30).toString(Qt::ISODate), false},
        {"no date", QStringLiteral("soon"), false},
    };
    addConnection(QStringLiteral("m-cool"), QStringLiteral("Cora"));
    addMemberDetail(QStringLiteral("m-cool"), QStringLiteral("Cora"), QStringLiteral("confirmed"));
    for (const Case &c : cases) {
        detail(QStringLiteral("m-cool")).insert(QStringLiteral("cooldown_until"), c.until);
        detail(QStringLiteral("m-cool")).insert(QStringLiteral("cooldown_prior_status"), QStringLiteral("declined"));
        MemberDetailView &page = open(QStringLiteral("m-cool"));
        EXPECT_EQ(page.cooldownPanel() != nullptr, c.panel) << c.what;
        // A confirmed member under cooldown still offers the upgrade and the disconnect.
        EXPECT_TRUE(page.disconnectButton()) << c.what;
    }
    detail(QStringLiteral("m-cool")).insert(QStringLiteral("cooldown_until"), futureIso(20));
    MemberDetailView &page = open(QStringLiteral("m-cool"));
    EXPECT_EQ(page.cooldownExplanation(),
              QStringLiteral("This member declined a previous connection request. A cooldown period applies before a "
                             "new request can be sent \u2014 this protects members from repeated outreach."));
    EXPECT_TRUE(MemberDetailView::cooldownExplanation(QStringLiteral("Declined"))
                    .startsWith(QStringLiteral("This connection was recently ended. ")));
    screenshots(QStringLiteral("member-cooldown"));
    page.cooldownInfoButton()->click();
    EXPECT_TRUE(page.isCooldownInfoShown());
}

TEST_F(MemberDetailViewTest, DisconnectAsksFirstAndBackSendsNothing)
{
    addConnection(QStringLiteral("m-dee"), QStringLiteral("Dee"));
    addMemberDetail(QStringLiteral("m-dee"), QStringLiteral("Dee"), QStringLiteral("direct"));
    MemberDetailView &page = open(QStringLiteral("m-dee"));
    page.disconnectButton()->click();
    ASSERT_TRUE(page.disconnectSheet()->isShown());
    auto *question = page.disconnectSheet()->content()->findChild<QLabel *>(QStringLiteral("question"));
    ASSERT_TRUE(question);
    EXPECT_EQ(question->text(), QStringLiteral("End your connection with Dee?"));
    page.disconnectSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("back"))->click();
    EXPECT_FALSE(page.disconnectSheet()->isRequested());
    EXPECT_EQ(callCount("orvo_console_disconnect_member"), 0);

    page.disconnectButton()->click();
    page.disconnectSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmDisconnect"))->click();
    EXPECT_FALSE(page.disconnectSheet()->isRequested()) << "the sheet closes before the call";
    ASSERT_TRUE(waitUntil([&] { return callCount("orvo_console_disconnect_member") == 1 && !store->actionInProgress(); },
                          kStandInFinishes));
    EXPECT_FALSE(store->actionError());
}

TEST_F(MemberDetailViewTest, LinkedWorkspaceRecordHidesTheCreateButton)
{
    const QUuid member = QUuid::createUuid();
    const QString id = uuidText(member).toLower();
    addConnection(id, QStringLiteral("Eve"));
    addMemberDetail(id, QStringLiteral("Eve"), QStringLiteral("confirmed"));
    QJsonObject contact = addLegacy(QStringLiteral("Eve W"));
    directory->legacy.last().insert(QStringLiteral("orvo_member_id"), uuidText(member).toUpper());
    await(store->refreshContacts(true), kStandInFinishes);
    MemberDetailView &page = open(id);
    EXPECT_TRUE(page.hasLinkedLegacyRecord());
    EXPECT_FALSE(page.createTenantRecordButton());
}

// A row of the refresh table: the record scrolled and its group button
// focused, through a read that changes nothing, another connection's new
// name and the operator's own VIP mark of the member.
TEST_F(MemberDetailViewTest, ThePageIsARowOfTheRefreshTable)
{
    addDirectMember(QStringLiteral("m-ana"));
    addConnection(QStringLiteral("m-bo"), QStringLiteral("Bo Reyes"));
    runScreenRefreshRow({
        "Member page",
        [&]() -> QWidget * {
            open(QStringLiteral("m-ana")).resize(420, 420);
            // The page's sections finish their first reads before the operator works in it.
            EXPECT_TRUE(waitUntil([&] { return !personPageLoading(*view); },
                                  kStandInFinishes));
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            return directoryRecordPageAtWork(*view, QStringLiteral("memberRecord"));
        },
        [&] { await(store->prefetch(true), kStandInFinishes); },
        [&] { renameConnection(QStringLiteral("m-bo"), QStringLiteral("Bo & Reyes")); },
        [&] {
            auto *header = view->findChild<DirectoryRecordHeader *>();
            ASSERT_NE(header, nullptr);
            header->vipButton()->click();
            ASSERT_TRUE(waitUntil([&] { return !store->actionInProgress(); }, kStandInFinishes));
            ASSERT_TRUE(waitUntil(
                [&] {
                    auto *shown = view->findChild<DirectoryRecordHeader *>();
                    return shown && shown->vipButton()->accessibleDescription() == QLatin1String("On");
                },
                kStandInFinishes));
        },
        [&](QWidget &) { return connectionName(QStringLiteral("m-bo")) == QLatin1String("Bo & Reyes"); },
        [&](QWidget &) {
            auto *header = view->findChild<DirectoryRecordHeader *>();
            return header && header->vipButton()->accessibleDescription() == QLatin1String("On");
        },
    });
}

} // namespace
} // namespace orvo::test
