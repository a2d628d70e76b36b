#pragma once

#include "design/sheet/SheetHost.h"
#include "editorial/EditorialJSON.h"

#include <QWidget>

#include <functional>

class QAbstractButton;

namespace orvo {

class EditorialDeskState;
struct EditorialAssignmentDecision;
struct EditorialOutputRoleDecision;

// A checked Story change waiting for the operator's word: its texts, the
// pending-change actions of the desk, "[ CANCEL ]" and the confirm button,
// which sends the prepared payload unchanged as one desk operation and
// closes on a confirmed one. While the desk has a change open (or its
// outcome could not be shown) nothing leaves and nothing is sent again.
class EditorialBoardConfirmation final : public QWidget, public SheetLock
{
    Q_OBJECT

public:
    struct Line
    {
        QString text;
        int size = 16;
        bool bold = false;
        bool muted = false;
    };
    struct Content
    {
        QString heading;
        QList<Line> lines;
        QString confirmCaption;
        int width = 540;
        QString action;
        EditorialJSON::Object payload;
    };

    EditorialBoardConfirmation(EditorialDeskState &desk, Content content, std::function<void()> close,
                               QWidget *parent = nullptr);

    const Content &content() const noexcept { return m_content; }
    QAbstractButton &confirmButton() const { return *m_confirm; }
    QAbstractButton &cancelButton() const { return *m_cancel; }
    bool locked() const;
    bool refusesClose() const override { return locked(); }
    void escape();

private:
    void sync();
    void confirm();

    EditorialDeskState &m_desk;
    const Content m_content;
    std::function<void()> m_close;
    QAbstractButton *m_confirm = nullptr;
    QAbstractButton *m_cancel = nullptr;
};

// The reassignment of a Story to another Issue ("board_reassign").
EditorialBoardConfirmation *makeAssignmentConfirmation(EditorialDeskState &desk,
                                                       const EditorialAssignmentDecision &decision,
                                                       std::function<void()> close, QWidget *parent = nullptr);
// An output made the primary appearance or kept as an additional one ("board_output_role").
EditorialBoardConfirmation *makeOutputRoleConfirmation(EditorialDeskState &desk,
                                                       const EditorialOutputRoleDecision &decision,
                                                       std::function<void()> close, QWidget *parent = nullptr);

} // namespace orvo
