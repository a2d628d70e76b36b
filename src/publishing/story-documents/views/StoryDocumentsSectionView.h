#pragma once

#include "publishing/story-documents/views/StoryDocumentHostView.h"

#include <QList>
#include <QUuid>
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QMenu;
class QToolButton;
class QVBoxLayout;

namespace orvo {

class OrvoConfirmation;
class StoryDocumentShoots;
class StoryDocumentState;
class StoryDocumentRow;
struct StoryDocumentLink;

// The Documents section of a Story: the documents linked to it with their
// actions, "[ PREPARE ]" for a new letter or call sheet, and a line for
// input the store still holds. Unreadable saved input is said so, with
// "[ DISCARD ]" behind a confirmation. Every action that opens an editor
// first asks `canOpen`; the section never calls the backend itself.
class StoryDocumentsSection final : public QWidget
{
    Q_OBJECT

public:
    StoryDocumentsSection(StoryDocumentState &state, StoryDocumentShoots &shoots, QUuid story,
                          std::function<bool()> canOpen, QWidget *parent = nullptr);
    ~StoryDocumentsSection() override;

    // None while the Prepare menu is not offered.
    QToolButton *prepareButton() const { return m_prepare; }
    QMenu *prepareMenu() const { return m_menu; }
    OrvoConfirmation *discardConfirmation() const { return m_confirmation; }

private:
    void sync();
    void buildHeader(QVBoxLayout *into);
    void buildPrepareMenu();
    void buildEditorStrip(QVBoxLayout *into);
    void buildList(QVBoxLayout *into);
    // The rows of the linked documents, a row kept for a link still listed.
    void keepRows(const QList<StoryDocumentLink> &links);
    // A row's button: a StoryDocumentRow action on the link it shows.
    void runRowAction(int action, const StoryDocumentLink &link);
    // Runs `open` unless the Story sheet has other work open.
    void guarded(const std::function<void()> &open);

    StoryDocumentState &m_state;
    StoryDocumentShoots &m_shoots;
    QUuid m_story;
    std::function<bool()> m_canOpen;
    OrvoConfirmation *m_confirmation = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_header = nullptr; // the title row and "[ PREPARE ]"
    QWidget *m_list = nullptr;   // the held-input line and what stands for missing documents
    QWidget *m_rows = nullptr;   // the linked documents
    QList<StoryDocumentRow *> m_rowViews;
    struct Shown;
    std::unique_ptr<Shown> m_shown;
    QToolButton *m_prepare = nullptr;
    QMenu *m_menu = nullptr;
    // The issued letter's "[ RETRY PDF ]", while the held-input line shows it.
    QPointer<QAbstractButton> m_retryIssued;
};

// The section and the host as the Story sheet builds them.
QWidget *makeStoryDocumentsSection(StoryDocumentState &state, StoryDocumentShoots &shoots, QUuid story,
                                   std::function<bool()> canOpen, QWidget *parent);
// `makeLetter`: the letter composer the host shows (none: its placeholder).
QWidget *makeStoryDocumentHost(StoryDocumentState &state, QWidget *parent, StoryLetterComposerMaker makeLetter = {},
                               StorySheetComposerMaker makeSheet = {});
// Escape on the host: closes the composer it shows as its [ CLOSE ] does;
// false when it shows none.
bool closeStoryDocumentComposer(QWidget *host);

} // namespace orvo
