/*
 * Builds the form for editing one opportunity and binds it to a draft that the model holds. The
 * constructor prepares the model, fills the text fields and menus from it and connects each
 * control to a model call. Every edit ends in the model, whose changed signal runs sync() to
 * refresh menu values, the outcome and due date controls and the save button. Text fields are
 * filled once and then only read, while the menus show whatever the draft says. Saving is the
 * model's work, and a refusal appears in the feedback and on the button.
 */
#include "relationships/views/leads/OpportunityEditorView.h"

#include "design/kit/FieldText.h"
#include "design/kit/WrappingLabel.h"
#include "design/kit/WriteControl.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/layout/FlowLayout.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/TovelOpportunityEditor.h"
#include "relationships/views/leads/LeadInspectorView.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

QLabel *opportunityEditorCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text.toUpper(), monoFont(10), kc::textMuted(), parent);
}

} // namespace

// The owner list is taken over and kept: it fills both owner menus here and later gives sync() the
// names to display. It is not refreshed, so the choices stay as they were when the editor was
// made.
OpportunityEditorView::OpportunityEditorView(TovelOpportunityEditor *model, QList<LeadOwnerChoice> owners,
                                             QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_owners(std::move(owners))
{
    setObjectName(QStringLiteral("opportunityEditor"));
    setThemedBackground(this, kc::ground());
    setMinimumWidth(560);
    // Has to run before talent() and draft() are read below, so that labels and fields start from
    // the prepared draft. The model must not be null here, as the constructor does not check it.
    m_model->prepare();
    const bool talent = m_model->talent();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);
    column->addWidget(opportunityEditorCaption(QStringLiteral("Edit opportunity"), this));
    // The title is data: two lines at most, cut with "…" (its tooltip holds the whole).
    auto *heading = new WrappingLabel(m_model->opportunity().title, interFont(21, FontWeight::Bold), kc::textPrimary(),
                                      this, QStringLiteral("editorHeading"));
    heading->setMaximumLines(2);
    column->addWidget(heading);
    column->addWidget(themedDivider(this));

    // Makes one text field with its starting text. sync() does not write to it afterwards, so
    // typing never loses its cursor position.
    const auto field = [this](const QString &name, const QString &text, const QString &placeholder) {
        auto *edit = new QLineEdit(this);
        showFieldText(*edit, text);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        applyEditorialPlainFieldStyle(edit);
        return edit;
    };
    // A reference into the model, used only to fill the four fields. The handlers below fetch the
    // draft afresh instead of holding on to this one.
    const TovelOpportunityDraft &d = m_model->draft();
    m_title = field(QStringLiteral("editorTitle"), d.title, QStringLiteral("Opportunity title"));
    m_summary = field(QStringLiteral("editorSummary"), d.summary, QStringLiteral("Working angle"));
    m_slot = field(QStringLiteral("editorSlot"), d.slot, QStringLiteral("Target slot"));
    m_tieIn = field(QStringLiteral("editorTieIn"), d.tieIn, QStringLiteral("Brand tie-in"));
    // Makes the handler for one text member of the draft. On each edit it copies the model's
    // current draft, replaces that member and hands the whole back. Starting from the current
    // draft matters: typing a title after choosing an owner must not bring back the owner from
    // when the editor opened.
    const auto edited = [this](QString TovelOpportunityDraft::*member) {
        return [this, member](const QString &text) {
            TovelOpportunityDraft next = m_model->draft();
            next.*member = text;
            m_model->setDraft(next);
        };
    };
    connect(m_title, &QLineEdit::textEdited, this, edited(&TovelOpportunityDraft::title));
    connect(m_summary, &QLineEdit::textEdited, this, edited(&TovelOpportunityDraft::summary));
    connect(m_slot, &QLineEdit::textEdited, this, edited(&TovelOpportunityDraft::slot));
    connect(m_tieIn, &QLineEdit::textEdited, this, edited(&TovelOpportunityDraft::tieIn));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(6);
    // Caption and field share a row, so the number goes up only once the field is placed: the
    // title sits in row 0 and the brand tie-in in row 3.
    int row = 0;
    for (const auto &[caption, edit] : {std::pair{QStringLiteral("Title"), m_title}, std::pair{QStringLiteral("Working angle"), m_summary},
                                        std::pair{QStringLiteral("Target slot"), m_slot}, std::pair{QStringLiteral("Brand tie-in"), m_tieIn}}) {
        grid->addWidget(opportunityEditorCaption(caption, this), row, 0);
        grid->addWidget(edit, row++, 1);
    }
    column->addLayout(grid);

    // The menus wrap onto more rows where the editor is narrow (in place on the
    // relationship page's column).
    auto *menus = new FlowLayout(8);
    m_stage = new OrvoFilterMenu(this);
    m_stage->setObjectName(QStringLiteral("editorStage"));
    m_stage->setAccessibilityTitle(QStringLiteral("Opportunity stage"));
    // The workspace's set, and closing, which only the editor offers.
    const std::optional<qint64> version =
        m_model->state() && m_model->state()->data() ? m_model->state()->data()->leadControlsVersion : std::nullopt;
    // formChoices() may have no set to give, and menuChoices() then supplies the list. The version
    // is itself empty while there is no store or its data has not arrived.
    QStringList stages = lead_stages::formChoices(version, talent).value_or(lead_stages::menuChoices(version, talent));
    stages.append(QStringLiteral("closed"));
    for (const QString &key : stages)
        m_stage->addChoice(lead_stages::label(key, talent), key);
    // Stage, outcome and contact go through the model's own choose calls, while text fields and
    // owners replace the draft as a whole.
    connect(m_stage, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) { m_model->chooseStage(key.toString()); });
    menus->addWidget(m_stage);
    m_outcome = new OrvoFilterMenu(this);
    m_outcome->setObjectName(QStringLiteral("editorOutcome"));
    m_outcome->setAccessibilityTitle(QStringLiteral("Opportunity outcome"));
    for (const QString &key : lead_stages::outcomes())
        m_outcome->addChoice(lead_stages::label(key, talent), key);
    connect(m_outcome, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) { m_model->chooseOutcome(key.toString()); });
    menus->addWidget(m_outcome);
    // Makes both owner menus; the member pointer decides whether a choice lands in owner or
    // actionOwner. The first entry carries a null variant and stands for nobody.
    const auto ownerMenu = [this](const QString &name, const QString &title, const QString &none,
                                  std::optional<QUuid> TovelOpportunityDraft::*member) {
        auto *menu = new OrvoFilterMenu(this);
        menu->setObjectName(name);
        menu->setAccessibilityTitle(title);
        menu->addChoice(none, QVariant());
        for (const LeadOwnerChoice &owner : m_owners)
            menu->addChoice(owner.name, owner.id);
        connect(menu, &OrvoFilterMenu::choiceTriggered, this, [this, member](const QVariant &id) {
            TovelOpportunityDraft next = m_model->draft();
            // The null entry has to become an empty optional. Converting it straight to a QUuid
            // would store a null id as though an owner had been chosen.
            next.*member = id.isNull() ? std::nullopt : std::optional<QUuid>(id.toUuid());
            m_model->setDraft(next);
        });
        return menu;
    };
    m_owner = ownerMenu(QStringLiteral("editorOwner"), QStringLiteral("Accountable owner"), QStringLiteral("No owner"),
                        &TovelOpportunityDraft::owner);
    m_actionOwner = ownerMenu(QStringLiteral("editorActionOwner"), QStringLiteral("Action owner"),
                              QStringLiteral("No action owner"), &TovelOpportunityDraft::actionOwner);
    menus->addWidget(m_owner);
    m_contact = new OrvoFilterMenu(this);
    m_contact->setObjectName(QStringLiteral("editorContact"));
    // Decides the wording only; the candidates come from the model in both cases.
    const bool association = m_model->contactIsAssociation();
    m_contact->setAccessibilityTitle(association ? QStringLiteral("Opportunity contact")
                                                 : QStringLiteral("Opportunity representative"));
    m_contact->addChoice(association ? QStringLiteral("No contact selected") : QStringLiteral("No representative selected"),
                         QVariant());
    for (const LeadPersonChoice &choice : m_model->contactCandidates())
        m_contact->addChoice(choice.name, choice.id);
    // The null first entry clears the contact, as in the owner menus.
    connect(m_contact, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        m_model->chooseContact(id.isNull() ? std::nullopt : std::optional<QUuid>(id.toUuid()));
    });
    column->addLayout(menus);
    // Who to talk to and who acts next, on their own row: the names run long.
    auto *people = new FlowLayout(8);
    people->addWidget(m_contact);
    people->addWidget(m_actionOwner);
    column->addLayout(people);

    auto *due = new QHBoxLayout;
    m_dueEnabled = new QCheckBox(QStringLiteral("Set a due date"), this);
    m_dueEnabled->setObjectName(QStringLiteral("editorDueEnabled"));
    // clicked fires for the user alone, so the setChecked() in sync() does not call back into the
    // model.
    connect(m_dueEnabled, &QCheckBox::clicked, this, [this](bool on) { m_model->setDueDateEnabled(on); });
    due->addWidget(m_dueEnabled);
    m_due = new QDateEdit(this);
    m_due->setObjectName(QStringLiteral("editorDue"));
    m_due->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_due->setCalendarPopup(true);
    m_due->setAccessibleName(QStringLiteral("Next action due date"));
    // Unlike the checkbox signal, this one also fires when sync() sets the date, which is why
    // sync() compares before setting.
    connect(m_due, &QDateEdit::userDateChanged, this, [this](QDate day) { m_model->setDueDateSelection(day); });
    due->addWidget(m_due);
    m_dueUnreadable = themedLabel(QStringLiteral("The saved date could not be read. Clear it before choosing another."),
                                  interFont(12), kc::amber(), this, QStringLiteral("editorDueUnreadable"));
    due->addWidget(m_dueUnreadable);
    due->addStretch(1);
    column->addLayout(due);

    // A refused or failed save shows here; the draft stays as typed.
    if (m_model->state())
        column->addWidget(new TovelRelationshipFeedback(*m_model->state(), this));
    column->addStretch(1);
    column->addWidget(themedDivider(this));
    const SheetButtonRow actions =
        sheetButtonRow(this, SheetButtonsPlacement::trailing, QStringLiteral("editorCancel"));
    // close() sends the window a close event, so a host that wants to keep the sheet open can
    // still refuse it.
    connect(actions.cancel, &QAbstractButton::clicked, this, [this] {
        if (QWidget *dialog = window())
            dialog->close();
    });
    m_save = new OrvoPrimaryButton(QStringLiteral("[ SAVE ]"), this);
    m_save->setObjectName(QStringLiteral("editorSave"));
    // Nothing here closes the window after saving; the view just starts the save.
    connect(m_save, &QAbstractButton::clicked, this, [this] { m_model->save(); });
    actions.row->addWidget(m_save);
    column->addLayout(actions.row);

    connect(m_model, &TovelOpportunityEditor::changed, this, &OpportunityEditorView::sync);
    // Needed once by hand: the outcome menu, the date field and the unreadable-date line get their
    // visibility nowhere else.
    sync();
}

// Unsaved input is whatever the model calls dirty; once the model is gone there is nothing left to
// keep.
bool OpportunityEditorView::holdsInput() const
{
    return m_model && m_model->dirty();
}

// Repaints from the draft after each change, whether it came from this form or from the model
// itself.
void OpportunityEditorView::sync()
{
    if (!m_model)
        return;
    const TovelOpportunityDraft &d = m_model->draft();
    const bool talent = m_model->talent();
    m_stage->setValue(lead_stages::label(d.stage, talent));
    // An outcome belongs to a closed opportunity only. With stage "closed" and no outcome yet, the
    // menu appears and reads "Choose outcome"; at any other stage it is hidden, and the draft's
    // outcome is not touched here.
    m_outcome->setVisible(d.stage == QLatin1String("closed"));
    m_outcome->setValue(d.outcome.isEmpty() ? QStringLiteral("Choose outcome") : lead_stages::label(d.outcome, talent));
    // The draft holds an id, so the name is looked up in the kept list; the fallback text is the
    // same as the menu's empty entry.
    m_owner->setValue(leadOwnerName(m_owners, d.owner).value_or(QStringLiteral("No owner")));
    m_actionOwner->setValue(leadOwnerName(m_owners, d.actionOwner).value_or(QStringLiteral("No action owner")));
    m_contact->setValue(m_model->contactMenuValue());
    m_dueEnabled->setChecked(m_model->dueDateEnabled());
    // Empty when there is no usable day, which is not the same as the due date being switched off.
    const std::optional<QDate> day = m_model->dueDateSelection();
    m_due->setVisible(day.has_value());
    // Setting the date sends it back to the model through userDateChanged, so an equal date is
    // left alone and the round trip ends.
    if (day && m_due->date() != *day)
        m_due->setDate(*day);
    // Enabled without a day means the saved date could not be read. The date field is hidden then
    // and this line takes its place; with the due date off, neither shows.
    m_dueUnreadable->setVisible(m_model->dueDateEnabled() && !day);
    // Whether saving is possible and why it is refused are separate questions: canSave() sets the
    // first, the store's refusal for the edit action the second.
    setWriteControlState(*m_save, m_model->canSave(),
                         m_model->state() ? m_model->state()->actionRefusal(QStringLiteral("opportunity_edit")) : std::nullopt);
}

} // namespace orvo
