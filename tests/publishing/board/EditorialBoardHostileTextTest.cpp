// The Issue board's sheets with the world's text in every field they show:
// the chapters' and positions' titles of a board, the Issues a new one may
// copy, and a position being edited. Each keeps to its sheet, cuts with "…",
// starts right-to-left text at the leading edge and keeps its controls in
// view.
#include "publishing/board/EditorialBoardFixture.h"

#include "publishing/DeskHostileText.h"
#include "publishing/board/EditorialBoardStructureForm.h"
#include "publishing/board/views/EditorialBoardNewIssueFormView.h"
#include "publishing/board/views/EditorialBoardStructureFormView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonArray>

namespace orvo::test {
namespace {

class EditorialBoardHostileTextTest : public EditorialBoardTest
{
protected:
    // The desk's records and Issue A's board given the set's texts, loaded.
    bool loadTheWorldsText(const HostileTextSet &set)
    {
        giveTheDeskTheWorldsText(*data, set);
        HostileFields fields(set);
        QJsonObject stored = data->boards.value(kDeskIssueA);
        for (const char *list : {"chapters", "slots"}) {
            QJsonArray rows = stored.value(QLatin1String(list)).toArray();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                QJsonObject row = rows.at(i).toObject();
                fields.fill(row, {"title"});
                rows.replace(i, row);
            }
            stored.insert(QLatin1String(list), rows);
        }
        stored.insert(QStringLiteral("revision"), stored.value(QStringLiteral("revision")).toInteger() + 1);
        data->boards.insert(kDeskIssueA, stored);
        loaded();
        if (desk().selectedIssue() != QUuid(kDeskIssueA))
            return false;
        refresh();
        return board().phase() == EditorialLoad::loaded && board().record().has_value();
    }
};

TEST_F(EditorialBoardHostileTextTest, TheBoardsSheetsHoldTheWorldsText)
{
    const struct
    {
        const char *name;
        QSize smallest;
        std::function<QWidget *(QWidget &window)> make;
    } sheets[] = {
        // The new Issue's sheet is 600 points wide.
        {"BoardNewIssue", {600, 560},
         [this](QWidget &window) -> QWidget * {
             return hostileHost(window, new EditorialBoardNewIssueFormView(desk(), [] {}));
         }},
        // A position of the board being renamed, in its chapter.
        {"BoardStructure", {520, 560},
         [this](QWidget &window) -> QWidget * {
             EditorialBoardEditor editor = EditorialBoardEditor::make(QStringLiteral("slot"));
             for (const EditorialBoardSlot &slot : board().record()->slotList)
                 if (slot.id == QUuid(kBoardSlotCover))
                     editor.slot = slot;
             if (!editor.slot)
                 return nullptr;
             return hostileHost(window, new EditorialBoardStructureFormView(desk(), board(), editor, [] {}));
         }},
    };
    for (const auto &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        HostileTextRow row;
        row.name = sheet.name;
        row.smallest = sheet.smallest;
        row.standard = QSize(640, 760);
        row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            return loadTheWorldsText(set) ? sheet.make(window) : nullptr;
        };
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
}

} // namespace
} // namespace orvo::test
