#pragma once

// The Directory's writes in the fault matrix: the fixture the table's rows
// are made with (how each store write starts, shows and counts).
#include "directory/state/DirectoryWriteFaultSupport.h"
#include "directory/state/ImportRowSupport.h"

#include "backend/SupabaseManager.h"
#include "directory/LegacyContactsService.h"

#include <algorithm>

namespace orvo::test {

class DirectoryWriteFaultTest : public DirectoryWriteFaultBase
{
public:
    static const std::vector<WriteFaultRowEntry<DirectoryWriteFaultTest>> &rows();

protected:
    QJsonObject *legacyOnStandIn(const QUuid &id) { return directory->legacyContact(uuidText(id)); }
    ShownOutcome actionShown() const { return shownFromErrorText(store->actionError()); }
    // An invite made (or re-sent) whose e-mail certainly did not go out: the
    // line says the invite is there and what to do about its e-mail.
    ShownOutcome inviteShown() const
    {
        const std::optional<QString> &error = store->actionError();
        if (error
            && (error->startsWith(QStringLiteral("The invite was created, but its e-mail could not be sent."))
                || error->startsWith(QStringLiteral("The invite was marked as re-sent, but its e-mail could not be sent."))))
            return ShownOutcome::success();
        return actionShown();
    }

    // The calls of the procedure the stand-in handled since the row was prepared.
    int handled(const char *procedure) const { return int(callCount(procedure)); }
    // A change that is the same however often it is made: made or not.
    int once(const char *procedure) const { return std::min(1, handled(procedure)); }

    // A store write whose outcome shows in actionError: `action` starts it
    // from the store as the view does.
    WriteFaultRow actionRow(const char *procedure, std::optional<QByteArray> saysNo, std::function<void()> prepare,
                            std::function<QCoro::Task<bool>()> action, std::function<int()> applied)
    {
        WriteFaultRow row;
        row.request = rpc(procedure);
        row.saysNoBody = std::move(saysNo);
        row.prepare = std::move(prepare);
        row.start = [action] { return ranToItsEnd(action); };
        row.applied = std::move(applied);
        row.shown = [this] { return actionShown(); };
        return row;
    }
    static QCoro::Task<void> ranToItsEnd(std::function<QCoro::Task<bool>()> action)
    {
        QCoro::Task<bool> running = action();
        co_await std::move(running);
    }

    // A mark the store sets at once and takes back when the write fails: on
    // is success, off again is failure, unless the notice beside it says the
    // change may have been made.
    ShownOutcome markShown(bool on) const
    {
        if (on)
            return ShownOutcome::success();
        const ShownOutcome said = shownFromErrorText(store->actionError());
        if (said.kind == ShownOutcome::Kind::unclear)
            return said;
        return ShownOutcome::failure(QStringLiteral("the mark went back; ") + store->actionError().value_or(QString()));
    }
    QCoro::Task<bool> memberVipClicked()
    {
        const bool shownMark = store->memberDetail() && store->memberDetail()->tenantIsVip;
        QCoro::Task<void> marking = store->setMemberVIP(QStringLiteral("m1"), shownMark);
        co_await std::move(marking);
        co_return true;
    }
    QCoro::Task<bool> legacyVipClicked(QUuid contact)
    {
        const bool shownMark = store->legacyContactDetail() && store->legacyContactDetail()->isVip;
        QCoro::Task<void> marking = store->setLegacyContactVIP(contact, shownMark);
        co_await std::move(marking);
        co_return true;
    }
    QCoro::Task<void> legacyVipRetried(QUuid contact)
    {
        QCoro::Task<void> reading = store->refreshLegacyContactDetail(contact, false);
        co_await std::move(reading);
        if (!store->legacyContactDetail() || !store->legacyContactDetail()->isVip) {
            QCoro::Task<bool> clicking = legacyVipClicked(contact);
            co_await std::move(clicking);
        }
    }
    QCoro::Task<void> memberVipRetried()
    {
        QCoro::Task<void> reading = store->loadMemberDetail(QStringLiteral("m1"), false);
        co_await std::move(reading);
        if (!store->memberDetail() || !store->memberDetail()->tenantIsVip) {
            QCoro::Task<bool> clicking = memberVipClicked();
            co_await std::move(clicking);
        }
    }
    static CSVImportRow csvRow(const QString &first, std::optional<QString> email)
    {
        return fileRow(first, QStringLiteral("Row"), std::move(email));
    }
    int legacyNamed(const QString &first) const
    {
        return int(std::count_if(directory->legacy.cbegin(), directory->legacy.cend(), [&](const QJsonObject &row) {
            return row.value(QStringLiteral("first_name")).toString() == first;
        }));
    }
    // The same file again: built, checked, and the rows left ticked imported.
    QCoro::Task<void> importedAgain()
    {
        store->resetImport();
        QCoro::Task<void> classifying = store->classifyImportRows({csvRow(QStringLiteral("Nia"), QStringLiteral("mail@nia.test")),
                                                                   csvRow(QStringLiteral("Oda"), std::nullopt)});
        co_await std::move(classifying);
        QCoro::Task<void> importing = store->executeImport(QStringLiteral("people.csv"));
        co_await std::move(importing);
    }
    QCoro::Task<bool> createdContact(LegacyCreateParams params)
    {
        QCoro::Task<std::optional<QUuid>> creating = store->createLegacyContact(params);
        const std::optional<QUuid> created = co_await std::move(creating);
        co_return created.has_value();
    }
    QCoro::Task<bool> enrichedMember(EnrichMemberParams params)
    {
        QCoro::Task<std::optional<QUuid>> enriching = store->enrichMember(params);
        const std::optional<QUuid> enriched = co_await std::move(enriching);
        co_return enriched.has_value();
    }

    // A member id as the backend gives it, which the group check can read.
    QString groupMemberId() const { return QStringLiteral("6a1f0c2e-4b7d-4e59-9c3a-2d8e1f7b5a40"); }

    // An answer to one listed invite (re-send, revoke, delete), which says no
    // with its refusal word; `counted`: every call is one more change.
    WriteFaultRow inviteAnswerRow(const char *procedure, const char *word, std::function<QCoro::Task<bool>(QString)> action,
                                  bool counted)
    {
        auto invite = std::make_shared<QString>();
        WriteFaultRow row = actionRow(
            procedure, QByteArray(R"([{"success":false,"message":")") + word + QByteArray(R"("}])"),
            [this, invite] {
                *invite = addInvite(QStringLiteral("ana@x.test")).value(QStringLiteral("invite_id")).toString();
                await(store->loadInvites(), kStandInFinishes);
            },
            [invite, action] { return action(*invite); },
            [this, procedure, counted] { return counted ? handled(procedure) : once(procedure); });
        row.anotherChange = [this, invite] { colleagueResendsInvite(*invite); };
        m_listedInvite = invite;
        row.checkRead = StandIn::rpcMatch(QStringLiteral("orvo_console_list_member_invites"));
        row.checkReadRereadsAfterRefusal = "the invites are read again after every answer, so the list shows the invite as stored";
        return row;
    }

    // A change of the connection to "m1", open with the given status; the
    // answer says no as a row with success false.
    WriteFaultRow connectionRow(const char *procedure, const QString &status, std::function<QCoro::Task<bool>()> action)
    {
        return actionRow(
            procedure, R"([{"success":false}])",
            [this, status] {
                addConnection(QStringLiteral("m1"), QStringLiteral("Ana"));
                directory->connections.last().insert(QStringLiteral("relationship_status"), status);
                addMemberDetail(QStringLiteral("m1"), QStringLiteral("Ana"), status);
                await(store->refreshContacts(true), kStandInFinishes);
                await(store->loadMemberDetail(QStringLiteral("m1"), false), kStandInFinishes);
            },
            std::move(action), [this, procedure] { return once(procedure); });
    }

    void selectLegacy(const QUuid &id)
    {
        DirectorySelection selection;
        selection.kind = DirectorySelection::Kind::legacyContact;
        selection.legacyContactId = uuidText(id);
        store->setSelection(selection);
    }
};

} // namespace orvo::test
