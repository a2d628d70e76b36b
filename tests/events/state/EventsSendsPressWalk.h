#pragma once

// The notices and save-the-date changes of an event's changes in the seeded
// walk (support/SeededWalk.h): an event cancelled with a typed reason (its
// cancellation notices to the guests it invited), the open event moved
// through its edit form with the new-date notice asked for, the
// save-the-date's members switched on and off and its picture saved and
// removed, judged against the stand-in's mails and records, beside a
// colleague who cancels, moves the event, changes the picture or the members.
#include "events/state/EventsPressWalk.h"

#include "events/forms/EditEventForm.h"
#include "platform/json/IsoDateTime.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonDocument>
#include <QMap>
#include <QSet>

#include <memory>

namespace orvo::test {

// The same path serves two comparisons: sendRequests() matches it as a prefix, and requestSent()
// needs it to equal the logged path exactly. noticed() later cuts it back to the bare function
// name at the last slash, so the name has to stay the final segment.
inline QString eventsFunctionPath(const char *function)
{
    return QStringLiteral("/functions/v1/") + QString::fromLatin1(function);
}

class EventsSendsPressWalkStore : public EventsPressWalkStore
{
protected:
    EventsSendsPressWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                              std::shared_ptr<localbackend::EventMailStandIn> mail)
        : EventsPressWalkStore(standIn, store, std::move(events))
        , m_mail(std::move(mail))
    {
    }

    // Coroutines of noticed() may still be suspended here. Each holds its own shared_ptr to the
    // flag, so it can read false after this object is gone and end without touching a member.
    ~EventsSendsPressWalkStore() override { *m_alive = false; }

    // The event the notices and the save-the-date are of, and those the
    // operator may cancel (each with guests its invitations reached).
    void sendsOn(QUuid eventId, QList<QUuid> cancellable)
    {
        m_eventId = eventId;
        m_cancellable = std::move(cancellable);
    }

    std::vector<WalkAction> sendActions()
    {
        // The lambdas below keep copies of this one, so they outlive the call, but they hold a
        // plain this: the actions may not be used after the store object is destroyed.
        const auto onEvent = [this] { return m_store.selectedEvent && m_store.selectedEvent->id == m_eventId; };
        // The edit sheet stays up while its save runs: one at a time.
        const auto movable = [this, onEvent] {
            // onEvent() comes first because it also proves that selectedEvent holds a value before
            // it is dereferenced.
            return onEvent() && m_store.selectedEvent->status == QStringLiteral("active") && !formSaving();
        };
        return {
            {QStringLiteral("cancel"), [this](WalkRandom &r) { return cancel(r); },
             [this] { return !cancellableShown().isEmpty(); }},
            {QStringLiteral("reschedule"), [this](WalkRandom &r) { return reschedule(r); }, movable},
            {QStringLiteral("reschedule-again"), [this](WalkRandom &) { return rescheduleAgain(); },
             [this, onEvent] { return onEvent() && m_form && !m_form->saved && !m_form->form->isSaving; }},
            {QStringLiteral("std-members"), [this](WalkRandom &r) { return stdMembers(r); }, onEvent},
            {QStringLiteral("std-hero"), [this](WalkRandom &r) { return stdHero(r); }, onEvent},
        };
    }

    std::vector<WalkAction> sendColleagueActions()
    {
        // The last member is left empty, so these actions carry no condition of their own. Those
        // that need an event row look it up themselves and return without a change when there is
        // none.
        return {
            {QStringLiteral("cancel"), [this](WalkRandom &r) { return colleagueCancels(r); }, {}},
            {QStringLiteral("reschedule"), [this](WalkRandom &r) { return colleagueMoves(r); }, {}},
            {QStringLiteral("std-hero"), [this](WalkRandom &r) { return colleagueSetsHero(r); }, {}},
            {QStringLiteral("std-members"), [this](WalkRandom &) { return colleagueSwitchesMembers(); }, {}},
        };
    }

    std::vector<WalkRequest> sendRequests() const
    {
        using S = EventsService;
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        const auto function = [](const char *name) { return localbackend::RequestMatch::prefix(eventsFunctionPath(name)); };
        // The two mail functions get this body as their refusal, a JSON answer with success false.
        // The other entries name no body of their own.
        const QByteArray mailNo = R"({"success":false,"error":"Refused for the walk."})";
        return {
            {QStringLiteral("cancel-mail"), function(S::kSendCancellationFunction), true, mailNo},
            {QStringLiteral("update-event"), rpc(S::kUpdateEventProcedure), true},
            {QStringLiteral("reschedule-mail"), function(S::kSendRescheduleFunction), true, mailNo},
            {QStringLiteral("std-activate"), rpc(S::kActivateStdMembersProcedure), true},
            {QStringLiteral("std-deactivate"), rpc(S::kDeactivateStdMembersProcedure), true},
            {QStringLiteral("std-hero"), rpc(S::kSetStdHeroProcedure), true},
            {QStringLiteral("hero-upload"),
             localbackend::RequestMatch::prefix(QStringLiteral("/storage/v1/object/") + QString::fromLatin1(S::kEventMediaBucket)
                                                    + QLatin1Char('/'),
                                                QStringLiteral("POST")),
             true},
            {QStringLiteral("std-state"), rpc(S::kStdStateProcedure), false},
            {QStringLiteral("legacy-invitations"), rpc(S::kLegacyInvitationStatusProcedure), false},
        };
    }

    bool sendsBusy() const
    {
        // The notice count is needed beside the store's own flags: noticed() still has its
        // bookkeeping to do after the store's task has ended, and a settle that stopped earlier
        // would miss it.
        return m_store.isSendingCancellation || m_store.newDateWrite().busy() || m_store.isActivatingStdMembers()
            || m_store.isSavingStdHero() || formSaving() || m_noticesRunning > 0;
    }

    // Rules 1 and 2 over the notices that ended since the last step.
    void judgeSends(WalkChecks &checks)
    {
        // The list is emptied after judging, so each ended notice is judged once.
        // checkNoticesOnce() works on totals instead and runs at every call, which also covers
        // mails of notices that noticed() chose not to judge.
        for (const Notice &notice : m_noticesEnded)
            judgeNotice(notice, checks);
        m_noticesEnded.clear();
        checkNoticesOnce(checks);
        // A move whose save did not go through keeps the day and time typed.
        if (m_form && !m_form->saved && !m_form->form->isSaving)
            checks.expect(WalkRule::inputKept,
                          m_form->form->startsAtDate == m_form->day && m_form->form->startsAtTime == m_form->time,
                          QStringLiteral("the move of step %1 was not saved, and its sheet no longer holds the day and time typed")
                              .arg(m_form->step));
    }


    // The operator's way back for the sends: what still runs ends, the
    // save-the-date and the event are read again.
    QCoro::Task<void> settleSends()
    {
        // The wait is bounded: 10000 turns of 2 ms are at least 20 seconds. Held requests are
        // released on every turn, not once, because a write that goes on may issue another request
        // that is held in its turn. When the bound runs out the settle carries on, and
        // settledSends() reports a cancellation or new-date write that is still out.
        for (int turns = 0; turns < 10000 && sendsBusy(); ++turns) {
            m_standIn.releaseSuspended();
            QCoro::Task<void> turn = sleepFor(std::chrono::milliseconds(2), CancelToken());
            co_await std::move(turn);
        }
        // Back on the event, wherever the walk left the operator.
        if (!m_store.selectedEvent || m_store.selectedEvent->id != m_eventId)
            m_store.openEvent(m_eventId, EventDetailTab::overview);
        // The event is read before the save-the-date, and both are awaited in turn: settledSends()
        // takes the picture from selectedEvent and the members' status from stdState, so a skipped
        // read would leave it comparing old values.
        QCoro::Task<void> event = m_store.refreshEvent(m_eventId, true);
        co_await std::move(event);
        QCoro::Task<void> std = m_store.loadSaveTheDate(m_eventId);
        co_await std::move(std);
    }

    void settledSends(WalkChecks &checks) const
    {
        if (!m_store.selectedEvent || m_store.selectedEvent->id != m_eventId) {
            checks.fail(WalkRule::settles, QStringLiteral("the walk's event is not open after the settle"));
            return;
        }
        const QJsonObject *row = m_events->event(uuidText(m_eventId));
        if (!row)
            return;
        // No picture reads as an empty string on both sides: value_or() covers an unset path in
        // the store, and toString() turns a JSON null or an absent key into an empty string.
        checks.expect(WalkRule::settles,
                      m_store.selectedEvent->stdHeroImagePath.value_or(QString())
                          == row->value(QStringLiteral("std_hero_image_path")).toString(),
                      QStringLiteral("the save-the-date's picture shown is \"%1\", the stand-in's \"%2\"")
                          .arg(m_store.selectedEvent->stdHeroImagePath.value_or(QString()),
                               row->value(QStringLiteral("std_hero_image_path")).toString()));
        const bool live = stdMemberStatus() == QLatin1String("activated");
        const bool shownLive = m_store.stdState && m_store.stdState->stdMemberStatus == QStringLiteral("activated");
        checks.expect(WalkRule::settles, live == shownLive,
                      QStringLiteral("the save-the-date's members shown %1, the stand-in's %2")
                          .arg(shownLive ? QStringLiteral("on") : QStringLiteral("off"),
                               live ? QStringLiteral("on") : QStringLiteral("off")));
        checks.expect(WalkRule::settles, !m_store.isSendingCancellation && !m_store.newDateWrite().busy(),
                      QStringLiteral("a notice is still out after the settle"));
    }

    // A press of a send's control while writes are blocked (rule 6).
    QCoro::Task<void> pressBlockedCancel()
    {
        if (m_cancellable.isEmpty())
            co_return;
        // This always takes the first cancellable event, whatever its status, so a blocked press
        // is made even when cancellableShown() would offer none.
        QCoro::Task<void> setting = m_store.setEventStatus(m_cancellable.first(), QStringLiteral("cancelled"),
                                                           QStringLiteral("Blocked & closed"));
        co_await std::move(setting);
    }
    QCoro::Task<void> pressBlockedMembers()
    {
        QCoro::Task<void> activating = m_store.activateStdMembers(m_eventId);
        co_await std::move(activating);
    }

    // Whether the stand-in holds what a press of the sends set (false: not one of theirs).
    bool holdsSend(const EventPress &press, bool &handled) const
    {
        // handled tells the caller whether the answer means anything. It is true for the two
        // columns below, where false means the value is not there, and is reset at the end for a
        // column this class does not set.
        handled = true;
        if (press.column == QLatin1String("std_member_status"))
            return stdMemberStatus() == press.value.toString();
        if (press.column == QLatin1String("std_hero_image_path")) {
            const QJsonObject *row = m_events->event(press.recordId);
            if (!row)
                return false;
            const QString path = row->value(press.column).toString();
            if (!press.value.toBool())
                return path.isEmpty();
            // For a picture, press.value only says whether one was saved or removed, as the new
            // path is not known when the press is made. A save therefore holds when there is a
            // path, it is not the one from before, and no colleague set it. With "a.png" before,
            // "b.png" passes unless it is in m_colleagueHeroes.
            return !path.isEmpty() && path != press.before.toString() && !m_colleagueHeroes.contains(path);
        }
        handled = false;
        return false;
    }

    std::shared_ptr<localbackend::EventMailStandIn> m_mail;

private:
    // --- what a notice did ---
    // One notice the operator asked for (a cancellation's, a new date's),
    // judged once its press ended.
    struct Notice
    {
        QString what;
        QString function;
        QUuid eventId;
        int step = 0;
        qsizetype requestsFrom = 0;
        QMap<QString, qsizetype> mailsBefore; // by guest
        QMap<QString, qsizetype> mailsAfter;
        ShownOutcome shown;
        // Whether a request of its function for its event reached the stand-in meanwhile.
        bool sent = false;
        // A new date shown saved (the notice is asked for only then).
        bool saved = true;
        // The day and time a move typed, in the event's zone (none: not a
        // move, or a reading the zone's clock skips).
        std::optional<std::pair<QDateTime, QString>> movedTo;
    };

    QStringList guestsOf(const QUuid &eventId) const
    {
        // Guests without an address are left out, as no mail is due to them and a notice shown as
        // sent would otherwise fail for them. Event ids are compared as QUuid, so letter case and
        // braces do not matter, while guest ids are put in upper case to serve as keys.
        QStringList ids;
        for (const QJsonObject &guest : m_mail->legacyGuests) {
            if (QUuid(guest.value(QStringLiteral("event_id")).toString()) == eventId
                && !guest.value(QStringLiteral("recipient_email")).toString().isEmpty())
                ids.append(guest.value(QStringLiteral("id")).toString().toUpper());
        }
        return ids;
    }
    QMap<QString, qsizetype> mailsOf(const QString &function, const QUuid &eventId) const
    {
        // A guest with no mail still gets an entry with the count mailsTo() gives. judgeNotice()
        // needs those entries, since it walks this map to find guests who were left out.
        QMap<QString, qsizetype> counts;
        for (const QString &guest : guestsOf(eventId))
            counts.insert(guest, m_mail->mailsTo(function, guest));
        return counts;
    }
    bool requestSent(const Notice &notice) const
    {
        const QList<localbackend::HttpRequest> log = m_standIn.requests();
        for (qsizetype i = notice.requestsFrom; i < log.size(); ++i) {
            const localbackend::HttpRequest &request = log.at(i);
            // Both the path and the event in the body have to match, because notices of several
            // events can share one function. A body that is not a JSON object gives a null id and
            // so matches no real event.
            if (request.path == notice.function
                && QUuid(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("event_id")).toString())
                    == notice.eventId)
                return true;
        }
        return false;
    }

    Notice notice(QString what, const char *function, const QUuid &eventId) const
    {
        // Has to be called before the press starts. A snapshot taken later could already contain
        // the press's own request and mails, and a real send would then look as if nothing had
        // been sent.
        Notice made;
        made.what = std::move(what);
        made.function = eventsFunctionPath(function);
        made.eventId = eventId;
        made.step = step();
        made.requestsFrom = m_standIn.requests().size();
        made.mailsBefore = mailsOf(QString::fromLatin1(function), eventId);
        return made;
    }

    // Runs a press with a notice; judges the notice once it ended, unless
    // another notice or change ran beside it (they share the store's lines).
    // `inPress`: it runs inside a walked press (counted in running()).
    QCoro::Task<void> noticed(Notice made, QCoro::Task<void> task, std::function<ShownOutcome()> shown,
                              std::function<bool()> saved, bool inPress)
    {
        // Copied into the coroutine before the first suspension, so that the check after the await
        // does not have to go through this.
        const std::shared_ptr<bool> alive = m_alive;
        const int generation = ++m_noticeGeneration;
        ++m_noticesRunning;
        std::exception_ptr failure;
        try {
            co_await std::move(task);
        } catch (...) {
            // The exception is kept until the running count is lowered. Leaving at once would keep
            // the count above zero, so sendsBusy() would stay true and no later notice would be
            // judged.
            failure = std::current_exception();
        }
        if (!*alive)
            co_return;
        --m_noticesRunning;
        if (failure)
            std::rethrow_exception(failure);
        // The generation differs when another notice began after this one, even if that one has
        // ended by now; the count catches one still running. running() includes the walked press
        // that a cancellation sits in, so 1 is normal there, while a move is saved outside
        // pressed() and expects 0.
        if (m_noticesRunning > 0 || generation != m_noticeGeneration || running() > (inPress ? 1 : 0))
            co_return;
        made.shown = shown();
        made.saved = saved();
        made.sent = requestSent(made);
        // section() takes the part after the last slash, as mailsOf() wants the bare function name
        // and the notice stores the whole path.
        made.mailsAfter = mailsOf(made.function.section(u'/', -1), made.eventId);
        m_noticesEnded.push_back(made);
    }

    void judgeNotice(const Notice &notice, WalkChecks &checks) const
    {
        const QString what = notice.what + QStringLiteral(" of step %1").arg(notice.step);
        const QString shown = QString::fromLatin1(shownKindName(notice.shown.kind)) + QStringLiteral(": ") + notice.shown.text;
        // A move shown saved starts when it was typed to, unless the
        // colleague moved the event since.
        if (notice.saved && notice.movedTo
            && !colleagueChanged(QStringLiteral("starts_at"), notice.step, uuidText(notice.eventId))) {
            const QJsonObject *row = m_events->event(uuidText(notice.eventId));
            const QString stored = row ? row->value(QStringLiteral("starts_at")).toString() : QString();
            // The stored instant is turned back into the event's zone before comparing, since the
            // operator typed local time. For 09:00 typed in Europe/Berlin in January, a stored
            // 08:00Z converts to 09:00 and passes. A stored value that does not parse fails the
            // check.
            const std::optional<QDateTime> instant = parseIsoDateTime(stored);
            const QDateTime there = instant ? instant->toTimeZone(QTimeZone(notice.movedTo->second.toUtf8())) : QDateTime();
            checks.expect(WalkRule::shownIsTrue,
                          instant && there.date() == notice.movedTo->first.date() && there.time() == notice.movedTo->first.time(),
                          QStringLiteral("the move of step %1 shown saved, and the event starts %2, not %3 %4")
                              .arg(notice.step)
                              .arg(stored, notice.movedTo->first.toString(Qt::ISODate), notice.movedTo->second));
        }
        if (!notice.sent) {
            // Asked for and never sent: the operator is told so, or the
            // change it goes with was not made.
            checks.expect(WalkRule::shownIsTrue, !notice.saved || notice.shown.kind != ShownOutcome::Kind::success,
                          what + QStringLiteral(" was never sent, and shows ") + shown);
            return;
        }
        // Only a plain failure or a plain success says something about the mails. An unclear
        // outcome, or none, is left unjudged here because the guests may or may not have been
        // mailed.
        if (notice.shown.kind == ShownOutcome::Kind::failure) {
            checks.expect(WalkRule::shownIsTrue, notice.mailsAfter == notice.mailsBefore,
                          what + QStringLiteral(" mailed the guests, and shows ") + shown);
        } else if (notice.shown.kind == ShownOutcome::Kind::success) {
            for (auto it = notice.mailsAfter.cbegin(); it != notice.mailsAfter.cend(); ++it)
                checks.expect(WalkRule::shownIsTrue, it.value() > notice.mailsBefore.value(it.key()),
                              what + QStringLiteral(" shown sent, and a guest it is due was never mailed"));
        }
    }

    // Once: a guest gets one cancellation notice, and no more new-date
    // notices than the operator moved the event with one asked for.
    void checkNoticesOnce(WalkChecks &checks) const
    {
        // These are totals over the whole walk, not differences for one press, so a second press
        // or a retry that mails a guest again is caught whenever it happens.
        for (const QUuid &eventId : m_cancellable) {
            const QMap<QString, qsizetype> mailed =
                mailsOf(QString::fromLatin1(EventsService::kSendCancellationFunction), eventId);
            for (auto it = mailed.cbegin(); it != mailed.cend(); ++it)
                checks.expect(WalkRule::once, it.value() <= 1,
                              QStringLiteral("a guest got %1 cancellation notices").arg(it.value()));
        }
        const QMap<QString, qsizetype> moved = mailsOf(QString::fromLatin1(EventsService::kSendRescheduleFunction), m_eventId);
        for (auto it = moved.cbegin(); it != moved.cend(); ++it)
            checks.expect(WalkRule::once, it.value() <= m_reschedules,
                          QStringLiteral("a guest got %1 new-date notices for %2 moves").arg(it.value()).arg(m_reschedules));
    }

    // --- the operator ---
    QList<QUuid> cancellableShown() const
    {
        QList<QUuid> shown;
        for (const QUuid &id : m_cancellable) {
            for (const EventRow &event : m_store.events) {
                if (event.id == id && event.status != QStringLiteral("cancelled"))
                    shown.append(id);
            }
        }
        return shown;
    }

    ShownOutcome cancellationShown() const
    {
        const std::optional<QString> &text = m_store.cancellationSendFeedback;
        if (!text)
            return {};
        // The unclear text is tested first, then the failure prefix; any other text counts as a
        // success. Rewording the store's failure message without changing this prefix would make
        // failures read as successes.
        if (*text == QLatin1String(EventsState::kCancellationUnclearText))
            return ShownOutcome::unclear(*text);
        return text->startsWith(QStringLiteral("Cancellation emails failed: ")) ? ShownOutcome::failure(*text)
                                                                                : ShownOutcome::success();
    }

    QCoro::Task<void> cancel(WalkRandom &random)
    {
        const QList<QUuid> shown = cancellableShown();
        if (shown.isEmpty())
            co_return;
        const QUuid event = shown.at(random.below(int(shown.size())));
        const QString reason = walk_values::name(random, 500);
        EventPress press;
        press.what = QStringLiteral("cancel");
        press.procedure = eventsRpcPath(EventsService::kSetEventStatusProcedure);
        press.bodyField = QStringLiteral("p_event_id");
        press.recordId = uuidText(event);
        press.column = QStringLiteral("status");
        press.value = QStringLiteral("cancelled");
        press.saysNo = true;
        press.shownNow = [this] { return shownFromOutcome(m_store.eventChangeWrite().outcome()); };
        // Taken outside the lambda, so every run of the lambda starts from the same counts, those
        // from before the first press.
        Notice made = notice(QStringLiteral("the cancellation notice"), EventsService::kSendCancellationFunction, event);
        const bool twice = random.chance(25);
        QCoro::Task<void> pressing = pressed(
            press,
            [this, event, reason, made] {
                // The lambda only returns the task. The reason, the event and the notice reach
                // noticed() and the store as arguments, and noticed() keeps its own copy of the
                // notice while it is suspended.
                return noticed(
                    made, m_store.setEventStatus(event, QStringLiteral("cancelled"), reason),
                    [this] { return cancellationShown(); },
                    [this] {
                        const std::optional<WriteOutcome> &outcome = m_store.eventChangeWrite().outcome();
                        return outcome && outcome->isApplied();
                    },
                    true);
            },
            twice);
        co_await std::move(pressing);
    }

    // One edit sheet with what was typed into it, held by a shared_ptr so that a save under way
    // keeps its form alive even after m_form has moved on. day and time are kept apart from the
    // form so that judgeSends() can tell whether the form lost them.
    struct FormPress
    {
        std::unique_ptr<EditEventForm> form;
        bool saved = false;
        QDate day;
        QTime time;
        QString zone;
        int step = 0;
    };

    bool formSaving() const { return m_form && m_form->form->isSaving; }

    ShownOutcome newDateShown() const
    {
        // A message that belongs to another event counts as nothing shown. Without the failed flag
        // any message is a success, and the unclear text is looked for only once that flag is set.
        if (m_store.newDateEventId != m_eventId || !m_store.newDateMessage)
            return {};
        if (!m_store.newDateFailed)
            return ShownOutcome::success();
        return *m_store.newDateMessage == QLatin1String(EventsState::kNewDateUnclearText)
            ? ShownOutcome::unclear(*m_store.newDateMessage)
            : ShownOutcome::failure(*m_store.newDateMessage);
    }

    // The event moved in its edit sheet; the sheet asks whether to tell the
    // guests, and the operator says yes.
    QCoro::Task<void> reschedule(WalkRandom &random)
    {
        if (!m_store.selectedEvent || formSaving())
            co_return;
        auto press = std::make_shared<FormPress>();
        press->step = step();
        press->form = std::make_unique<EditEventForm>(&m_store, *m_store.selectedEvent, std::nullopt, false,
                                                      QDateTime(QDate(2031, 1, 10), QTime(9, 0), QTimeZone::utc()));
        EditEventForm &form = *press->form;
        // The raw pointer avoids a cycle: the press owns the form and the form owns this
        // connection, so a shared_ptr here would keep both alive for good. It stays valid because
        // the form is destroyed with its press.
        QObject::connect(&form, &EditEventForm::finished, &form, [raw = press.get()] { raw->saved = true; });
        press->day = walk_values::date(random);
        press->time = walk_values::time(random);
        press->zone = form.timezone;
        form.setStartsAt(press->day, press->time);
        if (form.hasEndDate)
            form.setHasEndDate(false);
        // The same day and time: nothing to tell, nothing asked (the sheet
        // would save at once).
        if (!form.canSave() || !form.needsDateChangeNotice())
            co_return;
        form.requestSave();
        if (!form.showRescheduleConfirm)
            co_return;
        // The sheet is stored only once it has asked its question. The earlier returns drop the
        // new form and leave a previous unsaved move in place for rescheduleAgain().
        m_form = press;
        // Counted once per move and not again in rescheduleAgain(), so a retry that mails a guest
        // a second time goes over the limit in checkNoticesOnce().
        ++m_reschedules;
        QCoro::Task<void> saving = saveMoved(press);
        co_await std::move(saving);
    }

    QCoro::Task<void> rescheduleAgain()
    {
        if (!m_form || m_form->saved || m_form->form->isSaving)
            co_return;
        QCoro::Task<void> saving = saveMoved(m_form);
        co_await std::move(saving);
    }

    QCoro::Task<void> saveMoved(std::shared_ptr<FormPress> press)
    {
        // The order matters: save() is called while the arguments of noticed() are built, and a
        // QCoro task starts running at once, so the counts have to be taken before that.
        Notice made = notice(QStringLiteral("the new-date notice"), EventsService::kSendRescheduleFunction, m_eventId);
        // A time the zone's clock skips gives an invalid or shifted value. Where clocks jump from
        // 02:00 to 03:00, a typed 02:30 does not come back as 02:30, so movedTo stays empty and
        // the start is not judged.
        const QDateTime typed(press->day, press->time, QTimeZone(press->zone.toUtf8()));
        if (typed.isValid() && typed.date() == press->day && typed.time() == press->time)
            made.movedTo = std::pair{QDateTime(press->day, press->time), press->zone};
        QCoro::Task<void> running = noticed(
            made, press->form->save(true), [this] { return newDateShown(); }, [press] { return press->saved; }, false);
        QCoro::Task<void> waiting = untilDoneOrHeld(std::move(running));
        co_await std::move(waiting);
    }

    QString stdMemberStatus() const
    {
        // The states are keyed by the event's id in upper case, here and in
        // colleagueSwitchesMembers(). An event without a state gives an empty string, which is
        // neither on nor off.
        return m_mail->stdStates.value(uuidText(m_eventId).toUpper()).value(QStringLiteral("std_member_status")).toString();
    }

    ShownOutcome stdMembersShown() const
    {
        // An error outranks feedback that is also set. The text of a write still being checked
        // counts as unclear, since its result is not known yet.
        if (m_store.stdError) {
            if (*m_store.stdError == QString::fromUtf8(WriteOutcome::kUnclearText)
                || *m_store.stdError == QString::fromUtf8(WriteOutcome::kCheckingText))
                return ShownOutcome::unclear(*m_store.stdError);
            return ShownOutcome::failure(*m_store.stdError);
        }
        return m_store.stdMemberFeedback ? ShownOutcome::success() : ShownOutcome();
    }

    // [ ACTIVATE SAVE-THE-DATE ] or [ DEACTIVATE ], as the section shows.
    QCoro::Task<void> stdMembers(WalkRandom &random)
    {
        const bool live = m_store.stdState && m_store.stdState->stdMemberStatus == QStringLiteral("activated");
        EventPress press;
        press.what = live ? QStringLiteral("members off") : QStringLiteral("members on");
        press.procedure = eventsRpcPath(live ? EventsService::kDeactivateStdMembersProcedure
                                             : EventsService::kActivateStdMembersProcedure);
        press.bodyField = QStringLiteral("p_event_id");
        press.recordId = uuidText(m_eventId);
        press.column = QStringLiteral("std_member_status");
        press.value = live ? QStringLiteral("inactive") : QStringLiteral("activated");
        press.shownNow = [this] { return stdMembersShown(); };
        const QUuid event = m_eventId;
        QCoro::Task<void> pressing = pressed(
            press,
            [this, event, live] { return live ? m_store.deactivateStdMembers(event) : m_store.activateStdMembers(event); },
            random.chance(25));
        co_await std::move(pressing);
    }

    // A picture of its own per press: the stored name is the picture's.
    QByteArray picture() const
    {
        QImage image(16, 20, QImage::Format_RGB32);
        // The colour comes from the step and a running counter, so pictures made one after the
        // other differ even within a step. In step 5 the first picture of the walk gets hue (185 +
        // 11) % 360 = 196.
        image.fill(QColor::fromHsv((step() * 37 + ++m_pictures * 11) % 360, 200, 220));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    QCoro::Task<void> stdHero(WalkRandom &random)
    {
        const bool hasOne = m_store.selectedEvent && m_store.selectedEvent->stdHeroImagePath
            && !m_store.selectedEvent->stdHeroImagePath->isEmpty();
        // The draw is made only when a picture is shown, so the random sequence depends on the
        // store's state at this point.
        const bool removing = hasOne && random.chance(40);
        const QJsonObject *row = m_events->event(uuidText(m_eventId));
        EventPress press;
        press.what = removing ? QStringLiteral("picture removed") : QStringLiteral("picture saved");
        press.procedure = eventsRpcPath(EventsService::kSetStdHeroProcedure);
        press.bodyField = QStringLiteral("p_event_id");
        press.recordId = uuidText(m_eventId);
        press.column = QStringLiteral("std_hero_image_path");
        press.value = !removing;
        press.before = row ? row->value(press.column) : QJsonValue();
        press.shownNow = [this] { return shownFromOutcome(m_store.stdHeroWrite().outcome()); };
        const QUuid event = m_eventId;
        // Drawn once per press, outside the lambda, so a repeated press uploads the same bytes. It
        // is drawn for a removal too, where heroChanged() leaves it unused.
        const QByteArray bytes = picture();
        QCoro::Task<void> pressing = pressed(
            press, [this, event, removing, bytes] { return heroChanged(event, removing, bytes); }, random.chance(20));
        co_await std::move(pressing);
    }
    // Turns the store's task with a bool result into the plain task that pressed() takes. The bool
    // is dropped because shownNow reads the outcome from stdHeroWrite(). The bytes are passed by
    // value so that they live as long as the coroutine.
    QCoro::Task<void> heroChanged(QUuid event, bool removing, QByteArray bytes)
    {
        QCoro::Task<bool> changing = removing ? m_store.removeStdHero(event) : m_store.saveStdHero(event, std::move(bytes));
        co_await std::move(changing);
    }

    // --- the colleague: straight into the stand-in ---
    QCoro::Task<void> colleagueCancels(WalkRandom &random)
    {
        QList<QJsonObject *> open;
        for (const QUuid &id : m_cancellable) {
            QJsonObject *row = m_events->event(uuidText(id));
            if (row && row->value(QStringLiteral("status")).toString() != QLatin1String("cancelled"))
                open.append(row);
        }
        if (open.isEmpty())
            co_return;
        QJsonObject *row = open.at(random.below(int(open.size())));
        row->insert(QStringLiteral("status"), QStringLiteral("cancelled"));
        row->insert(QStringLiteral("cancellation_reason"), QStringLiteral("Called off by a colleague"));
        row->insert(QStringLiteral("updated_at"), colleagueStamp());
        m_events->publishEvents();
        colleagueChanges(QStringLiteral("status"), row->value(QStringLiteral("id")).toString());
    }

    QCoro::Task<void> colleagueMoves(WalkRandom &random)
    {
        QJsonObject *row = m_events->event(uuidText(m_eventId));
        if (!row)
            co_return;
        const QDateTime start(walk_values::date(random), walk_values::time(random), QTimeZone::utc());
        // The row is changed first, then published, then noted. The note lets judgeNotice() leave
        // out the start check for an operator's move that the colleague has since overwritten.
        row->insert(QStringLiteral("starts_at"), start.toString(Qt::ISODate));
        row->insert(QStringLiteral("updated_at"), colleagueStamp());
        m_events->publishEvents();
        colleagueChanges(QStringLiteral("starts_at"), uuidText(m_eventId));
    }

    QCoro::Task<void> colleagueSetsHero(WalkRandom &random)
    {
        QJsonObject *row = m_events->event(uuidText(m_eventId));
        if (!row)
            co_return;
        if (random.chance(30)) {
            row->insert(QStringLiteral("std_hero_image_path"), QJsonValue());
        } else {
            const QString path = QStringLiteral("tenants/") + uuidText(m_events->tenant()).toLower() + QStringLiteral("/events/")
                + uuidText(QUuid::createUuid()).toLower() + QStringLiteral(".png");
            // Remembered so that holdsSend() does not take a colleague's picture for the one an
            // operator's press was meant to store.
            m_colleagueHeroes.insert(path);
            row->insert(QStringLiteral("std_hero_image_path"), path);
        }
        // As the service stamps every change of the row.
        row->insert(QStringLiteral("updated_at"), colleagueStamp());
        m_events->publishEvents();
        colleagueChanges(QStringLiteral("std_hero_image_path"), uuidText(m_eventId));
    }

    QCoro::Task<void> colleagueSwitchesMembers()
    {
        // operator[] adds an empty state when the event has none; that reads as off, so the first
        // switch turns the members on. The event row is not touched and nothing is published.
        QJsonObject &state = m_mail->stdStates[uuidText(m_eventId).toUpper()];
        const bool live = state.value(QStringLiteral("std_member_status")).toString() == QLatin1String("activated");
        state.insert(QStringLiteral("std_member_status"), live ? QStringLiteral("inactive") : QStringLiteral("activated"));
        colleagueChanges(QStringLiteral("std_member_status"), uuidText(m_eventId));
        co_return;
    }

    QString colleagueStamp() const
    {
        // Made from the step and not from the clock, so a walk repeated with the same steps writes
        // the same stamps. Step 12 gives day 1 + 3 = 4 and the fraction 012:
        // 2031-04-04T11:00:00.012Z. Since the day wraps after nine steps, later stamps can be
        // earlier in time.
        return QStringLiteral("2031-04-0%1T11:00:00.%2Z").arg(1 + step() % 9).arg(step() % 1000, 3, 10, QLatin1Char('0'));
    }

    QUuid m_eventId;
    QList<QUuid> m_cancellable;
    std::shared_ptr<FormPress> m_form;
    int m_reschedules = 0;
    std::vector<Notice> m_noticesEnded;
    int m_noticesRunning = 0;
    // Rises with every notice started and never falls, so a notice can tell on ending that a newer
    // one began meanwhile, even if that one is already over.
    int m_noticeGeneration = 0;
    QSet<QString> m_colleagueHeroes;
    // Mutable because picture() is const and still has to count.
    mutable int m_pictures = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test
