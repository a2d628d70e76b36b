#pragma once

#include "directory/records/GroupRecords.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class DirectoryState;

// A labelled fact of a record page: the label upper-cased at the left, the
// value at the right, as a mail link when it is an address.
QWidget *detailRow(const QString &label, const QString &value, bool isEmail, QWidget *parent = nullptr);

// The record of one member invite in the Directory's detail column: who,
// status and dates, and the actions its status allows (resend, revoke,
// delete after asking).
class InviteDetailView final : public QWidget
{
    Q_OBJECT

public:
    InviteDetailView(DirectoryState &state, QString inviteId, QWidget *parent = nullptr);
    ~InviteDetailView() override;

    // Shows another invite in place; the running flags and the outcome line
    // start afresh.
    void setInviteId(QString inviteId);
    bool inviteFound() const noexcept { return m_invite.has_value(); }
    // How long "Invitation resent" stays.
    void setFeedbackHold(std::chrono::milliseconds hold) { m_feedbackTimer.setInterval(hold); }

    QStringList factLabels() const;
    QAbstractButton *resendButton() const { return m_resend; }
    QAbstractButton *revokeButton() const { return m_revoke; }
    QAbstractButton *deleteButton() const { return m_delete; }
    QLabel *feedbackLine() const { return m_feedback; }
    QLabel *failureLine() const { return m_failureLine; }
    QLabel *resendProgress() const { return m_resendProgress; }
    SheetHost *deleteSheet() const { return m_deleteSheet; }

    void resend();
    void revoke();
    void confirmDelete();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuild();
    std::optional<MemberInvite> findInvite() const;
    void noteFailure(bool ok);

    QPointer<DirectoryState> m_state;
    QString m_inviteId;
    std::optional<MemberInvite> m_invite;
    bool m_built = false;
    bool m_resending = false;
    bool m_revoking = false;
    bool m_deleting = false;
    std::optional<QString> m_resendFeedback;
    std::optional<QString> m_failure;
    qint64 m_generation = 0;
    QTimer m_feedbackTimer;

    QWidget *m_notFound = nullptr;
    QWidget *m_page = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_feedback = nullptr;
    QLabel *m_failureLine = nullptr;
    QLabel *m_resendProgress = nullptr;
    QLabel *m_revokeProgress = nullptr;
    QAbstractButton *m_resend = nullptr;
    QAbstractButton *m_revoke = nullptr;
    QAbstractButton *m_delete = nullptr;
    SheetHost *m_deleteSheet = nullptr;
};

} // namespace orvo
