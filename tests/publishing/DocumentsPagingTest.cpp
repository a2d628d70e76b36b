// The documents' paged lists in the paging table (see support/PagingTable.h):
// the letters (newest first), the call sheets (latest day first) and a
// sheet's crew (by role), around and past the row cap, with records made and
// removed between two pages.
#include "publishing/DocumentsServiceTestSupport.h"

#include "platform/json/UuidText.h"
#include "support/PagingTable.h"
#include "publishing/records/CallSheetRead.h"
#include "publishing/records/LetterRecords.h"

#include <QDate>
#include <QDateTime>

namespace orvo::test {
namespace {

// Adds two helpers to the service fixture: one turns a list read into ids the paging runner can
// compare, the other spaces creation times one second apart.
class DocumentsPagingTest : public DocumentsServiceTest
{
protected:
    // Works for any read whose rows have an id, so letters, sheets and crew share it. The task
    // comes in by value and so lives in this coroutine's own frame until it is awaited.
    template <typename Read>
    static QCoro::Task<QStringList> ids(Read reading)
    {
        const auto rows = co_await std::move(reading);
        QStringList out;
        for (const auto &row : rows)
            out.append(uuidText(row.id).toLower());
        co_return out;
    }

    // Counts seconds from the start of 2030 in UTC, so a larger n is a later letter: stamp(61) is
    // 2030-01-01T00:01:01.000Z.
    static QString stamp(int n)
    {
        return QDateTime(QDate(2030, 1, 1), QTime(0, 0), Qt::UTC).addSecs(n).toString(Qt::ISODateWithMs);
    }

    // Removes the row with this id from one of the stand-in's lists.
    void removeFrom(QList<QJsonObject> &list, const QString &id) const
    {
        // An id that is not in the list removes nothing, and the unchanged list is published all
        // the same.
        list.removeIf([&id](const QJsonObject &row) { return row.value("id").toString() == id; });
        publish();
    }
};

TEST_F(DocumentsPagingTest, EveryDocumentsListReadsEachRecordOnce)
{
    // Fixed for the whole test, because the crew seeder, the crew read and the newcomer must all
    // name the same sheet.
    const QString sheet = uuidText(QUuid::createUuid()).toLower();
    // Seeds run once per length: numbers go on from the last seed's.
    int letterNumber = 0;
    int sheetNumber = 0;
    int crewNumber = 0;
    // Shared by the letter and call-sheet rows. As seconds it is 2030-01-12T13:46:39, later than
    // the first 999999 seeded letters.
    int newest = 999999;
    bool crewed = false;
    // By position a row gives its name, the requests to match, a seeder, the read, a maker of a
    // record that sorts first, the row cap and a remover. The lambdas hold the counters by
    // reference, so the table must not outlive this test body.
    const QList<PagingTableRow> rows{
        {"letters, newest first", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_credential_read")),
         [this, &letterNumber](int count) {
             QStringList made;
             for (int i = 0; i < count; ++i) {
                 const int n = letterNumber++;
                 const QJsonObject row = documents->letterRow({{"project_title", QStringLiteral("Letter %1").arg(n)},
                                                               {"created_at", stamp(n)}});
                 made.append(row.value("id").toString());
                 documents->letters.append(row);
             }
             publish();
             return made;
         },
         [this] { return ids(service->loadCredentials(tenant())); },
         [this, &newest] {
             const QJsonObject row = documents->letterRow({{"project_title", "The newest"}, {"created_at", stamp(newest++)}});
             documents->letters.append(row);
             publish();
             return row.value("id").toString();
         },
         1000,
         [this](const QString &id) { removeFrom(documents->letters, id); }},
        {"call sheets, the latest day first", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_read")),
         [this, &sheetNumber](int count) {
             QStringList made;
             for (int i = 0; i < count; ++i) {
                 const int n = sheetNumber++;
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
         [this, &newest] {
             // Taking 999999 off turns the shared counter into a small day offset from 2040-01-01.
             // Seeds advance one day each from 2030-01-01, so the first 3652 of them are earlier.
             const QJsonObject row = documents->sheetRow(
                 {{"production_title", "The latest"},
                  {"production_date", QDate(2040, 1, 1).addDays(newest++ - 999999).toString(Qt::ISODate)}});
             documents->callSheets.append(row);
             publish();
             return row.value("id").toString();
         },
         1000,
         [this](const QString &id) { removeFrom(documents->callSheets, id); }},
        {"a sheet's crew, by role", localbackend::RequestMatch::prefix(QStringLiteral("/rest/v1/orvo_verify_call_sheet_recipient_read")),
         [this, sheet, &crewNumber, &crewed](int count) {
             // The seeder can run again for another length; without the flag the sheet would be
             // listed twice under one id.
             if (!crewed) {
                 documents->callSheets.append(documents->sheetRow({{"id", sheet}, {"production_title", "Crewed"},
                                                                   {"production_date", "2020-01-01"}}));
                 crewed = true;
             }
             QStringList made;
             for (int i = 0; i < count; ++i) {
                 const int n = crewNumber++;
                 // All seeds have one role, so slot_index, counting from 1, tells their places
                 // apart.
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
             // art_director sorts before photo_assistant, which puts this row ahead of all the
             // seeded crew.
             const QJsonObject row = documents->recipientRow({{"call_sheet_id", sheet}, {"role_key", "art_director"},
                                                              {"slot_index", 1}, {"full_name", "Art"}});
             documents->recipients.append(row);
             publish();
             return row.value("id").toString();
         },
         1000,
         [this](const QString &id) { removeFrom(documents->recipients, id); }},
    };
    for (const PagingTableRow &row : rows)
        runPagingTableRow(standIn, row);
}

} // namespace
} // namespace orvo::test
