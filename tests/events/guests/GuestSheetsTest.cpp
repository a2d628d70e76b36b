// The add and save sheets of the guest list over the stand-in: searching,
// adding with the chosen address, failures told inside the sheet, the add
// group result and its unclear answer, saving the list as a group, and their
// pictures in both looks.
#include "events/guests/GuestListTestSupport.h"

#include "design/sheet/SheetHost.h"
#include "events/guestlist/AddGuestSheetModels.h"
#include "events/guestlist/GroupSheetModels.h"
#include "events/service/EventsService.h"
#include "events/views/guests/AddGuestSheets.h"
#include "events/views/guests/GroupSheets.h"
#include "events/views/guests/GuestSheetsPresenter.h"
#include "localbackend/Fault.h"
#include "localbackend/HttpRequest.h"
#include "localbackend/directory/DirectoryStandIn.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

namespace orvo::test {
namespace {

constexpr char kSearchContacts[] = "orvo_tovel_search_event_contacts";
constexpr char kSearchLegacy[] = "orvo_tovel_search_legacy_contacts_for_event";

void typeInto(QLineEdit *field, const QString &text)
{
    field->setText(text);
    emit field->textEdited(text);
}

class GuestSheetsTest : public GuestListTest
{
protected:
    template <typename Sheet>
    std::unique_ptr<Sheet> show(std::unique_ptr<Sheet> sheet)
    {
        sheet->show();
        QCoreApplication::processEvents();
        return sheet;
    }
};

TEST_F(GuestSheetsTest, AddContactSearchesAndAddsMembersAndContacts)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    const QJsonObject nina = addMember(QStringLiteral("Nina Hart"), true);
    addContact(QStringLiteral("Omar Field"),
               {{"emails", QJsonArray{QJsonObject{{"label", "Work"}, {"email", "omar@work.test"}},
                                      QJsonObject{{"label", "Home"}, {"email", "omar@home.test"}}}}});
    auto sheet = show(std::make_unique<AddContactSheet>(*store, event));
    sheet->model()->setSearchDelay(std::chrono::milliseconds(40));
    // The first search runs when the sheet shows, with no query and no kind.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts && !store->eventContactResults.isEmpty(); }));
    EXPECT_FALSE(standIn.callsOf(kSearchContacts).first().contains(QStringLiteral("p_query")));

    // Two quick keystrokes make one search with both.
    const qsizetype before = standIn.callsOf(kSearchContacts).size();
    typeInto(sheet->searchField(), QStringLiteral("o"));
    typeInto(sheet->searchField(), QStringLiteral("om"));
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(kSearchContacts).size() == before + 1; }));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts; }));
    EXPECT_EQ(standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_query")).toString(), QStringLiteral("om"));
    ASSERT_EQ(store->eventContactResults.size(), 1);
    EXPECT_EQ(sheet->hitTexts().first().contains(QStringLiteral("omar@work.test")), true);

    // The operator picks the work address (the first one): it is sent.
    const EventContactResult omar = store->eventContactResults.first();
    sheet->model()->chooseEmail(*omar.contactId, QStringLiteral("omar@work.test"));
    sheet->model()->add(omar);
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.size() == 1; }));
    EXPECT_EQ(standIn.callsOf("orvo_tovel_add_legacy_guest").last().value(QStringLiteral("p_invite_email")).toString(),
              QStringLiteral("omar@work.test"));
    ASSERT_TRUE(waitUntil([&] { return sheet->messageText() == QStringLiteral("Guest added."); }));
    EXPECT_TRUE(sheet->hitTexts().first().contains(QStringLiteral("ADDED")));

    // A filter change searches at once with the kind.
    sheet->filterChip(1)->click();
    ASSERT_TRUE(waitUntil([&] {
        return standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_kind")).toString() == "member";
    }));
    typeInto(sheet->searchField(), QStringLiteral("nina"));
    ASSERT_TRUE(waitUntil([&] {
        return !store->isLoadingEventContacts && store->eventContactResults.size() == 1
            && store->eventContactResults.first().kind == QStringLiteral("member");
    }));

    // A refused add is told in the sheet; the row offers "[ ADD ]" again.
    standIn.fail(QStringLiteral("orvo_console_add_guest"), QStringLiteral("P0001"), QStringLiteral("the guest is checked in"));
    sheet->model()->add(store->eventContactResults.first());
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->messages().failure().has_value(); }));
    EXPECT_FALSE(sheet->messageText().isEmpty());
    EXPECT_EQ(sheet->addButtons().size(), 1);
    Q_UNUSED(nina);

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        auto shot = show(std::make_unique<AddContactSheet>(*store, event));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*shot, QStringLiteral("add-contact-") + mode));
    }
}

// The second click of a quick double click on a hit's [ ADD ] belongs to the
// hit under the first: when the hits move between the two (a search answer
// landing with a colleague's contact above it), the hit now under the
// pointer is not added.
TEST_F(GuestSheetsTest, ADoubleClickAddsOnlyTheHitUnderItsFirstClick)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    for (const char *name : {"Ana Souza", "Anita Berg", "Anouk Wels"})
        addContact(QString::fromLatin1(name));
    auto sheet = show(std::make_unique<AddContactSheet>(*store, event));
    sheet->resize(540, 560);
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts && store->eventContactResults.size() == 3; }));
    QCoreApplication::processEvents();
    const char *add = "orvo_tovel_add_legacy_guest";
    standIn.suspendNext(QString::fromLatin1(add));
    QAbstractButton *first = sheet->addButtons().first();
    const QPoint at = first->mapTo(sheet.get(), first->rect().center());
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    ASSERT_TRUE(standIn.waitForSuspended());
    // A contact joins the hits above the one pressed.
    EventContactResult joined = store->eventContactResults.first();
    joined.contactId = QUuid::createUuid();
    joined.displayName = QStringLiteral("Aaron Colleague");
    store->eventContactResults.prepend(joined);
    store->publish();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *under = sheet->childAt(at);
    ASSERT_TRUE(under && under->objectName() == QLatin1String("addHit"))
        << "another hit's [ ADD ] under the pointer, not " << (under ? under->objectName().toStdString() : "nothing");
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(sheet.get(), at));
    QCoreApplication::processEvents();
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.size() == 1; }));
    QTest::qWait(200);
    EXPECT_EQ(standIn.callsOf(add).size(), 1) << "one add, of the hit first pressed";
    EXPECT_EQ(store->legacyGuests.first().displayName, QStringLiteral("Ana Souza"));

    // A press of another hit once the double click is over adds it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    ASSERT_TRUE(waitUntil([&] { return !sheet->addButtons().isEmpty(); }));
    QAbstractButton *next = sheet->addButtons().last();
    QTest::mouseClick(next, Qt::LeftButton, Qt::NoModifier, next->rect().center());
    EXPECT_TRUE(waitUntil([&] { return standIn.callsOf(add).size() == 2; }));
}

// One of the three add sheets with three hits found: the people it finds (in
// the order shown), how it is made and searched, and the names of the guests
// it added so far.
struct OneStopSheet
{
    const char *name;
    QStringList people;
    std::function<std::unique_ptr<GuestSearchSheet>(QUuid event, const QStringList &people)> open;
    std::function<bool(EventsState &)> found;
    std::function<QStringList(EventsState &)> added;
};

// The hits are one stop of the keyboard, as long lists are: Tab passes them
// once, the arrows move the current hit, Return or Space adds it, and every
// hit reads by its name.
TEST_F(GuestSheetsTest, AddSheetHitsAreOneStopMovedByTheArrows)
{
    const auto namesOf = [](const QList<LegacyEventGuest> &guests) {
        QStringList names;
        for (const LegacyEventGuest &guest : guests)
            names.append(guest.displayName.value_or(QString()));
        return names;
    };
    const auto memberNames = [](const QList<EventGuest> &guests) {
        QStringList names;
        for (const EventGuest &guest : guests)
            names.append(guest.displayName());
        return names;
    };
    const QList<OneStopSheet> sheets{
        {"add contact",
         {QStringLiteral("Ana Souza"), QStringLiteral("Anita Berg"), QStringLiteral("Anouk Wels")},
         [&](QUuid event, const QStringList &people) -> std::unique_ptr<GuestSearchSheet> {
             for (const QString &name : people)
                 addContact(name);
             return show(std::make_unique<AddContactSheet>(*store, event));
         },
         [](EventsState &s) { return !s.isLoadingEventContacts && s.eventContactResults.size() == 3; },
         [&](EventsState &s) { return namesOf(s.legacyGuests); }},
        {"add member",
         {QStringLiteral("Bodil Ek"), QStringLiteral("Borja Paz"), QStringLiteral("Boris Lund")},
         [&](QUuid event, const QStringList &people) -> std::unique_ptr<GuestSearchSheet> {
             for (const QString &name : people)
                 addMember(name);
             auto sheet = show(std::make_unique<AddGuestSheet>(*store, event));
             sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
             typeInto(sheet->searchField(), QStringLiteral("bo"));
             return sheet;
         },
         [](EventsState &s) { return !s.isSearchingGuests && s.addGuestSearchResults.size() == 3; },
         [&](EventsState &s) { return memberNames(s.guests); }},
        {"add legacy contact",
         {QStringLiteral("Cara Lind"), QStringLiteral("Carmen Ruiz"), QStringLiteral("Cato Brun")},
         [&](QUuid event, const QStringList &people) -> std::unique_ptr<GuestSearchSheet> {
             for (const QString &name : people)
                 addContact(name);
             auto sheet = show(std::make_unique<AddLegacyGuestSheet>(*store, event));
             sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
             typeInto(sheet->searchField(), QStringLiteral("ca"));
             return sheet;
         },
         [](EventsState &s) { return !s.isSearchingLegacyContacts && s.addLegacySearchResults.size() == 3; },
         [&](EventsState &s) { return namesOf(s.legacyGuests); }},
    };
    for (const OneStopSheet &c : sheets) {
        SCOPED_TRACE(c.name);
        const QUuid event = addEvent(QStringLiteral("Spring Dinner ") + QLatin1String(c.name));
        openAndLoad(event);
        const QStringList &people = c.people;
        std::unique_ptr<GuestSearchSheet> sheet = c.open(event, people);
        sheet->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return c.found(*store); }));
        QCoreApplication::processEvents();

        // Back from [ CLOSE ]: the hits, as one stop.
        auto *close = sheet->findChild<QAbstractButton *>(QStringLiteral("closeSheet"));
        ASSERT_TRUE(close);
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Backtab);
        QWidget *list = QApplication::focusWidget();
        ASSERT_TRUE(list);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(list);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->role(), QAccessible::List) << "Shift+Tab from [ CLOSE ] reaches " << list->metaObject()->className();
        EXPECT_FALSE(reading->text(QAccessible::Name).isEmpty()) << "the list is named";
        const QList<QAbstractButton *> adds = sheet->addButtons();
        EXPECT_TRUE(adds.size() == 3 && std::none_of(adds.cbegin(), adds.cend(), [](QAbstractButton *button) {
                        return bool(button->focusPolicy() & Qt::TabFocus);
                    })) << "no hit's [ ADD ] is a stop of its own";
        QStringList names;
        for (int i = 0; i < reading->childCount(); ++i)
            names.append(reading->child(i)->text(QAccessible::Name));
        for (const QString &name : people)
            EXPECT_TRUE(names.filter(name).size() == 1) << name.toStdString() << " is read once among " << names.join(u'|').toStdString();

        // Down to the second hit, Return adds it; the focus stays on the list.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(reading->text(QAccessible::Description).contains(people.at(1)))
            << "the list says its current hit: " << reading->text(QAccessible::Description).toStdString();
        QTest::keyClick(list, Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return c.added(*store) == QStringList{people.at(1)}; }));
        ASSERT_TRUE(waitUntil([&] {
            const QStringList second = sheet->hitTexts().filter(people.at(1));
            return second.size() == 1 && second.first().contains(QStringLiteral("ADDED"));
        }));
        EXPECT_EQ(QApplication::focusWidget(), list) << "the hits built again keep the list's focus";
        // ...and its current hit: the next one down is the third, which Space adds.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(reading->text(QAccessible::Description).contains(people.at(2)))
            << "after the add, Down reaches " << reading->text(QAccessible::Description).toStdString();
        // The hits made again are on screen before the next key, as the event loop has them.
        ASSERT_TRUE(waitUntil([&] {
            const QList<QAbstractButton *> left = sheet->addButtons();
            return left.size() == 2 && std::all_of(left.cbegin(), left.cend(), [](QAbstractButton *b) { return b->isVisible(); });
        }));
        QTest::keyClick(list, Qt::Key_Space);
        EXPECT_TRUE(waitUntil([&] { return c.added(*store).contains(people.at(2)); }));

        // Tab leaves the list at once.
        QTest::keyClick(list, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), close);
    }
}

TEST_F(GuestSheetsTest, AddContactPagesThroughLongResults)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    for (int i = 0; i < 60; ++i)
        addMember(QStringLiteral("Member %1").arg(i, 2, 10, QLatin1Char('0')));
    auto sheet = show(std::make_unique<AddContactSheet>(*store, event));
    sheet->resize(540, 560);
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts && !store->eventContactResults.isEmpty(); }));
    EXPECT_EQ(store->eventContactResults.size(), 50);
    EXPECT_TRUE(store->eventContactsHasMore);
    sheet->model()->rowShown(store->eventContactResults.last().id());
    ASSERT_TRUE(waitUntil([&] { return store->eventContactResults.size() == 60 && !store->isLoadingMoreEventContacts; }));
    EXPECT_FALSE(store->eventContactsHasMore);
    EXPECT_EQ(standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_offset")).toInt(), 50);
}

TEST_F(GuestSheetsTest, AddMemberSheetAddsOneAtATime)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    addMember(QStringLiteral("Nina Hart"), true);
    addMember(QStringLiteral("Noah Lane"));
    auto sheet = show(std::make_unique<AddGuestSheet>(*store, event));
    sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
    typeInto(sheet->searchField(), QStringLiteral("no"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.size() == 1; }));
    EXPECT_EQ(standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_limit")).toInt(), 200);
    sheet->model()->add(store->addGuestSearchResults.first());
    ASSERT_TRUE(waitUntil([&] { return store->guests.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return sheet->messageText() == QStringLiteral("Guest added successfully."); }));
    EXPECT_TRUE(sheet->hitTexts().first().contains(QStringLiteral("ADDED")));
    typeInto(sheet->searchField(), QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.isEmpty(); }));
    QCoreApplication::processEvents();
    typeInto(sheet->searchField(), QStringLiteral("n"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.size() == 2; }));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        auto shot = show(std::make_unique<AddGuestSheet>(*store, event));
        EXPECT_TRUE(saveGuestListScreenshot(*shot, QStringLiteral("add-member-") + mode));
    }
}

// One hit refused, the next added: the refusal stays in the sheet, naming
// the guest it was for, whether or not the next add was pressed before it
// ended.
TEST_F(GuestSheetsTest, AnAddRefusedStaysToldWhenTheNextHitIsAdded)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    const QUuid nina(addMember(QStringLiteral("Nina Hart")).value(QStringLiteral("member_id")).toString());
    addMember(QStringLiteral("Noah Lane"));
    auto sheet = show(std::make_unique<AddGuestSheet>(*store, event));
    sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
    typeInto(sheet->searchField(), QStringLiteral("n"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.size() == 2; }));
    const QList<DirectorySearchResult> hits = store->addGuestSearchResults;
    const auto hitOf = [&](bool forNina) {
        return *std::find_if(hits.cbegin(), hits.cend(),
                             [&](const DirectorySearchResult &hit) { return (hit.memberId == nina) == forNina; });
    };
    localbackend::RequestMatch onlyNina = StandIn::rpcMatch(QStringLiteral("orvo_console_add_guest"));
    onlyNina.where = [id = uuidText(nina).toUtf8()](const localbackend::HttpRequest &request) {
        return request.body.contains(id);
    };
    standIn.addFault(onlyNina, localbackend::Fault::status(
                                   400, R"({"code":"P0001","message":"Not allowed.","details":null,"hint":null})"));
    sheet->model()->add(hitOf(true));
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->messages().failure().has_value(); }));
    sheet->model()->add(hitOf(false));
    ASSERT_TRUE(waitUntil([&] { return store->guests.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !store->rosterWrite(EventsState::RosterWrite::addGuest).busy(); }));
    QCoreApplication::processEvents();
    const QString failure = sheet->model()->messages().failure().value_or(QString());
    EXPECT_TRUE(failure.contains(QStringLiteral("Nina Hart"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QStringLiteral("Noah Lane"))) << failure.toStdString();
}

TEST_F(GuestSheetsTest, AddLegacySheetWarnsAboutAContactWithoutAddress)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    addContact(QStringLiteral("Omar Field"), {{"talent_type", "photographer"}});
    addContact(QStringLiteral("Olga Reyes"), {{"primary_email", QJsonValue()}});
    auto sheet = show(std::make_unique<AddLegacyGuestSheet>(*store, event));
    sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
    typeInto(sheet->searchField(), QStringLiteral("o"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingLegacyContacts && store->addLegacySearchResults.size() == 2; }));
    const auto olga = std::find_if(store->addLegacySearchResults.cbegin(), store->addLegacySearchResults.cend(),
                                   [](const LegacyContactSearchResult &hit) { return hit.hasEmail == false; });
    ASSERT_NE(olga, store->addLegacySearchResults.cend());
    sheet->model()->add(*olga);
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return sheet->messageText().startsWith(QStringLiteral("Added \u2014 but this contact")); }));
    EXPECT_FALSE(standIn.callsOf("orvo_tovel_add_legacy_guest").last().contains(QStringLiteral("p_invite_email")));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*sheet, QStringLiteral("add-legacy-") + mode));
    }
}

TEST_F(GuestSheetsTest, AddGroupShowsTheCountThenCloses)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    const QJsonObject nina = addMember(QStringLiteral("Nina Hart"));
    const QJsonObject omar = addContact(QStringLiteral("Omar Field"));
    // The workspace's one group: the demo's, in the Directory where groups live, go first.
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                      {"tenant_id", uuidText(events->tenant())},
                                      {"name", "Press"},
                                      {"description", "Editors and writers"},
                                      {"members", QJsonArray{QJsonObject{{"member_id", nina.value("member_id")}},
                                                             QJsonObject{{"legacy_contact_id", omar.value("id")}}}}});
    auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
    sheet->model()->setResultPause(std::chrono::milliseconds(50));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGroups && sheet->groupRows().size() == 1; }));
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ ADD 0 GUESTS ]"));
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    sheet->groupRows().first()->click();
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ ADD 2 GUESTS ]"));
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*sheet, QStringLiteral("add-group-") + mode));
    }

    // An answer without a row is unclear: told in the sheet, which stays.
    standIn.answer(QStringLiteral("orvo_console_add_group_to_event"), QJsonArray());
    sheet->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->model()->isAdding(); }));
    EXPECT_FALSE(sheet->failureText().isEmpty());
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ ADD 2 GUESTS ]"));

    // A clear answer shows the count, then the sheet asks to close.
    standIn.answer(QStringLiteral("orvo_console_add_group_to_event"),
                   QJsonArray{QJsonObject{{"added_count", 2}, {"skipped_count", 0}}});
    QSignalSpy closing(sheet.get(), &AddGroupSheet::closeRequested);
    sheet->addButton()->click();
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->resultMessage().has_value(); }));
    EXPECT_EQ(sheet->footerText(), QStringLiteral("[ 2 ADDED ]"));
    ASSERT_TRUE(waitUntil([&] { return closing.count() == 1; }));
}

// A guest's refusal stands on the guest list's line, named: the group sheet
// tells only what its own add came to, refused or left unclear.
TEST_F(GuestSheetsTest, AddGroupTellsOnlyTheGroupsOwnWord)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    const QUuid bo(addLegacy(event, QStringLiteral("Bo Diaz")).value(QStringLiteral("id")).toString());
    openAndLoad(event);
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    const QJsonObject nina = addMember(QStringLiteral("Nina Hart"));
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                 {"tenant_id", uuidText(events->tenant())},
                                 {"name", "Press"},
                                 {"members", QJsonArray{QJsonObject{{"member_id", nina.value("member_id")}}}}});
    standIn.fail(QString::fromLatin1(EventsService::kRemoveLegacyGuestProcedure), QStringLiteral("P0001"),
                 QStringLiteral("The guest is checked in."));
    await(store->removeLegacyGuest(event, bo), kStandInFinishes);
    const QString notSaved = QString::fromLatin1(WriteOutcome::kNotSavedText);
    ASSERT_EQ(store->guestActionError, notSaved);

    const QString addGroup = QString::fromLatin1(EventsService::kAddGroupToEventProcedure);
    struct Case
    {
        const char *name;
        std::function<void()> answer;
        QString word;
    };
    const Case cases[] = {
        {"refused",
         [&] { standIn.fail(addGroup, QStringLiteral("P0001"), QStringLiteral("The group is archived.")); },
         notSaved},
        // An answer without its row while the roster grew (a colleague's guest): unclear.
        {"unclear",
         [&] {
             standIn.answer(addGroup, QJsonArray());
             addLegacy(event, QStringLiteral("Cy Ray"));
         },
         QStringLiteral("The server did not confirm the group. The guest list was reloaded: check it before adding "
                        "the group again.")},
    };
    for (const Case &c : cases) {
        auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGroups && sheet->groupRows().size() == 1; })) << c.name;
        sheet->groupRows().first()->click();
        c.answer();
        sheet->addButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !sheet->model()->isAdding(); })) << c.name;
        EXPECT_EQ(sheet->failureText(), c.word) << c.name;
        EXPECT_TRUE(store->guestActionError.value_or(QString()).contains(QStringLiteral("Bo Diaz: ") + notSaved))
            << c.name << ": the guest list still names the guest's refusal";
    }
}

// A group's name on its row shows as typed: an "&" is no shortcut.
TEST_F(GuestSheetsTest, AGroupRowShowsItsNameAsTyped)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                 {"tenant_id", uuidText(events->tenant())},
                                 {"name", "Rose & Thorn"},
                                 {"members", QJsonArray()}});
    auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingGroups && sheet->groupRows().size() == 1; }));
    QAbstractButton *row = sheet->groupRows().first();
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Rose & Thorn"));
    EXPECT_FALSE(row->text().contains(QRegularExpression(QStringLiteral("(^|[^&])&[^&]"))))
        << "a shortcut made of the name's \"&\": " << row->text().toStdString();
}

// The list is built again on every change; the row the operator is on keeps
// the focus, whether Space picked it or a colleague's change came in.
TEST_F(GuestSheetsTest, AGroupRowKeepsTheFocusThroughARebuild)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    standIn.demoDirectory()->groups.clear();
    standIn.demoDirectory()->groupMembers.clear();
    for (const char *name : {"Press", "Buyers"})
        events->addGroup(QJsonObject{{"group_id", uuidText(QUuid::createUuid())},
                                     {"tenant_id", uuidText(events->tenant())},
                                     {"name", name},
                                     {"members", QJsonArray()}});
    auto sheet = show(std::make_unique<AddGroupSheet>(*store, event));
    sheet->activateWindow();
    QApplication::setActiveWindow(sheet.get());
    ASSERT_TRUE(waitUntil([&] {
        return !store->isLoadingGroups && sheet->groupRows().size() == 2 && sheet->groupRows().at(1)->isVisible()
               && QApplication::activeWindow() == sheet.get();
    }));
    auto focusedName = [] {
        QWidget *focus = QApplication::focusWidget();
        return focus ? focus->accessibleName() : QStringLiteral("(nowhere)");
    };
    const QString second = sheet->groupRows().at(1)->accessibleName();
    sheet->groupRows().at(1)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focusedName(), second);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return sheet->model()->selectedGroupId().has_value(); }));
    EXPECT_EQ(focusedName(), second) << "Space picked the group";

    store->publish();
    QCoreApplication::processEvents();
    EXPECT_EQ(focusedName(), second) << "a change of the store came in";
}

TEST_F(GuestSheetsTest, SaveAsGroupSavesAndReportsATakenName)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    const QJsonObject ana = addGuest(event, QStringLiteral("Ana Cole"));
    setInvitation(event, ana, {{"invitation_lifecycle", "issued"}, {"rsvp_status", "accepted"}});
    addGuest(event, QStringLiteral("Zoe Adams"));
    addLegacy(event, QStringLiteral("Bo Diaz"));
    openAndLoad(event);
    auto sheet = show(std::make_unique<SaveAsGroupSheet>(*store, *store->selectedEvent));
    sheet->model()->setSuccessPause(std::chrono::milliseconds(50));
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Spring Dinner \u2014 Guest List"));
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Will save 3 contacts: 2 members \u00B7 1 legacy."));
    sheet->chooseInclude(1);
    EXPECT_EQ(sheet->summaryText(), QStringLiteral("Will save 1 contact: 1 member."));
    typeInto(sheet->nameField(), QStringLiteral(" x "));
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    typeInto(sheet->nameField(), QStringLiteral("  Board Dinner  "));
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*sheet, QStringLiteral("save-as-group-") + mode));
    }

    QSignalSpy closing(sheet.get(), &SaveAsGroupSheet::closeRequested);
    sheet->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !sheet->successText().isEmpty(); }));
    EXPECT_EQ(sheet->successText(),
              QStringLiteral("Saved 1 contact to group 'Board Dinner'. Reuse it from Add Group on any event."));
    const QJsonObject sent = standIn.callsOf("orvo_console_create_group_from_event").last();
    EXPECT_EQ(sent.value(QStringLiteral("p_name")).toString(), QStringLiteral("Board Dinner"));
    EXPECT_EQ(sent.value(QStringLiteral("p_include_status")).toString(), QStringLiteral("confirmed"));
    EXPECT_FALSE(sent.contains(QStringLiteral("p_description")));
    ASSERT_TRUE(waitUntil([&] { return closing.count() == 1; }));
    EXPECT_TRUE(std::any_of(store->availableGroups.cbegin(), store->availableGroups.cend(),
                            [](const GroupSummary &group) { return group.name == QStringLiteral("Board Dinner"); }));

    // The same name again is refused by the server: told under the form, input kept.
    auto again = show(std::make_unique<SaveAsGroupSheet>(*store, *store->selectedEvent));
    typeInto(again->nameField(), QStringLiteral("Board Dinner"));
    again->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !again->errorText().isEmpty(); }));
    EXPECT_EQ(again->errorText(), QStringLiteral("A group with that name already exists."));
    EXPECT_EQ(again->nameField()->text(), QStringLiteral("Board Dinner"));
    EXPECT_TRUE(again->saveButton()->isVisible());
}

TEST_F(GuestSheetsTest, TheEventDetailPresentsTheSheetTheToolbarAsksFor)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    QWidget host;
    host.resize(900, 600);
    host.show();
    GuestSheetsPresenter presenter(*store, &host);
    store->showAddContactSheet = true;
    store->publish();
    ASSERT_TRUE(waitUntil([&] { return presenter.sheet(GuestSheetsPresenter::addContact)->isShown(); }));
    auto *sheet = qobject_cast<AddContactSheet *>(presenter.sheet(GuestSheetsPresenter::addContact)->content());
    ASSERT_NE(sheet, nullptr);
    // Closing from the sheet lowers the flag.
    emit sheet->closeRequested();
    ASSERT_TRUE(waitUntil([&] { return !store->showAddContactSheet; }));
    EXPECT_FALSE(presenter.sheet(GuestSheetsPresenter::addContact)->isShown());
}

} // namespace
} // namespace orvo::test
