/*
 * Draws the invitations as rows of a list whose buttons are painted rather than built as widgets,
 * and turns a press on one into a signal with the action and the invite's id. One function places
 * the row's parts, for painting and for finding what lies under the mouse, so what is seen and
 * what reacts stay together. The mouse and the row's menu end in the same request step, which
 * checks that the action is on and offered before it emits. The invite decides which actions a row
 * offers; whether they may be pressed is one state for the whole list, set from outside.
 */
#include "settings/views/TeamInvitesList.h"

#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "settings/views/SettingsLayout.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace orvo {

namespace {

// The gap and the two column widths are shared by the painted rows and teamInvitesHeader, which
// keeps the captions over their columns.
constexpr int kGap = 16;
constexpr int kStatusWidth = 120;
constexpr int kActionsWidth = 210;
constexpr int kButtonGap = 8;
constexpr int kButtonPadding = 12;
constexpr int kButtonHeight = 26;
constexpr int kRowEdge = 8;

// The menu items are created in this order and later matched to it by index, so m_actions and this
// array must keep the same order and length.
constexpr InviteRowAction kAllActions[] = {InviteRowAction::resend, InviteRowAction::revoke, InviteRowAction::remove};

// Measuring and painting take the same fonts from here; a caption measured in another font would
// not fit the button width worked out for it.
QFont addressFont() { return interFont(13); }
QFont captionFont() { return withTracking(monoFont(10, FontWeight::Bold), 0.5); }

// Keeps a text on the row's single line. Each break is replaced on its own, so a carriage return
// with a line feed becomes two spaces.
QString oneLine(QString text)
{
    for (const QChar breaks : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(breaks, QLatin1Char(' '));
    return text;
}

// A missing address shows as a dash; one that is present but empty stays empty.
QString shownAddress(const TeamInvite &invite)
{
    return oneLine(invite.email.value_or(QStringLiteral("\u2014")));
}

// Expects the upper-cased word from inviteStatusWord. An expired invite arrives as "EXPIRED" and
// so does not count as open, even when its stored status is "pending".
bool statusIsOpen(const QString &word)
{
    return word == QLatin1String("PENDING") || word == QLatin1String("SENT");
}

QString actionHelp(InviteRowAction action)
{
    switch (action) {
    case InviteRowAction::resend:
        return QStringLiteral("Re-send the invitation email");
    case InviteRowAction::revoke:
        return QStringLiteral("Revoke the invitation");
    case InviteRowAction::remove:
        return QStringLiteral("Remove this invite from the list");
    }
    return {};
}

// The places of the row's parts, laid out left to right; the list mirrors
// them when it is laid out right to left.
struct RowPlaces
{
    QRect address;
    QRect status;
    QList<std::pair<InviteRowAction, QRect>> actions;
};

// Works from the trailing edge: the actions and the status have fixed widths and the address gets
// the rest. For a row from x = 0 that is 800 wide, the actions start at 590, the status at 454,
// and the address is 438 wide.
RowPlaces rowPlaces(const QRect &row, const TeamInvite &invite)
{
    RowPlaces places;
    // QRect::right() is left + width - 1, so a left edge reckoned from it needs the + 1, here and
    // for the buttons below.
    const QRect actions(row.right() - kActionsWidth + 1, row.top(), kActionsWidth, row.height());
    places.status = QRect(actions.left() - kGap - kStatusWidth, row.top(), kStatusWidth, row.height());
    // A row narrower than 362 has no room left for the address; its width stops at zero instead of
    // turning negative.
    places.address = QRect(row.left(), row.top(), std::max(0, places.status.left() - kGap - row.left()), row.height());
    const QFontMetrics metrics(captionFont());
    const QList<InviteRowAction> offered = inviteRowActions(invite);
    int right = actions.right();
    // Goes backwards so that the last button ends at the row's edge, and prepends to keep the
    // offered order. With right at 799 and two buttons 84 wide, the second covers 716 to 799,
    // right becomes 707, and the first covers 624 to 707.
    for (auto it = offered.crbegin(); it != offered.crend(); ++it) {
        const int width = metrics.horizontalAdvance(inviteActionLabel(*it)) + 2 * kButtonPadding;
        places.actions.prepend({*it, QRect(right - width + 1, row.center().y() - kButtonHeight / 2, width, kButtonHeight)});
        right -= width + kButtonGap;
    }
    return places;
}

// Reads the invite, the direction and the on/off state from the list at paint time and keeps no
// copy. The list is also its parent, so the reference lasts as long as the delegate.
class InviteRowDelegate final : public QStyledItemDelegate
{
public:
    explicit InviteRowDelegate(TeamInvitesList &list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const TeamInvite &invite = m_list.invitesModel()->inviteAt(index.row());
        const QRect rect = option.rect;
        const Qt::LayoutDirection direction = m_list.layoutDirection();
        // These places are for left to right; each one goes through visualRect before use, as in
        // actionRect, so painting and hit testing mirror alike.
        const RowPlaces places = rowPlaces(rect, invite);
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(rect, palette::hoverWash());
        if (option.state & QStyle::State_HasFocus) {
            // The half-pixel inset puts the middle of a one-pixel line on pixel centres, inside
            // the row, so the ring is not cut off at its edges.
            painter->setPen(palette::focusRing());
            painter->drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
        }
        // The rule under every row but the last parts it from the next.
        if (index.row() + 1 < m_list.invitesModel()->rowCount()) {
            painter->fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1),
                              palette::entry(palette::Name::border).current());
        }
        const QRect address = QStyle::visualRect(direction, rect, places.address);
        painter->setFont(addressFont());
        painter->setPen(palette::entry(palette::Name::textPrimary).current());
        // Cut with "…" so the status and the actions stay in view; the text
        // keeps its own direction at the column's leading edge.
        const QString text = QFontMetrics(addressFont()).elidedText(shownAddress(invite), Qt::ElideRight, address.width());
        painter->drawText(address, Qt::AlignLeading | Qt::AlignVCenter, text);

        const QString word = inviteStatusWord(invite);
        painter->setFont(captionFont());
        painter->setPen((statusIsOpen(word) ? settingsAmber() : palette::entry(palette::Name::textSecondary)).current());
        const QRect status = QStyle::visualRect(direction, rect, places.status);
        painter->drawText(status, Qt::AlignLeading | Qt::AlignVCenter,
                          QFontMetrics(captionFont()).elidedText(word, Qt::ElideRight, status.width()));

        // The same two conditions that request checks, so a button painted as muted is one that
        // does nothing when pressed.
        const bool on = m_list.actionsOn() && m_list.isEnabled();
        for (const auto &[action, at] : places.actions) {
            const QRect button = QStyle::visualRect(direction, rect, at);
            painter->setPen(palette::entry(palette::Name::border).current());
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
            painter->setPen(palette::entry(on ? palette::Name::textPrimary : palette::Name::textMuted).current());
            painter->drawText(button, Qt::AlignCenter, inviteActionLabel(action));
        }
        painter->restore();
    }

    // The same height for every row, which fitHeight counts on when it sizes the list from a
    // single row height.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), TeamInvitesList::rowHeight()};
    }

private:
    TeamInvitesList &m_list;
};

} // namespace

// The painted caption, the button width measured from it, and the menu item's text and object name
// come from here, so a changed label changes them together.
QString inviteActionLabel(InviteRowAction action)
{
    switch (action) {
    case InviteRowAction::resend:
        return QStringLiteral("[ RESEND ]");
    case InviteRowAction::revoke:
        return QStringLiteral("[ REVOKE ]");
    case InviteRowAction::remove:
        return QStringLiteral("[ DELETE ]");
    }
    return {};
}

// The result has at least one entry; openMenu takes the first without checking.
QList<InviteRowAction> inviteRowActions(const TeamInvite &invite)
{
    if (invite.isOpen())
        return {InviteRowAction::resend, InviteRowAction::revoke};
    return {InviteRowAction::remove};
}

// Expiry replaces a stored status but does not stand in for a missing one: without a status the
// word is empty even if the invite is marked expired.
QString inviteStatusWord(const TeamInvite &invite)
{
    if (!invite.status)
        return {};
    return (invite.isExpired.value_or(false) ? QStringLiteral("expired") : *invite.status).toUpper();
}

void TeamInvitesModel::setInvites(const QList<TeamInvite> &invites)
{
    // The sizes are compared first because std::equal with three iterators reads as many elements
    // from the second list as the first one has.
    const bool sameRows = invites.size() == m_invites.size()
                          && std::equal(invites.cbegin(), invites.cend(), m_invites.cbegin(),
                                        [](const TeamInvite &a, const TeamInvite &b) { return a.id == b.id; });
    if (sameRows) {
        if (invites == m_invites)
            return;
        m_invites = invites;
        // The last index is valid here: two empty lists are equal and have returned above.
        emit dataChanged(index(0), index(int(m_invites.size()) - 1));
        return;
    }
    // A reset makes the view drop its current row; TeamInvitesList::setInvites puts it back by id.
    beginResetModel();
    m_invites = invites;
    endResetModel();
}

// Ignores case, unlike the row comparison in setInvites: an id that comes back in another case
// resets the model but is still found here.
std::optional<int> TeamInvitesModel::rowOf(const QString &id) const
{
    for (qsizetype row = 0; row < m_invites.size(); ++row) {
        if (m_invites.at(row).id.compare(id, Qt::CaseInsensitive) == 0)
            return int(row);
    }
    return std::nullopt;
}

int TeamInvitesModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_invites.size());
}

QVariant TeamInvitesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_invites.size())
        return {};
    const TeamInvite &invite = m_invites.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return shownAddress(invite);
    case Qt::AccessibleTextRole: {
        const QString word = inviteStatusWord(invite);
        // Painted text is out of a screen reader's reach, so the status is spoken with the
        // address, as in the address followed by ", expired".
        return word.isEmpty() ? shownAddress(invite) : shownAddress(invite) + QStringLiteral(", ") + word.toLower();
    }
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Return opens its actions");
    default:
        return {};
    }
}

TeamInvitesList::TeamInvitesList(QWidget *parent)
    : RowMenuList(parent)
    , m_model(new TeamInvitesModel(this))
{
    setObjectName(QStringLiteral("teamInvitesList"));
    setAccessibleName(QStringLiteral("Invitations"));
    setModel(m_model);
    setItemDelegate(new InviteRowDelegate(*this));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("inviteMenu"));
    m_menu->setToolTipsVisible(true);
    for (const InviteRowAction action : kAllActions) {
        QAction *item = m_menu->addAction(inviteActionLabel(action));
        item->setObjectName(inviteActionLabel(action));
        // The items are shared by the rows, so one acts on the row that is current when it is
        // triggered; openMenu sets that row before the menu appears.
        connect(item, &QAction::triggered, this, [this, action] {
            if (currentIndex().isValid())
                request(currentIndex().row(), action);
        });
        m_actions.append(item);
    }
    setActionsOff(false, {});
    fitHeight();
}

// At least 42: the button's 26 with 8 above and below, more only if the address font is taller
// than the button.
int TeamInvitesList::rowHeight()
{
    return kRowEdge + std::max(QFontMetrics(addressFont()).height(), kButtonHeight) + kRowEdge;
}

void TeamInvitesList::setInvites(const QList<TeamInvite> &invites)
{
    // The keys stay on their invite through a reload.
    const QModelIndex current = currentIndex();
    // The id has to be read before the model takes the new list, since a reset makes the current
    // index invalid.
    const std::optional<QString> id =
        current.isValid() && current.row() < m_model->rowCount() ? std::optional(m_model->inviteAt(current.row()).id)
                                                                 : std::nullopt;
    m_model->setInvites(invites);
    // After an update in place the index is still valid and nothing needs restoring. After a reset
    // the row is looked up by id; if the invite is gone, no row is current.
    if (id && !currentIndex().isValid()) {
        // NoUpdate moves the current row without touching the selection.
        if (const std::optional<int> row = m_model->rowOf(*id))
            selectionModel()->setCurrentIndex(m_model->index(*row), QItemSelectionModel::NoUpdate);
    }
    fitHeight();
}

void TeamInvitesList::setActionsOff(bool busy, const QString &reason)
{
    m_busy = busy;
    m_reason = reason;
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        // The menu items hold their own state and must be set here, while the painted buttons read
        // it when drawn and only need the repaint below.
        m_actions.at(i)->setEnabled(actionsOn());
        m_actions.at(i)->setToolTip(plainToolTip(actionToolTip(kAllActions[i])));
    }
    viewport()->update();
}

QString TeamInvitesList::actionToolTip(InviteRowAction action) const
{
    // Busy alone gives no reason, so the tooltip then still tells what the action does.
    return m_reason.isEmpty() ? actionHelp(action) : m_reason;
}

QAction *TeamInvitesList::menuAction(InviteRowAction action) const
{
    return m_actions.at(qsizetype(std::find(std::begin(kAllActions), std::end(kAllActions), action) - std::begin(kAllActions)));
}

void TeamInvitesList::fitHeight()
{
    fitHeightToRows(rowHeight());
}

// Built on the same places as the painting and mirrored the same way. A row out of range or an
// action not offered gives an empty rectangle, which contains no point.
QRect TeamInvitesList::actionRect(int row, InviteRowAction action) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rect = visualRect(m_model->index(row));
    for (const auto &[offered, at] : rowPlaces(rect, m_model->inviteAt(row)).actions) {
        if (offered == action)
            return QStyle::visualRect(layoutDirection(), rect, at);
    }
    return {};
}

// The gaps between the buttons and the rest of the row give no action, so a press there only moves
// the current row.
std::optional<InviteRowAction> TeamInvitesList::actionAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    for (const InviteRowAction action : inviteRowActions(m_model->inviteAt(index.row()))) {
        if (actionRect(index.row(), action).contains(point))
            return action;
    }
    return std::nullopt;
}

void TeamInvitesList::request(int row, InviteRowAction action)
{
    // An action off does nothing, painted or in the menu; nor one the invite does not offer.
    if (!actionsOn() || !isEnabled() || row < 0 || row >= m_model->rowCount()
        || !inviteRowActions(m_model->inviteAt(row)).contains(action))
        return;
    // The id goes out rather than the row, because a row number can mean another invite after a
    // reload.
    emit actionRequested(action, m_model->inviteAt(row).id);
}

void TeamInvitesList::openMenu(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row);
    // Must come before the popup: the menu items act on the current row.
    setCurrentIndex(index);
    const QList<InviteRowAction> offered = inviteRowActions(m_model->inviteAt(row));
    for (qsizetype i = 0; i < m_actions.size(); ++i)
        m_actions.at(i)->setVisible(offered.contains(kAllActions[i]));
    // The menu opens under the first offered button, resend for an open invite and delete for
    // another.
    const QRect at = actionRect(row, offered.constFirst());
    m_menu->popup(viewport()->mapToGlobal(at.bottomLeft()));
}

void TeamInvitesList::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const std::optional<InviteRowAction> action = actionAt(event->position().toPoint());
    // Remembers the row and the button for the release. A press beside the buttons or with another
    // mouse button clears what an earlier press left.
    m_pressed = index.isValid() && action && event->button() == Qt::LeftButton
                    ? std::optional(std::pair{index.row(), *action})
                    : std::nullopt;
}

void TeamInvitesList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    // Taken out at once, so a release elsewhere also ends the press. The action runs only if the
    // release is on the same row and button, as with a real push button, where moving off cancels.
    const std::optional<std::pair<int, InviteRowAction>> pressed = std::exchange(m_pressed, std::nullopt);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!pressed || !index.isValid() || index.row() != pressed->first
        || actionAt(event->position().toPoint()) != pressed->second)
        return;
    setCurrentIndex(index);
    request(index.row(), pressed->second);
}

// Painted buttons have no tooltips of their own, so the text is chosen by position: over a button
// its help or the reason it is off, elsewhere on the row the full address, which may be cut in the
// row.
bool TeamInvitesList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const std::optional<InviteRowAction> action = actionAt(help->pos());
        QString tip;
        if (action)
            tip = actionToolTip(*action);
        else if (const QModelIndex index = indexAt(help->pos()); index.isValid())
            tip = shownAddress(m_model->inviteAt(index.row()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), viewport());
        return true;
    }
    return QListView::viewportEvent(event);
}

QWidget *teamInvitesHeader(QWidget *parent)
{
    auto *header = new QWidget(parent);
    header->setObjectName(QStringLiteral("teamInvitesHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(kGap);
    const auto caption = [header](const QString &text) {
        return themedLabel(text, captionFont(), palette::entry(palette::Name::textSecondary), header);
    };
    row->addWidget(caption(QStringLiteral("EMAIL")), 1);
    QLabel *status = caption(QStringLiteral("STATUS"));
    status->setFixedWidth(kStatusWidth);
    row->addWidget(status);
    // An empty widget holds the width of the actions column; without it the status caption would
    // slide to the end of the row.
    auto *room = new QWidget(header);
    room->setFixedSize(kActionsWidth, 1);
    row->addWidget(room);
    return header;
}

} // namespace orvo
