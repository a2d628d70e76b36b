// The shortlist rows' contributor photos against the stand-in: the Directory
// store finds a network member's photo, the image cache fetches it over TLS
// and the row paints it; only rows on screen ask, a row that comes to show
// another person never takes the earlier one's late photo, and initials
// stay where there is none. Screenshots in both themes under
// build/tests/publishing/desk/screenshots/editorial-shortlist/.
#include "publishing/EditorialDeskFixture.h"

#include "design/table/PaintedTable.h"
#include "design/theme/Fonts.h"
#include "design/images/TovelImageCache.h"
#include "directory/DirectoryStateTypes.h"
#include "localbackend/demo/DemoAreas.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskViewState.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"
#include "publishing/screens/desk/EditorialShortlistPortraits.h"
#include "publishing/screens/desk/EditorialShortlistRows.h"
#include "design/images/OperatorPortrait.h"
#include "settings/OperatorPortraitStore.h"
#include "support/OperatorPortraitRows.h"
#include "support/ThemeScreenshots.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QPointer>
#include <QUrl>

#include <memory>

namespace orvo::test {
namespace {

// The demo desk's network members, whose records carry a photo.
const char *const kPhotoMembers[] = {"ines", "amara", "noor", "dario"};

QString photoMemberId(const char *key)
{
    return localbackend::procedure_kit::lowerUuid(
        localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/member/") + QLatin1String(key)));
}

QString photoPath(const char *key)
{
    return QStringLiteral("/storage/v1/object/public/orvo-demo-portraits/members/%1.png").arg(photoMemberId(key));
}

QString portraitEntryId(int n)
{
    return QStringLiteral("7e000000-0000-4000-8000-0000000002%1").arg(n, 2, 10, QLatin1Char('0'));
}

QJsonObject memberIdentity(const QString &name, const QString &memberId)
{
    return {{"state", "available"}, {"kind", "member"}, {"member_id", memberId}, {"name", name},
            {"city", "Paris"},      {"role", "Photographer"}, {"reference_revision", 1}};
}

class ShortlistPortraitTest : public EditorialDeskTest
{
protected:
    void SetUp() override
    {
        EditorialDeskTest::SetUp();
        registerBundledFonts();
        // The image cache fetches from the stand-in's storage over TLS.
        standIn.trustProcessWide();
        EditorialDeskInputs inputs;
        inputs.directory = &session->directoryState();
        inputs.images = &session->imageCache();
        view = std::make_unique<EditorialDeskViewState>(inputs);
    }
    void TearDown() override
    {
        answered.reset();
        owned.reset();
        EditorialDeskTest::TearDown();
    }

    // The desk's photo members first, as named, then `others` members the
    // Directory has no photo for.
    void shortlist(const QStringList &names, int others = 0)
    {
        data->entries.clear();
        int n = 0;
        for (const QString &name : names) {
            data->entries.append(deskEntryJson(portraitEntryId(n), kDeskIssueA,
                                               memberIdentity(name, photoMemberId(kPhotoMembers[n]))));
            ++n;
        }
        for (n = int(names.size()); n < names.size() + others; ++n)
            data->entries.append(deskEntryJson(
                portraitEntryId(n), kDeskIssueA,
                memberIdentity(QStringLiteral("Other %1").arg(n), QUuid::createUuid().toString(QUuid::WithoutBraces))));
        load();
    }

    // The image cache lasts across tests: a photo to fetch again.
    void forgetPhoto(const char *key)
    {
        const QString url = standIn.backend().url(photoPath(key)).toString();
        await(session->imageCache().invalidate(url, QStringLiteral("orvo_") + photoMemberId(key)));
    }
    // The page, its answers counted from the start.
    EditorialShortlistPage *made(QWidget *parent = nullptr)
    {
        page = new EditorialShortlistPage(desk(), *view, parent);
        answered = std::make_unique<QSignalSpy>(page->portraits(), &EditorialShortlistPortraits::answered);
        return page;
    }
    void shown(QSize size)
    {
        owned.reset(made());
        page->resize(size);
        page->show();
        QApplication::processEvents();
        painted();
    }
    // The rows on screen painted now (the list lays its rows out late).
    void painted() { page->table()->listView()->viewport()->repaint(); }

    EditorialShortlistPortraits &portraits() { return *page->portraits(); }
    QPixmap held(int row) { return portraits().held(page->model()->entry(row).identity, kShortlistPortraitSize, 1); }
    bool photoShown(int row) { return !held(row).isNull(); }
    int rowsOnScreen()
    {
        const QRect viewport = page->table()->listView()->viewport()->rect();
        int count = 0;
        for (int row = 0; row < page->model()->rowCount(); ++row)
            count += page->rowRect(row).intersects(viewport) ? 1 : 0;
        return count;
    }
    // Row 0's portrait as painted now.
    QImage firstPortrait()
    {
        QWidget *viewport = page->table()->listView()->viewport();
        viewport->repaint();
        const QRect row = page->rowRect(0);
        const ShortlistRowGeometry g = ShortlistRowGeometry::of(row, row.width());
        const QRect portrait(int(g.contributor.left()), int(g.contributor.center().y() - kShortlistPortraitSize / 2),
                             int(kShortlistPortraitSize), int(kShortlistPortraitSize));
        return viewport->grab(portrait).toImage();
    }
    bool answers(int count)
    {
        return waitUntil([&] { return answered->count() >= count; }, kStandInFinishes);
    }
    EditorialIdentity identityNamed(const QString &name)
    {
        for (const EditorialEntry &entry : desk().workspace()->entries)
            if (entry.identity.name == name)
                return entry.identity;
        return {};
    }

    std::unique_ptr<EditorialDeskViewState> view;
    std::unique_ptr<EditorialShortlistPage> owned;
    QPointer<EditorialShortlistPage> page;
    std::unique_ptr<QSignalSpy> answered;
};

TEST_F(ShortlistPortraitTest, RowsOnScreenAskForTheirPhotosAndPaintThem)
{
    shortlist({"Ada Photo", "Bo Photo", "Cy Photo", "Dee Photo"}, 16);
    shown({900, 250});
    const int onScreen = rowsOnScreen();
    // Only photo members on screen, and most rows below.
    ASSERT_GE(onScreen, 2);
    ASSERT_LE(onScreen, 4);
    EXPECT_EQ(portraits().lookups(), onScreen);
    const QImage initials = firstPortrait();
    for (int row = 0; row < onScreen; ++row)
        ASSERT_TRUE(waitUntil([&] { return photoShown(row); }, kStandInFinishes)) << "row " << row;
    EXPECT_NE(firstPortrait(), initials);
    EXPECT_FALSE(photoShown(onScreen)) << "a row below the list's end asks nothing";

    // Scrolled to the end: those rows ask now, the ones passed over never did.
    QScrollBar *bar = page->table()->listView()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    painted();
    EXPECT_GE(portraits().lookups(), onScreen + rowsOnScreen());
    EXPECT_LT(portraits().lookups(), 12);
}

TEST_F(ShortlistPortraitTest, ARowShowingAnotherPersonNeverTakesTheEarlierLatePhoto)
{
    shortlist({"Alma First", "Bea Second"});
    // Alma's photo answers late, after Bea's.
    forgetPhoto(kPhotoMembers[0]);
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("GET"), photoPath(kPhotoMembers[0])),
                     localbackend::Fault::delay(std::chrono::milliseconds(800)));
    EditorialDeskState::Filters filters = desk().filters();
    filters.shortlistQuery = QStringLiteral("Alma");
    desk().setFilters(filters);
    shown({900, 300});
    ASSERT_EQ(page->model()->rowCount(), 1);
    ASSERT_TRUE(answers(1)); // Alma found; the row asks for her photo as it paints
    firstPortrait();

    // The same row now shows Bea: her initials, then her photo.
    page->searchField()->setText(QStringLiteral("Bea"));
    ASSERT_EQ(page->model()->rowCount(), 1);
    ASSERT_EQ(page->model()->entry(0).identity.name, QStringLiteral("Bea Second"));
    const QImage initials = firstPortrait();
    EXPECT_FALSE(photoShown(0));
    ASSERT_TRUE(waitUntil([&] { return photoShown(0); }, kStandInFinishes));
    const QImage bea = firstPortrait();
    EXPECT_NE(bea, initials);

    // Alma's photo lands: it is kept for her, and Bea's row keeps Bea's.
    const EditorialIdentity alma = identityNamed(QStringLiteral("Alma First"));
    ASSERT_TRUE(waitUntil([&] { return !portraits().held(alma, kShortlistPortraitSize, 1).isNull(); },
                          kStandInFinishes));
    QApplication::processEvents();
    EXPECT_EQ(firstPortrait(), bea);
}

TEST_F(ShortlistPortraitTest, InitialsStayWhereThereIsNoPhotoToShow)
{
    // Dee's photo fails to load (and no earlier test left it in the cache);
    // the others have none to find.
    forgetPhoto(kPhotoMembers[0]);
    standIn.addFault(localbackend::RequestMatch::exact(QStringLiteral("GET"), photoPath(kPhotoMembers[0])),
                     localbackend::Fault::status(500).persistent());
    shortlist({"Dee Broken"}, 1);
    QJsonObject manual{{"state", "available"}, {"kind", "manual"}, {"name", "Typed Person"}, {"reference_revision", 1}};
    data->entries.append(deskEntryJson(portraitEntryId(9), kDeskIssueA, manual));
    load(true);
    shown({900, 400});
    ASSERT_EQ(page->model()->rowCount(), 3);
    // Two lookups (the typed person has nothing to look up), then Dee's failed load.
    EXPECT_EQ(portraits().lookups(), 2);
    ASSERT_TRUE(answers(3));
    painted();
    EXPECT_EQ(answered->count(), 3) << "a failed photo is not asked for again";
    for (int row = 0; row < 3; ++row)
        EXPECT_FALSE(photoShown(row)) << page->model()->entry(row).identity.name.toStdString();
}

// The colleagues' chips from the session's portrait store placed over the
// desk: initials first, the photo once read; one read per colleague however
// many rows show them and however often they paint.
TEST_F(ShortlistPortraitTest, ColleagueChipsShowTheirPhotosFromThePortraitSource)
{
    OperatorPortraitStore &photos = session->operatorPortraits();
    const QUuid rhea = localbackend::demo::demo_directory_detail::stableId(QStringLiteral("desk/colleague/rhea"));
    putOperatorPortrait(standIn.rest(), *photos.tenant(), rhea, portraitPng(QSize(40, 40)));
    const QJsonObject pick{{"starred", true}, {"revision", 1}, {"name", "Rhea Vance"}};
    for (int n = 0; n < 3; ++n)
        data->picks.insert(portraitEntryId(n), QJsonObject{{rhea.toString(QUuid::WithoutBraces), pick}});
    shortlist({"Typed A", "Typed B", "Typed C"});
    owned.reset(made());
    setOperatorPortraitSource(page, &photos);
    page->resize(900, 300);
    page->show();
    QApplication::processEvents();
    QWidget *list = page->table()->listView()->viewport();
    list->repaint();
    const auto reads = [&] { return standIn.rpcRequests(QLatin1String(OperatorPortraitStore::kReadProcedure)).size(); };
    ASSERT_TRUE(waitUntil([&] { return !photos.operatorPortrait(rhea).isNull(); }, kStandInFinishes));
    list->repaint();
    // Three chips, each 24 points round.
    EXPECT_GT(redPixels(list->grab().toImage()), 3 * 300);
    for (int i = 0; i < 3; ++i)
        list->repaint();
    EXPECT_EQ(reads(), 1);
}

TEST_F(ShortlistPortraitTest, ShortlistWithPhotosScreenshots)
{
    shortlist({"Inès Marchetti", "Amara Okafor", "Noor Haddad", "Dario Conti"}, 2);
    const QString dir = QDir::current().absoluteFilePath(QStringLiteral("screenshots/editorial-shortlist"));
    saveThemeScreenshots(
        dir, QStringLiteral("shortlist-photos"),
        [&](QWidget &window) -> QWidget * {
            made(&window)->setMinimumHeight(480); // every row, no room left below
            return page;
        },
        QSize(1100, 480),
        [&](QWidget &window) -> QWidget * {
            for (int row = 0; row < 4; ++row)
                EXPECT_TRUE(waitUntil([&] { return photoShown(row); }, kStandInFinishes)) << "row " << row;
            page->table()->listView()->viewport()->repaint();
            return &window;
        });
}

} // namespace
} // namespace orvo::test
