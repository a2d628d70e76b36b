#include "design/theme/Fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QGlyphRun>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace orvo {
namespace {

class FontsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { registerBundledFonts(); }
};

struct WeightCase
{
    FontWeight weight;
    FontFace inter;
    FontFace mono;
};

TEST_F(FontsTest, WeightChoosesTheFace)
{
    const WeightCase cases[] = {
        {FontWeight::Black, FontFace::InterBlack, FontFace::JetBrainsMonoBold},
        {FontWeight::Heavy, FontFace::InterBlack, FontFace::JetBrainsMonoBold},
        {FontWeight::Bold, FontFace::InterBold, FontFace::JetBrainsMonoBold},
        {FontWeight::Semibold, FontFace::InterBold, FontFace::JetBrainsMonoBold},
        {FontWeight::Medium, FontFace::InterRegular, FontFace::JetBrainsMonoRegular},
        {FontWeight::Regular, FontFace::InterRegular, FontFace::JetBrainsMonoRegular},
        {FontWeight::Light, FontFace::InterRegular, FontFace::JetBrainsMonoRegular},
        {FontWeight::Thin, FontFace::InterRegular, FontFace::JetBrainsMonoRegular},
        {FontWeight::UltraLight, FontFace::InterRegular, FontFace::JetBrainsMonoRegular},
    };
    for (const WeightCase &c : cases) {
        SCOPED_TRACE(int(c.weight));
        EXPECT_EQ(interFace(c.weight), c.inter);
        EXPECT_EQ(monoFace(c.weight), c.mono);
        // The built fonts are the face's fonts, nothing else of the weight.
        EXPECT_EQ(interFont(12, c.weight), fontForFace(c.inter, 12));
        EXPECT_EQ(monoFont(12, c.weight), fontForFace(c.mono, 12));
    }
    EXPECT_EQ(faceName(FontFace::InterBlack), QStringLiteral("Inter18pt-Black"));
    EXPECT_EQ(faceName(FontFace::JetBrainsMonoBold), QStringLiteral("JetBrainsMono-Bold"));
}

// The PostScript name (name record 6) of the font file Qt actually picked.
QString postScriptNameOf(const QFont &font)
{
    const QByteArray table = QRawFont::fromFont(font).fontTable("name");
    if (table.size() < 6)
        return {};
    const auto *data = reinterpret_cast<const uchar *>(table.constData());
    const int count = qFromBigEndian<quint16>(data + 2);
    const int strings = qFromBigEndian<quint16>(data + 4);
    for (int i = 0; i < count; ++i) {
        const uchar *record = data + 6 + 12 * i;
        if (record + 12 > data + table.size())
            break;
        const int platform = qFromBigEndian<quint16>(record);
        const int nameId = qFromBigEndian<quint16>(record + 6);
        const int length = qFromBigEndian<quint16>(record + 8);
        const int offset = qFromBigEndian<quint16>(record + 10);
        if (nameId != 6 || strings + offset + length > table.size())
            continue;
        const QByteArray raw = table.mid(strings + offset, length);
        if (platform == 1)
            return QString::fromLatin1(raw);
        if (platform == 3 || platform == 0) {
            QString text;
            for (int k = 0; k + 1 < raw.size(); k += 2)
                text.append(QChar(qFromBigEndian<quint16>(raw.constData() + k)));
            return text;
        }
    }
    return {};
}

TEST_F(FontsTest, EachFaceIsDrawnFromItsBundledFile)
{
    const struct
    {
        FontFace face;
        const char *family;
        const char *postScript;
    } cases[] = {
        {FontFace::InterRegular, "Inter", "Inter-Regular"},
        {FontFace::InterBold, "Inter", "Inter-Bold"},
        {FontFace::InterBlack, "Inter", "Inter-Black"},
        {FontFace::JetBrainsMonoRegular, "JetBrains Mono", "JetBrainsMono-Regular"},
        {FontFace::JetBrainsMonoBold, "JetBrains Mono", "JetBrainsMono-Bold"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(faceName(c.face).toStdString());
        const QFont font = fontForFace(c.face, 13);
        const QFontInfo info(font);
        EXPECT_EQ(info.family(), QString::fromLatin1(c.family));
        EXPECT_EQ(info.weight(), faceWeight(c.face));
        EXPECT_EQ(info.pixelSize(), 13);
        EXPECT_FALSE(info.italic());
        EXPECT_EQ(postScriptNameOf(font), QString::fromLatin1(c.postScript));
    }
}

TEST_F(FontsTest, SizeIsPassedThrough)
{
    for (qreal size : {7.0, 9.0, 11.0, 13.0, 30.0}) {
        EXPECT_EQ(interFont(size, FontWeight::Bold).pixelSize(), int(size));
        EXPECT_EQ(monoFont(size, FontWeight::Regular).pixelSize(), int(size));
        EXPECT_EQ(postScriptNameOf(interFont(size, FontWeight::Bold)), QStringLiteral("Inter-Bold"));
    }
    // Fractional sizes round to whole pixels.
    EXPECT_EQ(interFont(10.6).pixelSize(), 11);
}

TEST_F(FontsTest, TrackingIsAddedAsAbsoluteSpacing)
{
    const QFont plain = monoFont(11, FontWeight::Bold);
    const QFont tracked = withTracking(plain, 0.66);
    EXPECT_EQ(tracked.letterSpacingType(), QFont::AbsoluteSpacing);
    EXPECT_NEAR(tracked.letterSpacing(), 0.66, 1.0 / 64); // stored in 1/64 pixel
    EXPECT_GT(QFontMetricsF(tracked).horizontalAdvance(QStringLiteral("REMOVE")),
              QFontMetricsF(plain).horizontalAdvance(QStringLiteral("REMOVE")));
}

TEST_F(FontsTest, BundledFilesAreInTheResources)
{
    const QStringList files = bundledFontFiles();
    ASSERT_EQ(files.size(), 5);
    for (const QString &file : files)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_EQ(registerBundledFonts(), 5);
}

TEST_F(FontsTest, MissingOrBrokenFilesAreSkipped)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.ttf"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a font");
    }
    EXPECT_EQ(registerFontFiles({dir.filePath(QStringLiteral("missing.ttf")), junk}), 0);
    EXPECT_EQ(registerFontFiles({dir.filePath(QStringLiteral("missing.ttf")), bundledFontFiles().first()}), 1);
}

// A bundled file is left unregistered only where the system lists a file of
// its name with the very same bytes; a file that differs by one byte and the
// system's own file are not "served". The resources' copy is compared too: an
// installed console, with no fonts folder beside it, uses the system's.
TEST_F(FontsTest, OnlyTheSystemsIdenticalCopyServesABundledFile)
{
    const QString bundled = bundledFontFiles().first();
    if (bundled.startsWith(u':'))
        GTEST_SKIP() << "no font files beside the test binary";
    const QString system = QStringLiteral("/usr/share/fonts/opentype/inter/Inter-Regular.otf");
    if (!QFile::exists(system))
        GTEST_SKIP() << "fonts-inter is not installed";
    EXPECT_TRUE(systemServesFontFile(bundled));
    EXPECT_FALSE(systemServesFontFile(system));
    EXPECT_TRUE(systemServesFontFile(QStringLiteral(":/orvo/fonts/Inter-Regular.otf")))
        << "the system's package holds the very bytes built into the console";

    QTemporaryDir dir;
    const QString altered = dir.filePath(QStringLiteral("Inter-Regular.otf"));
    {
        QFile source(bundled);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        bytes[bytes.size() - 1] = char(bytes.back() ^ 1);
        QFile copy(altered);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write(bytes);
    }
    EXPECT_FALSE(systemServesFontFile(altered));
    ASSERT_TRUE(QFile::copy(bundled, dir.filePath(QStringLiteral("Copy.otf"))));
    EXPECT_FALSE(systemServesFontFile(dir.filePath(QStringLiteral("Copy.otf")))) << "another name is another file";
}

TEST_F(FontsTest, AnUnknownFaceFallsBackToThePlatformSubstitute)
{
    // The builders name a face and leave substitution to the platform: a font
    // whose family is not registered still resolves to some installed face at
    // the asked size and draws text.
    QFont font = fontForFace(FontFace::InterRegular, 12);
    font.setFamily(QStringLiteral("Orvo Unregistered Face"));
    const QFontInfo info(font);
    EXPECT_FALSE(info.exactMatch());
    EXPECT_NE(info.family(), QStringLiteral("Orvo Unregistered Face"));
    EXPECT_FALSE(info.family().isEmpty());
    EXPECT_EQ(info.pixelSize(), 12);
    EXPECT_GT(QFontMetricsF(font).horizontalAdvance(QStringLiteral("Orvo")), 0);
    EXPECT_EQ(interFont(12).styleStrategy() & QFont::NoFontMerging, 0);
}

// The family each part of `text` is drawn from, in order.
QStringList facesDrawing(const QString &text, const QFont &font, int *missing)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(2000);
    layout.endLayout();
    QStringList faces;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        faces.append(run.rawFont().familyName());
        for (const quint32 glyph : run.glyphIndexes())
            *missing += glyph == 0;
    }
    return faces;
}

// What the bundled faces lack is drawn from a face that has it, glyph by
// glyph: a name in Japanese and an emoji never show as empty boxes, on
// screen nor on paper (where emoji come from an outline face).
TEST_F(FontsTest, JapaneseAndEmojiAreDrawnFromAFaceThatHasThem)
{
    const QString typed = QStringLiteral("Inès 山田 花子 \U0001F4F8 ニット");
    for (const auto &[name, font] : {std::pair{"screen text", interFont(13)}, std::pair{"screen mono", monoFont(10)},
                                     std::pair{"printed text", forPrinting(interFont(13))},
                                     std::pair{"printed mono", forPrinting(monoFont(10))}}) {
        SCOPED_TRACE(name);
        int missing = 0;
        const QStringList faces = facesDrawing(typed, font, &missing);
        EXPECT_EQ(missing, 0) << "glyphs drawn as empty boxes, faces: " << faces.join(u',').toStdString();
        EXPECT_TRUE(faces.join(u',').contains(QStringLiteral("CJK"))) << faces.join(u',').toStdString();
    }
    // On screen the fallbacks come first, before whatever else the system
    // would sort ahead of them (an outline emoji face, another CJK region).
    const QStringList fallbacks = fallbackFontFamilies();
    for (const auto &[name, font] : {std::pair{"screen text", interFont(13, FontWeight::Bold)},
                                     std::pair{"screen mono", monoFont(10, FontWeight::Bold)}}) {
        SCOPED_TRACE(name);
        for (const auto &[text, family] : {std::pair{QStringLiteral("山田"), fallbacks.value(0)},
                                           std::pair{QStringLiteral("\U0001F4F8"), fallbacks.value(1)}}) {
            int missing = 0;
            EXPECT_EQ(facesDrawing(text, font, &missing), QStringList{family});
            EXPECT_EQ(missing, 0);
        }
    }
    // On paper no colour emoji face, which prints nothing.
    EXPECT_FALSE(forPrinting(interFont(13)).families().contains(QStringLiteral("Noto Color Emoji")));
    EXPECT_EQ(forPrinting(interFont(13)).family(), QStringLiteral("Inter"));
}

// The glyphs `text` is drawn with, in order.
QList<quint32> glyphsDrawing(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine().setLineWidth(2000);
    layout.endLayout();
    QList<quint32> glyphs;
    for (const QGlyphRun &run : layout.glyphRuns())
        glyphs += run.glyphIndexes();
    return glyphs;
}

// Arabic letters join: a word is drawn with the joined forms of its letters,
// not the forms each letter has alone, in the monospaced face too (whose own
// fallback has the letters but not their joined forms).
TEST_F(FontsTest, ArabicLettersAreDrawnJoined)
{
    const QString word = QString::fromUtf8("\u0628\u064A\u062A"); // three joining letters
    for (const auto &[name, font] : {std::pair{"screen text", interFont(13)}, std::pair{"screen mono", monoFont(10)},
                                     std::pair{"screen mono bold", monoFont(9, FontWeight::Bold)},
                                     std::pair{"printed mono", forPrinting(monoFont(10))},
                                     std::pair{"printed mono bold", forPrinting(monoFont(9, FontWeight::Bold))},
                                     std::pair{"printed title", forPrinting(interFont(22, FontWeight::Bold))}}) {
        SCOPED_TRACE(name);
        QList<quint32> alone;
        for (const QChar letter : word)
            alone += glyphsDrawing(QString(letter), font);
        const QList<quint32> joined = glyphsDrawing(word, font);
        ASSERT_EQ(joined.size(), word.size());
        EXPECT_FALSE(joined.contains(0u)) << "a letter drawn as an empty box";
        // Drawn right to left: the first letter's glyph comes last.
        std::reverse(alone.begin(), alone.end());
        int missing = 0;
        EXPECT_NE(joined, alone) << "each letter in the form it has alone, faces: "
                                 << facesDrawing(word, font, &missing).join(u',').toStdString();
    }
    // A monospaced face draws each joined letter in a cell of its own, so
    // the word reads as letters apart: right-to-left text comes from a face
    // of proportional letters, as the text around it would in Inter.
    for (const auto &[name, font] : {std::pair{"screen mono", monoFont(10)},
                                     std::pair{"printed mono bold", forPrinting(monoFont(9, FontWeight::Bold))}}) {
        SCOPED_TRACE(name);
        for (const QString &text : {word, QString::fromUtf8("\u05E1\u05D8\u05D5\u05D3\u05D9\u05D5")}) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            layout.createLine().setLineWidth(2000);
            layout.endLayout();
            for (const QGlyphRun &run : layout.glyphRuns())
                EXPECT_FALSE(QFontDatabase::isFixedPitch(run.rawFont().familyName(), run.rawFont().styleName()))
                    << run.rawFont().familyName().toStdString();
        }
    }
    // Tracking would pull the joined letters apart: a text with them is
    // drawn without it, a Latin one with it.
    EXPECT_EQ(withTracking(monoFont(10), 0.2, QStringLiteral("Casablanca ") + word).letterSpacing(), 0);
    const qreal tracked = withTracking(monoFont(10), 0.2).letterSpacing();
    EXPECT_EQ(withTracking(monoFont(10), 0.2, QStringLiteral("Casablanca")).letterSpacing(), tracked);
    EXPECT_NE(tracked, 0);
}

} // namespace
} // namespace orvo
