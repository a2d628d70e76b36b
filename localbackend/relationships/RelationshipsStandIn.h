#pragma once

#include "localbackend/rest/KeptListCache.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace orvo::localbackend {

class DirectoryStandIn;
class LocalBackend;

// The relationship workspace as the stand-in keeps it, for the workspace
// signed-in callers belong to: brands and creative agencies, the people
// linked to them, relationships, representatives, leads and their history.
// Rows are wire objects (snake_case keys, lower-case uuids).
//
// install() registers the one read (orvo_tovel_get_relationships), the
// Overview lead widgets' read (orvo_tovel_overview_leads), the
// operation write (orvo_tovel_mutate_relationship: idempotent by operation
// id, answering the same receipt again; a stale revision is PT409
// "stale_revision", a taken name or an existing link 23505, a missing name
// 23502, a write without the right 42501; "association_classify" sets a
// loose link's relationship, "association_end" of a representation also
// drops the roster entries the caller confirmed; "representative_add" gives a
// talent relationship a representative; "opportunity_create" opens a lead
// for a brand (by id, or a new one by name) or a talent (a relationship, or
// a person that gets one), checking the chosen contact's "contact_revision";
// "event_add" keeps who made a statement and what it supersedes;
// "develop_story", "story_link" and "story_unlink" change a lead's Stories;
// "talent_save_directory" and "talent_link_directory" make a talent's manual
// person a Directory contact, answering its "contact_id"; "note_edit" and
// "note_delete" change or remove an update its author logged)
// and the operation check
// (orvo_tovel_get_relationship_operation). Anonymous callers are refused.
class RelationshipsStandIn
{
public:
    explicit RelationshipsStandIn(QUuid tenant);

    static void install(LocalBackend &backend, const std::shared_ptr<RelationshipsStandIn> &relationships);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's relationships, with no records yet.
    static std::shared_ptr<RelationshipsStandIn> blankFor(const RelationshipsStandIn &home, const QUuid &workspace);

    static constexpr char kKeptAreaName[] = "relationships";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    QList<QJsonObject> issues;
    QList<QJsonObject> brands;
    QList<QJsonObject> agencies;
    QList<QJsonObject> associations;
    QList<QJsonObject> agencyAssociations;
    QList<QJsonObject> agencyContacts;
    QList<QJsonObject> agencyTalent;
    QList<QJsonObject> relationships;
    QList<QJsonObject> representatives;
    QList<QJsonObject> opportunities;
    QList<QJsonObject> events; // newest first
    // Receipts of applied operations by lower-case operation id.
    QHash<QString, QJsonObject> receipts;

    // The operator's rights as the read answers them (and the writes enforce).
    bool canRead = true;
    bool directoryCanWrite = true;
    bool editorialCanRead = true;
    bool editorialCanWrite = true;
    QString actorName = QStringLiteral("Demo Operator");
    // Answers a committed "opportunity_create" without the new lead's id, as
    // an older backend does.
    bool createReceiptWithoutOpportunityId = false;
    // Answers a committed talent save or link without its contact id.
    bool talentReceiptWithoutContactId = false;
    // What the read answers as "lead_controls_version" (none: left out).
    std::optional<int> leadControlsVersion = 3;

    // Makes the Story a "develop_story" asks for (its payload holds the Story
    // fields) and answers its id, empty when it could not. Without it the
    // lead just names a new id.
    std::function<QString(const QJsonObject &payload, const QString &caller)> developStory;
    // Called after every applied write (the Directory's checkpoint moves on).
    std::function<void()> changed;
    // Called with each lead "opportunity_create" made (its row), so the
    // backend's other parts know the new record (its discussion, say).
    std::function<void(const QJsonObject &opportunity)> opportunityCreated;
    // Completes a link's person as the backend does from its own records: a
    // Directory contact or member is sent by id alone. Without it (or when
    // it knows nobody) the identity is kept as sent.
    std::function<QJsonObject(const QJsonObject &identity)> completeIdentity;

    // The Directory a talent saved through "talent_save_directory" becomes a
    // contact of (the same id, made from the contact sent); none: the talent
    // just names a new contact id.
    std::shared_ptr<DirectoryStandIn> directoryService;

private:
    QUuid m_tenant;
    // What the last save built of each list, reused while the list did not move.
    mutable procedure_kit::KeptListCache m_keptLists;
};

} // namespace orvo::localbackend
