#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/production/EditorialScopeForm.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace orvo {

class EditorialContentFields;
class EditorialDeskState;
class OrvoConfirmation;
class OrvoFilterMenu;
class OrvoPrimaryButton;

// The requirements editor's sheet content: a Story's own requirements or a
// format's defaults, with a reason, the pending-change review, "[ CANCEL ]"
// and "[ SAVE ]", and the "Discard these requirements?" confirmation. Escape
// cancels, Ctrl+Return saves. The presenter closes the sheet on closeRequested().
class EditorialScopeFormView final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    EditorialScopeFormView(EditorialDeskState &desk, QUuid storyId, EditorialScopeIntent intent,
                           QWidget *parent = nullptr);

    const EditorialScopeForm &form() const noexcept { return m_form; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *reasonField() const { return m_reason; }
    // The requirements block's parts.
    QCheckBox *textBox() const;
    QCheckBox *imagesBox() const;
    OrvoFilterMenu *textRouteMenu() const;
    OrvoFilterMenu *imageRouteMenu() const;
    QLabel *hint() const;
    OrvoPrimaryButton *saveButton() const { return m_save; }
    OrvoConfirmation *confirmation() const { return m_confirmation; }

    void cancel();
    bool holdsInput() const override;

signals:
    void closeRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void sync();
    void save();
    bool busy() const;

    EditorialDeskState &m_desk;
    EditorialScopeForm m_form;
    bool m_loaded = false;
    OrvoConfirmation *m_confirmation = nullptr;
    QLabel *m_storyTitle = nullptr;
    QLineEdit *m_name = nullptr;
    EditorialContentFields *m_content = nullptr;
    QCheckBox *m_apply = nullptr;
    QLineEdit *m_reason = nullptr;
    QLabel *m_notice = nullptr;
    OrvoPrimaryButton *m_save = nullptr;
};

} // namespace orvo
