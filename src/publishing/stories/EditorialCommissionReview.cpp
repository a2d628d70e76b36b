/*
 * Turns a copied Story and a direction into the wording, the payload and the single desk operation
 * that commissions or reverses it. The mode is worked out afresh from the intent on each call, and
 * the title, captions, action name and reason rule follow from it. commit() checks the desk and
 * that rule, sends the payload, and asks for the sheet to close only when the desk reports
 * success.
 */
#include "publishing/stories/EditorialCommissionReview.h"

#include "editorial/EditorialText.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"

#include <QPointer>

namespace orvo {

EditorialCommissionReview::EditorialCommissionReview(EditorialDeskState &desk, EditorialCommissionIntent intent,
                                                     QObject *parent)
    : EditorialDraftSheet(desk, parent), m_intent(std::move(intent))
{
}

EditorialCommissionReview::Mode EditorialCommissionReview::mode() const
{
    // Reverse wins whatever the copy holds; the commission record only separates a first
    // commission from a repeat.
    if (m_intent.reverse)
        return Mode::reverse;
    return m_intent.story.commission ? Mode::recommission : Mode::commission;
}

QString EditorialCommissionReview::title() const
{
    switch (mode()) {
    case Mode::commission:
        return QStringLiteral("Commission this Story?");
    case Mode::recommission:
        return QStringLiteral("Recommission this Story?");
    case Mode::reverse:
        break;
    }
    return QStringLiteral("Reverse this commission?");
}

QString EditorialCommissionReview::explanation() const
{
    if (mode() == Mode::reverse)
        return QStringLiteral("Existing contributor bookings will remain. Release each person separately if their "
                              "participation has changed.");
    return QStringLiteral("Commit this editorial idea. You can still resolve optional roles and book each "
                          "contributor separately.");
}

QString EditorialCommissionReview::primaryCaption() const
{
    return mode() == Mode::reverse ? QStringLiteral("[ REVERSE COMMISSION ]") : QStringLiteral("[ COMMISSION STORY ]");
}

QString EditorialCommissionReview::action() const
{
    return mode() == Mode::reverse ? QStringLiteral("story_reverse_commission") : QStringLiteral("story_commission");
}

void EditorialCommissionReview::setReason(const QString &text)
{
    if (m_reason == text)
        return;
    m_reason = text;
    emit stateChanged();
}

bool EditorialCommissionReview::canCommit() const
{
    if (!m_desk->canWrite())
        return false;
    // Only a reversal needs a reason, and one made of blanks does not count.
    return mode() != Mode::reverse || !editorialTrimmed(m_reason).isEmpty();
}

bool EditorialCommissionReview::refusesDismissal() const
{
    // Tests the raw text, so a reason of spaces blocks dismissal although canCommit() would not
    // accept it.
    return !m_reason.isEmpty() || m_desk->pending() || m_desk->writing();
}

EditorialJSON::Object EditorialCommissionReview::payload() const
{
    const EditorialStory &story = m_intent.story;
    // Both revisions come from the copy in the intent, not from the desk's current data. A Story
    // without a commission sends 0 as its commission revision.
    return {
        {QStringLiteral("id"), EditorialJSON::string(lowerUuidText(story.id))},
        {QStringLiteral("revision"), EditorialJSON::number(story.revision)},
        {QStringLiteral("commission_revision"), EditorialJSON::number(story.commission ? story.commission->revision : 0)},
        {QStringLiteral("confirmed"), EditorialJSON::boolean(true)},
        {QStringLiteral("reason"), EditorialJSON::string(mode() == Mode::reverse ? m_reason : QString())},
    };
}

QCoro::Task<bool> EditorialCommissionReview::commit()
{
    if (m_desk->refuseWhileGuarded())
        co_return false;
    if (!canCommit())
        co_return false;
    // The sheet may be destroyed during the await, so afterwards only locals and this guarded
    // pointer are used.
    QPointer<EditorialCommissionReview> self(this);
    const bool applied = co_await m_desk->mutate(action(), payload());
    if (applied && self)
        emit self->closeRequested();
    co_return applied;
}

} // namespace orvo
