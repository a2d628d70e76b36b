#pragma once

// The demo workspace with a held draft and a held live sheet (one crew row
// on it), for the call-sheet writes in the fault matrix (see
// support/WriteFaultMatrix.h): the store's own rows and the sheets' rows.
#include "support/DemoWorkspaceTest.h"
#include "support/WriteFaultMatrix.h"
#include "localbackend/demo/DemoConstants.h"
#include "localbackend/documents/DocumentsStandIn.h"
#include "localbackend/rest/ProcedureKit.h"
#include "platform/backend/BackendClient.h"
#include "platform/net/GuardedNetworkAccessManager.h"
#include "publishing/callsheets/CallSheetSaveShown.h"
#include "publishing/callsheets/CallSheetState.h"

#include <QDateTime>

#include <memory>

namespace orvo::test {

inline const QString kSheetFaultTitle = QStringLiteral("Fault Row Sheet");


class CallSheetWriteFaultBase : public DemoWorkspaceTest
{
protected:
    void SetUp() override
    {
        DemoWorkspaceTest::SetUp();
        documents = standIn.demoLetters();
        ASSERT_TRUE(documents);
        QJsonObject draft = documents->sheetRow({{"production_title", "Held Draft"},
                                                 {"production_date", "2031-03-04"},
                                                 {"general_call", "08:00:00"}});
        QJsonObject live = documents->sheetRow({{"production_title", "Held Live"},
                                                {"status", "active"},
                                                {"production_date", "2031-03-05"},
                                                {"general_call", "08:00:00"},
                                                {"send_block_reason", QJsonValue::Null},
                                                {"is_sendable", true},
                                                {"enabled_roles", QJsonArray{QJsonObject{{"key", "photographer"}, {"slot", 1}},
                                                                             QJsonObject{{"key", "stylist"}, {"slot", 1}}}}});
        draftId = QUuid::fromString(draft.value("id").toString());
        liveId = QUuid::fromString(live.value("id").toString());
        documents->callSheets.append(draft);
        documents->callSheets.append(live);
        QJsonObject row = documents->recipientRow({{"call_sheet_id", live.value("id")},
                                                   {"role_key", "photographer"},
                                                   {"slot_index", 1},
                                                   {"department", "photo"},
                                                   {"full_name", "Ana Lis"},
                                                   {"email", "ana@example.test"}});
        crewId = QUuid::fromString(row.value("id").toString());
        documents->recipients.append(row);
        documents->publish();
    }

    CallSheetState &store() { return session->callSheetState(); }
    AppState &appState() { return *store().appState(); }
    WriteFaultMatrixContext context() { return {standIn, appState(), runs.manager().client().network(), &runs.keychain}; }
    static QUuid tenant() { return localbackend::demo::tenantId(); }
    static TenantContext tenantContext()
    {
        TenantContext made;
        made.tenantId = tenant();
        return made;
    }

    void prepare(const QUuid &sheet, const std::function<void()> &then)
    {
        ASSERT_NO_THROW(await(store().reload(tenant()), kStandInFinishes));
        store().select(sheet);
        ASSERT_NO_THROW(await(store().loadCrew(sheet), kStandInFinishes));
        then();
    }

    const QJsonObject *sheetRow(const QUuid &id) const
    {
        for (const QJsonObject &row : documents->callSheets) {
            if (QUuid::fromString(row.value("id").toString()) == id)
                return &row;
        }
        return nullptr;
    }

    int sheetsTitled(const QString &title) const
    {
        int count = 0;
        for (const QJsonObject &row : documents->callSheets)
            count += row.value("production_title").toString() == title;
        return count;
    }

    // The call-sheet mails the send function accepted.
    int sheetSends() const
    {
        int count = 0;
        for (auto it = documents->acceptedSends.cbegin(); it != documents->acceptedSends.cend(); ++it)
            count += it.key().startsWith(QLatin1String("sheet:"));
        return count;
    }

    // A delivered crew member, then a later call time saved: the store proposes the notice.
    void proposeNotify()
    {
        for (QJsonObject &row : documents->recipients) {
            if (QUuid::fromString(row.value("id").toString()) == crewId)
                row.insert("delivered_at", "2031-03-01T08:00:00Z");
        }
        documents->publish();
        ASSERT_NO_THROW(await(store().beginEdit(*store().sheetWithId(liveId)), kStandInFinishes));
        store().draft.generalCall = QTime(10, 15);
        ASSERT_TRUE(await(store().save(tenant(), *store().sheetMode), kStandInFinishes));
        ASSERT_TRUE(store().showNotify);
    }

    // Another operator's save of a sheet, landing as the write arrives: a
    // field of its own the writes under test leave alone, stamped as the
    // update procedure stamps a save (the revision and updated_at moved on,
    // so a save made against the version read before is refused).
    void colleagueEditsSheet(const QUuid &id)
    {
        for (QJsonObject &row : documents->callSheets) {
            if (QUuid::fromString(row.value("id").toString()) != id)
                continue;
            row.insert("general_notes", QStringLiteral("Colleague's notes"));
            row.insert("revision", row.value("revision").toInteger() + 1);
            const QDateTime before = QDateTime::fromString(row.value("updated_at").toString(), Qt::ISODateWithMs);
            QString stamp = localbackend::procedure_kit::now();
            if (before.isValid() && QDateTime::fromString(stamp, Qt::ISODateWithMs) <= before)
                stamp = before.addMSecs(1).toString(Qt::ISODateWithMs);
            row.insert("updated_at", stamp);
        }
        documents->publish();
    }

    // Another operator's save of one field of a crew row.
    void colleagueEditsCrew(const QUuid &id, const QString &column, const QString &value)
    {
        for (QJsonObject &row : documents->recipients) {
            if (QUuid::fromString(row.value("id").toString()) == id)
                row.insert(column, value);
        }
        documents->publish();
    }

    // What of those changes the stand-in no longer holds once this desk's
    // write settled (the fault matrix's anotherChangeLost); a row gone with
    // the write takes the change along.
    QString colleaguesSheetEditLost(const QUuid &id)
    {
        for (const QJsonObject &row : documents->callSheets) {
            if (QUuid::fromString(row.value("id").toString()) == id && row.value("general_notes") != QStringLiteral("Colleague's notes"))
                return QStringLiteral("the colleague's general notes of the sheet: ") + row.value("general_notes").toString();
        }
        // The sheets list shows them.
        const std::optional<CallSheetRead> shown = store().sheetWithId(id);
        if (shown && shown->generalNotes.value_or(QString()) != u"Colleague's notes")
            return QStringLiteral("the colleague's general notes of the sheet, shown as ") + shown->generalNotes.value_or(QString());
        return {};
    }
    QString colleaguesCrewEditLost(const QUuid &id, const QString &column, const QString &value)
    {
        for (const QJsonObject &row : documents->recipients) {
            if (QUuid::fromString(row.value("id").toString()) == id && row.value(column) != value)
                return QStringLiteral("the colleague's %1 of the crew row: %2").arg(column, row.value(column).toString());
        }
        // The crew list shows it.
        for (const CallSheetRecipientRead &shown : store().crew) {
            if (shown.id != id)
                continue;
            const std::optional<QString> &field = column == u"personal_note" ? shown.personalNote : shown.phoneOverride;
            if (field.value_or(QString()) != value)
                return QStringLiteral("the colleague's %1 of the crew row, shown as %2").arg(column, field.value_or(QString()));
        }
        return {};
    }

    int activeCrewNamed(const QString &name) const
    {
        int count = 0;
        for (const QJsonObject &row : documents->recipients)
            count += row.value("status").toString() == QLatin1String("active")
                     && row.value("full_name").toString() == name;
        return count;
    }

    // What the check of a call-sheet write whose answer was lost reads: the
    // stored sheets, or for a crew write (and a send) the sheet's crew.
    static localbackend::RequestMatch sheetsRead()
    {
        return localbackend::RequestMatch::exact(QStringLiteral("GET"), QStringLiteral("/rest/v1/orvo_verify_call_sheet_read"));
    }
    static localbackend::RequestMatch crewRead()
    {
        return localbackend::RequestMatch::exact(QStringLiteral("GET"),
                                                 QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read"));
    }

    // A write on a held sheet that shows its failure in `error`.
    WriteFaultRow sheetWrite(const QString &procedure, const QUuid &sheet, std::function<void()> arrange,
                             std::function<QCoro::Task<void>()> start, std::function<int()> applied,
                             std::function<const std::optional<QString> &()> error)
    {
        WriteFaultRow made;
        made.request = StandIn::rpcMatch(procedure);
        made.prepare = [this, sheet, arrange] { prepare(sheet, arrange); };
        made.start = std::move(start);
        made.applied = std::move(applied);
        made.shown = [error] { return shownFromErrorText(error()); };
        made.checkRead = procedure.contains(QLatin1String("recipient")) ? crewRead() : sheetsRead();
        return made;
    }

    std::shared_ptr<localbackend::DocumentsStandIn> documents;
    QUuid draftId;
    QUuid liveId;
    QUuid crewId;
    bool saved = false;
};

} // namespace orvo::test
