/*
 * Shows the organisation's contact address and lets it be edited in place. The draft, the editing
 * flag, the saving flag and the error all live in the settings store, not in this widget. The
 * buttons and the field write to the store, and sync() brings the widget in line with it, swapping
 * between the display row and the form when the editing flag has changed. Whether writing is
 * allowed is asked anew on each sync, and its refusal becomes the tooltip of the button it turns
 * off.
 */
#include "settings/views/ContactEmailEditor.h"

#include "appstate/AppState.h"
#include "design/access/HeldFocus.h"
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

namespace {

QString presentOrEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

} // namespace

// The store pointer is read from m_inputs because the parameter has been moved from by then, so
// m_inputs has to be initialised first. Without a store the widget stays at its introductory line:
// sync() returns before building a row.
ContactEmailEditor::ContactEmailEditor(ProfileInputs inputs, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_state(m_inputs.state)
{
    setObjectName(QStringLiteral("contactEmailEditor"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    QLabel *intro = themedLabel(QStringLiteral("Where replies go when Orvo writes to someone for your organisation."),
                                interFont(12), palette::entry(palette::Name::textSecondary), this);
    intro->setWordWrap(true);
    m_layout->addWidget(intro);
    if (m_state)
        connect(m_state, &SettingsState::changed, this, &ContactEmailEditor::sync);
    // The refusal is worked out from the app state and the context, not from the settings store,
    // so the store's signal alone isn't enough to keep the buttons right.
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    sync();
}

// Empty means that writing is allowed; any other text is the reason shown to the operator. With no
// context supplier a default context is judged.
QString ContactEmailEditor::refusal() const
{
    return settingsWriteRefusal(m_inputs.appState, m_inputs.context ? m_inputs.context() : TenantContext{});
}

void ContactEmailEditor::edit()
{
    if (!m_state || !refusal().isEmpty())
        return;
    const std::optional<TenantProfile> &profile = m_state->profile();
    // The drafts are filled and the old error cleared before editing is switched on, so the form
    // opens on the profile's values rather than on leftovers. A missing profile or value gives an
    // empty draft.
    m_state->setEditedEmailHandle(profile ? presentOrEmpty(profile->emailHandle) : QString());
    m_state->setEditedContactEmail(profile ? presentOrEmpty(profile->contactEmail) : QString());
    m_state->clearEmailSenderError();
    m_state->setEditingEmailSender(true);
}

void ContactEmailEditor::cancel()
{
    if (!m_state)
        return;
    // Editing ends first, so a sync between these steps already shows the display row and never
    // the form with its text put back. The draft then returns to the stored address, leaving no
    // abandoned text behind.
    m_state->setEditingEmailSender(false);
    m_state->clearEmailSenderError();
    const std::optional<TenantProfile> &profile = m_state->profile();
    m_state->setEditedContactEmail(profile ? presentOrEmpty(profile->contactEmail) : QString());
}

void ContactEmailEditor::save()
{
    // A press the guard turned off meanwhile meets its refusal, shown as a refused save.
    if (!m_state || !m_inputs.appState || m_state->emailSenderSaving())
        return;
    // Nothing is awaited here. The outcome reaches the widget through the store, where sync()
    // reads the saving flag and the error.
    m_inputs.appState->runDetached(settingsAction(m_state->saveEmailSender()));
}

void ContactEmailEditor::sync()
{
    if (!m_state)
        return;
    const SettingsState &state = *m_state;
    const bool editing = state.isEditingEmailSender();
    // This has to come before anything below: the value label and the edit button exist in display
    // mode alone, the field, error and save button in the form alone, and the other mode's
    // pointers are null.
    if (m_shownEditing != editing)
        rebuild(editing);
    const QString reason = refusal();
    if (!editing) {
        const std::optional<TenantProfile> &profile = state.profile();
        // An absent address and an empty one both show as a dash.
        const QString shown = profile && profile->contactEmail && !profile->contactEmail->isEmpty()
                                  ? *profile->contactEmail
                                  : QStringLiteral("\u2014");
        if (m_value->text() != shown)
            m_value->setText(shown);
        // Off under the keys, a control lets them go rather than hand them down the page.
        turnKeepingFocus(*m_edit, reason.isEmpty());
        m_edit->setToolTip(plainToolTip(reason));
        return;
    }
    // The field follows the store only when it differs: typing keeps the caret.
    if (m_field->text() != state.editedContactEmail())
        m_field->setText(state.editedContactEmail());
    // The field is locked by a read-only context alone, while saving is off for any refusal. Under
    // another refusal the text can still be typed and is kept as the draft.
    const bool readOnly = m_inputs.context && m_inputs.context().isReadOnly;
    turnKeepingFocus(*m_field, !readOnly);
    const QString error = state.emailSenderError().value_or(QString());
    if (m_error->text() != error)
        m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
    // Off while a save runs, so it can't be started twice, and off while writing is refused.
    turnKeepingFocus(*m_save, !state.emailSenderSaving() && reason.isEmpty());
    m_save->setToolTip(plainToolTip(reason));
}

// Replaces the row under the intro with a fresh one for the given mode. The controls come up
// without their current text or enabled state where these depend on the store, which the rest of
// sync() fills in right after.
void ContactEmailEditor::rebuild(bool editing)
{
    m_shownEditing = editing;
    if (m_mode) {
        m_layout->removeWidget(m_mode);
        m_mode->hide();
        // Deleted later, not at once: the click that led here may come from a button inside this
        // very row, which must outlive its own signal.
        m_mode->deleteLater();
    }
    // These point into the old row and would dangle once it is deleted. Those the new mode doesn't
    // set stay null.
    m_value = nullptr;
    m_edit = nullptr;
    m_field = nullptr;
    m_error = nullptr;
    m_cancel = nullptr;
    m_save = nullptr;
    m_mode = new QWidget(this);
    const auto caption = [](QWidget *parent) {
        return themedLabel(QStringLiteral("CONTACT EMAIL"), withTracking(monoFont(10, FontWeight::Bold), 0.5),
                           palette::entry(palette::Name::textSecondary), parent);
    };
    if (!editing) {
        m_mode->setObjectName(QStringLiteral("contactEmailDisplay"));
        auto *row = new QHBoxLayout(m_mode);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto *cell = new QWidget(m_mode);
        auto *stack = new QVBoxLayout(cell);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(2);
        stack->addWidget(caption(cell));
        m_value = themedLabel({}, interFont(13), palette::entry(palette::Name::textPrimary), cell,
                              QStringLiteral("contactEmailValue"));
        // A stored address is shown letter for letter, even if it contains something that looks
        // like markup.
        m_value->setTextFormat(Qt::PlainText);
        m_value->setWordWrap(true);
        m_value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        stack->addWidget(m_value);
        row->addWidget(cell, 1, Qt::AlignTop);
        m_edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT ]"), m_mode);
        m_edit->setObjectName(QStringLiteral("contactEmailEdit"));
        connect(m_edit, &QAbstractButton::clicked, this, &ContactEmailEditor::edit);
        row->addWidget(m_edit, 0, Qt::AlignTop);
    } else {
        m_mode->setObjectName(QStringLiteral("contactEmailForm"));
        auto *form = new QVBoxLayout(m_mode);
        form->setContentsMargins(0, 0, 0, 0);
        form->setSpacing(16);
        auto *block = new QWidget(m_mode);
        auto *stack = new QVBoxLayout(block);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(caption(block));
        m_field = new QLineEdit(block);
        m_field->setObjectName(QStringLiteral("contactEmailField"));
        m_field->setPlaceholderText(QStringLiteral("press@studio.example"));
        applyEditorialPlainFieldStyle(m_field);
        m_field->setText(m_state->editedContactEmail());
        // textEdited fires for the operator's typing but not for setText, so the text that sync()
        // puts in isn't written back to the store as an edit.
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_state)
                m_state->setEditedContactEmail(text);
        });
        stack->addWidget(m_field);
        stack->addWidget(themedLabel(QStringLiteral("Replies arrive at this address."), interFont(12),
                                     palette::entry(palette::Name::textSecondary), block));
        form->addWidget(block);
        m_error = themedLabel({}, monoFont(10), settingsAlertRed(), m_mode, QStringLiteral("contactEmailError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        // A hidden label takes no room in the form; an empty visible one would still add the
        // layout's spacing of 16.
        m_error->hide();
        form->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), m_mode);
        m_cancel->setObjectName(QStringLiteral("contactEmailCancel"));
        connect(m_cancel, &QAbstractButton::clicked, this, &ContactEmailEditor::cancel);
        buttons->addWidget(m_cancel);
        m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), m_mode);
        m_save->setObjectName(QStringLiteral("contactEmailSave"));
        connect(m_save, &QAbstractButton::clicked, this, &ContactEmailEditor::save);
        buttons->addWidget(m_save);
        form->addLayout(buttons);
    }
    m_layout->addWidget(m_mode);
    // On screen at once: a press right after a store change meets the new row.
    if (isVisible())
        m_mode->show();
}

// There is input to lose only while editing and when the draft differs from the stored address.
// Both are trimmed, so a stored "x" and a draft " x " count as equal, and a missing profile or
// address counts as empty.
bool ContactEmailEditor::holdsInput() const
{
    if (!m_state || !m_state->isEditingEmailSender())
        return false;
    const std::optional<TenantProfile> &profile = m_state->profile();
    const QString stored = profile && profile->contactEmail ? *profile->contactEmail : QString();
    return m_state->editedContactEmail().trimmed() != stored.trimmed();
}

} // namespace orvo
