#pragma once

#include "platform/json/WireField.h"

#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

class EditorialReader;
struct EditorialBoardSnapshot;

// One Issue's board as orvo_tovel_get_editorial_board answers it, read with
// the editorial key rule (snake_case and the saved copy's camelCase alike),
// written in the saved copy's form (absent optional fields left out). The
// client never edits a board: every change is a server operation and a
// re-read. Texts compare as Unicode text (canonically equivalent is equal).

struct EditorialBoardChapter
{
    QUuid id;
    QUuid tenantId;
    QUuid issueId;
    QString title;
    qint64 position = 0;
    bool archived = false;

    static EditorialBoardChapter read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBoardChapter &a, const EditorialBoardChapter &b);

    template <typename R = EditorialBoardChapter>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),           field(u"tenantId", &R::tenantId), field(u"issueId", &R::issueId),
            field(u"title", &R::title),     field(u"position", &R::position), field(u"archived", &R::archived),
        };
    }
};

// One position of the Issue.
struct EditorialBoardSlot
{
    QUuid id;
    QUuid tenantId;
    QUuid issueId;
    std::optional<QUuid> chapterId;
    QString title;
    std::optional<QUuid> formatId;
    bool recurring = false;
    qint64 position = 0;
    bool archived = false;

    static EditorialBoardSlot read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBoardSlot &a, const EditorialBoardSlot &b);

    template <typename R = EditorialBoardSlot>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),
            field(u"tenantId", &R::tenantId),
            field(u"issueId", &R::issueId),
            field(u"chapterId", &R::chapterId),
            field(u"title", &R::title),
            field(u"formatId", &R::formatId),
            field(u"recurring", &R::recurring),
            field(u"position", &R::position),
            field(u"archived", &R::archived),
        };
    }
};

// The place of one Story: `id` is the Story's id; no slot means Unassigned.
struct EditorialBoardAssignment
{
    QUuid id;
    std::optional<QUuid> issueId;
    bool isCover = false;
    std::optional<QUuid> slotId;
    qint64 position = 0;

    static EditorialBoardAssignment read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBoardAssignment &, const EditorialBoardAssignment &) = default;

    template <typename R = EditorialBoardAssignment>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"id", &R::id),         field(u"issueId", &R::issueId),   field(u"isCover", &R::isCover),
            field(u"slotId", &R::slotId), field(u"position", &R::position),
        };
    }
};

// The undo the server offers; `expiresAt` is kept as the server's text and
// never parsed: the server decides whether the offer still holds.
struct EditorialBoardUndo
{
    QUuid operationId;
    QString expiresAt;

    static EditorialBoardUndo read(const EditorialReader &reader);
    QJsonObject toJson() const;
    friend bool operator==(const EditorialBoardUndo &, const EditorialBoardUndo &) = default;

    template <typename R = EditorialBoardUndo>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{field(u"operationId", &R::operationId), field(u"expiresAt", &R::expiresAt)};
    }
};

// The whole board. The desk carries it as its EditorialBoardSnapshot (the
// saved-copy JSON); this is that JSON read strictly.
struct EditorialBoardRecord
{
    std::optional<QUuid> issueId;
    qint64 revision = 0;
    QList<EditorialBoardChapter> chapters;
    QList<EditorialBoardSlot> slotList; // "slots" (a Qt keyword)
    QList<EditorialBoardAssignment> assignments;
    std::optional<EditorialBoardUndo> undo;

    static EditorialBoardRecord read(const EditorialReader &reader);
    QJsonObject toJson() const;
    // The procedure's answer; throws JsonError for one that does not fit.
    static EditorialBoardRecord decode(QByteArrayView body);
    static EditorialBoardRecord fromSnapshot(const EditorialBoardSnapshot &snapshot);
    EditorialBoardSnapshot toSnapshot() const;
    friend bool operator==(const EditorialBoardRecord &, const EditorialBoardRecord &) = default;

    template <typename R = EditorialBoardRecord>
    static auto wireFields()
    {
        using wire::field;
        return std::tuple{
            field(u"issueId", &R::issueId), field(u"revision", &R::revision),       field(u"chapters", &R::chapters),
            field(u"slots", &R::slotList),     field(u"assignments", &R::assignments), field(u"undo", &R::undo),
        };
    }
};

// Board order of chapters and slots: position, then the id's text (the same
// order as the id's bytes, whatever the letter case).
bool boardOrderPrecedes(qint64 positionA, const QUuid &idA, qint64 positionB, const QUuid &idB);
// The entries that are not archived, in board order.
QList<EditorialBoardChapter> boardVisibleChapters(const QList<EditorialBoardChapter> &chapters);
QList<EditorialBoardSlot> boardVisibleSlots(const QList<EditorialBoardSlot> &slotList);

} // namespace orvo
