#pragma once

#include "design/sheet/SheetHost.h"
#include "directory/state/DirectoryStateTestSupport.h"
#include "directory/views/DirectoryViewsTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QJsonObject>
#include <QStringList>

#include <optional>

namespace orvo::test {

// The demo workspace's Directory store over a small Directory of the test's
// own on the stand-in, for the group and invite pages.
class GroupsViewsTest : public DirectoryStateTest
{
protected:
    void loadGroups()
    {
        // Rows added straight into the stand-in move its version, as a write would.
        ++directory->version;
        await(store->refreshGroups(true), kStandInFinishes);
    }

    // A closed sheet's dialog goes at the next turn of the event loop; the
    // test takes that turn before asking for the sheet again.
    static void flushClosedSheets() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    void addLegacyMember(const QString &groupId, const QString &legacyId, const QString &name,
                         const std::optional<QString> &city = std::nullopt)
    {
        QJsonObject row{{QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                        {QStringLiteral("legacy_contact_id"), legacyId},
                        {QStringLiteral("display_name"), name},
                        {QStringLiteral("member_type"), QStringLiteral("legacy")},
                        {QStringLiteral("added_at"), QStringLiteral("2026-01-01")}};
        // With no city the key is left out altogether, not written as null.
        if (city)
            row.insert(QStringLiteral("primary_city"), *city);
        directory->groupMembers[groupId].append(row);
    }

    // Sets only the number on the group's own row. Member rows from addLegacyMember() do not move
    // it, so a test that needs both to agree sets both; an unknown id changes nothing.
    void setMemberCount(const QString &groupId, int count)
    {
        for (QJsonObject &group : directory->groups) {
            if (group.value(QStringLiteral("group_id")).toString() == groupId)
                group.insert(QStringLiteral("member_count"), count);
        }
    }

    // Null when there is no sheet or it is not shown, so a test asserts on the result before using
    // it.
    static QDialog *shownDialog(SheetHost *sheet)
    {
        return sheet && sheet->isShown() ? sheet->dialog() : nullptr;
    }

    static void saveBoth(QWidget &widget, const QString &name)
    {
        // The theme scope lives for one pass, so dark ends before light begins. The name
        // "invites-list" is saved as "invites-list-dark" and "invites-list-light".
        for (const char *mode : {"dark", "light"}) {
            DirectoryThemeScope theme{QString::fromLatin1(mode)};
            widget.update();
            EXPECT_TRUE(saveDirectoryScreenshot(widget, name + u'-' + QString::fromLatin1(mode))) << name.toStdString();
        }
    }
};

// The Invites pages over invites the stand-in holds.
class InvitesViewsTest : public GroupsViewsTest
{
protected:
    QJsonObject addInvite(const QString &id, const QString &email, std::optional<QString> name,
                          const QJsonObject &extra = {})
    {
        QJsonObject row{{QStringLiteral("invite_id"), id},
                        {QStringLiteral("tenant_id"), uuidText(directory->tenant())},
                        {QStringLiteral("email"), email},
                        {QStringLiteral("created_at"), QStringLiteral("2026-01-01T10:00:00.000Z")},
                        {QStringLiteral("expires_at"), QStringLiteral("2099-01-15T10:00:00.000Z")},
                        {QStringLiteral("delivery_status"), QStringLiteral("pending")},
                        {QStringLiteral("is_expired"), false}};
        if (name)
            row.insert(QStringLiteral("full_name"), *name);
        // Extras go in last, so a key given here replaces the default of the same name.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            row.insert(it.key(), it.value());
        directory->invites.append(row);
        return row;
    }
    void loadInvites() { await(store->loadInvites(), kStandInFinishes); }
    void selectInvite(const QString &id)
    {
        DirectorySelection selection;
        selection.kind = DirectorySelection::Kind::invite;
        selection.inviteId = id;
        store->setSelection(selection);
    }
    QStringList actionTexts(const QList<QAction *> &actions)
    {
        QStringList texts;
        for (QAction *action : actions)
            texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }
};

} // namespace orvo::test
