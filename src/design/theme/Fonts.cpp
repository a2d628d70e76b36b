#include "design/theme/Fonts.h"
#include "design/theme/FontStart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

#if ORVO_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <array>
#include <cstring>
#include <thread>

namespace orvo {

// The design names five faces ("Inter18pt-Regular", "Inter18pt-Bold",
// "Inter18pt-Black", "JetBrainsMono-Regular", "JetBrainsMono-Bold"). We bundle
// the Debian fonts-inter and fonts-jetbrains-mono files; their PostScript names
// differ for Inter ("Inter-Regular", "Inter-Bold", "Inter-Black"), and Qt does
// not select fonts by PostScript name anyway, so each face is asked for by the
// family and the exact weight its file registers under:
//   Inter18pt-Regular     → Inter-Regular.otf          family "Inter", weight 400
//   Inter18pt-Bold        → Inter-Bold.otf             family "Inter", weight 700
//   Inter18pt-Black       → Inter-Black.otf            family "Inter", weight 900
//   JetBrainsMono-Regular → JetBrainsMono-Regular.ttf  family "JetBrains Mono", weight 400
//   JetBrainsMono-Bold    → JetBrainsMono-Bold.ttf     family "JetBrains Mono", weight 700
// Asking for the file's own weight keeps Qt from embolden synthetically and
// from picking the other installed weights (Medium, SemiBold, ExtraBold).

FontFace interFace(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Black:
    case FontWeight::Heavy:
        return FontFace::InterBlack;
    case FontWeight::Bold:
    case FontWeight::Semibold:
        return FontFace::InterBold;
    default:
        return FontFace::InterRegular;
    }
}

FontFace monoFace(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Black:
    case FontWeight::Heavy:
    case FontWeight::Bold:
    case FontWeight::Semibold:
        return FontFace::JetBrainsMonoBold;
    default:
        return FontFace::JetBrainsMonoRegular;
    }
}

QString faceName(FontFace face)
{
    switch (face) {
    case FontFace::InterRegular:
        return QStringLiteral("Inter18pt-Regular");
    case FontFace::InterBold:
        return QStringLiteral("Inter18pt-Bold");
    case FontFace::InterBlack:
        return QStringLiteral("Inter18pt-Black");
    case FontFace::JetBrainsMonoRegular:
        return QStringLiteral("JetBrainsMono-Regular");
    case FontFace::JetBrainsMonoBold:
        return QStringLiteral("JetBrainsMono-Bold");
    }
    return {};
}

QString faceFamily(FontFace face)
{
    switch (face) {
    case FontFace::InterRegular:
    case FontFace::InterBold:
    case FontFace::InterBlack:
        return QStringLiteral("Inter");
    case FontFace::JetBrainsMonoRegular:
    case FontFace::JetBrainsMonoBold:
        return QStringLiteral("JetBrains Mono");
    }
    return {};
}

int faceWeight(FontFace face)
{
    switch (face) {
    case FontFace::InterRegular:
    case FontFace::JetBrainsMonoRegular:
        return QFont::Normal;
    case FontFace::InterBold:
    case FontFace::JetBrainsMonoBold:
        return QFont::Bold;
    case FontFace::InterBlack:
        return QFont::Black;
    }
    return QFont::Normal;
}

QStringList fallbackFontFamilies()
{
    // Installed by the setup (fonts-noto-cjk, fonts-noto-color-emoji,
    // fonts-dejavu-core): Inter and JetBrains Mono have no Japanese, Chinese
    // or Korean, nor emoji, nor Arabic or Hebrew. Those come from a face of
    // proportional letters: the system's monospaced choice draws each joined
    // Arabic letter in a cell of its own, the word read as letters apart.
    return {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Color Emoji"), QStringLiteral("DejaVu Sans")};
}

QStringList printFallbackFontFamilies()
{
    // fonts-symbola: outline emoji, which a PDF embeds like any other glyph.
    return {QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Symbola"), QStringLiteral("DejaVu Sans")};
}

QFont forPrinting(QFont font)
{
    QStringList families = font.families();
    if (families.isEmpty())
        families.append(font.family());
    for (const QString &fallback : fallbackFontFamilies())
        families.removeAll(fallback);
    font.setFamilies(families + printFallbackFontFamilies());
    // Inter's contextual forms (an "x" between figures drawn as "×", "</"
    // joined) are glyphs without a character: the PDF's text would not read,
    // copy or search as it was typed. Scripts that need shaping keep it.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QFont fontForFace(FontFace face, qreal pixelSize)
{
    QFont font(faceFamily(face));
#if !ORVO_HAVE_FONTCONFIG
    // What the face lacks comes from these, glyph by glyph, before the
    // platform's own choice. With fontconfig a rule puts them there
    // (registerBundledFonts): named in the font, they make Qt sort every
    // installed font for its fallbacks when the font is first used, not
    // when a glyph is first missing.
    font.setFamilies(QStringList{faceFamily(face)} + fallbackFontFamilies());
#endif
    font.setWeight(QFont::Weight(faceWeight(face)));
    font.setStyle(QFont::StyleNormal);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

QFont interFont(qreal pixelSize, FontWeight weight)
{
    return fontForFace(interFace(weight), pixelSize);
}

QFont monoFont(qreal pixelSize, FontWeight weight)
{
    return fontForFace(monoFace(weight), pixelSize);
}

QFont withTracking(QFont font, qreal tracking)
{
    font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    return font;
}

QFont withTracking(QFont font, qreal tracking, const QString &text)
{
    const bool joins = std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        switch (c.script()) {
        case QChar::Script_Arabic:
        case QChar::Script_Syriac:
        case QChar::Script_Nko:
        case QChar::Script_Mongolian:
            return true;
        default:
            return false;
        }
    });
    return joins ? font : withTracking(std::move(font), tracking);
}

QStringList bundledFontFiles()
{
    // A file on disk is registered by its path, which the font database reads
    // as it needs it; a resource is copied whole into the process first (over
    // a megabyte for the five, before the first window).
    const QDir beside(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("fonts")));
    QStringList files;
    for (const QString &name : {QStringLiteral("Inter-Regular.otf"), QStringLiteral("Inter-Bold.otf"),
                                QStringLiteral("Inter-Black.otf"), QStringLiteral("JetBrainsMono-Regular.ttf"),
                                QStringLiteral("JetBrainsMono-Bold.ttf")}) {
        const QString file = beside.filePath(name);
        files.append(QFileInfo(file).isFile() ? file : QStringLiteral(":/orvo/fonts/") + name);
    }
    return files;
}

namespace {

bool sameFontFileBytes(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    std::array<char, 16384> left{};
    std::array<char, 16384> right{};
    for (;;) {
        const qint64 got = a.read(left.data(), qint64(left.size()));
        if (got < 0 || b.read(right.data(), got) != got)
            return false;
        if (got == 0)
            return true;
        if (std::memcmp(left.data(), right.data(), size_t(got)) != 0)
            return false;
    }
}

} // namespace

bool systemServesFontFile(const QString &path)
{
#if ORVO_HAVE_FONTCONFIG
    // A file on disk or the resources' copy (an installed console has no
    // fonts folder; its package depends on the system's).
    const QFileInfo bundled(path);
    if (!bundled.isFile())
        return false;
    FcFontSet *const fonts = FcConfigGetFonts(FcConfigGetCurrent(), FcSetSystem);
    if (!fonts)
        return false;
    const QString canonical = bundled.canonicalFilePath();
    const QByteArray name = bundled.fileName().toUtf8();
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        const QByteArray system(reinterpret_cast<const char *>(file));
        if (!system.endsWith('/' + name))
            continue;
        const QString systemPath = QString::fromLocal8Bit(system);
        const QFileInfo installed(systemPath);
        if (installed.size() == bundled.size() && installed.canonicalFilePath() != canonical
            && sameFontFileBytes(systemPath, path))
            return true;
    }
#else
    Q_UNUSED(path);
#endif
    return false;
}

int registerFontFiles(const QStringList &paths)
{
    int registered = 0;
    for (const QString &path : paths) {
        if (!QFile::exists(path))
            continue;
        // The system's copy of the same file already serves every face it
        // holds: registering ours again costs a parse of the file at start
        // and its patterns in memory, and Qt then picks either copy.
        if (systemServesFontFile(path) || QFontDatabase::addApplicationFont(path) >= 0)
            ++registered;
    }
    return registered;
}

#if ORVO_HAVE_FONTCONFIG
namespace {

// A rule for the current fontconfig configuration: after each bundled family,
// the fallbacks, so a glyph the face lacks is taken from them first. Were it
// refused, glyphs would fall back in the system's own order.
void addFallbackRule()
{
    QString fallbacks;
    for (const QString &family : fallbackFontFamilies())
        fallbacks += QStringLiteral("<string>%1</string>").arg(family.toHtmlEscaped());
    QString rules;
    for (const FontFace face : {FontFace::InterRegular, FontFace::JetBrainsMonoRegular}) {
        // "same": as strong as the asked family, above a font's language.
        rules += QStringLiteral("<match target=\"pattern\"><test name=\"family\"><string>%1</string></test>"
                                "<edit name=\"family\" mode=\"append\" binding=\"same\">%2</edit></match>")
                     .arg(faceFamily(face).toHtmlEscaped(), fallbacks);
    }
    const QByteArray config = QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">"
                                             "<fontconfig>%1</fontconfig>")
                                  .arg(rules)
                                  .toUtf8();
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8 *>(config.constData()), FcTrue);
}

} // namespace
#endif

namespace {

// The configuration's load, begun by beginFontConfigurationLoad; joined at
// exit should no font be registered.
struct ConfigurationLoad
{
    std::thread thread;
    bool begun = false;

    ~ConfigurationLoad()
    {
        if (thread.joinable())
            thread.join();
    }
};

ConfigurationLoad &configurationLoad()
{
    static ConfigurationLoad load;
    return load;
}

// fontconfig loads its configuration again for a caller that finds none set
// yet, so nothing else may ask it before the load has ended.
void awaitFontConfigurationLoad()
{
    ConfigurationLoad &load = configurationLoad();
    if (load.thread.joinable())
        load.thread.join();
}

} // namespace

void beginFontConfigurationLoad()
{
#if ORVO_HAVE_FONTCONFIG
    ConfigurationLoad &load = configurationLoad();
    if (load.begun)
        return;
    load.begun = true;
    load.thread = std::thread([] { FcInit(); });
#endif
}

FontDatabaseFill::FontDatabaseFill()
    : m_thread([] { QFontDatabase::families(); })
{
}

FontDatabaseFill::~FontDatabaseFill()
{
    m_thread.join();
}

int registerBundledFonts()
{
    awaitFontConfigurationLoad();
    // Registering a file twice would only add duplicate faces (and the rule
    // twice, rules). The rule goes in before any font is used: Qt keeps the
    // fallbacks fontconfig first sorted for a family.
    static const int registered = [] {
#if ORVO_HAVE_FONTCONFIG
        addFallbackRule();
#endif
        return registerFontFiles(bundledFontFiles());
    }();
    return registered;
}

} // namespace orvo
