// The events mail's paged reads in the paging table (see
// support/PagingTable.h): the legacy invitations' status, the save-the-date
// guest signals and recipients, and the seated legacy guests a seating mail
// reaches, around and past the row cap, with records made and removed
// between two pages.
#include "events/service/EventsServiceTestSupport.h"

#include "localbackend/events/EventMailStandIn.h"
#include "support/PagingTable.h"

#include <QJsonArray>

#include <functional>

namespace orvo::test {
namespace {

// The most rows one answer of the stand-in carries.
constexpr int kMailRowCap = 1000;

class EventMailPagingTest : public EventsServiceTest
{
protected:
    void SetUp() override
    {
        EventsServiceTest::SetUp();
        mail = std::make_shared<localbackend::EventMailStandIn>(kEventsTenant);
        localbackend::EventMailStandIn::install(*backend, mail);
        event = addEvent(QStringLiteral("Long Table"), QStringLiteral("2026-10-02T19:00:00Z"));
    }

    static QString newId() { return uuidText(QUuid::createUuid()).toLower(); }

public:
    // The records of each list, as the stand-in's own adds shape them.
    QJsonObject invitationRow(const QString &id) const
    {
        return {{"invitation_id", id},
                {"event_id", uuidText(event)},
                {"legacy_guest_id", newId()},
                {"legacy_contact_id", newId()},
                {"invite_token", QStringLiteral("tok-") + id},
                {"delivery_status", "pending"},
                {"recipient_email", QStringLiteral("%1@example.test").arg(id)}};
    }

    QJsonObject signalRow(const QString &id) const
    {
        return {{"event_id", uuidText(event)}, {"track", "legacy"}, {"guest_id", id}, {"has_std_token", true}};
    }

    // A seated legacy guest with an address.
    QJsonObject legacyGuestRow(const QString &id) const
    {
        return {{"id", id},
                {"event_id", uuidText(event)},
                {"legacy_contact_id", newId()},
                {"seat_label", "T1"},
                {"recipient_name", "Guest"},
                {"recipient_email", QStringLiteral("%1@example.test").arg(id)}};
    }

protected:
    // A row over one of the mail stand-in's lists, read in the list's own
    // order (the seated guests by id): a record made between pages comes first.
    PagingTableRow row(const char *name, localbackend::RequestMatch pages, QList<QJsonObject> localbackend::EventMailStandIn::*list,
                       QJsonObject (EventMailPagingTest::*make)(const QString &) const, const char *idField,
                       std::function<QCoro::Task<QStringList>()> read)
    {
        const auto add = [this, list, make](const QString &id, bool first) {
            QList<QJsonObject> &rows = (*mail).*list;
            if (first)
                rows.prepend((this->*make)(id));
            else
                rows.append((this->*make)(id));
            return id;
        };
        return {name,
                std::move(pages),
                [this, add](int count) {
                    QStringList made;
                    for (int i = 0; i < count; ++i)
                        made.append(add(newId(), false));
                    mail->publishTables(*backend);
                    return made;
                },
                std::move(read),
                [this, add] {
                    const QString made = add(QStringLiteral("00000000-0000-4000-8000-%1").arg(++first, 12, 10, QLatin1Char('0')), true);
                    mail->publishTables(*backend);
                    return made;
                },
                kMailRowCap,
                [this, list, idField](const QString &id) {
                    ((*mail).*list).removeIf([&](const QJsonObject &r) {
                        return r.value(QLatin1String(idField)).toString().toLower() == id;
                    });
                    mail->publishTables(*backend);
                }};
    }

    template <typename Row, typename Id>
    static QCoro::Task<QStringList> ids(QCoro::Task<QList<Row>> reading, Id id)
    {
        const QList<Row> rows = co_await std::move(reading);
        QStringList out;
        for (const Row &row : rows)
            out.append(uuidText(id(row)).toLower());
        co_return out;
    }

    // The guests the stand-in's seat mails reached after its first `from` mails.
    QStringList seatMailed(qsizetype from) const
    {
        QStringList out;
        for (qsizetype i = from; i < mail->mails.size(); ++i) {
            if (mail->mails.at(i).function == QLatin1String(EventsService::kSendSeatAssignmentFunction))
                out.append(mail->mails.at(i).recipient.toLower());
        }
        return out;
    }

    std::shared_ptr<localbackend::EventMailStandIn> mail;
    QUuid event;
    int first = 0;
};

TEST_F(EventMailPagingTest, WhatTheMailsReadListsEachRecordOnce)
{
    const QList<PagingTableRow> rows{
        row("legacy invitations' status",
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kLegacyInvitationStatusProcedure)),
            &localbackend::EventMailStandIn::legacyInvitations, &EventMailPagingTest::invitationRow, "invitation_id",
            [this] {
                return ids(service().fetchLegacyInvitationStatus(event),
                           [](const LegacyEventInvitation &row) { return row.invitationId; });
            }),
        row("save-the-date guest signals", StandIn::rpcMatch(QString::fromLatin1(EventsService::kStdGuestSignalsProcedure)),
            &localbackend::EventMailStandIn::stdGuestSignals, &EventMailPagingTest::signalRow, "guest_id",
            [this] {
                return ids(service().fetchStdGuestSignals(event), [](const StdGuestSignal &row) { return row.guestId; });
            }),
        row("legacy guests a save-the-date mail reaches",
            StandIn::rpcMatch(QString::fromLatin1(EventsService::kStdLegacyRecipientsProcedure)),
            &localbackend::EventMailStandIn::legacyGuests, &EventMailPagingTest::legacyGuestRow, "id",
            [this] {
                return ids(service().fetchStdLegacyRecipients(event, false),
                           [](const StdLegacyRecipient &row) { return row.legacyGuestId; });
            }),
    };
    for (const PagingTableRow &r : rows)
        runPagingTableRow(standIn, r);
}

// A fixture of its own: the stand-in looks each mailed guest up among every
// guest it holds, and the other rows' guests would slow it down.
TEST_F(EventMailPagingTest, ASeatingMailReachesEachSeatedGuestOnce)
{
    const QList<PagingTableRow> rows{
        row("seated legacy guests a seating mail reaches",
            localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/") + QString::fromLatin1(EventsService::kLegacyEventGuestsTable)),
            &localbackend::EventMailStandIn::legacyGuests, &EventMailPagingTest::legacyGuestRow, "id",
            [this]() -> QCoro::Task<QStringList> {
                const qsizetype from = mail->mails.size();
                co_await service().sendSeatAssignments(event, std::nullopt, false);
                co_return seatMailed(from);
            }),
    };
    for (const PagingTableRow &r : rows)
        runPagingTableRow(standIn, r);
}

} // namespace
} // namespace orvo::test

