#pragma once

// What every fuzz target shares: reading choices out of the input's bytes,
// and stopping with a message when an oracle does not hold.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace orvo::fuzz {

// The input read front to back as choices; past its end every choice is the
// first one (0), so a short input still makes a whole case.
class FuzzInput
{
public:
    FuzzInput(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const noexcept { return m_at >= m_size; }
    std::size_t left() const noexcept { return m_at < m_size ? m_size - m_at : 0; }

    std::uint8_t byte()
    {
        return m_at < m_size ? m_data[m_at++] : 0;
    }
    // 0 to `count` - 1.
    std::size_t below(std::size_t count)
    {
        if (count <= 1)
            return 0;
        std::size_t value = byte();
        if (count > 256)
            value = value << 8 | byte();
        return value % count;
    }
    bool coin() { return (byte() & 1) != 0; }
    // Every byte still unread.
    QByteArray rest()
    {
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + (m_at < m_size ? m_at : m_size)),
                               qsizetype(left()));
        m_at = m_size;
        return bytes;
    }
    // The next `count` bytes (fewer at the end).
    QByteArray take(std::size_t count)
    {
        const std::size_t n = count < left() ? count : left();
        const QByteArray bytes(reinterpret_cast<const char *>(m_data + m_at), qsizetype(n));
        m_at += n;
        return bytes;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A line of text for a failure, printable whatever it holds.
inline std::string shown(const QString &text, qsizetype limit = 160)
{
    QString out;
    for (const QChar c : text.left(limit)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.isSurrogate())
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
        else
            out += c;
    }
    if (text.size() > limit)
        out += QStringLiteral("…");
    return out.toStdString();
}

inline std::string shownBytes(QByteArrayView bytes, qsizetype limit = 160)
{
    return bytes.first(qMin(bytes.size(), limit)).toByteArray().toPercentEncoding(" !\"#$&'()*+,-./:;<=>?@[]^_`{|}~").toStdString();
}

// Stops the run when an oracle does not hold: the message names what was
// expected; the fuzzer keeps the input that did it.
[[noreturn]] inline void oracleFailed(const char *oracle, const std::string &detail)
{
    std::fprintf(stderr, "\nORACLE FAILED: %s\n%s\n", oracle, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

#define ORVO_FUZZ_EXPECT(condition, detail)                                                                            \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::orvo::fuzz::oracleFailed(#condition, (detail));                                                          \
    } while (false)

} // namespace orvo::fuzz
