#pragma once

#include "directory/contactform/LegacyContactDietaryModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace orvo {

class FormCheckbox;
class FormText;

class OrvoCompactButton;
class OrvoWindowConfirmation;

// The dietary preferences section. Editable (inside the contact form): the
// header with "[ CLEAR ]", then by phase a loading line, the read-failure row
// with "[ RETRY ]", or the editor (the linked member's own preferences
// read-only, the contact's twelve options in two columns, the note, "No
// dietary requirements", the form's save outcome, "Reload" after a conflict
// and the closing line). Display-only: the one summary row of the detail
// pages. It shows its model and forwards input; "Reload" asks first, since it
// replaces the unsaved dietary edits.
class LegacyContactDietarySectionView : public QWidget
{
    Q_OBJECT

public:
    explicit LegacyContactDietarySectionView(LegacyContactDietaryModel *model, QWidget *parent = nullptr);
    ~LegacyContactDietarySectionView() override;

    LegacyContactDietaryModel *model() const { return m_model; }
    // The reload question (tests answer it).
    OrvoWindowConfirmation *reloadConfirmation() const { return m_reloadConfirmation; }

private:
    void buildEditor();
    void buildSummary();
    void refresh();

    QPointer<LegacyContactDietaryModel> m_model;
    // Display-only.
    FormText *m_summaryValue = nullptr;
    // Editable.
    OrvoCompactButton *m_clear = nullptr;
    FormText *m_loading = nullptr;
    QWidget *m_failureRow = nullptr;
    QWidget *m_editor = nullptr;
    QWidget *m_memberBlock = nullptr;
    QList<FormCheckbox *> m_memberOptions;
    FormText *m_memberNote = nullptr;
    QList<FormCheckbox *> m_options;
    QPlainTextEdit *m_note = nullptr;
    FormCheckbox *m_none = nullptr;
    FormText *m_saveError = nullptr;
    QPushButton *m_reload = nullptr;
    OrvoWindowConfirmation *m_reloadConfirmation = nullptr;
    bool m_refreshing = false;
};

} // namespace orvo
