/*
 * Paints the evidence of one event as fixed-height rows and turns clicks, keys and menu actions on
 * them into requests for the owner to carry out. The model holds the items, the delegate draws
 * them, and the list works out which painted button a point meets. Buttons are not widgets:
 * painting, hit testing, tips and menu placement share the geometry of targetRect, so a change
 * there moves them together. Menu actions read the current row when triggered, so a row is made
 * current before its menu opens. Opening, downloading, editing and removing are signalled here,
 * not performed.
 */
#include "outcomes/views/OutcomesEvidenceList.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "outcomes/OutcomeRecordText.h"
#include "outcomes/views/OutcomesChrome.h"
#include "platform/json/IsoDateTime.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace orvo {

namespace {

// Row geometry in device-independent pixels, shared by the delegate and targetRect. The date has a
// fixed width, so the buttons before it line up from row to row whatever the date says.
constexpr int kRowSide = 16;
constexpr int kRowGap = 8;
constexpr int kRowIcon = 20;
constexpr int kRowButton = 20;
constexpr int kRowDate = 60;
constexpr int kRowEdge = 8;

QFont rowTypeFont() { return outcomesTracked(monoFont(8, FontWeight::Bold), 0.3); }
QFont rowTitleFont() { return interFont(12, FontWeight::Medium); }
QFont rowNoteFont() { return interFont(11); }
QFont rowGuestFont() { return outcomesTracked(monoFont(9), 0.2); }
QFont rowDateFont() { return outcomesTracked(monoFont(8), 0.2); }

// The colour is looked up at each call rather than kept, so a repaint takes what the palette gives
// at that moment.
QColor rowInk(palette::Name name)
{
    return palette::entry(name).current();
}

// Each break is swapped for one space, so the text keeps its length and positions while title,
// note and guest cannot force a line of their own.
QString rowOneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QChar::ParagraphSeparator, QLatin1Char(' '));
    return text;
}

// The text in two lines at most, the second cut with "…" where it goes on.
QStringList rowTwoLines(const QString &raw, const QFont &font, int width)
{
    // Breaks go before the layout sees the text, as a line separator would end a line early and
    // use up one of the two.
    const QString text = rowOneLine(raw);
    QStringList lines;
    // A narrow row can leave no room after the type and the buttons; no lines are returned then
    // and the title is left out.
    if (width <= 0)
        return lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's start and length are read, since it decides
        // where the line breaks.
        line.setLineWidth(width);
        if (!lines.isEmpty()) {
            // The second line takes all the text from its start, not just what the layout fitted
            // on it, so that the cut shows as "…". A title that would fill three lines gives its
            // first line and then the rest, elided to the width.
            lines.append(QFontMetrics(font).elidedText(text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// Day and short month in this computer's time zone, without the year, such as "5 Mar". A time that
// cannot be parsed gives an empty text, and the date's place stays blank.
QString rowDateText(const EvidenceItem &item)
{
    const std::optional<QDateTime> created = parseIsoDateTime(item.createdAt);
    return created ? QLocale().toString(created->toLocalTime(), QStringLiteral("d MMM")) : QString();
}

std::optional<QUrl> rowWebLink(const EvidenceItem &item)
{
    // Only web addresses open: a stored text never starts another program.
    if (item.evidenceType != QLatin1String("link"))
        return std::nullopt;
    // An address that outcomeWebLink turns down counts as no link. The open button, its tip and
    // the menu's open action all ask here, so they appear and vanish together.
    return outcomeWebLink(item.sourceUrl);
}

// An absent path and an empty one both mean there is no file, hence no download button and no
// download in the menu.
bool rowHasFile(const EvidenceItem &item)
{
    return item.storagePath && !item.storagePath->isEmpty();
}

// Draws a whole row from the item itself rather than from the model's roles, so it works with
// OutcomesEvidenceModel alone.
class EvidenceRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const auto *model = qobject_cast<const OutcomesEvidenceModel *>(index.model());
        // Leaves before save(), so the save and restore below stay paired.
        if (!model)
            return;
        const EvidenceItem &item = model->itemAt(index.row());
        const QRect rect = option.rect;
        painter->save();
        // A one-point gap of the page under each row parts it from the next.
        painter->fillRect(rect.adjusted(0, 0, 0, -1), palette::entry(palette::Name::mutedSurface).atOpacity(0.3).current());
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(rect, palette::hoverWash());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(palette::focusRing());
            // Moved in by half a pixel, the one-pixel outline falls on the row's own edge pixels
            // and is not cut off by the neighbouring rows.
            painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        const QFontMetrics typeMetrics(rowTypeFont());
        const QFontMetrics titleMetrics(rowTitleFont());
        const int top = rect.top() + kRowEdge;
        const int left = rect.left() + kRowSide;
        tintedSymbolIcon(item.symbolName(), palette::entry(palette::Name::textSecondary))
            .paint(painter, QRect(left, rect.center().y() - 7, kRowIcon, 14));

        // Buttons and date from the end; the texts take what is left.
        int textsRight = targetLeft(rect, item) - kRowGap;
        for (const EvidenceRowTarget target : {EvidenceRowTarget::open, EvidenceRowTarget::download, EvidenceRowTarget::menu}) {
            // An empty rectangle stands for a button the item does not offer. The same call
            // answers targetAt, so what is painted is what can be pressed.
            const QRect at = OutcomesEvidenceList::targetRect(rect, item, target);
            if (at.isEmpty())
                continue;
            const char *symbol = target == EvidenceRowTarget::open       ? "arrow.up.right.square"
                                 : target == EvidenceRowTarget::download ? "arrow.down.circle"
                                                                         : "ellipsis";
            const palette::Name tone = target == EvidenceRowTarget::menu ? palette::Name::textMuted
                                                                         : palette::Name::textSecondary;
            tintedSymbolIcon(QString::fromLatin1(symbol), palette::entry(tone)).paint(painter, at.adjusted(3, 3, -3, -3));
        }
        painter->setFont(rowDateFont());
        painter->setPen(outcomesTint(OutcomeTint::quaternary).current());
        const QRect dateRect(rect.right() - kRowSide - kRowDate, rect.top(), kRowDate, rect.height());
        painter->drawText(dateRect, Qt::AlignRight | Qt::AlignVCenter, rowDateText(item));

        // The texts start 44 from the row's left edge: 16 of side, 20 of icon and 8 of gap.
        int x = left + kRowIcon + kRowGap;
        const QString type = item.typeLabel();
        painter->setFont(rowTypeFont());
        painter->setPen(rowInk(palette::Name::textMuted));
        // The type takes its natural width and the title starts 4 after it, so titles of different
        // types do not start at the same place.
        const int typeWidth = typeMetrics.horizontalAdvance(type);
        // The box has the title's line height, not the type's own, so the smaller type sits
        // centred on the title's first line.
        painter->drawText(QRect(x, top, typeWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, type);
        const int titleLeft = x + typeWidth + 4;
        if (item.title && !item.title->isEmpty()) {
            painter->setFont(rowTitleFont());
            painter->setPen(rowInk(palette::Name::textPrimary));
            int y = top;
            for (const QString &line : rowTwoLines(*item.title, rowTitleFont(), textsRight - titleLeft)) {
                painter->drawText(QRect(titleLeft, y, textsRight - titleLeft, titleMetrics.height()),
                                  Qt::AlignLeft | Qt::AlignVCenter, line);
                y += titleMetrics.height();
            }
        }
        const QFontMetrics noteMetrics(rowNoteFont());
        const QFontMetrics guestMetrics(rowGuestFont());
        // The second line keeps its place below two title lines even when the title has one line
        // or none. This is the height rowHeight counts on; change both together.
        const int second = top + 2 * titleMetrics.height() + 2;
        const int lineHeight = std::max(noteMetrics.height(), guestMetrics.height());
        int guestWidth = 0;
        if (item.guestName) {
            // The 14 is the person icon of 10 and a gap of 4. Beside a note the guest may take
            // half the width, else all of it: with 300 to share, the name gets 300 / 2 - 14 = 136
            // with a note and 286 without.
            const int room = (textsRight - x) / (item.note && !item.note->isEmpty() ? 2 : 1) - 14;
            const QString guest = guestMetrics.elidedText(rowOneLine(*item.guestName), Qt::ElideRight, std::max(0, room));
            // Measured after the cut, so a short name takes less than its half and leaves the rest
            // to the note.
            guestWidth = guestMetrics.horizontalAdvance(guest) + 14;
            const int guestLeft = textsRight - guestWidth;
            tintedSymbolIcon(QStringLiteral("person.fill"), palette::entry(palette::Name::textMuted))
                .paint(painter, QRect(guestLeft, second + lineHeight / 2 - 5, 10, 10));
            painter->setFont(rowGuestFont());
            painter->setPen(rowInk(palette::Name::textMuted));
            painter->drawText(QRect(guestLeft + 14, second, guestWidth - 14, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              guest);
        }
        if (item.note && !item.note->isEmpty()) {
            // The note gets what the guest leaves, less one gap: of 300 with a guest of 80 it has
            // 300 - 80 - 8 = 212, and the full 300 without a guest. It never goes below zero in a
            // narrow row.
            const int width = std::max(0, textsRight - x - (guestWidth ? guestWidth + kRowGap : 0));
            painter->setFont(rowNoteFont());
            painter->setPen(rowInk(palette::Name::textSecondary));
            painter->drawText(QRect(x, second, width, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                              noteMetrics.elidedText(rowOneLine(*item.note), Qt::ElideRight, width));
        }
        painter->restore();
    }

    // The height is the same for each item whatever texts it has; fitHeight relies on this when it
    // sizes the list from one row height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), OutcomesEvidenceList::rowHeight()};
    }

    // Where the row's first painted button starts (the date when it has none).
    static int targetLeft(const QRect &rect, const EvidenceItem &item)
    {
        // Starts from the date's left edge and takes the leftmost button found. The menu button is
        // offered by each item, so the result lies at or before that button.
        int left = rect.right() - kRowSide - kRowDate;
        for (const EvidenceRowTarget target : {EvidenceRowTarget::open, EvidenceRowTarget::download, EvidenceRowTarget::menu}) {
            const QRect at = OutcomesEvidenceList::targetRect(rect, item, target);
            if (!at.isEmpty())
                left = std::min(left, at.left());
        }
        return left;
    }
};

} // namespace

// Absent and empty parts are skipped, so no stray commas are left: without a note the text reads
// "Link, Front page, Guest A".
QString evidenceItemWhose(const EvidenceItem &item)
{
    QStringList parts{item.typeLabel()};
    for (const std::optional<QString> &part : {item.title, item.note, item.guestName}) {
        if (part && !part->isEmpty())
            parts.append(*part);
    }
    return parts.join(QStringLiteral(", "));
}

void OutcomesEvidenceModel::setItems(const QList<EvidenceItem> &items)
{
    // Sizes are compared first because std::equal is given no end for the second list and would
    // read past it.
    const bool sameRows = items.size() == m_items.size()
                          && std::equal(items.cbegin(), items.cend(), m_items.cbegin(),
                                        [](const EvidenceItem &a, const EvidenceItem &b) { return a.id == b.id; });
    if (sameRows) {
        // Covers two empty lists as well, so the dataChanged below has at least one row to name.
        if (items == m_items)
            return;
        m_items = items;
        // Rows changed in place keep their indexes, so the view holds on to its current row. The
        // reset below drops it, and OutcomesEvidenceList::setItems brings it back.
        emit dataChanged(index(0), index(int(m_items.size()) - 1));
        return;
    }
    beginResetModel();
    m_items = items;
    endResetModel();
}

// A linear search giving the first row with this id, or nothing when the item has left the list.
std::optional<int> OutcomesEvidenceModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return int(row);
    }
    return std::nullopt;
}

int OutcomesEvidenceModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a row has no children, so a valid parent counts none.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant OutcomesEvidenceModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const EvidenceItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // An item without a title is named by its type, so that the row still has a text.
        return item.title.value_or(item.typeLabel());
    case Qt::AccessibleTextRole:
        return evidenceItemWhose(item);
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Return opens its actions");
    default:
        return {};
    }
}

OutcomesEvidenceList::OutcomesEvidenceList(QWidget *parent)
    : RowMenuList(parent)
    , m_model(new OutcomesEvidenceModel(this))
{
    setObjectName(QStringLiteral("evidenceList"));
    setAccessibleName(QStringLiteral("Evidence"));
    setModel(m_model);
    setItemDelegate(new EvidenceRowDelegate(this));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("evidenceMenu"));
    m_menu->setToolTipsVisible(true);
    m_open = m_menu->addAction(QStringLiteral("Open link"));
    m_open->setObjectName(QStringLiteral("evidenceOpen"));
    m_download = m_menu->addAction(QStringLiteral("Download file"));
    m_download->setObjectName(QStringLiteral("evidenceDownload"));
    m_edit = m_menu->addAction(QStringLiteral("Edit"));
    m_edit->setObjectName(QStringLiteral("evidenceEdit"));
    m_remove = m_menu->addAction(QStringLiteral("Remove"));
    m_remove->setObjectName(QStringLiteral("evidenceRemove"));
    // Makes one handler per action. It asks for the current item when the action is triggered, not
    // when it is connected, so a single menu serves all the rows; with no current row nothing is
    // sent. The item is a copy, so a receiver may replace the list while it handles the signal.
    const auto onCurrent = [this](void (OutcomesEvidenceList::*signal)(const EvidenceItem &)) {
        return [this, signal] {
            if (const std::optional<EvidenceItem> item = currentItem())
                emit(this->*signal)(*item);
        };
    };
    connect(m_open, &QAction::triggered, this, onCurrent(&OutcomesEvidenceList::openRequested));
    connect(m_download, &QAction::triggered, this, onCurrent(&OutcomesEvidenceList::downloadRequested));
    connect(m_edit, &QAction::triggered, this, onCurrent(&OutcomesEvidenceList::editRequested));
    connect(m_remove, &QAction::triggered, this, onCurrent(&OutcomesEvidenceList::removeRequested));
    // Runs last, as the height depends on the model set above.
    fitHeight();
}

// Edge, two title lines, 2 of gap, the taller of note and guest, edge. With a title line of 15 and
// a second line of 14 that is 8 + 30 + 2 + 14 + 8 = 62. It must agree with the positions used in
// paint.
int OutcomesEvidenceList::rowHeight()
{
    const int second = std::max(QFontMetrics(rowNoteFont()).height(), QFontMetrics(rowGuestFont()).height());
    return kRowEdge + 2 * QFontMetrics(rowTitleFont()).height() + 2 + second + kRowEdge;
}

void OutcomesEvidenceList::setItems(const QList<EvidenceItem> &items)
{
    // The keys stay on their item through a reload.
    const std::optional<EvidenceItem> current = currentItem();
    m_model->setItems(items);
    // After a change in place the index is still valid and is left alone. After a reset the item
    // is looked up by its id, as its row may have moved; if it is gone, no row is current.
    if (current && !currentIndex().isValid()) {
        // NoUpdate moves the current row without selecting it.
        if (const std::optional<int> row = m_model->rowOf(current->id))
            selectionModel()->setCurrentIndex(m_model->index(*row), QItemSelectionModel::NoUpdate);
    }
    // Needed after each change, as the number of rows may differ.
    fitHeight();
}

void OutcomesEvidenceList::fitHeight()
{
    fitHeightToRows(rowHeight());
}

// Returns a copy, so the result outlives a later setItems.
std::optional<EvidenceItem> OutcomesEvidenceList::currentItem() const
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return std::nullopt;
    return m_model->itemAt(index.row());
}

// Buttons are laid out from the right: menu, download, open. In a row from 0 to 599 the menu
// starts at 495, the download at 467 and the open at 439.
QRect OutcomesEvidenceList::targetRect(const QRect &row, const EvidenceItem &item, EvidenceRowTarget target)
{
    if (target == EvidenceRowTarget::row)
        return row;
    const int y = row.center().y() - kRowButton / 2;
    int right = row.right() - kRowSide - kRowDate - kRowGap;
    const QRect menu(right - kRowButton, y, kRowButton, kRowButton);
    if (target == EvidenceRowTarget::menu)
        return menu;
    right = menu.left() - kRowGap;
    const QRect download = rowHasFile(item) ? QRect(right - kRowButton, y, kRowButton, kRowButton) : QRect();
    if (target == EvidenceRowTarget::download)
        return download;
    // The open button moves into the download's place when there is no file, so in the same row it
    // starts at 467 instead of 439.
    if (!download.isEmpty())
        right = download.left() - kRowGap;
    return rowWebLink(item) ? QRect(right - kRowButton, y, kRowButton, kRowButton) : QRect();
}

EvidenceRowTarget OutcomesEvidenceList::targetAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    // A point below the last row also answers row, which has no action of its own; callers check
    // the index themselves.
    if (!index.isValid())
        return EvidenceRowTarget::row;
    const QRect row = visualRect(index);
    const EvidenceItem &item = m_model->itemAt(index.row());
    for (const EvidenceRowTarget target : {EvidenceRowTarget::open, EvidenceRowTarget::download, EvidenceRowTarget::menu}) {
        // Targets the item does not offer have an empty rectangle, which contains no point, so
        // they need no check here.
        if (targetRect(row, item, target).contains(point))
            return target;
    }
    return EvidenceRowTarget::row;
}

void OutcomesEvidenceList::openMenu(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row);
    // Must come before the menu shows: its actions act on the current row, not on the row passed
    // in.
    setCurrentIndex(index);
    const EvidenceItem &item = m_model->itemAt(row);
    const std::optional<QUrl> link = rowWebLink(item);
    // The menu is shared, so visibility and text are set anew at each opening; otherwise they
    // would still be those of the row opened before.
    m_open->setVisible(link.has_value());
    m_open->setText(link ? QStringLiteral("Open ") + link->host() : QStringLiteral("Open link"));
    m_download->setVisible(rowHasFile(item));
    const QRect at = targetRect(visualRect(index), item, EvidenceRowTarget::menu);
    // popup() returns at once, and the chosen action arrives later through its triggered signal.
    // The rectangle is in the viewport's coordinates, so it is the viewport that maps it.
    m_menu->popup(viewport()->mapToGlobal(at.bottomLeft()));
}

void OutcomesEvidenceList::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Remembers where a left press landed. Another button or a press outside the rows clears it,
    // so an earlier press cannot be completed by mistake.
    m_pressed = index.isValid() && event->button() == Qt::LeftButton
                    ? std::optional(std::pair{index.row(), targetAt(event->position().toPoint())})
                    : std::nullopt;
}

void OutcomesEvidenceList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    // Taken and cleared in one step, so one press leads to one action at most, also when this
    // release does nothing.
    const std::optional<std::pair<int, EvidenceRowTarget>> pressed = std::exchange(m_pressed, std::nullopt);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Press and release must meet the same target of the same row. Pressing download and sliding
    // off to the menu button before letting go does nothing.
    if (!pressed || !index.isValid() || index.row() != pressed->first
        || targetAt(event->position().toPoint()) != pressed->second)
        return;
    setCurrentIndex(index);
    // A copy rather than a reference, because a receiver of the signals below may call setItems
    // and replace the model's items.
    const EvidenceItem item = m_model->itemAt(index.row());
    switch (pressed->second) {
    case EvidenceRowTarget::open:
        emit openRequested(item);
        break;
    case EvidenceRowTarget::download:
        emit downloadRequested(item);
        break;
    case EvidenceRowTarget::menu:
        openMenu(index.row());
        break;
    case EvidenceRowTarget::row:
        break;
    }
}

bool OutcomesEvidenceList::viewportEvent(QEvent *event)
{
    // Tips belong to the painted buttons, not to the row, so they are worked out from the point
    // here instead of coming from the model.
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (index.isValid()) {
            const EvidenceItem &item = m_model->itemAt(index.row());
            switch (targetAt(help->pos())) {
            case EvidenceRowTarget::open:
                tip = rowWebLink(item) ? rowWebLink(item)->host() : QString();
                break;
            case EvidenceRowTarget::download:
                tip = QStringLiteral("Download file");
                break;
            case EvidenceRowTarget::menu:
                tip = QStringLiteral("Evidence actions");
                break;
            case EvidenceRowTarget::row:
                break;
            }
        }
        // An empty tip also takes away one still showing from a button the pointer has just left.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), viewport());
        // The event ends here, so the view does not go on to show a tip of its own.
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace orvo
