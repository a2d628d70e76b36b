#pragma once

#include "design/sheet/SheetHost.h"
#include "relationships/leads/TovelOperationalEventEditor.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace orvo {

class OrvoFilterMenu;
class OrvoPrimaryButton;
class OrvoSecondaryButton;

// "Record an update": the type, the short title and the detail, who made an
// external statement (a known contact or a typed name), the update it
// supersedes, who records it, the store's feedback and the actions.
class OperationalEventEditorView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    OperationalEventEditorView(TovelOperationalEventEditor *model, QWidget *parent = nullptr);

    TovelOperationalEventEditor *model() const { return m_model; }
    bool holdsInput() const override;
    // While its update is out it stays: its outcome is said here.
    bool refusesClose() const override;

    OrvoFilterMenu *typeMenu() const { return m_type; }
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *detailField() const { return m_detail; }
    OrvoFilterMenu *statementMenu() const { return m_statement; }
    QLineEdit *sourceField() const { return m_source; }
    OrvoFilterMenu *supersedesMenu() const { return m_supersedes; }
    QPushButton *supersedesButton() const { return m_supersedesButton; }
    OrvoSecondaryButton *cancelButton() const { return m_cancel; }
    OrvoPrimaryButton *recordButton() const { return m_record; }

private:
    void sync();
    // The statement and superseded-update choices: the store's, not the input's.
    void syncChoices();

    QPointer<TovelOperationalEventEditor> m_model;
    OrvoFilterMenu *m_type = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_detail = nullptr;
    OrvoFilterMenu *m_statement = nullptr;
    QLineEdit *m_source = nullptr;
    OrvoFilterMenu *m_supersedes = nullptr;
    QPushButton *m_supersedesButton = nullptr;
    QWidget *m_recordedBy = nullptr;
    OrvoSecondaryButton *m_cancel = nullptr;
    OrvoPrimaryButton *m_record = nullptr;
    bool m_finished = false;
};

} // namespace orvo
