#pragma once

// What the contacts table's build and its search share: the search texts'
// pieces and how many threads a table of some size is worth.

#include "directory/ContactSearchIndex.h"

#include <QByteArray>
#include <QStringView>

#include <vector>

namespace orvo::contact_search_detail {

// Below this many rows per thread, threads cost more than they save.
constexpr qsizetype kRowsPerThread = 4096;
constexpr qsizetype kMostThreads = 4;

// How many runs a table of `rows` is made in.
qsizetype runsFor(qsizetype rows);

// Appends `folded` (already folded) as Latin-1 bytes, or returns false
// when a character lies beyond Latin-1.
bool appendLatin1(QByteArray &out, QStringView folded);

// The folded texts of one piece of the entries, with each entry's start in them.
using PieceTexts = ContactSearchIndex::Texts;

// The entries' folded texts in pieces of kPieceRows entries of the book's
// order (which reads the records in the order they lie in memory; the
// table's order would jump between them for every row), and each entry's
// place in the table.
struct SearchTexts
{
    static constexpr qsizetype kPieceRows = 2048;

    std::vector<PieceTexts> pieces;
    std::vector<quint32> rowOfEntry;
};

} // namespace orvo::contact_search_detail
