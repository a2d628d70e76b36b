#pragma once

// The coding of the Samples records (include only in sources): the dropped
// keys' codec and the answer readers over both JSON readers.

#include "platform/json/FastJsonReader.h"
#include "platform/json/JsonError.h"
#include "platform/json/JsonParse.h"
#include "platform/json/WireRecord.h"
#include "samples/records/SamplesRecordKit.h"

namespace orvo::wire {

template <>
struct Codec<SamplesDroppedText>
{
    template <typename Node>
    static SamplesDroppedText read(const Node &node)
    {
        if (!node.isNullOrMissing())
            (void)node.toString();
        return {};
    }
};

} // namespace orvo::wire

namespace orvo::samples_wire {

// True when the body is empty or exactly the JSON literal null.
bool isNullAnswer(QByteArrayView body);

// One JSON object answer read into a record; any failure is unreadable.
template <typename Record>
Record decodeAnswer(QByteArrayView body)
{
    if (isNullAnswer(body))
        throw samplesUnreadable();
    try {
        return wire::decodeObject<Record>(parseJson(body));
    } catch (const JsonError &) {
        throw samplesUnreadable();
    }
}

// A list page on the fast reader; a page flagged not loaded is a failed read.
template <typename Page>
Page decodeFastPage(QByteArrayView body)
{
    if (isNullAnswer(body))
        throw samplesUnreadable();
    Page page;
    try {
        const FastJsonDocument document(body);
        page = wire::decode<Page>(document.root().toReader());
    } catch (const JsonError &) {
        throw samplesUnreadable();
    }
    if (!page.loaded)
        throw samplesNotLoaded();
    return page;
}

} // namespace orvo::samples_wire
