#pragma once

#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "directory/views/module/DirectoryModule.h"
#include "platform/json/UuidText.h"
#include "support/KeyboardTable.h"
#include "support/SheetGateFlip.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

#include <algorithm>
#include <optional>

namespace orvo::test {

// The Directory in the console's shell once its contacts are read.
inline DirectoryModule *directoryFrame(KeyboardConsole &console)
{
    console.shell(TovelModule::directory);
    DirectoryModule *frame = console.stage().moduleView<DirectoryModule>();
    DirectoryState &store = console.session().directoryState();
    if (!frame || !waitUntil([&] { return !store.connectionsLoading() && !store.legacyContacts().isEmpty(); },
                             kStandInFinishes))
        return nullptr;
    return frame;
}

// A record of the demo Directory in the inspector, once its page is built
// and its sections have read; the shell's window.
inline QWidget *directoryRecord(KeyboardConsole &console, DirectorySelection selection, const char *pageName)
{
    DirectoryModule *frame = directoryFrame(console);
    if (!frame)
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    store.setSelection(selection);
    store.setInspectorPresented(true);
    QWidget *page = nullptr;
    waitUntil(
        [&] {
            page = frame->findChild<QWidget *>(QString::fromLatin1(pageName));
            return page && page->isVisible() && !page->findChildren<QAbstractButton *>().isEmpty();
        },
        kStandInFinishes);
    // Sections fill in as their reads answer.
    pauseFor(std::chrono::milliseconds(400));
    return page ? frame->window() : nullptr;
}

// The one sheet shown over the shell, once it is up: its dialog.
inline QWidget *shownSheetWindow(KeyboardConsole &console)
{
    SheetHost *sheet = nullptr;
    waitUntil(
        [&] { return (sheet = shownSheetUnder(console.stage().shell())) && sheet->dialog() && sheet->dialog()->isVisible(); },
        kStandInFinishes);
    if (!sheet)
        return nullptr;
    pauseFor(std::chrono::milliseconds(200));
    return sheet->dialog();
}

// The content of type T of the sheet shown over the shell, once it is up.
template <typename T>
T *shownSheetContent(KeyboardConsole &console)
{
    T *content = nullptr;
    waitUntil(
        [&] {
            SheetHost *sheet = shownSheetUnder(console.stage().shell());
            content = sheet && sheet->dialog() && sheet->dialog()->isVisible() ? sheet->dialog()->findChild<T *>()
                                                                               : nullptr;
            return content != nullptr;
        },
        kStandInFinishes);
    return content;
}

// A shown button of `root` by its accessible name.
inline QAbstractButton *namedButton(QWidget &root, const QString &name)
{
    for (QAbstractButton *button : root.findChildren<QAbstractButton *>()) {
        if (button->isVisible() && keyboard_detail::accessibleName(*button) == name)
            return button;
    }
    return nullptr;
}

inline bool recordedInBook(const DirectoryState &store, const QString &memberId)
{
    return std::any_of(store.legacyContacts().cbegin(), store.legacyContacts().cend(), [&](const LegacyContact &c) {
        return c.orvoMemberId && uuidText(*c.orvoMemberId).compare(memberId, Qt::CaseInsensitive) == 0;
    });
}

inline bool connected(const DirectoryMember &member)
{
    return member.relationshipStatus == QLatin1String("confirmed") || member.relationshipStatus == QLatin1String("direct");
}

// A connected member of whom the workspace keeps no record.
inline std::optional<DirectoryMember> unrecordedConnection(const DirectoryState &store)
{
    for (const DirectoryMember &member : store.connections()) {
        if (connected(member) && !recordedInBook(store, member.memberId))
            return member;
    }
    return std::nullopt;
}

// A connected member's page in the inspector.
inline QWidget *memberPage(KeyboardConsole &console)
{
    if (!directoryFrame(console))
        return nullptr;
    const std::optional<DirectoryMember> member = unrecordedConnection(console.session().directoryState());
    if (!member)
        return nullptr;
    return directoryRecord(console, {DirectorySelection::Kind::member, member->memberId, {}, {}, {}}, "memberDetail");
}

// The page of a contact of the book linked to a member.
inline QWidget *linkedContactPage(KeyboardConsole &console)
{
    if (!directoryFrame(console))
        return nullptr;
    DirectoryState &store = console.session().directoryState();
    for (const LegacyContact &contact : store.legacyContacts()) {
        if (!contact.orvoMemberId || contact.archivedAt)
            continue;
        for (const DirectoryMember &member : store.connections()) {
            if (QUuid::fromString(member.memberId) == *contact.orvoMemberId)
                return directoryRecord(console,
                                       {DirectorySelection::Kind::linkedContact, member.memberId, uuidText(contact.id),
                                        {}, {}},
                                       "linkedContactDetail");
        }
    }
    return nullptr;
}

} // namespace orvo::test
