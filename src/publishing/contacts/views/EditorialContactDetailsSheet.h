#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/contacts/EditorialContactDetailsFlow.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QLabel;
class QStackedLayout;

namespace orvo {

class EditorialDeskState;
class OrvoConfirmation;
class OrvoFilterMenu;

// The pieces of the contact details sheet that other forms provide, made by
// the opener: the manual person fields (bound to the draft; `edited` after
// every change), the pending-change review (`completed` when it settled the
// change), the identity picker of the "link" page and the Directory's
// contact form of the "directory" page (driven by the adapter, which shows
// the pending review under its error line).
struct EditorialContactDetailsParts
{
    std::function<QWidget *(EditorialManualDraft &draft, std::function<void()> edited, QWidget *parent)> manualFields;
    std::function<QWidget *(std::function<void()> completed, QWidget *parent)> pendingActions;
    std::function<QWidget *(const EditorialEntry &linking, std::function<void()> close, QWidget *parent)> identityPicker;
    std::function<QWidget *(DirectoryCreationAdapter adapter, QWidget *parent)> directoryForm;
    // The Directory form's based-in block (the city from the catalogue sets
    // the country); EditorialDirectoryCityFields when not given.
    std::function<QWidget *(LegacyContactFormModel &model, QWidget *parent)> directoryCity;
};

// The sheet in which an operator works on one contributor of an Issue: the
// standard page edits a person typed by hand (or carries anyone to another
// Issue); "link" and "directory" show the picker and the Directory form while
// the desk still has this contributor selected. It closes only through
// `close`: after a change the desk applied, "Discard", or a close request
// with nothing changed; never while the desk writes or holds a change.
class EditorialContactDetailsSheet final : public QWidget, public SheetInput
{
    Q_OBJECT

public:
    enum class Page { standard, link, directory };

    EditorialContactDetailsSheet(EditorialDeskState &desk, EditorialEntry entry, QString initialPage,
                                 std::function<void()> close, EditorialContactDetailsParts parts,
                                 QWidget *parent = nullptr);
    ~EditorialContactDetailsSheet() override;

    EditorialContactDetailsFlow &flow() const noexcept { return *m_flow; }
    Page page() const noexcept { return m_page; }
    // The header's close and "[ CANCEL ]": ignored while writing or pending,
    // asks "Discard these changes?" when the draft changed.
    void requestClose();
    bool holdsInput() const override;

    QAbstractButton *confirmButton() const noexcept { return m_confirm; }
    QAbstractButton *cancelButton() const noexcept { return m_cancel; }
    OrvoFilterMenu *destinationMenu() const noexcept { return m_destinations; }
    OrvoConfirmation *confirmation() const noexcept { return m_confirmation; }
    // The desk's word on this sheet's last attempt when nothing is left
    // pending (a refusal): the review block shows the rest.
    QLabel *failureLabel() const noexcept { return m_failure; }

private:
    Page wantedPage() const;
    void build();
    QWidget *standardPage();
    // Keeps the Directory form's save and pending flags in step with the desk.
    void followDirectoryFlags(LegacyContactFormModel &model);
    QWidget *carryBody(QWidget *parent);
    void refresh();
    void finish(bool applied);

    std::unique_ptr<EditorialContactDetailsFlow> m_flow;
    std::function<void()> m_close;
    EditorialContactDetailsParts m_parts;
    Page m_page = Page::standard;
    bool m_built = false;
    OrvoConfirmation *m_confirmation = nullptr;
    QAbstractButton *m_confirm = nullptr;
    QAbstractButton *m_cancel = nullptr;
    OrvoFilterMenu *m_destinations = nullptr;
    QLabel *m_failure = nullptr;
    bool m_attempted = false;
};

} // namespace orvo
