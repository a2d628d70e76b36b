#pragma once

#include "directory/state/DirectoryStateTypes.h"
#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace orvo {

class AvatarView;
class DirectoryState;

// A person's round portrait: the photo the Directory store resolves for an
// available contact or member, initials otherwise. Only the answer asked for
// the person shown now is ever drawn; a late one for an earlier person is
// dropped. Its object name is the portrait key ("portrait:", "initials:"…),
// its accessible description what went wrong with the photo, if anything.
class EditorialPortraitView final : public QWidget
{
    Q_OBJECT

public:
    // Without a Directory store no photo is ever looked up.
    EditorialPortraitView(std::optional<EditorialIdentity> person, QString name, qreal size,
                          DirectoryState *directory = nullptr, QWidget *parent = nullptr);

    void setPerson(std::optional<EditorialIdentity> person, QString name);
    const std::optional<EditorialIdentity> &person() const noexcept { return m_person; }
    AvatarView *avatar() const noexcept { return m_avatar; }
    // The lookups started so far (one per appearance and change of person).
    int lookups() const noexcept { return m_lookups; }

signals:
    // After each lookup has answered, its answer shown or dropped.
    void lookupFinished();

private:
    void resolve();
    static QCoro::Task<void> lookUp(QPointer<EditorialPortraitView> self, QPointer<DirectoryState> directory,
                                    std::optional<QUuid> contact, std::optional<QUuid> member, QString asked,
                                    quint64 generation);
    void applyPortrait();

    std::optional<EditorialIdentity> m_person;
    QString m_name;
    QPointer<DirectoryState> m_directory;
    AvatarView *m_avatar = nullptr;
    std::optional<QString> m_heldFor;
    std::optional<ResolvedContactPortrait> m_held;
    quint64 m_generation = 0;
    int m_lookups = 0;
};

} // namespace orvo
