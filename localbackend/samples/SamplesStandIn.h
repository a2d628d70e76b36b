#pragma once

#include "localbackend/rest/KeptListCache.h"
#include "localbackend/rest/RestService.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The Samples desk's backend: every `orvo_sample_*` procedure over the
// records of each workspace (brands, collections, pieces, units, files,
// requests with their lines, shares and threads, loans with their manifests,
// movements and incidents), the files function `orvo-sample-files` over its
// bucket, and a row in `orvo_sample_supplier_updates` (pushed to the
// workspace's realtime listeners) for every change. The workspace is the
// caller's own, from the session; a "p_tenant" naming another is refused.
// Every write carries "p_op": the same operation sent again answers what it
// answered the first time without applying twice, and the same id with other
// arguments is refused ("operation_fingerprint_mismatch"). Refusals are 409
// (404 for "not_found") with the code as the message, as the hosted
// procedures raise them.
class SamplesStandIn
{
public:
    static constexpr char kFilesFunction[] = "orvo-sample-files";
    static constexpr char kFilesBucket[] = "orvo-sample-files";
    static constexpr char kUpdatesTable[] = "orvo_sample_supplier_updates";
    static constexpr qsizetype kMaxFileBytes = 8 * 1024 * 1024;

    // Records keyed by their lower-case id; each carries its "tenant_id".
    QHash<QString, QJsonObject> brands;
    QHash<QString, QJsonObject> collections;
    QHash<QString, QJsonObject> pieces;
    QHash<QString, QJsonObject> units;
    QHash<QString, QJsonObject> files;     // file_id, tenant_id, content_type, object_key, piece_id, stored
    QHash<QString, QJsonObject> requests;  // with "lines", "share", "requester", "terms", "messages"
    QHash<QString, QJsonObject> loans;     // with "units", "manifests", "movements", "incidents"
    QHash<QString, QJsonObject> operations; // "<tenant>:<p_op>" -> procedure, fingerprint, answer

    // Test hooks: procedures whose answers say "loaded": false.
    QSet<QString> notLoaded;

    static std::shared_ptr<SamplesStandIn> install(LocalBackend &backend);
    // The desk installed last on `backend` while it lives (the tests make
    // another operator's changes on its records); null otherwise.
    static std::shared_ptr<SamplesStandIn> installedOn(const LocalBackend &backend);

    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // Helpers for the demo and the tests.
    static QString lower(const QString &id) { return id.toLower(); }
    // The stock row of a unit (its piece, collection and brand joined).
    QJsonObject stockRow(const QJsonObject &unit) const;
    // The ordered stock of a workspace, and its units in that order.
    QList<QJsonObject> orderedStock(const QString &tenant) const;
    QList<QJsonObject> orderedUnits(const QString &tenant) const;
    QString orderSignature(const QString &tenant) const;
    static QString orderSignature(const QList<QJsonObject> &ordered);
    static QString orderSignature(const QStringList &unitIds);
    // Records a supplier update for the workspace and tells its listeners.
    void noteUpdate(const QString &tenant, const QString &kind);

    LocalBackend *backend = nullptr;

private:
    mutable procedure_kit::KeptListCache m_keptLists;
};

} // namespace orvo::localbackend
