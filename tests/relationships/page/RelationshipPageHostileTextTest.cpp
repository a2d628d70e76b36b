// The relationship page with the world's text in the brand's name, the
// leads' titles, summaries and next steps, and the history's titles, notes
// and authors: it keeps to its pane, cuts with "…", starts right-to-left
// text at the leading edge and keeps its controls in view.
#include "RelationshipPageViewFixture.h"

#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonObject>

namespace orvo::test {
namespace {

class RelationshipPageHostileTextTest : public RelationshipPageViewTest
{
protected:
    // The set's texts in every field of the page's records, a sample each in turn.
    void fill(const HostileTextSet &set)
    {
        int field = 0;
        for (QJsonObject &brand : data->brands)
            brand.insert(QStringLiteral("name"), hostileText(set, field++));
        for (QJsonObject &lead : data->opportunities) {
            lead.insert(QStringLiteral("title"), hostileText(set, field++));
            lead.insert(QStringLiteral("summary"), hostileText(set, field++));
            lead.insert(QStringLiteral("next_action"), hostileText(set, field++));
        }
        for (QJsonObject &entry : data->events) {
            entry.insert(QStringLiteral("title"), hostileText(set, field++));
            entry.insert(QStringLiteral("detail"), hostileText(set, field++));
            entry.insert(QStringLiteral("actor_name"), hostileText(set, field++));
        }
    }
};

TEST_F(RelationshipPageHostileTextTest, ThePageHoldsTheWorldsText)
{
    // The page opens as a sheet the size of the brand library or Leads page
    // it is opened from: at the console's least window (960 px) beside the
    // sidebar at its widest (250 px) that is some 710 px, so 700 at least.
    const HostileTextRow row = hostileRow(
        "RelationshipPage", QSize(700, 600), QSize(1000, 720), [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            fill(set);
            if (!loaded())
                return nullptr;
            return hostileHost(window, new TovelRelationshipWorkspaceView(inputs(coverEntry(), window.size()), &window));
        });
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
