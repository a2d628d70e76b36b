#pragma once

#include "directory/records/GroupRecords.h"
#include "directory/DirectoryStateTypes.h"
#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace orvo {

class AvatarView;
class DirectoryState;
class TovelImageCache;

// The 28-point portrait of a group member: the store's current portrait, or
// initials; its identifier tells whether the portrait is current, out of
// date or failed.
class GroupMemberPortrait final : public QWidget
{
    Q_OBJECT

public:
    GroupMemberPortrait(DirectoryState &state, const GroupMemberRow &member, TovelImageCache *cache,
                        QWidget *parent = nullptr);
    QString portraitIdentifier() const;
    QString portraitValue() const;
    AvatarView *avatar() const { return m_avatar; }

private:
    void apply();

    QPointer<DirectoryState> m_state;
    GroupMemberRow m_member;
    QString m_rowKey;
    TovelImageCache *m_cache = nullptr;
    std::optional<ResolvedContactPortrait> m_portrait;
    AvatarView *m_avatar = nullptr;
};

// The contact card of a group member: the person's facts and where they come
// from, or the unavailable, failed or opening state.
class DirectoryGroupContactDetails final : public QWidget
{
    Q_OBJECT

public:
    DirectoryGroupContactDetails(DirectoryState &state, GroupMemberRow member, QWidget *parent = nullptr);

    QString title() const;
    const std::optional<GroupContactRead> &phase() const noexcept { return m_phase; }
    void read();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    QPointer<DirectoryState> m_state;
    GroupMemberRow m_member;
    std::optional<EditorialIdentity> m_identity;
    std::optional<GroupContactRead> m_phase;
    qint64 m_request = 0;
    QLabel *m_title = nullptr;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_content = nullptr;
};

} // namespace orvo
