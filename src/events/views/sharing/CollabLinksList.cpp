/*
 * Paints an event's share links as cards in a list view and turns presses on the painted buttons,
 * or picks from a row menu, into one actionRequested signal. The shares come in through setShares
 * and live in the model; what does not belong to a share, such as the link just copied or why
 * changes are refused, comes in through setMarks. From these the list works out which actions a
 * row offers, their captions and whether they are on. The delegate, the hit testing and the menu
 * ask the same methods, so that a card and its menu agree.
 */
#include "events/views/sharing/CollabLinksList.h"

#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/Palette.h"
#include "events/views/sharing/SharingViewKit.h"

#include <QAction>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <iterator>

namespace orvo {

namespace {

constexpr int kCardGap = 8;
constexpr int kCardPadding = 16;
constexpr int kCountWidth = 56;
constexpr int kLineGap = 2;
constexpr int kActionsGap = 8;
constexpr int kButtonGap = 8;
constexpr int kButtonPadding = 12;
constexpr int kButtonHeight = 26;
constexpr int kLockSide = 12;
constexpr qreal kRevokedOpacity = 0.55;

// The order is relied on: the constructor adds one menu item per entry and names the items by
// position, and syncMenu and menuAction pair item and action by index. A new action needs an entry
// here as well as a caption and a help text.
constexpr CollabLinkAction kAllActions[] = {CollabLinkAction::copy, CollabLinkAction::mail, CollabLinkAction::revoke};

// Painting and measuring share these fonts: cardPlaces and rowHeight take their text sizes from
// them, so a font changed here moves the layout with it, while one set directly in paint would
// not.
QFont titleFont() { return interFont(13, FontWeight::Semibold); }
QFont accessFont() { return monoFont(9); }
QFont countFont() { return monoFont(13, FontWeight::Bold); }
QFont addedFont() { return monoFont(8); }
QFont tagFont() { return monoFont(8, FontWeight::Bold); }
QFont buttonFont() { return withTracking(monoFont(10, FontWeight::Bold), 0.5); }

QColor ink(palette::Name name)
{
    return palette::entry(name).current();
}

// Each break becomes one space, so a "\r\n" leaves two. A card has the height for a single line of
// title, and the spoken text and the tool tip use the same form.
QString oneLine(QString text)
{
    for (const QChar breaks : {QChar(u'\n'), QChar(u'\r'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
        text.replace(breaks, QLatin1Char(' '));
    return text;
}

// An exact match: a status other than "active", an empty or unknown one included, counts as
// revoked, which fades the card, tags it and takes its actions away.
bool usable(const GuestListShare &share)
{
    return share.status == QLatin1String("active");
}

QString actionHelp(CollabLinkAction action)
{
    switch (action) {
    case CollabLinkAction::copy:
        return QStringLiteral("Copy the link");
    case CollabLinkAction::mail:
        return QStringLiteral("Email the link to the collaborator");
    case CollabLinkAction::revoke:
        return QStringLiteral("Revoke the link");
    }
    return {};
}

// Where a card paints its parts, laid out left to right; the list mirrors
// them when it is laid out right to left.
struct CardPlaces
{
    QRect card;
    QRect title;
    // Lock and tag stay empty rectangles when the share has no password or is still usable; paint
    // tests for that before drawing them.
    QRect lock;
    QRect tag;
    QRect access;
    QRect count;
    QRect added;
    QList<std::pair<CollabLinkAction, QRect>> actions;
};

int titleHeight() { return QFontMetrics(titleFont()).height(); }
int accessHeight() { return QFontMetrics(accessFont()).height(); }

QString revokedTag()
{
    return QStringLiteral("REVOKED");
}

// Pure geometry, worked inwards from the right edge: the count, then the revoked tag, then the
// lock, and the title takes what is left. paint and actionRect both pass the same row, offer and
// captions, which keeps the clickable areas on the painted buttons. QRect's right() and bottom()
// are the last pixels inside, hence the + 1 where a width or height is taken off them.
CardPlaces cardPlaces(const QRect &row, const GuestListShare &share, const QList<CollabLinkAction> &offered,
                      const std::function<QString(CollabLinkAction)> &label)
{
    CardPlaces places;
    // The gap between cards belongs to the row, at its foot, so indexAt still finds the row there
    // although no card is painted.
    places.card = row.adjusted(0, 0, 0, -kCardGap);
    const QRect inner = places.card.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    const int countHeight = QFontMetrics(countFont()).height();
    // For a row at x 0, 400 wide, inner runs from 16 to 383, the count from 328 to 383, and
    // titleRight starts at 320. A lock then takes 309 to 320, and the title is left 305 - 16 = 289
    // pixels.
    places.count = QRect(inner.right() - kCountWidth + 1, inner.top(), kCountWidth, countHeight);
    places.added = QRect(places.count.left(), places.count.bottom() + 1, kCountWidth, QFontMetrics(addedFont()).height());
    int titleRight = places.count.left() - kActionsGap;
    if (!usable(share)) {
        const int width = QFontMetrics(tagFont()).horizontalAdvance(revokedTag()) + 8;
        places.tag = QRect(titleRight - width + 1, inner.top() + (titleHeight() - 14) / 2, width, 14);
        titleRight = places.tag.left() - 4;
    }
    if (share.hasPassword) {
        places.lock = QRect(titleRight - kLockSide + 1, inner.top() + (titleHeight() - kLockSide) / 2, kLockSide, kLockSide);
        titleRight = places.lock.left() - 4;
    }
    // In a narrow row titleRight can fall before the left edge; the width is then held at 0
    // instead of going negative.
    places.title = QRect(inner.left(), inner.top(), std::max(0, titleRight - inner.left()), titleHeight());
    places.access = QRect(inner.left(), places.title.bottom() + 1 + kLineGap, std::max(0, places.count.left() - kActionsGap - inner.left()),
                          accessHeight());
    const QFontMetrics metrics(buttonFont());
    const int top = inner.bottom() - kButtonHeight + 1;
    int left = inner.left();
    for (const CollabLinkAction action : offered) {
        // The width follows the caption: when "[ COPY LINK ]" turns into the shorter "[ COPIED ]",
        // the mail button beside it moves left.
        const int width = metrics.horizontalAdvance(label(action)) + 2 * kButtonPadding;
        // The revoke stands apart, at the card's end.
        if (action == CollabLinkAction::revoke) {
            places.actions.append({action, QRect(inner.right() - width + 1, top, width, kButtonHeight)});
            continue;
        }
        places.actions.append({action, QRect(left, top, width, kButtonHeight)});
        left += width + kButtonGap;
    }
    return places;
}

// Keeps no state of its own: each paint asks the list for the share, the offer and the captions,
// so a repaint is enough to show a change.
class CollabLinkDelegate final : public QStyledItemDelegate
{
public:
    explicit CollabLinkDelegate(CollabLinksList &list)
        : QStyledItemDelegate(&list)
        , m_list(list)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int row = index.row();
        const GuestListShare &share = m_list.linksModel()->shareAt(row);
        const QRect rect = option.rect;
        const Qt::LayoutDirection direction = m_list.layoutDirection();
        const QList<CollabLinkAction> offered = m_list.offered(row);
        const CardPlaces places =
            cardPlaces(rect, share, offered, [&](CollabLinkAction action) { return m_list.actionLabel(row, action); });
        // Mirrors a place within the row when the list runs right to left. actionRect does the
        // same, so presses land on the mirrored buttons.
        const auto at = [&](const QRect &place) { return QStyle::visualRect(direction, rect, place); };
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A revoked link is shown faded, with no actions.
        if (!usable(share))
            painter->setOpacity(kRevokedOpacity);
        const QRectF card = QRectF(at(places.card)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->setPen(QPen(atOpacity(ink(palette::Name::border), 0.6), 1));
        painter->setBrush(ink(palette::Name::surfaceRaised));
        painter->drawRoundedRect(card, 8, 8);
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(card, palette::hoverWash());
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(palette::focusRing());
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(card, 8, 8);
        }

        const QRect title = at(places.title);
        painter->setFont(titleFont());
        painter->setPen(ink(palette::Name::textPrimary));
        // Cut with "…" so the count and the actions stay in view; the name
        // keeps its own direction at the card's leading edge.
        painter->drawText(title, Qt::AlignLeading | Qt::AlignVCenter,
                          QFontMetrics(titleFont()).elidedText(oneLine(share.displayTitle()), Qt::ElideRight, title.width()));
        if (!places.lock.isEmpty())
            tintedSymbolIcon(QStringLiteral("lock"), palette::entry(palette::Name::textSecondaryWarm)).paint(painter, at(places.lock));
        if (!places.tag.isEmpty()) {
            const QRect tag = at(places.tag);
            const QColor red = ink(palette::Name::danger);
            painter->setPen(QPen(atOpacity(red, 0.5), 1));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(tag).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            painter->setFont(tagFont());
            painter->setPen(red);
            painter->drawText(tag, Qt::AlignCenter, revokedTag());
        }
        const QRect access = at(places.access);
        painter->setFont(accessFont());
        painter->setPen(ink(palette::Name::textSecondaryWarm));
        painter->drawText(access, Qt::AlignLeading | Qt::AlignVCenter,
                          QFontMetrics(accessFont()).elidedText(sharing_texts::accessSummary(share), Qt::ElideRight,
                                                                access.width()));
        painter->setFont(countFont());
        painter->setPen(ink(palette::Name::textPrimary));
        painter->drawText(at(places.count), Qt::AlignCenter, QString::number(share.guestCount));
        painter->setFont(addedFont());
        painter->setPen(ink(palette::Name::textSecondaryWarm));
        painter->drawText(at(places.added), Qt::AlignCenter, QStringLiteral("ADDED"));

        painter->setFont(buttonFont());
        for (const auto &[action, place] : places.actions) {
            const QRect button = at(place);
            // A disabled list dims its buttons too, matching request, which then does nothing. The
            // opacity set here would undo the revoked fade, but a revoked row offers no actions
            // and so never enters this loop.
            const bool on = m_list.actionEnabled(row, action) && m_list.isEnabled();
            painter->setOpacity(on ? 1.0 : 0.45);
            painter->setPen(ink(palette::Name::border));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
            painter->setPen(ink(palette::Name::textPrimary));
            painter->drawText(button, Qt::AlignCenter, m_list.actionLabel(row, action));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // One height for every share, with or without lock, tag or buttons; fitHeight passes the
        // same value for the rows.
        return {option.rect.width(), CollabLinksList::rowHeight()};
    }

private:
    CollabLinksList &m_list;
};

} // namespace

// --- the model ---

void CollabLinksModel::setShares(const QList<GuestListShare> &shares)
{
    // Rows are the same when the ids match in number and order. Then dataChanged is enough and the
    // view keeps its current row; a link added, removed or moved takes the reset, which drops it.
    const bool sameRows = shares.size() == m_shares.size()
                          && std::equal(shares.cbegin(), shares.cend(), m_shares.cbegin(),
                                        [](const GuestListShare &a, const GuestListShare &b) { return a.id == b.id; });
    if (sameRows) {
        if (shares == m_shares)
            return;
        m_shares = shares;
        // Not reached with an empty list: two empty lists are equal and have returned above, so
        // the last row is at least 0.
        emit dataChanged(index(0), index(int(m_shares.size()) - 1));
        return;
    }
    beginResetModel();
    m_shares = shares;
    endResetModel();
}

std::optional<int> CollabLinksModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_shares.size(); ++row) {
        if (m_shares.at(row).id == id)
            return int(row);
    }
    return std::nullopt;
}

int CollabLinksModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shares.size());
}

QVariant CollabLinksModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shares.size())
        return {};
    const GuestListShare &share = m_shares.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return oneLine(share.displayTitle());
    case AccessRole:
        return sharing_texts::accessSummary(share);
    case CountRole:
        return QString::number(share.guestCount);
    case LockedRole:
        return share.hasPassword;
    case RevokedRole:
        return !usable(share);
    case Qt::AccessibleTextRole: {
        // Joined into one phrase, such as "name, access, 3 added, revoked". The access is lowered
        // because its painted form is in capitals.
        QStringList parts{oneLine(share.displayTitle()), sharing_texts::accessSummary(share).toLower(),
                          QStringLiteral("%1 added").arg(share.guestCount)};
        if (share.hasPassword)
            parts.append(QStringLiteral("protected by a password"));
        if (!usable(share))
            parts.append(QStringLiteral("revoked"));
        return parts.join(QStringLiteral(", "));
    }
    case Qt::AccessibleDescriptionRole:
        return usable(share) ? QStringLiteral("Return opens its actions") : QString();
    default:
        return {};
    }
}

// --- the list ---

CollabLinksList::CollabLinksList(QWidget *parent)
    : RowMenuList(parent)
    , m_model(new CollabLinksModel(this))
{
    setObjectName(QStringLiteral("linksList"));
    setAccessibleName(QStringLiteral("Links"));
    setModel(m_model);
    setItemDelegate(new CollabLinkDelegate(*this));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("linkMenu"));
    m_menu->setToolTipsVisible(true);
    for (const CollabLinkAction action : kAllActions) {
        QAction *item = m_menu->addAction(QString());
        // The items are made once and serve every row, so the row is read from the current index
        // when an item is picked; openMenu sets it before the menu shows. request then checks
        // again that the action is on, as the marks may have changed while the menu was open.
        connect(item, &QAction::triggered, this, [this, action] {
            if (currentIndex().isValid())
                request(currentIndex().row(), action);
        });
        m_actions.append(item);
    }
    m_actions.at(0)->setObjectName(QStringLiteral("copyLink"));
    m_actions.at(1)->setObjectName(QStringLiteral("emailLink"));
    m_actions.at(2)->setObjectName(QStringLiteral("revokeLink"));
    fitHeight();
}

int CollabLinksList::rowHeight()
{
    // Has to add up to what cardPlaces lays out: 16 + 2 + 8 + 26 + 16 + 8 = 76 pixels of padding,
    // gaps and button, plus the two text heights. A part added there needs its height here, or the
    // buttons, which are placed from the bottom, run into the text.
    return kCardPadding + titleHeight() + kLineGap + accessHeight() + kActionsGap + kButtonHeight + kCardPadding
        + kCardGap;
}

void CollabLinksList::setShares(const QList<GuestListShare> &shares)
{
    // The keys stay on their link through a reload.
    const QModelIndex current = currentIndex();
    // Read before the model changes, since a reset clears the current index and the row number may
    // then belong to another link. A current link that moves from row 2 to row 0 is current again
    // at row 0; one that is gone leaves no current row. NoUpdate below moves the keys without
    // selecting.
    const std::optional<QUuid> id = current.isValid() && current.row() < m_model->rowCount()
        ? std::optional(m_model->shareAt(current.row()).id)
        : std::nullopt;
    m_model->setShares(shares);
    if (id && !currentIndex().isValid()) {
        if (const std::optional<int> row = m_model->rowOf(*id))
            selectionModel()->setCurrentIndex(m_model->index(*row), QItemSelectionModel::NoUpdate);
    }
    fitHeight();
    if (currentIndex().isValid())
        syncMenu(currentIndex().row());
}

void CollabLinksList::setMarks(const Marks &marks)
{
    if (m_marks == marks)
        return;
    m_marks = marks;
    if (currentIndex().isValid())
        syncMenu(currentIndex().row());
    // The marks are not model data, so no dataChanged announces them; without this the captions
    // would stay as they were until some other repaint.
    viewport()->update();
}

QList<CollabLinkAction> CollabLinksList::offered(int row) const
{
    // An empty answer for a row out of range also covers actionLabel and actionEnabled: both ask
    // here first and reach shareAt, which has no check of its own, just for a row that exists.
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const GuestListShare &share = m_model->shareAt(row);
    if (!usable(share))
        return {};
    // Without a link address there is nothing to copy or mail.
    QList<CollabLinkAction> actions;
    // Copying needs a known address and a token, mailing needs a collaborator's e-mail as well,
    // while a usable link can be revoked without either.
    if (m_marks.handsOut && !share.shareToken.isEmpty()) {
        actions.append(CollabLinkAction::copy);
        if (share.collaboratorEmail)
            actions.append(CollabLinkAction::mail);
    }
    actions.append(CollabLinkAction::revoke);
    return actions;
}

QString CollabLinksList::actionLabel(int row, CollabLinkAction action) const
{
    if (!offered(row).contains(action))
        return {};
    const QUuid id = m_model->shareAt(row).id;
    switch (action) {
    case CollabLinkAction::copy:
        // An unset mark equals no id, so with nothing copied each row reads "[ COPY LINK ]".
        return m_marks.copied == id ? QStringLiteral("[ COPIED ]") : QStringLiteral("[ COPY LINK ]");
    case CollabLinkAction::mail:
        return m_marks.sending == id ? QStringLiteral("[ SENDING… ]") : QStringLiteral("[ EMAIL LINK ]");
    case CollabLinkAction::revoke:
        return QStringLiteral("[ REVOKE ]");
    }
    return {};
}

bool CollabLinksList::actionEnabled(int row, CollabLinkAction action) const
{
    if (!offered(row).contains(action))
        return false;
    switch (action) {
    case CollabLinkAction::copy:
        // Seeing and copying a link changes nothing: a read-only workspace may.
        return true;
    case CollabLinkAction::mail:
        // Off for the one link being mailed; the other rows can still be mailed meanwhile.
        return !m_marks.refusal && m_marks.sending != m_model->shareAt(row).id;
    case CollabLinkAction::revoke:
        return !m_marks.refusal;
    }
    return false;
}

QString CollabLinksList::actionToolTip(int row, CollabLinkAction action) const
{
    // A refusal is named before a mail under way. Copying passes it by, because actionEnabled does
    // not turn copying off for it.
    if (action != CollabLinkAction::copy && m_marks.refusal)
        return *m_marks.refusal;
    if (action == CollabLinkAction::mail && row >= 0 && row < m_model->rowCount()
        && m_marks.sending == m_model->shareAt(row).id)
        return QStringLiteral("The link is being emailed.");
    return actionHelp(action);
}

QAction *CollabLinksList::menuAction(CollabLinkAction action) const
{
    // Each enum value has to be listed in kAllActions, else the index found is one past the last
    // item.
    return m_actions.at(qsizetype(std::find(std::begin(kAllActions), std::end(kAllActions), action) - std::begin(kAllActions)));
}

void CollabLinksList::fitHeight()
{
    fitHeightToRows(rowHeight());
}

QRect CollabLinksList::actionRect(int row, CollabLinkAction action) const
{
    if (row < 0 || row >= m_model->rowCount())
        return {};
    const QRect rect = visualRect(m_model->index(row));
    const CardPlaces places = cardPlaces(rect, m_model->shareAt(row), offered(row),
                                         [&](CollabLinkAction a) { return actionLabel(row, a); });
    for (const auto &[at, place] : places.actions) {
        if (at == action)
            return QStyle::visualRect(layoutDirection(), rect, place);
    }
    return {};
}

std::optional<CollabLinkAction> CollabLinksList::actionAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return std::nullopt;
    // Finds an action that is off as well, so that its tool tip can say why; request is what stops
    // it.
    for (const CollabLinkAction action : offered(index.row())) {
        if (actionRect(index.row(), action).contains(point))
            return action;
    }
    return std::nullopt;
}

void CollabLinksList::request(int row, CollabLinkAction action)
{
    // An action off does nothing, painted or in the menu; nor one the row does not offer.
    if (!isEnabled() || !actionEnabled(row, action))
        return;
    emit actionRequested(action, m_model->shareAt(row));
}

void CollabLinksList::syncMenu(int row)
{
    for (qsizetype i = 0; i < m_actions.size(); ++i) {
        const CollabLinkAction action = kAllActions[i];
        QAction *item = m_actions.at(i);
        item->setVisible(offered(row).contains(action));
        item->setText(actionLabel(row, action));
        item->setEnabled(actionEnabled(row, action));
        item->setToolTip(plainToolTip(actionToolTip(row, action)));
    }
}

void CollabLinksList::openMenu(int row)
{
    const QList<CollabLinkAction> actions = offered(row);
    // A revoked link has no actions: no menu opens for it.
    if (actions.isEmpty())
        return;
    const QModelIndex index = m_model->index(row);
    setCurrentIndex(index);
    syncMenu(row);
    const QRect at = actionRect(row, actions.constFirst());
    m_menu->popup(viewport()->mapToGlobal(at.bottomLeft()));
}

void CollabLinksList::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    const std::optional<CollabLinkAction> action = actionAt(event->position().toPoint());
    // A press is just remembered, and the release decides. Another mouse button, or a press beside
    // the buttons, clears what was remembered.
    m_pressed = index.isValid() && action && event->button() == Qt::LeftButton
                    ? std::optional(std::pair{index.row(), *action})
                    : std::nullopt;
}

void CollabLinksList::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    const std::optional<std::pair<int, CollabLinkAction>> pressed = std::exchange(m_pressed, std::nullopt);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Row and action both have to match the press: pressing "[ COPY LINK ]" and letting go over "[
    // REVOKE ]" does nothing.
    if (!pressed || !index.isValid() || index.row() != pressed->first
        || actionAt(event->position().toPoint()) != pressed->second)
        return;
    setCurrentIndex(index);
    request(index.row(), pressed->second);
}

bool CollabLinksList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        QString tip;
        if (const std::optional<CollabLinkAction> action = actionAt(help->pos()); action && index.isValid())
            tip = actionToolTip(index.row(), *action);
        else if (index.isValid())
            tip = oneLine(m_model->shareAt(index.row()).displayTitle());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), plainToolTip(tip), viewport());
        // Handled here, so the view does not go on to look up a tool tip of its own for the item.
        return true;
    }
    return QListView::viewportEvent(event);
}

} // namespace orvo
