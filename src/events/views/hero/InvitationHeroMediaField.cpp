/*
 * Lets the operator pick, replace or remove an invitation's hero media and shows the current
 * choice in a small preview. The buttons lead to pickImageFile(), pickVideoFile() or remove(),
 * which update the preview state and then hand the new change to setValue(). That stores it,
 * refreshes the child widgets through sync() and emits changeChanged if the value differs. Preview
 * state has to be set before setValue(), since sync() derives what is shown from it together with
 * the stored change and the existing hero. A failed pick returns early and leaves the previous
 * choice in place.
 */
#include "events/views/hero/InvitationHeroMediaField.h"

#include "design/controls/DeskButtonChrome.h"
#include "design/icons/OrvoSymbols.h"
#include "design/images/CachedRemoteImage.h"
#include "design/images/TovelImageCache.h"
#include "design/surfaces/FocusRing.h"
#include "design/kit/ThemedWidgets.h"
#include "design/theme/Fonts.h"
#include "design/theme/ThemeManager.h"
#include "events/views/EventsViewKit.h"
#include "events/views/hero/InvitationMediaPick.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryFile>
#include <QVBoxLayout>

namespace orvo {

namespace ec = events_colors;

// The 72 by 90 portrait preview: the picked picture cut to fill it, a symbol,
// or the existing hero's image laid over it.
class InvitationHeroPreviewBox final : public QWidget
{
public:
    explicit InvitationHeroPreviewBox(QWidget *parent)
        : QWidget(parent)
    {
        // The fixed size lets the field give the overlaid existing image its geometry once,
        // without following resizes.
        setFixedSize(72, 90);
        repaintOnThemeChange(this);
    }
    // A non-null image wins over the symbol; with a null image and an empty symbol just the
    // background and border are painted.
    void display(QImage image, QString symbol, int symbolSide)
    {
        m_image = std::move(image);
        m_symbol = std::move(symbol);
        m_symbolSide = symbolSide;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath shape;
        // The half-pixel inset centres the 1 pixel border on whole pixels, so it stays sharp and
        // inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(shape, palette::surfaceRaised());
        painter.save();
        painter.setClipPath(shape);
        if (!m_image.isNull()) {
            // Scales the picture until it covers the box and centres it, letting the clip cut the
            // overflow. A 200 by 100 picture becomes 180 by 90 and starts at x = (72 - 180) / 2 =
            // -54, so 54 pixels are lost on each side.
            const QSizeF scaled = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
            painter.drawImage(target, m_image);
        } else if (!m_symbol.isEmpty()) {
            const QIcon icon = tintedSymbolIcon(m_symbol, palette::entry(palette::Name::textSecondary));
            const QRect box((width() - m_symbolSide) / 2, (height() - m_symbolSide) / 2, m_symbolSide, m_symbolSide);
            icon.paint(&painter, box);
        }
        // Lifts the clip before the border is drawn; with it still set, the outer half of the
        // stroke would be cut away.
        painter.restore();
        QColor border = palette::border();
        border.setAlphaF(0.6);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
    }

private:
    QImage m_image;
    QString m_symbol;
    int m_symbolSide = 18;
};

namespace {

// A text button without chrome in a palette colour ("Remove").
class HeroPlainButton final : public QAbstractButton
{
public:
    HeroPlainButton(const QString &text, DynamicColor ink, QWidget *parent)
        : QAbstractButton(parent)
        , m_ink(std::move(ink))
    {
        setText(text);
        setFont(interFont(11));
        setCursor(Qt::PointingHandCursor);
        // It paints no focus of its own.
        attachFocusRing(this, {4, 2});
        repaintOnThemeChange(this);
    }
    QSize sizeHint() const override { return fontMetrics().size(Qt::TextSingleLine, text()) + QSize(4, 4); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The colour is resolved at each paint, so the repaint on a theme change is enough to pick
        // up the new one.
        QColor ink = m_ink.current();
        if (!isEnabled())
            ink.setAlphaF(0.4);
        painter.setPen(ink);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    DynamicColor m_ink;
};

QLabel *heroHint(const QString &text, QWidget *parent)
{
    return themedLabel(text, monoFont(8), ec::tertiary(), parent);
}

} // namespace

InvitationHeroMediaField::InvitationHeroMediaField(std::optional<QUrl> existingMediaURL,
                                                   std::optional<QString> existingKind, TovelImageCache *cache,
                                                   QWidget *parent)
    : QWidget(parent)
    , m_existingURL(std::move(existingMediaURL))
    , m_existingKind(std::move(existingKind))
    , m_cache(cache)
{
    setObjectName(QStringLiteral("invitationHeroField"));
    repaintOnThemeChange(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(themedLabel(QStringLiteral("INVITATION_HERO"), withTracking(monoFont(9, FontWeight::Bold), 0.5),
                                  ec::secondary(), this));
    header->addWidget(themedLabel(QStringLiteral("(image or video · optional)"), monoFont(9), ec::tertiary(), this));
    header->addStretch(1);
    column->addLayout(header);

    auto *content = new QHBoxLayout;
    content->setSpacing(16);
    m_preview = new InvitationHeroPreviewBox(this);
    m_preview->setObjectName(QStringLiteral("heroPreview"));
    // Without an address or a cache no image widget is made and m_existingImage stays null, which
    // sync() checks for.
    if (m_existingURL && m_cache) {
        m_existingImage = new CachedRemoteImage(m_cache, m_existingURL, std::nullopt,
                                                CachedRemoteImage::ContentMode::fill, m_preview);
        m_existingImage->setGeometry(m_preview->rect());
        m_existingImage->hide();
        // The image starts hidden, and its finished load runs sync() again, which shows it if it
        // holds a picture and is still the content to display.
        connect(m_existingImage, &CachedRemoteImage::loadFinished, this, &InvitationHeroMediaField::sync);
    }
    content->addWidget(m_preview, 0, Qt::AlignVCenter);

    auto *controls = new QVBoxLayout;
    controls->setSpacing(6);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto *image = new OrvoCompactButton(QStringLiteral("Image…"), OrvoCompactButton::Kind::secondary, this);
    image->setObjectName(QStringLiteral("heroPickImage"));
    auto *video = new OrvoCompactButton(QStringLiteral("Video…"), OrvoCompactButton::Kind::secondary, this);
    video->setObjectName(QStringLiteral("heroPickVideo"));
    buttons->addWidget(image);
    buttons->addWidget(video);
    buttons->addStretch(1);
    controls->addLayout(buttons);
    m_imageButton = image;
    m_videoButton = video;
    m_removeButton = new HeroPlainButton(QStringLiteral("Remove"), ec::amber(), this);
    m_removeButton->setObjectName(QStringLiteral("heroRemove"));
    controls->addWidget(m_removeButton, 0, Qt::AlignLeft);
    m_videoName = themedLabel(QString(), monoFont(8), ec::accentBlue(), this, QStringLiteral("heroVideoName"));
    controls->addWidget(m_videoName);
    controls->addWidget(heroHint(QStringLiteral("4×5 portrait · other ratios are cropped"), this));
    controls->addWidget(heroHint(QStringLiteral("JPG / PNG / GIF / WebP · ≤ 10 MB"), this));
    controls->addWidget(
        heroHint(QStringLiteral("MP4 / MOV · ≤ %1 MB").arg(invitation_media_pick::kMaxVideoBytes / (1024 * 1024)), this));
    content->addLayout(controls);
    content->addStretch(1);
    column->addLayout(content);

    connect(image, &QAbstractButton::clicked, this, &InvitationHeroMediaField::chooseImage);
    connect(video, &QAbstractButton::clicked, this, &InvitationHeroMediaField::chooseVideo);
    connect(m_removeButton, &QAbstractButton::clicked, this, &InvitationHeroMediaField::remove);
    // Sets the first visible state. It has to come after the preview, the Remove button and the
    // video name exist, because sync() uses all three unchecked. Calling it directly emits no
    // changeChanged.
    sync();
}

// Defined here and not in the header, where QTemporaryFile is only declared: destroying the
// unique_ptr needs the complete type.
InvitationHeroMediaField::~InvitationHeroMediaField() = default;

// Drops the picked picture, the video name and the temporary copy first, so nothing from an
// earlier pick is shown with the new value. A value that differs from the stored one is announced
// through changeChanged, just as a pick is.
void InvitationHeroMediaField::setChange(InvitationMediaChange change)
{
    m_previewImage = QImage();
    m_pickedVideoName.reset();
    m_previewVideo.reset();
    setValue(std::move(change));
}

bool InvitationHeroMediaField::hasMedia() const
{
    switch (m_change.kind()) {
    case InvitationMediaChange::Kind::image:
    case InvitationMediaChange::Kind::video:
        return true;
    case InvitationMediaChange::Kind::remove:
        return false;
    // With no decision made, the answer depends on the event's existing hero. After remove() the
    // result is false even if an address exists.
    case InvitationMediaChange::Kind::unchanged:
        return m_existingURL.has_value();
    }
    return false;
}

// The order of the tests decides: a picked picture comes first, then the pending change, and last
// the existing hero.
InvitationHeroMediaField::PreviewContent InvitationHeroMediaField::previewContent() const
{
    if (!m_previewImage.isNull())
        return PreviewContent::pickedImage;
    if (m_change.kind() == InvitationMediaChange::Kind::video)
        return PreviewContent::videoSymbol;
    if (m_change.kind() == InvitationMediaChange::Kind::remove || !m_existingURL)
        return PreviewContent::photoSymbol;
    // The stored kind is matched loosely and without regard to case, so "VIDEO" and "video/mp4"
    // both count. A missing kind is treated as an image.
    if (m_existingKind.value_or(QString()).toLower().contains(QLatin1String("video")))
        return PreviewContent::videoSymbol;
    return PreviewContent::existingImage;
}

// Empty also when a video was picked but its temporary copy could not be written, so a caller
// can't take a path for granted after a video pick.
std::optional<QString> InvitationHeroMediaField::previewVideoPath() const
{
    if (!m_previewVideo)
        return std::nullopt;
    return m_previewVideo->fileName();
}

void InvitationHeroMediaField::chooseImage()
{
    const QString path = QFileDialog::getOpenFileName(window(), QStringLiteral("Select an invitation hero image"),
                                                      QString(),
                                                      QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.webp)"));
    // A cancelled dialog returns an empty path and changes nothing.
    if (!path.isEmpty())
        pickImageFile(path);
}

void InvitationHeroMediaField::chooseVideo()
{
    const QString path = QFileDialog::getOpenFileName(window(), QStringLiteral("Select an invitation hero video"),
                                                      QString(), QStringLiteral("Videos (*.mp4 *.m4v *.mov)"));
    if (!path.isEmpty())
        pickVideoFile(path);
}

// A pick ends in one of three ways: an error is reported, the file yields no change and is dropped
// silently, or the change is accepted. The first two return before any member is touched.
void InvitationHeroMediaField::pickImageFile(const QString &path)
{
    invitation_media_pick::Outcome outcome = invitation_media_pick::pickImage(path);
    if (outcome.error) {
        emit errorMessageChanged(outcome.error);
        return;
    }
    if (!outcome.change)
        return; // unreadable: the previous choice stays, nothing is said
    emit errorMessageChanged(std::nullopt);
    // The preview goes in before setValue(), so sync() and the listeners of changeChanged already
    // see the new picture.
    m_previewImage = std::move(outcome.preview);
    m_pickedVideoName.reset();
    m_previewVideo.reset();
    setValue(std::move(*outcome.change));
}

// Follows pickImageFile() up to acceptance, then writes the video's bytes to a temporary file. The
// copy is made while outcome.change still holds them; the move into setValue() must stay last.
void InvitationHeroMediaField::pickVideoFile(const QString &path)
{
    invitation_media_pick::Outcome outcome = invitation_media_pick::pickVideo(path);
    if (outcome.error) {
        emit errorMessageChanged(outcome.error);
        return;
    }
    if (!outcome.change)
        return;
    emit errorMessageChanged(std::nullopt);
    // A private copy for the form's preview player, named afresh for each
    // pick and removed with the field.
    auto copy = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(
        QStringLiteral("orvo-tovel-hero-preview-XXXXXX.") + outcome.change->extension()));
    // A short write counts as failure, and flush() pushes buffered data out so that a late write
    // error is noticed here too.
    if (copy->open() && copy->write(outcome.change->bytes()) == outcome.change->bytes().size() && copy->flush()) {
        // Closing keeps the file and its name. QTemporaryFile deletes it when the object is
        // destroyed, so replacing m_previewVideo also removes the copy of the previous pick.
        copy->close();
        m_previewVideo = std::move(copy);
    } else {
        // A failed copy costs only the preview path; the picked video is still accepted below.
        m_previewVideo.reset();
    }
    // An earlier picked picture has to go, because previewContent() would otherwise prefer it to
    // the video symbol.
    m_previewImage = QImage();
    m_pickedVideoName = QFileInfo(path).fileName();
    setValue(std::move(*outcome.change));
}

void InvitationHeroMediaField::remove()
{
    m_previewImage = QImage();
    m_pickedVideoName.reset();
    m_previewVideo.reset();
    setValue(InvitationMediaChange::remove());
}

void InvitationHeroMediaField::setValue(InvitationMediaChange change)
{
    // Compared before the move, as m_change is overwritten on the next line.
    const bool differs = !(change == m_change);
    m_change = std::move(change);
    // Runs even for an equal value, since the callers may have changed the preview or the video
    // name. It comes before the signal, so listeners find the widgets up to date.
    sync();
    if (differs)
        emit changeChanged(m_change);
}

// Brings the child widgets in line with the current state. It changes no state and emits no signal
// of the field, so it can be run repeatedly.
void InvitationHeroMediaField::sync()
{
    const PreviewContent content = previewContent();
    // Until the image holds a picture it stays hidden, and the photo placeholder set below remains
    // visible.
    if (m_existingImage)
        m_existingImage->setVisible(content == PreviewContent::existingImage && !m_existingImage->image().isNull());
    switch (content) {
    case PreviewContent::pickedImage:
        m_preview->display(m_previewImage, QString(), 0);
        break;
    case PreviewContent::videoSymbol:
        m_preview->display(QImage(), QStringLiteral("play.rectangle.fill"), 22);
        break;
    case PreviewContent::photoSymbol:
    case PreviewContent::existingImage:
        // The existing image lies over the placeholder once it has loaded.
        m_preview->display(QImage(), QStringLiteral("photo"), 18);
        break;
    }
    m_removeButton->setVisible(hasMedia());
    // The name comes only from a video picked here; an existing video hero shows the play symbol
    // without a name.
    m_videoName->setVisible(m_pickedVideoName.has_value());
    m_videoName->setText(m_pickedVideoName ? QStringLiteral("▶ ") + *m_pickedVideoName : QString());
}

void InvitationHeroMediaField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    // The fill and border are partly transparent, so the form's background shows through the
    // panel.
    QColor fill = palette::surface();
    fill.setAlphaF(0.4);
    painter.fillPath(shape, fill);
    QColor border = palette::border();
    border.setAlphaF(0.5);
    painter.setPen(QPen(border, 1));
    painter.drawPath(shape);
}

} // namespace orvo
