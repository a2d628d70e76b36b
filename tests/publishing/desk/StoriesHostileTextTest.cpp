// The Story catalogue with the world's text in every field it shows (a
// Story's title, its concept, its owner, its Issue): it keeps to its pane,
// cuts with "…", starts right-to-left text at the leading edge and keeps its
// filters and [ NEW STORY ] in view.
#include "publishing/EditorialDeskFixture.h"

#include "publishing/catalogue/EditorialDeskStoryCatalogue.h"
#include "publishing/catalogue/views/EditorialStoryCatalogueView.h"
#include "publishing/desk/EditorialDeskState.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonObject>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace orvo::test {
namespace {

class StoriesHostileTextTest : public EditorialDeskTest
{
protected:
    std::unique_ptr<EditorialDeskStoryCatalogue> catalogue;
};

TEST_F(StoriesHostileTextTest, TheStoryCatalogueHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "StoryCatalogue";
    // The desk's pane beside the sidebar, in the smallest and the default
    // window.
    row.smallest = QSize(720, 560);
    row.standard = QSize(1030, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        data->issues.first().insert(QStringLiteral("name"), hostileText(set, 4));
        data->stories.clear();
        for (int field = 0; field < int(set.samples.size()) + 1; ++field)
            data->stories.append(QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                             {"tenant_id", localbackend::demo::kTenantIdText},
                                             {"title", hostileText(set, field)},
                                             {"concept", hostileText(set, field + 1)},
                                             {"owner_name", hostileText(set, field + 2)},
                                             {"owner_eligible", true},
                                             {"issue_id", kDeskIssueA},
                                             {"stage", "planning"},
                                             {"archived", false},
                                             {"revision", 1},
                                             {"created_at", "2026-11-02T09:00:00Z"}});
        ++data->deskRevision;
        load();
        if (desk().phase() != EditorialLoad::loaded || !desk().storyData()
            || desk().storyData()->stories.size() != data->stories.size())
            return nullptr;
        catalogue = std::make_unique<EditorialDeskStoryCatalogue>(desk());
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new EditorialStoryCatalogueView(*catalogue, [] {}, &window);
        layout->addWidget(view);
        view->refresh();
        return view;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
