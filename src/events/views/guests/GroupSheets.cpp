/*
 * Builds two sheets over a guest list: one adds an existing group to an event, the other saves the
 * event's guests as a new group. Each sheet creates a model as its child, sends user input to it,
 * and repaints its state in sync(), which runs on the model's changed signal and on the store's.
 * The constructors call sync() last, because it touches widgets made before it. Leaving by the
 * close or cancel button goes through requestClose(), which a running add or save can refuse,
 * while the model's finished signal asks for closing directly.
 */
#include "events/views/guests/GroupSheets.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoSegmentedControl.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ActionText.h"
#include "design/kit/FieldText.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/surfaces/FocusRing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/guestlist/GroupSheetModels.h"
#include "events/views/EventsViewKit.h"
#include "events/views/guests/GuestCells.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

namespace group_sheets_detail {

// One group of the list: a marker, the name and description, the count; the
// whole row takes the click.
class GroupChoiceRow final : public QAbstractButton
{
public:
    // The selection is fixed at construction and has no setter: a row shows a new state only by
    // being replaced, which AddGroupSheet::sync() does on every change.
    GroupChoiceRow(const GroupSummary &group, bool selected, QWidget *parent)
        : QAbstractButton(parent)
        , m_group(group)
        , m_selected(selected)
    {
        setObjectName(QStringLiteral("groupRow"));
        setCursor(Qt::PointingHandCursor);
        // It paints no focus of its own; the ring runs inside, the row fills the list.
        attachFocusRing(this, {4, -2});
        // This test must match the one in paintEvent(). With 8 px taken off at top and bottom, 48
        // leaves 32 px for two lines of 16, and 36 leaves 20 px for the name alone.
        setFixedHeight(group.description && !group.description->isEmpty() ? 48 : 36);
        // The row paints the name itself; its text names it, an "&" as typed.
        setText(plainActionText(group.name));
        // Accessible names are not parsed for mnemonics, so the raw name goes in here, unlike the
        // button text above.
        setAccessibleName(group.name);
    }

    const QUuid &groupId() const noexcept { return m_group.id; }

    // The row as plain text, for rowTexts(): a chosen group "Press" with 12 members gives "(x)
    // Press 12 members". An unknown member count reads as 0, as it does in the painted row.
    QString summary() const
    {
        return (m_selected ? QStringLiteral("(x) ") : QStringLiteral("( ) ")) + m_group.name + u' '
            + QString::number(m_group.memberCount.value_or(0)) + QStringLiteral(" members");
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_selected)
            painter.fillRect(rect(), atOpacity(ec::green().current(), 0.06));
        const QRectF inner = QRectF(rect()).adjusted(16, 8, -16, -8);
        // A 14 px circle centred on the row's height, so it sits between the two lines when there
        // is a description.
        const QRectF marker(inner.left(), inner.center().y() - 7, 14, 14);
        const QColor markColor = (m_selected ? ec::green() : ec::mutedGrey()).current();
        painter.setPen(QPen(markColor, 1.4));
        painter.setBrush(m_selected ? QBrush(markColor) : Qt::NoBrush);
        painter.drawEllipse(marker.adjusted(1, 1, -1, -1));
        // The tick is drawn in the sheet's background colour, over the disc just filled with
        // green; drawn before the disc, it would be covered.
        if (m_selected) {
            painter.setPen(QPen(ec::background().current(), 1.6));
            painter.drawPolyline(QList<QPointF>{marker.center() + QPointF(-3, 0), marker.center() + QPointF(-1, 2.5),
                                                marker.center() + QPointF(3.5, -2.5)});
        }
        const QString count = QString::number(m_group.memberCount.value_or(0)) + QStringLiteral(" members");
        const QFont countFont = withTracking(monoFont(10), 0.2);
        // The count is measured first because the name and description get only the width it
        // leaves over.
        const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
        // The 16 is two gaps of 8 px, after the marker and before the count. In a row 480 wide
        // with a count of 60, inner runs from 16 to 464, the texts start at 38 and are 448 - 14 -
        // 16 - 60 = 358 wide, so they end at 396, and the count's glyphs start at 404.
        const QRectF texts(marker.right() + 8, inner.top(), inner.width() - marker.width() - 16 - countWidth,
                           inner.height());
        const bool described = m_group.description && !m_group.description->isEmpty();
        painter.setFont(interFont(12, FontWeight::Medium));
        painter.setPen(ec::ink().current());
        const QFontMetricsF nameMetrics(painter.font());
        // With a description the name is centred in the upper half and the description in the
        // lower; without one the name is centred on the full height. Names that are too long end
        // in an ellipsis instead of running under the count.
        painter.drawText(QRectF(texts.left(), texts.top(), texts.width(), described ? texts.height() / 2 : texts.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         nameMetrics.elidedText(m_group.name, Qt::ElideRight, texts.width()));
        if (described) {
            painter.setFont(withTracking(monoFont(10), 0.2));
            painter.setPen(ec::secondary().current());
            painter.drawText(QRectF(texts.left(), texts.center().y(), texts.width(), texts.height() / 2),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             QFontMetricsF(painter.font()).elidedText(*m_group.description, Qt::ElideRight, texts.width()));
        }
        painter.setFont(countFont);
        painter.setPen(ec::tertiary().current());
        // The extra 2 px extend the rectangle to the left only, so the count stays flush with the
        // right edge and has a little room beyond its measured width.
        painter.drawText(QRectF(inner.right() - countWidth - 2, inner.top(), countWidth + 2, inner.height()),
                         Qt::AlignRight | Qt::AlignVCenter, count);
    }

private:
    // Held by value, so the row can still paint and report its id after the store's list of groups
    // has been replaced.
    GroupSummary m_group;
    bool m_selected = false;
};

} // namespace group_sheets_detail

using namespace group_sheets_detail;

// --- add group ---

AddGroupSheet::AddGroupSheet(EventsState &state, QUuid eventId, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_model(new AddGroupModel(state, eventId, this))
{
    setObjectName(QStringLiteral("addGroupSheet"));
    setFixedSize(480, 450);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QAbstractButton *close = nullptr;
    QWidget *header = guestSheetHeader(QStringLiteral("ADD GROUP"), QStringLiteral("// ADD_GROUP_TO_GUEST_LIST"),
                                       ec::green(), this, &close);
    connect(close, &QAbstractButton::clicked, this, &AddGroupSheet::requestClose);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    const SheetRowList list = sheetRowList(this);
    // The group rows get a layout of their own inside the list's, so sync() can empty it without
    // removing anything else the list holds.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    list.rows->insertLayout(0, m_rows);
    column->addWidget(list.scroll, 1);
    // The sheet's size is fixed and the list is the item with stretch, so this line takes its
    // height from the list when it appears.
    m_failure = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::alertRed(), this,
                            QStringLiteral("failureLine"));
    m_failure->setWordWrap(true);
    m_failure->setContentsMargins(24, 8, 24, 8);
    m_failure->hide();
    column->addWidget(m_failure);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    const SheetButtonRow buttons = sheetButtonBar(footer);
    QHBoxLayout *footerRow = buttons.row;
    footerRow->setContentsMargins(24, 24, 24, 24);
    // Qt tries shortcuts before it delivers the key press, so Escape arrives at requestClose() and
    // its lock check rather than at a surrounding dialog's own Escape handling.
    buttons.cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(buttons.cancel, &QAbstractButton::clicked, this, &AddGroupSheet::requestClose);
    m_spinner = guestSheetSpinner(footer);
    footerRow->addWidget(m_spinner);
    m_result = themedLabel(QString(), withTracking(monoFont(12, FontWeight::Bold), 0.2), ec::green(), footer,
                           QStringLiteral("resultLine"));
    footerRow->addWidget(m_result);
    auto *add = new OrvoPrimaryButton(QString(), footer);
    add->setObjectName(QStringLiteral("addGroupButton"));
    // A button's shortcut works only while the button is visible and enabled. sync() hides it
    // during an add and once there is a result, so Return cannot start a second add then.
    add->setShortcut(QKeySequence(Qt::Key_Return));
    m_add = add;
    connect(add, &QAbstractButton::clicked, m_model, &AddGroupModel::add);
    footerRow->addWidget(add);
    column->addWidget(footer);

    connect(m_model, &AddGroupModel::changed, this, &AddGroupSheet::sync);
    // Signal to signal, past requestClose(): the model has ended its work, so the lock is not
    // asked.
    connect(m_model, &AddGroupModel::finished, this, &AddGroupSheet::closeRequested);
    // The groups listed live in the store and not in the model, so its changes must rebuild the
    // rows too.
    connect(&state, &WorkspaceStore::changed, this, &AddGroupSheet::sync);
    // The first call gives the add button its caption and hides the footer parts that do not apply
    // yet.
    sync();
}

void AddGroupSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, but the model is told once. The flag is set before the
    // call, so a show event arriving during appear() does not repeat it.
    if (!m_appeared) {
        m_appeared = true;
        m_model->appear();
    }
}

void AddGroupSheet::paintEvent(QPaintEvent *)
{
    // The colour is looked up at each paint, so after a theme change a repaint is enough.
    QPainter(this).fillRect(rect(), ec::background().current());
}

void AddGroupSheet::sync()
{
    if (!m_state)
        return;
    // The rows are built anew on every change: the one the operator is on
    // takes the focus back in the new list, or Space on a row would leave
    // the keyboard nowhere.
    std::optional<QUuid> focusedGroup;
    Qt::FocusReason focusReason = Qt::OtherFocusReason;
    // This must be read before the old rows are hidden, since hiding the focused widget moves the
    // focus away. The ancestor check leaves out rows that belong to another sheet. The cast is
    // dynamic_cast because GroupChoiceRow has no Q_OBJECT for qobject_cast to use.
    if (auto *row = dynamic_cast<GroupChoiceRow *>(QApplication::focusWidget());
        row && m_rows->parentWidget()->isAncestorOf(row)) {
        focusedGroup = row->groupId();
        // Passing the Tab reason on keeps a visible ring visible on the new row; otherwise a
        // neutral reason is used.
        if (showsFocusRing(row))
            focusReason = Qt::TabFocusReason;
    }
    // takeAt() hands over the item but not its widget, so each is disposed of separately. The
    // spacing under the loading spinner is an item without a widget.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of sight at once; deleted later, since a click inside it may be running.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget *host = m_rows->parentWidget();
    // Loading comes first: while it lasts, groups already in the store are not listed, and an
    // empty store is not reported as having none.
    if (m_model->isLoadingGroups()) {
        auto *spinner = guestSheetSpinner(host);
        spinner->setObjectName(QStringLiteral("groupsLoading"));
        m_rows->addWidget(spinner, 0, Qt::AlignHCenter);
        m_rows->addSpacing(32);
    } else if (m_state->availableGroups.isEmpty()) {
        auto *empty = themedLabel(QStringLiteral("// NO_GROUPS \u2014 Create groups in Directory first."),
                                  withTracking(monoFont(11), 0.2), ec::tertiary(), host, QStringLiteral("noGroups"));
        empty->setContentsMargins(32, 32, 32, 32);
        m_rows->addWidget(empty);
    } else {
        for (const GroupSummary &group : std::as_const(m_state->availableGroups)) {
            auto *row = new GroupChoiceRow(group, m_model->selectedGroupId() == group.id, host);
            // The click comes long after this loop, when the reference into the store's list may
            // no longer hold, so the handler captures a copy of the id.
            const QUuid id = group.id;
            connect(row, &QAbstractButton::clicked, m_model, [model = QPointer<AddGroupModel>(m_model), id] {
                if (model)
                    model->toggle(id);
            });
            m_rows->addWidget(row);
            // A new child of a visible parent is not visible until it is shown, and the layout
            // does that later, so show() has to come before setFocus(). If the focused group has
            // left the list, no row matches and none takes the focus.
            if (focusedGroup == group.id && isVisible()) {
                row->show();
                row->setFocus(focusReason);
            }
            auto *divider = themedDivider(host);
            divider->setContentsMargins(16, 0, 0, 0);
            m_rows->addWidget(divider);
        }
    }
    // The footer shows one of three things: the spinner while adding, then the result if there is
    // one, otherwise the add button.
    m_spinner->setVisible(m_model->isAdding());
    m_result->setVisible(!m_model->isAdding() && m_model->resultMessage().has_value());
    // A result "3 ADDED" reads "[ 3 ADDED ]". Without a result the brackets are still set, but on
    // a hidden label, so readers must check that it is hidden before using its text.
    m_result->setText(QStringLiteral("[ ") + m_model->resultMessage().value_or(QString()) + QStringLiteral(" ]"));
    m_add->setVisible(!m_model->isAdding() && !m_model->resultMessage());
    m_add->setText(m_model->addCaption());
    m_add->setEnabled(m_model->selectedGroupId().has_value());
    m_failure->setVisible(m_model->failure().has_value());
    m_failure->setText(m_model->failure().value_or(QString()));
}

QStringList AddGroupSheet::rowTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_rows->count(); ++i) {
        // This is null for a spacing item; both casts accept null and the last branch tests for
        // it.
        QWidget *widget = m_rows->itemAt(i)->widget();
        if (auto *row = dynamic_cast<GroupChoiceRow *>(widget))
            texts.append(row->summary());
        else if (auto *label = qobject_cast<QLabel *>(widget))
            texts.append(label->text());
        else if (widget && widget->objectName() == QStringLiteral("groupsLoading"))
            texts.append(QStringLiteral("(loading)"));
    }
    return texts;
}

// The pointers are good only until the next sync(), which hides these rows and schedules their
// deletion. Reading the layout, not the host's children, leaves out old rows still waiting to be
// deleted.
QList<QAbstractButton *> AddGroupSheet::groupRows() const
{
    QList<QAbstractButton *> rows;
    for (int i = 0; i < m_rows->count(); ++i) {
        if (auto *row = dynamic_cast<GroupChoiceRow *>(m_rows->itemAt(i)->widget()))
            rows.append(row);
    }
    return rows;
}

QString AddGroupSheet::footerText() const
{
    if (m_model->isAdding())
        return QStringLiteral("(adding)");
    // isHidden() reports what sync() set on the label itself; isVisible() would also be false
    // whenever the sheet is not on screen.
    if (!m_result->isHidden())
        return m_result->text();
    return m_add->text();
}

QString AddGroupSheet::failureText() const
{
    return m_failure->isHidden() ? QString() : m_failure->text();
}

// --- save as group ---

SaveAsGroupSheet::SaveAsGroupSheet(EventsState &state, EventRow event, QWidget *parent)
    : QWidget(parent)
    , m_state(&state)
    , m_model(new SaveAsGroupModel(state, std::move(event), this))
{
    setObjectName(QStringLiteral("saveAsGroupSheet"));
    // Only the width is fixed, so the height can follow the wrapped summary, error and success
    // lines.
    setFixedWidth(460);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(24);

    const SheetHeader header = sheetHeader(QStringLiteral("// SAVE_AS_GROUP"), QStringLiteral("SAVE AS GROUP"), this);
    connect(header.close, &QAbstractButton::clicked, this, &SaveAsGroupSheet::requestClose);
    column->addWidget(header.widget);

    auto *form = new QVBoxLayout;
    form->setSpacing(8);
    const auto caption = [this](const QString &text) {
        return themedLabel(text, withTracking(monoFont(10, FontWeight::Bold), 0.5), ec::tertiary(), this);
    };
    const auto field = [this](const QString &placeholder, const QString &name) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setPlaceholderText(placeholder);
        edit->setFont(interFont(13));
        edit->setTextMargins(10, 10, 10, 10);
        styleGuestField(edit, ec::ink(), ec::surface());
        return edit;
    };
    form->addWidget(caption(QStringLiteral("NAME")));
    m_name = field(QStringLiteral("Group name"), QStringLiteral("groupName"));
    showFieldText(*m_name, m_model->name());
    form->addWidget(m_name);
    form->addSpacing(4);
    form->addWidget(caption(QStringLiteral("DESCRIPTION")));
    m_description = field(QStringLiteral("Optional description"), QStringLiteral("groupDescription"));
    form->addWidget(m_description);
    form->addSpacing(4);
    form->addWidget(caption(QStringLiteral("INCLUDE")));
    m_include = new OrvoSegmentedControl(this);
    m_include->setObjectName(QStringLiteral("includePicker"));
    m_include->setItems({{QVariant(0), QStringLiteral("ALL"), {}}, {QVariant(1), QStringLiteral("CONFIRMED ONLY"), {}}});
    // The picker is connected to the model further down, so this choice is not passed on: the
    // sheet relies on the model starting with all guests as well.
    m_include->setSelection(QVariant(0));
    form->addWidget(m_include, 0, Qt::AlignLeft);
    form->addSpacing(4);
    m_summary = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::secondary(), this,
                            QStringLiteral("summaryLine"));
    m_summary->setWordWrap(true);
    form->addWidget(m_summary);
    auto *note = themedLabel(QStringLiteral("This is a group of contacts, not a snapshot of tonight. RSVP, dietary and "
                                            "+1s stay on the event. Reuse it from Add Group."),
                             withTracking(monoFont(9), 0.2), ec::tertiary(), this);
    note->setWordWrap(true);
    form->addWidget(note);
    column->addLayout(form);
    m_error = themedLabel(QString(), withTracking(monoFont(11), 0.2), ec::alertRed(), this, QStringLiteral("errorLine"));
    m_error->setWordWrap(true);
    m_error->hide();
    column->addWidget(m_error);

    const SheetButtonRow buttons = sheetButtonRow(this);
    QHBoxLayout *footer = buttons.row;
    buttons.cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(buttons.cancel, &QAbstractButton::clicked, this, &SaveAsGroupSheet::requestClose);
    m_spinner = guestSheetSpinner(this);
    footer->addWidget(m_spinner);
    m_success = themedLabel(QString(), withTracking(monoFont(11, FontWeight::Bold), 0.2), ec::green(), this,
                            QStringLiteral("successLine"));
    m_success->setWordWrap(true);
    // Inside the margins the sheet is 460 - 48 = 412 px wide, so this limit leaves 152 px for the
    // cancel button and the gaps; longer messages wrap.
    m_success->setMaximumWidth(260);
    m_success->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footer->addWidget(m_success);
    auto *save = new OrvoPrimaryButton(QStringLiteral("[ SAVE AS GROUP ]"), this);
    save->setObjectName(QStringLiteral("saveGroup"));
    save->setShortcut(QKeySequence(Qt::Key_Return));
    m_save = save;
    footer->addWidget(save);
    column->addLayout(footer);

    // textEdited is emitted for the user's typing and not for text set by code, so the name filled
    // in above is not sent back to the model as an edit.
    connect(m_name, &QLineEdit::textEdited, m_model, &SaveAsGroupModel::setName);
    connect(m_description, &QLineEdit::textEdited, m_model, &SaveAsGroupModel::setDescription);
    connect(m_include, &OrvoSegmentedControl::selectionChanged, this, [this](const QVariant &value) {
        // Only 1 means confirmed guests; any other value, an invalid variant included, falls back
        // to all.
        m_model->setInclude(value.toInt() == 1 ? SaveAsGroupModel::Include::confirmed : SaveAsGroupModel::Include::all);
    });
    connect(save, &QAbstractButton::clicked, m_model, &SaveAsGroupModel::save);
    connect(m_model, &SaveAsGroupModel::changed, this, &SaveAsGroupSheet::sync);
    connect(m_model, &SaveAsGroupModel::finished, this, &SaveAsGroupSheet::closeRequested);
    connect(&state, &WorkspaceStore::changed, this, &SaveAsGroupSheet::sync);
    sync();
}

void SaveAsGroupSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ec::background().current());
}

void SaveAsGroupSheet::chooseInclude(int index)
{
    // Moves the picker and does not call the model itself. 0 is ALL and 1 is CONFIRMED ONLY, the
    // values given to the items in the constructor.
    m_include->setSelection(QVariant(index));
}

void SaveAsGroupSheet::sync()
{
    // Unlike the other sheet's sync(), this updates standing widgets. It leaves the name and
    // description fields alone, so the caret and text are not disturbed when each keystroke
    // reaches the model.
    m_summary->setText(m_model->summary());
    m_error->setVisible(m_model->errorMessage().has_value());
    m_error->setText(m_model->errorMessage().value_or(QString()));
    m_spinner->setVisible(m_model->isSaving());
    m_success->setVisible(!m_model->isSaving() && m_model->successMessage().has_value());
    m_success->setText(m_model->successMessage().value_or(QString()));
    // Hiding the button during a save and after success also switches off its Return shortcut.
    m_save->setVisible(!m_model->isSaving() && !m_model->successMessage());
    m_save->setEnabled(m_model->canSave());
}

QString SaveAsGroupSheet::summaryText() const
{
    return m_summary->text();
}

QString SaveAsGroupSheet::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

QString SaveAsGroupSheet::successText() const
{
    return m_success->isHidden() ? QString() : m_success->text();
}

// --- the locks ---

namespace {

// The sheet's own way out meets the one refusal every way out of a locked
// sheet meets, through its host; on its own it only stays.
bool groupSheetStays(QWidget &sheet, const SheetLock &lock)
{
    const auto *dialog = qobject_cast<const QDialog *>(sheet.window());
    SheetHost *host = dialog ? SheetHost::of(*dialog) : nullptr;
    // True means the sheet stays open. Inside a dialog with a host the host decides; in any other
    // window, or in a dialog without a host, the lock's own answer counts.
    return host ? host->refuseCloseIfLocked() : lock.refusesClose();
}

} // namespace

bool AddGroupSheet::refusesClose() const
{
    // The lock covers only the running add; once a result or failure is shown the sheet can be
    // left.
    return m_model->isAdding();
}

void AddGroupSheet::requestClose()
{
    // The sheet is passed twice because it is both the widget whose window is searched for a host
    // and the lock asked when there is none.
    if (!groupSheetStays(*this, *this))
        emit closeRequested();
}

bool SaveAsGroupSheet::refusesClose() const
{
    return m_model->isSaving();
}

void SaveAsGroupSheet::requestClose()
{
    if (!groupSheetStays(*this, *this))
        emit closeRequested();
}

} // namespace orvo
