// The stand-in's scanning of a client's WebSocket frames, against a model of
// the frames of RFC 6455 §5.2 (FIN, opcode, mask bit, 7-, 16- or 64-bit
// length, masking key, payload) and of messages (§5.4: a text or binary
// frame and its continuations up to FIN, control frames between them):
//   - a generated stream, read whole and cut at any points, gives the verdict
//     the model gives (the first unmasked frame when masks are required, the
//     first frame whose message passes the maximum), at the same offset, and
//     the same close seen;
//   - any bytes give the same whole as cut.

#include "FuzzKit.h"

#include "localbackend/WebSocketGate.h"

#include <QList>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace {

using orvo::fuzz::FuzzInput;
using Scanner = orvo::localbackend::WebSocketFrameScanner;

struct Scanned
{
    Scanner::Verdict verdict = Scanner::Verdict::Pass;
    qsizetype offset = 0; // the bytes passed on: up to the offending frame's header, or all
    bool sawClose = false;
};

// The stream given to the scanner in pieces that end at `cuts`; what it
// passed on must be the stream's first bytes.
Scanned scanned(const QByteArray &stream, const QList<qsizetype> &cuts, bool requireMask, qint64 maximum)
{
    Scanner scanner(requireMask, maximum);
    qsizetype from = 0;
    QByteArray all;
    QList<qsizetype> ends = cuts;
    ends.append(stream.size());
    Scanner::Verdict verdict = Scanner::Verdict::Pass;
    for (const qsizetype end : ends) {
        if (end < from)
            continue;
        QByteArray passed;
        verdict = scanner.scan(stream.mid(from, end - from), &passed);
        all += passed;
        from = end;
        if (verdict != Scanner::Verdict::Pass)
            break;
    }
    ORVO_FUZZ_EXPECT(stream.startsWith(all), "what was passed on is not the stream's start");
    return {verdict, all.size(), scanner.sawClose()};
}

QList<qsizetype> cutsOf(FuzzInput &in, qsizetype size)
{
    QList<qsizetype> cuts;
    for (int i = int(in.below(8)); i > 0 && size > 0; --i)
        cuts.append(qsizetype(in.below(std::size_t(size) + 1)));
    std::sort(cuts.begin(), cuts.end());
    return cuts;
}

std::string describe(const Scanned &s)
{
    return "verdict " + std::to_string(int(s.verdict)) + " at " + std::to_string(s.offset) + (s.sawClose ? ", close seen" : "");
}

void generatedStream(FuzzInput &in)
{
    const bool requireMask = in.coin();
    const qint64 maximum = qint64(in.below(3) == 0 ? 125 : 1 << (4 + in.below(14)));
    QByteArray stream;
    // What the model says of the stream: the first offending frame.
    std::optional<Scanned> wanted;
    bool closeSeen = false;
    bool messageOpen = false;
    qint64 messageBytes = 0;
    const int frames = 1 + int(in.below(10));
    for (int f = 0; f < frames && !in.atEnd(); ++f) {
        const bool control = in.below(4) == 0;
        int opcode;
        bool fin = in.coin();
        if (control) {
            opcode = 0x8 + int(in.below(3)); // close, ping, pong
            fin = true;
        } else {
            opcode = messageOpen ? 0x0 : 0x1 + int(in.below(2));
        }
        const bool masked = requireMask ? in.below(8) != 0 : in.coin();
        // Mostly small; sometimes near the maximum or far past it (a header
        // alone, its payload never sent).
        quint64 length = in.below(40);
        const std::uint8_t size = in.byte();
        if (control)
            length = size < 200 ? in.below(126) : quint64(maximum) + in.below(300);
        else if (size >= 160 && size < 220)
            length = quint64(maximum) - in.below(3) + in.below(3);
        else if (size >= 220)
            length = quint64(1) << (16 + in.below(48));
        // The length in the shortest form, or a longer one (the scanner reads any).
        const int form = length > 0xFFFF ? 2 : length > 125 ? (in.coin() ? 1 : 2) : int(in.below(3));
        const qsizetype frameStart = stream.size();
        // Reserved bits now and then: the scanner leaves them to the server.
        stream += char((fin ? 0x80 : 0) | (in.below(8) == 0 ? 0x40 : 0) | opcode);
        const char maskBit = masked ? char(0x80) : char(0);
        if (form == 0) {
            stream += char(maskBit | char(length));
        } else if (form == 1) {
            stream += char(maskBit | 126);
            char bytes[2];
            qToBigEndian<quint16>(quint16(length), bytes);
            stream += QByteArray(bytes, 2);
        } else {
            stream += char(maskBit | 127);
            char bytes[8];
            qToBigEndian<quint64>(length, bytes);
            stream += QByteArray(bytes, 8);
        }
        if (masked)
            stream += in.take(4).leftJustified(4, '\0');

        if (!wanted) {
            if (requireMask && !masked)
                wanted = Scanned{Scanner::Verdict::Unmasked, frameStart, closeSeen};
            const qint64 counted = qint64(std::min<quint64>(length, quint64(1) << 62));
            const qint64 message = control ? 0 : (opcode == 0 ? messageBytes + counted : counted);
            if (!wanted && (length > quint64(maximum) || message > maximum))
                wanted = Scanned{Scanner::Verdict::TooLarge, frameStart, closeSeen};
            if (!control)
                messageBytes = message;
        }
        if (!control)
            messageOpen = !fin;
        if (opcode == 0x8 && !wanted)
            closeSeen = true;
        // The payload, when it is small enough to send; else the stream ends
        // inside it.
        if (length > 4096)
            break;
        stream += QByteArray(qsizetype(length), char(in.byte()));
    }
    const Scanned model = wanted.value_or(Scanned{Scanner::Verdict::Pass, stream.size(), closeSeen});
    const Scanned whole = scanned(stream, {}, requireMask, maximum);
    ORVO_FUZZ_EXPECT(whole.verdict == model.verdict && whole.offset == model.offset && whole.sawClose == model.sawClose,
                     "read whole: " + describe(whole) + "\nmodel:      " + describe(model) + "\nstream: "
                         + orvo::fuzz::shownBytes(stream.left(200)));
    const Scanned cut = scanned(stream, cutsOf(in, stream.size()), requireMask, maximum);
    ORVO_FUZZ_EXPECT(cut.verdict == model.verdict && cut.offset == model.offset && cut.sawClose == model.sawClose,
                     "read in pieces: " + describe(cut) + "\nmodel:          " + describe(model));
}

void anyBytes(FuzzInput &in)
{
    const bool requireMask = in.coin();
    const qint64 maximum = qint64(1) << in.below(20);
    const QByteArray stream = in.take(in.left() / 2 + 1);
    const Scanned whole = scanned(stream, {}, requireMask, maximum);
    const Scanned cut = scanned(stream, cutsOf(in, stream.size()), requireMask, maximum);
    ORVO_FUZZ_EXPECT(whole.verdict == cut.verdict && whole.offset == cut.offset && whole.sawClose == cut.sawClose,
                     "whole: " + describe(whole) + "\ncut:   " + describe(cut));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzInput in(data, size);
    if (in.byte() < 96)
        anyBytes(in);
    else
        generatedStream(in);
    return 0;
}
