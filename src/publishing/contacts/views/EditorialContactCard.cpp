/*
 * Builds the contact card from a header, a scrolling body and a footer, together with the
 * read-only pieces a host can place in them. Facts come from editorialContactFacts and become one
 * grid cell each, with a clickable value where the fact carries a link. The card lays out its
 * frame once in the constructor and then fills it through setContent, the same path that later
 * swaps body and footer. setPerson changes only the header. Widgets handed to the card are owned
 * by it from then on.
 */
#include "publishing/contacts/views/EditorialContactCard.h"

#include "design/kit/WrappingLabel.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "publishing/contacts/EditorialContactFacts.h"
#include "publishing/contacts/views/EditorialPortraitView.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvo {
namespace {

// Shared by the header, body and footer so that their contents line up at the same left and right
// edges.
constexpr int kContactCardPadding = 24;

QWidget *contactFactCell(const EditorialFactCell &fact, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    // The name is built from the caption, as in "fact:EMAIL", so changing a caption also changes
    // the name by which the cell can be found.
    cell->setObjectName(QStringLiteral("fact:") + fact.label);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(themedLabel(fact.label, monoFont(9), palette::entry(palette::Name::textSecondary), cell));
    if (fact.link) {
        column->addWidget(new EditorialFactLink(fact.value, *fact.link, cell));
    } else {
        QLabel *value = new WrappingLabel(fact.value.isEmpty() ? QStringLiteral("—") : fact.value, interFont(13),
                                          palette::entry(palette::Name::textPrimary), cell, QStringLiteral("value"));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        column->addWidget(value);
    }
    return cell;
}

// Works on a copy, which lets the EditorialFactLink constructor pass a finished font to its base
// class in one expression.
QFont underlined(QFont font)
{
    font.setUnderline(true);
    return font;
}

} // namespace

EditorialFactLink::EditorialFactLink(const QString &text, QUrl address, QWidget *parent)
    : ElidedLabel(text, underlined(interFont(13)), palette::entry(palette::Name::accent), Qt::ElideRight, parent,
                  QStringLiteral("value"))
    , m_address(std::move(address))
{
    setCursor(Qt::PointingHandCursor);
    // The visible text may be cut, so the tooltip carries the full address and the accessible name
    // the full text.
    setToolTip(m_address.toString());
    setAccessibleName(text);
}

void EditorialFactLink::mouseReleaseEvent(QMouseEvent *event)
{
    ElidedLabel::mouseReleaseEvent(event);
    // Qt delivers the release to the widget that was pressed even when the pointer has left it.
    // The rectangle test lets a user cancel a click by dragging off the link.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The signal reports the click, not its outcome: it is emitted before the system is asked to
    // open the address.
    emit opened(m_address);
    QDesktopServices::openUrl(m_address);
}

EditorialContactFactsView::EditorialContactFactsView(const EditorialIdentity &identity, QWidget *parent)
    : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(24);
    grid->setAlignment(Qt::AlignTop | Qt::AlignLeading);
    const QList<QList<EditorialFactCell>> rows = editorialContactFacts(identity);
    // The position in the nested list is the position in the grid, so a phone row with its single
    // cell fills column 0 and leaves column 1 blank.
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < rows.at(row).size(); ++column)
            grid->addWidget(contactFactCell(rows.at(row).at(column), this), row, column, Qt::AlignTop);
    }
    // Equal stretch factors share the spare width evenly between the two columns.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
}

EditorialContactCard::EditorialContactCard(const QString &name, std::function<void()> close, QWidget *content,
                                           QWidget *footer, std::optional<EditorialIdentity> person,
                                           DirectoryState *directory, QWidget *parent, TovelImageCache *images)
    : QWidget(parent)
{
    setFixedWidth(600);
    setThemedBackground(this, palette::entry(palette::Name::canvas));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget *header = themedPane(palette::entry(palette::Name::surface), this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kContactCardPadding, kContactCardPadding, kContactCardPadding, kContactCardPadding);
    headerRow->setSpacing(16);
    // The header's portrait never opens a preview.
    m_portrait = new EditorialPortraitView(person, name, 40, directory, header, images, false);
    headerRow->addWidget(m_portrait, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(6);
    titles->addWidget(themedLabel(QStringLiteral("CONTACT DETAILS"), monoFont(9),
                                  palette::entry(palette::Name::textSecondary), header));
    m_title = themedLabel(name, interFont(20, FontWeight::Bold), palette::entry(palette::Name::textPrimary), header,
                          QStringLiteral("title"));
    m_title->setWordWrap(true);
    // Two lines at most: the rest is cut, the caption and close button stay put.
    m_title->setMaximumHeight(QFontMetrics(m_title->font()).lineSpacing() * 2);
    titles->addWidget(m_title);
    headerRow->addLayout(titles, 1);
    auto *closeButton = new QPushButton(header);
    closeButton->setObjectName(QStringLiteral("close"));
    closeButton->setFlat(true);
    closeButton->setFixedSize(28, 28);
    closeButton->setIcon(tintedSymbolIcon(QStringLiteral("xmark"), palette::entry(palette::Name::textSecondary)));
    closeButton->setAccessibleName(QStringLiteral("Close Contact Details"));
    closeButton->setCursor(Qt::PointingHandCursor);
    // The callback is copied into the connection, so it lives as long as the button does. An empty
    // callback is allowed and makes the button do nothing.
    connect(closeButton, &QPushButton::clicked, this, [close] {
        if (close)
            close();
    });
    m_close = closeButton;
    headerRow->addWidget(closeButton, 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("body"));
    m_body->setFrameShape(QFrame::NoFrame);
    // The scroll area resizes its content to the viewport width. That matters because the
    // horizontal scroll bar is switched off, so wrapping text has to reflow to that width.
    m_body->setWidgetResizable(true);
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setMaximumHeight(460);
    setThemedBackground(m_body->viewport(), palette::entry(palette::Name::canvas));
    column->addWidget(m_body);
    column->addWidget(themedDivider(this));
    m_footerHolder = new QWidget(this);
    auto *footerBox = new QVBoxLayout(m_footerHolder);
    footerBox->setContentsMargins(kContactCardPadding, kContactCardPadding, kContactCardPadding, kContactCardPadding);
    column->addWidget(m_footerHolder);
    // Must come last: setContent writes into m_body and the layout of m_footerHolder, which exist
    // only from here on.
    setContent(content, footer);
}

// Either argument may be null: the body then keeps only its padding, and the footer holder stays
// empty. A footer already in the holder is deleted before the new one is added, so each call needs
// a fresh footer widget.
void EditorialContactCard::setContent(QWidget *content, QWidget *footer)
{
    // Created without a parent because setWidget below takes ownership of it, and of the content
    // placed inside it.
    auto *inner = new QWidget();
    setThemedBackground(inner, palette::entry(palette::Name::canvas));
    auto *stack = new QVBoxLayout(inner);
    stack->setContentsMargins(kContactCardPadding, kContactCardPadding, kContactCardPadding, kContactCardPadding);
    stack->setSpacing(24);
    if (content)
        stack->addWidget(content);
    // Takes up spare height below the content, which keeps short content at the top of the body.
    stack->addStretch(1);
    m_body->setWidget(inner); // deletes the earlier content
    // The body is as tall as its content up to the limit, then scrolls.
    inner->adjustSize();
    // Content 300 high gives a minimum of 300. Content 900 high gives 460, which equals the
    // maximum set in the constructor, so the body is then fixed at 460 and scrolls.
    m_body->setMinimumHeight(std::min(460, inner->sizeHint().height()));

    QLayout *box = m_footerHolder->layout();
    // takeAt hands over the layout item but not its widget, which still belongs to the holder, so
    // both have to be deleted. For an item without a widget the first delete acts on null and does
    // nothing.
    while (QLayoutItem *item = box->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (footer) {
        footer->setParent(m_footerHolder);
        box->addWidget(footer);
    }
}

// Leaves the body and footer as they are, so a host that switches to another person also calls
// setContent. The identity is moved into the portrait and is not kept here.
void EditorialContactCard::setPerson(const QString &name, std::optional<EditorialIdentity> person)
{
    m_title->setText(name);
    m_portrait->setPerson(std::move(person), name);
}

EditorialContactReadActions::EditorialContactReadActions(std::optional<EditorialIdentity> identity,
                                                         std::function<void()> open, std::function<void()> close,
                                                         QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // An empty `open` turns into false and yields no caption. Inside this branch both the identity
    // and `open` are therefore known to be set, which is why they are used without another test.
    if (const std::optional<QString> caption = editorialOpenCaption(identity, bool(open))) {
        auto *button = new OrvoSecondaryButton(*caption, this);
        button->setObjectName(QStringLiteral("open"));
        // Nothing to open without a contact or member: shown, but not pressable.
        button->setEnabled(identity->contactId || identity->memberId);
        connect(button, &QAbstractButton::clicked, this, [open] { open(); });
        row->addWidget(button);
        m_open = button;
    }
    row->addStretch(1);
    auto *done = new OrvoSecondaryButton(QStringLiteral("[ DONE ]"), this);
    done->setObjectName(QStringLiteral("done"));
    // The shortcut belongs to the button, so Escape runs the same click handler as the mouse.
    done->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(done, &QAbstractButton::clicked, this, [close] {
        if (close)
            close();
    });
    row->addWidget(done);
    m_done = done;
}

EditorialDirectoryContactContent::EditorialDirectoryContactContent(const EditorialIdentity &identity, bool editable,
                                                                   const Representation &representation,
                                                                   QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);
    column->addWidget(new EditorialContactFactsView(identity, this));
    column->addWidget(themedLabel(identity.sourceLabel(), interFont(11), palette::entry(palette::Name::textSecondary),
                                  this, QStringLiteral("source")));
    // The host may pass no function, or return null for this person. Either way the block is left
    // out and the facts and source line stand alone.
    if (representation) {
        if (QWidget *block = representation(identity, editable, this)) {
            // A new person gets a fresh block.
            block->setObjectName(QStringLiteral("representation:") + identity.id());
            column->addWidget(block);
        }
    }
}

} // namespace orvo
