#pragma once

#include "publishing/records/EditorialStoryRecords.h"

#include "publishing/stories/EditorialDraftSheet.h"

#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialDeskState;

// The output form's state and rules: adds an output to a Story
// ("output_add") or edits one ("output_edit"). A primary output follows the
// Story's Issue, so its destination is shown, not chosen.
class EditorialOutputForm final : public EditorialDraftSheet
{
    Q_OBJECT

public:
    EditorialOutputForm(EditorialDeskState &desk, QUuid storyId, std::optional<EditorialOutput> output,
                        QObject *parent = nullptr);

    const std::optional<EditorialOutput> &output() const noexcept { return m_output; }
    bool editsPrimary() const;
    QString heading() const;
    // The destination Issue's name (archived Issues included), or none.
    std::optional<QString> destinationName() const;
    QString destinationLine() const; // primary outputs
    QString menuValue() const;       // additional outputs

    const QString &title() const noexcept { return m_title; }
    const QString &purpose() const noexcept { return m_purpose; }
    const std::optional<QUuid> &issue() const noexcept { return m_issue; }

    void prepare();
    void setTitle(const QString &text);
    void setPurpose(const QString &text);
    void setIssue(std::optional<QUuid> id);

    bool changed() const;
    bool canSave() const;
    bool refusesDismissal() const;

    // Answers whether the server applied the output (the form then closes).
    // Without the Story in the desk's story data nothing is sent.
    QCoro::Task<bool> save();

private:
    bool hasUnsavedInput() const override { return changed(); }

    QUuid m_storyId;
    std::optional<EditorialOutput> m_output;
    QString m_title;
    QString m_purpose;
    std::optional<QUuid> m_issue;
};

} // namespace orvo
