#pragma once

namespace orvo {

// What the operator says of a record equal to a lost create's, new since its
// send, that nothing proves is theirs: ask (the create stays unclear), keep
// it as the one made, or make another beside it.
enum class FoundRecordChoice { ask, keepFound, makeAnother };

} // namespace orvo
