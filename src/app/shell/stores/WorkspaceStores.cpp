/*
 * Holds the state of the directory, discovery, outcomes, settings, notifications and portrait
 * stores. Setters change the fields first and then emit changed(), so a listener reads finished
 * values. Calls the shell's lifecycle depends on are also logged through note(), and the
 * coroutines here finish without waiting on anything.
 */
#include "app/shell/stores/WorkspaceStores.h"

#include <algorithm>
#include <array>

namespace orvo {

void DirectoryState::setSelection(std::optional<QString> selection)
{
    m_selection = std::move(selection);
    emit changed();
}

void DirectoryState::bindToCurrentAccess(const DirectoryAccess &current)
{
    // Rebinding to equal access keeps the selection and the open contact; different access drops
    // both, so nothing chosen under the old access carries over.
    if (m_owner == current)
        return;
    note(QStringLiteral("DirectoryState.reset"));
    m_owner = current;
    m_selection.reset();
    m_openedContact.reset();
    m_inspectorShown = false;
    emit changed();
}

QCoro::Task<void> DirectoryState::prefetch(bool force)
{
    note(force ? QStringLiteral("DirectoryState.prefetch(force)") : QStringLiteral("DirectoryState.prefetch"));
    co_return;
}

QCoro::Task<void> DirectoryState::openContact(QString memberId)
{
    note(QStringLiteral("DirectoryState.openContact"));
    m_openedContact = memberId;
    // The id is copied into m_openedContact first and moved only here, its last use.
    m_selection = std::move(memberId);
    emit changed();
    co_return;
}

void DirectoryState::syncInspectorWithSelection()
{
    m_inspectorShown = m_selection.has_value();
    emit changed();
}

void DiscoveryState::setSelectedMemberId(std::optional<QString> id)
{
    m_selectedMemberId = std::move(id);
    emit changed();
}

namespace {

// Indexed by the numeric value of OutcomesSubarea, so the order must follow that enum. "Ledger"
// sits at index 2 and turns into the value 2, and back.
constexpr std::array<const char *, 3> kOutcomesPages{"Event Outcomes", "Review Queue", "Ledger"};

} // namespace

QString rawValue(OutcomesSubarea subarea)
{
    return QString::fromLatin1(kOutcomesPages[static_cast<std::size_t>(subarea)]);
}

// The match is exact, including case; any other text gives nullopt.
std::optional<OutcomesSubarea> outcomesSubareaFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kOutcomesPages.size(); ++i) {
        if (text == QLatin1String(kOutcomesPages[i]))
            return static_cast<OutcomesSubarea>(i);
    }
    return std::nullopt;
}

void OutcomesState::setSubarea(OutcomesSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void OutcomesState::clearSelection()
{
    selectedEventId.reset();
    selectedEvent.reset();
    summary.reset();
    reviewItems.clear();
    reviewCounts.reset();
    emit changed();
}

void SettingsState::setSubarea(SettingsSubarea subarea)
{
    m_subarea = subarea;
    emit changed();
}

void SettingsState::adoptContext(const TenantContext &context)
{
    note(QStringLiteral("SettingsState.adoptContext"));
    // Stored before the page check, and changed() waits until the end, so listeners never see the
    // new role with a page it may not open.
    m_context = context;
    m_canManageSettings = context.operatorRole == QLatin1String("owner")
                          || context.operatorRole == QLatin1String("admin");
    // A page the role may not see falls back to the Account page.
    if (!canOpenSettings(context, m_subarea))
        m_subarea = SettingsSubarea::account;
    emit changed();
}

QCoro::Task<void> SettingsState::loadProfile(bool force)
{
    note(force ? QStringLiteral("SettingsState.loadProfile(force)") : QStringLiteral("SettingsState.loadProfile"));
    co_return;
}

QCoro::Task<void> SettingsState::loadTeam()
{
    note(QStringLiteral("SettingsState.loadTeam"));
    co_return;
}

void NotificationsState::setUnreadCount(int count)
{
    // Clamped before the comparison: -3 becomes 0, and if the count is already 0 nothing is
    // announced.
    count = std::max(count, 0);
    if (count == m_unreadCount)
        return;
    m_unreadCount = count;
    emit changed();
}

void NotificationsState::setPanelOpen(bool open)
{
    if (open == m_panelOpen)
        return;
    m_panelOpen = open;
    emit changed();
}

QCoro::Task<void> NotificationsState::loadUnreadCount()
{
    note(QStringLiteral("NotificationsState.loadUnreadCount"));
    co_return;
}

void NotificationsState::startRealtime()
{
    note(QStringLiteral("NotificationsState.startRealtime"));
    m_listening = true;
    emit changed();
}

void NotificationsState::startPolling()
{
    note(QStringLiteral("NotificationsState.startPolling"));
    m_polling = true;
    emit changed();
}

// Puts the count, the panel and both listening flags back to rest and announces it once, after the
// last field is set.
void NotificationsState::stop()
{
    note(QStringLiteral("NotificationsState.stop"));
    hasStarted = false;
    m_polling = false;
    m_listening = false;
    m_panelOpen = false;
    m_unreadCount = 0;
    emit changed();
}

void OperatorPortraitStore::bind(std::optional<QUuid> tenant, std::optional<QUuid> actor)
{
    // Two empty ids compare equal as well, so binding nobody twice is silent. A change of either
    // id alone counts as a new binding.
    if (tenant == m_tenant && actor == m_actor)
        return;
    ++m_generation;
    m_tenant = tenant;
    m_actor = actor;
    emit changed();
}

QCoro::Task<void> OperatorPortraitStore::refresh()
{
    note(QStringLiteral("OperatorPortraitStore.refresh"));
    co_return;
}

} // namespace orvo
