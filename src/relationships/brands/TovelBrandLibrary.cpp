/*
 * Keeps the view state of a library of brands or agencies and works out what the page shows from
 * the store's workspace at each call, instead of caching lists or rows. The selection is an id
 * that selectedOrganisation() looks up again each time. Unlinking and classifying take two steps:
 * prepareUnlink() or proposeClassification() stores a proposal, and the matching confirm method
 * checks it against the selection before startWrite() sends it. Write results are not returned;
 * they come back through the store, whose changed signal is passed on as this object's own.
 */
#include "relationships/brands/TovelBrandLibrary.h"

#include "editorial/InstagramHandle.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

#include <QTimer>

namespace orvo {

namespace {

const QString kBrandLibraryWorksFor = QStringLiteral("works_for");
const QString kBrandLibraryRepresentedBy = QStringLiteral("represented_by");

// Two association values count as staff. "represented_by" is not one of them, which keeps
// represented talent out of the staff wording in linkActionCaption() and unlinkMessage().
bool brandLibraryStaffLink(const TovelBrandAssociation &link)
{
    return link.association == kBrandLibraryWorksFor || link.association == QLatin1String("represents");
}

} // namespace

// Needs a living store: unlike the selectors below, it does not check m_state for null.
TovelRelationshipState &TovelBrandLibrary::state() const
{
    return *m_state;
}

TovelBrandLibrary::TovelBrandLibrary(TovelRelationshipState &state, Opener opener, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_opener(std::move(opener))
{
    // Signal to signal: the getters read the store afresh, so a listener only has to ask again.
    connect(&state, &TovelRelationshipState::changed, this, &TovelBrandLibrary::changed);
}

void TovelBrandLibrary::setHostOffers(bool linkForm, bool directoryRecord)
{
    m_linkForm = linkForm;
    m_directoryRecord = directoryRecord;
    emit changed();
}

// --- kind texts ---

QString TovelBrandLibrary::pluralWord() const
{
    return isAgency() ? QStringLiteral("agencies") : QStringLiteral("brands");
}

QString TovelBrandLibrary::singularWord() const
{
    return isAgency() ? QStringLiteral("agency") : QStringLiteral("brand");
}

QString TovelBrandLibrary::eyebrow() const
{
    return isAgency() ? QStringLiteral("Creative agencies") : QStringLiteral("Editorial Desk \u00B7 Directory");
}

QString TovelBrandLibrary::title() const
{
    if (!isAgency())
        return QStringLiteral("BRANDS & ORGANISATIONS");
    // An id that no longer matches an organisation gives the general title, just as no selection
    // does.
    const std::optional<TovelBrand> shown = selectedOrganisation();
    return shown ? shown->name : QStringLiteral("Agencies");
}

QString TovelBrandLibrary::progressText() const
{
    return QStringLiteral("Opening ") + pluralWord() + QStringLiteral("\u2026");
}

QString TovelBrandLibrary::searchPlaceholder() const
{
    return QStringLiteral("Search ") + pluralWord();
}

QString TovelBrandLibrary::newOrganisationCaption() const
{
    return QStringLiteral("[ + ") + singularWord().toUpper() + QStringLiteral(" ]");
}

QString TovelBrandLibrary::closeLabel() const
{
    return QStringLiteral("Close ") + pluralWord();
}

QString TovelBrandLibrary::promptText() const
{
    if (!m_state || m_state->phase() != EditorialLoad::loaded)
        return progressText();
    return QStringLiteral("Select ") + (isAgency() ? QStringLiteral("an agency") : QStringLiteral("a brand"))
           + QStringLiteral(", or add one to your list.");
}

// --- selectors ---

QList<TovelBrand> TovelBrandLibrary::organisations() const
{
    // No workspace gives an empty list, the same as a library without organisations; promptText()
    // separates the two by the load phase.
    if (!m_state || !m_state->data())
        return {};
    return libraryOrganisations(*m_state->data(), kind());
}

QList<TovelBrandAssociation> TovelBrandLibrary::kindAssociations() const
{
    if (!m_state || !m_state->data())
        return {};
    return libraryAssociations(*m_state->data(), kind());
}

bool TovelBrandLibrary::isSelected(const TovelBrand &organisation) const
{
    return m_selected && *m_selected == organisation.id;
}

// Looks the id up among organisations of the current kind only. A selected id that has left the
// workspace, or belongs to the other kind, gives nothing, and the confirm methods rely on that to
// refuse.
std::optional<TovelBrand> TovelBrandLibrary::selectedOrganisation() const
{
    if (!m_selected || !m_state || !m_state->data())
        return std::nullopt;
    for (const TovelBrand &organisation : libraryOrganisations(*m_state->data(), kind()))
        if (organisation.id == *m_selected)
            return organisation;
    return std::nullopt;
}

std::optional<EditorialIdentity> TovelBrandLibrary::directoryIdentity() const
{
    // The target holds ids only; the identity is resolved against the current workspace at each
    // call.
    if (!m_directoryTarget || !m_state)
        return std::nullopt;
    return m_directoryTarget->identity(m_state->data());
}

// The archive switch selects one half of the list, never both. With it off, the query "nor" finds
// an active "Studio Nord" but not an archived one.
bool TovelBrandLibrary::matchesListFilter(const TovelBrand &organisation) const
{
    if (organisation.archived != m_archived)
        return false;
    return m_query.isEmpty() || organisation.name.contains(m_query, Qt::CaseInsensitive);
}

QList<TovelBrand> TovelBrandLibrary::visibleOrganisations() const
{
    QList<TovelBrand> shown;
    if (!m_state || !m_state->data())
        return shown;
    for (const TovelBrand &organisation : libraryOrganisations(*m_state->data(), kind()))
        if (matchesListFilter(organisation))
            shown.append(organisation);
    // Sorts the filtered copy, so the workspace's own order, which decides between equal names, is
    // left alone.
    sortOrganisations(shown);
    return shown;
}

QList<BrandContactRow> TovelBrandLibrary::contactRows(const QUuid &organisation, BrandPeopleGroup group) const
{
    return m_state ? brandContactRows(m_state->data(), kind(), organisation, group) : QList<BrandContactRow>();
}

// Tells an absent roster from an empty one: an empty list is known and gives true.
bool TovelBrandLibrary::talentRosterKnown() const
{
    return m_state && m_state->data() && m_state->data()->agencyTalent.has_value();
}

// --- view-local state ---

void TovelBrandLibrary::select(std::optional<QUuid> id)
{
    // An open unlink or classification question is not dropped here. Its brandId is compared with
    // the selection on confirming, so a changed selection makes the confirmation send nothing.
    m_selected = id;
    emit changed();
}

void TovelBrandLibrary::setQuery(QString query)
{
    m_query = std::move(query);
    // The query and the archive switch announce themselves through filterChanged, not changed, so
    // listeners can tell a new filter from new data.
    emit filterChanged();
}

void TovelBrandLibrary::setArchived(bool archived)
{
    m_archived = archived;
    emit filterChanged();
}

void TovelBrandLibrary::setEditor(QString editor)
{
    // An empty name means no editor is open; handleExitCommand() tests for that.
    m_editor = std::move(editor);
    emit changed();
}

void TovelBrandLibrary::setLinkingOrganisation(std::optional<TovelBrand> organisation)
{
    m_linking = std::move(organisation);
    emit changed();
}

void TovelBrandLibrary::setHistoryBrand(std::optional<TovelBrand> brand)
{
    m_history = std::move(brand);
    emit changed();
}

void TovelBrandLibrary::openDirectoryRecord(const BrandContactRow &row)
{
    m_directoryTarget = TovelDirectoryTarget{row.identity.contactId, row.identity.memberId};
    emit changed();
}

void TovelBrandLibrary::directoryRecordClosed()
{
    m_directoryTarget.reset();
    emit changed();
    // Runs on after this method returns. The record is already closed by then, whatever the read
    // brings.
    QCoro::connect(reloadWorkspace(), this, [] {});
}

void TovelBrandLibrary::selectStartingBrand()
{
    select(m_opener.startingBrand);
}

void TovelBrandLibrary::startNewOrganisation()
{
    // Cleared directly instead of through select(), so that setEditor() announces both changes
    // with one signal.
    m_selected.reset();
    setEditor(QStringLiteral("brand"));
}

void TovelBrandLibrary::editorCompleted(QUuid id)
{
    // Set without a signal: the page hears of the new selection when the delayed setEditor() emits
    // changed.
    m_selected = id;
    // The editor's own completion is still running: the page goes after it.
    QPointer<TovelBrandLibrary> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setEditor(QString());
    });
}

// Takes the pointer by value, so the coroutine owns its copy and does not depend on the caller's
// lifetime. When a read after a receipt is already outstanding, it waits for that one instead of
// starting a second read.
QCoro::Task<void> refreshRelationshipsOnAppear(QPointer<TovelRelationshipState> state)
{
    if (!state)
        co_return;
    if (state->hasReceiptRead()) {
        QCoro::Task<bool> waiting = state->waitForReceiptRead();
        co_await std::move(waiting);
        co_return;
    }
    QCoro::Task<bool> reading = state->refresh();
    co_await std::move(reading);
}

QCoro::Task<void> TovelBrandLibrary::reloadWorkspace()
{
    return refreshRelationshipsOnAppear(m_state);
}

// --- record ---

QString TovelBrandLibrary::recordCaption(const TovelBrand &organisation, TovelOrganisationKind kind)
{
    const bool agency = kind == TovelOrganisationKind::agency();
    // The archived state wins over the usual caption for both kinds.
    if (organisation.archived)
        return QStringLiteral("Archived ") + (agency ? QStringLiteral("agency") : QStringLiteral("brand"));
    return agency ? QStringLiteral("Creative agency") : QStringLiteral("Organisation record");
}

// A text that does not parse strictly as a URL, including an empty one, gives no field at all. A
// bare "nord" parses but has no host, so the whole text is shown without a link; a web address is
// shown as its host alone.
std::optional<TovelBrandLibrary::LinkField> TovelBrandLibrary::websiteField(const TovelBrand &organisation)
{
    if (!organisation.website)
        return std::nullopt;
    const QUrl url(*organisation.website, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    LinkField field{QStringLiteral("Website"), url.host().isEmpty() ? *organisation.website : url.host(), std::nullopt};
    // Only a web address opens; a file: path or a bare name stays text.
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
        field.link = url;
    return field;
}

// The shown text is the stored value with "@" in front, while the link is built from the
// normalised handle. If normalising fails, the text remains and has no link.
std::optional<TovelBrandLibrary::LinkField> TovelBrandLibrary::instagramField(const TovelBrand &organisation)
{
    if (!organisation.instagram)
        return std::nullopt;
    LinkField field{QStringLiteral("Instagram"), QStringLiteral("@") + *organisation.instagram, std::nullopt};
    if (const std::optional<QString> handle = normalizeInstagramHandle(organisation.instagram))
        field.link = QUrl(QStringLiteral("https://www.instagram.com/") + *handle + QStringLiteral("/"));
    return field;
}

QString TovelBrandLibrary::archiveCaption(const TovelBrand &organisation) const
{
    return (organisation.archived ? QStringLiteral("[ RESTORE ") : QStringLiteral("[ ARCHIVE ")) + singularWord().toUpper()
           + QStringLiteral(" ]");
}

QString TovelBrandLibrary::selectCaption() const
{
    return QStringLiteral("[ SELECT ") + singularWord().toUpper() + QStringLiteral(" ]");
}

// Carries only the flag beside the id and revision, and does not go through kind().applied() as
// archivePayload() does. The revision is that of the brand passed in, so callers should pass the
// record as currently shown.
EditorialJSON::Object TovelBrandLibrary::annualPartnerPayload(const TovelBrand &brand, bool value)
{
    return {{QStringLiteral("id"), EditorialJSON::string(uuidText(brand.id).toLower())},
            {QStringLiteral("revision"), EditorialJSON::number(brand.revision)},
            {QStringLiteral("annual_partner"), EditorialJSON::boolean(value)}};
}

EditorialJSON::Object TovelBrandLibrary::archivePayload(const TovelBrand &organisation) const
{
    return kind().applied({{QStringLiteral("id"), EditorialJSON::string(uuidText(organisation.id).toLower())},
                           {QStringLiteral("revision"), EditorialJSON::number(organisation.revision)}});
}

void TovelBrandLibrary::setAnnualPartner(bool value, const TovelBrand &brand)
{
    startWrite(QStringLiteral("brand_edit"), annualPartnerPayload(brand, value));
}

// The direction comes from the passed record, not from the list's archive switch: an archived one
// is restored, any other archived, with the same payload.
void TovelBrandLibrary::toggleArchive(const TovelBrand &organisation)
{
    startWrite(organisation.archived ? QStringLiteral("brand_restore") : QStringLiteral("brand_archive"),
               archivePayload(organisation));
}

// An archived organisation refuses link changes even when the store would permit the action.
bool TovelBrandLibrary::canChangeLinks(const TovelBrand &organisation, const QString &action) const
{
    return !organisation.archived && m_state && m_state->canPerform(action);
}

QString TovelBrandLibrary::writeOffReason(const TovelBrand &organisation, bool archivedCounts) const
{
    // A block on the whole workspace comes first: restoring would not help.
    if (const std::optional<QString> refused = m_state ? m_state->writeRefusal() : std::nullopt)
        return *refused;
    // Comes before the read-only text: an archived brand in a read-only directory reports the
    // archive when archivedCounts is true, and the read-only state when it is false. An empty
    // result means no reason was found.
    if (archivedCounts && organisation.archived)
        return QStringLiteral("Restore this ") + singularWord() + QStringLiteral(" to change it.");
    if (m_state && m_state->data() && !m_state->data()->access.directoryCanWrite)
        return QString::fromLatin1(TovelRelationshipState::kDirectoryReadOnlyText);
    return {};
}

void TovelBrandLibrary::startWrite(QString action, EditorialJSON::Object payload)
{
    if (!m_state)
        return;
    // Not awaited: the store's workspace and notice tell the outcome.
    QCoro::connect(m_state->perform(std::move(action), std::move(payload)), this, [](bool) {});
}

// --- people rows ---

QString TovelBrandLibrary::unlinkAccessibleName(const TovelBrandAssociation &link, const TovelBrand &organisation) const
{
    return QStringLiteral("Unlink ") + link.identity.name + QStringLiteral(" from ") + organisation.name;
}

QString TovelBrandLibrary::linkActionCaption(const TovelBrandAssociation &link, BrandPeopleGroup group) const
{
    // All three conditions are needed: a staff link shown in another group, or a "works_for" link
    // of a brand, keeps the plain caption.
    if (group == BrandPeopleGroup::contacts && isAgency() && brandLibraryStaffLink(link))
        return QStringLiteral("[ REMOVE STAFF LINK ]");
    return QStringLiteral("[ UNLINK ]");
}

// A single link shows just its role; with two or more, each shows its summary so they can be told
// apart. The text is lowered before the lookup because rolesWithTalent holds lower-case entries:
// "Booker" is left out when the set contains "booker".
std::optional<QString> TovelBrandLibrary::linkLineText(const BrandContactRow &row, const TovelBrandAssociation &link) const
{
    const QString text = row.associations.size() < 2 ? link.roleText() : link.summary();
    if (text.isEmpty() || row.rolesWithTalent.contains(text.toLower()))
        return std::nullopt;
    return text;
}

// One "represented_by" link reads "End representation"; beside a second link, the summary follows
// so that each menu item names its own link.
QString TovelBrandLibrary::representationItemCaption(const BrandContactRow &row, const TovelBrandAssociation &link)
{
    QString caption = link.association == kBrandLibraryRepresentedBy ? QStringLiteral("End representation")
                                                                     : QStringLiteral("Remove agency link");
    if (row.associations.size() > 1)
        caption += QStringLiteral(" \u00B7 ") + link.summary();
    return caption;
}

// --- confirmations ---

void TovelBrandLibrary::prepareUnlink(const TovelBrandAssociation &link)
{
    // Entries gathered for an earlier question must not be sent with this link.
    m_confirmedRepresentatives.clear();
    if (m_state && m_state->data() && m_state->data()->agencyTalent) {
        for (const TovelAgencyTalent &entry : *m_state->data()->agencyTalent) {
            if (entry.associationId != link.id)
                continue;
            const QString id = uuidText(entry.id).toLower();
            // The last entry for an id decides: revision 4 followed by an entry without a revision
            // leaves that id out.
            if (entry.revision)
                m_confirmedRepresentatives.insert(id, EditorialJSON::number(*entry.revision));
            else
                m_confirmedRepresentatives.remove(id);
        }
    }
    // A copy, so the revision sent on confirming is the one from when the question was opened, as
    // are the talent revisions gathered above.
    m_pendingUnlink = link;
    m_confirmingUnlink = true;
    emit changed();
}

void TovelBrandLibrary::proposeClassification(const TovelBrandAssociation &link, const QString &association)
{
    m_classification = std::pair{link, association};
    m_confirmingClassification = true;
    emit changed();
}

QString TovelBrandLibrary::unlinkTitle() const
{
    // The same test as in unlinkConfirmCaption(), so the title and button agree. Without a pending
    // link both fall back to the unlink wording.
    return m_pendingUnlink && m_pendingUnlink->association == kBrandLibraryRepresentedBy
               ? QStringLiteral("End representation?")
               : QStringLiteral("Unlink contact?");
}

QString TovelBrandLibrary::unlinkConfirmCaption() const
{
    return m_pendingUnlink && m_pendingUnlink->association == kBrandLibraryRepresentedBy
               ? QStringLiteral("End representation")
               : QStringLiteral("Unlink");
}

// The wording depends on the link and the kind. For "works_for", an agency gets the staff
// sentence, while a brand reaches the plain question at the end. If the selection no longer
// resolves, general words replace the organisation's name.
QString TovelBrandLibrary::unlinkMessage() const
{
    if (!m_pendingUnlink)
        return {};
    const TovelBrandAssociation &link = *m_pendingUnlink;
    const std::optional<TovelBrand> shown = selectedOrganisation();
    if (link.association == kBrandLibraryRepresentedBy)
        return QStringLiteral("End representation of ") + link.identity.name + QStringLiteral(" by ")
               + (shown ? shown->name : QStringLiteral("this agency"))
               + QStringLiteral("? This also ends this person\u2019s representative links at the agency. Saved call "
                                "sheets keep their details.");
    if (isAgency() && brandLibraryStaffLink(link))
        return QStringLiteral("Remove the staff link between ") + link.identity.name.toUpper() + QStringLiteral(" and ")
               + (shown ? shown->name : QStringLiteral("this agency"))
               + QStringLiteral("? Their named talent assignments stay on file.");
    return QStringLiteral("Unlink ") + link.identity.name.toUpper() + QStringLiteral(" from ")
           + (shown ? shown->name : singularWord()) + QStringLiteral("?");
}

// Any proposed value other than "works_for" reads as being represented, so a further association
// value would need its own wording here.
QString TovelBrandLibrary::classificationMessage() const
{
    const std::optional<TovelBrand> shown = selectedOrganisation();
    if (!m_classification || !shown)
        return {};
    return QStringLiteral("Confirm that ") + m_classification->first.identity.name
           + (m_classification->second == kBrandLibraryWorksFor ? QStringLiteral(" works at ")
                                                                : QStringLiteral(" is represented by "))
           + shown->name + QStringLiteral("?");
}

// m_confirmedRepresentatives keeps its entries; prepareUnlink() clears them before the next
// question.
void TovelBrandLibrary::cancelUnlink()
{
    m_confirmingUnlink = false;
    m_pendingUnlink.reset();
    emit changed();
}

bool TovelBrandLibrary::confirmUnlink()
{
    m_confirmingUnlink = false;
    if (!m_pendingUnlink) {
        emit changed();
        return false;
    }
    const std::optional<TovelBrand> shown = selectedOrganisation();
    // The question names the selected organisation, so a link of another one must not be ended on
    // its strength. The dialog closes, nothing is sent and the result is false.
    if (!shown || shown->id != m_pendingUnlink->brandId) {
        emit changed();
        return false;
    }
    // Copied before the reset, because the payload is still to be built from it.
    const TovelBrandAssociation link = *m_pendingUnlink;
    m_pendingUnlink.reset();
    // Listeners run before the payload is built, and unlinkPayload() still reads
    // m_confirmedRepresentatives; a slot on this signal must not call prepareUnlink().
    emit changed();
    startWrite(QStringLiteral("association_end"), unlinkPayload(link));
    return true;
}

void TovelBrandLibrary::cancelClassification()
{
    m_confirmingClassification = false;
    m_classification.reset();
    emit changed();
}

bool TovelBrandLibrary::confirmClassification()
{
    m_confirmingClassification = false;
    const std::optional<TovelBrand> shown = selectedOrganisation();
    // The same guard as in confirmUnlink(): the proposal has to belong to the organisation still
    // selected.
    if (!m_classification || !shown || shown->id != m_classification->first.brandId) {
        emit changed();
        return false;
    }
    // The binding is to a copy of the pair, so both names stay valid after the reset below.
    const auto [link, association] = *m_classification;
    m_classification.reset();
    emit changed();
    startWrite(QStringLiteral("association_classify"), classifyPayload(link, association));
    return true;
}

EditorialJSON::Object TovelBrandLibrary::unlinkPayload(const TovelBrandAssociation &link) const
{
    EditorialJSON::Object out{{QStringLiteral("id"), EditorialJSON::string(uuidText(link.id).toLower())},
                              {QStringLiteral("revision"), EditorialJSON::number(link.revision)}};
    // Only ending a representation sends the talent revisions, as an empty object if none were
    // gathered. For other links prepareUnlink() may have gathered some too, but they stay behind.
    if (link.association == kBrandLibraryRepresentedBy)
        out.insert(QStringLiteral("confirmed_representatives"), EditorialJSON::object(m_confirmedRepresentatives));
    return kind().applied(std::move(out));
}

EditorialJSON::Object TovelBrandLibrary::classifyPayload(const TovelBrandAssociation &link,
                                                        const QString &association) const
{
    return kind().applied({{QStringLiteral("id"), EditorialJSON::string(uuidText(link.id).toLower())},
                           {QStringLiteral("revision"), EditorialJSON::number(link.revision)},
                           {QStringLiteral("association"), EditorialJSON::string(association)}});
}

// Closes at most one layer per call, innermost first. With an unlink question over a directory
// record, the first call closes the question, the second the record and the third the library. The
// questions close even while the store is busy; the steps after them do not.
TovelBrandLibrary::Escape TovelBrandLibrary::handleExitCommand()
{
    if (m_confirmingClassification) {
        cancelClassification();
        return Escape::closedClassification;
    }
    if (m_confirmingUnlink) {
        cancelUnlink();
        return Escape::closedUnlink;
    }
    // An open history, link form or editor is left for its own handling, and the result tells the
    // caller that nothing was closed here.
    if (m_history || m_linking || !m_editor.isEmpty() || (m_state && m_state->isBusy()))
        return Escape::ignored;
    // A target that no longer resolves to an identity does not count as an open record, so the
    // command goes on to close the library. Unlike directoryRecordClosed(), this path starts no
    // reload.
    if (directoryIdentity()) {
        m_directoryTarget.reset();
        emit changed();
        return Escape::closedDirectoryRecord;
    }
    if (m_opener.close)
        m_opener.close();
    return Escape::closedLibrary;
}

} // namespace orvo
