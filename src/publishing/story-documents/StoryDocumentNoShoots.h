#pragma once

#include "publishing/story-documents/StoryDocumentShoots.h"

#include <functional>

namespace orvo {

// A Story's shoots while the console has no shoots store: loaded, with no
// shoot days, and the Story sheet's write right. The documents section so
// offers letters and says a call sheet needs a planned shoot.
class StoryDocumentNoShoots final : public StoryDocumentShoots
{
public:
    explicit StoryDocumentNoShoots(std::function<bool()> canWrite, QObject *parent = nullptr);

    EditorialLoad phase() const override { return EditorialLoad::loaded; }
    std::optional<SharedShootWorkspace> workspace() const override;
    // Nothing to change: there are no shoots.
    bool canEdit() const override { return false; }
    void refresh() override { recheck(); }

    // Reads the write right again; `changed` when it moved.
    void recheck();

private:
    std::function<bool()> m_canWrite;
    bool m_writable = false;
};

} // namespace orvo
