#pragma once

#include "directory/DirectoryStateTypes.h"

#include <QCache>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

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
// another entry never gets the earlier one's photo.
class EditorialShortlistPortraits final : public QObject
{
    Q_OBJECT

public:
    // Without a Directory store or an image cache no photo is ever asked for.
    EditorialShortlistPortraits(DirectoryState *directory, TovelImageCache *images, QObject *parent = nullptr);
    ~EditorialShortlistPortraits() override;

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
    };
    static QString personKey(const EditorialIdentity &person);
    static QString pixmapKey(const QString &person, qreal size, qreal dpr);
    QPixmap heldFor(const QString &key, const Person &state, qreal size, qreal dpr) const;
    void startLoad(const QString &key, Person &state, qreal size, qreal dpr);
    static QCoro::Task<void> lookUp(QPointer<EditorialShortlistPortraits> self, QPointer<DirectoryState> directory,
                                    EditorialIdentity person, QString key);
    static QCoro::Task<void> load(QPointer<EditorialShortlistPortraits> self, QPointer<TovelImageCache> images,
                                  ResolvedContactPortrait portrait, QString key, qreal size, qreal dpr);

    QPointer<DirectoryState> m_directory;
    QPointer<TovelImageCache> m_images;
    QHash<QString, Person> m_people;
    // Round photos ready to draw; one a row on screen, and some to spare.
    mutable QCache<QString, QPixmap> m_pixmaps;
    int m_lookups = 0;
};

} // namespace orvo
