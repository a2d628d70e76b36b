// The Directory's group page and a contact's record in the side panel with
// the world's text in every field they show: each keeps to its pane, cuts
// with "…", starts right-to-left text at the leading edge and keeps its
// controls (edit, delete, add, remove; the VIP star, the contact's actions)
// in view.
#include "GroupsViewsTestSupport.h"

#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QJsonObject>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo::test {
namespace {

class DirectoryHostileTextTest : public GroupsViewsTest
{
};

TEST_F(DirectoryHostileTextTest, TheGroupPageHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "DirectoryGroupPage";
    row.smallest = QSize(420, 600);
    row.standard = QSize(760, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        const QString id = QStringLiteral("g-") + QString::fromLatin1(set.name);
        addGroup(id, hostileText(set, 0), QStringLiteral("2026-01-02T00:00:00Z"));
        directory->groups.last().insert(QStringLiteral("description"), hostileText(set, 1));
        addGroupMember(id, QStringLiteral("m-") + id, hostileText(set, 2));
        directory->groupMembers[id].last().insert(QStringLiteral("primary_city"), hostileText(set, 3));
        addLegacyMember(id, uuidText(QUuid::createUuid()), hostileText(set, 4), hostileText(set, 0));
        setMemberCount(id, 2);
        loadGroups();
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new GroupDetailView(*store, id, {}, &window);
        layout->addWidget(page);
        if (!waitUntil([&] { return page->groupFound() && page->memberRows().size() == 2; }, kStandInFinishes))
            return nullptr;
        return page;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

TEST_F(DirectoryHostileTextTest, TheGroupSheetHoldsTheWorldsText)
{
    // Editing a group: its name and description in the sheet's fields.
    HostileTextRow row;
    row.name = "DirectoryGroupSheet";
    row.smallest = QSize(420, 420);
    row.standard = QSize(420, 420);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        const QString id = QStringLiteral("gs-") + QString::fromLatin1(set.name);
        addGroup(id, hostileText(set, 0), QStringLiteral("2026-01-02T00:00:00Z"));
        directory->groups.last().insert(QStringLiteral("description"), hostileText(set, 1));
        loadGroups();
        const QList<GroupRow> &groups = store->groups();
        const auto group = std::find_if(groups.cbegin(), groups.cend(), [&](const GroupRow &g) { return g.groupId == id; });
        if (group == groups.cend())
            return nullptr;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *sheet = new GroupFormSheet(*store, *group, &window);
        layout->addWidget(sheet);
        return sheet;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

TEST_F(DirectoryHostileTextTest, AContactsRecordHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "DirectoryContactRecord";
    // The side panel's narrowest and its width in the default window.
    row.smallest = QSize(420, 600);
    row.standard = QSize(560, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        QJsonObject contact = addLegacy(hostileText(set, 0), QStringLiteral("ana@studio.test"));
        const QString id = contact.value(QStringLiteral("id")).toString();
        const std::pair<const char *, int> fields[]{{"role_title", 1}, {"organization", 2}, {"city", 3},
                                                   {"country", 4},     {"phone", 1},        {"formatted_address", 1},
                                                   {"notes", 2},       {"artist_name", 3},  {"pronouns", 4}};
        QJsonObject &stored = directory->legacy.last();
        for (const auto &[field, text] : fields)
            stored.insert(QString::fromLatin1(field), hostileText(set, text));
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new LegacyContactDetailView(*store, QUuid(id), true, nullptr, false, &window);
        layout->addWidget(page);
        if (!waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("recordHeader")) != nullptr; },
                       kStandInFinishes))
            return nullptr;
        return page;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

// Inviting the workspace's own contacts: their names in the batch's list,
// one of them chosen.
TEST_F(DirectoryHostileTextTest, TheInviteSheetHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "DirectoryIssueInvite";
    row.smallest = QSize(560, 600);
    row.standard = QSize(640, 760);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        HostileFields fields(set);
        for (int i = 0; i < 3; ++i) {
            addLegacy(fields.next(), QStringLiteral("guest%1-%2@studio.test").arg(i).arg(QString::fromLatin1(set.name)));
            fields.fill(directory->legacy.last(), {"organization", "role_title"});
        }
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
        auto *sheet = hostileHost(window, new IssueInviteSheet(*store));
        sheet->setMode(IssueInviteSheet::InviteMode::legacy);
        window.show();
        if (!waitUntil([&] { return !sheet->candidateRows().isEmpty(); }, kStandInFinishes))
            return nullptr;
        sheet->candidateRows().first()->click();
        return sheet;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
