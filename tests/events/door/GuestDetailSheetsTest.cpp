#include "events/door/DoorTestSupport.h"

#include "backend/ReadOnlyGuardURLProtocol.h"
#include "design/sheet/SheetHost.h"
#include "design/time/MachineZone.h"
#include "events/service/EventsService.h"
#include "events/views/guestdetail/DietaryPreferences.h"
#include "events/views/guestdetail/GuestDetailKit.h"
#include "events/views/guestdetail/GuestDetailPresenter.h"
#include "events/views/guestdetail/GuestDetailSheet.h"
#include "events/views/guestdetail/LegacyGuestDetailModel.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTimeZone>
#include <QTest>

namespace orvo::test {
namespace {

// The visible widget of that name (a redraw leaves the old one hidden until it goes).
template <typename T>
T *shown(QWidget &root, const QString &name)
{
    for (T *child : root.findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

QString shownText(QWidget &root, const QString &name)
{
    QLabel *label = shown<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<missing>");
}

class GuestDetailSheetsTest : public DoorTest
{
protected:
    const EventGuest *memberGuest(const QString &name) const
    {
        for (const EventGuest &guest : store->guests) {
            if (guest.outDisplayName == name)
                return &guest;
        }
        return nullptr;
    }
    const LegacyEventGuest *legacyGuest(const QUuid &id) const
    {
        for (const LegacyEventGuest &guest : store->legacyGuests) {
            if (guest.id == id)
                return &guest;
        }
        return nullptr;
    }
    QJsonObject storedLegacy(const QUuid &id) { return *events->legacyGuest(uuidText(id)).row; }
    bool settle(const std::function<bool()> &done) { return waitUntil(done, kStandInFinishes); }
    static void click(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
};

// The member sheet reads its status from the member's invitation and follows
// an RSVP change made while it is open.
TEST_F(GuestDetailSheetsTest, MemberSheetFollowsRsvpChangesAndListsCompanions)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Spring Show"),
                                            QJsonObject{{QStringLiteral("collect_seating_preferences"), true}});
    QJsonObject ada = addGuest(eventId, QStringLiteral("Ada Lindqvist"));
    // The member's answers and one companion who came with her.
    for (QJsonObject &row : events->guests[localbackend::EventsStandIn::key(uuidText(eventId))]) {
        if (row.value(QStringLiteral("out_id")) == ada.value(QStringLiteral("out_id"))) {
            row.insert(QStringLiteral("out_dietary_preferences"), QJsonObject{{"vegan", true}, {"notes", "x"}});
            row.insert(QStringLiteral("out_seating_preference"), QStringLiteral("aisle"));
        }
    }
    events->guests[localbackend::EventsStandIn::key(uuidText(eventId))].append(QJsonObject{
        {"out_id", uuidText(QUuid::createUuid())}, {"out_event_id", uuidText(eventId)},
        {"out_guest_kind", "companion"}, {"out_parent_guest_id", ada.value(QStringLiteral("out_id"))},
        {"out_guest_name", "Max Lindqvist"}, {"out_checked_in_at", "2031-05-01T18:41:00Z"},
        {"out_dietary_preferences", QJsonObject{{"nut_allergy", true}, {"notes", "carries an injector"}}}});
    openAndLoad(eventId);
    const EventGuest *guest = memberGuest(QStringLiteral("Ada Lindqvist"));
    ASSERT_TRUE(guest);

    GuestDetailSheet sheet(*store, *guest, *store->selectedEvent, [] {});
    sheet.show();
    EXPECT_EQ(shownText(sheet, QStringLiteral("guestName")), QStringLiteral("ADA LINDQVIST"));
    EXPECT_EQ(sheet.detail().statusLabel, QStringLiteral("PENDING"));
    EXPECT_EQ(shownText(sheet, QStringLiteral("guestPreferencesNote")), QStringLiteral("Preferences visible after RSVP accepted"));
    EXPECT_EQ(sheet.detail().companions.size(), 1);
    EXPECT_EQ(shownText(sheet, QStringLiteral("guestCompanionNotes")), QStringLiteral("carries an injector"));

    await(store->setMemberRsvp(eventId, *guest->outMemberId, QStringLiteral("accepted")), kStandInFinishes);
    EXPECT_EQ(sheet.detail().statusLabel, QStringLiteral("ACCEPTED"));
    EXPECT_EQ(sheet.detail().statusTone, MemberGuestDetail::Tone::green);
    EXPECT_EQ(shownText(sheet, QStringLiteral("guestSeating")), QStringLiteral("Aisle"));
    EXPECT_TRUE(shown<QWidget>(sheet, QStringLiteral("dietaryChips")));

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(sheet, QStringLiteral("guest-detail-member-") + mode));
    }
}

TEST_F(GuestDetailSheetsTest, MemberStatusRules)
{
    const QUuid member = QUuid::createUuid();
    auto invitation = [&](std::optional<QString> status, QString lifecycle = QStringLiteral("issued")) {
        EventInvitation row;
        row.memberId = member;
        row.rsvpStatus = std::move(status);
        row.invitationLifecycle = lifecycle;
        return row;
    };
    EventGuest guest;
    guest.outId = QUuid::createUuid();
    guest.outMemberId = member;
    EventRow event;
    event.collectDietaryRequirements = true;
    struct Case
    {
        const char *name;
        QList<EventInvitation> invitations;
        QString label;
        MemberGuestDetail::Tone tone;
    };
    const Case cases[] = {
        {"no invitation", {}, QStringLiteral("NOT ISSUED"), MemberGuestDetail::Tone::muted},
        {"no answer", {invitation(std::nullopt)}, QStringLiteral("PENDING"), MemberGuestDetail::Tone::secondary},
        {"declined", {invitation(QStringLiteral("declined"))}, QStringLiteral("DECLINED"), MemberGuestDetail::Tone::red},
        {"letter case", {invitation(QStringLiteral("Accepted"))}, QStringLiteral("ACCEPTED"), MemberGuestDetail::Tone::secondary},
        {"the last issued one",
         {invitation(QStringLiteral("declined")), invitation(QStringLiteral("accepted")),
          invitation(QStringLiteral("pending"), QStringLiteral("draft"))},
         QStringLiteral("ACCEPTED"), MemberGuestDetail::Tone::green},
        {"else the first", {invitation(QStringLiteral("unavailable"), QStringLiteral("draft"))},
         QStringLiteral("UNAVAILABLE"), MemberGuestDetail::Tone::secondary},
    };
    for (const Case &c : cases) {
        const MemberGuestDetail detail = MemberGuestDetail::of(guest, event, c.invitations, {});
        EXPECT_EQ(detail.statusLabel, c.label) << c.name;
        EXPECT_EQ(detail.statusTone, c.tone) << c.name;
    }
    EventInvitation viewed = invitation(std::nullopt);
    viewed.decideLaterAt = QString();
    EXPECT_TRUE(MemberGuestDetail::of(guest, event, {viewed}, {}).viewedWithoutDecision);
    EXPECT_EQ(guestCheckInTimeText(QStringLiteral("2031-05-01T18:41:00.250Z"), std::nullopt),
              QStringLiteral("2031-05-01T18:41:00.250Z"));
    // On a computer whose clock reads the event's zone: no zone note.
    const MachineZone machine("Europe/Paris");
    EXPECT_EQ(guestCheckInTimeText(QStringLiteral("2031-05-01T18:41:00Z"), QStringLiteral("Europe/Paris")),
              QLocale().toString(QDateTime(QDate(2031, 5, 1), QTime(20, 41), QTimeZone("Europe/Paris")),
                                 QStringLiteral("MMM d, yyyy · h:mm AP")));
}

// Companions: a grant, a refusal told inside the sheet with the name kept,
// and a removal after its confirmation.
TEST_F(GuestDetailSheetsTest, LegacySheetGrantsAndRemovesCompanions)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"), QJsonObject{{QStringLiteral("companions_max"), 1}});
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    LegacyGuestDetailSheet sheet(*store, *legacyGuest(guestId), *store->selectedEvent, [] {});
    sheet.show();
    LegacyGuestDetailModel &model = sheet.model();

    for (const QString &name : {QStringLiteral("  Paul Host "), QStringLiteral("Marie Host")}) {
        click(shown<QWidget>(sheet, QStringLiteral("guestAddCompanion")));
        ASSERT_TRUE(settle([&] { return shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName")); }));
        QLineEdit *field = shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName"));
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return !model.isSavingCompanion(); }));
        QCoreApplication::processEvents();
    }
    // The first was granted (sent trimmed); the second is over the allowance.
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure)).first().value("p_name"),
              QStringLiteral("Paul Host"));
    ASSERT_EQ(model.currentGuest().decodedCompanions().size(), 1);
    EXPECT_EQ(model.sheetError(), QStringLiteral("This guest already brings as many companions as allowed."));
    ASSERT_TRUE(settle([&] { return shown<QLabel>(sheet, QStringLiteral("guestSheetError")) != nullptr; }));
    EXPECT_EQ(shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName"))->text(), QStringLiteral("Marie Host"));
    EXPECT_FALSE(store->legacyGuestsError);

    const QUuid paul = model.currentGuest().decodedCompanions().first().id;
    model.setHoveredCompanion(paul);
    model.askRemoveCompanion(paul);
    ASSERT_TRUE(settle([&] { return shown<QWidget>(sheet, QStringLiteral("companionConfirmRemove")) != nullptr; }));
    click(shown<QWidget>(sheet, QStringLiteral("companionConfirmRemove")));
    ASSERT_TRUE(settle([&] { return !model.isRemovingCompanion() && model.currentGuest().decodedCompanions().isEmpty(); }));
    EXPECT_FALSE(model.companionPendingRemoval());
}

// While the workspace takes no changes the sheet's writes are off, each
// saying why: a companion's [ SAVE ] (a name typed too), her [ REMOVE ],
// the dietary [ SAVE ] and the invitation address menu; typing once it
// takes them turns [ SAVE ] on.
TEST_F(GuestDetailSheetsTest, LegacySheetsWritesAreOffWhileTheWorkspaceTakesNoChanges)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    const QString companionId = uuidText(QUuid::createUuid());
    const QUuid guestId = addLegacyGuest(
        eventId, QStringLiteral("Dora Host"),
        QJsonObject{{QStringLiteral("companions"), QJsonArray{QJsonObject{{"id", companionId}, {"name", "Eli Host"}}}},
                    {QStringLiteral("emails"), QJsonArray{QJsonObject{{"label", "Work"}, {"email", "dora@work.test"}},
                                                          QJsonObject{{"label", "Home"}, {"email", "dora@home.test"}}}}});
    openAndLoad(eventId);
    struct ReadOnlyWhileHere
    {
        ReadOnlyWhileHere() { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(true); }
        ~ReadOnlyWhileHere() { ReadOnlyGuardURLProtocol::setWorkspaceReadOnly(false); }
    };
    auto readOnly = std::make_unique<ReadOnlyWhileHere>();
    LegacyGuestDetailSheet sheet(*store, *legacyGuest(guestId), *store->selectedEvent, [] {});
    sheet.show();
    LegacyGuestDetailModel &model = sheet.model();

    click(shown<QWidget>(sheet, QStringLiteral("guestAddCompanion")));
    ASSERT_TRUE(settle([&] { return shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName")); }));
    QTest::keyClicks(shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName")), QStringLiteral("Marie Host"));
    model.askRemoveCompanion(QUuid(companionId));
    click(shown<QWidget>(sheet, QStringLiteral("guestDietaryEdit")));
    ASSERT_TRUE(settle([&] {
        return shown<QWidget>(sheet, QStringLiteral("dietaryEditor")) && shown<QWidget>(sheet, QStringLiteral("companionConfirmRemove"));
    }));
    for (const char *name : {"guestCompanionSave", "companionConfirmRemove", "dietarySave", "guestEmailChoice"}) {
        QWidget *control = shown<QWidget>(sheet, QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
        EXPECT_EQ(control->toolTip(), QStringLiteral("This workspace is read-only.")) << name;
    }

    readOnly.reset();
    QTest::keyClicks(shown<QLineEdit>(sheet, QStringLiteral("guestCompanionName")), QStringLiteral("e"));
    EXPECT_TRUE(shown<QWidget>(sheet, QStringLiteral("guestCompanionSave"))->isEnabled());
}

// The dietary save sends the stored object with only the answers replaced;
// a failed save keeps the editor open with what was ticked.
TEST_F(GuestDetailSheetsTest, LegacyDietaryEditsMergeAndSurviveAFailure)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    const QString companionId = uuidText(QUuid::createUuid());
    const QUuid guestId = addLegacyGuest(
        eventId, QStringLiteral("Dora Host"),
        QJsonObject{{QStringLiteral("dietary_preferences"), QJsonObject{{"vegan", true}, {"notes", "no coriander"}}},
                    {QStringLiteral("companions"),
                     QJsonArray{QJsonObject{{"id", companionId}, {"name", "Eli Host"},
                                            {"dietary_preferences", QJsonObject{{"notes", "allergic to bees"}}}}}}});
    openAndLoad(eventId);
    LegacyGuestDetailSheet sheet(*store, *legacyGuest(guestId), *store->selectedEvent, [] {});
    sheet.show();
    LegacyGuestDetailModel &model = sheet.model();

    click(shown<QWidget>(sheet, QStringLiteral("guestDietaryEdit")));
    ASSERT_TRUE(settle([&] { return shown<QWidget>(sheet, QStringLiteral("dietaryEditor")) != nullptr; }));
    EXPECT_EQ(model.primarySelection(), QSet<QString>{QStringLiteral("vegan")});
    click(shown<QWidget>(sheet, QStringLiteral("dietaryOption-vegan")));
    click(shown<QWidget>(sheet, QStringLiteral("dietaryOption-halal")));

    standIn.fail(QString::fromLatin1(EventsService::kSetLegacyGuestDietaryProcedure), QStringLiteral("XX000"),
                 QStringLiteral("down"));
    click(shown<QWidget>(sheet, QStringLiteral("dietarySave")));
    ASSERT_TRUE(settle([&] { return !model.isSavingDietary() && model.sheetError(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(model.editingPrimaryDietary()) << "the editor stays open";
    EXPECT_EQ(model.primarySelection(), QSet<QString>{QStringLiteral("halal")});
    EXPECT_TRUE(shown<QLabel>(sheet, QStringLiteral("guestSheetError")));
    EXPECT_FALSE(store->legacyGuestsError);

    // The stand-in takes the next save, once the workspace recovered from the 500.
    localbackend::EventsStandIn::install(standIn.backend(), events);
    recoverWorkspace();
    click(shown<QWidget>(sheet, QStringLiteral("dietarySave")));
    ASSERT_TRUE(settle([&] { return !model.isSavingDietary() && !model.editingPrimaryDietary(); }));
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kSetLegacyGuestDietaryProcedure)).last(),
              (QJsonObject{{"p_legacy_guest_id", uuidText(guestId)},
                           {"p_dietary", QJsonObject{{"halal", true}, {"notes", "no coriander"}}}}));
    EXPECT_EQ(storedLegacy(guestId).value(QStringLiteral("dietary_preferences")),
              QJsonValue(QJsonObject{{"halal", true}, {"notes", "no coriander"}}));
    EXPECT_FALSE(model.sheetError());

    // A companion's answers carry its id and keep its notes.
    model.editCompanionDietary(QUuid(companionId));
    model.setCompanionSelection({QStringLiteral("kosher")});
    await(model.saveDietary(QUuid(companionId)), kStandInFinishes);
    EXPECT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kSetLegacyGuestDietaryProcedure)).last(),
              (QJsonObject{{"p_legacy_guest_id", uuidText(guestId)},
                           {"p_companion_id", companionId},
                           {"p_dietary", QJsonObject{{"kosher", true}, {"notes", "allergic to bees"}}}}));
    EXPECT_FALSE(model.editingCompanionId());
}

// A colleague gives an answer the roster had not read while the operator's
// editor is open: the save is refused and the editor stays as ticked. The
// roster has read that answer since, but the editor still shows what it
// opened on: its next save is refused too, never replacing the colleague's
// answer it never showed; opened again, it shows it and its save keeps it.
TEST_F(GuestDetailSheetsTest, AnEditorKeptThroughARefusalNeverReplacesTheAnswerItNeverShowed)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"),
                                         QJsonObject{{QStringLiteral("dietary_preferences"), QJsonObject{}}});
    openAndLoad(eventId);
    LegacyGuestDetailSheet sheet(*store, *legacyGuest(guestId), *store->selectedEvent, [] {});
    sheet.show();
    LegacyGuestDetailModel &model = sheet.model();
    const QString setDietary = QString::fromLatin1(EventsService::kSetLegacyGuestDietaryProcedure);
    const auto save = [&] {
        click(shown<QWidget>(sheet, QStringLiteral("dietarySave")));
        return settle([&] { return !model.isSavingDietary(); });
    };

    click(shown<QWidget>(sheet, QStringLiteral("guestDietaryEdit")));
    ASSERT_TRUE(settle([&] { return shown<QWidget>(sheet, QStringLiteral("dietaryEditor")) != nullptr; }));
    click(shown<QWidget>(sheet, QStringLiteral("dietaryOption-vegan")));
    const QJsonObject colleagues{{"vegetarian", true}};
    events->legacyGuest(uuidText(guestId)).row->insert(QStringLiteral("dietary_preferences"), colleagues);

    ASSERT_TRUE(save());
    EXPECT_TRUE(standIn.callsOf(setDietary).isEmpty());
    EXPECT_TRUE(model.sheetError()) << "refused, saying why";
    await(store->loadLegacyGuests(eventId), kStandInFinishes);
    ASSERT_EQ(dietaryObject(legacyGuest(guestId)->dietaryPreferences), colleagues)
        << "the roster reads the colleague's answer";
    ASSERT_TRUE(model.editingPrimaryDietary());
    EXPECT_EQ(model.primarySelection(), QSet<QString>{QStringLiteral("vegan")}) << "the editor stays as ticked";

    click(shown<QWidget>(sheet, QStringLiteral("dietaryOption-vegan")));
    ASSERT_TRUE(save());
    EXPECT_TRUE(standIn.callsOf(setDietary).isEmpty());
    EXPECT_TRUE(model.sheetError());
    EXPECT_EQ(storedLegacy(guestId).value(QStringLiteral("dietary_preferences")), QJsonValue(colleagues));

    model.cancelPrimaryDietary();
    ASSERT_TRUE(settle([&] { return shown<QWidget>(sheet, QStringLiteral("guestDietaryEdit")) != nullptr; }));
    click(shown<QWidget>(sheet, QStringLiteral("guestDietaryEdit")));
    ASSERT_TRUE(settle([&] { return shown<QWidget>(sheet, QStringLiteral("dietaryEditor")) != nullptr; }));
    EXPECT_EQ(model.primarySelection(), QSet<QString>{QStringLiteral("vegetarian")});
    click(shown<QWidget>(sheet, QStringLiteral("dietaryOption-vegan")));
    ASSERT_TRUE(save());
    EXPECT_FALSE(model.sheetError());
    EXPECT_EQ(storedLegacy(guestId).value(QStringLiteral("dietary_preferences")),
              QJsonValue(QJsonObject{{"vegan", true}, {"vegetarian", true}}));
}

// Another guest's refusal stands on the legacy guests' line, named: a
// guest's sheet tells only what its own presses came to, whatever ends.
TEST_F(GuestDetailSheetsTest, LegacySheetTellsOnlyItsOwnGuestsWord)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"), QJsonObject{{QStringLiteral("companions_max"), 1}});
    const auto withCompanion = [](const QString &name, QJsonObject extra) {
        extra.insert(QStringLiteral("companions"),
                     QJsonArray{QJsonObject{{"id", uuidText(QUuid::createUuid())}, {"name", name}}});
        return extra;
    };
    const QUuid dora = addLegacyGuest(eventId, QStringLiteral("Dora Host"), withCompanion(QStringLiteral("Paul Host"), {}));
    const QUuid eve = addLegacyGuest(
        eventId, QStringLiteral("Eve Lark"),
        withCompanion(QStringLiteral("Sam Lark"),
                      {{QStringLiteral("emails"), QJsonArray{QJsonObject{{"label", "Work"}, {"email", "eve@work.test"}},
                                                             QJsonObject{{"label", "Home"}, {"email", "eve@home.test"}}}}}));
    openAndLoad(eventId);
    const QString overAllowance = QStringLiteral("This guest already brings as many companions as allowed.");
    await(store->addCompanion(eventId, dora, QStringLiteral("Marie Host")), kStandInFinishes);
    ASSERT_EQ(store->legacyGuestActionError, overAllowance);

    LegacyGuestDetailSheet sheet(*store, *legacyGuest(eve), *store->selectedEvent, [] {});
    sheet.show();
    LegacyGuestDetailModel &model = sheet.model();
    const QUuid sam = model.currentGuest().decodedCompanions().first().id;
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>()> press;
        std::optional<QString> word;
    };
    const Case cases[] = {
        {"an address chosen", [&] { return model.chooseInviteEmail(QStringLiteral("eve@home.test")); }, std::nullopt},
        {"a companion over the allowance",
         [&] {
             model.openAddCompanion();
             model.setNewCompanionName(QStringLiteral("Kim Lark"));
             return model.addCompanion();
         },
         overAllowance},
        {"a companion's removal refused",
         [&] {
             standIn.fail(QString::fromLatin1(EventsService::kRemoveLegacyCompanionProcedure), QStringLiteral("P0001"),
                          QStringLiteral("Not allowed."));
             return model.removeCompanion(sam);
         },
         QString::fromLatin1(WriteOutcome::kNotSavedText)},
        {"the Directory review refused", [&] { return model.addToDirectory(); },
         QStringLiteral("The contact could not be added to your Directory.")},
    };
    for (const Case &c : cases) {
        await(c.press(), kStandInFinishes);
        QCoreApplication::processEvents();
        EXPECT_EQ(model.sheetError(), c.word) << c.name << ": " << model.sheetError().value_or(QString()).toStdString();
        if (c.word)
            EXPECT_EQ(shownText(sheet, QStringLiteral("guestSheetError")), *c.word) << c.name;
        EXPECT_TRUE(store->legacyGuestActionError.value_or(QString()).contains(QStringLiteral("Dora Host: ") + overAllowance))
            << c.name << ": the guest list still names the other guest's refusal";
    }
}

// The invitation address, the Directory review and the presentation by the
// store's choice of guest.
TEST_F(GuestDetailSheetsTest, LegacyAddressReviewAndPresentation)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    const QUuid guestId = addLegacyGuest(
        eventId, QStringLiteral("Ines & Co"),
        QJsonObject{{QStringLiteral("directory_status"), QStringLiteral("pending_review")},
                    {QStringLiteral("added_via_share_id"), uuidText(QUuid::createUuid())},
                    {QStringLiteral("added_by_collaborator_name"), QStringLiteral("Lou")},
                    {QStringLiteral("emails"), QJsonArray{QJsonObject{{"label", "Work"}, {"email", "ines@work.test"}},
                                                          QJsonObject{{"label", "Home"}, {"email", "ines@home.test"}}}}});
    openAndLoad(eventId);

    QWidget host;
    host.resize(900, 700);
    host.show();
    GuestDetailPresenter presenter(&host, *store, nullptr);
    store->selectedLegacyGuestId = guestId;
    store->publish();
    ASSERT_TRUE(presenter.legacySheet()->isShown());
    auto *sheet = qobject_cast<LegacyGuestDetailSheet *>(presenter.legacySheet()->content());
    ASSERT_TRUE(sheet);
    LegacyGuestDetailModel &model = sheet->model();
    EXPECT_EQ(shownText(*sheet, QStringLiteral("guestName")), QStringLiteral("INES & CO"));
    EXPECT_EQ(shownText(*sheet, QStringLiteral("guestReviewSentence")),
              QStringLiteral("Added by Lou. Review and add to your Directory to keep this contact."));

    await(model.chooseInviteEmail(QStringLiteral("ines@home.test")), kStandInFinishes);
    await(model.chooseInviteEmail(QStringLiteral("ines@work.test")), kStandInFinishes);
    const QList<QJsonObject> sent = standIn.callsOf(QString::fromLatin1(EventsService::kSetLegacyGuestInviteEmailProcedure));
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].value("p_invite_email"), QStringLiteral("ines@home.test"));
    EXPECT_FALSE(sent[1].contains("p_invite_email")) << "the first address clears the choice";

    for (const QString &mode : {QStringLiteral("dark"), QStringLiteral("light")}) {
        EventsThemeScope theme(mode);
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveEventsScreenshot(*sheet, QStringLiteral("guest-detail-legacy-") + mode));
    }

    click(shown<QWidget>(*sheet, QStringLiteral("guestAddToDirectory")));
    ASSERT_TRUE(settle([&] { return !model.isConfirmingDirectory(); }));
    EXPECT_EQ(model.currentGuest().directoryStatus, QStringLiteral("active"));
    // Confirming again is refused: the sheet says so.
    await(model.addToDirectory(), kStandInFinishes);
    EXPECT_EQ(model.sheetError(), QStringLiteral("The contact could not be added to your Directory."));

    // Closing the sheet clears the store's choice.
    presenter.legacySheet()->dialog()->reject();
    EXPECT_FALSE(store->selectedLegacyGuestId);
}

// A guest taken off the event meanwhile (a removal whose answer was lost)
// is still open on her sheet: [ ADD TO DIRECTORY ] takes her contact in,
// and the sheet stops asking for it, though the list read after it no
// longer holds her.
TEST_F(GuestDetailSheetsTest, ASheetWhoseGuestLeftTheListShowsHerTakenIn)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    const QUuid guestId = addLegacyGuest(
        eventId, QStringLiteral("Ines & Co"),
        QJsonObject{{QStringLiteral("directory_status"), QStringLiteral("pending_review")},
                    {QStringLiteral("added_via_share_id"), uuidText(QUuid::createUuid())},
                    {QStringLiteral("added_by_collaborator_name"), QStringLiteral("Lou")}});
    openAndLoad(eventId);
    QWidget host;
    host.resize(900, 700);
    host.show();
    GuestDetailPresenter presenter(&host, *store, nullptr);
    store->selectedLegacyGuestId = guestId;
    store->publish();
    ASSERT_TRUE(presenter.legacySheet()->isShown());
    auto *sheet = qobject_cast<LegacyGuestDetailSheet *>(presenter.legacySheet()->content());
    ASSERT_TRUE(sheet);
    ASSERT_NE(shown<QWidget>(*sheet, QStringLiteral("guestDirectoryReview")), nullptr);

    const localbackend::EventsStandIn::LegacyGuestAt at = events->legacyGuest(uuidText(guestId));
    ASSERT_TRUE(at.row);
    const QString contactId = at.row->value(QStringLiteral("legacy_contact_id")).toString();
    QList<QJsonObject> &rows = events->legacyGuests[at.eventId];
    rows.removeIf([&](const QJsonObject &row) {
        return row.value(QStringLiteral("id")).toString().compare(uuidText(guestId), Qt::CaseInsensitive) == 0;
    });

    click(shown<QWidget>(*sheet, QStringLiteral("guestAddToDirectory")));
    ASSERT_TRUE(settle([&] { return !sheet->model().isConfirmingDirectory() && !store->isLoadingLegacyGuests; }));
    ASSERT_EQ(legacyGuest(guestId), nullptr) << "the list read after the press no longer holds her";
    ASSERT_EQ(standIn.callsOf(QString::fromLatin1(EventsService::kConfirmDirectoryContactProcedure)).size(), 1);
    ASSERT_FALSE(contactId.isEmpty());
    EXPECT_FALSE(sheet->model().sheetError());
    QCoreApplication::processEvents();
    EXPECT_EQ(shown<QWidget>(*sheet, QStringLiteral("guestDirectoryReview")), nullptr) << "taken in, not asked again";
}

// A guest a colleague took off the event while her sheet is open: the sheet
// stays on the copy it opened with and says she is no longer on the list;
// what the operator typed or ticked stays, every write is off with that
// reason, and Return in the companion field sends nothing. A member's sheet
// says it too.
TEST_F(GuestDetailSheetsTest, ASheetWhoseGuestLeftTheListSaysSoAndKeepsWhatWasTyped)
{
    const QString gone = QString::fromLatin1(EventsState::kRevealedGuestGoneText);
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"));
    const QString companionId = uuidText(QUuid::createUuid());
    const QUuid guestId = addLegacyGuest(
        eventId, QStringLiteral("Dora Host"),
        QJsonObject{{QStringLiteral("directory_status"), QStringLiteral("pending_review")},
                    {QStringLiteral("companions"), QJsonArray{QJsonObject{{"id", companionId}, {"name", "Eli Host"}}}},
                    {QStringLiteral("emails"), QJsonArray{QJsonObject{{"label", "Work"}, {"email", "dora@work.test"}},
                                                          QJsonObject{{"label", "Home"}, {"email", "dora@home.test"}}}}});
    const QJsonObject member = addGuest(eventId, QStringLiteral("Ada Lindqvist"));
    openAndLoad(eventId);
    QWidget host;
    host.resize(900, 700);
    host.show();
    GuestDetailPresenter presenter(&host, *store, nullptr);
    store->selectedLegacyGuestId = guestId;
    store->publish();
    ASSERT_TRUE(presenter.legacySheet()->isShown());
    auto *sheet = qobject_cast<LegacyGuestDetailSheet *>(presenter.legacySheet()->content());
    ASSERT_TRUE(sheet);
    LegacyGuestDetailModel &model = sheet->model();
    EXPECT_EQ(shown<QLabel>(*sheet, QStringLiteral("guestGoneNote")), nullptr) << "on the list: nothing said";

    // Mid-way through: a companion's name typed, answers ticked, a removal asked.
    click(shown<QWidget>(*sheet, QStringLiteral("guestAddCompanion")));
    ASSERT_TRUE(settle([&] { return shown<QLineEdit>(*sheet, QStringLiteral("guestCompanionName")); }));
    QTest::keyClicks(shown<QLineEdit>(*sheet, QStringLiteral("guestCompanionName")), QStringLiteral("Marie Host"));
    click(shown<QWidget>(*sheet, QStringLiteral("guestDietaryEdit")));
    ASSERT_TRUE(settle([&] { return shown<QWidget>(*sheet, QStringLiteral("dietaryOption-halal")) != nullptr; }));
    click(shown<QWidget>(*sheet, QStringLiteral("dietaryOption-halal")));
    model.askRemoveCompanion(QUuid(companionId));

    // A colleague removes her; the list is read again.
    events->legacyGuests[localbackend::EventsStandIn::key(uuidText(eventId))].removeIf([&](const QJsonObject &row) {
        return row.value(QStringLiteral("id")).toString().compare(uuidText(guestId), Qt::CaseInsensitive) == 0;
    });
    await(store->loadLegacyGuests(eventId), kStandInFinishes);
    ASSERT_EQ(legacyGuest(guestId), nullptr);
    ASSERT_TRUE(settle([&] { return shown<QLabel>(*sheet, QStringLiteral("guestGoneNote")) != nullptr; }));
    EXPECT_TRUE(presenter.legacySheet()->isShown()) << "the sheet stays on the copy it opened with";
    EXPECT_EQ(shownText(*sheet, QStringLiteral("guestGoneNote")), gone);
    EXPECT_EQ(shownText(*sheet, QStringLiteral("guestName")), QStringLiteral("DORA HOST"));
    EXPECT_EQ(shown<QLineEdit>(*sheet, QStringLiteral("guestCompanionName"))->text(), QStringLiteral("Marie Host"));
    EXPECT_TRUE(sheet->holdsInput());
    EXPECT_EQ(model.primarySelection(), QSet<QString>{QStringLiteral("halal")});
    for (const char *name : {"guestCompanionSave", "dietarySave", "companionConfirmRemove", "guestAddToDirectory",
                             "guestEmailChoice"}) {
        QWidget *control = shown<QWidget>(*sheet, QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->isEnabled()) << name;
        EXPECT_EQ(control->toolTip(), gone) << name;
    }
    const qsizetype sentBefore = standIn.rpcRequests(QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure)).size();
    QTest::keyClick(shown<QLineEdit>(*sheet, QStringLiteral("guestCompanionName")), Qt::Key_Return);
    await(model.saveDietary(std::nullopt), kStandInFinishes);
    QCoreApplication::processEvents();
    EXPECT_EQ(standIn.rpcRequests(QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure)).size(), sentBefore);
    EXPECT_TRUE(standIn.callsOf(QString::fromLatin1(EventsService::kSetLegacyGuestDietaryProcedure)).isEmpty());
    EXPECT_EQ(shown<QLineEdit>(*sheet, QStringLiteral("guestCompanionName"))->text(), QStringLiteral("Marie Host"));

    // The member's sheet says it too once her row is gone from the list read.
    const EventGuest *ada = memberGuest(QStringLiteral("Ada Lindqvist"));
    ASSERT_TRUE(ada);
    GuestDetailSheet memberSheet(*store, *ada, *store->selectedEvent, [] {});
    memberSheet.show();
    EXPECT_EQ(shown<QLabel>(memberSheet, QStringLiteral("guestGoneNote")), nullptr);
    events->guests[localbackend::EventsStandIn::key(uuidText(eventId))].removeIf([&](const QJsonObject &row) {
        return row.value(QStringLiteral("out_id")) == member.value(QStringLiteral("out_id"));
    });
    await(store->loadGuests(eventId), kStandInFinishes);
    ASSERT_EQ(memberGuest(QStringLiteral("Ada Lindqvist")), nullptr);
    EXPECT_EQ(shownText(memberSheet, QStringLiteral("guestGoneNote")), gone);
    EXPECT_EQ(shownText(memberSheet, QStringLiteral("guestName")), QStringLiteral("ADA LINDQVIST"));
}

} // namespace
} // namespace orvo::test
