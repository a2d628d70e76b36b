// The times the stand-in's documents print, with the computer in one zone
// and the sheet or letter in another: a call sheet's day, call and wrap are
// the sheet's own wall clock (midnight and 24:00 as written, a call in the
// summer-time gap's hour or the fold's doubled one as written, never moved
// through this computer's clock), in the live preview, the stored sheet and
// its catering list; a letter's issue, shoot and last days are calendar days
// no zone moves, in the preview of a letter being amended and in the issued
// letter.
#include "localbackend/documents/DocumentsStandIn.h"
#include "DemoDocumentsServiceTest.h"
#include "platform/backend/BackendTestSupport.h"
#include "publishing/records/CallSheetDraft.h"
#include "publishing/records/CallSheetRules.h"
#include "publishing/records/LetterRecords.h"
#include "publishing/services/PublishingService.h"
#include "support/DocumentWords.h"
#include "support/ShownTimesTable.h"

#include <QDate>
#include <QJsonObject>
#include <QTime>
#include <QUuid>

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <optional>

namespace orvo::test {
namespace {

// What the document prints, as one line of words: `expected` when its words
// follow one another somewhere in it, else the start of what it reads.
QString printedAs(const QByteArray &pdf, const QString &expected)
{
    QStringList words;
    for (const DocumentPage &page : documentPages(pdf))
        for (const DocumentWord &word : page.words)
            words.append(word.text);
    const QString text = words.join(u' ');
    if ((u' ' + text + u' ').contains(u' ' + expected + u' '))
        return expected;
    return QStringLiteral("not printed; the document reads: ") + text.left(400);
}

enum class Printed { preview, stored, catering, letterPreview, issuedLetter };

struct DocumentTimeCase
{
    const char *document;
    const char *what;
    const char *machineZone;
    Printed printed;
    // The sheet's day, its zone, call and wrap as stored ("24:00:00" for
    // the end of the day); a letter's issue, shoot and last days.
    const char *day;
    const char *zone;
    const char *call;
    const char *wrap;
    const char *expected;
};

const DocumentTimeCase kCases[] = {
    {"call sheet preview", "call at midnight, wrap at 24:00", "Asia/Tokyo", Printed::preview, "2031-03-14",
     "America/New_York", "00:00:00", "24:00:00", "00:00 24:00"},
    {"call sheet preview", "day, the computer a day ahead of UTC", "Pacific/Kiritimati", Printed::preview,
     "2031-03-14", "America/Los_Angeles", "07:30:00", "19:15:00", "Friday 14 March 2031"},
    {"call sheet preview", "call in the summer-time gap's hour", "America/New_York", Printed::preview, "2031-03-30",
     "Europe/Paris", "02:30:00", "18:00:00", "02:30 18:00"},
    {"call sheet preview", "call in the fold's doubled hour", "Asia/Tokyo", Printed::preview, "2031-10-26",
     "Europe/Paris", "02:30:00", "18:00:00", "02:30 18:00"},
    {"stored call sheet", "call at midnight, wrap at 24:00", "America/Los_Angeles", Printed::stored, "2031-03-14",
     "Europe/Paris", "00:00:00", "24:00:00", "00:00 24:00"},
    {"stored call sheet", "call in the summer-time gap's hour", "Asia/Tokyo", Printed::stored, "2031-03-09",
     "America/New_York", "02:30:00", "24:00:00", "02:30 24:00"},
    {"stored call sheet", "day, the computer a day behind UTC", "Pacific/Pago_Pago", Printed::stored, "2031-03-14",
     "Asia/Tokyo", "07:30:00", "19:15:00", "Friday 14 March 2031"},
    {"catering list", "day, the computer a day ahead of UTC", "Pacific/Kiritimati", Printed::catering, "2031-03-14",
     "America/Los_Angeles", "07:30:00", "19:15:00", "Friday 14 March 2031"},
    {"catering list", "day of the fold, the computer a day behind UTC", "Pacific/Pago_Pago", Printed::catering,
     "2031-10-26", "Europe/Paris", "02:30:00", "24:00:00", "Sunday 26 October 2031"},
    {"letter preview", "issue day of the letter amended, the computer a day ahead of UTC", "Pacific/Kiritimati",
     Printed::letterPreview, "2031-03-14", nullptr, nullptr, nullptr, "Friday 14 March 2031"},
    {"letter preview", "issue day of the letter amended, the computer a day behind UTC", "Pacific/Pago_Pago",
     Printed::letterPreview, "2031-03-14", nullptr, nullptr, nullptr, "Friday 14 March 2031"},
    {"issued letter", "issue day, the computer a day ahead of UTC", "Pacific/Kiritimati", Printed::issuedLetter,
     "2031-03-14", nullptr, nullptr, nullptr, "Friday 14 March 2031"},
    {"issued letter", "shoot day, the computer a day behind UTC", "Pacific/Pago_Pago", Printed::issuedLetter,
     "2031-03-14", nullptr, nullptr, nullptr, "Thursday 20 March 2031"},
    {"issued letter", "last day, on the fold's night", "America/New_York", Printed::issuedLetter, "2031-03-14",
     nullptr, nullptr, nullptr, "Sunday 2 November 2031"},
};

class DocumentShownTimes : public DemoDocumentsServiceTest, public ::testing::WithParamInterface<DocumentTimeCase>
{
protected:
    QUuid storedSheet(const DocumentTimeCase &c)
    {
        const QUuid id = QUuid::createUuid();
        documents().callSheets.append(documents().sheetRow(
            {{"id", id.toString(QUuid::WithoutBraces)}, {"status", "active"}, {"public_state", "current"},
             {"revision", 2}, {"production_title", "Harbour light"}, {"production_date", c.day},
             {"timezone", c.zone}, {"general_call", c.call}, {"estimated_wrap", c.wrap}}));
        documents().publish();
        return id;
    }

    QUuid issuedLetter(const DocumentTimeCase &c)
    {
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        documents().letters.append(documents().letterRow(
            {{"id", id}, {"token", QStringLiteral("5b1c0ffe") + QString(24, u'b')}, {"status", "active"},
             {"public_state", "active"}, {"addressee_mode", "named"}, {"bearer_name", "Inès Duval"},
             {"project_title", "Salt & Cedar"}, {"shoot_date", "2031-03-20"}, {"issued_on", c.day},
             {"valid_until", "2031-11-02"}, {"body_text", "Please lend the bearer the pieces."},
             {"signatory_name", "Édith Marchand"}}));
        documents().publish();
        return QUuid(id);
    }

    // The document printed while the computer is in the row's zone.
    QByteArray print(const DocumentTimeCase &c)
    {
        switch (c.printed) {
        case Printed::preview: {
            CallSheetDraft draft;
            draft.productionTitle = QStringLiteral("Harbour light");
            draft.productionDate = QDate::fromString(QString::fromLatin1(c.day), Qt::ISODate);
            draft.timezone = QString::fromLatin1(c.zone);
            draft.generalCall = callSheetParseTime(QString::fromLatin1(c.call));
            draft.estimatedWrap = callSheetParseTime(QString::fromLatin1(c.wrap));
            return run(service->previewCallSheet(draft, QStringLiteral("draft"), 0, std::nullopt));
        }
        case Printed::stored: return run(service->renderCallSheet(storedSheet(c)));
        case Printed::catering: return run(service->cateringPDF(storedSheet(c)));
        case Printed::letterPreview: {
            LORDraft draft;
            draft.bearerName = QStringLiteral("Inès Duval");
            draft.projectTitle = QStringLiteral("Salt & Cedar");
            draft.bodyText = QStringLiteral("Please lend the bearer the pieces.");
            draft.signatoryName = QStringLiteral("Édith Marchand");
            VerifyCredential amended;
            amended.issuedOn = QString::fromLatin1(c.day);
            return run(service->previewCredential(draft, amended.issuedOnDay()));
        }
        case Printed::issuedLetter: {
            const QUuid id = issuedLetter(c);
            run(service->renderCredential(id));
            return run(service->documentData(
                QStringLiteral("tenants/%1/letters/%2.pdf").arg(documents().tenantText(), id.toString(QUuid::WithoutBraces))));
        }
        }
        return {};
    }

};

TEST_P(DocumentShownTimes, PrintsEachTimeAsItsRecordGivesIt)
{
    const DocumentTimeCase &c = GetParam();
    runShownTimeRow({c.document, c.what, c.machineZone,
                     [this, &c] { return printedAs(print(c), QString::fromUtf8(c.expected)); },
                     QString::fromUtf8(c.expected)});
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentShownTimes, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DocumentTimeCase> &info) {
                             std::string name = std::string(info.param.document) + '_' + info.param.what;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace orvo::test
