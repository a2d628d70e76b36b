#pragma once

#include "editorial/EditorialJSON.h"
#include "platform/backend/BackendHttp.h"
#include "platform/json/WireField.h"
#include "publishing/records/PublishingSettings.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <exception>
#include <memory>
#include <optional>
#include <tuple>

namespace orvo {

class JsonReader;
class SupabaseManager;
struct CallSheetCrewCredit;
struct CallSheetCrewDraft;
struct CallSheetDietaryRecord;
struct CallSheetDraft;
struct CallSheetRead;
struct CallSheetRecipientRead;
struct CallSheetTeamRow;
struct DocumentServices;
struct IssueCredentialResult;
struct LegacyContact;
struct LORDraft;
struct LORStationery;
struct VerifyCredential;

// The addresses a delivered letter went to and from (empty when the mail
// function named none).
struct LetterDelivery
{
    QString email;
    QString from;
};

// What an update of a call sheet changed, as the server counts it.
struct CallSheetUpdateResult
{
    std::optional<bool> placeOrTimeChanged;
    qint64 behindCount = 0;
    // The team synchronisation's failure, when it failed after the update:
    // the sheet is saved, its crew is not.
    std::exception_ptr teamFailure;
    bool operator==(const CallSheetUpdateResult &) const = default;
};

// A created call sheet. The sheet exists once it has an id, even when its
// team could not be written: the caller keeps the id and saves the team
// again as an update of it, never as a second sheet.
struct CallSheetCreated
{
    QUuid id;
    // The team synchronisation's failure, when it failed after the create.
    std::exception_ptr teamFailure;
};

// One send of a call sheet by the mail function: who it mails and what it
// announces. `sendKey` is the press's own: the function answers a key it saw
// before without mailing again.
struct CallSheetSendRequest
{
    QUuid callSheetId;
    QString audience;                  // "affected", "department" or "all"
    std::optional<QString> department; // only for "department"
    QString changeKind;                // "live", "updated" or "cancelled"
    bool alsoEmailHolders = false;
    QUuid sendKey;

    QJsonObject body() const;
};

// What a call-sheet send did.
struct CallSheetSendCounts
{
    qint64 sent = 0;
    qint64 pushed = 0;
    qint64 failed = 0;
    bool operator==(const CallSheetSendCounts &) const = default;
};

// The receipt of a represented call-sheet save.
struct RepresentationSheetReceipt
{
    QUuid documentId;
    bool placeTime = false;
    qint64 behindCount = 0;

    static RepresentationSheetReceipt fromJson(const JsonReader &reader);

    template <typename R = RepresentationSheetReceipt>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"document_id", &R::documentId), field(u"place_time", &R::placeTime),
                          field(u"behind_count", &R::behindCount)};
    }
};

// The stateless client of the documents' procedures, views, buckets, mail
// function and renderer. Every operation throws the backend client's
// failures unchanged, PublishingError (and its kinds) for what it refuses
// itself, LetterSendRefusal for a refused send, and EditorialFailure for a
// represented save that cannot be sent. Cheap to copy; a call in flight
// keeps what it needs, so the service may go away meanwhile.
class PublishingService
{
public:
    // The signed-in session's access token; throws when nobody is signed in.
    using SessionToken = std::function<QCoro::Task<QString>()>;

    struct Connection
    {
        BackendHttp http;
        SessionToken sessionToken;
        PublishingSettings settings;
    };

    static constexpr char kStationeryBucket[] = "orvo-verify-stationery";
    static constexpr char kDocumentsBucket[] = "orvo-verify-documents";
    static constexpr char kSendFunction[] = "orvo-send-lor";
    static constexpr char kCallSheetSendFunction[] = "orvo-send-call-sheet";

    // Over the process-wide backend client and the build's settings.
    PublishingService();
    // A workspace's client with the token of the manager's signed-in session
    // and the build's settings.
    static Connection sessionConnection(BackendHttp http, SupabaseManager *manager);
    explicit PublishingService(Connection connection);

    const Connection &connection() const noexcept { return *m_connection; }

    // --- letters ---
    QCoro::Task<QList<VerifyCredential>> loadCredentials(QUuid tenantId) const;
    QCoro::Task<IssueCredentialResult> issueCredential(QUuid recipientId, LORDraft draft) const;
    QCoro::Task<void> updateCredential(QUuid id, QUuid recipientId, LORDraft draft) const;
    QCoro::Task<void> setCredentialArchived(QUuid id, bool archived) const;
    QCoro::Task<void> deleteCredential(QUuid id) const;
    QCoro::Task<void> activateHolding(QUuid credentialId) const;
    QCoro::Task<QList<LegacyContact>> listLegacyContacts(QString query, qint64 limit) const;
    static QJsonObject issueParameters(const QUuid &recipientId, const LORDraft &draft);
    static QJsonObject updateParameters(const QUuid &id, const QUuid &recipientId, const LORDraft &draft);
    // Whether the letter as the service holds it carries every field an
    // amendment to `recipientId` with `draft` sends: the check of a lost one.
    static bool letterHoldsUpdate(const VerifyCredential &letter, const QUuid &recipientId, const LORDraft &draft);

    // --- stationery and document services ---
    QCoro::Task<LORStationery> loadStationery(QUuid tenantId) const;
    QCoro::Task<DocumentServices> loadDocumentServices() const;
    QCoro::Task<void> setLetterheadFooter(QString footer) const;
    QCoro::Task<void> setLetterhead(QString footer, QString signatoryName, QString signatoryTitle) const;
    // The extension and type come from the image bytes (PNG or JPEG); any
    // other bytes are refused before anything is sent. Answers the stored path.
    // A record refused puts back the file the upload replaced (or removes it).
    QCoro::Task<QString> uploadSignature(QUuid tenantId, QByteArray data) const;
    QCoro::Task<void> clearSignature() const;
    // Answers the confirmation sentence.
    QCoro::Task<QString> setLetterSender(QString address) const;
    QCoro::Task<QUrl> signatureURL(QString path) const;

    // --- the renderer ---
    QCoro::Task<void> renderCredential(QUuid id) const;
    QCoro::Task<QByteArray> previewCredential(LORDraft draft, std::optional<QString> issuedOn) const;
    QCoro::Task<QByteArray> previewCallSheet(CallSheetDraft draft, QString publicState, qint64 revision,
                                             std::optional<QString> letterheadFooter) const;
    // A stored sheet's two PDFs; anything but a PDF under
    // kCallSheetPDFMaxBytes is refused as "The PDF could not be built.".
    QCoro::Task<QByteArray> renderCallSheet(QUuid id) const;
    QCoro::Task<QByteArray> cateringPDF(QUuid callSheetId) const;
    static constexpr qint64 kCallSheetPDFMaxBytes = 20 * 1024 * 1024;
    // Throw PublishingError: a loopback backend renders only with a loopback
    // renderer, and the renderer must be an https address.
    QUrl rendererBaseURL() const;
    QUrl rendererURL(const QString &path) const;

    // --- letter sending and stored documents ---
    QCoro::Task<LetterDelivery> sendCredential(QUuid id, QUuid sendKey) const;
    QCoro::Task<QUrl> documentURL(QString path) const;
    // The stored PDF's bytes: at most kStoredDocumentMaxBytes, no redirect
    // followed, and only bytes that begin as a PDF.
    QCoro::Task<QByteArray> documentData(QString path) const;
    static constexpr qint64 kStoredDocumentMaxBytes = 32 * 1024 * 1024;

    // --- call-sheet reads and workspace checks ---
    QCoro::Task<QList<CallSheetRead>> loadCallSheets(QUuid tenantId) const;
    QCoro::Task<CallSheetRead> readCallSheet(QUuid id, QUuid tenantId) const;
    QCoro::Task<QList<CallSheetRecipientRead>> loadCallSheetRecipients(QUuid callSheetId) const;
    QCoro::Task<QList<CallSheetCrewCredit>> loadCrewCredits(CallSheetRead sheet) const;
    QCoro::Task<bool> isDocumentServiceEnabled(QUuid tenantId, QString service) const;
    QCoro::Task<bool> canIssueLetters(QUuid tenantId) const;
    QCoro::Task<bool> canAuthorCallSheets(QUuid tenantId) const;

    // --- recipients and team synchronisation ---
    QCoro::Task<void> addCallSheetRecipient(QUuid callSheetId, CallSheetCrewDraft crew,
                                            bool callTimesFollowSchedule) const;
    QCoro::Task<void> updateCallSheetRecipient(QUuid id, CallSheetCrewDraft crew, bool callTimesFollowSchedule) const;
    QCoro::Task<void> removeCallSheetRecipient(QUuid id) const;
    // One synchronisation per sheet at a time: a second one waits for the
    // first to end, then runs with its own team. Given the team as the
    // operator opened it, the team goes over the crew read just before the
    // writes (callSheetTeamOver), so a colleague's rows and fields stay.
    QCoro::Task<void> syncCallSheetTeam(QUuid callSheetId, QList<CallSheetTeamRow> team,
                                        bool callTimesFollowSchedule) const;
    QCoro::Task<void> syncCallSheetTeam(QUuid callSheetId, QList<CallSheetTeamRow> team, bool callTimesFollowSchedule,
                                        std::optional<QList<CallSheetTeamRow>> openedTeam) const;
    // The team onto a kept sheet that may be a colleague's: each row is added
    // beside the crew there, a person already on the slot takes the fields
    // typed, and no row is removed nor another person's row written.
    QCoro::Task<void> addCallSheetTeamBeside(QUuid callSheetId, QList<CallSheetTeamRow> team,
                                             bool callTimesFollowSchedule) const;
    static QJsonObject addRecipientParameters(const QUuid &callSheetId, const CallSheetCrewDraft &crew,
                                              bool callTimesFollowSchedule);
    static QJsonObject updateRecipientParameters(const QUuid &id, const CallSheetCrewDraft &crew,
                                                 bool callTimesFollowSchedule);

    // --- call-sheet writes ---
    QCoro::Task<CallSheetCreated> createCallSheet(CallSheetDraft draft) const;
    QCoro::Task<CallSheetUpdateResult> updateCallSheet(QUuid id, CallSheetDraft draft) const;
    // The team goes over the crew as stored when it is written (see syncCallSheetTeam).
    QCoro::Task<CallSheetUpdateResult> updateCallSheet(QUuid id, CallSheetDraft draft,
                                                       std::optional<QList<CallSheetTeamRow>> openedTeam) const;
    // A kept sheet that may be a colleague's: its team goes on beside the
    // crew there (see addCallSheetTeamBeside), never over it.
    QCoro::Task<CallSheetUpdateResult> updateKeptCallSheet(QUuid id, CallSheetDraft draft) const;
    QCoro::Task<void> activateCallSheet(QUuid id) const;
    QCoro::Task<void> cancelCallSheet(QUuid id, std::optional<QString> reason) const;
    // Delivers the sheet into the Orvo ID of the member on one crew row.
    QCoro::Task<void> activateCallSheetHolding(QUuid joinId) const;
    // Mails the sheet through orvo-send-call-sheet. Succeeds only on an
    // answer that says `success: true`; an error body, or an answer with an
    // error and no success, throws LetterSendRefusal with its code and status.
    QCoro::Task<CallSheetSendCounts> sendCallSheet(CallSheetSendRequest request) const;

    // --- the represented save ---
    QCoro::Task<RepresentationSheetReceipt> saveRepresentedCallSheet(CallSheetDraft draft,
                                                                     std::optional<QUuid> documentId) const;
    // {"fields", "team"} of a draft.
    static EditorialJSON::Object representedSheetInput(const CallSheetDraft &draft);
    static EditorialJSON representedTeamEntry(const CallSheetTeamRow &row, const CallSheetDraft &draft);
    // A record's JSON encoding read back as editorial JSON.
    static EditorialJSON editorialJSON(const QJsonObject &encoded);

    // --- dietary records ---
    QCoro::Task<QList<CallSheetDietaryRecord>> listCallSheetDietary(QUuid callSheetId) const;
    QCoro::Task<CallSheetDietaryRecord> readContactDietary(QUuid contactId) const;
    // Sends nothing when the row carries no instruction.
    QCoro::Task<void> saveCallSheetDietary(QUuid recipientId, CallSheetTeamRow row) const;

private:
    explicit PublishingService(std::shared_ptr<const Connection> connection);
    QCoro::Task<CallSheetUpdateResult> updateSheetThenTeam(QUuid id, CallSheetDraft draft,
                                                           std::optional<QList<CallSheetTeamRow>> openedTeam,
                                                           bool besideCrew) const;

    std::shared_ptr<const Connection> m_connection;
};

// Gives the draft the operation id of a represented save: a fresh one when
// it has none, or when what it would send differs from what was sent under
// its id (so an edited retry is never answered with an earlier receipt).
void prepareRepresentationOperation(CallSheetDraft &draft, const std::optional<QUuid> &documentId);

// The workspace's own client, the one its other stores use, made on first
// use; without an application state (a store's pure parts under test) a
// client with no session.
template <typename State>
const PublishingService &heldWorkspaceService(std::optional<PublishingService> &held, State *state)
{
    if (!held) {
        if (state)
            held.emplace(PublishingService::sessionConnection(state->tenant().supabase(), &state->auth().manager()));
        else
            held.emplace();
    }
    return *held;
}

} // namespace orvo
