#pragma once

// The Story of an open sheet commissioned on the demo's stand-in with its
// first candidate chosen and booked, the desk read again: what a release
// review needs. Answers the booked candidate once the sheet shows it.

#include "localbackend/demo/DemoAreas.h"
#include "localbackend/editorial/EditorialDeskStandIn.h"
#include "platform/json/UuidText.h"
#include "publishing/desk/EditorialDeskState.h"
#include "publishing/stories/StorySheetState.h"
#include "support/Await.h"
#include "support/StandIn.h"

#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace orvo::test {

inline std::optional<EditorialCandidate> bookFirstCandidate(EditorialDeskState &desk, EditorialStorySheet &sheet)
{
    const std::shared_ptr<localbackend::EditorialDeskStandIn> stood = localbackend::demo::demoEditorialDeskStandIn();
    if (!stood || !sheet.currentStory())
        return std::nullopt;
    const QString story = lowerUuidText(sheet.currentStory()->id);
    // Commission and booking share this shape and differ in state; each call makes a fresh id.
    const auto stamp = [&](const char *state) {
        return QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                           {"state", state},
                           {"cycle", 1},
                           {"revision", 1},
                           {"actor_name", stood->actorName},
                           {"updated_at", "2026-12-01T09:00:00Z"}};
    };
    for (QJsonObject &row : stood->stories) {
        // An existing commission is left as it is. Ids are compared in lower case on both sides
        // because the rows may hold them in either.
        if (row.value(QStringLiteral("id")).toString().toLower() == story && !row.contains(QStringLiteral("commission")))
            row.insert(QStringLiteral("commission"), stamp("commissioned"));
    }
    for (QJsonObject &row : stood->candidates) {
        // Passes over other Stories' candidates and those already booked, then stops after the
        // first it books. With two unbooked candidates, only the earlier row changes.
        if (row.value(QStringLiteral("story_id")).toString().toLower() != story || row.contains(QStringLiteral("booking")))
            continue;
        QJsonObject booking = stamp("booked");
        booking.insert(QStringLiteral("route_key"), QStringLiteral("direct"));
        row.insert(QStringLiteral("selected"), true);
        row.insert(QStringLiteral("booking"), booking);
        break;
    }
    await(desk.load(true, false, false), kStandInFinishes);
    std::optional<EditorialCandidate> booked;
    waitUntil(
        [&] {
            // A booking alone is not enough to end the wait: the sheet must also be commissioned
            // and idle. If several candidates are booked, the last visible one is answered.
            for (const EditorialCandidate &candidate : sheet.visibleCandidates()) {
                if (candidate.booking && candidate.booking->state == QLatin1String("booked"))
                    booked = candidate;
            }
            return booked && sheet.isCommissioned() && sheet.isIdle();
        },
        kStandInFinishes);
    return booked;
}

} // namespace orvo::test
