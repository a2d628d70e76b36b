#pragma once

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>

namespace orvo::localbackend {

class LocalBackend;
class RestService;

// The Overview's own procedures as the stand-in keeps them: one stored
// layout document per workspace and operator, the workspace taken from the
// caller's token as the table policies read it (RestService::workspaceFor)
// and the operator from its "sub"; anonymous callers and callers of no
// workspace are refused with 42501.
//
// orvo_tovel_get_overview_desk answers the stored document, else the starter
// layout (kept from then on, uncounted); orvo_tovel_set_overview_desk stores "p_layout" (an object with an
// integer "version" and a "widgets" array, else 22023) and answers it;
// orvo_tovel_reset_overview_desk stores and answers the starter layout,
// orvo_tovel_reset_overview_layout the starter's widgets without a desk.
// orvo_tovel_linked_contacts_count answers [{"count": n}] for the caller's
// workspace. Layouts and the write counts are kept across a restart.
class OverviewStandIn
{
public:
    static void install(LocalBackend &backend, const std::shared_ptr<OverviewStandIn> &overview);

    static constexpr char kKeptAreaName[] = "overview";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    // "<tenant>:<user>" (lower-case ids) to the stored document.
    QHash<QString, QJsonObject> layouts;
    // The same key to how many sets and resets were applied.
    QHash<QString, int> writes;
    // Lower-case tenant id to its contacts linked to a member.
    QHash<QString, int> linkedContacts;
    // Off: the set and reset procedures are refused with 42501.
    bool canWrite = true;

    static QString layoutKey(const QString &tenant, const QString &user);
    // The starter layout: world clocks, the season calendar and an RSVP
    // widget following the focus; the desk shows events and the work calendar.
    static QJsonObject starterLayout(bool withDesk = true);
    int writesOf(const QString &tenant, const QString &user) const;
    QJsonObject layoutOf(const QString &tenant, const QString &user) const;

private:
    RestService *m_rest = nullptr;
};

} // namespace orvo::localbackend
