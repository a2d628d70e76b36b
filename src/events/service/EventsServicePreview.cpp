// The invitation e-mail preview: rendered by the backend from a draft.
#include "events/service/EventsService.h"

namespace orvo {

QCoro::Task<QByteArray> EventsService::previewEventMail(QJsonObject body, CancelToken token) const
{
    return callFunction(kPreviewEventMailFunction, std::move(body), std::move(token));
}

} // namespace orvo
