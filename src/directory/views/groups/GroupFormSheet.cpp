#include "directory/views/groups/GroupFormSheet.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/FieldText.h"
#include "design/kit/KitColors.h"
#include "design/kit/WriteControl.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetHost.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "directory/DirectoryState.h"
#include "design/controls/EditorialPlainField.h"
#include "workspace/WorkspaceWrites.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include <utility>

namespace orvo {

namespace kc = kit_colors;

namespace {

QLabel *groupFormFieldLabel(const QString &text, QWidget *parent)
{
    return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), kc::halfTone(), parent);
}

} // namespace

GroupFormSheet::GroupFormSheet(DirectoryState &state, std::optional<GroupRow> editing, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_editing(std::move(editing))
{
    setObjectName(QStringLiteral("groupFormSheet"));
    setFixedWidth(420);
    repaintOnThemeChange(this);
    const bool create = !m_editing.has_value();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    const SheetHeader header = sheetHeader(create ? QStringLiteral("NEW GROUP") : QStringLiteral("EDIT GROUP"),
                                           create ? QStringLiteral("CREATE GROUP") : QStringLiteral("EDIT GROUP"), this);
    connect(header.close, &QToolButton::clicked, this, &GroupFormSheet::cancelled);
    column->addWidget(header.widget);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(8);
    fields->addWidget(groupFormFieldLabel(QStringLiteral("NAME"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("groupName"));
    m_name->setPlaceholderText(QStringLiteral("Group name"));
    applyEditorialPlainFieldStyle(m_name);
    fields->addWidget(m_name);
    fields->addSpacing(4);
    fields->addWidget(groupFormFieldLabel(QStringLiteral("DESCRIPTION"), this));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("groupDescription"));
    m_description->setPlaceholderText(QStringLiteral("Optional description"));
    applyEditorialPlainFieldStyle(m_description);
    fields->addWidget(m_description);
    column->addLayout(fields);

    m_error = themedLabel(QString(), withTracking(monoFont(11), 0.2), palette::entry(palette::Name::danger), this,
                          QStringLiteral("errorLine"));
    m_error->setWordWrap(true);
    column->addWidget(m_error);

    // After a lost create, beside an equal group that may be a colleague's:
    // the operator says whether it is theirs (or makes another when nothing
    // can tell).
    auto *choices = new QHBoxLayout;
    choices->setSpacing(8);
    m_keepFound = new OrvoSecondaryButton(QStringLiteral("[ KEEP THAT GROUP ]"), this);
    m_keepFound->setObjectName(QStringLiteral("keepFound"));
    m_keepFound->setAccessibleName(QStringLiteral("Keep the matching group as this one"));
    m_makeAnother = new OrvoSecondaryButton(QStringLiteral("[ CREATE ANOTHER ]"), this);
    m_makeAnother->setObjectName(QStringLiteral("makeAnother"));
    m_makeAnother->setAccessibleName(QStringLiteral("Create another group beside the one that may have been made"));
    choices->addWidget(m_keepFound);
    choices->addWidget(m_makeAnother);
    choices->addStretch(1);
    column->addLayout(choices);
    connect(m_keepFound, &QAbstractButton::clicked, this, [this] { send(FoundRecordChoice::keepFound); });
    connect(m_makeAnother, &QAbstractButton::clicked, this, [this] { send(FoundRecordChoice::makeAnother); });

    const SheetButtonRow buttons = sheetButtonRow(this);
    connect(buttons.cancel, &QAbstractButton::clicked, this, &GroupFormSheet::cancelled);
    m_save = new OrvoPrimaryButton(create ? QStringLiteral("[ CREATE ]") : QStringLiteral("[ SAVE ]"), this);
    m_save->setObjectName(QStringLiteral("save"));
    connect(m_save, &QAbstractButton::clicked, this, &GroupFormSheet::save);
    buttons.row->addWidget(m_save);
    column->addLayout(buttons.row);

    // Return saves from either field; Escape is the dialog's own reject.
    connect(m_name, &QLineEdit::returnPressed, this, &GroupFormSheet::save);
    connect(m_description, &QLineEdit::returnPressed, this, &GroupFormSheet::save);
    connect(m_name, &QLineEdit::textChanged, this, &GroupFormSheet::sync);

    if (m_editing) {
        showFieldText(*m_name, m_editing->name);
        showFieldText(*m_description, m_editing->description.value_or(QString()));
    }
    connect(&state, &DirectoryState::changed, this, &GroupFormSheet::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

void GroupFormSheet::sync()
{
    const bool busy = m_state && m_state->actionInProgress();
    // A name of spaces alone is no name, though a name is sent as typed.
    // While the workspace takes no change the save is off and says why; what
    // was typed stays.
    setWriteControlState(*m_save, !m_name->text().trimmed().isEmpty() && !busy,
                         m_state ? workspaceWriteRefusalSentence(m_state->appState()) : std::nullopt);
    const std::optional<QString> error = m_state ? m_state->actionError() : std::nullopt;
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
    const bool asked = !m_editing && m_state && m_lastCreate
        && m_state->groupCreateFoundUnowned(m_name->text(), m_lastCreate);
    // Nothing can tell, and no equal group to keep: making another is the
    // way on (SAVE would only check again).
    const bool another = asked
        || (!m_editing && m_state && m_lastCreate && m_state->groupCreateCannotTell(m_name->text(), m_lastCreate));
    const std::pair<QAbstractButton *, bool> choices[] = {{m_keepFound, asked}, {m_makeAnother, another}};
    for (const auto &[choice, offered] : choices) {
        choice->setVisible(offered);
        setWriteControlState(*choice, offered && !busy && !m_saving,
                             m_state ? workspaceWriteRefusalSentence(m_state->appState()) : std::nullopt);
    }
}

void GroupFormSheet::save()
{
    send(FoundRecordChoice::ask);
}

void GroupFormSheet::send(FoundRecordChoice choice)
{
    if (!m_state || m_saving || !m_save->isEnabled())
        return;
    // Neither field is trimmed: the name is sent as typed.
    const QString name = m_name->text();
    std::optional<QString> description =
        m_description->text().isEmpty() ? std::nullopt : std::optional<QString>(m_description->text());
    if (m_editing) {
        // Only a description the operator changed is sent (an emptied one as
        // empty, which clears it): one left alone keeps what is stored now.
        const QString opened = m_editing->description.value_or(QString());
        description = m_description->text() == opened ? std::nullopt : std::optional<QString>(m_description->text());
    }
    // A create pressed again from this sheet with other values first settles
    // the last one it sent.
    const std::optional<GroupCreateAttempt> earlier = std::exchange(m_lastCreate, GroupCreateAttempt{name, description});
    QCoro::Task<bool> running = m_editing ? m_state->updateGroup(m_editing->groupId, name, description, m_editing->name)
                                          : m_state->createGroup(name, description, earlier, choice);
    m_saving = true;
    sync();
    QPointer<GroupFormSheet> self(this);
    QCoro::connect(std::move(running), m_state.data(), [self](bool ok) {
        if (!self)
            return;
        self->m_saving = false;
        if (ok)
            emit self->saved();
        else
            self->sync();
    });
}

GroupFormSheet *groupFormSheetContent(DirectoryState &state, std::optional<GroupRow> editing, QDialog &dialog)
{
    const bool create = !editing.has_value();
    dialog.setWindowTitle(create ? QStringLiteral("Create group") : QStringLiteral("Edit group"));
    auto *form = new GroupFormSheet(state, std::move(editing), &dialog);
    QObject::connect(form, &GroupFormSheet::saved, &dialog, &QDialog::accept);
    // Cancel and the close symbol leave as Escape does: never while the save
    // is out, or its outcome goes unseen; the sheet then says why it stays.
    QObject::connect(form, &GroupFormSheet::cancelled, &dialog, [form, dialog = &dialog] {
        SheetHost *host = SheetHost::of(*dialog);
        if (host ? host->refuseCloseIfLocked() : form->refusesClose())
            return;
        dialog->reject();
    });
    return form;
}

void GroupFormSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), kc::ground().current());
}

} // namespace orvo
