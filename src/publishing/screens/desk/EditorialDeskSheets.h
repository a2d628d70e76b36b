#pragma once

#include "publishing/board/EditorialBoardEditor.h"
#include "publishing/desk/EditorialDeskViewState.h"

#include <QObject>
#include <QPointer>
#include <QSize>

#include <optional>

class QDialog;
class QWidget;

namespace orvo {

class EditorialDeskState;
class SheetHost;
struct EditorialStoryReviewSeams;
struct EditorialContactDetailsParts;

// The desk's sheets: the desk sheet that the view state's `sheet` drives, the
// Story sheet (the store's opened Story, while no desk sheet is up), the
// shortlist removal confirmation and the relationship page of a routed lead.
// Each follows the session gate: hidden while it is not open, its driving
// value kept. Closing a sheet clears exactly its own value.
class EditorialDeskSheets final : public QObject
{
    Q_OBJECT

public:
    EditorialDeskSheets(EditorialDeskState &desk, EditorialDeskViewState &view, QWidget *host);
    ~EditorialDeskSheets() override;

    // Brings every sheet in line with its driving value.
    void sync();

    SheetHost &deskSheet() const noexcept { return *m_deskSheet; }
    SheetHost &storySheet() const noexcept { return *m_story; }
    SheetHost &removalSheet() const noexcept { return *m_removal; }
    SheetHost &relationshipSheet() const noexcept { return *m_relationship; }
    SheetHost &boardEditorSheet() const noexcept { return *m_boardEditor; }
    // The board structure sheet: what the board's toolbar and menus ask to
    // create, edit or remove; another request replaces the shown form.
    const std::optional<EditorialBoardEditor> &boardEditor() const noexcept { return m_editor; }
    void openBoardEditor(EditorialBoardEditor editor);
    void closeBoardEditor();
    // Whether any of the desk's sheets is requested.
    bool anyRequested() const;
    // The other areas' widgets the Story sheet's booking review shows.
    EditorialStoryReviewSeams storyReviewSeams() const;

    // The agency library's frame in a window `viewport` big: 32 points inside
    // it on every side, at least 680 by 480 and at most 1050 by 760.
    static QSize agencyLibrarySize(QSize viewport);
    // The relationship page's frame: 32 points inside, at most 1180 by 820.
    static QSize relationshipSize(QSize viewport);

private:
    QWidget *deskSheetContent(QDialog &dialog);
    QWidget *boardEditorContent(QDialog &dialog);
    EditorialContactDetailsParts contactParts();

    EditorialDeskState &m_desk;
    EditorialDeskViewState &m_view;
    QPointer<QWidget> m_host;
    SheetHost *m_deskSheet = nullptr;
    SheetHost *m_story = nullptr;
    SheetHost *m_removal = nullptr;
    SheetHost *m_relationship = nullptr;
    SheetHost *m_boardEditor = nullptr;
    std::optional<EditorialBoardEditor> m_editor;
    std::optional<QUuid> m_builtEditor;
    // What the shown sheets were built for: another value builds them again.
    std::optional<EditorialSheet> m_builtSheet;
    std::optional<QUuid> m_builtStory;
};

} // namespace orvo
