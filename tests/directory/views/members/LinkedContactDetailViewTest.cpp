#include "../../state/DirectoryStateTestSupport.h"
#include "../DirectoryViewsTestSupport.h"

#include "design/controls/OrvoSegmentedControl.h"
#include "design/sheet/SheetHost.h"
#include "directory/views/DirectoryRecordHeader.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/members/LinkedContactDetailView.h"
#include "directory/views/members/MemberDetailView.h"
#include "support/ScreenRefresh.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>

#include <functional>

namespace orvo::test {
namespace {

using Source = LinkedContactDetailView::Source;

// The linked page over a member and the workspace record linked to it.
class LinkedContactDetailViewTest : public DirectoryStateTest
{
protected:
    void SetUp() override
    {
        DirectoryStateTest::SetUp();
        memberId = uuidText(QUuid::createUuid()).toLower();
        addConnection(memberId, QStringLiteral("Ana Lens"), QStringLiteral("Lisbon"));
        directory->connections.last().insert(QStringLiteral("relationship_status"), QStringLiteral("direct"));
        QJsonObject record = addMemberDetail(memberId, QStringLiteral("Ana Lens"), QStringLiteral("direct"));
        record.insert(QStringLiteral("role_title"), QStringLiteral("Editor"));
        record.insert(QStringLiteral("preferred_email"), QStringLiteral("ana@lens.example"));
        record.insert(QStringLiteral("presence_city"), QStringLiteral("Paris"));
        record.insert(QStringLiteral("presence_country_code"), QStringLiteral("fr"));
        record.insert(QStringLiteral("presence_planned_city"), QStringLiteral("Milan"));
        record.insert(QStringLiteral("presence_planned_starts_at"), QStringLiteral("2026-05-01T09:00:00Z"));
        record.insert(QStringLiteral("presence_planned_ends_at"), QStringLiteral("2026-05-04T09:00:00.000Z"));
        record.insert(QStringLiteral("dietary_preferences"), QJsonObject{{QStringLiteral("vegan"), true}});
        directory->memberDetails[memberId] = record;
        QJsonObject legacy = addLegacy(QStringLiteral("Ana L."), QStringLiteral("  studio@atelier.example "));
        legacyId = QUuid::fromString(legacy.value(QStringLiteral("id")).toString());
        QJsonObject &row = directory->legacy.last();
        row.insert(QStringLiteral("orvo_member_id"), memberId.toUpper());
        row.insert(QStringLiteral("organization"), QStringLiteral("  Atelier "));
        row.insert(QStringLiteral("city"), QStringLiteral("Porto"));
        row.insert(QStringLiteral("country"), QStringLiteral("Portugal"));
        row.insert(QStringLiteral("notes"), QStringLiteral("Prefers morning calls."));
        row.insert(QStringLiteral("created_at"), QStringLiteral("2025-02-03T10:00:00Z"));
        row.insert(QStringLiteral("updated_at"), QStringLiteral("2025-02-04T10:00:00Z"));
        await(store->refreshContacts(true), kStandInFinishes);
    }

    void TearDown() override
    {
        view.reset();
        DirectoryStateTest::TearDown();
    }

    LinkedContactDetailView &open(const QString &id)
    {
        view = std::make_unique<LinkedContactDetailView>(*store, id, legacyId, true, nullptr, false);
        view->resize(440, 1100);
        view->show();
        EXPECT_TRUE(waitUntil(
            [this] {
                return view->content() == LinkedContactDetailView::Content::record && view->matchingTenantRecord();
            },
            kStandInFinishes));
        return *view;
    }

    QString memberId;
    QUuid legacyId;
    std::unique_ptr<LinkedContactDetailView> view;
};

TEST_F(LinkedContactDetailViewTest, SourcesChooseWhatThePageOffers)
{
    LinkedContactDetailView &page = open(memberId.toUpper());
    ASSERT_TRUE(page.matchingTenantRecord());
    struct Case
    {
        Source source;
        std::optional<QString> email;
        bool memberBlock;
        bool tenantBlock;
        bool edit;
    };
    const Case cases[] = {
        {Source::unified, QStringLiteral("ana@lens.example"), true, true, true},
        {Source::member, QStringLiteral("ana@lens.example"), true, false, false},
        // The workspace address is passed on with its spaces.
        {Source::tenant, QStringLiteral("  studio@atelier.example "), false, true, true},
    };
    for (const Case &c : cases) {
        page.setSource(c.source);
        const QString name = LinkedContactDetailView::rawValue(c.source);
        EXPECT_EQ(page.actionsEmail(), c.email) << name.toStdString();
        EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("memberContact")) != nullptr, c.memberBlock) << name.toStdString();
        EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("tenantContact")) != nullptr, c.tenantBlock) << name.toStdString();
        EXPECT_EQ(page.editTenantDataButton() != nullptr, c.edit) << name.toStdString();
        // The workspace record's relationships and dietary preferences come with its side.
        EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("tenantRelationships")) != nullptr, c.tenantBlock)
            << name.toStdString();
        EXPECT_EQ(page.findChild<QWidget *>(QStringLiteral("tenantDietary")) != nullptr, c.tenantBlock) << name.toStdString();
        EXPECT_TRUE(page.unlinkButton());
        for (const char *mode : {"dark", "light"}) {
            DirectoryThemeScope theme(QString::fromLatin1(mode));
            QApplication::processEvents();
            EXPECT_TRUE(saveDirectoryScreenshot(
                page, QStringLiteral("linked-%1-%2").arg(name.toLower().replace(u' ', u'-'), QLatin1String(mode))));
        }
    }
    EXPECT_EQ(LinkedContactDetailView::sourceFromRawValue(QStringLiteral("Orvo ID")), Source::member);
    EXPECT_FALSE(LinkedContactDetailView::sourceFromRawValue(QStringLiteral("orvo id")));
}

TEST_F(LinkedContactDetailViewTest, UnlinkAsksFirstThenSelectsTheWorkspaceRecord)
{
    LinkedContactDetailView &page = open(memberId);
    page.unlinkButton()->click();
    ASSERT_TRUE(page.unlinkSheet()->isShown());
    page.unlinkSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("back"))->click();
    EXPECT_EQ(callCount("orvo_tovel_unlink_legacy_from_member"), 0);

    // A refusal is a failure shown on the page; the selection stays.
    standIn.answer(QStringLiteral("orvo_tovel_unlink_legacy_from_member"), false);
    const LineShownAsMade watched(*store, page, [&page] { return page.errorLine(); });
    page.unlinkButton()->click();
    page.unlinkSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmUnlink"))->click();
    ASSERT_TRUE(waitUntil([&] { return page.errorLine() != nullptr; }, kStandInFinishes));
    EXPECT_EQ(watched.late(), QStringList()) << "the failure shows as the unlink ends";
    EXPECT_FALSE(store->actionInProgress());
}

// A refused unlink, downgrade or VIP mark belongs to the person: the page built again
// while the answer is out shows it once it lands; another member's page
// never does.
TEST_F(LinkedContactDetailViewTest, ARefusalLandsOnThePageBuiltAgainMeanwhile)
{
    struct Row
    {
        const char *name;
        const char *procedure;
        std::function<void()> press;
    };
    const Row rows[] = {
        {"an unlink", "orvo_tovel_unlink_legacy_from_member",
         [this] {
             view->unlinkButton()->click();
             view->unlinkSheet()->content()->findChild<QAbstractButton *>(QStringLiteral("confirmUnlink"))->click();
         }},
        {"a downgrade", "orvo_console_downgrade_to_confirmed",
         [this] { view->findChild<QAbstractButton *>(QStringLiteral("downgrade"))->click(); }},
        {"a VIP mark", "orvo_console_upsert_member_meta",
         [this] { view->findChild<DirectoryRecordHeader *>()->vipButton()->click(); }},
    };
    const QString otherId = uuidText(QUuid::createUuid()).toLower();
    addMemberDetail(otherId, QStringLiteral("Bo Park"), std::nullopt);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        standIn.fail(QString::fromLatin1(row.procedure), QStringLiteral("P0001"), QStringLiteral("change_refused"));
        open(memberId);
        standIn.suspendNext(QString::fromLatin1(row.procedure));
        row.press();
        ASSERT_TRUE(standIn.waitForSuspended());
        LinkedContactDetailView &again = open(memberId);
        const LineShownAsMade watched(*store, again, [&again] { return again.errorLine(); });
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return again.errorLine() != nullptr; }, kStandInFinishes))
            << "the refusal shows on the page built meanwhile";
        EXPECT_EQ(watched.late(), QStringList()) << "as the answer lands";
        view.reset();
        MemberDetailView other(*store, otherId, nullptr, false);
        other.show();
        ASSERT_TRUE(waitUntil([&] { return other.content() != MemberDetailView::Content::loading; }, kStandInFinishes));
        EXPECT_EQ(other.errorLine(), nullptr) << "never on another member";
        localbackend::DirectoryStandIn::install(standIn.backend(), directory);
    }
}

// A row of the refresh table: the linked page scrolled and its group button
// focused, through reads that change nothing, another connection's new name
// and the operator's own VIP mark, which changes the header's star in place.
TEST_F(LinkedContactDetailViewTest, ThePageIsARowOfTheRefreshTable)
{
    addConnection(QStringLiteral("m-bo"), QStringLiteral("Bo Reyes"));
    await(store->refreshContacts(true), kStandInFinishes);
    const auto vipShown = [&] {
        auto *header = view->findChild<DirectoryRecordHeader *>();
        return header && header->vipButton()->accessibleDescription() == QLatin1String("On");
    };
    runScreenRefreshRow({
        "Linked contact page",
        [&]() -> QWidget * {
            open(memberId).resize(440, 480);
            EXPECT_TRUE(waitUntil([&] { return !personPageLoading(*view); },
                                  kStandInFinishes));
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            return directoryRecordPageAtWork(*view, QStringLiteral("linkedRecord"));
        },
        [&] {
            await(store->prefetch(true), kStandInFinishes);
            await(store->refreshContacts(true), kStandInFinishes);
        },
        [&] { renameConnection(QStringLiteral("m-bo"), QStringLiteral("Bo & Reyes")); },
        [&] {
            auto *header = view->findChild<DirectoryRecordHeader *>();
            ASSERT_NE(header, nullptr);
            header->vipButton()->click();
            ASSERT_TRUE(waitUntil([&] { return !store->actionInProgress() && vipShown(); }, kStandInFinishes));
        },
        [&](QWidget &) { return connectionName(QStringLiteral("m-bo")) == QLatin1String("Bo & Reyes"); },
        [&](QWidget &) { return vipShown(); },
    });
}

} // namespace
} // namespace orvo::test
