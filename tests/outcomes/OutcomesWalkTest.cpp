// The Outcomes store in the seeded walk (see support/SeededWalk.h): the
// report note, evidence added, edited and deleted with drawn texts, capture
// jobs made over drawn windows (a year end, a zone's change) and their
// status moved, a capture run and review decisions with their notes, under a
// colleague changing the same evidence and reviews straight into the
// stand-in, every network fault on the store's writes and reads, and the
// session's moves. The store keeps nothing in the keychain.
#include "OutcomesFixture.h"

#include "support/SeededWalk.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/GuardedNetworkAccessManager.h"

#include <QSet>

#include <map>

namespace orvo::test {
namespace {

const QByteArray kOutcomesNoRow = R"([{"success":false,"message":"Refused for the walk."}])";

QString outcomesText(const QJsonObject &row, const char *key)
{
    return row.value(QLatin1String(key)).toString();
}

class OutcomesWalkStore final : public WalkStore
{
public:
    OutcomesWalkStore(OutcomesState &store, localbackend::OutcomesStandIn &outcomes, localbackend::EventsStandIn &events,
                      EventRow event)
        : m_store(store)
        , m_outcomes(outcomes)
        , m_events(events)
        , m_event(std::move(event))
    {
    }

    QString name() const override { return QStringLiteral("outcomes"); }

    void open() override
    {
        await(m_store.selectEvent(m_event), kStandInFinishes);
        await(m_store.loadEvidence(m_event.id), kStandInFinishes);
        await(m_store.loadCaptureJobs(m_event.id), kStandInFinishes);
        await(m_store.loadReviewQueue(m_event.id), kStandInFinishes);
        m_jobsBefore = int(m_outcomes.jobs.size());
    }

    std::vector<WalkAction> operatorActions() override
    {
        return {
            {QStringLiteral("report-note"), [this](WalkRandom &r) { return reportNote(r); }, {}},
            {QStringLiteral("add-evidence"), [this](WalkRandom &r) { return addEvidence(r); }, {}},
            {QStringLiteral("edit-evidence"), [this](WalkRandom &r) { return editEvidence(r); },
             [this] { return !m_store.evidenceItems().isEmpty(); }},
            {QStringLiteral("delete-evidence"), [this](WalkRandom &r) { return deleteEvidence(r); },
             [this] { return !m_store.evidenceItems().isEmpty(); }},
            {QStringLiteral("create-job"), [this](WalkRandom &r) { return createJob(r); }, {}},
            {QStringLiteral("job-status"), [this](WalkRandom &r) { return jobStatus(r); },
             [this] { return !m_outcomes.jobs.isEmpty(); }},
            {QStringLiteral("review"), [this](WalkRandom &r) { return review(r); },
             [this] { return !m_store.reviewItems().isEmpty(); }},
            {QStringLiteral("reload"), [this](WalkRandom &) { return reload(); }, {}},
        };
    }

    std::vector<WalkAction> colleagueActions() override
    {
        return {
            {QStringLiteral("retitle-evidence"), [this](WalkRandom &r) { return colleagueRetitle(r); },
             [this] { return !m_outcomes.evidence.isEmpty(); }},
            {QStringLiteral("review-item"), [this](WalkRandom &r) { return colleagueReview(r); },
             [this] { return !m_outcomes.reviewItems.isEmpty(); }},
        };
    }

    std::vector<WalkRequest> requests() override
    {
        const auto rpc = [](const char *procedure) { return StandIn::rpcMatch(QString::fromLatin1(procedure)); };
        return {
            {QStringLiteral("report-note"), rpc(OutcomesService::kReportNoteProcedure), true, QByteArray("false")},
            {QStringLiteral("evidence-add"), rpc(OutcomesService::kCreateEvidenceProcedure), true, QByteArray("false")},
            {QStringLiteral("evidence-update"), rpc(OutcomesService::kUpdateEvidenceProcedure), true, QByteArray("false")},
            {QStringLiteral("evidence-delete"), rpc(OutcomesService::kDeleteEvidenceProcedure), true, QByteArray("false")},
            {QStringLiteral("job-status"), rpc(OutcomesService::kCaptureJobStatusProcedure), true, kOutcomesNoRow},
            {QStringLiteral("create-job"), rpc(OutcomesService::kCreateCaptureJobProcedure), true, kOutcomesNoRow},
            {QStringLiteral("review"), rpc(OutcomesService::kReviewItemProcedure), true, kOutcomesNoRow},
            {QStringLiteral("list-evidence"), rpc(OutcomesService::kListEvidenceProcedure), false},
            {QStringLiteral("list-jobs"), rpc(OutcomesService::kListCaptureJobsProcedure), false},
            {QStringLiteral("list-review"), rpc(OutcomesService::kListReviewQueueProcedure), false},
        };
    }

    void held(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        // Once: an evidence title drawn for one add is on the stand-in once;
        // no more jobs than the creates pressed.
        for (const QString &title : std::as_const(m_added)) {
            const int count = evidenceTitled(title);
            checks.expect(WalkRule::once, count <= 1, QStringLiteral("evidence \"%1\" made %2 times").arg(title).arg(count));
        }
        checks.expect(WalkRule::once, int(m_outcomes.jobs.size()) - m_jobsBefore <= m_jobCreates,
                      QStringLiteral("%1 jobs made for %2 creates").arg(int(m_outcomes.jobs.size()) - m_jobsBefore).arg(m_jobCreates));
        for (Outcome &outcome : m_landed) {
            if (outcome.checked)
                continue;
            outcome.checked = true;
            if (outcome.sentNothing)
                continue;
            const bool holds = outcome.held();
            const QString shown =
                QString::fromLatin1(shownKindName(outcome.shown.kind)) + QStringLiteral(": ") + outcome.shown.text;
            if (outcome.shown.kind == ShownOutcome::Kind::success) {
                checks.expect(WalkRule::shownIsTrue, holds || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown saved, and the stand-in does not hold it"));
            } else if (outcome.shown.kind == ShownOutcome::Kind::failure) {
                checks.expect(WalkRule::shownIsTrue, !holds || outcome.heldBefore || outcome.colleagueSince(),
                              outcome.what + QStringLiteral(" shown not saved (") + shown + QStringLiteral("), and the stand-in holds it"));
            }
            if (outcome.shown.kind != ShownOutcome::Kind::success && outcome.typed && !holds) {
                checks.expect(WalkRule::inputKept, outcome.typed(),
                              outcome.what + QStringLiteral(" not saved (") + shown + QStringLiteral("), and what was typed is gone"));
            }
        }
    }

    QCoro::Task<void> settle() override
    {
        QCoro::Task<void> reading = reload();
        co_await std::move(reading);
    }

    void settled(const WalkView &view, WalkChecks &checks) override
    {
        (void)view;
        for (OutcomesWrite kind : {OutcomesWrite::reportNote, OutcomesWrite::evidenceAdd, OutcomesWrite::evidenceUpdate,
                                   OutcomesWrite::evidenceDelete, OutcomesWrite::jobStatus, OutcomesWrite::createJob,
                                   OutcomesWrite::reviewDecision}) {
            checks.expect(WalkRule::settles, !m_store.writeBusy(kind), QStringLiteral("a write is busy after the settle"));
        }
        // The evidence list shows what the stand-in holds.
        QSet<QString> listed, stored;
        for (const EvidenceItem &item : m_store.evidenceItems())
            listed.insert(lowerUuidText(item.id));
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (localbackend::procedure_kit::sameId(outcomesText(row, "event_id"), lowerUuidText(m_event.id)))
                stored.insert(outcomesText(row, "id").toLower());
        }
        checks.expect(WalkRule::settles, listed == stored,
                      QStringLiteral("the evidence list shows %1 items where the stand-in holds %2").arg(listed.size()).arg(stored.size()));
    }

private:
    struct Outcome
    {
        QString what;
        ShownOutcome shown;
        std::function<bool()> held;
        // What was typed is still where the operator typed it; empty: nothing typed.
        std::function<bool()> typed;
        std::function<bool()> colleagueSince = [] { return false; };
        bool heldBefore = false;
        bool sentNothing = false;
        bool checked = false;
    };

    int evidenceTitled(const QString &title) const
    {
        int count = 0;
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence))
            count += outcomesText(row, "title") == title;
        return count;
    }

    const QJsonObject *evidenceWithId(const QString &id) const
    {
        for (const QJsonObject &row : std::as_const(m_outcomes.evidence)) {
            if (localbackend::procedure_kit::sameId(outcomesText(row, "id"), id))
                return &row;
        }
        return nullptr;
    }

    QString drawTitle(WalkRandom &r)
    {
        return walk_values::name(r, 120).trimmed() + QStringLiteral(" #%1").arg(++m_serial);
    }

    qsizetype sentNow() const { return qsizetype(ledger().answered.size()); }

    // A write's end, read from its slot; a press that reached no handler and
    // shows the slot's outcome of before says nothing.
    // The press's own answer says whether it saved; its slot's outcome says
    // how it failed, unless a later press of the kind has written it since.
    void land(Outcome outcome, OutcomesWrite kind, qsizetype answeredBefore, bool saved, int press)
    {
        outcome.shown = saved ? ShownOutcome::success()
            : press == m_presses[kind] ? shownFromOutcome(m_store.writeOutcome(kind))
                                       : ShownOutcome{};
        if (!saved && outcome.shown.kind == ShownOutcome::Kind::success)
            outcome.shown = {};
        outcome.sentNothing = sentNow() == answeredBefore && outcome.shown.kind == ShownOutcome::Kind::success;
        m_landed.push_back(std::move(outcome));
    }

    QCoro::Task<void> reportNote(WalkRandom &r)
    {
        const QString note = walk_values::text(r, 0, true) + QStringLiteral(" #%1").arg(++m_serial);
        m_store.setReportNote(note);
        const QString id = lowerUuidText(m_event.id);
        Outcome outcome;
        outcome.what = QStringLiteral("report note");
        outcome.held = [this, id, note] {
            const QJsonObject *stored = m_events.event(id);
            return stored && (outcomesText(*stored, "report_note") == note
                              || outcomesText(*stored, "report_note") == note.trimmed());
        };
        outcome.typed = [this, note] { return m_store.reportNote() == note; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::reportNote];
        QCoro::Task<bool> saving = m_store.saveReportNote(m_event.id);
        const bool saved = co_await std::move(saving);
        land(std::move(outcome), OutcomesWrite::reportNote, before, saved, press);
    }

    QCoro::Task<void> addEvidence(WalkRandom &r)
    {
        CreateEvidenceParams params;
        params.eventId = m_event.id;
        params.evidenceType = QStringLiteral("note");
        params.title = drawTitle(r);
        const QString note = walk_values::text(r, 0, true);
        if (!note.isEmpty())
            params.note = note;
        m_added.append(*params.title);
        Outcome outcome;
        outcome.what = QStringLiteral("evidence add");
        outcome.held = [this, title = *params.title] { return evidenceTitled(title) == 1; };
        // A colleague's retitle may land on the new item.
        outcome.colleagueSince = [this, colleague = m_colleagueChanges] { return m_colleagueChanges != colleague; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceAdd];
        QCoro::Task<bool> adding = m_store.addEvidence(params);
        const bool saved = co_await std::move(adding);
        land(std::move(outcome), OutcomesWrite::evidenceAdd, before, saved, press);
    }

    QCoro::Task<void> editEvidence(WalkRandom &r)
    {
        const QList<EvidenceItem> items = m_store.evidenceItems();
        const EvidenceItem item = items.at(r.below(int(items.size())));
        UpdateEvidenceParams params;
        params.evidenceId = item.id;
        params.title = drawTitle(r);
        const QString id = lowerUuidText(item.id);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("evidence edit");
        outcome.held = [this, id, title = *params.title] {
            const QJsonObject *row = evidenceWithId(id);
            return row && outcomesText(*row, "title") == title;
        };
        outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceUpdate];
        QCoro::Task<bool> updating = m_store.updateEvidence(params);
        const bool saved = co_await std::move(updating);
        land(std::move(outcome), OutcomesWrite::evidenceUpdate, before, saved, press);
    }

    QCoro::Task<void> deleteEvidence(WalkRandom &r)
    {
        const QList<EvidenceItem> items = m_store.evidenceItems();
        const EvidenceItem item = items.at(r.below(int(items.size())));
        const QString id = lowerUuidText(item.id);
        Outcome outcome;
        outcome.what = QStringLiteral("evidence delete");
        outcome.held = [this, id] { return evidenceWithId(id) == nullptr; };
        outcome.heldBefore = evidenceWithId(id) == nullptr;
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::evidenceDelete];
        QCoro::Task<bool> deleting = m_store.deleteEvidence(item.id, std::nullopt, m_event.id);
        const bool saved = co_await std::move(deleting);
        land(std::move(outcome), OutcomesWrite::evidenceDelete, before, saved, press);
    }

    QCoro::Task<void> createJob(WalkRandom &r)
    {
        const QDate day = walk_values::date(r);
        const QTimeZone zone(walk_values::zone(r).toUtf8());
        const QDateTime start(day, walk_values::time(r), zone.isValid() ? zone : QTimeZone::utc());
        const QDateTime end = start.addDays(1 + r.below(10));
        const QString tag = QStringLiteral("walk%1").arg(++m_serial);
        ++m_jobCreates;
        const int jobsBefore = int(m_outcomes.jobs.size());
        Outcome outcome;
        outcome.what = QStringLiteral("job create");
        outcome.held = [this, jobsBefore] { return int(m_outcomes.jobs.size()) > jobsBefore; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::createJob];
        QCoro::Task<bool> creating
            = m_store.createCaptureJob(m_event.id, start, end, r.chance(50), {tag}, {}, {}, r.chance(50));
        const bool saved = co_await std::move(creating);
        land(std::move(outcome), OutcomesWrite::createJob, before, saved, press);
    }

    QCoro::Task<void> jobStatus(WalkRandom &r)
    {
        const QJsonObject job = m_outcomes.jobs.at(r.below(int(m_outcomes.jobs.size())));
        static const QStringList statuses{QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("completed")};
        const QString status = statuses.at(r.below(int(statuses.size())));
        const QString id = outcomesText(job, "id");
        Outcome outcome;
        outcome.what = QStringLiteral("job status");
        outcome.held = [this, id, status] {
            const QJsonObject *stored = m_outcomes.jobWithId(id);
            return stored && outcomesText(*stored, "status") == status;
        };
        outcome.heldBefore = outcomesText(job, "status") == status;
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::jobStatus];
        QCoro::Task<bool> changing = m_store.updateJobStatus(QUuid::fromString(id), status, m_event.id);
        const bool saved = co_await std::move(changing);
        land(std::move(outcome), OutcomesWrite::jobStatus, before, saved, press);
    }

    QCoro::Task<void> review(WalkRandom &r)
    {
        const QList<ReviewQueueItem> items = m_store.reviewItems();
        const ReviewQueueItem item = items.at(r.below(int(items.size())));
        const bool approve = r.chance(50);
        const QString note = walk_values::text(r, 0, true);
        const QString id = lowerUuidText(item.id);
        const QString status = approve ? QStringLiteral("approved") : QStringLiteral("rejected");
        const QJsonObject *was = m_outcomes.reviewItemWithId(id);
        const int colleague = m_colleagueChanges;
        Outcome outcome;
        outcome.what = QStringLiteral("review ") + status;
        outcome.held = [this, id, status] {
            const QJsonObject *stored = m_outcomes.reviewItemWithId(id);
            return stored && outcomesText(*stored, "review_status") == status;
        };
        outcome.heldBefore = was && outcomesText(*was, "review_status") == status;
        outcome.colleagueSince = [this, colleague] { return m_colleagueChanges != colleague; };
        const qsizetype before = sentNow();
        const int press = ++m_presses[OutcomesWrite::reviewDecision];
        QCoro::Task<bool> deciding = m_store.reviewItem(item.id, status,
                                                        note.isEmpty() ? std::nullopt : std::optional<QString>(note),
                                                        m_event.id);
        const bool saved = co_await std::move(deciding);
        land(std::move(outcome), OutcomesWrite::reviewDecision, before, saved, press);
    }

    QCoro::Task<void> reload()
    {
        QCoro::Task<void> evidence = m_store.loadEvidence(m_event.id);
        co_await std::move(evidence);
        QCoro::Task<void> jobs = m_store.loadCaptureJobs(m_event.id);
        co_await std::move(jobs);
        QCoro::Task<void> queue = m_store.loadReviewQueue(m_event.id);
        co_await std::move(queue);
    }

    QCoro::Task<void> colleagueRetitle(WalkRandom &r)
    {
        QJsonObject &row = m_outcomes.evidence[r.below(int(m_outcomes.evidence.size()))];
        row.insert(QStringLiteral("title"), QStringLiteral("A colleague's title #%1").arg(++m_serial));
        ++m_colleagueChanges;
        co_return;
    }

    QCoro::Task<void> colleagueReview(WalkRandom &r)
    {
        QJsonObject &row = m_outcomes.reviewItems[r.below(int(m_outcomes.reviewItems.size()))];
        row.insert(QStringLiteral("review_status"), r.chance(50) ? QStringLiteral("approved") : QStringLiteral("rejected"));
        ++m_colleagueChanges;
        co_return;
    }

    OutcomesState &m_store;
    localbackend::OutcomesStandIn &m_outcomes;
    localbackend::EventsStandIn &m_events;
    EventRow m_event;
    QStringList m_added;
    std::vector<Outcome> m_landed;
    std::map<OutcomesWrite, int> m_presses;
    int m_jobsBefore = 0;
    int m_jobCreates = 0;
    int m_colleagueChanges = 0;
    int m_serial = 0;
};

class OutcomesWalkTest : public OutcomesTest, public ::testing::WithParamInterface<std::uint64_t>
{
protected:
    void SetUp() override
    {
        if (!walkRequested())
            GTEST_SKIP() << "the walk runs as walk.outcomes";
        OutcomesTest::SetUp();
        event = eventWithGuests();
        evidenceRow(event.id, QStringLiteral("Draft title"));
        evidenceRow(event.id, QStringLiteral("Blurry photo"));
        jobRow(event.id);
        reviewRow(event.id);
        reviewRow(event.id);
    }

    WalkContext walkContext() { return {standIn, appState(), runs.manager().client().network(), nullptr}; }
    OutcomesWalkStore walkStore() { return OutcomesWalkStore(*store, *outcomes, *events, event); }

    EventRow event;
};

TEST_P(OutcomesWalkTest, HoldsTheSixRules)
{
    OutcomesWalkStore walked = walkStore();
    runWalkSeed(walkContext(), walked, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomesWalkTest, ::testing::ValuesIn(walkSeeds()));


} // namespace
} // namespace orvo::test
