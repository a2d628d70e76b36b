// What the shoot cards hold: one card per shoot, its rows of lines and
// buttons built from the answer, before they are laid out and painted.
#include "publishing/shoots/views/SharedShootCards.h"

#include "design/icons/OrvoSymbols.h"
#include "design/theme/Fonts.h"
#include "platform/json/IsoDateTime.h"
#include "publishing/records/EditorialStoryLabels.h"
#include "publishing/records/SharedShootLabels.h"
#include "publishing/shoots/views/ShootDaySchedule.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>

#include <algorithm>
#include <optional>
#include <utility>

namespace orvo {

namespace {

// Gaps placed above a row. A card's first row takes none, whatever it was given.
constexpr int kCardColumnSpacing = 14;
constexpr int kDaySpacing = 10;
constexpr int kScheduleSpacing = 5;
constexpr int kHistoryEntrySpacing = 10;
constexpr int kHistoryLineSpacing = 3;

DynamicColor cardInk()
{
    return palette::entry(palette::Name::textPrimary);
}

DynamicColor cardMuted()
{
    return palette::entry(palette::Name::textSecondary);
}

bool isPlanned(const SharedShootDay &day)
{
    return day.state == QLatin1String("planned");
}

} // namespace

// Names a target by ids instead of positions, so the same button can be found again after shoots,
// days or people have moved in their lists. The edit button's key has two parts, the kind number
// and the shoot id; adding a person has a third for the day, and removing one has a fourth for the
// person. A person index counts only inside a day, which is why it is read under the day's test.
QString SharedShootCards::targetKey(int index) const
{
    const Target &target = m_targets.at(index);
    const SharedShoot &shoot = m_workspace.shoots.at(target.shoot);
    QString key = QString::number(int(target.kind)) + QLatin1Char(':') + shoot.id.toString();
    if (target.day >= 0) {
        const SharedShootDay &day = shoot.days.at(target.day);
        key += QLatin1Char(':') + day.id.toString();
        if (target.person >= 0)
            key += QLatin1Char(':') + day.people.at(target.person).id.toString();
    }
    return key;
}

// Returns the line's index, which the rows store in place of the line itself. m_lines and m_labels
// grow together here and must stay the same length, because one index is used for both.
int SharedShootCards::addLine(const QString &text, const QFont &font, DynamicColor color, bool selectable,
                              QIcon symbol)
{
    m_lines.append(Line{text, font, std::move(color), {}, selectable, std::move(symbol)});
    // A note's selectable label is made when the pointer first comes to it.
    m_labels.append(nullptr);
    return int(m_lines.size() - 1);
}

int SharedShootCards::addTarget(Target target)
{
    m_targets.append(std::move(target));
    return int(m_targets.size() - 1);
}

// For buttons that change a shoot. A standing refusal overrides what the caller worked out: the
// button is switched off, and the refusal takes the place of its own tool tip. The history button
// goes through addTarget instead, so reading the history stays possible.
int SharedShootCards::addWriteTarget(Target target)
{
    // The shell's banner names the mode, not what this button would have done.
    if (m_refusal) {
        target.enabled = false;
        target.toolTip = *m_refusal;
    }
    return addTarget(std::move(target));
}

// The loop index goes down into the targets, which keep it to find their shoot again in
// m_workspace. The workspace must therefore not change under a built list without a rebuild.
void SharedShootCards::build(bool canEdit)
{
    for (int shoot = 0; shoot < m_workspace.shoots.size(); ++shoot)
        addCard(shoot, canEdit);
}

void SharedShootCards::addCard(int index, bool canEdit)
{
    const SharedShoot &shoot = m_workspace.shoots.at(index);
    Card card;
    // The first row sits at the card's top edge, so its gap is dropped to 0. A target of -1 means
    // the row has no button.
    const auto row = [&card](Row::Shape shape, int gap, QList<int> lines, int target = -1) {
        card.rows.append(Row{shape, card.rows.isEmpty() ? 0 : gap, std::move(lines), target});
    };
    const QString organiser =
        shoot.organiser == QLatin1String("external")
            ? QStringLiteral("Organised externally")
            : QStringLiteral("Organised by ") + m_workspace.access.tenantName.value_or(QStringLiteral("your organisation"));
    // The two -1 values say that the button belongs to the whole shoot, not to a day or a person;
    // targetKey relies on them to leave those parts out.
    const Target edit{Kind::edit, QStringLiteral("[ EDIT ]"), QStringLiteral("Edit shoot: ") + shoot.title, {}, canEdit, index, -1, -1, {}};
    // Inside the braces the lines are added left to right, so the title comes before the
    // organiser. The button may be added before or after them, since targets are numbered in a
    // list of their own.
    row(Row::Shape::title, 0,
        {addLine(shoot.title, interFont(16, FontWeight::Bold), cardInk()),
         addLine(organiser, interFont(10), cardMuted())},
        addWriteTarget(edit));
    // The note is the one card line marked selectable, so it is the one that can be given a label
    // under the pointer.
    if (!shoot.note.isEmpty())
        row(Row::Shape::line, kCardColumnSpacing, {addLine(shoot.note, interFont(13), cardInk(), true)});
    if (!shoot.expectedMaterial.isEmpty())
        row(Row::Shape::line, kCardColumnSpacing,
            {addLine(QStringLiteral("Expected material \u00b7 ") + shoot.expectedMaterial, interFont(12), cardMuted())});
    if (shoot.deliveryOn)
        row(Row::Shape::line, kCardColumnSpacing,
            {addLine(QStringLiteral("Delivery \u00b7 ") + shootDisplayDate(*shoot.deliveryOn), monoFont(10), cardMuted())});
    for (int day = 0; day < shoot.days.size(); ++day)
        addDay(card, index, day, canEdit);
    addHistory(card, index);
    m_cards.append(std::move(card));
}

// Adds to a card that is still being put together and joins m_cards only once its history is in
// place. The order of the calls is the order of the rows: divider, schedule, then participants and
// their buttons.
void SharedShootCards::addDay(Card &card, int shootIndex, int dayIndex, bool canEdit)
{
    const SharedShoot &shoot = m_workspace.shoots.at(shootIndex);
    const SharedShootDay &day = shoot.days.at(dayIndex);
    const auto row = [&card](Row::Shape shape, QList<int> lines, int target = -1) {
        card.rows.append(Row{shape, kDaySpacing, std::move(lines), target});
    };
    card.rows.append(Row{Row::Shape::divider, kCardColumnSpacing, {}, -1});
    // The day's schedule as the work calendar shows it, headed when the
    // shoot has several days.
    std::optional<QString> heading;
    // With two days, an unlabelled second day is headed DAY 2, and one labelled Studio is headed
    // STUDIO. A single day gets no heading.
    if (shoot.days.size() > 1)
        heading = day.label.isEmpty() ? QStringLiteral("DAY %1").arg(dayIndex + 1) : day.label.toUpper();
    bool firstLine = true;
    for (const ShootDayLine &line : shootDayScheduleLines(day, heading)) {
        // The schedule's stack, then the Call Sheet's lines under it.
        const bool stacked = line.role != ShootDayLine::Role::sheet && line.role != ShootDayLine::Role::sheetNote;
        // The first schedule line stands 10 below the divider and the stacked ones after it follow
        // at 5. Lines that come from the Call Sheet keep 10 each, which sets them apart from the
        // stack.
        card.rows.append(Row{Row::Shape::line, firstLine || !stacked ? kDaySpacing : kScheduleSpacing,
                             {addLine(line.text, line.font, line.color, false,
                                      line.symbol.isEmpty() ? QIcon() : tintedSymbolIcon(line.symbol, line.color))},
                             -1});
        firstLine = false;
    }
    // A day run from a Call Sheet ends here: its people are not listed, and no add, remove or team
    // button is made for it, even when the day holds participants.
    if (day.sheetDesignated) {
        row(Row::Shape::line,
            {addLine(QStringLiteral("Crew is managed in the linked Call Sheet."), interFont(12), cardMuted())});
        return;
    }
    // Only a planned day can have its people changed. In any other state the same rows are shown
    // as a record, with -1 where the buttons would be.
    const bool planned = isPlanned(day);
    const int participants = addLine(planned ? QStringLiteral("Participants") : QStringLiteral("Recorded participants"),
                                     interFont(12, FontWeight::Medium), cardInk());
    row(Row::Shape::strip, {participants},
        planned ? addWriteTarget(Target{Kind::addPerson, QStringLiteral("[ + PERSON ]"), QStringLiteral("[ + PERSON ]"), {},
                                   canEdit, shootIndex, dayIndex, -1, {}})
                : -1);
    // An empty day still shows the strip above with its add button when planned; this line only
    // fills the place of the list.
    if (day.people.isEmpty())
        row(Row::Shape::line, {addLine(planned ? QStringLiteral("Selected Story contributors appear here automatically.")
                                               : QStringLiteral("No participants recorded."),
                                       interFont(12), cardMuted())});
    for (int person = 0; person < day.people.size(); ++person) {
        // The person's position in day.people goes into the target, and from there into
        // removePersonRequested, so a receiver has to read it against the same workspace.
        const SharedShootPerson &who = day.people.at(person);
        const QList<int> texts{addLine(who.name, interFont(13), cardInk()),
                               addLine(storyRoleLabel(who.roleKey), monoFont(9), cardMuted())};
        // No confirmation: the store reports a refusal.
        row(Row::Shape::strip, texts,
            planned ? addWriteTarget(Target{Kind::removePerson, {},
                                       QStringLiteral("Remove ") + who.name + QStringLiteral(" from this day"), {},
                                       canEdit, shootIndex, dayIndex, person, {}})
                    : -1);
    }
    // A participant without a candidateId is taken as not yet on the Story team, and one such
    // person is enough to offer the update.
    const bool outsideTeam =
        std::any_of(day.people.begin(), day.people.end(), [](const SharedShootPerson &p) { return !p.candidateId; });
    if (planned && outsideTeam)
        row(Row::Shape::button, {},
            addWriteTarget(Target{Kind::reconcile, QStringLiteral("[ UPDATE STORY TEAM ]"),
                             QStringLiteral("[ UPDATE STORY TEAM ]"),
                             QStringLiteral("Add the existing participants from this day to the Story team, keeping "
                                            "their roles and history."),
                             canEdit, shootIndex, dayIndex, -1, {}}));
}

// The button row is added whether the history is open or closed, and the entries follow only when
// it is open. It is enabled regardless of canEdit, since it changes nothing in the shoot.
void SharedShootCards::addHistory(Card &card, int index)
{
    const SharedShoot &shoot = m_workspace.shoots.at(index);
    // Open histories are remembered by shoot id, so a rebuild leaves them open even if the shoot
    // has moved in the list.
    const bool open = m_historyOpen.contains(shoot.id);
    card.rows.append(Row{Row::Shape::button, kCardColumnSpacing, {},
                         addTarget(Target{Kind::history, QStringLiteral("Shoot history"),
                                          QStringLiteral("Shoot history"), {}, true, index, -1, -1, {}})});
    if (!open)
        return;
    int shown = 0;
    for (const SharedShootEvent &event : m_workspace.history) {
        if (event.shootId != shoot.id)
            continue;
        // Only this shoot's events are counted, as the others were skipped above. The count rises
        // before the test, so exactly kHistoryShown entries appear, in the order the workspace
        // lists them.
        if (++shown > kHistoryShown)
            break;
        bool first = true;
        // The first line of an entry stands 10 away from what is above it and the rest at 3, so
        // the two or three lines of one event read as a group.
        const auto row = [&card, &first](int lineIndex) {
            card.rows.append(Row{Row::Shape::line, first ? kHistoryEntrySpacing : kHistoryLineSpacing, {lineIndex}, -1});
            first = false;
        };
        row(addLine(shootEventLabel(event.action), interFont(12), cardMuted()));
        if (const std::optional<QString> detail = shootEventDetail(event))
            row(addLine(*detail, interFont(11), cardMuted()));
        // The recorded time of day in UTC, as the server kept it.
        const std::optional<QDateTime> at = parseIsoDateTime(event.recordedAt);
        // The time is converted to UTC before it is written, so 09:30 at +02:00 reads 07:30 on any
        // machine. The month name follows the user's locale. A time that cannot be parsed still
        // leaves the actor's name on the line.
        const QString when = at ? QLocale().toString(at->toUTC(), QStringLiteral("d MMM, HH:mm")).toUpper()
                                : QStringLiteral("Date unavailable");
        row(addLine(event.actorName + QStringLiteral(" \u00b7 ") + when, monoFont(9), cardMuted()));
    }
}

} // namespace orvo
