#pragma once

#include "publishing/board/EditorialBoardRecords.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace orvo {

// A request of the board views for the desk's board-editor sheet: what to
// create, edit or remove ("story", "slot", "chapter", "removeSlot",
// "removeChapter"). Each request is made with a fresh id, so each opens a
// sheet of its own.
struct EditorialBoardEditor
{
    QUuid id;
    QString kind;
    std::optional<EditorialBoardSlot> slot;
    std::optional<EditorialBoardChapter> chapter;
    std::optional<QUuid> chapterId;

    static EditorialBoardEditor make(QString kind)
    {
        EditorialBoardEditor editor;
        editor.id = QUuid::createUuid();
        editor.kind = std::move(kind);
        return editor;
    }
    friend bool operator==(const EditorialBoardEditor &, const EditorialBoardEditor &) = default;
};

} // namespace orvo
