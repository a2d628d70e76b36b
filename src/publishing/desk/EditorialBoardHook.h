#pragma once

#include "editorial/EditorialLoad.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QUuid>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

// The board of one issue as the desk carries it: the issue it was read for,
// whether it offers an undo (content that goes stale by itself) and its
// saved-copy JSON (top-level keys in camel case). The board's own records
// belong to the issue board store; the desk only carries, compares and saves
// this.
struct EditorialBoardSnapshot
{
    std::optional<QUuid> issueId;
    bool hasUndo = false;
    QJsonObject json;

    // The answer of orvo_tovel_get_editorial_board: one object; "issue_id"
    // absent, null or UUID text (anything else throws JsonError).
    static EditorialBoardSnapshot decode(QByteArrayView body);
    static EditorialBoardSnapshot fromSavedCopy(const QJsonObject &object);

    friend bool operator==(const EditorialBoardSnapshot &, const EditorialBoardSnapshot &) = default;
};

// What the desk needs of its issue board store. The board store proper
// implements it; until then the desk holds the board it read or restored
// (HeldEditorialBoard), which reads nothing of its own.
class EditorialBoardHook
{
public:
    virtual ~EditorialBoardHook();

    virtual EditorialLoad phase() const = 0;
    virtual const std::optional<EditorialBoardSnapshot> &data() const = 0;
    // Reads the board of the selected issue; never throws.
    virtual QCoro::Task<void> refresh() = 0;
    virtual void reset() = 0;
    // Forgets the shown issue's board before another issue is read.
    virtual void clearForIssueChange() = 0;
    // A board from the desk's content read or saved copy; equal data stays.
    virtual void applyCachedSnapshot(const EditorialBoardSnapshot &board) = 0;
};

class HeldEditorialBoard final : public EditorialBoardHook
{
public:
    EditorialLoad phase() const override { return m_phase; }
    const std::optional<EditorialBoardSnapshot> &data() const override { return m_data; }
    QCoro::Task<void> refresh() override;
    void reset() override;
    void clearForIssueChange() override;
    void applyCachedSnapshot(const EditorialBoardSnapshot &board) override;

private:
    EditorialLoad m_phase = EditorialLoad::idle;
    std::optional<EditorialBoardSnapshot> m_data;
};

} // namespace orvo
