#pragma once

#include "communications/ContextDestination.h"

#include <QObject>

namespace orvo {

// The application-wide bus of the in-process routing notifications between
// modules. Names: "Orvo.Context.Read" (conversations were marked read),
// "Orvo.Context.Open" (open a conversation, at a thread and message),
// "Orvo.Context.Source" (open the record a conversation belongs to). Areas
// post and listen here, never through the shell. GUI thread.
class ContextSignalBus final : public QObject
{
    Q_OBJECT

public:
    static constexpr char kRead[] = "Orvo.Context.Read";
    static constexpr char kOpen[] = "Orvo.Context.Open";
    static constexpr char kSource[] = "Orvo.Context.Source";

    static ContextSignalBus &shared();

    void postRead() { emit contextRead(); }
    void postOpen(const ContextPointer &pointer) { emit contextOpen(pointer); }
    void postSource(const ContextDestination &destination) { emit contextSource(destination); }

signals:
    void contextRead();
    void contextOpen(const orvo::ContextPointer &pointer);
    void contextSource(const orvo::ContextDestination &destination);

private:
    ContextSignalBus() = default;
};

} // namespace orvo
