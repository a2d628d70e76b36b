// The desk frame as a row of the refresh table: the shortlist's search with
// the caret mid-text and a selection, and the inspector's Story menu open
// for the selected person, through a read that changes nothing, another
// person's rename and the operator's own pick.
#include "publishing/desk/DeskViewFixture.h"

#include "support/ScreenRefresh.h"

#include "publishing/screens/desk/EditorialContributorInspector.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace orvo::test {
namespace {

bool deskListShows(EditorialDeskState &desk, const QString &name)
{
    if (!desk.workspace())
        return false;
    const auto &entries = desk.workspace()->entries;
    return std::any_of(entries.begin(), entries.end(), [&](const EditorialEntry &entry) { return entry.identity.name == name; });
}

TEST_F(DeskViewTest, TheDeskFrameIsARowOfTheRefreshTable)
{
    loaded();
    desk().selectEntry(QUuid(kDeskEntryAda));
    QPointer<QMenu> storyMenu;
    runScreenRefreshRow({
        "Publishing desk: shortlist and inspector",
        [&]() -> QWidget * {
            QWidget *shown = &showDesk();
            QApplication::setActiveWindow(shown);
            return shown;
        },
        [&](QWidget &screen) {
            auto *search = screen.findChild<QLineEdit *>(QStringLiteral("shortlistSearch"));
            EXPECT_NE(search, nullptr);
            search->setText(QStringLiteral("Marsh"));
            QCoreApplication::processEvents();
            selectInLineEdit(*search, 1, 2);
            auto *inspector = screen.findChild<EditorialContributorInspector *>(QStringLiteral("contributorInspector"));
            EXPECT_NE(inspector, nullptr);
            storyMenu = inspector->findChild<QMenu *>(QStringLiteral("storyChoices"));
            EXPECT_NE(storyMenu, nullptr);
            storyMenu->popup(inspector->mapToGlobal(QPoint(20, 20)));
            // The menu takes the keyboard as it opens; the search keeps the caret.
            return ScreenWork{search, storyMenu, nullptr, {}};
        },
        [&] { load(true); },
        [&] {
            data->entries[2].insert(QStringLiteral("identity"),
                                    deskIdentityJson(QStringLiteral("Cy Marsh"), QStringLiteral("7d000000-0000-4000-8000-000000000003")));
            load(true);
        },
        [&] {
            ASSERT_NO_THROW(await(desk().togglePick(QUuid(kDeskEntryBo)), kStandInFinishes));
            ASSERT_TRUE(waitUntil([&] { return desk().pickQueue().isEmpty() && !desk().sendingPicks(); }, kStandInFinishes));
        },
        [&](QWidget &) { return deskListShows(desk(), QStringLiteral("Cy Marsh")); },
        [&](QWidget &) {
            const auto &entries = desk().workspace()->entries;
            const auto bo = std::find_if(entries.begin(), entries.end(),
                                         [](const EditorialEntry &entry) { return entry.id == QUuid(kDeskEntryBo); });
            return bo != entries.end() && desk().entryWithPicks(*bo).mine;
        },
    });
}

} // namespace
} // namespace orvo::test
