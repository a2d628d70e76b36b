#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace orvo {

// Prepares an operator's image for a brand slot: checks its size from the
// header before decoding anything, decodes within a fixed memory bound,
// refuses images too large or too small for the slot, scales the longer side
// down to the slot's maximum and re-encodes it.
class BrandImagePrep
{
public:
    enum class Slot { mark, wordmark, portrait };

    class PrepError : public std::runtime_error
    {
    public:
        enum class Kind { unreadable, decodeBomb, tooSmallMark, tooSmallWordmark };
        explicit PrepError(Kind kind);
        Kind kind() const noexcept { return m_kind; }
        QString description() const;
        static QString description(Kind kind);

    private:
        Kind m_kind;
    };

    struct Prepared
    {
        QByteArray data;
        QString extension; // "png" or "jpg"
        // "image/jpeg" or "image/png", as the data is stored.
        QByteArray contentType() const;
    };

    static constexpr qint64 kMaxPixels = 250'000'000;
    static constexpr int kMinMarkSide = 256;
    static constexpr int kMinWordmarkWidth = 600;
    static constexpr int kMaxSide = 2000;
    static constexpr int kMaxPortraitSide = 240;
    // The largest picked file read at all (artwork and photos).
    static constexpr qint64 kMaxFileBytes = 20 * 1024 * 1024;

    // `extensionHint` "jpg" or "jpeg" asks for JPEG when the image has no
    // transparency; anything else for PNG. Throws PrepError.
    static Prepared prepare(const QByteArray &data, const QString &extensionHint, Slot slot);

    // A picked file read whole, its size checked before anything is read,
    // then prepared for `slot` (the hint from its name). Blocking: run it off
    // the GUI thread. Throws PrepError (a file over kMaxFileBytes is too
    // large to open).
    static Prepared preparePickedFile(const QString &path, Slot slot);

    // The hint for a picked file: "jpg" for a .jpg or .jpeg name in any case, else "png".
    static QString extensionHint(const QString &fileName);
};

} // namespace orvo
