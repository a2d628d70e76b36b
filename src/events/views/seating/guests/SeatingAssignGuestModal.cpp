#include "events/views/seating/guests/SeatingAssignGuestModal.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/kit/ThemedWidgets.h"
#include "design/sheet/SheetParts.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/seating/guests/SeatingGuestRecords.h"
#include "events/views/seating/guests/SeatingGuestKit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace orvo {

namespace {

// The card's side margins, and the inset of text inside the search field
// and the rows under it.
constexpr int kAssignModalSideMargin = 24;
constexpr int kAssignModalTextInset = 10;

DynamicColor modalMuted()
{
    return palette::entry(palette::Name::textMuted);
}

} // namespace

SeatingAssignGuestModal::SeatingAssignGuestModal(QString seatIdentifier, QList<UnassignedGuest> unassigned,
                                                 std::function<void(const UnassignedGuest &)> onAssign,
                                                 std::function<void()> onClose, QWidget *parent)
    : QWidget(parent)
    , m_seatIdentifier(std::move(seatIdentifier))
    , m_unassigned(std::move(unassigned))
    , m_onAssign(std::move(onAssign))
    , m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("seatingAssignModal"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(24, 24, 24, 24);
    headerColumn->setSpacing(8);
    headerColumn->addWidget(themedLabel(QStringLiteral("// ASSIGN_GUEST"), withTracking(monoFont(11, FontWeight::Bold), 0.2),
                                        palette::entry(palette::Name::textPrimary), header,
                                        QStringLiteral("seatingAssignTitle")));
    headerColumn->addWidget(themedLabel(QStringLiteral("Seat: ") + m_seatIdentifier, withTracking(monoFont(10), 0.2),
                                        modalMuted(), header, QStringLiteral("seatingAssignSeat")));
    column->addWidget(header);

    auto *searchHolder = new QWidget(this);
    auto *searchRow = new QHBoxLayout(searchHolder);
    searchRow->setContentsMargins(kAssignModalSideMargin, 0, kAssignModalSideMargin, 16);
    auto *frame = new SeatingGuestPlate(palette::entry(palette::Name::surfaceInset), palette::entry(palette::Name::border), 3,
                                        searchHolder);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(kAssignModalTextInset, 8, kAssignModalTextInset, 8);
    m_search = seatingGuestSearchField(frame, QStringLiteral("seatingAssignSearch"));
    frameRow->addWidget(m_search);
    searchRow->addWidget(frame);
    column->addWidget(searchHolder);

    // The rows line up with the search field: the same side margins, and
    // their text at the field's own text inset.
    auto *listHolder = new QWidget(this);
    auto *listRow = new QHBoxLayout(listHolder);
    listRow->setContentsMargins(kAssignModalSideMargin, 0, kAssignModalSideMargin, 0);
    m_scroll = seatingGuestScrollArea(listHolder, QStringLiteral("seatingAssignList"));
    m_scroll->setFixedHeight(kListHeight);
    listRow->addWidget(m_scroll);
    column->addWidget(listHolder);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    const SheetButtonRow buttons =
        sheetButtonBar(footer, SheetButtonsPlacement::trailing, QStringLiteral("seatingAssignCancel"));
    buttons.row->setContentsMargins(24, 24, 24, 24);
    OrvoSecondaryButton *cancel = buttons.cancel;
    m_cancel = cancel;
    column->addWidget(footer);

    // Return neither assigns the first match nor closes the card.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        rebuildList();
    });
    connect(cancel, &QAbstractButton::clicked, this, [this] {
        if (m_onClose)
            m_onClose();
    });
    rebuildList();
}

void SeatingAssignGuestModal::setWriteRefusal(std::optional<QString> refusal)
{
    if (m_refusal == refusal)
        return;
    m_refusal = std::move(refusal);
    for (QWidget *row : findChildren<QWidget *>(QStringLiteral("seatingAssignRow")))
        setWriteControlState(*row, true, m_refusal);
}

void SeatingAssignGuestModal::setUnassigned(QList<UnassignedGuest> unassigned)
{
    if (unassigned == m_unassigned)
        return;
    m_unassigned = std::move(unassigned);
    rebuildList();
}

void SeatingAssignGuestModal::rebuildList()
{
    const QList<UnassignedGuest> filtered = seating::filteredUnassignedGuests(m_unassigned, m_query);
    if (m_built && filtered == m_filtered)
        return;
    m_built = true;
    m_filtered = filtered;
    auto *list = new SeatingLazyColumn(m_scroll);
    const QFont nameFont = interFont(11, FontWeight::Medium);
    const QFont kindFont = withTracking(monoFont(9), 0.2);
    // One height for every row, starred or not, so rows not yet built have
    // their place.
    const int rowHeight = 16 + std::max({QFontMetrics(nameFont).height(), QFontMetrics(interFont(10)).height(),
                                         QFontMetrics(kindFont).height()});
    enum Kind { empty, guestRow };
    if (m_filtered.isEmpty()) {
        list->add(empty, [](QWidget *parent) {
            auto *label = themedLabel(QStringLiteral("No unassigned guests"), withTracking(monoFont(10), 0.2),
                                      modalMuted().atOpacity(0.5), parent, QStringLiteral("seatingAssignEmpty"));
            label->setAlignment(Qt::AlignCenter);
            label->setContentsMargins(16, 16, 16, 16);
            return label;
        });
    }
    for (const UnassignedGuest &guest : std::as_const(m_filtered)) {
        list->add(guestRow, [this, guest, nameFont, kindFont, rowHeight](QWidget *parent) {
            auto *entry = new QWidget(parent);
            auto *stack = new QVBoxLayout(entry);
            stack->setContentsMargins(0, 0, 0, 0);
            stack->setSpacing(0);
            // The whole row answers a click; it has no hover or pressed look.
            auto *row = new SeatingGuestRow(entry, [this, guest] {
                if (m_onAssign)
                    m_onAssign(guest);
            });
            row->setObjectName(QStringLiteral("seatingAssignRow"));
            setWriteControlState(*row, true, m_refusal);
            row->setFixedHeight(rowHeight);
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(kAssignModalTextInset, 0, kAssignModalTextInset, 0);
            line->setSpacing(4);
            if (guest.isVip.value_or(false))
                line->addWidget(new SeatingGuestText(QStringLiteral("\u2605"), interFont(10),
                                                     palette::entry(palette::Name::warning), row,
                                                     QStringLiteral("seatingGuestVip")));
            line->addWidget(new SeatingGuestText(guest.displayName.value_or(QStringLiteral("Unknown")).toUpper(),
                                                 nameFont, palette::entry(palette::Name::textPrimary), row,
                                                 QStringLiteral("seatingGuestName")),
                            1);
            line->addWidget(new SeatingGuestText(seating::guestKindBadge(guest.guestKind), kindFont,
                                                 modalMuted().atOpacity(0.6), row, QStringLiteral("seatingGuestKind")));
            stack->addWidget(row);
            auto *inset = new QWidget(entry);
            auto *insetRow = new QHBoxLayout(inset);
            insetRow->setContentsMargins(kAssignModalTextInset, 0, 0, 0);
            insetRow->addWidget(themedDivider(inset));
            stack->addWidget(inset);
            return entry;
        });
    }
    list->finish();
    seatingGuestReplaceList(m_scroll, list);
}

} // namespace orvo
