/*
 * Lays out the inspector of one lead and sends its edits to the store. build() runs once from the
 * constructor and stacks heading, scrolling body and footer; the contacts alone are redrawn later,
 * by fillContacts(). Most write controls go through followWriteGate(), which sets them again
 * whenever the state reports a change. The update log runs on its own path: logEdited() keeps the
 * draft, syncPost() sets the post button, and post() submits the text with the revision the draft
 * was begun under. Row and context are held by value, so edits from the menus start from the row
 * handed in.
 */
#include "relationships/views/leads/LeadInspectorView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/WrappingLabel.h"
#include "design/panel/EditorialPanel.h"
#include "design/plate/AvatarView.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/kit/KitColors.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialText.h"
#include "relationships/RelationshipHistory.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadContacts.h"
#include "relationships/leads/LeadStages.h"
#include "relationships/leads/LeadWrites.h"
#include "relationships/views/leads/LeadOwnerViews.h"
#include "relationships/views/leads/LeadRecordChrome.h"
#include "relationships/views/leads/LeadNextStepControl.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QFontMetrics>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace orvo {

namespace kc = kit_colors;

namespace {

// A write control of the inspector follows the operator's right while it is
// open: a later read that withdraws or gives it back turns it off or on.
void followWriteGate(QWidget &control, TovelRelationshipState &state, const QString &action, std::function<bool()> on)
{
    // The control is captured by reference, which holds because it is also the connection's
    // context object: destroying it ends the connection. The state may go first, so it is held in
    // a QPointer and tested.
    const auto apply = [&control, guard = QPointer<TovelRelationshipState>(&state), action, on = std::move(on)] {
        if (guard)
            setWriteControlState(control, on(), lead_writes::refusal(*guard, action));
    };
    // The signal reports later changes only, so the first state is set by hand.
    apply();
    QObject::connect(&state, &TovelRelationshipState::changed, &control, apply);
}

QLabel *leadInspectorCaption(const QString &text, QWidget *parent)
{
    return themedLabel(text.toUpper(), monoFont(10), kc::textMuted(), parent);
}

// Data wraps, breaking a run too long for a line, and never widens the column.
WrappingLabel *leadInspectorLine(const QString &text, QWidget *parent, DynamicColor color = kc::textPrimary())
{
    return new WrappingLabel(text, interFont(12), std::move(color), parent);
}

} // namespace

LeadInspectorView::LeadInspectorView(TovelRelationshipState &state, LeadRow row, Context context, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_row(std::move(row))
    , m_context(std::move(context))
{
    setObjectName(QStringLiteral("leadInspector"));
    setThemedBackground(this, kc::surface());
    // Comes last, as it reads the row and the context stored above.
    build();
}

void LeadInspectorView::build()
{
    // Dereferenced without a test: the constructor has just set it from a reference.
    TovelRelationshipState &state = *m_state;
    const TovelOpportunity &o = m_row.o;
    // Picks the wording and the stage choices; the same key can read differently for talent and
    // for brands.
    const bool talent = m_row.rel.kind == QLatin1String("talent");
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QString issueLine;
    // Needs the workspace to name the Issues; before it is loaded the heading's line stays empty.
    if (state.data())
        issueLine = leadIssueNames(o, *state.data(), m_context.storyIssues).join(QStringLiteral(" / "));
    // Any kind other than "brand" gets the talent heading.
    m_heading = new EditorialRecordHeading(m_row.rel.kind == QLatin1String("brand") ? QStringLiteral("Brand record")
                                                                                     : QStringLiteral("Talent record"),
                                           issueLine, m_context.close, this);
    // The lead's discussion, in a popover under the control.
    auto *discuss = new QToolButton(m_heading);
    discuss->setObjectName(QStringLiteral("leadDiscussion"));
    discuss->setAutoRaise(true);
    discuss->setIcon(tintedSymbolIcon(QStringLiteral("bubble.left.and.bubble.right"), kc::textSecondary()));
    discuss->setFixedSize(24, 24);
    discuss->setAccessibleName(QStringLiteral("Discussion"));
    if (m_context.discussion) {
        discuss->setToolTip(QStringLiteral("Discussion"));
        // The button itself is passed along so that the host can anchor the popover to it. The id
        // is copied, not read from the row later.
        connect(discuss, &QToolButton::clicked, this,
                [discuss, open = m_context.discussion, id = o.id] { open(id, discuss); });
    } else {
        discuss->setToolTip(QStringLiteral("Discussions are not available on this desk yet."));
        discuss->setEnabled(false);
    }
    m_heading->trailing()->addWidget(discuss);
    outer->addWidget(m_heading);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body takes the viewport's width, which is what makes the wrapping labels break instead
    // of scrolling sideways. Heading and footer sit outside the scroll area and stay in view.
    scroll->setWidgetResizable(true);
    outer->addWidget(scroll, 1);
    auto *body = new QWidget(scroll);
    setThemedBackground(body, kc::surfaceRaised());
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(12);

    // Who and where it stands: portrait, name, title, stage and tier or slot, owner.
    auto *identity = new QHBoxLayout;
    identity->setSpacing(10);
    auto *portrait = new AvatarView(std::nullopt, m_row.name, 48, body);
    portrait->setObjectName(QStringLiteral("leadPortrait"));
    identity->addWidget(portrait, 0, Qt::AlignTop);
    auto *text = new QVBoxLayout;
    text->setSpacing(5);
    // A long name wraps rather than widening the column past its narrowest.
    // Three lines at most, cut with "…", keep the lead's controls in sight.
    auto *name = new WrappingLabel(m_row.name.toUpper(), interFont(18, FontWeight::Bold), kc::textPrimary(), body,
                                   QStringLiteral("leadName"));
    name->setMaximumLines(3);
    text->addWidget(name);
    WrappingLabel *title = leadInspectorLine(o.title, body, kc::textSecondary());
    title->setFont(interFont(13));
    title->setObjectName(QStringLiteral("leadTitle"));
    title->setMaximumLines(2);
    text->addWidget(title);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(5);
    auto *stage = new OrvoFilterMenu(body);
    stage->setObjectName(QStringLiteral("leadStage"));
    stage->setAccessibilityTitle(QStringLiteral("Opportunity stage"));
    // The menu shows the label, while each choice carries the key; the key is what choiceTriggered
    // hands back for the write.
    stage->setValue(lead_stages::label(o.stage, talent));
    const std::optional<qint64> version = state.data() ? state.data()->leadControlsVersion : std::nullopt;
    for (const QString &key : lead_stages::menuChoices(version, talent))
        stage->addChoice(lead_stages::label(key, talent), key);
    // The condition is evaluated anew at each change of the state, not frozen at its present
    // answer.
    followWriteGate(*stage, state, QStringLiteral("opportunity_edit"),
                    [this] { return lead_writes::allowed(*m_state, QStringLiteral("opportunity_edit"), m_row.o.archived); });
    // The edit is built from the inspector's own row, not from a fresh look at the store as in the
    // list's stage menu.
    connect(stage, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &key) {
        m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::stage(m_row.o, key.toString()));
    });
    controls->addWidget(stage);
    if (m_row.rel.kind == QLatin1String("brand")) {
        auto *tier = new OrvoFilterMenu(body);
        tier->setObjectName(QStringLiteral("leadTier"));
        tier->setAccessibilityTitle(QStringLiteral("Brand tier"));
        // A brand without a tier shows a dash, which is not among the choices below.
        tier->setValue(m_row.rel.tier().value_or(QStringLiteral("—")));
        for (const QString &value : lead_stages::tiers())
            tier->addChoice(value, value);
        // Two archived flags count here: the relationship's, tested directly, and the lead's,
        // passed to allowed(). Either one turns the tier off.
        followWriteGate(*tier, state, QStringLiteral("relationship_edit"), [this] {
            return !m_row.rel.archived
                   && lead_writes::allowed(*m_state, QStringLiteral("relationship_edit"), m_row.o.archived);
        });
        connect(tier, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &value) {
            m_state->submit(QStringLiteral("relationship_edit"), lead_writes::tier(m_row.rel, value.toString()));
        });
        controls->addWidget(tier);
    } else if (o.targetSlot && !o.targetSlot->isEmpty()) {
        // The slot is a plain tag, shown for kinds other than brand and left out when empty.
        controls->addWidget(new LeadTag(*o.targetSlot, kc::textSecondary(), body));
    }
    controls->addStretch(1);
    text->addLayout(controls);
    identity->addLayout(text, 1);
    identity->addWidget(buildOwnerMenu(body), 0, Qt::AlignTop);
    column->addLayout(identity);
    // Under the lead's own facts, at the top of the scroll: at rest it stands
    // whole at any window height, never cut at the edge above the footer.
    auto *edit = new OrvoSecondaryButton(QStringLiteral("[ EDIT OPPORTUNITY ]"), body);
    edit->setObjectName(QStringLiteral("leadEdit"));
    followWriteGate(*edit, state, QStringLiteral("opportunity_edit"),
                    [this] { return lead_writes::allowed(*m_state, QStringLiteral("opportunity_edit"), m_row.o.archived); });
    // The callback is tested at the click, so without a host editor the button does nothing.
    connect(edit, &QAbstractButton::clicked, this, [this] {
        if (m_context.edit)
            m_context.edit(m_row);
    });
    column->addWidget(edit, 0, Qt::AlignLeft);

    // The sections add themselves to the column as they are called, so the order of these calls is
    // the order on screen.
    buildComposer(body, column);

    column->addWidget(themedDivider(body));
    auto *representation = new QHBoxLayout;
    representation->addWidget(leadInspectorCaption(QStringLiteral("Representation & contact"), body));
    representation->addStretch(1);
    column->addLayout(representation);
    // The contacts get a layout of their own, since fillContacts() empties the one it is given;
    // with the shared column it would take the other sections along.
    auto *contacts = new QVBoxLayout;
    contacts->setSpacing(12);
    column->addLayout(contacts);
    m_lookup = new LeadRepresentationLookup(state.client(), this);
    // Connected before follow(), so that a change reported during that call already redraws the
    // contacts.
    connect(m_lookup, &LeadRepresentationLookup::changed, this, [this, contacts, body] { fillContacts(contacts, body); });
    m_lookup->follow(lead_contacts::talentIdentity(m_row.rel), m_generation);
    // Shows what the workspace holds at once, without waiting for the lookup to report.
    fillContacts(contacts, body);

    column->addWidget(themedDivider(body));
    buildPlan(body, column);
    // A lead without a summary has no field here rather than an empty one.
    if (!o.summary.isEmpty())
        column->addWidget(new LeadField(QStringLiteral("Working angle"), o.summary, std::nullopt, body));
    column->addWidget(themedDivider(body));
    buildHistory(body, column);
    // Takes up the spare height, so short content stays at the top.
    column->addStretch(1);

    m_footer = new EditorialRecordFooter(QStringLiteral("[ OPEN FULL RELATIONSHIP ]"), m_context.full, this);
    // Without a host page the button stays visible but off, and says why.
    if (!m_context.full) {
        m_footer->button()->setEnabled(false);
        m_footer->button()->setToolTip(QStringLiteral("The relationship page is not available on this desk yet."));
    }
    setThemedBackground(m_footer, kc::surfaceRaised());
    outer->addWidget(m_footer);
}

QWidget *LeadInspectorView::buildOwnerMenu(QWidget *parent)
{
    const TovelOpportunity &o = m_row.o;
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Empty when no name is found for the id; the tooltip then reads "Owner unavailable".
    const std::optional<QString> ownerName = leadOwnerName(m_context.owners, o.ownerId);
    row->addWidget(new LeadOwner(o.ownerId, ownerName, 26, box));
    auto *owner = new OrvoFilterMenu(box);
    owner->setObjectName(QStringLiteral("leadOwner"));
    owner->setAccessibilityTitle(QStringLiteral("Opportunity owner"));
    owner->setValue(leadOwnerMenuTitle(ownerName));
    owner->setToolTip(plainToolTip(ownerName.value_or(QStringLiteral("Owner unavailable"))));
    for (const LeadOwnerChoice &choice : m_context.owners)
        owner->addChoice(choice.name, choice.id);
    // The choices are the desk's Story reads: off while those are not loaded.
    followWriteGate(*owner, *m_state, QStringLiteral("opportunity_edit"), [this] {
        // Three conditions hold together: owners to choose from, Stories loaded, and the edit
        // allowed on a lead that is not archived.
        return !m_context.owners.isEmpty() && m_context.storyPhase == EditorialLoad::loaded
               && lead_writes::allowed(*m_state, QStringLiteral("opportunity_edit"), m_row.o.archived);
    });
    // The choice carries the owner's id in a QVariant; toUuid() turns it back for the write.
    connect(owner, &OrvoFilterMenu::choiceTriggered, this, [this](const QVariant &id) {
        m_state->submit(QStringLiteral("opportunity_edit"), lead_writes::owner(m_row.o, id.toUuid()));
    });
    row->addWidget(owner);
    return box;
}

void LeadInspectorView::buildComposer(QWidget *body, QVBoxLayout *column)
{
    TovelRelationshipState &state = *m_state;
    const TovelOpportunity &o = m_row.o;
    auto *panel = new EditorialPanel(kc::fill(), body);
    panel->setObjectName(QStringLiteral("leadComposer"));
    // Made without a parent and handed to the panel through setContent().
    auto *card = new QWidget;
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    panel->setContent(card);
    auto *header = new QHBoxLayout;
    header->addWidget(leadInspectorCaption(QStringLiteral("Next step"), card));
    header->addStretch(1);
    // A due date alone shows no tag; there must be an open next action too.
    if (o.openNextAction() && o.dueDate)
        header->addWidget(new LeadTag(QStringLiteral("Due ") + formatRelationshipDate(*o.dueDate, QStringLiteral("d MMM")),
                                      kc::textSecondary(), card));
    stack->addLayout(header);

    // The next step, completed in one click; the update log below sets a new one.
    if (state.steps().contains(o.id)) {
        // The control gets the opportunity from steps(), the store's own entry for this lead, not
        // the inspector's row. A lead without an entry has no control here.
        m_nextStep = new LeadNextStepControl(state, state.steps().value(o.id).opportunity, false, std::nullopt,
                                             m_context.finish, card);
        stack->addWidget(m_nextStep);
    }

    // The update log: a call or pitch note that becomes the next step.
    m_logInput = new LeadLogInput(QStringLiteral("Log Update or Next Step..."), card);
    m_log = m_logInput->field();
    m_post = m_logInput->button();
    // Restored before textChanged is connected below, so bringing a draft back does not run
    // logEdited() and leaves its revision untouched. A lead without a draft yields an empty text.
    if (m_context.drafts)
        m_log->setText(m_context.drafts->logs.value(o.id).text);
    // Besides the right to add events, logging needs loaded data that carries a
    // leadControlsVersion, and a lead that is not archived.
    setWriteControlState(*m_logInput,
                         !o.archived && state.canPerform(QStringLiteral("event_add")) && state.data()
                             && state.data()->leadControlsVersion.has_value(),
                         lead_writes::refusal(state, QStringLiteral("event_add")));
    connect(m_log, &QLineEdit::textChanged, this, &LeadInspectorView::logEdited);
    connect(m_logInput, &LeadLogInput::postRequested, this, &LeadInspectorView::post);
    stack->addWidget(m_logInput);
    column->addWidget(panel);
    // The restored text went in before the signal was connected, so the post button has to be
    // brought in line here.
    syncPost();
}

// Redraws the whole contact section from the workspace and the lookup. It runs at build, after
// each change of the lookup and after a choice of contact.
void LeadInspectorView::fillContacts(QVBoxLayout *contacts, QWidget *body)
{
    // takeAt() hands over the layout item but not its widget, so both are deleted. The widgets go
    // at once, which is why a widget must not trigger this directly from its own signal.
    while (QLayoutItem *item = contacts->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!m_state || !m_state->data())
        return;
    const LeadContactList list = lead_contacts::build(*m_state->data(), m_row.rel, m_row.o, m_lookup->representation());
    // contactChoice points to a choice kept outside this view and may be null, which counts as no
    // choice.
    const std::optional<LeadContact> selected = leadSelectedContact(list, m_context.contactChoice ? *m_context.contactChoice
                                                                                                 : std::optional<QString>());
    if (selected) {
        // One contact needs no menu and is shown as a plain field; from two on there is a chooser.
        if (list.contacts.size() < 2) {
            contacts->addWidget(new LeadField(QStringLiteral("Contact"), selected->name, std::nullopt, body));
        } else {
            auto *chooser = new QHBoxLayout;
            chooser->addWidget(themedLabel(QStringLiteral("CONTACT"), monoFont(10), kc::textMuted(), body));
            chooser->addStretch(1);
            auto *menu = new OrvoFilterMenu(body);
            menu->setObjectName(QStringLiteral("leadContactChoice"));
            menu->setAccessibilityTitle(QStringLiteral("Choose contact"));
            // The number counts the others: with four contacts the menu reads the chosen name
            // followed by "+3".
            menu->setValue(selected->name + QStringLiteral("  +") + QString::number(list.contacts.size() - 1));
            for (const LeadContact &contact : list.contacts)
                menu->addChoice(contact.role.isEmpty() ? contact.name : contact.name + QStringLiteral(" · ") + contact.role,
                                contact.id);
            connect(menu, &OrvoFilterMenu::choiceTriggered, this, [this, contacts, body](const QVariant &id) {
                // Stored before the redraw, which reads it back to decide whom to show. Without a
                // place to store it, the redraw comes to the same contact as before.
                if (m_context.contactChoice)
                    *m_context.contactChoice = id.toString();
                // The menu that sent this goes with the redraw.
                QMetaObject::invokeMethod(this, [this, contacts, body] { fillContacts(contacts, body); },
                                          Qt::QueuedConnection);
            });
            chooser->addWidget(menu);
            auto *row = new QWidget(body);
            row->setLayout(chooser);
            chooser->setContentsMargins(0, 0, 0, 0);
            contacts->addWidget(row);
        }
        contacts->addWidget(new LeadField(QStringLiteral("Role"), selected->role, std::nullopt, body));
        // Email and phone are optional and get no field when missing, whereas the role's field is
        // added in any case.
        if (selected->email)
            contacts->addWidget(new LeadField(QStringLiteral("Email"), *selected->email, mailtoUrl(selected->email), body));
        if (selected->phone)
            contacts->addWidget(new LeadField(QStringLiteral("Phone"), *selected->phone, std::nullopt, body));
    } else if (!m_lookup->status()) {
        // Said just when the lookup has no status either; otherwise the status line below speaks
        // for the empty section.
        contacts->addWidget(leadInspectorLine(QStringLiteral("No contacts"), body, kc::textMuted()));
    }
    // Stands beneath a contact that is already shown as well, since the workspace can supply one
    // while the lookup still has something to report.
    if (const std::optional<QString> status = m_lookup->status()) {
        auto *statusRow = new QWidget(body);
        auto *row = new QHBoxLayout(statusRow);
        row->setContentsMargins(0, 0, 0, 0);
        QLabel *line = leadInspectorLine(*status, statusRow, kc::textSecondary());
        line->setFont(interFont(11));
        row->addWidget(line, 1);
        if (m_lookup->failed()) {
            auto *retry = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary,
                                                statusRow);
            retry->setObjectName(QStringLiteral("representationRetry"));
            // The talent is the same as before, so the raised generation is what sets this request
            // apart from the last one.
            connect(retry, &QAbstractButton::clicked, this,
                    [this] { m_lookup->follow(lead_contacts::talentIdentity(m_row.rel), ++m_generation); });
            row->addWidget(retry);
        }
        contacts->addWidget(statusRow);
    }
}

// Takes the chosen contact, else the primary one, else the first in the list, and nothing when
// there is none.
std::optional<LeadContact> leadSelectedContact(const LeadContactList &list, const std::optional<QString> &choice)
{
    // An id that is no longer in the list falls through to the defaults: a choice of "b" among "a"
    // and "c" ends at the primary contact.
    if (choice) {
        for (const LeadContact &contact : list.contacts)
            if (contact.id == *choice)
                return contact;
    }
    if (list.primary)
        return list.primary;
    if (!list.contacts.isEmpty())
        return list.contacts.first();
    return std::nullopt;
}

// Runs on every change of the log field: it keeps the draft in step with the text and then sets
// the post button.
void LeadInspectorView::logEdited()
{
    const QString text = m_log->text();
    if (m_context.drafts) {
        // Operator [] adds an empty entry for a lead without a draft, which is how the first
        // character is told from later ones.
        LeadInspectorDrafts::Log &log = m_context.drafts->logs[m_row.o.id];
        // The revision a post sends is the lead's when typing began.
        if (log.text.isEmpty() && m_state && m_state->steps().contains(m_row.o.id))
            log.revision = m_state->steps().value(m_row.o.id).opportunity.revision;
        // Must follow the test above, which looks at the previous text. The first character at
        // revision 12 records 12; the second finds text there and leaves 12, even if the lead has
        // moved to 13.
        log.text = text;
        // Clearing the field drops the draft with its revision, so typing afresh records a new
        // one. The reference log is dead after this.
        if (text.isEmpty())
            m_context.drafts->logs.remove(m_row.o.id);
    }
    syncPost();
}

void LeadInspectorView::syncPost()
{
    // Also handles a destroyed state, which turns posting off.
    m_logInput->setCanPost(m_state && lead_writes::canPost(*m_state, m_row.o, m_log->text()));
}

void LeadInspectorView::post()
{
    // Tested again here instead of relying on the button's last state, as the store may have
    // changed since then. The entry in steps() is needed for the next line.
    if (!m_state || !lead_writes::canPost(*m_state, m_row.o, m_log->text()) || !m_state->steps().contains(m_row.o.id))
        return;
    const TovelOpportunity current = m_state->steps().value(m_row.o.id).opportunity;
    // The draft's revision wins over the current one: begun at 12 with the lead now at 13, the
    // update is sent under 12. Without a draft or a recorded revision it goes out under 13.
    std::optional<qint64> revision;
    if (m_context.drafts)
        revision = m_context.drafts->logs.value(m_row.o.id).revision;
    const std::optional<EditorialJSON::Object> payload =
        lead_writes::logUpdate(current, revision.value_or(current.revision), m_log->text());
    // No payload means nothing to send; text and draft are still untouched at this point.
    if (!payload)
        return;
    // As with the step: the draft goes first, and comes back when refused.
    const std::optional<LeadInspectorDrafts::Log> kept =
        m_context.drafts && m_context.drafts->logs.contains(m_row.o.id) ? std::optional(m_context.drafts->logs.take(m_row.o.id))
                                                                         : std::nullopt;
    // On refusal the entry returns whole, revision included, and the field keeps its text, so a
    // second try sends the same thing.
    if (!m_state->submit(QStringLiteral("event_add"), *payload)) {
        if (kept)
            m_context.drafts->logs.insert(m_row.o.id, *kept);
        return;
    }
    // Keeps clear() from running logEdited() through textChanged, as the draft is already out of
    // the map. The post button misses the change for the same reason, hence the direct syncPost()
    // afterwards.
    const QSignalBlocker quiet(m_log);
    m_log->clear();
    syncPost();
}

} // namespace orvo
