// The brand library, an organisation's record and a person's panel as rows of
// the refresh table: a read that changes nothing, another's new name and the
// operator's own change keep what the operator was doing.
#include "BrandLibraryViewFixture.h"

#include "design/controls/DeskButtonChrome.h"
#include "relationships/views/brands/BrandOrganisationRecordView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include "support/ScreenRefresh.h"

namespace orvo::test {
namespace {

// A row of the refresh table: the search typed with a selection in it, a
// brand selected with its record shown and the list scrolled, through a read
// that changes nothing, another brand's new name and the operator's own
// annual-partner change of the selected brand.
TEST_F(BrandLibraryViewTest, TheLibraryIsARowOfTheRefreshTable)
{
    for (int n = 0; n < 30; ++n)
        data->brands.append(viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces),
                                             QStringLiteral("Maison %1").arg(n, 2, 10, QLatin1Char('0'))));
    const QString renamed = data->brands.last().value(QStringLiteral("id")).toString();
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {});
    std::unique_ptr<TovelBrandLibraryView> view;
    const auto shown = [&](const QString &id) -> const TovelBrand * {
        for (const TovelBrand &brand : view->listModel()->organisations())
            if (brand.id == QUuid(id))
                return &brand;
        return nullptr;
    };
    std::optional<bool> partnerBefore;
    runScreenRefreshRow({
        "Brand library",
        [&]() -> QWidget * {
            view = std::make_unique<TovelBrandLibraryView>(&library);
            view->resize(1000, 520);
            view->show();
            QApplication::setActiveWindow(view.get());
            return view.get();
        },
        [&](QWidget &) {
            QTest::keyClicks(view->searchField(), QStringLiteral("Maison"));
            EXPECT_EQ(view->listModel()->rowCount(), 31);
            library.select(QUuid(kViewVerrier));
            QCoreApplication::processEvents();
            EXPECT_NE(view->record()->findChild<QWidget *>(QStringLiteral("annualPartner")), nullptr) << "the record shows";
            partnerBefore = library.selectedOrganisation() ? library.selectedOrganisation()->annualPartner : std::nullopt;
            selectInLineEdit(*view->searchField(), 2, 3);
            QAbstractScrollArea *list = view->list();
            EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the list scrolls";
            list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2 + 7);
            return ScreenWork{view->searchField(), {}, list, {}};
        },
        [&] { ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes)); },
        [&] {
            for (QJsonObject &row : data->brands)
                if (row.value(QStringLiteral("id")).toString() == renamed)
                    row.insert(QStringLiteral("name"), QStringLiteral("Maison 29 & Fils"));
            ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        },
        [&] {
            ASSERT_TRUE(library.selectedOrganisation());
            library.setAnnualPartner(!partnerBefore.value_or(false), *library.selectedOrganisation());
            ASSERT_TRUE(waitUntil([&] { return !relationships().writing(); }, kStandInFinishes));
            QTest::qWait(20);
        },
        [&](QWidget &) { return shown(renamed) && shown(renamed)->name == QLatin1String("Maison 29 & Fils"); },
        [&](QWidget &) {
            const TovelBrand *brand = shown(kViewVerrier);
            return brand && brand->annualPartner != partnerBefore && library.selected() == QUuid(kViewVerrier);
        },
    });
}

// A row of the refresh table for the work inside an organisation's record:
// an agency's record with a person's "Set relationship…" menu open on its
// first item and its button focused, through a read that changes nothing and
// another agency's new name: the record is built again only when what it
// shows changed.
TEST_F(BrandLibraryViewTest, TheRecordIsARowOfTheRefreshTable)
{
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    data->agencies.append(viewOrganisation(other, QStringLiteral("Northlight Agents")));
    ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
    TovelBrandLibrary library(relationships(), {TovelOrganisationKind::agency(), QUuid(kViewAgency), {}, {}, {}});
    library.selectStartingBrand();
    std::unique_ptr<BrandOrganisationRecordView> record;
    const auto agencyName = [&](const QString &id) {
        const std::optional<TovelRelationshipWorkspace> &workspace = relationships().data();
        if (workspace)
            for (const TovelBrand &agency : workspace->agencies)
                if (agency.id == QUuid(id))
                    return agency.name;
        return QString();
    };
    runScreenRefreshRow({
        "Organisation record",
        [&]() -> QWidget * {
            record = std::make_unique<BrandOrganisationRecordView>(&library);
            record->resize(560, 900);
            record->show();
            QApplication::setActiveWindow(record.get());
            return record.get();
        },
        [&](QWidget &) {
            auto *classify = record->findChild<QToolButton *>(QStringLiteral("setRelationship"));
            EXPECT_NE(classify, nullptr);
            if (!classify)
                return ScreenWork{};
            classify->setFocus(Qt::TabFocusReason);
            return ScreenWork{nullptr, openMenuOnItem(*classify->menu(), *classify, 0), nullptr, {}};
        },
        [&] { ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes)); },
        [&] {
            for (QJsonObject &row : data->agencies)
                if (row.value(QStringLiteral("id")).toString() == other)
                    row.insert(QStringLiteral("name"), QStringLiteral("Northlight & Agents"));
            ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        },
        {},
        [&](QWidget &) { return agencyName(other) == QLatin1String("Northlight & Agents"); },
        {},
    });
}

// A row of the refresh table for a person record's "Brand & representation"
// panel: its "[ + LINK ]" menu open on its first item, through a read that
// changes nothing and a new name of the brand the person works with, which
// shows in the row in place.
TEST_F(BrandLibraryViewTest, ThePanelIsARowOfTheRefreshTable)
{
    std::unique_ptr<PanelStage> stage;
    const auto rowNames = [&] {
        QStringList names;
        for (const QLabel *name : stage->view->findChildren<QLabel *>(QStringLiteral("panelRowName")))
            if (name->isVisibleTo(stage->view))
                names.append(name->text());
        return names;
    };
    runScreenRefreshRow({
        "Brand & representation panel",
        [&]() -> QWidget * {
            stage = std::make_unique<PanelStage>(relationships(), ines());
            QApplication::setActiveWindow(&stage->window);
            EXPECT_TRUE(waitUntil([&] { return stage->panel.rows().size() == 2; }));
            QApplication::processEvents();
            return &stage->window;
        },
        [&](QWidget &) {
            return ScreenWork{nullptr, openMenuOnItem(*stage->view->linkMenu(), *stage->view->linkButton(), 0), nullptr, {}};
        },
        [&] { ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes)); },
        [&] {
            for (QJsonObject &row : data->brands)
                if (row.value(QStringLiteral("id")).toString() == kViewVerrier)
                    row.insert(QStringLiteral("name"), QStringLiteral("Maison Verrier & Fils"));
            ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        },
        {},
        [&](QWidget &) { return rowNames().contains(QStringLiteral("Maison Verrier & Fils")) && rowNames().size() == 2; },
        {},
    });
}

// Reads that bring a brand the list lacked, above the operator's row and
// below it, and one that takes another away: the row the operator is on in
// the list stays the current one, the focus with it.
TEST_F(BrandLibraryViewTest, ARowComingOrGoingKeepsTheListsCurrentRow)
{
    TovelBrandLibrary library(relationships(), {});
    TovelBrandLibraryView view(&library);
    view.resize(1000, 700);
    view.show();
    QApplication::setActiveWindow(&view);
    QApplication::processEvents();
    ASSERT_EQ(listed(view), (QStringList{QStringLiteral("Atelier 2"), QStringLiteral("Atelier 10"), QStringLiteral("Maison Verrier")}));
    QListView *list = view.list();
    list->setFocus();
    list->setCurrentIndex(view.listModel()->index(1));
    const QString current = QStringLiteral("Atelier 10");
    ASSERT_EQ(list->currentIndex().data().toString(), current);
    const std::function<void()> reads[] = {
        [&] { data->brands.append(viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Atelier 1"))); },
        [&] { data->brands.append(viewOrganisation(QUuid::createUuid().toString(QUuid::WithoutBraces), QStringLiteral("Zephyr"))); },
        [&] { data->brands.removeAt(2); }, // Atelier 2
    };
    for (const auto &change : reads) {
        change();
        ASSERT_TRUE(await(relationships().refresh(), kStandInFinishes));
        QApplication::processEvents();
        EXPECT_EQ(list->currentIndex().data().toString(), current) << listed(view).join(u',').toStdString();
        EXPECT_EQ(QApplication::focusWidget(), list);
    }
}

} // namespace
} // namespace orvo::test
