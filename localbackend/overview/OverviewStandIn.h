#pragma once

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace orvo::localbackend {

class LocalBackend;

// The Overview's own procedures as the stand-in keeps them: one stored
// layout document per workspace and operator. The stand-in holds one
// workspace's records (`workspace`); another workspace's caller is answered
// from a blank copy of its own (procedure_kit::areaOfCaller), the workspace
// taken from the caller's token and the operator from its "sub"; anonymous
// callers and callers of no workspace are refused with 42501.
//
// orvo_tovel_get_overview_desk answers the stored document, else the starter
// layout (kept from then on, uncounted); orvo_tovel_set_overview_desk stores "p_layout" (an object with an
// integer "version" and a "widgets" array, else 22023) and answers it;
// orvo_tovel_reset_overview_desk stores and answers the starter layout,
// orvo_tovel_reset_overview_layout the starter's widgets without a desk.
// orvo_tovel_linked_contacts_count answers [{"count": n}] for the caller's
// workspace. Layouts and the write counts are kept across a restart.
//
// orvo_tovel_list_focused_cards ("p_tenant", "p_actor", "p_source" one of
// actions, calls or deadlines, "p_zone") and orvo_tovel_focused_personal_note
// ("p_tenant", "p_actor") answer the caller's focus items of that source
// ("mentions" for the note): the actor is the caller's own "sub" and the
// tenant the caller's workspace; naming another is refused with 42501. Items
// are `focused` for the operator, else `demoFocused` for the operator whose
// e-mail is `demoFocusedEmail`; nobody else has any. They are not kept across
// a restart.
class OverviewStandIn
{
public:
    static void install(LocalBackend &backend, const std::shared_ptr<OverviewStandIn> &overview);

    static constexpr char kKeptAreaName[] = "overview";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    QUuid tenant() const { return workspace; }
    static std::shared_ptr<OverviewStandIn> blankFor(const OverviewStandIn &home, const QUuid &workspace);

    QUuid workspace;
    // Lower-case user id to the operator's stored document.
    QHash<QString, QJsonObject> layouts;
    // The same key to how many sets and resets were applied.
    QHash<QString, int> writes;
    // The workspace's contacts linked to a member.
    int linkedContacts = 0;
    // Off: the set and reset procedures are refused with 42501.
    bool canWrite = true;
    // The two desk cards of the starter layout this stand-in serves and resets to.
    QJsonArray starterCards{QStringLiteral("events"), QStringLiteral("work_calendar")};
    // Lower-case user id to its focus items by source ("actions", "calls",
    // "deadlines", "mentions"), each a JSON array of items.
    QHash<QString, QJsonObject> focused;
    QString demoFocusedEmail;
    QJsonObject demoFocused;

    // The starter layout: world clocks, the season calendar and an RSVP
    // widget following the focus; the desk shows `cards` (by default events
    // and the work calendar).
    static QJsonObject starterLayout(bool withDesk = true,
                                     QJsonArray cards = {QStringLiteral("events"), QStringLiteral("work_calendar")});
    int writesOf(const QString &user) const;
    QJsonObject layoutOf(const QString &user) const;

};

} // namespace orvo::localbackend
