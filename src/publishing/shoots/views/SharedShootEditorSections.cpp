// The sections of the shoot editor by action, its lists of choices kept in
// place across reads, and what holds its input still while a change runs.
#include "publishing/shoots/views/SharedShootEditor.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/EditorialPlainField.h"
#include "design/controls/OrvoFilterMenu.h"
#include "design/document/DocumentKit.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/records/CallSheetCatalogRole.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/shoots/SharedShootState.h"
#include "publishing/shoots/views/SharedShootEditorParts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStringList>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include <QCoro/QCoroTask>

#include <algorithm>
#include <functional>
#include <utility>

namespace orvo {

namespace shoot_editor_parts {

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

QWidget *rowsBox(QWidget *parent, int spacing, const char *name)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return box;
}

} // namespace shoot_editor_parts

namespace {

using namespace shoot_editor_parts;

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

} // namespace

using namespace shoot_editor_parts;

QLineEdit *SharedShootEditor::plainField(const QString &placeholder, const QString &accessible, QString *bound,
                                         QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    showFieldText(*field, bound ? *bound : QString());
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
    m_searching = busyBar(box);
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
