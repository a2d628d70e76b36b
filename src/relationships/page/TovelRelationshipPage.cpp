/*
 * Hashes a page value for Qt's hash containers, in step with its equality.
 */
#include "relationships/page/TovelRelationshipPage.h"

#include <QHashFunctions>

namespace orvo {

size_t qHash(const TovelRelationshipPage &page, size_t seed) noexcept
{
    // Only what operator== compares.
    size_t hash = qHashMulti(seed, static_cast<int>(page.kind));
    // Two update pages with different ids are equal, so the id must stay out of their hash.
    if (page.kind == TovelRelationshipPage::Kind::event || page.kind == TovelRelationshipPage::Kind::story)
        hash = qHashMulti(hash, page.id);
    else if (page.kind == TovelRelationshipPage::Kind::storyAction)
        hash = qHashMulti(hash, static_cast<int>(page.action));
    return hash;
}

} // namespace orvo
