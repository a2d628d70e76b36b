#pragma once

#include "publishing/records/EditorialDeskRecords.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/board/EditorialBoardRecords.h"
#include "relationships/RelationshipRecords.h"

#include "publishing/stories/EditorialDraftSheet.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace orvo {

class EditorialDeskState;

// Where a new Story comes from: nothing, a desk entry, a board slot or a
// lead (with its talent and the lead view's own save).
struct EditorialNewStoryOrigin
{
    std::optional<EditorialEntry> entry = {};
    std::optional<QUuid> initialIssue = {};
    std::optional<EditorialBoardSlot> initialSlot = {};
    std::optional<TovelOpportunity> lead = {};
    std::optional<EditorialIdentity> leadTalent = {};
    // The lead view's save; when present the payload goes there instead of
    // being sent as "story_create".
    std::function<QCoro::Task<void>(EditorialJSON::Object)> saveLead = {};
    bool canSaveLead = true;
    // Asked on every decision besides `canSaveLead`: the lead view's store
    // may allow the save now and refuse it a moment later.
    std::function<bool()> leadSaveAllowed = {};
};

// The new-Story form's state and rules, and the creation: the draft, the
// format matching, the Create rule, the payload and the close decision. The
// form reads the desk afresh on every question; it never calls the backend.
class EditorialNewStoryForm final : public EditorialDraftSheet
{
    Q_OBJECT

public:
    EditorialNewStoryForm(EditorialDeskState &desk, EditorialNewStoryOrigin origin, QObject *parent = nullptr);

    EditorialDeskState &desk() const { return *m_desk; }
    const EditorialNewStoryOrigin &origin() const noexcept { return m_origin; }
    QString sheetTitle() const;
    // The entry's person, else the lead's talent.
    const EditorialIdentity *person() const;

    const QString &title() const noexcept { return m_title; }
    const QString &conceptText() const noexcept { return m_concept; }
    const QString &format() const noexcept { return m_format; }
    const EditorialContent &formatContent() const noexcept { return m_formatContent; }
    std::optional<qint64> formatRevision() const noexcept { return m_formatRevision; }
    bool existingFormat() const noexcept { return m_existingFormat; }
    bool unassessedFormat() const noexcept { return m_unassessedFormat; }
    const QString &role() const noexcept { return m_role; }
    const std::optional<QUuid> &owner() const noexcept { return m_owner; }
    const std::optional<QUuid> &issue() const noexcept { return m_issue; }
    std::optional<qint64> originatingRevision() const noexcept { return m_originatingRevision; }
    bool formatsShown() const noexcept { return m_showFormats; }

    // On show: the prefill; then asks the desk for its story reads when it
    // has none (awaited by whoever shows the form).
    void prepare();
    QCoro::Task<void> loadStoryData();

    void setTitle(const QString &text);
    void setConcept(const QString &text);
    // Typing into the format field (shows the suggestions) or choosing a
    // suggestion (does not).
    void typeFormat(const QString &text);
    void chooseFormat(const QString &name);
    void setFormatContent(const EditorialContent &content);
    void setRole(const QString &key);
    void setOwner(const QUuid &id);
    void setIssue(std::optional<QUuid> id);
    void setFormatsShown(bool shown);

    // The names offered under the format field.
    QStringList formatSuggestions() const;
    QString ownerValue() const;
    QString issueValue() const;
    QString roleValue() const;
    // "Requirements not configured yet.", a summary, or empty (the editor
    // is shown when !existingFormat() and a format is typed).
    QString requirementsPreview() const;

    bool canCreate() const;
    bool changed() const;
    bool refusesDismissal() const;
    QString createCaption() const;
    // The payload as it would be sent now (without the entry's checks).
    EditorialJSON::Object payload() const;

    // Escape: closes the suggestions first, else the close request.
    void escape();
    // Answers whether the Story was confirmed (the form then closes).
    QCoro::Task<bool> create();

private:
    bool hasUnsavedInput() const override { return changed(); }

    std::optional<QUuid> defaultOwner() const;
    void matchFormat();

    EditorialNewStoryOrigin m_origin;
    QString m_title;
    QString m_concept;
    QString m_format;
    EditorialContent m_formatContent;
    std::optional<qint64> m_formatRevision;
    bool m_existingFormat = false;
    bool m_unassessedFormat = false;
    QString m_role;
    std::optional<QUuid> m_owner;
    std::optional<QUuid> m_issue;
    std::optional<qint64> m_originatingRevision;
    QString m_startingFormat;
    QString m_startingRole;
    bool m_showFormats = false;
};

} // namespace orvo
