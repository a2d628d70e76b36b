// The guest list's add and group sheets, opened in the console's shell as the
// event's toolbar opens them, each with its send held at the stand-in while
// every way out is tried: the sheet stays saying why, and the answer lands in
// it (the hit added, the group added or saved, or the refusal told).
#include "GuestListTestSupport.h"

#include "events/guestlist/AddGuestSheetModels.h"
#include "events/views/guests/AddGuestSheets.h"
#include "events/views/guests/GroupSheets.h"
#include "events/views/guests/GuestSheetsPresenter.h"
#include "support/SheetHeldWhileSending.h"
#include "support/ShellSheetStage.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace orvo::test {
namespace {

class GuestSheetsHeldWhileSendingTest : public GuestListTest
{
};

GuestSearchSheet *searchSheet(SheetHost &sheet)
{
    return qobject_cast<GuestSearchSheet *>(sheet.content());
}

// The sheet's own way out: the search sheets' [ CLOSE ], the group sheets' [ CANCEL ].
QAbstractButton *ownClose(SheetHost &sheet)
{
    if (!sheet.content())
        return nullptr;
    if (auto *close = sheet.content()->findChild<QAbstractButton *>(QStringLiteral("closeSheet")))
        return close;
    for (QAbstractButton *button : sheet.content()->findChildren<QAbstractButton *>()) {
        if (button->text() == QLatin1String("[ CANCEL ]"))
            return button;
    }
    return nullptr;
}

TEST_F(GuestSheetsHeldWhileSendingTest, EveryAddAndGroupSheetStaysUntilItsAnswerComes)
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
        r.ownClose = ownClose;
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
    // The group sheets: one group of two added to the event, the list saved
    // as a group under a name typed; each closes itself once it is done.
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    const QJsonObject zora = addMember(QStringLiteral("Zora Held"));
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                 {"tenant_id", uuidText(events->tenant())},
                                 {"name", "Held Press"},
                                 {"description", "Editors"},
                                 {"members", QJsonArray{QJsonObject{{"member_id", zora.value("member_id")}}}}});
    const auto groupRow = [&](const char *name, bool refused) {
        SheetHeldWhileSendingRow r;
        r.name = name;
        r.procedure = QStringLiteral("orvo_console_add_group_to_event");
        if (refused)
            r.refusedWith = QStringLiteral("P0001");
        r.open = [&]() -> SheetHost * {
            store->showAddGroupSheet = true;
            store->publish();
            SheetHost *sheet = sheets->sheet(P::addGroup);
            AddGroupSheet *content = nullptr;
            const bool ready = waitUntil([&] {
                content = sheet ? qobject_cast<AddGroupSheet *>(sheet->content()) : nullptr;
                return content && sheet->isShown() && content->groupRows().size() == 1;
            });
            if (!ready)
                return nullptr;
            content->groupRows().first()->click();
            return waitUntil([&] { return content->addButton()->isEnabled(); }) ? sheet : nullptr;
        };
        r.send = [](SheetHost &sheet) { qobject_cast<AddGroupSheet *>(sheet.content())->addButton()->click(); };
        r.ownClose = ownClose;
        r.ended = [refused](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *content = qobject_cast<AddGroupSheet *>(sheet.content());
            return sheet.isShown() && content && !sheet.refusesClose() && !content->failureText().isEmpty();
        };
        return r;
    };
    const auto saveRow = [&](const char *name, const QString &typed, bool refused) {
        SheetHeldWhileSendingRow r;
        r.name = name;
        r.procedure = QStringLiteral("orvo_console_create_group_from_event");
        if (refused)
            r.refusedWith = QStringLiteral("P0001");
        r.open = [&, typed]() -> SheetHost * {
            store->showSaveAsGroupSheet = true;
            store->publish();
            SheetHost *sheet = sheets->sheet(P::saveAsGroup);
            SaveAsGroupSheet *content = nullptr;
            if (!waitUntil([&] {
                    content = sheet ? qobject_cast<SaveAsGroupSheet *>(sheet->content()) : nullptr;
                    return content && sheet->isShown();
                }))
                return nullptr;
            typeInto(content->nameField(), typed);
            return waitUntil([&] { return content->saveButton()->isEnabled(); }) ? sheet : nullptr;
        };
        r.send = [](SheetHost &sheet) { qobject_cast<SaveAsGroupSheet *>(sheet.content())->saveButton()->click(); };
        r.ownClose = ownClose;
        r.ended = [refused, typed](SheetHost &sheet) {
            if (!refused)
                return !sheet.isShown();
            auto *content = qobject_cast<SaveAsGroupSheet *>(sheet.content());
            return sheet.isShown() && content && !sheet.refusesClose() && !content->errorText().isEmpty()
                   && content->nameField()->text() == typed;
        };
        return r;
    };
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
        groupRow("add group", false),
        groupRow("add group, refused", true),
        saveRow("save as group", QStringLiteral("Held Board"), false),
        saveRow("save as group, refused", QStringLiteral("Held Table"), true),
    };
    for (const SheetHeldWhileSendingRow &r : rows) {
        runSheetHeldWhileSendingRow(standIn, *stage.shell().window(), r);
        // Closed as the operator closes it, once its add has ended: its
        // dismissal is over before the next row opens one.
        constexpr P::Sheet kSheets[] = {P::addContact, P::addMember, P::addLegacy, P::addGroup, P::saveAsGroup};
        for (const P::Sheet which : kSheets) {
            SheetHost *sheet = sheets->sheet(which);
            if (QAbstractButton *close = sheet->isShown() ? ownClose(*sheet) : nullptr)
                close->click();
        }
        ASSERT_TRUE(waitUntil([&] {
            return !store->showAddContactSheet && !store->showAddGuestSheet && !store->showAddLegacyGuestSheet
                   && !store->showAddGroupSheet && !store->showSaveAsGroupSheet
                   && std::none_of(std::begin(kSheets), std::end(kSheets),
                                   [&](P::Sheet which) { return sheets->sheet(which)->isShown(); });
        }));
    }
}

} // namespace
} // namespace orvo::test
