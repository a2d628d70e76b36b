/*
 * Holds what the seating editor shows beyond the layout itself (selection, zoom, open question,
 * toast) and passes the user's actions on to the shared events state. The layout is read from that
 * state on each call, and changes to it go through coroutines that call the state. New elements
 * from the toolkit, the sheet and a row's "+" all end in place, which remembers the last request
 * so that answerCreateFound can send it again. The viewport has its own sequence: canvasAppeared,
 * then a single restore, and only after that are the user's zoom and scroll position saved.
 */
#include "events/seating/editor/SeatingEditorModel.h"

#include "events/EventsState.h"
#include "events/seating/SeatingGeometry.h"
#include "events/seating/transform/SeatingLayoutSaves.h"
#include "platform/json/UuidText.h"

#include <QTimer>

namespace orvo {

using namespace seating;

namespace {

constexpr int kSeatingViewportFirstTry = 150;
constexpr int kSeatingViewportRetry = 50;
constexpr int kSeatingViewportTries = 20;
constexpr int kSeatingRestoreSettles = 100;
constexpr int kSeatingAppearDelay = 50;
constexpr int kSeatingFitScrollDelay = 50;

// A stored viewport counts only when all three values are floating-point numbers.
std::optional<EventsState::CanvasViewState> seatingStoredViewport(const std::optional<OrvoAnyCodable> &stored)
{
    if (!stored)
        return std::nullopt;
    const std::optional<QMap<QString, OrvoAnyCodable>> map = stored->mapValue();
    if (!map)
        return std::nullopt;
    // A missing key and a value of another kind both give none, so a stored zoom and panX without
    // a panY are dropped together.
    const auto number = [&](const char *key) -> std::optional<double> {
        const auto found = map->constFind(QLatin1String(key));
        return found == map->constEnd() ? std::nullopt : found->doubleValue();
    };
    const std::optional<double> zoom = number("zoom");
    const std::optional<double> x = number("panX");
    const std::optional<double> y = number("panY");
    if (!zoom || !x || !y)
        return std::nullopt;
    return EventsState::CanvasViewState{*zoom, *x, *y};
}

} // namespace

QString SeatingConfirm::id() const
{
    switch (kind) {
    case Kind::deleteElement:
        // The element's id is part of the text, so questions about two different elements have
        // different ids.
        return QStringLiteral("delete-") + (element ? uuidText(element->id) : QString());
    case Kind::share:
        return QStringLiteral("share");
    case Kind::revoke:
        return QStringLiteral("revoke");
    case Kind::createLayout:
        break;
    }
    return QStringLiteral("create-layout");
}

SeatingEditorModel::SeatingEditorModel(EventsState &state, EventRow event, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_event(std::move(event))
{
    // Progress of layout saves also has to refresh this model's listeners, since
    // capacityButtonsEnabled depends on whether a save is running.
    connect(&SeatingLayoutSaves::of(state), &SeatingLayoutSaves::changed, this, &SeatingEditorModel::changed);
}

const std::optional<SeatingLayout> &SeatingEditorModel::layout() const
{
    // The static empty value lets this return a reference even without a state. The reference
    // points at the state's live layout, so read it again after a co_await instead of keeping it.
    static const std::optional<SeatingLayout> none;
    return m_state ? m_state->seatingLayout : none;
}

QList<SeatingElement> SeatingEditorModel::elements() const
{
    // Returns a copy of the list, or an empty one without a layout, so callers can loop over it
    // without testing for a layout first.
    return layout() ? layout()->elements.value_or(QList<SeatingElement>()) : QList<SeatingElement>();
}

bool SeatingEditorModel::isLayoutLocked() const
{
    return layout() && layout()->isLocked.value_or(false);
}

bool SeatingEditorModel::isShared() const
{
    return layout() && layout()->publishedAt.has_value();
}

QString SeatingEditorModel::layoutType() const
{
    return layout() ? layout()->layoutType.value_or(QStringLiteral("dinner")) : QStringLiteral("dinner");
}

std::optional<SeatingElement> SeatingEditorModel::selectedElement() const
{
    // The selection is only an id, looked up afresh each time. If the element has gone from the
    // layout, the result is none although the id is still set.
    if (!m_selected)
        return std::nullopt;
    for (const SeatingElement &element : elements()) {
        if (element.id == *m_selected)
            return element;
    }
    return std::nullopt;
}

bool SeatingEditorModel::isCreating() const
{
    return m_state && m_state->isCreatingSeatingElement;
}

QString SeatingEditorModel::layoutKindForEventType(const std::optional<QString> &eventType)
{
    // A missing type and a text that eventTypeFromRaw doesn't know both end up as "dinner".
    const std::optional<EventType> type = eventType ? eventTypeFromRaw(*eventType) : std::nullopt;
    if (type == EventType::show)
        return QStringLiteral("runway");
    if (type == EventType::screening || type == EventType::presentation)
        return QStringLiteral("theater");
    return QStringLiteral("dinner");
}

// The layout kind matters only for the question about a new layout; the other kinds ignore it.
SeatingConfirmTexts SeatingEditorModel::confirmTexts(const SeatingConfirm &confirm, const QString &layoutKind)
{
    SeatingConfirmTexts t;
    switch (confirm.kind) {
    case SeatingConfirm::Kind::share:
        t.title = QStringLiteral("SHARE SEAT ASSIGNMENTS");
        t.question = QStringLiteral("Send seat assignments to your guests now?");
        t.explanations = {QStringLiteral("Orvo members see their seat in the app and get a push notification. Legacy "
                                         "guests with a seat receive an email. Guests without a seat are not contacted."),
                          QStringLiteral("You can revoke assignments afterwards, but the notifications cannot be unsent.")};
        t.lastExplanationTertiary = true;
        t.confirmText = QStringLiteral("[ SHARE ]");
        break;
    case SeatingConfirm::Kind::revoke:
        t.title = QStringLiteral("STOP SHARING SEATING");
        t.titleWarns = true;
        t.question = QStringLiteral("Clear seat labels from guest invitations?");
        t.explanations = {QStringLiteral(
            "Your layout and every assignment inside it are kept \u2014 this only hides seats from guests. No "
            "notification is sent, so anyone who already saw their seat will not know it changed until you share "
            "again.")};
        t.confirmText = QStringLiteral("[ STOP SHARING ]");
        t.destructive = true;
        break;
    case SeatingConfirm::Kind::deleteElement:
        t.title = QStringLiteral("DELETE ELEMENT");
        t.titleWarns = true;
        // An element without a label is asked about as "Delete Table?", whatever its type.
        t.question = QStringLiteral("Delete ")
            + (confirm.element && confirm.element->label ? *confirm.element->label : QStringLiteral("Table"))
            + QLatin1Char('?');
        t.explanations = {QStringLiteral("Everyone seated here is returned to the unassigned list. They stay on the "
                                         "guest list and keep their RSVP \u2014 you would need to seat them again.")};
        t.confirmText = QStringLiteral("[ DELETE ]");
        t.destructive = true;
        break;
    case SeatingConfirm::Kind::createLayout: {
        t.title = QStringLiteral("CREATE SEATING LAYOUT");
        t.question = QStringLiteral("Start a seating layout for this event?");
        const QString tail = QStringLiteral(" You can add, move and remove elements freely afterwards, and nothing is "
                                            "shared with guests until you choose to share it.");
        if (layoutKind == QLatin1String("runway"))
            t.explanations = {QStringLiteral("It opens as a runway layout, which uses rows and a stage rather than "
                                             "tables.") + tail};
        else if (layoutKind == QLatin1String("theater"))
            t.explanations = {QStringLiteral("It opens as a theater layout, which uses numbered rows and a stage.")
                              + tail};
        else
            t.explanations = {QStringLiteral("It opens as a dinner layout, which sets the default table shapes.")
                              + tail};
        t.confirmText = QStringLiteral("[ CREATE LAYOUT ]");
        break;
    }
    }
    return t;
}

QList<SeatingEditorModel::ToolButton> SeatingEditorModel::toolkitButtons() const
{
    const QString type = layoutType();
    if (type == QLatin1String("dinner"))
        return {{QStringLiteral("ROUND TABLE"), QStringLiteral("round_table")},
                {QStringLiteral("RECT TABLE"), QStringLiteral("rect_table")}};
    if (type == QLatin1String("runway"))
        return {{QStringLiteral("RUNWAY ROW"), QStringLiteral("add_row")}, {QStringLiteral("STAGE"), QStringLiteral("stage")}};
    // Any type other than dinner and runway gets the theatre tools, while a layout without a type
    // counts as dinner and gets tables.
    return {{QStringLiteral("ADD ROW"), QStringLiteral("add_row")}, {QStringLiteral("STAGE"), QStringLiteral("stage")}};
}

bool SeatingEditorModel::capacityButtonsEnabled() const
{
    // A running structure edit for this event switches the buttons off as well, so a second change
    // can't be started from them until it ends.
    const std::optional<SeatingElement> element = selectedElement();
    return !isLayoutLocked() && element && element->elementType != QStringLiteral("stage")
        && !(m_state && SeatingLayoutSaves::of(*m_state).isStructureEditRunning(m_event.id));
}

std::optional<QString> SeatingEditorModel::endSeatsButtonLabel() const
{
    const std::optional<SeatingElement> element = selectedElement();
    if (!element || element->elementType != QStringLiteral("rect_table"))
        return std::nullopt;
    return QStringLiteral("ENDS ") + QString::number(element->endSeats());
}

// --- actions ---

void SeatingEditorModel::selectElement(std::optional<QUuid> elementId)
{
    // Choosing the same element again sends no signal, so listeners don't redraw for nothing.
    if (m_selected == elementId)
        return;
    m_selected = elementId;
    emit changed();
}

void SeatingEditorModel::setZoomInternal(double zoom)
{
    // Clamped before the comparison, so a step past the limit counts as no change and sends no
    // signal. This version doesn't save the viewport, which is why the restore uses it instead of
    // setZoom.
    const double next = clampZoom(zoom);
    if (next == m_zoom)
        return;
    m_zoom = next;
    emit zoomChanged(m_zoom);
    emit changed();
}

void SeatingEditorModel::setZoom(double zoom)
{
    setZoomInternal(zoom);
    // Runs even when the zoom stayed the same; viewportChanged decides whether anything may be
    // saved.
    viewportChanged();
}

void SeatingEditorModel::zoomOut()
{
    setZoom(zoomedOut(m_zoom));
}

void SeatingEditorModel::zoomIn()
{
    setZoom(zoomedIn(m_zoom));
}

void SeatingEditorModel::resetZoom()
{
    setZoom(1.0);
}

void SeatingEditorModel::fitLayoutToView()
{
    const std::optional<FitResult> fit = fitBounds(layoutBounds(elements()), m_canvasSize);
    // Without bounds to fit, the zoom goes back to 1 and the scroll position is left alone.
    if (!fit) {
        setZoom(1.0);
        return;
    }
    setZoom(fit->zoom);
    QPointer<SeatingEditorModel> self(this);
    const QPointF origin = fit->origin;
    // The scroll follows 50 ms after the zoom signals, and only if the scroll hook is set by then.
    // With this as the context object, Qt drops the call when the model is destroyed first.
    QTimer::singleShot(kSeatingFitScrollDelay, this, [self, origin] {
        if (self && self->m_scroll.scrollTo)
            self->m_scroll.scrollTo(origin, true);
    });
}

void SeatingEditorModel::toggleFullscreen()
{
    if (!m_state)
        return;
    // Both flags get the same value, so entering fullscreen collapses the panel and leaving it
    // opens the panel again, whatever the panel's state was before. They are set before the one
    // publish, so listeners never see just one of them changed.
    const bool next = !m_state->isSeatingFullscreen;
    m_state->isSeatingFullscreen = next;
    m_state->isSeatingPanelCollapsed = next;
    m_state->publish();
}

void SeatingEditorModel::showToast(const QString &message)
{
    m_toast = message;
    emit changed();
    QTimer::singleShot(kToastMilliseconds, this, [this, message] {
        // An earlier toast's timer must not clear a newer message, so it clears only the text it
        // was started for.
        if (m_toast == message) {
            m_toast.reset();
            emit changed();
        }
    });
}

bool SeatingEditorModel::handleEscape()
{
    // True means the key was used to leave fullscreen; false leaves it to the caller.
    if (m_state && m_state->isSeatingFullscreen) {
        m_state->isSeatingFullscreen = false;
        m_state->isSeatingPanelCollapsed = false;
        m_state->publish();
        return true;
    }
    return false;
}

void SeatingEditorModel::presentConfirm(SeatingConfirm::Kind kind)
{
    // This kind needs an element to name, so it takes the path that looks up the selection and
    // asks nothing when there is none.
    if (kind == SeatingConfirm::Kind::deleteElement) {
        requestElementDelete();
        return;
    }
    m_confirm = SeatingConfirm{kind, std::nullopt};
    emit changed();
}

void SeatingEditorModel::requestElementDelete()
{
    const std::optional<SeatingElement> element = selectedElement();
    if (!element)
        return;
    // Keeps a copy of the element, so the question and the later delete stay with it even if the
    // selection changes in the meantime.
    m_confirm = SeatingConfirm{SeatingConfirm::Kind::deleteElement, element};
    emit changed();
}

void SeatingEditorModel::dismissConfirm()
{
    if (!m_confirm)
        return;
    m_confirm.reset();
    emit changed();
}

void SeatingEditorModel::openAddRowSheet()
{
    if (!m_state)
        return;
    m_state->showCreateElementSheet = true;
    m_state->publish();
}

AddRowForm SeatingEditorModel::startAddRowForm() const
{
    // Passes the stored type as it is. A missing one is read as "theater" by the form, not as
    // "dinner" as in layoutType, but neither is a runway.
    return AddRowForm::start(layout() ? layout()->layoutType : std::nullopt, elements());
}

// --- store operations ---

QCoro::Task<void> SeatingEditorModel::refresh()
{
    if (!m_state)
        co_return;
    co_await m_state->loadSeatingLayout(m_event.id);
}

QCoro::Task<void> SeatingEditorModel::toggleLock()
{
    if (!m_state)
        co_return;
    co_await m_state->toggleSeatingLock(m_event.id);
}

QCoro::Task<void> SeatingEditorModel::confirmShare()
{
    // The question closes before the request starts, so it isn't left open while the request runs,
    // and it closes even without a state.
    dismissConfirm();
    if (!m_state)
        co_return;
    co_await m_state->publishSeating(m_event.id);
}

QCoro::Task<void> SeatingEditorModel::confirmRevoke()
{
    dismissConfirm();
    if (!m_state)
        co_return;
    co_await m_state->unpublishSeating(m_event.id);
}

QCoro::Task<void> SeatingEditorModel::confirmDeleteElement()
{
    // Copied first, because dismissConfirm resets m_confirm and the element's id would be lost
    // with it.
    const std::optional<SeatingConfirm> asked = m_confirm;
    dismissConfirm();
    if (!m_state || !asked || asked->kind != SeatingConfirm::Kind::deleteElement || !asked->element)
        co_return;
    if (!layout())
        co_return;
    // The id comes from the question, the version from the layout as it is at this moment, not as
    // it was when the question opened.
    co_await m_state->deleteSeatingElement(asked->element->id, layout()->layoutVersion, m_event.id);
}

QCoro::Task<void> SeatingEditorModel::confirmCreateLayout()
{
    dismissConfirm();
    if (!m_state)
        co_return;
    co_await m_state->createSeatingLayout(m_event.id, layoutKindForEventType(m_event.eventType));
}

// The text is taken by value because a coroutine may go on after its caller's own string is gone;
// a reference could then dangle.
QCoro::Task<void> SeatingEditorModel::addElement(QString elementType)
{
    if (!layout() || !layout()->layoutVersion)
        co_return;
    if (elementType == QLatin1String("stage"))
        co_await place(newStage());
    else
        co_await place(newTable(elementType, elements()));
}

QCoro::Task<void> SeatingEditorModel::submitRow(AddRowForm form)
{
    // The form is checked again here against the current elements, since the layout may have
    // gained a row of the same name while the sheet was open.
    if (!layout() || !layout()->layoutVersion || !form.canSubmit(elements()))
        co_return;
    co_await place(placeSheetRow(form.submission(), elements()));
}

QCoro::Task<void> SeatingEditorModel::addRowAfter(SeatingElement row)
{
    if (!layout() || !layout()->layoutVersion)
        co_return;
    NextRow next = nextRowAfter(row, elements());
    // The variant holds either the row or the reason why there is none. The reason goes to the
    // toast and nothing is sent.
    if (const QString *message = std::get_if<QString>(&next)) {
        showToast(*message);
        co_return;
    }
    co_await place(std::get<NewElement>(std::move(next)));
}

QCoro::Task<void> SeatingEditorModel::place(NewElement element)
{
    // The shared gate for every new element: while one is being created, a second request is
    // dropped without a message, so a double click creates one element.
    if (!m_state || !layout() || !layout()->layoutVersion || m_state->isCreatingSeatingElement)
        co_return;
    CreateElementParam params;
    params.pEventId = m_event.id;
    params.pLayoutVersion = *layout()->layoutVersion;
    params.pElementType = element.elementType;
    params.pLabel = element.label;
    params.pCapacity = element.capacity;
    // Tables from the toolkit come without a position, and then none is set in the request.
    if (element.position)
        params.pPosition = QMap<QString, double>{{QStringLiteral("x"), element.position->x()},
                                                 {QStringLiteral("y"), element.position->y()}};
    params.pMetadata = element.metadata;
    // Stored before the request starts, because createFoundUnowned and answerCreateFound need it
    // afterwards. The rotation isn't part of the parameters, so it is kept next to them. The copy
    // has to come before the move on the next line.
    m_lastCreate = std::pair{params, element.rotation};
    co_await m_state->createSeatingElement(std::move(params), element.rotation);
}

qsizetype SeatingEditorModel::createFoundUnowned() const
{
    // Reports 0 while a create is still running, so the question about found records can't appear
    // before that create has ended.
    if (!m_state || !m_lastCreate || m_state->isCreatingSeatingElement)
        return 0;
    return m_state->seatingCreateFoundUnowned(m_lastCreate->first);
}

QCoro::Task<void> SeatingEditorModel::answerCreateFound(FoundRecordChoice choice)
{
    if (!m_state || !m_lastCreate || !layout() || !layout()->layoutVersion || m_state->isCreatingSeatingElement)
        co_return;
    // Sent on the layout as it is now: the check's read has moved it on.
    CreateElementParam params = m_lastCreate->first;
    // Only the version is renewed; label, position and the rest stay those of the first request,
    // so the choice applies to the same element.
    params.pLayoutVersion = *layout()->layoutVersion;
    co_await m_state->createSeatingElement(std::move(params), m_lastCreate->second, choice);
}

// --- viewport ---

void SeatingEditorModel::canvasAppeared(QSizeF size)
{
    m_canvasSize = size;
    // A cached zoom is applied at once, so the canvas doesn't show the old zoom during the delay
    // before the restore. The scroll position has to wait for restoreCanvasState.
    if (!m_hasRestored && m_state) {
        const auto cached = m_state->canvasStateCache.constFind(m_event.id);
        if (cached != m_state->canvasStateCache.constEnd())
            setZoomInternal(cached->zoom);
    }
    QPointer<SeatingEditorModel> self(this);
    QTimer::singleShot(kSeatingAppearDelay, this, [self] {
        if (self)
            self->restoreCanvasState();
    });
}

void SeatingEditorModel::restoreCanvasState()
{
    // The restore runs once per model, so a canvas that appears again keeps the user's current
    // viewport.
    if (m_hasRestored || !m_state)
        return;
    m_hasRestored = true;
    // Set before the zoom and the scroll change, because both can lead to viewportChanged, which
    // would save a half restored viewport.
    m_isRestoring = true;
    std::optional<EventsState::CanvasViewState> viewport;
    // The cache wins over the viewport stored with the layout, since it holds the position last
    // saved by this model's own scrolling and zooming.
    const auto cached = m_state->canvasStateCache.constFind(m_event.id);
    if (cached != m_state->canvasStateCache.constEnd())
        viewport = *cached;
    else if (layout())
        viewport = seatingStoredViewport(layout()->canvasState);
    if (viewport) {
        setZoomInternal(viewport->zoom);
        applyViewport(m_zoom, QPointF(viewport->panX, viewport->panY), 0);
        return;
    }
    // Cleared before the fit, because the fit zooms through setZoom and its result should be saved
    // like any other zoom.
    m_isRestoring = false;
    if (!elements().isEmpty())
        fitLayoutToView();
}

void SeatingEditorModel::applyViewport(double zoom, QPointF origin, int attempt)
{
    QPointer<SeatingEditorModel> self(this);
    QTimer::singleShot(attempt == 0 ? kSeatingViewportFirstTry : kSeatingViewportRetry, this,
                       [self, zoom, origin, attempt] {
                           if (!self)
                               return;
                           // The canvas counts as ready once the origin hook is set and returns a
                           // position.
                           const bool canvas = self->m_scroll.origin && self->m_scroll.origin();
                           if (!canvas) {
                               // The tries are numbered 0 to 20: the first after 150 ms, the
                               // others 50 ms apart, so the last comes after about 150 + 20 * 50 =
                               // 1150 ms. Giving up still has to clear the flag, or no viewport
                               // would be saved from then on.
                               if (attempt >= kSeatingViewportTries)
                                   self->m_isRestoring = false;
                               else
                                   self->applyViewport(zoom, origin, attempt + 1);
                               return;
                           }
                           self->m_scroll.scrollTo(origin, false);
                           // The flag stays set for another 100 ms, so scroll reports caused by
                           // the restore itself are not saved as the user's own.
                           QTimer::singleShot(kSeatingRestoreSettles, self.data(), [self] {
                               if (self)
                                   self->m_isRestoring = false;
                           });
                       });
}

void SeatingEditorModel::saveCanvasState()
{
    if (m_isRestoring || !m_state || !m_scroll.origin)
        return;
    // Without a canvas there is no position, and the cached one is kept rather than replaced.
    const std::optional<QPointF> origin = m_scroll.origin();
    if (!origin)
        return;
    m_state->canvasStateCache.insert(m_event.id, EventsState::CanvasViewState{m_zoom, origin->x(), origin->y()});
}

void SeatingEditorModel::scrollTo(QPointF origin, bool animated)
{
    if (m_scroll.scrollTo)
        m_scroll.scrollTo(origin, animated);
}

void SeatingEditorModel::viewportChanged()
{
    // Before the restore the canvas still stands at its start position; saving that would
    // overwrite the cached viewport that the restore is about to read.
    if (m_hasRestored && !m_isRestoring)
        saveCanvasState();
}

} // namespace orvo
