#pragma once

#include "editorial/EditorialJSON.h"
#include "relationships/brands/OwnRelationshipWrite.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>

namespace orvo {

class TovelRelationshipState;

// A lead sheet that sends one write through the store and finishes only when
// the store completes that very operation (never on another view's write of
// the same action): then it runs its own step, says `finished` and closes.
class LeadOwnWriteSheet : public QObject
{
    Q_OBJECT

public:
    TovelRelationshipState *state() const;
    bool attempted() const noexcept { return m_write.attempted(); }

signals:
    void changed();
    // The store completed this sheet's own write.
    void finished();

protected:
    LeadOwnWriteSheet(TovelRelationshipState &state, QString action, std::function<void()> close, QObject *parent);

    // Sends the payload as this sheet's write.
    QCoro::Task<void> send(EditorialJSON::Object payload);
    // Runs once the own write completed, before `finished` and the close.
    virtual void ownWriteCompleted() {}

    QPointer<TovelRelationshipState> m_state;
    std::function<void()> m_close;
    OwnRelationshipWrite m_write;

private:
    void storeChanged();
};

} // namespace orvo
