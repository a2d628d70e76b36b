/*
 * Builds the table of a team's invitations, with the actions for each row, and the form that sends
 * a new one. The form keeps its name, address, role and module choices in the settings store: an
 * edit writes to the store, and sync reads the store back into the widgets and decides what is
 * enabled and which message shows. Writes are wrapped by settingsAction and started on the
 * application state's detached runner; the form learns of their progress when the store signals a
 * change. A failed write shows either an explaining note or the error's own text, not both at
 * once.
 */
#include "settings/views/TeamInvites.h"

#include "appstate/AppState.h"
#include "appstate/TenantContext.h"
#include "backend/TovelModule.h"
#include "backend/TovelModuleAvailability.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/FieldText.h"
#include "design/kit/WriteControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/SettingsState.h"
#include "settings/views/SettingsLayout.h"
#include "workspace/WorkspaceWrites.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace orvo {

namespace {


QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                       palette::entry(palette::Name::textSecondary), parent);
}


// Pairs a code to search for with the sentence shown in its place. The sentence is read as UTF-8,
// the code as Latin-1.
struct Note
{
    const char *code;
    const char *note;
};

// Rows are tried from the top and the first match wins, so order matters if a text holds two of
// these codes.
constexpr Note kNotes[] = {
    {"user_belongs_to_another_tenant",
     "This email address is already part of another organisation on Orvo. Each address can belong to one workspace."},
    {"email_invited_by_another_tenant", "This email address has already been invited by another organisation on Orvo."},
    {"email_has_pending_tenant_invite", "This email address already holds a pending Orvo workspace invitation."},
    {"user_already_member", "This email address already belongs to a member of your team."},
    {"invite_already_sent", "An invitation for this email address is already pending."},
};

// Looks for a code anywhere in the text, with case respected. A message such as "refused:
// invite_already_sent" therefore gives the note about a pending invitation, and a text without a
// known code gives nothing.
std::optional<QString> noteIn(const QString &field)
{
    for (const Note &row : kNotes) {
        if (field.contains(QLatin1String(row.code)))
            return QString::fromUtf8(row.note);
    }
    return std::nullopt;
}

} // namespace

// Turns a task with a bool result into one without, for the detached runner. The result is dropped
// because callers read failures from the store's action error. The task is taken by value so that
// it lives in this coroutine's frame while it runs.
QCoro::Task<void> settingsAction(QCoro::Task<bool> action)
{
    co_await std::move(action);
}

// Returns the store's error when it was raised by this kind of write and that write's own outcome
// is something other than applied. No outcome yet, or an error from a different kind, gives
// nothing.
std::optional<QString> settingsActionFailure(const SettingsState &state, SettingsState::WriteKind kind)
{
    // Tied to its write, never by its text: two writes' refusals may read the same.
    const std::optional<QString> &error = state.actionError();
    const std::optional<WriteOutcome> &outcome = state.slot(kind).outcome();
    if (!error || state.actionErrorWrite() != kind || !outcome || outcome->isApplied())
        return std::nullopt;
    return error;
}

// Explains refusals; other kinds of outcome return nothing. The code is searched first, and a code
// that matches no row still falls through to the message. With an unlisted code and a message
// holding "user_already_member", the note about an existing member is found in the second step.
std::optional<QString> inviteFailureNote(const WriteOutcome &outcome)
{
    if (outcome.kind() != WriteOutcome::Kind::refused)
        return std::nullopt;
    if (outcome.code()) {
        if (std::optional<QString> note = noteIn(*outcome.code()))
            return note;
    }
    return noteIn(outcome.message());
}

// The list is built on the first call and kept until the program ends, so the returned reference
// stays valid. Its order is the order of the form's checkboxes.
const QList<QString> &grantableModuleKeys()
{
    static const QList<QString> keys = [] {
        QList<QString> out;
        for (TovelModule module : {TovelModule::overview, TovelModule::directory, TovelModule::discovery,
                                   TovelModule::events, TovelModule::publishing, TovelModule::samples})
            out.append(rawValue(module));
        return out;
    }();
    return keys;
}

// Builds a snapshot: the invites, busy and disabledReason are read once and nothing here listens
// to the store. The caller has to build a new table when one of them changes. An empty list gives
// the header and its rule alone.
QWidget *teamInvitesTable(SettingsState &state, AppState *appState, const QList<TeamInvite> &invites, bool busy,
                          const QString &disabledReason, QWidget *parent)
{
    auto *table = new QWidget(parent);
    table->setObjectName(QStringLiteral("teamInvitesTable"));
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(table);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 4, 0, 4);
    headerRow->setSpacing(16);
    headerRow->addWidget(fieldLabel(QStringLiteral("EMAIL"), header), 1);
    QLabel *status = fieldLabel(QStringLiteral("STATUS"), header);
    status->setFixedWidth(120);
    headerRow->addWidget(status);
    // Stands over the row actions, which are 210 wide too. Together with the status width of 120
    // used in both places it keeps header and rows aligned, so these widths must change together.
    auto *spacer = new QWidget(header);
    spacer->setFixedSize(210, 1);
    headerRow->addWidget(spacer);
    column->addWidget(header);
    column->addWidget(settingsTableRule(table));

    // The buttons can outlive the store or the application state, so their handlers hold guarded
    // pointers and a press does nothing once either is gone.
    QPointer<SettingsState> guarded(&state);
    QPointer<AppState> app(appState);
    for (qsizetype i = 0; i < invites.size(); ++i) {
        const TeamInvite &invite = invites.at(i);
        auto *row = new QWidget(table);
        row->setObjectName(QStringLiteral("invite:") + invite.id);
        auto *cells = new QHBoxLayout(row);
        cells->setContentsMargins(0, 8, 0, 8);
        cells->setSpacing(16);
        // Cut with "…" so the status and the actions stay in view.
        QLabel *address = new ElidedLabel(invite.email.value_or(QStringLiteral("\u2014")), interFont(13),
                                          palette::entry(palette::Name::textPrimary), Qt::ElideRight, row,
                                          QStringLiteral("inviteEmail"));
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        cells->addWidget(address, 1);
        // Expiry takes precedence over the stored status. A status of "pending" with isExpired
        // true reads "EXPIRED" in the secondary ink; without the expiry it reads "PENDING" in
        // amber. A missing status leaves the cell empty, even for an expired invite.
        QString word;
        if (invite.status)
            word = invite.isExpired.value_or(false) ? QStringLiteral("expired") : *invite.status;
        const bool open = word == QLatin1String("pending") || word == QLatin1String("sent");
        QLabel *statusCell = themedLabel(word.toUpper(), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                         open ? settingsAmber() : palette::entry(palette::Name::textSecondary), row,
                                         QStringLiteral("inviteStatus"));
        statusCell->setFixedWidth(120);
        cells->addWidget(statusCell);

        auto *actions = new QWidget(row);
        actions->setFixedWidth(210);
        auto *buttons = new QHBoxLayout(actions);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(8);
        buttons->addStretch(1);
        // The outer lambda may capture by reference because it is called within this turn of the
        // loop. The click handler runs much later, so it copies the operation and the invite's id.
        const auto action = [&](const QString &label, const QString &help, auto operation) {
            auto *button = new OrvoSecondaryButton(label, actions);
            button->setObjectName(label);
            button->setEnabled(!busy && disabledReason.isEmpty());
            // A refusal replaces the help text, so a disabled button says why. While busy is the
            // sole cause, the usual help stays.
            button->setToolTip(plainToolTip(disabledReason.isEmpty() ? help : disabledReason));
            QObject::connect(button, &QAbstractButton::clicked, actions, [guarded, app, operation, id = invite.id] {
                if (guarded && app)
                    app->runDetached(settingsAction((guarded.data()->*operation)(id)));
            });
            buttons->addWidget(button);
        };
        // The actions follow isOpen, not the word shown in the status cell: an open invite can be
        // sent again or revoked, another one can be deleted.
        if (invite.isOpen()) {
            action(QStringLiteral("[ RESEND ]"), QStringLiteral("Re-send the invitation email"),
                   &SettingsState::resendTeamInvite);
            action(QStringLiteral("[ REVOKE ]"), QString(), &SettingsState::revokeTeamInvite);
        } else {
            action(QStringLiteral("[ DELETE ]"), QStringLiteral("Remove this invite from the list"),
                   &SettingsState::deleteTeamInvite);
        }
        cells->addWidget(actions);
        column->addWidget(row);
        // Rules stand between rows, not after the last: three invites get two of them besides the
        // one under the header.
        if (i + 1 < invites.size())
            column->addWidget(settingsTableRule(table));
    }
    return table;
}

InviteForm::InviteForm(SettingsState &state, AppState *appState, std::function<TenantContext()> context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_app(appState)
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("inviteForm"));
    setFixedWidth(kWidth);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);
    column->addWidget(themedLabel(QStringLiteral("INVITE A MEMBER"), withTracking(monoFont(11, FontWeight::Bold), 0.5),
                                  palette::entry(palette::Name::textSecondary), this),
                      0, Qt::AlignHCenter);

    const auto field = [this, column](const QString &label, const QString &placeholder, const QString &name) {
        auto *box = new QWidget(this);
        auto *stack = new QVBoxLayout(box);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(fieldLabel(label, box));
        auto *edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        applyEditorialPlainFieldStyle(edit);
        stack->addWidget(edit);
        column->addWidget(box);
        return edit;
    };
    m_name = field(QStringLiteral("NAME"), QStringLiteral("Ilse Varnum"), QStringLiteral("inviteName"));
    m_email = field(QStringLiteral("EMAIL"), QStringLiteral("team@studio.example"), QStringLiteral("inviteEmail"));
    // Placed inside the address field's own box, so it appears directly below the field with that
    // box's small spacing.
    m_emailInvalid = themedLabel(QString::fromLatin1(SettingsState::kInviteEmailInvalidText), monoFont(10),
                                 settingsAlertRed(), m_email->parentWidget(), QStringLiteral("inviteEmailInvalid"));
    m_emailInvalid->setWordWrap(true);
    m_emailInvalid->hide();
    m_email->parentWidget()->layout()->addWidget(m_emailInvalid);
    showFieldText(*m_name, state.inviteName());
    showFieldText(*m_email, state.inviteEmail());
    // textEdited reports the operator's typing and not a setText from code, so text placed in the
    // field by the program is not written back to the store.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setInviteName(text);
    });
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_state)
            m_state->setInviteEmail(text);
    });

    auto *roleBox = new QWidget(this);
    auto *roleStack = new QVBoxLayout(roleBox);
    roleStack->setContentsMargins(0, 0, 0, 0);
    roleStack->setSpacing(8);
    m_role = new OrvoSegmentedControl(roleBox);
    m_role->setObjectName(QStringLiteral("inviteRole"));
    m_role->setAccessibleName(QStringLiteral("Workspace role"));
    // The first string of each item is the value handed to setInviteRole. rebuildModules compares
    // the stored role with "admin", so the strings have to agree.
    m_role->setItems({{QStringLiteral("operator"), QStringLiteral("Operator"), {}},
                      {QStringLiteral("admin"), QStringLiteral("Admin"), {}}});
    connect(m_role, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        if (m_state)
            m_state->setInviteRole(value.toString());
    });
    roleStack->addWidget(m_role, 0, Qt::AlignLeft);
    m_modules = new QWidget(roleBox);
    m_modulesLayout = new QVBoxLayout(m_modules);
    m_modulesLayout->setContentsMargins(0, 0, 0, 0);
    m_modulesLayout->setSpacing(4);
    roleStack->addWidget(m_modules);
    column->addWidget(roleBox);

    m_message = new QWidget(this);
    auto *messageStack = new QVBoxLayout(m_message);
    messageStack->setContentsMargins(0, 0, 0, 0);
    m_note = themedLabel({}, interFont(12), palette::entry(palette::Name::textSecondary), m_message,
                         QStringLiteral("inviteNote"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignHCenter);
    auto *noteBox = new QWidget(m_message);
    noteBox->setObjectName(QStringLiteral("inviteNoteBox"));
    setThemedPlate(noteBox, {palette::entry(palette::Name::surfaceRaised), palette::entry(palette::Name::border), 6});
    auto *noteStack = new QVBoxLayout(noteBox);
    noteStack->setContentsMargins(8, 8, 8, 8);
    noteStack->setSpacing(4);
    noteStack->addWidget(themedLabel(QStringLiteral("NOTE"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                     palette::entry(palette::Name::textSecondary), noteBox),
                         0, Qt::AlignHCenter);
    // The label moves into the plate so that hiding the plate hides the heading and the text
    // together. sync and noteText reach the plate as the label's parent.
    m_note->setParent(noteBox);
    noteStack->addWidget(m_note);
    messageStack->addWidget(noteBox);
    m_error = themedLabel({}, monoFont(10), settingsAlertRed(), m_message, QStringLiteral("inviteError"));
    m_error->setWordWrap(true);
    messageStack->addWidget(m_error);
    column->addWidget(m_message);

    const SheetButtonRow buttons = sheetButtonRow(this, SheetButtonsPlacement::apart, {});
    buttons.row->setSpacing(8);
    m_cancel = buttons.cancel;
    m_send = new OrvoPrimaryButton(QStringLiteral("[ SEND INVITE ]"), this);
    m_send->setObjectName(QStringLiteral("inviteSend"));
    buttons.row->addWidget(m_send);
    column->addLayout(buttons.row);
    connect(m_cancel, &QAbstractButton::clicked, this, &InviteForm::cancel);
    connect(m_send, &QAbstractButton::clicked, this, &InviteForm::send);
    // On macOS Qt maps this modifier to the Command key. The shortcut works while the focus is in
    // the form or one of its children.
    auto *sendKey = new QShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_Return), this);
    sendKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(sendKey, &QShortcut::activated, this, [this] {
        // The shortcut does not pass through the button, so the button's state is checked here;
        // otherwise the keys would send a form that sync has closed for sending.
        if (m_send->isEnabled())
            send();
    });

    connect(&state, &SettingsState::changed, this, &InviteForm::sync);
    if (appState)
        connect(appState, &AppState::moduleAvailabilityChanged, this, &InviteForm::sync);
    // A form left open when the workspace turns read-only (or the session
    // pauses) turns its send off and says why.
    followWorkspaceWrites(appState, this, [this] { sync(); });
    // Has to come last, since sync touches the widgets built above, including the send button and
    // the message area.
    sync();
}

// Finds a checkbox by the object name rebuildModules gives it. The result is null for a module
// that is not offered now, and for an admin, who gets a text instead.
QAbstractButton *InviteForm::moduleToggle(const QString &key) const
{
    return m_modules->findChild<QAbstractButton *>(QStringLiteral("module:") + key);
}

// Visibility is asked relative to the form, so the answer is right even while the form itself is
// not on the screen. Text in a hidden part counts as empty.
QString InviteForm::noteText() const
{
    return m_message->isVisibleTo(this) && m_note->parentWidget()->isVisibleTo(this) ? m_note->text() : QString();
}

QString InviteForm::errorText() const
{
    return m_message->isVisibleTo(this) && m_error->isVisibleTo(this) ? m_error->text() : QString();
}

// Does nothing while an invitation is being sent. Otherwise it closes the sheet through the store
// and clears the name, the address and the last error there, so reopening does not bring them
// back.
void InviteForm::cancel()
{
    if (!m_state || m_state->inviteInProgress())
        return;
    m_state->setShowInviteSheet(false);
    m_state->setInviteEmail({});
    m_state->setInviteName({});
    m_state->clearActionError();
}

// Takes nothing from the widgets, as the store already holds what was typed. It does not check the
// input either: the button's enabled state and the shortcut's test do that before this is reached.
void InviteForm::send()
{
    if (!m_state)
        return;
    if (m_app)
        m_app->runDetached(settingsAction(m_state->inviteTeamMember()));
}

void InviteForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled here and not passed on, which keeps QDialog from rejecting itself and
    // skipping the cleanup in cancel. Escape with a modifier goes the normal way.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // While the invitation is out the sheet stays and says why.
        const auto *dialog = qobject_cast<const QDialog *>(window());
        if (SheetHost *host = dialog ? SheetHost::of(*dialog) : nullptr; host && host->refuseCloseIfLocked())
            return;
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Works in two passes: the rows are rebuilt when the offered set changes, then the ticks are
// matched to the store. It reads m_state without a check, so the caller must have made one, as
// sync does.
void InviteForm::rebuildModules()
{
    const std::optional<TovelModuleAvailability> availability =
        m_app ? m_app->moduleAvailability() : std::optional<TovelModuleAvailability>();
    const bool admin = m_state->inviteRole() == QLatin1String("admin");
    QStringList offered;
    // While the availability is unknown an operator is offered nothing, and sync keeps the send
    // button off for that time.
    if (!admin && availability) {
        for (const QString &key : grantableModuleKeys()) {
            if (availability->tenantModules.contains(key))
                offered.append(key);
        }
    }
    // Names what the rows show: "admin", or the offered keys joined by commas. A tick does not
    // alter it, so the box just pressed survives the sync its own change brings about and keeps
    // the focus.
    const QString key = admin ? QStringLiteral("admin") : offered.join(QLatin1Char(','));
    if (key != m_modulesKey) {
        m_modulesKey = key;
        while (QLayoutItem *item = m_modulesLayout->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                // Gone from the form at once, deleted once its signal is over.
                widget->hide();
                // Without a parent the old box can no longer be found by moduleToggle. A new box
                // may carry the same name, and the second pass would otherwise risk ticking the
                // one that is about to go.
                widget->setParent(nullptr);
                widget->deleteLater();
            }
            // takeAt hands over the layout item, and deleting that item does not delete the widget
            // it held, so the two are released separately.
            delete item;
        }
        if (admin) {
            QLabel *text = themedLabel(QStringLiteral("All workspace modules and Settings pages."), interFont(12),
                                       palette::entry(palette::Name::textSecondary), m_modules,
                                       QStringLiteral("inviteAdminText"));
            m_modulesLayout->addWidget(text);
        }
        for (const QString &module : offered) {
            // The result is used without a check. This relies on offered holding keys that
            // rawValue produced, which moduleFromRawValue must be able to turn back.
            auto *toggle = new QCheckBox(title(*moduleFromRawValue(module)), m_modules);
            toggle->setObjectName(QStringLiteral("module:") + module);
            connect(toggle, &QCheckBox::toggled, this, [this, module](bool on) {
                if (!m_state)
                    return;
                QSet<QString> keys = m_state->inviteModules();
                if (on)
                    keys.insert(module);
                else
                    keys.remove(module);
                // Writing just real differences avoids a needless change signal and another sync.
                if (keys != m_state->inviteModules())
                    m_state->setInviteModules(keys);
            });
            m_modulesLayout->addWidget(toggle);
        }
    }
    for (const QString &module : offered) {
        if (QAbstractButton *toggle = moduleToggle(module)) {
            const bool on = m_state->inviteModules().contains(module);
            if (toggle->isChecked() != on) {
                // Blocked so that following the store does not run the toggled handler, which
                // would write to the store in the middle of a sync.
                const QSignalBlocker quiet(toggle);
                toggle->setChecked(on);
            }
        }
    }
}

// Brings the form in line with the store. It runs after construction, on store changes, when the
// module availability changes and when the workspace's write state does, so it must be harmless to
// repeat: texts, role and ticks are set just where they differ.
void InviteForm::sync()
{
    if (!m_state)
        return;
    SettingsState &state = *m_state;
    // Fields keep what is typed; they follow the store only when it moved on
    // (a send that worked empties them).
    if (m_name->text() != state.inviteName())
        showFieldText(*m_name, state.inviteName());
    if (m_email->text() != state.inviteEmail())
        showFieldText(*m_email, state.inviteEmail());
    if (m_role->selection().toString() != state.inviteRole())
        m_role->setSelection(state.inviteRole());
    rebuildModules();

    const bool sending = state.inviteInProgress();
    // Until the availability is known the module choices cannot be listed, so sending waits for
    // it.
    const bool known = m_app && m_app->moduleAvailability().has_value();
    for (QWidget *part : {static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_email),
                          static_cast<QWidget *>(m_role), m_modules})
        part->setEnabled(!sending);
    holdSheetOpenWhileSending({m_cancel}, sending);
    // An address that is no address is said at once, and nothing is sent.
    const QString typedEmail = SettingsState::trimmedInviteText(state.inviteEmail());
    const bool emailValid = SettingsState::inviteEmailLooksValid(typedEmail);
    // An empty address shows no warning, so a form just opened does not start in red. The check
    // uses the trimmed text, not the raw one.
    m_emailInvalid->setVisible(!typedEmail.isEmpty() && !emailValid);
    // The context function given to the constructor comes first, then the context of a ready
    // phase. With neither, the refusal is judged on a default context.
    TenantContext context;
    if (m_context)
        context = m_context();
    else if (const TenantContext *ready = m_app ? m_app->phase().readyContext() : nullptr)
        context = *ready;
    const QString refusal = settingsWriteRefusal(m_app, context);
    // The input conditions and the refusal are passed apart: the first says whether the form is
    // complete, the second carries the sentence to show when the workspace takes no changes.
    setWriteControlState(*m_send, !sending && known && emailValid && !SettingsState::trimmedInviteText(state.inviteName()).isEmpty(),
                         refusal.isEmpty() ? std::nullopt : std::optional(plainToolTip(refusal)));

    const std::optional<QString> &error = state.actionError();
    m_message->setVisible(error.has_value());
    std::optional<QString> note;
    if (error) {
        // The note reads the invitation's own refusal, never the text of another page's action.
        const std::optional<WriteOutcome> &outcome = state.slot(SettingsState::WriteKind::invite).outcome();
        // An error from another action, such as a failed resend, leaves the note empty and shows
        // its own text below. A refused invitation with the code "user_already_member" shows the
        // note in the plate and keeps the red label hidden.
        if (outcome && state.actionErrorWrite() == SettingsState::WriteKind::invite)
            note = inviteFailureNote(*outcome);
    }
    m_note->parentWidget()->setVisible(note.has_value());
    m_note->setText(note.value_or(QString()));
    m_error->setVisible(error && !note);
    m_error->setText(error && !note ? *error : QString());
}

} // namespace orvo
