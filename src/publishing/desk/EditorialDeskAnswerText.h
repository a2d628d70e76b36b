#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace orvo {

// A desk answer's text with its records' keys already in the editorial key
// rule's camel case, so reading it builds no converted copy of every object.
// Free-form values keep their keys as the readers keep them: a story
// history's "detail" wholly, an entry's "representation" and a story's
// "shoots" below their own top level. Keys it leaves (an escape inside one)
// are converted by the reader as before; text that is not JSON comes out as
// it went in and fails in the parser.
QByteArray editorialDeskCamelText(QByteArrayView text);

} // namespace orvo
