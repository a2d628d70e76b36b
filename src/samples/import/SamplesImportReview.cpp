/*
 * Judges parsed CSV records against the stock and returns one row per record, in the same order,
 * with a prefilled draft and an outcome. Names and references are compared by fold key, so case,
 * accents and outer spaces do not matter. A first pass over the stock indexes the references and
 * destinations in use; a second goes through the records, linking each to an existing brand and
 * collection or to a new id shared by rows of the same name.
 */
#include "samples/import/SamplesImportReview.h"

#include <QHash>
#include <QSet>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <utility>

namespace orvo {

namespace {

bool isPlainAsciiText(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Brand and collection names repeat over the inventory: each text is folded once.
class NameFolds
{
public:
    // The reference points into the hash and may not survive the next insertion, so a caller that
    // needs the key longer must copy it.
    const QString &key(const QString &text)
    {
        auto found = m_keys.constFind(text);
        if (found == m_keys.cend())
            found = m_keys.insert(text, samplesImportFoldKey(text));
        return *found;
    }

private:
    QHash<QString, QString> m_keys;
};

using CollectionKey = std::pair<QString, QString>;

struct NamedDestination
{
    QUuid firstId;
    bool firstExposed = false;
    // More than one id under the same folded name makes the name ambiguous, and rows that use it
    // are refused.
    QSet<QUuid> ids;
};

// The id the file's first row naming a new destination chose, or `fresh`.
template <typename Key>
QUuid sharedNewId(QHash<Key, QUuid> &chosen, const Key &key, const QUuid &fresh)
{
    // If "Étoile" and "etoile" are both new, the second row gets the id of the first, so they lead
    // to one brand and not two.
    auto found = chosen.constFind(key);
    if (found == chosen.cend())
        found = chosen.insert(key, fresh);
    return *found;
}

const QString kReviewReady = QStringLiteral("ready");
const QString kReviewInvalid = QStringLiteral("invalid");

} // namespace

QString samplesImportFoldKey(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // Most references and names are plain ASCII: lower case is their fold.
    if (isPlainAsciiText(trimmed))
        return trimmed.toString().toLower();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString source(reinterpret_cast<const UChar *>(trimmed.utf16()), int32_t(trimmed.size()));
    // If normalizing fails the text is used as it came: accented letters then keep their accents,
    // but case is still folded.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    if (U_FAILURE(status))
        decomposed = source;
    icu::UnicodeString folded;
    // Steps by code point, so a mark stored as a surrogate pair is recognized and removed whole.
    for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            folded.append(c);
    }
    // Full folding can lengthen a text: "Weiß" becomes "weiss", the same key the ASCII path gives
    // "WEISS".
    folded.foldCase(U_FOLD_CASE_DEFAULT);
    return QString(reinterpret_cast<const QChar *>(folded.getBuffer()), folded.length());
}

QList<SamplesImportRow> samplesReviewImport(const QList<SamplesCsvRecord> &records,
                                            const QList<SamplesStockUnit> &stock)
{
    NameFolds folds;
    QSet<QString> taken;
    QHash<QString, NamedDestination> brands;
    QHash<CollectionKey, NamedDestination> collections;
    const auto note = [](NamedDestination &d, const QUuid &id, bool exposed) {
        if (d.ids.isEmpty()) {
            d.firstId = id;
            d.firstExposed = exposed;
        }
        d.ids.insert(id);
    };
    for (const SamplesStockUnit &unit : stock) {
        if (unit.agencyReference)
            taken.insert(samplesImportFoldKey(*unit.agencyReference));
        // Copied, not held by reference, because folding the collection name below may insert into
        // the same hash.
        const QString brand = folds.key(unit.brandName);
        note(brands[brand], unit.brandId, false);
        // The brand is part of the key, so collections of the same name under two brands stay
        // apart.
        note(collections[{brand, folds.key(unit.collectionName)}], unit.collectionId, unit.exposed);
    }

    QHash<QString, QUuid> newBrands;
    QHash<CollectionKey, QUuid> newCollections;
    QList<SamplesImportRow> rows;
    rows.reserve(records.size());
    for (qsizetype p = 0; p < records.size(); ++p) {
        const SamplesCsvRecord &record = records[p];
        SamplesImportRow row;
        row.id = int(p);
        SamplesCreateDraft &draft = row.draft;
        draft.brand = record.brand;
        draft.collection = record.collection;
        draft.piece = record.piece;
        draft.size = record.size;
        draft.description = record.description;
        draft.reference = record.reference;
        draft.label = record.label;

        const QString brandKey = samplesImportFoldKey(record.brand);
        const CollectionKey collectionKey{brandKey, samplesImportFoldKey(record.collection)};
        const auto brand = brands.constFind(brandKey);
        const auto collection = collections.constFind(collectionKey);
        if (brand != brands.cend()) {
            draft.brandId = brand->firstId;
            // An existing destination is marked as done, so only new ones are left to be written.
            draft.brandDone = true;
        } else {
            draft.brandId = sharedNewId(newBrands, brandKey, draft.brandId);
        }
        // Starts as ready, and the checks below overwrite it in turn, so the last one that applies
        // decides: a used reference in an exposed collection ends as "duplicate", not as
        // "invalid".
        row.outcome = kReviewReady;
        row.explanation = QStringLiteral("Ready · private collection");
        if (collection != collections.cend()) {
            draft.collectionId = collection->firstId;
            draft.collectionDone = true;
            if (collection->firstExposed) {
                row.outcome = kReviewInvalid;
                row.explanation = QStringLiteral("Choose a private collection");
            }
        } else {
            draft.collectionId = sharedNewId(newCollections, collectionKey, draft.collectionId);
        }
        // The draft already carries the first id found, but with several to choose from that would
        // be a guess, so the row is not offered for import.
        const bool ambiguous = (brand != brands.cend() && brand->ids.size() > 1)
            || (collection != collections.cend() && collection->ids.size() > 1);
        if (ambiguous) {
            row.outcome = kReviewInvalid;
            row.explanation = QStringLiteral("Destination name is ambiguous");
        }
        // The parser has trimmed the values, so a cell of spaces counts as missing too. Such a row
        // never reaches the duplicate check.
        if (record.reference.isEmpty() || record.piece.isEmpty() || record.brand.isEmpty()
            || record.collection.isEmpty()) {
            row.outcome = kReviewInvalid;
            row.explanation = QStringLiteral("Missing required value");
        } else {
            const QString reference = samplesImportFoldKey(record.reference);
            if (taken.contains(reference)) {
                row.outcome = QStringLiteral("duplicate");
                row.explanation = QStringLiteral("Skip existing reference");
            } else if (row.outcome == kReviewReady) {
                // Only a ready row claims its reference. If "S-01" is on an invalid row, then on
                // two good ones, the first good row is ready and the second is a duplicate.
                taken.insert(reference);
            }
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace orvo
