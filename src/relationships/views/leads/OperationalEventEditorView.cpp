/*
 * Builds the form for recording an operational update and keeps it in step with its model. The
 * constructor prepares the model, lays out the controls and connects them. What the user enters
 * goes straight to the model's setters, and the model's changed signal brings sync() back to
 * repaint menus, visibility and button states. The lists behind the statement and supersedes menus
 * follow the store's changed signal instead, through syncChoices(). holdsInput() and
 * refusesClose() tell whether unsaved input is left and whether a write is still out.
 */
#include "relationships/views/leads/OperationalEventEditorView.h"

#include "design/access/ConsoleKeys.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/TovelOperationalEventEditor.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Gives the editor's menus their common setup; the caller still has to fill in the choices and
// connect choiceTriggered.
OrvoFilterMenu *eventEditorMenu(const QString &name, const QString &title, QWidget *parent)
{
    auto *menu = new OrvoFilterMenu(parent);
    menu->setObjectName(name);
    menu->setAccessibilityTitle(title);
    menu->setActive(true);
    return menu;
}

} // namespace

OperationalEventEditorView::OperationalEventEditorView(TovelOperationalEventEditor *model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("operationalEventEditor"));
    setThemedBackground(this, kc::ground());
    setMinimumWidth(520);
    // Comes before any control reads the model, so the type, the recorder and the choices show the
    // prepared state. The model must not be null: the constructor uses it without a check.
    m_model->prepare();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(24);
    column->addWidget(themedLabel(QStringLiteral("Record an update"), interFont(26, FontWeight::Bold),
                                  kc::textPrimary(), this));

    m_type = eventEditorMenu(QStringLiteral("eventType"), QStringLiteral("Operational update type"), this);
    // updateTypes() gives the key first while addChoice() takes the label first. The key is what
    // choiceTriggered later hands back for setType().
    for (const auto &[key, label] : TovelOperationalEventEditor::updateTypes())
        m_type->addChoice(label, key);
    connect(m_type, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) { m_model->setType(key.toString()); });
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_type);
    typeRow->addStretch(1);
    column->addLayout(typeRow);

    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("eventTitle"));
    m_title->setPlaceholderText(QStringLiteral("Short title"));
    applyEditorialPlainFieldStyle(m_title);
    // textEdited fires for the user's typing only, so text set from code would not reach the model
    // this way.
    connect(m_title, &QLineEdit::textEdited, m_model, &TovelOperationalEventEditor::setTitle);
    column->addWidget(m_title);

    m_detail = new QPlainTextEdit(this);
    m_detail->setObjectName(QStringLiteral("eventDetail"));
    m_detail->setAccessibleName(QStringLiteral("Update detail"));
    m_detail->setFont(interFont(14));
    m_detail->setMinimumHeight(180);
    // QPlainTextEdit has no textEdited. Its textChanged also fires when code sets the text, and it
    // carries no text, so the whole detail is read out on each change.
    connect(m_detail, &QPlainTextEdit::textChanged, this, [this] { m_model->setDetail(m_detail->toPlainText()); });
    column->addWidget(m_detail);

    auto *sourceBlock = new QVBoxLayout;
    sourceBlock->setSpacing(8);
    sourceBlock->addWidget(themedLabel(QStringLiteral("External statement \u00B7 optional").toUpper(), monoFont(10),
                                       kc::textMuted(), this));
    m_statement = eventEditorMenu(QStringLiteral("eventStatement"), QStringLiteral("Statement source contact"), this);
    connect(m_statement, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &index) {
        // The choice carries a position in knownContacts(), with -1 for no linked source. With
        // three contacts, 2 picks the last one, while -1 or 3 is out of range and clears the
        // statement.
        const QList<EditorialIdentity> people = m_model->knownContacts();
        const int at = index.toInt();
        m_model->setStatement(at >= 0 && at < people.size() ? std::optional<EditorialIdentity>(people.at(at)) : std::nullopt);
    });
    auto *statementRow = new QHBoxLayout;
    statementRow->addWidget(m_statement);
    statementRow->addStretch(1);
    sourceBlock->addLayout(statementRow);
    m_source = new QLineEdit(this);
    m_source->setObjectName(QStringLiteral("eventSource"));
    m_source->setPlaceholderText(QStringLiteral("Who made this statement?"));
    applyEditorialPlainFieldStyle(m_source);
    connect(m_source, &QLineEdit::textEdited, m_model, &TovelOperationalEventEditor::setSource);
    sourceBlock->addWidget(m_source);
    column->addLayout(sourceBlock);

    m_supersedes = eventEditorMenu(QStringLiteral("eventSupersedes"), QStringLiteral("Superseded update"), this);
    connect(m_supersedes, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &id) { m_model->setSupersedes(id.toUuid()); });
    m_supersedesButton = new QPushButton(QStringLiteral("This supersedes an earlier update"), this);
    m_supersedesButton->setObjectName(QStringLiteral("eventSupersedesButton"));
    takeKeysFromTabOnly(*m_supersedesButton);
    m_supersedesButton->setFlat(true);
    m_supersedesButton->setFont(interFont(12));
    m_supersedesButton->setCursor(Qt::PointingHandCursor);
    // The button only changes the type. It gives way to the menu in sync(), once the model's
    // showsSupersedesMenu() says so.
    connect(m_supersedesButton, &QPushButton::clicked, this, [this] { m_model->setType(QStringLiteral("correction")); });
    auto *supersedesRow = new QHBoxLayout;
    supersedesRow->addWidget(m_supersedes);
    supersedesRow->addWidget(m_supersedesButton);
    supersedesRow->addStretch(1);
    column->addLayout(supersedesRow);

    m_recordedBy = themedLabel(m_model->recordedBy(), monoFont(10), kc::textMuted(), this,
                               QStringLiteral("eventRecordedBy"));
    column->addWidget(m_recordedBy);
    // A refused or failed write shows here; the input stays as typed.
    if (m_model->state())
        column->addWidget(new TovelRelationshipFeedback(*m_model->state(), this));
    column->addStretch(1);
    column->addWidget(themedDivider(this));
    const SheetButtonRow actions = sheetButtonRow(this, SheetButtonsPlacement::apart, QStringLiteral("eventCancel"));
    m_cancel = actions.cancel;
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (QWidget *dialog = window())
            dialog->close();
    });
    m_record = new OrvoPrimaryButton(QStringLiteral("[ RECORD UPDATE ]"), this);
    m_record->setObjectName(QStringLiteral("eventRecord"));
    connect(m_record, &QAbstractButton::clicked, this, [this] { m_model->record(); });
    actions.row->addWidget(m_record);
    column->addLayout(actions.row);

    connect(m_model, &TovelOperationalEventEditor::changed, this, &OperationalEventEditorView::sync);
    // Set here and never cleared again, since the form serves a single update.
    connect(m_model, &TovelOperationalEventEditor::finished, this, [this] { m_finished = true; });
    // Typing leaves the choices as they are; only the store moves them.
    if (TovelRelationshipState *state = m_model->state())
        connect(state, &TovelRelationshipState::changed, this, &OperationalEventEditorView::syncChoices);
    // The first fill is done by hand, because neither the store nor the model has signalled yet.
    syncChoices();
    sync();
}

// Text left in the fields after the model has finished no longer counts as unsaved input, whatever
// pristine() says.
bool OperationalEventEditorView::holdsInput() const
{
    return m_model && !m_finished && !m_model->pristine();
}

// Without a model or a store there is no write to wait for, so closing is not refused.
bool OperationalEventEditorView::refusesClose() const
{
    return m_model && m_model->state() && m_model->state()->writing();
}

// Leaves the title, detail and source texts alone: they are where those values come from, and
// setting them again during typing would move the cursor.
void OperationalEventEditorView::sync()
{
    if (!m_model)
        return;
    m_type->setValue(TovelOperationalEventEditor::typeLabel(m_model->type()));
    m_statement->setValue(m_model->statementValue());
    // A linked contact and a typed source are alternatives. The field is only hidden, so its text
    // is there again when the contact is cleared.
    m_source->setVisible(!m_model->statement());
    // One flag drives both controls, so the menu and the button are never offered together.
    const bool menu = m_model->showsSupersedesMenu();
    m_supersedes->setVisible(menu);
    m_supersedesButton->setVisible(!menu);
    m_supersedes->setValue(m_model->supersedesValue());
    // The member is declared as a plain QWidget, but themedLabel() made it a QLabel, so the cast
    // holds.
    static_cast<QLabel *>(m_recordedBy)->setText(m_model->recordedBy());
    // Off while the console or the operator's right refuses it, saying why on itself.
    const TovelRelationshipState *state = m_model->state();
    const QString action = QStringLiteral("event_add");
    // A reason is passed only when the store refuses the action. If the button is off because
    // recordEnabled() is false for another cause, no reason goes with it.
    setWriteControlState(*m_record, m_model->recordEnabled(),
                         state && !state->canPerform(action) ? state->actionRefusal(action) : std::nullopt);
    // Uses the same test as the close lock, so the cancel button and the lock agree.
    holdSheetOpenWhileSending({m_cancel}, refusesClose());
}

// Rebuilds the choices only; which value each menu displays is set by sync().
void OperationalEventEditorView::syncChoices()
{
    if (!m_model)
        return;
    // Emptied first, since addChoice() would otherwise add the same entries again on every store
    // change.
    m_statement->menu()->clear();
    m_statement->addChoice(QStringLiteral("No linked source"), -1);
    // Each contact's position becomes its choice value, so the order must be the one the
    // choiceTriggered handler sees when it calls knownContacts() again.
    const QList<EditorialIdentity> people = m_model->knownContacts();
    for (int i = 0; i < people.size(); ++i)
        m_statement->addChoice(people.at(i).name, i);
    m_supersedes->menu()->clear();
    for (const TovelRelationshipEvent &event : m_model->supersedableEvents())
        m_supersedes->addChoice(event.title, event.id);
}

} // namespace orvo
