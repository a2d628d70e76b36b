#pragma once

#include "events/records/EventRow.h"
#include "events/records/GuestListShare.h"
#include "workspace/FoundRecordChoice.h"

#include <QPointer>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace orvo {

class CollabLinksList;
class SheetHost;
class EventsState;

// The sheet that shares an event's legacy guest list with people outside the
// workspace: the panel of the link created last (its password shown once),
// the form of a new link with its access flags, and every link of the event
// with copy, e-mail and revoke (a painted list: an event may hold a thousand
// links). Everything it shows of the links is the
// store's; the typed values, the shown-once password and the marks live
// only as long as the sheet.
//
// Without an https base address for the links, nothing can be copied or
// mailed: the copy and e-mail actions are left out.
class GuestListCollabSheet final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCopiedMarkMs = 1500;

    // Why changes are refused now (a read-only workspace, a paused session),
    // asked at each redraw; none: the workspace's own refusal.
    using WriteRefusal = std::function<std::optional<QString>()>;

    // While changes are refused the links can be seen and copied, not made,
    // mailed or revoked; the sheet follows each turn of the workspace.
    GuestListCollabSheet(EventsState &state, EventRow event, std::optional<QUrl> linkBase,
                         std::function<void()> dismiss, WriteRefusal refusal = {}, QWidget *parent = nullptr);
    ~GuestListCollabSheet() override;

    // --- the form ---
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *passwordField() const { return m_password; }
    QCheckBox *canAddGuestsToggle() const { return m_canAdd; }
    QCheckBox *requireEmailToggle() const { return m_requireEmail; }
    QCheckBox *showEmailsToggle() const { return m_showEmails; }
    QCheckBox *showSeatingToggle() const { return m_showSeating; }
    QCheckBox *showCompanionsToggle() const { return m_showCompanions; }
    QAbstractButton *createButton() const;
    QAbstractButton *keepFoundButton() const { return m_keepFound; }
    QAbstractButton *makeAnotherButton() const { return m_makeAnother; }

    // --- what the sheet holds ---
    bool isCreating() const noexcept { return m_isCreating; }
    const std::optional<GuestListShare> &justCreated() const noexcept { return m_justCreated; }
    bool showsCreatedPassword() const noexcept { return m_justCreatedPassword.has_value(); }
    const std::optional<QUuid> &copiedShareId() const noexcept { return m_copiedShareId; }
    const std::optional<QUuid> &sendingInviteId() const noexcept { return m_sendingInviteId; }
    const std::optional<GuestListShare> &revokeConfirm() const noexcept { return m_revokeConfirm; }
    SheetHost *revokeSheet() const { return m_revokeSheet; }

    // --- for checks: the shown widgets by object name ---
    QString textOf(const QString &objectName) const;
    QAbstractButton *button(const QString &objectName) const;
    // The links in the store's order, a painted row each.
    CollabLinksList *linksList() const { return m_links; }

    // --- actions ---
    // After a lost create beside an equal link that may be a colleague's,
    // the operator's choice goes with the press (KEEP THAT LINK, CREATE
    // ANOTHER); until then the create stays unclear and asks.
    void createLink(FoundRecordChoice choice = FoundRecordChoice::ask);
    void copyLink(const QString &text, QUuid shareId);
    void sendInvite(const GuestListShare &share);
    void askRevoke(const GuestListShare &share);
    void revokeShare();

private:
    void sync();
    void rebuildCreatedPanel();
    void rebuildLinks();
    void created(std::optional<GuestListShare> share);
    QWidget *buildForm(QWidget *parent);
    QWidget *fieldLabel(const QString &label, bool required, QWidget *control, QWidget *parent);
    QWidget *copyField(const QString &text, QUuid shareId, QWidget *parent);
    QWidget *buildLinks(QWidget *parent);
    QWidget *revokeConfirmation(QDialog &dialog);
    QString linkText(const GuestListShare &share) const;

    QPointer<EventsState> m_state;
    EventRow m_event;
    std::optional<QUrl> m_linkBase;
    std::function<void()> m_dismiss;
    WriteRefusal m_refusal;
    // Why no link may be made, revoked or sent now; none while they may.
    std::optional<QString> writeRefusal() const;

    QLineEdit *m_name = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_canAdd = nullptr;
    QCheckBox *m_requireEmail = nullptr;
    QCheckBox *m_showEmails = nullptr;
    QCheckBox *m_showSeating = nullptr;
    QCheckBox *m_showCompanions = nullptr;
    QAbstractButton *m_create = nullptr;
    QAbstractButton *m_keepFound = nullptr;
    QAbstractButton *m_makeAnother = nullptr;
    QLabel *m_error = nullptr;
    QVBoxLayout *m_createdHost = nullptr;
    QWidget *m_sharesSpinner = nullptr;
    QLabel *m_noLinks = nullptr;
    CollabLinksList *m_links = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_content = nullptr;

    bool m_isCreating = false;
    std::optional<GuestListShare> m_justCreated;
    std::optional<QString> m_justCreatedPassword;
    // The password of the create running now, as sent; it becomes the
    // shown-once password only when that create succeeds.
    std::optional<QString> m_sentPassword;
    std::optional<QUuid> m_copiedShareId;
    std::optional<QUuid> m_sendingInviteId;
    std::optional<GuestListShare> m_revokeConfirm;
    SheetHost *m_revokeSheet = nullptr;

    // What the panel and the list were last drawn from: they are drawn again
    // only when it changes, so a selection in them survives other changes.
    struct DrawnFrom
    {
        QList<GuestListShare> shares;
        std::optional<GuestListShare> created;
        bool showsPassword = false;
        bool loading = false;
        std::optional<QUuid> copied;
        std::optional<QUuid> sending;
        std::optional<QString> refusal;
        bool operator==(const DrawnFrom &) const = default;
    };
    std::optional<DrawnFrom> m_drawnFrom;
};

// Presents the sharing sheet over a host while the store's
// showGuestListShareSheet is set, for the event the store shows; closing
// the sheet clears the flag and drops everything typed in it.
class GuestListShareSheetHost final : public QObject
{
    Q_OBJECT

public:
    GuestListShareSheetHost(EventsState &state, QWidget *host, GuestListCollabSheet::WriteRefusal refusal = {});

    SheetHost *sheet() const { return m_sheet; }
    GuestListCollabSheet *content() const;

private:
    void sync();

    QPointer<EventsState> m_state;
    SheetHost *m_sheet = nullptr;
    std::optional<EventRow> m_event;
    GuestListCollabSheet::WriteRefusal m_refusal;
};

// What the guest list asks for: the sheet for the event, and at the same
// moment a load of the event's links.
void requestGuestListShareSheet(EventsState &state, QUuid eventId);

} // namespace orvo
