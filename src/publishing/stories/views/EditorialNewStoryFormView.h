#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/stories/EditorialNewStoryForm.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class EditorialContentFields;
class EditorialCreationSheet;
class EditorialSelectionField;
class OrvoConfirmation;
class TovelSearchSuggestions;

// The new-Story sheet's content: working title, owner and Issue, the format
// with its suggestions and requirements, the person's first Story role, the
// brief, the desk's pending change and notice, "[ CANCEL ]" and
// "[ CREATE STORY ]". Escape closes the suggestions first, then asks to
// close; a changed draft asks "Discard this Story draft?". `close` ends the
// presentation (after a confirmed Story, a discard or a settled change).
class EditorialNewStoryFormView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    EditorialNewStoryFormView(EditorialDeskState &desk, EditorialNewStoryOrigin origin, std::function<void()> close,
                              QWidget *parent = nullptr);

    EditorialNewStoryForm &form() const { return *m_form; }
    EditorialCreationSheet *sheet() const { return m_sheet; }
    QLineEdit *titleField() const { return m_title; }
    QPlainTextEdit *conceptField() const { return m_concept; }
    QLineEdit *formatField() const { return m_format; }
    QToolButton *formatsButton() const { return m_formatsButton; }
    TovelSearchSuggestions *formatSuggestions() const { return m_suggestions; }
    EditorialSelectionField *ownerField() const { return m_owner; }
    EditorialSelectionField *issueField() const { return m_issue; }
    // Null unless the Story starts from a person.
    EditorialSelectionField *roleField() const { return m_role; }
    QMenu *ownerChoices() const { return m_ownerChoices; }
    QMenu *issueChoices() const { return m_issueChoices; }
    QMenu *roleChoices() const { return m_roleChoices; }
    QLabel *requirementsPreview() const { return m_preview; }
    EditorialContentFields *contentFields() const { return m_contentFields; }
    QLabel *notice() const { return m_notice; }
    QAbstractButton *cancelButton() const { return m_cancel; }
    QAbstractButton *createButton() const { return m_create; }
    OrvoConfirmation *discardConfirmation() const { return m_discard; }

    bool holdsInput() const override;
    bool refusesClose() const override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFields();
    QWidget *buildFooter();
    void sync();
    void syncMenus();
    void fitScroll();
    void create();

    EditorialDeskState &m_desk;
    EditorialNewStoryForm *m_form = nullptr;
    std::function<void()> m_close;
    bool m_prepared = false;
    OrvoConfirmation *m_discard = nullptr;
    EditorialCreationSheet *m_sheet = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_fields = nullptr;
    QLineEdit *m_title = nullptr;
    QPlainTextEdit *m_concept = nullptr;
    QLineEdit *m_format = nullptr;
    QToolButton *m_formatsButton = nullptr;
    TovelSearchSuggestions *m_suggestions = nullptr;
    EditorialSelectionField *m_owner = nullptr;
    EditorialSelectionField *m_issue = nullptr;
    EditorialSelectionField *m_role = nullptr;
    QMenu *m_ownerChoices = nullptr;
    QMenu *m_issueChoices = nullptr;
    QMenu *m_roleChoices = nullptr;
    QStringList m_builtOwners;
    QStringList m_builtIssues;
    QLabel *m_preview = nullptr;
    EditorialContentFields *m_contentFields = nullptr;
    QLabel *m_notice = nullptr;
    QAbstractButton *m_cancel = nullptr;
    QAbstractButton *m_create = nullptr;
};

} // namespace orvo
