// The catalogue writes: the saved request of each, its outcome, and the
// reload that ends it.

#include "samples/SamplesState.h"

namespace orvo {

QCoro::Task<void> SamplesState::saveCatalogueChanges() { co_return; }

} // namespace orvo
