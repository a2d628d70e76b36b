// The shoot editor with the world's text in every field it shows: the
// Story's title and description, the shoot's title, note and expected
// material, the day's label and the locations offered. It keeps to its
// sheet, cuts with "…", starts right-to-left text at the leading edge and
// keeps its controls in view.
#include "SharedShootsFixture.h"

#include "publishing/shoots/views/SharedShootEditor.h"
#include "support/HostileTextTable.h"

#include <QDir>

namespace orvo::test {
namespace {

class SharedShootHostileTextTest : public SharedShootsTest
{
};

TEST_F(SharedShootHostileTextTest, TheShootEditorHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "SharedShootEditor";
    // The editor's column is 580 points wide.
    row.smallest = QSize(600, 600);
    row.standard = QSize(640, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        HostileFields fields(set);
        QJsonObject storedDay = localbackend::SharedShootsStandIn::newDay({}, "", "2027-03-14", "Europe/Paris", "proposed");
        storedDay.insert("id", lowerUuidText(kShootsDay));
        fields.fill(storedDay, {"label"});
        QJsonObject stored = shootJson(kShootsShoot, "", {storedDay});
        fields.fill(stored, {"title", "note", "expected_material"});
        data->shoots.clear();
        data->links.clear();
        data->addShoot(lowerUuidText(kShootsStory), stored);
        bind();
        if (store->phase() != EditorialLoad::loaded)
            return nullptr;
        SharedShootIntent intent{QStringLiteral("edit"), shoot(), day(), 7};
        const QList<EditorialChoice> locations{{QUuid::createUuid(), fields.next()}, {QUuid::createUuid(), fields.next()}};
        return hostileHost(window, new SharedShootEditor(*store, fields.next(), fields.next(), locations, intent, [] {}));
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
