// The send, cancel and crew sheets with the world's text in what they show:
// the sheet's production, the service's refusal of a send, a kept reason
// for a cancellation, and a crew member's name, role, place, phone and note.
// Each keeps to its sheet, cuts with "…" or wraps, and its controls stay in
// view.
#include "publishing/callsheets/CallSheetViewsFixture.h"

#include "support/HostileTextTable.h"

#include <QDir>
#include <QVBoxLayout>

#include <functional>

namespace orvo::test {
namespace {

class CallSheetSheetsHostileTextTest : public CallSheetViewsTest
{
protected:
    // An active sheet whose production and crew member carry the set's
    // texts, read from the stand-in and selected.
    bool storedSheet(const HostileTextSet &set)
    {
        const QUuid id = addSheet({{"status", "active"},
                                   {"is_sendable", true},
                                   {"production_title", hostileText(set, 0)},
                                   {"client_name", hostileText(set, 1)}});
        addCrew(id, {{"full_name", hostileText(set, 2)}, {"email", "crew@example.test"}, {"phone", "+33 6 00 00 00 01"}});
        reload();
        store->select(id);
        return store->selectedSheet() && run(store->loadCrew(id)) && !store->crew.isEmpty();
    }
};

TEST_F(CallSheetSheetsHostileTextTest, TheSheetsHoldTheWorldsText)
{
    struct Sheet
    {
        const char *name;
        std::function<QWidget *(QWidget &, const HostileTextSet &)> make;
    };
    const Sheet sheets[] = {
        {"CallSheetSendSheet",
         [this](QWidget &window, const HostileTextSet &set) -> QWidget * {
             store->beginSend(*store->selectedSheet());
             store->sendError = hostileText(set, 3);
             return new CallSheetSendSheet(CallSheetSendSheet::Kind::send, *store, context(), nullptr, &window);
         }},
        {"CallSheetCancelSheet",
         [this](QWidget &window, const HostileTextSet &set) -> QWidget * {
             store->cancelReason = hostileText(set, 3);
             return new CallSheetCancelSheet(*store, context(), nullptr, &window);
         }},
        {"CallSheetCrewSheet",
         [this](QWidget &window, const HostileTextSet &set) -> QWidget * {
             store->beginCrewEdit(store->crew.at(0));
             int field = 3;
             for (QString CallSheetCrewDraft::*text :
                  {&CallSheetCrewDraft::roleLabel, &CallSheetCrewDraft::callLocationName,
                   &CallSheetCrewDraft::callLocationAddress, &CallSheetCrewDraft::personalNote})
                 store->crewDraft.*text = hostileText(set, field++);
             return new CallSheetCrewSheet(true, *store, context(), nullptr, &window);
         }},
    };
    for (const Sheet &sheet : sheets) {
        SCOPED_TRACE(sheet.name);
        HostileTextRow row;
        row.name = sheet.name;
        row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
            if (!storedSheet(set))
                return nullptr;
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            QWidget *shown = sheet.make(window, set);
            layout->addWidget(shown);
            return shown;
        };
        // A sheet keeps the size it takes, in any window.
        row.smallest = row.standard = QSize(520, 640);
        runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
    }
}

} // namespace
} // namespace orvo::test
