// The documents' paged lists in the paging table (see support/PagingTable.h):
// the letters (newest first), the call sheets (latest day first) and a
// sheet's crew (by role), past the row cap and with a record made between
// two pages.
#include "publishing/DocumentsServiceTestSupport.h"

#include "platform/json/UuidText.h"
#include "support/PagingTable.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/LetterRecords.h"

#include <QDate>
#include <QDateTime>

namespace orvo::test {
namespace {

class DocumentsPagingTest : public DocumentsServiceTest
{
protected:
    template <typename Read>
    static QCoro::Task<QStringList> ids(Read reading)
    {
        const auto rows = co_await std::move(reading);
        QStringList out;
        for (const auto &row : rows)
            out.append(uuidText(row.id).toLower());
        co_return out;
    }

    static QString stamp(int n)
    {
        return QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n).toString(Qt::ISODateWithMs);
    }
};

TEST_F(DocumentsPagingTest, EveryDocumentsListReadsEachRecordOnce)
{
    const QString sheet = uuidText(QUuid::createUuid()).toLower();
    const QList<PagingTableRow> rows{
        {"letters, newest first", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
         [this](int count) {
             QStringList made;
             for (int n = 0; n < count; ++n) {
                 const QJsonObject row = documents->letterRow({{"project_title", QStringLiteral("Letter %1").arg(n)},
                                                               {"created_at", stamp(n)}});
                 made.append(row.value("id").toString());
                 documents->letters.append(row);
             }
             publish();
             return made;
         },
         [this] { return ids(service->loadCredentials(tenant())); },
         [this] {
             const QJsonObject row = documents->letterRow({{"project_title", "The newest"}, {"created_at", stamp(999999)}});
             documents->letters.append(row);
             publish();
             return row.value("id").toString();
         }},
        {"call sheets, the latest day first", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read")),
         [this](int count) {
             QStringList made;
             for (int n = 0; n < count; ++n) {
                 const QJsonObject row = documents->sheetRow(
                     {{"production_title", QStringLiteral("Sheet %1").arg(n)},
                      {"production_date", QDate(2030, 1, 1).addDays(n).toString(Qt::ISODate)}});
                 made.append(row.value("id").toString());
                 documents->callSheets.append(row);
             }
             publish();
             return made;
         },
         [this] { return ids(service->loadCallSheets(tenant())); },
         [this] {
             const QJsonObject row = documents->sheetRow({{"production_title", "The latest"}, {"production_date", "2040-01-01"}});
             documents->callSheets.append(row);
             publish();
             return row.value("id").toString();
         }},
        {"a sheet's crew, by role", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")),
         [this, sheet](int count) {
             documents->callSheets.append(documents->sheetRow({{"id", sheet}, {"production_title", "Crewed"},
                                                               {"production_date", "2020-01-01"}}));
             QStringList made;
             for (int n = 0; n < count; ++n) {
                 const QJsonObject row = documents->recipientRow({{"call_sheet_id", sheet},
                                                                  {"role_key", "photo_assistant"},
                                                                  {"slot_index", n + 1},
                                                                  {"full_name", QStringLiteral("Assistant %1").arg(n)}});
                 made.append(row.value("id").toString());
                 documents->recipients.append(row);
             }
             publish();
             return made;
         },
         [this, sheet] { return ids(service->loadCallSheetRecipients(QUuid::fromString(sheet))); },
         [this, sheet] {
             const QJsonObject row = documents->recipientRow({{"call_sheet_id", sheet}, {"role_key", "art_director"},
                                                              {"slot_index", 1}, {"full_name", "Art"}});
             documents->recipients.append(row);
             publish();
             return row.value("id").toString();
         }},
    };
    for (const PagingTableRow &row : rows)
        runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
