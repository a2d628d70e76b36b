/*
 * Draws one event as a column of cards beside or above a media column, and runs its cancel,
 * archive and delete actions. Changes in the store, in the running action and in the workspace's
 * write access all arrive at sync, which works out what to show and rebuilds only the parts whose
 * inputs differ. It hands over to showLeft for the cards and to arrange for their placement, which
 * resizing also calls. A danger zone button only requests a sheet; the sheet's confirm button
 * starts the action, whose progress and error come back through sync.
 */
#include "events/views/overview/EventOverviewTab.h"

#include "appstate/AppState.h"
#include "design/access/HeldFocus.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetHost.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/views/EventsViewKit.h"
#include "events/views/overview/EventOverviewCards.h"
#include "events/views/overview/EventOverviewTexts.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace ec = events_colors;

namespace {

// Takes a part out of the tab at once (lookups see only what is shown) and
// deletes it later, since a click inside it may be running.
void overviewRetire(QPointer<QWidget> &part)
{
    // The part is taken by reference so the caller's own pointer is cleared. Deletion waits for
    // the event loop, and until then a QPointer stays set, so a test such as !m_danger would still
    // take the old widget for a live one.
    if (!part)
        return;
    part->hide();
    // Without a parent the widget is no longer found by findChild on the tab, so a new part can
    // carry the same object name straight away.
    part->setParent(nullptr);
    part->deleteLater();
    part = nullptr;
}

} // namespace

EventOverviewTab::EventOverviewTab(EventsState &state, EventRow event, bool isReadOnly, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_event(std::move(event))
    , m_madeReadOnly(isReadOnly)
    , m_isReadOnly(isReadOnly)
    , m_actions(new EventOverviewActions(state, this))
{
    setObjectName(QStringLiteral("tabContent:Overview"));
    setThemedBackground(this, ec::background());
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(24, 24, 24, 24);
    m_grid->setSpacing(24);

    // The three sheets have to exist before the first sync below: buildDangerZone copies their
    // pointers into the click handlers, and it can already run in that call. Each content is built
    // by a callback, which reads the event when it is called.
    m_archiveSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return archiveConfirmation(dialog); }, {});
    m_deleteSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return deleteConfirmation(dialog); }, {});
    m_cancelSheet = new SheetHost(
        this, state.appState(), [this](QDialog &dialog) { return cancelConfirmation(dialog); }, {});

    connect(&state, &WorkspaceStore::changed, this, &EventOverviewTab::sync);
    connect(m_actions, &EventOverviewActions::changed, this, &EventOverviewTab::sync);
    followWorkspaceWrites(state.appState(), this, [this] { sync(); });
    sync();
}

EventOverviewTab::~EventOverviewTab()
{
    // The members of this class are gone before QObject's destructor drops the connections, so the
    // store is cut off here while sync could still run on a whole object.
    if (m_state)
        disconnect(m_state.data(), nullptr, this, nullptr);
}

// Prefers the store's selected event while it has this tab's id, since that copy may be newer. If
// the selection is empty or has moved to another event, the copy kept by the last sync is used, so
// the tab never switches to a different event.
EventRow EventOverviewTab::shownEvent() const
{
    if (m_state && m_state->selectedEvent && m_state->selectedEvent->id == m_event.id)
        return *m_state->selectedEvent;
    return m_event;
}

QString EventOverviewTab::textOf(const QString &objectName) const
{
    // isVisibleTo asks whether the widget would show if the tab did, so this also works on a tab
    // that is not on screen. A hidden label, such as dangerError without an error, falls through
    // and gives an empty string.
    if (auto *label = findChild<QLabel *>(objectName); label && label->isVisibleTo(this))
        return label->text();
    if (auto *found = findChild<QAbstractButton *>(objectName); found && found->isVisibleTo(this))
        return found->text();
    return {};
}

QAbstractButton *EventOverviewTab::button(const QString &objectName) const
{
    return findChild<QAbstractButton *>(objectName);
}

void EventOverviewTab::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Uses the width from the event, and arrange leaves the grid alone unless the number of
    // columns changes.
    arrange(event->size().width());
}

// Safe to call repeatedly: with unchanged inputs both columns stay as they are and only the
// snapshot and danger zone are refreshed. The order matters: old columns leave the grid, new ones
// are built and arranged, focus moves over, and only then are the old ones retired.
void EventOverviewTab::sync()
{
    if (!m_state)
        return;
    const EventRow event = shownEvent();
    m_event = event;
    const EventsState &state = *m_state;
    // In a ready workspace its access now decides; the flag the tab was made
    // with only counts for a tab shown without one.
    const AppState *app = state.appState();
    const bool ready = app && app->phase().readyContext();
    // For example, a tab made read-only becomes writable once a ready workspace allows writes,
    // while without a ready workspace it stays read-only whatever the second test says.
    const bool readOnly = (!ready && m_madeReadOnly) || workspaceWritesRefused(app);
    // A column drawn again stays up until its new drawing is: the control
    // the operator is on hands its focus over first.
    QList<QPointer<QWidget>> leaving;
    HeldFocus focus;
    // Points at the member (m_left or m_media), not at the widget, so after the rebuild it leads
    // to the replacement.
    QPointer<QWidget> *focusPart = nullptr;
    const auto leave = [&](QPointer<QWidget> &part) {
        if (!part)
            return;
        if (HeldFocus held = HeldFocus::in(part); held.held()) {
            focus = held;
            focusPart = &part;
        }
        m_grid->removeWidget(part);
        leaving.append(part);
        part = nullptr;
    };
    if (readOnly != m_isReadOnly) {
        // Both columns are built again with their controls refused or offered.
        m_isReadOnly = readOnly;
        leave(m_left);
        leave(m_media);
    }
    bool rebuilt = false;
    if (!m_left) {
        // The column stays; its cards follow what they show.
        m_left = new QWidget(this);
        m_left->setObjectName(QStringLiteral("overviewCards"));
        auto *column = new QVBoxLayout(m_left);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(24);
        // The old cards still belong to the column that is leaving. Clearing these pointers, and
        // the event they were drawn from, makes showLeft build new cards instead of looking for
        // the old ones in the new layout.
        m_details = nullptr;
        m_rsvp = nullptr;
        m_danger = nullptr;
        m_cardsEvent.reset();
        m_snapshot = new GuestSnapshotCard(m_left);
        column->addWidget(m_snapshot);
        column->addStretch(1);
        rebuilt = true;
    }
    showLeft(event);
    // Everything that decides whether the media column is drawn again. A missing stdState counts
    // as save-the-date being off.
    MediaInputs media{event.id,
                      event.invitationMediaPath,
                      event.heroImagePath,
                      event.invitationMediaUrl,
                      event.invitationMediaKind,
                      state.heroMediaURL,
                      state.heroMediaRevision,
                      state.stdHeroMediaURL,
                      state.stdState && state.stdState->stdEnabled};
    if (!m_media || m_mediaInputs != media) {
        leave(m_media);
        // A new revision makes a new card, which looks its medium up again.
        m_media = overview_cards::mediaColumn(state, event, m_isReadOnly, m_state->imageCache(),
                                              [this] { editMedia(); }, this);
        m_mediaInputs = std::move(media);
        rebuilt = true;
    }
    if (rebuilt) {
        // The new column is in no grid cell yet. Emptying the remembered arrangement makes arrange
        // place both columns even when their number has not changed.
        m_arrangedTwoColumns.reset();
        arrange(width());
    }
    if (focusPart)
        focus.handTo(*focusPart);
    for (QPointer<QWidget> &part : leaving)
        overviewRetire(part);
}

// Does nothing until both columns exist, which covers a resize that comes before they are built.
// Cells are reassigned only when the layout flips or was reset; the media width is set on every
// call.
void EventOverviewTab::arrange(int width)
{
    if (!m_left || !m_media)
        return;
    // The offered width is the tab's own, margins included.
    m_twoColumns = overview_texts::twoColumns(width);
    if (m_arrangedTwoColumns != m_twoColumns) {
        m_grid->removeWidget(m_left);
        m_grid->removeWidget(m_media);
        if (m_twoColumns) {
            m_grid->addWidget(m_left, 0, 0, Qt::AlignTop);
            m_grid->addWidget(m_media, 0, 1, Qt::AlignTop);
            m_grid->setColumnStretch(0, 1);
            m_grid->setColumnStretch(1, 0);
        } else {
            m_grid->addWidget(m_left, 0, 0, Qt::AlignTop);
            m_grid->addWidget(m_media, 1, 0, Qt::AlignTop | Qt::AlignLeft);
            m_grid->setColumnStretch(0, 1);
            m_grid->setColumnStretch(1, 0);
        }
        // The row holding the last content takes the spare height. In one column that is row 1, so
        // the media sits right below the cards rather than being pushed down.
        m_grid->setRowStretch(0, m_twoColumns ? 1 : 0);
        m_grid->setRowStretch(1, m_twoColumns ? 0 : 1);
        m_arrangedTwoColumns = m_twoColumns;
        m_left->show();
        m_media->show();
    }
    const int mediaWidth = overview_texts::mediaColumnWidth(width);
    // Side by side, the media column has a fixed width. Stacked, it may shrink with the tab: 48 is
    // the left and right margin of 24 each, so a width of 400 leaves 352, and the minimum is the
    // smaller of that and kMediaColumnMax.
    if (m_twoColumns) {
        m_media->setMinimumWidth(mediaWidth);
        m_media->setMaximumWidth(mediaWidth);
    } else {
        const int available = std::max(0, width - 48);
        m_media->setMinimumWidth(std::min(available, overview_texts::kMediaColumnMax));
        m_media->setMaximumWidth(overview_texts::kMediaColumnMax);
    }
}

// Needs m_left and m_snapshot to exist. The details and RSVP cards are replaced when any compared
// part of the event differs, while the snapshot card stays and updates itself.
void EventOverviewTab::showLeft(const EventRow &event)
{
    auto *column = static_cast<QVBoxLayout *>(m_left->layout());
    if (m_cardsEvent != event) {
        // Details above the snapshot, RSVP and access below it.
        const auto replace = [&](QPointer<QWidget> &card, QWidget *fresh, int index) {
            if (card) {
                // replaceWidget hands back the old layout item, which the caller owns, hence the
                // delete. The card itself is retired separately, before its pointer takes the new
                // one.
                delete column->replaceWidget(card, fresh);
                overviewRetire(card);
            } else {
                column->insertWidget(index, fresh);
            }
            card = fresh;
            fresh->show();
        };
        replace(m_details, overview_cards::detailsCard(event, m_left), 0);
        // The index counts from the snapshot after the details card is in. A new column goes from
        // snapshot, stretch to details, snapshot, stretch, so RSVP lands at 2 and the danger zone
        // later at 3.
        replace(m_rsvp, overview_cards::rsvpCard(event, m_left), column->indexOf(m_snapshot) + 1);
        m_cardsEvent = event;
    }
    m_snapshot->follow(*m_state);
    // An archived event has no danger zone; it is built again if the event comes back from the
    // archive.
    if (event.archivedAt) {
        overviewRetire(m_danger);
    } else {
        if (!m_danger) {
            m_danger = buildDangerZone(m_left);
            column->insertWidget(column->indexOf(m_rsvp) + 1, m_danger);
            m_danger->show();
        }
        showDangerZone(event);
    }
}

namespace {

// The danger zone's buttons: the action each runs, its caption and its name.
struct DangerButton
{
    EventOverviewActions::Action action;
    const char *text;
    OrvoCompactButton::Kind kind;
    const char *name;
};
// The order here is the order on screen. The name is also the key by which showDangerZone finds
// each button again, so both loops must go through this table.
constexpr DangerButton kDangerButtons[] = {
    {EventOverviewActions::Action::cancel, "[ CANCEL EVENT ]", OrvoCompactButton::Kind::destructive, "cancelEvent"},
    {EventOverviewActions::Action::archive, "[ ARCHIVE EVENT ]", OrvoCompactButton::Kind::secondary, "archiveEvent"},
    {EventOverviewActions::Action::remove, "[ DELETE EVENT ]", OrvoCompactButton::Kind::destructive, "deleteEvent"},
};

} // namespace

QWidget *EventOverviewTab::buildDangerZone(QWidget *parent)
{
    auto *card = new OverviewCard(ec::alertRed().atOpacity(0.3), 16, parent);
    card->setObjectName(QStringLiteral("dangerZone"));
    // Shown but inert in a read-only workspace, saying why.
    card->setEnabled(!m_isReadOnly);
    card->setToolTip(writeRefusalIf(m_isReadOnly, m_state ? m_state->appState() : nullptr).value_or(QString()));
    card->column()->addWidget(themedLabel(QStringLiteral("// DANGER_ZONE"),
                                          withTracking(monoFont(10, FontWeight::Bold), 0.2), ec::alertRed(), card));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    for (const DangerButton &spec : kDangerButtons) {
        auto *button = new OrvoCompactButton(QString::fromLatin1(spec.text), spec.kind, card);
        button->setObjectName(QString::fromLatin1(spec.name));
        // Any action other than cancel and archive gets the delete sheet, so a new entry in the
        // table needs its own branch.
        SheetHost *sheet = spec.action == EventOverviewActions::Action::cancel    ? m_cancelSheet
                           : spec.action == EventOverviewActions::Action::archive ? m_archiveSheet
                                                                                  : m_deleteSheet;
        connect(button, &QAbstractButton::clicked, this, [this, sheet] {
            if (!m_actions->isRunning())
                sheet->setRequested(true);
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    card->column()->addLayout(row);
    m_dangerError = themedLabel(QString(), monoFont(11), ec::alertRed(), card, QStringLiteral("dangerError"));
    m_dangerError->setWordWrap(true);
    m_dangerError->hide();
    card->column()->addWidget(m_dangerError);
    return card;
}

// Brings captions, enabled state and error in line with m_actions. While archiving, for instance,
// the archive button shows its progress text and all three are disabled; afterwards the captions
// return to those of the table. Cancel is offered only for an active event.
void EventOverviewTab::showDangerZone(const EventRow &event)
{
    const EventOverviewActions::Action running = m_actions->running();
    for (const DangerButton &spec : kDangerButtons) {
        auto *button = m_danger->findChild<QAbstractButton *>(QString::fromLatin1(spec.name));
        const QString text = running == spec.action ? EventOverviewActions::progressText(spec.action)
                                                    : QString::fromLatin1(spec.text);
        if (button->text() != text)
            button->setText(text);
        // One action at a time: nothing answers while one runs.
        button->setEnabled(running == EventOverviewActions::Action::none);
        if (spec.action == EventOverviewActions::Action::cancel)
            button->setVisible(event.status == QStringLiteral("active"));
    }
    const QString error = m_actions->error().value_or(QString());
    if (m_dangerError->text() != error)
        m_dangerError->setText(error);
    m_dangerError->setVisible(m_actions->error().has_value());
}

QWidget *EventOverviewTab::archiveConfirmation(QDialog &dialog)
{
    const EventRow event = shownEvent();
    EventConfirmation confirm;
    confirm.title = QStringLiteral("ARCHIVE EVENT");
    confirm.titleColor = ec::ink();
    confirm.question = QStringLiteral("Archive “") + event.title + QStringLiteral("”?");
    confirm.explanation = QStringLiteral(
        "The event moves to the archive and disappears from the active list. It can be restored at any time.");
    confirm.confirmText = QStringLiteral("[ ARCHIVE EVENT ]");
    QPointer<QDialog> sheet(&dialog);
    // The id is copied when the sheet is built, so the confirmed action applies to the event named
    // in the question even if the selection changes meanwhile.
    QWidget *content = eventConfirmation(
        dialog, confirm, [sheet] { if (sheet) sheet->reject(); },
        [this, sheet, id = event.id] {
            // The sheet closes first; the tab shows the progress and any failure.
            if (sheet)
                sheet->accept();
            m_actions->archive(id);
        });
    followWrites(*content, {});
    return content;
}

QWidget *EventOverviewTab::deleteConfirmation(QDialog &dialog)
{
    const EventRow event = shownEvent();
    const EventConfirmation confirm = deleteEventConfirmation(event.title);
    QPointer<QDialog> sheet(&dialog);
    QWidget *content = eventConfirmation(
        dialog, confirm, [sheet] { if (sheet) sheet->reject(); },
        [this, sheet, id = event.id] {
            if (sheet)
                sheet->accept();
            m_actions->remove(id);
        });
    followWrites(*content, {});
    return content;
}

// Differs from the other two sheets in needing a reason. The text lives in m_cancellationReason,
// outside the sheet, so a draft survives dismissing the sheet and fills the editor when it is
// opened again.
QWidget *EventOverviewTab::cancelConfirmation(QDialog &dialog)
{
    const EventRow event = shownEvent();
    EventConfirmation confirm;
    confirm.title = QStringLiteral("CANCEL EVENT");
    confirm.titleColor = ec::ink();
    confirm.question = QStringLiteral("Cancel “") + event.title + QStringLiteral("”?");
    confirm.explanation = QStringLiteral(
        "Guests are told the event is cancelled. Orvo members keep the invitation, marked CANCELLED, with this reason. "
        "Legacy guests receive an email. Cancellation is final — the event cannot be reactivated.");
    confirm.backText = QStringLiteral("[ NOT NOW ]");
    confirm.confirmText = QStringLiteral("[ CONFIRM CANCELLATION ]");
    QPointer<QDialog> sheet(&dialog);
    QWidget *content = eventConfirmation(
        dialog, confirm, [sheet] { if (sheet) sheet->reject(); },
        [this, sheet, id = event.id] {
            // Checked before the sheet closes, so a blank reason leaves it open. Trimming serves
            // only this test; the reason is passed on as typed.
            if (m_cancellationReason.trimmed().isEmpty())
                return;
            if (sheet)
                sheet->accept();
            m_actions->cancel(id, m_cancellationReason);
        });

    auto *reasonBlock = new QWidget(content);
    auto *reasonColumn = new QVBoxLayout(reasonBlock);
    reasonColumn->setContentsMargins(0, 0, 0, 0);
    reasonColumn->setSpacing(4);
    reasonColumn->addWidget(themedLabel(QStringLiteral("REASON SHARED WITH GUESTS"),
                                        withTracking(monoFont(9, FontWeight::Bold), 0.3), ec::secondary(),
                                        reasonBlock));
    auto *editor = new QPlainTextEdit(reasonBlock);
    editor->setObjectName(QStringLiteral("cancellationReason"));
    editor->setFont(interFont(12));
    editor->setFixedHeight(70);
    // Tab moves on to the next control instead of typing a tab character into the reason.
    editor->setTabChangesFocus(true);
    editor->setPlainText(m_cancellationReason);
    reasonColumn->addWidget(editor);
    // The unchecked cast relies on eventConfirmation giving its content a QVBoxLayout; index 2
    // puts the reason below the first two entries.
    static_cast<QVBoxLayout *>(content->layout())->insertWidget(2, reasonBlock);

    // A reason is required: blanks and line breaks alone are none.
    const std::function<void()> gate =
        followWrites(*content, [this] { return !m_cancellationReason.trimmed().isEmpty(); });
    connect(editor, &QPlainTextEdit::textChanged, content, [this, editor, gate] {
        m_cancellationReason = editor->toPlainText();
        gate();
    });
    // The text was set before textChanged was connected, so the stored reason and the confirm
    // button are matched to the editor once by hand.
    m_cancellationReason = editor->toPlainText();
    gate();
    return content;
}

// Keeps the sheet's confirm button in step with both write access and an optional condition; an
// empty `ready` counts as met. The check runs at once and on workspace write changes, and is
// returned so the caller can run it when its own condition changes, as the reason editor does on
// each edit.
std::function<void()> EventOverviewTab::followWrites(QWidget &content, std::function<bool()> ready)
{
    const QPointer<QAbstractButton> confirm = content.findChild<QAbstractButton *>(QStringLiteral("confirmAction"));
    const auto apply = [this, confirm, ready = std::move(ready)] {
        if (confirm)
            setWriteControlState(*confirm, !ready || ready(),
                                 workspaceWriteRefusalSentence(m_state ? m_state->appState() : nullptr));
    };
    apply();
    followWorkspaceWrites(m_state ? m_state->appState() : nullptr, &content, apply);
    return apply;
}

void EventOverviewTab::editMedia()
{
    if (!m_state || m_isReadOnly)
        return;
    // Both fields are set before publish, so whatever reacts to it finds the sheet requested and
    // its starting place already chosen.
    m_state->editStartsAtHero = true;
    m_state->showEditSheet = true;
    m_state->publish();
}

} // namespace orvo
