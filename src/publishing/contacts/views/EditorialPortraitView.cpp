#include "publishing/contacts/views/EditorialPortraitView.h"

#include "design/plate/AvatarView.h"
#include "directory/DirectoryState.h"
#include "publishing/contacts/EditorialContactFacts.h"

#include <QCoro/QCoroTask>
#include <QHBoxLayout>

namespace orvo {

EditorialPortraitView::EditorialPortraitView(std::optional<EditorialIdentity> person, QString name, qreal size,
                                             DirectoryState *directory, QWidget *parent)
    : QWidget(parent), m_directory(directory)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_avatar = new AvatarView(std::nullopt, name, size, this);
    layout->addWidget(m_avatar);
    setPerson(std::move(person), std::move(name));
}

void EditorialPortraitView::setPerson(std::optional<EditorialIdentity> person, QString name)
{
    const bool samePerson = m_person == person && m_generation > 0;
    m_person = std::move(person);
    m_name = std::move(name);
    m_avatar->setName(m_name);
    if (!samePerson)
        resolve();
    applyPortrait();
}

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

void EditorialPortraitView::applyPortrait()
{
    std::optional<EditorialResolvedPortrait> held;
    if (m_held && m_heldFor)
        held = EditorialResolvedPortrait{*m_heldFor, *m_held};
    const std::optional<ResolvedContactPortrait> current = editorialCurrentPortrait(m_person, held);
    m_avatar->setIdentity(current ? std::optional<QString>(current->key) : std::nullopt);
    m_avatar->setUrl(current && !current->failed ? current->url : std::nullopt);
    setObjectName(editorialPortraitKey(m_person, m_name, current));
    setAccessibleDescription(editorialPortraitAccessibility(current));
}

} // namespace orvo
