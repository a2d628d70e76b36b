#pragma once

#include "events/preview/InvitationMailDraft.h"
#include "events/preview/InvitationMailPreviewModel.h"
#include "events/service/EventsService.h"
#include "localbackend/events/EventPreviewStandIn.h"
#include "platform/backend/BackendTestSupport.h"

#include <QUuid>

#include <memory>

namespace orvo::test {

inline const QUuid kPreviewTenant(QStringLiteral("2F7C1D9A-6B3E-4F10-8A2D-5C9E7B1F3A40"));

// The stand-in with the preview function installed, a signed-in caller and
// the events service over the HTTP core that talks to it.
class PreviewStandInTest : public BackendClientTest
{
protected:
    void SetUp() override
    {
        BackendClientTest::SetUp();
        signIn(userToken());
        preview = std::make_shared<localbackend::EventPreviewStandIn>();
        localbackend::EventPreviewStandIn::install(*backend, preview);
    }

    EventsService service() const { return EventsService(*http); }

    static InvitationMailDraft draftFor(const QUuid &event, const QString &title)
    {
        InvitationMailDraft draft;
        draft.tenantId = kPreviewTenant;
        draft.eventId = event;
        draft.title = title;
        draft.startsAt = QStringLiteral("2026-03-06T18:00:00Z");
        draft.timezone = QStringLiteral("Europe/Paris");
        draft.venueName = QStringLiteral("Atelier Nord");
        draft.city = QStringLiteral("Paris");
        draft.eventType = QStringLiteral("dinner");
        draft.guestGround = QStringLiteral("dark");
        draft.personalNote = QStringLiteral("We kept you a seat by the window.");
        draft.personalNoteEnabled = true;
        return draft;
    }

    std::shared_ptr<localbackend::EventPreviewStandIn> preview;
};

} // namespace orvo::test
