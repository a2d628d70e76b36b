#pragma once

#include "directory/records/LegacyContact.h"
#include "directory/records/MemberRecords.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <optional>

namespace orvo {

class DirectoryState;

// The people the add-members sheet offers: members of the workspace's
// directory and its legacy contacts, each searched on the server (at most 50).
// A kind whose read failed is empty.
struct GroupSheetCandidates
{
    QList<DirectoryMember> members;
    QList<LegacyContact> legacy;
};
QCoro::Task<GroupSheetCandidates> loadGroupSheetCandidates(const DirectoryState &state, std::optional<QString> query);

// Creates a group for the group picker without touching the store's action
// flags; answers the new group's id and throws the create's error.
QCoro::Task<QString> createPickerGroup(const DirectoryState &state, QString name);

} // namespace orvo
