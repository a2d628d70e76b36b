/*
 * Turns four requests held in the shared screen state into four modal sheets. Each change of that
 * state runs sync(), which tells every host whether its sheet is wanted. A host gets two
 * callbacks: the first builds the content for its dialog or returns null, the second takes the
 * request back out of the screen state. Whether a sheet is wanted is therefore decided by the
 * screen state alone, and no open flag is kept here.
 */
#include "directory/views/module/DirectoryContactEditors.h"

#include "design/sheet/SheetHost.h"
#include "directory/DirectoryState.h"
#include "directory/views/DirectoryFormSheet.h"
#include "directory/views/DirectoryScreenState.h"
#include "directory/views/groups/GroupMemberSheets.h"
#include "directory/views/linking/EnrichMemberSheet.h"
#include "directory/views/linking/LinkContactSheet.h"

#include <QDialog>

namespace orvo {

DirectoryContactEditors::DirectoryContactEditors(DirectoryState &state, std::optional<TenantContext> context,
                                                 QWidget *host, std::function<TovelImageCache *()> images)
    : QObject(host)
    , m_state(&state)
    , m_screen(DirectoryScreenState::of(state))
    , m_context(std::move(context))
    , m_images(std::move(images))
{
    // The host widget is also this object's QObject parent, so the object, whose members the
    // callbacks below reach through this, is deleted along with it at the latest.
    AppState *app = state.appState();
    m_edit = new SheetHost(
        host, app,
        [this](QDialog &dialog) -> QWidget * {
            if (!m_state || !m_screen.editingLegacyContact())
                return nullptr;
            // The image provider may be an empty function, as it is by default, and calling that
            // would throw; the form then gets a null cache.
            return legacyContactFormSheet(*m_state, m_screen.editingLegacyContact(), dialog,
                                          m_images ? m_images() : nullptr,
                                          [this] { m_screen.setEditingLegacyContact(std::nullopt); });
        },
        [this] { m_screen.setEditingLegacyContact(std::nullopt); });
    m_link = new SheetHost(
        host, app,
        [this](QDialog &dialog) -> QWidget * {
            // The flag asks for this sheet but the contact is stored separately, so a raised flag
            // with no contact builds nothing instead of dereferencing an empty optional. Closing
            // lowers only the flag.
            if (!m_state || !m_screen.linkingLegacyContact())
                return nullptr;
            dialog.setWindowTitle(QStringLiteral("Link to Orvo member"));
            return new LinkContactSheet(*m_state, *m_screen.linkingLegacyContact(), m_images ? m_images() : nullptr,
                                        [this] { m_screen.setShowLinkSheet(false); }, &dialog);
        },
        [this] { m_screen.setShowLinkSheet(false); });
    m_enrich = new SheetHost(
        host, app,
        [this](QDialog &dialog) -> QWidget * {
            // As with linking, the flag and the member id are separate values, and the id must be
            // present before it is dereferenced.
            if (!m_state || !m_screen.enrichingMemberId())
                return nullptr;
            dialog.setWindowTitle(QStringLiteral("Create tenant record"));
            return new EnrichMemberSheet(*m_state, *m_screen.enrichingMemberId(),
                                         [this] { m_screen.setShowEnrichSheet(false); }, &dialog);
        },
        [this] { m_screen.setShowEnrichSheet(false); });
    m_group = new SheetHost(
        host, app,
        [this](QDialog &dialog) -> QWidget * {
            const std::optional<DirectoryScreenState::GroupingPerson> &grouping = m_screen.groupingPerson();
            if (!m_state || !grouping)
                return nullptr;
            dialog.setWindowTitle(QStringLiteral("Add to group"));
            auto *picker = new DirectoryContactGroupPicker(*m_state, grouping->person, grouping->readOnly, &dialog);
            // The picker gets no callback to clear the request; it accepts the dialog, and
            // groupingPerson is reset by the host's second callback.
            connect(picker, &DirectoryContactGroupPicker::closeRequested, &dialog, &QDialog::accept);
            return picker;
        },
        [this] { m_screen.setGroupingPerson(std::nullopt); });
    connect(&m_screen, &DirectoryScreenState::changed, this, &DirectoryContactEditors::sync);
    // The signal reports later changes only, so a request raised before construction is picked up
    // here.
    sync();
}

DirectoryContactEditors::~DirectoryContactEditors() = default;

void DirectoryContactEditors::sync()
{
    // Editing and grouping are requested by the presence of a value, linking and enriching by a
    // flag. All four are passed on at every change, including those that stayed the same.
    m_edit->setRequested(m_screen.editingLegacyContact().has_value());
    m_link->setRequested(m_screen.showLinkSheet());
    m_enrich->setRequested(m_screen.showEnrichSheet());
    m_group->setRequested(m_screen.groupingPerson().has_value());
}

} // namespace orvo
