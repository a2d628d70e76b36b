/*
 * Lays out the document page from the store's state: a review panel for an unsettled save above
 * the composer that is open. Each sync first brings the long-lived composer widgets into line with
 * the store, then rebuilds the content widget, and last sets visibility and stretch. Letter,
 * call-sheet and letterhead widgets sit directly in the host's layout, while the review and the
 * placeholders belong to the rebuilt content. Buttons and Escape call the store or a composer's
 * close function, and a later sync shows the outcome.
 */
#include "publishing/story-documents/views/StoryDocumentHostView.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentSheets.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentsContent.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace orvo {

namespace {

QLabel *hostLine(const QString &text, DynamicColor ink, QWidget *parent)
{
    auto *label = themedLabel(text, interFont(12), ink, parent);
    label->setWordWrap(true);
    return label;
}

// A composer that is not part of this build: says so and closes.
QWidget *hostPlaceholder(const QString &title, const QString &message, const std::function<void()> &close,
                         QWidget *parent)
{
    auto *pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("storyDocumentComposerPlaceholder"));
    pane->setAccessibleName(title);
    auto *column = new QVBoxLayout(pane);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(10);
    column->addWidget(themedLabel(title.toUpper(), interFont(15, FontWeight::Bold),
                                  palette::entry(palette::Name::textPrimary), pane));
    column->addWidget(hostLine(message, palette::entry(palette::Name::textSecondary), pane));
    auto *row = new QHBoxLayout;
    auto *closeButton = new OrvoCompactButton(QStringLiteral("[ CLOSE ]"), OrvoCompactButton::Kind::secondary, pane);
    // With the pane as context, the connection ends when the pane is deleted; it holds its own
    // copy of `close`.
    QObject::connect(closeButton, &QAbstractButton::clicked, pane, close);
    row->addWidget(closeButton);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return pane;
}

const QString kHostPlaceholderText =
    QStringLiteral("This composer is not available in this version. Your input is protected and stays with the Story.");

} // namespace

StoryDocumentHost::StoryDocumentHost(StoryDocumentState &state, QWidget *parent, StoryLetterComposerMaker makeLetter,
                                     StorySheetComposerMaker makeSheet)
    : QWidget(parent), m_state(state), m_makeLetter(std::move(makeLetter)), m_makeSheet(std::move(makeSheet))
{
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    connect(&m_state, &StoryDocumentState::changed, this, &StoryDocumentHost::sync);
    // The same save's retry follows the console's refusal of writes.
    followWorkspaceWrites(m_state.appState(), this, [this] { sync(); });
    // Quitting with the host shown protects the input once more.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_state.protectInput(); });
    // The store may already have a composer open when the host is made, so the first build does
    // not wait for a signal.
    sync();
}

void StoryDocumentHost::hideEvent(QHideEvent *event)
{
    // Qt also sends hide events when the window is minimized, so this can run several times while
    // the same composer stays open.
    m_state.protectInput();
    QWidget::hideEvent(event);
}

// True means the close was run, not that the composer has gone, since the store's close guard may
// still keep it open.
bool StoryDocumentHost::closeComposer()
{
    if (!m_closeComposer)
        return false;
    // A copy: closing rebuilds the page, which replaces the member.
    const std::function<void()> close = m_closeComposer;
    close();
    return true;
}

void StoryDocumentHost::keyPressEvent(QKeyEvent *event)
{
    // `closeComposer()` comes last in the condition because it acts: it must run only for a plain
    // Escape. If it finds nothing to close, the key goes on to the base class, which leaves it for
    // a parent widget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && closeComposer()) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The order matters. The follow steps settle which kept widgets exist, `buildComposer` chooses
// among them, and only then can their visibility be set.
void StoryDocumentHost::sync()
{
    // The review and any placeholder belong to the content about to be replaced, so these pointers
    // are cleared before anything can use them.
    m_review = nullptr;
    m_composer = nullptr;
    m_closeComposer = nullptr;
    followLetterComposer();
    followSheetComposer();
    followLetterhead();
    QVBoxLayout *column = storyDocumentsFreshColumn(m_content, this, QMargins(), 0);
    buildReview(column);
    buildComposer(column);
    // The kept composer and letterhead sit under the rebuilt part and are
    // never moved, so neither their focus nor their caret is touched by a rebuild.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    // The null test is needed as well as the comparison: with no composer and no kept letter, both
    // pointers are null and would compare equal.
    const bool letterShown = m_letter && m_composer == m_letter;
    const bool sheetShown = m_sheet && m_composer == m_sheet;
    const bool letterheadShown = m_letterhead && m_composer == m_letterhead;
    if (m_letter)
        m_letter->setVisible(letterShown);
    if (m_sheet)
        m_sheet->setVisible(sheetShown);
    if (m_letterhead)
        m_letterhead->setVisible(letterheadShown);
    // Index 0 keeps the rebuilt content above the kept widgets. It takes no stretch when one of
    // those fills the page, and stretch 1 when the content itself holds a placeholder or nothing.
    outer->insertWidget(0, m_content, letterShown || sheetShown || letterheadShown ? 0 : 1);
}

void StoryDocumentHost::followLetterComposer()
{
    const std::optional<StoryDocumentEditor> &editor = m_state.editor();
    StoryDocumentLetters &letters = m_state.letters();
    // The store hides the page before the letter store closes its composer.
    // The letterhead shown from the composer covers it without ending it.
    const bool open = m_makeLetter && m_state.visible() && editor && editor->isLetter() && letters.composerOpen();
    // Reading `editor->documentId` is sound here because `open` already requires an editor. When
    // the store goes from document A to document B, A's composer is dropped and B's can be made in
    // this same call.
    if (m_letter && (!open || editor->documentId != m_letterDocument))
        dropLetterComposer();
    // While the letterhead is shown no new composer is made, but an existing one stays, merely
    // hidden, and returns with its contents once the letterhead closes.
    if (!open || m_letter || letters.stationeryShown())
        return;
    StoryDocumentComposer made = m_makeLetter(letters, this);
    // With no widget `m_letter` stays empty, so `buildComposer` falls back to the placeholder and
    // the next sync asks the maker again.
    if (!made.widget)
        return;
    m_letter = made.widget;
    m_closeLetter = std::move(made.close);
    m_letterDocument = editor->documentId;
    layout()->addWidget(m_letter);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(m_letter, 1);
}

// Follows the same steps as the letter composer, for an editor that is not a letter. Whether the
// letterhead covers the page is still read from the letters, which hold that state for both kinds
// of document.
void StoryDocumentHost::followSheetComposer()
{
    const std::optional<StoryDocumentEditor> &editor = m_state.editor();
    StoryDocumentSheets &sheets = m_state.sheets();
    const bool open = m_makeSheet && m_state.visible() && editor && !editor->isLetter() && sheets.composerOpen();
    if (m_sheet && (!open || editor->documentId != m_sheetDocument))
        dropSheetComposer();
    if (!open || m_sheet || m_state.letters().stationeryShown())
        return;
    StoryDocumentComposer made = m_makeSheet(sheets, this);
    if (!made.widget)
        return;
    m_sheet = made.widget;
    m_closeSheet = std::move(made.close);
    m_sheetDocument = editor->documentId;
    layout()->addWidget(m_sheet);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(m_sheet, 1);
}

// Callers check that `m_sheet` is set, as the widget is used here without a test. Clearing the
// members first means the rest of the sync already sees no sheet composer, although deletion comes
// later.
void StoryDocumentHost::dropSheetComposer()
{
    // Its own close button may be what closed it: it goes once that returns.
    QWidget *going = m_sheet;
    m_sheet = nullptr;
    m_closeSheet = nullptr;
    m_sheetDocument.reset();
    going->hide();
    // Losing its parent takes the widget out of the host's layout at once instead of when the
    // deferred deletion runs.
    going->setParent(nullptr);
    going->deleteLater();
}

void StoryDocumentHost::followLetterhead()
{
    StoryDocumentLetters &letters = m_state.letters();
    if (m_letterhead && !letters.stationeryShown()) {
        // Its own close may be what closed it: it goes once that returns.
        QWidget *going = m_letterhead;
        m_letterhead = nullptr;
        going->hide();
        going->setParent(nullptr);
        going->deleteLater();
    }
    // Unlike the composers, the letterhead is not tied to a document id: one widget serves until
    // `stationeryShown()` turns false.
    if (m_letterhead || !letters.stationeryShown() || !letters.letterheadSheet)
        return;
    m_letterhead = letters.letterheadSheet(this);
    // A null result, such as when no workspace is available, leads to the placeholder, and each
    // later sync tries again while the letterhead is due.
    if (!m_letterhead)
        return;
    layout()->addWidget(m_letterhead);
    static_cast<QVBoxLayout *>(layout())->setStretchFactor(m_letterhead, 1);
}

void StoryDocumentHost::dropLetterComposer()
{
    // Its own close button may be what closed it: it goes once that returns.
    QWidget *going = m_letter;
    m_letter = nullptr;
    m_closeLetter = nullptr;
    m_letterDocument.reset();
    going->hide();
    going->setParent(nullptr);
    going->deleteLater();
}

void StoryDocumentHost::buildReview(QVBoxLayout *into)
{
    const std::optional<StoryDocumentEditor> &editor = m_state.editor();
    // The panel needs a save operation that has not been marked saved; an editor still being
    // filled in, or one already saved, shows none.
    if (!editor || !editor->operation || editor->saved)
        return;
    m_review = new QWidget(m_content);
    m_review->setObjectName(QStringLiteral("storyDocumentSaveReview"));
    setThemedBackground(m_review, palette::entry(palette::Name::mutedSurface));
    auto *column = new QVBoxLayout(m_review);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    column->addWidget(hostLine(m_state.notice().value_or(
                                   QStringLiteral("The save needs checking before you repeat or change it.")),
                               palette::entry(palette::Name::textPrimary), m_review));
    auto *buttons = new QWidget(m_review);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const auto add = [&](const QString &caption, const std::function<void()> &act) {
        auto *button = new OrvoCompactButton(caption, OrvoCompactButton::Kind::secondary, buttons);
        // The connection uses the host as context because the actions capture `this`.
        connect(button, &QAbstractButton::clicked, this, act);
        row->addWidget(button);
        return button;
    };
    add(QStringLiteral("[ CHECK SAVE ]"), [this] { m_state.checkSave(); });
    if (m_state.checkedMissing()) {
        QAbstractButton *retry = add(QStringLiteral("[ RETRY SAME SAVE ]"), [this] { m_state.retrySave(); });
        retry->setObjectName(QStringLiteral("retrySameSave"));
        // While the store is busy the refusal is withheld, so a retry that is merely waiting is
        // not presented as one the workspace refuses.
        setWriteControlState(*retry, m_state.canRetrySave(), m_state.busy() ? std::nullopt : m_state.writeRefusal());
    }
    // Once a context review is present this button is left out, and [ USE CURRENT CONTEXT ] below
    // is offered in its place.
    if (m_state.checkedMissing() && !m_state.contextReview())
        add(QStringLiteral("[ KEEP EDITING ]"), [this] { m_state.keepEditing(); });
    row->addStretch(1);
    // Disabling the container disables each button in it, including a retry that was enabled on
    // its own above.
    buttons->setEnabled(!m_state.busy());
    column->addWidget(buttons);
    if (const std::optional<StoryDocumentSource> &review = m_state.contextReview()) {
        // For a Story titled "Spring" without a shoot day, the line reads "Current Story: Spring ·
        // No Shoot required".
        column->addWidget(hostLine(QStringLiteral("Current Story: ") + review->title + QStringLiteral(" \u00b7 ")
                                       + (review->day ? shootDayScheduleLabel(*review->day)
                                                      : QStringLiteral("No Shoot required")),
                                   palette::entry(palette::Name::textPrimary), m_review));
        column->addWidget(hostLine(QStringLiteral("Refresh the suggested people from the current Story; keep the other "
                                                  "fields you completed."),
                                   palette::entry(palette::Name::textSecondary), m_review));
        auto *use = new OrvoCompactButton(QStringLiteral("[ USE CURRENT CONTEXT ]"), OrvoCompactButton::Kind::secondary,
                                          m_review);
        use->setEnabled(!m_state.busy());
        connect(use, &QAbstractButton::clicked, this, [this] { m_state.useCurrentContext(); });
        auto *useRow = new QHBoxLayout;
        useRow->addWidget(use);
        useRow->addStretch(1);
        column->addLayout(useRow);
    }
    into->addWidget(m_review);
    into->addWidget(themedDivider(m_content));
}

// The branches run by precedence: the letterhead covers whatever is open, then come the letter
// composer and its placeholder, then the call-sheet composer and its placeholder. In each branch
// the close function is set before a placeholder is made, because the placeholder's button copies
// it.
void StoryDocumentHost::buildComposer(QVBoxLayout *into)
{
    const std::optional<StoryDocumentEditor> &editor = m_state.editor();
    StoryDocumentLetters &letters = m_state.letters();
    StoryDocumentSheets &sheets = m_state.sheets();
    if (letters.stationeryShown()) {
        m_closeComposer = [&letters] { letters.closeComposer(); };
        m_composer = m_letterhead;
        if (!m_composer)
            m_composer = hostPlaceholder(QStringLiteral("Letterhead"), kHostPlaceholderText, m_closeComposer, m_content);
    } else if (m_letter) {
        // A maker may return a widget without a close function; closing then goes straight to the
        // letter store.
        m_closeComposer = m_closeLetter ? m_closeLetter : std::function<void()>([&letters] { letters.closeComposer(); });
        m_composer = m_letter;
    } else if (editor && editor->isLetter() && letters.composerOpen()) {
        m_closeComposer = [&letters] { letters.closeComposer(); };
        m_composer = hostPlaceholder(QStringLiteral("Letter of Responsibility composer"), kHostPlaceholderText,
                                     m_closeComposer, m_content);
    } else if (m_sheet) {
        m_closeComposer = m_closeSheet ? m_closeSheet : std::function<void()>([&sheets] { sheets.closeComposer(); });
        m_composer = m_sheet;
    } else if (sheets.composerOpen()) {
        m_closeComposer = [&sheets] { sheets.closeComposer(); };
        m_composer = hostPlaceholder(QStringLiteral("Call Sheet composer"), kHostPlaceholderText, m_closeComposer,
                                     m_content);
    }
    if (!m_composer) {
        // With no composer, the stretch keeps the review at the top of the page.
        into->addStretch(1);
        return;
    }
    // Input whose save is in flight or unsettled is not changed: the review
    // above is the way forward. The letterhead is never held back.
    holdComposer(editor && editor->operation && !letters.stationeryShown());
    // Only a placeholder goes into the content. Adding a kept widget here would move it out of the
    // host's own layout and disturb its focus and caret.
    if (m_composer != m_letter && m_composer != m_sheet && m_composer != m_letterhead)
        into->addWidget(m_composer, 1);
}

void StoryDocumentHost::holdComposer(bool held)
{
    // `WA_ForceDisabled` records an explicit `setEnabled(false)` on this widget, whereas
    // `isEnabled()` would also be false under a disabled parent. Returning early matters when a
    // sync repeats during a save: the focus has left the composer by then, and a second pass would
    // forget the remembered field.
    if (held == m_composer->testAttribute(Qt::WA_ForceDisabled))
        return;
    if (held) {
        // Disabled, the composer lets its focus go to the next control; the
        // field the operator was in keeps its caret and has the focus again
        // once the composer is given back.
        QWidget *focus = window()->focusWidget();
        // Must be read before the composer is disabled, since disabling moves the focus away.
        // Focus outside the composer is not remembered, so releasing it later will not pull the
        // focus in.
        m_heldFocus = focus && m_composer->isAncestorOf(focus) ? focus : nullptr;
        m_composer->setEnabled(false);
        if (m_heldFocus) {
            // Qt moves the focus by itself only off a control that is going
            // (off, hidden or deleted), and gives it back to where it put
            // it as the window is active again; any other arrival outside
            // the page is the operator's, who keeps the focus where they
            // took it. The review's buttons are the way on.
            m_focusParked = window()->focusWidget();
            // Connected only after the composer is disabled, so the focus move caused by disabling
            // is not mistaken for the operator's.
            m_heldFocusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
                // Nothing is concluded when the focus leaves the application, goes to another
                // window or lands within this page, so using a review button does not give up the
                // remembered field.
                if (!now || now->window() != window() || isAncestorOf(now))
                    return;
                // For example, if the operator clicks from a visible, enabled control into a field
                // elsewhere in the window, the remembered field is forgotten and finishing the
                // save does not take the focus back.
                if ((old && (!old->isVisible() || !old->isEnabled())) || now == m_focusParked)
                    m_focusParked = now;
                else
                    m_heldFocus = nullptr;
            });
        }
        return;
    }
    // Stops the watch before the focus is restored. If no field was remembered the connection may
    // be empty, and disconnecting an empty one does nothing.
    disconnect(m_heldFocusWatch);
    m_composer->setEnabled(true);
    // The member is emptied as it is read, so a field is given back at most once for each hold.
    const QPointer<QWidget> field = std::exchange(m_heldFocus, nullptr);
    // The field may have been deleted, hidden or disabled during the save, or belong to a composer
    // since replaced; in those cases the focus stays where it is.
    if (field && m_composer->isAncestorOf(field) && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace orvo
