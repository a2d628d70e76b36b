/*
 * Maps areas and presentations to their raw text and back, and failure codes to the sentences the
 * desk shows. Both enum mappings use the enumerator's number as an index into a name array.
 * Failure codes go through one table: samplesFailureText looks up the title and detail, and the
 * two samplesFailureNotice overloads build a notice on top of it. A code outside the table still
 * gives a usable notice, with general wording and the code itself kept.
 */
#include "samples/records/SamplesValues.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace orvo {

namespace {

// The order must match the enumerators of SamplesArea, since both directions convert between index
// and enumerator by a plain cast.
constexpr auto kAreas = std::to_array<const char *>({"inventory", "requests", "loans"});
constexpr auto kPresentations = std::to_array<const char *>({"grid", "table"});

// The code is compared as Latin-1 and the two texts are read as UTF-8, so a code must stay plain
// while a sentence may hold other characters. Lookups stop at the first match, so a second row
// with the same code would not be reached.
struct FailureRow
{
    const char *code;
    const char *title;
    const char *detail;
};

// clang-format off
constexpr FailureRow kFailureRows[] = {
    {"revision_conflict", "This record changed", "It was reloaded. Review it again. The last action was not left as a success."},
    {"phase_conflict", "That action is no longer available", "The item has moved on. The desk reloaded the current phase."},
    {"unreachable", "The desk could not be reached", "Retry sends the same request. Nothing was marked complete."},
    {"session_expired", "The session expired", "Sign in again. An unfinished action keeps its original request."},
    {"tenant_read_only", "This supplier is read-only", "The server refused the change."},
    {"not_authorized", "The server refused this action", "This sign-in cannot make that change."},
    {"samples_disabled", "Samples is switched off", "The server says this supplier cannot change Samples."},
    {"letter_not_acceptable", "The letter does not cover this", "Approval and dispatch need an acceptable letter for these dates."},
    {"reservation_overlap", "Those dates are already held", "Choose another unit or other dates."},
    {"outside_dispatch_window", "Outside the dispatch window", "The server did not let this unit leave today."},
    {"unit_not_in_stock", "That unit is not in stock", "Dispatch only starts from stock."},
    {"selection_mismatch", "The manifest does not match the review", "The prepared units changed. Review them again."},
    {"manifest_empty", "Nothing is staged", "Stage at least one unit before confirming."},
    {"manifest_unit_invalid", "That unit cannot take this step", "Its phase does not allow the action."},
    {"operation_in_progress", "That action is still in progress", "Retry uses the same request."},
    {"operation_fingerprint_mismatch", "The retry did not match the original request", "Review the action again. It was not marked complete."},
    {"catalogue_image_missing", "No catalogue image", "This piece has no image file yet."},
    {"file_unreadable", "The image could not be opened", "The file permission or the read failed. Nothing was uploaded."},
    {"file_too_large", "The image is too large", "Catalogue images must be 8 MB or smaller."},
    {"content_type_rejected", "That file type is not accepted", "Use a JPEG, PNG, or WebP image."},
    {"file_empty", "The image is empty", "Choose a file with bytes in it."},
    {"response_unreadable", "The answer could not be read", "Retry asks for the same result. It was not marked complete."},
    {"sign_in_failed", "Review sign-in did not start", "The local supplier session was refused."},
    {"review_config", "The local review is not configured", "This review launch did not receive a local sign-in."},
    {"samples_not_installed", "Samples is not installed", "This workspace does not have Samples yet."},
    {"requests_stale", "Requests are out of date", "Loans stay locked until requests reload."},
    {"not_found", "That record is gone", "The desk reloaded."},
    {"name_required", "A name is required", "Brand, collection, and piece need a name."},
    {"already_exists", "That record already exists", "Reload and edit the existing one."},
    {"value_refused", "The server refused a value", "Check what was entered. Nothing was marked complete."},
};
// clang-format on

} // namespace

// The index is not checked: an enumerator added without a name in kAreas would read past the end
// of the array.
QString rawValue(SamplesArea area)
{
    return QString::fromLatin1(kAreas[static_cast<std::size_t>(area)]);
}

std::optional<SamplesArea> samplesAreaFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kAreas.size(); ++i) {
        // Exact and case-sensitive: "loans" matches at i = 2 and gives SamplesArea::loans, while
        // "Loans" gives no value.
        if (text == QLatin1String(kAreas[i]))
            return static_cast<SamplesArea>(i);
    }
    return std::nullopt;
}

QList<SamplesArea> allSamplesAreas()
{
    // Written out by hand, so a new area has to be added here as well as to the enum and kAreas.
    return {SamplesArea::inventory, SamplesArea::requests, SamplesArea::loans};
}

QString rawValue(SamplesPresentation presentation)
{
    return QString::fromLatin1(kPresentations[static_cast<std::size_t>(presentation)]);
}

// Gives no value for unknown text instead of falling back to a default, so the caller chooses one;
// "table" matches at i = 1.
std::optional<SamplesPresentation> samplesPresentationFromRawValue(const QString &text)
{
    for (std::size_t i = 0; i < kPresentations.size(); ++i) {
        if (text == QLatin1String(kPresentations[i]))
            return static_cast<SamplesPresentation>(i);
    }
    return std::nullopt;
}

// The parameter has been moved from by the time m_what is built, so m_what reads the member
// m_code, which is declared earlier and therefore already set. Keeping a std::string gives what()
// a pointer that stays valid as long as the failure does.
SamplesFailure::SamplesFailure(QString code, bool keepsOperation)
    : m_code(std::move(code))
    , m_keepsOperation(keepsOperation)
    , m_what(m_code.toStdString())
{
}

SamplesFailureText samplesFailureText(const QString &code)
{
    for (const FailureRow &row : kFailureRows) {
        if (code == QLatin1String(row.code))
            return {QString::fromUtf8(row.title), QString::fromUtf8(row.detail)};
    }
    // The general row claims no cause, so it fits any code the table does not hold.
    return {QStringLiteral("The server did not accept this"), QStringLiteral("The action was not marked complete.")};
}

// Searches the same table as samplesFailureText, so true means that function gives a specific
// sentence and false means the general one.
bool samplesKnownFailureCode(const QString &code)
{
    return std::any_of(std::begin(kFailureRows), std::end(kFailureRows),
                       [&](const FailureRow &row) { return code == QLatin1String(row.code); });
}

SamplesNotice samplesFailureNotice(const QString &code, std::optional<SamplesRetry> retry)
{
    const SamplesFailureText text = samplesFailureText(code);
    // The fifth member, ownCheck, is left at its default of false: a notice made from a failure
    // code is not one of the console's own checks.
    return {text.title, text.detail, code, retry};
}

SamplesNotice samplesFailureNotice(const SamplesFailure &failure, std::optional<SamplesRetry> retry)
{
    SamplesNotice notice = samplesFailureNotice(failure.code(), retry);
    // Only the detail is replaced; the title and code still come from the failure's code.
    if (!failure.consoleText().isEmpty())
        notice.detail = failure.consoleText();
    return notice;
}

} // namespace orvo
