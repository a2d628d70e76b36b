// The add sheets of the guest list over the stand-in: searching, adding with
// the chosen address, failures told inside the sheet, and their pictures in
// both looks (the group sheets: GuestGroupSheetsTest.cpp).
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
#include "design/theme/ThemeManager.h"
#include "support/InkContrast.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLineEdit>
#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace orvo::test {
namespace {

constexpr char kSearchContacts[] = "orvo_tovel_search_event_contacts";
constexpr char kSearchLegacy[] = "orvo_tovel_search_legacy_contacts_for_event";

// Empty on purpose: gtest names a suite after its fixture class, so this type gives these tests a
// suite of their own, apart from others built on the same base.
class GuestSheetsTest : public GuestListTest
{
};

// One sheet goes through the whole flow, so the steps depend on their order: Omar must be added
// before the filter moves to members, and the filter is still on members when "nina" is typed.
TEST_F(GuestSheetsTest, AddContactSearchesAndAddsMembersAndContacts)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    const QJsonObject nina = addMember(QStringLiteral("Nina Hart"), true);
    // Two addresses on one contact give the operator a real choice, so the address sent later can
    // be told from the other one.
    addContact(QStringLiteral("Omar Field"),
               {{"emails", QJsonArray{QJsonObject{{"label", "Work"}, {"email", "omar@work.test"}},
                                      QJsonObject{{"label", "Home"}, {"email", "omar@home.test"}}}}});
    auto sheet = show(std::make_unique<AddContactSheet>(*store, event));
    // The delay has to outlast the gap between the two typeInto calls below, or each would start a
    // search of its own.
    sheet->model()->setSearchDelay(std::chrono::milliseconds(40));
    // The first search runs when the sheet shows, with no query and no kind.
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts && !store->eventContactResults.isEmpty(); }));
    // With nothing typed the key is left out of the request altogether, not sent as an empty
    // string.
    EXPECT_FALSE(standIn.callsOf(kSearchContacts).first().contains(QStringLiteral("p_query")));

    // Two quick keystrokes make one search with both.
    const qsizetype before = standIn.callsOf(kSearchContacts).size();
    typeInto(sheet->searchField(), QStringLiteral("o"));
    typeInto(sheet->searchField(), QStringLiteral("om"));
    // The call can be recorded before its answer is in the store, hence the second wait, on the
    // loading flag, before the results are read.
    ASSERT_TRUE(waitUntil([&] { return standIn.callsOf(kSearchContacts).size() == before + 1; }));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts; }));
    // typeInto replaces the field's text: "o" followed by "om" gives the query "om", not "oom".
    EXPECT_EQ(standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_query")).toString(), QStringLiteral("om"));
    // "om" is in "Omar Field" but not in "Nina Hart", so one hit is left. The assert also guards
    // the calls to first() below.
    ASSERT_EQ(store->eventContactResults.size(), 1);
    EXPECT_EQ(sheet->hitTexts().first().contains(QStringLiteral("omar@work.test")), true);

    // The operator picks the work address (the first one): it is sent.
    const EventContactResult omar = store->eventContactResults.first();
    // The choice is kept per contact id and must be made before add(), which sends the address
    // chosen by then. The id is optional; it is read unchecked here because this hit is a contact.
    sheet->model()->chooseEmail(*omar.contactId, QStringLiteral("omar@work.test"));
    sheet->model()->add(omar);
    // A contact becomes a legacy guest through its own call, while a member hit added from the
    // same sheet goes through orvo_console_add_guest, as the refused add below shows.
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.size() == 1; }));
    EXPECT_EQ(standIn.callsOf("orvo_tovel_add_legacy_guest").last().value(QStringLiteral("p_invite_email")).toString(),
              QStringLiteral("omar@work.test"));
    ASSERT_TRUE(waitUntil([&] { return sheet->messageText() == QStringLiteral("Guest added."); }));
    // An added hit stays in the list and changes its label; it is not taken out.
    EXPECT_TRUE(sheet->hitTexts().first().contains(QStringLiteral("ADDED")));

    // A filter change searches at once with the kind.
    sheet->filterChip(1)->click();
    ASSERT_TRUE(waitUntil([&] {
        return standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_kind")).toString() == "member";
    }));
    // Right after typing, nothing is loading yet and an earlier answer may still be held. Flag and
    // size alone could therefore pass too early; the kind makes sure the row is Nina's and not
    // Omar's.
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
    // Nina is the only hit listed, so one button means that her row went back to its state before
    // the add.
    EXPECT_EQ(sheet->addButtons().size(), 1);
    Q_UNUSED(nina);

    // The theme is set before each sheet is made, so the picture shows a sheet built in that
    // theme. Switching the theme under a sheet already shown is tested on its own below.
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        auto shot = show(std::make_unique<AddContactSheet>(*store, event));
        ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*shot, QStringLiteral("add-contact-") + mode));
    }
}

// A hit's address menu reads on the sheet in the theme it was shown in and
// after each switch while shown.
TEST_F(GuestSheetsTest, TheAddressMenuFollowsEachThemeSwitch)
{
    // Starting from dark makes the loop's first step, to light, a real switch, and its second step
    // the way back.
    EventsThemeScope start(QStringLiteral("dark"));
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    addContact(QStringLiteral("Omar Field"),
               {{"emails", QJsonArray{QJsonObject{{"label", "Work"}, {"email", "omar@work.test"}},
                                      QJsonObject{{"label", "Home"}, {"email", "omar@home.test"}}}}});
    auto sheet = show(std::make_unique<AddContactSheet>(*store, event));
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts && !store->eventContactResults.isEmpty(); }));
    QCoreApplication::processEvents();
    auto *menu = sheet->findChild<QToolButton *>(QStringLiteral("addressMenu"));
    // A hidden menu would leave only the sheet's ground in the picture, and the contrast would
    // then say nothing about the address.
    ASSERT_TRUE(menu && menu->isVisible());
    for (const char *mode : {"light", "dark"}) {
        SCOPED_TRACE(mode);
        // The mode is changed on the shared manager while the same sheet stays up. The events are
        // processed afterwards so that any restyling posted by the switch is done before the
        // picture is taken.
        ThemeManager::shared().setMode(QString::fromLatin1(mode));
        QCoreApplication::processEvents();
        // The picture is cut from the sheet, not taken of the menu alone, so the text is measured
        // on the ground it is really drawn on. mapTo turns the menu's corner into sheet
        // coordinates for that.
        const QImage picture = sheet->grab(QRect(menu->mapTo(sheet.get(), QPoint()), menu->size())).toImage();
        EXPECT_GE(inkContrast(picture), 4.5) << "the address against the sheet";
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
    // Holding the answer back keeps the first add pending while the hits move. Otherwise the
    // answer could rebuild the rows before the second click. It must be set up before the click
    // that sends the request.
    standIn.suspendNext(QString::fromLatin1(add));
    QAbstractButton *first = sheet->addButtons().first();
    // Taken in sheet coordinates before the click: the rows are rebuilt later, and the place under
    // the pointer must outlive the button that was there.
    const QPoint at = first->mapTo(sheet.get(), first->rect().center());
    QTest::mouseClick(first, Qt::LeftButton, Qt::NoModifier, first->rect().center());
    ASSERT_TRUE(standIn.waitForSuspended());
    // A contact joins the hits above the one pressed.
    EventContactResult joined = store->eventContactResults.first();
    // The copy needs an id of its own, or it would stand for the same contact as Ana. The rows go
    // from Ana, Anita, Anouk to Aaron, Ana, Anita, Anouk, which puts Aaron where Ana was pressed.
    joined.contactId = QUuid::createUuid();
    joined.displayName = QStringLiteral("Aaron Colleague");
    store->eventContactResults.prepend(joined);
    // Writing to the store's list directly tells nobody; publish() is what makes the sheet build
    // its rows again.
    store->publish();
    QCoreApplication::processEvents();
    // Moved rows get their places when the layout requests are handled. Flushing them for all
    // receivers lets childAt() see the final places and not the old ones.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *under = sheet->childAt(at);
    // Without this check the test could pass for the wrong reason, since a click on bare ground
    // adds nothing either.
    ASSERT_TRUE(under && under->objectName() == QLatin1String("addHit"))
        << "another hit's [ ADD ] under the pointer, not " << (under ? under->objectName().toStdString() : "nothing");
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFrom(sheet.get(), at));
    QCoreApplication::processEvents();
    // Released only now, so both clicks fall within the time the first add is under way.
    standIn.releaseSuspended();
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.size() == 1; }));
    QTest::qWait(200);
    EXPECT_EQ(standIn.callsOf(add).size(), 1) << "one add, of the hit first pressed";
    // The count alone would also fit an add of the wrong hit; the name shows that the one first
    // pressed was kept.
    EXPECT_EQ(store->legacyGuests.first().displayName, QStringLiteral("Ana Souza"));

    // A press of another hit once the double click is over adds it.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The buttons are asked for again, since those held from before the rows were rebuilt may be
    // gone.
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
    // The order matters: the test reaches index 1 with one press of Down and index 2 with another.
    QStringList people;
    // Adds the people itself, so they do not exist before their own case runs. The event is a
    // parameter because it is made inside the loop.
    std::function<std::unique_ptr<GuestSearchSheet>(QUuid event, const QStringList &people)> open;
    std::function<bool(EventsState &)> found;
    std::function<QStringList(EventsState &)> added;
};

// The hits are one stop of the keyboard, as long lists are: Tab passes them
// once, the arrows move the current hit, Return or Space adds it, and every
// hit reads by its name.
TEST_F(GuestSheetsTest, AddSheetHitsAreOneStopMovedByTheArrows)
{
    // A guest without a name becomes an empty string and not a gap, so it shows up as a mismatch
    // in the comparison.
    const auto namesOf = [](const QList<LegacyEventGuest> &guests) {
        QStringList names;
        for (const LegacyEventGuest &guest : guests)
            names.append(guest.displayName.value_or(QString()));
        return names;
    };
    // Members are kept in another list of another type, whose name is a method and not an optional
    // field.
    const auto memberNames = [](const QList<EventGuest> &guests) {
        QStringList names;
        for (const EventGuest &guest : guests)
            names.append(guest.displayName());
        return names;
    };
    // The order of the cases matters, as the people of earlier cases stay in the directory. The
    // contact sheet types no query and expects exactly three hits, so it goes first; the others
    // narrow to their own people with "bo" and "ca".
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
        // A new event per case starts with no guests, which the exact comparison with a single
        // added name relies on.
        const QUuid event = addEvent(QStringLiteral("Spring Dinner ") + QLatin1String(c.name));
        openAndLoad(event);
        const QStringList &people = c.people;
        std::unique_ptr<GuestSearchSheet> sheet = c.open(event, people);
        // Qt reports a focus widget only for the active window, so without this the focus checks
        // below could read null.
        sheet->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return c.found(*store); }));
        QCoreApplication::processEvents();

        // Back from [ CLOSE ]: the hits, as one stop.
        auto *close = sheet->findChild<QAbstractButton *>(QStringLiteral("closeSheet"));
        ASSERT_TRUE(close);
        close->setFocus(Qt::TabFocusReason);
        QTest::keyClick(close, Qt::Key_Backtab);
        // This pointer is used to the end of the case: keys go to the list itself, which must
        // outlive the rows it rebuilds after each add.
        QWidget *list = QApplication::focusWidget();
        ASSERT_TRUE(list);
        QAccessibleInterface *reading = QAccessible::queryAccessibleInterface(list);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->role(), QAccessible::List) << "Shift+Tab from [ CLOSE ] reaches " << list->metaObject()->className();
        EXPECT_FALSE(reading->text(QAccessible::Name).isEmpty()) << "the list is named";
        const QList<QAbstractButton *> adds = sheet->addButtons();
        // A button that took Tab focus would put each hit back into the Tab chain, and passing a
        // long list would take one press per row.
        EXPECT_TRUE(adds.size() == 3 && std::none_of(adds.cbegin(), adds.cend(), [](QAbstractButton *button) {
                        return bool(button->focusPolicy() & Qt::TabFocus);
                    })) << "no hit's [ ADD ] is a stop of its own";
        QStringList names;
        for (int i = 0; i < reading->childCount(); ++i)
            names.append(reading->child(i)->text(QAccessible::Name));
        // filter() matches part of a text, so a child may read more than the name, but the name
        // may appear in one child only.
        for (const QString &name : people)
            EXPECT_TRUE(names.filter(name).size() == 1) << name.toStdString() << " is read once among " << names.join(u'|').toStdString();

        // Down to the second hit, Return adds it; the focus stays on the list.
        QTest::keyClick(list, Qt::Key_Down);
        // The focus never moves to a row, so the list's description is where a screen reader
        // learns the current hit. It starts on the first one, which is why one Down gives index 1.
        EXPECT_TRUE(reading->text(QAccessible::Description).contains(people.at(1)))
            << "the list says its current hit: " << reading->text(QAccessible::Description).toStdString();
        QTest::keyClick(list, Qt::Key_Return);
        // Compared with the whole list, so that adding the first hit as well would fail.
        ASSERT_TRUE(waitUntil([&] { return c.added(*store) == QStringList{people.at(1)}; }));
        // The store can hold the guest before its row is built again. The next key has to meet the
        // new rows, so the row's own text is awaited too.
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
            // Three hits less the one added leaves two buttons.
            return left.size() == 2 && std::all_of(left.cbegin(), left.cend(), [](QAbstractButton *b) { return b->isVisible(); });
        }));
        QTest::keyClick(list, Qt::Key_Space);
        // Two guests are in by now and their order is not at issue, so only the name is looked
        // for.
        EXPECT_TRUE(waitUntil([&] { return c.added(*store).contains(people.at(2)); }));

        // Tab leaves the list at once.
        QTest::keyClick(list, Qt::Key_Tab);
        // The test came in from this button with Shift+Tab, so a single Tab must lead straight
        // back to it.
        EXPECT_EQ(QApplication::focusWidget(), close);
    }
}

// Sixty members against a page of 50: the first answer brings 50 and says there is more, the
// second brings the other 10 and says there is not.
TEST_F(GuestSheetsTest, AddContactPagesThroughLongResults)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    // Padding to two digits, "Member 00" to "Member 59", makes the order by name the same as the
    // order by number.
    for (int i = 0; i < 60; ++i)
        addMember(QStringLiteral("Member %1").arg(i, 2, 10, QLatin1Char('0')));
    auto sheet = show(std::make_unique<AddContactSheet>(*store, event));
    sheet->resize(540, 560);
    ASSERT_TRUE(waitUntil([&] { return !store->isLoadingEventContacts && !store->eventContactResults.isEmpty(); }));
    EXPECT_EQ(store->eventContactResults.size(), 50);
    EXPECT_TRUE(store->eventContactsHasMore);
    // Reports the last row as shown, as scrolling to it would, which is what asks for the next
    // page. The list then grows to 60, so a page is appended and does not replace the one before.
    sheet->model()->rowShown(store->eventContactResults.last().id());
    ASSERT_TRUE(waitUntil([&] { return store->eventContactResults.size() == 60 && !store->isLoadingMoreEventContacts; }));
    EXPECT_FALSE(store->eventContactsHasMore);
    // The offset is the number of rows already held.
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
    // "no" is in "Noah Lane" only; "n", typed further down, finds both members.
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.size() == 1; }));
    // The same backend search as in the contact sheet, but asking for up to 200 rows in one go.
    EXPECT_EQ(standIn.callsOf(kSearchContacts).last().value(QStringLiteral("p_limit")).toInt(), 200);
    sheet->model()->add(store->addGuestSearchResults.first());
    ASSERT_TRUE(waitUntil([&] { return store->guests.size() == 1; }));
    // Each sheet has its own wording: the contact sheet says "Guest added." for the same outcome.
    ASSERT_TRUE(waitUntil([&] { return sheet->messageText() == QStringLiteral("Guest added successfully."); }));
    EXPECT_TRUE(sheet->hitTexts().first().contains(QStringLiteral("ADDED")));
    typeInto(sheet->searchField(), QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.isEmpty(); }));
    // Lets the sheet show the empty result before the next query fills it again.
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
    // The id tells Nina apart twice: among the hits and inside the request that is to be refused.
    const QUuid nina(addMember(QStringLiteral("Nina Hart")).value(QStringLiteral("member_id")).toString());
    addMember(QStringLiteral("Noah Lane"));
    auto sheet = show(std::make_unique<AddGuestSheet>(*store, event));
    sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
    typeInto(sheet->searchField(), QStringLiteral("n"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingGuests && store->addGuestSearchResults.size() == 2; }));
    // A copy, so the hits picked below do not depend on what the adds do to the store's list.
    const QList<DirectorySearchResult> hits = store->addGuestSearchResults;
    // Dereferences the search result unchecked, which holds because the wait above made sure that
    // both members are among the hits.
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
    // The guest can be in the list before the write has ended. Reading the failure only after the
    // end covers whatever the successful add does to the messages.
    ASSERT_TRUE(waitUntil([&] { return !store->rosterWrite(EventsState::RosterWrite::addGuest).busy(); }));
    QCoreApplication::processEvents();
    // A refusal wiped by Noah's add becomes an empty string here and fails the next check, where
    // value() would throw.
    const QString failure = sheet->model()->messages().failure().value_or(QString());
    EXPECT_TRUE(failure.contains(QStringLiteral("Nina Hart"))) << failure.toStdString();
    EXPECT_FALSE(failure.contains(QStringLiteral("Noah Lane"))) << failure.toStdString();
}

TEST_F(GuestSheetsTest, AddLegacySheetWarnsAboutAContactWithoutAddress)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    addContact(QStringLiteral("Omar Field"), {{"talent_type", "photographer"}});
    // An explicit JSON null leaves this contact with no address; "o" finds both contacts, so the
    // sheet lists one of each sort.
    addContact(QStringLiteral("Olga Reyes"), {{"primary_email", QJsonValue()}});
    auto sheet = show(std::make_unique<AddLegacyGuestSheet>(*store, event));
    sheet->model()->setSearchDelay(std::chrono::milliseconds(10));
    typeInto(sheet->searchField(), QStringLiteral("o"));
    ASSERT_TRUE(waitUntil([&] { return !store->isSearchingLegacyContacts && store->addLegacySearchResults.size() == 2; }));
    // Looked up by its flag and not by its place, so the order of the hits does not matter.
    const auto olga = std::find_if(store->addLegacySearchResults.cbegin(), store->addLegacySearchResults.cend(),
                                   [](const LegacyContactSearchResult &hit) { return hit.hasEmail == false; });
    ASSERT_NE(olga, store->addLegacySearchResults.cend());
    sheet->model()->add(*olga);
    ASSERT_TRUE(waitUntil([&] { return store->legacyGuests.size() == 1; }));
    // A contact without an address is still added; the sheet only warns, and the test pins just
    // the beginning of that message.
    ASSERT_TRUE(waitUntil([&] { return sheet->messageText().startsWith(QStringLiteral("Added \u2014 but this contact")); }));
    // No address means no key in the request, neither null nor an empty string.
    EXPECT_FALSE(standIn.callsOf("orvo_tovel_add_legacy_guest").last().contains(QStringLiteral("p_invite_email")));
    // The same sheet is kept for both pictures, so they include the warning; a new one would open
    // without it.
    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveGuestListScreenshot(*sheet, QStringLiteral("add-legacy-") + mode));
    }
}

TEST_F(GuestSheetsTest, TheEventDetailPresentsTheSheetTheToolbarAsksFor)
{
    const QUuid event = addEvent(QStringLiteral("Spring Dinner"));
    openAndLoad(event);
    QWidget host;
    host.resize(900, 600);
    host.show();
    // Declared after the host so that it is destroyed first, while the widget it was given still
    // exists.
    GuestSheetsPresenter presenter(*store, &host);
    store->showAddContactSheet = true;
    // The presenter reacts to the store's notice and not to the bare field, so the flag alone
    // would show nothing.
    store->publish();
    ASSERT_TRUE(waitUntil([&] { return presenter.sheet(GuestSheetsPresenter::addContact)->isShown(); }));
    auto *sheet = qobject_cast<AddContactSheet *>(presenter.sheet(GuestSheetsPresenter::addContact)->content());
    ASSERT_NE(sheet, nullptr);
    // Closing from the sheet lowers the flag.
    emit sheet->closeRequested();
    // The close goes through the store: the sheet's signal lowers the flag, and the flag decides
    // whether the sheet is up. By the time it reads false the sheet must already be down, hence no
    // second wait.
    ASSERT_TRUE(waitUntil([&] { return !store->showAddContactSheet; }));
    EXPECT_FALSE(presenter.sheet(GuestSheetsPresenter::addContact)->isShown());
}

} // namespace
} // namespace orvo::test
