// The brand library's organisation page with the world's text in its name,
// website, people's names and roles: it keeps to its pane, cuts with "…",
// starts right-to-left text at the leading edge and keeps copy, edit and the
// people's controls in view.
#include "BrandLibraryViewFixture.h"

#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/brands/BrandOrganisationRecordView.h"
#include "relationships/views/brands/TovelBrandLibraryView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace orvo::test {
namespace {

TEST_F(BrandLibraryViewTest, TheOrganisationPageHoldsTheWorldsText)
{
    std::vector<std::unique_ptr<TovelBrandLibrary>> libraries;
    HostileTextRow row;
    row.name = "BrandOrganisationPage";
    row.smallest = QSize(420, 600);
    row.standard = QSize(760, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        data->brands[1].insert(QStringLiteral("name"), hostileText(set, 0));
        data->brands[1].insert(QStringLiteral("website"), QStringLiteral("https://example.com/") + QString(60, u'x'));
        data->associations = {viewLink(kViewVerrier, QStringLiteral("works_for"), hostileText(set, 1),
                                       viewPerson(hostileText(set, 2), kViewContact)),
                              viewLink(kViewVerrier, QStringLiteral("associated_with"), hostileText(set, 3),
                                       viewPerson(hostileText(set, 4)))};
        if (!await(relationships().refresh(), kStandInFinishes))
            return nullptr;
        libraries.push_back(std::make_unique<TovelBrandLibrary>(
            relationships(), TovelBrandLibrary::Opener{TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}}));
        libraries.back()->selectStartingBrand();
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *record = new BrandOrganisationRecordView(libraries.back().get(), &window);
        layout->addWidget(record);
        return record;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

// The whole library, its organisations' list beside the open one's page,
// with the world's text in the organisations' names as well.
TEST_F(BrandLibraryViewTest, TheLibraryHoldsTheWorldsText)
{
    std::vector<std::unique_ptr<TovelBrandLibrary>> libraries;
    HostileTextRow row;
    row.name = "BrandLibrary";
    // Its list's and page's least widths side by side.
    row.smallest = QSize(644, 600);
    row.standard = QSize(1100, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        for (qsizetype i = 0; i < data->brands.size(); ++i)
            data->brands[i].insert(QStringLiteral("name"), hostileText(set, static_cast<int>(i)));
        data->brands[1].insert(QStringLiteral("website"), QStringLiteral("https://example.com/") + QString(60, u'x'));
        data->associations = {viewLink(kViewVerrier, QStringLiteral("works_for"), hostileText(set, 1),
                                       viewPerson(hostileText(set, 2), kViewContact)),
                              viewLink(kViewVerrier, QStringLiteral("associated_with"), hostileText(set, 3),
                                       viewPerson(hostileText(set, 4)))};
        if (!await(relationships().refresh(), kStandInFinishes))
            return nullptr;
        libraries.push_back(std::make_unique<TovelBrandLibrary>(
            relationships(), TovelBrandLibrary::Opener{TovelOrganisationKind::brand(), QUuid(kViewVerrier), {}, {}, {}}));
        libraries.back()->selectStartingBrand();
        return hostileHost(window, new TovelBrandLibraryView(libraries.back().get(), {}, &window));
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
