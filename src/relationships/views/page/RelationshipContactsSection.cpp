/*
 * Builds the contacts block of a relationship page and, as a separate function, the talent block.
 * sync() stores the records, points the representation lookup at the talent and draws; when the
 * lookup later reports a change, fill() draws again from the stored records. Each pass throws away
 * the old widgets and makes new ones, so nothing in the rows is updated in place. Buttons reach
 * the page through guarded pointers and ask it to navigate or open a Directory record.
 */
#include "relationships/views/page/RelationshipContactsSection.h"

#include "design/kit/ActionText.h"
#include "design/controls/DeskButtonChrome.h"
#include "design/kit/KitColors.h"
#include "design/kit/ShownNow.h"
#include "design/kit/ThemedWidgets.h"
#include "design/plate/AvatarView.h"
#include "design/theme/Fonts.h"
#include "editorial/EditorialText.h"
#include "relationships/TovelRelationshipState.h"
#include "relationships/leads/LeadContacts.h"
#include "relationships/page/RelationshipPageRules.h"
#include "relationships/page/RelationshipPageState.h"
#include "relationships/views/LeadCopyButton.h"
#include "relationships/views/TovelRelationshipLinkRow.h"
#include "relationships/views/page/RelationshipPageChrome.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvo {

namespace kc = kit_colors;

namespace {

// The contact row's quick buttons: flat captions in capitals.
QPushButton *contactsQuickButton(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFont(monoFont(10, FontWeight::Medium));
    setThemedInk(button, kc::textSecondary());
    return button;
}

} // namespace

RelationshipContactsSection::RelationshipContactsSection(RelationshipPageState &page,
                                                         std::shared_ptr<EditorialClient> client, QWidget *parent)
    : QWidget(parent)
    , m_page(&page)
    , m_lookup(new LeadRepresentationLookup(std::move(client), this))
{
    setObjectName(QStringLiteral("relationshipContacts"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(10);
    connect(m_lookup, &LeadRepresentationLookup::changed, this, &RelationshipContactsSection::fill);
}

void RelationshipContactsSection::sync(const TovelOpportunity &opportunity,
                                       const TovelContinuingRelationship &relationship)
{
    // Copies are kept because fill() also runs from the lookup's signal, long after the caller's
    // references may have ended.
    m_opportunity = opportunity;
    m_relationship = relationship;
    // The lookup is moved to the new talent before drawing, so that fill() doesn't read it while
    // it still follows the previous one.
    m_lookup->follow(lead_contacts::talentIdentity(relationship), m_page ? m_page->contactRefresh() : 0);
    fill();
}

void RelationshipContactsSection::fill()
{
    // The layout item is deleted here, while its widget is handed to the page's own retiring
    // helper.
    while (QLayoutItem *item = m_column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            retireRelationshipPageWidget(widget);
        }
        delete item;
    }
    // The old button has just been retired; if the pass stops below, no stale pointer is left
    // behind.
    m_link = nullptr;
    // Before the first sync() both records are empty, so a signal from the lookup at that point
    // leaves the section blank.
    if (!m_page || !m_opportunity || !m_relationship)
        return;
    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(relationshipPageCaption(QStringLiteral("Representation & contacts"), header));
    headerRow->addStretch(1);
    m_link = new OrvoCompactButton(QStringLiteral("[ + LINK ]"), OrvoCompactButton::Kind::secondary, header);
    m_link->setObjectName(QStringLiteral("contactsLink"));
    m_link->setEnabled(m_page->contactsLinkEnabled());
    m_link->setToolTip(m_page->contactsLinkRefusal().value_or(QString()));
    // The guarded pointer is copied into the handler, which then does nothing once the page is
    // gone.
    connect(m_link, &QAbstractButton::clicked, this, [page = m_page] {
        if (page)
            page->navigate(TovelRelationshipPage::representative(), false);
    });
    headerRow->addWidget(m_link);
    m_column->addWidget(header);

    if (const std::optional<QString> note = m_lookup->status())
        m_column->addWidget(relationshipPageText(*note, 11, this, kc::textSecondary(), QStringLiteral("contactsNote")));
    // Without workspace data the header and any note still show, but no contact rows do.
    if (const TovelRelationshipWorkspace *workspace = m_page->state().data() ? &*m_page->state().data() : nullptr) {
        const LeadContactList list = lead_contacts::build(*workspace, *m_relationship, *m_opportunity,
                                                          m_lookup->representation());
        for (const LeadContact &contact : list.contacts)
            m_column->addWidget(contactRow(contact, this));
    }
    showMadeNowIn(*this);
}

QWidget *RelationshipContactsSection::contactRow(const LeadContact &contact, QWidget *parent)
{
    QVBoxLayout *lines = nullptr;
    QWidget *plate = relationshipPagePlate(parent, &lines, 5);
    plate->setObjectName(QStringLiteral("contactRow"));
    // Carries the contact's id on the widget, so a row can be told apart from its siblings, which
    // share one object name.
    plate->setProperty("contactId", contact.id);
    lines->addWidget(themedLabel(contact.name, interFont(15, FontWeight::Bold), kc::textPrimary(), plate,
                                 QStringLiteral("contactName")));
    lines->addWidget(themedLabel(contact.role, interFont(12), kc::textSecondary(), plate, QStringLiteral("contactRole")));
    // One result drives both mail controls: with a URL the address appears as a link and EMAIL is
    // enabled; without one the link is left out and EMAIL is greyed. Reading *contact.email below
    // relies on a URL being made only when an address is present.
    const std::optional<QUrl> mail = mailtoUrl(contact.email);
    if (mail) {
        auto *link = new QPushButton(plainActionText(*contact.email), plate);
        link->setObjectName(QStringLiteral("contactMail"));
        link->setFlat(true);
        link->setFont(interFont(12));
        link->setCursor(Qt::PointingHandCursor);
        setThemedInk(link, kc::blue());
        // The URL is captured by value, as contact is just a reference for the length of this
        // call. Using the link as context ends the connection with the row.
        connect(link, &QAbstractButton::clicked, link, [url = *mail] { QDesktopServices::openUrl(url); });
        lines->addWidget(link, 0, Qt::AlignLeft);
    }
    if (contact.phone) {
        QLabel *phone = themedLabel(*contact.phone, monoFont(11), kc::textPrimary(), plate, QStringLiteral("contactPhone"));
        // The number has no button of its own; selectable text lets the user copy it.
        phone->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(phone);
    }
    auto *quick = new QHBoxLayout;
    quick->setContentsMargins(0, 5, 0, 0);
    quick->setSpacing(4);
    QPushButton *email = contactsQuickButton(QStringLiteral("EMAIL"), QStringLiteral("contactEmail"), plate);
    email->setEnabled(mail.has_value());
    if (mail)
        connect(email, &QAbstractButton::clicked, email, [url = *mail] { QDesktopServices::openUrl(url); });
    quick->addWidget(email);
    // Receives the optional address itself rather than the mail URL, so it doesn't depend on
    // whether a URL could be made.
    auto *copy = new LeadCopyButton(contact.email, plate);
    copy->setFlat(true);
    copy->setFont(monoFont(10, FontWeight::Medium));
    setThemedInk(copy, kc::textSecondary());
    quick->addWidget(copy);
    QPushButton *directory =
        contactsQuickButton(QStringLiteral("DIRECTORY \u2197"), QStringLiteral("contactDirectory"), plate);
    // The button stays in the row when there is no Directory identity, merely disabled, so the
    // quick buttons keep their places from contact to contact.
    directory->setEnabled(contact.directory.has_value());
    // The identity is copied into the handler, and the page is asked for that person directly
    // instead of being sent to a sub-page.
    if (contact.directory)
        connect(directory, &QAbstractButton::clicked, this, [page = m_page, person = *contact.directory] {
            if (page)
                page->requestDirectory(person);
        });
    quick->addWidget(directory);
    quick->addStretch(1);
    lines->addLayout(quick);
    return plate;
}

QWidget *relationshipTalentBlock(RelationshipPageState &page, const TovelContinuingRelationship &relationship,
                                 QWidget *parent)
{
    // Returns null for a relationship of another kind or one without an identity, so the caller
    // must check before adding the block to a layout.
    if (relationship.kind != QLatin1String("talent") || !relationship.identity)
        return nullptr;
    const EditorialIdentity &person = *relationship.identity;
    auto *block = new QWidget(parent);
    block->setObjectName(QStringLiteral("talentBlock"));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(relationshipPageDivider(block, 22));
    auto *header = new QHBoxLayout;
    header->addWidget(relationshipPageCaption(QStringLiteral("Talent"), block));
    header->addStretch(1);
    // A free function has no object to capture, so the handlers share this guarded pointer, and
    // each uses its own button as context.
    QPointer<RelationshipPageState> guarded(&page);
    // Being shown and being enabled are separate answers from the page: the button can be visible
    // but greyed.
    if (page.addToDirectoryShown()) {
        auto *add = new OrvoCompactButton(QStringLiteral("[ ADD TO DIRECTORY ]"), OrvoCompactButton::Kind::secondary,
                                          block);
        add->setObjectName(QStringLiteral("talentAddToDirectory"));
        add->setEnabled(page.addToDirectoryEnabled());
        QObject::connect(add, &QAbstractButton::clicked, add, [guarded] {
            if (guarded)
                guarded->navigate(TovelRelationshipPage::directory(), false);
        });
        header->addWidget(add);
    }
    column->addLayout(header);
    // An identity that opens a Directory contact gets a clickable row and the function ends there.
    // Any other falls through to the portrait line, which shows the name and source but leads
    // nowhere.
    if (person.opensDirectoryContact()) {
        QStringList parts;
        // Empty parts are skipped so no separator is left dangling: role "Singer", location
        // "Leeds" and no email give "Singer · Leeds", and a role alone gives just "Singer".
        for (const QString &part : {person.roleLine(), person.locationLine(), person.email.value_or(QString())})
            if (!part.isEmpty())
                parts.append(part);
        auto *row = new TovelRelationshipLinkRow(person.name, parts.join(QStringLiteral(" · ")),
                                                 QStringLiteral("doc.text"), person,
                                                 TovelRelationshipLinkRow::Presentation::relationship, block);
        row->setObjectName(QStringLiteral("talentRow"));
        QObject::connect(row, &QAbstractButton::clicked, row, [guarded] {
            if (guarded)
                guarded->navigate(TovelRelationshipPage::talentContact(), false);
        });
        column->addWidget(row);
        return block;
    }
    auto *line = new QWidget(block);
    line->setObjectName(QStringLiteral("talentPortraitLine"));
    auto *portraitRow = new QHBoxLayout(line);
    portraitRow->setContentsMargins(0, 10, 0, 10);
    portraitRow->setSpacing(12);
    portraitRow->addWidget(new AvatarView(std::nullopt, person.name, 30, line));
    auto *names = new QVBoxLayout;
    names->setSpacing(4);
    names->addWidget(themedLabel(person.name, interFont(13, FontWeight::Semibold), kc::textPrimary(), line,
                                 QStringLiteral("talentName")));
    names->addWidget(themedLabel(person.sourceLabel(), interFont(10), kc::textSecondary(), line,
                                 QStringLiteral("talentSource")));
    portraitRow->addLayout(names, 1);
    column->addWidget(line);
    return block;
}

} // namespace orvo
