/*
 * Gets a row its photo over several paints rather than in one call. The first ask in photo()
 * starts lookUp and returns nothing; answered() lets the rows paint again, and the next ask draws
 * the picture from the image cache's memory or starts load, which ends in answered() once more.
 * The state per person and the drawn pixmaps sit in two stores keyed by the person's ids. Both
 * coroutines find their person anew after waiting, since it may be gone by then.
 */
#include "publishing/screens/desk/EditorialShortlistPortraits.h"

#include "design/images/OperatorPortrait.h"
#include "design/images/TovelImageCache.h"
#include "directory/DirectoryState.h"
#include "editorial/EditorialIdentity.h"
#include "platform/json/UuidText.h"
#include "publishing/contacts/EditorialContactFacts.h"

namespace orvo {

namespace {

// Enough for every row of a tall window at two densities.
constexpr int kShortlistPhotosKept = 160;

} // namespace

// Pixmaps are inserted at QCache's default cost of 1, so the limit counts pixmaps: a person drawn
// at two densities takes two of the 160.
EditorialShortlistPortraits::EditorialShortlistPortraits(DirectoryState *directory, TovelImageCache *images,
                                                         QObject *parent)
    : QObject(parent), m_directory(directory), m_images(images), m_pixmaps(kShortlistPhotosKept)
{
    if (directory)
        connect(directory, &DirectoryState::everythingForgotten, this, &EditorialShortlistPortraits::forget);
}

void EditorialShortlistPortraits::forget()
{
    // A lookup still under way carries the old number and drops its answer, even if the same
    // person has been asked about again since.
    ++m_generation;
    m_people.clear();
    m_pixmaps.clear();
    // Comes after both stores are empty, so a row that paints in response starts a fresh lookup
    // instead of finding an old photo.
    emit answered();
}

EditorialShortlistPortraits::~EditorialShortlistPortraits() = default;

EditorialShortlistPortraits *EditorialShortlistPortraits::of(DirectoryState *directory, TovelImageCache *images,
                                                             QObject *owner)
{
    if (!directory)
        return new EditorialShortlistPortraits(directory, images, owner);
    for (EditorialShortlistPortraits *held :
         directory->findChildren<EditorialShortlistPortraits *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (held->m_images == images)
            return held;
    }
    return new EditorialShortlistPortraits(directory, images, directory);
}

QString EditorialShortlistPortraits::personKey(const EditorialIdentity &person)
{
    // The lookup goes by both ids: a person linked since is another ask.
    return (person.contactId ? uuidText(*person.contactId) : QString()) + QLatin1Char('/')
           + (person.memberId ? uuidText(*person.memberId) : QString());
}

QString EditorialShortlistPortraits::pixmapKey(const QString &person, qreal size, qreal dpr)
{
    // Size 32 at density 2 ends in "@32x2". lookUp finds everything drawn for a person by the part
    // up to the @.
    return person + QLatin1Char('@') + QString::number(size) + QLatin1Char('x') + QString::number(dpr);
}

QPixmap EditorialShortlistPortraits::photo(const EditorialIdentity &person, qreal size, qreal dpr)
{
    if (!m_directory || !m_images || !editorialPortraitLooksUp(person))
        return {};
    const QString key = personKey(person);
    auto found = m_people.find(key);
    if (found == m_people.end()) {
        found = m_people.insert(key, Person{});
        // Set before the task starts: a QCoro task runs at once up to its first wait, and lookUp
        // clears the flag itself.
        found->looking = true;
        ++m_lookups;
        QCoro::connect(lookUp(this, m_directory, person, key, m_generation), this, [] {});
        return {};
    }
    // answeredAt is invalid until the first answer, and a failed lookup starts it too. By default
    // an answer is due again from 300000 ms on; the looking flag keeps further paints from
    // starting a second lookup meanwhile.
    if (!found->looking && found->answeredAt.isValid() && found->answeredAt.elapsed() >= m_fresh.count()) {
        // Asked again; what is held stays shown until the answer.
        found->looking = true;
        ++m_lookups;
        QCoro::connect(lookUp(this, m_directory, person, key, m_generation), this, [] {});
    }
    QPixmap shown = heldFor(key, *found, size, dpr);
    if (shown.isNull())
        startLoad(key, *found, size, dpr);
    return shown;
}

QPixmap EditorialShortlistPortraits::held(const EditorialIdentity &person, qreal size, qreal dpr) const
{
    if (!editorialPortraitLooksUp(person))
        return {};
    const QString key = personKey(person);
    const auto found = m_people.constFind(key);
    return found == m_people.cend() ? QPixmap() : heldFor(key, *found, size, dpr);
}

QPixmap EditorialShortlistPortraits::heldFor(const QString &key, const Person &state, qreal size, qreal dpr) const
{
    if (!state.portrait || state.portrait->failed || !state.portrait->url || !m_images)
        return {};
    const QString drawn = pixmapKey(key, size, dpr);
    if (const QPixmap *ready = m_pixmaps.object(drawn))
        return *ready;
    const QImage image = m_images->memoryImage(state.portrait->url, state.portrait->key);
    if (image.isNull())
        return {};
    // QCache owns what is inserted and may delete it right away, so the copy to return is taken
    // before the insert.
    auto *round = new QPixmap(roundPortraitPixmap(image, size, dpr));
    const QPixmap copy = *round;
    m_pixmaps.insert(drawn, round);
    return copy;
}

void EditorialShortlistPortraits::startLoad(const QString &key, Person &state, qreal size, qreal dpr)
{
    // Rows without a photo come here on each paint, so loadFailed also stops endless retries of
    // the same portrait. During a lookup nothing is loaded, as the answer may name another
    // picture.
    if (state.looking || state.loading || state.loadFailed || !state.portrait || state.portrait->failed
        || !state.portrait->url || !m_images)
        return;
    state.loading = true;
    QCoro::connect(load(this, m_images, *state.portrait, key, size, dpr), this, [] {});
}

QCoro::Task<void> EditorialShortlistPortraits::lookUp(QPointer<EditorialShortlistPortraits> self,
                                                     QPointer<DirectoryState> directory, EditorialIdentity person,
                                                     QString key, quint64 generation)
{
    std::optional<ResolvedContactPortrait> answer;
    try {
        QCoro::Task<std::optional<ResolvedContactPortrait>> asking =
            directory->resolvePortrait(person.contactId, person.memberId);
        answer = co_await std::move(asking);
    } catch (...) {
        answer.reset(); // initials stay
    }
    if (!self || self->m_generation != generation)
        co_return;
    const auto found = self->m_people.find(key);
    if (found == self->m_people.end())
        co_return;
    found->looking = false;
    found->answeredAt.start();
    // Compared before the assignment below overwrites the old portrait. An unchanged answer leaves
    // the drawn pixmaps and the mark of a failed load in place.
    if (found->portrait != answer) {
        // Another photo (or none): what was drawn from the last one goes.
        found->loadFailed = false;
        const QString drawn = key + QLatin1Char('@');
        // keys() returns a list of its own, so removing entries inside the loop does not disturb
        // it.
        for (const QString &made : self->m_pixmaps.keys()) {
            if (made.startsWith(drawn))
                self->m_pixmaps.remove(made);
        }
    }
    found->portrait = answer;
    emit self->answered();
}

QCoro::Task<void> EditorialShortlistPortraits::load(QPointer<EditorialShortlistPortraits> self,
                                                   QPointer<TovelImageCache> images, ResolvedContactPortrait portrait,
                                                   QString key, qreal size, qreal dpr)
{
    QImage image;
    try {
        QCoro::Task<QImage> loading = images->image(portrait.url, portrait.key);
        image = co_await std::move(loading);
    } catch (...) {
        image = QImage();
    }
    if (!self)
        co_return;
    const auto found = self->m_people.find(key);
    // Only the answer for the address asked about counts.
    if (found == self->m_people.end() || found->portrait != std::optional<ResolvedContactPortrait>(portrait))
        co_return;
    found->loading = false;
    found->loadFailed = image.isNull();
    if (!image.isNull())
        self->m_pixmaps.insert(pixmapKey(key, size, dpr), new QPixmap(roundPortraitPixmap(image, size, dpr)));
    emit self->answered();
}

} // namespace orvo
