#include "publishing/shoots/views/SharedShootEditor.h"

#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/document/DocumentKit.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/shoots/SharedShootState.h"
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

DynamicColor ink()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor muted()
{
    return palette::entry(palette::Name::textSecondary);
}

bool oneOf(const QString &action, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (action == QLatin1String(key))
            return true;
    return false;
}

QLabel *plainLine(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    QLabel *label = themedLabel(text, font, color, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString idText(const std::optional<QUuid> &id)
{
    return id ? id->toString(QUuid::WithoutBraces) : QString();
}

// Contact id, else member id, else the name.
QString stableKey(const EditorialIdentity &identity)
{
    if (identity.contactId)
        return idText(identity.contactId);
    if (identity.memberId)
        return idText(identity.memberId);
    return identity.name;
}

std::optional<QDate> readDay(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return shootPlanDateFormatter(QTimeZone::systemTimeZone()).parse(*text);
}

QString dayText(const std::optional<QDate> &date)
{
    return date ? shootPlanDateFormatter(QTimeZone::systemTimeZone()).format(*date) : QString();
}

QString titleCase(const QString &text)
{
    QStringList words = text.split(QLatin1Char(' '));
    for (QString &word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(QLatin1Char(' '));
}

void clearRows(QWidget *box)
{
    QLayout *layout = box->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // A row may be the one whose click brought us here.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// A selectable row: the mark, a title and an optional second line, on the
// row card (or the selection wash when it is the chosen one).
class ShootChoiceRow final : public QAbstractButton
{
public:
    ShootChoiceRow(const QString &title, const QString &subtitle, bool wash, QWidget *parent)
        : QAbstractButton(parent)
        , m_wash(wash)
    {
        setObjectName(QStringLiteral("shootChoiceRow"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(title);
        setCheckable(false);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        m_mark = new QLabel(this);
        row->addWidget(m_mark, 0, Qt::AlignVCenter);
        auto *names = new QVBoxLayout;
        names->setSpacing(4);
        names->addWidget(plainLine(title, interFont(14, FontWeight::Medium), ink(), this));
        if (!subtitle.isEmpty())
            names->addWidget(plainLine(subtitle, interFont(12), muted(), this));
        row->addLayout(names, 1);
        for (QWidget *child : findChildren<QWidget *>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_selected = true;
        setSelected(false);
    }

    // The mark and the wash of the chosen row, changed in place.
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        setProperty("selected", selected);
        const QIcon icon = selected ? tintedSymbolIcon(QStringLiteral("checkmark.circle.fill"),
                                                       palette::entry(palette::Name::accent))
                                    : tintedSymbolIcon(QStringLiteral("circle"), muted());
        m_mark->setPixmap(icon.pixmap(18, 18));
        setThemedPlate(this, ThemedPlate{palette::entry(selected && m_wash ? palette::Name::accentWash
                                                                           : palette::Name::surfaceInset),
                                         palette::entry(palette::Name::surfaceInset), 8});
    }

protected:
    void paintEvent(QPaintEvent *) override {}

private:
    QLabel *m_mark = nullptr;
    bool m_wash = false;
    bool m_selected = false;
};

// One row a list of choices offers.
struct ShootChoice
{
    QString key; // the record's id, stable across reads
    QString title;
    QString subtitle;
    bool selected = false;
    bool enabled = true;
    std::function<void()> pick;
};

// Shows `choices` in `box`: its rows are made again only when which records,
// in which order and with which texts, changed (a read that changed nothing
// leaves them, and the focus on one, alone); the choice and whether a row may
// be picked change in place. `heading` goes above a list that is not empty,
// a divider under it.
void showChoices(QWidget *box, const QList<ShootChoice> &choices, bool wash, bool frozen, const QString &heading = {})
{
    QStringList keys;
    for (const ShootChoice &choice : choices)
        keys << choice.key + QChar(0x1f) + choice.title + QChar(0x1f) + choice.subtitle;
    const QString signature = keys.join(QChar(0x1e)) + QChar(0x1d) + QString::number(choices.size());
    QLayout *layout = box->layout();
    if (box->property("choices").toString() != signature) {
        clearRows(box);
        box->setProperty("choices", signature);
        if (!heading.isEmpty() && !choices.isEmpty())
            layout->addWidget(plainLine(heading, monoFont(10), muted(), box));
        for (const ShootChoice &choice : choices) {
            auto *row = new ShootChoiceRow(choice.title, choice.subtitle, wash, box);
            QObject::connect(row, &QAbstractButton::clicked, box, choice.pick);
            layout->addWidget(row);
        }
        if (!heading.isEmpty() && !choices.isEmpty())
            layout->addWidget(themedDivider(box));
    }
    qsizetype at = 0;
    for (int n = 0; n < layout->count() && at < choices.size(); ++n) {
        auto *row = dynamic_cast<ShootChoiceRow *>(layout->itemAt(n)->widget());
        if (!row)
            continue;
        row->setSelected(choices.at(at).selected);
        row->setEnabled(choices.at(at).enabled && !frozen);
        ++at;
    }
}

QWidget *rowsBox(QWidget *parent, int spacing, const char *name)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return box;
}

} // namespace

SharedShootEditor::SharedShootEditor(SharedShootState &state, QString storyTitle, QString storyDescription,
                                     QList<EditorialChoice> owners, SharedShootIntent intent,
                                     std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_storyTitle(std::move(storyTitle))
    , m_storyDescription(std::move(storyDescription))
    , m_owners(std::move(owners))
    , m_intent(std::move(intent))
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("sharedShootEditor"));
    seedForm();
    // What seeding put in is not the operator's change.
    m_baseline = formFingerprint();
    build();
    m_search = new QTimer(this);
    m_search->setSingleShot(true);
    m_search->setInterval(180);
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
    disconnect(&m_state, nullptr, this, nullptr);
    m_state.clearPeople();
}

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
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    const std::optional<QString> name = workspace ? workspace->access.tenantName : std::nullopt;
    return QStringLiteral("Organised by ") + name.value_or(QStringLiteral("your organisation"));
}

void SharedShootEditor::seedForm()
{
    const std::optional<SharedShoot> &shoot = m_intent.shoot;
    m_form.title = shoot ? shoot->title : m_storyTitle;
    m_form.organiser = shoot ? shoot->organiser : QStringLiteral("internal");
    m_form.note = shoot ? shoot->note : m_storyDescription;
    m_form.material = shoot ? shoot->expectedMaterial : QString();
    if (shoot && shoot->ownerId)
        m_form.owner = shoot->ownerId;
    else if (m_state.workspace())
        m_form.owner = m_state.workspace()->access.actorId;
    m_form.delivery = shoot ? readDay(shoot->deliveryOn) : std::nullopt;
    if (m_intent.action != QLatin1String("day_add") && m_intent.day) {
        const SharedShootDay &day = *m_intent.day;
        const bool completion = oneOf(m_intent.action, {"day_complete", "day_correct_completion"});
        m_form.date = readDay(completion ? day.occurredOn : day.scheduledOn);
        m_form.zone = day.scheduleTimezone.value_or(QString());
        m_form.confirmed = day.planState == QLatin1String("confirmed");
        m_form.source = day.occurrenceSource;
    }
    m_seededZone = m_form.zone;
}

SharedShootForm SharedShootEditor::form() const
{
    SharedShootForm out = m_form;
    if (m_person)
        out.additionalPerson = SharedShootPersonPick{m_person->name, m_person->contactId, m_person->memberId};
    return out;
}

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
    if (action == QLatin1String("participant_add") && !m_form.choice && (!m_person || m_form.personRole.isEmpty()))
        return false;
    if (blockedReason())
        return false;
    if (oneOf(action, {"create", "day_add", "day_plan", "day_return_to_plan"}) && m_form.confirmed && !m_form.date)
        return false;
    return true;
}

std::optional<QString> SharedShootEditor::blockedReason() const
{
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    // A choice the refreshed lists no longer hold would leave the payload
    // without what it is for.
    if (m_form.choice && m_intent.action == QLatin1String("day_designate")) {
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
    return formFingerprint() != m_baseline;
}

QString SharedShootEditor::primaryCaption() const
{
    if (m_state.busy())
        return QStringLiteral("[ SAVING\u2026 ]");
    const QString &action = m_intent.action;
    if (action == QLatin1String("day_designate"))
        return QStringLiteral("[ USE THIS CALL SHEET ]");
    if (action == QLatin1String("participant_add"))
        return m_form.choice ? QStringLiteral("[ RE-ADD TO DAY ]") : QStringLiteral("[ ADD TO TEAM ]");
    if (action == QLatin1String("reconcile_team"))
        return QStringLiteral("[ UPDATE TEAM ]");
    return QStringLiteral("[ SAVE ]");
}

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
    return !m_state.pending() && dirty();
}

bool SharedShootEditor::refusesClose() const
{
    return m_state.busy();
}

void SharedShootEditor::save()
{
    if (m_closedAsSaved || !canSave() || !m_state.canEdit())
        return;
    const EditorialJSON::Object payload = shootActionPayload(m_intent, form(), m_state.workspace());
    // Each press after the last one ended is a change of its own; the editor
    // knows it by its id, however it is settled.
    m_operation = QUuid::createUuid();
    // A refusal keeps the sheet open with its input; the store says why.
    QCoro::connect(m_state.mutate(m_intent.action, payload, m_operation), this, [this](bool applied) {
        if (applied)
            closeAsSaved();
    });
}

void SharedShootEditor::closeAsSaved()
{
    if (std::exchange(m_closedAsSaved, true))
        return;
    m_close();
}

void SharedShootEditor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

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

QLineEdit *SharedShootEditor::plainField(const QString &placeholder, const QString &accessible, QString *bound,
                                         QWidget *parent)
{
    auto *field = new QLineEdit(bound ? *bound : QString(), parent);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(accessible);
    applyEditorialPlainFieldStyle(field);
    if (bound)
        connect(field, &QLineEdit::textEdited, this, [this, bound](const QString &text) {
            *bound = text;
            edited();
        });
    return field;
}

LORDateField *SharedShootEditor::dateField(const QString &label, std::optional<QDate> *bound, QWidget *parent)
{
    auto *field = new LORDateField(label, false, QString(), parent);
    if (*bound)
        field->setDate(QDateTime(**bound, QTime(0, 0)));
    connect(field, &LORDateField::dateChanged, this, [this, bound](const std::optional<QDateTime> &moment) {
        *bound = moment ? std::optional<QDate>(moment->toLocalTime().date()) : std::nullopt;
        edited();
    });
    return field;
}

QWidget *SharedShootEditor::detailsSection(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    QLineEdit *title = plainField(QStringLiteral("Shoot title"), QStringLiteral("Shoot title"), &m_form.title, box);
    title->setObjectName(QStringLiteral("shootTitle"));
    column->addWidget(title);

    m_organiserMenu = new OrvoFilterMenu(box);
    m_organiserMenu->setObjectName(QStringLiteral("shootOrganiser"));
    m_organiserMenu->setActive(true);
    m_organiserMenu->setAccessibilityTitle(QStringLiteral("Who organises the shoot"));
    connect(m_organiserMenu, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &data) { setOrganiser(data.toString()); });
    column->addWidget(m_organiserMenu, 0, Qt::AlignLeft);

    m_ownerMenu = new OrvoFilterMenu(box);
    m_ownerMenu->setObjectName(QStringLiteral("shootOwner"));
    m_ownerMenu->setActive(true);
    m_ownerMenu->setAccessibilityTitle(QStringLiteral("Accountable shoot owner"));
    OrvoFilterMenu::Choices owners;
    for (const EditorialChoice &owner : m_owners)
        owners.append({owner.name, owner.id});
    m_ownerMenu->setChoices(owners);
    connect(m_ownerMenu, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &data) { setOwner(data.toUuid()); });
    column->addWidget(m_ownerMenu, 0, Qt::AlignLeft);

    m_brief = plainField(QString(), QStringLiteral("Shoot brief"), &m_form.note, box);
    m_brief->setObjectName(QStringLiteral("shootBrief"));
    column->addWidget(m_brief);
    if (m_intent.action == QLatin1String("edit"))
        column->addWidget(dateField(QStringLiteral("DELIVERY DEADLINE"), &m_form.delivery, box));
    return box;
}

QWidget *SharedShootEditor::dateSection(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_date = dateField(QStringLiteral("SHOOT DATE"), &m_form.date, box);
    if (m_intent.action == QLatin1String("create")) {
        auto *row = new QHBoxLayout;
        row->setSpacing(24);
        row->addWidget(m_date, 1, Qt::AlignTop | Qt::AlignLeft);
        row->addWidget(dateField(QStringLiteral("DELIVERY DEADLINE"), &m_form.delivery, box), 1,
                       Qt::AlignTop | Qt::AlignLeft);
        column->addLayout(row);
    } else {
        column->addWidget(m_date);
    }
    m_confirmed = new QCheckBox(QStringLiteral("Date confirmed"), box);
    m_confirmed->setFont(interFont(13));
    m_confirmed->setChecked(m_form.confirmed);
    connect(m_confirmed, &QCheckBox::toggled, this, [this](bool on) {
        if (m_syncing)
            return;
        m_form.confirmed = on;
        edited();
    });
    column->addWidget(m_confirmed);
    m_externalNote = plainLine(
        QStringLiteral("Track only what you know. External crew and call times are not required."), interFont(12),
        muted(), box);
    column->addWidget(m_externalNote);
    return box;
}

void SharedShootEditor::completionSection(QVBoxLayout *into, QWidget *parent)
{
    into->addWidget(plainLine(QStringLiteral("Record what happened. This does not complete or publish the Story."),
                              interFont(13), muted(), parent));
    m_date = dateField(QStringLiteral("ACTUAL DATE"), &m_form.date, parent);
    into->addWidget(m_date);
    QLineEdit *source = plainField(QStringLiteral("Who confirmed it / source"), QStringLiteral("Completion source"),
                                   &m_form.source, parent);
    source->setObjectName(QStringLiteral("shootSource"));
    into->addWidget(source);
}

QLineEdit *SharedShootEditor::reasonField(QWidget *parent)
{
    QLineEdit *reason = plainField(QStringLiteral("Reason"), QStringLiteral("Production correction reason"),
                                   &m_form.reason, parent);
    reason->setObjectName(QStringLiteral("shootReason"));
    return reason;
}

QWidget *SharedShootEditor::participantsSection(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(plainLine(
        QStringLiteral("Add to the Story team and this shoot. Day attendance can be adjusted separately."),
        interFont(12), muted(), box));
    m_candidates = rowsBox(box, 10, "shootCandidates");
    column->addWidget(m_candidates);
    QLineEdit *search =
        plainField(QStringLiteral("Search Directory"), QStringLiteral("Search shoot participants"), nullptr, box);
    search->setObjectName(QStringLiteral("shootPersonSearch"));
    connect(search, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_personQuery = text;
        // Each keystroke starts the wait again: only the last text is asked.
        m_search->start();
        edited();
    });
    column->addWidget(search);
    m_searching = new QProgressBar(box);
    m_searching->setRange(0, 0);
    m_searching->setTextVisible(false);
    m_searching->setFixedHeight(4);
    column->addWidget(m_searching);
    m_searchFailed = new QWidget(box);
    auto *failed = new QVBoxLayout(m_searchFailed);
    failed->setContentsMargins(0, 0, 0, 0);
    failed->setSpacing(10);
    failed->addWidget(plainLine(QStringLiteral("Directory could not be searched. Try again."), interFont(12), muted(),
                                m_searchFailed));
    auto *again = new OrvoCompactButton(QStringLiteral("[ TRY AGAIN ]"), OrvoCompactButton::Kind::secondary,
                                        m_searchFailed);
    connect(again, &OrvoCompactButton::clicked, this,
            [this] { QCoro::connect(m_state.searchPeople(m_personQuery), this, [] {}); });
    failed->addWidget(again, 0, Qt::AlignLeft);
    column->addWidget(m_searchFailed);
    m_results = rowsBox(box, 10, "shootPeople");
    column->addWidget(m_results);
    m_roleMenu = new OrvoFilterMenu(box);
    m_roleMenu->setObjectName(QStringLiteral("shootPersonRole"));
    m_roleMenu->setActive(true);
    m_roleMenu->setAccessibilityTitle(QStringLiteral("Additional participant role"));
    OrvoFilterMenu::Choices roles;
    for (const CallSheetCatalogRole &role : CallSheetCatalogRole::all())
        roles.append({role.label, role.key});
    m_roleMenu->setChoices(roles);
    connect(m_roleMenu, &OrvoFilterMenu::choiceTriggered, this,
            [this](const QVariant &data) { chooseRole(data.toString()); });
    column->addWidget(m_roleMenu, 0, Qt::AlignLeft);
    return box;
}

void SharedShootEditor::teamSection(QVBoxLayout *into, QWidget *parent)
{
    into->addWidget(plainLine(QStringLiteral("Add these existing shoot participants to the Story team. Their roles "
                                             "and day attendance are kept. This does not book anyone."),
                              interFont(13), muted(), parent));
    if (!m_intent.day)
        return;
    for (const SharedShootPerson &person : m_intent.day->people)
        if (!person.candidateId)
            into->addWidget(plainLine(person.name + QStringLiteral(" \u00b7 ") + storyRoleLabel(person.roleKey),
                                      interFont(14), ink(), parent));
}

QWidget *SharedShootEditor::callSheetSection(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(plainLine(QStringLiteral("This sheet will provide the date and operational details for this day."),
                                interFont(13), ink(), box));
    if (m_intent.day) {
        QString plan = QStringLiteral("Current plan \u00b7 ") + shootDayScheduleLabel(*m_intent.day);
        if (m_intent.day->scheduleTimezone)
            plan += QStringLiteral(" \u00b7 ") + *m_intent.day->scheduleTimezone;
        column->addWidget(plainLine(plan, interFont(12), muted(), box));
    }
    m_noSheets = plainLine(QStringLiteral("No eligible Call Sheets. Create one in Call Sheets first."), interFont(13),
                           muted(), box);
    column->addWidget(m_noSheets);
    m_choices = rowsBox(box, 10, "shootChoices");
    column->addWidget(m_choices);
    return box;
}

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
    connect(m_discard, &OrvoConfirmation::confirmed, this, [this] { m_close(); });
    outer->addWidget(m_discard);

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
    scroll->setMaximumHeight(410);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *inside = new QWidget(scroll);
    setThemedBackground(inside, palette::entry(palette::Name::canvas));
    auto *stack = new QVBoxLayout(inside);
    stack->setContentsMargins(0, 0, 4, 0);
    stack->setSpacing(18);
    m_sections = new QWidget(inside);
    m_sections->setObjectName(QStringLiteral("shootSections"));
    auto *sections = new QVBoxLayout(m_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(18);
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

    auto *footer = new QHBoxLayout;
    m_cancel = new OrvoSecondaryButton(QStringLiteral("[ CANCEL ]"), body);
    connect(m_cancel, &OrvoSecondaryButton::clicked, this, &SharedShootEditor::requestClose);
    footer->addWidget(m_cancel);
    footer->addStretch(1);
    m_primary = new OrvoPrimaryButton(primaryCaption(), body);
    m_primary->setObjectName(QStringLiteral("shootEditorSave"));
    connect(m_primary, &OrvoPrimaryButton::clicked, this, &SharedShootEditor::save);
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, [this] {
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
    sync();
}

void SharedShootEditor::sync()
{
    // Its own change found saved (a check after a lost answer) and the
    // shoots read again: done, and never sent a second time.
    if (m_operation && m_state.lastApplied() == m_operation && !m_state.pending() && !m_state.busy()) {
        closeAsSaved();
        if (m_closedAsSaved) {
            m_primary->setEnabled(false);
            return;
        }
    }
    m_syncing = true;
    const bool loaded = m_state.phase() == EditorialLoad::loaded;
    m_sections->setVisible(loaded);
    m_unavailable->setVisible(!loaded);
    m_unavailable->setText(m_state.notice().value_or(QString::fromUtf8(kEditorUnavailableText)));
    // What was typed is held still while a change runs or is kept.
    setFrozen(m_state.busy() || m_state.pending().has_value());

    if (m_organiserMenu) {
        const bool external = m_form.organiser == QLatin1String("external");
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
        m_confirmed->setVisible(m_form.date.has_value());
        m_confirmed->setChecked(m_form.confirmed);
        m_externalNote->setVisible(m_form.organiser == QLatin1String("external"));
    }
    if (m_roleMenu) {
        m_roleMenu->setVisible(m_person.has_value());
        m_roleMenu->setValue(m_form.personRole.isEmpty() ? QStringLiteral("Choose Story role")
                                                         : storyRoleLabel(m_form.personRole));
        m_searching->setVisible(m_state.peoplePhase() == EditorialLoad::loading);
        m_searchFailed->setVisible(m_state.peoplePhase() == EditorialLoad::failed);
    }
    if (m_noSheets) {
        const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
        m_noSheets->setVisible(workspace && workspace->sheets.isEmpty());
    }
    syncLists();

    QStringList reasons;
    if (!m_seededZone.isEmpty() && !QTimeZone::isTimeZoneIdAvailable(m_seededZone.toUtf8()))
        reasons.append(QStringLiteral("Time zone ") + m_seededZone + QStringLiteral(" is unknown here"));
    if (const std::optional<QString> blocked = blockedReason())
        reasons.append(*blocked);
    m_reason->setText(reasons.join(QLatin1Char('\n')));
    m_reason->setVisible(!reasons.isEmpty());
    m_cancel->setEnabled(!m_state.busy());
    m_primary->setText(primaryCaption());
    m_primary->setEnabled(canSave() && m_state.canEdit());
    m_syncing = false;
}

void SharedShootEditor::syncLists()
{
    const std::optional<SharedShootWorkspace> &workspace = m_state.workspace();
    if (m_candidates) {
        // The day as the shoots read now: a person removed from it meanwhile
        // can be added again.
        std::optional<SharedShootDay> current = m_intent.day;
        if (workspace && m_intent.day)
            for (const SharedShoot &shoot : workspace->shoots)
                for (const SharedShootDay &day : shoot.days)
                    if (day.id == m_intent.day->id)
                        current = day;
        QList<ShootChoice> remaining;
        if (workspace)
            for (const SharedShootCandidate &candidate : workspace->candidates) {
                const bool onDay = current && std::any_of(current->people.begin(), current->people.end(),
                                                          [&](const SharedShootPerson &p) {
                                                              return p.candidateId == candidate.id;
                                                          });
                if (onDay)
                    continue;
                remaining.append({idText(candidate.id), candidate.identity.name, storyRoleLabel(candidate.roleKey),
                                  m_form.choice == candidate.id,
                                  candidate.identity.state == QLatin1String("available"),
                                  [this, id = candidate.id] { choose(id); }});
            }
        showChoices(m_candidates, remaining, true, m_frozen, QStringLiteral("RE-ADD FROM STORY TEAM"));
        m_candidates->setVisible(!remaining.isEmpty());
    }
    if (m_results) {
        QList<ShootChoice> people;
        for (const EditorialIdentity &person : m_state.people())
            people.append({stableKey(person), person.name, person.sourceLabel(),
                           m_person && stableKey(*m_person) == stableKey(person), true,
                           [this, person] { choosePerson(person); }});
        showChoices(m_results, people, false, m_frozen);
    }
    if (m_choices) {
        QList<ShootChoice> choices;
        if (workspace && m_intent.action == QLatin1String("day_designate")) {
            for (const SharedShootSheet &sheet : workspace->sheets)
                choices.append({idText(sheet.id), sheet.title,
                                shootDisplayDate(sheet.productionDate) + QStringLiteral(" \u00b7 ") + sheet.timezone
                                    + QStringLiteral(" \u00b7 ") + titleCase(sheet.status),
                                m_form.choice == sheet.id, true, [this, id = sheet.id] { choose(id); }});
        } else if (workspace) {
            for (const SharedShootChoice &shoot : workspace->available)
                choices.append({idText(shoot.id), shoot.title, QString(), m_form.choice == shoot.id, true,
                                [this, id = shoot.id] { choose(id); }});
        }
        showChoices(m_choices, choices, true, m_frozen);
    }
}

void SharedShootEditor::setFrozen(bool frozen)
{
    if (frozen == m_frozen)
        return;
    m_frozen = frozen;
    // Fields take no typing but keep their caret, selection and focus; the
    // other controls are off (the choice rows follow in syncLists).
    for (QLineEdit *field : m_sections->findChildren<QLineEdit *>())
        field->setReadOnly(frozen);
    for (QAbstractButton *control : m_sections->findChildren<QAbstractButton *>())
        if (!dynamic_cast<ShootChoiceRow *>(control))
            control->setEnabled(!frozen);
}

} // namespace orvo
