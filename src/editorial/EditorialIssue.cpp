/*
 * Two macros supply the reading and writing members that the EditorialIssue header declares.
 */
#include "editorial/EditorialIssue.h"

#include "platform/json/FastJsonReader.h"
#include "editorial/EditorialWire.h"

namespace orvo {

ORVO_EDITORIAL_DEFINE_CODING(EditorialIssue)
ORVO_EDITORIAL_DEFINE_FAST_DECODING(EditorialIssue)

} // namespace orvo
