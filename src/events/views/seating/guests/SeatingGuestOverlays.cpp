/*
 * Keeps the guest-side overlays of the seating editor in step with the guest model: four scrims
 * over the editor, each with at most one card, and a move banner over the canvas. Control runs in
 * a loop: sync() reads the model and shows, fills or empties each overlay, while buttons and
 * clicks outside a card call the model instead of hiding anything themselves. The overlay then
 * goes when a later sync() finds the model's state cleared. Cards are kept while they still fit
 * that state and built again otherwise, so sync() can be called as often as needed. Workspace
 * writes call it too, which renews the refusal sentence on open cards.
 */
#include "events/views/seating/guests/SeatingGuestOverlays.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/guests/SeatingGuestModel.h"
#include "events/views/seating/guests/SeatingAssignGuestModal.h"
#include "events/views/seating/guests/SeatingSeatPickerModal.h"
#include "events/views/seating/guests/SeatingGuestDetailPanel.h"
#include "events/views/seating/guests/SeatingGuestKit.h"
#include "events/views/seating/guests/SeatingGuestSidebar.h"
#include "workspace/WorkspaceWrites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace orvo {

using namespace seating;

namespace {

// A bracketed caption drawn as plain text, no chrome.
class SeatingGuardTextButton final : public QAbstractButton
{
public:
    // The name becomes the object name, by which the scrim finds the same control again when a
    // card is rebuilt while it holds the keys.
    SeatingGuardTextButton(const QString &text, DynamicColor ink, QWidget *parent, const QString &name)
        : QAbstractButton(parent)
        , m_ink(std::move(ink))
    {
        setText(text);
        setObjectName(name);
        setFont(withTracking(monoFont(11, FontWeight::Bold), 0.5));
        setCursor(Qt::PointingHandCursor);
        // As the console's buttons: no keys from a click (the question
        // goes once answered).
        setFocusPolicy(Qt::TabFocus);
        // Drawn as bare text: the keyboard's place needs a ring of its own.
        attachFocusRing(this, FocusRingShape{3, 2});
        repaintOnThemeChange(this);
    }

    // Rounds the text's size up before adding 4 pixels on each side, so a fractional width is
    // never cut: an advance of 60.2 gives 61 + 8 = 69.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return QSize(int(std::ceil(metrics.horizontalAdvance(text()))) + 8, int(std::ceil(metrics.height())) + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(m_ink.current());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    // Asked for its current colour at each paint, not resolved once, so the repaint on a theme
    // change picks up the new ink.
    DynamicColor m_ink;
};

// Wraps content in a plate it fills edge to edge. The content becomes a child of the plate, which
// is what lets detailPanel(), assignModal() and seatPicker() find it under the scrim's card. The
// plate is meant for setCard(), which takes it as a child of the scrim and deletes it when it is
// replaced.
QWidget *seatingCardAround(QWidget *content, DynamicColor fill, qreal radius, qreal shadow)
{
    SeatingGuestPlate *card = seatingGuestCard(std::move(fill), radius, shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    content->setParent(card);
    column->addWidget(content);
    return card;
}

} // namespace

// --- the live-layout question ---

SeatingLiveGuardDialog::SeatingLiveGuardDialog(const LiveGuardTexts &texts, std::function<void()> onCancel,
                                               std::function<void()> onProceed, QWidget *parent)
    : SeatingGuestPlate(palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 4, parent)
    , m_texts(texts)
{
    setObjectName(QStringLiteral("seatingLiveGuard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    auto *title = themedLabel(texts.title, withTracking(monoFont(13, FontWeight::Bold), 0.2),
                              palette::entry(palette::Name::textPrimary), this, QStringLiteral("seatingGuardTitle"));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    column->addSpacing(16);
    auto *body = themedLabel(texts.body, withTracking(monoFont(11), 0.1),
                             palette::entry(palette::Name::textSecondary), this, QStringLiteral("seatingGuardBody"));
    // Wrapping makes the card's height depend on its width. At the full kWidth of 380 the two 24
    // pixel margins leave 332 for the text, and the scrim fixes the width before it measures the
    // height.
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(body);
    column->addSpacing(8);
    // With a subtext, the 8 pixels above separate it from the body and 24 more follow before the
    // buttons. Without one, those 8 are the whole gap between body and buttons.
    if (texts.subtext) {
        auto *subtext = themedLabel(*texts.subtext, withTracking(monoFont(10), 0.1),
                                    palette::entry(palette::Name::textSecondaryWarm), this,
                                    QStringLiteral("seatingGuardSubtext"));
        subtext->setWordWrap(true);
        subtext->setAlignment(Qt::AlignHCenter);
        column->addWidget(subtext);
        column->addSpacing(24);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    // Created before PROCEED, so it comes first in the focus chain. The scrim gives the keys to
    // the card's first tab stop when it shows, which is how they start on CANCEL.
    m_cancel = new SeatingGuardTextButton(QStringLiteral("[ CANCEL ]"), palette::entry(palette::Name::textSecondary), this,
                                          QStringLiteral("seatingGuardCancel"));
    m_proceed = new SeatingGuardTextButton(QStringLiteral("[ PROCEED ]"), palette::entry(palette::Name::textPrimary), this,
                                           QStringLiteral("seatingGuardProceed"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_proceed);
    column->addLayout(buttons);
    m_onCancel = std::move(onCancel);
    m_onProceed = std::move(onProceed);
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { answer(m_onCancel); });
    connect(m_proceed, &QAbstractButton::clicked, this, [this] { answer(m_onProceed); });
}

// Takes a reference to a member but runs a copy of it, so the function being executed stays alive
// even if the call destroys this dialog. An empty choice is skipped.
void SeatingLiveGuardDialog::answer(const std::function<void()> &choice)
{
    // The answer may take the question down, this card with it.
    if (const std::function<void()> run = choice)
        run();
}

void SeatingLiveGuardDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad arrives with KeypadModifier set, so that one is masked out. Any
    // other modifier, as in Shift+Return, makes the key not plain and leaves it to the base class.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Return does what the button the keys are on does; the card shows with
    // them on CANCEL, so it never sends unasked. A held key's repeats do
    // nothing: the press that opened the question may still be down.
    if (plain && enter) {
        // Accepted before the repeat check, so a held key's repeats stop here too and do not
        // travel on to the parent widget.
        event->accept();
        if (!event->isAutoRepeat())
            answer(m_proceed->hasFocus() ? m_onProceed : m_onCancel);
        return;
    }
    if (plain && event->key() == Qt::Key_Escape) {
        event->accept();
        answer(m_onCancel);
        return;
    }
    SeatingGuestPlate::keyPressEvent(event);
}

// --- overlays ---

SeatingGuestOverlays::SeatingGuestOverlays(SeatingGuestModel &guests, QWidget &editor, QWidget &canvasHost)
    : QObject(&editor)
    , m_guests(&guests)
    , m_editor(&editor)
    , m_canvasHost(&canvasHost)
{
    // The floating tool bar's ground with an amber outline.
    m_banner = new SeatingGuestPlate(palette::entry(palette::Name::seatingLabelPlate), palette::entry(palette::Name::warning),
                                     4, &canvasHost);
    m_banner->setObjectName(QStringLiteral("seatingMoveBanner"));
    auto *bannerRow = new QHBoxLayout(m_banner);
    bannerRow->setContentsMargins(16, 8, 12, 8);
    bannerRow->setSpacing(12);
    bannerRow->addWidget(themedLabel(QStringLiteral("MOVE MODE"), withTracking(monoFont(10, FontWeight::Bold), 0.2),
                                     palette::entry(palette::Name::warning), m_banner));
    bannerRow->addWidget(themedLabel(QStringLiteral("Select an empty seat on the canvas"),
                                     withTracking(monoFont(11), 0.2), palette::entry(palette::Name::textPrimary),
                                     m_banner));
    auto *cancel = new OrvoCompactButton(QStringLiteral("[ CANCEL ]"), OrvoCompactButton::Kind::secondary, m_banner);
    cancel->setObjectName(QStringLiteral("seatingMoveCancel"));
    // Only the model's move mode is ended here. The banner itself goes when syncBanner() next
    // finds no move mode.
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_guests)
            m_guests->cancelMove();
    });
    bannerRow->addWidget(cancel);
    // Hidden explicitly, since a child that was never hidden would appear together with its parent
    // when that is shown.
    m_banner->hide();

    // As a child of the editor, the scrim takes the editor's rectangle and follows its resizes
    // through an event filter of its own.
    m_detailScrim = new SeatingGuestScrim(0.55, &editor);
    m_detailScrim->setObjectName(QStringLiteral("seatingGuestPanelScrim"));
    // Gets the whole shown size, while onArea below gets it less an 8 pixel margin on each side.
    // With 900 by 700 showing, this is passed 900 and the panel is told a height of 684.
    m_detailScrim->cardWidth = [](QSize area) { return SeatingGuestDetailPanel::cardWidth(area.width()); };
    // The body scrolls within what the window shows of the editor, not
    // within the whole editor (which may run past the window's foot).
    m_detailScrim->onArea = [this](QSize area) {
        // Already finds a new panel while setCard() is still running, because the scrim stores the
        // card before it places it.
        if (SeatingGuestDetailPanel *panel = detailPanel())
            panel->setAreaHeight(area.height());
    };
    // Called for a left click pressed and released outside the card. It only tells the model, and
    // the scrim stays up until sync() sees the detail gone.
    m_detailScrim->onDismiss = [this] {
        if (m_guests)
            m_guests->closeGuestDetail();
    };
    m_assignScrim = new SeatingGuestScrim(0.7, &editor);
    m_assignScrim->setObjectName(QStringLiteral("seatingAssignScrim"));
    m_assignScrim->cardWidth = [](QSize) { return SeatingAssignGuestModal::kWidth; };
    m_assignScrim->onDismiss = [this] {
        if (m_guests)
            m_guests->closeAssignModal();
    };
    m_pickerScrim = new SeatingGuestScrim(0.7, &editor);
    m_pickerScrim->setObjectName(QStringLiteral("seatingPickerScrim"));
    m_pickerScrim->cardWidth = [](QSize) { return SeatingSeatPickerModal::kWidth; };
    m_pickerScrim->onDismiss = [this] {
        if (m_guests)
            m_guests->closeSeatPicker();
    };
    m_guardScrim = new SeatingGuestScrim(0.7, &editor);
    m_guardScrim->setObjectName(QStringLiteral("seatingGuardScrim"));
    m_guardScrim->cardWidth = [](QSize) { return SeatingLiveGuardDialog::kWidth; };
    m_guardScrim->onDismiss = [this] {
        if (m_guests)
            m_guests->cancelLiveAction();
    };
    // Explicitly hidden for the same reason as the banner: otherwise showing the editor would
    // bring up all four scrims, empty.
    for (SeatingGuestScrim *scrim : {m_detailScrim, m_assignScrim, m_pickerScrim, m_guardScrim})
        scrim->hide();
    // Lets eventFilter() centre the banner again when the canvas host changes size.
    canvasHost.installEventFilter(this);
    // The open panel's and modal's changes follow the workspace while open.
    if (EventsState *store = guests.state())
        followWorkspaceWrites(store->appState(), this, [this] { sync(); });
}

// Asked afresh on each sync rather than stored, so a card that is kept still gets the present
// answer. Without a model or a store, the question is put with a null app state.
std::optional<QString> SeatingGuestOverlays::writeRefusal() const
{
    EventsState *store = m_guests ? m_guests->state() : nullptr;
    return workspaceWriteRefusalSentence(store ? store->appState() : nullptr);
}

// The panel is looked up under the card instead of being held in a field, so there is no pointer
// to go stale: setCard() detaches the old card at once, although its deletion comes later. Null
// while the scrim has no card.
SeatingGuestDetailPanel *SeatingGuestOverlays::detailPanel() const
{
    return m_detailScrim->card() ? m_detailScrim->card()->findChild<SeatingGuestDetailPanel *>() : nullptr;
}

SeatingAssignGuestModal *SeatingGuestOverlays::assignModal() const
{
    return m_assignScrim->card() ? m_assignScrim->card()->findChild<SeatingAssignGuestModal *>() : nullptr;
}

SeatingSeatPickerModal *SeatingGuestOverlays::seatPicker() const
{
    return m_pickerScrim->card() ? m_pickerScrim->card()->findChild<SeatingSeatPickerModal *>() : nullptr;
}

// The dialog is a plate itself and is set as the card directly, without seatingCardAround(), so
// the card is cast here instead of searched.
SeatingLiveGuardDialog *SeatingGuestOverlays::liveGuardDialog() const
{
    return qobject_cast<SeatingLiveGuardDialog *>(m_guardScrim->card());
}

void SeatingGuestOverlays::sync()
{
    // Both are guarded pointers and turn null when their object is destroyed; the steps below use
    // them without asking again.
    if (!m_guests || !m_editor)
        return;
    syncBanner();
    // The order of these four decides the stacking, as each raises its scrim when it shows. The
    // live-layout question comes last and so ends above a panel or modal that is open at the same
    // time. The scrims also read this stacking to tell which of them holds the keys.
    syncDetail();
    syncAssign();
    syncPicker();
    syncGuard();
}

void SeatingGuestOverlays::syncDetail()
{
    const std::optional<GuestDetailData> data = m_guests->guestDetail();
    if (!data) {
        // Hidden while the card is still in place, because the scrim hands the keys back to their
        // earlier widget as it hides. With no card left, setCard(nullptr) returns at once, so
        // repeating this on each sync costs little.
        m_detailScrim->hide();
        m_detailScrim->setCard(nullptr);
        return;
    }
    const std::optional<GuestExtraState> &extra = m_guests->guestExtra();
    SeatingGuestDetailPanel *shown = detailPanel();
    // The panel takes its data only when built, so a difference in either part means a new one,
    // for instance when extra goes from empty to filled. With both equal the panel stays as it is.
    if (!shown || shown->data() != *data || shown->extra() != extra) {
        // The actions hold a guarded pointer, so one that fires after the model is destroyed does
        // nothing.
        const QPointer<SeatingGuestModel> guests = m_guests;
        SeatingGuestDetailPanel::Actions actions;
        actions.close = [guests] {
            if (guests)
                guests->closeGuestDetail();
        };
        actions.locate = [guests](QUuid seatId) {
            if (guests)
                guests->locateFromPanel(seatId);
        };
        actions.move = [guests](QUuid seatId, const GuestDetailData &detail) {
            if (guests)
                guests->beginMove(seatId, detail);
        };
        actions.unassign = [guests](QUuid seatId) {
            if (guests)
                guests->unassignFromPanel(seatId);
        };
        EventsState *store = m_guests->state();
        auto *panel = new SeatingGuestDetailPanel(*data, extra, store ? store->imageCache() : nullptr,
                                                  std::move(actions));
        m_detailScrim->setCard(seatingCardAround(panel, palette::entry(palette::Name::surfaceRaised), 8, 0.25));
    }
    // Looked up again because shown may be null or the panel just replaced. The refusal is not
    // part of the comparison above, so it is set on new and kept panels alike.
    if (SeatingGuestDetailPanel *panel = detailPanel())
        panel->setWriteRefusal(writeRefusal());
    // Sized before it is shown, since the scrim places its card from the part of itself that is
    // visible when the show event arrives.
    m_detailScrim->setGeometry(m_editor->rect());
    m_detailScrim->show();
    m_detailScrim->raise();
}

void SeatingGuestOverlays::syncAssign()
{
    const std::optional<QUuid> &seatId = m_guests->assignModalSeatId();
    if (!seatId) {
        // The keys go back to the canvas the seat was chosen on.
        if (m_assignScrim->isVisible() && m_assignScrim->isAncestorOf(QApplication::focusWidget()) && m_canvasHost) {
            // Must come before the hide: the scrim gives the keys back only if they are still
            // inside it or nowhere, so a focus already moved to the canvas is left alone. The
            // reason matters as well, since a visible scrim pulls Tab and Backtab focus on covered
            // widgets back into its card, but not this one.
            if (auto *canvas = m_canvasHost->findChild<QGraphicsView *>())
                canvas->setFocus(Qt::OtherFocusReason);
        }
        m_shownAssignSeat.reset();
        m_assignScrim->hide();
        m_assignScrim->setCard(nullptr);
        return;
    }
    SeatingAssignGuestModal *shown = assignModal();
    // Compared by seat, so going from seat A to seat B builds a new modal, while a changed guest
    // list for seat A only reaches the open one through setUnassigned().
    if (!shown || m_shownAssignSeat != seatId) {
        // A newly opened modal starts with an empty search.
        const QPointer<SeatingGuestModel> guests = m_guests;
        // Copied, because seatId refers to the model's own value, which can change or be cleared
        // while the callback lives on. The guest goes to the seat this modal was opened for.
        const QUuid seat = *seatId;
        auto *modal = new SeatingAssignGuestModal(
            m_guests->assignModalSeatIdentifier(), m_guests->unassignedGuests(),
            [guests, seat](const UnassignedGuest &guest) {
                if (guests)
                    guests->assignGuest(guest, seat);
            },
            [guests] {
                if (guests)
                    guests->closeAssignModal();
            });
        m_shownAssignSeat = seatId;
        m_assignScrim->setCard(seatingCardAround(modal, palette::entry(palette::Name::canvas), 4, 0.4));
        // Follows setCard(), which notes the previous focus while the scrim is hidden. The field
        // is not visible yet on a first opening, so Qt only records the request, and the scrim
        // reads it from the card when it shows.
        modal->searchField()->setFocus();
    } else {
        shown->setUnassigned(m_guests->unassignedGuests());
    }
    if (SeatingAssignGuestModal *modal = assignModal())
        modal->setWriteRefusal(writeRefusal());
    m_assignScrim->setGeometry(m_editor->rect());
    m_assignScrim->show();
    m_assignScrim->raise();
}

void SeatingGuestOverlays::syncPicker()
{
    const std::optional<UnassignedGuest> &guest = m_guests->seatPickerGuest();
    if (!guest) {
        // The keys go back to the guest's name the picker was opened from,
        // not to the start of the window.
        const bool hadKeys = m_pickerScrim->isVisible() && m_pickerScrim->isAncestorOf(QApplication::focusWidget());
        // hadKeys was read before anything is hidden. If the operator has already moved the keys
        // elsewhere, they are not pulled to the sidebar.
        if (m_shownPickerGuest && hadKeys) {
            if (auto *sidebar = m_editor->findChild<SeatingGuestSidebar *>())
                sidebar->focusGuest(*m_shownPickerGuest);
        }
        // Cleared only now, as focusGuest() above needs the id. The model's guest is already empty
        // at this point, so this field is the one record here of whose picker was open.
        m_shownPickerGuest.reset();
        m_pickerScrim->hide();
        m_pickerScrim->setCard(nullptr);
        return;
    }
    SeatingSeatPickerModal *shown = seatPicker();
    if (!shown || m_shownPickerGuest != guest->id()) {
        const QPointer<SeatingGuestModel> guests = m_guests;
        // A guest with no display name is shown as "Unknown". The seat callback passes only the
        // seat, leaving the model to pair it with the guest it holds.
        auto *modal = new SeatingSeatPickerModal(
            guest->displayName.value_or(QStringLiteral("Unknown")), m_guests->emptySeats(),
            [guests](QUuid seatId) {
                if (guests)
                    guests->pickSeat(seatId);
            },
            [guests] {
                if (guests)
                    guests->closeSeatPicker();
            });
        m_shownPickerGuest = guest->id();
        m_pickerScrim->setCard(seatingCardAround(modal, palette::entry(palette::Name::canvas), 4, 0.4));
        modal->searchField()->setFocus();
    } else {
        // The same guest's picker stays open and gets the current empty seats, so a seat filled in
        // the meantime drops out of what it is given.
        shown->setSeats(m_guests->emptySeats());
    }
    if (SeatingSeatPickerModal *modal = seatPicker())
        modal->setWriteRefusal(writeRefusal());
    m_pickerScrim->setGeometry(m_editor->rect());
    m_pickerScrim->show();
    m_pickerScrim->raise();
}

void SeatingGuestOverlays::syncGuard()
{
    const std::optional<LiveGuardAction> &pending = m_guests->pendingLiveAction();
    if (!pending) {
        m_guardScrim->hide();
        m_guardScrim->setCard(nullptr);
        return;
    }
    SeatingLiveGuardDialog *shown = liveGuardDialog();
    // Equal texts keep the dialog, along with the button the keys are on. That holds even if the
    // pending action was replaced, because the callbacks capture only the model and act on
    // whatever is pending when they run.
    if (!shown || shown->texts() != pending->texts) {
        const QPointer<SeatingGuestModel> guests = m_guests;
        m_guardScrim->setCard(new SeatingLiveGuardDialog(
            pending->texts,
            [guests] {
                if (guests)
                    guests->cancelLiveAction();
            },
            [guests] {
                if (guests)
                    guests->proceedLiveAction();
            }));
    }
    m_guardScrim->setGeometry(m_editor->rect());
    m_guardScrim->show();
    m_guardScrim->raise();
}

void SeatingGuestOverlays::syncBanner()
{
    m_banner->setVisible(m_guests->moveMode().has_value());
    // Asks whether the banner would show once its host does, where isVisible() would be false
    // under a hidden host. The banner is thus placed before the canvas appears.
    if (m_banner->isVisibleTo(m_canvasHost)) {
        placeBanner();
        m_banner->raise();
    }
}

void SeatingGuestOverlays::placeBanner()
{
    if (!m_canvasHost)
        return;
    const QSize size = m_banner->sizeHint();
    // Centred 16 pixels below the top edge: a 420 pixel banner in a 1000 pixel host starts at x =
    // 290. In a 400 pixel host it starts at -10 and runs past both sides equally.
    m_banner->setGeometry((m_canvasHost->width() - size.width()) / 2, 16, size.width(), size.height());
}

bool SeatingGuestOverlays::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_canvasHost)
            placeBanner();
    }
    // The base class answers false, so the resize still reaches the canvas host after the banner
    // has moved.
    return QObject::eventFilter(watched, event);
}

} // namespace orvo
