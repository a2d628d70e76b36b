#pragma once

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace orvo {

class StoryDocumentState;

// The document page the Story sheet lays over itself while the store's
// `visible` is true: the review of a save that needs checking, then the
// composer the store opened. The letter, letterhead and call-sheet
// composers are not built yet: each shows a named placeholder that only
// closes (through the store's close guard); Escape closes it the same way.
// Protects the input when it leaves the screen and when the application quits.
class StoryDocumentHost final : public QWidget
{
    Q_OBJECT

public:
    explicit StoryDocumentHost(StoryDocumentState &state, QWidget *parent = nullptr);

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

    StoryDocumentState &m_state;
    QWidget *m_content = nullptr;
    QWidget *m_review = nullptr;
    QWidget *m_composer = nullptr;
    // How the composer shown now closes; none when none is shown.
    std::function<void()> m_closeComposer;
};

} // namespace orvo
