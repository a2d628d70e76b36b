#pragma once

// The blocks of the legacy contact page, each built from the contact and the
// page's model; the page assembles them.

#include "design/theme/Palette.h"
#include "directory/records/LegacyContact.h"
#include "directory/views/legacy/LegacyContactRules.h"

#include <QString>

#include <functional>

class QWidget;

namespace orvo {

class LegacyContactDietaryModel;
class LegacyContactPageModel;
class TovelImageCache;

// A capsule badge of the header: the text in its colour on a 12 % wash of it.
QWidget *legacyBadge(const QString &text, DynamicColor color, QWidget *parent = nullptr);
// The strip that offers to link or connect the member found for the contact's address.
QWidget *legacyMemberMatchStrip(const LegacyMemberMatch &match, TovelImageCache *images, std::function<void()> action,
                                QWidget *parent);
// "CONTACT & SOCIAL": contact rows, social rows and the dietary summary.
QWidget *legacyContactAndSocial(const LegacyContact &contact, LegacyContactDietaryModel *dietary, QWidget *parent);
// "Additional record details": IDENTITY, SIZING, ADDRESS, NOTES, METADATA and
// "[ DELETE CONTACT ]", which runs `askDelete`.
QWidget *legacyAdditionalDetails(const LegacyContact &contact, std::function<void()> askDelete, QWidget *parent);
// The invitation panel: by its state a no-address line, progress, the open
// invitation with RESEND and REVOKE, or the invite button; the error row under it.
QWidget *legacyInvitePanel(const LegacyContact &contact, LegacyContactPageModel &model, QWidget *parent);
// "[ EDIT ]" and "[ ARCHIVE ]" or "[ UNARCHIVE ]", sharing the row.
QWidget *legacyRecordButtons(const LegacyContact &contact, LegacyContactPageModel &model, QWidget *parent);
// The views shown instead of a record.
QWidget *legacyLoadingView(QWidget *parent);
QWidget *legacyNotFoundView(QWidget *parent);
// The content of one confirmation sheet.
QWidget *legacyConfirmationSheet(LegacyContactPageModel &model, LegacyConfirmSheet sheet, QWidget *parent);

} // namespace orvo
