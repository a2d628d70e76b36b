/*
 * Edits the sending domain, From address and reply-to as a thin view over the settings store, and
 * builds the sheet that confirms removing the domain. Typing goes straight into the store's edited
 * values, and sync() brings the store's values, error and saving state back into the widgets.
 * Saving therefore passes no text along: the store already holds it. Both the save and the removal
 * ask settingsWriteRefusal() whether they are allowed, where an empty answer means yes, and run
 * detached on the app state.
 */
#include "settings/views/SendingDomainForm.h"

#include "appstate/AppState.h"
#include "design/access/HeldFocus.h"
#include "design/confirm/OrvoRemovalSheet.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/SettingsState.h"
#include "settings/views/SettingsLayout.h"
#include "settings/views/TeamInvites.h"
#include "workspace/WorkspaceWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

SendingDomainForm::SendingDomainForm(ProfileInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("sendingDomainForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const QString example = QLatin1String(kExampleDomain);
    // Builds one captioned row and ties its edit to a store setter given as a member pointer, so
    // the three fields share the same wiring and differ only in texts, object name and setter.
    const auto field = [this, column](const QString &caption, const QString &placeholder, const QString &help,
                                      const QString &name, void (SettingsState::*set)(const QString &)) {
        auto *block = new QWidget(this);
        auto *stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(themedLabel(caption, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                                     palette::entry(palette::Name::textSecondary), block));
        auto *edit = new QLineEdit(block);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        applyEditorialPlainFieldStyle(edit);
        // textEdited fires for the user's edits but not for setText(), so the values sync() writes
        // into a field are not sent back to the store as if typed.
        connect(edit, &QLineEdit::textEdited, this, [this, set](const QString &text) {
            if (m_state)
                (m_state.data()->*set)(text);
        });
        stack->addWidget(edit);
        if (!help.isEmpty()) {
            QLabel *line = themedLabel(help, interFont(12), palette::entry(palette::Name::textSecondary), block);
            line->setWordWrap(true);
            stack->addWidget(line);
        }
        column->addWidget(block);
        return edit;
    };
    m_domain = field(QStringLiteral("SENDING DOMAIN"), example,
                     QStringLiteral("The domain event mail comes from. A subdomain such as send.") + example
                         + QStringLiteral(" works the same way."),
                     QStringLiteral("sendingDomainField"), &SettingsState::setEditedSenderDomain);
    m_sender = field(QStringLiteral("FROM ADDRESS"), QLatin1String(kExampleSender),
                     QStringLiteral("The address guests see. It has to be on the domain above."),
                     QStringLiteral("sendingSenderField"), &SettingsState::setEditedSenderEmail);
    m_replyTo = field(QStringLiteral("REPLY-TO (OPTIONAL)"), QStringLiteral("Leave blank to reply to the From address"),
                      QString(), QStringLiteral("sendingReplyToField"), &SettingsState::setEditedReplyTo);
    m_error = themedLabel({}, monoFont(10), settingsAlertRed(), this, QStringLiteral("sendingFormError"));
    // Plain text keeps Qt from reading an error that contains angle brackets as rich text.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), this);
    m_cancel->setObjectName(QStringLiteral("sendingFormCancel"));
    connect(m_cancel, &QAbstractButton::clicked, this, &SendingDomainForm::cancel);
    buttons->addWidget(m_cancel);
    // The button reads "&" as a mnemonic mark: doubled, it shows as typed.
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE && GET DNS RECORDS ]"), this);
    m_save->setObjectName(QStringLiteral("sendingFormSave"));
    connect(m_save, &QAbstractButton::clicked, this, &SendingDomainForm::save);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    if (m_state)
        connect(m_state, &SettingsState::changed, this, &SendingDomainForm::sync);
    // The refusal is asked of the app state rather than the settings store, so the save button
    // needs this second trigger besides the store's changed signal.
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    // Fills the fields from the store and sets the button's first state; before this the fields
    // are empty and the button has no refusal applied.
    sync();
}

// Empty when a save is allowed, otherwise the reason shown as the button's tooltip. It is worked
// out on each call, so a changed context is seen at the next sync.
QString SendingDomainForm::refusal() const
{
    return settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
}

void SendingDomainForm::cancel()
{
    if (!m_state)
        return;
    // The typed values stay in the store until the page fills the fields again.
    m_state->setEditingSendingDomain(false);
    // The error lives in the store, so one left there would show again as soon as a form next
    // synced.
    m_state->clearSendingDomainError();
}

// Does nothing while a save is already running, so a second press or a direct call cannot start an
// overlapping one.
void SendingDomainForm::save()
{
    // A press the guard turned off meanwhile meets its refusal, shown as a refused save.
    if (!m_state || !m_inputs.appState || m_state->sendingDomainSaving())
        return;
    m_inputs.appState->runDetached(settingsAction(m_state->saveSendingDomain()));
}

void SendingDomainForm::sync()
{
    if (!m_state)
        return;
    const SettingsState &state = *m_state;
    // A field follows the store only when it differs: typing keeps the caret.
    const auto follow = [](QLineEdit *edit, const QString &text) {
        // setText() moves the caret to the end even for equal text. If the user types "send" and
        // the store hands back "send", nothing is written and the caret stays; if the store holds
        // another value, such as a freshly filled one, it replaces the field's text.
        if (edit->text() != text)
            edit->setText(text);
    };
    follow(m_domain, state.editedSenderDomain());
    follow(m_sender, state.editedSenderEmail());
    follow(m_replyTo, state.editedReplyTo());
    const QString error = state.sendingDomainError().value_or(QString());
    if (m_error->text() != error)
        m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    const bool saving = state.sendingDomainSaving();
    const QString caption = saving ? QStringLiteral("[ SAVING... ]") : QStringLiteral("[ SAVE && GET DNS RECORDS ]");
    if (m_save->text() != caption)
        m_save->setText(caption);
    const QString reason = refusal();
    // Two conditions can turn the button off: a running save, which the caption explains, and a
    // refusal, which the tooltip explains. During an allowed save the reason is empty, so only the
    // caption tells why.
    turnKeepingFocus(*m_save, !saving && reason.isEmpty());
    m_save->setToolTip(plainToolTip(reason));
}

// Takes a snapshot: the domain name and the refusal are read once, when the sheet is built. The
// caller gets a sheet owned by the given parent and has to present it.
OrvoRemovalSheet *sendingDomainRemovalSheet(const ProfileInputs &inputs, QWidget *parent)
{
    QPointer<SettingsState> state = inputs.state;
    const std::optional<TenantProfile> profile = state ? state->profile() : std::nullopt;
    // A missing store, profile or domain still gives a readable question: "Remove this domain as
    // the sending domain?" instead of a gap where the name belongs.
    const QString domain = profile && profile->senderDomain ? *profile->senderDomain : QStringLiteral("this domain");
    OrvoRemovalSheet::Texts texts;
    texts.title = QStringLiteral("REMOVE SENDING DOMAIN");
    texts.question = QStringLiteral("Remove ") + domain + QStringLiteral(" as the sending domain?");
    texts.consequence = QStringLiteral(
        "The domain is deleted from Orvo's email infrastructure and event mail can no longer send as your "
        "organisation until a domain is configured and verified again. Records already added to your DNS are not "
        "touched.");
    texts.confirmLabel = QStringLiteral("REMOVE DOMAIN");
    auto *sheet = new OrvoRemovalSheet(texts, parent);
    sheet->setObjectName(QStringLiteral("sendingDomainRemovalSheet"));
    // The question carries the stored domain name, which is to appear literally and not be read as
    // markup.
    sheet->questionLabel()->setTextFormat(Qt::PlainText);
    const QString reason = settingsWriteRefusal(inputs.appState, inputs.context ? inputs.context() : TenantContext{});
    sheet->setCanRemove(reason.isEmpty());
    sheet->removeButton()->setToolTip(plainToolTip(reason));
    // The handlers hold guarded pointers, so a press after the store or app state is gone finds
    // null. The sheet is the connections' context object, which ends them when it is destroyed.
    QPointer<AppState> app = inputs.appState;
    QObject::connect(sheet, &OrvoRemovalSheet::back, sheet, [state] {
        if (state)
            state->setShowRemoveDomainConfirm(false);
    });
    QObject::connect(sheet, &OrvoRemovalSheet::remove, sheet, [state, app] {
        if (!state)
            return;
        // The question closes before the removal starts; the page shows its outcome.
        state->setShowRemoveDomainConfirm(false);
        // Without an app state the question still closes, but no removal starts.
        if (app)
            app->runDetached(settingsAction(state->removeSendingDomain()));
    });
    return sheet;
}

// Compares the store's edited values with the loaded profile, not the widgets' text. Outside
// editing the answer is false, because cancel() leaves the typed values in the store and they
// would otherwise still count as unsaved.
bool SendingDomainForm::holdsInput() const
{
    if (!m_state || !m_state->isEditingSendingDomain())
        return false;
    const std::optional<TenantProfile> &profile = m_state->profile();
    // Outer spaces are ignored and a missing stored value counts as empty. With "studio.example"
    // stored, " studio.example " is no difference but "send.studio.example" is; a blank reply-to
    // matches a profile that has none.
    const auto differs = [](const QString &typed, const std::optional<QString> &stored) {
        return typed.trimmed() != stored.value_or(QString()).trimmed();
    };
    // Without a loaded profile all three stored values count as missing, so any non-blank field is
    // held input.
    return differs(m_state->editedSenderDomain(), profile ? profile->senderDomain : std::nullopt)
           || differs(m_state->editedSenderEmail(), profile ? profile->senderEmail : std::nullopt)
           || differs(m_state->editedReplyTo(), profile ? profile->replyToEmail : std::nullopt);
}

} // namespace orvo
