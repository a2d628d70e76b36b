#pragma once

// The Team page's invitations as the tests and the walk reach them: a row
// found by its invite's id in the list, its action pressed where the list
// paints it.
#include "settings/views/TeamInvitesList.h"

#include <QTest>
#include <QWidget>

#include <optional>

namespace orvo::test {

inline TeamInvitesList *invitesListIn(const QWidget &page)
{
    return page.findChild<TeamInvitesList *>(QStringLiteral("teamInvitesList"));
}

// The row the invite stands in; none when the page lists it not.
inline std::optional<int> inviteRowIn(const QWidget &page, const QString &id)
{
    TeamInvitesList *list = invitesListIn(page);
    return list ? list->invitesModel()->rowOf(id) : std::nullopt;
}

inline bool inviteListed(const QWidget &page, const QString &id)
{
    return inviteRowIn(page, id).has_value();
}

// The actions the invite's row paints, by caption, in their order; none for an invite not listed.
inline QStringList inviteRowActionLabels(const QWidget &page, const QString &id)
{
    QStringList labels;
    const std::optional<int> row = inviteRowIn(page, id);
    if (!row)
        return labels;
    TeamInvitesList *list = invitesListIn(page);
    for (const InviteRowAction action : {InviteRowAction::resend, InviteRowAction::revoke, InviteRowAction::remove}) {
        if (!list->actionRect(*row, action).isEmpty())
            labels.append(inviteActionLabel(action));
    }
    return labels;
}

inline bool inviteRowOffers(const QWidget &page, const QString &id, InviteRowAction action)
{
    return inviteRowActionLabels(page, id).contains(inviteActionLabel(action));
}

// The status the row shows; "<none>" for an invite not listed.
inline QString inviteRowStatus(const QWidget &page, const QString &id)
{
    const std::optional<int> row = inviteRowIn(page, id);
    return row ? inviteStatusWord(invitesListIn(page)->invitesModel()->inviteAt(*row)) : QStringLiteral("<none>");
}

// Clicks the action where the row paints it. False when the row or its
// action is not there to click; the click is made while the actions are
// off too (it must do nothing then), and answers whether they were on.
inline bool clickInviteAction(const QWidget &page, const QString &id, InviteRowAction action)
{
    const std::optional<int> row = inviteRowIn(page, id);
    if (!row)
        return false;
    TeamInvitesList *list = invitesListIn(page);
    const QRect at = list->actionRect(*row, action);
    if (at.isEmpty())
        return false;
    const bool on = list->actionsOn() && list->isEnabled();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
    return on;
}

} // namespace orvo::test
