/*
 * Shows the library's selected organisation as one column: heading, links, actions, people in
 * groups and the store's feedback, or a prompt when nothing is selected. Each change of the
 * library queues a rebuild(), which first compares shownSignature() with the one on screen and
 * replaces the column only when they differ. rebuild() calls addGroup() for each group of people,
 * which calls personRow(), which calls linkLine(). The controls never change the view themselves;
 * they call the library, and its changed signal leads back here. The column is never patched in
 * place, so its widgets may vanish after any change.
 */
#include "relationships/views/brands/BrandOrganisationRecordView.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/controls/OrvoRecordToggle.h"
#include "design/icons/OrvoSymbols.h"
#include "design/kit/ElidedLabel.h"
#include "design/kit/ElidedToolButton.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "design/theme/Palette.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/brands/TovelBrandLibrary.h"
#include "relationships/views/LeadCopyButton.h"
#include "relationships/views/TovelRelationshipFeedback.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace orvo {

namespace {

// One line of the record; the prompt and link lines wrap. (Wrapping every
// label lets the scrolled column squeeze rows into each other.)
QLabel *recordViewLabel(const QString &text, const QFont &font, palette::Name colour, QWidget *parent,
                        const QString &name = {}, bool wraps = false)
{
    // A one-line text is cut with "…" to the room it has: a long name or
    // role never widens the page past its pane.
    if (!wraps)
        return new ElidedLabel(text, font, palette::entry(colour), Qt::ElideRight, parent, name);
    // Reached only by wrapping texts; the rest became elided labels above.
    QLabel *label = themedLabel(text, font, palette::entry(colour), parent, name);
    label->setWordWrap(true);
    return label;
}

QLabel *recordViewHeading(const QString &text, QWidget *parent)
{
    return recordViewLabel(text, interFont(18, FontWeight::Bold), palette::Name::textPrimary, parent);
}

// A control that is off says why, where there is a reason to give.
void recordViewReason(QWidget *control, const QString &reason)
{
    // Reads the enabled flag as it is now, so call this after setEnabled(). A non-empty reason
    // replaces a tooltip set earlier; an empty one leaves it alone.
    if (!control->isEnabled() && !reason.isEmpty())
        control->setToolTip(reason);
}

// QToolButton does not take ownership of its menu, so the caller gives the menu a parent that dies
// with the row. Instant popup opens it on a plain press, with no action of the button's own.
QToolButton *recordViewMenuButton(const QString &text, QMenu *menu, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setAutoRaise(true);
    button->setFont(monoFont(11));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// A name that opens nothing (not in the Directory, or no record offered
// here) is still the person's name, not a dead control: disabled, it keeps
// the primary ink.
void recordViewSteadyName(QToolButton *name)
{
    const auto apply = [name] {
        QPalette ink = name->palette();
        // Without a colour group, setColor() sets the ink for the active, inactive and disabled
        // states alike, which is what keeps a disabled name dark.
        ink.setColor(QPalette::ButtonText, palette::entry(palette::Name::textPrimary).current());
        name->setPalette(ink);
    };
    apply();
    // The palette holds a fixed colour, so it must be set again when the appearance changes.
    // Naming the button as context ends the connection when a rebuild deletes it.
    QObject::connect(&ThemeManager::shared(), &ThemeManager::appearanceChanged, name, apply);
}

} // namespace

BrandOrganisationRecordView::BrandOrganisationRecordView(TovelBrandLibrary *library, QWidget *parent)
    : QWidget(parent)
    , m_library(library)
{
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The library must not be null: it is connected here and read by the first rebuild() right
    // after.
    connect(library, &TovelBrandLibrary::changed, this, &BrandOrganisationRecordView::scheduleRebuild);
    rebuild();
}

void BrandOrganisationRecordView::scheduleRebuild()
{
    // A control of the column may be what changed the library: it is
    // replaced only once its own handler has returned.
    if (m_scheduled)
        return;
    // Several changes before control returns to the event loop lead to a single rebuild; the flag
    // is cleared when that rebuild starts.
    m_scheduled = true;
    // With this as the timer's context, a queued rebuild is dropped if the view is destroyed
    // first.
    QTimer::singleShot(0, this, &BrandOrganisationRecordView::rebuild);
}

// Gathers what rebuild() draws from the library into one compact JSON string, so that two states
// can be compared as text. Anything new that the column depends on must be added here too;
// otherwise a change in that value alone leaves the old column standing. The feedback block is
// left out because it listens to the store and refreshes itself. QJsonObject keeps its keys
// sorted, so equal content gives equal text.
QString BrandOrganisationRecordView::shownSignature() const
{
    const TovelRelationshipState &state = m_library->state();
    QJsonObject shown{{QStringLiteral("agency"), m_library->isAgency()},
                      {QStringLiteral("phase"), int(state.phase())},
                      {QStringLiteral("edit"), state.canPerform(QStringLiteral("brand_edit"))},
                      {QStringLiteral("archive"), state.canPerform(QStringLiteral("brand_archive"))},
                      {QStringLiteral("chooses"), bool(m_library->opener().choose)},
                      {QStringLiteral("linkForm"), m_library->offersLinkForm()},
                      {QStringLiteral("directoryRecord"), m_library->offersDirectoryRecord()}};
    const std::optional<TovelBrand> organisation = m_library->selectedOrganisation();
    if (!organisation) {
        // With nothing selected only the prompt is drawn, so the fields of an organisation do not
        // enter the comparison.
        shown.insert(QStringLiteral("prompt"), m_library->promptText());
        return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
    }
    shown.insert(QStringLiteral("organisation"), organisation->toJson());
    shown.insert(QStringLiteral("caption"), TovelBrandLibrary::recordCaption(*organisation, m_library->kind()));
    shown.insert(QStringLiteral("select"), m_library->selectCaption());
    shown.insert(QStringLiteral("archiveCaption"), m_library->archiveCaption(*organisation));
    shown.insert(QStringLiteral("offReason"), m_library->writeOffReason(*organisation));
    // The archive button gives its reason through this second form of the call, so both forms are
    // compared.
    shown.insert(QStringLiteral("archiveOffReason"), m_library->writeOffReason(*organisation, false));
    shown.insert(QStringLiteral("roster"), m_library->talentRosterKnown());
    QJsonObject changes;
    // These are the three actions that switch the link controls: adding a contact, ending a link
    // and classifying one.
    for (const QString &action : {QStringLiteral("association_add"), QStringLiteral("association_end"),
                                  QStringLiteral("association_classify")})
        changes.insert(action, m_library->canChangeLinks(*organisation, action));
    shown.insert(QStringLiteral("links"), changes);
    QJsonArray groups;
    // Each group keeps its place in the array even when it is empty, so a person who moves from
    // one group to another changes the signature.
    for (const BrandPeopleGroup group :
         {BrandPeopleGroup::contacts, BrandPeopleGroup::represented, BrandPeopleGroup::otherLinked}) {
        QJsonArray rows;
        for (const BrandContactRow &row : m_library->contactRows(organisation->id, group)) {
            QJsonArray links;
            // The captions are stored beside the link itself, because the library words them and
            // their text could change while the link stays the same.
            for (const TovelBrandAssociation &link : row.associations)
                links.append(QJsonObject{{QStringLiteral("link"), link.toJson()},
                                         {QStringLiteral("line"), m_library->linkLineText(row, link).value_or(QString())},
                                         {QStringLiteral("action"), m_library->linkActionCaption(link, group)},
                                         {QStringLiteral("unlink"), m_library->unlinkAccessibleName(link, *organisation)},
                                         {QStringLiteral("item"), TovelBrandLibrary::representationItemCaption(row, link)}});
            rows.append(QJsonObject{{QStringLiteral("identity"), row.identity.toJson()},
                                    {QStringLiteral("capacities"), row.capacityLine()},
                                    {QStringLiteral("links"), links}});
        }
        groups.append(rows);
    }
    shown.insert(QStringLiteral("people"), groups);
    return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
}

void BrandOrganisationRecordView::rebuild()
{
    // Cleared before the early return below; left set, it would make scheduleRebuild() ignore
    // every later change.
    m_scheduled = false;
    const QString signature = shownSignature();
    // An unchanged column stays as it is, so keyboard focus, an open menu or the copy button's
    // passing "COPIED" survive a change that does not concern this record.
    if (m_content && signature == m_shown)
        return;
    m_shown = signature;
    if (m_content) {
        // deleteLater() leaves the old column alive until the event loop gets to it. Hiding it at
        // once takes it out of the layout's space, so the old and new columns do not show
        // together.
        m_content->hide();
        m_content->deleteLater();
    }
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("organisationRecord"));
    // Set before anything is filled in, because addGroup() makes its widgets as children of
    // m_content.
    m_content = content;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(m_library->isAgency() ? 24 : 16);
    // The column scrolls rather than squeezing its rows.
    stack->setSizeConstraint(QLayout::SetMinimumSize);
    m_outer->addWidget(content);

    TovelRelationshipState &state = m_library->state();
    const std::optional<TovelBrand> shown = m_library->selectedOrganisation();
    if (!shown) {
        // The prompt is the one text here that wraps in full instead of being cut.
        stack->addWidget(recordViewLabel(m_library->promptText(), interFont(16), palette::Name::textSecondary, content,
                                         QStringLiteral("recordPrompt"), true));
        // The feedback is added on this path as well, so a message of the store can be read with
        // no organisation selected.
        stack->addWidget(new TovelRelationshipFeedback(state, content));
        stack->addStretch(1);
        return;
    }
    const TovelBrand &organisation = *shown;
    const bool agency = m_library->isAgency();

    // Heading: caption and edit, then the name.
    auto *captionRow = new QHBoxLayout;
    captionRow->addWidget(recordViewLabel(TovelBrandLibrary::recordCaption(organisation, m_library->kind()).toUpper(),
                                          monoFont(10), palette::Name::textSecondary, content,
                                          QStringLiteral("recordCaption")));
    captionRow->addStretch(1);
    // An archived organisation has no edit button at all, whereas a missing permission only
    // disables it.
    if (!organisation.archived) {
        auto *edit = new OrvoCompactButton(QStringLiteral("[ EDIT ]"), OrvoCompactButton::Kind::secondary, content);
        edit->setObjectName(QStringLiteral("recordEdit"));
        edit->setEnabled(state.canPerform(QStringLiteral("brand_edit")));
        recordViewReason(edit, m_library->writeOffReason(organisation));
        // The library is the context of this connection, so the handler depends on the library and
        // the button, not on this view. The same holds for most buttons below.
        connect(edit, &QAbstractButton::clicked, m_library, [library = m_library] { library->setEditor(QStringLiteral("brand")); });
        captionRow->addWidget(edit);
    }
    auto *heading = new QVBoxLayout;
    heading->setSpacing(6);
    heading->addLayout(captionRow);
    heading->addWidget(recordViewLabel(organisation.name, interFont(28, FontWeight::Bold), palette::Name::textPrimary,
                                       content, QStringLiteral("recordName")));
    stack->addLayout(heading);

    // Links: a web address opens; anything else is shown as text.
    for (const auto &field : {TovelBrandLibrary::websiteField(organisation), TovelBrandLibrary::instagramField(organisation)}) {
        // A field the organisation does not have leaves out its caption too, not just its value.
        if (!field)
            continue;
        auto *line = new QVBoxLayout;
        line->setSpacing(3);
        line->addWidget(recordViewLabel(field->label.toUpper(), monoFont(10), palette::Name::textSecondary, content));
        if (field->link) {
            auto *open = new ElidedToolButton(content);
            // The object name is chosen by comparing the visible label, so rewording "Website" in
            // the library would give that link the other name.
            open->setObjectName(field->label == QLatin1String("Website") ? QStringLiteral("websiteLink")
                                                                         : QStringLiteral("instagramLink"));
            open->setFullText(field->value);
            open->setAutoRaise(true);
            open->setFont(interFont(13, FontWeight::Medium));
            open->setCursor(Qt::PointingHandCursor);
            // The address is copied into the handler, since the field lives only as long as this
            // loop.
            connect(open, &QToolButton::clicked, this, [url = *field->link] { QDesktopServices::openUrl(url); });
            line->addWidget(open, 0, Qt::AlignLeft);
        } else {
            line->addWidget(recordViewLabel(field->value, interFont(13, FontWeight::Medium), palette::Name::textPrimary,
                                            content, field->label == QLatin1String("Website") ? QStringLiteral("websiteText")
                                                                                              : QStringLiteral("instagramText")));
        }
        stack->addLayout(line);
    }

    // The value is optional: without one there is no toggle, while a stored false shows it
    // switched off. An agency never gets it.
    if (!agency && organisation.annualPartner) {
        auto *partner = new OrvoRecordToggle(QStringLiteral("Annual Partner"), content);
        partner->setObjectName(QStringLiteral("annualPartner"));
        partner->setCheckable(true);
        // Set before toggled is connected; the other way round, building the column for a partner
        // would itself call setAnnualPartner().
        partner->setChecked(*organisation.annualPartner);
        partner->setEnabled(!organisation.archived && state.canPerform(QStringLiteral("brand_edit")));
        recordViewReason(partner, m_library->writeOffReason(organisation));
        // The organisation is captured by value here and in the handlers below. It refers to a
        // local of rebuild(), which is gone by the time of a click.
        connect(partner, &QAbstractButton::toggled, m_library, [library = m_library, organisation](bool on) {
            library->setAnnualPartner(on, organisation);
        });
        stack->addWidget(partner);
    }
    // The button exists only when the opener supplies a choose function. The signature records
    // whether there is one, so gaining or losing it rebuilds the column.
    if (m_library->opener().choose) {
        auto *choose = new OrvoPrimaryButton(m_library->selectCaption(), content);
        choose->setObjectName(QStringLiteral("recordSelect"));
        // Choosing depends only on the organisation not being archived; unlike the edit button, it
        // asks for no permission.
        choose->setEnabled(!organisation.archived);
        recordViewReason(choose, m_library->writeOffReason(organisation));
        connect(choose, &QAbstractButton::clicked, m_library,
                [library = m_library, id = organisation.id] { library->opener().choose(id); });
        stack->addWidget(choose, 0, Qt::AlignLeft);
    }
    stack->addWidget(themedDivider(content));

    // The people, in their groups.
    auto *contactsHeading = new QHBoxLayout;
    contactsHeading->addWidget(recordViewHeading(agency ? QStringLiteral("Agency contacts")
                                                        : QStringLiteral("Associated contacts"), content));
    contactsHeading->addStretch(1);
    auto *addContact = new OrvoCompactButton(QStringLiteral("[ + CONTACT ]"), OrvoCompactButton::Kind::secondary, content);
    addContact->setObjectName(QStringLiteral("addContact"));
    // Both are needed: a place that offers the link form, and an organisation whose links may be
    // added to now.
    addContact->setEnabled(m_library->offersLinkForm()
                           && m_library->canChangeLinks(organisation, QStringLiteral("association_add")));
    if (!m_library->offersLinkForm() && !organisation.archived)
        addContact->setToolTip(QStringLiteral("People are linked from their Directory record here."));
    // Comes after the Directory hint on purpose: when the library has a reason of its own, that
    // one replaces the hint.
    recordViewReason(addContact, m_library->writeOffReason(organisation));
    connect(addContact, &QAbstractButton::clicked, m_library,
            [library = m_library, organisation] { library->setLinkingOrganisation(organisation); });
    contactsHeading->addWidget(addContact);
    stack->addLayout(contactsHeading);
    addGroup(stack, organisation, BrandPeopleGroup::contacts);
    if (agency) {
        stack->addWidget(themedDivider(content));
        stack->addWidget(recordViewHeading(QStringLiteral("Represented talent"), content));
        // An unknown roster is told apart from an empty one: here the text says it is unavailable,
        // while a known roster without rows gets "No represented talent yet." from addGroup().
        if (!m_library->talentRosterKnown())
            stack->addWidget(recordViewLabel(QStringLiteral("The talent roster is unavailable."), interFont(13),
                                             palette::Name::textSecondary, content));
        else
            addGroup(stack, organisation, BrandPeopleGroup::represented);
        // Checked before the heading is added, because addGroup() has no text for this group when
        // it is empty and the heading would stand alone.
        if (!m_library->contactRows(organisation.id, BrandPeopleGroup::otherLinked).isEmpty()) {
            stack->addWidget(recordViewHeading(QStringLiteral("Other linked people"), content));
            addGroup(stack, organisation, BrandPeopleGroup::otherLinked);
        }
    } else {
        auto *history = new OrvoCompactButton(QStringLiteral("[ RELATIONSHIP HISTORY ]"),
                                              OrvoCompactButton::Kind::secondary, content);
        history->setObjectName(QStringLiteral("relationshipHistory"));
        history->setAccessibleName(QStringLiteral("Relationship History"));
        // History opens only after a completed load. The phase is part of the signature, so the
        // button comes on when loading ends.
        history->setEnabled(state.phase() == EditorialLoad::loaded);
        connect(history, &QAbstractButton::clicked, m_library,
                [library = m_library, organisation] { library->setHistoryBrand(organisation); });
        stack->addWidget(history, 0, Qt::AlignLeft);
    }
    // Unlike edit, this button is there for archived organisations too, and the library supplies
    // the caption that fits the state.
    auto *archive = new OrvoCompactButton(m_library->archiveCaption(organisation), OrvoCompactButton::Kind::secondary,
                                          content);
    archive->setObjectName(QStringLiteral("archiveToggle"));
    archive->setEnabled(state.canPerform(QStringLiteral("brand_archive")));
    recordViewReason(archive, m_library->writeOffReason(organisation, false));
    connect(archive, &QAbstractButton::clicked, m_library,
            [library = m_library, organisation] { library->toggleArchive(organisation); });
    stack->addWidget(archive, 0, Qt::AlignLeft);
    stack->addWidget(new TovelRelationshipFeedback(state, content));
    // Takes up the spare height, so the rows stay together at the top.
    stack->addStretch(1);
}

// Adds one cell per person, each closed by its own divider, or one line of text when the group is
// empty. It needs m_content to be the new column already.
void BrandOrganisationRecordView::addGroup(QVBoxLayout *stack, const TovelBrand &organisation, BrandPeopleGroup group)
{
    const QList<BrandContactRow> rows = m_library->contactRows(organisation.id, group);
    if (rows.isEmpty()) {
        QString empty;
        if (group == BrandPeopleGroup::contacts)
            empty = m_library->isAgency() ? QStringLiteral("No agency staff listed.")
                                          : QStringLiteral("No contacts associated yet.");
        else if (group == BrandPeopleGroup::represented)
            empty = QStringLiteral("No represented talent yet.");
        // Only contacts and represented talent have a text for being empty; other linked people
        // add nothing.
        if (!empty.isEmpty())
            stack->addWidget(recordViewLabel(empty, interFont(13), palette::Name::textSecondary, m_content));
        return;
    }
    for (const BrandContactRow &row : rows) {
        auto *cell = new QWidget(m_content);
        auto *column = new QVBoxLayout(cell);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(personRow(row, group, organisation));
        column->addWidget(themedDivider(cell));
        stack->addWidget(cell);
    }
}

// Builds the row without a parent; the caller's layout takes it over when it is added. The row has
// the name and its small buttons on top, then a line per link where there is one, then the
// capacities.
QWidget *BrandOrganisationRecordView::personRow(const BrandContactRow &row, BrandPeopleGroup group,
                                                const TovelBrand &organisation)
{
    auto *cell = new QWidget;
    cell->setObjectName(QStringLiteral("personRow"));
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    auto *name = new ElidedToolButton(cell);
    name->setObjectName(QStringLiteral("personName"));
    name->setFullText(row.identity.name.toUpper());
    name->setAutoRaise(true);
    name->setFont(interFont(14, FontWeight::Semibold));
    // Both must hold, and an unknown inDirectory counts as no: a state of "available" with no
    // value still gives a disabled name and "Not in the Directory".
    const bool inDirectory = row.identity.state == QLatin1String("available") && row.identity.inDirectory.value_or(false);
    name->setEnabled(inDirectory && m_library->offersDirectoryRecord());
    recordViewSteadyName(name);
    // Being absent from the Directory is named first; the second hint appears only for a person
    // who is in it but cannot be opened from here.
    if (!inDirectory)
        name->setToolTip(QStringLiteral("Not in the Directory"));
    else if (!m_library->offersDirectoryRecord())
        name->setToolTip(QStringLiteral("The Directory record opens from the Directory."));
    // The row is copied into the handler, as the list it comes from ends with addGroup().
    connect(name, &QToolButton::clicked, m_library, [library = m_library, row] { library->openDirectoryRecord(row); });
    header->addWidget(name);
    header->addStretch(1);
    // "COPY", then "COPIED" for a moment; off without an address. Compact, as the row's other small buttons.
    auto *copy = new LeadCopyButton(row.identity.email, cell);
    copy->setObjectName(QStringLiteral("copyEmail"));
    copy->setFlat(true);
    copy->setFont(monoFont(9, FontWeight::Bold));
    setThemedInk(copy, palette::entry(palette::Name::textSecondary));
    copy->setAccessibleName(QStringLiteral("Copy email"));
    header->addWidget(copy);
    // Represented people have their link actions gathered in this menu, one entry per link,
    // because linkLine() gives them text only.
    if (group == BrandPeopleGroup::represented && !row.associations.isEmpty()) {
        auto *menu = new QMenu(cell);
        // The caption contains data, and Qt reads an ampersand in an action's text as a shortcut
        // mark; plainActionText() prepares it as it does for the link row's title.
        for (const TovelBrandAssociation &link : row.associations)
            menu->addAction(plainActionText(TovelBrandLibrary::representationItemCaption(row, link)), m_library,
                            [library = m_library, link] { library->prepareUnlink(link); });
        QToolButton *more = recordViewMenuButton(QString(), menu, cell);
        more->setObjectName(QStringLiteral("representationActions"));
        more->setText(QStringLiteral("\u2026"));
        // A tool button shows its icon alone by default; the text set above takes its place when
        // the icon is null.
        more->setIcon(symbolIcon(QStringLiteral("ellipsis")));
        more->setMinimumSize(24, 24);
        more->setAccessibleName(QStringLiteral("Representation actions for ") + row.identity.name);
        more->setEnabled(m_library->canChangeLinks(organisation, QStringLiteral("association_end")));
        recordViewReason(more, m_library->writeOffReason(organisation));
        header->addWidget(more);
    }
    column->addLayout(header);

    // linkLine() returns null for a link with nothing to show, and no empty line is added for it.
    for (const TovelBrandAssociation &link : row.associations)
        if (QWidget *line = linkLine(row, link, group, organisation))
            column->addWidget(line);
    // With no capacities a represented person reads "Agent unknown"; in the other groups the line
    // is simply left out.
    if (group == BrandPeopleGroup::represented && row.capacities.isEmpty())
        column->addWidget(recordViewLabel(QStringLiteral("Agent unknown"), interFont(12), palette::Name::textMuted, cell));
    if (!row.capacities.isEmpty())
        column->addWidget(recordViewLabel(row.capacityLine(), interFont(12), palette::Name::textMuted, cell,
                                          QStringLiteral("capacities")));
    return cell;
}

// Builds the line under a person's name for one link, in one of three shapes by group: text alone
// for represented talent, text with an unlink button for contacts, and text with a menu for other
// linked people. It is returned without a parent, for personRow() to place.
QWidget *BrandOrganisationRecordView::linkLine(const BrandContactRow &row, const TovelBrandAssociation &link,
                                               BrandPeopleGroup group, const TovelBrand &organisation)
{
    const std::optional<QString> text = m_library->linkLineText(row, link);
    if (group == BrandPeopleGroup::represented) {
        // Null tells personRow() to skip this link. It can happen only for represented talent, as
        // the other groups always have a control to show.
        if (!text)
            return nullptr;
        return recordViewLabel(*text, interFont(12), palette::Name::textMuted, nullptr, QStringLiteral("linkLine"));
    }
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("linkLine"));
    auto *rowLayout = new QHBoxLayout(line);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    if (text)
        rowLayout->addWidget(recordViewLabel(*text, interFont(12), palette::Name::textMuted, line));
    // Keeps the control at the right edge whether or not there is text before it.
    rowLayout->addStretch(1);
    if (group == BrandPeopleGroup::contacts) {
        auto *unlink = new OrvoCompactButton(m_library->linkActionCaption(link, group), OrvoCompactButton::Kind::secondary,
                                             line);
        unlink->setObjectName(QStringLiteral("unlink"));
        unlink->setAccessibleName(m_library->unlinkAccessibleName(link, organisation));
        unlink->setEnabled(m_library->canChangeLinks(organisation, QStringLiteral("association_end")));
        recordViewReason(unlink, m_library->writeOffReason(organisation));
        // Asks the library to prepare the unlinking; the link is copied, since the row it belongs
        // to is gone by then.
        connect(unlink, &QAbstractButton::clicked, m_library, [library = m_library, link] { library->prepareUnlink(link); });
        rowLayout->addWidget(unlink);
        return line;
    }
    // This group's links still need a relationship, so the menu offers both readings. "Works at"
    // proposes works_for and "Represented by" proposes represented_by, each for this one link.
    auto *menu = new QMenu(line);
    // The organisation's name is data inside an action's text, so it is prepared like the captions
    // in personRow().
    const QString name = plainActionText(organisation.name);
    menu->addAction(QStringLiteral("Works at ") + name, m_library, [library = m_library, link] {
        library->proposeClassification(link, QStringLiteral("works_for"));
    });
    menu->addAction(QStringLiteral("Represented by ") + name, m_library, [library = m_library, link] {
        library->proposeClassification(link, QStringLiteral("represented_by"));
    });
    menu->addSeparator();
    // Takes the same path through prepareUnlink() as the contacts' unlink button.
    menu->addAction(QStringLiteral("Remove agency link\u2026"), m_library,
                    [library = m_library, link] { library->prepareUnlink(link); });
    QToolButton *classify = recordViewMenuButton(QStringLiteral("Set relationship\u2026"), menu, line);
    classify->setObjectName(QStringLiteral("setRelationship"));
    classify->setEnabled(m_library->canChangeLinks(organisation, QStringLiteral("association_classify")));
    recordViewReason(classify, m_library->writeOffReason(organisation));
    rowLayout->addWidget(classify);
    return line;
}

} // namespace orvo
