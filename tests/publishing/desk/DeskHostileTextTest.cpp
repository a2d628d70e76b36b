// The Editorial Desk's shortlist with a person's record open beside it, with
// the world's text in every field they show: the Issues' names, the people's
// names, cities, roles, addresses and numbers, who suggested them, and the
// Stories they are considered for. The desk keeps to its pane, cuts with "…",
// starts right-to-left text at the leading edge and keeps its header's and
// the record's controls in view.
#include "DeskViewFixture.h"

#include "publishing/DeskHostileText.h"
#include "support/HostileTextTable.h"

#include <QDir>

namespace orvo::test {
namespace {

class DeskHostileTextTest : public DeskViewTest
{
};

TEST_F(DeskHostileTextTest, TheShortlistAndAPersonsRecordHoldTheWorldsText)
{
    HostileTextRow row;
    row.name = "EditorialDesk";
    // The desk's pane beside the sidebar, in the smallest and the default
    // window.
    row.smallest = QSize(720, 560);
    row.standard = QSize(1030, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        giveTheDeskTheWorldsText(*data, set);
        EditorialDeskState::Filters filters = desk().filters();
        filters.inspectorVisible = true;
        desk().setFilters(filters);
        load();
        auto *shown = hostileHost(window, new EditorialDeskView(desk(), inputs()));
        shown->lifecycle().setSleep(sleeps.sleep());
        window.show();
        if (!waitUntil([&] { return desk().phase() == EditorialLoad::loaded && desk().canWrite(); }, kStandInFinishes))
            return nullptr;
        desk().selectEntry(QUuid(kDeskEntryAda));
        const bool inspected = waitUntil([&] {
            auto *inspector = shown->findChild<QWidget *>(QStringLiteral("contributorInspector"));
            return inspector && inspector->isVisible();
        }, kStandInFinishes);
        return inspected ? shown : nullptr;
    };
    // The record's column leaves the shortlist its 360 px while its filter
    // bar needs some 650 whatever the texts: the chips at its end are cut.
    for (const char *chip : {"disciplineFilter", "[Location]"})
        row.knownFaults.push_back({nullptr,
                                   "at the smallest window the record's column leaves the shortlist 360 px, its filter "
                                   "bar needs some 650: the discipline and city chips are cut (a layout fault, not the text's)",
                                   chip, 720});
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
