#pragma once

#include <QJsonObject>
#include <QList>
#include <QUuid>

#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The storage and the narrow tables behind event media, workspace logos and
// the guest details of the seating plan, as the stand-in keeps them.
//
// install() creates the two private buckets (event media; logos, wordmarks
// and contact avatars) and publishes the rows below as the tables
// orvo_tenants, orvo_members, orvo_legacy_contacts and orvo_event_guests
// (uuid columns compare in either letter case); a list left empty leaves its
// table as another installer set it. Objects go in through the
// storage service (StorageService::putObject or an upload).
//
// The tables have the workspace policy: a row belongs to the workspace its
// "tenant_id" names (the stand-in's workspace when the row names none; for
// orvo_tenants its "id"), and only that workspace's signed-in operators read
// it. install() makes every signed-in caller an operator of the workspace
// unless the REST service already resolves workspaces.
class EventMediaStandIn
{
public:
    explicit EventMediaStandIn(QUuid workspace) : m_workspace(workspace) {}
    const QUuid &workspace() const noexcept { return m_workspace; }

    static constexpr char kMediaBucket[] = "orvo-event-invitation-media";
    static constexpr char kLogoBucket[] = "orvo-tenant-logos";

    // Registers the buckets and the tables; the rows are read once, so call
    // publishTables() after changing them.
    static void install(LocalBackend &backend, const std::shared_ptr<EventMediaStandIn> &media);
    void publishTables(LocalBackend &backend) const;

    // Set before install(): uploads to the event media bucket are allowed
    // only under "tenants/<the caller's workspace>/", as the bucket's policy
    // has it.
    bool ownWorkspaceFoldersOnly = false;

    // "id", "logo_url", "logo_wordmark_dark_url", "logo_wordmark_url".
    QList<QJsonObject> tenants;
    // "id", "avatar_url".
    QList<QJsonObject> members;
    // "id", "avatar_url".
    QList<QJsonObject> legacyContacts;
    // "id", "event_id", "member_id", "dietary_snapshot", "dietary_preferences".
    QList<QJsonObject> eventGuests;

private:
    QUuid m_workspace;
};

} // namespace orvo::localbackend
