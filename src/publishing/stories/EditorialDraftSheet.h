#pragma once

#include <QObject>

namespace orvo {

class EditorialDeskState;

// What the creation forms and the commission review share about closing:
// nothing while the desk writes; a discard question while there is unsaved
// input and nothing pending (the desk keeps pending input); else close.
class EditorialDraftSheet : public QObject
{
    Q_OBJECT

public:
    bool discardAsked() const noexcept { return m_discard; }

    // Cancel, the close button and Escape.
    void requestClose();
    // The discard question's two answers.
    void keepEditing();
    void confirmDiscard();

signals:
    void stateChanged();
    void closeRequested();

protected:
    EditorialDraftSheet(EditorialDeskState &desk, QObject *parent);
    virtual bool hasUnsavedInput() const = 0;

    EditorialDeskState *m_desk; // outlives the sheet
    bool m_discard = false;
};

} // namespace orvo
