#pragma once

#include "publishing/story-documents/StoryDocumentShoots.h"

namespace orvo {

class SharedShootState;

// The Story's shoots as its documents read them: the shoot store's phase,
// workspace and right to change, so Prepare offers the planned days.
class SharedShootDocumentDays final : public StoryDocumentShoots
{
    Q_OBJECT

public:
    explicit SharedShootDocumentDays(SharedShootState &state);

    EditorialLoad phase() const override;
    std::optional<SharedShootWorkspace> workspace() const override;
    bool canEdit() const override;
    void refresh() override;

private:
    SharedShootState &m_state;
};

} // namespace orvo
