// The organisation link sheet (its search, the organisations offered and the
// one chosen) and the new organisation's editor with the world's text in the
// organisations' names, the search and the name typed: each keeps to its
// sheet, cuts with "…", starts right-to-left text at the leading edge, in
// its fields too, and keeps its controls in view.
#include "BrandLibraryViewFixture.h"

#include "relationships/brands/TovelBrandEditor.h"
#include "relationships/brands/TovelContactBrandAssociations.h"
#include "relationships/brands/TovelPersonAssociation.h"
#include "relationships/views/brands/TovelContactBrandAssociationsView.h"
#include "support/HostileTextTable.h"

#include <QDir>

#include <memory>
#include <optional>
#include <vector>

namespace orvo::test {
namespace {

TEST_F(BrandLibraryViewTest, TheOrganisationSheetsHoldTheWorldsText)
{
    std::vector<std::unique_ptr<TovelContactBrandAssociations>> panels;
    const auto destination = [&](std::optional<TovelAssociationPage> page) {
        return [&, page](QWidget &window, const HostileTextSet &set) -> QWidget * {
            for (qsizetype i = 0; i < data->brands.size(); ++i)
                data->brands[i].insert(QStringLiteral("name"), hostileText(set, static_cast<int>(i)));
            data->agencies = {viewOrganisation(kViewAgency, hostileText(set, 1))};
            if (!await(relationships().refresh(), kStandInFinishes))
                return nullptr;
            panels.push_back(std::make_unique<TovelContactBrandAssociations>(
                TovelContactBrandAssociations::Inputs{true, true, ines(), &relationships(), {}, nullptr, {}, {}, {}, {}}));
            TovelContactBrandAssociations &panel = *panels.back();
            panel.startLink(TovelOrganisationKind::brand());
            // A search that finds the organisation named by the set's second text.
            panel.draft().query = hostileText(set, 1);
            if (page)
                panel.navigate(*page);
            auto *shown = hostileHost(window, new TovelOrganisationDestination(&panel, &window));
            const bool ready = waitUntil(
                [&] { return page == TovelAssociationPage::create ? shown->createPage() != nullptr : shown->linkPage() != nullptr; },
                kStandInFinishes);
            if (!ready)
                return nullptr;
            if (TovelBrandEditor *editor = shown->createPage())
                editor->setName(hostileText(set, 2));
            return shown;
        };
    };
    // The sheets are 520 px wide at least, as the console shows them.
    const HostileTextRow rows[] = {
        hostileRow("OrganisationLink", QSize(520, 560), QSize(560, 760), destination(std::nullopt)),
        hostileRow("OrganisationCreate", QSize(520, 560), QSize(560, 760), destination(TovelAssociationPage::create)),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
}

} // namespace
} // namespace orvo::test
