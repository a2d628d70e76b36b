// The sharing sheet following the store, its presses (create, copy, invite,
// revoke) and the host that opens it.
#include "events/views/sharing/GuestListCollabSheet.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/EventsViewKit.h"
#include "events/views/sharing/CollabLinks.h"
#include "events/views/sharing/SharingViewKit.h"
#include "workspace/WorkspaceWrites.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

namespace orvo {

namespace ec = events_colors;

namespace {

// Spaces and tabs off both ends; line breaks stay.
QString sharingTrimmed(const QString &text)
{
    // Two indexes close in from both ends. A text of blanks only ends with them equal and gives an
    // empty string, which the callers treat as not given.
    qsizetype from = 0;
    qsizetype to = text.size();
    // A line break stops the walk from its side, so blanks behind it stay too: two spaces, "Ana",
    // a space and "\n" give "Ana", the space and "\n".
    auto blank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

// Brings the whole sheet in line with the store and the sheet's own flags. The buttons and the
// error are set on each call, the two panels only when what they draw from has changed. A handler
// that changes one of those flags calls this afterwards.
void GuestListCollabSheet::sync()
{
    if (!m_state)
        return;
    const bool nameGiven = !sharingTrimmed(m_name->text()).isEmpty();
    // Asked once, so that the three write buttons and the snapshot below agree on the same answer.
    const std::optional<QString> refusal = writeRefusal();
    m_create->setText(m_isCreating ? QStringLiteral("[ CREATING… ]") : QStringLiteral("[ CREATE LINK ]"));
    setWriteControlState(*m_create, !m_isCreating && nameGiven, refusal);
    if (!refusal)
        m_create->setToolTip(m_isCreating ? QStringLiteral("The link is being created.")
                             : nameGiven  ? QString()
                                          : QStringLiteral("Name the collaborator first."));
    const QString email = sharingTrimmed(m_email->text());
    // Counted as zero while a create runs, which hides both buttons below. Otherwise one match
    // shows both of them, and two or more show only the one that makes another link.
    const qsizetype found = m_isCreating ? 0
                                         : m_state->shareCreateFoundUnowned(m_event.id, sharingTrimmed(m_name->text()),
                                                                            email.isEmpty() ? std::nullopt
                                                                                            : std::optional<QString>(email));
    // Of several equal links any may be the operator's: none is offered to keep.
    m_keepFound->setVisible(found == 1);
    setWriteControlState(*m_keepFound, found == 1, refusal);
    m_makeAnother->setVisible(found > 0);
    setWriteControlState(*m_makeAnother, found > 0, refusal);
    m_error->setText(m_state->shareError.value_or(QString()));
    m_error->setVisible(m_state->shareError.has_value());
    // The snapshot the panels are compared by. A further value drawn in either panel has to be
    // added here, or a change to it alone would leave the old drawing in place. Of the password
    // only its presence is kept.
    DrawnFrom now{m_state->guestListShares, m_justCreated, m_justCreatedPassword.has_value(), m_state->isLoadingShares,
                  m_copiedShareId, m_sendingInviteId, refusal};
    if (m_drawnFrom == now)
        return;
    // Stored before the rebuilds, so a sync entered from one of them with the same values returns
    // above.
    m_drawnFrom = std::move(now);
    rebuildCreatedPanel();
    rebuildLinks();
}

// --- actions ---

std::optional<QString> GuestListCollabSheet::writeRefusal() const
{
    // A refusal function given to the sheet replaces the workspace's own check altogether. An
    // empty result means writing is allowed.
    if (m_refusal)
        return m_refusal();
    return workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr);
}

// Starts a create from the form; created() finishes it. The conditions are checked again here and
// not left to the button state, as the two buttons for found links can lead here with the name
// since emptied.
void GuestListCollabSheet::createLink(FoundRecordChoice choice)
{
    if (!m_state || m_isCreating || writeRefusal())
        return;
    const QString name = sharingTrimmed(m_name->text());
    if (name.isEmpty())
        return;
    const QString email = sharingTrimmed(m_email->text());
    // Trimmed like the other fields, and the trimmed form is both sent and kept: " abc " becomes
    // "abc" in both places.
    QString password = sharingTrimmed(m_password->text());
    CreateGuestListShareParam params;
    params.pEventId = m_event.id;
    params.pCollaboratorName = name;
    if (!email.isEmpty())
        params.pCollaboratorEmail = email;
    // An empty password protects nothing: the link is made without one.
    if (!password.isEmpty())
        params.pPassword = password;
    params.pCanAddGuests = m_canAdd->isChecked();
    params.pRequireEmailOnAdd = m_requireEmail->isChecked();
    params.pShowExistingEmails = m_showEmails->isChecked();
    params.pShowSeating = m_showSeating->isChecked();
    params.pShowCompanions = m_showCompanions->isChecked();
    // Kept aside until the create ends, since the form may be edited meanwhile. The move empties
    // the local string, so this has to come after the parameters took their copy.
    m_sentPassword = password.isEmpty() ? std::nullopt : std::optional<QString>(std::move(password));
    // Set before the task starts: until created() clears it, a further press returns at the top.
    m_isCreating = true;
    sync();
    QPointer<GuestListCollabSheet> self(this);
    // Not tied to the sheet: closing it does not stop the create, and the
    // store still reloads its links when it ends.
    QCoro::connect(m_state->createGuestListShare(std::move(params), m_event.id, choice), m_state.data(),
                   [self](std::optional<GuestListShare> share) {
                       if (self)
                           self->created(std::move(share));
                   });
}

// Ends a create, whether or not it gave a link. Without one the form keeps its text for another
// try, and an earlier link's panel stays as it was.
void GuestListCollabSheet::created(std::optional<GuestListShare> share)
{
    m_isCreating = false;
    if (share) {
        m_justCreated = std::move(share);
        // Assigned even when no password was sent, so a new link never appears beside the password
        // of the one before it.
        m_justCreatedPassword = std::move(m_sentPassword);
        m_name->clear();
        m_email->clear();
        m_password->clear();
    }
    // Needed after success too: an optional that was moved from still counts as holding a value.
    m_sentPassword.reset();
    sync();
}

void GuestListCollabSheet::copyLink(const QString &text, QUuid shareId)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
    m_copiedShareId = shareId;
    QPointer<GuestListCollabSheet> self(this);
    QTimer::singleShot(kCopiedMarkMs, this, [self, shareId] {
        // If link A is copied and then link B, the timer of A finds the id of B here and leaves
        // its mark alone.
        if (!self || self->m_copiedShareId != shareId)
            return;
        self->m_copiedShareId.reset();
        self->sync();
    });
    sync();
}

void GuestListCollabSheet::sendInvite(const GuestListShare &share)
{
    if (!m_state || !m_linkBase || writeRefusal())
        return;
    m_sendingInviteId = share.id;
    sync();
    QPointer<GuestListCollabSheet> self(this);
    QCoro::connect(m_state->sendGuestListShareEmail(share.id), m_state.data(), [self](bool) {
        // A failure is the store's share error, shown in the form.
        if (!self)
            return;
        // Cleared on success and failure alike, so the row does not stay marked as sending.
        self->m_sendingInviteId.reset();
        self->sync();
    });
}

void GuestListCollabSheet::askRevoke(const GuestListShare &share)
{
    if (writeRefusal())
        return;
    // The share is copied before the sheet is requested, because revokeConfirmation() builds
    // nothing without it.
    m_revokeConfirm = share;
    m_revokeSheet->setRequested(true);
}

QWidget *GuestListCollabSheet::revokeConfirmation(QDialog &dialog)
{
    if (!m_revokeConfirm)
        return nullptr;
    EventConfirmation confirm;
    confirm.title = QStringLiteral("REVOKE LINK");
    confirm.titleColor = ec::amber();
    confirm.question = QStringLiteral("Revoke the link for ") + m_revokeConfirm->displayTitle() + QLatin1Char('?');
    confirm.explanation = QStringLiteral("Guests they already added stay on the list. They lose access immediately, "
                                         "and you can issue them a new link at any time.");
    confirm.confirmText = QStringLiteral("[ REVOKE ]");
    confirm.destructive = true;
    QPointer<QDialog> sheet(&dialog);
    return eventConfirmation(
        dialog, confirm, [sheet] { if (sheet) sheet->reject(); }, [this] { revokeShare(); });
}

void GuestListCollabSheet::revokeShare()
{
    if (!m_revokeConfirm || !m_state)
        return;
    // The id is taken out before the reset below empties the record. After that reset a second
    // press finds no record and returns at the top.
    const QUuid shareId = m_revokeConfirm->id;
    // The confirmation closes at once, before the backend answers.
    m_revokeConfirm.reset();
    m_revokeSheet->setRequested(false);
    QCoro::connect(m_state->revokeGuestListShare(shareId, m_event.id), m_state.data(), [] {});
}

// --- GuestListShareSheetHost ---

GuestListShareSheetHost::GuestListShareSheetHost(EventsState &state, QWidget *host,
                                                 GuestListCollabSheet::WriteRefusal refusal)
    : QObject(host)
    , m_state(&state)
    , m_refusal(std::move(refusal))
{
    QPointer<GuestListShareSheetHost> self(this);
    m_sheet = new SheetHost(
        host, state.appState(),
        [self](QDialog &dialog) -> QWidget * {
            if (!self || !self->m_state || !self->m_event)
                return nullptr;
            QPointer<QDialog> sheet(&dialog);
            return new GuestListCollabSheet(*self->m_state, *self->m_event, collab_links::rsvpWebBaseURL(),
                                            [sheet] { if (sheet) sheet->reject(); }, self->m_refusal, &dialog);
        },
        [self] {
            if (!self || !self->m_state)
                return;
            // The flag is cleared before publishing: sync() follows the store's changes and would
            // request the sheet again if it still found the flag set.
            self->m_event.reset();
            self->m_state->showGuestListShareSheet = false;
            self->m_state->publish();
        });
    connect(&state, &WorkspaceStore::changed, this, &GuestListShareSheetHost::sync);
    // Catches a request already standing in the store when this host is built.
    sync();
}

GuestListCollabSheet *GuestListShareSheetHost::content() const
{
    return qobject_cast<GuestListCollabSheet *>(m_sheet->content());
}

void GuestListShareSheetHost::sync()
{
    if (!m_state)
        return;
    const std::optional<EventRow> &shown = m_state->selectedEvent;
    // The sheet is bound to one event. Opened for A, it closes once B is selected, and B needs a
    // request of its own.
    if (m_state->showGuestListShareSheet && shown && (!m_event || m_event->id == shown->id)) {
        // The sheet keeps the record it opened with; a reload of the same
        // event does not reopen it.
        if (!m_event)
            m_event = shown;
        m_sheet->setRequested(true);
        return;
    }
    // Closed, or the event it was opened for is no longer the one shown.
    if (m_sheet->isRequested()) {
        // Both the sheet and the record are let go before publishing, so a sync set off by it
        // starts from the closed state.
        m_sheet->setRequested(false);
        m_event.reset();
        if (m_state->showGuestListShareSheet) {
            m_state->showGuestListShareSheet = false;
            m_state->publish();
        }
    }
}

// Opens the sheet first and loads the links after, so it can appear while they are still loading.
// The id only chooses which links to load; the sheet itself takes the store's selected event.
void requestGuestListShareSheet(EventsState &state, QUuid eventId)
{
    state.showGuestListShareSheet = true;
    state.publish();
    QCoro::Task<void> load = state.loadGuestListShares(eventId);
    if (AppState *app = state.appState())
        app->runDetached(std::move(load));
    else
        QCoro::connect(std::move(load), &state, [] {});
}

} // namespace orvo
