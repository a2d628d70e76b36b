#pragma once

#include "directory/records/LegacyContact.h"
#include "directory/records/MemberDetail.h"

#include <QPointer>
#include <QString>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace orvo {

class SheetHost;
class DirectoryState;
class DirectoryRecordHeader;
class LegacyContactDietaryModel;
class OrvoRevealBorderModifier;
class OrvoSegmentedControl;
class TovelImageCache;

// The page of a person known twice: as a network member and as the
// workspace's own record linked to that member. A three-way switch shows
// both merged, the member's side or the workspace record's side; the page
// loads both records at once and offers the direct-connection controls and
// unlinking.
class LinkedContactDetailView final : public QWidget
{
    Q_OBJECT

public:
    enum class Source { unified, member, tenant };
    enum class Content { awaitingApproval, record, loading, notFound };

    static QString rawValue(Source source);
    static std::optional<Source> sourceFromRawValue(const QString &raw);

    LinkedContactDetailView(DirectoryState &state, QString memberId, QUuid legacyContactId, bool showsSourceBadge,
                            TovelImageCache *images, bool readOnly, QWidget *parent = nullptr);

    Content content() const noexcept { return m_content; }
    Source source() const noexcept { return m_source; }
    void setSource(Source source);
    const std::optional<QString> &resolvedLegacyAvatarUrl() const noexcept { return m_avatar; }

    // What the page hands its blocks, from the records on show.
    const LegacyContact *matchingTenantRecord() const;
    std::optional<QString> actionsEmail() const;
    std::optional<QString> actionsInstagram() const;
    bool headerVIP() const;

    OrvoSegmentedControl *sourceSwitch() const { return m_switch; }
    QAbstractButton *unlinkButton() const { return m_unlink; }
    QAbstractButton *editTenantDataButton() const { return m_edit; }
    QAbstractButton *retryButton() const { return m_retry; }
    QLabel *errorLine() const { return m_errorLine; }
    SheetHost *unlinkSheet() const { return m_unlinkSheet; }

    // The confirmation's "[ UNLINK ]": closes it, then unlinks.
    void confirmUnlink();

private:
    void sync();
    void rebuild();
    QString signature() const;
    const MemberDetail *shownMember() const;
    QWidget *buildRecord(const MemberDetail &member);
    void addMemberBlock(const MemberDetail &member, QVBoxLayout *column, QWidget *page);
    void addTenantBlock(const LegacyContact &record, QVBoxLayout *column, QWidget *page);
    void addActions(const MemberDetail &member, QVBoxLayout *column, QWidget *page);
    QWidget *buildUnlinkConfirmation(QWidget *parent);
    void load();
    // The header's VIP toggle over the records on show.
    std::function<QCoro::Task<void>()> vipToggle(const MemberDetail &member) const;

    QPointer<DirectoryState> m_state;
    LegacyContactDietaryModel *m_dietary = nullptr;
    QString m_memberId;
    QUuid m_legacyContactId;
    bool m_showsSourceBadge = false;
    TovelImageCache *m_images = nullptr;
    // Read-only as made; m_readOnly also while the session pauses writes.
    bool m_madeReadOnly = false;
    bool m_readOnly = false;
    Source m_source = Source::unified;
    std::optional<QString> m_avatar;
    std::optional<QString> m_watchedAvatar;
    Content m_content = Content::loading;
    QString m_shownSignature;
    bool m_shownVip = false;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_body = nullptr;
    OrvoRevealBorderModifier *m_reveal = nullptr;
    SheetHost *m_unlinkSheet = nullptr;
    OrvoSegmentedControl *m_switch = nullptr;
    QAbstractButton *m_unlink = nullptr;
    QAbstractButton *m_edit = nullptr;
    QAbstractButton *m_retry = nullptr;
    QLabel *m_errorLine = nullptr;
    QPointer<DirectoryRecordHeader> m_header;
};

} // namespace orvo
