/*
 * Turns failure codes into the operator's text, and action and organisation kinds into their wire
 * words and back, and defines the JSON coding of the asset records. A failure picks its text once,
 * when it is constructed, by looking its code up in a table of this module's own sentences, then
 * among the texts shared by the services, then falling back to a general one. Each pair of word
 * functions reads one constant table in both directions, so a kind and its word cannot drift
 * apart.
 */
#include "publishing/references/EditorialAssetRecords.h"

#include "publishing/references/EditorialAssetWire.h"

#include "backend/BackendFailureText.h"
#include "platform/backend/FailedWith.h"
#include "platform/json/UuidText.h"

#include <QHash>

#include <array>
#include <utility>

namespace orvo {

// The base class is initialised before the members, so the text is looked up while `code` is still
// whole; only then is it moved into m_code.
EditorialAssetFailure::EditorialAssetFailure(QString code, int status)
    : BackendError(assetErrorMessage(code))
    , m_code(std::move(code))
    , m_status(status)
{
}

QString assetErrorMessage(const QString &code)
{
    // Built on the first call and kept for the rest of the run; the language makes that first
    // initialisation happen once even when threads race for it.
    static const QHash<QString, QString> texts = [] {
        // Four codes share this text and three share the next, whether the console's own checks or
        // the service refused the file. The limits are written out as words here, so a changed
        // limit needs a changed sentence, also in the "file_type" entry below.
        const QString limits = QStringLiteral("This reference is too large or complex. Choose an image up to 8 MB and "
                                              "16 megapixels, or a PDF up to 10 MB and 100 pages.");
        const QString unreadable = QStringLiteral(
            "This file could not be read as a supported reference. Choose a still image or an unencrypted PDF.");
        return QHash<QString, QString>{
            {QStringLiteral("journal"),
             QStringLiteral("Your unfinished attachment could not be protected. Please try again.")},
            {QStringLiteral("file_name"),
             QStringLiteral("Use a plain filename of 200 characters or fewer, then choose the file again.")},
            {QStringLiteral("asset_input_rejected"),
             QStringLiteral(
                 "The file details could not be accepted. Cancel this attachment, then choose the file again.")},
            {QStringLiteral("file_type"), QStringLiteral("Choose a JPEG, PNG, WebP or PDF reference. Images can be up "
                                                         "to 8 MB; PDFs up to 10 MB.")},
            {QStringLiteral("file_limits"), limits},
            {QStringLiteral("asset_file_limits"), limits},
            {QStringLiteral("asset_image_limits"), limits},
            {QStringLiteral("asset_pdf_limits"), limits},
            {QStringLiteral("asset_invalid_image"), unreadable},
            {QStringLiteral("asset_invalid_pdf"), unreadable},
            {QStringLiteral("asset_animated_image_unsupported"), unreadable},
            {QStringLiteral("asset_operation_closed"),
             QStringLiteral("This saved attachment has expired. Cancel it, then choose the file again.")},
            {QStringLiteral("source_required"),
             QStringLiteral("Choose the original file again to continue your saved attachment.")},
            {QStringLiteral("source_changed"),
             QStringLiteral("The source file has changed. Choose the original file, or cancel this attachment and add "
                            "the new version.")},
            {QStringLiteral("stale_revision"),
             QStringLiteral("This reference changed. Cancel this replacement, then choose the file again.")},
            {QStringLiteral("asset_folder_name"), QStringLiteral("Choose a folder name of 1\u201380 characters.")},
            {QStringLiteral("asset_folder_duplicate"),
             QStringLiteral("A folder with this name already exists. Choose another name.")},
            {QStringLiteral("asset_folder_unavailable"),
             QStringLiteral("This folder is no longer available. The collection has been refreshed.")},
            {QStringLiteral("asset_gallery_update_required"),
             QStringLiteral("References need the current file service. Please try again after it is updated.")},
            {QStringLiteral("context_changed"), QStringLiteral("The workspace changed. Open the reference again.")},
            {QStringLiteral("access_required"), QStringLiteral("This reference is no longer available to you.")},
        };
    }();
    // This table wins over the shared texts, so a code found in both reads as it is worded here. A
    // code known to neither, including an empty one, gets the general sentence.
    if (const auto own = texts.constFind(code); own != texts.cend())
        return *own;
    // A code every service shares (a value refused, a record gone) says why in its own sentence.
    return backend_failure_text::forCode(code).value_or(
        QStringLiteral("The reference could not be opened or saved. Please try again."));
}

std::optional<QString> assetFailureCode(const std::exception_ptr &failure)
{
    // The code is copied out, so the result does not depend on the exception staying alive.
    if (const auto e = failedWith<EditorialAssetFailure>(failure))
        return e->code();
    return std::nullopt;
}

QString EditorialAssetContext::account() const
{
    // The order is actor, tenant, Story. Another order would name a different account for the same
    // three ids.
    return uuidText(actorId) + QLatin1Char(':') + uuidText(tenantId) + QLatin1Char(':') + uuidText(storyId);
}

namespace {

// Read by assetActionWord and assetActionKind alike. A kind without a row here has no word to
// send, and its word is not recognised when read.
constexpr auto kAssetActionWords = std::to_array<std::pair<EditorialAssetActionKind, const char *>>({
    {EditorialAssetActionKind::detach, "detach"},
    {EditorialAssetActionKind::recover, "recover"},
    {EditorialAssetActionKind::revoke, "revoke"},
    {EditorialAssetActionKind::restoreAccess, "restore_access"},
    {EditorialAssetActionKind::selectVersion, "select_version"},
    {EditorialAssetActionKind::cancelUpload, "cancel_upload"},
    {EditorialAssetActionKind::attachExisting, "attach_existing"},
});

// The words name the thing acted on, which the enumerators do not: `remove` travels as
// "folder_delete", while `move` is "reference_move" and concerns a reference, not a folder.
constexpr auto kAssetOrganisationWords = std::to_array<std::pair<EditorialAssetOrganisationKind, const char *>>({
    {EditorialAssetOrganisationKind::create, "folder_create"},
    {EditorialAssetOrganisationKind::rename, "folder_rename"},
    {EditorialAssetOrganisationKind::remove, "folder_delete"},
    {EditorialAssetOrganisationKind::move, "reference_move"},
});

} // namespace

QString assetActionWord(EditorialAssetActionKind kind)
{
    for (const auto &[k, word] : kAssetActionWords) {
        if (k == kind)
            return QString::fromLatin1(word);
    }
    // Reached only by a kind that has no row in the table; the null string is not a word that
    // assetActionKind would read back.
    return {};
}

std::optional<EditorialAssetActionKind> assetActionKind(const QString &word)
{
    for (const auto &[k, text] : kAssetActionWords) {
        // Compared exactly, with case: "restore_access" is found, "restoreAccess" and "Detach" are
        // not.
        if (word == QLatin1String(text))
            return k;
    }
    return std::nullopt;
}

QString assetOrganisationWord(EditorialAssetOrganisationKind kind)
{
    for (const auto &[k, word] : kAssetOrganisationWords) {
        if (k == kind)
            return QString::fromLatin1(word);
    }
    return {};
}

std::optional<EditorialAssetOrganisationKind> assetOrganisationKind(const QString &word)
{
    for (const auto &[k, text] : kAssetOrganisationWords) {
        if (word == QLatin1String(text))
            return k;
    }
    // An unknown word is none rather than some default kind, so that it cannot pass for a folder
    // change nobody asked for.
    return std::nullopt;
}

QJsonObject assetEnvelope(const QUuid &operationId, const QJsonObject &input)
{
    // The operation id stands beside the input, not within it, giving an object of two keys,
    // "operation_id" and "input". EditorialAssetUpload has the same two keys in its field list.
    return QJsonObject{{QStringLiteral("operation_id"), uuidText(operationId)}, {QStringLiteral("input"), input}};
}

// The macro follows the declarations in the header: records with both fromJson and toJson take the
// coding one, while the list and the operation, which are only read, take the decoding one. A
// record given a toJson must change macro too.
ORVO_WIRE_DEFINE_CODING(EditorialAssetContext)
ORVO_WIRE_DEFINE_CODING(EditorialAssetVersion)
ORVO_WIRE_DEFINE_CODING(EditorialAssetReference)
ORVO_WIRE_DEFINE_CODING(EditorialAssetFolder)
ORVO_WIRE_DEFINE_DECODING(EditorialAssetList)
ORVO_WIRE_DEFINE_CODING(EditorialAssetUploadInput)
ORVO_WIRE_DEFINE_CODING(EditorialAssetUpload)
ORVO_WIRE_DEFINE_CODING(EditorialAssetReceipt)
ORVO_WIRE_DEFINE_DECODING(EditorialAssetOperation)
ORVO_WIRE_DEFINE_CODING(EditorialAssetAction)
ORVO_WIRE_DEFINE_CODING(EditorialAssetOrganisation)

} // namespace orvo
