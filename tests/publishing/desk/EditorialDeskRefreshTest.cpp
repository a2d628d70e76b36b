// The desk frame as a row of the refresh table: the shortlist's search with
// the caret mid-text and a selection, and the inspector's Story menu open
// for the selected person, through a read that changes nothing, another
// person's rename and the operator's own pick.
#include "publishing/desk/DeskViewFixture.h"

#include "support/ScreenRefresh.h"

#include "design/controls/OrvoFilterMenu.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "publishing/forms/views/EditorialCityFilterView.h"
#include "publishing/screens/desk/EditorialContributorInspector.h"
#include "publishing/screens/desk/EditorialShortlistPage.h"

#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <vector>

namespace orvo::test {
namespace {

bool deskListShows(EditorialDeskState &desk, const QString &name)
{
    if (!desk.workspace())
        return false;
    const auto &entries = desk.workspace()->entries;
    return std::any_of(entries.begin(), entries.end(), [&](const EditorialEntry &entry) { return entry.identity.name == name; });
}

// The shortlist's city panel as it shows under the city button.
EditorialCityFilterView *openCityPanel(QWidget &screen)
{
    auto *city = screen.findChild<OrvoFilterMenu *>(QStringLiteral("cityFilter"));
    EXPECT_NE(city, nullptr);
    if (!city)
        return nullptr;
    city->click();
    QCoreApplication::processEvents();
    return screen.findChild<EditorialCityFilterView *>();
}

TEST_F(DeskViewTest, TheDeskFrameIsARowOfTheRefreshTable)
{
    // What the operator is at on the frame, one row each: the inspector's
    // Story menu, the shortlist's discipline menu on an item, the shortlist's
    // city panel with a city row focused. The shortlist search holds a
    // selection in each; the city row takes the keyboard from it.
    struct Work
    {
        const char *name;
        std::function<ScreenWork(QWidget &screen, QLineEdit &search)> start;
    };
    // The city row the operator is on is checked to be the same row, beside
    // the table's own focus check.
    QPointer<QAbstractButton> onCity;
    bool onACity = false;
    const auto cityKept = [&] {
        if (onACity) {
            EXPECT_NE(onCity, nullptr) << "the city rows were rebuilt";
            EXPECT_EQ(QApplication::focusWidget(), onCity.data()) << "the focus stays on the city";
        }
    };
    const std::vector<Work> works{
        {"Publishing desk: shortlist and inspector",
         [](QWidget &screen, QLineEdit &search) {
             auto *inspector = screen.findChild<EditorialContributorInspector *>(QStringLiteral("contributorInspector"));
             EXPECT_NE(inspector, nullptr);
             QPointer<QMenu> storyMenu = inspector->findChild<QMenu *>(QStringLiteral("storyChoices"));
             EXPECT_NE(storyMenu, nullptr);
             storyMenu->popup(inspector->mapToGlobal(QPoint(20, 20)));
             // The menu takes the keyboard as it opens; the search keeps the caret.
             return ScreenWork{&search, storyMenu, nullptr, {}};
         }},
        {"Publishing desk: shortlist's discipline menu",
         [](QWidget &screen, QLineEdit &search) {
             auto *discipline = screen.findChild<OrvoFilterMenu *>(QStringLiteral("disciplineFilter"));
             EXPECT_NE(discipline, nullptr);
             EXPECT_GT(discipline->menu()->actions().size(), 1) << "the desk's disciplines are offered";
             return ScreenWork{&search, openMenuOnItem(*discipline->menu(), *discipline, 1), nullptr, {}};
         }},
        {"Publishing desk: shortlist's city panel",
         [&](QWidget &screen, QLineEdit &) {
             EditorialCityFilterView *panel = openCityPanel(screen);
             EXPECT_NE(panel, nullptr);
             QList<QAbstractButton *> rows;
             for (QAbstractButton *button : panel->findChildren<QAbstractButton *>()) {
                 if (button->text() == QStringLiteral("Paris"))
                     rows.append(button);
             }
             EXPECT_EQ(rows.size(), 1) << "the panel offers the desk's city";
             if (!rows.isEmpty()) {
                 rows.first()->setFocus(Qt::TabFocusReason);
                 QCoreApplication::processEvents();
                 EXPECT_EQ(QApplication::focusWidget(), rows.first()) << "the operator is on the city";
                 onCity = rows.first();
                 onACity = true;
             }
             return ScreenWork{};
         }},
    };
    const auto togglePickOfBo = [&] {
        ASSERT_NO_THROW(await(desk().togglePick(QUuid(kDeskEntryBo)), kStandInFinishes));
        ASSERT_TRUE(waitUntil([&] { return desk().pickQueue().isEmpty() && !desk().sendingPicks(); }, kStandInFinishes));
    };
    for (const Work &work : works) {
        SCOPED_TRACE(work.name);
        loaded();
        desk().selectEntry(QUuid(kDeskEntryAda));
        runScreenRefreshRow({
            work.name,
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
                return work.start(screen, *search);
            },
            [&] { load(true); },
            [&] {
                data->entries[2].insert(QStringLiteral("identity"),
                                        deskIdentityJson(QStringLiteral("Cy Marsh"), QStringLiteral("7d000000-0000-4000-8000-000000000003")));
                load(true);
            },
            [&] { togglePickOfBo(); },
            [&](QWidget &) {
                cityKept();
                return deskListShows(desk(), QStringLiteral("Cy Marsh"));
            },
            [&](QWidget &) {
                cityKept();
                const auto &entries = desk().workspace()->entries;
                const auto bo = std::find_if(entries.begin(), entries.end(),
                                             [](const EditorialEntry &entry) { return entry.id == QUuid(kDeskEntryBo); });
                return bo != entries.end() && desk().entryWithPicks(*bo).mine;
            },
        });
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("cityFilterPopover"))
                top->close();
        }
        onCity.clear();
        onACity = false;
        // The next row starts from the same desk: Cy's old name, Bo unpicked.
        data->entries[2].insert(QStringLiteral("identity"),
                                deskIdentityJson(QStringLiteral("Cy Tan"), QStringLiteral("7d000000-0000-4000-8000-000000000003")));
        togglePickOfBo();
        load(true);
    }
}

// By Story: the catalogue's search with a selection and its owner menu open
// on an owner, through a read and another Story's rename.
TEST_F(DeskViewTest, ByStoryIsARowOfTheRefreshTable)
{
    const QString owner = QStringLiteral("7b000000-0000-4000-8000-00000000000a");
    data->owners = {QJsonObject{{"id", owner}, {"name", "Dena Okoro"}}};
    QJsonObject roast = data->stories[0];
    roast.insert(QStringLiteral("id"), QStringLiteral("75000000-0000-4000-8000-000000000002"));
    roast.insert(QStringLiteral("title"), QStringLiteral("Roast"));
    data->stories.append(roast);
    desk().setDeskPage(QStringLiteral("By Story"));
    desk().storyReadsRequested = true;
    loaded();
    EditorialStoryCatalogueView *catalogue = nullptr;
    const auto listed = [&](const QString &title) {
        QAbstractItemModel *model = catalogue->table()->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data().toString() == title)
                return true;
        }
        return false;
    };
    runScreenRefreshRow({
        "By Story",
        [&]() -> QWidget * {
            QWidget *shown = &showDesk();
            QApplication::setActiveWindow(shown);
            catalogue = shown->findChild<EditorialStoryCatalogueView *>(QStringLiteral("deskStoryCatalogue"));
            return catalogue;
        },
        [&](QWidget &screen) {
            auto *search = screen.findChild<QLineEdit *>();
            EXPECT_NE(search, nullptr);
            search->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(search, QStringLiteral("oas"));
            selectInLineEdit(*search, 1, 1);
            OrvoFilterMenu *owners = screen.findChildren<OrvoFilterMenu *>().value(0);
            EXPECT_NE(owners, nullptr);
            return ScreenWork{search, openMenuOnItem(*owners->menu(), *owners, 1), nullptr, {}};
        },
        [&] { load(true); },
        [&] {
            data->stories[1].insert(QStringLiteral("title"), QStringLiteral("Roast beef"));
            load(true);
        },
        // The catalogue writes nothing itself: a Story's own write opens its sheet.
        {},
        [&](QWidget &) { return listed(QStringLiteral("Roast beef")); },
        {},
    });
}

} // namespace
} // namespace orvo::test
