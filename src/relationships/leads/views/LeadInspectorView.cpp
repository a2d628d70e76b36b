/*
 * Builds the detail column for one lead and sends its edits to the relationship store. build()
 * runs once from the constructor and lays out the controls from the row it was given; afterwards
 * only the contact list, the post button and the text fields are updated in place. Unsent text
 * lives in the shared drafts, keyed by lead id, so a rebuilt column can restore it. post() and
 * commitStep() follow the same order: take the draft out, submit, then put it back if the store
 * refuses or clear the field if it accepts.
 */
#include "relationships/leads/views/LeadInspectorView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadContacts.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/LeadWrites.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

QLabel *leadInspectorCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text.toUpper(), monoFont(10), kc::textMuted(), parent);
}

QLabel *leadInspectorLine(const QString &text, QWidget *parent, DynamicColor color = kc::textPrimary())
{
    QLabel *label = themedLabel(text, interFont(12), color, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// In Qt menu text a single ampersand marks a shortcut letter, so "R&D" has to be passed as "R&&D"
// to appear as typed.
QString leadMenuText(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

LeadInspectorView::LeadInspectorView(TovelRelationshipState &state, LeadRow row, Context context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_row(std::move(row))
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("leadInspector"));
    setThemedBackground(this, kc::surface());
    build();
}

void LeadInspectorView::build()
{
    TovelRelationshipState &state = *m_state;
    const TovelOpportunity &o = m_row.o;
    // Talent and brand leads share this column; the flag picks the captions and stage labels and
    // leaves out the tier menu for talent.
    const bool talent = m_row.rel.kind == QLatin1String("talent");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    setThemedBackground(body, kc::surface());
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    column->addWidget(leadInspectorCaption(talent ? QStringLiteral("Talent lead") : QStringLiteral("Brand lead"), body));
    column->addWidget(themedLabel(m_row.name, interFont(19, FontWeight::Bold), kc::textPrimary(), body,
                                  QStringLiteral("leadName")));
    column->addWidget(leadInspectorLine(o.title, body, kc::textSecondary()));

    // Stage, tier and owner menus.
    auto *controls = new QHBoxLayout;
    controls->setSpacing(8);
    auto *stage = new OrvoFilterMenu(body);
    stage->setObjectName(QStringLiteral("leadStage"));
    stage->setAccessibilityTitle(QStringLiteral("Opportunity stage"));
    stage->setValue(lead_stages::label(o.stage, talent));
    // With no workspace loaded the version is empty, and menuChoices() is asked for its choices
    // without one.
    const std::optional<qint64> version = state.data() ? state.data()->leadControlsVersion : std::nullopt;
    // The label is what the operator reads, while the key travels as the choice's data and is what
    // the write sends.
    for (const QString &key : lead_stages::menuChoices(version, talent))
        stage->addChoice(lead_stages::label(key, talent), key);
    stage->setEnabled(lead_writes::allowed(state, QStringLiteral("opportunity_edit"), o.archived));
    connect(stage, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) {
        m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::stage(m_row.o, key.toString()));
    });
    controls->addWidget(stage);
    // Tier belongs to the relationship and not to the opportunity, so it is written with
    // relationship_edit, and an archived relationship disables the menu as well as an archived
    // lead.
    if (!talent) {
        auto *tier = new OrvoFilterMenu(body);
        tier->setObjectName(QStringLiteral("leadTier"));
        tier->setAccessibilityTitle(QStringLiteral("Brand tier"));
        tier->setValue(m_row.rel.tier().value_or(QStringLiteral("—")));
        for (const QString &value : lead_stages::tiers())
            tier->addChoice(value, value);
        tier->setEnabled(!m_row.rel.archived
                         && lead_writes::allowed(state, QStringLiteral("relationship_edit"), o.archived));
        connect(tier, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &value) {
            m_state->submit(QStringLiteral("relationship_edit"), lead_writes::tier(m_row.rel, value.toString()));
        });
        controls->addWidget(tier);
    }
    auto *owner = new OrvoFilterMenu(body);
    owner->setObjectName(QStringLiteral("leadOwner"));
    owner->setAccessibilityTitle(QStringLiteral("Owner"));
    const std::optional<QString> ownerName = leadOwnerName(m_context.owners, o.ownerId);
    // An owner id that matches none of the known owners still gets a visible value, and the menu
    // can still be used to pick another.
    owner->setValue(ownerName.value_or(QStringLiteral("Owner unavailable")));
    // Owner names are free text and go through leadMenuText(); the id is carried beside the name,
    // so two owners with the same name remain distinct choices.
    for (const LeadOwnerChoice &choice : m_context.owners)
        owner->addChoice(leadMenuText(choice.name), choice.id);
    owner->setEnabled(lead_writes::allowed(state, QStringLiteral("opportunity_edit"), o.archived));
    connect(owner, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::owner(m_row.o, id.toUuid()));
    });
    controls->addWidget(owner);
    controls->addStretch(1);
    column->addLayout(controls);
    column->addWidget(themedDivider(body));

    // The next step: done or undone, and rewritten in place.
    column->addWidget(leadInspectorCaption(QStringLiteral("Next step"), body));
    // value() returns a default step when the store has none for this lead, which then shows as a
    // dash with no age beside it.
    const TovelLeadStep step = state.steps().value(o.id);
    auto *stepRow = new QHBoxLayout;
    QLabel *stepText = leadInspectorLine(step.listText.value_or(QStringLiteral("—")), body,
                                         o.nextStepCompleted.value_or(false) ? kc::textMuted() : kc::textPrimary());
    stepText->setObjectName(QStringLiteral("leadStepText"));
    stepRow->addWidget(stepText, 1);
    if (step.listText && !step.timestamp.isEmpty())
        stepRow->addWidget(themedLabel(leadStepAge(step.timestamp), monoFont(9), kc::textMuted(), body,
                                       QStringLiteral("leadStepAge")));
    const bool completed = o.nextStepCompleted.value_or(false);
    // Without a next action there is nothing to complete, so no button is made.
    if (!o.nextAction.isEmpty()) {
        auto *toggle = new OrvoCompactButton(completed ? QStringLiteral("[ UNDO ]") : QStringLiteral("[ DONE ]"),
                                             OrvoCompactButton::Kind::secondary, body);
        toggle->setObjectName(QStringLiteral("leadStepToggle"));
        toggle->setAccessibleName(completed ? QStringLiteral("Undo next step completion")
                                            : QStringLiteral("Mark next step complete"));
        toggle->setEnabled(lead_writes::allowed(state, QStringLiteral("opportunity_edit"), o.archived));
        // completed is captured by value, so a click sends the opposite of the state the button's
        // label shows, even if the store has changed since.
        connect(toggle, &QAbstractButton::clicked, this, [this, completed] {
            m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::stepCompleted(m_row.o, !completed));
        });
        stepRow->addWidget(toggle);
    }
    column->addLayout(stepRow);
    m_step = new QLineEdit(body);
    m_step->setObjectName(QStringLiteral("leadStepField"));
    m_step->setPlaceholderText(QStringLiteral("Next step"));
    m_step->setFont(interFont(12));
    if (m_context.drafts)
        m_step->setText(m_context.drafts->steps.value(o.id));
    m_step->setEnabled(lead_writes::allowed(state, QStringLiteral("opportunity_edit"), o.archived));
    // textEdited fires for typing but not for setText() or clear(). Restoring a draft above, or
    // clearing the field in commitStep(), therefore does not write a draft.
    connect(m_step, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_context.drafts)
            m_context.drafts->steps.insert(m_row.o.id, text);
    });
    connect(m_step, &QLineEdit::returnPressed, this, &LeadInspectorView::commitStep);
    column->addWidget(m_step);

    // The update log: a call or pitch note that becomes the next step.
    column->addWidget(leadInspectorCaption(QStringLiteral("Log an update"), body));
    m_log = new QPlainTextEdit(body);
    m_log->setObjectName(QStringLiteral("leadLogField"));
    m_log->setPlaceholderText(QStringLiteral("What was said on the call or in the pitch…"));
    m_log->setFont(interFont(12));
    m_log->setFixedHeight(72);
    // The draft has to be restored before textChanged is connected. That signal also fires for
    // setPlainText(), and logEdited() would then reach syncPost() before m_post has been created.
    if (m_context.drafts) {
        m_log->setPlainText(m_context.drafts->logs.value(o.id).text);
        // Typing goes on where it stopped.
        m_log->moveCursor(QTextCursor::End);
    }
    connect(m_log, &QPlainTextEdit::textChanged, this, &LeadInspectorView::logEdited);
    column->addWidget(m_log);
    m_post = new OrvoCompactButton(QStringLiteral("[ POST UPDATE ]"), OrvoCompactButton::Kind::primary, body);
    m_post->setObjectName(QStringLiteral("leadLogPost"));
    connect(m_post, &QAbstractButton::clicked, this, &LeadInspectorView::post);
    column->addWidget(m_post, 0, Qt::AlignRight);
    // Restoring the draft did not run logEdited(), so the button's first state is set here.
    syncPost();

    // Issues and the lead's details.
    if (state.data()) {
        const QStringList issues = leadIssueNames(o, *state.data(), m_context.storyIssues);
        if (!issues.isEmpty()) {
            column->addWidget(leadInspectorCaption(QStringLiteral("Issue"), body));
            column->addWidget(leadInspectorLine(issues.join(QStringLiteral(" / ")), body));
        }
    }
    if (!o.summary.isEmpty()) {
        column->addWidget(leadInspectorCaption(QStringLiteral("Working angle"), body));
        column->addWidget(leadInspectorLine(o.summary, body));
    }
    if (o.targetSlot && !o.targetSlot->isEmpty()) {
        column->addWidget(leadInspectorCaption(QStringLiteral("Target slot"), body));
        column->addWidget(leadInspectorLine(*o.targetSlot, body));
    }

    // Contacts: the workspace's at once, the talent's representation when it comes.
    column->addWidget(themedDivider(body));
    column->addWidget(leadInspectorCaption(talent ? QStringLiteral("Representation") : QStringLiteral("Contacts"), body));
    auto *contacts = new QVBoxLayout;
    contacts->setSpacing(6);
    column->addLayout(contacts);
    // Created before fillContacts is defined because that lambda reads the lookup's
    // representation, status and failure each time it runs.
    m_lookup = new LeadRepresentationLookup(state.client(), this);
    const auto fillContacts = [this, contacts, body] {
        // The list is rebuilt from nothing on each change. takeAt() hands over the layout item,
        // and deleting an item does not delete its widget, so both are deleted; otherwise old rows
        // would stay on screen under the new ones.
        while (QLayoutItem *item = contacts->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        if (!m_state || !m_state->data())
            return;
        const LeadContactList list = lead_contacts::build(*m_state->data(), m_row.rel, m_row.o, m_lookup->representation());
        for (const LeadContact &contact : list.contacts) {
            QString line = contact.name;
            if (!contact.role.isEmpty())
                line += QStringLiteral(" · ") + contact.role;
            // The primary contact is matched by id, so another contact with the same name is not
            // marked.
            if (list.primary && list.primary->id == contact.id)
                line += QStringLiteral("  (primary)");
            QLabel *label = leadInspectorLine(line, body);
            // Reading *contact.email relies on mailtoUrl() giving a value only when there is an
            // address. A primary contact with a role and an address reads "name · role  (primary)
            // · address".
            if (const std::optional<QUrl> mail = mailtoUrl(contact.email)) {
                label->setToolTip(mail->toString());
                label->setText(line + QStringLiteral(" · ") + *contact.email);
            }
            contacts->addWidget(label);
        }
        // "No contacts" appears only when the lookup has no status to report, so it does not stand
        // beside a message about a lookup that is running or has failed.
        if (list.contacts.isEmpty() && !m_lookup->status())
            contacts->addWidget(leadInspectorLine(QStringLiteral("No contacts"), body, kc::textMuted()));
        if (const std::optional<QString> status = m_lookup->status()) {
            auto *statusRow = new QWidget(body);
            auto *row = new QHBoxLayout(statusRow);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(leadInspectorLine(*status, statusRow, kc::textMuted()), 1);
            if (m_lookup->failed()) {
                auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary,
                                                    statusRow);
                retry->setObjectName(QStringLiteral("representationRetry"));
                // The retry raises the generation before calling follow(), so it passes a
                // different number from the request that failed, although the identity may be the
                // same.
                connect(retry, &QAbstractButton::clicked, this,
                        [this] { m_lookup->follow(lead_contacts::talentIdentity(m_row.rel), ++m_generation); });
                row->addWidget(retry);
            }
            contacts->addWidget(statusRow);
        }
    };
    // Connected before follow() so that a change signalled during that call is not missed. The
    // direct fillContacts() call afterwards shows the workspace's contacts without waiting for any
    // signal.
    connect(m_lookup, &LeadRepresentationLookup::changed, this, fillContacts);
    m_lookup->follow(lead_contacts::talentIdentity(m_row.rel), m_generation);
    fillContacts();

    column->addStretch(1);
    auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT OPPORTUNITY ]"), body);
    edit->setObjectName(QStringLiteral("leadEdit"));
    edit->setEnabled(lead_writes::allowed(state, QStringLiteral("opportunity_edit"), o.archived));
    connect(edit, &QAbstractButton::clicked, this, [this] {
        // The edit callback is optional; without it the button does nothing. It receives the row
        // this column was built from.
        if (m_context.edit)
            m_context.edit(m_row);
    });
    column->addWidget(edit);
}

// Keeps the draft in step with the field. If typing starts at revision 3 and the lead then moves
// to 4, the draft keeps 3, because the revision is taken only while the stored text is still
// empty. Deleting all the text drops the draft, so the next typing starts from the revision
// current at that time.
void LeadInspectorView::logEdited()
{
    const QString text = m_log->toPlainText();
    if (m_context.drafts) {
        // operator[] creates the entry on the first keystroke. log refers into the container, so
        // it must not be used after the remove() below.
        LeadInspectorDrafts::Log &log = m_context.drafts->logs[m_row.o.id];
        // The revision a post sends is the lead's when typing began.
        if (log.text.isEmpty() && m_state && m_state->steps().contains(m_row.o.id))
            log.revision = m_state->steps().value(m_row.o.id).opportunity.revision;
        log.text = text;
        if (text.isEmpty())
            m_context.drafts->logs.remove(m_row.o.id);
    }
    syncPost();
}

void LeadInspectorView::syncPost()
{
    m_post->setEnabled(m_state && lead_writes::canPost(*m_state, m_row.o, m_log->toPlainText()));
}

void LeadInspectorView::post()
{
    // The checks are repeated because the button was last updated on a text change or a post, and
    // the store may have changed since then.
    if (!m_state || !lead_writes::canPost(*m_state, m_row.o, m_log->toPlainText()) || !m_state->steps().contains(m_row.o.id))
        return;
    // A copy, so the payload is built from one consistent version of the lead.
    const TovelOpportunity current = m_state->steps().value(m_row.o.id).opportunity;
    std::optional<qint64> revision;
    if (m_context.drafts)
        revision = m_context.drafts->logs.value(m_row.o.id).revision;
    // The draft's revision is preferred, and without one the current revision is sent. An empty
    // result returns before the draft has been touched.
    const std::optional<EditorialJSON::Object> payload =
        lead_writes::logUpdate(current, revision.value_or(current.revision), m_log->toPlainText());
    if (!payload)
        return;
    // As with the step: the draft goes first, and comes back when refused.
    const std::optional<LeadInspectorDrafts::Log> kept =
        m_context.drafts && m_context.drafts->logs.contains(m_row.o.id) ? std::optional(m_context.drafts->logs.take(m_row.o.id))
                                                                         : std::nullopt;
    // On refusal the field still holds its text, so putting the draft back restores both places,
    // including the revision noted when typing began.
    if (!m_state->submit(QStringLiteral("event_add"), *payload)) {
        if (kept)
            m_context.drafts->logs.insert(m_row.o.id, *kept);
        return;
    }
    // With signals blocked, clear() does not run logEdited(), which is why syncPost() has to be
    // called by hand afterwards.
    const QSignalBlocker quiet(m_log);
    m_log->clear();
    syncPost();
}

// Sends the text with the revision of the row this column was built from. Unlike the update log, a
// step draft stores no revision of its own.
void LeadInspectorView::commitStep()
{
    if (!m_state)
        return;
    // Read from the field and not from the draft, so the step can be committed even when there is
    // no drafts store.
    const QString text = m_step->text();
    // The draft goes before the write: the store shows the edit at once and
    // the page may build this column again meanwhile.
    const std::optional<QString> draft =
        m_context.drafts && m_context.drafts->steps.contains(m_row.o.id) ? std::optional(m_context.drafts->steps.take(m_row.o.id))
                                                                   : std::nullopt;
    // A refused write leaves the typed text in the field and returns the draft, so pressing Enter
    // again retries the same step.
    if (!m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::nextStep(m_row.o, m_row.o.revision, text))) {
        if (draft)
            m_context.drafts->steps.insert(m_row.o.id, *draft);
        return;
    }
    m_step->clear();
}

} // namespace orvo
