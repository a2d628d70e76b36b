#include "events/views/guests/AddGuestSheets.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/kit/WriteControl.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "workspace/WorkspaceWrites.h"
#include "events/guestlist/AddGuestSheetModels.h"
#include "events/views/EventsViewKit.h"
#include "events/views/guests/GuestCells.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

namespace add_guest_sheets_detail {

// A stored talent code ("art_director") as the tag reads it ("ART DIRECTOR").
QString talentTag(const QString &stored)
{
    return QString(stored).replace(u'_', u' ').simplified().toUpper();
}

// A small caption in a colour, outlined (a tag) or on a fill (a chip).
QLabel *addSheetTag(const QString &text, const QColor &color, qreal outline, QWidget *parent, bool filled = false)
{
    auto *tag = new QLabel(parent);
    tag->setTextFormat(Qt::PlainText);
    tag->setText(text);
    tag->setFont(withTracking(monoFont(8, FontWeight::Bold), filled ? 0.3 : 0.4));
    tag->setContentsMargins(4, 1, 4, 1);
    if (filled) {
        setThemedInk(tag, ec::secondary());
        setThemedPlate(tag, {ec::surface(), std::nullopt, 2});
    } else {
        // A fixed colour, as given: the same in both themes.
        setThemedInk(tag, DynamicColor{color, color});
        setThemedPlate(tag, {DynamicColor{Qt::transparent, Qt::transparent},
                             DynamicColor{atOpacity(color, outline), atOpacity(color, outline)}, 2});
    }
    return tag;
}

QLabel *addSheetText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    return themedLabel(text, font, color, parent);
}

// The address menu of a contact with two or more addresses.
QToolButton *addSheetAddressMenu(const QList<ContactEmailOption> &emails, const QString &current, QWidget *parent,
                                 std::function<void(QString)> choose)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("addressMenu"));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(plainActionText(current) + QStringLiteral(" \u25BE"));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; } QToolButton::menu-indicator { image: none; }"));
    styleGuestField(button, ec::secondary());
    button->setFont(withTracking(monoFont(10), 0.2));
    button->setToolTip(QStringLiteral("Choose which email this invitation is sent to."));
    auto *menu = new QMenu(button);
    for (const ContactEmailOption &option : emails) {
        QAction *item = menu->addAction(plainActionText(option.label + QStringLiteral(" \u00B7 ") + option.email));
        item->setCheckable(true);
        item->setChecked(option.email == current);
        const QString address = option.email;
        QObject::connect(item, &QAction::triggered, button, [choose, address] { choose(address); });
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// One hit: star, name line, detail line, then "ADDED", a spinner or "[ ADD ]".
struct AddSheetHit
{
    QString name;
    bool vip = false;
    QList<QWidget *> nameTags;
    QWidget *detail = nullptr;
    enum class Trailing { added, adding, button } trailing = Trailing::button;
};

QWidget *addSheetRow(const AddSheetHit &hit, QWidget *parent, std::function<void()> add)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("hitRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 16, 8);
    line->setSpacing(8);
    if (hit.vip)
        line->addWidget(addSheetText(QStringLiteral("\u2605"), interFont(10), ec::amber(), row));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(8);
    auto *name = addSheetText(hit.name, interFont(12, FontWeight::Medium), ec::ink(), row);
    name->setObjectName(QStringLiteral("hitName"));
    nameLine->addWidget(name);
    for (QWidget *tag : hit.nameTags) {
        tag->setParent(row);
        nameLine->addWidget(tag);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    if (hit.detail) {
        hit.detail->setParent(row);
        texts->addWidget(hit.detail);
    }
    line->addLayout(texts, 1);
    switch (hit.trailing) {
    case AddSheetHit::Trailing::added:
        line->addWidget(addSheetText(QStringLiteral("ADDED"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                     ec::tertiary(), row));
        break;
    case AddSheetHit::Trailing::adding:
        line->addWidget(guestSheetSpinner(row));
        break;
    case AddSheetHit::Trailing::button: {
        auto *button = new OrvoPrimaryButton(QStringLiteral("[ ADD ]"), row);
        button->setObjectName(QStringLiteral("addHit"));
        QObject::connect(button, &QAbstractButton::clicked, row, [add = std::move(add)] { add(); });
        line->addWidget(button);
        break;
    }
    }
    return row;
}

// The detail line of a workspace contact: its address (a menu for two or
// more), or "NO EMAIL", and the organisation.
QWidget *addSheetContactDetail(const std::optional<QList<ContactEmailOption>> &emails,
                               const std::optional<QString> &primaryEmail, const std::optional<bool> &hasEmail,
                               const std::optional<QString> &organization, const QString &shownEmail,
                               std::function<void(QString)> choose, bool menuAllowed)
{
    auto *detail = new QWidget;
    auto *row = new QHBoxLayout(detail);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QList<ContactEmailOption> list = emails.value_or(QList<ContactEmailOption>());
    if (list.size() >= 2) {
        if (menuAllowed)
            row->addWidget(addSheetAddressMenu(list, shownEmail, detail, std::move(choose)));
    } else if (list.size() == 1) {
        row->addWidget(addSheetText(list.first().email, withTracking(monoFont(10), 0.2), ec::secondary(), detail));
    } else if (primaryEmail && !primaryEmail->isEmpty()) {
        row->addWidget(addSheetText(*primaryEmail, withTracking(monoFont(10), 0.2), ec::secondary(), detail));
    } else if (hasEmail == false) {
        row->addWidget(addSheetTag(QStringLiteral("NO EMAIL"), ec::amber().current(), 0.5, detail));
    }
    if (organization && !organization->isEmpty())
        row->addWidget(addSheetText(QStringLiteral("\u00B7 ") + *organization, withTracking(monoFont(10), 0.2),
                                    ec::tertiary(), detail));
    row->addStretch(1);
    return detail;
}

} // namespace add_guest_sheets_detail

using namespace add_guest_sheets_detail;

// --- the frame ---

GuestSearchSheet::GuestSearchSheet(const QString &objectName, const QString &title, const QString &subtitle,
                                   bool amberSubtitle, const QString &placeholder, QSize size, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setFixedSize(size);
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QAbstractButton *close = nullptr;
    QWidget *header = guestSheetHeader(title, subtitle, amberSubtitle ? ec::amber() : ec::green(), this, &close);
    connect(close, &QAbstractButton::clicked, this, &GuestSearchSheet::closeRequested);
    column->addWidget(header);
    column->addWidget(themedDivider(this));

    auto *searchRow = new QWidget(this);
    auto *search = new QHBoxLayout(searchRow);
    search->setContentsMargins(16, 16, 16, 16);
    search->setSpacing(8);
    auto *glass = new QLabel(searchRow);
    glass->setPixmap(tintedSymbolIcon(QStringLiteral("magnifyingglass"), ec::tertiary()).pixmap(12, 12));
    search->addWidget(glass);
    m_search = new QLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("sheetSearch"));
    m_search->setPlaceholderText(placeholder);
    m_search->setFrame(false);
    m_search->setFont(monoFont(11));
    styleGuestField(m_search, ec::ink());
    search->addWidget(m_search, 1);
    m_spinner = guestSheetSpinner(searchRow);
    m_spinner->hide();
    search->addWidget(m_spinner);
    column->addWidget(searchRow);
    column->addWidget(themedDivider(this));

    m_success = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::green(), this,
                            QStringLiteral("successLine"));
    m_success->setContentsMargins(8, 8, 8, 8);
    m_success->setWordWrap(true);
    m_success->hide();
    m_warning = new QWidget(this);
    auto *warning = new QHBoxLayout(m_warning);
    warning->setContentsMargins(8, 8, 8, 8);
    warning->setSpacing(4);
    auto *warningIcon = new QLabel(m_warning);
    warningIcon->setPixmap(tintedSymbolIcon(QStringLiteral("exclamationmark.triangle"), ec::amber()).pixmap(10, 10));
    warning->addWidget(warningIcon, 0, Qt::AlignTop);
    m_warningText = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::amber(), m_warning,
                                QStringLiteral("warningLine"));
    m_warningText->setWordWrap(true);
    m_warningText->setMinimumHeight(m_warningText->fontMetrics().lineSpacing() * 2 + 2);
    warning->addWidget(m_warningText, 1);
    m_warning->hide();
    m_failure = themedLabel(QString(), withTracking(monoFont(10), 0.2), ec::alertRed(), this,
                            QStringLiteral("failureLine"));
    m_failure->setContentsMargins(8, 8, 8, 8);
    m_failure->setWordWrap(true);
    m_failure->hide();
    // The lines share one band of a fixed height above the hits, so a line
    // that appears or goes never moves a hit under the pointer.
    auto *band = new QWidget(this);
    band->setObjectName(QStringLiteral("messageBand"));
    auto *lines = new QVBoxLayout(band);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    for (QWidget *line : {static_cast<QWidget *>(m_success), m_warning, static_cast<QWidget *>(m_failure)}) {
        line->setParent(band);
        lines->addWidget(line);
    }
    lines->addStretch(1);
    band->setFixedHeight(m_warningText->minimumHeight() + 16);
    column->addWidget(band);

    m_area = new QScrollArea(this);
    m_area->setFrameShape(QFrame::NoFrame);
    m_area->setWidgetResizable(true);
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_hitsHost = new QWidget(m_area);
    setThemedBackground(m_hitsHost, ec::background());
    setThemedBackground(m_area->viewport(), ec::background());
    auto *hostColumn = new QVBoxLayout(m_hitsHost);
    hostColumn->setContentsMargins(0, 0, 0, 0);
    hostColumn->setSpacing(0);
    m_hits = new QVBoxLayout;
    m_hits->setSpacing(0);
    hostColumn->addLayout(m_hits);
    m_empty = themedLabel(QString(), withTracking(monoFont(11), 0.2), ec::tertiary(), m_hitsHost,
                          QStringLiteral("emptyText"));
    m_empty->setContentsMargins(32, 32, 32, 32);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();
    hostColumn->addWidget(m_empty);
    hostColumn->addStretch(1);
    m_area->setWidget(m_hitsHost);
    column->addWidget(m_area, 1);
    column->addWidget(themedDivider(this));

    auto *footer = new QWidget(this);
    auto *footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(24, 24, 24, 24);
    footerRow->addStretch(1);
    auto *closeButton = new OrvoSecondaryButton(QStringLiteral("[ CLOSE ]"), footer);
    closeButton->setObjectName(QStringLiteral("closeSheet"));
    closeButton->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(closeButton, &QAbstractButton::clicked, this, &GuestSearchSheet::closeRequested);
    footerRow->addWidget(closeButton);
    column->addWidget(footer);
}

void GuestSearchSheet::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ec::background().current());
}

void GuestSearchSheet::followWrites(const AppState *app)
{
    m_app = app;
    followWorkspaceWrites(app, this, [this] { applyWriteRefusal(); });
}

void GuestSearchSheet::applyWriteRefusal()
{
    // Adding a guest is a change: each hit's [ ADD ] says why it is off.
    const std::optional<QString> refusal = workspaceWriteRefusalSentence(m_app);
    for (QAbstractButton *button : m_hitsHost->findChildren<QAbstractButton *>(QStringLiteral("addHit")))
        setWriteControlState(*button, true, refusal);
}

void GuestSearchSheet::setSearching(bool searching)
{
    m_spinner->setVisible(searching);
}

void GuestSearchSheet::setMessages(const std::optional<QString> &success, const std::optional<QString> &warning,
                                   const std::optional<QString> &failure)
{
    m_success->setVisible(success.has_value());
    m_success->setText(success.value_or(QString()));
    m_warning->setVisible(warning.has_value());
    m_warningText->setText(warning.value_or(QString()));
    m_failure->setVisible(failure.has_value());
    m_failure->setText(failure.value_or(QString()));
}

QString GuestSearchSheet::messageText() const
{
    QStringList lines;
    if (!m_success->isHidden())
        lines.append(m_success->text());
    if (!m_warning->isHidden())
        lines.append(m_warningText->text());
    if (!m_failure->isHidden())
        lines.append(m_failure->text());
    return lines.join(u'\n');
}

void GuestSearchSheet::clearHits()
{
    while (QLayoutItem *item = m_hits->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Out of sight at once; deleted later, since a click inside it may be running.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

void GuestSearchSheet::setEmptyText(const std::optional<QString> &text)
{
    m_empty->setVisible(text.has_value());
    m_empty->setText(text.value_or(QString()));
}

QList<QAbstractButton *> GuestSearchSheet::addButtons() const
{
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < m_hits->count(); ++i) {
        QWidget *row = m_hits->itemAt(i)->widget();
        if (!row)
            continue;
        if (auto *button = row->findChild<QAbstractButton *>(QStringLiteral("addHit")))
            buttons.append(button);
    }
    return buttons;
}

QStringList GuestSearchSheet::hitTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_hits->count(); ++i) {
        QWidget *row = m_hits->itemAt(i)->widget();
        if (!row)
            continue;
        QStringList parts;
        for (QLabel *label : row->findChildren<QLabel *>())
            parts.append(label->text());
        for (QToolButton *menu : row->findChildren<QToolButton *>())
            parts.append(menu->text());
        if (row->findChild<QProgressBar *>())
            parts.append(QStringLiteral("(adding)"));
        if (row->findChild<QAbstractButton *>(QStringLiteral("addHit")))
            parts.append(QStringLiteral("[ ADD ]"));
        texts.append(parts.join(u' '));
    }
    return texts;
}

// --- add contact ---

AddContactSheet::AddContactSheet(EventsState &state, QUuid eventId, QWidget *parent)
    : GuestSearchSheet(QStringLiteral("addContactSheet"), QStringLiteral("ADD GUEST"), QStringLiteral("// SEARCH_CONTACTS"),
                       false, QStringLiteral("Search by name, email, or organization..."), QSize(540, 560), parent)
    , m_state(&state)
    , m_model(new AddContactModel(state, eventId, this))
{
    // The filter chips go between the search and the hits.
    auto *chips = new QWidget(this);
    auto *row = new QHBoxLayout(chips);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(4);
    for (AddContactModel::Filter filter : AddContactModel::filters()) {
        auto *chip = new OrvoCompactButton(AddContactModel::filterCaption(filter), OrvoCompactButton::Kind::secondary, chips);
        chip->setObjectName(QStringLiteral("filter:") + AddContactModel::filterCaption(filter));
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { m_model->setFilter(filter); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch(1);
    auto *column = static_cast<QVBoxLayout *>(layout());
    column->insertWidget(4, chips);
    column->insertWidget(5, themedDivider(this));

    connect(searchField(), &QLineEdit::textEdited, m_model, &AddContactModel::setSearchText);
    connect(m_model, &AddContactModel::changed, this, &AddContactSheet::sync);
    connect(&state, &WorkspaceStore::changed, this, &AddContactSheet::sync);
    followWrites(state.appState());
    connect(hitsArea()->verticalScrollBar(), &QScrollBar::valueChanged, this, &AddContactSheet::askNextPage);
    sync();
}

QAbstractButton *AddContactSheet::filterChip(int index) const
{
    return index >= 0 && index < m_chips.size() ? m_chips.at(index) : nullptr;
}

void AddContactSheet::showEvent(QShowEvent *event)
{
    GuestSearchSheet::showEvent(event);
    if (!m_appeared) {
        m_appeared = true;
        m_model->appear();
    }
}

void AddContactSheet::askNextPage()
{
    if (!m_state || m_state->eventContactResults.isEmpty())
        return;
    QScrollBar *bar = hitsArea()->verticalScrollBar();
    // The last hit is in view when the list is scrolled to its end (or fits).
    if (bar->maximum() == 0 || bar->value() >= bar->maximum() - 24)
        m_model->rowShown(m_state->eventContactResults.last().id());
}

void AddContactSheet::sync()
{
    if (!m_state)
        return;
    const EventsState &s = *m_state;
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<OrvoCompactButton *>(m_chips.at(i))
            ->setKind(AddContactModel::filters().at(i) == m_model->filter() ? OrvoCompactButton::Kind::selected
                                                                            : OrvoCompactButton::Kind::secondary);
    setSearching(s.isLoadingEventContacts);
    setMessages(m_model->messages().success(), m_model->messages().warning(), m_model->messages().failure());
    clearHits();
    const AddContactModel::AddedIds added = m_model->addedIds();
    for (const EventContactResult &hit : s.eventContactResults) {
        AddSheetHit row;
        row.name = hit.displayName.value_or(QStringLiteral("Unknown"));
        row.vip = hit.isVip.value_or(false);
        const bool member = hit.kind == QStringLiteral("member");
        if (member) {
            row.nameTags.append(addSheetTag(QStringLiteral("MEMBER"), ec::green().current(), 0.4, nullptr));
            if (hit.email && !hit.email->isEmpty())
                row.detail = addSheetText(*hit.email, withTracking(monoFont(10), 0.2), ec::secondary(), nullptr);
        } else {
            row.nameTags.append(addSheetTag(QStringLiteral("LEGACY"), ec::amber().current(), 0.4, nullptr));
            if (hit.talentType && !hit.talentType->isEmpty())
                row.nameTags.append(addSheetTag(talentTag(*hit.talentType), ec::secondary().current(), 1, nullptr, true));
            const std::optional<QUuid> contactId = hit.contactId;
            row.detail = addSheetContactDetail(
                hit.emails, hit.primaryEmail, hit.hasEmail, hit.organization, m_model->shownEmail(hit),
                [model = QPointer<AddContactModel>(m_model), contactId](QString email) {
                    if (model && contactId)
                        model->chooseEmail(*contactId, email);
                },
                contactId.has_value());
        }
        if (AddContactModel::isAdded(hit, added))
            row.trailing = AddSheetHit::Trailing::added;
        else if (m_model->addingId() == hit.id())
            row.trailing = AddSheetHit::Trailing::adding;
        hitsColumn()->addWidget(addSheetRow(row, m_hitsHost, [model = QPointer<AddContactModel>(m_model), hit] {
            if (model)
                model->add(hit);
        }));
        hitsColumn()->addWidget(themedDivider(m_hitsHost));
    }
    if (s.isLoadingMoreEventContacts)
        hitsColumn()->addWidget(guestSheetSpinner(m_hitsHost), 0, Qt::AlignHCenter);
    std::optional<QString> empty;
    if (s.eventContactResults.isEmpty() && !s.isLoadingEventContacts)
        empty = m_model->searchText().trimmed().isEmpty() ? QStringLiteral("// NO_CONTACTS_YET")
                                                          : QStringLiteral("// NO_CONTACTS_FOUND");
    setEmptyText(empty);
    applyWriteRefusal();
    QTimer::singleShot(0, this, &AddContactSheet::askNextPage);
}

// --- add member ---

AddGuestSheet::AddGuestSheet(EventsState &state, QUuid eventId, QWidget *parent)
    : GuestSearchSheet(QStringLiteral("addGuestSheet"), QStringLiteral("ADD ORVO MEMBER"),
                       QStringLiteral("// SEARCH_ORVO_MEMBERS"), false, QStringLiteral("Search by name or email..."),
                       QSize(480, 500), parent)
    , m_state(&state)
    , m_model(new AddMemberGuestModel(state, eventId, this))
{
    connect(searchField(), &QLineEdit::textEdited, m_model, &AddMemberGuestModel::setSearchText);
    connect(m_model, &AddMemberGuestModel::changed, this, &AddGuestSheet::sync);
    connect(&state, &WorkspaceStore::changed, this, &AddGuestSheet::sync);
    followWrites(state.appState());
    sync();
}

void AddGuestSheet::sync()
{
    if (!m_state)
        return;
    const EventsState &s = *m_state;
    setSearching(s.isSearchingGuests);
    setMessages(m_model->messages().success(), std::nullopt, m_model->messages().failure());
    clearHits();
    const QSet<QUuid> guests = m_model->guestMemberIds();
    for (const DirectorySearchResult &hit : s.addGuestSearchResults) {
        AddSheetHit row;
        row.name = hit.displayName.value_or(QStringLiteral("Unknown"));
        row.vip = hit.isVip.value_or(false);
        if (hit.email)
            row.detail = addSheetText(*hit.email, withTracking(monoFont(10), 0.2), ec::secondary(), nullptr);
        if (guests.contains(hit.memberId))
            row.trailing = AddSheetHit::Trailing::added;
        else if (m_model->addingMemberId() == hit.memberId)
            row.trailing = AddSheetHit::Trailing::adding;
        hitsColumn()->addWidget(addSheetRow(row, m_hitsHost, [model = QPointer<AddMemberGuestModel>(m_model), hit] {
            if (model)
                model->add(hit);
        }));
        hitsColumn()->addWidget(themedDivider(m_hitsHost));
    }
    const bool showEmpty = s.addGuestSearchResults.isEmpty() && !m_model->searchText().trimmed().isEmpty()
        && !s.isSearchingGuests;
    setEmptyText(showEmpty ? std::optional(QStringLiteral("// NO_MEMBERS_FOUND")) : std::nullopt);
    applyWriteRefusal();
}

// --- add legacy guest ---

AddLegacyGuestSheet::AddLegacyGuestSheet(EventsState &state, QUuid eventId, QWidget *parent)
    : GuestSearchSheet(QStringLiteral("addLegacyGuestSheet"), QStringLiteral("ADD LEGACY CONTACT"),
                       QStringLiteral("// SEARCH_LEGACY_CONTACTS"), true,
                       QStringLiteral("Search by name, email, or organization..."), QSize(520, 500), parent)
    , m_state(&state)
    , m_model(new AddLegacyGuestModel(state, eventId, this))
{
    connect(searchField(), &QLineEdit::textEdited, m_model, &AddLegacyGuestModel::setSearchText);
    connect(m_model, &AddLegacyGuestModel::changed, this, &AddLegacyGuestSheet::sync);
    connect(&state, &WorkspaceStore::changed, this, &AddLegacyGuestSheet::sync);
    followWrites(state.appState());
    sync();
}

void AddLegacyGuestSheet::sync()
{
    if (!m_state)
        return;
    const EventsState &s = *m_state;
    setSearching(s.isSearchingLegacyContacts);
    setMessages(m_model->messages().success(), m_model->messages().warning(), m_model->messages().failure());
    clearHits();
    const QSet<QUuid> guests = m_model->guestContactIds();
    for (const LegacyContactSearchResult &hit : s.addLegacySearchResults) {
        AddSheetHit row;
        row.name = hit.displayName.value_or(QStringLiteral("Unknown"));
        row.vip = hit.isVip.value_or(false);
        if (hit.talentType && !hit.talentType->isEmpty())
            row.nameTags.append(addSheetTag(talentTag(*hit.talentType), ec::secondary().current(), 1, nullptr, true));
        const QUuid contactId = hit.id;
        row.detail = addSheetContactDetail(
            hit.emails, hit.primaryEmail, hit.hasEmail, hit.organization, m_model->shownEmail(hit),
            [model = QPointer<AddLegacyGuestModel>(m_model), contactId](QString email) {
                if (model)
                    model->chooseEmail(contactId, email);
            },
            true);
        if (hit.alreadyAdded || guests.contains(hit.id))
            row.trailing = AddSheetHit::Trailing::added;
        else if (m_model->addingContactId() == hit.id)
            row.trailing = AddSheetHit::Trailing::adding;
        hitsColumn()->addWidget(addSheetRow(row, m_hitsHost, [model = QPointer<AddLegacyGuestModel>(m_model), hit] {
            if (model)
                model->add(hit);
        }));
        hitsColumn()->addWidget(themedDivider(m_hitsHost));
    }
    const bool showEmpty = s.addLegacySearchResults.isEmpty() && !m_model->searchText().trimmed().isEmpty()
        && !s.isSearchingLegacyContacts;
    setEmptyText(showEmpty ? std::optional(QStringLiteral("// NO_LEGACY_CONTACTS_FOUND")) : std::nullopt);
    applyWriteRefusal();
}

} // namespace orvo
