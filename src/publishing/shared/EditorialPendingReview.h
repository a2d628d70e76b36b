#pragma once

#include <QCoro/QCoroTask>

#include <QString>

#include <optional>

namespace orvo {

class EditorialDeskState;
struct EditorialStory;

// What the review block of a preserved change shows, worked out from the
// desk's published state alone. The forms place it under their fields.
struct EditorialPendingReview
{
    enum class Tail { none, decisionText, boardText, applyButton };

    bool visible = false;
    QString notice;
    // The rest only when the desk is not writing.
    bool checkChange = false;
    bool reviewLatest = false;
    bool retry = false;
    bool retryEnabled = false;
    QString retryReason; // why the retry is off, as its tooltip says; empty while it is on
    std::optional<QString> currentLine; // "Current: …" once the latest version is loaded
    Tail tail = Tail::none;
    bool applyEnabled = false;
    QString applyReason; // why the apply is off, as the retry's
    bool keepCurrent = false;

    static EditorialPendingReview of(const EditorialDeskState &desk, bool showsSaving);

    friend bool operator==(const EditorialPendingReview &, const EditorialPendingReview &) = default;
};

inline constexpr char kPendingDecisionText[] =
    "Keep the current version, then reopen the decision to review its current route and details.";
inline constexpr char kPendingBoardText[] = "Keep the current arrangement, then choose the destination again.";

// What a button's run settled: the owner closes on `completed` and does
// nothing on `keptCurrent`.
enum class EditorialPendingOutcome { none, completed, keptCurrent };

// The buttons: each awaits one operation of the desk, then reads its state.
QCoro::Task<EditorialPendingOutcome> checkPendingChange(EditorialDeskState &desk);
QCoro::Task<EditorialPendingOutcome> reviewPendingLatest(EditorialDeskState &desk);
QCoro::Task<EditorialPendingOutcome> retryPendingChange(EditorialDeskState &desk);
QCoro::Task<EditorialPendingOutcome> applyPendingChange(EditorialDeskState &desk);
QCoro::Task<EditorialPendingOutcome> keepCurrentVersion(EditorialDeskState &desk);

// The record a pending change concerns as it now stands, for "Current: ";
// "Unavailable" when nothing can be described.
QString pendingChangeSummary(const EditorialDeskState &desk);
// A story's title, format ("Format not selected") and stage.
QString storyReviewSummary(const EditorialStory &story);

} // namespace orvo
