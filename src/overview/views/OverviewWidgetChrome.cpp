/*
 * Frames one placed widget: the body comes from the registry, an overlay lies above it for drag
 * outlines, and edit mode adds a toolbar that is positioned by hand rather than by a layout. Edit
 * mode runs through setEditing(), which swaps or tells the body, builds or drops the toolbar, and
 * then restores stacking and positions. A press, its moves and its release become beginDrag,
 * updateDrag and finishDrag on the edit session; the chrome itself does not move. The lifted and
 * drop target flags are set from outside and read back by the overlay when it paints. Toolbar
 * placement depends on finding a child of the body named "widgetTitle".
 */
#include "overview/views/OverviewWidgetChrome.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/KitColors.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/OverviewWidgetPlateModifier.h"
#include "design/theme/Fonts.h"
#include "overview/bodies/OverviewWidgetBodies.h"
#include "overview/edit/OverviewEditSession.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// Drawn over the chrome, passing the pointer through: the dashed outline of
// the place a lifted widget left, or the outline of a drop target.
class ChromeOverlay : public QWidget
{
public:
    // The chrome is both parent and source of state: the overlay keeps no flags of its own, so
    // whoever changes isLifted() or isDropTarget() has to call update() on it.
    explicit ChromeOverlay(OverviewWidgetChrome *chrome)
        : QWidget(chrome)
        , m_chrome(chrome)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_chrome->isLifted() && !m_chrome->isDropTarget())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half a pixel in on each side puts the 1 wide pen on pixel centres, so the outline is
        // sharp and is not cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Lifted wins when both flags are set. The fill in the ground colour hides the body below,
        // so the place looks empty, while a drop target keeps its body visible under the outline.
        if (m_chrome->isLifted()) {
            QPainterPath shape;
            shape.addRoundedRect(box, 8, 8);
            painter.fillPath(shape, kc::ground().current());
            QPen dashed(kc::strokeStrong().current(), 1);
            // Dash lengths count in pen widths; with a pen of 1 that is 4 drawn and 3 left open.
            dashed.setDashPattern({4, 3});
            painter.setPen(dashed);
        } else {
            QColor ink = kc::textPrimary().current();
            ink.setAlphaF(0.45F);
            painter.setPen(QPen(ink, 1));
        }
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 8, 8);
    }

private:
    OverviewWidgetChrome *m_chrome;
};

} // namespace

// The session and the bodies are held by reference and must outlive the chrome. Creation order
// sets the stacking: body first, overlay over it, toolbar controls on top. followEditing() comes
// last because it needs the body to exist.
OverviewWidgetChrome::OverviewWidgetChrome(OverviewWidgetInstance instance, bool isEditing, OverviewEditSession &session,
                                           const OverviewWidgetBodies &bodies, std::function<double()> paneWidth,
                                           QWidget *parent)
    : QWidget(parent)
    , m_instance(std::move(instance))
    , m_editing(isEditing)
    , m_session(session)
    , m_bodies(bodies)
    , m_paneWidth(std::move(paneWidth))
{
    setObjectName(QStringLiteral("widget-") + m_instance.typeID);
    overviewWidgetPlate(this, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    makeBody();
    m_overlay = new ChromeOverlay(this);
    if (m_editing)
        buildToolbar();
    followEditing();
}

// The registry may return null; m_body then keeps its value, which is null at both calls, and the
// other methods check for that.
void OverviewWidgetChrome::makeBody()
{
    if (QWidget *body = m_bodies.make({m_instance, m_editing}, this)) {
        layout()->addWidget(body);
        m_body = body;
    }
}

// Does nothing when the mode is unchanged, so a toolbar is never built twice. A press in progress
// is forgotten, and later moves of it are ignored because m_pressAt is empty.
void OverviewWidgetChrome::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    m_pressAt.reset();
    m_dragging = false;
    // A body that implements OverviewEditableBody keeps its widgets and whatever state they hold;
    // the cast yields null for other bodies and for a missing one.
    if (auto *editable = dynamic_cast<OverviewEditableBody *>(m_body)) {
        editable->setEditing(editing);
    } else if (m_body) {
        // A body that cannot follow edit mode is built again; the plate and its place stay.
        QWidget *old = std::exchange(m_body, nullptr);
        // Hidden and detached at once so that the layout lets go of it before the new body is
        // added, but deleted later, since an event from inside the old body may still be running.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
        makeBody();
        if (m_body)
            m_body->show();
    }
    if (editing)
        buildToolbar();
    else
        dropToolbar();
    followEditing();
    // A rebuilt body is the newest child and would lie above the overlay. The overlay is raised
    // first, then layOutToolbar() raises each control it places above the overlay.
    m_overlay->raise();
    layOutToolbar();
}

// Brings cursor, mouse handling, focus and dimming in line with m_editing. It has to run again
// after makeBody(), because a new body starts with none of these settings.
void OverviewWidgetChrome::followEditing()
{
    if (m_editing)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
    if (!m_body)
        return;
    // The body is a picture while editing: dimmed, presses go to the drag,
    // and Tab passes over what it holds (its own policies come back after).
    m_body->setAttribute(Qt::WA_TransparentForMouseEvents, m_editing);
    // The old policy is stored on the part itself, so no list of widgets has to be kept that could
    // go stale. A part already set to NoFocus fails the Tab test, so a second pass in edit mode
    // cannot overwrite the stored value.
    constexpr char kOwnPolicy[] = "orvoPolicyBeforeEditing";
    for (QWidget *part : m_body->findChildren<QWidget *>()) {
        if (m_editing && (part->focusPolicy() & Qt::TabFocus)) {
            part->setProperty(kOwnPolicy, int(part->focusPolicy()));
            part->setFocusPolicy(Qt::NoFocus);
        } else if (!m_editing && part->property(kOwnPolicy).isValid()) {
            part->setFocusPolicy(Qt::FocusPolicy(part->property(kOwnPolicy).toInt()));
            // Setting an invalid QVariant removes the dynamic property, so the next round of
            // editing records the policy afresh.
            part->setProperty(kOwnPolicy, QVariant());
        }
    }
    if (m_editing) {
        // The body owns its effect: setting another one, or null when editing ends, deletes the
        // one before.
        auto *dim = new QGraphicsOpacityEffect(m_body);
        dim->setOpacity(0.72);
        m_body->setGraphicsEffect(dim);
    } else {
        m_body->setGraphicsEffect(nullptr);
    }
}

// Creates the controls without positions; layOutToolbar() must follow, and does so from
// setEditing(), resizeEvent() or showEvent(). Each control is shown explicitly because a child
// added to a parent that is already visible stays hidden otherwise.
void OverviewWidgetChrome::buildToolbar()
{
    // Every widget has the same tools: each says whose widget it changes.
    const OverviewWidgetDefinition *shownType = overviewWidgetDefinition(m_instance.typeID);
    const QString whose = shownType ? u' ' + shownType->title : QString();
    // A type with a single size, or one unknown to the catalogue, gets no size buttons, since
    // there would be nothing to choose.
    if (const OverviewWidgetDefinition *definition = shownType;
        definition && definition->supportedSizes.size() >= 2) {
        // Walking the fixed order rather than supportedSizes keeps the buttons in S, M, L order,
        // which sizeButtons() promises and the layout from right to left relies on.
        for (WidgetSize size : {WidgetSize::s, WidgetSize::m, WidgetSize::l}) {
            if (!definition->supportedSizes.contains(size))
                continue;
            const QString letter = rawValue(size).toUpper();
            auto *button = new OrvoCompactButton(letter, size == m_instance.size ? OrvoCompactButton::Kind::selected
                                                                                 : OrvoCompactButton::Kind::secondary,
                                                 this);
            button->setObjectName(QStringLiteral("widgetSize-") + letter);
            button->setAccessibleName(QStringLiteral("Widget size ") + letter + whose);
            button->setCheckable(true);
            button->setChecked(size == m_instance.size);
            connect(button, &QAbstractButton::clicked, this, [this, size] {
                m_session.resizeWidget(size, m_instance.instanceID);
            });
            button->show();
            m_sizes.append(button);
        }
    }
    auto *remove = new QToolButton(this);
    remove->setObjectName(QStringLiteral("removeWidget"));
    remove->setAutoRaise(true);
    remove->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), kc::textSecondary()));
    remove->setToolTip(QStringLiteral("Remove widget"));
    remove->setAccessibleName(QStringLiteral("Remove widget") + whose);
    remove->show();
    m_remove = remove;
    if (const std::optional<OverviewWidgetSettings> row = overviewWidgetSettings(m_instance.typeID)) {
        auto *settings = new OrvoCompactButton(QString(), OrvoCompactButton::Kind::secondary, this);
        settings->setObjectName(QStringLiteral("widgetTarget"));
        settings->setToolTip(row->tooltip);
        // Read as it is labelled, then whose widget it sets: two kinds of
        // widget both "SELECT EVENT".
        settings->setAccessibleName(shownType ? row->longCaption + QStringLiteral(" for ") + shownType->title
                                              : row->longCaption);
        // Picker and sheet are copied into the handler, so it does not depend on m_settingsRow,
        // which dropToolbar() clears. A picker takes precedence over a sheet.
        connect(settings, &QAbstractButton::clicked, this, [this, picker = row->picker, sheet = row->sheet] {
            if (picker)
                m_session.presentPicker(m_instance.instanceID, *picker);
            else if (sheet)
                m_session.setSheet(OverviewEditSheet{*sheet, std::nullopt, std::nullopt, m_instance.instanceID});
        });
        settings->show();
        m_settings = settings;
        // Kept for fitSettingsLabel(), which chooses between the two captions again at each
        // layout.
        m_settingsRow = *row;
    }
    // The rule between the settings and removal, there for every type.
    m_divider = themedDivider(this);
    m_divider->setObjectName(QStringLiteral("toolbarDivider"));
    m_divider->setFixedSize(1, 12);
    m_divider->show();
    connect(remove, &QToolButton::clicked, this, [this] { m_session.removeWidget(m_instance.instanceID); });
}

void OverviewWidgetChrome::dropToolbar()
{
    // Deleted later: the press that ends edit mode may come from inside the chrome.
    const auto drop = [](QWidget *control) {
        if (!control)
            return;
        control->hide();
        control->setParent(nullptr);
        control->deleteLater();
    };
    // The list is cleared and the pointers are exchanged for null, so a layout or a setLifted()
    // call that comes before the deferred deletion finds no dying control.
    for (QAbstractButton *button : std::as_const(m_sizes))
        drop(button);
    m_sizes.clear();
    drop(std::exchange(m_remove, nullptr));
    drop(std::exchange(m_settings, nullptr));
    drop(std::exchange(m_divider, nullptr));
    m_settingsRow = {};
    m_lifted = false;
    m_dropTarget = false;
}

void OverviewWidgetChrome::setLifted(bool lifted)
{
    if (m_lifted == lifted)
        return;
    m_lifted = lifted;
    // The lifted widget's place keeps only its outline; no toolbar.
    for (QWidget *control : {m_remove, static_cast<QWidget *>(m_settings), m_divider})
        if (control)
            control->setVisible(!lifted);
    for (QAbstractButton *button : std::as_const(m_sizes))
        button->setVisible(!lifted);
    m_overlay->raise();
    m_overlay->update();
}

void OverviewWidgetChrome::setDropTarget(bool target)
{
    if (m_dropTarget == target)
        return;
    m_dropTarget = target;
    m_overlay->raise();
    m_overlay->update();
}

// Adds up the offsets of chrome and rail: a chrome at (12, 40) in a rail at (0, 200) yields (12,
// 240). With no grandparent it falls back to the position in the parent.
QPointF OverviewWidgetChrome::fieldOrigin() const
{
    // The chrome sits in a rail of the field: the lift is in field coordinates.
    const QWidget *rail = parentWidget();
    const QWidget *field = rail ? rail->parentWidget() : nullptr;
    return field ? QPointF(mapTo(field, QPoint())) : QPointF(pos());
}

// The overlay is in no layout, so its size is set here. It ends up above the toolbar, which stays
// usable because the overlay passes the mouse through.
void OverviewWidgetChrome::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOutToolbar();
    m_overlay->setGeometry(rect());
    m_overlay->raise();
}

void OverviewWidgetChrome::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Sized while hidden, the body's heading was placed only now.
    layOutToolbar();
}

// Uses the size hint instead of the current width, because a layout may stretch the title across
// the row and leave the toolbar no room. Without a title the heading ends at the left margin of 8.
int OverviewWidgetChrome::headingEnd() const
{
    // The body's heading keeps its natural width; the toolbar has the rest.
    const auto *title = m_body ? m_body->findChild<QWidget *>(QStringLiteral("widgetTitle")) : nullptr;
    if (!title)
        return 8;
    return title->mapTo(this, QPoint()).x() + title->sizeHint().width();
}

// Must only be called when m_settings exists. Each caption is set on the button before measuring,
// since the hint covers its brackets and padding too. The symbol is the last resort and is not
// measured here; the caller checks its width.
void OverviewWidgetChrome::fitSettingsLabel(int room)
{
    // The long caption, else the short one, else the symbol: the first that fits.
    for (const QString &caption : {m_settingsRow.longCaption, m_settingsRow.shortCaption}) {
        m_settings->setIcon({});
        m_settings->setText(QStringLiteral("[ %1 ]").arg(caption));
        if (m_settings->sizeHint().width() <= room)
            return;
    }
    m_settings->setText(QString());
    m_settings->setIcon(tintedSymbolIcon(QStringLiteral("slider.horizontal.3"), kc::textSecondary()));
}

void OverviewWidgetChrome::layOutToolbar()
{
    // Right to left on the heading row, 8 apart: removal, the rule, the
    // settings, then the sizes (2 apart), all centred on the row. What does
    // not fit beside the title goes to a second row under it, at the right:
    // nothing covers the title.
    // The heading row is the title's: the controls are centred on it, so
    // they never reach into the line under a short heading.
    const auto *title = m_body ? m_body->findChild<QWidget *>(QStringLiteral("widgetTitle")) : nullptr;
    // Rows are 22 high, so 11 above the title's middle is the row's top. A title at y 16 and 14
    // high has its middle at 23, the row starts at 12 and the second row at 40.
    const int kRow = title ? title->mapTo(this, QPoint(0, title->height() / 2)).y() - 11 : 8;
    const int kSecondRow = kRow + 22 + 6;
    // Puts a control's right edge at `right`, centres it in the row of 22 and moves `right` on
    // past it and the gap. A control without a valid hint keeps its current size.
    const auto place = [](QWidget *control, int &right, int top, int gap) {
        control->resize(control->sizeHint().isValid() ? control->sizeHint() : control->size());
        right -= control->width();
        control->move(right, top + (22 - control->height()) / 2);
        control->raise();
        right -= gap;
    };
    int right = width() - 8;
    if (m_remove)
        place(m_remove, right, kRow, 8);
    if (m_divider)
        place(m_divider, right, kRow, 8);
    int sizesWidth = 0;
    // Counts a gap of 2 after each button, one more than is drawn, which is why the tests below
    // subtract 2. Three buttons of 24 give 78 here and cover 76.
    for (QAbstractButton *button : std::as_const(m_sizes))
        sizesWidth += button->sizeHint().width() + 2;
    const int room = right - headingEnd() - 8;
    int below = width() - 8;
    bool sizesBelow = false;
    if (m_settings) {
        // The sizes are reserved first, with 6 more, which makes a gap of 8 together with the
        // surplus 2. With room 200 and sizes 78 the caption may take 116, and 116 + 8 + 76 is
        // exactly 200. So the caption shortens before the sizes leave the heading row.
        fitSettingsLabel(room - (sizesWidth > 0 ? sizesWidth + 6 : 0));
        const int settingsWidth = m_settings->sizeHint().width();
        // The same sum as the reservation above, so it is true only when even the symbol did not
        // fit beside the sizes.
        sizesBelow = sizesWidth > 0 && settingsWidth + 8 + sizesWidth - 2 > room;
        if (sizesBelow) {
            for (auto it = m_sizes.crbegin(); it != m_sizes.crend(); ++it)
                place(*it, below, kSecondRow, 2);
            // The last button already left a gap of 2; 6 more separate the settings from the sizes
            // by 8 if they share the second row.
            below -= 6;
        }
        if (settingsWidth <= room)
            place(m_settings, right, kRow, 8);
        else
            place(m_settings, below, kSecondRow, 8);
    } else {
        sizesBelow = sizesWidth - 2 > room;
    }
    // Placed last to first, because `right` runs leftwards and the buttons should read S, M, L.
    // Sizes that went below together with a settings control are already placed, so only the case
    // without settings remains for the second branch.
    if (!sizesBelow) {
        for (auto it = m_sizes.crbegin(); it != m_sizes.crend(); ++it)
            place(*it, right, kRow, 2);
    } else if (!m_settings) {
        for (auto it = m_sizes.crbegin(); it != m_sizes.crend(); ++it)
            place(*it, below, kSecondRow, 2);
    }
}

// Presses are taken only in edit mode, with the left button and while the session is not saving. A
// press that is taken is not passed to QWidget, which would ignore it and let it travel on to the
// parent.
void OverviewWidgetChrome::mousePressEvent(QMouseEvent *event)
{
    if (!m_editing || event->button() != Qt::LeftButton || m_session.isSaving()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressAt = event->position();
    // Measured once at the press and used for the whole drag, so all points refer to the same
    // origin.
    m_origin = fieldOrigin();
    m_dragging = false;
}

void OverviewWidgetChrome::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressAt)
        return;
    // The chrome stays in its place during a drag; its picture follows the lift.
    const QPointF moved = event->position() - *m_pressAt;
    if (!m_dragging) {
        // Distance in a straight line: a move of (3, 4) is 5 and starts nothing, while (4, 5) is
        // about 6.4 and does.
        if (QLineF(QPointF(), moved).length() < kDragThreshold)
            return;
        m_dragging = true;
        setCursor(Qt::ClosedHandCursor);
        m_session.beginDrag({m_instance.instanceID, QSizeF(size()), m_origin, QSizeF(0, 0), m_origin + *m_pressAt});
    }
    // Also runs for the move that starts the drag, so the lift begins with the distance already
    // covered. The offset is the total since the press, not a step: origin (12, 240), press (30,
    // 10) and move (4, 5) give the point (46, 255).
    m_session.updateDrag(QSizeF(moved.x(), moved.y()), m_origin + *m_pressAt + moved);
}

// The press state is cleared before the session hears of the drop, and finishDrag() is the last
// statement, so no member is used after it. The pane width is asked for at this moment, since it
// may have changed since the chrome was built.
void OverviewWidgetChrome::mouseReleaseEvent(QMouseEvent *event)
{
    const bool dragged = m_dragging;
    m_pressAt.reset();
    m_dragging = false;
    if (!dragged) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    setCursor(Qt::OpenHandCursor);
    m_session.finishDrag(m_paneWidth());
}

// Each row sets either a picker or a sheet, not both, and the button's handler relies on one being
// there. Types are matched by their exact identifier; a new type with settings needs a branch here
// to get the button.
std::optional<OverviewWidgetSettings> overviewWidgetSettings(const QString &typeID)
{
    using Kind = OverviewEditSession::PickerKind;
    // The clocks' zones and the season calendar's filters have sheets of their own.
    if (typeID == QLatin1String("utility.worldClocks"))
        return OverviewWidgetSettings{QStringLiteral("EDIT CLOCKS"), QStringLiteral("EDIT"),
                                      QStringLiteral("Choose the four clock locations"), std::nullopt, OverviewEditSheet::Kind::clocks};
    if (typeID == QLatin1String("utility.seasonCalendar"))
        return OverviewWidgetSettings{QStringLiteral("FILTER DATES"), QStringLiteral("FILTER"),
                                      QStringLiteral("Choose cities and categories"), std::nullopt, OverviewEditSheet::Kind::season};
    if (typeID == QLatin1String("events.rsvp") || typeID == QLatin1String("events.activity"))
        return OverviewWidgetSettings{QStringLiteral("SELECT EVENT"), QStringLiteral("SELECT"),
                                      QStringLiteral("Choose which event this widget belongs to"), Kind::event, std::nullopt};
    if (typeID == QLatin1String("publishing.callSheet"))
        return OverviewWidgetSettings{QStringLiteral("SELECT CALL SHEET"), QStringLiteral("SELECT"),
                                      QStringLiteral("Choose which call sheet this widget belongs to"), Kind::callSheet, std::nullopt};
    if (typeID == QLatin1String("publishing.lor"))
        return OverviewWidgetSettings{QStringLiteral("SELECT LOR"), QStringLiteral("SELECT"),
                                      QStringLiteral("Choose which letter this widget belongs to"), Kind::lor, std::nullopt};
    return std::nullopt;
}

// Shows the identifier itself when the catalogue has no entry. The label gets the name
// "widgetTitle" because the toolbar looks for it to find its row and the end of the heading.
QWidget *overviewPlaceholderBody(const QString &typeID, QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setObjectName(QStringLiteral("placeholderBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    const OverviewWidgetDefinition *definition = overviewWidgetDefinition(typeID);
    column->addWidget(themedLabel(definition ? definition->title.toUpper() : typeID, withTracking(monoFont(10, FontWeight::Bold), 0.7),
                                  kc::textSecondary(), body, QStringLiteral("widgetTitle")));
    column->addStretch(1);
    return body;
}

} // namespace orvo
