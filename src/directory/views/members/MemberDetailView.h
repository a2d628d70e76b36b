#pragma once

#include "directory/views/DirectoryRecordHeader.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class DirectoryRecordDisclosure;
class SheetHost;
class DirectoryState;
class OrvoRevealBorderModifier;
class TovelImageCache;
struct MemberDetail;

// The member lists to refresh once a connection request or a withdrawal
// went through (discovery's search and newest members). Set by whoever
// owns both stores; without one nothing is refreshed.
using MemberPageDiscoveryRefresh = std::function<QCoro::Task<void>()>;
void setMemberPageDiscoveryRefresh(DirectoryState &store, MemberPageDiscoveryRefresh refresh);

// The record of one network member as the workspace sees it, built from the
// member's id alone: it asks the store for the record when it comes up and
// shows it only while the store's record is this member's (ids compared
// without letter case). Below the record, the connection actions: request,
// withdraw, upgrade, downgrade and disconnect, with the cooldown panel.
class MemberDetailView final : public QWidget
{
    Q_OBJECT

public:
    enum class Content { awaitingApproval, record, loading, notFound };

    MemberDetailView(DirectoryState &state, QString memberId, TovelImageCache *images, bool readOnly,
                     QWidget *parent = nullptr);
    ~MemberDetailView() override;

    const QString &memberId() const noexcept { return m_memberId; }
    Content content() const noexcept { return m_content; }

    // The parts of the page on show (null when absent).
    QAbstractButton *requestButton() const { return m_request; }
    QAbstractButton *withdrawButton() const { return m_withdraw; }
    QAbstractButton *disconnectButton() const { return m_disconnect; }
    QAbstractButton *createTenantRecordButton() const { return m_createRecord; }
    QAbstractButton *cooldownInfoButton() const { return m_cooldownInfo; }
    QWidget *cooldownPanel() const { return m_cooldownPanel; }
    QWidget *requestedBanner() const { return m_requestedBanner; }
    QLabel *errorLine() const { return m_errorLine; }
    QWidget *actionsSection() const { return m_actions; }
    SheetHost *disconnectSheet() const { return m_disconnectSheet; }
    bool isCooldownInfoShown() const;
    QString cooldownExplanation() const;
    bool isRevealed() const;
    bool hasLinkedLegacyRecord() const;

    // The actions as the buttons run them; each task finishes on its own.
    void requestConnection();
    void withdrawRequest();
    void requestUpgrade();
    void downgrade();
    void presentDisconnect();
    // The confirmation's "[ DISCONNECT ]": closes it, then disconnects.
    void confirmDisconnect();
    void toggleCooldownInfo();

    // Whether a request, withdrawal, upgrade or downgrade of this member runs
    // (pressed on this page or on one built before it).
    bool isRequestingConnection() const;
    bool isWithdrawingRequest() const;
    bool isRequestingUpgrade() const;
    bool isDowngrading() const;

    // The explanation of a cooldown by why it started.
    static QString cooldownExplanation(const std::optional<QString> &priorStatus);

private:
    void sync();
    void rebuild();
    // What the page is built from, the VIP mark and the connection actions
    // left out: the header follows the mark in place, and the actions are
    // built again on their own from what they show.
    QString signature() const;
    QString actionsSignature() const;
    void rebuildActions(const MemberDetail &detail);
    DirectoryRecordHeader::ToggleVIP vipToggle(const MemberDetail &detail) const;
    const MemberDetail *shownRecord() const;
    QWidget *buildRecord(const MemberDetail &detail);
    QWidget *buildActions(const MemberDetail &detail, QWidget *parent);
    QWidget *buildCooldownPanel(const MemberDetail &detail, const QDateTime &end, QWidget *parent);
    QWidget *buildDisconnectConfirmation(QWidget *parent);
    QWidget *centredNotice(const QString &symbol, const QString &title, const QString &note);
    void runAction(const QString &action, std::function<QCoro::Task<bool>(DirectoryState &, QString)> call,
                   bool refreshDiscovery);
    bool actionRunning(const QString &action) const;
    // Why the record cannot be changed now; none while it can.
    std::optional<QString> writeRefusal() const;

    QPointer<DirectoryState> m_state;
    QString m_memberId;
    TovelImageCache *m_images = nullptr;
    // Read-only as made; m_readOnly also while the session pauses writes.
    bool m_madeReadOnly = false;
    bool m_readOnly = false;
    Content m_content = Content::loading;
    QString m_shownSignature;
    QString m_shownActions;
    bool m_shownVip = false;
    bool m_profileExpanded = false;

    bool m_showCooldownInfo = false;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    QPointer<QWidget> m_popover;
    OrvoRevealBorderModifier *m_reveal = nullptr;
    SheetHost *m_disconnectSheet = nullptr;
    DirectoryRecordDisclosure *m_profile = nullptr;
    QPointer<DirectoryRecordHeader> m_header;
    QAbstractButton *m_request = nullptr;
    QAbstractButton *m_withdraw = nullptr;
    QAbstractButton *m_disconnect = nullptr;
    QAbstractButton *m_createRecord = nullptr;
    QAbstractButton *m_cooldownInfo = nullptr;
    QWidget *m_cooldownPanel = nullptr;
    QWidget *m_requestedBanner = nullptr;
    QLabel *m_errorLine = nullptr;
    QWidget *m_actions = nullptr;
};

} // namespace orvo
