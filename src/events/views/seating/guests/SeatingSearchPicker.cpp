#include "events/views/seating/guests/SeatingSearchPicker.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

// The card's side margins, which the search field and the rows share.
constexpr int kPickerSideMargin = 24;

// The list asks for its full height and gives it up down to its least
// (about two rows) where the window shows less of the card: the search and
// the buttons stay in view, the rows scroll.
class SeatingPickerList final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        return QSize(QScrollArea::sizeHint().width(), SeatingSearchPicker::kListHeight);
    }
    QSize minimumSizeHint() const override
    {
        return QSize(QScrollArea::minimumSizeHint().width(), SeatingSearchPicker::kLeastListHeight);
    }
};

} // namespace

SeatingSearchPicker::SeatingSearchPicker(Parts parts, std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_parts(std::move(parts))
    , m_onClose(std::move(onClose))
{
    setObjectName(m_parts.card);
    if (!m_parts.accessibleName.isEmpty())
        setAccessibleName(m_parts.accessibleName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 24, 24, 24);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(themedLabel(m_parts.title, withTracking(monoFont(11, FontWeight::Bold), 0.2),
                                        palette::entry(palette::Name::textPrimary), header, m_parts.titleName));
    auto *subject = themedLabel(m_parts.subject, withTracking(monoFont(10), 0.2), palette::entry(palette::Name::textMuted),
                                header, m_parts.subjectName);
    // A guest's name or a seat's label as the event holds it.
    subject->setTextFormat(Qt::PlainText);
    headerColumn->addWidget(subject);
    column->addWidget(header);

    auto *searchHolder = new QWidget(this);
    auto *searchRow = new QHBoxLayout(searchHolder);
    searchRow->setContentsMargins(kPickerSideMargin, 0, kPickerSideMargin, 16);
    auto *frame = new SeatingGuestPlate(palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 3,
                                        searchHolder);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(kTextInset, 8, kTextInset, 8);
    m_search = seatingGuestSearchField(frame, m_parts.searchName);
    if (!m_parts.searchPlaceholder.isEmpty())
        m_search->setPlaceholderText(m_parts.searchPlaceholder);
    if (!m_parts.searchAccessibleName.isEmpty())
        m_search->setAccessibleName(m_parts.searchAccessibleName);
    frameRow->addWidget(m_search);
    searchRow->addWidget(frame);
    column->addWidget(searchHolder);

    // The rows line up with the search field: the same side margins, and
    // their text at the field's own text inset.
    auto *listHolder = new QWidget(this);
    auto *listRow = new QHBoxLayout(listHolder);
    listRow->setContentsMargins(kPickerSideMargin, 0, kPickerSideMargin, 0);
    m_scroll = new SeatingPickerList(listHolder);
    shapeSeatingGuestScrollArea(*m_scroll, m_parts.listName);
    m_scroll->setMinimumHeight(kLeastListHeight);
    m_scroll->setMaximumHeight(kListHeight);
    m_scroll->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    listRow->addWidget(m_scroll);
    column->addWidget(listHolder);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    const SheetButtonRow buttons = sheetButtonBar(footer, SheetButtonsPlacement::trailing, m_parts.cancelName);
    buttons.row->setContentsMargins(24, 24, 24, 24);
    m_cancel = buttons.cancel;
    column->addWidget(footer);

    m_search->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        rebuildList();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
}

void SeatingSearchPicker::setWriteRefusal(std::optional<QString> refusal)
{
    if (m_refusal == refusal)
        return;
    m_refusal = std::move(refusal);
    for (const QString &name : std::as_const(m_parts.refusedRows)) {
        for (QWidget *row : findChildren<QWidget *>(name))
            setWriteControlState(*row, true, m_refusal);
    }
}

SeatingLazyColumn *SeatingSearchPicker::newList() const
{
    return new SeatingLazyColumn(m_scroll);
}

void SeatingSearchPicker::showList(SeatingLazyColumn *list) const
{
    // The entries' arrow keys rise to the list before its scroll area.
    list->installEventFilter(const_cast<SeatingSearchPicker *>(this));
    list->finish();
    seatingGuestReplaceList(m_scroll, list);
}

void SeatingSearchPicker::addEmptyNote(SeatingLazyColumn &list, int kind, const QString &text, const QString &objectName)
{
    list.add(kind, [text, objectName](QWidget *parent) {
        auto *label = themedLabel(text, withTracking(monoFont(10), 0.2),
                                  palette::entry(palette::Name::textMuted).atOpacity(0.5), parent, objectName);
        label->setAlignment(Qt::AlignCenter);
        label->setContentsMargins(16, 16, 16, 16);
        return label;
    });
}

QList<QWidget *> SeatingSearchPicker::entries() const
{
    QList<QWidget *> out;
    QWidget *list = m_scroll->widget();
    if (!list)
        return out;
    for (QWidget *child : list->findChildren<QWidget *>()) {
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(list))
            out.append(child);
    }
    // Rows are built as they come into view, not in their order.
    std::stable_sort(out.begin(), out.end(), [list](QWidget *a, QWidget *b) {
        return a->mapTo(list, QPoint(0, 0)).y() < b->mapTo(list, QPoint(0, 0)).y();
    });
    return out;
}

bool SeatingSearchPicker::focusEntry(int index)
{
    const QList<QWidget *> all = entries();
    if (index < 0 || index >= all.size())
        return false;
    m_scroll->ensureWidgetVisible(all[index], 0, 0);
    all[index]->setFocus(Qt::TabFocusReason);
    return true;
}

bool SeatingSearchPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(watched, event);
    if (watched == m_search) {
        switch (key->key()) {
        case Qt::Key_Down:
            // Kept here: it would otherwise scroll the page behind the card.
            focusEntry(0);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pickFirstMatch();
            return true;
        default:
            return QWidget::eventFilter(watched, event);
        }
    }
    if (watched == m_scroll->widget() && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up)) {
        const QList<QWidget *> all = entries();
        const int at = int(all.indexOf(QApplication::focusWidget()));
        if (key->key() == Qt::Key_Down)
            focusEntry(std::min(at + 1, int(all.size()) - 1));
        else if (at <= 0)
            m_search->setFocus(Qt::BacktabFocusReason);
        else
            focusEntry(at - 1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool SeatingSearchPicker::focusNextPrevChild(bool next)
{
    // Tab runs search, entries, cancel. The entries are built after the
    // card and as they scroll into view, so their place in the chain is set
    // again at each press; the card sits in the window's chain as before.
    QWidget *previous = m_search;
    for (QWidget *entry : entries()) {
        setTabOrder(previous, entry);
        previous = entry;
    }
    setTabOrder(previous, m_cancel);
    const bool moved = QWidget::focusNextPrevChild(next);
    if (QWidget *focused = QApplication::focusWidget(); focused && m_scroll->widget() && m_scroll->widget()->isAncestorOf(focused))
        m_scroll->ensureWidgetVisible(focused, 0, 0);
    return moved;
}

} // namespace orvo
