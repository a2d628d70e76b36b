#pragma once

#include <QByteArray>
#include <QJsonObject>

namespace orvo {

// The copy of an editorial desk ({"workspace", "stories", "board", "leads"},
// each in its saved-copy JSON) that may be written to disk: people keep what
// the desk shows of them (state, kind, ids, name, role, disciplines, whether
// they are in the Directory) and nothing by which to reach or find them.
// Records that carry people are rebuilt from lists of the keys they keep, so
// a field added to them later stays off the disk until it is listed here.
// Redacting a redacted copy changes nothing.
QJsonObject redactedEditorialDesk(const QJsonObject &snapshot);

// An identity ("EditorialIdentity" saved-copy form) reduced to its kept keys.
QJsonObject redactedEditorialIdentity(const QJsonObject &identity);
// A person's representation: links kept with their person redacted, the
// other lists empty, no agencies, not writable.
QJsonObject redactedPersonRepresentation(const QJsonObject &representation);

// A desk copy as it is written to disk: redacted once, its text made once.
// The copy's text is what a saved row holds, so a row read back is already
// redacted; the kept key lists above are therefore part of the stored form,
// and narrowing them means raising the cache's version.
class EditorialDeskCopy
{
public:
    explicit EditorialDeskCopy(const QJsonObject &snapshot);

    const QJsonObject &json() const noexcept { return m_json; }
    const QByteArray &text() const noexcept { return m_text; }

private:
    QJsonObject m_json;
    QByteArray m_text;
};

// True when the desk shows nothing: no issues, entries, stories, board
// chapters or slots, and no lead opportunities.
bool isEmptyEditorialDesk(const QJsonObject &snapshot);

} // namespace orvo
