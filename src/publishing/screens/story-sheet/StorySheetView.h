#pragma once

#include "design/sheet/SheetHost.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class AppState;
class EditorialMoodboardView;

class EditorialDeskState;
class EditorialStorySheet;
class OrvoConfirmation;
class OrvoTransition;
class StoryDocumentState;

// The item sheets the Story sheet presents over itself.
enum class StorySheetItem { commission, booking, contact, candidate, scope, output, assignment, outputRole };

// Builds an item sheet's content for the sheet's request; `close` clears
// the request. Unset, or answering null: a placeholder that says the form
// is not here yet.
using StorySheetItemMaker =
    std::function<QWidget *(StorySheetItem item, EditorialStorySheet &sheet, std::function<void()> close, QWidget *parent)>;
// A section of another area the overview shows (the Story's leads); none:
// its placeholder.
using StorySheetSectionMaker = std::function<QWidget *(EditorialStorySheet &sheet, QWidget *parent)>;

// The Story sheet's widgets over its state: the header, the Story head with
// its inline edits and facts, the commission block, the pages (Overview,
// Team, Files), the desk's notice, the confirmations and the item sheets.
// Built again from the state whenever what it shows of this Story changes,
// except that a change of only the Story's title, brief or revision and its
// history (a save of the head coming back) builds the head alone again, the
// rest following in place; what is typed lives in the state, and an inline
// edit open across a rebuild is the same widget after it (caret, selection,
// focus and undo kept).
class EditorialStorySheetView final : public QWidget, public SheetInput, public SheetLock
{
    Q_OBJECT

public:
    // The view takes no ownership of the sheet, which outlives it.
    // `gate`: the session gate the item sheets follow (none: always open).
    EditorialStorySheetView(EditorialStorySheet &sheet, StorySheetItemMaker items, QWidget *parent = nullptr,
                            AppState *gate = nullptr, StorySheetSectionMaker opportunities = {});
    ~EditorialStorySheetView() override;

    EditorialStorySheet &sheet() const { return m_sheet; }
    // The header bar, which outlives every rebuild of the body.
    QWidget *header() const noexcept { return m_header; }
    // Puts `action` in the header before the close; null: nothing.
    void addHeaderAction(QWidget *action);
    OrvoConfirmation *confirmation() const { return m_confirm; }
    SheetHost *itemSheet(StorySheetItem item) const;
    // The Story's document page, laid over the sheet while its store shows a
    // composer; none until the sheet has a documents store.
    QWidget *documentHost() const { return m_documentHost; }
    // The operator discarded the sheet's input: the document page's composer
    // closes with its protected copy.
    void discardDocumentInput();

    // The host's own reduced-motion flag, on top of the operator's setting.
    void setPreviewReduceMotion(bool reduce) { m_previewReduceMotion = reduce; }

    bool holdsInput() const override;
    bool refusesClose() const override;
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void follow();
    // What the body is built from: the sheet's state, and digests of the
    // desk's data this Story shows (all of it, and all but what only the
    // head shows or the parts follow in place).
    QString signature();
    // The write flags the body follows in place (story_sheet_parts::followFlags).
    QString flagSignature() const;
    void takeDataDigests();
    void rebuild();
    // The head built again in place, the rest of the body kept.
    void rebuildHead();
    void showQuestion();
    void syncItemSheets();
    void syncDocumentHost();
    void bringTargetIntoView();
    QWidget *buildBody(QWidget *parent, QWidget *carriedEdit);

    EditorialStorySheet &m_sheet;
    StorySheetItemMaker m_items;
    StorySheetSectionMaker m_opportunities;
    // The Story's creative references, one view moved between bodies.
    StorySheetSectionMaker m_creative;
    QPointer<EditorialMoodboardView> m_moodboard;
    OrvoConfirmation *m_confirm = nullptr;
    QLabel *m_needsChecking = nullptr;
    QLabel *m_writing = nullptr;
    QToolButton *m_close = nullptr;
    QWidget *m_header = nullptr;
    QVBoxLayout *m_bodyHolder = nullptr;
    // The progress strip's padding, which follows the commission (a move,
    // or a jump with reduced motion); jumps for the first Story shown.
    OrvoTransition *m_stripPadding = nullptr;
    bool m_stripPaddingSet = false;
    bool m_previewReduceMotion = false;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_sheetPage = nullptr;
    QPointer<QWidget> m_documentHost;
    // The letter composer the document page shows.
    StoryLetterComposerMaker m_makeLetter;
    StorySheetComposerMaker m_makeSheet;
    StoryDocumentState *m_hostStore = nullptr; // what m_documentHost shows
    QPointer<QWidget> m_body;
    QPointer<QWidget> m_head; // the body's head, if it shows the Story
    QString m_built;
    QString m_builtFlags;
    QString m_builtDigest;
    QString m_builtRest;
    QString m_digest;
    QString m_restDigest;
    quint64 m_digestAt = 0; // the sheet's desk change m_digest was taken at
    QString m_asked;
    QList<SheetHost *> m_itemSheets;
    QList<QString> m_itemIds;
};

} // namespace orvo
