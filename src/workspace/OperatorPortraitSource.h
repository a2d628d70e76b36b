#pragma once

#include <QMetaObject>
#include <QUuid>

#include <functional>

class QImage;
class QObject;

namespace orvo {

// Where the operators' profile photos come from, for every area that shows an
// operator (the settings area's portrait store gives it; its views read it
// without including Settings). Header only: the design library's portrait
// view reads it without linking this library.
class OperatorPortraitSource
{
public:
    // The decoded photo of the operator (at most 240 pixels on its longer
    // side); a null image while there is none to show: not asked yet,
    // loading, none stored, or it could not be read.
    virtual QImage operatorPortrait(const QUuid &id) const = 0;
    // Asks for the operator's photo once: nothing is read when the source
    // already knows it (a photo, none or a failure), is reading it, or is
    // bound to no workspace.
    virtual void requestOperatorPortrait(const QUuid &id) = 0;
    // Changes at every binding to another workspace or operator: what a
    // view asked before is asked again.
    virtual qint64 operatorPortraitBinding() const = 0;
    // Runs `changed` on `receiver` after every change of the photos or the
    // binding, for as long as both live.
    virtual QMetaObject::Connection watchOperatorPortraits(QObject *receiver, std::function<void()> changed) = 0;
    // The object the source lives in, for views that hold it weakly.
    virtual QObject *operatorPortraitOwner() = 0;

protected:
    ~OperatorPortraitSource() = default;
};

} // namespace orvo
