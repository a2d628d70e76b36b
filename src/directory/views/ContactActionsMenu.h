#pragma once

#include "directory/records/UnifiedContact.h"

#include <QList>
#include <QString>

#include <functional>

class QMenu;

namespace orvo {

class DirectoryScreenState;

// One entry of a contact's actions menu; a separator has an empty id.
struct ContactMenuItem
{
    enum class Action {
        separator, vipOn, vipOff, upgrade, downgrade, disconnect, createRecord, edit, archive, link, connect, pending,
        findAndLink, unlink
    };
    Action action = Action::separator;
    QString caption;
    QString symbol;
    bool destructive = false;
    bool alwaysDisabled = false;
};

// The items that fit a contact, in order, separators included.
QList<ContactMenuItem> contactMenuItems(const UnifiedContact &contact);

// Fills `menu` with the contact's items. Each item starts its operation
// through the screen state (which keeps the running and failed states), or
// raises its sheet (the record first, then the flag); "Archive" only calls
// `archive` with the contact, for the page's confirmation. In a read-only
// workspace every item is shown disabled; an item whose operation the store
// does not offer is disabled too. The items capture the contact as it is now.
void populateContactMenu(QMenu &menu, const UnifiedContact &contact, bool readOnly, DirectoryScreenState &screen,
                         std::function<void(const LegacyContact &)> archive);

} // namespace orvo
