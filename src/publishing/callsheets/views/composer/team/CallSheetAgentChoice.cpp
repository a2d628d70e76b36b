/*
 * Lets the user pick or change the agent who represents one team member, the subject, on this call
 * sheet. setInputs brings in the subject and the representation record, and rebuild draws the
 * buttons and notes from them, the draft's team and the state of the chooser. Choices from the
 * record, the Directory search, the typed details or an existing team row all end in choose, which
 * hands them to callSheetChooseAgent with the draft's team. An accepted choice closes the chooser
 * and reports the edit through m_edited; a refused one opens it with a message.
 */
#include "publishing/callsheets/views/composer/team/CallSheetAgentChoice.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/ActionText.h"
#include "design/suggestions/TovelSearchSuggestions.h"
#include "editorial/EditorialIdentity.h"
#include "representation/RepresentationContactSearch.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

const QString kDot = QStringLiteral(" \u00B7 ");

bool isAgentCapacity(const QString &capacity) { return capacity == QLatin1String("agent"); }

// Makes a person from bare text and sets no contact or member id; a caller that has ids adds them
// afterwards.
EditorialIdentity builtIdentity(const QString &name, const std::optional<QString> &email,
                                const std::optional<QString> &phone)
{
    EditorialIdentity person;
    person.state = QStringLiteral("available");
    person.name = name;
    person.email = email;
    person.phone = phone;
    return person;
}

QLineEdit *plainField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(interFont(13));
    return field;
}

} // namespace

CallSheetAgentChoice::CallSheetAgentChoice(CallSheetState &state, callsheetteam::Edited edited, std::function<void()> reload,
                                           std::shared_ptr<EditorialClient> client, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_edited(std::move(edited))
    , m_reload(std::move(reload))
{
    auto *column = callsheetteam::column(this, 6);
    m_dynamic = new QWidget(this);
    column->addWidget(m_dynamic);

    // These fields are built once and kept outside m_dynamic. rebuild runs on every keystroke in
    // the search field, and a field recreated there would lose its text and focus each time.
    m_chooserFields = new QWidget(this);
    auto *fields = callsheetteam::column(m_chooserFields, 6);
    m_remember = new QCheckBox(QStringLiteral("Also save this relationship in Directory"), m_chooserFields);
    m_remember->setFont(interFont(11));
    fields->addWidget(m_remember);
    // m_rememberOn mirrors the box, and the search, typed and team-row choices read it when they
    // are pressed.
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) { m_rememberOn = on; });
    m_search = new RepresentationContactSearch(std::move(client), this);
    m_query = plainField(QStringLiteral("Search Directory"), m_chooserFields);
    fields->addWidget(m_query);
    // The Directory's matches hang under the search field as an overlay.
    m_matchList = new TovelSearchSuggestions(m_query, false, [this] { m_query->setFocus(Qt::OtherFocusReason); });
    m_query->installEventFilter(this);
    connect(m_matchList, &TovelSearchSuggestions::selected, this, [this](const QString &key) {
        // The list hands back the stable key rebuild gave it. If the search finds no match for
        // that key, nothing is chosen.
        if (const std::optional<EditorialIdentity> match = m_search->match(key))
            choose(*match, m_rememberOn, std::nullopt, std::nullopt);
    });
    m_searchFailed = themedLabel(QStringLiteral("Directory search could not be loaded."), interFont(11),
                                 palette::entry(palette::Name::warning), m_chooserFields);
    fields->addWidget(m_searchFailed);
    m_typed = new QWidget(m_chooserFields);
    auto *typed = callsheetteam::column(m_typed, 6);
    m_email = plainField(QStringLiteral("Email \u00B7 optional"), m_typed);
    m_phone = plainField(QStringLiteral("Phone \u00B7 optional"), m_typed);
    m_useTyped = new OrvoCompactButton(QStringLiteral("Use entered details"), OrvoCompactButton::Kind::secondary, m_typed);
    typed->addWidget(m_email);
    typed->addWidget(m_phone);
    typed->addWidget(m_useTyped, 0, Qt::AlignLeft);
    fields->addWidget(m_typed);
    column->addWidget(m_chooserFields);
    // textEdited fires for typing only, not for the clear() in resetChooser, which resets the
    // search itself. The rebuild here shows or hides the typed details at once, without waiting
    // for the search to report a change.
    connect(m_query, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_search->setQuery(text);
        rebuild();
    });
    connect(m_useTyped, &QAbstractButton::clicked, this, [this] {
        // The name as typed, spaces kept; empty details are sent empty.
        choose(builtIdentity(m_query->text(), m_email->text(), m_phone->text()), m_rememberOn, std::nullopt,
               std::nullopt);
    });
    connect(m_search, &RepresentationContactSearch::changed, this, &CallSheetAgentChoice::rebuild);
    rebuild();
}

void CallSheetAgentChoice::setInputs(Inputs inputs)
{
    // What the panel shows follows these alone: an edit elsewhere in the
    // composer rebuilds nothing.
    const CallSheetTeamRow *target = inputs.target ? callsheetteam::teamRow(m_state, *inputs.target) : nullptr;
    const QString targetName = target ? target->name : QString();
    // Compared before m_inputs is overwritten below. m_built is false until the first call, so
    // that call draws the panel even if its inputs equal the defaults.
    const bool same = m_built && m_inputs.subject == inputs.subject && m_inputs.target == inputs.target
                      && m_inputs.record == inputs.record && m_inputs.lookupFailed == inputs.lookupFailed;
    m_inputs = std::move(inputs);
    // agentRows reads m_inputs, so it has to run after the new inputs are stored; before that it
    // would look up the former subject.
    const QList<CallSheetTeamRow> agents = agentRows();
    if (same && agents == m_builtAgents && targetName == m_builtTargetName)
        return;
    m_builtAgents = agents;
    m_builtTargetName = targetName;
    m_built = true;
    rebuild();
}

// Finds the team rows that represent the subject, matched by contact id and returned as copies in
// team order. A subject without a contact id has no agents here, whatever the names say.
QList<CallSheetTeamRow> CallSheetAgentChoice::agentRows() const
{
    QList<CallSheetTeamRow> rows;
    const std::optional<QUuid> contact = m_inputs.subject.contactId;
    if (!contact)
        return rows;
    for (const CallSheetTeamRow &row : std::as_const(m_state.draft.team)) {
        if (!row.representedPeople)
            continue;
        for (const CallSheetRepresentedPerson &person : *row.representedPeople) {
            if (person.contactId == *contact) {
                rows.append(row);
                // One match is enough: a row that lists the subject twice, say under two agencies,
                // is still returned once.
                break;
            }
        }
    }
    return rows;
}

// The accessible name keeps the caption as given, and button() and buttonCaptions() go by that
// name rather than by the converted button text.
QAbstractButton *CallSheetAgentChoice::addButton(const QString &caption, QVBoxLayout *into, std::function<void()> action)
{
    // Captions carry names and agencies: their "&" shows as typed.
    auto *button = new OrvoCompactButton(plainActionText(caption), OrvoCompactButton::Kind::secondary, m_dynamic);
    button->setAccessibleName(caption);
    into->addWidget(button, 0, Qt::AlignLeft);
    connect(button, &QAbstractButton::clicked, this, std::move(action));
    m_buttons.append(button);
    return button;
}

void CallSheetAgentChoice::rebuild()
{
    // The buttons follow the team and the record; the typed fields stay.
    // Gone from sight at once: a press may still be running in one of them.
    m_buttons.clear();
    // Both lists are emptied before the widgets are marked for deletion, so button() and
    // noteLines() do not hand out one that is about to go.
    m_notes.clear();
    // A widget takes a new layout only once its old one is gone. Deleting the layout leaves the
    // widgets in place, so the loop below removes them itself.
    delete m_dynamic->layout();
    for (QObject *child : m_dynamic->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            widget->hide();
            widget->deleteLater();
        }
    }
    auto *column = callsheetteam::column(m_dynamic, 6);
    const auto note = [&](const QString &text, DynamicColor color) {
        QLabel *label = themedLabel(text, interFont(11), color, m_dynamic);
        label->setWordWrap(true);
        column->addWidget(label);
        m_notes.append(label);
    };
    const DynamicColor muted = callsheetteam::tertiary();
    const QList<CallSheetTeamRow> agents = agentRows();
    const std::optional<PersonRepresentation> &record = m_inputs.record;
    const CallSheetTeamRow &subject = m_inputs.subject;

    // The header is a nested layout at the top of the column. note() appends to the column, so the
    // agency lines written in the loop below land under all header buttons, also those added
    // later.
    auto *header = new QVBoxLayout;
    header->setSpacing(6);
    column->addLayout(header);
    if (!m_showing) {
        for (const CallSheetTeamRow &agent : agents) {
            for (const CallSheetRepresentedPerson &person : agent.representedPeople.value_or(QList<CallSheetRepresentedPerson>())) {
                // An agent may represent several people; only the agency given for this subject is
                // shown.
                if (person.contactId == subject.contactId && person.agency && !person.agency->isEmpty())
                    note(*person.agency, muted);
            }
            const QUuid id = agent.id;
            addButton(QStringLiteral("Change ") + agent.name + QStringLiteral(" for this day"), header,
                      [this, id] { beginReplacing(id); });
        }
    }
    // The same button closes an open chooser and opens a closed one; resetChooser clears the
    // entries both times.
    addButton(m_showing ? QStringLiteral("Cancel")
                        : (m_inputs.target ? QStringLiteral("Choose agent for ") + subject.name : QStringLiteral("Add agent")),
              header, [this] { toggleChooser(); });
    const std::optional<PersonRepresentation::Link> preferred = record ? record->preferredAgentLink() : std::nullopt;
    // The one-press shortcut is offered only while the chooser is closed and the subject has no
    // agent row yet.
    if (!m_showing && agents.isEmpty() && preferred) {
        const PersonRepresentation::Link link = *preferred;
        addButton(QStringLiteral("Use ") + link.person.name, header,
                  [this, link] { choose(link.person, false, link.agency, std::nullopt); });
    }
    // A record that is at hand wins over a failed lookup: the retry shows only when there is
    // nothing else to go by.
    if (!m_showing && agents.isEmpty() && m_inputs.lookupFailed && !record)
        addButton(QStringLiteral("Agent details unavailable \u00B7 Retry"), column, [this] { m_reload(); });
    if (!m_showing && agents.isEmpty() && record) {
        const bool agentLink = std::any_of(record->links.cbegin(), record->links.cend(),
                                           [](const auto &link) { return isAgentCapacity(link.capacity); });
        // Agencies are listed as "Agent unknown" only if the record has no agent link, no
        // representation facts and nothing shared by the member. With a single link of another
        // capacity and one agency, that agency gets the line; with no agencies there is no line at
        // all. In the other cases, a record without a preferred agent link asks for a review
        // instead.
        if (!agentLink && record->representationFacts().isEmpty() && record->memberShared.isEmpty()) {
            for (const PersonRepresentation::Agency &agency : record->agencies.value_or(QList<PersonRepresentation::Agency>()))
                note(agency.name + QStringLiteral(" \u00B7 Agent unknown"), muted);
        } else if (!preferred) {
            note(QStringLiteral("Review agent for this shoot day"), muted);
        }
    }
    if (m_showing) {
        if (record) {
            // Shared facts come first, then Directory links, then manual entries. All three pass
            // false for remember, whatever the box says. Only a shared fact is handed on as such,
            // and only a link brings its agency along.
            for (const RepresentationFact &fact : record->memberShared) {
                // A fact without a name is passed over, since both the caption and the identity
                // are made from it.
                if (!isAgentCapacity(fact.capacity) || !fact.name)
                    continue;
                addButton(*fact.name + QStringLiteral(" \u00B7 Shared by member"), column, [this, fact] {
                    choose(builtIdentity(*fact.name, fact.email, fact.phone), false, std::nullopt, fact);
                });
            }
            for (const PersonRepresentation::Link &link : record->links) {
                if (!isAgentCapacity(link.capacity))
                    continue;
                addButton(link.person.name + kDot + link.summaryLine() + QStringLiteral(" \u00B7 On file in Directory"),
                          column, [this, link] { choose(link.person, false, link.agency, std::nullopt); });
            }
            for (const RepresentationFact &fact : record->manual) {
                if (!isAgentCapacity(fact.capacity) || !fact.name)
                    continue;
                addButton(*fact.name + QStringLiteral(" \u00B7 Manual entry"), column, [this, fact] {
                    choose(builtIdentity(*fact.name, fact.email, fact.phone), false, std::nullopt, std::nullopt);
                });
            }
        } else if (m_inputs.lookupFailed) {
            addButton(QStringLiteral("Reload representation"), column, [this] { m_reload(); });
        } else {
            // No record and no failure means the lookup has not answered yet.
            QProgressBar *progress = busyBar(m_dynamic);
            progress->setMaximumSize(80, 6);
            column->addWidget(progress);
        }
        if (m_error)
            note(*m_error, palette::entry(palette::Name::warning));
        // With a target row, that row can itself be chosen as the subject's agent; a row with an
        // empty name gets no button.
        if (m_inputs.target) {
            const CallSheetTeamRow *target = callsheetteam::teamRow(m_state, *m_inputs.target);
            if (target && !target->name.isEmpty()) {
                const CallSheetTeamRow held = *target;
                addButton(QStringLiteral("Use ") + held.name + QStringLiteral(" for ") + subject.name, column, [this, held] {
                    EditorialIdentity person = builtIdentity(held.name, held.email, held.phone);
                    // The row's contact and member ids go along, which typed details and manual
                    // entries do not have.
                    person.contactId = held.contactId;
                    person.memberId = held.agentMemberId;
                    choose(person, m_rememberOn, std::nullopt, std::nullopt);
                });
            }
        }
    }
    m_chooserFields->setVisible(m_showing);
    // Hidden while an agent is being replaced, in step with choose, which then ignores the box.
    m_remember->setVisible(!m_replacing && record && record->canWrite);
    // The email, phone and use button need a name to go with: they appear once the query holds
    // more than spaces.
    m_typed->setVisible(!m_query->text().trimmed().isEmpty());
    QList<TovelSearchSuggestion> matches;
    if (m_showing) {
        for (const EditorialIdentity &match : m_search->matches())
            matches.append({RepresentationContactSearch::stableKey(match), match.name, {}, {}});
    }
    m_matchList->setChoices(std::move(matches));
    // Search results can arrive after the user has left the field, so the list opens only while
    // the field still has the focus.
    m_matchList->setPresented(m_showing && m_query->hasFocus());
    m_searchFailed->setVisible(m_showing && m_search->failed());
}

bool CallSheetAgentChoice::eventFilter(QObject *watched, QEvent *event)
{
    // The list shows while the search field has the focus; a press in the
    // list itself keeps it.
    if (watched == m_query && event->type() == QEvent::FocusIn) {
        m_matchList->setPresented(m_showing);
    } else if (watched == m_query && event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason) {
        m_matchList->setPresented(false);
    }
    // The filter only watches; the field still gets its focus events.
    return QWidget::eventFilter(watched, event);
}

QAbstractButton *CallSheetAgentChoice::button(const QString &caption) const
{
    for (QAbstractButton *button : m_buttons) {
        if (button->accessibleName() == caption)
            return button;
    }
    // The typed-details button is not in m_buttons and is looked up apart. isHidden asks for the
    // widget's own flag, so this also works before the window is on screen.
    if (m_useTyped->text() == caption && !m_typed->isHidden())
        return m_useTyped;
    return nullptr;
}

QStringList CallSheetAgentChoice::buttonCaptions() const
{
    QStringList captions;
    for (QAbstractButton *button : m_buttons)
        captions.append(button->accessibleName());
    return captions;
}

// The text of a refused choice is among these lines while the chooser is open; the failed-search
// label is not, as it lies outside m_notes.
QStringList CallSheetAgentChoice::noteLines() const
{
    QStringList lines;
    for (QLabel *note : m_notes)
        lines.append(note->text());
    return lines;
}

// Opening or closing this way drops a replacement that was begun, so the next choice adds an agent
// rather than changing one.
void CallSheetAgentChoice::toggleChooser()
{
    resetChooser(std::nullopt, !m_showing);
}

// Opens the chooser with the id of the agent row that the next choice is to replace.
void CallSheetAgentChoice::beginReplacing(const QUuid &agentRowId)
{
    resetChooser(agentRowId, true);
}

void CallSheetAgentChoice::resetChooser(const std::optional<QUuid> &replacing, bool showing)
{
    // The message stays until a choice succeeds.
    m_replacing = replacing;
    m_showing = showing;
    m_rememberOn = false;
    m_remember->setChecked(false);
    m_query->clear();
    m_email->clear();
    m_phone->clear();
    // clear() on the field does not reach the textEdited handler, so the search is emptied by
    // hand; otherwise the former matches would be listed again.
    m_search->setQuery(QString());
    rebuild();
}

void CallSheetAgentChoice::choose(const EditorialIdentity &person, bool remember, const std::optional<QString> &agency,
                                  const std::optional<RepresentationFact> &sharedFact)
{
    CallSheetAgentChoiceInput input;
    input.subject = m_inputs.subject;
    // A replacement is aimed at the agent row in replacing alone: the target is left out and
    // nothing is remembered, even if the caller asked for it.
    input.target = m_replacing ? std::nullopt : m_inputs.target;
    input.replacing = m_replacing;
    input.remember = m_replacing ? false : remember;
    input.agency = agency;
    input.sharedFact = sharedFact;
    if (callSheetChooseAgent(m_state.draft.team, person, input)) {
        m_showing = false;
        m_error.reset();
        // The panel is closed and redrawn before the owner hears of the edit, so m_edited finds it
        // in its new state.
        rebuild();
        m_edited();
        return;
    }
    // The message is drawn only in an open chooser. A shortcut such as "Use" with the preferred
    // agent is pressed while it is closed, so a refusal has to open it.
    m_showing = true;
    m_error = QString::fromLatin1(kRefusedText);
    rebuild();
}

} // namespace orvo
