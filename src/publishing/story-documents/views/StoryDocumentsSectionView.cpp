/*
 * Draws a Story's linked documents with their actions, a Prepare menu and a line for held input,
 * and passes clicks on to the document state. A change notice runs sync, which takes a snapshot,
 * compares it with the last one and rebuilds just the header or the middle strip that differs,
 * while document rows are matched by link id and updated in place. Clicks go the other way, as
 * calls on the state or the shoots, and the screen follows when a notice brings sync round again.
 * A handler can thus cause the removal of its own button, so widgets are detached first and
 * deleted later.
 */
#include "publishing/story-documents/views/StoryDocumentsSectionView.h"

#include "design/kit/ActionText.h"
#include "design/confirm/OrvoConfirmation.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "appstate/AppState.h"
#include "publishing/story-documents/StoryDocumentLetters.h"
#include "publishing/story-documents/StoryDocumentShoots.h"
#include "publishing/story-documents/StoryDocumentState.h"
#include "publishing/story-documents/views/StoryDocumentHostView.h"
#include "publishing/story-documents/views/StoryDocumentsContent.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QPointer>
#include <QVBoxLayout>

#include <array>
#include <optional>
#include <utility>

namespace orvo {

namespace {

DynamicColor sectionSecondaryInk()
{
    return palette::entry(palette::Name::textSecondary);
}

QLabel *sectionLine(const QString &text, qreal size, QWidget *parent)
{
    auto *label = themedLabel(text, interFont(size), sectionSecondaryInk(), parent);
    label->setWordWrap(true);
    return label;
}

OrvoCompactButton *sectionButton(const QString &caption, QWidget *parent)
{
    return new OrvoCompactButton(caption, OrvoCompactButton::Kind::secondary, parent);
}

// A row of a line and its buttons.
QHBoxLayout *sectionRow(QVBoxLayout *into)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    into->addLayout(row);
    return row;
}

// A render is a write: off while one runs, and while writes are refused,
// saying why on itself.
void followRetryPdf(QAbstractButton &retry, bool rendering, const std::optional<QString> &refusal)
{
    // Both lines run on each call, so the button can recover: with no refusal the tooltip is set
    // empty, which clears an earlier reason. A running render alone disables the button and gives
    // no reason.
    retry.setEnabled(!rendering && !refusal);
    retry.setToolTip(refusal.value_or(QString()));
}

} // namespace

// One linked document: its title, kind and state, and the buttons its state
// allows. A new state of the same link changes the row in place and keeps
// the buttons it still allows, so a button holding the focus keeps it.
class StoryDocumentRow final : public QWidget
{
public:
    // The values index m_buttons and set the left-to-right order of the buttons; actionCount is
    // the array's size and has to stay last. A new action goes before it and needs a place() call
    // in showLink and a case in runRowAction.
    enum Action { retryPdf, amend, openDraft, actionCount };
    using Run = std::function<void(Action, const StoryDocumentLink &)>;

    StoryDocumentRow(Run run, QWidget *parent) : QWidget(parent), m_run(std::move(run))
    {
        setObjectName(QStringLiteral("storyDocumentRow"));
        m_row = new QHBoxLayout(this);
        m_row->setContentsMargins(0, 6, 0, 6);
        m_row->setSpacing(10);
        m_symbol = new QLabel(this);
        m_row->addWidget(m_symbol);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(3);
        m_title = themedLabel(QString(), interFont(13, FontWeight::Medium), palette::entry(palette::Name::textPrimary), this);
        m_caption = themedLabel(QString(), monoFont(9), sectionSecondaryInk(), this);
        lines->addWidget(m_title);
        lines->addWidget(m_caption);
        m_row->addLayout(lines);
        m_row->addStretch(1);
    }

    // Null until a link is shown; keepRows uses it to find the row that already stands for a link.
    QUuid linkId() const { return m_link ? m_link->id : QUuid(); }

    // `letterState`: the linked letter's state as every screen says it, when its record is known.
    // `refusal`: why writes are refused now, if they are.
    void showLink(const StoryDocumentLink &link, bool rendering, const std::optional<QString> &refusal,
                  const std::optional<QString> &letterState = {})
    {
        // The symbol depends on the kind alone, so it is set for the first link and again if the
        // kind flips. The test reads the old m_link and has to come before the assignment below.
        if (!m_link || m_link->isLetter() != link.isLetter())
            setTintedSymbol(m_symbol, link.isLetter() ? QStringLiteral("doc") : QStringLiteral("doc.text"), 16,
                            sectionSecondaryInk());
        m_link = link;
        m_title->setText(link.title.value_or(QStringLiteral("Document unavailable")));
        m_caption->setText((link.isLetter() ? QStringLiteral("LOR") : QStringLiteral("CALL SHEET"))
                           + QStringLiteral(" \u00b7 ") + letterState.value_or(link.status.toUpper()));
        const bool revoked = link.status == QLatin1String("revoked");
        const bool unavailable = link.status == QLatin1String("unavailable");
        // The conditions leave a letter with at most retry and amend, and a call sheet with at
        // most openDraft. A revoked letter loses amend yet can still have its PDF rendered; an
        // unavailable one loses both.
        place(retryPdf, link.isLetter() && link.pdfReady == false && !unavailable, QStringLiteral("[ RETRY PDF ]"));
        place(amend, link.isLetter() && !revoked && !unavailable, QStringLiteral("[ AMEND ]"));
        place(openDraft, !link.isLetter() && link.status == QLatin1String("draft") && link.dayId && link.shootId,
              QStringLiteral("[ OPEN DRAFT ]"));
        if (m_buttons[retryPdf])
            followRetryPdf(*m_buttons[retryPdf], rendering, refusal);
    }

private:
    // The button of `action` is there exactly while the link allows it, in
    // the order of the actions after the lines.
    void place(Action action, bool wanted, const QString &caption)
    {
        QPointer<OrvoCompactButton> &button = m_buttons[action];
        if (wanted == !button.isNull())
            return;
        if (!wanted) {
            // Out of the row at once, deleted later: its own click may have brought the change.
            button->hide();
            // Detaching also takes the button out of m_row, because a Qt layout drops a child that
            // leaves its widget. The slot count below relies on that.
            button->setParent(nullptr);
            button->deleteLater();
            button = nullptr;
            return;
        }
        button = sectionButton(caption, this);
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            if (!m_link)
                return;
            // A copy, because the action can bring sync and with it showLink, which overwrites
            // m_link while the callee still holds its reference.
            const StoryDocumentLink link = *m_link;
            m_run(action, link);
        });
        // Amend goes to slot 4 when retryPdf is there and to 3 when it is not; a retryPdf added
        // later gets 3 and pushes amend to 4. Another fixed item in the constructor's layout would
        // shift this base.
        int slot = 3; // after the symbol, the lines and the stretch
        for (int before = 0; before < action; ++before)
            slot += m_buttons[before] ? 1 : 0;
        m_row->insertWidget(slot, button);
    }

    Run m_run;
    std::optional<StoryDocumentLink> m_link;
    QHBoxLayout *m_row = nullptr;
    QLabel *m_symbol = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_caption = nullptr;
    // A null entry means the action is not offered; place() clears it as soon as the button leaves
    // the row, before the deferred deletion.
    std::array<QPointer<OrvoCompactButton>, actionCount> m_buttons;
};

// Keeps `state` and `shoots` by reference, so both have to outlive the section. The widgets nest
// as section, confirmation, m_body, and sync puts m_content into that body.
StoryDocumentsSection::StoryDocumentsSection(StoryDocumentState &state, StoryDocumentShoots &shoots, QUuid story,
                                             std::function<bool()> canOpen, QWidget *parent)
    : QWidget(parent), m_state(state), m_shoots(shoots), m_story(story), m_canOpen(std::move(canOpen))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_confirmation = new OrvoConfirmation(this);
    m_confirmation->setTitle(QStringLiteral("Discard the saved document input?"));
    m_confirmation->setMessage(QStringLiteral("It cannot be read, so it cannot be resumed. Discarding it removes it "
                                              "for good and lets this Story take new documents again."));
    m_confirmation->setConfirmLabel(QStringLiteral("Discard"));
    m_confirmation->setCancelLabel(QStringLiteral("Keep it"));
    m_confirmation->setDestructive(true);
    m_body = new QWidget(m_confirmation);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    m_confirmation->setContent(m_body);
    outer->addWidget(m_confirmation);
    connect(m_confirmation, &OrvoConfirmation::confirmed, this, [this] { m_state.discardSavedInput(); });
    connect(&m_state, &StoryDocumentState::changed, this, &StoryDocumentsSection::sync);
    connect(&m_shoots, &StoryDocumentShoots::changed, this, &StoryDocumentsSection::sync);
    // Writes refused or allowed again: what starts one follows.
    if (AppState *gate = m_state.appState()) {
        // The snapshot in sync holds no refusal: these signals make it ask writeRefusal again for
        // the rows and the issued letter's retry button.
        connect(gate, &AppState::sessionGateChanged, this, &StoryDocumentsSection::sync);
        connect(gate, &AppState::phaseChanged, this, &StoryDocumentsSection::sync);
    }
    sync();
}

void StoryDocumentsSection::guarded(const std::function<void()> &open)
{
    // An empty m_canOpen counts as consent. The question is put at the click, not when the button
    // is built, so the answer is current.
    if (m_canOpen && !m_canOpen())
        return;
    open();
}

// What the header and the rest were built from: a change notice that leaves
// them the same rebuilds nothing (an open Prepare menu stays open).
struct StoryDocumentsSection::Shown
{
    // What buildHeader and buildPrepareMenu read has to be compared here, or the menu would keep
    // showing old choices. m_state.busy() is not part of it: sync applies that to the existing
    // button.
    struct Header
    {
        bool lor = false;
        bool sheet = false;
        EditorialLoad shoots = EditorialLoad::idle;
        // Unset until the shoots are loaded, which differs from a known false: unset keeps the
        // Prepare button, false removes it.
        std::optional<bool> writeAccess;
        QList<StoryDocumentDayChoice> days;
        bool canEdit = false;
        bool operator==(const Header &) const = default;
    };
    // The documents themselves are kept row by row (keepRows).
    struct Rest
    {
        EditorialLoad phase = EditorialLoad::idle;
        bool listed = false;
        bool noDocuments = false;
        std::optional<StoryDocumentEditor> editor;
        std::optional<QString> notice;
        std::optional<QUuid> issuedLetter;
        bool journalBlocked = false;
        bool journalUnopened = false;
        bool visible = false;
        bool rendering = false;
        bool operator==(const Rest &) const = default;
    };
    Header header;
    Rest rest;
};

// Defined here because Shown is complete at this point; the header only declares it, and
// unique_ptr needs the full type to delete it.
StoryDocumentsSection::~StoryDocumentsSection() = default;

void StoryDocumentsSection::sync()
{
    Shown now;
    const std::optional<StoryDocumentSource> &source = m_state.source();
    if (source) {
        now.header.lor = source->canLor;
        now.header.sheet = source->canSheet;
    }
    now.header.shoots = m_shoots.phase();
    if (now.header.shoots == EditorialLoad::loaded) {
        const std::optional<SharedShootWorkspace> workspace = m_shoots.workspace();
        now.header.writeAccess = workspace && workspace->access.canWrite;
        now.header.days = storyDocumentDayChoices(workspace);
    }
    now.header.canEdit = m_shoots.canEdit();
    // Guards the dereferences of source->documents below. A list that is not loaded counts as no
    // rows, so old rows vanish while buildList shows its message instead.
    const bool listed = m_state.phase() == EditorialLoad::loaded && source && source->documents;
    // Filled by position, so this order has to match the fields of Rest: two swapped bools, such
    // as visible and rendering, would still compile.
    now.rest = {m_state.phase(),
                listed,
                listed && source->documents->isEmpty(),
                m_state.editor(),
                m_state.notice(),
                m_state.openableIssuedLetter(),
                m_state.journalBlocked(),
                m_state.journalUnopened(),
                m_state.visible(),
                m_state.letters().rendering()};

    if (!m_content) {
        m_content = new QWidget(m_body);
        auto *column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 20, 0, 20);
        column->setSpacing(12);
        m_body->layout()->addWidget(m_content);
    }
    auto *column = static_cast<QVBoxLayout *>(m_content->layout());
    if (!m_shown || now.header != m_shown->header) {
        // Cleared before the old header goes, since buildHeader may return without making a
        // button, and prepareButton() must then give null rather than a widget about to be
        // deleted.
        m_prepare = nullptr;
        m_menu = nullptr;
        QVBoxLayout *into = storyDocumentsFreshColumn(m_header, m_content, QMargins(), 12);
        buildHeader(into);
        column->insertWidget(0, m_header);
    }
    if (!m_shown || now.rest != m_shown->rest) {
        QVBoxLayout *into = storyDocumentsFreshColumn(m_list, m_content, QMargins(), 12);
        buildEditorStrip(into);
        buildList(into);
        // Nothing in it takes no room between the header and the rows.
        if (into->count() == 0)
            m_list->hide();
        column->insertWidget(column->indexOf(m_header) + 1, m_list);
    }
    keepRows(listed ? *source->documents : QList<StoryDocumentLink>{});
    if (m_prepare)
        m_prepare->setEnabled(!m_state.busy());
    // A change of refusal is not in Rest and rebuilds no strip, so a kept button is brought up to
    // date here.
    if (m_retryIssued)
        followRetryPdf(*m_retryIssued, m_state.letters().rendering(), m_state.writeRefusal());
    // Stored last, because the comparisons above need the previous snapshot; the builders read the
    // state, not m_shown.
    m_shown = std::make_unique<Shown>(std::move(now));
}

void StoryDocumentsSection::buildHeader(QVBoxLayout *into)
{
    QHBoxLayout *row = sectionRow(into);
    row->addWidget(themedLabel(QStringLiteral("Documents"), interFont(18, FontWeight::Bold),
                               palette::entry(palette::Name::textPrimary), m_header));
    row->addStretch(1);
    const std::optional<StoryDocumentSource> &source = m_state.source();
    if (!source || !(source->canLor || source->canSheet))
        return;
    std::optional<bool> writeAccess;
    if (m_shoots.phase() == EditorialLoad::loaded) {
        const std::optional<SharedShootWorkspace> workspace = m_shoots.workspace();
        writeAccess = workspace && workspace->access.canWrite;
    }
    // Only a known lack of access hides the button. While the shoots are not loaded the optional
    // is empty, which does not equal false, and the menu then shows disabled entries, with a
    // refresh where call sheets are possible.
    if (writeAccess == false)
        return;
    m_prepare = new QToolButton(m_header);
    m_prepare->setText(QStringLiteral("[ PREPARE ]"));
    m_prepare->setFont(monoFont(10, FontWeight::Bold));
    m_prepare->setAutoRaise(true);
    m_prepare->setAccessibleName(QStringLiteral("Prepare document"));
    m_menu = new QMenu(m_prepare);
    buildPrepareMenu();
    // The connection's context is the button and the menu is its child, so the handler and both
    // pointers end together when the header is rebuilt.
    connect(m_prepare, &QToolButton::clicked, m_prepare, [button = m_prepare, menu = m_menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
    });
    row->addWidget(m_prepare);
}

void StoryDocumentsSection::buildPrepareMenu()
{
    // Dereferenced without a test: buildHeader calls this after it has checked the source.
    const StoryDocumentSource &source = *m_state.source();
    const bool loaded = m_shoots.phase() == EditorialLoad::loaded;
    // Read once: the letter's access and the call sheet's days both come from it.
    const std::optional<SharedShootWorkspace> workspace = loaded ? m_shoots.workspace() : std::nullopt;
    if (source.canLor) {
        // buildHeader has already turned away loaded shoots without write access, so this entry is
        // disabled just while the shoots are not loaded.
        const bool access = workspace && workspace->access.canWrite;
        QAction *letter = m_menu->addAction(access ? QStringLiteral("Letter of Responsibility")
                                                   : QStringLiteral("Letter of Responsibility \u2014 Story access unavailable"));
        letter->setEnabled(access);
        connect(letter, &QAction::triggered, this, [this] {
            guarded([this] { m_state.open(QStringLiteral("lor"), SharedDocumentOrigin{m_story, {}, {}, {}}, std::nullopt); });
        });
    }
    if (!source.canSheet)
        return;
    if (!loaded) {
        m_menu->addAction(QStringLiteral("Call Sheet \u2014 Shoot details unavailable"))->setEnabled(false);
        QAction *refresh = m_menu->addAction(QStringLiteral("Refresh Shoot details"));
        connect(refresh, &QAction::triggered, this, [this] { m_shoots.refresh(); });
        return;
    }
    const QList<StoryDocumentDayChoice> choices = storyDocumentDayChoices(workspace);
    if (choices.isEmpty()) {
        m_menu->addAction(QStringLiteral("Call Sheet \u2014 Plan a shoot first"))->setEnabled(false);
        return;
    }
    const bool canEdit = m_shoots.canEdit();
    const auto chooseDay = [this](const StoryDocumentDayChoice &choice) {
        if (!choice.canPrepare)
            return;
        guarded([this, choice] {
            m_state.open(QStringLiteral("sheet"), SharedDocumentOrigin{m_story, choice.shootId, choice.id, {}},
                         choice.documentId);
        });
    };
    // A single day gets an entry that opens at once; two days give a submenu with two entries.
    if (choices.size() == 1) {
        const StoryDocumentDayChoice &only = choices.first();
        QAction *sheet = m_menu->addAction(only.canPrepare ? QStringLiteral("Call Sheet")
                                                           : QStringLiteral("Call Sheet \u2014 Continue in Call Sheets"));
        sheet->setEnabled(only.canPrepare && canEdit);
        // `only` refers into the local list, but the capture copies the choice itself, so it
        // outlasts this method.
        connect(sheet, &QAction::triggered, this, [chooseDay, only] { chooseDay(only); });
        return;
    }
    QMenu *days = m_menu->addMenu(QStringLiteral("Call Sheet"));
    for (const StoryDocumentDayChoice &choice : choices) {
        QAction *day = days->addAction(plainActionText(
            choice.canPrepare ? choice.title : choice.title + QStringLiteral(" \u00b7 Continue in Call Sheets")));
        day->setData(choice.id);
        day->setEnabled(choice.canPrepare && canEdit);
        connect(day, &QAction::triggered, this, [chooseDay, choice] { chooseDay(choice); });
    }
}

void StoryDocumentsSection::buildEditorStrip(QVBoxLayout *into)
{
    // The first case that fits wins: input not opened, input unreadable, no editor, a letter
    // already issued, then input to resume. The two journal cases come first, so neither an
    // ordinary notice nor a resume is offered while the saved input cannot be used.
    const std::optional<StoryDocumentEditor> &editor = m_state.editor();
    const std::optional<QString> &notice = m_state.notice();
    if (m_state.journalUnopened()) {
        // Input the keychain did not give is read again, never dropped unseen.
        QHBoxLayout *row = sectionRow(into);
        row->addWidget(sectionLine(notice.value_or(QString()), 12, m_list), 1);
        auto *again = sectionButton(QStringLiteral("[ TRY AGAIN ]"), m_list);
        connect(again, &QAbstractButton::clicked, this, [this] { m_state.readSavedInputAgain(); });
        row->addWidget(again);
        return;
    }
    if (m_state.journalBlocked()) {
        // Input that cannot be read never locks the Story: it can be dropped.
        QHBoxLayout *row = sectionRow(into);
        row->addWidget(sectionLine(notice.value_or(QString()), 12, m_list), 1);
        auto *discard = sectionButton(QStringLiteral("[ DISCARD ]"), m_list);
        connect(discard, &QAbstractButton::clicked, this, [this] { m_confirmation->setPresented(true); });
        row->addWidget(discard);
        return;
    }
    if (!editor) {
        if (!notice)
            return;
        if (!m_state.openableIssuedLetter()) {
            into->addWidget(sectionLine(*notice, 12, m_list));
            return;
        }
        // The letter just issued is opened where letters are kept.
        QHBoxLayout *row = sectionRow(into);
        row->addWidget(sectionLine(*notice, 12, m_list), 1);
        auto *open = sectionButton(QStringLiteral("[ OPEN LETTER ]"), m_list);
        open->setAccessibleName(QStringLiteral("Open the issued letter"));
        connect(open, &QAbstractButton::clicked, this, [this] { guarded([this] { m_state.openIssuedLetter(); }); });
        row->addWidget(open);
        return;
    }
    if (editor->saved && editor->saved->kind == QLatin1String("lor")) {
        QHBoxLayout *row = sectionRow(into);
        row->addWidget(sectionLine(notice.value_or(QStringLiteral("Letter issued. Its PDF still needs rendering.")), 12,
                                   m_list),
                       1);
        auto *retry = sectionButton(QStringLiteral("[ RETRY PDF ]"), m_list);
        // Remembered so that sync can follow a refusal without rebuilding the strip; as a QPointer
        // it turns null once the button is deleted.
        m_retryIssued = retry;
        followRetryPdf(*retry, m_state.letters().rendering(), m_state.writeRefusal());
        connect(retry, &QAbstractButton::clicked, this, [this] { m_state.renderIssuedLetter(); });
        row->addWidget(retry);
        return;
    }
    // A notice about the held input (a resume that failed, say) stays in view
    // while the host is not shown.
    if (notice && !m_state.visible())
        into->addWidget(sectionLine(*notice, 12, m_list));
    QHBoxLayout *row = sectionRow(into);
    row->addWidget(sectionLine(QStringLiteral("Unfinished document input is saved."), 12, m_list), 1);
    auto *resume = sectionButton(QStringLiteral("[ RESUME DOCUMENT ]"), m_list);
    connect(resume, &QAbstractButton::clicked, this, [this] { guarded([this] { m_state.resume(); }); });
    row->addWidget(resume);
}

void StoryDocumentsSection::buildList(QVBoxLayout *into)
{
    const std::optional<StoryDocumentSource> &source = m_state.source();
    if (m_state.phase() != EditorialLoad::loaded || !source || !source->documents) {
        // Phases other than loading get the second text, even a loaded one whose source has no
        // document list. The button below is offered in both cases, so also while a check is
        // running.
        into->addWidget(sectionLine(m_state.phase() == EditorialLoad::loading
                                        ? QStringLiteral("Checking document access\u2026")
                                        : QStringLiteral("Document links could not be refreshed."),
                                    13, m_list));
        QHBoxLayout *row = sectionRow(into);
        auto *again = sectionButton(QStringLiteral("[ TRY AGAIN ]"), m_list);
        connect(again, &QAbstractButton::clicked, this, [this] { m_state.refresh(); });
        row->addWidget(again);
        row->addStretch(1);
        return;
    }
    // A filled list adds nothing here, as keepRows draws it; if the strip added nothing either,
    // sync hides the whole widget.
    if (source->documents->isEmpty())
        into->addWidget(sectionLine(QStringLiteral("Prepare a Letter of Responsibility or a Call Sheet."), 13, m_list));
}

// `action` is an int because the header only forward-declares StoryDocumentRow and cannot name its
// enum.
void StoryDocumentsSection::runRowAction(int action, const StoryDocumentLink &link)
{
    const SharedDocumentOrigin origin{m_story, link.shootId, link.dayId, {}};
    const QUuid id = link.documentId;
    switch (action) {
    case StoryDocumentRow::retryPdf:
        // Not run through guarded, unlike the two cases below, which open an editor.
        m_state.rebuildLetterPDF(id);
        break;
    case StoryDocumentRow::amend:
        guarded([this, origin, id] { m_state.open(QStringLiteral("lor"), origin, id); });
        break;
    case StoryDocumentRow::openDraft:
        guarded([this, origin, id] { m_state.open(QStringLiteral("sheet"), origin, id); });
        break;
    default:
        break;
    }
}

// Matches links to rows by id, updates or makes a row for each, drops the rest and then follows
// the order of `links`. With rows A, B, C and links C, A, D: C and A are kept, D is made and B
// goes. The layout then holds A, C; C moves to 0, A is already at 1 and D is inserted at 2.
void StoryDocumentsSection::keepRows(const QList<StoryDocumentLink> &links)
{
    if (!m_rows) {
        m_rows = new QWidget(m_content);
        auto *rows = new QVBoxLayout(m_rows);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(12);
        m_content->layout()->addWidget(m_rows);
    }
    auto *column = static_cast<QVBoxLayout *>(m_rows->layout());
    const bool rendering = m_state.letters().rendering();
    const std::optional<QString> refusal = m_state.writeRefusal();
    QList<StoryDocumentRow *> old = m_rowViews;
    QList<StoryDocumentRow *> kept;
    for (const StoryDocumentLink &link : links) {
        StoryDocumentRow *row = nullptr;
        for (qsizetype i = 0; i < old.size() && !row; ++i) {
            // Taking the row out of `old` lets it serve one link only: two links with the same id
            // get a row each, and what stays in `old` is no longer listed.
            if (old.at(i)->linkId() == link.id)
                row = old.takeAt(i);
        }
        if (!row) {
            row = new StoryDocumentRow(
                [this](StoryDocumentRow::Action action, const StoryDocumentLink &shown) { runRowAction(action, shown); },
                m_rows);
        }
        const std::optional<VerifyCredential> letter =
            link.isLetter() ? m_state.letters().letter(link.documentId) : std::nullopt;
        row->showLink(link, rendering, refusal,
                      letter ? std::optional(letterStateWord(letter->publicState())) : std::nullopt);
        kept.append(row);
    }
    for (StoryDocumentRow *gone : old) {
        // Out of the list at once, deleted later: its own button may have brought the change.
        gone->hide();
        gone->setParent(nullptr);
        gone->deleteLater();
    }
    for (int i = 0; i < kept.size(); ++i) {
        // Rows already in place are left alone. A new row has index -1 and takes this branch too,
        // where removeWidget finds nothing to remove. A moved row keeps its parent, so it is not
        // rebuilt.
        if (column->indexOf(kept.at(i)) != i) {
            column->removeWidget(kept.at(i));
            column->insertWidget(i, kept.at(i));
        }
    }
    // These are plain pointers, so the list has to let go of the rows detached above before they
    // are deleted.
    m_rowViews = kept;
    m_rows->setVisible(!kept.isEmpty());
}

QWidget *makeStoryDocumentsSection(StoryDocumentState &state, StoryDocumentShoots &shoots, QUuid story,
                                   std::function<bool()> canOpen, QWidget *parent)
{
    return new StoryDocumentsSection(state, shoots, story, std::move(canOpen), parent);
}

QWidget *makeStoryDocumentHost(StoryDocumentState &state, QWidget *parent, StoryLetterComposerMaker makeLetter,
                               StorySheetComposerMaker makeSheet)
{
    return new StoryDocumentHost(state, parent, std::move(makeLetter), std::move(makeSheet));
}

bool closeStoryDocumentComposer(QWidget *host)
{
    // A null host or a widget of another class makes the cast give null, and the answer is then
    // false.
    auto *page = qobject_cast<StoryDocumentHost *>(host);
    return page && page->closeComposer();
}

} // namespace orvo
