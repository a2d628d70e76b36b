#pragma once

#include "design/sheet/SheetHost.h"
#include "design/sheet/SheetParts.h"
#include "directory/DirectoryStateTypes.h"
#include "directory/records/GroupRecords.h"
#include "directory/records/LegacyContact.h"

#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QDialog;
class QLabel;
class QLayoutItem;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

namespace orvo {

class DirectoryState;
class OrvoSegmentedControl;

// The sheet that invites people into the network by e-mail: one typed
// address and name, or a batch of the workspace's own legacy contacts. The
// store issues, mails and reloads; a batch that skipped or failed anyone
// shows its summary instead of closing. Its send buttons follow the
// workspace's access while it is open, and it stays open while it sends, so
// what the send did is always shown.
class IssueInviteSheet final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    enum class InviteMode { manual, legacy };

    explicit IssueInviteSheet(DirectoryState &state, QWidget *parent = nullptr);

    InviteMode mode() const noexcept { return m_mode; }
    void setMode(InviteMode mode);
    bool isSending() const noexcept { return m_sending; }
    const std::optional<BatchInviteResult> &batchResult() const noexcept { return m_batchResult; }
    const QSet<QUuid> &selectedContactIds() const noexcept { return m_selected; }
    void toggleContact(const QUuid &id);
    void clearSelection();

    QLineEdit *emailField() const { return m_email; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *searchField() const { return m_search; }
    QAbstractButton *sendButton() const { return m_sendManual; }
    QAbstractButton *batchSendButton() const { return m_sendBatch; }
    QLabel *errorLine() const;
    QLabel *progressLine() const { return m_progressText; }
    // The candidate rows shown now, and the lines of the summary.
    QList<QAbstractButton *> candidateRows() const;
    QStringList summaryLines() const;

    void send();
    // Shown after a lost issue beside an invite as sent that may be a colleague's.
    QAbstractButton *keepFoundButton() const { return m_keepFound; }
    bool refusesClose() const override { return m_sending; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void sync();
    void rebuildCandidates();
    void showSummary();
    void sendAs(FoundRecordChoice choice);
    void runBatch(QList<LegacyContact> contacts, FoundRecordChoice choice);
    void keepFoundInvites();
    static void deleteLayoutItem(QLayoutItem *item);
    QWidget *makeManual();
    QWidget *makeLegacy();

    QPointer<DirectoryState> m_state;
    InviteMode m_mode = InviteMode::manual;
    bool m_sending = false;
    bool m_manualIssued = false; // the typed invite was made; its e-mail failed
    std::optional<BatchInviteResult> m_batchResult;
    QSet<QUuid> m_selected;

    OrvoSegmentedControl *m_modes = nullptr;
    QStackedWidget *m_body = nullptr;
    QWidget *m_manual = nullptr;
    QWidget *m_legacy = nullptr;
    QWidget *m_summary = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_manualError = nullptr;
    QLabel *m_legacyError = nullptr;
    QWidget *m_selectionBar = nullptr;
    QLabel *m_selectionCount = nullptr;
    SheetRowList m_candidates;
    QLabel *m_noCandidates = nullptr;
    QWidget *m_manualButtons = nullptr;
    QWidget *m_legacyButtons = nullptr;
    QWidget *m_progress = nullptr;
    QLabel *m_progressText = nullptr;
    QAbstractButton *m_sendManual = nullptr;
    QAbstractButton *m_keepFound = nullptr;
    QAbstractButton *m_sendBatch = nullptr;
    QVBoxLayout *m_summaryLayout = nullptr;
};

// The sheet inside a Directory sheet's dialog; it closes the dialog itself.
IssueInviteSheet *issueInviteSheetContent(DirectoryState &state, QDialog &dialog);

} // namespace orvo
