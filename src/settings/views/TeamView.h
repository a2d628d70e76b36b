#pragma once

#include "appstate/TenantContext.h"
#include "platform/async/CancelToken.h"
#include "settings/SettingsRecords.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class AppState;
class SettingsColumn;
class SettingsState;
class SheetHost;
class TeamInvitesList;

// What the Team page reads and reaches. The sleep of the follow-up reloads
// and the backend session's state can be given (the tests' clock and state);
// by default they are the event loop's and the request guard's.
struct TeamInputs
{
    SettingsState *state = nullptr;
    AppState *appState = nullptr;
    std::function<TenantContext()> context;
    std::function<QCoro::Task<void>(std::chrono::milliseconds, CancelToken)> sleep;
    std::function<bool()> sessionActive;
};

// The Team page: the members with their roles, the removal dialog, the
// invitations and the invite form, all over the settings store. It loads the
// team when it comes on screen with the session usable, and while invitations
// are pending it reloads 2, 6 and 14 seconds after they last changed.
class TeamView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFollowUpWaits[] = {std::chrono::seconds(2), std::chrono::seconds(4),
                                                                   std::chrono::seconds(8)};

    explicit TeamView(TeamInputs inputs, QWidget *parent = nullptr);
    ~TeamView() override;

    // The ids of the pending, unexpired invitations, in list order.
    static QStringList pendingInviteIds(const QList<TeamInvite> &invites);
    static QString memberCountLabel(qsizetype count);

    SheetHost *inviteSheet() const noexcept { return m_inviteSheet; }
    SheetHost *removalSheet() const noexcept { return m_removalSheet; }
    // The invitations' rows; null while the page shows no team.
    TeamInvitesList *invitesList() const noexcept { return m_invitesList; }
    const std::optional<TeamMember> &memberToRemove() const noexcept { return m_memberToRemove; }
    // Opens the invite form with its opening values, as "[ INVITE ]" does.
    void openInviteForm();
    // Asks to remove the member (the row's remove button).
    void askToRemove(const TeamMember &member);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void sync();
    void rebuild();
    void loadOnOpening();
    void followPending();
    QCoro::Task<void> followUp(QStringList pending, CancelToken token);
    QWidget *membersTable(const QList<TeamMember> &members, bool interactive, QWidget *parent);
    QWidget *failureNotice(const QString &message, QWidget *parent);
    // What the members' and the invitations' tables show; a change replaces that table only.
    QString membersKey() const;
    QString invitesKey() const;
    void syncMembers();
    void syncInvites();
    // The count, the invite button, the action's failure and the removals' hold, set on what is shown.
    void syncInPlace();
    bool sessionUsable() const;
    // Why the page's changes are off now; empty while they may be made.
    QString changeRefusal() const;

    TeamInputs m_inputs;
    QPointer<SettingsState> m_state;
    SettingsColumn *m_column = nullptr;
    QWidget *m_content = nullptr;
    QString m_shownKey;
    QWidget *m_membersHost = nullptr;
    TeamInvitesList *m_invitesList = nullptr;
    QWidget *m_invitesGroup = nullptr;
    QString m_membersKey;
    QString m_invitesKey;
    QLabel *m_memberCount = nullptr;
    QLabel *m_actionError = nullptr;
    QAbstractButton *m_invite = nullptr;
    std::optional<TeamMember> m_memberToRemove;
    SheetHost *m_inviteSheet = nullptr;
    SheetHost *m_removalSheet = nullptr;
    std::optional<bool> m_loadKey;
    std::optional<QStringList> m_pendingKey;
    std::optional<CancelToken> m_followUp;
};

} // namespace orvo
