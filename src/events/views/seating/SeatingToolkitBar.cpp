/*
 * Draws the seating editor's tool bar as three groups of small buttons and replaces them as a
 * whole when something they show has changed. sync() and fitWidth() both lead to build(), which
 * compares shownKey() with the key of the last build and returns early when they match. A rebuild
 * sets new groups up beside the old ones, measures them to choose a row or a stack, passes the
 * keyboard focus over and then retires the old ones. Clicks call the model and leave the bar as it
 * is until build() runs again.
 */
#include "events/views/seating/SeatingToolkitBar.h"

#include "design/access/HeldFocus.h"
#include "design/kit/WriteControl.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/seating/editor/SeatingEditorModel.h"
#include "events/seating/SeatingGeometry.h"
#include "workspace/WorkspaceWrites.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <QCoro/QCoroTask>

#include <tuple>

namespace orvo {

namespace {

QFont seatingBarFont()
{
    return monoFont(9, FontWeight::Medium);
}

// The line sits in a holder so that its side margins go with it and the bar has a single direct
// child to remove when it stacks.
QWidget *seatingBarDivider(QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(4, 0, 4, 0);
    auto *line = new QWidget(holder);
    line->setFixedSize(1, 18);
    line->setAutoFillBackground(true);
    QPalette colours = line->palette();
    colours.setColor(QPalette::Window, palette::border());
    line->setPalette(colours);
    row->addWidget(line);
    return holder;
}

QWidget *seatingBarGroup(QWidget *parent, const QString &name)
{
    auto *group = new QWidget(parent);
    group->setObjectName(name);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    return group;
}

} // namespace

SeatingToolButton::SeatingToolButton(const QString &label, QWidget *parent, bool plate)
    : QAbstractButton(parent)
    , m_plate(plate)
{
    // The brackets become part of text(), so sizeHint() measures them and paintEvent() draws them
    // without further handling.
    setText(plate ? label : QStringLiteral("[ ") + label + QStringLiteral(" ]"));
    setCursor(Qt::PointingHandCursor);
    setFont(seatingBarFont());
    // As the console's buttons: no keys from a click. A click rebuilds the
    // bar, and Qt would pass keys a removed button held on down the chain.
    setFocusPolicy(Qt::TabFocus);
    // Painted flat, so the keyboard's place is shown by a ring of its own.
    attachFocusRing(this, FocusRingShape{3, 2});
}

QSize SeatingToolButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = metrics.horizontalAdvance(text()) + 12;
    // The 12 px are 6 on either side of the text. A plate has a floor of 44: a text 20 px wide
    // gives 32 and is raised to 44, one of 40 px gives 52. Short percentages thus share one width
    // and the buttons beside them stay put.
    return {m_plate ? std::max(44, width) : width, metrics.height() + 10};
}

void SeatingToolButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_plate) {
        QPainterPath plate;
        // Half a pixel inwards, the 1 px outline falls on whole pixels; on the exact edge half of
        // it would be clipped.
        plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        painter.fillPath(plate, palette::surfaceInset());
        painter.setPen(QPen(palette::border(), 1));
        painter.drawPath(plate);
    }
    painter.setPen(isEnabled() ? palette::textMuted() : atOpacity(palette::textMuted(), 0.35));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

SeatingToolkitBar::SeatingToolkitBar(SeatingEditorModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("seatingToolkitBar"));
    repaintOnThemeChange(this);
    build();
}

void SeatingToolkitBar::sync()
{
    build();
}

void SeatingToolkitBar::fitWidth(int available)
{
    // Stored before build() because shownKey() includes it: a new width alone brings a rebuild,
    // the same width again does not.
    m_available = available;
    build();
}

std::optional<QString> SeatingToolkitBar::writeRefusal() const
{
    return workspaceWriteRefusalSentence(m_model.state() ? m_model.state()->appState() : nullptr);
}

// The first reason that applies wins, so a locked layout is named before a missing selection. The
// last sentence is what remains once the others are ruled out, and so fits only a tool that is in
// fact off; build() shows it only then. With a stage selected, a seat tool says that a stage has
// no seats, while turn and delete go on to the last sentence.
QString SeatingToolkitBar::inspectorOffReason(bool forSeats) const
{
    if (m_model.isLayoutLocked())
        return QStringLiteral("The layout is locked. Unlock it to change its tables.");
    const std::optional<SeatingElement> selected = m_model.selectedElement();
    if (!selected)
        return QStringLiteral("Select a table or row on the plan first.");
    if (forSeats && selected->elementType == QStringLiteral("stage"))
        return QStringLiteral("A stage has no seats.");
    return QStringLiteral("A change to this layout is being saved. Wait for it to finish.");
}

QString SeatingToolkitBar::shownKey() const
{
    // A new button or tooltip in build() needs its inputs added here as well, or the bar keeps its
    // old look when they change.
    QStringList key;
    for (const SeatingEditorModel::ToolButton &tool : m_model.toolkitButtons())
        key << tool.label << tool.action;
    // Both reasons count because tooltips carry them: going from no selection to a stage can leave
    // the capacity buttons just as disabled, yet they need another sentence.
    key << QString::number(m_model.toolkitEnabled()) << QString::number(m_model.capacityButtonsEnabled())
        << m_model.endSeatsButtonLabel().value_or(QStringLiteral("-")) << QString::number(m_model.endSeatsEnabled())
        << QString::number(m_model.quarterTurnEnabled()) << QString::number(m_model.turnAndDeleteEnabled())
        << seating::zoomPercentText(m_model.zoomLevel())
        << QString::number(m_model.state() && m_model.state()->isSeatingFullscreen) << QString::number(m_available)
        << writeRefusal().value_or(QString()) << inspectorOffReason(true) << inspectorOffReason(false);
    // A control character keeps neighbouring values apart: joined with nothing between them, "ab"
    // and "c" would give the same key as "a" and "bc".
    return key.join(QChar(0x1f));
}

void SeatingToolkitBar::build()
{
    const QString key = shownKey();
    // The first call finds no layout and so builds whatever the key is.
    if (layout() && key == m_builtKey)
        return;
    m_builtKey = key;
    // The old groups stay up until the new ones show: a button the keyboard
    // pressed (Space on a zoom step) hands its focus to its new drawing
    // instead of passing it down the Tab chain as it hides.
    const HeldFocus held = HeldFocus::in(this);
    // Taken before any new child exists. This list is how the later steps tell old widgets from
    // new ones, both when showing and when removing.
    const QList<QWidget *> old = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    const auto fresh = [&old](QWidget *child) { return !old.contains(child); };
    // The widgets stay when their layout goes. It has to go first, because setLayout() does not
    // replace a layout that is still installed.
    delete layout();

    auto *tools = seatingBarGroup(this, QStringLiteral("seatingToolkit"));
    const bool toolsEnabled = m_model.toolkitEnabled();
    // Every tool changes the layout: while changes are refused each says why.
    const std::optional<QString> refusal = writeRefusal();
    for (const SeatingEditorModel::ToolButton &tool : m_model.toolkitButtons()) {
        auto *button = new SeatingToolButton(tool.label, tools);
        button->setObjectName(QStringLiteral("tool:") + tool.label);
        setWriteControlState(*button, toolsEnabled, refusal);
        // The click comes long after this pass of the loop, so the handler keeps its own copy of
        // the action.
        const QString action = tool.action;
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            // Adding a row goes through a sheet, the other actions add their element at once. The
            // running task is tied to the model and not to the button, which a rebuild may remove
            // before the task ends.
            if (action == QLatin1String("add_row"))
                m_model.openAddRowSheet();
            else
                QCoro::connect(m_model.addElement(action), &m_model, [] {});
        });
        tools->layout()->addWidget(button);
    }

    auto *inspector = seatingBarGroup(this, QStringLiteral("seatingInspector"));
    const bool capacityEnabled = m_model.capacityButtonsEnabled();
    for (const auto &[label, name, delta] : {std::tuple{QStringLiteral("CAP \u2212"), QStringLiteral("tool:capacityDown"), -1},
                                             std::tuple{QStringLiteral("CAP +"), QStringLiteral("tool:capacityUp"), 1}}) {
        auto *capacity = new SeatingToolButton(label, inspector);
        capacity->setObjectName(name);
        setWriteControlState(*capacity, capacityEnabled, refusal);
        // A refusal takes precedence. The tool's own reason is added only when the layout may be
        // changed and this button is off all the same.
        if (!refusal && !capacityEnabled)
            capacity->setToolTip(inspectorOffReason(true));
        // A lambda cannot capture a structured binding before C++20, so the step is copied into a
        // plain variable.
        const int step = delta;
        connect(capacity, &QAbstractButton::clicked, this, [this, step] {
            QCoro::connect(m_model.adjustSelectedCapacity(step), &m_model, [] {});
        });
        inspector->layout()->addWidget(capacity);
    }
    // Without a label from the model the button is left out, not shown disabled.
    if (const std::optional<QString> ends = m_model.endSeatsButtonLabel()) {
        auto *endSeats = new SeatingToolButton(*ends, inspector);
        endSeats->setObjectName(QStringLiteral("tool:endSeats"));
        setWriteControlState(*endSeats, m_model.endSeatsEnabled(), refusal);
        if (!refusal && !m_model.endSeatsEnabled())
            endSeats->setToolTip(inspectorOffReason(true));
        connect(endSeats, &QAbstractButton::clicked, this,
                [this] { QCoro::connect(m_model.cycleSelectedEndSeats(), &m_model, [] {}); });
        inspector->layout()->addWidget(endSeats);
    }
    auto *turn = new SeatingToolButton(QStringLiteral("\u21BB"), inspector);
    turn->setObjectName(QStringLiteral("tool:turn"));
    turn->setAccessibleName(QStringLiteral("Turn a quarter"));
    setWriteControlState(*turn, m_model.quarterTurnEnabled(), refusal);
    // False, here and for delete, because a lack of seats is no reason for either to be off.
    if (!refusal && !m_model.quarterTurnEnabled())
        turn->setToolTip(inspectorOffReason(false));
    connect(turn, &QAbstractButton::clicked, this, [this] { m_model.rotateSelectedElement(); });
    inspector->layout()->addWidget(turn);
    auto *remove = new SeatingToolButton(QStringLiteral("DELETE"), inspector);
    remove->setObjectName(QStringLiteral("tool:DELETE"));
    // Despite its name, turnAndDeleteEnabled() governs only this button here; the turn button
    // follows quarterTurnEnabled().
    setWriteControlState(*remove, m_model.turnAndDeleteEnabled(), refusal);
    if (!refusal && !m_model.turnAndDeleteEnabled())
        remove->setToolTip(inspectorOffReason(false));
    connect(remove, &QAbstractButton::clicked, this, [this] { m_model.requestElementDelete(); });
    inspector->layout()->addWidget(remove);

    // These buttons change the view and not the layout, so they skip setWriteControlState() and
    // stay usable while changes are refused or the layout is locked.
    auto *view = seatingBarGroup(this, QStringLiteral("seatingViewControls"));
    auto *out = new SeatingToolButton(QStringLiteral("\u2212"), view);
    out->setObjectName(QStringLiteral("tool:zoomOut"));
    out->setAccessibleName(QStringLiteral("Zoom out"));
    connect(out, &QAbstractButton::clicked, this, [this] { m_model.zoomOut(); });
    auto *percent = new SeatingToolButton(seating::zoomPercentText(m_model.zoomLevel()), view, true);
    percent->setObjectName(QStringLiteral("tool:zoomPercent"));
    connect(percent, &QAbstractButton::clicked, this, [this] { m_model.resetZoom(); });
    auto *in = new SeatingToolButton(QStringLiteral("+"), view);
    in->setObjectName(QStringLiteral("tool:zoomIn"));
    in->setAccessibleName(QStringLiteral("Zoom in"));
    connect(in, &QAbstractButton::clicked, this, [this] { m_model.zoomIn(); });
    auto *fit = new SeatingToolButton(QStringLiteral("FIT"), view);
    fit->setObjectName(QStringLiteral("tool:FIT"));
    connect(fit, &QAbstractButton::clicked, this, [this] { m_model.fitLayoutToView(); });
    // A model without a state counts as not full screen, the same test that shownKey() makes.
    const bool full = m_model.state() && m_model.state()->isSeatingFullscreen;
    auto *screen = new SeatingToolButton(full ? QStringLiteral("EXIT") : QStringLiteral("\u26F6"), view);
    screen->setObjectName(QStringLiteral("tool:fullscreen"));
    // A symbol alone reads as nothing, or as its glyph, to a screen reader.
    screen->setAccessibleName(full ? QStringLiteral("Exit full screen") : QStringLiteral("Full screen"));
    connect(screen, &QAbstractButton::clicked, this, [this] { m_model.toggleFullscreen(); });
    for (QWidget *button : {static_cast<QWidget *>(out), static_cast<QWidget *>(percent), static_cast<QWidget *>(in),
                            static_cast<QWidget *>(fit), static_cast<QWidget *>(screen)})
        view->layout()->addWidget(button);

    // Left without a parent for now, so that it can be measured and still be thrown away for a
    // column.
    auto *oneRow = new QHBoxLayout;
    oneRow->setSpacing(4);
    oneRow->addWidget(tools);
    oneRow->addWidget(seatingBarDivider(this));
    oneRow->addWidget(inspector);
    oneRow->addWidget(seatingBarDivider(this));
    oneRow->addWidget(view);
    // Shown now, not on the next turn of the event loop, so that they count
    // in the measure.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (fresh(child))
            child->show();
    }
    // A layout without a parent has no margins yet, so the 6 px set on each side further down are
    // added by hand. Contents of 500 px make 512: with 510 available the groups stack, with 512
    // they stay in one row. An available width of 0, as before the first fitWidth(), puts no limit
    // on the row.
    const int rowWidth = oneRow->sizeHint().width() + 12;
    m_stacked = m_available > 0 && rowWidth > m_available;
    QBoxLayout *arrangement = oneRow;
    if (m_stacked) {
        // Too narrow for one row: the groups stacked, left-aligned.
        for (QWidget *divider : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // Among the new children, whatever is not one of the three groups is a divider. The
            // column gives dividers no place, so left in the bar they would stay visible outside
            // the arrangement.
            if (fresh(divider) && divider != tools && divider != inspector && divider != view) {
                divider->hide();
                divider->setParent(nullptr);
                divider->deleteLater();
            }
        }
        // This frees the row and its layout items but not the groups, which the column takes over.
        delete oneRow;
        auto *column = new QVBoxLayout;
        column->setSpacing(4);
        column->addWidget(tools, 0, Qt::AlignLeft);
        column->addWidget(inspector, 0, Qt::AlignLeft);
        column->addWidget(view, 0, Qt::AlignLeft);
        arrangement = column;
    }
    arrangement->setContentsMargins(6, 6, 6, 6);
    setLayout(arrangement);
    // The groups are offered the focus in turn until one takes it. This has to come before the old
    // buttons are hidden, since hiding the focused one would send the focus on.
    for (QWidget *group : {tools, inspector, view}) {
        if (held.handTo(group))
            break;
    }
    // Out of the tree at once, deleted later: a click inside may be running.
    for (QWidget *child : old) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    // Comes last, so the bar takes the size of its new arrangement; a row and a stack differ in
    // both directions.
    adjustSize();
}

void SeatingToolkitBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.fillPath(path, palette::seatingLabelPlate());
    painter.setPen(QPen(palette::border(), 1));
    painter.drawPath(path);
}

} // namespace orvo
