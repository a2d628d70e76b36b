#include "events/views/seating/guests/SeatingSearchPicker.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/sheet/SheetParts.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace {

// The card's side margins, which the search field and the rows share.
constexpr int kPickerSideMargin = 24;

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
    m_scroll = seatingGuestScrollArea(listHolder, m_parts.listName);
    m_scroll->setFixedHeight(kListHeight);
    listRow->addWidget(m_scroll);
    column->addWidget(listHolder);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    const SheetButtonRow buttons = sheetButtonBar(footer, SheetButtonsPlacement::trailing, m_parts.cancelName);
    buttons.row->setContentsMargins(24, 24, 24, 24);
    m_cancel = buttons.cancel;
    column->addWidget(footer);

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

} // namespace orvo
