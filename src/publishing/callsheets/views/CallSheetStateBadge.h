#pragma once

#include "design/document/DocumentKit.h"
#include "publishing/records/CallSheetRules.h"

namespace orvo {

// A call sheet's public state as a short tag in the state's colour.
class CallSheetStateBadge final : public LORStateBadge
{
    Q_OBJECT
public:
    explicit CallSheetStateBadge(CallSheetPublicState state, QWidget *parent = nullptr);
    void setState(CallSheetPublicState state);
    static QString stateText(CallSheetPublicState state);
    static DocumentTone stateTone(CallSheetPublicState state);
};

} // namespace orvo
