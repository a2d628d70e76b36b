#pragma once

#include "directory/DirectoryStateTypes.h"
#include "editorial/EditorialIdentity.h"

#include <QPointer>
#include <QUuid>

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

namespace orvo {

class AvatarView;
class DirectoryState;
class PortraitAvatarButton;
class TovelImageCache;

// A person's round portrait: the photo the Directory store resolves for an
// available contact or member, initials while it loads, fails or there is
// none. Only the answer asked for the person shown now is ever drawn; a late
// one for an earlier person is dropped, and so is a late image. Its object
// name is the portrait key ("portrait:", "initials:"…), its accessible
// description what went wrong with the photo, if anything. With
// `allowsPreview` a photo that can be shown becomes a button that opens the
// larger preview.
class EditorialPortraitView final : public QWidget
{
    Q_OBJECT

public:
    // Without a Directory store no photo is ever looked up; without an image
    // cache none is loaded (initials only).
    EditorialPortraitView(std::optional<EditorialIdentity> person, QString name, qreal size,
                          DirectoryState *directory = nullptr, QWidget *parent = nullptr,
                          TovelImageCache *images = nullptr, bool allowsPreview = false);

    void setPerson(std::optional<EditorialIdentity> person, QString name);
    const std::optional<EditorialIdentity> &person() const noexcept { return m_person; }
    // The avatar drawn now: the plain one, or the preview button's.
    AvatarView *avatar() const noexcept;
    // The preview button while a photo can be previewed; null otherwise.
    PortraitAvatarButton *previewButton() const noexcept { return m_button; }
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
    qreal m_size;
    QPointer<DirectoryState> m_directory;
    QPointer<TovelImageCache> m_images;
    bool m_allowsPreview;
    AvatarView *m_avatar = nullptr;
    PortraitAvatarButton *m_button = nullptr;
    std::optional<QString> m_heldFor;
    std::optional<ResolvedContactPortrait> m_held;
    quint64 m_generation = 0;
    int m_lookups = 0;
};

} // namespace orvo
