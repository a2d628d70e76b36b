/*
 * Gives the story records their JSON coding through macros and adds the few rules written by hand:
 * a story's stage and label, the parse of a whole workspace, and the display order of candidates.
 * A response body enters through EditorialStoryWorkspace::decode(), and the other functions read
 * the records without changing them. Stage, state and role keys are compared as exact,
 * case-sensitive text.
 */
#include "publishing/records/EditorialStoryRecords.h"

#include "editorial/EditorialWire.h"
#include "platform/json/FastJsonReader.h"

#include <algorithm>

namespace orvo {

ORVO_EDITORIAL_DEFINE_CODING(EditorialCommission)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialCommission)
ORVO_EDITORIAL_DEFINE_CODING(EditorialBooking)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialBooking)
ORVO_EDITORIAL_DEFINE_CODING(EditorialContent)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialContent)
ORVO_EDITORIAL_DEFINE_CODING(EditorialFormat)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialFormat)

bool EditorialStory::isCommissioned() const
{
    return !archived && stage != QStringLiteral("paused") && commission
           && commission->state == QStringLiteral("commissioned");
}

QString EditorialStory::stageLabel() const
{
    // Paused is tested first and hides the commission: stage "paused" with state "commissioned"
    // reads "Paused". The archived flag is not consulted, so an archived commissioned story reads
    // "Commissioned" although isCommissioned() is false for it.
    if (stage == QStringLiteral("paused"))
        return QStringLiteral("Paused");
    if (commission && commission->state == QStringLiteral("commissioned"))
        return QStringLiteral("Commissioned");
    if (commission && commission->state == QStringLiteral("reversed"))
        return QStringLiteral("Commission reversed");
    return QStringLiteral("In development");
}

ORVO_EDITORIAL_DEFINE_CODING(EditorialStory)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialStory)
ORVO_EDITORIAL_DEFINE_CODING(EditorialChoice)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialChoice)
ORVO_EDITORIAL_DEFINE_CODING(EditorialCandidate)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialCandidate)
ORVO_EDITORIAL_DEFINE_CODING(EditorialOutput)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialOutput)
ORVO_EDITORIAL_DEFINE_CODING(EditorialStoryHistory)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialStoryHistory)
ORVO_EDITORIAL_DEFINE_CODING(EditorialStoryWorkspace)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialStoryWorkspace)

EditorialStoryWorkspace EditorialStoryWorkspace::decode(QByteArrayView body)
{
    return wire::decodeEditorialAnswer<EditorialStoryWorkspace>(body);
}

QList<EditorialCandidate> orderedStoryCandidates(const QList<EditorialCandidate> &candidates)
{
    // Removed is tested before selected, so a candidate with both flags lands in group 2.
    const auto group = [](const EditorialCandidate &c) { return c.removed ? 2 : (c.selected ? 0 : 1); };
    QList<EditorialCandidate> out = candidates;
    // Candidates of one group must keep their input order, which std::sort would not promise.
    // Groups 2, 0, 1, 0 come out as the second, fourth, third and first input.
    std::stable_sort(out.begin(), out.end(),
                     [&group](const EditorialCandidate &a, const EditorialCandidate &b) { return group(a) < group(b); });
    return out;
}

bool candidateRoleMatches(const QString &roleKey, const EditorialCandidate &candidate)
{
    return candidate.roleKey == roleKey;
}

} // namespace orvo
