#include "directory/state/DirectoryGroupSheetReads.h"

#include "appstate/AppState.h"
#include "backend/TenantService.h"
#include "directory/DirectoryService.h"
#include "directory/DirectoryState.h"

namespace orvo {

namespace {

// The Directory's service on the client of the application state the store
// serves (the process-wide client for a store on its own).
DirectoryService groupSheetService(const DirectoryState &state)
{
    if (AppState *app = state.appState())
        return DirectoryService(app->tenant().supabase());
    return DirectoryService();
}

} // namespace

QCoro::Task<GroupSheetCandidates> loadGroupSheetCandidates(const DirectoryState &state, std::optional<QString> query)
{
    const DirectoryService directory = groupSheetService(state);
    QCoro::Task<QList<DirectoryMember>> members = directory.listDirectory(query, std::nullopt, 50);
    QCoro::Task<QList<LegacyContact>> legacy = directory.listLegacyContacts(query, false, 50);
    GroupSheetCandidates out;
    try {
        out.members = co_await std::move(members);
    } catch (...) {
        // A failed read leaves that kind empty.
    }
    try {
        out.legacy = co_await std::move(legacy);
    } catch (...) {
    }
    co_return out;
}

QCoro::Task<QString> createPickerGroup(const DirectoryState &state, QString name)
{
    const DirectoryService directory = groupSheetService(state);
    const GroupCreateResult created = co_await directory.createGroup(std::move(name), std::nullopt);
    co_return created.id;
}

} // namespace orvo
