#pragma once

#include "communications/discussion/ContextDiscussionState.h"
#include "communications/discussion/ContextRecords.h"
#include "communications/discussion/ContextTransport.h"
#include "workspace/WorkspaceStore.h"
#include "workspace/WriteOutcome.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// The conversations inbox's mark-all-read. The operator's request is one saved
// operation ("mark_all_read", a payload naming the workspace), protected in
// the keychain before it is sent, and sent again unchanged on every retry
// until the server confirmed it. The item is "<ACTOR>:<TENANT>:conversations:
// attention" in the discussions' protected-input service, so signing out
// erases it with the drafts. A confirmed mark is done even when clearing the
// saved copy fails: the copy is cleared at the next configuration or attempt.
class ContextInboxAttention final : public WorkspaceStore
{
    Q_OBJECT

public:
    static constexpr char kProcedure[] = "orvo_tovel_mark_conversations_read";
    static constexpr char kNotOpenedText[] =
        "Saved read action could not be opened. Allow access on this computer, then try again.";
    static constexpr char kNotProtectedText[] = "This read action could not be protected. Try again.";
    static constexpr char kNotConfirmedText[] = "Read status could not be confirmed. Retry the saved action.";
    static constexpr char kUnreadableText[] =
        "The saved read action cannot be read. Discard it to mark conversations read again.";

    // Only the hooks' read, save and discard are used.
    explicit ContextInboxAttention(ContextInputHooks input, QObject *parent = nullptr);

    static QString scopeFor(const QUuid &actor, const QUuid &tenant);

    // --- published ---
    bool pending() const noexcept { return m_pending; }
    bool busy() const noexcept { return m_busy; }
    bool ready() const noexcept { return m_ready; }
    // The saved copy was read but holds nothing this console wrote: only
    // discarding it (discardUnreadable) lets the operator mark again.
    bool unreadable() const noexcept { return m_unreadableScope.has_value(); }
    // The keychain gave no answer for the saved copy: the inbox does not ask
    // again on its own until it opens anew, only when the operator says so
    // (readAgain).
    bool unopened() const noexcept { return m_unopenedScope.has_value(); }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    // Marks the server confirmed made, counted over the store's life: a page
    // read begun before one is older than what it marked.
    qint64 confirmedMarks() const noexcept { return m_confirmedMarks; }

    // --- for the inbox and tests ---
    const std::optional<QUuid> &actor() const noexcept { return m_actor; }
    const std::optional<QUuid> &tenant() const noexcept { return m_tenant; }
    const std::optional<QString> &scope() const noexcept { return m_scope; }
    const ContextSavedInput &saved() const noexcept { return m_saved; }
    qint64 epoch() const noexcept { return m_epoch; }
    const WriteSlot &writes() const noexcept { return m_writes; }

    // After every inbox page accepted: the page's operator and the inbox's
    // workspace. Reads the saved operation of that pair, once per opening
    // when the keychain did not answer.
    QCoro::Task<void> configure(std::optional<QUuid> actor, QUuid tenant);
    // The inbox starts loading, met another workspace, or left the screen.
    void reset();
    // Returns when the attempt is over, whatever its outcome.
    QCoro::Task<void> markAllRead(ContextTransport transport);
    // Removes the unreadable saved copy (the operator confirmed) and starts
    // with none in its place.
    QCoro::Task<void> discardUnreadable();
    // Reads the saved copy the keychain did not answer for once more.
    QCoro::Task<void> readAgain();

private:
    void setNotice(std::optional<QString> notice);
    // Writes the saved copy without the ended operation; false when it failed.
    QCoro::Task<bool> clearSettled(QString scope);

    ContextInputHooks m_hooks;
    bool m_pending = false;
    bool m_busy = false;
    bool m_ready = false;
    std::optional<QString> m_notice;
    std::optional<QUuid> m_actor;
    std::optional<QUuid> m_tenant;
    std::optional<QString> m_scope;
    std::optional<QString> m_unreadableScope;
    // The pair whose saved copy the keychain did not answer for: each inbox
    // page would read it again, and a locked keychain would ask the operator
    // to unlock it every time. Read again when the inbox opens anew.
    std::optional<QString> m_unopenedScope;
    ContextSavedInput m_saved;
    qint64 m_epoch = 0;
    // The operation that ended (confirmed, or definitely refused) whose saved
    // copy is still to clear; never sent again.
    std::optional<QUuid> m_settled;
    WriteSlot m_writes;
    qint64 m_confirmedMarks = 0;
};

} // namespace orvo
