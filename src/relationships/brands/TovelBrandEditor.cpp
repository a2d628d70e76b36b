/*
 * Holds the name, website and Instagram text of an organisation form and turns them into one
 * create or edit write, the presence of m_brand choosing between the two. initialise() fills the
 * fields and takes the snapshot hasChanges() compares with, so it has to run before any setter.
 * save() hands payload() to m_write, and storeChanged() waits for that write's own completion
 * before passing an id to m_complete.
 */
#include "relationships/brands/TovelBrandEditor.h"

#include "editorial/InstagramHandle.h"
#include "platform/json/UuidText.h"
#include "relationships/TovelRelationshipState.h"

namespace orvo {

TovelRelationshipState &TovelBrandEditor::state() const
{
    return *m_state;
}

// The action is read from the member m_brand, which is declared before m_write; the parameter has
// been moved from by then.
TovelBrandEditor::TovelBrandEditor(TovelRelationshipState &state, std::optional<TovelBrand> brand,
                                   TovelOrganisationKind kind, bool standalone, std::function<void(QUuid)> complete,
                                   std::function<void()> cancel, QObject *parent)
    : QObject(parent)
    , m_state(&state)
    , m_brand(std::move(brand))
    , m_kind(kind)
    , m_standalone(standalone)
    , m_complete(std::move(complete))
    , m_cancel(std::move(cancel))
    , m_write(m_brand ? QStringLiteral("brand_edit") : QStringLiteral("brand_create"))
{
    connect(&state, &TovelRelationshipState::changed, this, &TovelBrandEditor::storeChanged);
}

QString TovelBrandEditor::noun() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("agency") : QStringLiteral("brand");
}

QString TovelBrandEditor::title() const
{
    if (m_brand)
        return QStringLiteral("Edit ") + noun();
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("Add an agency") : QStringLiteral("Add a brand");
}

// Has to match the action m_write was built with: canSave() asks permission under this name, while
// m_write sends under its own.
QString TovelBrandEditor::action() const
{
    return m_brand ? QStringLiteral("brand_edit") : QStringLiteral("brand_create");
}

QString TovelBrandEditor::namePlaceholder() const
{
    return m_kind == TovelOrganisationKind::agency() ? QStringLiteral("Agency name")
                                                     : QStringLiteral("Brand or organisation");
}

// For an agency this gives "[ SAVE AGENCY ]".
QString TovelBrandEditor::saveCaption() const
{
    return QStringLiteral("[ SAVE ") + noun().toUpper() + QStringLiteral(" ]");
}

QString TovelBrandEditor::discardTitle() const
{
    return QStringLiteral("Discard this ") + noun() + QStringLiteral(" edit?");
}

QString TovelBrandEditor::instagramHint()
{
    return QStringLiteral("Enter an Instagram username or profile link.");
}

// A second call changes nothing, so a form that appears again keeps what was typed.
void TovelBrandEditor::initialise()
{
    if (m_initialised)
        return;
    m_initialised = true;
    if (m_brand) {
        m_expectedRevision = m_brand->revision;
        m_name = m_brand->name;
        m_website = m_brand->website.value_or(QString());
        // A handle that normalises to "nord" is shown as "@nord"; a stored text that does not
        // normalise is shown unchanged.
        if (const std::optional<QString> handle = normalizeInstagramHandle(m_brand->instagram))
            m_instagram = QStringLiteral("@") + *handle;
        else
            m_instagram = m_brand->instagram.value_or(QString());
    }
    // Taken after the "@" was added, so the reformatted handle does not count as an edit.
    m_original = {m_name, m_website, m_instagram};
    emit changed();
}

void TovelBrandEditor::setName(QString text)
{
    m_name = std::move(text);
    emit changed();
}

void TovelBrandEditor::setWebsite(QString text)
{
    m_website = std::move(text);
    emit changed();
}

void TovelBrandEditor::setInstagram(QString text)
{
    m_instagram = std::move(text);
    emit changed();
}

// Compares exact text: an added space is a change, and typing the old text back undoes it. Before
// initialise() the snapshot has no elements, so the answer is true.
bool TovelBrandEditor::hasChanges() const
{
    return QStringList{m_name, m_website, m_instagram} != m_original;
}

bool TovelBrandEditor::instagramAcceptable() const
{
    return isAcceptableInstagramInput(m_instagram);
}

bool TovelBrandEditor::canSave() const
{
    if (!m_state || m_state->isBusy())
        return false;
    // Trimming is for this test alone: a name of spaces blocks saving, while " Nord " passes and
    // payload() sends it with its spaces.
    if (m_name.trimmed().isEmpty() || !instagramAcceptable())
        return false;
    return m_state->canPerform(action());
}

EditorialJSON::Object TovelBrandEditor::payload() const
{
    EditorialJSON::Object out{
        {QStringLiteral("name"), EditorialJSON::string(m_name)},
        {QStringLiteral("website"), EditorialJSON::string(m_website)},
        {QStringLiteral("instagram"), EditorialJSON::string(normalizeInstagramHandle(m_instagram).value_or(QString()))},
    };
    if (m_brand) {
        out.insert(QStringLiteral("id"), EditorialJSON::string(uuidText(m_brand->id).toLower()));
        // The revision goes with an edit only; a create has neither id nor revision.
        out.insert(QStringLiteral("revision"), EditorialJSON::number(m_expectedRevision.value_or(m_brand->revision)));
    }
    return m_kind.applied(std::move(out));
}

QCoro::Task<void> TovelBrandEditor::save()
{
    if (!m_state)
        return []() -> QCoro::Task<void> { co_return; }();
    // The callback may capture this bare: perform() calls it before its wait, and after the wait
    // only if the owner, this editor, still exists.
    return m_write.perform(*m_state, payload(), this, [this] { emit changed(); });
}

void TovelBrandEditor::storeChanged()
{
    if (!m_state)
        return;
    if (const std::optional<TovelRelationshipReceipt> receipt = m_write.completed(*m_state)) {
        // An edit's receipt may carry no organisation id: it is the edited one.
        std::optional<QUuid> id = receipt->brandId;
        if (!id && m_brand)
            id = m_brand->id;
        if (id && m_complete)
            m_complete(*id);
        return;
    }
    emit changed();
}

void TovelBrandEditor::requestClose()
{
    if (!m_state || m_state->isBusy())
        return;
    if (hasChanges()) {
        // Only raises the question; m_cancel waits for answerDiscard(true).
        m_discard = true;
        emit changed();
        return;
    }
    if (m_cancel)
        m_cancel();
}

// The question closes whatever the answer. If the store became busy meanwhile, a confirmed discard
// leaves the form open. m_cancel is called last, after this object's state is settled and
// announced.
void TovelBrandEditor::answerDiscard(bool discard)
{
    m_discard = false;
    emit changed();
    if (discard && m_state && !m_state->isBusy() && m_cancel)
        m_cancel();
}

} // namespace orvo
