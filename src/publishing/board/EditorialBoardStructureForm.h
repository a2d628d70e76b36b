#pragma once

#include "editorial/EditorialJSON.h"
#include "publishing/board/EditorialBoardCloseAnswer.h"
#include "publishing/board/EditorialBoardEditor.h"

#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace orvo {

class EditorialBoardState;
class EditorialDeskState;

// What the board structure sheet edits and sends for one editor request:
// add or rename a chapter, add or edit a slot, remove either. Each change is
// one desk operation stamped with the shown board; a confirmed one closes the
// sheet, a refused one keeps everything typed. A slot whose chapter is not
// on the board starts without one (a hidden chapter is never sent).
class EditorialBoardStructureForm
{
public:
    EditorialBoardStructureForm(EditorialDeskState &desk, EditorialBoardState &board, EditorialBoardEditor editor);

    const EditorialBoardEditor &editor() const noexcept { return m_editor; }
    bool chapterKind() const;
    bool removal() const;

    // The view states.
    QString title;
    std::optional<QUuid> chapter;
    bool recurring = false;

    // Back to the values the sheet starts with.
    void setInitialValues();
    bool hasChanges() const;
    // The desk has a change open: nothing may leave or start.
    bool locked() const;
    bool canSave() const;

    QString contextLine() const;
    QString heading() const;
    // The removal's question and consequence.
    QString removalQuestion() const;
    QString removalConsequence() const;

    using CloseAnswer = EditorialBoardCloseAnswer;
    CloseAnswer closeRequest() const;

    QString action() const;
    EditorialJSON::Object payload() const;
    // Sends the change; true when the server confirmed it (the sheet closes).
    QCoro::Task<bool> save();

private:
    EditorialDeskState &m_desk;
    QPointer<EditorialBoardState> m_board;
    EditorialBoardEditor m_editor;
    QString m_initialTitle;
    std::optional<QUuid> m_initialChapter;
    bool m_initialRecurring = false;
};

} // namespace orvo
