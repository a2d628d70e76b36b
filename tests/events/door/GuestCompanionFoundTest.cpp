// A guest's sheet whose "+1" answer was lost: beside a companion of the name
// nothing proves is the add's (another desk's may be equal), the sheet keeps
// the name, says so and asks, keeping the one found or adding another; a
// name typed over an add left unclear is not sent on top of the one that
// add made.
#include "events/door/DoorTestSupport.h"

#include "events/service/EventsService.h"
#include "events/views/guestdetail/LegacyGuestDetailModel.h"
#include "events/views/guestdetail/LegacyGuestDetailSheet.h"
#include "localbackend/Fault.h"
#include "support/WriteFaultDetail.h"
#include "workspace/WriteOutcome.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

namespace orvo::test {
namespace {

template <typename T>
T *shownIn(QWidget &root, const QString &name)
{
    for (T *child : root.findChildren<T *>(name)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

class GuestCompanionFoundTest : public DoorTest
{
protected:
    const LegacyEventGuest *legacyGuest(const QUuid &id) const
    {
        for (const LegacyEventGuest &guest : store->legacyGuests) {
            if (guest.id == id)
                return &guest;
        }
        return nullptr;
    }
    QStringList companionNames(const QUuid &id)
    {
        QStringList names;
        for (const QJsonValue &c : events->legacyGuest(uuidText(id)).row->value(QStringLiteral("companions")).toArray())
            names.append(c.toObject().value(QStringLiteral("name")).toString());
        return names;
    }
    qsizetype addsSent() const { return standIn.rpcRequests(QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure)).size(); }
    static void press(QWidget *widget)
    {
        ASSERT_TRUE(widget);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Types the name into the sheet's field (opened when it is not) and presses Return.
    static void typeAndSave(LegacyGuestDetailSheet &sheet, const QString &name)
    {
        if (!shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName")))
            press(shownIn<QWidget>(sheet, QStringLiteral("guestAddCompanion")));
        ASSERT_TRUE(waitUntil([&] { return shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName")); }, kStandInFinishes));
        QLineEdit *field = shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName"));
        field->selectAll();
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(GuestCompanionFoundTest, ALostAddBesideAnEqualCompanionAsksAndTheAnswerIsTaken)
{
    const struct
    {
        const char *what;
        const char *button;
        QStringList after;
        qsizetype sent;
    } cases[] = {
        {"kept as the one added", "guestCompanionKeepFound", {QStringLiteral("Marie & Co")}, 1},
        {"another added beside it", "guestCompanionAddAnother", {QStringLiteral("Marie & Co"), QStringLiteral("Marie & Co")}, 2},
    };
    const QString add = QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"), QJsonObject{{QStringLiteral("companions_max"), 4}});
        const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
        openAndLoad(eventId);
        LegacyGuestDetailSheet sheet(*store, *legacyGuest(guestId), *store->selectedEvent, [] {});
        sheet.show();
        const qsizetype before = addsSent();
        // Lost before it was made; another desk adds her "Marie & Co" as the check reads.
        standIn.addFault(StandIn::rpcMatch(add), localbackend::Fault::status(504));
        standIn.suspendNext(QString::fromLatin1(EventsService::kLegacyGuestsProcedure));
        typeAndSave(sheet, QStringLiteral("Marie & Co"));
        ASSERT_TRUE(standIn.waitForSuspended());
        localbackend::EventsStandIn::LegacyGuestAt at = events->legacyGuest(uuidText(guestId));
        QJsonArray companions = at.row->value(QStringLiteral("companions")).toArray();
        companions.append(QJsonObject{{QStringLiteral("id"), uuidText(QUuid::createUuid()).toLower()},
                                      {QStringLiteral("name"), QStringLiteral("Marie & Co")}});
        at.row->insert(QStringLiteral("companions"), companions);
        standIn.releaseSuspended();
        ASSERT_TRUE(waitUntil([&] { return !sheet.model().isSavingCompanion() && sheet.model().sheetError(); }, kStandInFinishes));
        standIn.clearFaults();
        if (appState().sessionGate() == TovelSessionGate::recovering)
            await(appState().handleRecovered(), kStandInFinishes);

        EXPECT_EQ(sheet.model().sheetError(), std::optional<QString>(EventsState::equalFoundText(1)));
        ASSERT_TRUE(waitUntil([&] { return shownIn<QAbstractButton>(sheet, QString::fromLatin1(c.button)); }, kStandInFinishes));
        for (const char *name : {"guestCompanionKeepFound", "guestCompanionAddAnother"}) {
            QAbstractButton *choice = shownIn<QAbstractButton>(sheet, QString::fromLatin1(name));
            ASSERT_TRUE(choice) << name;
            EXPECT_TRUE(choice->isEnabled()) << name;
            EXPECT_FALSE(choice->accessibleName().isEmpty()) << name;
        }
        EXPECT_EQ(shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName"))->text(), QStringLiteral("Marie & Co"))
            << "the name stays typed";
        EXPECT_EQ(addsSent() - before, 1);

        press(shownIn<QWidget>(sheet, QString::fromLatin1(c.button)));
        ASSERT_TRUE(waitUntil([&] { return !sheet.model().isAddingCompanion(); }, kStandInFinishes))
            << sheet.model().sheetError().value_or(QString()).toStdString();
        EXPECT_FALSE(sheet.model().sheetError());
        EXPECT_EQ(companionNames(guestId), c.after);
        EXPECT_EQ(addsSent() - before, c.sent);
    }
}

// An add whose answer was lost after it was made, its check failing too;
// another name typed and saved: the earlier add is found made, the new name
// stays in the field unsent and the sheet says so; saved again, it is one more.
TEST_F(GuestCompanionFoundTest, ANameTypedOverALostAddIsNotSentOnTopOfIt)
{
    const QUuid eventId = addCompanionEvent(QStringLiteral("Gala"), QJsonObject{{QStringLiteral("companions_max"), 4}});
    const QUuid guestId = addLegacyGuest(eventId, QStringLiteral("Dora Host"));
    openAndLoad(eventId);
    LegacyGuestDetailSheet sheet(*store, *legacyGuest(guestId), *store->selectedEvent, [] {});
    sheet.show();
    standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kAddLegacyCompanionProcedure)),
                     localbackend::Fault::applyThenRespond(write_fault_detail::postgrestError(504, "", "Gateway time-out.")));
    const quint64 readFails =
        standIn.addFault(StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyGuestsProcedure)), localbackend::Fault::status(503));
    typeAndSave(sheet, QStringLiteral("Ann Plus"));
    ASSERT_TRUE(waitUntil([&] { return !sheet.model().isSavingCompanion() && sheet.model().sheetError(); }, kStandInFinishes));
    EXPECT_EQ(sheet.model().sheetError(), std::optional<QString>(QString::fromUtf8(WriteOutcome::kUnclearText)));
    standIn.removeFault(readFails);
    standIn.clearFaults();
    if (appState().sessionGate() == TovelSessionGate::recovering)
        await(appState().handleRecovered(), kStandInFinishes);
    const qsizetype sent = addsSent();

    typeAndSave(sheet, QStringLiteral("Anna Plus"));
    ASSERT_TRUE(waitUntil([&] { return !sheet.model().isSavingCompanion() && sheet.model().sheetError(); }, kStandInFinishes));
    EXPECT_EQ(sheet.model().sheetError(),
              std::optional<QString>(LegacyGuestDetailModel::companionAddedBeforeText(QStringLiteral("Ann Plus"), false,
                                                                                      QStringLiteral("Anna Plus"))));
    EXPECT_EQ(addsSent(), sent) << "nothing sent on top of the add found made";
    EXPECT_EQ(companionNames(guestId), QStringList{QStringLiteral("Ann Plus")});
    ASSERT_TRUE(shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName")));
    EXPECT_EQ(shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName"))->text(), QStringLiteral("Anna Plus"))
        << "what was typed stays";

    QTest::keyClick(shownIn<QLineEdit>(sheet, QStringLiteral("guestCompanionName")), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !sheet.model().isAddingCompanion(); }, kStandInFinishes));
    EXPECT_EQ(companionNames(guestId), (QStringList{QStringLiteral("Ann Plus"), QStringLiteral("Anna Plus")}))
        << "saved again, it is one more by the operator's say";
    EXPECT_EQ(addsSent(), sent + 1);
}

} // namespace
} // namespace orvo::test
