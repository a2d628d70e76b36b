#pragma once

#include "directory/records/GroupRecords.h"
#include "directory/records/LegacyContact.h"
#include "directory/views/legacy/LegacyContactRules.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class DirectoryState;

// What the legacy contact page holds beside the Directory store: the
// portrait address it resolved, the contact's invitation as last looked up,
// the invitation actions' running flags and failure, and the confirmation
// asked now. It reads the contact from the store and runs every action
// through it; a load or lookup that answers after the page moved to another
// contact is dropped. GUI thread.
class LegacyContactPageModel final : public QObject
{
    Q_OBJECT

public:
    enum class Content { record, loading, failed, notFound };

    LegacyContactPageModel(DirectoryState &state, QUuid contactId, QObject *parent = nullptr);
    ~LegacyContactPageModel() override;

    DirectoryState *store() const;
    const QUuid &contactId() const noexcept { return m_contactId; }
    // Another contact: the running load is dropped and the page loads again.
    void setContactId(QUuid contactId);
    // The failed read's retry: the page loads again.
    void readAgain();

    // The store's contact when it is this page's one; never another's.
    const LegacyContact *contact() const;
    Content content() const;

    const std::optional<QString> &resolvedAvatarUrl() const noexcept { return m_resolvedAvatarUrl; }
    const std::optional<MemberInvite> &invite() const noexcept { return m_invite; }
    bool inviteLoading() const noexcept { return m_inviteLoading; }
    // The invitation actions' running states and failure are the contact's
    // (DirectoryRecordFeedback): a page built again while one runs shows it.
    bool inviteSending() const;
    bool inviteWorking() const;
    std::optional<QString> inviteError() const;
    const std::optional<LegacyConfirmSheet> &confirmSheet() const noexcept { return m_confirmSheet; }
    void setConfirmSheet(std::optional<LegacyConfirmSheet> sheet);
    bool confirmingArchive() const noexcept { return m_confirmingArchive; }
    void setConfirmingArchive(bool confirming);
    // True once the current load has finished (tests wait on it).
    bool loadFinished() const noexcept { return m_loadFinished; }
    // Why the last delete, archive, unarchive, link or connect of this
    // contact did not happen; cleared when the contact's next action starts.
    std::optional<QString> actionFailure() const;

    // The sheet's confirm button: the sheet closes, then its action starts on its own.
    void runConfirmedAction();
    // "[ RESEND ]": at once, without a confirmation.
    void startResend();
    // "[ EDIT ]": the Directory opens the contact's edit sheet.
    void editContact();
    // The archive alert's "Archive" and the record buttons' "[ UNARCHIVE ]".
    void archive();
    void unarchive();
    // The member-match strip's actions.
    void linkWithMember(const QUuid &memberId);
    void connectToMember(const QUuid &memberId);
    // The header's star.
    QCoro::Task<void> toggleVip();

    // The actions themselves, awaited by the confirmed action's task.
    QCoro::Task<void> issueInvite();
    QCoro::Task<void> revokeInvite();
    QCoro::Task<void> resendInvite();
    QCoro::Task<void> deleteContact();
    QCoro::Task<void> refreshInvite(std::optional<qint64> load = std::nullopt);

signals:
    void changed();

private:
    QCoro::Task<void> loadPage();
    // The portrait and the invitation of the contact the store holds now.
    QCoro::Task<void> lookUp(qint64 load);
    QCoro::Task<void> resolveAvatar(qint64 load);
    void storeChanged();
    void feedbackChanged();
    std::optional<QString> storeAvatarEntry() const;
    QString feedbackKey() const;
    // Runs one of the record actions, its failure kept by the contact.
    void startRecordAction(QString action, QCoro::Task<bool> task, QString fallback);
    // An invitation action: its running state and failure kept by the
    // contact; it runs on without the page.
    static QCoro::Task<void> runInviteAction(QPointer<DirectoryState> store, QString key, QString action,
                                             QCoro::Task<bool> task, bool issue);

    QPointer<DirectoryState> m_state;
    QUuid m_contactId;
    qint64 m_load = 0;
    bool m_loadFinished = false;
    // The load's lookups ran with the contact read; a record read later
    // (the next prefetch, a press on its row) has them run then.
    bool m_lookedUp = false;
    std::optional<QString> m_resolvedAvatarUrl;
    std::optional<QString> m_watchedAvatar;
    // The contact's invitation actions running at the last look: one ending
    // looks the invitation up again.
    bool m_inviteActionsRunning = false;
    std::optional<MemberInvite> m_invite;
    bool m_inviteLoading = false;
    bool m_confirmingArchive = false;
    std::optional<LegacyConfirmSheet> m_confirmSheet;
};

} // namespace orvo
