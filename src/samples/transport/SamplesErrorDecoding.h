#pragma once

// The decoding of a failed Samples answer (status outside 200 to 299) into
// its SamplesFailure: by status and by the body's code fields, never by a
// sentence beyond the two fixed reports of a missing installation.

#include "samples/records/SamplesValues.h"

#include <QByteArrayView>
#include <QString>

namespace orvo {

SamplesFailure samplesResponseFailure(int status, QByteArrayView body);
// Whether the answer says the Samples procedures are missing on the backend.
bool samplesNotInstalled(int status, QByteArrayView body);
// The failure code an error body carries; "request_failed" when none is usable.
QString samplesErrorCode(QByteArrayView body);

} // namespace orvo
