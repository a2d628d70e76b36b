#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace orvo {

class StoryDocumentLetters;
class StoryDocumentSheets;
class StoryDocumentState;

// A composer the Story sheet builds for the host: the widget and how it
// closes as its own close button does. Empty where none can be built.
struct StoryDocumentComposer
{
    QWidget *widget = nullptr;
    std::function<void()> close;
};
// Builds the letter composer over the Story's letters inside `parent`.
using StoryLetterComposerMaker = std::function<StoryDocumentComposer(StoryDocumentLetters &letters, QWidget *parent)>;
// Builds the call-sheet composer over the Story's call sheets inside `parent`.
using StorySheetComposerMaker = std::function<StoryDocumentComposer(StoryDocumentSheets &sheets, QWidget *parent)>;

// The document page the Story sheet lays over itself while the store's
// `visible` is true: the review of a save that needs checking, then the
// composer the store opened. The letter and call-sheet composers come from
// the makers the Story sheet hands in and are kept across the page's
// rebuilds (the same widget, so its caret, selection and undo stay) until
// they close or another document opens. Without a maker (or a letterhead
// without its sheet) a named placeholder shows that only closes (through
// the store's close guard). Escape closes the composer
// shown as its own close does. Protects the input when it leaves the screen
// and when the application quits.
class StoryDocumentHost final : public QWidget
{
    Q_OBJECT

public:
    explicit StoryDocumentHost(StoryDocumentState &state, QWidget *parent = nullptr,
                               StoryLetterComposerMaker makeLetter = {}, StorySheetComposerMaker makeSheet = {});

    // The review panel while a save needs checking; none otherwise.
    QWidget *reviewPanel() const { return m_review; }
    // The composer area's current widget; none when nothing is open.
    QWidget *composer() const { return m_composer; }
    // Closes the composer shown now as its [ CLOSE ] does (through the
    // store's close guard); false when none is shown.
    bool closeComposer();

protected:
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void sync();
    void buildReview(QVBoxLayout *into);
    void buildComposer(QVBoxLayout *into);
    // Holds the composer back while its save is out, or gives it back.
    void holdComposer(bool held);
    // Keeps, makes or drops the letter composer for what the store shows now.
    void followLetterComposer();
    void dropLetterComposer();
    // The same for the call-sheet composer.
    void followSheetComposer();
    void dropSheetComposer();
    // Keeps, makes or drops the letterhead sheet: one widget while it is shown.
    void followLetterhead();

    StoryDocumentState &m_state;
    StoryLetterComposerMaker m_makeLetter;
    // The letter composer kept across rebuilds, how it closes, and the
    // document it was made for (none: a new letter).
    QPointer<QWidget> m_letter;
    std::function<void()> m_closeLetter;
    std::optional<QUuid> m_letterDocument;
    QPointer<QWidget> m_letterhead;
    StorySheetComposerMaker m_makeSheet;
    // The call-sheet composer kept across rebuilds, how it closes, and the
    // document it was made for (none: a new sheet).
    QPointer<QWidget> m_sheet;
    std::function<void()> m_closeSheet;
    std::optional<QUuid> m_sheetDocument;
    QWidget *m_content = nullptr;
    QWidget *m_review = nullptr;
    QWidget *m_composer = nullptr;
    // How the composer shown now closes; none when none is shown.
    std::function<void()> m_closeComposer;
    // The composer's field that had the focus as it was held back, while the
    // operator has not moved the focus elsewhere since; it gets it back.
    QPointer<QWidget> m_heldFocus;
    // Where Qt put the focus meanwhile.
    QPointer<QWidget> m_focusParked;
    QMetaObject::Connection m_heldFocusWatch;
};

} // namespace orvo
