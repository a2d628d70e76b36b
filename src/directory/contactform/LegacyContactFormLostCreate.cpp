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
    if (m_saving || !offersAnotherContact())
        return;
    m_foundAnswer = FoundAnswer::another;
    save();
    if (!m_saving)
        m_foundAnswer = FoundAnswer::none;
}

QString LegacyContactFormModel::lostCreateText() const
{
    if (!m_lostCreate->unowned.isEmpty())
        return QString::fromUtf8(WriteOutcome::kUnclearFoundText);
    return QString::fromUtf8(m_lostCreate->cannotTell ? kFormCreateCannotTellText : kFormCreateUnclearText);
}

QCoro::Task<bool> LegacyContactFormModel::settleLostCreate()
{
    const FoundAnswer answer = std::exchange(m_foundAnswer, FoundAnswer::none);
    if (answer == FoundAnswer::another) {
        // The operator's word: whatever the lost create may have made is not
        // this form's. What its check saw of the names is declined, so no
        // later check takes it, and the draft goes once more under a key of
        // its own (the lost one's is never confirmed into a receipt).
        m_declinedFound.unite(m_lostCreate->unowned);
        m_declinedFound.unite(m_lostCreate->others);
        m_createBefore.remove(m_lostCreate->key);
        m_lostCreate.reset();
        ++m_createAttempt;
        co_return true;
    }
    // The operator's word on the equal contacts the last check found: kept
    // as this form's (no later check takes the others).
    directory_state_detail::LegacyCreateKnown known{m_lostCreate->before, {}};
    if (answer == FoundAnswer::keep)
        known.owned = m_lostCreate->unowned;
    const LostCreate lost = *m_lostCreate;
    auto found = std::make_shared<std::optional<QUuid>>();
    auto unowned = std::make_shared<QSet<QUuid>>();
    auto seen = std::make_shared<directory_state_detail::LegacyCreateSeen>();
    const std::function<QCoro::Task<bool>(CancelToken)> check =
        directory_state_detail::legacyContactCreated(m_service, lost.sent, known, found, unowned, seen);
    std::optional<bool> made;
    try {
        QCoro::Task<bool> checking = check(CancelToken());
        made = co_await std::move(checking);
    } catch (...) {
        // The read failed (the last question stands), or what it read
        // cannot tell: still unclear.
    }
    if (!made || (*made && !*found)) {
        if (seen->read) {
            m_lostCreate->unowned = *unowned;
            m_lostCreate->others = seen->others;
            m_lostCreate->cannotTell = true;
        }
        m_saveError = lostCreateText();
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
