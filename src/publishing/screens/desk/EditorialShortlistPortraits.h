#pragma once

#include "directory/DirectoryStateTypes.h"

#include <QCache>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <optional>

namespace orvo {

class DirectoryState;
class TovelImageCache;
struct EditorialIdentity;

// The contributors' photos for the painted shortlist rows. A row that paints
// asks for its person's photo: the first ask looks the person up in the
// Directory store and loads the picture through the image cache; until it
// is there (and when the lookup or the load fails, or there is none) the
// row paints initials. Answers are kept by person, so a row that paints
// another entry never gets the earlier one's photo. The desk's pages share
// the answers of their Directory store (`of`), so the desk shown again asks
// nothing it already knows; an answer older than `kFresh` is asked again
// when its row paints, the photo held shown meanwhile.
class EditorialShortlistPortraits final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds kFresh{300};

    // Without a Directory store or an image cache no photo is ever asked for.
    EditorialShortlistPortraits(DirectoryState *directory, TovelImageCache *images, QObject *parent = nullptr);
    ~EditorialShortlistPortraits() override;

    // The photos every page over this Directory store and image cache
    // shares, kept as long as the store; without a store, one of `owner`'s.
    static EditorialShortlistPortraits *of(DirectoryState *directory, TovelImageCache *images, QObject *owner);
    // How long an answer is kept before its row asks again (tests).
    void setFreshFor(std::chrono::milliseconds fresh) { m_fresh = fresh; }

    // The round photo, `size` points across at `dpr`; null while there is
    // none to show. The first ask for a person starts the lookup.
    QPixmap photo(const EditorialIdentity &person, qreal size, qreal dpr);
    // The same without asking (tests): what a row would paint now.
    QPixmap held(const EditorialIdentity &person, qreal size, qreal dpr) const;
    // The people looked up so far.
    int lookups() const noexcept { return m_lookups; }

signals:
    // After a lookup or a load has answered, its photo (if any) ready to paint.
    void answered();

private:
    struct Person
    {
        bool looking = false;
        bool loading = false;
        bool loadFailed = false;
        std::optional<ResolvedContactPortrait> portrait;
        // When the last lookup answered, on the monotonic clock.
        QElapsedTimer answeredAt;
    };
    static QString personKey(const EditorialIdentity &person);
    static QString pixmapKey(const QString &person, qreal size, qreal dpr);
    QPixmap heldFor(const QString &key, const Person &state, qreal size, qreal dpr) const;
    void startLoad(const QString &key, Person &state, qreal size, qreal dpr);
    static QCoro::Task<void> lookUp(QPointer<EditorialShortlistPortraits> self, QPointer<DirectoryState> directory,
                                    EditorialIdentity person, QString key, quint64 generation);
    // The store dropped what it held: every answer goes, and a lookup
    // begun before lands nowhere.
    void forget();
    static QCoro::Task<void> load(QPointer<EditorialShortlistPortraits> self, QPointer<TovelImageCache> images,
                                  ResolvedContactPortrait portrait, QString key, qreal size, qreal dpr);

    QPointer<DirectoryState> m_directory;
    QPointer<TovelImageCache> m_images;
    QHash<QString, Person> m_people;
    // Round photos ready to draw; one a row on screen, and some to spare.
    mutable QCache<QString, QPixmap> m_pixmaps;
    int m_lookups = 0;
    quint64 m_generation = 0;
    std::chrono::milliseconds m_fresh = kFresh;
};

} // namespace orvo
