// The operator's presses and the colleague's changes of the Events changes
// screen walk (EventsChangesScreenWalk.h).
#include "events/walk/EventsChangesScreenWalk.h"

namespace orvo::test::events_changes_walk {

// The drawn status decides only whether the press goes straight to the store. Otherwise the target
// comes from what the screen shows, through the row's menu when the event is listed, else through
// the detail's confirmation.
QCoro::Task<void> EventsChangesScreenWalkStore::status(WalkRandom &random, bool twice)
{
    const QUuid event = m_scene.eventId;
    // Drawing "active" does not mean "active" is sent: with the row already active, the press
    // below is the one to planning.
    const QString drawn = kWalkStatuses.at(random.below(kWalkStatuses.size()));
    if (drawn == QLatin1String("completed")) {
        // On the store: no screen sets "completed" (the row's menu and
        // the detail's status panel offer only active and planning). One
        // the store refused (another change of the event out) sent nothing:
        // no outcome of its own.
        QCoro::Task<void> pressing = pressed(
            pressOf(QStringLiteral("status completed"), EventsService::kSetEventStatusProcedure, event, QStringLiteral("status"), drawn),
            std::function<QCoro::Task<bool>()>([this, event, drawn]() -> QCoro::Task<bool> {
                QCoro::Task<EventsState::EventChangeAnswer> setting = m_store.setEventStatus(event, drawn, std::nullopt);
                const EventsState::EventChangeAnswer answer = co_await std::move(setting);
                co_return !answer.refusal.has_value();
            }),
            twice);
        co_await std::move(pressing);
        co_return;
    }
    const EventRow *row = shownRow(event);
    // A missing row or a row without a status gives an empty string, which matches neither status
    // below, so the step ends without a press.
    const QString from = row ? row->status.value_or(QString()) : QString();
    // What the screen offers from here; nothing from another status.
    if (from != QLatin1String("planning") && from != QLatin1String("active"))
        co_return;
    const QString to = from == QLatin1String("planning") ? QStringLiteral("active") : QStringLiteral("planning");
    // Not const, since the detail's path below puts its own shownNow in place before the press;
    // the row's path uses it as pressOf() made it.
    EventPress made =
        pressOf(QStringLiteral("status ") + to, EventsService::kSetEventStatusProcedure, event, QStringLiteral("status"), to);
    if (m_t.rowOf(event)) {
        const QString entry = to == QLatin1String("active") ? QStringLiteral("Publish") : QStringLiteral("Revert to Planning");
        QCoro::Task<void> pressing =
            pressed(made, std::function<QCoro::Task<bool>()>([this, event, entry] { return picked(event, entry); }), twice);
        co_await std::move(pressing);
        co_return;
    }
    QAbstractButton *button = shown(unfoldedDetail(),
                                    to == QLatin1String("active") ? QStringLiteral("activateEvent") : QStringLiteral("revertToPlanning"));
    // Folded away, the panel offers nothing to press.
    if (!button)
        co_return;
    // The detail's confirmation tells its own press: a change not saved
    // stays on it, saying so; one saved closes it, the detail's line clear.
    made.shownNow = [this, event] {
        // The order matters: an open confirmation speaks first, then one hidden by the gate, then
        // the detail's line, and last the store's outcome. Reading the detail's line earlier would
        // take its emptiness for a saved change while a refusal stands on the confirmation.
        if (QWidget *content = sheetContent()) {
            auto *notice = content->findChild<QLabel *>(QStringLiteral("confirmError"));
            return notice && notice->isVisible() ? shownFromErrorText(notice->text()) : ShownOutcome{};
        }
        // Hidden by the session's gate, the confirmation still stands (a
        // saved change ends it) and shows its word again with the gate.
        if (QWidget *content = hiddenConfirmation()) {
            auto *notice = content->findChild<QLabel *>(QStringLiteral("confirmError"));
            // isVisible() is false for every child of a hidden parent, so the notice is asked
            // whether it would show if its content did.
            return notice && notice->isVisibleTo(content) ? shownFromErrorText(notice->text()) : ShownOutcome{};
        }
        if (m_t.detailShows(event)) {
            const QString line = labelText(m_t.module()->detailView(), QStringLiteral("detailError"));
            // An empty label becomes nullopt, so that no error is kept apart from an error with a
            // text.
            return shownFromErrorText(line.isEmpty() ? std::nullopt : std::optional(line));
        }
        // Reached when no confirmation stands and the detail is not on this event, so only the
        // store's own outcome is left to read.
        return shownFromOutcome(m_store.eventChangeWrite().outcome());
    };
    // The second press is made inside confirmed(), which gets `twice`; pressed() gets false so
    // that it does not repeat the whole confirmation as well.
    QCoro::Task<void> pressing =
        pressed(made, std::function<QCoro::Task<bool>()>([this, event, button, twice] { return confirmed(event, button, twice); }), false);
    co_await std::move(pressing);
}

// The value to send is read from the label before the press: "ENABLED" sends false, any other text
// sends true.
QCoro::Task<void> EventsChangesScreenWalkStore::wallet()
{
    EventDetailView *detail = unfoldedDetail();
    QAbstractButton *toggle = shown(detail, QStringLiteral("walletToggle"));
    if (!toggle)
        co_return;
    // The switch turns the pass to the other of what it reads.
    const bool enabled = labelText(detail, QStringLiteral("walletValue")) != QLatin1String("ENABLED");
    const QUuid event = m_scene.eventId;
    // The start runs later, from inside pressed(); a QPointer turns null if the detail is drawn
    // again and the button destroyed meanwhile.
    QPointer<QAbstractButton> button = toggle;
    QCoro::Task<void> pressing = pressed(
        pressOf(enabled ? QStringLiteral("wallet on") : QStringLiteral("wallet off"), EventsService::kSetWalletEnabledProcedure,
                event, QStringLiteral("wallet_pass_enabled"), enabled, true),
        std::function<QCoro::Task<bool>()>([this, button] { return switched(button); }),
        false);
    co_await std::move(pressing);
}

QCoro::Task<void> EventsChangesScreenWalkStore::archive(WalkRandom &random)
{
    const QUuid event = m_scene.eventId;
    // The value true stands for "archived", not for a timestamp: holds() asks only whether
    // archived_at is a string. The last argument is true just when the event has no row in the
    // list.
    const EventPress made = pressOf(QStringLiteral("archive"), EventsService::kArchiveEventProcedure, event,
                                    QStringLiteral("archived_at"), true, false, !m_t.rowOf(event));
    std::function<QCoro::Task<bool>()> start;
    if (m_t.rowOf(event)) {
        // The random draw is made only with a row listed, so how many draws a seed uses up here
        // depends on the screen.
        if (random.chance(50))
            start = [this, event] { return actionWord(event, false); };
        else
            start = [this, event] { return picked(event, QStringLiteral("Archive")); };
    } else {
        QAbstractButton *button = shown(m_t.module()->detailView(), QStringLiteral("archiveEvent"));
        if (!button)
            co_return;
        start = [this, event, button] { return confirmed(event, button, false); };
    }
    QCoro::Task<void> pressing = pressed(made, std::move(start), false);
    co_await std::move(pressing);
}

QCoro::Task<void> EventsChangesScreenWalkStore::unarchive(WalkRandom &random)
{
    const QUuid event = m_scene.eventId;
    // Drawn before the press is built, so the choice between the row's word and its menu is
    // settled by the time the start runs.
    const bool word = random.chance(50);
    QCoro::Task<void> pressing = pressed(
        pressOf(QStringLiteral("unarchive"), EventsService::kUnarchiveEventProcedure, event, QStringLiteral("archived_at"), false),
        std::function<QCoro::Task<bool>()>([this, event, word] {
            return word ? actionWord(event, true) : picked(event, QStringLiteral("Restore"));
        }),
        false);
    co_await std::move(pressing);
}

QCoro::Task<void> EventsChangesScreenWalkStore::deleteSpare(WalkRandom &random)
{
    const QList<QUuid> listed = sparesListed();
    // Without a spare there is no index to draw, and at() on an empty list would be out of range.
    if (listed.isEmpty())
        co_return;
    const QUuid event = listed.at(random.below(int(listed.size())));
    const bool twice = random.chance(30);
    // A delete names no column and no value; holds() takes the empty column to mean that the row
    // must be gone.
    QCoro::Task<void> pressing = pressed(
        pressOf(QStringLiteral("delete"), EventsService::kDeleteEventProcedure, event, {}, {}),
        std::function<QCoro::Task<bool>()>([this, event, twice] { return deleted(event, twice); }),
        false);
    co_await std::move(pressing);
}

QCoro::Task<void> EventsChangesScreenWalkStore::colleagueSets(WalkRandom &random, QString column)
{
    QJsonObject *row = m_events->event(uuidText(m_scene.eventId));
    if (!row)
        co_return;
    if (column == QLatin1String("status"))
        row->insert(column, kWalkStatuses.at(random.below(kWalkStatuses.size())));
    else if (column == QLatin1String("wallet_pass_enabled"))
        row->insert(column, !row->value(column).toBool());
    else
        row->insert(column, row->value(column).isString() ? QJsonValue() : QJsonValue(QStringLiteral("2031-04-01T09:00:00Z")));
    // As the service records any change of the row.
    row->insert(QStringLiteral("updated_at"),
                QStringLiteral("2031-04-0%1T10:00:00.%2Z").arg(1 + step() % 9).arg(step() % 1000, 3, 10, QLatin1Char('0')));
    // Published once the column and its stamp are both set, so the two go out together.
    m_events->publishEvents();
    colleagueChanges(column, uuidText(m_scene.eventId));
}

// The spare the operator's delete names, gone from the stand-in.
QCoro::Task<void> EventsChangesScreenWalkStore::colleagueDeletesPressedSpare()
{
    const localbackend::HttpRequest *inside = insideOf();
    if (!inside)
        co_return;
    const QString named = inside->jsonBody().toObject().value(QStringLiteral("p_event_id")).toString();
    // The walk's main event is never removed here, and a spare already gone is not recorded as
    // deleted a second time.
    if (named.isEmpty() || QUuid(named) == m_scene.eventId || !m_events->event(named))
        co_return;
    // Both ids pass through key() before they are compared, so a difference in spelling that it
    // levels out cannot leave the row behind.
    const QString key = localbackend::EventsStandIn::key(named);
    m_events->events.removeIf([&](const QJsonObject &row) {
        return localbackend::EventsStandIn::key(row.value(QStringLiteral("id")).toString()) == key;
    });
    m_events->publishEvents();
    colleagueChanges(QStringLiteral("deleted"), named);
}

bool EventsChangesScreenWalkStore::holds(const EventPress &press) const
{
    const QJsonObject *row = m_events->event(press.recordId);
    if (press.column.isEmpty())
        return !row;
    if (!row)
        return false;
    // After a restore the press holds false: a null archived_at is no string, false equals false,
    // and the change is held.
    if (press.column == QLatin1String("archived_at"))
        return row->value(press.column).isString() == press.value.toBool();
    // toBool() reads a null or missing value as false, so such a row counts as switched off.
    if (press.column == QLatin1String("wallet_pass_enabled"))
        return row->value(press.column).toBool() == press.value.toBool();
    return row->value(press.column) == press.value;
}

} // namespace orvo::test::events_changes_walk
