#pragma once

#include "editorial/EditorialJSON.h"
#include "editorial/EditorialLoad.h"
#include "publishing/records/EditorialStoryRecords.h"
#include "publishing/board/EditorialBoardRecords.h"
#include "publishing/desk/EditorialBoardHook.h"
#include "workspace/WorkspaceStore.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace orvo {

class EditorialDeskState;
class EditorialScrollPosition;

// A placement into a held slot, waiting for the operator's choice.
struct EditorialBoardDecision
{
    QUuid id;
    EditorialStory story;
    EditorialBoardSlot slot;
    std::optional<EditorialStory> occupant;
    std::optional<EditorialBoardSlot> source;
    qint64 revision = 0;
    friend bool operator==(const EditorialBoardDecision &, const EditorialBoardDecision &) = default;
};

// A checked move of a Story to another Issue, sent as "board_reassign" once confirmed.
struct EditorialAssignmentDecision
{
    QUuid id;
    QString title;
    QString source;
    QString target;
    std::optional<QString> slot;
    EditorialJSON::Object payload;
};

// A checked output role, sent as "board_output_role" once confirmed.
struct EditorialOutputRoleDecision
{
    QUuid id;
    QString output;
    QString previous;
    QString target;
    QString role;
    EditorialJSON::Object payload;
};

// The cover flag being checked or sent for a Story.
struct EditorialCoverPreview
{
    QUuid story;
    bool value = false;
    friend bool operator==(const EditorialCoverPreview &, const EditorialCoverPreview &) = default;
};

// The store behind the By Issue board: one Issue's board, read through the
// desk's client and changed only by the desk's operations (the desk re-reads
// the board after each receipt). Stale reads are dropped by `generation`
// (reset, Issue change) and the `reads` ticket (a newer refresh), and by the
// Issue, actor and tenant captured before the read. The desk owns it; it
// keeps only a weak link back. GUI thread; changed() announces every change
// of a published value.
class EditorialBoardState final : public WorkspaceStore, public EditorialBoardHook
{
    Q_OBJECT

public:
    static constexpr char kDragPrefix[] = "orvo-board";
    static QString arrangementChangedNotice();

    explicit EditorialBoardState(EditorialDeskState &desk, QObject *parent = nullptr);
    ~EditorialBoardState() override;

    // --- published values ---
    EditorialLoad phase() const override { return m_phase; }
    // The board in the desk's carried form (kept in step with record()).
    const std::optional<EditorialBoardSnapshot> &data() const override;
    const std::optional<EditorialBoardRecord> &record() const noexcept { return m_data; }
    const std::optional<EditorialBoardDecision> &decision() const noexcept { return m_decision; }
    const std::optional<QString> &notice() const noexcept { return m_notice; }
    const std::optional<QUuid> &selected() const noexcept { return m_selected; }
    const std::optional<EditorialCoverPreview> &coverPreview() const noexcept { return m_coverPreview; }
    EditorialScrollPosition &scrollPosition() const { return *m_scrollPosition; }
    bool includePaused() const noexcept { return m_includePaused; }
    qint64 generation() const noexcept { return m_generation; }
    qint64 reads() const noexcept { return m_reads; }
    const QHash<QUuid, QString> &retainedScroll() const noexcept { return m_retainedScroll; }

    void setSelected(std::optional<QUuid> story);
    void setIncludePaused(bool include);
    // The decision dialog's close.
    void dismissDecision();

    // --- driven by the desk ---
    void reset() override;
    void clearForIssueChange() override;
    void applyCachedSnapshot(const EditorialBoardSnapshot &board) override;
    QCoro::Task<void> refresh() override;

    // --- payloads ---
    // Sets "issue_id" and "revisions" from the shown board.
    EditorialJSON::Object boardContextPayload(EditorialJSON::Object payload) const;
    static EditorialJSON boardRevisionsPayload(const std::optional<QUuid> &issue, qint64 revision);
    static QString boardRevisionsKey(const std::optional<QUuid> &issue);

    // --- queries (afresh from the shown board and the desk) ---
    QList<EditorialStory> issueStories() const;
    QList<EditorialStory> boardStories() const;
    std::optional<EditorialBoardAssignment> assignment(const QUuid &story) const;
    bool precedesOnBoard(const EditorialStory &a, const EditorialStory &b) const;
    void sortByBoardPosition(QList<EditorialStory> &stories) const;
    static bool assignmentOccupiesSlot(const EditorialBoardAssignment &assignment, const QUuid &slot);
    QList<EditorialBoardChapter> chapters() const;
    // The visible slots (`slots` is a Qt keyword).
    QList<EditorialBoardSlot> visibleSlots() const;
    std::optional<EditorialStory> occupant(const QUuid &slot) const;
    QList<EditorialStory> unassignedStories() const;
    static std::optional<QString> boardSlotTitle(const QUuid &slot, const EditorialBoardRecord &board);

    // --- arrangement writes (each one desk operation) ---
    bool canWrite() const;
    QCoro::Task<void> requestPlacement(EditorialStory story, EditorialBoardSlot slot);
    QCoro::Task<bool> place(EditorialBoardDecision decision, QString mode, bool allowMismatch);
    QCoro::Task<void> unassign(EditorialStory story);
    QCoro::Task<void> reorder(QString kind, QList<QUuid> ids, std::optional<QUuid> chapter);
    QCoro::Task<void> moveSlot(QUuid slot, std::optional<QUuid> chapter, std::optional<QUuid> before);
    QCoro::Task<void> undo();
    // A structure change of the board's forms, stamped with the shown board.
    QCoro::Task<bool> sendBoardChange(QString action, EditorialJSON::Object payload);

    // --- drag and drop ---
    std::optional<QString> dragPayload(const QString &kind, const QUuid &item) const;
    // True when a write was started; every refusal is silent.
    bool acceptDrop(const QString &text, const std::optional<EditorialBoardSlot> &target,
                    const std::optional<QUuid> &chapter, bool toUnassigned);

    // --- checked Story-level changes ---
    QCoro::Task<std::optional<EditorialAssignmentDecision>> prepareReassignment(EditorialStory story,
                                                                               std::optional<QUuid> target);
    QCoro::Task<void> toggleCover(EditorialStory story);
    QCoro::Task<std::optional<EditorialOutputRoleDecision>> prepareOutputRole(EditorialStory story,
                                                                             EditorialOutput output, QString role);
    // One read of a board that changes nothing here; throws on failure.
    QCoro::Task<EditorialBoardRecord> checkRead(std::optional<QUuid> issue);

private:
    struct ReadContext;
    void setData(std::optional<EditorialBoardRecord> board);
    template <typename T>
    void publish(T &field, T value)
    {
        if (field == value)
            return;
        field = std::move(value);
        emit changed();
    }
    std::optional<QUuid> shownIssue() const;
    bool sameOperator(const std::optional<QUuid> &actor, const std::optional<QUuid> &tenant) const;
    QString issueName(const std::optional<QUuid> &issue, const QString &fallback) const;
    QCoro::Task<bool> send(QString action, EditorialJSON::Object payload);
    // A failed check read: the text in the store and on the desk, then the desk's full reload.
    QCoro::Task<void> failedCheck(QString text);
    void startWrite(QCoro::Task<void> task);

    QPointer<EditorialDeskState> m_desk;
    EditorialLoad m_phase = EditorialLoad::idle;
    std::optional<EditorialBoardRecord> m_data;
    // The desk's copy of m_data, written when first asked for: a large
    // board's writing cost as much as its reading, on every re-read.
    mutable std::optional<EditorialBoardSnapshot> m_snapshot;
    mutable bool m_snapshotStale = false;
    // The copy the board was last taken from (applyCachedSnapshot), while
    // nothing else has set it since: the same copy again changes nothing.
    std::optional<EditorialBoardSnapshot> m_appliedFrom;
    std::optional<EditorialBoardDecision> m_decision;
    std::optional<QString> m_notice;
    std::optional<QUuid> m_selected;
    std::optional<EditorialCoverPreview> m_coverPreview;
    std::unique_ptr<EditorialScrollPosition> m_scrollPosition;
    bool m_includePaused = false;
    qint64 m_generation = 0;
    qint64 m_reads = 0;
    QHash<QUuid, QString> m_retainedScroll;
};

// The drag text of a board item, read strictly: seven pieces joined by ":",
// ids in the text exactly as written (upper case when the board made them),
// the revision a signed 64-bit decimal, the item id in either case.
struct EditorialBoardDragText
{
    QString tenant;
    QString actor;
    QString issue;
    qint64 revision = 0;
    QString kind;
    QUuid item;

    static QString write(const QUuid &tenant, const QUuid &actor, const QUuid &issue, qint64 revision,
                         const QString &kind, const QUuid &item);
    static std::optional<EditorialBoardDragText> read(const QString &text);
};

} // namespace orvo
