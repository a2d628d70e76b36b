#pragma once

#include "directory/records/GroupRecords.h"
#include "directory/views/DirectoryRecordFeedback.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <utility>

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

    // Shows another invite in place, with what that invite's own actions came to.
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
    QLabel *revokeProgress() const { return m_revokeProgress; }
    SheetHost *deleteSheet() const { return m_deleteSheet; }

    void resend();
    void revoke();
    void confirmDelete();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuild();
    void buildContent();
    void syncHeader();
    void syncFacts();
    void syncActions();
    std::optional<MemberInvite> findInvite() const;
    // The invite's resend, revoke and delete: their running states and
    // outcome kept by the invite (DirectoryRecordFeedback), so a page built
    // again while one runs shows it, and its answer.
    void startInviteAction(QString action, QCoro::Task<bool> task);
    DirectoryRecordNote note() const;
    bool running(const QString &action) const { return note().running.contains(action); }

    QPointer<DirectoryState> m_state;
    QString m_inviteId;
    std::optional<MemberInvite> m_invite;
    bool m_built = false;
    // The note the content was built from, and the action whose
    // confirmation the timer lets go.
    DirectoryRecordNote m_shownNote;
    quint64 m_timedConfirmation = 0;
    QTimer m_feedbackTimer;

    QWidget *m_notFound = nullptr;
    QWidget *m_page = nullptr;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_headerBox = nullptr;
    QWidget *m_factsBox = nullptr;
    QString m_headerShown;
    QList<std::pair<QString, QString>> m_factsShown;
    QWidget *m_feedbackRow = nullptr;
    QLabel *m_feedbackMark = nullptr;
    QLabel *m_feedbackText = nullptr;
    QLabel *m_failureText = nullptr;
    QLabel *m_resendProgressRow = nullptr;
    QLabel *m_revokeProgressRow = nullptr;
    QAbstractButton *m_resendButton = nullptr;
    QAbstractButton *m_revokeButton = nullptr;
    // The parts on show (null while hidden), as the accessors answer them.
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
