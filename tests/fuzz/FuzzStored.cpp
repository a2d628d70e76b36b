// What the console stored and reads back as the keychain or the database
// may give it: a saved discussion input (a keychain secret) and a cached
// contact row (the read cache's payload).
//   - a generated value written and read back is the same value;
//   - cut anywhere short, it is never read (a cut copy is no copy);
//   - any bytes, or a stored copy with a byte changed: refused, or read as a
//     value that writes and reads back the same.

#include "FuzzKit.h"

#include "cache/CachePayloadCoding.h"
#include "communications/discussion/ContextRecords.h"
#include "directory/records/LegacyContact.h"

#include <QStringList>
#include <QUuid>

#include <exception>
#include <optional>

namespace {

using orvo::ContextSavedInput;
using orvo::LegacyContact;
using orvo::fuzz::FuzzInput;

const QStringList kTexts{QStringLiteral(""), QStringLiteral("Ana"), QStringLiteral("@Sol "), QStringLiteral("é 東京 مرحبا 😀"),
                         QStringLiteral("\"q\" & \\ /"), QStringLiteral("line\nnext\r\n"), QStringLiteral("\u0001\t\u001f"),
                         QString(QChar(0xFFFD)), QStringLiteral("1e-400"), QStringLiteral("{\"a\":1}")};

QString text(FuzzInput &in)
{
    QString out;
    for (int i = int(in.below(4)); i > 0; --i)
        out += kTexts.at(qsizetype(in.below(std::size_t(kTexts.size()))));
    return out;
}

QUuid uuid(FuzzInput &in)
{
    return QUuid(in.byte() | in.byte() << 8 | uint(in.byte()) << 16, in.byte(), in.byte(), in.byte(), in.byte(),
                 in.byte(), in.byte(), in.byte(), in.byte(), in.byte(), in.byte());
}

qint64 number(FuzzInput &in)
{
    // In unsigned arithmetic: a byte of 0x80 or more in the top place is
    // the lowest number, which a signed negation cannot take.
    const quint64 magnitude = quint64(in.byte()) << (in.below(8) * 8);
    return qint64(in.coin() ? 0 - magnitude : magnitude);
}

std::optional<ContextSavedInput> readInput(const QByteArray &bytes)
{
    try {
        return ContextSavedInput::fromBody(bytes);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Read, then written and read again: the same bytes.
template <typename Value, typename Read, typename Write>
void expectStableWhenRead(const QByteArray &bytes, Read read, Write write, const char *what)
{
    const std::optional<Value> value = read(bytes);
    if (!value)
        return;
    const QByteArray written = write(*value);
    const std::optional<Value> again = read(written);
    ORVO_FUZZ_EXPECT(again && write(*again) == written,
                     std::string(what) + " read from damaged bytes does not read back as written\nbytes:   "
                         + orvo::fuzz::shownBytes(bytes, 300) + "\nwritten: " + orvo::fuzz::shownBytes(written, 300));
}

// Written, read back the same; every cut copy refused; a changed byte
// refused or stable.
template <typename Value, typename Read, typename Write>
void expectStored(FuzzInput &in, const Value &value, Read read, Write write, const char *what)
{
    const QByteArray written = write(value);
    const std::optional<Value> back = read(written);
    ORVO_FUZZ_EXPECT(back && write(*back) == written,
                     std::string(what) + " does not read back as written: " + orvo::fuzz::shownBytes(written, 300));
    for (qsizetype cut = 0; cut < written.size(); cut += 1 + qsizetype(in.below(7))) {
        ORVO_FUZZ_EXPECT(!read(written.first(cut)), std::string(what) + " cut to " + std::to_string(cut)
                                                        + " bytes still read: " + orvo::fuzz::shownBytes(written.first(cut), 300));
    }
    if (!written.isEmpty()) {
        QByteArray damaged = written;
        damaged[qsizetype(in.below(std::size_t(damaged.size())))] = char(in.byte());
        expectStableWhenRead<Value>(damaged, read, write, what);
    }
}

void savedInput(FuzzInput &in)
{
    ContextSavedInput input;
    input.text = text(in);
    for (int i = int(in.below(3)); i > 0; --i)
        input.mentions.append(uuid(in));
    if (in.coin())
        input.editingId = uuid(in);
    if (in.coin())
        input.editingRevision = number(in);
    if (in.coin())
        input.editText = text(in);
    if (in.coin()) {
        QList<orvo::ContextMention> tokens;
        for (int i = int(in.below(3)); i > 0; --i)
            tokens.append({uuid(in), text(in), in.coin() ? std::optional<bool>(in.coin()) : std::nullopt});
        input.mentionTokens = tokens;
    }
    expectStored(in, input, readInput, [](const ContextSavedInput &v) { return v.toBody(); }, "a saved input");
}

void cachedContact(FuzzInput &in)
{
    LegacyContact contact;
    contact.id = uuid(in);
    contact.tenantId = uuid(in);
    contact.firstName = text(in);
    contact.lastName = text(in);
    contact.displayName = text(in);
    contact.isVip = in.coin();
    if (in.coin())
        contact.primaryEmail = text(in);
    if (in.coin())
        contact.notes = text(in);
    if (in.coin())
        contact.dateOfBirth = text(in);
    if (in.coin())
        contact.orvoMemberId = uuid(in);
    const auto read = [](const QByteArray &bytes) { return orvo::cache_payload::decode<LegacyContact>(bytes); };
    const auto write = [](const LegacyContact &c) { return orvo::cache_payload::encode(c); };
    expectStored(in, contact, read, write, "a cached contact");
    const std::optional<LegacyContact> back = read(write(contact));
    ORVO_FUZZ_EXPECT(back && *back == contact, "a cached contact read back as another");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    const std::uint8_t mode = in.byte();
    if (mode < 64) {
        expectStableWhenRead<ContextSavedInput>(in.rest(), readInput, [](const ContextSavedInput &v) { return v.toBody(); },
                                                "a saved input");
    } else if (mode < 128) {
        expectStableWhenRead<LegacyContact>(
            in.rest(), [](const QByteArray &b) { return orvo::cache_payload::decode<LegacyContact>(b); },
            [](const LegacyContact &c) { return orvo::cache_payload::encode(c); }, "a cached contact");
    } else if (mode < 192) {
        savedInput(in);
    } else {
        cachedContact(in);
    }
    return 0;
}
