/*
 * Resolves a person's portrait asynchronously and draws it in a plain avatar or in a preview
 * button. setPerson stores the person and name, starts a lookup through resolve when the person
 * changed, then calls applyPortrait without waiting. When lookUp gets its answer, it stores the
 * result in m_held and m_heldFor and calls applyPortrait again. m_generation ties the two ends
 * together: resolve raises it and lookUp compares it after the wait, so an overtaken answer is not
 * stored.
 */
#include "publishing/contacts/views/EditorialPortraitView.h"

#include "design/sheet/PortraitViews.h"
#include "design/images/TovelImageCache.h"
#include "design/plate/AvatarView.h"
#include "directory/DirectoryState.h"
#include "publishing/contacts/EditorialContactFacts.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>

namespace orvo {

EditorialPortraitView::EditorialPortraitView(std::optional<EditorialIdentity> person, QString name, qreal size,
                                             DirectoryState *directory, QWidget *parent, TovelImageCache *images,
                                             bool allowsPreview)
    : QWidget(parent), m_size(size), m_directory(directory), m_images(images), m_allowsPreview(allowsPreview)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_avatar = new AvatarView(std::nullopt, name, size, this);
    layout->addWidget(m_avatar);
    setPerson(std::move(person), std::move(name));
}

void EditorialPortraitView::setPerson(std::optional<EditorialIdentity> person, QString name)
{
    // The generation is still 0 on the constructor's call, so resolve runs even for a missing
    // person, which equals the default m_person. Later calls with an equal person skip the lookup
    // and only redraw, for example after a changed name.
    const bool samePerson = m_person == person && m_generation > 0;
    m_person = std::move(person);
    m_name = std::move(name);
    m_avatar->setName(m_name);
    if (!samePerson)
        resolve();
    applyPortrait();
}

// Static and given weak pointers because the widget or the store may be destroyed while the
// coroutine is suspended; self is tested after the wait, before its members are touched.
QCoro::Task<void> EditorialPortraitView::lookUp(QPointer<EditorialPortraitView> self, QPointer<DirectoryState> directory,
                                               std::optional<QUuid> contact, std::optional<QUuid> member, QString asked,
                                               quint64 generation)
{
    std::optional<ResolvedContactPortrait> answer;
    if (!directory)
        co_return;
    try {
        QCoro::Task<std::optional<ResolvedContactPortrait>> asking = directory->resolvePortrait(contact, member);
        answer = co_await std::move(asking);
    } catch (...) {
        // A failed lookup counts as no answer, so both held values are cleared below if the
        // generation still matches.
        answer.reset();
    }
    if (!self)
        co_return;
    // A newer person (or none) since: this answer is not theirs.
    if (self->m_generation == generation) {
        self->m_held = answer;
        self->m_heldFor = answer ? std::optional<QString>(asked) : std::nullopt;
        self->applyPortrait();
    }
    emit self->lookupFinished();
}

void EditorialPortraitView::resolve()
{
    // Raised before the early return, so a switch to a person who needs no lookup also outdates
    // one still running. With lookup 4 pending, such a switch makes this 5 and answer 4 is
    // dropped.
    const quint64 generation = ++m_generation;
    if (!editorialPortraitLooksUp(m_person) || !m_directory) {
        m_held.reset();
        m_heldFor.reset();
        return;
    }
    ++m_lookups;
    const QString asked = m_person->id();
    QPointer<EditorialPortraitView> self(this);
    QPointer<DirectoryState> directory = m_directory;
    QCoro::connect(lookUp(self, directory, m_person->contactId, m_person->memberId, asked, generation), this, [] {});
}

AvatarView *EditorialPortraitView::avatar() const noexcept
{
    return m_button ? m_button->avatar() : m_avatar;
}

void EditorialPortraitView::applyPortrait()
{
    std::optional<EditorialResolvedPortrait> held;
    if (m_held && m_heldFor)
        held = EditorialResolvedPortrait{*m_heldFor, *m_held};
    const std::optional<ResolvedContactPortrait> current = editorialCurrentPortrait(m_person, held);
    setObjectName(editorialPortraitKey(m_person, m_name, current));
    setAccessibleDescription(editorialPortraitAccessibility(current));

    const std::optional<QString> identity = current ? std::optional<QString>(current->key) : std::nullopt;
    // A failed portrait keeps its key as identity but gives no address, and it is kept out of the
    // preview branch too.
    const std::optional<QString> url = current && !current->failed ? current->url : std::nullopt;
    if (m_allowsPreview && m_person && current && !current->failed) {
        // The button is made for one subject; a new one replaces it.
        const bool same = m_button && m_button->avatar()->identity() == identity && m_button->avatar()->url() == url
                          && m_button->avatar()->name() == m_name;
        if (!same) {
            delete m_button;
            PortraitSubject subject{url,  m_name, identity, std::nullopt, m_person->roleLine(),
                                    m_person->locationLine(), {}};
            m_button = new PortraitAvatarButton(std::move(subject), m_size, m_images, this);
            layout()->addWidget(m_button);
        }
        m_avatar->hide();
        m_button->show();
        return;
    }
    delete m_button;
    m_button = nullptr;
    m_avatar->show();
    // Compared before the setters below overwrite the old values; afterwards the difference would
    // be lost and no image would load.
    const bool changed = m_avatar->identity() != identity || m_avatar->url() != url;
    // Changing either clears the image shown, so initials show while the new one loads.
    m_avatar->setIdentity(identity);
    m_avatar->setUrl(url);
    if (changed && (identity || url))
        loadCachedAvatar(m_avatar, m_images);
}

} // namespace orvo
