/*
 * Holds the shell's state for six workspace modules, one final ShellStore subclass for each.
 * Private state is read through const getters and changed through setters or operations, while a
 * few members are public and are assigned directly. Work that may suspend is returned as a QCoro
 * task. Data that is not there is an empty optional, which keeps it apart from an empty string or
 * a zero. Two stores also record whose data they hold: DirectoryState in a DirectoryAccess,
 * OperatorPortraitStore in a tenant, an actor and a generation number.
 */
#pragma once

#include "app/shell/stores/ShellStore.h"
#include "app/state/SettingsSubarea.h"
#include "app/state/TenantContext.h"
#include "backend/TovelRequestDisposition.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

// The small module stores the shell owns for one workspace, as far as the
// shell drives them; the modules that fill them in come later.

// The actor, tenant and access generation a Directory read belongs to.
struct DirectoryAccess
{
    std::optional<QUuid> actor;
    std::optional<QUuid> tenant;
    qint64 generation = 0;
    // Compares all three fields, so the same actor and tenant at generation 4 and at generation 5
    // are two different accesses. Two unset ids compare equal.
    bool operator==(const DirectoryAccess &) const = default;
};

class DirectoryState final : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    // Refers to the member itself, so a caller that needs the old value after a change has to copy
    // it first.
    const std::optional<QString> &selection() const noexcept { return m_selection; }
    void setSelection(std::optional<QString> selection);
    bool inspectorShown() const noexcept { return m_inspectorShown; }
    const std::optional<QString> &openedContact() const noexcept { return m_openedContact; }
    const std::optional<DirectoryAccess> &owner() const noexcept { return m_owner; }

    // Resets the store when it belongs to another access than `current`.
    void bindToCurrentAccess(const DirectoryAccess &current);
    QCoro::Task<void> prefetch(bool force);
    // The id is taken by value so that the coroutine frame owns it; a reference could dangle once
    // the task suspends and the caller's string is gone.
    QCoro::Task<void> openContact(QString memberId);
    void syncInspectorWithSelection();

private:
    std::optional<QString> m_selection;
    std::optional<QString> m_openedContact;
    // Starts empty, and an empty optional equals no DirectoryAccess, not even one whose fields are
    // all unset.
    std::optional<DirectoryAccess> m_owner;
    bool m_inspectorShown = false;
};

class DiscoveryState final : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    const std::optional<QString> &selectedMemberId() const noexcept { return m_selectedMemberId; }
    void setSelectedMemberId(std::optional<QString> id);

private:
    std::optional<QString> m_selectedMemberId;
};

enum class OutcomesSubarea { eventOutcomes, reviewQueue, ledger };
QString rawValue(OutcomesSubarea subarea);
std::optional<OutcomesSubarea> outcomesSubareaFromRawValue(const QString &text);

class OutcomesState final : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    OutcomesSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(OutcomesSubarea subarea);
    // The public members here are plain data: assigning one runs no code of the store and emits no
    // signal by itself.
    std::optional<QUuid> selectedEventId;
    std::optional<QString> selectedEvent;
    std::optional<QString> summary;
    QStringList reviewItems;
    // Unset and 0 are different states: no count at hand, as against a count of nothing.
    std::optional<int> reviewCounts;
    // Forgets the event and review data of a left module.
    void clearSelection();

private:
    OutcomesSubarea m_subarea = OutcomesSubarea::eventOutcomes;
};

class SettingsState final : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    SettingsSubarea subarea() const noexcept { return m_subarea; }
    void setSubarea(SettingsSubarea subarea);
    bool canManageSettings() const noexcept { return m_canManageSettings; }
    const std::optional<TenantContext> &context() const noexcept { return m_context; }

    // Both callbacks are empty until someone assigns them. Calling an empty std::function throws
    // std::bad_function_call, so test it before the call.
    std::function<QCoro::Task<void>()> onProfileFetched;
    std::function<void(TovelRequestDisposition)> onSessionTrouble;

    void adoptContext(const TenantContext &context);
    QCoro::Task<void> loadProfile(bool force);
    QCoro::Task<void> loadTeam();

private:
    SettingsSubarea m_subarea = SettingsSubarea::account;
    // Starts false, so a reader finds no right to manage before one is established.
    bool m_canManageSettings = false;
    std::optional<TenantContext> m_context;
};

class NotificationsState final : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    // Stored apart from the polling and listening flags; setting it neither starts nor stops
    // anything by itself.
    bool hasStarted = false;
    bool polling() const noexcept { return m_polling; }
    bool listening() const noexcept { return m_listening; }
    // The unread count the bell shows; loadUnreadCount stores it.
    int unreadCount() const noexcept { return m_unreadCount; }
    void setUnreadCount(int count);
    // Whether the bell's panel is open.
    bool isPanelOpen() const noexcept { return m_panelOpen; }
    void setPanelOpen(bool open);

    QCoro::Task<void> loadUnreadCount();
    void startRealtime();
    void startPolling();
    void stop();

private:
    bool m_polling = false;
    bool m_listening = false;
    bool m_panelOpen = false;
    int m_unreadCount = 0;
};

class OperatorPortraitStore final : public ShellStore
{
    Q_OBJECT

public:
    using ShellStore::ShellStore;

    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<QUuid> &actor() const noexcept { return m_actor; }
    qint64 generation() const noexcept { return m_generation; }

    void bind(std::optional<QUuid> tenant, std::optional<QUuid> actor);
    QCoro::Task<void> refresh();

private:
    std::optional<QUuid> m_tenant;
    std::optional<QUuid> m_actor;
    qint64 m_generation = 0;
};

} // namespace orvo
