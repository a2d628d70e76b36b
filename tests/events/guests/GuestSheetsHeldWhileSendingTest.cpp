// The guest list's add sheets, opened in the console's shell as the event's
// toolbar opens them, each with one hit's add held at the stand-in while
// every way out is tried: the sheet stays saying why, and the answer lands in
// it (the hit added, or the refusal told).
#include "GuestListTestSupport.h"

#include "events/guestlist/AddGuestSheetModels.h"
#include "events/views/guests/AddGuestSheets.h"
#include "events/views/guests/GuestSheetsPresenter.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"

#include <QAbstractButton>
#include <QLineEdit>

namespace orvo::test {
namespace {

class GuestSheetsHeldWhileSendingTest : public GuestListTest
{
};

GuestSearchSheet *searchSheet(SheetHost &sheet)
{
    return qobject_cast<GuestSearchSheet *>(sheet.content());
}

TEST_F(GuestSheetsHeldWhileSendingTest, EveryAddSheetStaysUntilItsAddAnswers)
{
    ShellSheetStage stage(*session, TovelModule::events);
    const QUuid event = addEvent(QStringLiteral("Held Supper"));
    openAndLoad(event);
    ASSERT_TRUE(store->selectedEvent.has_value());
    GuestSheetsPresenter *sheets = stage.moduleView<GuestSheetsPresenter>();
    ASSERT_NE(sheets, nullptr) << "the event's detail in the shell presents the guest sheets";
    for (const char *name : {"Quentin Held", "Quinn Held", "Quilla Held", "Quade Held"})
        addMember(QString::fromLatin1(name));
    for (const char *name : {"Xavia Held", "Xeno Held", "Xilda Held", "Xerxes Held"})
        addContact(QString::fromLatin1(name));

    // Each row searches for one hit of its own, so an earlier row's guest is
    // never the one added again.
    const auto row = [&](const char *name, bool EventsState::*flag, GuestSheetsPresenter::Sheet which,
                         const char *procedure, const QString &search, bool refused) {
        SheetHeldWhileSendingRow r;
        r.name = name;
        r.procedure = QString::fromLatin1(procedure);
        if (refused)
            r.refusedWith = QStringLiteral("P0001");
        r.open = [=, this]() -> SheetHost * {
            store->*flag = true;
            store->publish();
            SheetHost *sheet = sheets->sheet(which);
            GuestSearchSheet *content = nullptr;
            if (!sheet || !waitUntil([&] { return (content = searchSheet(*sheet)) != nullptr && sheet->isShown(); })) {
                ADD_FAILURE() << "no sheet: " << (sheet != nullptr) << " requested " << (sheet && sheet->isRequested())
                              << " held " << (sheet && sheet->isHeldBack());
                return nullptr;
            }
            typeInto(content->searchField(), search);
            const bool hit = waitUntil([&] {
                const QList<QAbstractButton *> adds = content->addButtons();
                return adds.size() == 1 && adds.first()->isEnabled();
            });
            if (!hit)
                ADD_FAILURE() << "hits: " << content->hitTexts().join(u'|').toStdString() << " search: "
                              << content->searchField()->text().toStdString() << " shown: " << sheet->isShown();
            return hit ? sheet : nullptr;
        };
        r.send = [](SheetHost &sheet) {
            GuestSearchSheet *content = searchSheet(sheet);
            ASSERT_NE(content, nullptr);
            ASSERT_EQ(content->addButtons().size(), 1);
            content->addButtons().first()->click();
        };
        r.ownClose = [](SheetHost &sheet) {
            return sheet.content() ? sheet.content()->findChild<QAbstractButton *>(QStringLiteral("closeSheet")) : nullptr;
        };
        // Added or refused, the sheet stays open and says which; the search
        // as typed stays in it.
        r.ended = [search](SheetHost &sheet) {
            GuestSearchSheet *content = searchSheet(sheet);
            return sheet.isShown() && content && !sheet.refusesClose() && !content->messageText().isEmpty()
                   && content->searchField()->text() == search;
        };
        return r;
    };
    using P = GuestSheetsPresenter;
    const SheetHeldWhileSendingRow rows[] = {
        row("add contact, a member", &EventsState::showAddContactSheet, P::addContact, "orvo_console_add_guest",
            QStringLiteral("quentin"), false),
        row("add contact, a workspace contact", &EventsState::showAddContactSheet, P::addContact,
            "orvo_tovel_add_legacy_guest", QStringLiteral("xavia"), false),
        row("add member", &EventsState::showAddGuestSheet, P::addMember, "orvo_console_add_guest",
            QStringLiteral("quinn"), false),
        row("add legacy guest", &EventsState::showAddLegacyGuestSheet, P::addLegacy, "orvo_tovel_add_legacy_guest",
            QStringLiteral("xeno"), false),
        row("add member, refused", &EventsState::showAddGuestSheet, P::addMember, "orvo_console_add_guest",
            QStringLiteral("quilla"), true),
        row("add legacy guest, refused", &EventsState::showAddLegacyGuestSheet, P::addLegacy,
            "orvo_tovel_add_legacy_guest", QStringLiteral("xilda"), true),
    };
    for (const SheetHeldWhileSendingRow &r : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage.shell().window(), r);
        // Closed as the operator closes it, once its add has ended: its
        // dismissal is over before the next row opens one.
        for (const P::Sheet which : {P::addContact, P::addMember, P::addLegacy}) {
            SheetHost *sheet = sheets->sheet(which);
            if (QAbstractButton *close = sheet->isShown() && sheet->content()
                    ? sheet->content()->findChild<QAbstractButton *>(QStringLiteral("closeSheet"))
                    : nullptr)
                close->click();
        }
        ASSERT_TRUE(waitUntil([&] {
            return !store->showAddContactSheet && !store->showAddGuestSheet && !store->showAddLegacyGuestSheet
                   && !sheets->sheet(P::addContact)->isShown() && !sheets->sheet(P::addMember)->isShown()
                   && !sheets->sheet(P::addLegacy)->isShown();
        }));
    }
}

} // namespace
} // namespace orvo::test
