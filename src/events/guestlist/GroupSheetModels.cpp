/*
 * Runs the two contact-group sheets of an event: one adds a group's members as guests, the other
 * saves the guest list as a new group. A press sets a busy flag, emits changed() and starts a free
 * coroutine, which awaits the events store and hands the answer back through addFinished() or
 * saveFinished(). Success text stays up for a pause before finished() is emitted, while a failure
 * leaves the sheet open for another try. Store and sheet are both held by QPointer, because either
 * may be destroyed while a call is under way.
 */
#include "events/guestlist/GroupSheetModels.h"
#include "platform/text/TextLength.h"

#include "events/EventsState.h"

#include <QTextBoundaryFinder>
#include <QTimer>

#include <utility>

namespace orvo {

namespace group_sheet_models_detail {

// The parameters are taken by value, so they live in the coroutine frame across the await. The
// model is tested after the await because the sheet may have closed meanwhile; the answer is then
// dropped.
QCoro::Task<void> addGroupRun(QPointer<EventsState> state, QPointer<AddGroupModel> model, QUuid eventId,
                              QUuid groupId)
{
    if (!state)
        co_return;
    QCoro::Task<std::optional<std::pair<qint64, qint64>>> call = state->addGroupToEvent(eventId, groupId);
    const std::optional<std::pair<qint64, qint64>> counts = co_await std::move(call);
    if (model)
        model->addFinished(groupId, counts);
}

QCoro::Task<void> saveGroupRun(QPointer<EventsState> state, QPointer<SaveAsGroupModel> model, QUuid eventId,
                               QString name, std::optional<QString> description, QString include,
                               std::optional<EventsState::GroupSaveAttempt> earlier)
{
    if (!state)
        co_return;
    // The name is passed without a move because the success message below needs it again after the
    // await.
    QCoro::Task<EventsState::GroupSaveOutcome> call =
        state->saveGuestListAsGroup(eventId, name, std::move(description), std::move(include), std::move(earlier));
    const EventsState::GroupSaveOutcome outcome = co_await std::move(call);
    if (!model)
        co_return;
    // A set `saved` decides success. Without it the sheet gets the store's error text, or the
    // fixed sentence when there is none, so a failure is told in words either way.
    if (outcome.saved)
        model->saveFinished(outcome.saved->savedMessage(name), std::nullopt);
    else
        model->saveFinished(std::nullopt, outcome.errorText.value_or(QStringLiteral("The group was not saved.")));
}

// Adds a plain "s" unless the count is exactly 1: 0 gives "0 contacts", 1 gives "1 contact". It
// suits words with a regular plural.
QString groupSheetPlural(qint64 count, const QString &word)
{
    return QString::number(count) + u' ' + word + (count == 1 ? QString() : QStringLiteral("s"));
}

} // namespace group_sheet_models_detail

using namespace group_sheet_models_detail;

// --- add group ---

AddGroupModel::AddGroupModel(EventsState &state, QUuid eventId, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_eventId(eventId)
{
}

bool AddGroupModel::isLoadingGroups() const
{
    return m_state && m_state->isLoadingGroups;
}

QString AddGroupModel::addCaption(qint64 count)
{
    return QStringLiteral("[ ADD ") + QString::number(count) + QStringLiteral(" GUEST")
        + (count == 1 ? QString() : QStringLiteral("S")) + QStringLiteral(" ]");
}

// The count stays 0 when nothing is selected, when the selected group has left the store's list,
// or when its member count is unknown; the caption then reads "[ ADD 0 GUESTS ]".
QString AddGroupModel::addCaption() const
{
    qint64 count = 0;
    if (m_state && m_selected) {
        for (const GroupSummary &group : std::as_const(m_state->availableGroups)) {
            if (group.id == *m_selected) {
                count = group.memberCount.value_or(0);
                break;
            }
        }
    }
    return addCaption(count);
}

void AddGroupModel::appear()
{
    if (m_state)
        QCoro::connect(m_state->loadGroups(), this, [] {});
}

void AddGroupModel::toggle(const QUuid &groupId)
{
    // Pressing the selected group again clears the choice. An empty optional equals no id, so the
    // first press always selects.
    if (m_selected == groupId)
        m_selected.reset();
    else
        m_selected = groupId;
    emit changed();
}

void AddGroupModel::add()
{
    // A shown result blocks another add during the pause before closing. A failure does not, so
    // the same group can be tried again.
    if (!m_selected || m_adding || m_result || !m_state)
        return;
    // Set before the coroutine is started, because a QCoro task begins running at once and
    // addFinished() may clear the flag before the connect call returns.
    m_adding = true;
    m_failure.reset();
    emit changed();
    QCoro::connect(addGroupRun(m_state, this, m_eventId, *m_selected), this, [] {});
}

// Takes the id that was sent, since the selection may have changed while the add ran; the store's
// refusal is looked up by that id. Missing counts mean failure, while a count of zero is still a
// success.
void AddGroupModel::addFinished(const QUuid &groupId, const std::optional<std::pair<qint64, qint64>> &counts)
{
    m_adding = false;
    if (!counts) {
        // Refused, or no clear answer: the sheet stays with the choice kept.
        // The guest line may hold guests' words too: only the group's is told.
        const std::optional<QString> word =
            m_state ? m_state->guestLineWord(&EventsState::guestActionError, groupId) : std::nullopt;
        m_failure = word ? word : std::optional(QStringLiteral("The group was not added."));
        emit changed();
        return;
    }
    // The first number decides the text: {3, 2} shows "3 ADDED" and {0, 5} shows "ALREADY ADDED".
    m_result = counts->first > 0 ? QString::number(counts->first) + QStringLiteral(" ADDED")
                                 : QStringLiteral("ALREADY ADDED");
    emit changed();
    // This sheet's own timer: it ends with the sheet.
    QTimer::singleShot(m_pause, this, [this] { emit finished(); });
}

// --- save as group ---

SaveAsGroupModel::SaveAsGroupModel(EventsState &state, EventRow event, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_event(std::move(event))
    , m_name(defaultName(m_event.title))
{
}

int SaveAsGroupModel::visibleLength(const QString &text)
{
    return int(graphemeCount(text));
}

// Used by the constructor on m_event.title, which works because m_event is declared, and so
// initialised, before m_name. The suffix has 13 characters: a 67-character title just fits in 80,
// while a 70-character one makes 83 and is cut to end in "Guest L".
QString SaveAsGroupModel::defaultName(const QString &title)
{
    const QString trimmed = title.trimmed();
    const QString candidate = trimmed.isEmpty() ? QStringLiteral("Guest List") : trimmed + QStringLiteral(" \u2014 Guest List");
    if (visibleLength(candidate) <= kMaximumName)
        return candidate;
    // Cut at the 80th grapheme boundary.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, candidate);
    int count = 0;
    qsizetype end = 0;
    // The candidate has more than 80 clusters here, so there is a boundary for each of the 80
    // steps and `end` is never -1. Cutting at a boundary keeps an emoji or accented letter whole,
    // which cutting by QChar count would not.
    while (count < kMaximumName) {
        end = finder.toNextBoundary();
        ++count;
    }
    return candidate.left(end);
}

// With 3 members, 1 legacy guest and 2 companions the line reads "Will save 4 contacts: 3 members
// · 1 legacy — 2 companions not included." Companions stay out of the total, so they cannot turn
// an empty list into one that can be saved.
QString SaveAsGroupModel::summary(const GuestTotals &totals, Include include)
{
    const bool confirmed = include == Include::confirmed;
    const qint64 members = confirmed ? totals.confirmedMemberCount : totals.memberGuestCount;
    const qint64 legacy = confirmed ? totals.confirmedLegacyCount : totals.legacyGuestCount;
    const qint64 companions = confirmed ? totals.confirmedMemberCompanionCount + totals.confirmedLegacyCompanionCount
                                        : totals.memberCompanionCount + totals.legacyCompanionCount;
    const qint64 total = members + legacy;
    if (total == 0)
        return confirmed ? QStringLiteral("No confirmed contacts on this list.") : QStringLiteral("No contacts on this list.");
    QString line = QStringLiteral("Will save ") + groupSheetPlural(total, QStringLiteral("contact"));
    QStringList parts;
    if (members > 0)
        parts.append(groupSheetPlural(members, QStringLiteral("member")));
    if (legacy > 0)
        parts.append(QString::number(legacy) + QStringLiteral(" legacy"));
    if (!parts.isEmpty())
        line += QStringLiteral(": ") + parts.join(QStringLiteral(" \u00B7 "));
    if (companions > 0)
        line += QStringLiteral(" \u2014 ") + groupSheetPlural(companions, QStringLiteral("companion"))
            + QStringLiteral(" not included.");
    else
        line += u'.';
    return line;
}

// Counts the same guests as the total in summary(), so canSave() refuses exactly when that line
// says there are no contacts. With the store gone it gives 0, which also blocks saving.
qint64 SaveAsGroupModel::includedTotal() const
{
    if (!m_state)
        return 0;
    const GuestTotals totals = guestTotals(m_state->guests, m_state->invitations, m_state->legacyGuests);
    return m_include == Include::confirmed ? totals.confirmedMemberCount + totals.confirmedLegacyCount
                                           : totals.memberGuestCount + totals.legacyGuestCount;
}

QString SaveAsGroupModel::summary() const
{
    if (!m_state)
        return {};
    return summary(guestTotals(m_state->guests, m_state->invitations, m_state->legacyGuests), m_include);
}

// The name is measured trimmed, as save() sends it, so spaces cannot make up the minimum of two
// characters. A success keeps this false until the sheet closes; an earlier error does not.
bool SaveAsGroupModel::canSave() const
{
    const int length = visibleLength(m_name.trimmed());
    return length >= kMinimumName && length <= kMaximumName && includedTotal() >= 1 && !m_saving && !m_success;
}

void SaveAsGroupModel::setName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit changed();
}

void SaveAsGroupModel::setDescription(const QString &description)
{
    if (description == m_description)
        return;
    m_description = description;
    emit changed();
}

void SaveAsGroupModel::setInclude(Include include)
{
    if (include == m_include)
        return;
    m_include = include;
    emit changed();
}

void SaveAsGroupModel::save()
{
    if (!canSave() || !m_state)
        return;
    m_saving = true;
    m_error.reset();
    emit changed();
    const QString trimmed = m_description.trimmed();
    // A blank description is sent as none, not as an empty string.
    const std::optional<QString> description = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    const QString include = m_include == Include::confirmed ? QStringLiteral("confirmed") : QStringLiteral("all");
    // A save pressed again from this sheet with other values first settles
    // the last one it sent.
    std::optional<EventsState::GroupSaveAttempt> earlier;
    // The exchange records this press and returns the one before it. The first press gets no
    // earlier attempt; if "Team A" fails and the name becomes "Team B", the second press sends
    // "Team B" with "Team A" as the earlier one. The record is kept after a failure for this
    // purpose.
    if (const std::optional<SentSave> last = std::exchange(m_lastSave, SentSave{m_name.trimmed(), description, include}))
        earlier = EventsState::GroupSaveAttempt{last->name, last->description, last->include};
    QCoro::connect(saveGroupRun(m_state, this, m_event.id, m_name.trimmed(), description, include, std::move(earlier)),
                   this, [] {});
}

// The saved text alone decides the outcome; `error` is read just when it is missing. The name,
// description and include choice are left untouched on failure.
void SaveAsGroupModel::saveFinished(const std::optional<QString> &savedText, const std::optional<QString> &error)
{
    m_saving = false;
    if (!savedText) {
        m_error = error;
        emit changed();
        return;
    }
    m_success = savedText;
    emit changed();
    QTimer::singleShot(m_pause, this, [this] { emit finished(); });
}

EventsState *AddGroupModel::state() const
{
    return m_state.data();
}

} // namespace orvo
