#pragma once

// The notices of an event's changes in the seeded walk (support/SeededWalk.h):
// a cancellation's and a new date's e-mails, each judged once its press ended
// against the stand-in's mails (rule 2: shown sent when every guest it is due
// was mailed, shown failed when none was; rule 1: a guest mailed once).
#include "events/state/EventsPressWalk.h"

#include "platform/json/IsoDateTime.h"

#include <QJsonDocument>
#include <QMap>

#include <memory>

namespace orvo::test {

inline QString eventsFunctionPath(const char *function)
{
    return QStringLiteral("/functions/v1/") + QString::fromLatin1(function);
}

class EventNoticeWalkStore : public EventsPressWalkStore
{
protected:
    EventNoticeWalkStore(StandIn &standIn, EventsState &store, std::shared_ptr<localbackend::EventsStandIn> events,
                         std::shared_ptr<localbackend::EventMailStandIn> mail)
        : EventsPressWalkStore(standIn, store, std::move(events))
        , m_mail(std::move(mail))
    {
    }

    ~EventNoticeWalkStore() override { *m_alive = false; }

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
            if (request.path == notice.function
                && QUuid(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("event_id")).toString())
                    == notice.eventId)
                return true;
        }
        return false;
    }

    Notice notice(QString what, const char *function, const QUuid &eventId) const
    {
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
    // `task` answers whether its press was made on screen, and so does this:
    // a press the screen refused asked for no notice.
    QCoro::Task<bool> noticed(Notice made, QCoro::Task<bool> task, std::function<ShownOutcome()> shown,
                              std::function<bool()> saved, bool inPress)
    {
        const int generation = ++m_noticeGeneration;
        auto pressMade = std::make_shared<bool>(true);
        QCoro::Task<bool> counted = awaitCountedPress(notingMade(std::move(task), pressMade), m_alive, m_noticesRunning);
        const bool walkLives = co_await std::move(counted);
        if (!walkLives)
            co_return false;
        if (!*pressMade) {
            if (generation == m_noticeGeneration)
                --m_noticeGeneration;
            co_return false;
        }
        if (m_noticesRunning > 0 || generation != m_noticeGeneration || running() > (inPress ? 1 : 0))
            co_return true;
        made.shown = shown();
        made.saved = saved();
        made.sent = requestSent(made);
        made.mailsAfter = mailsOf(made.function.section(u'/', -1), made.eventId);
        m_noticesEnded.push_back(made);
        co_return true;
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
    void checkNoticesOnce(WalkChecks &checks, const QList<QUuid> &cancellable, const QUuid &moved, int reschedules) const
    {
        for (const QUuid &eventId : cancellable) {
            const QMap<QString, qsizetype> mailed =
                mailsOf(QString::fromLatin1(EventsService::kSendCancellationFunction), eventId);
            for (auto it = mailed.cbegin(); it != mailed.cend(); ++it)
                checks.expect(WalkRule::once, it.value() <= 1,
                              QStringLiteral("a guest got %1 cancellation notices").arg(it.value()));
        }
        const QMap<QString, qsizetype> movedMails = mailsOf(QString::fromLatin1(EventsService::kSendRescheduleFunction), moved);
        for (auto it = movedMails.cbegin(); it != movedMails.cend(); ++it)
            checks.expect(WalkRule::once, it.value() <= reschedules,
                          QStringLiteral("a guest got %1 new-date notices for %2 moves").arg(it.value()).arg(reschedules));
    }


    // Rule 2 over the notices that ended since the last step.
    void judgeNoticesEnded(WalkChecks &checks)
    {
        for (const Notice &ended : m_noticesEnded)
            judgeNotice(ended, checks);
        m_noticesEnded.clear();
    }

    int noticesRunning() const { return m_noticesRunning; }

    std::shared_ptr<localbackend::EventMailStandIn> m_mail;

private:
    std::vector<Notice> m_noticesEnded;
    int m_noticesRunning = 0;
    int m_noticeGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace orvo::test
