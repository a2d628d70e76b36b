// The contact form's create whose answer was lost: settled before the next
// press sends anything, and the operator's word on an equal new contact that
// nothing proves is the form's (a create carries no key, a contact no author).
#include "directory/contactform/LegacyContactFormModel.h"
#include "directory/contactform/LegacyContactFormLostCreate.h"

#include "directory/state/LegacyContactChecks.h"
#include "workspace/WriteOutcome.h"

#include <functional>
#include <memory>
#include <utility>

namespace orvo {

void LegacyContactFormModel::keepFoundContact()
{
    if (m_saving || !asksAboutFoundContact())
        return;
    m_foundAnswer = FoundAnswer::keep;
    save();
    if (!m_saving)
        m_foundAnswer = FoundAnswer::none;
}

void LegacyContactFormModel::createAnotherContact()
{
    if (m_saving || !asksAboutFoundContact())
        return;
    m_foundAnswer = FoundAnswer::another;
    save();
    if (!m_saving)
        m_foundAnswer = FoundAnswer::none;
}

QCoro::Task<bool> LegacyContactFormModel::settleLostCreate()
{
    const FoundAnswer answer = std::exchange(m_foundAnswer, FoundAnswer::none);
    // The operator's word on the equal contacts the last check found: kept
    // as this form's, or left beside a new one (no later check takes them).
    directory_state_detail::LegacyCreateKnown known{m_lostCreate->before, {}};
    if (answer == FoundAnswer::keep) {
        known.owned = m_lostCreate->unowned;
    } else if (answer == FoundAnswer::another) {
        m_declinedFound.unite(m_lostCreate->unowned);
        m_lostCreate->before.unite(m_lostCreate->unowned);
        m_createBefore[m_lostCreate->key].unite(m_lostCreate->unowned);
        known.before = m_lostCreate->before;
    }
    const LostCreate lost = *m_lostCreate;
    auto found = std::make_shared<std::optional<QUuid>>();
    auto unowned = std::make_shared<QSet<QUuid>>();
    const std::function<QCoro::Task<bool>(CancelToken)> check =
        directory_state_detail::legacyContactCreated(m_service, lost.sent, known, found, unowned);
    std::optional<bool> made;
    bool read = false;
    try {
        QCoro::Task<bool> checking = check(CancelToken());
        made = co_await std::move(checking);
        read = true;
    } catch (const WriteCheckCannotTell &) {
        // What it read cannot tell: still unclear.
        read = true;
    } catch (...) {
        // The read failed: still unclear, and the last question stands.
    }
    if (!made || (*made && !*found)) {
        if (read)
            m_lostCreate->unowned = *unowned;
        m_saveError = QString::fromUtf8(m_lostCreate->unowned.isEmpty() ? kFormCreateUnclearText
                                                                         : WriteOutcome::kUnclearFoundText);
        co_return false;
    }
    m_lostCreate.reset();
    m_createBefore.remove(lost.key);
    if (*made) {
        // Made (or kept): the form edits that contact, and this press
        // updates it with what changed since.
        const QUuid id = **found;
        LegacyContact created = legacy_form::contactAsCreated(id, lost.sent);
        if (m_context)
            created.tenantId = m_context->tenantId;
        m_mode = LegacyContactFormMode::edit(std::move(created));
        if (m_dietary)
            m_dietary->setRetryContactId(id);
        m_updateBase = UpdateBase{lost.pressed, lost.pressedVip};
        showCreatedContact(id);
        emit contactCreated(id);
        emit changed();
    }
    co_return true;
}

} // namespace orvo
