/*
 * Edits one shoot action in a sheet: the intent decides which sections are built, what each must
 * contain before saving, and the payload sent. The form is filled from the intent's shoot and day
 * or from the Story, and its fingerprint is taken as the baseline for unsaved changes. The
 * choosers write into the form and call edited(), which calls sync(); the store's changed signal
 * leads there too, and sync() brings the widgets in line with the form and the store. Saving goes
 * through the store under a fresh operation id, and success closes the sheet either by the answer
 * or by a later sync() that finds that id applied.
 */
#include "publishing/shoots/views/SharedShootEditor.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/document/DocumentKit.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootEditorParts.h"
#include "publishing/shoots/views/SharedShootPending.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QShortcut>
#include <QTimeZone>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <utility>

namespace orvo {
namespace {

constexpr char kEditorUnavailableText[] = "Shoot details are unavailable. Refresh before continuing.";
constexpr char kSheetGoneText[] = "The chosen Call Sheet is no longer listed. Choose another one.";
constexpr char kShootGoneText[] = "The chosen shoot is no longer listed. Choose another one.";

} // namespace

using namespace shoot_editor_parts;

SharedShootEditor::SharedShootEditor(SharedShootState &state, QString storyTitle, QString storyDescription,
                                     QList<EditorialChoice> owners, SharedShootIntent intent,
                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_stateAlive(&state)
    , m_storyTitle(std::move(storyTitle))
    , m_storyDescription(std::move(storyDescription))
    , m_owners(std::move(owners))
    , m_intent(std::move(intent))
    , m_close(std::move(close))
{
    // The steps below depend on their order: seeding comes before the baseline and before the
    // widgets that show the form, and sync() needs the widgets that build() makes.
    setObjectName(QStringLiteral("sharedShootEditor"));
    seedForm();
    // What seeding put in is not the operator's change.
    m_baseline = formFingerprint();
    build();
    m_search = new QTimer(this);
    m_search->setSingleShot(true);
    // A single-shot timer begins its 180 ms again at each start, so starts in quick succession end
    // in one search. The start below gives the person list its first content without waiting for
    // typing.
    m_search->setInterval(180);
    // The query is read when the timer fires, not when it was started, so the search uses the
    // latest text. For other actions the timer runs out without asking the store.
    connect(m_search, &QTimer::timeout, this, [this] {
        if (m_intent.action == QLatin1String("participant_add"))
            QCoro::connect(m_state.searchPeople(m_personQuery), this, [] {});
    });
    m_search->start();
    connect(&m_state, &WorkspaceStore::changed, this, &SharedShootEditor::sync);
    sync();
}

SharedShootEditor::~SharedShootEditor()
{
    // An old result list never shows in the next editor; this one, half
    // taken down, no longer follows the store.
    if (!m_stateAlive)
        return;
    // m_state is a plain reference and cannot tell that the store is gone, hence the test above.
    // The disconnect comes before clearPeople, so a change signalled by the clearing cannot reach
    // sync() in an editor being destroyed.
    disconnect(&m_state, nullptr, this, nullptr);
    m_state.clearPeople();
}

// The keys are the action names the intent carries. One that is not in the table gets the general
// title instead of an empty header.
QString SharedShootEditor::actionTitle(const QString &action)
{
    static const QList<std::pair<QString, QString>> titles{
        {QStringLiteral("create"), QStringLiteral("Plan a shoot")},
        {QStringLiteral("edit"), QStringLiteral("Shoot details")},
        {QStringLiteral("day_add"), QStringLiteral("Add another day")},
        {QStringLiteral("day_plan"), QStringLiteral("Shoot date")},
        {QStringLiteral("day_return_to_plan"), QStringLiteral("Start a new plan")},
        {QStringLiteral("day_complete"), QStringLiteral("Record shoot completed")},
        {QStringLiteral("day_correct_completion"), QStringLiteral("Correct completion")},
        {QStringLiteral("day_reopen"), QStringLiteral("Reopen this day")},
        {QStringLiteral("day_cancel"), QStringLiteral("Cancel this day")},
        {QStringLiteral("participant_add"), QStringLiteral("Add person")},
        {QStringLiteral("reconcile_team"), QStringLiteral("Update Story team")},
        {QStringLiteral("day_designate"), QStringLiteral("Link a Call Sheet")},
        {QStringLiteral("link"), QStringLiteral("Link an existing shoot")},
    };
    for (const auto &[key, title] : titles)
        if (key == action)
            return title;
    return QStringLiteral("Shoot");
}

QString SharedShootEditor::organiserLabel() const
{
    // The name is known only once a workspace has been read and has a tenant name; until then the
    // general wording stands in. sync() asks again each time, so the label catches up.
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    const std::optional<QString> name = workspace ? workspace->access.tenantName : std::nullopt;
    return QStringLiteral("Organised by ") + name.value_or(QStringLiteral("your organisation"));
}

void SharedShootEditor::seedForm()
{
    const std::optional<SharedShoot> &shoot = m_intent.shoot;
    // An existing shoot is shown with its own values, even empty ones. Only a new shoot borrows
    // the Story's title and description.
    m_form.title = shoot ? shoot->title : m_storyTitle;
    m_form.organiser = shoot ? shoot->organiser : QStringLiteral("internal");
    m_form.note = shoot ? shoot->note : m_storyDescription;
    m_form.material = shoot ? shoot->expectedMaterial : QString();
    // A shoot without an owner is treated like a new one and gets the person at work, provided the
    // workspace has been read. Otherwise the owner stays unset.
    if (shoot && shoot->ownerId)
        m_form.owner = shoot->ownerId;
    else if (m_state.workspace())
        m_form.owner = m_state.workspace()->access.actorId;
    m_form.delivery = shoot ? readDay(shoot->deliveryOn) : std::nullopt;
    // Adding a day starts with no date, zone or confirmation, even when the intent comes with a
    // day.
    if (m_intent.action != QLatin1String("day_add") && m_intent.day) {
        const SharedShootDay &day = *m_intent.day;
        // Recording or correcting a completion is about the day the shoot took place, so that date
        // is shown in place of the scheduled one.
        const bool completion = oneOf(m_intent.action, {"day_complete", "day_correct_completion"});
        m_form.date = readDay(completion ? day.occurredOn : day.scheduledOn);
        m_form.zone = day.scheduleTimezone.value_or(QString());
        m_form.confirmed = day.planState == QLatin1String("confirmed");
        m_form.source = day.occurrenceSource;
    }
    // Kept apart from the form so that blockedReason() can tell a zone that came with the day from
    // one picked here.
    m_seededZone = m_form.zone;
}

// The chosen person lives outside m_form while the sheet is open and is put in only for the
// payload, so m_form by itself does not show whom the operator picked.
SharedShootForm SharedShootEditor::form() const
{
    SharedShootForm out = m_form;
    if (m_person)
        out.additionalPerson = SharedShootPersonPick{m_person->name, m_person->contactId, m_person->memberId};
    return out;
}

// Each test names the actions it applies to, so an action passes those that do not mention it:
// reconcile_team needs only that nothing blocks it. Text is trimmed first, so a title of spaces
// counts as empty. The store's permission is not asked here; callers add canEdit().
bool SharedShootEditor::canSave() const
{
    const QString &action = m_intent.action;
    if (oneOf(action, {"create", "edit"}) && m_form.title.trimmed().isEmpty())
        return false;
    if (oneOf(action, {"day_complete", "day_correct_completion"}) && m_form.source.trimmed().isEmpty())
        return false;
    if (oneOf(action, {"day_return_to_plan", "day_correct_completion", "day_cancel", "day_reopen"})
        && m_form.reason.trimmed().isEmpty())
        return false;
    if (oneOf(action, {"day_designate", "link"}) && !m_form.choice)
        return false;
    // There are two ways to add: a listed choice, which needs nothing more, or a person found by
    // search, who also needs a Story role.
    if (action == QLatin1String("participant_add") && !m_form.choice && (!m_person || m_form.personRole.isEmpty()))
        return false;
    if (blockedReason())
        return false;
    // edited() clears a confirmation without a date, but a seeded day can arrive in that state
    // before the first edit, so it is caught here as well.
    if (oneOf(action, {"create", "day_add", "day_plan", "day_return_to_plan"}) && m_form.confirmed && !m_form.date)
        return false;
    return true;
}

// Gives a reason the operator can read, where canSave() only says no. The same text is shown above
// the buttons by sync().
std::optional<QString> SharedShootEditor::blockedReason() const
{
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    // A choice the refreshed lists no longer hold would leave the payload
    // without what it is for.
    if (m_form.choice && m_intent.action == QLatin1String("day_designate")) {
        // With no workspace there is nothing to find the choice in, so it counts as no longer
        // listed and saving is held back.
        const bool listed = workspace && std::any_of(workspace->sheets.begin(), workspace->sheets.end(),
                                                     [&](const SharedShootSheet &s) { return s.id == *m_form.choice; });
        if (!listed)
            return QString::fromUtf8(kSheetGoneText);
    }
    if (m_form.choice && m_intent.action == QLatin1String("link")) {
        const bool listed =
            workspace && std::any_of(workspace->available.begin(), workspace->available.end(),
                                     [&](const SharedShootChoice &s) { return s.id == *m_form.choice; });
        if (!listed)
            return QString::fromUtf8(kShootGoneText);
    }
    // A seeded zone this machine lacks is the server's and goes back as it
    // came; only one the operator chose is held to the local list.
    if (!m_form.zone.isEmpty() && m_form.zone != m_seededZone
        && !QTimeZone::isTimeZoneIdAvailable(m_form.zone.toUtf8()))
        return QStringLiteral("Time zone ") + m_form.zone + QStringLiteral(" is unknown here");
    return std::nullopt;
}

// Serves only for comparison with the baseline and is never read back into fields. What is typed
// or picked in the editor has to be part of it, or closing would drop that input without asking;
// the search text and the chosen person are added because they are not in m_form.
QString SharedShootEditor::formFingerprint() const
{
    QString person;
    if (m_person)
        person = stableKey(*m_person);
    return QStringList{m_form.title,
                       m_form.organiser,
                       m_form.note,
                       m_form.material,
                       m_form.reason,
                       m_form.source,
                       m_form.zone,
                       dayText(m_form.date),
                       dayText(m_form.delivery),
                       idText(m_form.owner),
                       idText(m_form.choice),
                       m_form.confirmed ? QStringLiteral("true") : QStringLiteral("false"),
                       m_personQuery,
                       person,
                       m_form.personRole}
        .join(QLatin1Char('|'));
}

bool SharedShootEditor::dirty() const
{
    // Compares values instead of noting that something was touched, so a title changed and then
    // typed back as it was leaves nothing to discard.
    return formFingerprint() != m_baseline;
}

QString SharedShootEditor::primaryCaption() const
{
    // Comes before the action's own caption, so while the store is busy the button says so for all
    // actions.
    if (m_state.busy())
        return QStringLiteral("[ SAVING\u2026 ]");
    const QString &action = m_intent.action;
    if (action == QLatin1String("day_designate"))
        return QStringLiteral("[ USE THIS CALL SHEET ]");
    if (action == QLatin1String("participant_add"))
        return m_form.choice ? QStringLiteral("[ RE-ADD TO DAY ]") : QStringLiteral("[ ADD TO TEAM ]");
    // The remaining actions share the plain caption below.
    if (action == QLatin1String("reconcile_team"))
        return QStringLiteral("[ UPDATE TEAM ]");
    return QStringLiteral("[ SAVE ]");
}

// The close button, the cancel button and Escape all come here. While the store is busy nothing
// happens. A pending change closes without a question, since the store holds it; other unsaved
// input brings up the confirmation and leaves the sheet open.
void SharedShootEditor::requestClose()
{
    if (m_state.busy())
        return;
    if (!m_state.pending() && dirty()) {
        m_discard->setPresented(true);
        return;
    }
    m_close();
}

bool SharedShootEditor::discardAsked() const
{
    return m_discard->isPresented();
}

bool SharedShootEditor::holdsInput() const
{
    // The same test requestClose() uses before it asks; the two must stay alike, or what is
    // reported as held would differ from what is asked about.
    return !m_state.pending() && dirty();
}

bool SharedShootEditor::refusesClose() const
{
    return m_state.busy();
}

void SharedShootEditor::save()
{
    // Checked again although the button is disabled in the same cases, because the form or the
    // store can change between the last sync() and the call. The first test stops a second save
    // after the sheet has finished.
    if (m_closedAsSaved || !canSave() || !m_state.canEdit())
        return;
    // Built before the change is sent and from the current workspace, which is why canSave() first
    // checks that a chosen sheet or shoot is still listed there.
    const EditorialJSON::Object payload = shootActionPayload(m_intent, form(), m_state.workspace());
    // Each press after the last one ended is a change of its own; the editor
    // knows it by its id, however it is settled.
    m_operation = QUuid::createUuid();
    // A refusal keeps the sheet open with its input; the store says why.
    QCoro::connect(m_state.mutate(m_intent.action, payload, m_operation), this, [this](bool applied) {
        // The answer is tied to this widget by the context argument, so it is not delivered to an
        // editor that has been destroyed.
        if (applied)
            closeAsSaved();
    });
}

void SharedShootEditor::closeAsSaved()
{
    // Two paths lead here, the answer to the change and sync() finding it applied, and both can
    // happen for one save. The exchange lets only the first call m_close.
    if (std::exchange(m_closedAsSaved, true))
        return;
    m_close();
}

void SharedShootEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Accepted so that Escape does not travel on to a parent that might close the sheet
        // without asking about unsaved input.
        event->accept();
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

// A searched person and a listed choice exclude each other, so picking one clears the other. The
// role goes too: it was chosen for somebody else and must be picked again before saving.
void SharedShootEditor::choosePerson(const EditorialIdentity &person)
{
    m_person = person;
    m_form.choice.reset();
    m_form.personRole.clear();
    edited();
}

void SharedShootEditor::chooseRole(const QString &key)
{
    m_form.personRole = key;
    edited();
}

void SharedShootEditor::choose(const QUuid &id)
{
    // The same field holds a Call Sheet, a shoot or an earlier participant, depending on the
    // action. Dropping the person keeps form() from sending both.
    m_form.choice = id;
    m_person.reset();
    edited();
}

void SharedShootEditor::setOrganiser(const QString &organiser)
{
    m_form.organiser = organiser;
    edited();
}

void SharedShootEditor::setOwner(const QUuid &owner)
{
    m_form.owner = owner;
    edited();
}

// Builds each section only for the actions that use it, so the pointers to the others' widgets
// stay null and sync() has to test them. Texts that depend on the store are left for sync() to
// fill in.
void SharedShootEditor::build()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_discard = new OrvoConfirmation(this);
    m_discard->setDestructive(true);
    m_discard->setTitle(QStringLiteral("Discard this shoot edit?"));
    m_discard->setMessage(QString());
    m_discard->setConfirmLabel(QStringLiteral("Discard changes"));
    m_discard->setCancelLabel(QStringLiteral("Keep editing"));
    // Closes directly: going through requestClose() would find the form still changed and ask
    // again.
    connect(m_discard, &OrvoConfirmation::confirmed, this, [this] { m_close(); });
    outer->addWidget(m_discard);

    // The confirmation wraps the whole sheet as its content, so it can be presented over the form
    // while the input underneath is kept.
    auto *body = new QWidget(m_discard);
    setThemedBackground(body, palette::entry(palette::Name::canvas));
    body->setFixedWidth(580);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(30, 30, 30, 30);
    column->setSpacing(18);
    m_discard->setContent(body);

    auto *header = new QHBoxLayout;
    header->addWidget(themedLabel(actionTitle(m_intent.action), interFont(25, FontWeight::Bold), ink(), body));
    header->addStretch(1);
    m_closeButton = new QToolButton(body);
    m_closeButton->setObjectName(QStringLiteral("shootEditorClose"));
    m_closeButton->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), ink()));
    m_closeButton->setFixedSize(26, 26);
    m_closeButton->setAutoRaise(true);
    m_closeButton->setAccessibleName(QStringLiteral("Close shoot editor"));
    connect(m_closeButton, &QToolButton::clicked, this, &SharedShootEditor::requestClose);
    header->addWidget(m_closeButton);
    column->addLayout(header);
    column->addWidget(themedDivider(body));

    auto *scroll = new QScrollArea(body);
    scroll->setObjectName(QStringLiteral("shootEditorScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Only the sections scroll. The header, the pending panel, the reason and the buttons lie
    // outside this area and stay in view however long the form is.
    scroll->setMaximumHeight(410);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(scroll);
    setThemedBackground(inside, palette::entry(palette::Name::canvas));
    auto *stack = new QVBoxLayout(inside);
    // Room for a ring drawn outside a control at the column's edge: the
    // viewport would cut it off.
    stack->setContentsMargins(6, 6, 6, 6);
    stack->setSpacing(18);
    // One holder for all sections, so that sync() can swap the whole form for the unavailable line
    // in a single step.
    m_sections = new QWidget(inside);
    m_sections->setObjectName(QStringLiteral("shootSections"));
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);
    // The tests are independent, so an action can collect several sections: create gets details
    // and a date, day_return_to_plan a date and a reason, day_correct_completion the completion
    // and a reason. The order here is the order on the sheet.
    const QString &action = m_intent.action;
    if (oneOf(action, {"create", "edit"}))
        sections->addWidget(detailsSection(m_sections));
    if (oneOf(action, {"create", "day_add", "day_plan", "day_return_to_plan"}))
        sections->addWidget(dateSection(m_sections));
    if (oneOf(action, {"day_complete", "day_correct_completion"}))
        completionSection(sections, m_sections);
    if (oneOf(action, {"day_return_to_plan", "day_correct_completion", "day_cancel", "day_reopen"}))
        sections->addWidget(reasonField(m_sections));
    if (action == QLatin1String("participant_add"))
        sections->addWidget(participantsSection(m_sections));
    if (action == QLatin1String("reconcile_team"))
        teamSection(sections, m_sections);
    if (action == QLatin1String("day_designate"))
        sections->addWidget(callSheetSection(m_sections));
    if (action == QLatin1String("link")) {
        // Left empty here, as the shoots that can be linked come from the workspace and may change
        // while the sheet is open.
        m_choices = rowsBox(m_sections, 18, "shootChoices");
        sections->addWidget(m_choices);
    }
    stack->addWidget(m_sections);
    m_unavailable = plainLine(QString(), interFont(13), muted(), inside);
    stack->addWidget(m_unavailable);
    stack->addStretch(1);
    scroll->setWidget(inside);
    column->addWidget(scroll);

    m_pending = new SharedShootPending(m_state, {}, body);
    column->addWidget(m_pending);
    m_reason = plainLine(QString(), interFont(12), muted(), body);
    m_reason->setObjectName(QStringLiteral("shootSaveReason"));
    column->addWidget(m_reason);
    column->addWidget(themedDivider(body));

    const SheetButtonRow buttons = sheetButtonRow(body, SheetButtonsPlacement::apart, {});
    QHBoxLayout *footer = buttons.row;
    m_cancel = buttons.cancel;
    connect(m_cancel, &OrvoSecondaryButton::clicked, this, &SharedShootEditor::requestClose);
    m_primary = new OrvoPrimaryButton(primaryCaption(), body);
    m_primary->setObjectName(QStringLiteral("shootEditorSave"));
    connect(m_primary, &OrvoPrimaryButton::clicked, this, &SharedShootEditor::save);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    // Works while the focus is anywhere inside the editor and not elsewhere in the window.
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
        // The shortcut does not pass through the button, so the button's state is asked here to
        // hold both ways of saving to the same rule.
        if (m_primary->isEnabled())
            save();
    });
    footer->addWidget(m_primary);
    column->addLayout(footer);
}

void SharedShootEditor::edited()
{
    // A date taken away cannot stay confirmed.
    if (!m_form.date)
        m_form.confirmed = false;
    // The widgets follow from the form, so a changed field needs no updates of its own: captions,
    // visible rows and the save button are worked out again in one place.
    sync();
}

void SharedShootEditor::sync()
{
    // Its own change found saved (a check after a lost answer) and the
    // shoots read again: done, and never sent a second time.
    if (m_operation && m_state.lastApplied() == m_operation && !m_state.pending() && !m_state.busy()) {
        // Before the first save there is no operation id, so a change some earlier editor made
        // cannot close this one. Waiting until the store is neither pending nor busy keeps the
        // sheet up until the reread is over.
        closeAsSaved();
        if (m_closedAsSaved) {
            // Should the widget still stand after the close call, its button can no longer start a
            // save. The rest of the sync is skipped, since the sheet is finished.
            m_primary->setEnabled(false);
            return;
        }
    }
    // Marks the stretch in which the code and not the operator sets the widgets. It is cleared at
    // the end, so a return added in between must clear it too.
    m_syncing = true;
    const bool loaded = m_state.phase() == EditorialLoad::loaded;
    // The sections and the unavailable line are never shown together. Hiding the sections keeps
    // their contents, so what was entered is back once loading succeeds.
    m_sections->setVisible(loaded);
    m_unavailable->setVisible(!loaded);
    // The store's own notice is preferred, and the general sentence is used when it has none.
    m_unavailable->setText(m_state.notice().value_or(QString::fromUtf8(kEditorUnavailableText)));
    // What was typed is held still while a change runs or is kept.
    setFrozen(m_state.busy() || m_state.pending().has_value());

    if (m_organiserMenu) {
        const bool external = m_form.organiser == QLatin1String("external");
        // The label is set again each time, because the tenant name in it can arrive after the
        // menu was built.
        m_organiserMenu->setValue(external ? QStringLiteral("Organised externally") : organiserLabel());
        m_organiserMenu->setChoices({{organiserLabel(), QStringLiteral("internal")},
                                     {QStringLiteral("Organised externally"), QStringLiteral("external")}});
        QString owner = QStringLiteral("You");
        for (const EditorialChoice &choice : m_owners)
            if (m_form.owner && choice.id == *m_form.owner) {
                owner = choice.name;
                break;
            }
        m_ownerMenu->setValue(owner);
        m_brief->setPlaceholderText(external ? QStringLiteral("Photographer / producer and brief (optional)")
                                             : QStringLiteral("Brief (optional)"));
    }
    if (m_confirmed) {
        // There is nothing to confirm without a date, so the box appears only with one. edited()
        // has already cleared the value by the time a removed date hides it.
        m_confirmed->setVisible(m_form.date.has_value());
        m_confirmed->setChecked(m_form.confirmed);
        m_externalNote->setVisible(m_form.organiser == QLatin1String("external"));
    }
    if (m_roleMenu) {
        // The role belongs to a person found by search; a listed choice needs none, so the menu
        // stays hidden for it.
        m_roleMenu->setVisible(m_person.has_value());
        m_roleMenu->setValue(m_form.personRole.isEmpty() ? QStringLiteral("Choose Story role")
                                                         : storyRoleLabel(m_form.personRole));
        m_searching->setVisible(m_state.peoplePhase() == EditorialLoad::loading);
        m_searchFailed->setVisible(m_state.peoplePhase() == EditorialLoad::failed);
    }
    if (m_noSheets) {
        const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
        // Shown only when a workspace was read and has no sheets. One that has not been read is
        // not reported as an empty list.
        m_noSheets->setVisible(workspace && workspace->sheets.isEmpty());
    }
    syncLists();

    QStringList reasons;
    // Shown for information and does not block saving: blockedReason() lets the seeded zone
    // through, so a day with a zone unknown on this machine can still be edited. A different
    // unknown zone chosen here adds a second line, and that one does block.
    if (!m_seededZone.isEmpty() && !QTimeZone::isTimeZoneIdAvailable(m_seededZone.toUtf8()))
        reasons.append(QStringLiteral("Time zone ") + m_seededZone + QStringLiteral(" is unknown here"));
    if (const std::optional<QString> blocked = blockedReason())
        reasons.append(*blocked);
    m_reason->setText(reasons.join(QLatin1Char('\n')));
    m_reason->setVisible(!reasons.isEmpty());
    holdSheetOpenWhileSending({m_cancel}, m_state.busy());
    m_primary->setText(primaryCaption());
    // canSave() judges the form and canEdit() the operator's standing with the store; both are
    // needed, and save() asks for both again.
    m_primary->setEnabled(canSave() && m_state.canEdit());
    // Off for the console's or the role's refusal, the button says which.
    const std::optional<QString> refusal = m_state.writeRefusal();
    m_primary->setToolTip(refusal ? plainToolTip(*refusal) : QString());
    m_syncing = false;
}

} // namespace orvo
