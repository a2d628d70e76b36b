// The Outcomes walk's reload and the other operator's changes, straight
// into the stand-in or inside the operator's requests.
#include "OutcomesWalkStore.h"

#include <QDateTime>

namespace orvo::test {

QCoro::Task<void> OutcomesWalkStore::reload()
{
    // A step the walk gave up on resumes after the case has ended, the walk
    // store and the console's store gone (seen as a crash once a walk over a
    // thousand items outran its settles): nothing of either is read after
    // a wait unless the store is still there.
    const QUuid id = m_event.id;
    QPointer<OutcomesState> store(&m_store);
    QCoro::Task<void> evidence = store->loadEvidence(id);
    co_await std::move(evidence);
    if (!store)
        co_return;
    QCoro::Task<void> jobs = store->loadCaptureJobs(id);
    co_await std::move(jobs);
    if (!store)
        co_return;
    QCoro::Task<void> queue = store->loadReviewQueue(id);
    co_await std::move(queue);
}

QCoro::Task<void> OutcomesWalkStore::colleagueRetitle(WalkRandom &r)
{
    // Drawn inside a request, it may run once every item is gone.
    if (m_outcomes.evidence.isEmpty())
        co_return;
    QJsonObject &row = m_outcomes.evidence[r.below(int(m_outcomes.evidence.size()))];
    row.insert(QStringLiteral("title"), QStringLiteral("A colleague's title #%1").arg(++m_serial));
    // The record's stamp moves with every change, as the service sets it.
    row.insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    ++m_colleagueChanges;
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::colleagueAddEvidence(WalkRandom &r, bool equal)
{
    QJsonObject sent;
    const localbackend::HttpRequest *inside = insideOf();
    if (inside && inside->path.endsWith(QLatin1String(OutcomesService::kCreateEvidenceProcedure)))
        sent = QJsonDocument::fromJson(inside->body).object();
    const auto sentOr = [&sent](const char *key, const QJsonValue &otherwise) {
        const QJsonValue value = sent.value(QLatin1String(key));
        return value.isUndefined() ? otherwise : value;
    };
    QJsonObject row{{"id", localbackend::procedure_kit::newId()},
                    {"event_id", lowerUuidText(m_event.id)},
                    {"evidence_type", sentOr("p_evidence_type", QStringLiteral("note"))},
                    {"title", sentOr("p_title", QStringLiteral("A colleague's evidence #%1").arg(++m_serial))},
                    {"note", sentOr("p_note", QJsonValue())},
                    {"source_url", sentOr("p_source_url", QJsonValue())},
                    {"mime_type", sentOr("p_mime_type", QJsonValue())},
                    {"guest_id", sentOr("p_guest_id", QJsonValue())},
                    {"legacy_guest_id", sentOr("p_legacy_guest_id", QJsonValue())},
                    {"created_at", "2026-01-02T00:00:00Z"},
                    {"updated_at", "2026-01-02T00:00:00Z"}};
    // Another operator's own record: their file (a path is one file
    // choice's alone) and their name as its author.
    row.insert(QStringLiteral("created_by"), QStringLiteral("c0ffee00-0000-4000-8000-00000000c011"));
    if (const QString path = sent.value(QStringLiteral("p_storage_path")).toString(); !path.isEmpty()) {
        const QString own = path.section(u'/', 0, -2) + QStringLiteral("/colleague-%1-").arg(++m_serial) + path.section(u'/', -1);
        storage().putObject(QString::fromLatin1(OutcomesService::kEvidenceBucket), own, QByteArray("the colleague's file"),
                            sent.value(QStringLiteral("p_mime_type")).toString(QStringLiteral("image/png")).toUtf8());
        row.insert(QStringLiteral("storage_path"), own);
    }
    const bool members = !m_store.eventGuests().isEmpty();
    if (equal && !sent.isEmpty()) {
        // Equal in every field the add sends.
    } else if (r.chance(50) && (members || !m_store.eventLegacyGuests().isEmpty())) {
        const QString key = members ? QStringLiteral("guest_id") : QStringLiteral("legacy_guest_id");
        const QString guest = lowerUuidText(members ? m_store.eventGuests().constFirst().outId
                                                    : m_store.eventLegacyGuests().constFirst().id);
        row.insert(key, localbackend::procedure_kit::sameId(row.value(key).toString(), guest) ? QJsonValue() : QJsonValue(guest));
    } else {
        row.insert(QStringLiteral("note"), QStringLiteral("A colleague's note #%1").arg(++m_serial));
    }
    row.insert(kOutcomesColleagueMark, true);
    // Not a change of the operator's records: it excuses nothing they were shown.
    m_outcomes.evidence.append(row);
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::colleagueFillEvidence()
{
    m_filled = true;
    for (qsizetype i = 0; i <= OutcomesService::kAnswerRowCap; ++i) {
        QJsonObject row{{"id", localbackend::procedure_kit::newId()},
                        {"event_id", lowerUuidText(m_event.id)},
                        {"evidence_type", "note"},
                        {"title", QStringLiteral("A colleague's filed note #%1").arg(++m_serial)},
                        {"note", QJsonValue()},
                        {"source_url", QJsonValue()},
                        {"mime_type", QJsonValue()},
                        {"guest_id", QJsonValue()},
                        {"legacy_guest_id", QJsonValue()},
                        {"created_by", "c0ffee00-0000-4000-8000-00000000c011"},
                        {"created_at", "2026-01-01T00:00:00Z"},
                        {"updated_at", "2026-01-01T00:00:00Z"}};
        row.insert(kOutcomesColleagueMark, true);
        m_outcomes.evidence.append(row);
    }
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::colleagueDeleteEvidence(WalkRandom &r)
{
    if (m_outcomes.evidence.isEmpty())
        co_return;
    qsizetype at = r.below(int(m_outcomes.evidence.size()));
    // Inside a write that names a record: that record.
    if (const localbackend::HttpRequest *inside = insideOf()) {
        const QString named = QJsonDocument::fromJson(inside->body).object().value(QStringLiteral("p_evidence_id")).toString();
        for (qsizetype i = 0; i < m_outcomes.evidence.size(); ++i) {
            if (!named.isEmpty() && localbackend::procedure_kit::sameId(outcomesText(m_outcomes.evidence.at(i), "id"), named))
                at = i;
        }
    }
    m_outcomes.evidence.removeAt(at);
    ++m_colleagueChanges;
}

QCoro::Task<void> OutcomesWalkStore::colleagueRun(WalkRandom &r)
{
    QList<qsizetype> active;
    for (qsizetype i = 0; i < m_outcomes.jobs.size(); ++i) {
        if (outcomesText(m_outcomes.jobs.at(i), "status") == QLatin1String("active"))
            active.append(i);
    }
    if (active.isEmpty())
        co_return;
    QJsonObject &job = m_outcomes.jobs[active.at(r.below(int(active.size())))];
    m_outcomes.simulateRun(job);
    ++m_jobRuns[outcomesText(job, "id").toLower()].colleague;
    ++m_colleagueChanges;
}

QCoro::Task<void> OutcomesWalkStore::colleagueCreateJob(WalkRandom &r)
{
    QJsonObject sent;
    const localbackend::HttpRequest *inside = insideOf();
    if (inside && inside->path.endsWith(QLatin1String(OutcomesService::kCreateCaptureJobProcedure)))
        sent = QJsonDocument::fromJson(inside->body).object();
    const QString start = sent.value(QStringLiteral("p_capture_start_at")).toString(QStringLiteral("2031-06-15T12:00:00Z"));
    const QString end = sent.value(QStringLiteral("p_capture_end_at")).toString(QStringLiteral("2031-06-22T12:00:00Z"));
    QJsonObject keywords = sent.value(QStringLiteral("p_capture_keywords")).toObject();
    QJsonObject parameters = sent.value(QStringLiteral("p_parameters")).toObject();
    // Like the operator's in all but one thing it sends.
    if (r.chance(50)) {
        keywords.insert(QStringLiteral("hashtags"), QJsonArray{QStringLiteral("colleague%1").arg(++m_serial)});
    } else {
        parameters.insert(QStringLiteral("stories_enabled"), !parameters.value(QStringLiteral("stories_enabled")).toBool());
    }
    for (const char *list : {"hashtags", "mentions", "keywords"}) {
        if (!keywords.value(QLatin1String(list)).isArray())
            keywords.insert(QLatin1String(list), QJsonArray{});
    }
    const bool active = sent.value(QStringLiteral("p_auto_activate")).toBool(r.chance(50));
    m_outcomes.jobs.append(QJsonObject{{"id", localbackend::procedure_kit::newId()},
                                       {"trigger_type", "event"},
                                       {"trigger_id", lowerUuidText(m_event.id)},
                                       {"status", active ? "active" : "draft"},
                                       {"capture_start_at", start},
                                       {"capture_end_at", end},
                                       {"recipient_scope_kind", "event_attendees"},
                                       {"recipient_count", 0},
                                       {"parameters", parameters},
                                       {"capture_keywords", keywords},
                                       {"created_at", "2026-01-02T00:00:00Z"},
                                       {"updated_at", "2026-01-02T00:00:00Z"},
                                       {kOutcomesColleagueMark, true}});
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::colleagueJobStatus(WalkRandom &r)
{
    static const QStringList statuses{QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("completed")};
    QJsonObject &job = m_outcomes.jobs[r.below(int(m_outcomes.jobs.size()))];
    job.insert(QStringLiteral("status"), statuses.at(r.below(int(statuses.size()))));
    job.insert(QStringLiteral("updated_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    ++m_colleagueChanges;
    co_return;
}

QCoro::Task<void> OutcomesWalkStore::colleagueReview(WalkRandom &r)
{
    // Inside the operator's decision: the same decision on the same item
    // with a note of the colleague's own.
    const localbackend::HttpRequest *inside = insideOf();
    if (inside && inside->path.endsWith(QLatin1String(OutcomesService::kReviewItemProcedure))) {
        const QJsonObject sent = QJsonDocument::fromJson(inside->body).object();
        if (QJsonObject *item = m_outcomes.reviewItemWithId(sent.value(QStringLiteral("p_item_id")).toString())) {
            // Once the decision is made (its answer held), the item holds what it sent.
            const QJsonValue note = sent.value(QStringLiteral("p_note"));
            const bool made = item->value(QStringLiteral("review_status")) == sent.value(QStringLiteral("p_action"))
                && (note.isNull() || note.isUndefined() || walkHoldsText(item->value(QStringLiteral("note")), note.toString()));
            item->insert(QStringLiteral("review_status"), sent.value(QStringLiteral("p_action")));
            item->insert(QStringLiteral("note"), QStringLiteral("A colleague's reason #%1").arg(++m_serial));
            // Before the operator's decision is made it excuses nothing they
            // are shown; after it, their reason replaces the operator's by right.
            if (made)
                ++m_colleagueChanges;
            co_return;
        }
    }
    QJsonObject &row = m_outcomes.reviewItems[r.below(int(m_outcomes.reviewItems.size()))];
    row.insert(QStringLiteral("review_status"), r.chance(50) ? QStringLiteral("approved") : QStringLiteral("rejected"));
    ++m_colleagueChanges;
    co_return;
}

} // namespace orvo::test
