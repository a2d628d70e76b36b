#pragma once

#include "editorial/EditorialLoad.h"
#include "publishing/story-documents/StoryDocumentRecords.h"

#include <QObject>

#include <optional>

namespace orvo {

// A Story's shoots as its documents section reads them: whether they are
// loaded, the shoots with their days and the operator's right to change
// them. The Story's shoots store stands behind it.
class StoryDocumentShoots : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual EditorialLoad phase() const = 0;
    virtual std::optional<SharedShootWorkspace> workspace() const = 0;
    // Loaded, writable, and no shoot change running or pending.
    virtual bool canEdit() const = 0;
    // Reads the shoots again; the store reports its own failures.
    virtual void refresh() = 0;

signals:
    void changed();
};

} // namespace orvo
