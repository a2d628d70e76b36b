#pragma once

#include "events/hero/InvitationMediaChange.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QTemporaryFile;

namespace orvo {

class CachedRemoteImage;
class TovelImageCache;
class InvitationHeroPreviewBox;

// The invitation hero control of the create and edit forms: the operator
// picks an image or a video from disk, replaces it or removes it. It uploads
// nothing; it reports the decision as an InvitationMediaChange and refusals
// as the form's error text.
//
// Owner API: construct with the event's current hero address and stored
// kind (none for a new event) and the workspace's image cache; read change()
// and listen to changeChanged; errorMessageChanged carries the text for the
// form's one error line (none after an accepted pick). A picked video is
// also copied to a private temporary file for the form's preview
// (previewVideoPath()), removed when the field goes or the pick changes.
class InvitationHeroMediaField final : public QWidget
{
    Q_OBJECT

public:
    enum class PreviewContent { pickedImage, videoSymbol, photoSymbol, existingImage };

    InvitationHeroMediaField(std::optional<QUrl> existingMediaURL, std::optional<QString> existingKind,
                             TovelImageCache *cache, QWidget *parent = nullptr);
    ~InvitationHeroMediaField() override;

    const InvitationMediaChange &change() const noexcept { return m_change; }
    // The owner's value (a form restoring its state); shows no picked preview.
    void setChange(InvitationMediaChange change);
    // Whether "Remove" is offered.
    bool hasMedia() const;
    PreviewContent previewContent() const;
    const QImage &previewImage() const noexcept { return m_previewImage; }
    const std::optional<QString> &pickedVideoName() const noexcept { return m_pickedVideoName; }
    std::optional<QString> previewVideoPath() const;

    // What "Image…", "Video…" and "Remove" do once a file is chosen.
    void pickImageFile(const QString &path);
    void pickVideoFile(const QString &path);
    void remove();

    QAbstractButton *imageButton() const { return m_imageButton; }
    QAbstractButton *videoButton() const { return m_videoButton; }
    QAbstractButton *removeButton() const { return m_removeButton; }

signals:
    void changeChanged(const orvo::InvitationMediaChange &change);
    void errorMessageChanged(const std::optional<QString> &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void chooseImage();
    void chooseVideo();
    void setValue(InvitationMediaChange change);
    void sync();

    std::optional<QUrl> m_existingURL;
    std::optional<QString> m_existingKind;
    QPointer<TovelImageCache> m_cache;
    InvitationMediaChange m_change;
    QImage m_previewImage;
    std::optional<QString> m_pickedVideoName;
    std::unique_ptr<QTemporaryFile> m_previewVideo;
    InvitationHeroPreviewBox *m_preview = nullptr;
    CachedRemoteImage *m_existingImage = nullptr;
    QAbstractButton *m_imageButton = nullptr;
    QAbstractButton *m_videoButton = nullptr;
    QAbstractButton *m_removeButton = nullptr;
    QLabel *m_videoName = nullptr;
};

} // namespace orvo
