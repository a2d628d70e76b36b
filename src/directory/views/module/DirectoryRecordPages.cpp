/*
 * Turns a selection into the matching record view, reading only the ids that its kind calls for.
 * Contact ids are parsed to a UUID first, while member, group and invite ids are passed on as they
 * are.
 */
#include "directory/views/module/DirectoryRecordPages.h"

#include "directory/DirectoryStateTypes.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/InviteDetailView.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/members/LinkedContactDetailView.h"
#include "directory/views/members/MemberDetailView.h"

#include <QUuid>

namespace orvo {

QWidget *makeDirectoryRecordView(DirectoryState &state, const DirectorySelection &selection,
                                 std::function<TovelImageCache *()> images, QWidget *parent)
{
    // Calling an empty std::function would throw, so a caller without images gets a null cache
    // instead.
    TovelImageCache *cache = images ? images() : nullptr;
    // The record views follow the workspace's gate themselves: a flag taken
    // here would keep a page opened while paused or read-only locked after
    // the way back.
    constexpr bool readOnly = false;
    switch (selection.kind) {
    case DirectorySelection::Kind::member:
        return new MemberDetailView(state, selection.memberId, cache, readOnly, parent);
    case DirectorySelection::Kind::legacyContact: {
        const QUuid id = QUuid::fromString(selection.legacyContactId);
        // QUuid::fromString gives a null id for malformed text, so such a selection ends here
        // without a page.
        if (id.isNull())
            return nullptr;
        return new LegacyContactDetailView(state, id, false, cache, readOnly, parent);
    }
    case DirectorySelection::Kind::linkedContact: {
        const QUuid id = QUuid::fromString(selection.legacyContactId);
        if (id.isNull())
            return nullptr;
        return new LinkedContactDetailView(state, selection.memberId, id, false, cache, readOnly, parent);
    }
    case DirectorySelection::Kind::group:
        // The group view takes the provider itself, not the cache. Moving it is fine because
        // images() was already called above and no later code uses it.
        return new GroupDetailView(state, selection.groupId, std::move(images), parent);
    case DirectorySelection::Kind::invite:
        return new InviteDetailView(state, selection.inviteId, parent);
    }
    // Reached only if kind holds a value outside the cases above.
    return nullptr;
}

} // namespace orvo
