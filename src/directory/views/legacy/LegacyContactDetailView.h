#pragma once

#include "directory/views/legacy/LegacyContactRules.h"

#include "directory/views/DirectoryRecordHeader.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <array>

class QScrollArea;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class DirectoryState;
class LegacyContactDietaryModel;
class LegacyContactPageModel;
class OrvoWindowConfirmation;
class TovelImageCache;

// The page of one of the workspace's own contacts: the record with its
// badges, VIP mark and member match, contact and social rows, history, the
// membership invitation with its actions, the record buttons and the further
// details with the permanent delete. While the store has no copy of the
// contact it shows loading, a read that failed (with its retry) or "Contact
// not found", never another contact.
// Invitations, deletes and archiving each ask first; their failures show on
// the page.
class LegacyContactDetailView final : public QWidget
{
    Q_OBJECT

public:
    LegacyContactDetailView(DirectoryState &state, QUuid contactId, bool showsSourceBadge, TovelImageCache *images,
                            bool readOnly, QWidget *parent = nullptr);
    ~LegacyContactDetailView() override;

    LegacyContactPageModel *model() const { return m_model; }
    SheetHost *confirmSheet() const { return m_sheet; }
    OrvoWindowConfirmation *archiveConfirmation() const { return m_archive; }
    // The page's body as shown now.
    QWidget *body() const { return m_body; }

private:
    // The record's parts, top to bottom, each built again on its own when
    // what it shows changed.
    enum Part { header, actions, match, contactAndSocial, relationships, history, invitation, details, partCount };

    void sync();
    void rebuild();
    QString signature() const;
    QString refusalSignature() const;
    QString partSignature(Part part) const;
    QWidget *buildRecord();
    QWidget *buildPart(Part part, const LegacyContact &contact, QWidget *page);
    // The parts whose signature changed are built again; the VIP mark
    // changes in place.
    void keepRecord();
    DirectoryRecordHeader::ToggleVIP vipToggle() const;

    QPointer<DirectoryState> m_state;
    LegacyContactPageModel *m_model = nullptr;
    LegacyContactDietaryModel *m_dietary = nullptr;
    bool m_showsSourceBadge = false;
    TovelImageCache *m_images = nullptr;
    // Read-only as made; m_readOnly also while the session pauses writes.
    bool m_madeReadOnly = false;
    bool m_readOnly = false;
    bool m_detailsExpanded = false;
    std::optional<LegacyConfirmSheet> m_shownSheet;
    QString m_shownSignature;
    // What the record on show was built for: its contact, its parts, the VIP mark.
    QUuid m_shownContact;
    std::array<QString, partCount> m_partSignatures;
    std::array<QWidget *, partCount> m_parts{};
    DirectoryRecordHeader *m_header = nullptr;
    bool m_shownVip = false;
    QVBoxLayout *m_layout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_body = nullptr;
    SheetHost *m_sheet = nullptr;
    OrvoWindowConfirmation *m_archive = nullptr;
};

} // namespace orvo
