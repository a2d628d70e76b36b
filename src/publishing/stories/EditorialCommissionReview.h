#pragma once

#include "publishing/records/EditorialStoryRecords.h"

#include "publishing/stories/EditorialDraftSheet.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

namespace orvo {

class EditorialDeskState;

// The request that opens the commission review: a copy of the Story as it
// was when asked (the review never follows later reads) and the direction.
struct EditorialCommissionIntent
{
    QUuid id = QUuid::createUuid();
    EditorialStory story = {};
    bool reverse = false;
};

// The commission review's state and rules: commission, recommission or
// reverse (with a reason) one Story, as one desk operation.
class EditorialCommissionReview final : public EditorialDraftSheet
{
    Q_OBJECT

public:
    enum class Mode { commission, recommission, reverse };

    EditorialCommissionReview(EditorialDeskState &desk, EditorialCommissionIntent intent, QObject *parent = nullptr);

    const EditorialCommissionIntent &intent() const noexcept { return m_intent; }
    Mode mode() const;
    QString title() const;
    QString explanation() const;
    QString primaryCaption() const;
    QString action() const;
    bool showsReason() const { return mode() == Mode::reverse; }

    const QString &reason() const noexcept { return m_reason; }
    void setReason(const QString &text);

    bool canCommit() const;
    bool refusesDismissal() const;
    EditorialJSON::Object payload() const;

    // Answers whether the server applied the decision (the review then closes).
    QCoro::Task<bool> commit();

private:
    bool hasUnsavedInput() const override { return !m_reason.isEmpty(); }

    EditorialCommissionIntent m_intent;
    QString m_reason;
};

} // namespace orvo
