/*
 * Shows the operator's photo, name and role and, in the fuller part, the account's status,
 * creation date and tenant. The constructor builds the fixed frame, and sync fills it from the
 * store and the workspace context whenever the store, the application phase or the right to write
 * changes. Whether the name is being edited, and the draft itself, live in the store: edit, cancel
 * and typing only write there, and sync then swaps the name row for its editor through
 * rebuildName. Saving runs as a detached task of the application state.
 */
#include "settings/views/AccountPage.h"

#include "appstate/AppState.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/time/AbbreviatedDate.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "platform/json/IsoDateTime.h"
#include "settings/SettingsState.h"
#include "settings/views/OperatorPhotoEditor.h"
#include "settings/views/SettingsLayout.h"
#include "workspace/WorkspaceWrites.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeZone>
#include <QVBoxLayout>


namespace orvo {

namespace {

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5),
                       palette::entry(palette::Name::textSecondary), parent);
}

// A caption over a selectable value; the value label is named `name`.
QWidget *labelledValue(const QString &caption, int size, palette::Name style, const QString &name, QLabel *&value,
                       QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *stack = new QVBoxLayout(cell);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    stack->addWidget(captionLabel(caption, cell));
    // The label starts empty and is handed back through the reference, so the caller keeps it as a
    // member and sync fills it later.
    value = themedLabel({}, interFont(size), palette::entry(style), cell, name);
    // Names and statuses are data, so any markup in them shows as typed instead of being rendered.
    value->setTextFormat(Qt::PlainText);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    stack->addWidget(value);
    return cell;
}

// A null label is skipped.
void setIfChanged(QLabel *label, const QString &text)
{
    if (label && label->text() != text)
        label->setText(text);
}

// Spaces and tabs at both ends; line breaks stay.
bool blankName(const QString &text)
{
    // Empty text counts as blank, and so does a space followed by a tab. Any other character, a
    // line break included, makes the name count as filled.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace

QString accountCreatedText(const QString &createdAt, const QLocale &locale, const QTimeZone &zone)
{
    const std::optional<QDateTime> parsed = parseIsoDateTime(createdAt);
    // Text that cannot be read as a date is shown as it came, so the row never hides what the
    // account holds.
    if (!parsed)
        return createdAt;
    return abbreviatedDate(*parsed, locale, zone);
}

// Part::you places the photo and name straight on the page, for use without headings;
// youAndReference wraps them in a titled group and adds the reference group. State is read from
// m_inputs because the parameter has been moved from.
AccountPage::AccountPage(ProfileInputs inputs, Part part, QWidget *parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
    , m_part(part)
    , m_state(m_inputs.state)
{
    setObjectName(part == Part::you ? QStringLiteral("accountYou") : QStringLiteral("accountPage"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(24);
    const TenantContext now = context();

    // "YOU": the photo, then the name and role (or the name's editor).
    QWidget *youHost = this;
    QVBoxLayout *you = stack;
    if (part == Part::youAndReference) {
        auto *group = new SettingsGroup(QStringLiteral("YOU"), this);
        group->setObjectName(QStringLiteral("profileYou"));
        stack->addWidget(group);
        youHost = group;
        you = group->body();
    }
    auto *youBody = new QWidget(youHost);
    auto *youStack = new QVBoxLayout(youBody);
    youStack->setContentsMargins(0, 0, 0, 0);
    youStack->setSpacing(16);
    // Without portraits there is no photo editor and m_photo stays unset, which sync tests for.
    if (m_inputs.portraits) {
        ChoosePhotoFile choose;
        // The editor's callback takes only an owner, while the page's chooser also takes a string,
        // so the lambda bridges the two. It holds its own copy of the chooser; with none given,
        // the callback stays empty.
        if (m_inputs.choosePhotoFile)
            choose = [pick = m_inputs.choosePhotoFile](QWidget *owner) { return pick(owner, QString()); };
        m_photo = new OperatorPhotoEditor(m_inputs.portraits, now.operatorName, {}, std::move(choose), youBody);
        youStack->addWidget(m_photo);
    }
    // Holds one widget at a time, the name row or its editor, and keeps its place under the photo
    // while rebuildName swaps them.
    m_nameHost = new QVBoxLayout;
    m_nameHost->setContentsMargins(0, 0, 0, 0);
    youStack->addLayout(m_nameHost);
    you->addWidget(youBody);

    if (part == Part::youAndReference) {
        auto *group = new SettingsGroup(QStringLiteral("ACCOUNT REFERENCE"), this);
        group->setObjectName(QStringLiteral("accountReference"));
        auto *body = new QWidget(group);
        auto *refStack = new QVBoxLayout(body);
        refStack->setContentsMargins(0, 0, 0, 0);
        refStack->setSpacing(16);
        auto *grid = new QGridLayout;
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(16);
        grid->addWidget(labelledValue(QStringLiteral("STATUS"), 12, palette::Name::textSecondary,
                                      QStringLiteral("accountStatus"), m_status, body),
                        0, 0, Qt::AlignTop);
        // The whole cell is kept, not just its value, so sync can hide the caption together with a
        // missing date.
        m_createdCell = labelledValue(QStringLiteral("CREATED"), 12, palette::Name::textSecondary,
                                      QStringLiteral("accountCreated"), m_created, body);
        grid->addWidget(m_createdCell, 0, 1, Qt::AlignTop);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        refStack->addLayout(grid);
        refStack->addWidget(labelledValue(QStringLiteral("TENANT ID"), 12, palette::Name::textSecondary,
                                          QStringLiteral("accountTenantId"), m_tenant, body));
        group->body()->addWidget(body);
        stack->addWidget(group);
    }
    if (m_state)
        connect(m_state, &SettingsState::changed, this, &AccountPage::sync);
    // A name the standing check brings (saved on another console) shows too.
    if (m_inputs.appState)
        connect(m_inputs.appState, &AppState::phaseChanged, this, &AccountPage::sync);
    // The name is a change the guard refuses while the workspace is read-only or the session paused.
    followWorkspaceWrites(m_inputs.appState, this, [this] { sync(); });
    // This first run also builds the name row. Without a store it returns early and the name area
    // stays empty.
    sync();
}

TenantContext AccountPage::context() const
{
    // Asked afresh at each use, so the page never works from an old context; with no source given
    // it is a default one.
    return m_inputs.context ? m_inputs.context() : TenantContext{};
}

void AccountPage::edit()
{
    if (!m_state)
        return;
    // The draft is set before the mode, so the editor opens on the current name and not on a draft
    // left from an earlier, cancelled edit.
    m_state->setEditedOperatorName(context().operatorName);
    m_state->setEditingOperatorName(true);
}

void AccountPage::cancel()
{
    if (!m_state)
        return;
    // The draft is left as it is, since edit overwrites it. The error is cleared so that it does
    // not greet the next edit.
    m_state->setEditingOperatorName(false);
    m_state->clearOperatorNameError();
}

void AccountPage::save()
{
    // A save already running blocks a second one, even if a click arrives before the button is
    // disabled.
    if (!m_state || !m_inputs.appState || m_state->operatorNameSaving())
        return;
    // The store hands the saved name to the workspace's context.
    m_inputs.appState->runDetached([](QPointer<SettingsState> state) -> QCoro::Task<void> {
        // The store comes in as a parameter because a coroutine keeps its parameters in its own
        // frame, while captures would die with the temporary lambda. The QPointer shows whether
        // the store is gone by the time this runs. Nothing here closes the editor; that follows
        // the store's editing flag through sync.
        if (!state)
            co_return;
        QCoro::Task<bool> saving = state->saveOperatorName();
        co_await std::move(saving);
    }(m_state));
}

void AccountPage::sync()
{
    if (!m_state)
        return;
    const SettingsState &state = *m_state;
    const TenantContext now = context();
    const bool editing = state.isEditingOperatorName();
    // Only a change of mode rebuilds. Rebuilding on each store change would replace the field
    // while the operator types and lose focus and caret.
    if (m_shownEditing != editing)
        rebuildName(editing);
    setIfChanged(m_role, now.operatorRole.toUpper());
    const QString reason = settingsWriteRefusal(m_inputs.appState, now);
    // An empty reason means that writing is allowed, which the controls take as no refusal.
    const std::optional<QString> refusal = reason.isEmpty() ? std::nullopt : std::optional(plainToolTip(reason));
    // The photo passes the read-only guard; a session that is not open refuses it.
    if (m_photo) {
        // Clearing the flag on a copy leaves only the refusals that do not come from read-only
        // mode; the name's controls keep the full reason above.
        TenantContext writable = now;
        writable.isReadOnly = false;
        m_photo->setWriteRefusal(settingsWriteRefusal(m_inputs.appState, writable));
    }
    // Each branch touches only the widgets its mode has built. rebuildName leaves the other mode's
    // pointers null, so using m_field here or m_edit below would crash.
    if (!editing) {
        setIfChanged(m_name, now.operatorName);
        setWriteControlState(*m_edit, true, refusal);
    } else {
        // The field follows the store only when it differs: typing keeps the caret.
        if (m_field->text() != state.editedOperatorName())
            m_field->setText(state.editedOperatorName());
        // No error gives an empty text, and the label is then hidden so that it takes no room in
        // the editor.
        const QString error = state.operatorNameError().value_or(QString());
        setIfChanged(m_error, error);
        m_error->setVisible(!error.isEmpty());
        // Save is off during a save and for a name of only spaces and tabs, apart from any refusal
        // by the workspace.
        setWriteControlState(*m_save, !state.operatorNameSaving() && !blankName(state.editedOperatorName()), refusal);
    }
    // The reference labels exist only in the fuller part, and m_status stands for all of them.
    if (m_status) {
        const std::optional<TenantProfile> &profile = state.profile();
        // A dash holds the place until the profile arrives, or when it carries no status.
        setIfChanged(m_status, profile && profile->status ? profile->status->toUpper() : QStringLiteral("\u2014"));
        const bool created = profile && profile->createdAt;
        m_createdCell->setVisible(created);
        if (created)
            setIfChanged(m_created, accountCreatedText(*profile->createdAt));
        setIfChanged(m_tenant, now.tenantId.toString(QUuid::WithoutBraces).toUpper());
    }
}

void AccountPage::rebuildName(bool editing)
{
    m_shownEditing = editing;
    if (m_nameMode) {
        // A click on Edit or Cancel can lead here while its button is still delivering the signal,
        // so the old widget is hidden at once and deleted later from the event loop.
        m_nameHost->removeWidget(m_nameMode);
        m_nameMode->hide();
        m_nameMode->deleteLater();
    }
    // The old widgets still exist for a moment, so their pointers are cleared first; then only
    // those of the new mode are set. The role label is built in both modes.
    m_edit = m_cancel = m_save = nullptr;
    m_field = nullptr;
    m_error = m_name = m_role = nullptr;
    m_nameMode = new QWidget(this);
    if (!editing) {
        m_nameMode->setObjectName(QStringLiteral("accountNameRow"));
        auto *row = new QHBoxLayout(m_nameMode);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(24);
        row->addWidget(labelledValue(QStringLiteral("NAME"), 13, palette::Name::textPrimary,
                                     QStringLiteral("accountName"), m_name, m_nameMode),
                       0, Qt::AlignTop);
        row->addWidget(labelledValue(QStringLiteral("ROLE"), 13, palette::Name::textPrimary,
                                     QStringLiteral("accountRole"), m_role, m_nameMode),
                       0, Qt::AlignTop);
        m_edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT ]"), m_nameMode);
        m_edit->setObjectName(QStringLiteral("accountNameEdit"));
        connect(m_edit, &QAbstractButton::clicked, this, &AccountPage::edit);
        row->addWidget(m_edit, 0, Qt::AlignTop);
        row->addStretch(1);
    } else {
        m_nameMode->setObjectName(QStringLiteral("accountNameEditor"));
        auto *column = new QVBoxLayout(m_nameMode);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(captionLabel(QStringLiteral("NAME"), m_nameMode));
        m_field = new QLineEdit(m_nameMode);
        m_field->setObjectName(QStringLiteral("accountNameField"));
        m_field->setPlaceholderText(QStringLiteral("Your display name"));
        applyEditorialPlainFieldStyle(m_field);
        m_field->setText(m_state->editedOperatorName());
        // textEdited fires for typing only, not for setText, so when sync writes the store's text
        // into the field it does not echo back to the store.
        connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (m_state)
                m_state->setEditedOperatorName(text);
        });
        column->addWidget(m_field);
        m_error = themedLabel({}, monoFont(10), settingsAlertRed(), m_nameMode, QStringLiteral("accountNameError"));
        m_error->setTextFormat(Qt::PlainText);
        m_error->setWordWrap(true);
        // Starts hidden; sync shows it once the store reports an error.
        m_error->hide();
        column->addWidget(m_error);
        auto *buttons = new QHBoxLayout;
        m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), m_nameMode);
        m_cancel->setObjectName(QStringLiteral("accountNameCancel"));
        connect(m_cancel, &QAbstractButton::clicked, this, &AccountPage::cancel);
        buttons->addWidget(m_cancel);
        m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), m_nameMode);
        m_save->setObjectName(QStringLiteral("accountNameSave"));
        connect(m_save, &QAbstractButton::clicked, this, &AccountPage::save);
        buttons->addWidget(m_save);
        buttons->addStretch(1);
        column->addLayout(buttons);
        column->addWidget(labelledValue(QStringLiteral("ROLE"), 13, palette::Name::textPrimary,
                                        QStringLiteral("accountRole"), m_role, m_nameMode));
    }
    m_nameHost->addWidget(m_nameMode);
    // On screen at once: a press right after a store change meets the new row.
    if (isVisible())
        m_nameMode->show();
}

// Tells whether leaving would lose a changed name. Spaces at the ends do not count: with "Desk"
// saved, a draft of "Desk " holds nothing, while "Desk 2" or an emptied field does.
bool AccountPage::holdsInput() const
{
    return m_state && m_state->isEditingOperatorName()
           && m_state->editedOperatorName().trimmed() != context().operatorName.trimmed();
}

} // namespace orvo
