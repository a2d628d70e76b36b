/*
 * Builds the three search sheets that put people on an event's guest list: contacts and members
 * together, members alone, and legacy contacts alone. Typed text goes to the sheet's model, and a
 * change in the model or the store leads to sync(), which clears the hits and builds every row
 * again from the store's results. The free helpers turn one hit into a row, whose button and
 * address menu call back into the model. Rows keep no state of their own, because the next sync()
 * replaces them: the chosen address, the running add and the search text are all read from the
 * model. Each constructor connects its signals first and then calls sync() once, so the sheet is
 * filled before anything changes.
 */
#include "events/views/guests/AddGuestSheets.h"

#include "design/kit/ActionText.h"
#include "design/kit/ElidedLabel.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Drawing.h"
#include "design/theme/Fonts.h"
#include "design/theme/OrvoProxyStyle.h"
#include "design/theme/ThemeManager.h"
#include "events/EventsState.h"
#include "events/guestlist/AddGuestSheetModels.h"
#include "events/views/EventsViewKit.h"
#include "events/views/guests/GuestCells.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace orvo {

namespace ec = events_colors;

namespace add_guest_sheets_detail {

// A stored talent code ("art_director") as the tag reads it ("ART DIRECTOR").
QString talentTag(const QString &stored)
{
    // replace() works in place, so it runs on a copy. simplified() comes after it to drop the
    // spaces that stray underscores leave: "_art__director" becomes " art  director", then "art
    // director", then "ART DIRECTOR".
    return QString(stored).replace(u'_', u' ').simplified().toUpper();
}

// A small caption in a colour, outlined (a tag) or on a fill (a chip).
QLabel *addSheetTag(const QString &text, const QColor &color, qreal outline, QWidget *parent, bool filled = false)
{
    auto *tag = new QLabel(parent);
    // Tag texts can come from stored data, and a label left to detect the format itself would
    // render markup found in them.
    tag->setTextFormat(Qt::PlainText);
    tag->setText(text);
    tag->setFont(withTracking(monoFont(8, FontWeight::Bold), filled ? 0.3 : 0.4));
    tag->setContentsMargins(4, 1, 4, 1);
    if (filled) {
        // On a fill, ink and plate both come from the theme and there is no border, so color and
        // outline have no effect here.
        setThemedInk(tag, ec::secondary());
        setThemedPlate(tag, {ec::surface(), std::nullopt, 2});
    } else {
        // A fixed colour, as given: the same in both themes.
        setThemedInk(tag, DynamicColor{color, color});
        // The plate itself is clear and only its border is drawn; outline is the border's opacity,
        // from 0 to 1.
        setThemedPlate(tag, {DynamicColor{Qt::transparent, Qt::transparent},
                             DynamicColor{atOpacity(color, outline), atOpacity(color, outline)}, 2});
    }
    return tag;
}

QLabel *addSheetText(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    return themedLabel(text, font, color, parent);
}

// A hit's own text (a name, an address, an organisation): one line, cut with
// "…" to the room the row has, so the row's button stays in view.
QLabel *addSheetData(const QString &text, const QFont &font, DynamicColor color, QWidget *parent)
{
    return new ElidedLabel(text, font, std::move(color), Qt::ElideRight, parent);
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
    // Its caption ends with the chevron.
    hideMenuArrow(button);
    styleGuestField(button, ec::secondary());
    button->setFont(withTracking(monoFont(10), 0.2));
    button->setToolTip(QStringLiteral("Choose which email this invitation is sent to."));
    // setMenu() does not take ownership, so the button is made the parent and the menu goes when
    // the row goes.
    auto *menu = new QMenu(button);
    for (const ContactEmailOption &option : emails) {
        QAction *item = menu->addAction(plainActionText(option.label + QStringLiteral(" \u00B7 ") + option.email));
        item->setCheckable(true);
        // The tick compares addresses alone, not labels: two options with one address under
        // different labels would both be ticked.
        item->setChecked(option.email == current);
        // The handler runs long after the loop, when the reference to option may no longer hold,
        // so it captures its own copy of the address.
        const QString address = option.email;
        QObject::connect(item, &QAction::triggered, button, [choose, address] { choose(address); });
    }
    button->setMenu(menu);
    // The button has no action of its own; a press opens the menu at once, without a delay or a
    // separate arrow.
    button->setPopupMode(QToolButton::InstantPopup);
    return button;
}

// One hit: star, name line, detail line, then "ADDED", a spinner or "[ ADD ]".
struct AddSheetHit
{
    QString name;
    bool vip = false;
    // Tags and detail are made without a parent and belong to nobody until addSheetRow() takes
    // them into the row. A filled hit must therefore be passed to it, and only once.
    QList<QWidget *> nameTags;
    QWidget *detail = nullptr;
    // One state at a time; the sheets change the default only for a hit that is already on the
    // list or is being added.
    enum class Trailing { added, adding, button } trailing = Trailing::button;
};

// The row takes over the widgets held in hit. The add callback is used only for Trailing::button;
// in the other two states nothing in the row can start an add.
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
    auto *name = addSheetData(hit.name, interFont(12, FontWeight::Medium), ec::ink(), row);
    name->setObjectName(QStringLiteral("hitName"));
    nameLine->addWidget(name);
    for (QWidget *tag : hit.nameTags) {
        // nameLine is not yet part of the row's own layout, so adding the tag to it would not give
        // the tag an owner at this point.
        tag->setParent(row);
        nameLine->addWidget(tag);
    }
    nameLine->addStretch(1);
    texts->addLayout(nameLine);
    if (hit.detail) {
        hit.detail->setParent(row);
        texts->addWidget(hit.detail);
    }
    // The texts get all the spare width, which keeps the trailing part at the right edge whatever
    // the length of the name.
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
        // Each hit's button says whose it is; a member and a contact of one
        // name are told apart by their tags and detail.
        button->setAccessibleName(QStringLiteral("Add ") + hit.name);
        // Gathers what is written beside the name, tags first and then the detail line, for the
        // button's spoken description. A contact with a talent tag, one address and an
        // organisation gives "LEGACY, ART DIRECTOR", then the address, then the organisation,
        // parted by commas.
        QStringList said;
        QList<QWidget *> shownBeside = hit.nameTags;
        if (hit.detail)
            shownBeside.append(hit.detail);
        for (QWidget *part : std::as_const(shownBeside)) {
            // findChildren() looks below a widget but leaves out the widget itself. A tag, or a
            // member's address, is itself the label and so is put in front; a contact's detail is
            // a plain container whose labels are found inside it.
            QList<QLabel *> labels = part->findChildren<QLabel *>();
            if (auto *own = qobject_cast<QLabel *>(part))
                labels.prepend(own);
            for (const QLabel *label : std::as_const(labels)) {
                if (!label->text().trimmed().isEmpty())
                    said.append(label->text().trimmed());
            }
        }
        button->setAccessibleDescription(said.join(QStringLiteral(", ")));
        // The row is the connection's context, so the callback cannot outlive the widgets it was
        // made for.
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
    // Made without a parent: addSheetRow() gives it one.
    auto *detail = new QWidget;
    auto *row = new QHBoxLayout(detail);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    const QList<ContactEmailOption> list = emails.value_or(QList<ContactEmailOption>());
    // The first case that fits decides the address part: two or more options give the menu, one
    // gives plain text, and only an empty or missing list falls back to primaryEmail and then to
    // hasEmail. The organisation is added after any of them.
    if (list.size() >= 2) {
        // menuAllowed is false when the caller has no contact id to keep a choice under; the
        // address part then stays empty.
        if (menuAllowed)
            row->addWidget(addSheetAddressMenu(list, shownEmail, detail, std::move(choose)));
    } else if (list.size() == 1) {
        row->addWidget(addSheetData(list.first().email, withTracking(monoFont(10), 0.2), ec::secondary(), detail));
    } else if (primaryEmail && !primaryEmail->isEmpty()) {
        row->addWidget(addSheetData(*primaryEmail, withTracking(monoFont(10), 0.2), ec::secondary(), detail));
    } else if (hasEmail == false) {
        // True only when the value is known and false. An unset hasEmail does not equal false, so
        // an unknown state shows nothing instead of claiming that there is no address.
        row->addWidget(addSheetTag(QStringLiteral("NO EMAIL"), ec::amber().current(), 0.5, detail));
    }
    if (organization && !organization->isEmpty())
        row->addWidget(addSheetData(QStringLiteral("\u00B7 ") + *organization, withTracking(monoFont(10), 0.2),
                                    ec::tertiary(), detail));
    row->addStretch(1);
    return detail;
}

} // namespace add_guest_sheets_detail

using namespace add_guest_sheets_detail;


// --- add contact ---

bool AddContactSheet::isAdding() const
{
    // Read from the model's pending id each time, so the sheet has no flag of its own that could
    // fall out of step with it.
    return m_model->addingId().has_value();
}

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
    // Chips are appended in the order of filters(), and sync() pairs chip i with filters().at(i).
    // Skipping or reordering one here would highlight the wrong chip.
    for (AddContactModel::Filter filter : AddContactModel::filters()) {
        auto *chip = new OrvoCompactButton(AddContactModel::filterCaption(filter), OrvoCompactButton::Kind::secondary, chips);
        chip->setObjectName(QStringLiteral("filter:") + AddContactModel::filterCaption(filter));
        connect(chip, &QAbstractButton::clicked, this, [this, filter] { m_model->setFilter(filter); });
        row->addWidget(chip);
        m_chips.append(chip);
    }
    row->addStretch(1);
    // The cast is unchecked: it relies on the base sheet having installed a QVBoxLayout before
    // this body runs.
    auto *column = static_cast<QVBoxLayout *>(layout());
    // Positions count the items the base sheet has already placed: the first four stay above the
    // chips, and the divider at 5 follows them directly. If the base gains or loses an item above
    // this point, both numbers must change.
    column->insertWidget(4, chips);
    column->insertWidget(5, themedDivider(this));
    // The hits grow by pages as the list is read: one stop, not one per hit,
    // after the chips that filter them.
    makeHitsOneStop(QStringLiteral("Contacts found"));
    // setTabOrder() places its second widget right after its first, so the chain is built pair by
    // pair: search field, first chip, next chip and so on, then the hits. Without chips the hits
    // would follow the search field directly.
    QWidget *previous = searchField();
    for (QAbstractButton *chip : std::as_const(m_chips)) {
        setTabOrder(previous, chip);
        previous = chip;
    }
    setTabOrder(previous, m_hitsHost);

    // textEdited fires for the user's typing but not for setText(), so filling the field from code
    // does not reach the model.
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
    // appear() is called on the first show only; hiding the sheet and showing it again does not
    // repeat it.
    if (!m_appeared) {
        m_appeared = true;
        m_model->appear();
    }
}

void AddContactSheet::askNextPage()
{
    // Without a hit there is no last row to report, and last() on an empty list is not allowed.
    if (!m_state || m_state->eventContactResults.isEmpty())
        return;
    // The 24 pixels are slack before the very end: with a maximum of 600, asking starts at 576.
    // While the user scrolls there, rowShown() can receive the same id many times.
    QScrollBar *bar = hitsArea()->verticalScrollBar();
    // The last hit is in view when the list is scrolled to its end (or fits).
    if (bar->maximum() == 0 || bar->value() >= bar->maximum() - 24)
        m_model->rowShown(m_state->eventContactResults.last().id());
}

void AddContactSheet::sync()
{
    // The store can be gone before the sheet is; the rows then stay as they were last drawn.
    if (!m_state)
        return;
    const EventsState &s = *m_state;
    // The cast holds because the constructor puts nothing but OrvoCompactButton objects into
    // m_chips.
    for (int i = 0; i < m_chips.size(); ++i)
        static_cast<OrvoCompactButton *>(m_chips.at(i))
            ->setKind(AddContactModel::filters().at(i) == m_model->filter() ? OrvoCompactButton::Kind::selected
                                                                            : OrvoCompactButton::Kind::secondary);
    setSearching(s.isLoadingEventContacts);
    setMessages(m_model->messages().success(), m_model->messages().warning(), m_model->messages().failure());
    clearHits();
    // Taken once before the loop, so all rows of this pass are judged against the same set.
    const AddContactModel::AddedIds added = m_model->addedIds();
    for (const EventContactResult &hit : s.eventContactResults) {
        AddSheetHit row;
        // Only a missing name becomes "Unknown"; a name that is set but empty is shown as it is.
        row.name = hit.displayName.value_or(QStringLiteral("Unknown"));
        row.vip = hit.isVip.value_or(false);
        // Any kind other than "member" takes the contact branch below and is tagged LEGACY.
        const bool member = hit.kind == QStringLiteral("member");
        if (member) {
            row.nameTags.append(addSheetTag(QStringLiteral("MEMBER"), ec::green().current(), 0.4, nullptr));
            if (hit.email && !hit.email->isEmpty())
                row.detail = addSheetData(*hit.email, withTracking(monoFont(10), 0.2), ec::secondary(), nullptr);
        } else {
            row.nameTags.append(addSheetTag(QStringLiteral("LEGACY"), ec::amber().current(), 0.4, nullptr));
            if (hit.talentType && !hit.talentType->isEmpty())
                row.nameTags.append(addSheetTag(talentTag(*hit.talentType), ec::secondary().current(), 1, nullptr, true));
            // The id is optional here. Without one there is nothing to file a chosen address
            // under, so the menu is not offered and the callback does nothing.
            const std::optional<QUuid> contactId = hit.contactId;
            row.detail = addSheetContactDetail(
                hit.emails, hit.primaryEmail, hit.hasEmail, hit.organization, m_model->shownEmail(hit),
                [model = QPointer<AddContactModel>(m_model), contactId](QString email) {
                    if (model && contactId)
                        model->chooseEmail(*contactId, email);
                },
                contactId.has_value());
        }
        // Being on the list wins over being added: once the guest is there, the row says ADDED
        // even if the model still holds the pending id. An unset addingId() matches no hit.
        if (AddContactModel::isAdded(hit, added))
            row.trailing = AddSheetHit::Trailing::added;
        else if (m_model->addingId() == hit.id())
            row.trailing = AddSheetHit::Trailing::adding;
        // The hit is captured by value because the store's result list may be replaced while this
        // row's button is still waiting for a click; the guarded pointer covers the model going
        // first.
        QWidget *shown = addSheetRow(row, m_hitsHost, [model = QPointer<AddContactModel>(m_model), hit] {
            if (model)
                model->add(hit);
        });
        watchHitPress(shown, hit.id());
        hitsColumn()->addWidget(shown);
        hitsColumn()->addWidget(themedDivider(m_hitsHost));
    }
    // Sits below the hits already shown, which stay in place while the next page loads.
    if (s.isLoadingMoreEventContacts)
        hitsColumn()->addWidget(guestSheetSpinner(m_hitsHost), 0, Qt::AlignHCenter);
    // Nothing is said while a load is running, so a list still on its way is not reported as
    // empty. Spaces alone count as no search: "  " gives NO_CONTACTS_YET, "ann" without hits gives
    // NO_CONTACTS_FOUND.
    std::optional<QString> empty;
    if (s.eventContactResults.isEmpty() && !s.isLoadingEventContacts)
        empty = m_model->searchText().trimmed().isEmpty() ? QStringLiteral("// NO_CONTACTS_YET")
                                                          : QStringLiteral("// NO_CONTACTS_FOUND");
    setEmptyText(empty);
    // Called after the loop, when the buttons built in this pass already exist.
    applyWriteRefusal();
    // The scroll bar's range follows the new rows only after they are laid out, so the question
    // waits for the event loop. It must be asked from here too: a list that fits cannot be
    // scrolled, and no valueChanged would ever request its next page. With this sheet as context,
    // a late timer does nothing once the sheet is gone.
    QTimer::singleShot(0, this, &AddContactSheet::askNextPage);
}

// --- add member ---

bool AddGuestSheet::isAdding() const
{
    return m_model->addingMemberId().has_value();
}

AddGuestSheet::AddGuestSheet(EventsState &state, QUuid eventId, QWidget *parent)
    : GuestSearchSheet(QStringLiteral("addGuestSheet"), QStringLiteral("ADD ORVO MEMBER"),
                       QStringLiteral("// SEARCH_ORVO_MEMBERS"), false, QStringLiteral("Search by name or email..."),
                       QSize(480, 500), parent)
    , m_state(&state)
    , m_model(new AddMemberGuestModel(state, eventId, this))
{
    // Results are shown as one list without further pages, so the scroll bar is not followed here.
    makeHitsOneStop(QStringLiteral("Members found"));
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
    // This sheet passes on no warning, only success and failure.
    setMessages(m_model->messages().success(), std::nullopt, m_model->messages().failure());
    clearHits();
    // Guests are matched by member id, so two members who share a name are still told apart.
    const QSet<QUuid> guests = m_model->guestMemberIds();
    for (const DirectorySearchResult &hit : s.addGuestSearchResults) {
        AddSheetHit row;
        row.name = hit.displayName.value_or(QStringLiteral("Unknown"));
        row.vip = hit.isVip.value_or(false);
        if (hit.email)
            row.detail = addSheetData(*hit.email, withTracking(monoFont(10), 0.2), ec::secondary(), nullptr);
        if (guests.contains(hit.memberId))
            row.trailing = AddSheetHit::Trailing::added;
        else if (m_model->addingMemberId() == hit.memberId)
            row.trailing = AddSheetHit::Trailing::adding;
        QWidget *shown = addSheetRow(row, m_hitsHost, [model = QPointer<AddMemberGuestModel>(m_model), hit] {
            if (model)
                model->add(hit);
        });
        watchHitPress(shown, hit.memberId.toString());
        hitsColumn()->addWidget(shown);
        hitsColumn()->addWidget(themedDivider(m_hitsHost));
    }
    // All three conditions are needed: an empty or blank search shows no text, "ann" shows none
    // while the search runs, and only "ann" finished with no hits gives the message.
    const bool showEmpty = s.addGuestSearchResults.isEmpty() && !m_model->searchText().trimmed().isEmpty()
        && !s.isSearchingGuests;
    // The literal is wrapped in an optional because a plain string and nullopt have no common type
    // for the conditional.
    setEmptyText(showEmpty ? std::optional(QStringLiteral("// NO_MEMBERS_FOUND")) : std::nullopt);
    applyWriteRefusal();
}

// --- add legacy guest ---

bool AddLegacyGuestSheet::isAdding() const
{
    return m_model->addingContactId().has_value();
}

AddLegacyGuestSheet::AddLegacyGuestSheet(EventsState &state, QUuid eventId, QWidget *parent)
    : GuestSearchSheet(QStringLiteral("addLegacyGuestSheet"), QStringLiteral("ADD LEGACY CONTACT"),
                       QStringLiteral("// SEARCH_LEGACY_CONTACTS"), true,
                       QStringLiteral("Search by name, email, or organization..."), QSize(520, 500), parent)
    , m_state(&state)
    , m_model(new AddLegacyGuestModel(state, eventId, this))
{
    makeHitsOneStop(QStringLiteral("Legacy contacts found"));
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
    // The guests known now, as opposed to the alreadyAdded mark that each search hit carries.
    const QSet<QUuid> guests = m_model->guestContactIds();
    for (const LegacyContactSearchResult &hit : s.addLegacySearchResults) {
        AddSheetHit row;
        row.name = hit.displayName.value_or(QStringLiteral("Unknown"));
        row.vip = hit.isVip.value_or(false);
        if (hit.talentType && !hit.talentType->isEmpty())
            row.nameTags.append(addSheetTag(talentTag(*hit.talentType), ec::secondary().current(), 1, nullptr, true));
        // Every hit here has an id of its own, so a choice can always be filed and the menu is
        // always allowed.
        const QUuid contactId = hit.id;
        row.detail = addSheetContactDetail(
            hit.emails, hit.primaryEmail, hit.hasEmail, hit.organization, m_model->shownEmail(hit),
            [model = QPointer<AddLegacyGuestModel>(m_model), contactId](QString email) {
                if (model)
                    model->chooseEmail(contactId, email);
            },
            true);
        // Either sign is enough: the hit's own mark, or the contact's id among the current guests,
        // which also covers a guest the mark does not show.
        if (hit.alreadyAdded || guests.contains(hit.id))
            row.trailing = AddSheetHit::Trailing::added;
        else if (m_model->addingContactId() == hit.id)
            row.trailing = AddSheetHit::Trailing::adding;
        QWidget *shown = addSheetRow(row, m_hitsHost, [model = QPointer<AddLegacyGuestModel>(m_model), hit] {
            if (model)
                model->add(hit);
        });
        watchHitPress(shown, hit.id.toString());
        hitsColumn()->addWidget(shown);
        hitsColumn()->addWidget(themedDivider(m_hitsHost));
    }
    // Same rule as for members: the message needs a search that is not blank, has finished and
    // found nothing.
    const bool showEmpty = s.addLegacySearchResults.isEmpty() && !m_model->searchText().trimmed().isEmpty()
        && !s.isSearchingLegacyContacts;
    setEmptyText(showEmpty ? std::optional(QStringLiteral("// NO_LEGACY_CONTACTS_FOUND")) : std::nullopt);
    applyWriteRefusal();
}

} // namespace orvo
