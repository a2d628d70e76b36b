// The opportunity editor's due date with the computer in one zone and
// another: a due date is a calendar day no zone moves, on the day clocks go
// forward or back too, and a timestamp sent for one is the day it writes.
#include "LeadsViewFixture.h"

#include "relationships/leads/TovelOpportunityEditor.h"
#include "relationships/views/leads/OpportunityEditorView.h"
#include "support/ShownTimesTable.h"

#include <QDateEdit>
#include <QJsonObject>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

namespace orvo::test {
namespace {

class OpportunityEditorShownTimesTest : public LeadsViewTest
{
protected:
    // What the editor's due date field shows for the lead due on `due`.
    QString dueShown(const char *due)
    {
        data->opportunities.first().insert(QStringLiteral("due_date"), QString::fromLatin1(due));
        if (!loaded())
            return QStringLiteral("(not loaded)");
        const std::optional<TovelOpportunity> opened = lead(kStateLead);
        const std::optional<TovelContinuingRelationship> held = relationship(kStateRelationship);
        if (!opened || !held)
            return QStringLiteral("(no lead)");
        TovelOpportunityEditor editor(*store, *opened, *held, [] {});
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *view = new OpportunityEditorView(&editor, hooks().owners(), &window);
        layout->addWidget(view);
        window.show();
        auto *field = view->findChild<QDateEdit *>(QStringLiteral("editorDue"));
        if (!field || !waitUntil([field] { return field->isVisible(); }, kStandInFinishes))
            return QStringLiteral("(no due date shown)");
        return field->text();
    }
};

TEST_F(OpportunityEditorShownTimesTest, TheDueDateIsTheDayWritten)
{
    const char *editor = shownOn<OpportunityEditorView>();
    const std::vector<ShownTimeRow> rows{
        {editor, "due on the day clocks go forward, seen west of UTC", "America/Los_Angeles",
         [&] { return dueShown("2026-03-08"); }, QStringLiteral("2026-03-08")},
        {editor, "due on the day clocks go back, seen east of UTC", "Asia/Tokyo", [&] { return dueShown("2026-11-01"); },
         QStringLiteral("2026-11-01")},
        {editor, "due on New Year's Day, seen where it is still the year before", "Pacific/Pago_Pago",
         [&] { return dueShown("2027-01-01"); }, QStringLiteral("2027-01-01")},
        {editor, "a timestamp sent for the day, the day it writes", "Europe/Paris",
         [&] { return dueShown("2026-06-05T23:30:00-05:00"); }, QStringLiteral("2026-06-05")},
    };
    for (const ShownTimeRow &row : rows) {
        SCOPED_TRACE(row.what);
        runShownTimeRow(row);
    }
}

} // namespace
} // namespace orvo::test
