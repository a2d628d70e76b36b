/*
 * Draws and edits one team row as a card that can be dragged, dropped on and opened for details.
 * The row lives in the shared state and is looked up by id for each use, while sync() brings the
 * controls in line with it. An unsettled custom role shows an editor in place of the name and
 * details, until settleCustomRole() locks it. Removal, drops and the insertion line leave through
 * the callbacks, which the owner sets after construction and which may be empty. Dragging starts
 * in the event filter on the handle, and the dragged text is built from the row's id.
 */
#include "publishing/callsheets/views/composer/team/CallSheetTeamCard.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/plate/SoftShadow.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamDetails.h"
#include "publishing/callsheets/views/composer/team/CallSheetTeamNameField.h"

#include <QApplication>
#include <QComboBox>
#include <QDrag>
#include <QPainter>
#include <QPixmapCache>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

QColor ink() { return palette::textPrimary(); }

// Caption and wire value of the custom role's departments; "Team" is none.
QList<QPair<QString, QString>> departmentOptions()
{
    QList<QPair<QString, QString>> options{{QStringLiteral("Team"), QString()}};
    for (CallSheetDepartment department : callSheetDepartments())
        options.append({callSheetDepartmentLabel(department), callSheetDepartmentRaw(department)});
    return options;
}

// Used by the card and by dragPreview(), so the dragged picture keeps the card's role style.
QLabel *roleLabelFor(QWidget *parent)
{
    return themedLabel({}, withTracking(monoFont(9, FontWeight::Bold), 0.5), callsheetteam::secondary(), parent);
}

} // namespace

CallSheetTeamCard::CallSheetTeamCard(CallSheetState &state, QUuid rowId, callsheetteam::Edited edited, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_rowId(rowId)
    , m_edited(std::move(edited))
{
    setAcceptDrops(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 6);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);

    auto *handle = themedLabel(QStringLiteral("\u2261"), interFont(11, FontWeight::Medium), callsheetteam::tertiary(), this);
    handle->setAlignment(Qt::AlignCenter);
    handle->setFixedSize(16, 28);
    handle->setToolTip(QStringLiteral("Drag to reorder"));
    handle->setCursor(Qt::OpenHandCursor);
    // The handle is a plain label, so its presses and moves are turned into a drag in
    // eventFilter().
    handle->installEventFilter(this);
    m_handle = handle;
    header->addWidget(m_handle);

    // This editor and m_roleDisplay below share one place in the header, and sync() shows exactly
    // one of them.
    m_roleEditor = new QWidget(this);
    auto *editor = new QHBoxLayout(m_roleEditor);
    editor->setContentsMargins(0, 0, 0, 0);
    editor->setSpacing(8);
    m_roleName = new QLineEdit(m_roleEditor);
    m_roleName->setPlaceholderText(QStringLiteral("Role name"));
    m_roleName->setFont(interFont(13));
    m_roleName->setMinimumWidth(88);
    m_roleName->setMaximumWidth(180);
    m_roleName->installEventFilter(this);
    editor->addWidget(m_roleName, 1);
    m_department = new QComboBox(m_roleEditor);
    m_department->setFixedWidth(120);
    m_department->setAccessibleName(QStringLiteral("Department"));
    for (const auto &[label, value] : departmentOptions())
        m_department->addItem(label, value);
    editor->addWidget(m_department);
    editor->addStretch(1);
    header->addWidget(m_roleEditor, 1);
    // textEdited fires for typing but not for setText(), so sync() can fill the field without
    // writing back to the row. The text is stored as typed, and roleText() trims it for display.
    connect(m_roleName, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId)) {
            row->customLabel = text;
            m_edited();
        }
    });
    connect(m_roleName, &QLineEdit::returnPressed, this, &CallSheetTeamCard::settleCustomRole);
    // activated comes from the user's choice and not from setCurrentIndex(). Picking the
    // department the row already has is ignored, so it neither reports an edit nor settles the
    // role.
    connect(m_department, &QComboBox::activated, this, [this](int index) {
        CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
        const QString value = m_department->itemData(index).toString();
        if (!row || row->department == value)
            return;
        row->department = value;
        m_edited();
        settleCustomRole();
    });

    m_roleDisplay = new QWidget(this);
    auto *display = new QHBoxLayout(m_roleDisplay);
    display->setContentsMargins(0, 0, 0, 0);
    display->setSpacing(8);
    m_roleLabel = roleLabelFor(m_roleDisplay);
    m_roleLabel->setFixedWidth(118);
    m_roleLabel->setWordWrap(true);
    display->addWidget(m_roleLabel);
    m_name = new CallSheetTeamNameField(m_state, m_rowId, m_edited, m_roleDisplay);
    m_name->setMinimumWidth(140);
    display->addWidget(m_name, 1);
    m_details = new OrvoCompactButton(QStringLiteral("Details"), OrvoCompactButton::Kind::secondary, m_roleDisplay);
    m_details->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    display->addWidget(m_details, 0, Qt::AlignVCenter);
    header->addWidget(m_roleDisplay, 1);
    connect(m_details, &QAbstractButton::clicked, this, [this] {
        m_detailsOpen = !m_detailsOpen;
        sync();
    });

    m_remove = new QToolButton(this);
    m_remove->setText(QStringLiteral("\u2715"));
    m_remove->setFont(interFont(10));
    m_remove->setAutoRaise(true);
    header->addWidget(m_remove);
    connect(m_remove, &QToolButton::clicked, this, [this] {
        if (onRemove)
            onRemove();
    });
    column->addLayout(header);
    sync();
}

// Gives an empty text when the row is gone. dragPreview() can therefore use it without a check of
// its own.
QString CallSheetTeamCard::roleText() const
{
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row)
        return {};
    return callSheetRoleLabel(row->key, row->slot, row->customLabel.trimmed());
}

void CallSheetTeamCard::sync()
{
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    if (!row)
        return;
    // Only a custom role that is not locked yet is being named. Fixed roles and settled custom
    // ones show the label, name and details instead.
    const bool naming = row->key == QLatin1String("custom") && !row->customRoleLocked;
    m_roleEditor->setVisible(naming);
    m_roleDisplay->setVisible(!naming);
    if (naming) {
        // Setting equal text again would move the cursor to the end while the user is typing in
        // the middle.
        if (m_roleName->text() != row->customLabel)
            m_roleName->setText(row->customLabel);
        const QSignalBlocker quiet(m_department);
        // findData() gives -1 for a department that is not in the list, and max turns that into 0,
        // the "Team" entry, so the picker is never left blank.
        m_department->setCurrentIndex(std::max(0, m_department->findData(row->department)));
    }
    const QString role = roleText();
    m_roleLabel->setText(role.toUpper());
    m_remove->setToolTip(plainToolTip(QStringLiteral("Remove ") + role));
    m_remove->setAccessibleName(QStringLiteral("Remove ") + role);
    // Each card's name field reads as its role's.
    m_name->edit()->setAccessibleName(role + QStringLiteral(" name"));
    m_name->sync();
    m_details->setText(m_detailsOpen ? QStringLiteral("Close") : QStringLiteral("Details"));
    // Every card has one: each says whose details it opens or closes.
    m_details->setAccessibleName((m_detailsOpen ? QStringLiteral("Close details of ") : QStringLiteral("Details of "))
                                 + role);
    // While the role is being named the details stay closed, but m_detailsOpen keeps its value, so
    // they can open once the role is settled.
    const bool showDetails = m_detailsOpen && !naming;
    if (showDetails && !m_detailsArea) {
        m_detailsArea = new CallSheetTeamDetails(m_state, m_rowId, m_edited, this);
        layout()->addWidget(m_detailsArea);
    } else if (!showDetails && m_detailsArea) {
        // A fresh details view each time it opens (its city starts empty).
        m_detailsArea->hide();
        // Deletion waits for the event loop, in case the call came from inside the details view.
        // It is hidden first so it does not linger on screen, and the pointer is cleared so that
        // the next opening builds a new view.
        m_detailsArea->deleteLater();
        m_detailsArea = nullptr;
    }
    if (m_detailsArea)
        m_detailsArea->sync();
}

// Called on Return, on loss of focus and after a department is picked. lockCustomRole() may leave
// the role unlocked, and then nothing is reported and the editor stays open.
void CallSheetTeamCard::settleCustomRole()
{
    CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    // This check also ends a nested call: after a lock, sync() hides the editor, the name field
    // can lose focus, and the event filter calls this method again.
    if (!row || row->customRoleLocked)
        return;
    row->lockCustomRole();
    if (row->customRoleLocked) {
        m_edited();
        sync();
    }
}

void CallSheetTeamCard::setInsert(const std::optional<CallSheetTeamInsert> &insert)
{
    if (m_insert == insert)
        return;
    const bool was = isInsertTarget();
    m_insert = insert;
    // Repaints only a card that had the line or has it now. When the line moves from card A to
    // card B, those two repaint and a card C does not. A change of side on the same card repaints
    // too.
    if (was || isInsertTarget())
        update();
}

bool CallSheetTeamCard::isInsertTarget() const { return m_insert && m_insert->id == m_rowId; }

void CallSheetTeamCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool target = isInsertTarget();
    const QColor fill = target ? palette::surfaceRaised() : palette::surface();
    const QColor edge = target ? atOpacity(ink(), 0.4) : atOpacity(palette::border(), 0.7);
    // Cards of one size share their plate: a smooth outline is costly to
    // draw, and a drop or a scroll paints many cards at once.
    const qreal ratio = devicePixelRatioF();
    // The key holds everything the plate depends on: size, pixel ratio and both colours with their
    // alpha. Anything new that changes the drawing must be added here, or cards would be given a
    // stale plate.
    const QString key = QStringLiteral("orvo-team-card:%1x%2@%3:%4:%5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(fill.rgba(), 0, 16)
                            .arg(edge.rgba(), 0, 16);
    QPixmap plate;
    if (!QPixmapCache::find(key, &plate)) {
        // The pixmap is sized in device pixels: a 400 x 40 card at ratio 2 gets 800 x 80. With the
        // ratio set on it, the drawing below still uses the card's own coordinates.
        plate = QPixmap((QSizeF(size()) * ratio).toSize());
        plate.setDevicePixelRatio(ratio);
        plate.fill(Qt::transparent);
        QPainter drawing(&plate);
        drawing.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-point inset centres the 1-point pen inside the edge, so the outline is not cut
        // off at the pixmap's border.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        drawing.fillPath(shape, fill);
        drawing.setPen(QPen(edge, 1));
        drawing.drawPath(shape);
        // The painter must let go of the pixmap before the cache takes its shared copy.
        drawing.end();
        QPixmapCache::insert(key, plate);
    }
    painter.drawPixmap(0, 0, plate);
    // The line is drawn over the cached plate, so its side is not part of the key. On a card 40
    // high it starts at y = 0 for "before" and at y = 38 for "after".
    if (target) {
        const qreal y = m_insert->before ? 0 : height() - 2;
        painter.fillRect(QRectF(6, y, width() - 12, 2), atOpacity(ink(), 0.85));
    }
}

bool CallSheetTeamCard::eventFilter(QObject *watched, QEvent *event)
{
    // The event is not consumed here, so the field still handles its own loss of focus.
    if (watched == m_roleName && event->type() == QEvent::FocusOut)
        settleCustomRole();
    if (watched == m_handle) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressAt = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        }
        if (event->type() == QEvent::MouseMove) {
            auto *move = static_cast<QMouseEvent *>(event);
            // A drag begins once the left button is held and the pointer has gone far enough,
            // adding both axes. With a drag distance of 10, a move of 6 across and 5 down counts
            // as 11 and starts it, so a plain click does not.
            if ((move->buttons() & Qt::LeftButton)
                && (move->position().toPoint() - m_pressAt).manhattanLength() >= QApplication::startDragDistance()) {
                startDrag();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CallSheetTeamCard::startDrag()
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setText(callSheetTeamDragPayload(m_rowId));
    // The drag object takes ownership of the mime data.
    drag->setMimeData(mime);
    drag->setPixmap(dragPreview());
    // The plate, not the shadow's margin, sits where the pointer took it.
    drag->setHotSpot(drag->hotSpot() + QPoint(dragPreviewMargin(), dragPreviewMargin()));
    // Does not return until the drag has ended. The move itself is carried out by the onDrop
    // callback of the card that receives it, so the result is not used here.
    drag->exec(Qt::MoveAction);
}

// Builds a small widget that is never shown, lays it out and renders it over a drawn shadow. The
// widget lives on the stack and takes its child labels with it.
QPixmap CallSheetTeamCard::dragPreview() const
{
    const CallSheetTeamRow *row = callsheetteam::teamRow(m_state, m_rowId);
    QWidget plate;
    plate.setAttribute(Qt::WA_TranslucentBackground);
    setThemedPlate(&plate, ThemedPlate{palette::entry(palette::Name::surface), palette::entry(palette::Name::border), 6});
    auto *line = new QHBoxLayout(&plate);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(8);
    line->addWidget(themedLabel(QStringLiteral("\u2261"), interFont(11, FontWeight::Medium), callsheetteam::tertiary(), &plate));
    QLabel *role = roleLabelFor(&plate);
    role->setText(roleText().toUpper());
    role->setFixedWidth(118);
    line->addWidget(role);
    const QString name = row ? row->name.trimmed() : QString();
    // A missing row or a blank name shows the placeholder. row->name is reached only with a
    // non-empty name, which means that row is not null.
    line->addWidget(name.isEmpty() ? themedLabel(QStringLiteral("Name"), interFont(13), callsheetteam::secondary(), &plate)
                                   : themedLabel(row->name, interFont(13), palette::entry(palette::Name::textPrimary),
                                                 &plate));
    line->addStretch(1);
    plate.setFixedWidth(340);
    // The width is fixed first, and the layout then settles the height. The shadow below needs the
    // final size.
    plate.adjustSize();
    // The card floats under the pointer: its shadow falls 4 points down, and
    // the picture has room for the blur on every side.
    const qreal ratio = devicePixelRatioF();
    const SoftShadow shadow = softShadow(SoftShape::continuousRoundedRect, QSizeF(plate.size()), 6, 10, Qt::black, ratio);
    const int margin = int(shadow.margin);
    // The margin is added on both sides before scaling. For example, a 340 x 32 plate with a
    // margin of 20 makes 380 x 72, or 760 x 144 pixels at ratio 2.
    QPixmap picture((plate.size() + QSize(2 * margin, 2 * margin)) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        // The inner block ends this painter before render() opens its own on the same pixmap, as a
        // pixmap takes one active painter at a time.
        QPainter painter(&picture);
        shadow.draw(painter, QPointF(margin, margin), QPointF(0, 4), 0.28);
    }
    // DrawChildren alone leaves out the window background, which would otherwise be painted over
    // the shadow.
    plate.render(&picture, QPoint(margin, margin), QRegion(), QWidget::DrawChildren);
    return picture;
}

int CallSheetTeamCard::dragPreviewMargin()
{
    // The radius 6 and blur 10 must match those in dragPreview(), because startDrag() shifts the
    // hot spot by this value. It relies on the margin not depending on the plate's size or the
    // pixel ratio.
    return int(softShadow(SoftShape::continuousRoundedRect, QSizeF(1, 1), 6, 10, Qt::black, 1).margin);
}

void CallSheetTeamCard::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag without text is not accepted, so it shows no line. Whether the text names a row that
    // can move is left to onDrop.
    if (!event->mimeData()->hasText())
        return;
    event->acceptProposedAction();
    // The line stays along the top edge whichever half the pointer is over.
    if (onInsertChange)
        onInsertChange(CallSheetTeamInsert{m_rowId, true});
}

void CallSheetTeamCard::dragLeaveEvent(QDragLeaveEvent *)
{
    if (onInsertChange)
        onInsertChange(std::nullopt);
}

// Only the first text counts, and an empty list is passed on as no text. Without a callback the
// drop is refused. On a card 40 high, y = 19 drops before this row and y = 20 after it.
bool CallSheetTeamCard::acceptDrop(const QStringList &texts, qreal y)
{
    const std::optional<QString> text = texts.isEmpty() ? std::nullopt : std::optional<QString>(texts.first());
    return onDrop && onDrop(text, dropsBefore(y));
}

void CallSheetTeamCard::dropEvent(QDropEvent *event)
{
    const QString text = event->mimeData()->text();
    // An empty text becomes an empty list, so the callback receives no value instead of an empty
    // string.
    const QStringList texts = text.isEmpty() ? QStringList() : QStringList{text};
    if (acceptDrop(texts, event->position().y()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace orvo
