#pragma once

#include "localbackend/documents/DocumentsPrint.h"
#include "localbackend/rest/KeptListCache.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <deque>
#include <memory>
#include <optional>

namespace orvo::localbackend {

class LocalBackend;
class RestService;
class RpcResult;
class StorageService;

// The documents of the workspace signed-in callers belong to, as the
// stand-in keeps them: letters of responsibility, the letterhead stationery
// and document services, call sheets with their recipients and dietary
// records. Rows are view rows (snake_case keys, lower-case uuids) and are
// published as the views after every write:
//   orvo_verify_credential_read (41 columns), orvo_verify_call_sheet_read
//   (38), orvo_verify_call_sheet_recipient_read (31), and the stationery
//   columns on the workspace's orvo_tenants row.
//
// install() registers the letter, stationery, check, call-sheet, recipient,
// represented-save and dietary procedures (anonymous callers refused, every
// argument list declared), the buckets orvo-verify-stationery (writes only
// under "tenants/<own tenant>/") and orvo-verify-documents, the mail
// function orvo-send-lor (a send key it holds answers 409
// "send_in_progress" while listed in sendsInProgress, then
// "send_already_accepted"), and the renderer under /api/verify/ (the user's
// bearer required; it answers a small PDF, stores a rendered letter, and
// takes planned answers first).
class DocumentsStandIn
{
public:
    explicit DocumentsStandIn(QUuid tenant);

    static void install(LocalBackend &backend, const std::shared_ptr<DocumentsStandIn> &documents);

    const QUuid &tenant() const noexcept { return m_tenant; }
    // Another workspace's letters and call sheets, with no records yet.
    static std::shared_ptr<DocumentsStandIn> blankFor(const DocumentsStandIn &home, const QUuid &workspace);
    QString tenantText() const;

    // The records survive a restart of a stand-in that keeps its state.
    static constexpr char kKeptAreaName[] = "documents";
    QJsonObject saveState() const;
    void restoreState(const QJsonObject &state);

    QList<QJsonObject> letters;
    QList<QJsonObject> callSheets;
    QList<QJsonObject> recipients;
    // Dietary records by lower-case recipient id, and by contact id.
    QHash<QString, QJsonObject> dietary;
    QHash<QString, QJsonObject> contactDietary;
    // Recipient ids the letter procedures know: name, email, contact, member.
    QHash<QString, QJsonObject> bearers;
    // The verify_* columns and the sending domain of the workspace row. The
    // domain is the Settings procedures' too: publish() writes its columns
    // only where this copy changed them since it last did, and the letters'
    // sender is checked against the row (sendingDomain()).
    QJsonObject stationery;
    bool verifyEnabled = true;
    bool sheetsEnabled = true;
    bool servicesExplicit = false;
    bool canIssue = true;
    bool canAuthorSheets = true;

    // Send keys the mail function holds (lower case) with its answer.
    QHash<QString, QJsonObject> acceptedSends;
    QSet<QString> sendsInProgress;
    // Applied represented saves by lower-case operation id: the payload and receipt.
    QHash<QString, QJsonObject> representedSaves;

    // The renderer's next answers, in order; later calls answer normally.
    struct RendererAnswer
    {
        int status = 200;
        QByteArray location;
        QByteArray body;
    };
    std::deque<RendererAnswer> rendererPlans;
    // Bodies the renderer received, with "endpoint" added.
    QList<QJsonObject> renderRequests;

    // A valid one-page PDF showing the title; A4 unless another page is given.
    // `footer` is printed at the page's foot (the letterhead's line).
    static QByteArray samplePdf(const QString &title, QSize page = QSize(595, 842), int fontSize = 18,
                                const QString &footer = {});
    // A PDF of these objects, numbered from 1 (the first the catalogue), with
    // its cross-reference table.
    static QByteArray pdfOfObjects(const QList<QByteArray> &objects);

    // Writes the rows into the views (and the stationery onto the tenant row).
    void publish() const;
    // The sending domain and its status as the workspace row holds them.
    QJsonObject sendingDomain() const;
    // A letter row with every column, from the few facts given.
    QJsonObject letterRow(const QJsonObject &facts) const;
    QJsonObject sheetRow(const QJsonObject &facts) const;
    QJsonObject recipientRow(const QJsonObject &facts) const;

    // Stores a rendered letter and makes it sendable when it has a bearer e-mail.
    void storeRenderedLetter(QJsonObject &letter);

    // The documents as the renderer prints them (DocumentsPrint.h), under the
    // workspace's letterhead. What to print is read here, on the serving
    // thread; the printing itself (the static ones) may run on any thread.
    // A one-line PDF of the title where nothing can be drawn (no GUI
    // application in the process).
    // The public page an issued letter's printed code leads to.
    // The demo's env file names the same base for the console (ORVO_VERIFY_BASE_URL).
    QUrl verificationBase{QStringLiteral("https://verify.orvo-tovel.test/")};
    QString verificationLink(const QString &token) const;
    LetterPrint letterPrint(const QJsonObject &letter) const;
    LetterPrint letterPreviewPrint(const QJsonObject &body) const;
    struct StoredSheet
    {
        SheetPrint print;
        QList<QJsonObject> dietary; // the crew's dietary records, in crew order
    };
    // None for a sheet that is not there.
    std::optional<StoredSheet> storedSheetPrint(const QString &sheetId) const;
    static QByteArray printedLetter(const LetterPrint &print);
    static QByteArray printedSheet(const SheetPrint &print);
    static QByteArray printedCatering(const StoredSheet &stored);
    QByteArray letterPdf(const QJsonObject &letter) const;

    // A letter saved through a Story is a letter here too, under the Story's
    // document id: the save payload's "bearer" is resolved as
    // orvo_verify_resolve_recipient resolves it, and its "fields" are the
    // letter procedures' parameters. Issues the letter or updates it (a
    // rendered one becomes stale); answers the resolution's failure, or
    // nothing.
    RpcResult holdStoryLetter(const QString &id, const QJsonObject &payload);
    // A call sheet saved through a Story is a call sheet here too, under the
    // Story's document id: the save payload is the represented save's input
    // (its "fields" and "team"). Makes the sheet or updates it, its team on
    // its slots; answers a refusal (42501 for who may not author sheets), or
    // nothing.
    RpcResult holdStorySheet(const QString &id, const QJsonObject &payload);

private:
    friend struct DocumentsStandInInstall;
    QUuid m_tenant;
    RestService *m_rest = nullptr;
    StorageService *m_storage = nullptr;
    mutable procedure_kit::KeptListCache m_keptLists;
    // The domain columns as publish() last wrote them; none before the first.
    mutable std::optional<QJsonObject> m_domainWritten;
};

} // namespace orvo::localbackend
