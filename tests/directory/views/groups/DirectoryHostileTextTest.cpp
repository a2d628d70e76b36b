// The Directory's screen, its group page, its sheets and a contact's record
// in the side panel with the world's text in every field they show: each
// keeps to its pane, cuts with "…", starts right-to-left text at the leading
// edge and keeps its controls (edit, delete, add, remove; the VIP star, the
// contact's actions, the candidates' and groups' rows) in view.
#include "GroupsViewsTestSupport.h"

#include "directory/DirectoryViewsEntry.h"
#include "directory/views/ArchivedContactsView.h"
#include "directory/views/groups/GroupDetailView.h"
#include "directory/views/groups/GroupFormSheet.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/groups/IssueInviteSheet.h"
#include "directory/views/legacy/LegacyContactDetailView.h"
#include "directory/views/linking/EnrichMemberSheet.h"
#include "directory/views/linking/LinkContactSheet.h"
#include "directory/views/module/DirectoryModule.h"
#include "editorial/EditorialIdentity.h"
#include "support/HostileTextTable.h"

#include <QDir>
#include <QAbstractButton>
#include <QJsonObject>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo::test {
namespace {

class DirectoryHostileTextTest : public GroupsViewsTest
{
protected:
    // A member and a workspace contact per sample, their fields given the
    // set's texts; the contacts named `prefix` and numbered, to be told apart
    // from an earlier set's. `archived` files the contacts away.
    void addHostilePeople(const HostileTextSet &set, const QString &prefix, bool archived = false)
    {
        // Neighbouring fields take neighbouring samples, so one record mixes several texts. The
        // index runs past the end on purpose: with five samples, field 4 asks for samples 5 and 6,
        // which the helpers have to accept.
        for (int field = 0; field < int(set.samples.size()); ++field) {
            const QString memberId = prefix + QStringLiteral("-m") + QString::number(field);
            addConnection(memberId, hostileText(set, field), hostileText(set, field + 1));
            // Relies on addConnection having put its record at the end of the list; the whole
            // record is replaced by one whose listed fields hold the set's texts.
            directory->connections.last() = hostileRecord(set, {"primary_city", "role_title"},
                                                          directory->connections.last(), field + 2);
            // The local part is cut to 60 UTF-16 units, so with the 12 of "@studio.test" an
            // address has at most 72.
            addLegacy(hostileText(set, field), hostileText(set, field + 1).left(60) + QStringLiteral("@studio.test"));
            // A reference into the directory's own list: the assignment and the archive stamp
            // below must land in the stored record, not in a copy.
            QJsonObject &contact = directory->legacy.last();
            contact = hostileRecord(set, {"organization", "city", "role_title", "last_name"}, contact, field + 1);
            if (archived)
                contact.insert(QStringLiteral("archived_at"), QStringLiteral("2026-02-03T04:05:06Z"));
        }
        // The records were edited in place, so the version is raised by hand, once for the whole
        // batch, before the store reads them.
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
    }
};

TEST_F(DirectoryHostileTextTest, TheGroupPageHoldsTheWorldsText)
{
    HostileTextRow row;
    row.name = "DirectoryGroupPage";
    row.smallest = QSize(420, 600);
    row.standard = QSize(760, 800);
    row.open = [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
        // A separate group per set, so that the page built for one set can't show the name or
        // members of another.
        const QString id = QStringLiteral("g-") + QString::fromLatin1(set.name);
        addGroup(id, hostileText(set, 0), QStringLiteral("2026-01-02T00:00:00Z"));
        // The samples are spread over the page: 0 is the group's name, 1 its description, 2 and 3
        // the member's name and city, 4 and 0 the contact's.
        directory->groups.last().insert(QStringLiteral("description"), hostileText(set, 1));
        addGroupMember(id, QStringLiteral("m-") + id, hostileText(set, 2));
        directory->groupMembers[id].last().insert(QStringLiteral("primary_city"), hostileText(set, 3));
        addLegacyMember(id, uuidText(QUuid::createUuid()), hostileText(set, 4), hostileText(set, 0));
        // The count is kept apart from the member records, so it is set by hand to match the one
        // member and one contact added above.
        setMemberCount(id, 2);
        loadGroups();
        auto *layout = new QVBoxLayout(&window);
        // Without margins the page gets the window's full size, so the smallest case really is 420
        // wide for the page itself.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new GroupDetailView(*store, id, {}, &window);
        layout->addWidget(page);
        // Both parts are needed: the group comes with the list of groups, its member rows with a
        // later read. Measuring before the rows arrive would test a half-empty page.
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
        // Bound once, after the load, because cbegin and cend have to come from the same list for
        // the search to be valid.
        const QList<GroupRow> &groups = store->groups();
        const auto group = std::find_if(groups.cbegin(), groups.cend(), [&](const GroupRow &g) { return g.groupId == id; });
        // A group the store doesn't list ends the row here, since the end iterator must not be
        // dereferenced for the sheet.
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
        // This is a copy, good for reading the new contact's id; the texts go into the stored
        // record further down, because changes to the copy would not reach the directory.
        QJsonObject contact = addLegacy(hostileText(set, 0), QStringLiteral("ana@studio.test"));
        const QString id = contact.value(QStringLiteral("id")).toString();
        // Each field with the number of its sample. The name has sample 0 to itself and the nine
        // fields share samples 1 to 4, so "phone" and "formatted_address" both show sample 1.
        const std::pair<const char *, int> fields[]{{"role_title", 1}, {"organization", 2}, {"city", 3},
                                                   {"country", 4},     {"phone", 1},        {"formatted_address", 1},
                                                   {"notes", 2},       {"artist_name", 3},  {"pronouns", 4}};
        QJsonObject &stored = directory->legacy.last();
        for (const auto &[field, text] : fields)
            stored.insert(QString::fromLatin1(field), hostileText(set, text));
        // Raised after the last field is written and before the read, so the store gets the
        // contact with all its texts.
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *page = new LegacyContactDetailView(*store, QUuid(id), true, nullptr, false, &window);
        layout->addWidget(page);
        // The page is ready once its header exists; until then there is no record on it to
        // measure.
        if (!waitUntil([&] { return page->findChild<QWidget *>(QStringLiteral("recordHeader")) != nullptr; },
                       kStandInFinishes))
            return nullptr;
        return page;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

TEST_F(DirectoryHostileTextTest, TheScreenAndItsSheetsHoldTheWorldsText)
{
    // The rows run in this order on one fixture, so people and groups of earlier rows are still
    // there for later ones. Each row therefore has its own id prefix, and the waits ask for a
    // minimum instead of an exact count.
    const HostileTextRow rows[] = {
        // The screen on Contacts, in the module's pane beside the sidebar.
        hostileRow("DirectoryModule", QSize(720, 560), QSize(1030, 760),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       addHostilePeople(set, QStringLiteral("module-") + QLatin1String(set.name));
                       auto *module = new DirectoryModule(*store, TenantContext{}, [] { return nullptr; }, &window);
                       hostileFill(window, module);
                       window.show();
                       // Members and contacts are waited for separately: the contacts may be
                       // listed while the connections still load, and the screen shows both.
                       return waitUntil([&] { return !store->connectionsLoading() && !store->legacyContacts().isEmpty(); },
                                        kStandInFinishes)
                                  ? module
                                  : nullptr;
                   }),
        hostileRow("DirectoryArchivedContacts", QSize(560, 480), QSize(560, 480),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       addHostilePeople(set, QStringLiteral("archived-") + QLatin1String(set.name), true);
                       // The archive's reads as the Directory's entry wires them.
                       wireDirectoryOperations(*store);
                       auto *view = new ArchivedContactsView(*store, false, [] {}, &window);
                       hostileFill(window, view);
                       window.show();
                       // An error ends the wait as well, so a failed read is reported at once with
                       // its own text by the check below instead of running into the time limit.
                       waitUntil([&] { return view->error() || (view->contacts() && !view->contacts()->isEmpty()); },
                                 kStandInFinishes);
                       EXPECT_FALSE(view->error()) << view->error().value_or(QString()).toStdString();
                       // Asked again because the wait may have ended by an error or by time;
                       // contacts() is tested before it is dereferenced, as it can be unset.
                       return view->contacts() && !view->contacts()->isEmpty() ? view : nullptr;
                   }),
        // Adding people to a group named by the set.
        hostileRow("DirectoryAddGroupMember", QSize(440, 480), QSize(440, 600),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       // The group's id is also the prefix of the people added for it, which keeps
                       // them apart from those of the other rows and sets.
                       const QString id = QStringLiteral("ga-") + QLatin1String(set.name);
                       addGroup(id, hostileText(set, 0), QStringLiteral("2026-01-02T00:00:00Z"));
                       addHostilePeople(set, id);
                       loadGroups();
                       // The group's own members are read before the sheet is built, so it doesn't
                       // start out without knowing who is in the group already.
                       await(store->loadGroupMembers(id), kStandInFinishes);
                       auto *sheet = new AddGroupMemberSheet(*store, id, &window);
                       hostileFill(window, sheet);
                       window.show();
                       // Each sample brings a member and a contact, so three samples make six
                       // people. Five candidates are enough to fill the list with differing texts.
                       return waitUntil([&] { return !sheet->isLoading() && sheet->candidateRows().size() >= 5; },
                                        kStandInFinishes)
                                  ? sheet
                                  : nullptr;
                   }),
        // A person's "Add to group" panel over groups named by the set.
        hostileRow("DirectoryGroupPicker", QSize(440, 480), QSize(440, 600),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       // One group per sample, with ids that end in the sample's number, such as
                       // "-0" and "-1"; the wait below needs a set of at least two samples.
                       for (int field = 0; field < int(set.samples.size()); ++field)
                           addGroup(QStringLiteral("gp-%1-%2").arg(QLatin1String(set.name)).arg(field),
                                    hostileText(set, field), QStringLiteral("2026-01-02T00:00:00Z"));
                       loadGroups();
                       EditorialIdentity person;
                       person.state = QStringLiteral("available");
                       person.name = hostileText(set, 1);
                       person.memberId = QUuid::createUuid();
                       // The person must also be a connection in the directory under the same id,
                       // which is written in lower case here, and with the same name.
                       addConnection(uuidText(*person.memberId).toLower(), person.name);
                       await(store->refreshContacts(true), kStandInFinishes);
                       auto *picker = new DirectoryContactGroupPicker(*store, person, false, &window);
                       hostileFill(window, picker);
                       window.show();
                       // The rows are counted only once the choices are loaded, so a list still
                       // being filled doesn't pass for the finished panel.
                       return waitUntil([&] { return picker->choicesLoaded() && picker->groupRows().size() >= 2; },
                                        kStandInFinishes)
                                  ? picker
                                  : nullptr;
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
}

TEST_F(DirectoryHostileTextTest, TheLinkAndEnrichSheetsHoldTheWorldsText)
{
    // A workspace contact and the member its address finds, named by the set;
    // answers the contact as the store holds it.
    const auto addPair = [&](const HostileTextSet &set, const QString &memberId) -> std::optional<LegacyContact> {
        // One address for both sides: the contact gets it here and the member as its preferred
        // email below. It is what ties the two together, since their names come from different
        // samples.
        const QString email = hostileText(set, 1).left(60) + QStringLiteral("@studio.test");
        const QString contactId = addLegacy(hostileText(set, 0), email).value(QStringLiteral("id")).toString();
        directory->legacy.last() = hostileRecord(set, {"organization", "role_title", "city"}, directory->legacy.last(), 2);
        addConnection(memberId, hostileText(set, 3), hostileText(set, 4));
        addMemberDetail(memberId, hostileText(set, 3));
        // The detail record is replaced as a whole first and the address is added to the result,
        // so the address stands exactly as the contact has it.
        directory->memberDetails[memberId] =
            hostileRecord(set, {"headline", "primary_city", "role_title"}, directory->memberDetails[memberId], 4);
        directory->memberDetails[memberId].insert(QStringLiteral("preferred_email"), email);
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
        // Ids are compared without regard to case, because the same UUID may be written in
        // capitals on one side. The contact is answered as a copy, so it doesn't depend on the
        // store's list staying as it is.
        for (const LegacyContact &contact : store->legacyContacts())
            if (uuidText(contact.id).compare(contactId, Qt::CaseInsensitive) == 0)
                return contact;
        return std::nullopt;
    };
    // Builds the sheet for a fresh pair and stops at one of two places: at the list of matches, or
    // with `confirm` one step further, after the match is clicked.
    const auto linkSheet = [&](QWidget &window, const HostileTextSet &set, bool confirm) -> QWidget * {
        const std::optional<LegacyContact> contact =
            addPair(set, uuidText(QUuid::createUuid()).toLower());
        if (!contact)
            return nullptr;
        auto *sheet = new LinkContactSheet(*store, *contact, nullptr, [] {}, &window);
        hostileFill(window, sheet);
        window.show();
        // Leaving the loading state doesn't yet mean a match: the search may also have found
        // nothing. The lookup of the match row decides that.
        if (!waitUntil([&] { return sheet->results() != LinkContactSheet::Results::loading; }, kStandInFinishes))
            return nullptr;
        auto *match = sheet->findChild<QAbstractButton *>(QStringLiteral("matchRow"));
        if (!match)
            return nullptr;
        if (confirm)
            match->click();
        // Reads as (not confirm, or the confirm step is up) ? sheet : nullptr. No events run
        // between the click and this check, so the step has to open within the click itself.
        return !confirm || sheet->confirmStep() ? sheet : nullptr;
    };
    const HostileTextRow rows[] = {
        hostileRow("DirectoryLinkSheet", QSize(520, 500), QSize(520, 500),
                   [&](QWidget &window, const HostileTextSet &set) { return linkSheet(window, set, false); }),
        hostileRow("DirectoryLinkSheetConfirm", QSize(520, 500), QSize(520, 500),
                   [&](QWidget &window, const HostileTextSet &set) { return linkSheet(window, set, true); }),
        hostileRow("DirectoryEnrichSheet", QSize(480, 520), QSize(480, 520),
                   [&](QWidget &window, const HostileTextSet &set) -> QWidget * {
                       // The member gets a connection for the list and a detail record under the
                       // same id; the sheet is told only this id and has to find the rest through
                       // the store.
                       const QString memberId = uuidText(QUuid::createUuid()).toLower();
                       addConnection(memberId, hostileText(set, 0), hostileText(set, 1));
                       addMemberDetail(memberId, hostileText(set, 0));
                       directory->memberDetails[memberId] = hostileRecord(
                           set, {"headline", "primary_city", "role_title"}, directory->memberDetails[memberId], 1);
                       ++directory->version;
                       await(store->refreshContacts(true), kStandInFinishes);
                       auto *sheet = new EnrichMemberSheet(*store, memberId, [] {}, &window);
                       hostileFill(window, sheet);
                       window.show();
                       // The form is just one of the sheet's states, so this waits for exactly
                       // that one; measuring an earlier state would miss the fields that hold the
                       // texts.
                       return waitUntil([&] { return sheet->body() == EnrichMemberSheet::Body::form; }, kStandInFinishes)
                                  ? sheet
                                  : nullptr;
                   }),
    };
    for (const HostileTextRow &row : rows) {
        SCOPED_TRACE(row.name);
        runHostileTextRow(row, hostileScreenshotDir());
    }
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
        // Hands out the set's texts one after another, so the three guests get differing names
        // without counting sample numbers here.
        HostileFields fields(set);
        for (int i = 0; i < 3; ++i) {
            // The addresses stay plain and differ by number and set, "guest0-" to "guest2-", so
            // the guests can be told apart whatever their names look like.
            addLegacy(fields.next(), QStringLiteral("guest%1-%2@studio.test").arg(i).arg(QString::fromLatin1(set.name)));
            fields.fill(directory->legacy.last(), {"organization", "role_title"});
        }
        ++directory->version;
        await(store->refreshContacts(true), kStandInFinishes);
        auto *sheet = hostileHost(window, new IssueInviteSheet(*store));
        // The mode is chosen before the wait, as the candidates waited for are the workspace's
        // contacts that this mode lists.
        sheet->setMode(IssueInviteSheet::InviteMode::legacy);
        window.show();
        if (!waitUntil([&] { return !sheet->candidateRows().isEmpty(); }, kStandInFinishes))
            return nullptr;
        // The wait above guarantees a first row. The click puts one candidate in its chosen state,
        // so that look is measured along with the plain rows.
        sheet->candidateRows().first()->click();
        return sheet;
    };
    runHostileTextRow(row, QDir::current().absoluteFilePath(QStringLiteral("screenshots/hostile")));
}

} // namespace
} // namespace orvo::test
