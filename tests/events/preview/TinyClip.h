#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QtEndian>

// A short QuickTime movie of JPEG frames, written here so that the video
// tests need no encoder and no stored media: ftyp "qt  ", the frames in one
// mdat, and a moov with one video track ("jpeg" samples, one chunk).
namespace orvo::test::tiny_clip {

inline void u32(QByteArray &b, quint32 v)
{
    char c[4];
    qToBigEndian(v, c);
    b.append(c, 4);
}

inline void u16(QByteArray &b, quint16 v)
{
    char c[2];
    qToBigEndian(v, c);
    b.append(c, 2);
}

inline QByteArray box(const char *type, const QByteArray &payload)
{
    QByteArray b;
    u32(b, quint32(8 + payload.size()));
    b.append(type, 4);
    b.append(payload);
    return b;
}

inline QByteArray fullBox(const char *type, quint32 versionAndFlags, const QByteArray &payload)
{
    QByteArray p;
    u32(p, versionAndFlags);
    p.append(payload);
    return box(type, p);
}

inline QByteArray identityMatrix()
{
    QByteArray m;
    for (quint32 v : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u})
        u32(m, v);
    return m;
}

// `count` frames of `size` at `fps`, frame i filled with a hue of its own.
inline QByteArray movie(int count = 10, QSize size = QSize(64, 48), int fps = 10)
{
    QList<QByteArray> jpegs;
    for (int i = 0; i < count; ++i) {
        QImage frame(size, QImage::Format_RGB32);
        frame.fill(QColor::fromHsv((i * 360 / count) % 360, 220, 230));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        frame.save(&buffer, "JPEG", 85);
        jpegs.append(jpeg);
    }
    const quint32 timescale = 600;
    const quint32 delta = timescale / quint32(fps);
    const quint32 n = quint32(jpegs.size());
    const quint32 duration = n * delta;

    QByteArray ftypPayload("qt  ", 4);
    u32(ftypPayload, 0);
    ftypPayload.append("qt  ", 4);
    const QByteArray ftyp = box("ftyp", ftypPayload);
    QByteArray frames;
    for (const QByteArray &jpeg : jpegs)
        frames.append(jpeg);
    const QByteArray mdat = box("mdat", frames);

    QByteArray mvhd;
    u32(mvhd, 0);
    u32(mvhd, 0);
    u32(mvhd, timescale);
    u32(mvhd, duration);
    u32(mvhd, 0x10000);
    u16(mvhd, 0x100);
    mvhd.append(10, '\0');
    mvhd.append(identityMatrix());
    mvhd.append(24, '\0');
    u32(mvhd, 2);

    QByteArray tkhd;
    u32(tkhd, 0);
    u32(tkhd, 0);
    u32(tkhd, 1);
    u32(tkhd, 0);
    u32(tkhd, duration);
    tkhd.append(8, '\0');
    u16(tkhd, 0);
    u16(tkhd, 0);
    u16(tkhd, 0);
    u16(tkhd, 0);
    tkhd.append(identityMatrix());
    u32(tkhd, quint32(size.width()) << 16);
    u32(tkhd, quint32(size.height()) << 16);

    QByteArray mdhd;
    u32(mdhd, 0);
    u32(mdhd, 0);
    u32(mdhd, timescale);
    u32(mdhd, duration);
    u16(mdhd, 0x55c4); // "und"
    u16(mdhd, 0);

    QByteArray hdlr("mhlr", 4);
    hdlr.append("vide", 4);
    hdlr.append(12, '\0');
    hdlr.append('\0');

    QByteArray vmhd;
    u16(vmhd, 0);
    vmhd.append(6, '\0');
    QByteArray dref;
    u32(dref, 1);
    dref.append(fullBox("url ", 1, {}));

    QByteArray entry(6, '\0');
    u16(entry, 1);
    entry.append(16, '\0');
    u16(entry, quint16(size.width()));
    u16(entry, quint16(size.height()));
    u32(entry, 0x480000);
    u32(entry, 0x480000);
    u32(entry, 0);
    u16(entry, 1);
    entry.append(32, '\0');
    u16(entry, 24);
    u16(entry, 0xffff);
    QByteArray stsd;
    u32(stsd, 1);
    stsd.append(box("jpeg", entry));
    QByteArray stts;
    u32(stts, 1);
    u32(stts, n);
    u32(stts, delta);
    QByteArray stsc;
    u32(stsc, 1);
    u32(stsc, 1);
    u32(stsc, n);
    u32(stsc, 1);
    QByteArray stsz;
    u32(stsz, 0);
    u32(stsz, n);
    for (const QByteArray &jpeg : jpegs)
        u32(stsz, quint32(jpeg.size()));
    QByteArray stco;
    u32(stco, 1);
    u32(stco, quint32(ftyp.size() + 8));

    const QByteArray stbl = box("stbl", fullBox("stsd", 0, stsd) + fullBox("stts", 0, stts) + fullBox("stsc", 0, stsc)
                                            + fullBox("stsz", 0, stsz) + fullBox("stco", 0, stco));
    const QByteArray minf = box("minf", fullBox("vmhd", 1, vmhd) + box("dinf", fullBox("dref", 0, dref)) + stbl);
    const QByteArray mdia = box("mdia", fullBox("mdhd", 0, mdhd) + fullBox("hdlr", 0, hdlr) + minf);
    const QByteArray trak = box("trak", fullBox("tkhd", 3, tkhd) + mdia);
    const QByteArray moov = box("moov", fullBox("mvhd", 0, mvhd) + trak);
    return ftyp + mdat + moov;
}

} // namespace orvo::test::tiny_clip
