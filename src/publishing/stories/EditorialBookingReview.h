#pragma once

#include "editorial/EditorialLoad.h"
#include "publishing/records/EditorialBookingRecords.h"
#include "publishing/records/EditorialStoryRecords.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialDeskState;

// The booking review's state and rules: book a Story candidate over one
// chosen contact route, or release a booked one with a reason. It holds
// itself in the desk's journal, reads the candidate's booking options (only
// the latest read applies) and sends the decision as one desk operation.
class EditorialBookingReview final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kOptionsProcedure[] = "orvo_tovel_get_editorial_booking_options";

    EditorialBookingReview(EditorialDeskState &desk, QUuid candidateId, QObject *parent = nullptr);

    bool releasing() const noexcept { return m_releasing; }
    QString title() const;
    QString decisionCaption() const;
    std::optional<EditorialCandidate> candidate() const;
    std::optional<EditorialStory> story() const;

    EditorialLoad phase() const noexcept { return m_phase; }
    const std::optional<EditorialBookingOptions> &options() const noexcept { return m_options; }
    const std::optional<QString> &error() const noexcept { return m_error; }
    const std::optional<QString> &routeKey() const noexcept { return m_routeKey; }
    std::optional<EditorialBookingRoute> selectedRoute() const;
    bool reviewProtected() const noexcept { return m_reviewProtected; }
    const std::optional<EditorialJSON::Object> &frozenRelease() const noexcept { return m_frozenRelease; }
    const QString &reason() const noexcept { return m_reason; }
    bool closeDecisionAsked() const noexcept { return m_closeDecision; }

    void setReason(const QString &text);

    // On show: holds the review, freezes the release and restores its
    // reason, then reads the options.
    QCoro::Task<void> prepareReview();
    QCoro::Task<void> loadOptions();
    QCoro::Task<void> chooseRoute(EditorialBookingRoute route);

    bool canBook() const;
    bool canRelease() const;
    bool decisionEnabled() const { return m_releasing ? canRelease() : canBook(); }
    // Answers whether the server applied the decision (the review then closes).
    QCoro::Task<bool> decide();

    void requestClose();
    void continueReviewing();
    QCoro::Task<void> keepAndClose();
    void cancelReview();

signals:
    void stateChanged();
    void closeRequested();

private:
    EditorialDeskState *m_desk; // outlives the review
    QUuid m_candidateId;
    bool m_releasing = false;
    EditorialLoad m_phase = EditorialLoad::idle;
    std::optional<EditorialBookingOptions> m_options;
    std::optional<QString> m_error;
    std::optional<QString> m_routeKey;
    QString m_reason;
    bool m_reviewProtected = false;
    std::optional<EditorialJSON::Object> m_frozenRelease;
    bool m_closeDecision = false;
    quint64 m_generation = 0; // of the options read; an overtaken answer is dropped
};

} // namespace orvo
